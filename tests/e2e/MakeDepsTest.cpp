// The README's developers' commands on a minimal Debian, where a user who is not root may have
// no sudo: the first thing `make` does, installing what is missing, must then say how to go on
// instead of dying on "sudo: command not found".

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRunner.h"

namespace {

TEST(MakeDeps, WithoutRootOrSudoSaysHowToGetThePackagesAndNamesThem)
{
    if (geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root to become a user without rights (setpriv)";

    // That user must reach both folders, whoever owns the source tree.
    const auto readable = std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
    // The programs the recipe runs, and no sudo among them.
    e2e::TemporaryFolder programs;
    std::filesystem::permissions(programs.Path(), readable);
    for (const char* name : {"bash", "dpkg-query", "grep", "id", "make"})
        std::filesystem::create_symlink(std::filesystem::path("/usr/bin") / name, programs / name);
    e2e::TemporaryFolder tree;
    std::filesystem::permissions(tree.Path(), readable);
    std::filesystem::copy_file(std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "Makefile", tree / "Makefile");

    e2e::ProgramResult result = e2e::Run(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/make", "--no-print-directory", "-C", tree.Path().string(),
         "deps", "DEBIAN_PACKAGES=storyplayer-no-such-package"},
        {{"PATH", programs.Path().string()}}, 60);

    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.errors.find("needs root, and sudo is not installed"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("apt-get install sudo"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("Missing: storyplayer-no-such-package"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("command not found"), std::string::npos) << result.errors;
}

} // namespace

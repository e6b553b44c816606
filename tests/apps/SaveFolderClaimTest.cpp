// The lock on a save folder and the socket a later start asks on, with two claims in one process
// standing for two copies of the game: a lock taken with flock belongs to the open file, so a
// second claim meets the first as another program's would.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "apps/common/SaveFolderClaim.h"

namespace {

namespace fs = std::filesystem;
using Outcome = apps::SaveFolderClaim::Outcome;

class SaveFolderClaimTest : public ::testing::Test {
protected:
    SaveFolderClaimTest()
    {
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }
    ~SaveFolderClaimTest() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    rt::EnvironmentLookup Environment(std::optional<std::string> runtimeFolder) const
    {
        return [runtimeFolder](const char* name) -> std::optional<std::string> {
            return std::string(name) == "XDG_RUNTIME_DIR" ? runtimeFolder : std::nullopt;
        };
    }

    static fs::path FreshFolder()
    {
        std::random_device random;
        return fs::temp_directory_path() / ("storyplayer-claim-" + std::to_string(random()));
    }

    // Declared in the order they are made.
    fs::path root = FreshFolder();
    fs::path runtime = root / "runtime";
    fs::path saves = root / "saves";
    apps::SaveFolderClaim::Timing quick{std::chrono::milliseconds(200), std::chrono::milliseconds(300)};
};

TEST_F(SaveFolderClaimTest, ALaterStartEndsOnceTheHolderHasComeForward)
{
    auto first = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()));
    ASSERT_EQ(first.outcome, Outcome::Held) << first.message;
    EXPECT_FALSE(first.holder->UnreachableBecause()) << *first.holder->UnreachableBecause();
    EXPECT_EQ(first.holder->AnswerRequestsToComeForward([] { ADD_FAILURE() << "nobody asked"; }), 0);

    // The holder's frame loop, answering while the later start waits.
    std::atomic<bool> asked = false;
    std::atomic<int> cameForward = 0;
    std::thread frames([&] {
        while (!asked)
            first.holder->AnswerRequestsToComeForward([&] { ++cameForward; });
    });
    auto second = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()));
    asked = true;
    frames.join();
    EXPECT_EQ(second.outcome, Outcome::HandedOver) << second.message;
    EXPECT_EQ(second.holder, nullptr);
    EXPECT_EQ(cameForward, 1);
}

TEST_F(SaveFolderClaimTest, AHolderThatDoesNotAnswerLeavesTheLaterStartPlayingWithoutSaving)
{
    auto first = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()));
    ASSERT_EQ(first.outcome, Outcome::Held);
    auto second = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()), quick);
    EXPECT_EQ(second.outcome, Outcome::HeldElsewhere);
    EXPECT_NE(second.message.find("it did not answer within 0.3 s"), std::string::npos) << second.message;
    // Asked, though too late for the one who asked: the holder still comes forward, and the
    // connection it finds closed harms nothing.
    EXPECT_EQ(first.holder->AnswerRequestsToComeForward([] {}), 1);
}

TEST_F(SaveFolderClaimTest, TheLockGoesWithItsHolderAndTheNextStartTakesIt)
{
    {
        auto first = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()));
        ASSERT_EQ(first.outcome, Outcome::Held);
    }
    auto next = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()), quick);
    EXPECT_EQ(next.outcome, Outcome::Held) << next.message;
    EXPECT_EQ(std::distance(fs::directory_iterator(runtime / "storyplayer"), fs::directory_iterator()), 1)
        << "one socket, the holder's";
}

TEST_F(SaveFolderClaimTest, TwoFoldersAreHeldSideBySide)
{
    auto first = apps::SaveFolderClaim::Claim(saves, Environment(runtime.string()));
    auto other = apps::SaveFolderClaim::Claim(root / "other saves", Environment(runtime.string()), quick);
    EXPECT_EQ(first.outcome, Outcome::Held);
    EXPECT_EQ(other.outcome, Outcome::Held) << other.message;
}

TEST_F(SaveFolderClaimTest, AFolderThatCannotBeMadeHasNoLock)
{
    std::FILE* file = std::fopen((root / "a file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    auto claim = apps::SaveFolderClaim::Claim(root / "a file", Environment(runtime.string()), quick);
    EXPECT_EQ(claim.outcome, Outcome::NoLock);
    EXPECT_NE(claim.message.find(root.string() + "/a file"), std::string::npos) << claim.message;
}

struct RuntimeCase {
    const char* name;
    std::function<std::optional<std::string>(const fs::path& root)> runtimeFolder;
    std::string why;
};

class WithoutAPlaceToListen : public SaveFolderClaimTest, public ::testing::WithParamInterface<RuntimeCase> {};
void PrintTo(const RuntimeCase& row, std::ostream* os)
{
    *os << row.name;
}

// The holder plays and says why no later start can ask it; a later start plays without saving,
// at once when it has nowhere to ask either.
TEST_P(WithoutAPlaceToListen, TheHolderPlaysAndALaterStartCannotAsk)
{
    std::optional<std::string> runtimeFolder = GetParam().runtimeFolder(root);
    auto first = apps::SaveFolderClaim::Claim(saves, Environment(runtimeFolder));
    ASSERT_EQ(first.outcome, Outcome::Held);
    ASSERT_TRUE(first.holder->UnreachableBecause());
    EXPECT_NE(first.holder->UnreachableBecause()->find(GetParam().why), std::string::npos) << *first.holder->UnreachableBecause();

    auto started = std::chrono::steady_clock::now();
    auto second = apps::SaveFolderClaim::Claim(saves, Environment(runtimeFolder), {std::chrono::seconds(60), std::chrono::seconds(60)});
    EXPECT_EQ(second.outcome, Outcome::HeldElsewhere);
    EXPECT_NE(second.message.find(GetParam().why), std::string::npos) << second.message;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "it did not wait for a socket that cannot come";
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeFolders, WithoutAPlaceToListen,
    ::testing::Values(RuntimeCase{"Unset", [](const fs::path&) { return std::nullopt; }, "XDG_RUNTIME_DIR is not set"},
                      RuntimeCase{"Relative", [](const fs::path&) { return "relative/runtime"; }, "not an absolute path"},
                      RuntimeCase{"AFileInTheGamesPlace",
                                  [](const fs::path& root) {
                                      fs::create_directories(root / "taken");
                                      std::fclose(std::fopen((root / "taken" / "storyplayer").c_str(), "w"));
                                      return (root / "taken").string();
                                  },
                                  "is not a folder of this account"},
                      RuntimeCase{"TooLongForASocket",
                                  [](const fs::path& root) {
                                      fs::path deep = root / std::string(120, 'd');
                                      fs::create_directories(deep);
                                      return deep.string();
                                  },
                                  "too long a name for a socket"}),
    [](const ::testing::TestParamInfo<RuntimeCase>& row) { return std::string(row.param.name); });

} // namespace

// Whole files read from outside with a bound: what is no file, or holds more than the bound, is
// refused at once with its reason, and nothing past the bound is ever held.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "TemporaryFolder.h"
#include "runtime/BoundedFile.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kBound = 1000;

struct BoundedCase {
    const char* name;
    // Makes what the name stands for in the folder and gives the name.
    std::function<fs::path(const rt::test::TemporaryFolder&)> make;
    rt::FinalLink finalLink;
    std::string expectedText;    // when it reads
    std::string expectedError;   // when it does not
};
void PrintTo(const BoundedCase& row, std::ostream* os)
{
    *os << row.name;
}

fs::path Sparse(const rt::test::TemporaryFolder& folder, std::uintmax_t bytes)
{
    fs::path file = folder.Write("big.txt", "");
    fs::resize_file(file, bytes);
    return file;
}

const BoundedCase kCases[] = {
    {"small_file", [](const auto& folder) { return folder.Write("a.txt", "原文"); }, rt::FinalLink::Follow, "原文", ""},
    {"empty_file", [](const auto& folder) { return folder.Write("a.txt", ""); }, rt::FinalLink::Follow, "", ""},
    {"exactly_the_bound", [](const auto& folder) { return folder.Write("a.txt", std::string(kBound, 'x')); },
     rt::FinalLink::Follow, std::string(kBound, 'x'), ""},
    {"one_byte_past_the_bound", [](const auto& folder) { return folder.Write("a.txt", std::string(kBound + 1, 'x')); },
     rt::FinalLink::Follow, "", "it holds more than 1000 bytes, the most it may hold"},
    // Known too large from its size alone: nothing of it is read.
    {"far_past_the_bound", [](const auto& folder) { return Sparse(folder, std::uintmax_t{1} << 40); }, rt::FinalLink::Follow, "",
     "it holds more than 1000 bytes, the most it may hold"},
    {"endless_device", [](const auto&) { return fs::path("/dev/zero"); }, rt::FinalLink::Follow, "", "it is a device, not a file"},
    {"named_pipe_without_a_writer",
     [](const auto& folder) {
         fs::path pipe = folder.Path() / "pipe";
         if (::mkfifo(pipe.c_str(), 0600) != 0)
             throw std::runtime_error("mkfifo failed");
         return pipe;
     },
     rt::FinalLink::Follow, "", "it is a named pipe, not a file"},
    {"folder", [](const auto& folder) { return folder.Path(); }, rt::FinalLink::Follow, "", "it is a folder, not a file"},
    {"missing", [](const auto& folder) { return folder.Path() / "nothing.txt"; }, rt::FinalLink::Follow, "",
     "No such file or directory"},
    {"link_followed",
     [](const auto& folder) {
         fs::create_symlink(folder.Write("a.txt", "through the link"), folder.Path() / "link.txt");
         return folder.Path() / "link.txt";
     },
     rt::FinalLink::Follow, "through the link", ""},
    {"link_refused",
     [](const auto& folder) {
         fs::create_symlink(folder.Write("a.txt", "through the link"), folder.Path() / "link.txt");
         return folder.Path() / "link.txt";
     },
     rt::FinalLink::Refuse, "", "Too many levels of symbolic links"},
};

class BoundedFileRead : public testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedFileRead, GivesTheWholeTextOrWhyNotAtOnce)
{
    rt::test::TemporaryFolder folder;
    fs::path file = GetParam().make(folder);
    auto started = std::chrono::steady_clock::now();
    auto text = rt::ReadBoundedFile(file, kBound, GetParam().finalLink);
    // Generous for a busy machine, and far less than an endless read or a wait for a writer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    if (GetParam().expectedError.empty()) {
        ASSERT_TRUE(text) << text.ErrorMessage();
        EXPECT_EQ(text.Value(), GetParam().expectedText);
    } else {
        ASSERT_FALSE(text);
        EXPECT_EQ(text.ErrorMessage(), GetParam().expectedError);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BoundedFileRead, testing::ValuesIn(kCases), [](const auto& row) { return std::string(row.param.name); });

} // namespace

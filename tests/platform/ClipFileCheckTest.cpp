// Whether a clip would play whole, asked of the decoder the game plays it with, for lint: the shipped
// clips do, and each way a clip file can be broken or be no file at all is said.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdl/ClipFileCheck.h"
#include "runtime/TemporaryFolder.h"
#include "tests/common/HostileFiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShippedMusic = fs::path(STORYPLAYER_SOURCE_DIR) / "data/_Project/Resources/Audio/BGM/主题.ogg";

struct ClipCase {
    std::string name;
    std::function<void(const fs::path& file)> make;
    std::string reason;   // empty: plays whole
    friend std::ostream& operator<<(std::ostream& out, const ClipCase& row) { return out << '"' << row.name << '"'; }
};

void Shipped(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    fs::copy_file(kShippedMusic, file, fs::copy_options::overwrite_existing);
}

// The shipped clip up to its last page, which carries the end of its stream: every page left is whole.
void WithoutItsLastPage(const fs::path& file)
{
    Shipped(file);
    std::string bytes;
    test_support::ReadBytesInto(file, bytes);
    fs::resize_file(file, bytes.rfind("OggS"));
}

void FirstBytesOnly(const fs::path& file)
{
    Shipped(file);
    fs::resize_file(file, 3000);   // inside the stream's headers
}

void Halved(const fs::path& file)
{
    Shipped(file);
    test_support::CutInHalf(file);
}

class ClipFile : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipFile, PlaysWholeOrSaysWhyNot)
{
    auto check = sdl::ClipFileCheck::Open();
    ASSERT_TRUE(check) << check.ErrorMessage();
    rt::test::TemporaryFolder folder;
    fs::path file = folder.Path() / "Audio/BGM/主题.ogg";
    GetParam().make(file);
    test_support::FifoRelease release(file);
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "as music" : "as a sound");
        auto refused = music ? (*check)->WhyMusicIsRefused(file) : (*check)->WhySoundIsRefused(file);
        if (GetParam().reason.empty()) {
            EXPECT_EQ(refused, std::nullopt) << *refused;
        } else {
            ASSERT_TRUE(refused);
            EXPECT_TRUE(refused->starts_with(GetParam().reason)) << *refused;
        }
    }
    EXPECT_FALSE(release.Finish()) << "opening the clip blocked on the FIFO";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipFile,
    ::testing::Values(ClipCase{"Shipped", Shipped, ""},
                      ClipCase{"CutInHalf", Halved, "is cut short: it stops in the middle of an Ogg page"},
                      ClipCase{"CutBeforeItsLastPage", WithoutItsLastPage, "is cut short: its Ogg stream stops before its last page"},
                      ClipCase{"CutInsideItsHeaders", FirstBytesOnly, "cannot be played: "},
                      ClipCase{"NoClipAtAll", [](const fs::path& file) { test_support::WriteBytes(file, "OggS, or so it says"); },
                               "cannot be played: "},
                      ClipCase{"Fifo", test_support::MakeFifo, "is a FIFO, not a regular file"},
                      ClipCase{"Folder", test_support::MakeFolder, "is a folder, not a regular file"},
                      ClipCase{"LinkToDevZero", test_support::LinkToDevZero, "is a character device, not a regular file"}),
    [](const auto& row) { return row.param.name; });

TEST(ClipFile, EveryShippedClipPlaysWhole)
{
    auto check = sdl::ClipFileCheck::Open();
    ASSERT_TRUE(check) << check.ErrorMessage();
    const fs::path audio = fs::path(STORYPLAYER_SOURCE_DIR) / "data/_Project/Resources/Audio";
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(audio)) {
        if (!entry.is_regular_file())
            continue;
        ++clips;
        bool music = entry.path().parent_path().filename() == "BGM";
        auto refused = music ? (*check)->WhyMusicIsRefused(entry.path()) : (*check)->WhySoundIsRefused(entry.path());
        EXPECT_EQ(refused, std::nullopt) << entry.path() << ": " << *refused;
    }
    EXPECT_GT(clips, 0);
}

} // namespace

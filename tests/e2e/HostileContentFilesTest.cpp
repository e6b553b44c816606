// The real programs over a copy of the shipped content with one picture or clip replaced by what
// an author's mistake or a hostile hand may leave there: a PNG of a few hundred bytes that claims
// gigabytes of pixels, a picture just past the bound, a file cut short, a FIFO, a folder, a link
// to /dev/zero. The game plays on without it, says so in one line, and never holds the memory the
// file claims; lint names the row at fault and exits 1. Neither may hang on a FIFO: each run is
// bounded, and one that had to be killed fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "ProgramRunner.h"
#include "tests/common/HostileFiles.h"
#include "tests/common/JpegBytes.h"
#include "tests/common/MessagePosition.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramResult;
using nlohmann::json;

constexpr int kBoundSeconds = 120;

struct HostileCase {
    std::string name;
    std::function<void(const fs::path& file)> make;
    std::string reason;   // in the game's log line, and in lint's message unless lintReason says otherwise
    std::string lintReason = {};
    friend std::ostream& operator<<(std::ostream& out, const HostileCase& row) { return out << '"' << row.name << '"'; }
};

std::function<void(const fs::path&)> Bytes(std::function<std::string()> bytes)
{
    return [bytes = std::move(bytes)](const fs::path& file) { test_support::WriteBytes(file, bytes()); };
}

std::vector<HostileCase> HostilePictures()
{
    return {
        {"ClaimsTwentyThousandPixelsSquare", Bytes([] { return test_support::GreyPng(20000, 20000, 4); }),
         "is 20000x20000 pixels, larger than the game takes"},
        {"ClaimsSixtyThousandPixelsSquare", Bytes([] { return test_support::GreyPng(60000, 60000, 4); }), "is 60000x60000 pixels"},
        {"OneColumnPastTheMostPixels", Bytes([] { return test_support::GreyPng(3841, 2160); }), "is 3841x2160 pixels"},
        {"CutInHalf", test_support::CutInHalf, "the file is cut short: its pixels stop before the picture's end", "cannot be decoded: "},
        // Whatever the file's name says, the bytes are a JPEG's: half of one.
        {"JpegCutInHalf",
         [](const fs::path& file) {
             test_support::WriteBytes(file, test_support::BandedJpeg(300, 200));
             test_support::CutInHalf(file);
         },
         "the file is cut short: its pixels stop before the picture's end", "cannot be decoded: "},
        {"NotAPicture", Bytes([] { return std::string("<svg>not a PNG at all</svg>"); }),
         "is not a PNG or JPEG picture whose size can be read"},
        {"Fifo", test_support::MakeFifo, "is a FIFO, not a regular file"},
        {"Folder", test_support::MakeFolder, "is a folder, not a regular file"},
        {"LinkToDevZero", test_support::LinkToDevZero, "refused: it leads through a link to /dev/zero",
         "leaves the resource folder: it leads through a link to /dev/zero"},
    };
}

// The largest resident size of the children this test process has waited for: each test runs in
// a process of its own, so that is the one program run here.
long PeakOfChildrenInMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& line : e2e::OutputLines(text))
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

class HostileTitlePicture : public ::testing::TestWithParam<HostileCase> {};

// The title's background is the largest picture, drawn in the first frame: the screenshot draws it.
TEST_P(HostileTitlePicture, LeavesThePictureOutWithOneLineAndPlaysOnPromptly)
{
    e2e::TemporaryFolder folder;
    fs::path data = e2e::CopyContent(folder);
    fs::path picture = data / "_Project/Resources/Sprite/UI/TitleBackground.jpg";
    GetParam().make(picture);
    fs::path log = folder / "storyplayer.log";
    fs::path shot = folder / "title.png";

    ProgramResult result = e2e::Run(e2e::ProgramPath("storyplayer"),
                                    {"--headless", "--frames", "30", "--data", data.string(), "--save-dir", (folder / "saves").string(),
                                     "--log", log.string(), "--screenshot", shot.string()},
                                    {}, kBoundSeconds);

    ASSERT_EQ(result.exitStatus, 0) << "killed after " << kBoundSeconds << " s, or failed: " << result.errors;
    EXPECT_TRUE(fs::exists(shot)) << "the title is drawn without its background";
    std::vector<std::string> lines = LinesWith(e2e::ReadFile(log), "Sprite/UI/TitleBackground");
    ASSERT_EQ(lines.size(), 1u) << e2e::ReadFile(log);
    EXPECT_TRUE(lines[0].starts_with("[error] ")) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    // The game itself, with the sanitizers' shadow, is a few hundred megabytes; the smallest claim
    // here is 1.6 GB.
    EXPECT_LT(PeakOfChildrenInMegabytes(), 1024) << "the game held pixels a header claimed";
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostileTitlePicture, ::testing::ValuesIn(HostilePictures()),
                         [](const auto& row) { return row.param.name; });

// What lint says of a row's file: the message that begins at the row's value, and the exit status.
class HostileFileLint : public ::testing::Test {
protected:
    struct Finding {
        ProgramResult result;
        std::string rest;   // of the line positioned at the value, "" when there is none
        std::string valueThere;
    };

    // Breaks the file the row's member names (the row of `array` at `row`, its `member`, in `folder`).
    Finding Lint(const HostileCase& hostile, const std::string& array, size_t row, const std::string& member,
                 const std::string& resourceFolder, const std::string& extension)
    {
        fs::path data = e2e::CopyContent(folder);
        fs::path table = data / "_Project/Resources/Story/Story.json";
        const std::string text = e2e::ReadFile(table);
        const std::string name = json::parse(text)[array][row][member];
        hostile.make(data / "_Project/Resources" / resourceFolder / (name + extension));

        Finding finding;
        finding.result = e2e::Run(e2e::ProgramPath("storytool"), {"lint", "--data", data.string()}, {}, kBoundSeconds);
        const std::string place = array + "[" + std::to_string(row) + "]." + member + ": ";
        for (const std::string& line : e2e::OutputLines(finding.result.output))
            if (auto position = test_support::PositionOf(line); position && position->rest.starts_with(place)) {
                finding.rest = position->rest.substr(place.size());
                finding.valueThere = test_support::TextAt(text, position->line, position->column);
            }
        EXPECT_TRUE(finding.valueThere.starts_with("\"" + name + "\"")) << finding.result.output;
        return finding;
    }

    e2e::TemporaryFolder folder;
};

class HostilePictureLint : public HostileFileLint, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePictureLint, IsAnErrorAtTheRowThatNamesThePicture)
{
    Finding finding = Lint(GetParam(), "Role", 1, "icon", "Sprite/Role", ".png");
    EXPECT_EQ(finding.result.exitStatus, 1) << "killed after " << kBoundSeconds << " s, or failed: " << finding.result.output;
    const std::string& reason = GetParam().lintReason.empty() ? GetParam().reason : GetParam().lintReason;
    EXPECT_NE(finding.rest.find(reason), std::string::npos) << finding.result.output;
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureLint, ::testing::ValuesIn(HostilePictures()),
                         [](const auto& row) { return row.param.name; });

struct ClipCase {
    HostileCase hostile;
    std::string array;   // "BGM" or "Sound"
    std::string member;
    std::string folder;
    friend std::ostream& operator<<(std::ostream& out, const ClipCase& row) { return out << row.hostile; }
};

class HostileClipLint : public HostileFileLint, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(HostileClipLint, IsAnErrorAtTheRowThatNamesTheClip)
{
    const ClipCase& clip = GetParam();
    Finding finding = Lint(clip.hostile, clip.array, 1, clip.member, clip.folder, ".ogg");
    EXPECT_EQ(finding.result.exitStatus, 1) << "killed after " << kBoundSeconds << " s, or failed: " << finding.result.output;
    EXPECT_NE(finding.rest.find(clip.hostile.reason), std::string::npos) << finding.result.output;
}

void FirstBytesOnly(const fs::path& file)
{
    fs::resize_file(file, 3000);   // inside the stream's headers
}

INSTANTIATE_TEST_SUITE_P(
    Clips, HostileClipLint,
    ::testing::Values(
        ClipCase{{"MusicCutInHalf", test_support::CutInHalf, "is cut short: it stops in the middle of an Ogg page"}, "BGM", "bgm", "Audio/BGM"},
        ClipCase{{"SoundCutInsideItsHeaders", FirstBytesOnly, "cannot be played: "}, "Sound", "sound", "Audio/Sound"},
        ClipCase{{"MusicThatIsAFifo", test_support::MakeFifo, "Audio/BGM/早晨.ogg is a FIFO, not a regular file"}, "BGM", "bgm", "Audio/BGM"},
        ClipCase{{"SoundThatIsAFolder", test_support::MakeFolder, "is a folder, not a regular file"}, "Sound", "sound", "Audio/Sound"},
        ClipCase{{"MusicLinkedToDevZero", test_support::LinkToDevZero, "leaves the resource folder: it leads through a link to /dev/zero"},
                 "BGM", "bgm", "Audio/BGM"}),
    [](const auto& row) { return row.param.hostile.name; });

} // namespace

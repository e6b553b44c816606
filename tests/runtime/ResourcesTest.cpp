#include "runtime/Resources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include <unistd.h>

#include <sys/stat.h>

#include "TemporaryFolder.h"
#include "runtime/Log.h"
#include "tests/common/HostileFiles.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

std::string BigEndian16(int value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string BigEndian32(std::uint32_t value)
{
    return BigEndian16(static_cast<int>(value >> 16)) + BigEndian16(static_cast<int>(value & 0xFFFF));
}

// The signature and the IHDR chunk; nothing after it is read for the size.
std::string PngHeader(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x89PNG\r\n\x1A\n", 8) + BigEndian32(13) + "IHDR" + BigEndian32(width) + BigEndian32(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + BigEndian32(0);
}

std::string JpegSegment(unsigned char marker, const std::string& payload)
{
    return std::string{'\xFF', static_cast<char>(marker)} + BigEndian16(static_cast<int>(payload.size() + 2)) + payload;
}

std::string JpegFrame(unsigned char marker, int width, int height)
{
    return JpegSegment(marker, std::string("\x08", 1) + BigEndian16(height) + BigEndian16(width) +
                                   std::string("\x01\x01\x11\x00", 4));
}

const std::string jpegStart("\xFF\xD8", 2);
const std::string jpegApplication = JpegSegment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
// Huffman tables sit in the range of the frame markers (C4) and must be skipped, not read as a size.
const std::string jpegHuffmanTable = JpegSegment(0xC4, std::string(20, '\x01'));
const std::string jpegScan = JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) + std::string("\x12\x34\xFF\xD9", 4);

std::string Jpeg(int width, int height)
{
    return jpegStart + jpegApplication + jpegHuffmanTable + JpegFrame(0xC0, width, height) + jpegScan;
}

class ResourcesTest : public testing::Test {
protected:
    ResourcesTest() { log.AddSink(capture); }

    fs::path Root() const { return folder.Path() / "Resources"; }
    fs::path Write(const std::string& relative, std::string_view bytes) const
    {
        return folder.Write(fs::path("Resources") / relative, bytes);
    }

    TemporaryFolder folder;
    Log log;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Resources resources{Root(), log};
};

struct TextCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string request;
    std::string expectedText;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const TextCase& row) { return out << '"' << row.name << '"'; }
};

class TextLookup : public ResourcesTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextLookup, FindsTheFileTheNameMeans)
{
    for (const auto& [file, text] : GetParam().files) {
        Write(file, text);
    }
    auto text = resources.LoadText(GetParam().request);
    ASSERT_TRUE(text) << text.ErrorMessage();
    EXPECT_EQ(*text, GetParam().expectedText);
    EXPECT_TRUE(capture->Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Resources, TextLookup,
    testing::Values(TextCase{"Json", {{"Story/Story.json", "{\"a\":1}"}}, "Story/Story", "{\"a\":1}"},
                    TextCase{"Txt", {{"Story/OriginalText.txt", "原文"}}, "Story/OriginalText", "原文"},
                    TextCase{"JsonBeforeTxt", {{"Story/Story.json", "json"}, {"Story/Story.txt", "txt"}}, "Story/Story", "json"},
                    TextCase{"ExactNameWithExtension", {{"Story/OriginalText.txt", "exact"}, {"Story/OriginalText.txt.json", "no"}},
                             "Story/OriginalText.txt", "exact"},
                    TextCase{"ByteOrderMarkStripped", {{"Story/Story.json", "\xEF\xBB\xBF{}"}}, "Story/Story", "{}"},
                    TextCase{"ByteOrderMarkOnlyAtTheStart", {{"a.txt", "x\xEF\xBB\xBF"}}, "a", "x\xEF\xBB\xBF"},
                    TextCase{"ChineseFileName", {{"Story/故事.json", "[]"}}, "Story/故事", "[]"},
                    TextCase{"EmptyFile", {{"Story/Empty.txt", ""}}, "Story/Empty", ""}),
    [](const auto& row) { return row.param.name; });

TEST_F(ResourcesTest, MissingTextNamesEveryFileLookedFor)
{
    Write("Story/Other.json", "{}");
    auto text = resources.LoadText("Story/Story");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.ErrorMessage(), "Story/Story: no such resource (looked for Story/Story.json, Story/Story.txt under " +
                                       Root().string() + ")");
}

TEST_F(ResourcesTest, MissingRootFindsNothingAndRefusesNothing)
{
    Resources elsewhere(folder.Path() / "NoSuchFolder", log);
    EXPECT_FALSE(elsewhere.LoadText("Story/Story"));
    EXPECT_EQ(elsewhere.LoadPicture("Sprite/UI/Back"), nullptr);
    EXPECT_TRUE(capture->Lines().empty());
}

TEST_F(ResourcesTest, UnreadableTextGivesTheReadError)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads files whatever their permissions";
    }
    fs::path file = Write("Story/Story.json", "{}");
    chmod(file.c_str(), 0);
    auto text = resources.LoadText("Story/Story");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.ErrorMessage(), "Story/Story: could not read " + file.string() + " (Permission denied)");
}

// Hundreds of times the shipped tables is still a table; past the bound the file is refused by
// its size, before any of it is read.
TEST_F(ResourcesTest, TextLargerThanATableCanBeIsRefusedUnread)
{
    fs::path file = Write("Story/Story.json", "");
    fs::resize_file(file, Resources::kLargestText + 1);
    auto text = resources.LoadText("Story/Story");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.ErrorMessage(), "Story/Story: could not read " + file.string() + " (it holds more than " +
                                       std::to_string(Resources::kLargestText) + " bytes, the most it may hold)");
}

// A name of any length in a table gives a log line of a few dozen characters.
TEST_F(ResourcesTest, RefusedNameIsQuotedByItsStart)
{
    std::string name = "../" + std::string(100000, 'x');
    EXPECT_EQ(resources.LoadPicture(name), nullptr);
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].text, "Resource \"../" + std::string(37, 'x') + "…\" refused: it has a \"..\" step");
}

struct PictureCase {
    std::string name;
    std::string file;
    std::string bytes;
    std::string request;
    int width;
    int height;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const PictureCase& row) { return out << '"' << row.name << '"'; }
};

class PictureLookup : public ResourcesTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureLookup, ReadsTheSizeFromTheHeader)
{
    fs::path file = Write(GetParam().file, GetParam().bytes);
    auto picture = resources.LoadPicture(GetParam().request);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, GetParam().request);
    EXPECT_EQ(picture->file, file);
    EXPECT_EQ(picture->width, GetParam().width);
    EXPECT_EQ(picture->height, GetParam().height);
    EXPECT_TRUE(capture->Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Resources, PictureLookup,
    testing::Values(PictureCase{"Png", "Sprite/Role/阿明.png", PngHeader(512, 1024), "Sprite/Role/阿明", 512, 1024},
                    PictureCase{"Jpg", "Sprite/Place/Street.jpg", Jpeg(1920, 1080), "Sprite/Place/Street", 1920, 1080},
                    PictureCase{"Jpeg", "Sprite/Place/Night.jpeg", Jpeg(640, 480), "Sprite/Place/Night", 640, 480},
                    PictureCase{"DotInName", "Sprite/UI/Mr.Li.png", PngHeader(3, 4), "Sprite/UI/Mr.Li", 3, 4}),
    [](const auto& row) { return row.param.name; });

TEST_F(ResourcesTest, PictureIsLoadedOnceAndSharedByEveryCall)
{
    Write("Sprite/UI/Back.png", PngHeader(10, 20));
    auto first = resources.LoadPicture("Sprite/UI/Back");
    fs::remove(Root() / "Sprite/UI/Back.png");  // a second read of the disk would now miss
    auto second = resources.LoadPicture("Sprite/UI/Back");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

TEST_F(ResourcesTest, MissingPictureAndClipGiveNoneWithoutALogLine)
{
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/Nobody"), nullptr);
    EXPECT_EQ(resources.LoadAudio("Audio/BGM/Silence"), nullptr);
    EXPECT_TRUE(capture->Lines().empty());
}

TEST_F(ResourcesTest, PictureAddedLaterIsFound)
{
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/Late"), nullptr);
    Write("Sprite/Role/Late.png", PngHeader(1, 1));
    EXPECT_NE(resources.LoadPicture("Sprite/Role/Late"), nullptr);
}

// The page starts before a story's pictures and clips are fetched: the screens and the tables'
// records are built from what the front end says is coming, and the file that then arrives is
// the one they hold.
TEST_F(ResourcesTest, FileComingLaterIsTakenAsThereWithTheSizeGiven)
{
    Write("Story/Story.json", "{}");   // the title's part is there
    resources.ExpectLater({{"Sprite/Role/我.png", 300, 420}, {"Audio/BGM/主题.ogg", 0, 0}});
    auto picture = resources.LoadPicture("Sprite/Role/我");
    auto clip = resources.LoadAudio("Audio/BGM/主题");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 300);
    EXPECT_EQ(picture->height, 420);
    EXPECT_EQ(picture->file, Root() / "Sprite/Role/我.png");
    EXPECT_TRUE(picture->comesLater);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->file, Root() / "Audio/BGM/主题.ogg");
    EXPECT_TRUE(clip->comesLater);
    EXPECT_TRUE(capture->Lines().empty());
    // Not a name that leaves the root because it is expected: the root's rule comes first.
    resources.ExpectLater({{"../outside.png", 1, 1}});
    EXPECT_EQ(resources.LoadPicture("../outside"), nullptr);
}

TEST_F(ResourcesTest, FileThatHasArrivedIsReadFromDisk)
{
    resources.ExpectLater({{"Sprite/Place/教室.png", 999, 999}});
    Write("Sprite/Place/教室.png", PngHeader(16, 9));
    auto picture = resources.LoadPicture("Sprite/Place/教室");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 9);
}

TEST_F(ResourcesTest, BrokenPictureGivesNoneAndOneErrorLine)
{
    fs::path file = Write("Sprite/Role/Broken.png", "not a picture at all");
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/Broken"), nullptr);
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/Broken"), nullptr);
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture->Lines()[0].text, "Picture \"Sprite/Role/Broken\" at " + file.string() +
                                            " is not a PNG or JPEG picture whose size can be read");
}

TEST_F(ResourcesTest, ForgottenPicturesAreReadAgainAndTheOthersKept)
{
    Write("Sprite/Role/阿明.png", PngHeader(1, 1));
    Write("Sprite/Role/阿明2.png", PngHeader(1, 1));
    Write("Sprite/Role/Broken.png", "not a picture yet");
    Write("Sprite/Place/学校.png", PngHeader(1, 1));
    auto kept = resources.LoadPicture("Sprite/Role/阿明2");
    auto place = resources.LoadPicture("Sprite/Place/学校");
    ASSERT_EQ(resources.LoadPicture("Sprite/Role/阿明")->width, 1);
    ASSERT_EQ(resources.LoadPicture("Sprite/Role/Broken"), nullptr);

    // The author saves the picture bigger and mends the broken one.
    Write("Sprite/Role/阿明.png", PngHeader(2, 3));
    Write("Sprite/Role/Broken.png", PngHeader(4, 5));
    resources.ForgetPictures("Sprite/Role/阿明");
    resources.ForgetPictures("Sprite/Role/Broken");
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明")->width, 2);
    ASSERT_NE(resources.LoadPicture("Sprite/Role/Broken"), nullptr) << "a picture that did not read is tried again";
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明2"), kept) << "a name that only begins like the forgotten one is kept";

    resources.ForgetPictures("Sprite/Role");
    EXPECT_NE(resources.LoadPicture("Sprite/Role/阿明2"), kept) << "a folder forgets every picture in it";
    EXPECT_EQ(resources.LoadPicture("Sprite/Place/学校"), place);
}

// What stands where a picture should be and would cost the game memory or a hang to read: each
// gives none, as a missing picture does, with one error line that names it and says why, however
// often it is asked for. None is decoded, nor opened in a way that could block.
struct HostileCase {
    std::string name;
    std::function<void(const fs::path& file)> make;
    std::string reason;   // in the line
    friend std::ostream& operator<<(std::ostream& out, const HostileCase& row) { return out << '"' << row.name << '"'; }
};

std::function<void(const fs::path&)> Bytes(std::string bytes)
{
    return [bytes = std::move(bytes)](const fs::path& file) { test_support::WriteBytes(file, bytes); };
}

class HostilePicture : public ResourcesTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePicture, IsTreatedAsMissingWithOneLineNamingItAndWhy)
{
    fs::path file = Root() / "Sprite/Role/阿明.png";
    GetParam().make(file);
    test_support::FifoRelease release(file);

    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明"), nullptr);
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明"), nullptr);
    EXPECT_FALSE(release.Finish()) << "reading the picture blocked on the FIFO";
    ASSERT_EQ(capture->Lines().size(), 1u);
    const LogLine& line = capture->Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("\"Sprite/Role/阿明\""), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(GetParam().reason), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, HostilePicture,
    testing::Values(
        HostileCase{"ClaimsTwentyThousandPixelsSquare", Bytes(test_support::GreyPng(20000, 20000, 4)),
                    "is 20000x20000 pixels, larger than the game takes (at most 7680 a side and 8294400 pixels in all)"},
        HostileCase{"ClaimsSixtyThousandPixelsSquare", Bytes(test_support::GreyPng(60000, 60000, 4)), "is 60000x60000 pixels"},
        HostileCase{"OneColumnPastTheLongestSide", Bytes(test_support::GreyPng(7681, 1)), "is 7681x1 pixels"},
        HostileCase{"OneColumnPastTheMostPixels", Bytes(test_support::GreyPng(3841, 2160)), "is 3841x2160 pixels"},
        HostileCase{"NotAPicture", Bytes("GIF89a, or anything else"), "is not a PNG or JPEG picture whose size can be read"},
        HostileCase{"Fifo", test_support::MakeFifo, "is a FIFO, not a regular file"},
        HostileCase{"Folder", test_support::MakeFolder, "is a folder, not a regular file"},
        HostileCase{"LinkToDevZero", test_support::LinkToDevZero, "refused: it leads through a link to /dev/zero"}),
    [](const auto& row) { return row.param.name; });

TEST_F(ResourcesTest, PicturesUpToTheBoundAreTaken)
{
    for (auto [width, height] : {std::pair{7680, 1}, std::pair{1, 7680}, std::pair{3840, 2160}, std::pair{1920, 4320}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Write("Sprite/UI/Large.png", test_support::GreyPng(std::uint32_t(width), std::uint32_t(height), 1));
        resources.ForgetPictures("Sprite/UI/Large");
        auto picture = resources.LoadPicture("Sprite/UI/Large");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, width);
        EXPECT_EQ(picture->height, height);
    }
    EXPECT_TRUE(capture->Lines().empty());
}

class HostileClip : public ResourcesTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileClip, IsTreatedAsMissingWithOneLineNamingItAndWhy)
{
    fs::path file = Root() / "Audio/BGM/主题.ogg";
    GetParam().make(file);
    test_support::FifoRelease release(file);

    EXPECT_EQ(resources.LoadAudio("Audio/BGM/主题"), nullptr);
    EXPECT_EQ(resources.LoadAudio("Audio/BGM/主题"), nullptr);
    EXPECT_FALSE(release.Finish()) << "looking the clip up blocked on the FIFO";
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_NE(capture->Lines()[0].text.find("\"Audio/BGM/主题\""), std::string::npos) << capture->Lines()[0].text;
    EXPECT_NE(capture->Lines()[0].text.find(GetParam().reason), std::string::npos) << capture->Lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, HostileClip,
    testing::Values(HostileCase{"Fifo", test_support::MakeFifo, "is a FIFO, not a regular file"},
                    HostileCase{"Folder", test_support::MakeFolder, "is a folder, not a regular file"},
                    HostileCase{"LinkToDevZero", test_support::LinkToDevZero, "refused: it leads through a link to /dev/zero"}),
    [](const auto& row) { return row.param.name; });

// A table that is a FIFO would hold the game at its first frame for ever.
TEST_F(ResourcesTest, TableThatIsAFifoGivesAnErrorAtOnce)
{
    fs::path file = Root() / "Story/Story.json";
    test_support::MakeFifo(file);
    test_support::FifoRelease release(file);
    auto text = resources.LoadText("Story/Story");
    EXPECT_FALSE(release.Finish()) << "reading the table blocked on the FIFO";
    ASSERT_FALSE(text);
    EXPECT_EQ(text.ErrorMessage(), "Story/Story: " + file.string() + " is a FIFO, not a regular file");
}

TEST_F(ResourcesTest, FileSavedAgainStillUnusableIsSaidAgain)
{
    fs::path file = Root() / "Sprite/Role/阿明.png";
    test_support::MakeFolder(file);
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明"), nullptr);
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明"), nullptr);
    resources.ForgetPictures("Sprite/Role");
    EXPECT_EQ(resources.LoadPicture("Sprite/Role/阿明"), nullptr);
    ASSERT_EQ(capture->Lines().size(), 2u);
    EXPECT_EQ(capture->Lines()[1].text, capture->Lines()[0].text);
}

class AudioLookup : public ResourcesTest, public testing::WithParamInterface<std::string> {};

TEST_P(AudioLookup, FindsEveryClipFormatAndSharesTheClip)
{
    fs::path file = Write("Audio/Sound/Door" + GetParam(), "clip");
    auto clip = resources.LoadAudio("Audio/Sound/Door");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->file, file);
    EXPECT_EQ(clip->name, "Audio/Sound/Door");
    EXPECT_EQ(resources.LoadAudio("Audio/Sound/Door"), clip);
}

INSTANTIATE_TEST_SUITE_P(Resources, AudioLookup, testing::Values(".ogg", ".wav", ".mp3", ".flac"),
                         [](const auto& row) { return row.param.substr(1); });

TEST_F(ResourcesTest, ResolveGivesTheFileOrNone)
{
    fs::path file = Write("Story/Multilingualism.json", "{}");
    EXPECT_EQ(resources.Resolve("Story/Multilingualism", {".txt", ".json"}), file);
    EXPECT_EQ(resources.Resolve("Story/Multilingualism", {".txt"}), std::nullopt);
}

TEST_F(ResourcesTest, FolderWithAResourceNameIsNotAResource)
{
    fs::create_directories(Root() / "Story/Story.json");
    EXPECT_FALSE(resources.LoadText("Story/Story"));
}

TEST_F(ResourcesTest, LinkThatStaysInsideTheRootIsFollowed)
{
    Write("Story/Story.json", "inside");
    fs::create_directory_symlink("Story", Root() / "Alias");
    auto text = resources.LoadText("Alias/Story");
    ASSERT_TRUE(text) << text.ErrorMessage();
    EXPECT_EQ(*text, "inside");
}

// Each row makes the files outside the root it needs, then asks for one name.
struct RefusedCase {
    std::string name;
    std::string request;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const RefusedCase& row) { return out << '"' << row.name << '"'; }
};

class RefusedName : public ResourcesTest, public testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override
    {
        // A secret beside the root, and one in a folder whose name begins with the root's name,
        // so a comparison of text prefixes would let it through.
        for (const char* extension : {".json", ".png", ".ogg"}) {
            folder.Write(std::string("secret") + extension, "secret");
            folder.Write(std::string("Resources2/secret") + extension, "secret");
            fs::create_directories(Root() / "Story");
            fs::create_symlink(folder.Path() / (std::string("secret") + extension),
                               Root() / (std::string("Story/Escape") + extension));
        }
        Write("Story/Story.json", "fine");
        fs::create_directory_symlink("..", Root() / "Up");
        fs::create_directory_symlink(folder.Path() / "Resources2", Root() / "Sibling");
    }
};

TEST_P(RefusedName, IsRefusedWithOneErrorLineNamingIt)
{
    const std::string& request = GetParam().request;

    auto text = resources.LoadText(request);
    ASSERT_FALSE(text);
    ASSERT_EQ(capture->Lines().size(), 1u);
    const LogLine& line = capture->Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    std::string shownName = request.substr(0, request.find('\0'));
    EXPECT_TRUE(line.text.starts_with("Resource \"" + shownName)) << line.text;
    EXPECT_NE(line.text.find("refused"), std::string::npos) << line.text;
    EXPECT_EQ(text.ErrorMessage(), line.text);

    // Said once, however often and in whichever way the name is asked for (a link out gives a
    // line for each file it leads to).
    EXPECT_EQ(resources.LoadPicture(request), nullptr);
    EXPECT_EQ(resources.LoadAudio(request), nullptr);
    EXPECT_EQ(resources.LoadPicture(request), nullptr);
    EXPECT_EQ(resources.Resolve(request, {".json"}), std::nullopt);
    EXPECT_FALSE(resources.LoadText(request));
    std::set<std::string> said;
    for (const LogLine& each : capture->Lines())
        EXPECT_TRUE(said.insert(each.text).second) << "said twice: " << each.text;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, RefusedName,
    testing::Values(RefusedCase{"AbsolutePath", "/etc/passwd"}, RefusedCase{"ParentStep", "../secret"},
                    RefusedCase{"ParentStepInTheMiddle", "Story/../../secret"},
                    RefusedCase{"ParentStepThatComesBack", "Story/../Story/Story"},
                    RefusedCase{"Backslash", "Story\\..\\..\\secret"},
                    RefusedCase{"NulByte", std::string("Story/Story\0/../../secret", 25)},
                    RefusedCase{"FolderLinkOut", "Up/secret"},
                    RefusedCase{"FolderLinkToASiblingWithTheSamePrefix", "Sibling/secret"},
                    RefusedCase{"FolderLinkOutToAMissingFile", "Up/nothing-here"},
                    RefusedCase{"FileLinkOut", "Story/Escape"}),
    [](const auto& row) { return row.param.name; });

struct SizeCase {
    std::string name;
    std::string bytes;
    std::optional<std::pair<int, int>> size;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const SizeCase& row) { return out << '"' << row.name << '"'; }
};

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, IsReadFromTheHeaderOrRefused)
{
    TemporaryFolder folder;
    fs::path file = folder.Write("picture", GetParam().bytes);
    EXPECT_EQ(ReadPictureSize(file), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, PictureSize,
    testing::Values(
        SizeCase{"Png", PngHeader(7, 9), std::pair{7, 9}},
        SizeCase{"PngLargestSize", PngHeader(0x7FFFFFFF, 1), std::pair{0x7FFFFFFF, 1}},
        SizeCase{"PngTooLargeForInt", PngHeader(0x80000000u, 1), std::nullopt},
        SizeCase{"PngZeroWidth", PngHeader(0, 9), std::nullopt},
        SizeCase{"PngCutShort", PngHeader(7, 9).substr(0, 20), std::nullopt},
        SizeCase{"PngFirstChunkNotIhdr", std::string("\x89PNG\r\n\x1A\n", 8) + BigEndian32(13) + "IDAT" +
                                             BigEndian32(7) + BigEndian32(9),
                 std::nullopt},
        SizeCase{"BaselineJpeg", Jpeg(300, 200), std::pair{300, 200}},
        SizeCase{"ProgressiveJpeg", jpegStart + jpegApplication + JpegFrame(0xC2, 33, 44) + jpegScan, std::pair{33, 44}},
        SizeCase{"JpegWithFillBytesBeforeMarkers",
                 jpegStart + "\xFF\xFF" + jpegApplication + "\xFF" + JpegFrame(0xC1, 5, 6), std::pair{5, 6}},
        SizeCase{"JpegScanBeforeFrame", jpegStart + jpegApplication + jpegScan + JpegFrame(0xC0, 5, 6), std::nullopt},
        SizeCase{"JpegCutInsideFrame", (jpegStart + JpegFrame(0xC0, 5, 6)).substr(0, 8), std::nullopt},
        SizeCase{"JpegSegmentLengthBelowTwo", jpegStart + std::string("\xFF\xE0\x00\x01", 4), std::nullopt},
        SizeCase{"JpegWithoutFrame", jpegStart + jpegApplication, std::nullopt},
        SizeCase{"Text", "{\"not\": \"a picture\"}", std::nullopt}, SizeCase{"Empty", "", std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST(PictureSizeOfMissingFile, IsNone)
{
    EXPECT_EQ(ReadPictureSize("/nonexistent/storyplayer/picture.png"), std::nullopt);
}

} // namespace
} // namespace rt

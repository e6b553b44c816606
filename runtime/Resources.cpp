#include "runtime/Resources.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/BoundedFile.h"
#include "runtime/Log.h"
#include "runtime/text/Excerpt.h"

namespace rt {

const std::vector<std::string> Resources::kPictureExtensions = {".png", ".jpg", ".jpeg"};
const std::vector<std::string> Resources::kAudioExtensions = {".ogg", ".wav", ".mp3", ".flac"};

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> textExtensions = {".json", ".txt"};

// The place a refused link leads: the folder it lands in and the first steps below it, which
// come from the table and may be of any length.
constexpr size_t kLongestPathShown = 200;

// A NUL byte would cut the name short in the log reader's terminal; show it instead.
std::string Printable(std::string_view name)
{
    std::string shown;
    for (char character : name) {
        if (character == '\0') {
            shown += "\\0";
        } else {
            shown += character;
        }
    }
    return shown;
}

bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    // Component by component, so "/data/Resources2" is not taken for a place inside "/data/Resources".
    auto difference = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return difference.first == outer.end();
}

// The reasons a name is refused before the disk is asked anything.
std::optional<std::string> WhyNameLeavesRoot(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos) {
        return "it holds a NUL byte";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "it holds a backslash";
    }
    if (name.starts_with('/')) {
        return "it is an absolute path";
    }
    for (const auto& component : fs::path(name)) {
        if (component == "..") {
            return "it has a \"..\" step";
        }
    }
    return std::nullopt;
}

// Where a link would take the reader, when that is outside the root.
std::optional<std::string> WhyFileLeavesRoot(const fs::path& file, const fs::path& canonicalRoot)
{
    std::error_code error;
    fs::path target = fs::weakly_canonical(file, error);
    if (error) {
        return "its place could not be resolved (" + error.message() + ")";
    }
    if (!IsWithin(target, canonicalRoot)) {
        return "it leads through a link to " + Excerpt(target.string(), kLongestPathShown) + ", outside " + canonicalRoot.string();
    }
    return std::nullopt;
}

bool IsRegularFile(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error);
}

std::optional<std::pair<int, int>> ReadPngSize(std::istream& input)
{
    // Signature, then the first chunk, which the format requires to be IHDR: length, type, width, height.
    std::array<unsigned char, 24> header{};
    if (!input.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), header.begin()) ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto bigEndian32 = [&header](size_t at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    std::uint32_t width = bigEndian32(16);
    std::uint32_t height = bigEndian32(20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<std::pair<int, int>> ReadJpegSize(std::istream& input)
{
    auto readByte = [&input]() -> std::optional<int> {
        char byte = 0;
        if (!input.get(byte)) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(byte);
    };
    auto readBigEndian16 = [&readByte]() -> std::optional<int> {
        auto high = readByte();
        auto low = readByte();
        if (!high || !low) {
            return std::nullopt;
        }
        return (*high << 8) | *low;
    };

    if (readByte() != 0xFF || readByte() != 0xD8) {
        return std::nullopt;
    }
    // Walk the segments up to the frame header; the picture data after SOS is never read.
    while (true) {
        auto byte = readByte();
        if (byte != 0xFF) {
            return std::nullopt;
        }
        while (byte == 0xFF) {  // any number of fill bytes may precede a marker
            byte = readByte();
        }
        if (!byte) {
            return std::nullopt;
        }
        int marker = *byte;
        bool standalone = marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {  // end of picture or start of scan without a frame
            return std::nullopt;
        }
        auto length = readBigEndian16();
        if (!length || *length < 2) {
            return std::nullopt;
        }
        // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share the range of the
        // frame markers but carry no size.
        bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            auto precision = readByte();
            auto height = readBigEndian16();
            auto width = readBigEndian16();
            if (!precision || !height || !width || *height == 0 || *width == 0) {
                return std::nullopt;
            }
            return std::pair{*width, *height};
        }
        if (!input.seekg(*length - 2, std::ios::cur)) {
            return std::nullopt;
        }
    }
}

} // namespace

Resources::Resources(fs::path root, Log& log) : m_root(std::move(root)), m_log(log) {}

Resources::Lookup Resources::Locate(std::string_view path, const std::vector<std::string>& extensions)
{
    Lookup lookup;
    std::string name(path);
    if (fs::path(name).has_extension()) {
        lookup.candidates.push_back(name);
    }
    for (const auto& extension : extensions) {
        lookup.candidates.push_back(name + extension);
    }

    auto refuse = [&](const std::string& reason) {
        lookup.refusal = "Resource \"" + Excerpt(Printable(path)) + "\" refused: " + reason;
        m_log.Error(*lookup.refusal);
        return lookup;
    };
    if (auto reason = WhyNameLeavesRoot(path)) {
        return refuse(*reason);
    }

    std::error_code error;
    fs::path canonicalRoot = fs::canonical(m_root, error);
    if (error) {
        return lookup;  // no root, so nothing under it
    }
    // Checked before looking for files, so a folder linked out of the root is refused even
    // when the file asked for does not exist out there.
    if (auto reason = WhyFileLeavesRoot(m_root / name, canonicalRoot)) {
        return refuse(*reason);
    }
    for (const auto& candidate : lookup.candidates) {
        fs::path file = m_root / candidate;
        if (!IsRegularFile(file)) {
            continue;
        }
        if (auto reason = WhyFileLeavesRoot(file, canonicalRoot)) {
            return refuse(*reason);
        }
        lookup.file = file;
        return lookup;
    }
    return lookup;
}

std::optional<fs::path> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions)
{
    return Locate(path, extensions).file;
}

Result<std::string> Resources::LoadText(std::string_view path)
{
    Lookup lookup = Locate(path, textExtensions);
    if (lookup.refusal) {
        return Error{*lookup.refusal};
    }
    if (!lookup.file) {
        std::string tried;
        for (const auto& candidate : lookup.candidates) {
            tried += (tried.empty() ? "" : ", ") + candidate;
        }
        return Error{std::string(path) + ": no such resource (looked for " + tried + " under " + m_root.string() + ")"};
    }

    auto read = ReadBoundedFile(*lookup.file, kLargestText);
    if (!read) {
        return Error{std::string(path) + ": could not read " + lookup.file->string() + " (" + read.ErrorMessage() + ")"};
    }
    std::string text = std::move(read.Value());
    // Editors on Windows save UTF-8 with a byte-order mark; the JSON reader would choke on it.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.erase(0, byteOrderMark.size());
    }
    return text;
}

std::shared_ptr<const Image> Resources::LoadPicture(std::string_view path)
{
    if (auto cached = m_pictures.find(path); cached != m_pictures.end()) {
        return cached->second;
    }
    Lookup lookup = Locate(path, kPictureExtensions);
    if (!lookup.file) {
        return nullptr;  // missing files are not cached: an author may add the picture while the game runs
    }
    std::shared_ptr<const Image> image;
    if (auto size = ReadPictureSize(*lookup.file)) {
        image = std::make_shared<const Image>(Image{std::string(path), *lookup.file, size->first, size->second, nullptr});
    } else {
        m_log.Error("Picture \"" + std::string(path) + "\" at " + lookup.file->string() +
                    " is not a PNG or JPEG picture whose size can be read");
    }
    // A broken picture is remembered as none so its message appears once, not on every frame.
    m_pictures.emplace(std::string(path), image);
    if (image && m_pictureLoaded)
        m_pictureLoaded(image);
    return image;
}

void Resources::ForgetPictures(std::string_view pathOrFolder)
{
    std::string folder = std::string(pathOrFolder) + "/";
    std::erase_if(m_pictures, [&](const auto& entry) { return entry.first == pathOrFolder || entry.first.starts_with(folder); });
}

std::shared_ptr<const AudioClip> Resources::LoadAudio(std::string_view path)
{
    if (auto cached = m_clips.find(path); cached != m_clips.end()) {
        return cached->second;
    }
    Lookup lookup = Locate(path, kAudioExtensions);
    if (!lookup.file) {
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(AudioClip{std::string(path), *lookup.file, nullptr});
    m_clips.emplace(std::string(path), clip);
    return clip;
}

std::optional<std::pair<int, int>> ReadPictureSize(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return std::nullopt;
    }
    if (input.peek() == 0x89) {
        return ReadPngSize(input);
    }
    return ReadJpegSize(input);
}

} // namespace rt

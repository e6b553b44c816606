#include "runtime/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/BoundedFile.h"
#include "runtime/Log.h"
#include "runtime/PictureHeader.h"
#include "runtime/RegularFile.h"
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

} // namespace

Resources::Resources(fs::path root, Log& log) : m_root(std::move(root)), m_log(log) {}

Resources::Lookup Resources::Find(std::string_view path, const std::vector<std::string>& extensions)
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
        ReportOnce(path, *lookup.refusal);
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
        // The type through any link, without opening the file: a FIFO would block the open.
        std::error_code statusError;
        fs::file_status status = fs::status(file, statusError);
        if (!fs::exists(status)) {
            // Named by the front end itself, not by a table: no check of where it leads is due.
            if (m_later.contains(candidate)) {
                lookup.file = file;
                return lookup;
            }
            continue;
        }
        if (auto reason = WhyFileLeavesRoot(file, canonicalRoot)) {
            return refuse(*reason);
        }
        if (auto reason = WhyNotARegularFile(status)) {
            // Another extension may still give a file; the first unusable one is the one to name.
            if (!lookup.unusable) {
                lookup.unusable = Unusable{file, *reason};
            }
            continue;
        }
        lookup.file = file;
        lookup.unusable.reset();
        return lookup;
    }
    return lookup;
}

std::optional<fs::path> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions)
{
    return Find(path, extensions).file;
}

void Resources::ReportOnce(std::string_view path, const std::string& message)
{
    auto reported = m_reported.find(path);
    if (reported == m_reported.end()) {
        reported = m_reported.emplace(std::string(path), std::set<std::string>{}).first;
    }
    if (reported->second.insert(message).second) {
        m_log.Error(message);
    }
}

Result<std::string> Resources::LoadText(std::string_view path)
{
    Lookup lookup = Find(path, textExtensions);
    if (lookup.refusal) {
        return Error{*lookup.refusal};
    }
    if (lookup.unusable) {
        return Error{std::string(path) + ": " + lookup.unusable->file.string() + " " + lookup.unusable->reason};
    }
    if (!lookup.file) {
        std::string tried;
        for (const auto& candidate : lookup.candidates) {
            tried += (tried.empty() ? "" : ", ") + candidate;
        }
        return Error{std::string(path) + ": no such resource (looked for " + tried + " under " + m_root.string() + ")"};
    }

    // Opened first as pictures and clips are, so that a FIFO or a device is refused as they are,
    // without blocking; then read whole within the bound a table can sensibly hold.
    if (auto opened = OpenRegularFile(*lookup.file); !opened) {
        return Error{std::string(path) + ": " + lookup.file->string() + " " + opened.ErrorMessage()};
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
    if (m_pictureAsked) {
        m_pictureAsked(path);
    }
    if (auto cached = m_pictures.find(path); cached != m_pictures.end()) {
        return cached->second;
    }
    Lookup lookup = Find(path, kPictureExtensions);
    if (!lookup.file) {
        // Missing files are not cached: an author may add the picture while the game runs. One
        // that cannot be read is said once, and the game goes on as without it.
        if (lookup.unusable) {
            ReportOnce(path, "Picture \"" + std::string(path) + "\" at " + lookup.unusable->file.string() + " " +
                                 lookup.unusable->reason);
        }
        return nullptr;
    }
    std::shared_ptr<const Image> image;
    if (const LaterFile* later = LaterFileOf(*lookup.file)) {
        // A JPEG is opaque; the page sends only the opaque pictures as JPEG.
        const bool jpeg = lookup.file->extension() == ".jpg" || lookup.file->extension() == ".jpeg";
        image = std::make_shared<const Image>(Image{std::string(path), *lookup.file, later->width, later->height, nullptr, jpeg, true});
    } else if (auto header = CheckPictureFile(*lookup.file)) {
        image = std::make_shared<const Image>(Image{std::string(path), *lookup.file, header->width, header->height, nullptr,
                                                    header->format == PictureFormat::Jpeg});
    } else {
        m_log.Error("Picture \"" + std::string(path) + "\" at " + lookup.file->string() + " " + header.ErrorMessage());
    }
    // A broken picture is remembered as none so its message appears once, not on every frame.
    m_pictures.emplace(std::string(path), image);
    if (image && m_pictureLoaded)
        m_pictureLoaded(image);
    return image;
}

void Resources::ExpectLater(std::vector<LaterFile> files)
{
    for (auto& file : files) {
        std::string path = file.path;
        m_later.insert_or_assign(std::move(path), std::move(file));
    }
}

const Resources::LaterFile* Resources::LaterFileOf(const fs::path& file) const
{
    auto later = m_later.find(file.lexically_relative(m_root).generic_string());
    if (later == m_later.end())
        return nullptr;
    std::error_code error;
    return fs::exists(file, error) ? nullptr : &later->second;
}

void Resources::ForgetPictures(std::string_view pathOrFolder)
{
    std::string folder = std::string(pathOrFolder) + "/";
    auto below = [&](const auto& entry) { return entry.first == pathOrFolder || entry.first.starts_with(folder); };
    std::erase_if(m_pictures, below);
    // A file saved again and still unusable is said again.
    std::erase_if(m_reported, below);
}

std::shared_ptr<const AudioClip> Resources::LoadAudio(std::string_view path)
{
    if (auto cached = m_clips.find(path); cached != m_clips.end()) {
        return cached->second;
    }
    Lookup lookup = Find(path, kAudioExtensions);
    if (!lookup.file) {
        if (lookup.unusable) {
            ReportOnce(path, "Clip \"" + std::string(path) + "\" at " + lookup.unusable->file.string() + " " +
                                 lookup.unusable->reason);
        }
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(AudioClip{std::string(path), *lookup.file, nullptr, LaterFileOf(*lookup.file) != nullptr});
    m_clips.emplace(std::string(path), clip);
    return clip;
}

} // namespace rt

#pragma once

// Content by path without extension under one resource root ("Sprite/Role/阿明" finds
// Sprite/Role/阿明.png). A name that would leave the root (an absolute path, a ".." step, or a
// link out of the root) is refused and logged, so a table can never make the game read files
// elsewhere on the player's machine. Missing pictures and clips give none, without a message:
// the callers decide what none means. One that is there but cannot be read (a FIFO, a folder, a
// device; a picture whose header is broken or larger than the game takes) gives none too, with
// one error line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/PictureHeader.h"
#include "runtime/Result.h"

namespace rt {

class Log;

// A picture as the play screen knows it: where it came from and its size in pixels. The front
// end keeps its decoded texture in backendData the first time it draws the picture.
struct Image {
    std::string name;             // the resource path it was loaded by
    std::filesystem::path file;   // the file on disk
    int width = 0;
    int height = 0;
    mutable std::shared_ptr<void> backendData;
    // A JPEG, which has no transparency: drawn whole and unfaded it hides what lies below it.
    bool opaque = false;
    // A file the front end brings after start-up (ExpectLater): until it is there the picture is
    // drawn as nothing, not as a broken one.
    bool comesLater = false;
};

struct AudioClip {
    std::string name;
    std::filesystem::path file;
    mutable std::shared_ptr<void> backendData;
    // A file the front end brings after start-up (ExpectLater): a music asked for before it is
    // there starts when it comes.
    bool comesLater = false;
};

class Resources {
public:
    Resources(std::filesystem::path root, Log& log);

    const std::filesystem::path& Root() const { return m_root; }

    // The text of "<path>.json" or "<path>.txt" (or the path itself when it has an extension
    // already), of at most kLargestText bytes. The error names the resource and why it could not
    // be read.
    Result<std::string> LoadText(std::string_view path);
    // .png, .jpg, .jpeg; the same path gives the same object on every call. A file whose
    // header is not a PNG or JPEG one, or claims a picture past kMostPictureSide or
    // kMostPicturePixels, gives none and one error line.
    std::shared_ptr<const Image> LoadPicture(std::string_view path);
    // .ogg, .wav, .mp3, .flac. Only the file's type is checked here; the sound device decodes it.
    std::shared_ptr<const AudioClip> LoadAudio(std::string_view path);

    // Called with every picture LoadPicture reads anew, so that a front end may start decoding it
    // before it is drawn.
    void WhenPictureLoaded(std::function<void(const std::shared_ptr<const Image>&)> loaded)
    {
        m_pictureLoaded = std::move(loaded);
    }

    // Called with the path of every picture asked for, whether or not it loads, so that the
    // authors' checker learns which pictures the screens draw.
    void WhenPictureAsked(std::function<void(std::string_view path)> asked) { m_pictureAsked = std::move(asked); }

    // Files the front end brings after start-up (the page fetches a story's pictures and clips
    // in the background after the title): each is taken as there by the Load functions, a
    // picture with the size given, so the screens are built as with the file. Nothing draws or
    // plays one before it is there: a story waits for its files (Platform::IsStoryContentHere).
    struct LaterFile {
        std::string path;   // under the root, with its extension: "Sprite/Role/我.png"
        int width = 0;      // a picture's size in pixels; 0 for a clip
        int height = 0;
    };
    void ExpectLater(std::vector<LaterFile> files);

    // Lets go of the picture of a resource path ("Sprite/Role/阿明"), or of every picture below a
    // folder ("Sprite/Role"), so that the next LoadPicture reads the file again: an author has
    // saved it. Objects still holding the old picture keep it until they let go.
    void ForgetPictures(std::string_view pathOrFolder);

    // Hundreds of times the shipped tables (the larger is under 300 kB), and a size whose parse
    // still fits in the memory of a small machine.
    static constexpr std::uintmax_t kLargestText = 64 * 1024 * 1024;

    // The extensions LoadPicture and LoadAudio try, in their order.
    static const std::vector<std::string> kPictureExtensions;
    static const std::vector<std::string> kAudioExtensions;

    // A file that is there under a name tried, but that is not a regular file.
    struct Unusable {
        std::filesystem::path file;
        std::string reason;   // follows the file's name: "is a FIFO, not a regular file"
    };
    // Where a lookup ended: the regular file found, or the reason the name was refused, or the
    // first file tried that is not a regular one, and every file tried so a message can name them.
    struct Lookup {
        std::optional<std::filesystem::path> file;
        std::optional<std::string> refusal;
        std::optional<Unusable> unusable;
        std::vector<std::string> candidates;
    };
    // Looks the path up as the Load functions do; a refusal is logged, once for each name.
    Lookup Find(std::string_view path, const std::vector<std::string>& extensions);
    // The file a resource path names, or none when it is missing, refused or not a regular file.
    std::optional<std::filesystem::path> Resolve(std::string_view path, const std::vector<std::string>& extensions);

private:
    // Logs the message unless it was logged for this resource path before: a table's rows
    // and the screens ask for a picture many times, and each problem is said once (again after
    // ForgetPictures, as the file may have been saved anew).
    void ReportOnce(std::string_view path, const std::string& message);

    std::filesystem::path m_root;
    Log& m_log;
    // The later file a candidate names, while it is not on disk yet; none otherwise.
    const LaterFile* LaterFileOf(const std::filesystem::path& file) const;

    std::map<std::string, std::shared_ptr<const Image>, std::less<>> m_pictures;
    std::map<std::string, LaterFile, std::less<>> m_later;   // by path under the root
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;
    std::map<std::string, std::set<std::string>, std::less<>> m_reported;   // resource path: the messages logged
    std::function<void(const std::shared_ptr<const Image>&)> m_pictureLoaded;
    std::function<void(std::string_view)> m_pictureAsked;
};

} // namespace rt

#pragma once

// Pictures decoded from their files into SDL surfaces on worker threads. Inflating a
// screen-sized PNG takes longer than a frame, and a screen's pictures are all known when it is
// built: the workers decode them in the order asked (what is shown first, first), and the draw
// path takes a picture's surface when it needs it. The frame thread never decodes: a picture it
// needs that no worker has started goes to the head of the queue and the frame waits for it, as
// for one being decoded, so a frame that shows a picture for the first time still shows it. Only
// the surface is made here; its texture belongs to the renderer's thread.
//
// The page is built without threads: there nothing is decoded ahead and Take decodes in the
// frame, after the same check of the file's header.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sdl/PictureFile.h"

namespace rt {
struct Image;
class Scene;
} // namespace rt

namespace sdl {

// The pictures of a scene's objects that have no texture yet (nor are known to be broken): those
// the next frame draws, those it would draw but for a picture that covers the screen over them
// (the world behind the title), and the rest (SceneRenderer::PicturesToDecode sorts them).
struct ScenePictures {
    std::vector<std::shared_ptr<const rt::Image>> shown;
    std::vector<std::shared_ptr<const rt::Image>> covered;
    std::vector<std::shared_ptr<const rt::Image>> hidden;
};
// Every picture of the scene's objects without a texture, shown or not, in the order of the tree.
std::vector<std::shared_ptr<const rt::Image>> PicturesWithoutTexture(rt::Scene& scene);

class PictureDecoder {
public:
    using Decode = std::function<DecodedPicture(const std::filesystem::path& file)>;
    // At least one worker outside the page, whatever is asked. `decode` is what a worker runs on
    // a file (a test may watch it).
    explicit PictureDecoder(int workers, Decode decode = DecodePictureFile);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decode this picture when a worker is free; asking again for one already asked changes
    // nothing. A picture let go of before it is decoded is skipped. One the next frame draws
    // (the title's) is decoded past the bound below: it waits no longer than that frame.
    enum class Need { Later, NextFrame };
    void Ahead(const std::shared_ptr<const rt::Image>& image, Need need = Need::Later);
    // The picture's pixels, now: decoded ahead, or waited for while a worker decodes it (first,
    // when none had started it). Each decoding is handed out once; a picture taken again is
    // decoded again.
    DecodedPicture Take(const rt::Image& image);

    // Surfaces decoded and not yet taken hold at most this many bytes, one screen's worth (a
    // picture needed next frame, or one when none is held, may go over it): a picture of a
    // screen never opened would hold its pixels for the whole game, and a screen's pictures
    // are decoded faster than it is opened.
    static constexpr size_t kMostWaitingBytes = size_t(1920) * 1080 * 4;
    size_t WaitingBytes() const;
    // Returns once the workers have nothing left that they may start (the queue is empty or the
    // waiting surfaces are at their bound).
    void WaitUntilIdle() const;
    bool HasWorkers() const { return !m_workers.empty(); }

private:
    enum class State { Queued, Decoding, Ready };
    struct Entry {
        std::weak_ptr<const rt::Image> image;
        std::filesystem::path file;
        State state = State::Queued;
        size_t bytes = 0;   // from the picture's header, until decoded
        Need need = Need::Later;
        // Take waits for it: the picture is alive whatever the (then empty) weak pointer says.
        bool awaited = false;
        DecodedPicture decoded;
    };
    void Work();
    // The next queued picture a worker may start, or nullptr; with m_lock held.
    Entry* NextToStart();
    bool MayStart(const Entry& entry) const;
    // Puts the picture at the head of the queue and waits until a worker has decoded it; with
    // m_lock held, and no entry at the picture's address.
    DecodedPicture DecodeFirstAndWait(const rt::Image& image, std::unique_lock<std::mutex>& lock);

    Decode m_decode;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;           // workers: something to start, or stop
    mutable std::condition_variable m_done;   // Take and WaitUntilIdle: a decoding finished
    std::unordered_map<const rt::Image*, Entry> m_entries;
    std::deque<const rt::Image*> m_queue;   // in the order asked
    size_t m_waitingBytes = 0;   // Ready and Decoding entries
    int m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace sdl

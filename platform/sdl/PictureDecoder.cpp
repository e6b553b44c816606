#include "platform/sdl/PictureDecoder.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/Host.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Picture.h"

namespace sdl {

namespace {

size_t BytesOf(const DecodedPicture& decoded)
{
    return decoded.surface ? size_t(decoded.surface->w) * size_t(decoded.surface->h) * 4 : 0;
}

} // namespace

std::vector<std::shared_ptr<const rt::Image>> PicturesWithoutTexture(rt::Scene& scene)
{
    std::vector<std::shared_ptr<const rt::Image>> pictures;
    auto walk = [&pictures](auto& self, const rt::ScreenObject& object) -> void {
        for (const rt::Picture* picture : object.GetAll<rt::Picture>())
            if (picture->picture && !picture->picture->backendData &&
                std::find(pictures.begin(), pictures.end(), picture->picture) == pictures.end())
                pictures.push_back(picture->picture);
        for (const rt::ScreenObject* child : object.Children())
            self(self, *child);
    };
    walk(walk, scene.Root());
    return pictures;
}

PictureDecoder::PictureDecoder(int workers, Decode decode) : m_decode(std::move(decode))
{
    // Without threads (the page) every picture is decoded in the frame that draws it.
    workers = kHostRunsThreads ? std::max(workers, 1) : 0;
    if (workers == 0)
        return;
    for (int index = 0; index < workers; ++index)
        m_workers.emplace_back([this] { Work(); });
}

PictureDecoder::~PictureDecoder()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void PictureDecoder::Ahead(const std::shared_ptr<const rt::Image>& image, Need need)
{
    if (!image || m_workers.empty())
        return;
    {
        std::lock_guard lock(m_lock);
        // A picture gone leaves its address free for another one.
        std::erase_if(m_entries, [this](auto& entry) {
            if (entry.second.state != State::Ready || entry.second.awaited || !entry.second.image.expired())
                return false;
            m_waitingBytes -= entry.second.bytes;
            return true;
        });
        const size_t bytes = size_t(std::max(image->width, 0)) * size_t(std::max(image->height, 0)) * 4;
        if (auto found = m_entries.find(image.get()); found != m_entries.end()) {
            Entry& entry = found->second;
            // Asked already, or another picture's file still being read at this address (Take
            // sorts that one out).
            if (!entry.image.expired() || entry.state == State::Decoding)
                return;
            // Another picture's place in the queue, gone before it was started.
            entry = Entry{image, image->file, State::Queued, bytes, need, false, {}};
        } else {
            m_entries.emplace(image.get(), Entry{image, image->file, State::Queued, bytes, need, false, {}});
            m_queue.push_back(image.get());
        }
    }
    m_wake.notify_one();
}

DecodedPicture PictureDecoder::Take(const rt::Image& image)
{
    if (m_workers.empty())
        return m_decode(image.file);
    std::unique_lock lock(m_lock);
    if (auto found = m_entries.find(&image); found != m_entries.end()) {
        Entry& entry = found->second;
        m_done.wait(lock, [&entry] { return entry.state != State::Decoding; });
        // A live entry at this address is this picture; an expired one was another's.
        const bool mine = !entry.image.expired();
        if (entry.state == State::Queued) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &image));
        } else {
            m_waitingBytes -= entry.bytes;
            m_wake.notify_all();   // room for the next picture
        }
        DecodedPicture decoded = std::move(entry.decoded);
        const bool wasReady = entry.state == State::Ready;
        m_entries.erase(found);
        if (mine && wasReady)
            return decoded;
    }
    return DecodeFirstAndWait(image, lock);
}

DecodedPicture PictureDecoder::DecodeFirstAndWait(const rt::Image& image, std::unique_lock<std::mutex>& lock)
{
    const size_t bytes = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)) * 4;
    Entry& entry = m_entries.emplace(&image, Entry{{}, image.file, State::Queued, bytes, Need::NextFrame, true, {}}).first->second;
    m_queue.push_front(&image);
    m_wake.notify_all();
    m_done.wait(lock, [&entry] { return entry.state == State::Ready; });
    DecodedPicture decoded = std::move(entry.decoded);
    m_waitingBytes -= entry.bytes;
    m_entries.erase(&image);
    m_wake.notify_all();
    return decoded;
}

size_t PictureDecoder::WaitingBytes() const
{
    std::lock_guard lock(m_lock);
    return m_waitingBytes;
}

void PictureDecoder::WaitUntilIdle() const
{
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [this] {
        if (m_busy > 0)
            return false;
        for (const rt::Image* queued : m_queue) {
            const Entry& entry = m_entries.at(queued);
            if (entry.awaited || !entry.image.expired())
                return !MayStart(entry);
        }
        return true;
    });
}

bool PictureDecoder::MayStart(const Entry& entry) const
{
    return entry.need == Need::NextFrame || m_waitingBytes == 0 || m_waitingBytes + entry.bytes <= kMostWaitingBytes;
}

PictureDecoder::Entry* PictureDecoder::NextToStart()
{
    while (!m_queue.empty()) {
        auto found = m_entries.find(m_queue.front());
        if (!found->second.awaited && found->second.image.expired()) {
            m_entries.erase(found);
            m_queue.pop_front();
            continue;
        }
        // In the order asked: what a screen shows first is not overtaken by what it may show later.
        if (!MayStart(found->second))
            return nullptr;
        m_queue.pop_front();
        return &found->second;
    }
    return nullptr;
}

void PictureDecoder::Work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        Entry* entry = nullptr;
        m_wake.wait(lock, [&] { return m_stopping || (entry = NextToStart()) != nullptr; });
        if (m_stopping)
            break;
        entry->state = State::Decoding;
        m_waitingBytes += entry->bytes;
        ++m_busy;
        // Only the file's name is used off the lock: the picture itself (and a texture it may
        // hold) must be let go of on the thread that draws.
        std::filesystem::path file = entry->file;
        lock.unlock();
        DecodedPicture decoded = m_decode(file);
        lock.lock();
        --m_busy;
        // Entries are not erased while decoding, and the map's elements stay where they are.
        m_waitingBytes -= entry->bytes;
        entry->bytes = BytesOf(decoded);
        m_waitingBytes += entry->bytes;
        entry->decoded = std::move(decoded);
        entry->state = State::Ready;
        m_done.notify_all();
    }
    lock.unlock();
    // SDL keeps its error text per thread and frees it only for threads it made.
    SDL_TLSCleanup();
}

} // namespace sdl

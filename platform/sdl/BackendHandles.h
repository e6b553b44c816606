#pragma once

// Decoded data the front end keeps in a resource's backendData: a picture's texture, a clip's
// samples. Resources may outlive the front end that decoded them (they belong to the game's
// Resources), but a texture must be freed before its renderer and a sound before the mixer
// closes. So every handle is also known to the owner that made it, which frees them all while
// its renderer or mixer still exists; a handle left behind in a resource then holds nothing.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace sdl {

class BackendHandle {
public:
    using Release = void (*)(void*);

    BackendHandle(void* data, Release release) : m_data(data), m_release(release) {}
    ~BackendHandle() { Free(); }
    BackendHandle(const BackendHandle&) = delete;
    BackendHandle& operator=(const BackendHandle&) = delete;

    // nullptr after a failed load (remembered so that it is neither retried nor reported every
    // frame) and after the owner has freed it.
    void* Data() const { return m_data; }
    void Free();

private:
    void* m_data;
    Release m_release;
};

class BackendHandleOwner {
public:
    BackendHandleOwner() = default;
    ~BackendHandleOwner() { FreeAll(); }
    BackendHandleOwner(const BackendHandleOwner&) = delete;
    BackendHandleOwner& operator=(const BackendHandleOwner&) = delete;

    // This owner's handle in the slot; nullptr when the slot is empty or holds what another
    // front end made (that one's texture cannot be drawn by this renderer).
    BackendHandle* Find(const std::shared_ptr<void>& slot);
    // Puts a new handle into the slot, replacing what was there. data may be nullptr to
    // remember a failure.
    BackendHandle& Store(std::shared_ptr<void>& slot, void* data, BackendHandle::Release release);
    void FreeAll();

private:
    std::unordered_map<const void*, std::weak_ptr<BackendHandle>> m_made;
};

} // namespace sdl

#include "platform/sdl/BackendHandles.h"

#include <iterator>

namespace sdl {

void BackendHandle::Free()
{
    if (m_data && m_release)
        m_release(m_data);
    m_data = nullptr;
}

BackendHandle* BackendHandleOwner::Find(const std::shared_ptr<void>& slot)
{
    if (!slot)
        return nullptr;
    auto found = m_made.find(slot.get());
    if (found == m_made.end())
        return nullptr;
    // The address may belong to a new object once the handle it named is gone.
    if (found->second.expired()) {
        m_made.erase(found);
        return nullptr;
    }
    return static_cast<BackendHandle*>(slot.get());
}

BackendHandle& BackendHandleOwner::Store(std::shared_ptr<void>& slot, void* data, BackendHandle::Release release)
{
    auto handle = std::make_shared<BackendHandle>(data, release);
    // Resources come and go; forget the handles whose resources are gone before adding one.
    for (auto entry = m_made.begin(); entry != m_made.end();)
        entry = entry->second.expired() ? m_made.erase(entry) : std::next(entry);
    m_made[handle.get()] = handle;
    slot = handle;
    return *handle;
}

void BackendHandleOwner::FreeAll()
{
    for (auto& [address, made] : m_made)
        if (auto handle = made.lock())
            handle->Free();
    m_made.clear();
}

} // namespace sdl

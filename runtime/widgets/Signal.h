#pragma once

// Handlers attached to a widget's event, called in the order they were attached.

#include <functional>
#include <vector>

namespace rt {

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void RemoveAllListeners() { m_handlers.clear(); }
    size_t ListenerCount() const { return m_handlers.size(); }

    void Invoke(Args... args) const
    {
        // A handler may attach further handlers; they hear the next invocation.
        auto handlers = m_handlers;
        for (auto& handler : handlers)
            handler(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

} // namespace rt

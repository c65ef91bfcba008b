#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sw::engine {

using SubscriptionId = std::uint64_t;

// A list of handlers called in subscription order. Handlers may subscribe and
// unsubscribe (themselves or others) while it is being invoked: a removed
// handler is not called any more, an added one first runs at the next Invoke.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(std::function<void(Args...)> handler, const void* owner = nullptr) {
        auto h = std::make_shared<Handler>();
        h->id = ++m_lastId;
        h->owner = owner;
        h->fn = std::move(handler);
        m_handlers.push_back(std::move(h));
        return m_lastId;
    }

    void Unsubscribe(SubscriptionId id) {
        RemoveIf([id](const Handler& h) { return h.id == id; });
    }

    void UnsubscribeOwner(const void* owner) {
        if (owner == nullptr)
            return;
        RemoveIf([owner](const Handler& h) { return h.owner == owner; });
    }

    void Invoke(Args... args) {
        // Compacts after the outermost Invoke, even if a handler throws.
        struct Guard {
            Event& e;
            ~Guard() {
                if (--e.m_invoking == 0)
                    e.Compact();
            }
        } guard{*this};
        ++m_invoking;
        const std::size_t count = m_handlers.size();
        for (std::size_t i = 0; i < count && i < m_handlers.size(); ++i) {
            // Held by a copy of the pointer: the handler may clear this event.
            std::shared_ptr<Handler> h = m_handlers[i];
            if (h->alive)
                h->fn(args...);
        }
    }

    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(m_handlers.begin(), m_handlers.end(), [](const auto& h) { return h->alive; }));
    }

    void Clear() {
        RemoveIf([](const Handler&) { return true; });
    }

private:
    struct Handler {
        SubscriptionId id = 0;
        const void* owner = nullptr;
        std::function<void(Args...)> fn;
        bool alive = true;
    };

    template <class Pred>
    void RemoveIf(Pred pred) {
        for (auto& h : m_handlers)
            if (h->alive && pred(*h))
                h->alive = false;
        if (m_invoking == 0)
            Compact();
    }

    void Compact() {
        std::erase_if(m_handlers, [](const auto& h) { return !h->alive; });
    }

    std::vector<std::shared_ptr<Handler>> m_handlers;
    SubscriptionId m_lastId = 0;
    int m_invoking = 0;
};

}  // namespace sw::engine

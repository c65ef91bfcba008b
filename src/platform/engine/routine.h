#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace sw::engine {

class Component;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, Until };
    Kind kind = Kind::None;
    float seconds = 0;  // still to wait (scaled game time)
    std::function<bool()> condition;
    int suspendedFrame = 0;
};

// A step-by-step routine written as a C++20 coroutine returning Routine.
// Inside: co_await WaitForSeconds{0.25f}; co_await NextFrame{};
// co_await WaitUntil{[]{ return ...; }};
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle)
            m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

namespace detail {
int CurrentFrame();
}

// Resumes in the first later frame by which this much scaled game time passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Seconds, seconds, {}, detail::CurrentFrame()};
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}, detail::CurrentFrame()};
    }
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on; resumes when it is true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = {RoutineWait::Kind::Until, 0, std::move(condition), detail::CurrentFrame()};
    }
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Runs the routines of the program. A routine stops when it returns, when it
// is stopped, when its owner is destroyed or its owner's object deactivated.
class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first await. The owner may be null (the
    // routine then belongs to nothing); an owner whose object is inactive cannot
    // start routines (error log, invalid handle).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Step (5) of a frame: resumes every routine whose wait is over.
    void Update(float dt);

private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    // Resumes until the next await or the end; true if the routine goes on.
    bool Step(std::size_t index);
    void Compact();

    std::vector<Entry> m_entries;
    std::uint64_t m_lastId = 0;
    int m_updating = 0;
};

// On the current runtime.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(RoutineHandle handle);
void StopAllRoutines(Component* owner);

}  // namespace sw::engine

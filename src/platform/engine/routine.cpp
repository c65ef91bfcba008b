/*
 * Keeps started coroutines in a list of entries and resumes them from the frame loop. StartRoutine
 * runs a new one to its first await, which leaves a wait in the promise; Update then tests that
 * wait once a frame and calls Step when it is over. While a routine runs or Update walks the list,
 * stopped entries are only marked, and Compact erases them once m_updating is back at 0. The free
 * functions at the end pass on to the current Runtime and throw without one.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"

namespace sw::engine {

namespace detail {
int CurrentFrame() {
    return Time::FrameCount();
}
}  // namespace detail

namespace {
// Float sums of frame times fall a hair short of round durations.
constexpr float WAIT_TOLERANCE = 1e-5f;
}  // namespace

// Rethrows the active exception to learn its type. Since nothing leaves this handler, the
// coroutine goes on to its final suspend, so Step sees done() and destroys it like one that
// returned.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("Routine stopped by an unknown exception");
    }
}

RoutineRunner::~RoutineRunner() {
    StopAll();
}

RoutineHandle RoutineRunner::StartRoutine(Component* owner, Routine routine) {
    // From here the runner owns the coroutine frame and must destroy it on each path.
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    if (owner != nullptr && !owner->GetGameObject().ActiveInHierarchy()) {
        LogError("Cannot start a routine on " + owner->GetGameObject().Name() + ": the object is inactive");
        handle.destroy();
        return {};
    }
    // Counting up before use keeps id 0 for the invalid handle. A routine that ends before its
    // first await still yields a valid id, for which IsRunning is false.
    const std::uint64_t id = ++m_lastId;
    m_entries.push_back({id, owner, handle});
    Step(m_entries.size() - 1);
    Compact();
    return {id};
}

bool RoutineRunner::Step(std::size_t index) {
    ++m_updating;
    m_entries[index].running = true;
    // The handle is copied because the resumed routine may start others, and growing m_entries
    // would invalidate a reference into it.
    Routine::Handle handle = m_entries[index].handle;
    handle.resume();
    // Entries are only appended while m_updating, so the index still holds.
    Entry& e = m_entries[index];
    e.running = false;
    --m_updating;
    if (e.stopped || handle.done()) {
        e.stopped = true;
        if (e.handle)
            e.handle.destroy();
        e.handle = {};
        return false;
    }
    return true;
}

void RoutineRunner::StopRoutine(RoutineHandle routine) {
    for (Entry& e : m_entries)
        if (e.id == routine.id && !e.stopped) {
            e.stopped = true;
            // A routine stopping itself is destroyed once it has suspended.
            if (!e.running) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    Compact();
}

// A null owner stops nothing, so routines without an owner end only by returning, StopRoutine or
// StopAll.
void RoutineRunner::StopAllRoutines(const Component* owner) {
    if (owner == nullptr)
        return;
    bool any = false;
    for (Entry& e : m_entries)
        if (e.owner == owner && !e.stopped) {
            any = true;
            e.stopped = true;
            if (!e.running) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    if (any)
        Compact();
}

void RoutineRunner::StopAll() {
    for (Entry& e : m_entries)
        if (!e.stopped) {
            e.stopped = true;
            if (!e.running) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle routine) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.id == routine.id && !e.stopped; });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineRunner::Update(float dt) {
    const int frame = Time::FrameCount();
    ++m_updating;
    // Routines started during this pass lie beyond count and are not visited; StartRoutine has
    // already run them to their first await.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_entries[i].stopped)
            continue;
        RoutineWait& wait = m_entries[i].handle.promise().wait;
        // A routine that suspended during this frame waits at least until the next one.
        if (wait.suspendedFrame == frame)
            continue;
        bool resume = true;
        switch (wait.kind) {
            case RoutineWait::Kind::Seconds:
                // A wait of 0.25 s at 0.1 s a frame goes 0.15, 0.05, -0.05 and resumes on the
                // third frame. The overshoot is not carried into the next wait.
                wait.seconds -= dt;
                resume = wait.seconds <= WAIT_TOLERANCE;
                break;
            case RoutineWait::Kind::Until:
                resume = !wait.condition || wait.condition();
                break;
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::None:
                break;
        }
        // The condition may have stopped it.
        if (resume && !m_entries[i].stopped)
            Step(i);
    }
    --m_updating;
    Compact();
}

// Erasing shifts later entries, which would break the indices held by Step and Update, so it is
// put off until the outermost of them has finished.
void RoutineRunner::Compact() {
    if (m_updating == 0)
        std::erase_if(m_entries, [](const Entry& e) { return e.stopped; });
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    return Runtime::Current().Routines().StartRoutine(owner, std::move(routine));
}
void StopRoutine(RoutineHandle routine) {
    Runtime::Current().Routines().StopRoutine(routine);
}
void StopAllRoutines(Component* owner) {
    Runtime::Current().Routines().StopAllRoutines(owner);
}

}  // namespace sw::engine

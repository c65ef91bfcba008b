#pragma once

#include <functional>
#include <memory>

namespace sw::engine {

class FrameClock;
class SettingsStore;
class World;
class SceneManager;
class TweenManager;
class RoutineRunner;
class MainThreadQueue;

// The frame loop and the services of the running program. One at a time per
// thread: the constructor makes it Current on its thread, the destructor
// clears it. Runtimes on different threads share nothing (the world, the
// clock, every manager's Instance and the game's static state are the
// thread's own), so headless runtimes can run side by side in one process.
//
// A frame: (0) work posted by other threads runs; (1) clock -> delta time; (2) scene loading advances; (3)
// pending Start calls; (4) Update; (5) routines resume; (6) tweens advance; (7) LateUpdate; (8) deferred
// destroys.
class Runtime {
public:
    Runtime(std::unique_ptr<FrameClock> clock, std::unique_ptr<SettingsStore> settings);
    virtual ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Throws std::logic_error when no runtime exists.
    static Runtime& Current();
    static bool HasCurrent() { return s_current != nullptr; }

    World& GetWorld() { return *m_world; }
    SceneManager& Scenes() { return *m_scenes; }
    TweenManager& Tweens() { return *m_tweens; }
    RoutineRunner& Routines() { return *m_routines; }
    SettingsStore& Settings() { return *m_settings; }
    FrameClock& Clock() { return *m_clock; }
    // Shared with the threads that post to it; closed when the runtime ends.
    const std::shared_ptr<MainThreadQueue>& MainThreadWork() { return m_mainThread; }

    // Whether anyone sees this runtime's world. One that nobody watches (the
    // solver's boards play thousands of plays a second) leaves out the look
    // that costs time and decides nothing: particle systems neither emit nor
    // move, and a teleported object leaves no fading copy behind.
    bool IsWatched() const { return m_watched; }
    // Whether the look of this thread's world is worth making: true unless
    // the current runtime is one nobody watches (code run outside a runtime,
    // as some tests do, shows its look).
    static bool CurrentIsWatched() { return s_current == nullptr || s_current->m_watched; }
    void SetWatched(bool watched) { m_watched = watched; }

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until done() is true (checked before each frame); false if it
    // still is not after maxFrames.
    bool RunUntil(std::function<bool()> done, int maxFrames);

private:
    static inline thread_local Runtime* s_current = nullptr;

    std::unique_ptr<FrameClock> m_clock;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<RoutineRunner> m_routines;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneManager> m_scenes;
    std::shared_ptr<MainThreadQueue> m_mainThread;
    bool m_watched = true;
};

}  // namespace sw::engine

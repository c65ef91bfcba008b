/*
 * Builds the services in dependency order, drives them frame by frame and takes them down in a
 * fixed order. RunFrame is the single place where time advances; RunFrames and RunUntil only
 * repeat it.
 */
#include "platform/engine/runtime.h"

#include <stdexcept>

#include "platform/engine/main_thread_queue.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"

namespace sw::engine {

Runtime::Runtime(std::unique_ptr<FrameClock> clock, std::unique_ptr<SettingsStore> settings)
    : m_clock(std::move(clock)), m_settings(std::move(settings)) {
    // Checked before any service is made, so a refused second runtime leaves the current one
    // untouched.
    if (s_current != nullptr)
        throw std::logic_error("A Runtime already exists on this thread");
    if (!m_clock)
        throw std::invalid_argument("Runtime needs a frame clock");
    if (!m_settings)
        throw std::invalid_argument("Runtime needs a settings store");
    m_tweens = std::make_unique<TweenManager>();
    m_routines = std::make_unique<RoutineRunner>();
    // The world gets plain pointers to the tweens and routines, so both must exist before it and
    // outlive it.
    m_world = std::make_unique<World>(m_tweens.get(), m_routines.get());
    m_scenes = std::make_unique<SceneManager>(*m_world);
    m_mainThread = std::make_shared<MainThreadQueue>();
    Time::Reset();
    // Set last: a constructor that throws earlier leaves no current runtime behind.
    s_current = this;
}

Runtime::~Runtime() {
    // Late network answers are dropped from here on.
    m_mainThread->Close();
    // Components get their OnDisable/OnDestroy while every service still exists.
    m_world->DestroyAll();
    // Ends what outlives the objects, such as routines started without an owner.
    m_routines->StopAll();
    m_tweens->KillAll();
    s_current = nullptr;
    // Reset in reverse order of dependency: the scene manager refers to the world, and the world
    // to the two managers.
    m_scenes.reset();
    m_world.reset();
    m_routines.reset();
    m_tweens.reset();
}

Runtime& Runtime::Current() {
    if (s_current == nullptr)
        throw std::logic_error("No Runtime exists");
    return *s_current;
}

void Runtime::RunFrame() {
    m_mainThread->RunPending();
    Time::BeginFrame(m_clock->NextDeltaTime());
    const float dt = Time::DeltaTime();
    m_scenes->Advance();
    m_world->RunStarts();
    m_world->RunUpdates(dt);
    // Runs after the updates, so a WaitUntil condition made true in Update can resume its routine
    // in the same frame.
    m_routines->Update(dt);
    m_tweens->Update(dt);
    m_world->RunLateUpdates(dt);
    m_world->FlushDestroyed();
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

bool Runtime::RunUntil(std::function<bool()> done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        RunFrame();
    }
    // A last check covers the final frame; with maxFrames 0 no frame runs and this is the only
    // check.
    return done();
}

}  // namespace sw::engine

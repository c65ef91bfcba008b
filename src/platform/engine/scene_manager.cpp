/*
 * Loads scenes in two stages: Build runs the registered builder between the world's BeginBuild and
 * EndBuild, and Activate switches the world over to the result. Async loads share a State with
 * their handles and wait in a queue whose front Advance works on, while LoadScene does both stages
 * at once, past the queue.
 */
#include "platform/engine/scene_manager.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace sw::engine {

namespace {
// SceneName returns a reference, so a handle without state needs a string that outlives the call.
const std::string EMPTY_NAME;
}

float AsyncSceneLoad::Progress() const {
    // Tested before done, because a failed load is marked done as well and would otherwise read as
    // 1.
    if (!m_state || m_state->failed)
        return 0.0f;
    if (m_state->done)
        return 1.0f;
    return m_state->built ? 0.9f : 0.0f;
}

// Takes effect the next time Advance reaches this load; a load held back at the front also holds
// up those queued behind it.
void AsyncSceneLoad::AllowSceneActivation(bool allow) {
    if (m_state)
        m_state->allow = allow;
}

bool AsyncSceneLoad::AllowsSceneActivation() const {
    return m_state && m_state->allow;
}
bool AsyncSceneLoad::IsDone() const {
    return m_state && m_state->done;
}
bool AsyncSceneLoad::Failed() const {
    return m_state && m_state->failed;
}
const std::string& AsyncSceneLoad::SceneName() const {
    return m_state ? m_state->name : EMPTY_NAME;
}

void SceneManager::Register(std::string name, std::function<void()> build) {
    m_builders[std::move(name)] = std::move(build);
}

AsyncSceneLoad SceneManager::LoadSceneAsync(std::string name) {
    auto state = std::make_shared<AsyncSceneLoad::State>();
    state->name = std::move(name);
    if (!IsRegistered(state->name)) {
        LogError("Scene not found: " + state->name);
        state->failed = true;
        state->done = true;
        return AsyncSceneLoad(state);
    }
    m_queue.push_back(state);
    return AsyncSceneLoad(state);
}

void SceneManager::LoadScene(std::string name) {
    if (!IsRegistered(name)) {
        LogError("Scene not found: " + name);
        return;
    }
    AsyncSceneLoad::State load;
    load.name = std::move(name);
    if (Build(load))
        Activate(load);
}

void SceneManager::Advance() {
    if (m_queue.empty())
        return;
    // Held by a copy: a builder or an activation callback may queue more loads.
    std::shared_ptr<AsyncSceneLoad::State> load = m_queue.front();
    if (!load->built && !Build(*load)) {
        m_queue.pop_front();
        return;
    }
    // With activation allowed, a load is built and activated in the same call. It leaves the queue
    // first, so listeners of OnSceneActivated no longer find it counted by IsLoading.
    if (load->allow) {
        m_queue.pop_front();
        Activate(*load);
    }
}

bool SceneManager::Build(AsyncSceneLoad::State& load) {
    load.scene = m_world.NewSceneId();
    m_world.BeginBuild(load.scene);
    try {
        // The lookup needs no check: both ways of loading refuse unregistered names, and builders
        // are never removed.
        m_builders.find(load.name)->second();
    } catch (const std::exception& e) {
        m_world.EndBuild();
        LogError("Scene " + load.name + " failed to build: " + e.what());
        m_world.DiscardHeld(load.scene);
        load.failed = true;
        load.done = true;
        return false;
    }
    m_world.EndBuild();
    load.built = true;
    return true;
}

void SceneManager::Activate(AsyncSceneLoad::State& load) {
    m_activeName = load.name;
    m_world.ActivateScene(load.scene);
    // Set before the event, so listeners already see the load as done.
    load.done = true;
    OnSceneActivated.Invoke(m_activeName);
}

}  // namespace sw::engine

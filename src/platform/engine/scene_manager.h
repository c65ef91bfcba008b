#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/event.h"

namespace sw::engine {

class World;

// Progress of one LoadSceneAsync. A cheap copyable handle.
class AsyncSceneLoad {
public:
    AsyncSceneLoad() = default;
    // 0 until built, 0.9 while built and waiting for activation, 1 when done.
    float Progress() const;
    void AllowSceneActivation(bool allow);
    bool AllowsSceneActivation() const;
    bool IsDone() const;
    // The scene name was unknown: nothing was loaded (IsDone is true).
    bool Failed() const;
    const std::string& SceneName() const;

private:
    friend class SceneManager;
    struct State {
        std::string name;
        int scene = 0;
        bool built = false;
        bool allow = true;
        bool done = false;
        bool failed = false;
    };
    explicit AsyncSceneLoad(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// Screens by name. A scene is the set of root objects its builder creates;
// activating a scene destroys the previous one's objects except those kept
// with DontDestroyOnLoad.
class SceneManager {
public:
    explicit SceneManager(World& world) : m_world(world) {}

    void Register(std::string name, std::function<void()> build);
    bool IsRegistered(const std::string& name) const { return m_builders.count(name) != 0; }

    // The build runs on a following frame (in the scene-loading step); its
    // objects stay inactive until activation. Loads queue in request order.
    AsyncSceneLoad LoadSceneAsync(std::string name);
    // Builds and activates at once.
    void LoadScene(std::string name);

    const std::string& ActiveSceneName() const { return m_activeName; }
    bool IsLoading() const { return !m_queue.empty(); }

    Event<const std::string&> OnSceneActivated;

    // Step (2) of a frame.
    void Advance();

private:
    bool Build(AsyncSceneLoad::State& load);
    void Activate(AsyncSceneLoad::State& load);

    World& m_world;
    std::map<std::string, std::function<void()>, std::less<>> m_builders;
    std::deque<std::shared_ptr<AsyncSceneLoad::State>> m_queue;
    std::string m_activeName;
};

}  // namespace sw::engine

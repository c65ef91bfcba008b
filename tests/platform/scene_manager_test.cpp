/*
 * Checks how SceneManager swaps scenes, at once with LoadScene or over frames with LoadSceneAsync.
 * A scene is a registered function that builds its objects; on activation the old scene's objects
 * are destroyed, except those marked DontDestroyOnLoad, and the new ones awake. Recorder
 * components and an OnSceneActivated subscription write to one shared call list, which the tests
 * empty with Take and compare in order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "call_log.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::engine {
namespace {

using testing::Recorder;
using Calls = std::vector<std::string>;

class SceneManagerTest : public ::testing::Test {
protected:
    // Declared before the runtime and so destroyed after it: recorders keep its address and may
    // still write to it while the world is torn down.
    Calls calls;
    headless::HeadlessRuntime runtime;
    World& world = runtime.GetWorld();
    SceneManager& scenes = runtime.Scenes();

    void SetUp() override {
        // Each scene holds one root object named after it with a recorder.
        for (const char* name : {"Main Menu", "Puzzle"}) {
            // The builder runs at load time, long after SetUp has returned, so name is captured by
            // value. The pointer stays good because it refers to a string literal.
            scenes.Register(name, [this, name] {
                GameObject* root = CreateGameObject(name);
                root->AddComponent<Recorder>(&calls, name);
                CreateGameObject("child", &root->GetTransform());
            });
        }
        scenes.OnSceneActivated.Subscribe(
            [this](const std::string& n) { calls.push_back("activated " + n); });
    }
    // Returns the calls so far and leaves the list empty, so each check sees only what happened
    // since the last one.
    Calls Take() { return std::exchange(calls, {}); }
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheOldSceneButKeepsDontDestroyOnLoad) {
    GameObject* keeper = world.CreateGameObject("keeper");
    keeper->AddComponent<Recorder>(&calls, "keeper");
    world.DontDestroyOnLoad(keeper);
    scenes.LoadScene("Main Menu");
    EXPECT_EQ(scenes.ActiveSceneName(), "Main Menu");
    // Lets the first scene and the keeper get their Start calls over, so that only Puzzle.Start
    // shows up in the later check.
    runtime.RunFrame();
    Take();

    // LoadScene does all its work before returning: no frame runs before the next check, and the
    // old scene is gone before the new one awakes.
    scenes.LoadScene("Puzzle");
    EXPECT_EQ(Take(), (Calls{"Main Menu.OnDisable", "Main Menu.OnDestroy", "Puzzle.Awake", "Puzzle.OnEnable",
                             "activated Puzzle"}));
    runtime.RunFrame();
    EXPECT_EQ(Take(), (Calls{"Puzzle.Start", "keeper.Update", "Puzzle.Update", "keeper.LateUpdate",
                             "Puzzle.LateUpdate"}));
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_EQ(world.Find("Main Menu"), nullptr);
    // The keeper, the Puzzle root and its child.
    EXPECT_EQ(world.ObjectCount(), 3u);
}

TEST_F(SceneManagerTest, AsyncLoadBuildsOnANextFrameAndWaitsForActivation) {
    scenes.LoadScene("Main Menu");
    runtime.RunFrame();
    Take();

    AsyncSceneLoad load = scenes.LoadSceneAsync("Puzzle");
    // Has to come before the next frame, because a load that may activate is built and activated
    // in one and the same frame.
    load.AllowSceneActivation(false);
    EXPECT_EQ(load.Progress(), 0.0f);
    EXPECT_EQ(world.Find("Puzzle"), nullptr);

    runtime.RunFrame();  // built, held back: invisible and silent
    // 0.9 stands for built but not activated; 1 is reached only with activation.
    EXPECT_FLOAT_EQ(load.Progress(), 0.9f);
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(world.Find("Puzzle"), nullptr);
    EXPECT_EQ(scenes.ActiveSceneName(), "Main Menu");
    EXPECT_EQ(Take(), (Calls{"Main Menu.Update", "Main Menu.LateUpdate"}));
    // The load keeps waiting for as many frames as it is held back, not just one.
    runtime.RunFrames(3);
    Take();

    // Only gives permission; the switch itself happens in the next frame.
    load.AllowSceneActivation(true);
    runtime.RunFrame();
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(load.Progress(), 1.0f);
    EXPECT_EQ(scenes.ActiveSceneName(), "Puzzle");
    // Activation happens in the scene step, before this frame's Start pass.
    EXPECT_EQ(Take(), (Calls{"Main Menu.OnDisable", "Main Menu.OnDestroy", "Puzzle.Awake", "Puzzle.OnEnable",
                             "activated Puzzle", "Puzzle.Start", "Puzzle.Update", "Puzzle.LateUpdate"}));
    GameObject* root = world.Find("Puzzle");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetTransform().Find("child")->GetGameObject().ActiveInHierarchy());
}

TEST_F(SceneManagerTest, ObjectsCreatedWhileWaitingBelongToTheOldScene) {
    scenes.LoadScene("Main Menu");
    AsyncSceneLoad load = scenes.LoadSceneAsync("Puzzle");
    load.AllowSceneActivation(false);
    runtime.RunFrame();
    // Puzzle is already built at this point, but not active, so the popup counts as part of Main
    // Menu and goes with it.
    world.CreateGameObject("popup");  // made by the old screen during the wait
    load.AllowSceneActivation(true);
    runtime.RunFrame();
    EXPECT_EQ(world.Find("popup"), nullptr);
    EXPECT_NE(world.Find("Puzzle"), nullptr);
}

TEST_F(SceneManagerTest, LoadsQueueInRequestOrder) {
    AsyncSceneLoad first = scenes.LoadSceneAsync("Main Menu");
    AsyncSceneLoad second = scenes.LoadSceneAsync("Puzzle");
    // The first load is built and activated within this frame, and the second waits for the next:
    // one scene per frame, even though both were requested together.
    runtime.RunFrame();
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(second.IsDone());
    EXPECT_EQ(scenes.ActiveSceneName(), "Main Menu");
    runtime.RunFrame();
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(scenes.ActiveSceneName(), "Puzzle");
    EXPECT_EQ(world.Find("Main Menu"), nullptr);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadInsideABuildSurvivesTheNextLoad) {
    scenes.Register("Start", [this] {
        GameObject* managers = CreateGameObject("managers");
        managers->AddComponent<Recorder>(&calls, "managers");
        // Called while the scene is still being built. The mark must survive the wait for
        // activation without waking the object early.
        DontDestroyOnLoad(managers);
    });
    AsyncSceneLoad load = scenes.LoadSceneAsync("Start");
    load.AllowSceneActivation(false);
    runtime.RunFrame();
    EXPECT_EQ(Take(), Calls{});  // kept inactive until activation
    load.AllowSceneActivation(true);
    runtime.RunFrame();
    scenes.LoadScene("Main Menu");
    EXPECT_NE(world.Find("managers"), nullptr);
    // Nothing was recorded during the wait, so the first entry comes from the activation.
    EXPECT_EQ(Take()[0], "managers.Awake");
}

TEST_F(SceneManagerTest, UnknownOrFailingScenesChangeNothing) {
    scenes.Register("Broken", [] {
        // The object exists before the exception is thrown, so the failed build leaves something
        // behind that must be cleared away.
        CreateGameObject("half-built");
        throw std::runtime_error("asset missing");
    });
    scenes.LoadScene("Main Menu");
    // Begins after the good load, so the count of 3 covers just the failures: "Nowhere" loaded
    // both ways, and "Broken".
    LogCapture log;
    scenes.LoadScene("Nowhere");
    AsyncSceneLoad unknown = scenes.LoadSceneAsync("Nowhere");
    // An unknown name ends the load at once, as done and failed, so code waiting on IsDone does
    // not wait forever.
    EXPECT_TRUE(unknown.IsDone());
    EXPECT_TRUE(unknown.Failed());
    AsyncSceneLoad broken = scenes.LoadSceneAsync("Broken");
    runtime.RunFrame();
    EXPECT_TRUE(broken.Failed());
    EXPECT_EQ(scenes.ActiveSceneName(), "Main Menu");
    EXPECT_NE(world.Find("Main Menu"), nullptr);
    runtime.RunFrame();
    EXPECT_EQ(world.Find("half-built"), nullptr);
    // Main Menu's root and its child, untouched by the failures.
    EXPECT_EQ(world.ObjectCount(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "asset missing"));
}

}  // namespace
}  // namespace sw::engine

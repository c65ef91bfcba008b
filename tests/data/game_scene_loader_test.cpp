/*
 * Checks how SceneLoader moves the program from one screen to another: the current UI context is
 * cleared at once, the next scene is loaded, and it is activated only after a minimum time. Each
 * test builds a Program, which brings up the "Old" screen with its context manager and a loader
 * that survives scene changes. The test then calls LoadScene and runs frames until the activation
 * event has recorded its time, or long enough for a failed load to be noticed.
 */
#include "data/scene_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

// Contexts are compared by address, so this object has to outlive every Program that uses it.
const UIContext SCREEN_CONTEXT{"Screen", nullptr};

// A running program on its "Old" screen (with the main context manager),
// the scene loader kept across screens, and a registered "Next" screen.
struct Program {
    // The scenes are registered before the first load. The loader object is marked to survive, or
    // it would be destroyed with the screen it is replacing. The frames that follow let "Old" come
    // up, because UIContextsManager::Main must exist before its context can be changed. The
    // subscription captures this, so a Program must stay where it was built.
    explicit Program(float framesPerSecond) : runtime(framesPerSecond) {
        engine::SceneManager& scenes = runtime.Scenes();
        scenes.Register("Old",
                        [] { engine::CreateGameObject("OldScreen")->AddComponent<UIContextsManager>(); });
        scenes.Register("Next", [] { engine::CreateGameObject("NextScreen"); });
        scenes.OnSceneActivated.Subscribe([this](const std::string& name) {
            if (name == "Next")
                activatedAt = engine::Time::TimeSinceStart();
        });
        scenes.LoadScene("Old");
        engine::GameObject* loaderObject = engine::CreateGameObject("SceneLoader");
        engine::DontDestroyOnLoad(loaderObject);
        loader = loaderObject->AddComponent<SceneLoader>();
        runtime.RunFrames(3);
        UIContextsManager::Main->ChangeContext(&SCREEN_CONTEXT);
    }

    // Declared before the runtime, so it is built first and destroyed last and also captures what
    // the runtime logs while starting and ending.
    engine::LogCapture log{true};
    engine::headless::HeadlessRuntime runtime;
    SceneLoader* loader = nullptr;
    // Negative until "Next" is activated; the tests wait for a value of at least 0.
    float activatedAt = -1.0f;
};

TEST(SceneLoader, HidesAtOnceAndActivatesAfterAtLeastAQuarterSecond) {
    // The rates run from short frames to frames of a quarter second, so the wait must depend on
    // elapsed time and not on a number of frames.
    for (float fps : {60.0f, 30.0f, 144.0f, 10.0f, 4.0f}) {
        SCOPED_TRACE(fps);
        Program program(fps);
        const float requestedAt = engine::Time::TimeSinceStart();
        int loadedCalls = 0;
        std::string activeWhenLoaded;
        program.loader->LoadScene("Next", [&] {
            ++loadedCalls;
            activeWhenLoaded = program.runtime.Scenes().ActiveSceneName();
        });
        EXPECT_EQ(UIContextsManager::Main->GetCurrentContext(), nullptr);  // everything hides first
        EXPECT_TRUE(program.loader->IsLoading());

        ASSERT_TRUE(program.runtime.RunUntil([&] { return program.activatedAt >= 0.0f; }, 1000));
        // The upper limit allows two extra frames, which is 0.5 s at 4 frames per second but only
        // about 0.014 s at 144. The small constant absorbs float rounding.
        const float waited = program.activatedAt - requestedAt;
        EXPECT_GE(waited, SceneLoader::MIN_TRANSITION_DURATION);
        // Not much more: the scene was ready after one frame.
        EXPECT_LE(waited, SceneLoader::MIN_TRANSITION_DURATION + 2.0f / fps + 1e-4f);
        EXPECT_EQ(loadedCalls, 1);
        EXPECT_EQ(activeWhenLoaded, "Old");  // told when it may activate, just before it does
        EXPECT_EQ(program.runtime.Scenes().ActiveSceneName(), "Next");
        EXPECT_EQ(program.runtime.GetWorld().Find("OldScreen"), nullptr);
        EXPECT_EQ(SceneLoader::Instance, program.loader);  // kept across screens
        EXPECT_FALSE(program.loader->IsLoading());
    }
}

TEST(SceneLoader, AnUnknownSceneGivesTheScreenItsContextBack) {
    Program program(60.0f);
    bool loaded = false;
    program.loader->LoadScene("Nowhere", [&] { loaded = true; });
    EXPECT_EQ(UIContextsManager::Main->GetCurrentContext(), nullptr);
    // Half a second at 60 frames per second, so the failure has time to be handled and the old
    // context to be put back.
    program.runtime.RunFrames(30);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(program.loader->IsLoading());
    EXPECT_EQ(program.runtime.Scenes().ActiveSceneName(), "Old");
    EXPECT_EQ(UIContextsManager::Main->GetCurrentContext(), &SCREEN_CONTEXT);
    EXPECT_TRUE(program.log.Contains(engine::LogLevel::Error, "Nowhere"));
}

TEST(SceneLoader, WorksWithoutAMainContextManager) {
    Program program(60.0f);
    // Main goes away with the object that held the manager, which leaves the loader no context to
    // hide or restore.
    program.runtime.GetWorld().DestroyImmediate(program.runtime.GetWorld().Find("OldScreen"));
    ASSERT_EQ(UIContextsManager::Main, nullptr);
    program.loader->LoadScene("Next");
    ASSERT_TRUE(program.runtime.RunUntil([&] { return program.activatedAt >= 0.0f; }, 100));
    EXPECT_EQ(program.runtime.Scenes().ActiveSceneName(), "Next");
}

}  // namespace
}  // namespace sw

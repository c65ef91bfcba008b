#pragma once

namespace sw::engine {
class Runtime;
}

namespace sw::app {

// The screen the game opens on. For now a small still board that shows what
// the renderer makes of each kind of board piece; the puzzle screen takes its
// place when it can be played.
inline constexpr const char* DEMO_SCENE_NAME = "Demo";

// Creates the demo board, its camera and its light in the current runtime.
void BuildDemoScene();
// Registers the first screen with the runtime's scene manager and opens it.
void OpenFirstScene(engine::Runtime& runtime);

}  // namespace sw::app

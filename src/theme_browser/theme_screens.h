#pragma once

namespace sw::engine {
class SceneManager;
}

namespace sw {

// The two theme screens, laid out in code over the model scene: "Theme
// Selection" (the browser) and "Theme Edition" (the editor).
class ThemeScreens {
public:
    static void BuildThemeSelection();
    static void BuildThemeEdition();
    // Registers both under their scene names.
    static void Register(engine::SceneManager& scenes);
};

}  // namespace sw

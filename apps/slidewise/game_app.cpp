#include "game_app.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/boot_manager.h"
#include "data/game_manager.h"
#include "data/scene_loader.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_scene.h"
#include "menus/widget_gallery.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "puzzle_opener.h"
#include "screen_keys.h"
#include "scripted_plays.h"

namespace sw::app {

namespace fs = std::filesystem;

void FindAssets(const char* argv0) {
    const char* set = std::getenv(GameManager::ASSETS_FOLDER_ENV);
    if (set != nullptr && *set != '\0')
        return;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0 != nullptr)
        exe = fs::absolute(argv0, ec);
    std::vector<fs::path> candidates{fs::current_path(ec) / "assets"};
    if (!exe.empty()) {
        // <repository>/<build folder>/apps/slidewise, and <prefix>/bin/slidewise.
        const fs::path dir = exe.parent_path();
        candidates.push_back(dir.parent_path().parent_path() / "assets");
        candidates.push_back(dir.parent_path() / "share" / "slidewise" / "assets");
        candidates.push_back(dir / "assets");
    }
    for (const fs::path& folder : candidates)
        if (fs::exists(folder / GameManager::CATALOGUE_ASSET, ec)) {
            setenv(GameManager::ASSETS_FOLDER_ENV, folder.c_str(), 1);
            return;
        }
}

void OpenGame(engine::Runtime& runtime, const GameOptions& options) {
    ScriptedPlays::s_codes = options.plays;
    ScriptedPlays::s_next = 0;
    ScriptedPlays::s_gaveUp.clear();
    engine::SceneManager& scenes = runtime.Scenes();
    BootManager::RegisterStartScene(scenes);
    scenes.Register(PuzzleOpener::SCENE_NAME, PuzzleOpener::BuildScene);
    scenes.Register(SceneLoader::PUZZLE_SCENE, [] {
        PuzzleScene::Build();
        PuzzleHud::Build();
        // What the screens that do not exist yet would do on this one.
        engine::GameObject* app = engine::CreateGameObject("DesktopScreen");
        app->AddComponent<ScreenKeys>();
        app->AddComponent<ScriptedPlays>();
    });
    scenes.Register(std::string(WidgetGallery::SCENE_NAME), [] { WidgetGallery::Build(); });
    PuzzleOpener::s_openScene = options.gallery ? std::string(WidgetGallery::SCENE_NAME) : std::string();
    scenes.LoadScene(BootManager::START_SCENE_NAME);
    // The start screen's components need the data folder's catalogue to be
    // read before a given string is matched against it.
    if (options.puzzle)
        PuzzleOpener::s_givenPuzzle = PuzzleOpener::RecordFor(*options.puzzle);
}

}  // namespace sw::app

#include "game_app.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/boot_manager.h"
#include "data/game_manager.h"
#include "data/scene_loader.h"
#include "editor/created_puzzles.h"
#include "editor/puzzle_editor_screen.h"
#include "gameplay/board_materials.h"
#include "input/camera_controller.h"
#include "input/swipe_left_right_helper.h"
#include "menus/main_menu_manager.h"
#include "menus/puzzle_hud.h"
#include "menus/puzzle_scene.h"
#include "menus/puzzle_selection_manager.h"
#include "menus/refused_puzzle_prompt.h"
#include "menus/review_prompt.h"
#include "menus/widget_gallery.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "puzzle_opener.h"
#include "screen_keys.h"
#include "scripted_plays.h"
#include "theme_browser/theme_screens.h"
#include "themes/theme_manager.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorials_data.h"

namespace sw::app {

namespace fs = std::filesystem;

namespace {

// What every menu screen stands on: the theme (first, so that its colours
// are there before the widgets start), the camera with the theme's
// background, and the light.
void MenuEnvironment() {
    engine::GameObject* themes = engine::CreateGameObject("ThemeManager");
    BoardMaterials::Get().AssignTo(*themes->AddComponent<ThemeManager>());
    engine::Camera* camera = CameraController::CreatePuzzleCamera();
    camera->backgroundGradient = BoardMaterials::Get().background;
    camera->backgroundColor = BoardMaterials::Get().background->GetColor(ThemeManager::BOTTOM_COLOR);
    BoardTemplates::CreateLighting();
}

// A page turns with a quick swipe across the screen, as with its buttons.
class SelectionSwipes : public engine::ComponentT<SelectionSwipes> {
public:
    void OnEnable() override {
        _left = SwipeLeftRightHelper::OnSwipeLeft.Subscribe([] {
            if (PuzzleSelectionManager::Instance != nullptr)
                PuzzleSelectionManager::Instance->NextPage();
        });
        _right = SwipeLeftRightHelper::OnSwipeRight.Subscribe([] {
            if (PuzzleSelectionManager::Instance != nullptr)
                PuzzleSelectionManager::Instance->PreviousPage();
        });
    }
    void OnDisable() override {
        SwipeLeftRightHelper::OnSwipeLeft.Unsubscribe(_left);
        SwipeLeftRightHelper::OnSwipeRight.Unsubscribe(_right);
    }

private:
    engine::SubscriptionId _left = 0, _right = 0;
};

}  // namespace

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

void RegisterScreens(engine::SceneManager& scenes) {
    BootManager::RegisterStartScene(scenes);
    scenes.Register(SceneLoader::MAIN_MENU_SCENE, [] {
        // A run that asked for a puzzle or a screen goes there instead, once.
        if (!PuzzleOpener::OpensMenu()) {
            engine::CreateGameObject("PuzzleOpener")->AddComponent<PuzzleOpener>();
            return;
        }
        MenuEnvironment();
        MainMenuManager::Build();
    });
    scenes.Register(SceneLoader::PUZZLE_SELECTION_SCENE, [] {
        MenuEnvironment();
        PuzzleSelectionManager::Build();
        engine::GameObject* swipes = engine::CreateGameObject("Swipes");
        swipes->AddComponent<SwipeLeftRightHelper>();
        swipes->AddComponent<SelectionSwipes>();
    });
    scenes.Register(SceneLoader::PUZZLE_SCENE, [] {
        // The editor's part, for a created puzzle.
        PuzzleEditorScreen::Build(*PuzzleScene::Build());
        PuzzleHud::Build();
        // Scripted plays go straight to the board: a tutorial's texts would
        // wait for taps and tool choices no script makes.
        if (ScriptedPlays::Done())
            TutorialManager::Build(TutorialsData::Shipped().ForScreen(SceneLoader::PUZZLE_SCENE));
        // A refused puzzle leads on to the built-in puzzles (the first one
        // after a puzzle given by string).
        RefusedPuzzlePrompt::Build([] { PuzzleOpener::LeavePuzzle(+1); });
        // What the screens that do not exist yet would do on this one.
        engine::GameObject* app = engine::CreateGameObject("DesktopScreen");
        app->AddComponent<ScreenKeys>();
        app->AddComponent<ScriptedPlays>();
    });
    ThemeScreens::Register(scenes);
    // A good solve's review request shows the game's own prompt on the
    // puzzle screen.
    ReviewPrompt::Install();
    scenes.Register(std::string(WidgetGallery::SCENE_NAME), [] { WidgetGallery::Build(); });
    PuzzleSelectionManager::s_openPuzzle = [](std::shared_ptr<PuzzleData> puzzle) {
        PuzzleOpener::OpenPuzzle(std::move(puzzle));
    };
    // The created-puzzles list's new puzzle: stored at once, then edited.
    PuzzleSelectionManager::s_createNewPuzzle = [] {
        std::shared_ptr<PuzzleData> puzzle = CreatedPuzzles::CreateNewPuzzle();
        PuzzleSelectionManager::PuzzlesData.push_back(puzzle);
        PuzzleOpener::EditPuzzle(std::move(puzzle));
    };
}

void OpenGame(engine::Runtime& runtime, const GameOptions& options) {
    ScriptedPlays::s_codes = options.plays;
    ScriptedPlays::s_next = 0;
    ScriptedPlays::s_gaveUp.clear();
    engine::SceneManager& scenes = runtime.Scenes();
    RegisterScreens(scenes);
    PuzzleOpener::s_edit = options.edit;
    PuzzleOpener::s_openScene = options.gallery ? std::string(WidgetGallery::SCENE_NAME) : std::string();
    PuzzleOpener::s_givenPuzzle.reset();
    scenes.LoadScene(BootManager::START_SCENE_NAME);
    // The start screen's components need the data folder's catalogue to be
    // read before a given string is matched against it.
    if (options.puzzle)
        PuzzleOpener::s_givenPuzzle = PuzzleOpener::RecordFor(*options.puzzle);
    else if (options.builtInNumber > 0)
        PuzzleOpener::s_givenPuzzle = PuzzleOpener::BuiltIn(options.builtInNumber);
    else if (options.openFirstPuzzle)
        PuzzleOpener::s_givenPuzzle = PuzzleOpener::BuiltIn(1);
}

}  // namespace sw::app

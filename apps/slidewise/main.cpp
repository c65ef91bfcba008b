// The desktop game.
//   slidewise [--puzzle STRING] [--plays CODES] [--theme THEME] [--size WxH] [--render-scale F] [--fps]
//   [--data-dir DIR]
//       opens the game's window on the main menu, or at once on the puzzle
//       given (a compact string or a built-in puzzle's number; F11: full
//       screen); --fps logs the frame rate
//   slidewise --screenshot FILE [--frames N] [--view FILE] [same options]
//       plays the codes, renders N frames off-screen and writes the last one
//       as a PNG; --view writes where the camera stood, as JSON
// --plays takes solution codes (action x 10 + direction, "2,11" or "2 11"),
// played as soon as the puzzle takes input. --render-scale draws the scene
// at a fraction of the resolution, as the battery saving mode does.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

#include "community.h"
#include "data/game_manager.h"
#include "game_app.h"
#include "gameplay/puzzle_manager.h"
#include "menus/drive_script.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/desktop/png_writer.h"
#include "platform/engine/camera.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "puzzle/format_error.h"
#include "puzzle/player_play.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "screen_keys.h"
#include "scripted_plays.h"
#include "themes/default_themes.h"
#include "themes/theme_manager.h"

namespace {

struct Options {
    std::optional<std::string> screenshot;
    int frames = 5;
    int width = 1280;
    int height = 720;
    float renderScale = 1.0f;
    bool showFps = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> viewFile;
    std::optional<std::string> driveFile;
    std::optional<std::string> server;
    bool report = false;
    sw::app::GameOptions game;
};

constexpr const char* USAGE =
    "usage: slidewise [--puzzle STRING] [--plays CODES] [--theme THEME] [--size WxH] [--render-scale F] "
    "[--fps] [--data-dir "
    "DIR]\n"
    "       slidewise --screenshot FILE [--frames N] [--view FILE] [--puzzle STRING] [--plays CODES] [--size "
    "WxH]\n"
    "                 [--render-scale F] [--data-dir DIR]\n"
    "  --puzzle STRING  opens this puzzle at once: a compact puzzle string, or a built-in puzzle's number\n"
    "                   (1 is the first); without it the game starts on the main menu, except with\n"
    "                   --plays, --screenshot or --report, which open the first built-in puzzle\n"
    "  --plays CODES    solution codes to play first, action x 10 + direction (\"2,11\" or \"2 11\");\n"
    "                   actions 0 move, 1 push, 2 pull; directions 0 up, 1 right, 2 down, 3 left;\n"
    "                   at most 10000 codes\n"
    "  --screenshot F   off-screen: play the codes, render N frames (--frames, 5), write the last as PNG F\n"
    "  --view FILE      with --screenshot: the camera as JSON (position, rotation, field of view)\n"
    "  --gallery        opens the widget gallery (every kind of widget) instead of the main menu\n"
    "  --edit WHAT      opens the puzzle editor on a created puzzle: new, last, a guid (or its start),\n"
    "                   or a compact puzzle string (edited as a copy of its own)\n"
    "  --drive FILE     off-screen: runs a script of player commands (frames, wait, tap, tap-text, key,\n"
    "                   language, size, plays, screenshot, dump, quit; see README) and exits\n"
    "  --size WxH       window or picture size (1280x720); --render-scale F draws at a fraction of it\n"
    "  --fps            logs frames per second; --data-dir DIR keeps progress and settings in DIR\n"
    "  --server URL     the shared community server (http://host:port); without it the community runs\n"
    "                   inside the game, in the data folder\n"
    "  --theme THEME    starts in the theme light, dark or a compact theme string (not applied or stored)\n"
    "  --report         prints when the first puzzle frame is shown, plays the codes, prints the memory\n"
    "                   in use and quits (for the start-up and memory benchmarks)\n"
    "keys: arrows or WASD play, Tab or 1/2/3 tool, Z undo, Y redo, R reset, Esc cancel, Enter next puzzle,\n"
    "      Backspace leave the puzzle, F11 full screen; mouse: click in line with the player, drag, wheel\n";

bool ParseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Nothing, after printing why, when the arguments make no sense.
std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](const char* what) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "slidewise: %s needs %s\n", argv[i], what);
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (arg == "--screenshot") {
            const auto file = value("a file name");
            if (!file)
                return std::nullopt;
            options.screenshot = std::string(*file);
        } else if (arg == "--frames") {
            const auto n = value("a number");
            if (!n)
                return std::nullopt;
            if (!ParseInt(*n, options.frames) || options.frames < 1) {
                std::fprintf(stderr, "slidewise: --frames needs a whole number of at least 1, not \"%.*s\"\n",
                             static_cast<int>(n->size()), n->data());
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const auto size = value("a size such as 1280x720");
            if (!size)
                return std::nullopt;
            const auto x = size->find('x');
            if (x == std::string_view::npos || !ParseInt(size->substr(0, x), options.width) ||
                !ParseInt(size->substr(x + 1), options.height) || options.width < 1 || options.height < 1 ||
                options.width > 8192 || options.height > 8192) {
                std::fprintf(stderr,
                             "slidewise: --size needs WIDTHxHEIGHT between 1 and 8192, not \"%.*s\"\n",
                             static_cast<int>(size->size()), size->data());
                return std::nullopt;
            }
        } else if (arg == "--fps") {
            options.showFps = true;
        } else if (arg == "--render-scale") {
            const auto f = value("a fraction");
            if (!f)
                return std::nullopt;
            const std::string text(*f);
            char* end = nullptr;
            options.renderScale = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' ||
                !(options.renderScale >= 0.25f && options.renderScale <= 1.0f)) {
                std::fprintf(stderr, "slidewise: --render-scale needs a number from 0.25 to 1, not \"%s\"\n",
                             text.c_str());
                return std::nullopt;
            }
        } else if (arg == "--puzzle") {
            const auto text = value("a compact puzzle string or a built-in puzzle's number");
            if (!text)
                return std::nullopt;
            // A number is a built-in puzzle's (a compact string never is one:
            // its bzip2 header makes letters).
            if (!text->empty() && text->find_first_not_of("0123456789") == std::string_view::npos) {
                if (!ParseInt(*text, options.game.builtInNumber) || options.game.builtInNumber < 1) {
                    std::fprintf(stderr, "slidewise: --puzzle: no built-in puzzle has the number %.*s\n",
                                 static_cast<int>(text->size()), text->data());
                    return std::nullopt;
                }
                continue;
            }
            try {
                const auto description = sw::PuzzleSerializer::DecodeZippedShortPuzzleDescription(*text);
                sw::PuzzleValidator::Require(*description);
            } catch (const sw::InvalidPuzzleError& e) {
                std::fprintf(stderr, "slidewise: --puzzle: %s\n", e.what());
                return std::nullopt;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "slidewise: --puzzle: not a puzzle string (%s)\n", e.what());
                return std::nullopt;
            }
            options.game.puzzle = std::string(*text);
        } else if (arg == "--edit") {
            const auto text = value("new, last, a created puzzle's guid or a compact puzzle string");
            if (!text)
                return std::nullopt;
            options.game.edit = std::string(*text);
        } else if (arg == "--plays") {
            const auto text = value("solution codes");
            if (!text)
                return std::nullopt;
            try {
                const std::vector<sw::PlayerPlay> plays = sw::ParseSolutionCodes(*text);
                const std::vector<int32_t> codes = sw::EncodeSolutionCodes(plays);
                options.game.plays.insert(options.game.plays.end(), codes.begin(), codes.end());
            } catch (const std::invalid_argument& e) {
                std::fprintf(
                    stderr,
                    "slidewise: --plays needs codes action x 10 + direction (actions 0-2, directions "
                    "0-3): %s\n",
                    e.what());
                return std::nullopt;
            }
        } else if (arg == "--theme") {
            const auto text = value("light, dark or a compact theme string");
            if (!text)
                return std::nullopt;
            try {
                sw::ThemeManager::SetStartThemeOverride(sw::DefaultThemes::FromOption(*text));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "slidewise: --theme needs light, dark or a compact theme string (%s)\n",
                             e.what());
                return std::nullopt;
            }
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--gallery") {
            options.game.gallery = true;
        } else if (arg == "--drive") {
            const auto file = value("a script file");
            if (!file)
                return std::nullopt;
            options.driveFile = std::string(*file);
        } else if (arg == "--view") {
            const auto file = value("a file name");
            if (!file)
                return std::nullopt;
            options.viewFile = std::string(*file);
        } else if (arg == "--server") {
            const auto url = value("a community server URL (http://host:port)");
            if (!url)
                return std::nullopt;
            options.server = *url;
        } else if (arg == "--data-dir") {
            const auto dir = value("a folder");
            if (!dir)
                return std::nullopt;
            options.dataDir = std::string(*dir);
        } else {
            std::fprintf(stderr, "slidewise: unknown argument \"%s\"\n", argv[i]);
            return std::nullopt;
        }
    }
    return options;
}

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the run.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "slidewise-run-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary data folder in " +
                                     std::filesystem::temp_directory_path().string() + ": " +
                                     std::strerror(errno));
        m_path = name;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const auto START = std::chrono::steady_clock::now();

double SecondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - START).count();
}

// A "VmRSS:"-style line of /proc/self/status, in kB; -1 when there is none.
long StatusKb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, n) == 0)
            kb = std::strtol(line + n, nullptr, 10);
    std::fclose(status);
    return kb;
}

// The camera as the test that reads the picture needs it, to find where
// things are drawn.
bool WriteView(const std::string& path, int width, int height) {
    const sw::engine::Camera* camera = sw::engine::Camera::Main();
    if (camera == nullptr)
        return false;
    const sw::engine::Transform& view = camera->GetTransform();
    const sw::engine::Vector3 p = view.Position();
    const sw::engine::Quaternion q = view.Rotation();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(
        file,
        "{\"width\":%d,\"height\":%d,\"position\":[%.9g,%.9g,%.9g],\"rotation\":[%.9g,%.9g,%.9g,%.9g],"
        "\"orthographic\":%s,\"orthographicSize\":%.9g,\"fieldOfView\":%.9g,\"near\":%.9g,\"far\":%.9g}\n",
        width, height, p.x, p.y, p.z, q.w, q.x, q.y, q.z, camera->orthographic ? "true" : "false",
        camera->orthographicSize, camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane);
    return std::fclose(file) == 0;
}

// Every run without a player at the controls ends by itself: a minute of game
// time is far more than any scripted plays need.
constexpr int MAX_UNATTENDED_FRAMES = 60 * 60;

bool PuzzleShown() {
    return sw::PuzzleManager::Instance != nullptr && sw::PuzzleManager::Instance->Player() != nullptr;
}

// The puzzle screen refused its puzzle; nothing more will come of waiting.
bool BoardRefused() {
    return sw::PuzzleManager::Instance != nullptr && !sw::PuzzleManager::Instance->BuildError().empty();
}

// Why an unattended run did not do what it was asked; empty when it did.
std::string UnattendedFailure(bool shown, int frames) {
    // A puzzle refused whole (unreadable, or breaking a rule of the board).
    if (BoardRefused())
        return sw::PuzzleManager::Instance->BuildError();
    if (!shown)
        return "no puzzle was shown within " + std::to_string(frames) + " frames";
    if (!sw::app::ScriptedPlays::s_gaveUp.empty())
        return "the plays were not all made: " + sw::app::ScriptedPlays::s_gaveUp;
    if (!sw::app::ScriptedPlays::Done())
        return "the plays were not all made within " + std::to_string(frames) + " frames";
    return {};
}

int Screenshot(const Options& options) {
    sw::engine::desktop::DesktopOptions desktop;
    desktop.fixedFramesPerSecond = 60.0f;
    desktop.offscreenSize = glm::ivec2(options.width, options.height);
    sw::engine::desktop::DesktopRuntime runtime(desktop);
    sw::engine::Display::SetRenderScale(options.renderScale);
    sw::app::OpenGame(runtime, options.game);
    // The puzzle and the plays first, however long they take, up to the limit.
    int frames = 0;
    while ((!PuzzleShown() || !sw::app::ScriptedPlays::Done()) && frames < MAX_UNATTENDED_FRAMES &&
           !BoardRefused()) {
        runtime.Step();
        ++frames;
    }
    const std::string failure = UnattendedFailure(PuzzleShown(), frames);
    if (!PuzzleShown()) {
        std::fprintf(stderr, "slidewise: %s; no picture written\n", failure.c_str());
        return 1;
    }
    for (int i = 0; i < options.frames; ++i) runtime.Step();
    sw::engine::desktop::WritePng(*options.screenshot, runtime.CaptureFrame());
    int status = 0;
    if (!failure.empty()) {
        std::fprintf(stderr, "slidewise: %s\n", failure.c_str());
        status = 1;
    }
    if (options.viewFile && !WriteView(*options.viewFile, options.width, options.height)) {
        std::fprintf(stderr, "slidewise: %s: the camera could not be written\n", options.viewFile->c_str());
        status = 1;
    }
    return status;
}

// Runs a script of player commands off-screen at the --size, one fixed
// 1/60 s frame at a time, so that its pictures and dumps repeat exactly.
int Drive(const Options& options) {
    const sw::DriveScript script = sw::DriveScript::Load(*options.driveFile);
    sw::engine::desktop::DesktopOptions desktop;
    desktop.fixedFramesPerSecond = 60.0f;
    desktop.offscreenSize = glm::ivec2(options.width, options.height);
    sw::engine::desktop::DesktopRuntime runtime(desktop);
    sw::engine::Display::SetRenderScale(options.renderScale);
    // A scripted player meets the community as a player does: the server
    // given, else the one inside the game, in the run's data folder.
    sw::app::ConnectCommunity(options.server);
    sw::app::OpenGame(runtime, options.game);
    sw::DriveScript::Host host;
    // However long the script, the run ends: an hour of game time at most.
    constexpr long MAX_DRIVE_FRAMES = 60L * 60 * 60;
    long frames = 0;
    // The first refusal of a puzzle during the run: the script goes on (it may
    // look at the popup and leave), but the run fails with the reason.
    std::string refused;
    host.runFrame = [&runtime, &frames, &refused] {
        if (++frames > MAX_DRIVE_FRAMES)
            throw std::runtime_error("the script ran past " + std::to_string(MAX_DRIVE_FRAMES) +
                                     " frames (an hour of game time); stopped there");
        runtime.Step();
        if (refused.empty() && BoardRefused())
            refused = sw::PuzzleManager::Instance->BuildError();
    };
    host.resize = [&runtime](int width, int height) { runtime.SetOffscreenSize(width, height); };
    host.screenshot = [&runtime](const std::string& file, std::string& error) {
        const sw::engine::Image frame = runtime.CaptureFrame();
        if (frame.Empty()) {
            error = "no frame has been drawn yet";
            return false;
        }
        try {
            sw::engine::desktop::WritePng(file, frame);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        return true;
    };
    host.plays = [&host](const std::string& text, std::string& error) {
        const std::shared_ptr<sw::PuzzleData> puzzle = sw::PuzzleManager::CurrentPuzzleData;
        if (!PuzzleShown() || puzzle == nullptr) {
            error = "no puzzle is open";
            return false;
        }
        std::vector<int32_t> codes;
        if (text == "solution") {
            if (!puzzle->HasSolution()) {
                error = "the open puzzle has no solution";
                return false;
            }
            codes = *puzzle->m_solution;
        } else {
            try {
                codes = sw::EncodeSolutionCodes(sw::ParseSolutionCodes(text));
            } catch (const std::invalid_argument& e) {
                error = std::string("plays needs codes action x 10 + direction: ") + e.what();
                return false;
            }
        }
        sw::app::ScriptedPlays::s_gaveUp.clear();
        sw::app::ScriptedPlays::s_codes = codes;
        sw::app::ScriptedPlays::s_next = 0;
        for (int i = 0; i < MAX_UNATTENDED_FRAMES && !sw::app::ScriptedPlays::Done(); ++i) host.runFrame();
        if (!sw::app::ScriptedPlays::s_gaveUp.empty()) {
            error = "the plays were not all made: " + sw::app::ScriptedPlays::s_gaveUp;
            return false;
        }
        if (!sw::app::ScriptedPlays::Done()) {
            error = "the plays were not all made within " + std::to_string(MAX_UNATTENDED_FRAMES) + " frames";
            return false;
        }
        // The solve check and its screen follow the last play.
        for (int i = 0; i < 5; ++i) host.runFrame();
        return true;
    };
    // The screen first opens (the start screen hands over to the puzzle).
    for (int i = 0; i < 3; ++i) host.runFrame();
    try {
        script.Run(host);
    } catch (const sw::DriveError& e) {
        std::fprintf(stderr, "slidewise: %s: %s\n", options.driveFile->c_str(), e.what());
        return 1;
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "slidewise: %s\n", refused.c_str());
        return 1;
    }
    return 0;
}

int Play(const Options& options) {
    sw::engine::desktop::DesktopOptions desktop;
    desktop.window.width = options.width;
    desktop.window.height = options.height;
    desktop.logFrameRate = options.showFps;
    // Unattended runs are silent (and leave the player's audio settings alone).
    desktop.audio = !options.report;
    if (options.showFps && !sw::engine::IsLogged(sw::engine::LogLevel::Info))
        sw::engine::SetStderrLogLevel(sw::engine::LogLevel::Info);
    sw::engine::desktop::DesktopRuntime runtime(desktop);
    sw::engine::Display::SetRenderScale(options.renderScale);
    // Unattended runs stay offline: they must not touch a community.
    if (!options.report)
        sw::app::ConnectCommunity(options.server);
    sw::app::OpenGame(runtime, options.game);
    int status = 0;
    if (!options.report) {
        runtime.Run();
    } else {
        // The first frame of the puzzle screen with its board, then the plays,
        // then a second of play for the memory to settle.
        bool shown = false;
        int frames = 0, framesAfterPlays = 0;
        while (!runtime.QuitRequested() && framesAfterPlays < 60 && frames < MAX_UNATTENDED_FRAMES &&
               !BoardRefused()) {
            runtime.Step();
            ++frames;
            if (!shown && PuzzleShown()) {
                shown = true;
                std::printf("first-puzzle-frame %.3f s\n", SecondsSinceStart());
                std::fflush(stdout);
            }
            if (shown && sw::app::ScriptedPlays::Done())
                ++framesAfterPlays;
        }
        std::printf("resident-kb %ld peak-resident-kb %ld\n", StatusKb("VmRSS:"), StatusKb("VmHWM:"));
        std::fflush(stdout);
        const std::string failure =
            runtime.QuitRequested() ? std::string() : UnattendedFailure(shown, frames);
        if (!failure.empty()) {
            std::fprintf(stderr, "slidewise: %s\n", failure.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    try {
        // A run without a player keeps what it plays in a folder of its own,
        // so that the player's progress is never touched by one.
        std::optional<TemporaryFolder> scratch;
        if (options->dataDir) {
            sw::engine::files::SetDataFolder(*options->dataDir);
        } else if (options->screenshot || options->report || options->driveFile) {
            scratch.emplace();
            sw::engine::files::SetDataFolder(scratch->Path());
        }
        sw::app::FindAssets(argv[0]);
        if (!options->game.puzzle) {
            std::error_code ec;
            const std::filesystem::path catalogue = sw::GameManager::CatalogueAssetPath();
            if (!std::filesystem::exists(catalogue, ec)) {
                std::fprintf(stderr,
                             "slidewise: no built-in puzzles: %s was not found (set %s to the game's assets "
                             "folder, or give --puzzle STRING)\n",
                             catalogue.c_str(), sw::GameManager::ASSETS_FOLDER_ENV);
                return 1;
            }
        }
        if (options->game.builtInNumber > 0) {
            const std::size_t count =
                sw::GameManager::LoadPuzzlesData(sw::GameManager::CatalogueAssetPath())->m_puzzlesData.size();
            if (static_cast<std::size_t>(options->game.builtInNumber) > count) {
                std::fprintf(stderr,
                             "slidewise: --puzzle: no built-in puzzle has the number %d (there are %zu)\n",
                             options->game.builtInNumber, count);
                return 2;
            }
        }
        // Plays and pictures of a board need a board: without a puzzle
        // given they open the first built-in one instead of the menu.
        options->game.openFirstPuzzle =
            !options->game.plays.empty() || options->screenshot.has_value() || options->report;
        if (options->driveFile)
            return Drive(*options);
        return options->screenshot ? Screenshot(*options) : Play(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slidewise: %s\n", e.what());
        return 1;
    }
}

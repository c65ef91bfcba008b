// The desktop game.
//   slidewise [--size WxH] [--render-scale F] [--fps] [--data-dir DIR]
//       opens the game's window (F11: full screen); --fps logs the frame rate
//   slidewise --screenshot FILE [--frames N] [--size WxH] [--render-scale F] [--data-dir DIR]
//       renders N frames off-screen and writes the last one as a PNG
// --render-scale draws the scene at a fraction of the resolution, as the
// battery saving mode does.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "demo_scene.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/desktop/png_writer.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"

namespace {

struct Options {
    std::optional<std::string> screenshot;
    int frames = 5;
    int width = 1280;
    int height = 720;
    float renderScale = 1.0f;
    bool showFps = false;
    std::optional<std::string> dataDir;
};

constexpr const char* USAGE =
    "usage: slidewise [--size WxH] [--render-scale F] [--fps] [--data-dir DIR]\n"
    "       slidewise --screenshot FILE [--frames N] [--size WxH] [--render-scale F] [--data-dir DIR]\n";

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
            if (!file) return std::nullopt;
            options.screenshot = std::string(*file);
        } else if (arg == "--frames") {
            const auto n = value("a number");
            if (!n) return std::nullopt;
            if (!ParseInt(*n, options.frames) || options.frames < 1) {
                std::fprintf(stderr, "slidewise: --frames needs a whole number of at least 1, not \"%.*s\"\n",
                             static_cast<int>(n->size()), n->data());
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const auto size = value("a size such as 1280x720");
            if (!size) return std::nullopt;
            const auto x = size->find('x');
            if (x == std::string_view::npos || !ParseInt(size->substr(0, x), options.width) ||
                !ParseInt(size->substr(x + 1), options.height) || options.width < 1 || options.height < 1 ||
                options.width > 8192 || options.height > 8192) {
                std::fprintf(stderr, "slidewise: --size needs WIDTHxHEIGHT between 1 and 8192, not \"%.*s\"\n",
                             static_cast<int>(size->size()), size->data());
                return std::nullopt;
            }
        } else if (arg == "--fps") {
            options.showFps = true;
        } else if (arg == "--render-scale") {
            const auto f = value("a fraction");
            if (!f) return std::nullopt;
            const std::string text(*f);
            char* end = nullptr;
            options.renderScale = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(options.renderScale >= 0.25f && options.renderScale <= 1.0f)) {
                std::fprintf(stderr, "slidewise: --render-scale needs a number from 0.25 to 1, not \"%s\"\n", text.c_str());
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            const auto dir = value("a folder");
            if (!dir) return std::nullopt;
            options.dataDir = std::string(*dir);
        } else {
            std::fprintf(stderr, "slidewise: unknown argument \"%s\"\n", argv[i]);
            return std::nullopt;
        }
    }
    return options;
}

int Screenshot(const Options& options) {
    sw::engine::desktop::DesktopOptions desktop;
    desktop.fixedFramesPerSecond = 60.0f;
    desktop.offscreenSize = glm::ivec2(options.width, options.height);
    sw::engine::desktop::DesktopRuntime runtime(desktop);
    sw::engine::Display::SetRenderScale(options.renderScale);
    sw::app::OpenFirstScene(runtime);
    for (int i = 0; i < options.frames; ++i) runtime.Step();
    sw::engine::desktop::WritePng(*options.screenshot, runtime.CaptureFrame());
    return 0;
}

int Play(const Options& options) {
    sw::engine::desktop::DesktopOptions desktop;
    desktop.window.width = options.width;
    desktop.window.height = options.height;
    desktop.logFrameRate = options.showFps;
    if (options.showFps && !sw::engine::IsLogged(sw::engine::LogLevel::Info))
        sw::engine::SetStderrLogLevel(sw::engine::LogLevel::Info);
    sw::engine::desktop::DesktopRuntime runtime(desktop);
    sw::engine::Display::SetRenderScale(options.renderScale);
    sw::app::OpenFirstScene(runtime);
    runtime.Run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    try {
        if (options->dataDir) sw::engine::files::SetDataFolder(*options->dataDir);
        return options->screenshot ? Screenshot(*options) : Play(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slidewise: %s\n", e.what());
        return 1;
    }
}

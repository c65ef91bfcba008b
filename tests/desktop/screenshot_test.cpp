// Runs the desktop game off-screen under a virtual X display with Mesa's
// software renderer and checks real pixels of its picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "gameplay/default_palette.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/meshes.h"
#include "platform/engine/world.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

fs::path AppPath() {
    if (const char* app = std::getenv("SLIDEWISE_APP")) return app;
    // The game is built beside the tests: <build>/tests/slidewise_tests, <build>/apps/slidewise.
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((fs::path(dirs.substr(start, end - start)) / program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // Mean colour of the 3 x 3 pixels around a screen point (pixels from the bottom-left).
    Color At(Vector3 screen) const {
        const int cx = static_cast<int>(screen.x), cy = height - 1 - static_cast<int>(screen.y);
        Color sum{0, 0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = std::clamp(cx + dx, 0, width - 1), y = std::clamp(cy + dy, 0, height - 1);
                const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                sum = sum + Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            }
        return sum * (1.0f / 9.0f);
    }
};

::testing::AssertionResult Near(Color actual, Color expected, float tolerance) {
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

class Screenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path app = AppPath();
        ASSERT_TRUE(fs::exists(app)) << app << " is not built";
        const fs::path dir = fs::temp_directory_path() / ("slidewise-screenshot-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path png = dir / "demo.png";
        const std::string game = Quote(app.string()) + " --screenshot " + Quote(png.string()) + " --frames 5 --size " +
                                 std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + " --data-dir " +
                                 Quote((dir / "data").string());
        const bool virtualDisplay = OnPath("xvfb-run");
        if (!virtualDisplay) {
            ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "neither xvfb-run nor a display: run scripts/install-deps";
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Under the sanitizers the game still runs instrumented, but the GL
        // driver and D-Bus libraries it loads keep allocations to the end
        // that the leak checker cannot tell from ours (their modules are
        // unloaded by then), so leak checking is off for that one process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string();
        const std::string environment = "ASAN_OPTIONS=" + Quote(asanOptions + "detect_leaks=0") + " ";

        // Test processes run in parallel and xvfb-run's own choice of a free
        // display can race, so each picks a display number of its own and
        // tries another if the server could not start on it. A failure of
        // the game itself is not retried.
        std::string command, stderrText;
        int status = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int display = 100 + static_cast<int>((getpid() * 7 + attempt * 1009) % 20000);
            command = environment + (virtualDisplay ? "xvfb-run -n " + std::to_string(display) +
                                                          " -s '-screen 0 1280x1024x24' "
                                                    : std::string()) +
                      game;
            status = std::system((command + " 2>" + Quote((dir / "stderr.txt").string())).c_str());
            std::ifstream errors(dir / "stderr.txt");
            stderrText.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
            if (status == 0 || stderrText.find("xvfb-run: error") == std::string::npos) break;
        }
        ASSERT_EQ(status, 0) << command << "\n" << stderrText;

        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &s_picture.width, &s_picture.height, &channels, 4);
        ASSERT_NE(data, nullptr) << "not a PNG: " << png;
        s_picture.rgba.assign(data, data + static_cast<std::size_t>(s_picture.width) * s_picture.height * 4);
        stbi_image_free(data);
        fs::remove_all(dir);
    }

    void SetUp() override {
        ASSERT_EQ(s_picture.width, WIDTH);
        ASSERT_EQ(s_picture.height, HEIGHT);
        // The demo's camera: orthographic, 3.0 half-height, 50 degrees down,
        // 12 units back from the middle of its 6 x 5 board.
        engine::GameObject* object = m_world.CreateGameObject("Camera");
        m_camera = object->AddComponent<engine::Camera>();
        m_camera->orthographic = true;
        m_camera->orthographicSize = 3.0f;
        m_camera->SetTargetSize(WIDTH, HEIGHT);
        object->GetTransform().SetRotation(engine::Euler(50.0f, 0.0f, 0.0f));
        object->GetTransform().SetPosition(Vector3(2.5f, 0, 2) - object->GetTransform().Forward() * 12.0f);
    }

    Color Seen(Vector3 world) const { return s_picture.At(m_camera->WorldToScreenPoint(world)); }

    static inline Picture s_picture;
    engine::World m_world;
    engine::Camera* m_camera = nullptr;
};

// Lit from above, upward faces show their own colour; the tolerance covers
// the light's slight tint.
constexpr float TOLERANCE = 0.04f;

TEST_F(Screenshot, CrateTopsShowTheirObjectiveColours) {
    struct Crate {
        ObjectiveType colour;
        Vector3 topCentre;  // 0.8 high crates
    };
    for (const Crate& c : {Crate{ObjectiveType::Objective1, {1, 0.8f, 3}}, Crate{ObjectiveType::Objective2, {3, 0.8f, 3}},
                           Crate{ObjectiveType::Objective3, {2, 0.8f, 1}}, Crate{ObjectiveType::Objective4, {5, 0.8f, 2}}})
        EXPECT_TRUE(Near(Seen(c.topCentre), DefaultPalette::ObjectiveColor(c.colour), TOLERANCE))
            << "crate " << static_cast<int>(c.colour);
}

TEST_F(Screenshot, ObjectiveRingsAndTilesShowTheirColours) {
    // The middle of the ring's band, right of its centre: 0.8 x (0.36 + 0.5) / 2.
    EXPECT_TRUE(Near(Seen({0 + 0.344f, 0.06f, 1}), DefaultPalette::ObjectiveColor(ObjectiveType::Objective1), TOLERANCE));
    EXPECT_TRUE(Near(Seen({3 + 0.344f, 0.06f, 0}), DefaultPalette::ObjectiveColor(ObjectiveType::Objective4), TOLERANCE));
    EXPECT_TRUE(Near(Seen({0, 0, 0}), DefaultPalette::GroundTile(), TOLERANCE));
    EXPECT_TRUE(Near(Seen({4, -engine::meshes::HOLE_DEPTH, 1}), DefaultPalette::HoleTile(), TOLERANCE));
}

TEST_F(Screenshot, IsNotBlank) {
    std::set<std::uint32_t> colours;
    std::size_t background = 0;
    const unsigned char* corner = &s_picture.rgba[0];
    for (std::size_t i = 0; i < s_picture.rgba.size(); i += 4) {
        const unsigned char* p = &s_picture.rgba[i];
        colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        if (p[0] == corner[0] && p[1] == corner[1] && p[2] == corner[2]) ++background;
    }
    EXPECT_GT(colours.size(), 100u);
    const double share = static_cast<double>(background) / (s_picture.width * s_picture.height);
    EXPECT_GT(share, 0.2);  // the board does not fill the whole view...
    EXPECT_LT(share, 0.9);  // ...but a good part of it
}

}  // namespace
}  // namespace sw

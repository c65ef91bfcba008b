// Runs the desktop game off-screen under a virtual X display with Mesa's
// software renderer, on boards drawn here, and checks real pixels of its
// picture where the camera it reports shows known board objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "menus/puzzle_scene.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/meshes.h"
#include "platform/engine/world.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/board_text.h"
#include "themes/default_themes.h"
#include "themes/theme_serializer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

fs::path AppPath() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    // The game is built beside the tests: <build>/tests/slidewise_tests, <build>/apps/slidewise.
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string dirs = path;
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((fs::path(dirs.substr(start, end - start)) / program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Compact(const std::vector<std::string>& rows) {
    solver::BoardText text;
    text.rows = rows;
    return StringZipper::ZipString(
        PuzzleSerializer::GetShortSerialization(solver::ParseBoardText(text).description));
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
    const float d = std::max(
        {std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within " << tolerance
           << " of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// One run of the game: its picture, and a camera placed as the game's was.
class Shot {
public:
    Picture picture;

    // Where the game's camera drew a world point.
    Color Seen(Vector3 world) const { return picture.At(m_camera->WorldToScreenPoint(world)); }
    Vector3 ScreenOf(Vector3 world) const { return m_camera->WorldToScreenPoint(world); }

    // Empty when the run worked, else what went wrong.
    std::string Take(const std::string& puzzle, const std::string& plays, int frames,
                     const std::string& options = "") {
        const fs::path app = AppPath();
        if (!fs::exists(app))
            return app.string() + " is not built";
        const bool virtualDisplay = OnPath("xvfb-run");
        if (!virtualDisplay && std::getenv("DISPLAY") == nullptr)
            return "neither xvfb-run nor a display: run scripts/install-deps";
        const fs::path dir = fs::temp_directory_path() / ("slidewise-screenshot-" + std::to_string(getpid()) +
                                                          "-" + std::to_string(s_runs++));
        fs::create_directories(dir);
        const fs::path png = dir / "shot.png", view = dir / "view.json";
        std::string game = Quote(app.string()) + " --screenshot " + Quote(png.string()) + " --view " +
                           Quote(view.string()) + " --frames " + std::to_string(frames) + " --size " +
                           std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + " --data-dir " +
                           Quote((dir / "data").string()) + " --puzzle " + Quote(puzzle);
        if (!plays.empty())
            game += " --plays " + Quote(plays);
        if (!options.empty())
            game += " " + options;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Under the sanitizers the game still runs instrumented, but the GL
        // driver and D-Bus libraries it loads keep allocations to the end
        // that the leak checker cannot tell from ours (their modules are
        // unloaded by then), so leak checking is off for that one process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions =
            asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string();
        const std::string environment = "ASAN_OPTIONS=" + Quote(asanOptions + "detect_leaks=0") + " ";

        // Test processes run in parallel and xvfb-run's own choice of a free
        // display can race, so each picks a display number of its own and
        // tries another if the server could not start on it. A failure of
        // the game itself is not retried.
        std::string command, stderrText;
        int status = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int display = 100 + static_cast<int>((getpid() * 7 + attempt * 1009 + s_runs * 31) % 20000);
            command =
                environment +
                (virtualDisplay ? "xvfb-run -n " + std::to_string(display) + " -s '-screen 0 1280x1024x24' "
                                : std::string()) +
                game;
            status = std::system((command + " 2>" + Quote((dir / "stderr.txt").string())).c_str());
            std::ifstream errors(dir / "stderr.txt");
            stderrText.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
            if (status == 0 || stderrText.find("xvfb-run: error") == std::string::npos)
                break;
        }
        if (status != 0)
            return command + "\n" + stderrText;

        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 4);
        if (data == nullptr)
            return "not a PNG: " + png.string();
        picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
        stbi_image_free(data);

        std::ifstream viewFile(view);
        const nlohmann::json v = nlohmann::json::parse(viewFile, nullptr, false);
        if (v.is_discarded() || !v.contains("position") || !v.contains("rotation"))
            return "no camera in " + view.string();
        engine::GameObject* object = m_world.CreateGameObject("Camera");
        m_camera = object->AddComponent<engine::Camera>();
        m_camera->orthographic = v.value("orthographic", false);
        m_camera->orthographicSize = v.value("orthographicSize", 5.0f);
        m_camera->fieldOfView = v.value("fieldOfView", 60.0f);
        m_camera->nearClipPlane = v.value("near", 0.3f);
        m_camera->farClipPlane = v.value("far", 1000.0f);
        m_camera->SetTargetSize(WIDTH, HEIGHT);
        const auto& p = v["position"];
        const auto& q = v["rotation"];
        object->GetTransform().SetRotation(engine::Quaternion(q[0], q[1], q[2], q[3]));
        object->GetTransform().SetPosition(Vector3(p[0], p[1], p[2]));
        fs::remove_all(dir);
        return {};
    }

private:
    static inline int s_runs = 0;
    engine::World m_world;
    engine::Camera* m_camera = nullptr;
};

// Lit from above, upward faces show their own colour; the tolerance covers
// the light's slight tint.
constexpr float TOLERANCE = 0.04f;

// The game starts in the light default theme (no theme applied, no setting).
const Theme& Light() {
    return *DefaultThemes::Light();
}
Color ObjectiveColor(ObjectiveType type) {
    return Light().GetObjectiveColor(type);
}
// The markers' shared secondary colour: the symbols on crates.
Color SymbolColor() {
    return Light().GetObjectiveColor(ObjectiveType::None);
}
// Ground tiles lie in a checker of the tiles' white and yellow slots.
Color GroundTile(int x, int z) {
    return (x + z) % 2 == 0 ? Light().m_tileColors.m_white.m_color : Light().m_tileColors.m_yellow.m_color;
}

// An upward face's colour on the puzzle screen: its own times the ambient
// light plus the sun's share (intensity 0.67, 60 degrees high; the puzzle
// screen's lighting).
Color LitFacingUp(Color c, Color sun) {
    const Color ambient{0.42f, 0.43f, 0.47f, 1.0f};
    const float share = 0.67f * std::sin(glm::radians(60.0f));
    return Color{c.r * (ambient.r + sun.r * share), c.g * (ambient.g + sun.g * share),
                 c.b * (ambient.b + sun.b * share), 1.0f};
}

// A crate of each colour below an objective of each colour, a plain crate,
// a hole; rows from the top (z = 3) down.
const std::vector<std::string> STILL_BOARD = {"A.B.C.D", ".......", "1.2.3.4", "P..O..c"};
// One push right slides the red crate onto its objective against the wall.
const std::vector<std::string> PUSH_BOARD = {".......", "P.1..A#", "......."};

// The still board once its entrance and the camera's opening move are over.
const Shot& Still() {
    static const std::unique_ptr<Shot> shot = [] {
        auto s = std::make_unique<Shot>();
        const std::string error = s->Take(Compact(STILL_BOARD), "", 200);
        EXPECT_EQ(error, "");
        return s;
    }();
    return *shot;
}

// The still board in the dark default theme.
const Shot& DarkStill() {
    static const std::unique_ptr<Shot> shot = [] {
        auto s = std::make_unique<Shot>();
        const std::string error = s->Take(Compact(STILL_BOARD), "", 200, "--theme dark");
        EXPECT_EQ(error, "");
        return s;
    }();
    return *shot;
}

// The push board after the push, settled.
const Shot& Pushed() {
    static const std::unique_ptr<Shot> shot = [] {
        auto s = std::make_unique<Shot>();
        const std::string error = s->Take(Compact(PUSH_BOARD), "11", 40);
        EXPECT_EQ(error, "");
        return s;
    }();
    return *shot;
}

#define REQUIRE_PICTURE(shot)                     \
    do {                                          \
        ASSERT_EQ((shot).picture.width, WIDTH);   \
        ASSERT_EQ((shot).picture.height, HEIGHT); \
    } while (false)

const float SHELL_TOP = BoardTemplates::CRATE_SHELL_HEIGHT;
// On a crate's top, towards a corner: clear of the symbol and of the bevel.
const float TOP_CORNER = 0.3f * BoardTemplates::CRATE_SHELL_WIDTH;
// The middle of an objective frame's band, right of its centre.
const float FRAME_BAND = 0.5f * BoardTemplates::OBJECTIVE_FRAME_SIZE *
                         (1.0f + engine::meshes::FRAME_INNER_HALF_WIDTH / 0.5f) / 2.0f;
const float FRAME_TOP = BoardTemplates::ON_FLOOR + BoardTemplates::OBJECTIVE_FRAME_HEIGHT;

struct Cell {
    ObjectiveType colour;
    float x, z;
};
const Cell CRATES[] = {{ObjectiveType::Objective1, 0, 1},
                       {ObjectiveType::Objective2, 2, 1},
                       {ObjectiveType::Objective3, 4, 1},
                       {ObjectiveType::Objective4, 6, 1}};
const Cell OBJECTIVES[] = {{ObjectiveType::Objective1, 0, 3},
                           {ObjectiveType::Objective2, 2, 3},
                           {ObjectiveType::Objective3, 4, 3},
                           {ObjectiveType::Objective4, 6, 3}};

TEST(Screenshot, CrateTopsShowTheirObjectiveColours) {
    const Shot& shot = Still();
    REQUIRE_PICTURE(shot);
    for (const Cell& c : CRATES)
        EXPECT_TRUE(Near(shot.Seen({c.x + TOP_CORNER, SHELL_TOP, c.z - TOP_CORNER}), ObjectiveColor(c.colour),
                         TOLERANCE))
            << "crate " << static_cast<int>(c.colour);
    // A plain crate's top is the crate set's red panel.
    EXPECT_TRUE(Near(shot.Seen({6 + 0.25f, BoardTemplates::CRATE_HEIGHT, 0 - 0.25f}),
                     Light().m_crateColors.m_red.m_color, TOLERANCE));
}

// The middle of every crate's top is its symbol, drawn in the markers'
// secondary colour: the colours can be told apart without seeing colour.
TEST(Screenshot, CrateTopsCarryTheirColoursSymbol) {
    const Shot& shot = Still();
    REQUIRE_PICTURE(shot);
    for (const Cell& c : CRATES)
        EXPECT_TRUE(Near(shot.Seen({c.x, SHELL_TOP + 0.015f, c.z}), SymbolColor(), TOLERANCE))
            << "crate " << static_cast<int>(c.colour);
}

TEST(Screenshot, ObjectivesAndTilesShowTheirColours) {
    const Shot& shot = Still();
    REQUIRE_PICTURE(shot);
    for (const Cell& c : OBJECTIVES) {
        EXPECT_TRUE(Near(shot.Seen({c.x + FRAME_BAND, FRAME_TOP, c.z}), ObjectiveColor(c.colour), TOLERANCE))
            << "frame of objective " << static_cast<int>(c.colour);
        EXPECT_TRUE(Near(shot.Seen({c.x, FRAME_TOP, c.z}), ObjectiveColor(c.colour), TOLERANCE))
            << "symbol of objective " << static_cast<int>(c.colour);
    }
    EXPECT_TRUE(Near(shot.Seen({1, 0, 2}), GroundTile(1, 2), TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({2, 0, 2}), GroundTile(2, 2), TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({3, -engine::meshes::HOLE_DEPTH, 0}),
                     Light().m_tileHoleColors.m_yellow.m_color, TOLERANCE));
}

// A theme can take the self-shadow off an element: every face of it is then
// lit as if it looked at the sky. The plain crate's front, lit from the side
// otherwise, shows the colour its top would.
TEST(Screenshot, WithoutSelfShadowACratesSidesAreLitAsItsTop) {
    static const std::unique_ptr<Shot> flat = [] {
        std::shared_ptr<Theme> theme = DefaultThemes::Light()->GetCopy();
        theme->m_crateColors.m_noSelfShadow = true;
        const std::string code = StringZipper::ZipString(ThemeSerializer::GetShortSerialization(*theme));
        auto s = std::make_unique<Shot>();
        EXPECT_EQ(s->Take(Compact(STILL_BOARD), "", 200, "--theme " + code), "");
        return s;
    }();
    REQUIRE_PICTURE(*flat);
    REQUIRE_PICTURE(Still());
    const Color upward = LitFacingUp(Light().m_crateColors.m_white.m_color, Light().m_directionLightColor);
    const Vector3 front{6.0f, 0.5f * BoardTemplates::CRATE_HEIGHT, -0.5f * BoardTemplates::CRATE_WIDTH};
    EXPECT_TRUE(Near(flat->Seen(front), upward, TOLERANCE));
    // With its self-shadow, the same face is darker.
    const Color shaded = Still().Seen(front);
    EXPECT_LT(shaded.r + shaded.g + shaded.b, upward.r + upward.g + upward.b - 0.2f);
}

TEST(Screenshot, IsNotBlank) {
    const Shot& shot = Still();
    REQUIRE_PICTURE(shot);
    const Picture& p = shot.picture;
    std::set<std::uint32_t> colours;
    std::size_t background = 0;
    // The background is the theme's vertical gradient, top to bottom.
    const Color top = Light().m_backgroundTopColor, bottom = Light().m_backgroundBottomColor;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        const unsigned char* px = &p.rgba[i];
        colours.insert(static_cast<std::uint32_t>(px[0] << 16 | px[1] << 8 | px[2]));
        const float height =
            1.0f - (static_cast<float>(i / 4 / p.width) + 0.5f) / static_cast<float>(p.height);
        const Color expected = engine::Lerp(bottom, top, height);
        const auto close = [](unsigned char seen, float want) {
            return std::fabs(seen / 255.0f - want) <= 2.5f / 255.0f;
        };
        if (close(px[0], expected.r) && close(px[1], expected.g) && close(px[2], expected.b))
            ++background;
    }
    EXPECT_GT(colours.size(), 100u);
    const double share = static_cast<double>(background) / (p.width * p.height);
    EXPECT_GT(share, 0.2);  // the board does not fill the whole view...
    EXPECT_LT(share, 0.9);  // ...but a good part of it
    // Every object is in the picture.
    for (const Cell& c : OBJECTIVES) {
        const Vector3 at = shot.ScreenOf({c.x, 0, c.z});
        EXPECT_TRUE(at.x > 0 && at.x < WIDTH && at.y > 0 && at.y < HEIGHT)
            << "objective " << static_cast<int>(c.colour);
    }
}

// The push went through the real player: the crate left its cell and rests
// on its objective, where its colour now shows.
TEST(Screenshot, AfterAPushTheCrateRestsOnItsObjective) {
    const Shot& shot = Pushed();
    REQUIRE_PICTURE(shot);
    const Color red = ObjectiveColor(ObjectiveType::Objective1);
    EXPECT_TRUE(Near(shot.Seen({5 + TOP_CORNER, SHELL_TOP, 1 - TOP_CORNER}), red, TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({5, SHELL_TOP + 0.015f, 1}), SymbolColor(), TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({2, 0, 1}), GroundTile(2, 1), TOLERANCE));
}

// --theme dark draws the board in the dark default theme: the same
// objective colours and symbols, the dark tiles, pit and sky.
TEST(Screenshot, TheDarkThemeDrawsTheBoardInItsColours) {
    const Shot& shot = DarkStill();
    REQUIRE_PICTURE(shot);
    const Theme& dark = *DefaultThemes::Dark();
    // The dark theme's light is cooler.
    const auto lit = [&dark](Color c) { return LitFacingUp(c, dark.m_directionLightColor); };
    for (const Cell& c : CRATES) {
        EXPECT_TRUE(Near(shot.Seen({c.x + TOP_CORNER, SHELL_TOP, c.z - TOP_CORNER}),
                         lit(dark.GetObjectiveColor(c.colour)), TOLERANCE))
            << "crate " << static_cast<int>(c.colour);
        EXPECT_TRUE(Near(shot.Seen({c.x, SHELL_TOP + 0.015f, c.z}),
                         lit(dark.GetObjectiveColor(ObjectiveType::None)), TOLERANCE))
            << "symbol on crate " << static_cast<int>(c.colour);
    }
    EXPECT_TRUE(Near(shot.Seen({1, 0, 2}), lit(dark.m_tileColors.m_yellow.m_color), TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({2, 0, 2}), lit(dark.m_tileColors.m_white.m_color), TOLERANCE));
    EXPECT_TRUE(Near(shot.Seen({3, -engine::meshes::HOLE_DEPTH, 0}),
                     lit(dark.m_tileHoleColors.m_yellow.m_color), TOLERANCE));
    const unsigned char* corner = &shot.picture.rgba[0];
    EXPECT_TRUE(Near(Color{corner[0] / 255.0f, corner[1] / 255.0f, corner[2] / 255.0f, 1},
                     dark.m_backgroundTopColor, 2.0f / 255.0f));
}

}  // namespace
}  // namespace sw

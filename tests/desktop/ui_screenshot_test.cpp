// Runs the desktop game off-screen under a virtual X display with Mesa's
// software renderer, drives its widget gallery and its puzzle screen in the
// five languages, and checks that every text the dump reports has glyph
// pixels in its rectangle of the picture (and none spill out of its widget).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <stb/stb_image.h>

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// RunGame starts the game with a script built by Shots, which switches through these languages and
// saves a picture and a dump under the same base name for each. CheckTexts then reads each pair
// back, takes the glyph rectangles from the dump and lets InkPixels count the pixels there that
// differ from the background. The names tie the steps together: a language's name goes into the
// script's command, the file names and the later check, so all three must use the same spelling.
const char* const LANGUAGES[] = {"English", "French", "Spanish", "Portuguese", "Japanese"};

// SLIDEWISE_APP wins if set; otherwise the path is worked out from the running test, so
// build/tests/x leads to build/apps/slidewise. Whether the file exists is left to RunGame to
// check.
fs::path AppPath() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

// Looks through PATH by hand, without starting a shell, and is false when PATH is not set.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string dirs = path;
    // The bound includes the size, so an empty last entry is tried too, as a path relative to the
    // current folder. Without a further colon, find gives npos, which min cuts to the size:
    // "/bin:/usr/bin" (13 characters) yields 0 to 4, then 5 to 13, and start 14 ends the loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((fs::path(dirs.substr(start, end - start)) / program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Closes and reopens the single quotes around each quote within s, so that paths and arguments
// reach the game as one word each.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Pixels lie row by row from the top, four bytes each. At clamps coordinates to the edge, so a
// rectangle that reaches past the picture reads border pixels instead of memory outside rgba; it
// needs a picture with at least one pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width +
                      std::clamp(x, 0, width - 1)) *
                     4];
    }
};

Picture Load(const fs::path& png) {
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which is what the factor 4
    // in At and in the copy below relies on. A missing file leaves the picture at size 0.
    unsigned char* data = stbi_load(png.c_str(), &p.width, &p.height, &channels, 4);
    if (data != nullptr) {
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

// Pixels of a rectangle (top-left origin) that stand out from its most common colour.
int InkPixels(const Picture& p, const json& r) {
    // Rounds outwards so that partly covered pixels count: x 10.4 with width 5.2 gives columns 10
    // to 15, as x1 (16) is excluded.
    const int x0 = static_cast<int>(std::floor(r["x"].get<float>())),
              y0 = static_cast<int>(std::floor(r["y"].get<float>()));
    const int x1 = static_cast<int>(std::ceil(r["x"].get<float>() + r["width"].get<float>()));
    const int y1 = static_cast<int>(std::ceil(r["y"].get<float>() + r["height"].get<float>()));
    std::map<unsigned, int> histogram;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.At(x, y);
            // Keeps the top four bits of each channel, so slight shading falls into one bin. The
            // colour (200, 100, 50) becomes 12, 6, 3, key 0xC63.
            ++histogram[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
        }
    // A rectangle without area has no most common colour; max_element would return end, which must
    // not be dereferenced.
    if (histogram.empty())
        return 0;
    const unsigned common = std::max_element(histogram.begin(), histogram.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    // Takes the middle of the winning bin as the background: key 0xC63 gives (200, 104, 56).
    const int br = static_cast<int>((common >> 8) & 15) * 16 + 8,
              bg = static_cast<int>((common >> 4) & 15) * 16 + 8, bb = static_cast<int>(common & 15) * 16 + 8;
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.At(x, y);
            // One channel that is far enough off is sufficient. With a background red of 200, a
            // red of 136 does not count as ink, but 135 does; faint edges of smoothed glyphs are
            // thus left out.
            if (std::max({std::abs(c[0] - br), std::abs(c[1] - bg), std::abs(c[2] - bb)}) > 64)
                ++ink;
        }
    return ink;
}

// Runs the game with a script; empty when it worked, else why not.
std::string RunGame(const std::vector<std::string>& arguments, const std::string& script,
                    const fs::path& dir) {
    const fs::path app = AppPath();
    if (!fs::exists(app))
        return app.string() + " is not built";
    const bool virtualDisplay = OnPath("xvfb-run");
    // Without xvfb-run the game can still use a display that is already there; only when both are
    // missing is there nothing to run on.
    if (!virtualDisplay && std::getenv("DISPLAY") == nullptr)
        return "neither xvfb-run nor a display: run scripts/install-deps";
    { std::ofstream(dir / "script.txt") << script; }
    std::string game = Quote(app.string()) + " --drive " + Quote((dir / "script.txt").string()) +
                       " --data-dir " + Quote((dir / "data").string());
    for (const std::string& a : arguments) game += " " + Quote(a);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and joined with a colon: halt_on_error=1 becomes
    // halt_on_error=1:detect_leaks=0.
    const std::string asanOptions =
        asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string();
    const std::string environment = "ASAN_OPTIONS=" + Quote(asanOptions + "detect_leaks=0") + " ";
    std::string command, stderrText;
    int status = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Gives numbers from 100 to 20099 by process id, 1013 further on each attempt: process
        // 1000 tries 13100, 14113 and 15126.
        const int display = 100 + static_cast<int>((getpid() * 13 + attempt * 1013) % 20000);
        command = environment +
                  (virtualDisplay ? "xvfb-run -n " + std::to_string(display) + " -s '-screen 0 1280x1280x24' "
                                  : std::string()) +
                  game;
        status = std::system((command + " 2>" + Quote((dir / "stderr.txt").string())).c_str());
        std::ifstream errors(dir / "stderr.txt");
        stderrText.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
        // Tries again only if xvfb-run reported an error of its own; a failing game would fail on
        // another display as well.
        if (status == 0 || stderrText.find("xvfb-run: error") == std::string::npos)
            break;
    }
    // The command goes in front of the stderr text, so a failed run can be repeated by hand.
    return status == 0 ? std::string() : command + "\n" + stderrText;
}

// Every text of a dump has ink in its glyphs' rectangle, inside its widget.
void CheckTexts(const fs::path& dir, const std::string& name, int expectAtLeast,
                const std::string& prefix = "") {
    std::ifstream dumpFile(dir / (name + ".json"));
    const json dump = json::parse(dumpFile, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << name;
    const Picture picture = Load(dir / (name + ".png"));
    ASSERT_GT(picture.width, 0) << name;
    int texts = 0;
    for (const json& w : dump["widgets"]) {
        // rfind from position 0 matches only at the start, so this keeps ids that begin with the
        // prefix; the empty default lets all ids through.
        if (!w.contains("glyphs") || w["text"].get<std::string>().empty() ||
            w["id"].get<std::string>().rfind(prefix, 0) != 0)
            continue;
        ++texts;
        const json& g = w["glyphs"];
        const int ink = InkPixels(picture, g);
        EXPECT_GE(ink, 8) << name << ": " << w["id"] << " \"" << w["text"].get<std::string>()
                          << "\" shows no glyphs";
        const json& r = w["rect"];
        // Allows three pixels on the left and right: in a widget from 100 to 300, glyphs may reach
        // from 97 to 303. Height is not compared.
        const float slack = 3.0f;
        EXPECT_GE(g["x"].get<float>(), r["x"].get<float>() - slack) << name << ": " << w["id"];
        EXPECT_LE(g["x"].get<float>() + g["width"].get<float>(),
                  r["x"].get<float>() + r["width"].get<float>() + slack)
            << name << ": " << w["id"] << " runs out of its widget";
    }
    // Without a minimum, a dump with no texts would pass, since the loop would have checked
    // nothing.
    EXPECT_GE(texts, expectAtLeast) << name;
}

class UiScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("slidewise-ui-shot-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the folder stays, with its pictures, dumps and stderr to look at.
        if (!HasFailure())
            fs::remove_all(dir);
    }
    std::string Shots(const std::string& prefix) const {
        std::string script;
        for (const char* language : LANGUAGES) {
            const std::string base = (dir / (prefix + "-" + language)).string();
            // The frames let the new language be drawn before the picture is taken. The dump
            // follows at once, so that its rectangles fit that picture.
            script += std::string("language ") + language + "\nframes 4\nscreenshot " + base + ".png\ndump " +
                      base + ".json\n";
        }
        return script;
    }
    fs::path dir;
};

TEST_F(UiScreenshotTest, TheGalleryShowsItsTextsInEveryLanguageOnAPhoneScreen) {
    // Shots ends in Japanese, so the script goes back to English before it opens the popup.
    const std::string script = "wait 1\n" + Shots("gallery") +
                               "language English\ntap WidgetGallery/ShowPopupButton\n" + "frames 3\nscreenshot " +
                               (dir / "popup.png").string() + "\ndump " + (dir / "popup.json").string() +
                               "\n";
    const std::string error = RunGame({"--gallery", "--size", "720x1280"}, script, dir);
    ASSERT_TRUE(error.empty()) << error;
    // The names repeat what Shots built from its prefix, such as gallery-French; each language
    // must show at least 20 texts.
    for (const char* language : LANGUAGES) CheckTexts(dir, std::string("gallery-") + language, 20);
    // Over the dimmed screen, the popup's own texts.
    CheckTexts(dir, "popup", 3, "GalleryPopup/");
    std::ifstream popupFile(dir / "popup.json");
    const json popup = json::parse(popupFile);
    EXPECT_EQ(popup["scene"], "Gallery");
    EXPECT_EQ(popup["popup"], "GalleryPopup");
}

TEST_F(UiScreenshotTest, ThePuzzleScreensDisplayShowsItsTextsInEveryLanguageInAWideWindow) {
    // The puzzle screen runs in landscape here, so texts that fit the tall gallery window are not
    // the only layout tested.
    const std::string error = RunGame({"--size", "1280x720", "--puzzle", "1"}, "wait 1\n" + Shots("hud"), dir);
    ASSERT_TRUE(error.empty()) << error;
    for (const char* language : LANGUAGES) CheckTexts(dir, std::string("hud-") + language, 6);
}

}  // namespace
}  // namespace sw

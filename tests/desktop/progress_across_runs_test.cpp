// The whole offline game as a player meets it, run after run on one data
// folder: the game starts on the main menu, Play leads to the first page,
// solving the first six puzzles with their own solutions earns their stars
// and opens the second page when the stars reach its requirement, and every
// new run finds the progress where the last one left it. Each run is the
// real game under a virtual X display, driven by a --drive script.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "localization/localization_data.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path App() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string English(const std::string& key) {
    static const LocalizationData table = LocalizationData::Load(
        fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets" / LocalizationData::ASSET);
    for (const auto& entry : table.m_entries)
        if (entry.m_key == key)
            return entry.m_english;
    return "(no text for " + key + ")";
}

class ProgressAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("slidewise-progress-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "home");
        fs::create_directories(m_dir / "data");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the game on the test's data folder with `script`; its dumps are
    // written as m_dir/NAME.json for each "dump NAME" line.
    void Run(const std::string& script) {
        std::string lines;
        for (std::size_t at = 0; at < script.size();) {
            std::size_t end = script.find('\n', at);
            if (end == std::string::npos)
                end = script.size();
            std::string line = script.substr(at, end - at);
            if (line.rfind("dump ", 0) == 0)
                line = "dump " + (m_dir / (line.substr(5) + ".json")).string();
            lines += line + "\n";
            at = end + 1;
        }
        {
            std::ofstream out(m_dir / "drive.txt");
            out << lines << "quit\n";
        }
        const fs::path errors = m_dir / "stderr.txt";
        std::string err;
        int status = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int number = 300 + static_cast<int>((getpid() * 17 + attempt * 1013) % 20000);
            const std::string command =
                "xvfb-run -n " + std::to_string(number) +
                " -s '-screen 0 1280x1280x24' env HOME=" + Quote((m_dir / "home").string()) +
                " XDG_DATA_HOME= SLIDEWISE_DATA_DIR= LIBGL_ALWAYS_SOFTWARE=1 " +
                "ASAN_OPTIONS=detect_leaks=0 " + Quote(App().string()) + " --size 360x640 --data-dir " +
                Quote((m_dir / "data").string()) + " --drive " + Quote((m_dir / "drive.txt").string()) +
                " </dev/null >/dev/null 2>" + Quote(errors.string());
            const int raw = std::system(command.c_str());
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            std::ifstream in(errors);
            err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (err.find("xvfb-run: error") == std::string::npos)
                break;
        }
        ASSERT_EQ(status, 0) << err;
    }

    json Dump(const std::string& name) const {
        std::ifstream in(m_dir / (name + ".json"));
        return json::parse(in);
    }
    static std::string TextOf(const json& dump, const std::string& id) {
        for (const json& w : dump["widgets"])
            if (w["id"] == id && w.contains("text"))
                return w["text"].get<std::string>();
        return {};
    }
    static bool Shows(const json& dump, const std::string& id) {
        for (const json& w : dump["widgets"])
            if (w["id"] == id)
                return w["rect"]["width"].get<float>() > 0 && w["rect"]["height"].get<float>() > 0;
        return false;
    }
    // How many lit stars card k shows.
    static int LitStars(const json& dump, int k) {
        int lit = 0;
        for (int s = 0; s < 3; ++s)
            lit += Shows(dump, "PuzzleSelection/Card" + std::to_string(k) + "/Star" + std::to_string(s));
        return lit;
    }

    fs::path m_dir;
};

TEST_F(ProgressAcrossRuns, SolvingTheFirstPageEarnsItsStarsAndOpensTheNextPageRunAfterRun) {
    // With the shipped 132 puzzles the second page needs 6 + floor(12 x 0.75 x 6 / 132) = 6 stars.
    const int required = 6;
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        std::string script = "wait 0.5\ndump menu\ntap MainMenu/Play\nwait 1\ndump page\n";
        // Each run solves the next puzzle as a player following its solution would.
        if (k < 6)
            script +=
                "tap PuzzleSelection/NextPage\nwait 1\ndump next\ntap PuzzleSelection/PreviousPage\n"
                "wait 1\ntap PuzzleSelection/Card" +
                std::to_string(k) + "\nwait 3\n" +
                // The first puzzle is the tool tutorial's: its steps lead to the one push that solves it.
                (k == 0 ? "tap-text " + English("Tutorial/Welcome") +
                              "\nwait 1\ntap Puzzle/ToolButton\nwait 1\nkey Right\nwait 2\n"
                        : std::string("plays solution\nwait 2\n"));
        else
            script += "tap PuzzleSelection/PreviousPage\nwait 1\ndump back\n";
        Run(script);
        if (HasFatalFailure())
            return;

        const json menu = Dump("menu");
        EXPECT_EQ(menu["scene"], "Main Menu");
        const json page = Dump("page");
        const int owned = 3 * k;
        EXPECT_EQ(TextOf(page, "PuzzleSelection/Stars"), std::to_string(owned) + "/396");
        if (k < 6) {
            // Play leads to the page of the first unsolved puzzle: still the first.
            EXPECT_EQ(TextOf(page, "PuzzleSelection/Page"), "1 / 22");
            EXPECT_EQ(page["context"], "Puzzle Selection - Main UI");
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(TextOf(page, "PuzzleSelection/Card" + std::to_string(c) + "/Title"),
                          "#" + std::to_string(c + 1));
                EXPECT_EQ(LitStars(page, c), c < k ? 3 : 0) << c;
                // A puzzle opens once the one before it is solved.
                EXPECT_EQ(Shows(page, "PuzzleSelection/Card" + std::to_string(c) + "/Lock"), c > k) << c;
            }
            const json next = Dump("next");
            EXPECT_EQ(TextOf(next, "PuzzleSelection/Page"), "2 / 22");
            EXPECT_EQ(next["context"] == "Puzzle Selection - Puzzles Locked", owned < required) << owned;
            if (owned < required) {
                EXPECT_EQ(TextOf(next, "PuzzleSelection/LockText"),
                          std::to_string(owned) + "/" + std::to_string(required));
            }
        } else {
            // All six solved: Play now opens the second page, open, with #7 playable.
            EXPECT_EQ(TextOf(page, "PuzzleSelection/Page"), "2 / 22");
            EXPECT_EQ(page["context"], "Puzzle Selection - Main UI");
            EXPECT_EQ(TextOf(page, "PuzzleSelection/Card0/Title"), "#7");
            EXPECT_FALSE(Shows(page, "PuzzleSelection/Card0/Lock"));
            EXPECT_TRUE(Shows(page, "PuzzleSelection/Card1/Lock"));
            const json back = Dump("back");
            EXPECT_EQ(TextOf(back, "PuzzleSelection/Page"), "1 / 22");
            for (int c = 0; c < 6; ++c) EXPECT_EQ(LitStars(back, c), 3) << c;
        }
    }
}

}  // namespace
}  // namespace sw

// Runs of the game without a player at the controls (--screenshot, --report)
// end by themselves, say when they could not do what they were asked, and
// never touch the player's own progress. Runs that need a window go under a
// virtual X display with Mesa's software renderer.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "solver/board_text.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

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

std::string Compact(const std::string& row) {
    solver::BoardText text;
    text.rows = {row};
    return StringZipper::ZipString(
        PuzzleSerializer::GetShortSerialization(solver::ParseBoardText(text).description));
}

// One push right solves it: the crate slides onto its objective.
std::string OnePushPuzzle() {
    return Compact("P.1..A#");
}

struct Outcome {
    int status = -1;
    std::string err;
};

class UnattendedRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("slidewise-unattended-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "home");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The game with `arguments`, where the player's own data folder would be
    // m_dir/home (every place the game looks for one points there).
    Outcome Run(const std::string& arguments, bool display, const std::string& environment = "") const {
        const std::string game = "env HOME=" + Quote((m_dir / "home").string()) +
                                 " XDG_DATA_HOME= SLIDEWISE_DATA_DIR= LIBGL_ALWAYS_SOFTWARE=1 " +
                                 "ASAN_OPTIONS=detect_leaks=0 " + environment + " " + Quote(App().string()) +
                                 " " + arguments;
        const fs::path errors = m_dir / "stderr.txt";
        Outcome outcome;
        // Parallel tests each pick a display number of their own, and try
        // another when the server could not start on it.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int number = 300 + static_cast<int>((getpid() * 13 + attempt * 1009) % 20000);
            const std::string command =
                (display ? "xvfb-run -n " + std::to_string(number) + " -s '-screen 0 640x480x24' " : "") +
                game + " </dev/null >/dev/null 2>" + Quote(errors.string());
            const int status = std::system(command.c_str());
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::ifstream in(errors);
            outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (outcome.err.find("xvfb-run: error") == std::string::npos)
                break;
        }
        return outcome;
    }

    bool HomeIsEmpty() const { return fs::is_empty(m_dir / "home"); }

    fs::path m_dir;
};

TEST_F(UnattendedRun, WithoutTheCatalogueAScreenshotFailsWithTheReason) {
    fs::create_directories(m_dir / "no-assets");
    const Outcome outcome = Run("--screenshot " + Quote((m_dir / "shot.png").string()), false,
                                "SLIDEWISE_ASSETS_DIR=" + Quote((m_dir / "no-assets").string()));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("no built-in puzzles"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("SLIDEWISE_ASSETS_DIR"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(m_dir / "shot.png"));
}

TEST_F(UnattendedRun, RunsThatSolveLeaveThePlayersProgressAlone) {
    {
        std::ofstream script(m_dir / "drive.txt");
        script << "frames 240\n";
    }
    const std::string shot = "--screenshot " + Quote((m_dir / "shot.png").string()) + " --puzzle " +
                             Quote(OnePushPuzzle()) + " --plays 11";
    for (const std::string& run : {shot, "--drive " + Quote((m_dir / "drive.txt").string()) + " --puzzle " +
                                             Quote(OnePushPuzzle()) + " --plays 11"}) {
        const Outcome scratch = Run(run, true);
        ASSERT_EQ(scratch.status, 0) << run << "\n" << scratch.err;
        EXPECT_TRUE(HomeIsEmpty()) << run;
    }
    EXPECT_TRUE(fs::exists(m_dir / "shot.png"));

    // Given a folder, the run keeps its solve there.
    const Outcome kept = Run(shot + " --data-dir " + Quote((m_dir / "data").string()), true);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fs::exists(m_dir / "data" / "PlayerData_PlayedPuzzles")) << kept.err;
    EXPECT_TRUE(HomeIsEmpty());
}

TEST_F(UnattendedRun, PlaysOnTheFirstPuzzleAreNotHeldUpByItsTutorial) {
    // A fresh data folder, where the first built-in puzzle would open with its
    // tutorial, whose texts wait for taps and a tool chosen by hand.
    const Outcome outcome =
        Run("--report --puzzle 1 --plays 11 --data-dir " + Quote((m_dir / "data").string()), true);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(m_dir / "data" / "PlayerData_PlayedPuzzles")) << outcome.err;
}

TEST_F(UnattendedRun, PlaysThatCannotBeMadeEndTheRunWithTheReason) {
    const struct {
        std::string mode, puzzle, plays, reason;
    } cases[] = {
        // A solved puzzle takes no more plays.
        {"--report", OnePushPuzzle(), "11,0,3", "solved after 1 play; the remaining 2 plays are not made"},
        {"--screenshot " + Quote((m_dir / "shot.png").string()), OnePushPuzzle(), "11,0,3",
         "solved after 1 play; the remaining 2 plays are not made"},
        // A player lying in a hole never ends its play.
        {"--screenshot " + Quote((m_dir / "shot.png").string()), Compact("P.O.."), "1,3",
         "play 1 left the player in a hole; the remaining 1 play is not made"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.mode + " --puzzle " + Quote(c.puzzle) + " --plays " + c.plays, true);
        EXPECT_EQ(outcome.status, 1) << c.mode << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << c.mode << "\n" << outcome.err;
        EXPECT_TRUE(HomeIsEmpty()) << c.mode;
    }
}

TEST_F(UnattendedRun, ARefusedPuzzleShowsWhyAndLeadsOnToTheBuiltInPuzzles) {
    // The command line refuses a broken string before any window opens; a
    // broken puzzle reaches the puzzle screen from stored puzzles: here the
    // first of a catalogue of two (opened by its number), the second a good
    // one. Two crates on one tile: read fine, refused by the board's rules.
    const std::string twoCrates = StringZipper::ZipString(
        R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}],"h":[],"b":[],)"
        R"("cr":[{"x":1,"z":0,"t":0},{"x":1,"z":0,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})");
    const fs::path assets = m_dir / "assets";
    fs::create_directories(assets / "puzzles");
    for (const auto& entry :
         fs::directory_iterator(fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets"))
        if (entry.path().filename() != "puzzles")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    {
        const auto record = [](const std::string& guid, const std::string& compact) {
            return nlohmann::json{{"m_guid", guid},          {"m_solution", {11}},
                                  {"m_obstaclesInfo", 19},   {"m_size", 3},
                                  {"m_jsonZipped", compact}, {"m_creatorID", ""},
                                  {"m_creatorName", "Test"}, {"m_creationTime", "12/21/2026 09:00:00"}};
        };
        std::ofstream catalogue(assets / "puzzles" / "catalogue.json");
        catalogue << nlohmann::json::array({record("6f1c9a52-0000-4000-8000-000000000001", twoCrates),
                                            record("6f1c9a52-0000-4000-8000-000000000002", OnePushPuzzle())})
                         .dump();
    }
    {
        std::ofstream script(m_dir / "drive.txt");
        script << "frames 40\ndump " << (m_dir / "refused.json").string() << "\n"
               << "language Japanese\nframes 2\ndump " << (m_dir / "refused-ja.json").string() << "\n"
               << "language English\ntap RefusedPuzzle/Accept\nwait 1.5\ndump "
               << (m_dir / "after.json").string() << "\n";
    }
    const Outcome outcome = Run("--drive " + Quote((m_dir / "drive.txt").string()) + " --puzzle 1", true,
                                "SLIDEWISE_ASSETS_DIR=" + Quote(assets.string()));
    // The run says what was wrong, and fails, although the script went through.
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("(1, 0)"), std::string::npos) << outcome.err;

    const auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    };
    // Every text the screen shows, one after another.
    const auto texts = [](const nlohmann::json& dump) {
        std::string all;
        for (const auto& widget : dump.value("widgets", nlohmann::json::array()))
            all += widget.value("text", "") + "\n";
        return all;
    };
    const nlohmann::json refused = read(m_dir / "refused.json");
    EXPECT_EQ(refused.value("popup", nlohmann::json()), "RefusedPuzzle") << refused;
    EXPECT_NE(texts(refused).find("This puzzle cannot be opened"), std::string::npos) << refused;
    EXPECT_NE(texts(refused).find("Back to the puzzles"), std::string::npos) << refused;
    EXPECT_NE(texts(read(m_dir / "refused-ja.json")).find("パズルに戻る"), std::string::npos);
    // The button leads on to the next puzzle, on a board of its own.
    const nlohmann::json after = read(m_dir / "after.json");
    EXPECT_TRUE(after.value("popup", nlohmann::json(1)).is_null()) << after;
    EXPECT_EQ(after.value("scene", ""), "Puzzle") << after;
    EXPECT_EQ(texts(after).find("cannot be opened"), std::string::npos) << after;
    EXPECT_TRUE(HomeIsEmpty());
}

}  // namespace
}  // namespace sw

// A new player's first tutorials, driven through the real game (--drive) off
// screen under a virtual X display: the tool tutorial on the first puzzle
// ends with the push and is not shown again after a restart; the first belt
// puzzle shows the belt tutorial.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/game_manager.h"
#include "localization/localization_data.h"
#include "puzzle/puzzle_serializer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drive writes a script file, runs the game on it as a child process and waits for it to end; the
// test then reads the JSON dumps the script asked for. Bubble picks the tutorial text out of a
// dump, and English looks up the expected wording in the game's own localization table, so the
// tests hold no copy of the texts. Drive calls within one test share the data folder under m_dir,
// which is what makes a second call act as a restart with saved progress.
fs::path App() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

// Climbs two levels from the test data folder: root/tests/data leads to root/assets.
fs::path Assets() {
    return fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets";
}

// Makes one shell word of s. A single quote cannot stand inside single quotes, so each one closes
// the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string English(const std::string& key) {
    // Static, so the table is read from disk once per test process, on the first call.
    static const LocalizationData table = LocalizationData::Load(Assets() / LocalizationData::ASSET);
    for (const auto& entry : table.m_entries)
        if (entry.m_key == key)
            return entry.m_english;
    // Not empty on purpose of the comparison: a missing key cannot match the "" that Bubble gives
    // without a bubble, and the failure then names the key.
    return "(no text for " + key + ")";
}

// The text the tutorial bubble shows in a dump, or "" without a bubble.
std::string Bubble(const json& dump) {
    for (const json& w : dump["widgets"])
        if (w["id"] == "Tutorials/Text")
            return w["text"];
    return "";
}

class TutorialDrive : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time in separate folders; a
        // leftover folder from an earlier process with the same id is cleared next.
        m_dir = fs::temp_directory_path() / ("slidewise-tutorial-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the game on the test's data folder; the script's dumps go to m_dir.
    void Drive(const std::string& script, const std::string& arguments = "") {
        { std::ofstream(m_dir / "script.txt") << script; }
        // The arguments are appended as they are, so a caller must quote any value the shell could
        // split or expand.
        const std::string game = "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " +
                                 Quote(App().string()) + " --size 720x1280 --drive " +
                                 Quote((m_dir / "script.txt").string()) + " --data-dir " +
                                 Quote((m_dir / "data").string()) + " " + arguments;
        const fs::path errors = m_dir / "stderr.txt";
        std::string err;
        int status = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The process id spreads parallel tests over display numbers 500 to 20499, and each
            // attempt moves on by 1013. Process 1000 tries 17500, then 18513, then 19526.
            const int number = 500 + static_cast<int>((getpid() * 17 + attempt * 1013) % 20000);
            const std::string command = "xvfb-run -n " + std::to_string(number) +
                                        " -s '-screen 0 1280x1280x24' " + game + " </dev/null >/dev/null 2>" +
                                        Quote(errors.string());
            const int raw = std::system(command.c_str());
            // std::system returns a wait status, not an exit code. A shell that did not exit
            // normally counts as -1, which can never pass for success.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            std::ifstream in(errors);
            err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Only a failure reported by xvfb-run itself is worth another display number; a
            // failure of the game ends the loop and is judged below.
            if (err.find("xvfb-run: error") == std::string::npos)
                break;
        }
        // ASSERT_EQ returns from the function it stands in, so Drive has to be void; the captured
        // stderr becomes the failure text.
        ASSERT_EQ(status, 0) << err;
    }

    json Dump(const std::string& name) const {
        std::ifstream in(m_dir / name);
        // With exceptions off, a missing or malformed dump gives a discarded value instead of
        // throwing.
        return json::parse(in, nullptr, false);
    }
    std::string DumpTo(const std::string& name) const { return "dump " + (m_dir / name).string() + "\n"; }

    fs::path m_dir;
};

TEST_F(TutorialDrive, TheToolTutorialEndsWithThePushAndIsNotShownAgain) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run: run scripts/install-deps";
    // As a new player: the main menu's Play, then the first card.
    const std::string openFirst = "wait 1\ntap MainMenu/Play\nwait 1.5\ntap PuzzleSelection/Card0\nwait 3\n";
    // Each dump has to come before the action that leaves its step, since the bubble's text
    // changes as the tutorial moves on. The tap finds the bubble by the same English text that is
    // checked afterwards.
    Drive(openFirst + DumpTo("welcome.json") +
          // A tap on the bubble goes on (the board and the buttons are held meanwhile).
          "tap-text " + English("Tutorial/Welcome") + "\nwait 1\n" + DumpTo("choose.json") +
          "tap Puzzle/ToolButton\nwait 1\n" + DumpTo("push.json") + "key Right\nwait 2\n" +
          DumpTo("done.json"));
    EXPECT_EQ(Bubble(Dump("welcome.json")), English("Tutorial/Welcome"));
    EXPECT_EQ(Bubble(Dump("choose.json")), English("Tutorial/Choose push"));
    const json push = Dump("push.json");
    EXPECT_EQ(Bubble(push), English("Tutorial/Push the crate"));
    bool arrow = false;
    for (const json& w : push["widgets"]) arrow = arrow || w["id"] == "Tutorials/Arrow";
    EXPECT_TRUE(arrow) << "nothing points at the crate";
    EXPECT_EQ(Bubble(Dump("done.json")), "");
    std::ifstream finished(m_dir / "data" / "PlayerData_FinishedTutorials");
    EXPECT_TRUE(finished.good()) << "the finished tutorial was not saved";

    // A restart: the same puzzle, no tutorial.
    Drive(openFirst + DumpTo("again.json"));
    const json again = Dump("again.json");
    // Checked before the dump is searched, because a discarded value has no widgets to look
    // through.
    ASSERT_FALSE(again.is_discarded());
    EXPECT_EQ(Bubble(again), "");
    // An absent bubble alone would also fit a run that never left the menu, so the tool button has
    // to prove that the puzzle opened.
    bool board = false;
    for (const json& w : again["widgets"]) board = board || w["id"] == "Puzzle/ToolButton";
    EXPECT_TRUE(board) << "the first puzzle did not open";
}

TEST_F(TutorialDrive, TheFirstBeltPuzzleShowsTheBeltTutorial) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run: run scripts/install-deps";
    const auto catalogue = GameManager::LoadPuzzlesData(Assets() / GameManager::CATALOGUE_ASSET);
    std::string belts;
    for (const PuzzleData& puzzle : catalogue->m_puzzlesData) {
        const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(puzzle.m_jsonZipped);
        // The empty check keeps the first belt puzzle in catalogue order, even if it has several
        // belts.
        for (const auto& obstacle : description->m_obstacleDescriptions)
            if (obstacle->m_type == ObstacleType::ConveyorBelt && belts.empty())
                belts = puzzle.m_jsonZipped;
        if (!belts.empty())
            break;
    }
    ASSERT_FALSE(belts.empty());
    // The compact string goes through the shell, hence the quoting. The data folder is new for
    // this test, so no tutorial counts as finished yet.
    Drive("wait 3\n" + DumpTo("belts.json"), "--puzzle " + Quote(belts));
    EXPECT_EQ(Bubble(Dump("belts.json")), English("Tutorial/Belts"));
}

}  // namespace
}  // namespace sw

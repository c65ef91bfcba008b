// A maker's story, driven through the real game under a virtual display: a
// puzzle made from nothing in the editor (tiles, a crate, an objective, a
// belt, a teleporter pair, a switch and a wall), the assistant's shortest
// length, a solving test play that stores the puzzle with that reference,
// the puzzle found again in the created list by the next run, an edit there
// that warns and drops the solution, and the list's new and delete.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

class EditorStory : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("slidewise-editor-story-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The game on the test's data folder with the script (straight into the
    // editor with `edit`, else from the main menu); its error output.
    std::string Drive(const std::string& edit, const std::string& script, int& status) const {
        {
            std::ofstream out(m_dir / "script.txt");
            out << script;
        }
        const fs::path errors = m_dir / "stderr.txt";
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int number = 300 + static_cast<int>((getpid() * 17 + attempt * 1013) % 20000);
            const std::string command =
                "xvfb-run -n " + std::to_string(number) +
                " -s '-screen 0 800x1300x24' env LIBGL_ALWAYS_SOFTWARE=1 " + "ASAN_OPTIONS=detect_leaks=0 " +
                Quote(App().string()) + " --size 720x1280 --data-dir " + Quote((m_dir / "data").string()) +
                (edit.empty() ? std::string() : " --edit " + Quote(edit)) + " --drive " +
                Quote((m_dir / "script.txt").string()) + " </dev/null >/dev/null 2>" + Quote(errors.string());
            const int result = std::system(command.c_str());
            status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
            std::ifstream in(errors);
            std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (err.find("xvfb-run: error") == std::string::npos)
                return err;
        }
        return "xvfb-run did not start";
    }

    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(m_dir / name);
        return nlohmann::json::parse(in);
    }

    static std::string TextOf(const nlohmann::json& dump, const std::string& id) {
        for (const auto& widget : dump["widgets"])
            if (widget.value("id", "") == id && widget.contains("text") && widget["text"].is_string())
                return widget["text"];
        return "<no " + id + ">";
    }

    fs::path m_dir;
};

TEST_F(EditorStory, AMakerBuildsSolvesStoresAndEditsAPuzzle) {
    const std::string d = (m_dir / "").string();
    // Row z = 0: the player, a tile, a crate of colour 1, a tile, its
    // objective and a wall; row z = 2: a belt, a switch and a teleporter pair.
    const std::string build =
        "wait 2\n"
        "tap PuzzleEditor/Tool/Tile\ntap-cell 1 0\ntap-cell 3 0\n"
        "tap PuzzleEditor/Tool/Crate\ntap-cell 2 0\ntap-cell 2 0\n"
        "tap PuzzleEditor/Tool/Objective\ntap-cell 4 0\n"
        "tap PuzzleEditor/Tool/Blocker\ntap-cell 5 0\n"
        "tap PuzzleEditor/Tool/ConveyorBelt\ntap-cell 0 2\n"
        "tap PuzzleEditor/Tool/Teleporter\ntap-cell 2 2\ntap-cell 4 2\n"
        "tap PuzzleEditor/Tool/Switch\ntap-cell 1 2\n"
        "wait 3\ndump " +
        d + "edited.json\n" + "tap PuzzleEditor/TestPlay\nwait 1\nkey 2\nkey Right\nwait 3\ndump " + d +
        "solved.json\n";
    int status = 0;
    std::string err = Drive("new", build, status);
    ASSERT_EQ(status, 0) << err;
    const auto edited = Dump("edited.json");
    const std::string assistant = TextOf(edited, "PuzzleEditor/Assistant");
    EXPECT_NE(assistant.find("Solvable in a single play."), std::string::npos) << assistant;
    // None of the three extras is needed by the one push.
    EXPECT_NE(assistant.find("belts, teleporters, ground switches"), std::string::npos) << assistant;
    EXPECT_EQ(TextOf(edited, "PuzzleEditor/TeleporterCounter"), "2");
    const auto solved = Dump("solved.json");
    EXPECT_EQ(solved["context"], "Puzzle Cleared");
    EXPECT_EQ(TextOf(solved, "Puzzle/Plays"), "Plays: 1 / target 1");

    // The next run, from the main menu: the puzzle is in the created list,
    // opens in the editor stored with that reference, and an edit warns
    // first; accepting drops the solution. Back in the list, its new puzzle
    // opens as one tile with the player, and deleting one asks first.
    const std::string list = "wait 2\ntap MainMenu/Puzzles\nwait 1\ntap MainMenu/CreatePuzzle\nwait 2\n";
    const std::string reopen = list + "dump " + d + "list.json\n" +
                               "tap PuzzleSelection/Card0\nwait 3\ndump " + d + "reopened.json\n" +
                               "tap-cell 3 0\nwait 1\ndump " + d + "warned.json\n" +
                               "tap LoseSolution/Accept\nwait 1\ndump " + d + "dropped.json\n" +
                               "key Backspace\nwait 3\ntap PuzzleSelection/Action\nwait 3\ndump " + d +
                               "new.json\n" + "key Backspace\nwait 3\ndump " + d + "two.json\n" +
                               "tap PuzzleSelection/Card1/Delete\nwait 1\ndump " + d + "asked.json\n" +
                               "tap PuzzleSelectionPrompt/Accept\nwait 1\n";
    err = Drive("", reopen, status);
    ASSERT_EQ(status, 0) << err;
    const auto listed = Dump("list.json");
    const std::string title = TextOf(listed, "PuzzleSelection/Card0/Title");
    EXPECT_EQ(TextOf(listed, "PuzzleSelection/Title"), "My puzzles");
    EXPECT_EQ(title.front(), '#');
    EXPECT_EQ(TextOf(listed, "PuzzleSelection/Card1/Title"), "<no PuzzleSelection/Card1/Title>");
    const auto reopened = Dump("reopened.json");
    EXPECT_EQ(TextOf(reopened, "Puzzle/Plays"), "Plays: 0 / target 1");
    EXPECT_NE(TextOf(reopened, "PuzzleEditor/Assistant"), "<no PuzzleEditor/Assistant>");
    EXPECT_EQ(Dump("warned.json")["popup"], "LoseSolution");
    EXPECT_EQ(TextOf(Dump("dropped.json"), "Puzzle/Plays"), "Plays: 0");
    const auto fresh = Dump("new.json");
    EXPECT_EQ(TextOf(fresh, "Puzzle/Plays"), "Plays: 0");
    EXPECT_EQ(TextOf(fresh, "PuzzleEditor/Assistant"), "Add crates and goals to make a puzzle.");
    EXPECT_EQ(TextOf(Dump("two.json"), "PuzzleSelection/Card0/Title"), title);
    EXPECT_NE(TextOf(Dump("two.json"), "PuzzleSelection/Card1/Title"), "<no PuzzleSelection/Card1/Title>");
    EXPECT_EQ(Dump("asked.json")["popup"], "PuzzleSelectionPrompt");

    // Deleted for good: the run after lists only the first puzzle.
    err = Drive("", list + "dump " + d + "after.json\n", status);
    ASSERT_EQ(status, 0) << err;
    const auto after = Dump("after.json");
    EXPECT_EQ(TextOf(after, "PuzzleSelection/Card0/Title"), title);
    EXPECT_EQ(TextOf(after, "PuzzleSelection/Card1/Title"), "<no PuzzleSelection/Card1/Title>");
}

}  // namespace
}  // namespace sw

// A maker's story, driven through the real game under a virtual display: a
// puzzle made from nothing in the editor (tiles, a crate, an objective, a
// belt, a teleporter pair, a switch and a wall), the assistant's shortest
// length, a solving test play that stores the puzzle with that reference,
// the puzzle found again by the next run, and an edit there that warns and
// drops the solution.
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

    // The game on the test's data folder with the script; its error output.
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
                " --edit " + Quote(edit) + " --drive " + Quote((m_dir / "script.txt").string()) +
                " </dev/null >/dev/null 2>" + Quote(errors.string());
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

    // The next run finds it stored with that reference; an edit warns first,
    // and accepting drops the solution.
    const std::string reopen = "wait 2\ndump " + d + "reopened.json\n" + "tap-cell 3 0\nwait 1\ndump " + d +
                               "warned.json\n" + "tap LoseSolution/Accept\nwait 1\ndump " + d +
                               "dropped.json\n";
    err = Drive("last", reopen, status);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(TextOf(Dump("reopened.json"), "Puzzle/Plays"), "Plays: 0 / target 1");
    const auto warned = Dump("warned.json");
    EXPECT_EQ(warned["popup"], "LoseSolution");
    EXPECT_EQ(TextOf(Dump("dropped.json"), "Puzzle/Plays"), "Plays: 0");
}

}  // namespace
}  // namespace sw

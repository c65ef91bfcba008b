// The game's command line: bad arguments give one clear line and exit
// status 2 before any window is opened (so these run without a display).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "puzzle/string_zipper.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

fs::path App() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunGame(const std::string& arguments) {
    Outcome outcome;
    // No display: whatever is accepted must not get as far as a window.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" + App().string() + "' " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason) {
    // A puzzle string that reads but breaks a rule of the board: refused
    // with the rule before any window opens.
    const std::string twoCrates = StringZipper::ZipString(
        R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0},{"x":1,"y":0}],"h":[],"b":[],)"
        R"("cr":[{"x":1,"z":0,"t":0},{"x":1,"z":0,"t":1}],"co":[],"t":[],"o":[],"sw":[],"c":[]})");
    std::string manyCodes;
    for (int i = 0; i < 10001; ++i) manyCodes += i == 0 ? "1" : ",1";
    struct Case {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"--puzzle " + twoCrates, "--puzzle: invalid puzzle: cell (1, 0) holds two obstacles"},
        {"--plays " + manyCodes, "more than 10000 codes (the most a solution may hold)"},
        {"--plays 35", "--plays needs codes"},  // a fourth action
        {"--plays 14", "--plays needs codes"},  // a fifth direction
        {"--plays 1,x", "--plays needs codes"},
        {"--plays", "--plays needs solution codes"},
        {"--puzzle not-a-puzzle", "--puzzle: not a puzzle string"},
        {"--frames 0", "--frames needs a whole number"},
        {"--size 10", "--size needs WIDTHxHEIGHT"},
        {"--whatever", "unknown argument"},
    };
    ASSERT_TRUE(fs::exists(App())) << App();
    for (const Case& c : cases) {
        const Outcome outcome = RunGame(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("usage: slidewise"), std::string::npos) << c.arguments;
    }
}

TEST(CommandLine, CodesMaySeparateWithCommasOrSpacesAndHelpListsTheOptions) {
    const Outcome help = RunGame("--plays '2 11,20' --help");
    EXPECT_EQ(help.status, 0) << help.output;
    for (const char* option : {"--puzzle", "--plays", "--screenshot", "--frames", "--view", "--report"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace sw

/*
 * Gives each test a folder of its own and runs the tool through the shell with its three standard
 * streams redirected to files in that folder, which Run reads back into strings once the command
 * has ended.
 */
#include "apps/tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sw::testing {

namespace fs = std::filesystem;

void ToolRunnerTest::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() / ("slidewise-tool-" + std::to_string(::getpid()) + "-" +
                                         test->test_suite_name() + "-" + test->name());
    fs::create_directories(m_dir);
}

void ToolRunnerTest::TearDown() {
    fs::remove_all(m_dir);
}

fs::path ToolRunnerTest::Write(const std::string& name, const std::string& text) const {
    const fs::path path = m_dir / name;
    // The temporary stream is flushed and closed at the end of this statement, before the shell
    // opens the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ToolRunnerTest::Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ToolRunnerTest::Quote(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the text closes the quoting, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolOutcome ToolRunnerTest::Run(const std::string& arguments, const std::string& input) const {
    const fs::path in = Write("stdin", input), out = m_dir / "stdout", err = m_dir / "stderr";
    const std::string command = Quote(SLIDEWISE_PUZZLE_TOOL) + " " + arguments + " < " + Quote(in.string()) +
                                " > " + Quote(out.string()) + " 2> " + Quote(err.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
}

}  // namespace sw::testing

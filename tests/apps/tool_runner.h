#pragma once

// slidewise-puzzle run as a program, the way authors and scripts use it: each
// test gets its own temporary folder for the files it hands the tool and for
// the tool's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sw::testing {

struct ToolOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ToolRunnerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the test's folder.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;
    static std::string Read(const std::filesystem::path& path);
    // Single-quoted for the shell.
    static std::string Quote(const std::string& text);
    // slidewise-puzzle ARGUMENTS (already quoted where needed), with `input`
    // on standard input.
    ToolOutcome Run(const std::string& arguments, const std::string& input = "") const;

    std::filesystem::path m_dir;
};

}  // namespace sw::testing

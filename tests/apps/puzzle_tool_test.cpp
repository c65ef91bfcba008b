#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "puzzle/puzzle_fixtures.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class PuzzleToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("slidewise-puzzle-tool-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Write(const std::string& name, const std::string& text) const {
    fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

  Outcome Run(const std::string& arguments, const std::string& input = "") const {
    const fs::path in = Write("stdin", input), out = m_dir / "stdout", err = m_dir / "stderr";
    const std::string command = Quote(SLIDEWISE_PUZZLE_TOOL) + " " + arguments + " < " + Quote(in) + " > " +
                                Quote(out) + " 2> " + Quote(err);
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
  }

  fs::path m_dir;
};

TEST_F(PuzzleToolTest, EncodeThenDecodeRoundTrips) {
  const Outcome encoded = Run("encode " + Quote(Write("puzzle.json", testing::WORKED_EXAMPLE_JSON + "\n")));
  ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
  EXPECT_EQ(encoded.out.rfind("MQEAAEJaaDkxQVkm", 0), 0u) << encoded.out;
  EXPECT_EQ(encoded.err, "");
  const std::string compact = encoded.out.substr(0, encoded.out.find('\n'));
  EXPECT_EQ(StringZipper::UnzipString(compact), testing::WORKED_EXAMPLE_JSON);

  const Outcome decoded = Run("decode " + Quote(compact));
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, testing::WORKED_EXAMPLE_JSON + "\n");

  // stdin both ways.
  EXPECT_EQ(Run("encode", testing::WORKED_EXAMPLE_JSON).out, encoded.out);
  EXPECT_EQ(Run("decode -", compact + "\n").out, decoded.out);
}

TEST_F(PuzzleToolTest, DecodeDrawsTheBoard) {
  const std::string compact = StringZipper::ZipString(testing::WORKED_EXAMPLE_JSON);
  const Outcome decoded = Run("decode " + Quote(compact) + " --board");
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("\nXO X\nP1a:\n"), std::string::npos) << decoded.out;
  EXPECT_NE(decoded.out.find("  :  rough patch\n"), std::string::npos) << decoded.out;
  EXPECT_NE(decoded.out.find("X (0,1) -> (3,1)"), std::string::npos) << decoded.out;
}

TEST_F(PuzzleToolTest, BadInputFailsWithOneLine) {
  const std::string missingKey = PuzzleSerializer::GetShortSerialization(PuzzleDescription());
  const std::string cases[] = {
      "decode 'not*base64'",
      "decode " + Quote(StringZipper::ZipString("{\"p\":1}")),
      "encode " + Quote(Write("bad.json", missingKey.substr(0, missingKey.find(",\"c\":")) + "}")),
      "encode " + Quote((m_dir / "missing.json").string()),
      "decode",
      "frobnicate",
  };
  for (const std::string& arguments : cases) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, 1) << arguments;
    EXPECT_EQ(outcome.out, "") << arguments;
    EXPECT_EQ(outcome.err.rfind("slidewise-puzzle: ", 0), 0u) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_NE(Run("encode " + Quote(Write("bad2.json", "{}"))).err.find("missing key \"p\""), std::string::npos);
}

TEST_F(PuzzleToolTest, HelpListsTheCommands) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("encode [FILE]"), std::string::npos);
  EXPECT_NE(help.out.find("decode STRING"), std::string::npos);
  EXPECT_EQ(Run("decode --help").exitCode, 0);
}

}  // namespace
}  // namespace sw

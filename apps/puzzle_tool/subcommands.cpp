#include "subcommands.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>

namespace sw::puzzle_tool {

namespace {

constexpr std::array SUBCOMMANDS = {
    Subcommand{"encode", "[FILE]", "short JSON (from FILE or stdin) -> compact puzzle string",
               "Reads a short puzzle JSON, checks it, and prints the compact string that\n"
               "stores it. Whitespace and key order in the input do not matter; the output\n"
               "is always the canonical form.",
               &RunEncode},
    Subcommand{"decode", "STRING|- [--board]", "compact puzzle string -> short JSON",
               "Prints the short JSON of a compact puzzle string (\"-\" reads it from stdin).\n"
               "--board also draws the board, one character per cell, top row first,\n"
               "followed by a legend of the characters used.",
               &RunDecode},
    Subcommand{"replay", "STRING CODE... [--reference-length L]", "play solution codes on the board -> JSON of the result",
               "Builds the board of a compact puzzle string on the headless runtime (60 frames\n"
               "per second, game speed 1), loads the solution codes (action * 10 + direction)\n"
               "into the action list and steps through them with redo, as a player following\n"
               "a solution does. Prints one line of JSON: finished (every play came to rest),\n"
               "solved, plays (those that came to rest), stars (against L, default 0; 0 when\n"
               "not solved), then the player, crates (t: colour), blockers and belts (d:\n"
               "direction) on the grid, each list sorted by x then z; y is the height (-0.5 in\n"
               "a hole). A play that does not come to rest within 60 game seconds stops the\n"
               "replay with \"finished\":false and the board at that moment (exit status 0).",
               &RunReplay},
};

}  // namespace

std::span<const Subcommand> Subcommands() { return SUBCOMMANDS; }

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& s : SUBCOMMANDS) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string ReadInput(const std::string* path, std::istream& in) {
  if (path == nullptr || *path == "-") {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ifstream file(*path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + *path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error("cannot read " + *path);
  return text.str();
}

std::string_view TrimWhitespace(std::string_view text) {
  const char* spaces = " \t\r\n";
  const size_t first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

}  // namespace sw::puzzle_tool

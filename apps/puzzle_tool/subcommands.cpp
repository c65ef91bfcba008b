/*
 * Holds the table of commands and the input helpers the commands share. The table ties a command's
 * name to its help texts and its run function; Subcommands exposes it for the general help and
 * FindSubcommand selects the entry to run, so one new entry makes a command known to both.
 * ReadInput fetches a whole file or stdin, and TrimWhitespace removes the line end that such input
 * often carries before a puzzle string is decoded.
 */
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

// The array's length is deduced from the entries, and their order is the order of the help
// listing. An entry gives the name, the argument pattern, a one-line summary, the detailed text
// and the function to run. The detailed text is printed as it stands with one line break after it,
// so its lines are broken by hand and the last one has no "\n".
constexpr std::array SUBCOMMANDS = {
    Subcommand{"encode", "[FILE]", "short JSON (from FILE or stdin) -> compact puzzle string",
               "Reads a short puzzle JSON, checks it (the same checks as every command and\n"
               "the game: a bounded board, every obstacle on a ground tile, one per tile,\n"
               "the player on free ground, teleporters in pairs), and prints the compact string that\n"
               "stores it. Whitespace and key order in the input do not matter; the output\n"
               "is always the canonical form.",
               &RunEncode},
    Subcommand{"decode", "STRING|- [--board]", "compact puzzle string -> short JSON",
               "Prints the short JSON of a compact puzzle string (\"-\" reads it from stdin).\n"
               "--board also draws the board, one character per cell, top row first,\n"
               "followed by a legend of the characters used.",
               &RunDecode},
    Subcommand{"replay", "STRING CODE... [--reference-length L]",
               "play solution codes on the board -> JSON of the result",
               "Builds the board of a compact puzzle string on the headless runtime (60 frames\n"
               "per second, game speed 1), loads the solution codes (action * 10 + direction)\n"
               "into the action list and steps through them with redo, as a player following\n"
               "a solution does. Prints one line of JSON: finished (every play came to rest),\n"
               "solved, plays (those that came to rest), stars (against L, default 0; 0 when\n"
               "not solved), then the player, crates (t: colour), blockers and belts (d:\n"
               "direction) on the grid, each list sorted by x then z; y is the height (-0.5 in\n"
               "a hole). A play that does not come to rest within 60 game seconds stops the\n"
               "replay with \"finished\":false and the board at that moment (exit status 0);\n"
               "a solve ends it as well (the game drops the plays after the solving one).\n"
               "At most 10000 codes.",
               &RunReplay},
    Subcommand{"solve", "STRING|- [--max-states N] [--seconds S] [--max-plays P] [--jobs N] [--json]",
               "the shortest solution of a puzzle",
               "Searches breadth first, on the game's own board, for the shortest list of\n"
               "plays that solves the puzzle, and prints it as solution codes with its\n"
               "length: \"solution 10 21 3 (3 plays, 412 states)\". The search plays at 10\n"
               "frames per second (0.3 of a tile per frame); the solution found is replayed\n"
               "at 60 before it is printed. Without a solution it says why: \"no solution within\n"
               "N states\", \"no solution within S seconds\", \"no solution within P plays\"\n"
               "(--max-plays: none that short), or \"no solution: every reachable state\n"
               "explored (K states)\". Defaults: 2000000 states, 120 s, any length.\n"
               "--jobs N plays each layer's states on N threads (default: one per core);\n"
               "the answer and the counts are the same for any N.\n"
               "--json prints one JSON object instead.\n"
               "Exit status: 0 solved, 2 no solution found, 1 bad input.",
               &RunSolve},
    Subcommand{"verify", "STRING|- CODE... [--json]",
               "replay solution codes: does it solve, in how many plays",
               "Replays the codes (action * 10 + direction, separate or comma-separated) on\n"
               "the board at 60 frames per second the way the game replays a loaded\n"
               "solution (redo over the action list), and prints \"solves in N plays\" (the\n"
               "first play after which the puzzle is solved) or why it does not. At most\n"
               "10000 codes.\n"
               "Exit status: 0 solves, 2 does not, 1 bad input.",
               &RunVerify},
    Subcommand{"generate", "[OPTIONS] | --board FILE",
               "candidate puzzles, proven by the solver -> JSON lines",
               "Makes random boards (or fills the '?' cells of --template FILE, drawn as the\n"
               "gameplay tests draw boards), solves each, and prints those whose shortest\n"
               "solution has a length in range, that need every mechanic they hold (solved\n"
               "again without it: no solution, or a longer one), and that are not alike an\n"
               "earlier one. Each line is a catalogue record (m_guid ... m_creationTime) with\n"
               "an \"authoring\" object: proof, length, states, shape, mechanics, needs, board.\n"
               "The same options and --seed give the same lines.\n"
               "  --count N (10)  --seed S (1)  --attempts N (2000)  --length A-B (2-10)\n"
               "  --tiles A-B (10-24)  --box WxH (8x7)  --crates N (1)  --colours N (1)\n"
               "  --plain-crates N (0)  --walls F (0.15, share of free cells)\n"
               "  --shapes rect,blob,rooms,ring,cross,ell,islands (any)\n"
               "  --mechanics holes,rough,belts,teleporters,ground-switches,bump-switches,\n"
               "              pass-through,colorers (none)\n"
               "  --max-states N (30000)  --seconds S (20)  limits of each solve\n"
               "  --loose-needs   a mechanic counts as needed when it changes the length at all\n"
               "--board FILE puts one drawn board through the same proof and prints its line.\n"
               "Exit status: 0 when a candidate was printed (the board solves), 2 when none, 1 bad input.",
               &RunGenerate},
};

}  // namespace

// The span refers to the table in static storage, so it stays valid for the whole run.
std::span<const Subcommand> Subcommands() {
    return SUBCOMMANDS;
}

// Compares the full name, case included; abbreviations are not recognised. Returns nullptr for no
// match, which the caller has to test, and otherwise a pointer into the static table, which must
// not be freed.
const Subcommand* FindSubcommand(std::string_view name) {
    for (const Subcommand& s : SUBCOMMANDS) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// Reads everything up to the end of the input, without trimming. A null path and "-" both mean the
// given stream, which lets a command treat a missing argument as stdin; in is not touched when a
// file is named. A file that cannot be opened or read is reported by a runtime_error.
std::string ReadInput(const std::string* path, std::istream& in) {
    if (path == nullptr || *path == "-") {
        // istreambuf_iterator copies the raw characters, where istream_iterator would skip white
        // space. The stream is used up afterwards, so a second read of it finds nothing more.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Binary mode keeps line ends as they are in the file, on systems that would otherwise
    // translate them.
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + *path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        throw std::runtime_error("cannot read " + *path);
    return text.str();
}

// Returns a view into the caller's text, so that text must live as long as the result is used.
std::string_view TrimWhitespace(std::string_view text) {
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    // Covers empty text and text of white space only, where first is npos and cannot serve as a
    // position.
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of cannot fail here, since first has already found a character. For "  ab \n"
    // first is 2 and the last position 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

}  // namespace sw::puzzle_tool

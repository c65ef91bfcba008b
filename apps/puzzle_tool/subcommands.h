#pragma once

#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw::puzzle_tool {

struct ToolStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Wrong arguments: reported with a pointer to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One subcommand of the tool. New ones (inspect, replay, solve, verify) add a
// run function in their own file and a row in the table (subcommands.cpp).
struct Subcommand {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    std::string_view details;
    // Returns the exit code; throws UsageError, FormatError or another
    // std::exception for anything it cannot do.
    int (*run)(const std::vector<std::string>& arguments, ToolStreams& streams);
};

std::span<const Subcommand> Subcommands();
const Subcommand* FindSubcommand(std::string_view name);

int RunEncode(const std::vector<std::string>& arguments, ToolStreams& streams);
int RunDecode(const std::vector<std::string>& arguments, ToolStreams& streams);
int RunReplay(const std::vector<std::string>& arguments, ToolStreams& streams);
int RunSolve(const std::vector<std::string>& arguments, ToolStreams& streams);
int RunVerify(const std::vector<std::string>& arguments, ToolStreams& streams);
int RunGenerate(const std::vector<std::string>& arguments, ToolStreams& streams);

// Whole stdin ("-" or no path) or a whole file, as bytes.
std::string ReadInput(const std::string* path, std::istream& in);
std::string_view TrimWhitespace(std::string_view text);

}  // namespace sw::puzzle_tool

// slidewise-puzzle: command-line work on compact puzzle strings.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "subcommands.h"

namespace {

using sw::puzzle_tool::Subcommand;

constexpr const char* TOOL = "slidewise-puzzle";

void PrintHelp(std::ostream& out) {
    out << "usage: " << TOOL << " COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const Subcommand& s : sw::puzzle_tool::Subcommands()) {
        std::string head = std::string(s.name) + " " + std::string(s.arguments);
        // Pads the head to 28 columns so the summaries line up: "encode [FILE]" has 13 characters
        // and gets 15 spaces. A head of 28 or more gets a single space, because the unsigned
        // subtraction would wrap round.
        out << "  " << head << std::string(head.size() < 28 ? 28 - head.size() : 1, ' ') << s.summary << "\n";
    }
    out << "\n"
        << TOOL << " COMMAND --help shows more about one command.\n"
        << "Exit status: 0 on success, 1 on bad input or arguments (one line on stderr).\n";
}

void PrintCommandHelp(const Subcommand& s, std::ostream& out) {
    out << "usage: " << TOOL << " " << s.name << " " << s.arguments << "\n\n" << s.details << "\n";
}

}  // namespace

// Picks the command from the first argument and hands it the rest, without its name. The command's
// return value becomes the exit status; an exception becomes one line on stderr and status 1.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(std::cerr);
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return 0;
    }

    const Subcommand* command = sw::puzzle_tool::FindSubcommand(args[0]);
    if (command == nullptr) {
        std::cerr << TOOL << ": unknown command '" << args[0] << "' (see " << TOOL << " --help)\n";
        return 1;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Looked for in every position before the command runs, so help wins over otherwise wrong
    // arguments and no input is read.
    for (const std::string& a : rest) {
        if (a == "--help" || a == "-h") {
            PrintCommandHelp(*command, std::cout);
            return 0;
        }
    }

    sw::puzzle_tool::ToolStreams streams{std::cin, std::cout, std::cerr};
    // A UsageError also points to the command's --help; other exceptions name only the command and
    // the message.
    try {
        return command->run(rest, streams);
    } catch (const sw::puzzle_tool::UsageError& e) {
        std::cerr << TOOL << ": " << e.what() << " (see " << TOOL << " " << command->name << " --help)\n";
    } catch (const std::exception& e) {  // FormatError and file errors alike
        std::cerr << TOOL << ": " << command->name << ": " << e.what() << "\n";
    }
    return 1;
}

/*
 * Turns one compact puzzle string into its short JSON line and, with --board, into the text form
 * of the board as well. RunDecode takes the string from the argument or stdin, decodes it, and
 * passes the description through the validator before printing anything, so a rejected puzzle
 * leaves stdout empty.
 */
#include <ostream>
#include <stdexcept>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "solver/board_text.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

int RunDecode(const std::vector<std::string>& arguments, ToolStreams& streams) {
    const std::string* compact = nullptr;
    bool board = false;
    for (const std::string& argument : arguments) {
        if (argument == "--board") {
            board = true;
        } else if (argument.size() > 1 && argument.rfind("--", 0) == 0) {
            throw UsageError("decode: unknown option " + argument);
        } else if (compact == nullptr) {
            compact = &argument;
        } else {
            throw UsageError("decode takes one STRING");
        }
    }
    if (compact == nullptr)
        throw UsageError("decode needs a STRING (or - for stdin)");

    const std::string text = *compact == "-" ? ReadInput(nullptr, streams.in) : *compact;
    const auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(TrimWhitespace(text));
    PuzzleValidator::Require(*description);
    streams.out << PuzzleSerializer::GetShortSerialization(*description) << '\n';
    if (board) {
        // The authoring notation, so that the lines after the JSON are a
        // board file for generate --board and the catalogue.
        try {
            // The JSON line is already written at this point, so a board the notation cannot
            // express still yields its JSON before the command fails.
            streams.out << solver::JoinBoardText(solver::DrawBoardText(*description));
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(std::string("decode --board: ") + error.what());
        }
    }
    return 0;
}

}  // namespace sw::puzzle_tool

#include <ostream>

#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzle_validator.h"
#include "puzzle/string_zipper.h"
#include "subcommands.h"

namespace sw::puzzle_tool {

int RunEncode(const std::vector<std::string>& arguments, ToolStreams& streams) {
    if (arguments.size() > 1)
        throw UsageError("encode takes at most one FILE");
    const std::string text = ReadInput(arguments.empty() ? nullptr : &arguments[0], streams.in);
    // Parsing first rejects anything the game could not read back, and writing
    // it again gives the canonical bytes.
    const auto description = PuzzleSerializer::FromShortSerialization(text);
    PuzzleValidator::Require(*description);
    streams.out << StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(*description)) << '\n';
    return 0;
}

}  // namespace sw::puzzle_tool

/*
 * Turns typed solution codes into plays and plays back into text. ParseSolutionCodes cuts each
 * word at its commas and passes every piece to ParseCode, which checks it in full before
 * converting; the first bad piece throws, so no partial list is returned.
 */
#include "solver/solution_codes.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace sw::solver {

namespace {

PlayerPlay ParseCode(std::string_view text, std::size_t position) {
    const std::string where = "code " + std::to_string(position) + " ('" + std::string(text) + "')";
    int32_t code = 0;
    // from_chars accepts a minus sign, and -1 would pass both range checks below (-1 / 10 is 0, -1
    // % 10 is -1), so the first character has to be a digit.
    const bool digits = !text.empty() && text.front() >= '0' && text.front() <= '9';
    const auto parsed = digits ? std::from_chars(text.data(), text.data() + text.size(), code)
                               : std::from_chars_result{text.data(), std::errc::invalid_argument};
    // The end pointer catches trailing characters: "21x" parses as 21 but stops at the x. A number
    // too large for int32_t also ends here, through the error code.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        throw std::invalid_argument(where + " is not a number");
    if (code / 10 > 2)
        throw std::invalid_argument(where + " is not a play: its action " + std::to_string(code / 10) +
                                    " is above 2 (Move 0, Push 1, Pull 2)");
    if (code % 10 > 3)
        throw std::invalid_argument(where + " is not a play: its direction " + std::to_string(code % 10) +
                                    " is above 3 (Up 0, Right 1, Down 2, Left 3)");
    return *PlayerPlay::FromSolutionCode(code);
}

}  // namespace

std::vector<PlayerPlay> ParseSolutionCodes(const std::vector<std::string>& words) {
    std::vector<PlayerPlay> plays;
    for (const std::string& word : words) {
        std::string_view rest = word;
        while (true) {
            const std::size_t comma = rest.find(',');
            // Without a comma the piece runs to the end of the word. An empty piece elsewhere
            // still reaches ParseCode and throws, as in "10,,21" or an empty word.
            const std::string_view code = rest.substr(0, comma);
            // "10, 21" arrives as "10," and "21": an empty piece at the end of a word is no code.
            if (!(code.empty() && comma == std::string_view::npos && rest.data() != word.data()))
                plays.push_back(ParseCode(code, plays.size() + 1));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return plays;
}

std::string FormatSolutionCodes(const std::vector<PlayerPlay>& plays) {
    std::string text;
    for (const PlayerPlay& play : plays) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(play.ToSolutionCode());
    }
    return text;
}

}  // namespace sw::solver

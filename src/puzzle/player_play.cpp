/*
 * Converts plays to and from their integer codes and the text form of a code list.
 * FromSolutionCode decides what counts as a valid code, and both the list decoder and the text
 * parser go through it. They differ on bad input: DecodeSolutionCodes stops and reports the index,
 * while ParseSolutionCodes throws invalid_argument with a message that counts codes from 1.
 */
#include "puzzle/player_play.h"

#include "puzzle/solution_code.h"

#include <charconv>
#include <stdexcept>

namespace sw {

std::optional<PlayerPlay> PlayerPlay::FromSolutionCode(int32_t code) {
    // The remainder of a negative number is negative or zero, so -1 would otherwise pass both
    // upper limits below.
    if (code < 0)
        return std::nullopt;
    const int32_t action = code / 10;
    const int32_t direction = code % 10;
    // 21 splits into action 2 and direction 1, Pull Right; 14 fails on direction 4 and 30 on
    // action 3.
    if (action > static_cast<int32_t>(PlayerAction::Pull) || direction >= DIRECTION_COUNT)
        return std::nullopt;
    return PlayerPlay{SolutionCodeAction(code), SolutionCodeDirection(code)};
}

DecodedSolution DecodeSolutionCodes(const std::vector<int32_t>& codes) {
    DecodedSolution decoded;
    decoded.m_plays.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::optional<PlayerPlay> play = PlayerPlay::FromSolutionCode(codes[i]);
        if (!play) {
            // The plays before the bad code are kept: 10, 47, 21 gives one play and index 1. When
            // no code is bad, the field keeps its initial value.
            decoded.m_firstBadCode = static_cast<int32_t>(i);
            break;
        }
        decoded.m_plays.push_back(*play);
    }
    return decoded;
}

std::vector<int32_t> EncodeSolutionCodes(const std::vector<PlayerPlay>& plays) {
    std::vector<int32_t> codes;
    codes.reserve(plays.size());
    for (const PlayerPlay& play : plays) codes.push_back(play.ToSolutionCode());
    return codes;
}

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text must not be empty, since front() is read; ParseSolutionCodes passes at least one
// character.
PlayerPlay ParseCode(std::string_view text, std::size_t position) {
    const std::string where = "code " + std::to_string(position) + " ('" + std::string(text) + "')";
    int32_t code = 0;
    // from_chars accepts a minus sign, so "-0" would read as 0 without this test.
    const bool digits = text.front() >= '0' && text.front() <= '9';
    const auto parsed = digits ? std::from_chars(text.data(), text.data() + text.size(), code)
                               : std::from_chars_result{text.data(), std::errc::invalid_argument};
    // The error code catches numbers too large for int32_t, the end pointer trailing characters as
    // in "10x".
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        throw std::invalid_argument(where + " is not a number");
    if (const std::optional<PlayerPlay> play = PlayerPlay::FromSolutionCode(code))
        return *play;
    // A parsed code is not negative here, so the refusal came from the action or the direction;
    // the action is reported first when both are out of range.
    if (code / 10 > static_cast<int32_t>(PlayerAction::Pull))
        throw std::invalid_argument(where + " is not a play: its action " + std::to_string(code / 10) +
                                    " is above 2 (Move 0, Push 1, Pull 2)");
    throw std::invalid_argument(where + " is not a play: its direction " + std::to_string(code % 10) +
                                " is above 3 (Up 0, Right 1, Down 2, Left 3)");
}

}  // namespace

std::vector<PlayerPlay> ParseSolutionCodes(std::string_view text) {
    std::vector<PlayerPlay> plays;
    // A comma closes the code before it; so "10, 21," is two codes, and a
    // comma with no code before it is an empty code.
    bool codeOpen = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
        } else if (text[i] == ',') {
            // Refuses a leading comma and the second one in "10,,21"; spaces alone also separate
            // codes, so "10 21" is fine.
            if (!codeOpen)
                throw std::invalid_argument("code " + std::to_string(plays.size() + 1) + " is empty");
            codeOpen = false;
            ++i;
        } else {
            std::size_t end = i;
            while (end < text.size() && text[end] != ',' && !IsSpace(text[end])) ++end;
            // Checked before parsing, so an excess code gives this message even if it is
            // malformed.
            if (plays.size() >= static_cast<std::size_t>(MAX_SOLUTION_PLAYS))
                throw std::invalid_argument("more than " + std::to_string(MAX_SOLUTION_PLAYS) +
                                            " codes (the most a solution may hold)");
            plays.push_back(ParseCode(text.substr(i, end - i), plays.size() + 1));
            codeOpen = true;
            i = end;
        }
    }
    return plays;
}

std::vector<PlayerPlay> ParseSolutionCodes(const std::vector<std::string>& words) {
    std::string text;
    // The added space keeps words apart: "10" and "21" must not join into 1021.
    for (const std::string& word : words) text += word + ' ';
    return ParseSolutionCodes(text);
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

}  // namespace sw

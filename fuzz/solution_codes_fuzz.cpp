// Feeds arbitrary bytes to the parser of solution codes as people type them
// (command lines, drive scripts). Anything but std::invalid_argument
// escaping, a crash, more plays than the cap, or a list that does not read
// back from its own text is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "puzzle/player_play.h"
#include "puzzle/solution_code.h"

namespace {
[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "solution_codes_fuzz: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<sw::PlayerPlay> plays;
    try {
        plays = sw::ParseSolutionCodes(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (plays.size() > static_cast<size_t>(sw::MAX_SOLUTION_PLAYS))
        Finding("more plays than the cap");
    std::vector<sw::PlayerPlay> again;
    try {
        again = sw::ParseSolutionCodes(sw::FormatSolutionCodes(plays));
    } catch (const std::invalid_argument&) {
        Finding("the codes of a parsed list are refused");
    }
    if (sw::EncodeSolutionCodes(again) != sw::EncodeSolutionCodes(plays))
        Finding("a list does not read back from its codes");
    return 0;
}

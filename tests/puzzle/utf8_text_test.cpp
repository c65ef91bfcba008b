/*
 * Runs the UTF-8 check and the repair over one table of texts, from plain ASCII to cut, overlong
 * and out-of-range sequences.
 */
#include "puzzle/utf8_text.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(Utf8TextTest, ReplacesEachMaximalIllFormedPartOnce) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\x80z", "a\xEF\xBF\xBDz"},
        {"\xE2\x82z", "\xEF\xBF\xBDz"},                            // truncated sequence: one replacement
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong lead bytes are never valid
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"x\xF0\x9F\x98", "x\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : cases) {
        // A pair with equal sides is well-formed text, so the table needs no separate flag for
        // validity.
        EXPECT_EQ(IsValidUtf8(in), in == out);
        EXPECT_EQ(ToValidUtf8(in), out);
    }
}

}  // namespace
}  // namespace sw

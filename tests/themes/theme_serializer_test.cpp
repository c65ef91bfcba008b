/*
 * Checks how themes become short JSON and how they are read back, from single colour texts up to
 * zipped strings. Writing goes through GetShortSerialization; reading goes through
 * FromShortSerialization for plain JSON and DecodeZippedShortTheme for zipped text, while
 * FromZippedShortTheme also remembers its results by guid and string. SmallTheme and
 * SmallThemeJson describe the same theme by hand, so a change to one needs the same change in the
 * other. The memo and the fallback theme outlive a single test, which is why one test compares the
 * memo size with an earlier reading and another clears the fallback at its end.
 */
#include "themes/theme_serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "puzzle/format_error.h"
#include "puzzle/string_zipper.h"
#include "theme_fixtures.h"

namespace sw {
namespace {

using engine::Color;
using testing::SampleTheme;

// Dividing by 255 puts the colour exactly on a byte, so its text is that byte three times:
// Grey(10) is written as 0A0A0A.
Color Grey(int byte) {
    const float v = static_cast<float>(byte) / 255.0f;
    return {v, v, v, 1.0f};
}

// Plain colours 01..0D, every set unused but the blocker's tint and white
// (the example of the format), the arrays at their well-formed lengths.
Theme SmallTheme() {
    Theme theme;
    int n = 1;
    // The pointers stand in the order of the JSON keys, and the running number makes each value
    // distinct. The button colour is fifth, so it must appear as 050505 under "b"; two swapped
    // keys would show up at once.
    for (Color* c :
         {&theme.m_uiTintColor, &theme.m_uiAccentColor, &theme.m_uiContentColor, &theme.m_uiOutlineColor,
          &theme.m_uiButtonColor, &theme.m_uiBackgroundColor, &theme.m_uiStarActiveColor,
          &theme.m_uiStarInactiveColor, &theme.m_directionLightColor, &theme.m_backgroundTopColor,
          &theme.m_backgroundBottomColor, &theme.m_editorGridColor, &theme.m_ambientParticlesColor})
        *c = Grey(n++);
    theme.m_blockerColors.m_tint = {true, {1, 0, 0, 1}};
    theme.m_blockerColors.m_white = {true, {0, 1, 0, 1}};
    // The one flag set to true, which the expected text shows as "n":true under "ti".
    theme.m_tileColors.m_noSelfShadow = true;
    for (int i = 0; i < 5; ++i) theme.m_objectiveColors.push_back(Grey(0x10 + i));
    // The row gives the first digit and the record the second: record 2 is 222222, 323232 and
    // 424242, so neither mixed records nor mixed fields can pass.
    for (int i = 0; i < 3; ++i)
        theme.m_teleporterColors.push_back({Grey(0x20 + i), Grey(0x30 + i), Grey(0x40 + i)});
    theme.m_fireworksTint = {1, 1, 1, 1};
    theme.m_fireworksColor1 = {0, 0, 1, 1};
    theme.m_fireworksColor2 = {1, 1, 0, 1};
    return theme;
}

// Unused slots are written as empty strings, not left out, so a set keeps all its keys.
constexpr const char* UNUSED_SET =
    R"({"n":false,"t":"","w":"","y":"","m":"","r":"","c":"","g":"","b":"","bk":""})";

// The two sets that differ from the unused one, "bl" and "ti", are spelled out; the others are
// spliced in from UNUSED_SET.
std::string SmallThemeJson() {
    const std::string u = UNUSED_SET;
    return std::string(
               R"({"t":"010101","a":"020202","c":"030303","o":"040404","b":"050505","bk":"060606",)") +
           R"("s":"070707","si":"080808","l":"090909","bt":"0A0A0A","bb":"0B0B0B","e":"0C0C0C","ap":"0D0D0D",)" +
           R"("bl":{"n":false,"t":"FF0000","w":"00FF00","y":"","m":"","r":"","c":"","g":"","b":"","bk":""},)" +
           R"("co":)" + u + R"(,"cv":)" + u + R"(,"cr":)" + u +
           R"(,"ob":["101010","111111","121212","131313","141414"],)" + R"("obb":)" + u + R"(,"p":)" + u +
           R"(,"sw":)" + u + R"(,"tb":)" + u +
           R"(,"tc":[{"c":"202020","k":"303030","s":"404040"},{"c":"212121","k":"313131","s":"414141"},)" +
           R"({"c":"222222","k":"323232","s":"424242"}],)" +
           R"("ti":{"n":true,"t":"","w":"","y":"","m":"","r":"","c":"","g":"","b":"","bk":""},)" +
           R"("th":)" + u + R"(,"m":)" + u + R"(,"ps":)" + u + R"(,"pl":)" + u +
           R"(,"ft":"FFFFFF","f1":"0000FF","f2":"FFFF00"})";
}

std::string Zip(const std::string& json) {
    return StringZipper::ZipString(json);
}

TEST(ThemeSerializerTest, WritesEveryKeyInItsOrderByteForByte) {
    // A plain string comparison, so key order, upper-case digits and the absence of spaces all
    // count.
    EXPECT_EQ(ThemeSerializer::GetShortSerialization(SmallTheme()), SmallThemeJson());
}

TEST(ThemeSerializerTest, ColourTextRoundsTiesToEvenAndClamps) {
    struct Case {
        Color color;
        const char* text;
    };
    // Channels are scaled to 0..255, so 0.2 gives 51, which is 33 in hexadecimal. Alpha does not
    // appear in the text: the first colour has alpha 0.5 and still gives six digits. 1.5 is
    // clamped to FF and -0.2 to 00. NaN becomes 00, and the infinities go to the end of the range
    // on their side.
    const Case cases[] = {
        {{0.2f, 0.4f, 0.6f, 0.5f}, "336699"},
        {{0.5f, 0.5f, 0.5f, 1}, "808080"},  // 127.5 rounds to 128
        {{1.5f, -0.2f, 1.0f, 1}, "FF00FF"},
        {{2.5f / 255.0f, 3.5f / 255.0f, 0.0f, 1}, "020400"},  // ties go to the even byte
        {{NAN, INFINITY, -INFINITY, 1}, "00FF00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ThemeSerializer::ColorText(c.color), c.text) << c.text;

    Color read;
    ASSERT_TRUE(ThemeSerializer::TryParseColorText("336699", read));
    // The text carries no alpha, so a parsed colour gets alpha 1.
    EXPECT_TRUE(read == (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    ASSERT_TRUE(ThemeSerializer::TryParseColorText("a0b0c0", read));
    // Exactly six hexadecimal digits are accepted: no prefix, no space, no short form, and neither
    // five nor seven digits.
    for (const char* bad : {"", "#336699", "33669", "3366990", "33669G", " 336699", "FFF"})
        EXPECT_FALSE(ThemeSerializer::TryParseColorText(bad, read)) << bad;
}

TEST(ThemeSerializerTest, RoundTripKeepsFlagsExactlyAndColoursWithinHalfAByte) {
    // Colours off the byte grid: each comes back within half of 1/255.
    auto theme = SampleTheme();
    // 0.123 * 255 = 31.365 is written as 31 and read back as about 0.1216, an error of about
    // 0.0014 against the allowed 0.00196. The alpha of 0.3 is lost and must come back as 1, as
    // must the 0 on the next line.
    theme->m_uiAccentColor = {0.123f, 0.456f, 0.789f, 0.3f};
    theme->m_crateColors.m_white = {true, {0.001f, 0.999f, 0.5002f, 0.0f}};
    const auto back =
        ThemeSerializer::DecodeZippedShortTheme(Zip(ThemeSerializer::GetShortSerialization(*theme)));
    const auto near = [](Color a, Color b) {
        // Half a byte step is the largest error that rounding to the nearest byte can cause; the
        // extra 1e-6 leaves room for float arithmetic.
        const float e = 0.5f / 255.0f + 1e-6f;
        return std::fabs(a.r - b.r) <= e && std::fabs(a.g - b.g) <= e && std::fabs(a.b - b.b) <= e &&
               b.a == 1.0f;
    };
    EXPECT_TRUE(near(theme->m_uiAccentColor, back->m_uiAccentColor));
    EXPECT_TRUE(near(theme->m_crateColors.m_white.m_color, back->m_crateColors.m_white.m_color));
    for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s) {
        EXPECT_EQ(back->ElementSet(s).m_noSelfShadow, theme->ElementSet(s).m_noSelfShadow);
        for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
            const auto& slot = back->ElementSet(s).Slot(i);
            EXPECT_EQ(slot.m_isUsed, theme->ElementSet(s).Slot(i).m_isUsed);
            if (!slot.m_isUsed) {  // written as "", read back as transparent black
                EXPECT_TRUE(slot.m_color == (Color{0, 0, 0, 0}));
            }
        }
    }
    // The sample lies on whole bytes (alpha 1): it comes back equal, both ways.
    const auto sample = SampleTheme();
    const auto again =
        ThemeSerializer::DecodeZippedShortTheme(Zip(ThemeSerializer::GetShortSerialization(*sample)));
    EXPECT_TRUE(sample->Equals(*again));
    EXPECT_TRUE(again->Equals(*sample));
    // Writing the decoded theme again must give the same text, so repeated saving does not drift.
    EXPECT_EQ(ThemeSerializer::GetShortSerialization(*again),
              ThemeSerializer::GetShortSerialization(*sample));
}

TEST(ThemeSerializerTest, SameGuidAndStringGiveTheSameObject) {
    const std::string zipped = Zip(SmallThemeJson());
    const auto first = ThemeSerializer::FromZippedShortTheme("guid-a", zipped);
    // Compares the returned pointers, not the contents: a second call must hand out the remembered
    // object, so a change made through one result is visible through the other.
    EXPECT_EQ(ThemeSerializer::FromZippedShortTheme("guid-a", zipped), first);
    const auto other = ThemeSerializer::FromZippedShortTheme("guid-b", zipped);
    // The guid is part of the key. The same string under another guid is a separate object with
    // equal contents.
    EXPECT_NE(other, first);
    EXPECT_TRUE(other->Equals(*first));
}

TEST(ThemeSerializerTest, BadStringsFailAndAreNotKept) {
    // Other tests may already have filled the memo, so the count is compared with this starting
    // value and not with zero.
    const std::size_t before = ThemeSerializer::MemoSize();
    // The failures come from different stages: text that is not base64, JSON that breaks off, JSON
    // whose root is an array or a string, and text that is too long. The last one is well-formed
    // JSON whose padding alone fills MAX_THEME_TEXT_BYTES; the ten characters around it push it
    // over the limit.
    const std::string cases[] = {
        "not base64 !!",
        Zip("{\"t\":\"FFFFFF\""),  // cut short
        Zip("[1,2,3]"),            // JSON, but no theme
        Zip("\"336699\""),
        Zip("{\"pad\":\"" + std::string(ThemeSerializer::MAX_THEME_TEXT_BYTES, 'x') + "\"}"),
    };
    for (const std::string& zipped : cases)
        EXPECT_THROW(ThemeSerializer::FromZippedShortTheme("bad", zipped), FormatError)
            << zipped.substr(0, 40);
    EXPECT_EQ(ThemeSerializer::MemoSize(), before);
}

TEST(ThemeSerializerTest, ValuesThatDoNotParseAndMissingKeysReadAsTheRulesSay) {
    // Covers a text of five digits, a number where a colour belongs, a string where a flag
    // belongs, and a number where a whole set belongs. None of them makes the read fail.
    const auto theme = ThemeSerializer::FromShortSerialization(
        R"({"t":"12345","a":7,"c":"00ff80","bl":{"t":"zzzzzz","w":"","y":"FF0000","n":"yes"},"cr":5})");
    EXPECT_TRUE(theme->m_uiTintColor == (Color{0, 0, 0, 0}));
    EXPECT_TRUE(theme->m_uiAccentColor == (Color{0, 0, 0, 0}));
    EXPECT_TRUE(theme->m_uiContentColor == (Color{0, 1, 128.0f / 255.0f, 1}));  // lower case is read
    EXPECT_TRUE(theme->m_uiOutlineColor == (Color{0, 0, 0, 0}));                // missing
    // A used slot whose text does not parse stays used, transparent black.
    EXPECT_TRUE(theme->m_blockerColors.m_tint.m_isUsed);
    // Any non-empty text marks a slot as used, even if it is no colour; an empty text or a missing
    // key leaves it unused.
    EXPECT_TRUE(theme->m_blockerColors.m_tint.m_color == (Color{0, 0, 0, 0}));
    EXPECT_FALSE(theme->m_blockerColors.m_white.m_isUsed);
    EXPECT_TRUE(theme->m_blockerColors.m_yellow.m_isUsed);
    EXPECT_FALSE(theme->m_blockerColors.m_black.m_isUsed);  // missing
    // The string "yes" is not a JSON boolean, so the flag reads as false.
    EXPECT_FALSE(theme->m_blockerColors.m_noSelfShadow);
    EXPECT_FALSE(theme->m_crateColors.m_white.m_isUsed);
}

// Published themes come from other players: whatever the lengths of "ob" and
// "tc", a decoded theme has one entry per enumeration value.
TEST(ThemeSerializerTest, ShortEmptyAndLongArraysComeOutAtTheirWellFormedLengths) {
    auto fallback = SampleTheme();
    // Entries that the text does not supply are taken from this theme, at the same index.
    ThemeSerializer::SetFallbackTheme(fallback);
    struct Case {
        const char* arrays;
        int objectivesRead;  // entries taken from the text, the rest from the fallback
        int teleportersRead;
    };
    // In the second case two objectives are read, so indices 2 to 4 come from the fallback, as do
    // teleporters 1 and 2. In the third, seven and six entries are cut to five and three. A value
    // that is not an array counts as no entries.
    const Case cases[] = {
        {R"("ob":[],"tc":[])", 0, 0},
        {R"("ob":["FF0000","00FF00"],"tc":[{"c":"FF0000","k":"FF0000","s":"FF0000"}])", 2, 1},
        {R"("ob":["FF0000","FF0000","FF0000","FF0000","FF0000","FF0000","FF0000"],)"
         R"("tc":[{},{},{},{},{},{}])",
         5, 3},
        {R"("ob":"FF0000","tc":{"c":"FF0000"})", 0, 0},  // not arrays at all
        {R"("x":1)", 0, 0},                              // missing
    };
    for (const Case& c : cases) {
        const auto theme = ThemeSerializer::FromShortSerialization(std::string("{") + c.arrays + "}");
        // Both sizes are asserted because the loops below index the vectors directly.
        ASSERT_EQ(theme->m_objectiveColors.size(), 5u) << c.arrays;
        ASSERT_EQ(theme->m_teleporterColors.size(), 3u) << c.arrays;
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(theme->GetObjectiveColor(static_cast<ObjectiveType>(i)) ==
                        (i < c.objectivesRead ? theme->m_objectiveColors[i] : fallback->m_objectiveColors[i]))
                << c.arrays << " objective " << i;
        for (int i = c.teleportersRead; i < 3; ++i)
            EXPECT_TRUE(theme->GetTeleporterColor(static_cast<TeleporterType>(i))
                            .Equals(fallback->m_teleporterColors[i]))
                << c.arrays << " teleporter " << i;
        // The fallback replaces missing records, not missing keys within a record: an empty record
        // that is present reads as transparent black.
        if (c.teleportersRead == 3) {  // records without keys: colours that do not parse
            EXPECT_TRUE(theme->m_teleporterColors[2].m_color1 == (Color{0, 0, 0, 0}));
        }
    }
    // The fallback is shared by later calls, so it is cleared to keep it out of the tests that
    // follow.
    ThemeSerializer::SetFallbackTheme(nullptr);
}

}  // namespace
}  // namespace sw

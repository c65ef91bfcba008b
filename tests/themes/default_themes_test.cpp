/*
 * Measures the light and dark default themes against fixed thresholds for colour distance and text
 * contrast, then checks their stored form. For the distance tests a colour is linearised,
 * optionally passed through a colour-blindness matrix, and turned into Lab, where plain Euclidean
 * distance stands for visible difference. The contrast test needs only linear luminance. The
 * remaining tests compare the compact strings with the asset files byte for byte, send them
 * through the serializer and back, and try the fallbacks for short arrays and the theme option.
 */
#include "themes/default_themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/string_zipper.h"
#include "themes/theme_serializer.h"

namespace sw {
namespace {

using engine::Color;

// Colour science for the checks, in the sRGB colour space the themes are
// authored in.
float Linear(float c) {
    // Undoes the sRGB encoding, since the matrices and luminance weights below hold only for
    // linear light. The curve is a straight line near black and a power above it: 0.5 becomes
    // (0.555 / 1.055)^2.4, about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// A CIELAB colour: l runs from 0 for black to 100 for white, and a and b are near zero for greys.
struct Lab {
    float l, a, b;
};

// Seen by a dichromat: the full-severity matrices of Machado, Oliveira and
// Fernandes (2009), applied in linear RGB; none for normal vision.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
// The order must match the enum, and the enum the matrices in Seen, which picks a matrix by the
// enum's value. A failed expectation prints the vision as that same number, so 2 means
// Deuteranopia.
constexpr Vision VISIONS[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};

// Goes from sRGB to linear RGB, through the vision matrix if there is one, then to XYZ and Lab.
// Alpha plays no part, so two colours that differ only in alpha have distance 0.
Lab Seen(Color c, Vision vision) {
    float lin[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    // Indexed by deficiency, then output channel, then input channel. Each row adds up to 1 within
    // rounding, so greys pass through practically unchanged.
    static constexpr float M[3][3][3] = {{{0.152286f, 1.052583f, -0.204868f},
                                          {0.114503f, 0.786281f, 0.099216f},
                                          {-0.003882f, -0.048116f, 1.051998f}},
                                         {{0.367322f, 0.860646f, -0.227968f},
                                          {0.280085f, 0.672501f, 0.047413f},
                                          {-0.011820f, 0.042940f, 0.968881f}},
                                         {{1.255528f, -0.076749f, -0.178779f},
                                          {-0.078411f, 0.930809f, 0.147602f},
                                          {0.004733f, 0.691367f, 0.303900f}}};
    if (vision != Vision::Normal) {
        // Normal is 0 and has no matrix, hence the minus 1: Protanopia, value 1, reads M[0].
        const auto& m = M[static_cast<int>(vision) - 1];
        // The results go to a second array because each row needs the three original channels. The
        // clamp is needed because some coefficients are negative: pure blue under protanopia gives
        // a red of -0.204868, which becomes 0.
        float out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0f, 1.0f);
        std::copy(out, out + 3, lin);
    }
    // Linear sRGB to XYZ for the D65 white point. White (1, 1, 1) gives the row sums 0.95047, 1
    // and 1.08883, the divisors used below, so it ends at l = 100 with a and b near 0.
    const float x = 0.4124564f * lin[0] + 0.3575761f * lin[1] + 0.1804375f * lin[2];
    const float y = 0.2126729f * lin[0] + 0.7151522f * lin[1] + 0.0721750f * lin[2];
    const float z = 0.0193339f * lin[0] + 0.1191920f * lin[1] + 0.9503041f * lin[2];
    // The cube root is too steep near zero, so a line takes over below 216/24389, about 0.0089,
    // where the two meet. At t = 0 it gives 16/116, which makes l exactly cancel to about 0 for
    // black.
    const auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    const float fx = f(x / 0.95047f), fy = f(y), fz = f(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// CIE76 colour difference.
float Distance(Color p, Color q, Vision vision = Vision::Normal) {
    // Both colours are seen with the same vision before they are compared. Black against white is
    // about 100, which gives a scale for the threshold of 30 in the tests.
    const Lab a = Seen(p, vision), b = Seen(q, vision);
    return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

// WCAG 2 contrast ratio.
float Contrast(Color p, Color q) {
    const auto luminance = [](Color c) {
        return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
    };
    const float a = luminance(p), b = luminance(q);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. The 0.05
    // keeps black from dividing by zero and bounds the ratio: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// Pairs a theme with the name printed when a check fails. It holds only a reference, so the theme
// must be owned elsewhere for as long as the entry is in use.
struct Named {
    const char* name;
    const Theme& theme;
};
std::vector<Named> Defaults() {
    return {{"light", *DefaultThemes::Light()}, {"dark", *DefaultThemes::Dark()}};
}

// The four objective colours stay apart for the common colour-vision
// deficiencies (each also has its own symbol on the board).
TEST(DefaultThemes, ObjectiveColoursStayApartUnderSimulatedColourBlindness) {
    constexpr float MIN_DISTANCE = 30.0f;  // the themes reach 37.7
    // Compares the six pairs among entries 1 to 4 for four visions and two themes, 48 distances in
    // total. Entry 0 is not one of the four and is left out.
    for (const Named& d : Defaults())
        for (const Vision vision : VISIONS)
            for (int i = 1; i <= 4; ++i)
                for (int j = i + 1; j <= 4; ++j)
                    EXPECT_GE(Distance(d.theme.m_objectiveColors[i], d.theme.m_objectiveColors[j], vision),
                              MIN_DISTANCE)
                        << d.name << " objectives " << i << " and " << j << ", vision "
                        << static_cast<int>(vision);
}

// A new player tells the player and its tools from every crate and objective
// at a glance: none of their colours is one a crate or objective uses.
TEST(DefaultThemes, PlayerAndToolsWearColoursNoCrateOrObjectiveUses) {
    constexpr float MIN_DISTANCE = 30.0f;
    for (const Named& d : Defaults()) {
        const Theme& t = d.theme;
        // Here the whole objective list counts, including entry 0, which the test above skips.
        // Crate slots join only if they are used, so a colour merely stored in an unused slot
        // cannot fail the test.
        std::vector<Color> taken(t.m_objectiveColors.begin(), t.m_objectiveColors.end());
        for (int i = 1; i < Theme::GameElementColors::SLOT_COUNT; ++i)  // the tint is no colour of its own
            if (t.m_crateColors.Slot(i).m_isUsed)
                taken.push_back(t.m_crateColors.Slot(i).m_color);
        // Each actor is represented by its white slot alone; its other slots are not measured
        // here.
        const struct {
            const char* name;
            Color color;
        } actors[] = {{"player", t.m_playerColors.m_white.m_color},
                      {"move tool", t.m_moveToolColors.m_white.m_color},
                      {"push tool", t.m_pushToolColors.m_white.m_color},
                      {"pull tool", t.m_pullToolColors.m_white.m_color}};
        for (const auto& actor : actors)
            for (const Color& c : taken)
                EXPECT_GE(Distance(actor.color, c), MIN_DISTANCE)
                    << d.name << " " << actor.name << " against " << ThemeSerializer::ColorText(c);
        // The three tools differ from each other too.
        EXPECT_GE(Distance(actors[1].color, actors[2].color), MIN_DISTANCE) << d.name;
        EXPECT_GE(Distance(actors[1].color, actors[3].color), MIN_DISTANCE) << d.name;
        EXPECT_GE(Distance(actors[2].color, actors[3].color), MIN_DISTANCE) << d.name;
    }
}

// Text and icons are drawn in the content colour on buttons and panels, and
// accent texts on panels.
TEST(DefaultThemes, TextOnButtonsAndPanelsHasAContrastOfAtLeastFourAndAHalf) {
    for (const Named& d : Defaults()) {
        const Theme& t = d.theme;
        // 4.5 is the WCAG 2 AA minimum for normal-sized text. The colours are taken with their
        // tint applied, so changing a tint can break this even if the base colour stays.
        EXPECT_GE(Contrast(t.UiContentColorWithTint(), t.UiButtonColorWithTint()), 4.5f) << d.name;
        EXPECT_GE(Contrast(t.UiContentColorWithTint(), t.UiBackgroundColorWithTint()), 4.5f) << d.name;
        EXPECT_GE(Contrast(t.UiAccentColorWithTint(), t.UiBackgroundColorWithTint()), 4.5f) << d.name;
    }
}

// Reads a theme file whole and drops line ends at its end, so that a final newline in the file
// does not spoil the byte comparison. A file that cannot be opened gives an empty string, not an
// error.
std::string Asset(const std::string& name) {
    std::ifstream file(std::string(SLIDEWISE_TEST_DATA_DIR) + "/../../assets/themes/" + name + ".theme");
    std::stringstream text;
    text << file.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST(DefaultThemes, AreTheAssetsInTheWritersOwnBytesWithEveryEditableSlotUsed) {
    EXPECT_EQ(Asset("light"), DefaultThemes::LIGHT_COMPACT);
    EXPECT_EQ(Asset("dark"), DefaultThemes::DARK_COMPACT);
    for (const char* compact : {DefaultThemes::LIGHT_COMPACT, DefaultThemes::DARK_COMPACT}) {
        const std::string text = StringZipper::UnzipString(compact);
        const auto theme = ThemeSerializer::FromShortSerialization(text, nullptr);
        // Parsing and writing again must reproduce the text exactly. A key the parser drops, or
        // one the writer orders or formats differently, shows up here.
        EXPECT_EQ(ThemeSerializer::GetShortSerialization(*theme), text);
        // What the theme editor changes must be drawn and stored: the slots
        // it edits are used, and so is every tint (the teleporters' pads
        // are multiplied by the base's).
        const Theme& t = *theme;
        using S = Theme::GameElementColors;
        // Pointers to members let one table name different slots for different sets. The set
        // references point into the theme of this pass of the loop, so the table must not outlive
        // it.
        const struct {
            const S& set;
            std::vector<Theme::GameElementColor S::*> slots;
        } editable[] = {
            {t.m_blockerColors, {&S::m_white, &S::m_yellow, &S::m_magenta, &S::m_red}},
            {t.m_colorerColors, {&S::m_white, &S::m_green}},
            {t.m_conveyorBeltColors, {&S::m_white, &S::m_yellow}},
            {t.m_crateColors, {&S::m_white, &S::m_yellow, &S::m_magenta, &S::m_red}},
            {t.m_objectiveBottomColors, {&S::m_white, &S::m_yellow}},
            {t.m_playerColors, {&S::m_white, &S::m_yellow, &S::m_red, &S::m_magenta}},
            {t.m_switchColors, {&S::m_white, &S::m_yellow}},
            {t.m_teleporterBaseColors, {&S::m_white, &S::m_yellow}},
            {t.m_tileColors, {&S::m_white, &S::m_yellow, &S::m_magenta, &S::m_red, &S::m_cyan}},
            {t.m_tileHoleColors, {&S::m_yellow}},
            {t.m_moveToolColors, {&S::m_white, &S::m_yellow, &S::m_magenta, &S::m_red}},
            {t.m_pushToolColors, {&S::m_white}},
            {t.m_pullToolColors, {&S::m_white}},
        };
        for (const auto& e : editable) {
            EXPECT_TRUE(e.set.m_tint.m_isUsed);
            for (const auto slot : e.slots) EXPECT_TRUE((e.set.*slot).m_isUsed);
        }
    }
}

TEST(DefaultThemes, ShortArraysOfOtherPlayersThemesFillFromTheLightTheme) {
    // Only one objective colour is given and no teleporter colours. Entry 0 must come from the
    // text, while the later entries must come from the light theme.
    const auto theme = ThemeSerializer::FromShortSerialization(R"({"ob":["123456"],"tc":[]})");
    // An assertion rather than an expectation, since the lines below index the array and must not
    // run if it is too short.
    ASSERT_EQ(theme->m_objectiveColors.size(), 5u);
    EXPECT_EQ(ThemeSerializer::ColorText(theme->m_objectiveColors[0]), "123456");
    EXPECT_TRUE(theme->m_objectiveColors[3] == DefaultThemes::Light()->m_objectiveColors[3]);
    EXPECT_TRUE(theme->m_teleporterColors[2].Equals(DefaultThemes::Light()->m_teleporterColors[2]));
}

// Themes are compared by content through Equals, so the option may return a different object.
// "blue" is neither a known name nor a compact theme, and must throw instead of falling back to a
// default.
TEST(DefaultThemes, TheGamesThemeOptionTakesLightDarkOrACompactString) {
    EXPECT_TRUE(DefaultThemes::FromOption("light")->Equals(*DefaultThemes::Light()));
    EXPECT_TRUE(DefaultThemes::FromOption("dark")->Equals(*DefaultThemes::Dark()));
    EXPECT_TRUE(DefaultThemes::FromOption(DefaultThemes::DARK_COMPACT)->Equals(*DefaultThemes::Dark()));
    EXPECT_THROW(DefaultThemes::FromOption("blue"), std::exception);
}

}  // namespace
}  // namespace sw

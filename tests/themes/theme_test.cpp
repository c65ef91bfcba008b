/*
 * Checks the arithmetic and comparison rules of themes, and the short id of ThemeData. Blending is
 * tested at three levels: a single colour through ColorLerp, one element set, and a whole theme
 * stepped repeatedly towards a target. Equality is tested as a one-sided question, since the
 * asking side decides which slots count. The remaining tests cover copies that share nothing,
 * tinting, and lookups that must stay within their arrays.
 */
#include "themes/theme.h"

#include <gtest/gtest.h>

#include <cstring>

#include "theme_fixtures.h"
#include "themes/theme_data.h"

namespace sw {
namespace {

using engine::Color;
using testing::SampleTheme;

// Compares raw bytes, so a difference in the last bit of a float counts. That is how a test can
// tell that a blend took over the target itself and did not merely come near it.
bool SameBits(Color a, Color b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ThemeTest, ColorLerpBlendsClampsAndSnaps) {
    struct Case {
        Color from, to;
        float t;
        Color expected;
    };
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    // Within the snap range t has no say: the first case uses t 0 and still expects the target.
    // Outside it t is clamped to 0..1, so -2 gives the start and 7 the target. The last case
    // blends because 0.06 exceeds the range: half of 0.06 is 0.03.
    const Case cases[] = {
        // Every colour channel within 0.05: the target, its alpha included.
        {{0.50f, 0.50f, 0.50f, 1}, {0.54f, 0.46f, 0.52f, 0.2f}, 0.0f, {0.54f, 0.46f, 0.52f, 0.2f}},
        {{0.50f, 0.50f, 0.50f, 1}, {0.54f, 0.46f, 0.52f, 0.2f}, 0.5f, {0.54f, 0.46f, 0.52f, 0.2f}},
        {black, white, 0.15f, {0.15f, 0.15f, 0.15f, 1}},
        {black, white, -2.0f, black},
        {black, white, 7.0f, white},
        // Alpha alone far apart still snaps: it is not part of the test.
        {{0.2f, 0.2f, 0.2f, 0}, {0.2f, 0.2f, 0.2f, 1}, 0.0f, {0.2f, 0.2f, 0.2f, 1}},
        // One channel at the bound is not close enough.
        {{0, 0, 0, 1}, {0.06f, 0, 0, 1}, 0.5f, {0.03f, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Theme::ColorLerp(c.from, c.to, c.t) == c.expected)
            << "from " << c.from.r << " to " << c.to.r << " t " << c.t;
}

TEST(ThemeTest, RepeatedStepwiseBlendReachesTheTargetBitForBit) {
    auto target = SampleTheme();
    auto current = std::make_shared<Theme>();
    // The arrays get their full lengths of five and three first, so each entry has a starting
    // colour to blend from.
    current->m_objectiveColors.resize(5, Color{1, 1, 1, 1});
    current->m_teleporterColors.resize(3, Theme::TeleporterColors{{1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}});
    // Flags start opposite to the target's, so the first step has to change all of them to pass.
    for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s)
        current->ElementSet(s).m_noSelfShadow = !target->ElementSet(s).m_noSelfShadow;

    int steps = 0;
    // The limit of 200 only stops the loop if the colour never arrives; the real bound is checked
    // after it.
    for (; steps < 200 && !SameBits(current->m_uiButtonColor, target->m_uiButtonColor); ++steps) {
        // The theme is source and destination at once, so each step removes 15% of the gap that is
        // left. A gap of 1 is down to about 0.046 after 19 steps, below 0.05, and the next step
        // snaps to the target. Without the snap the blend would only creep closer.
        current->Lerp(*current, *target, 0.15f, false);
        if (steps == 0) {  // the self-shadow flags take the target's on the first step
            for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s)
                EXPECT_EQ(current->ElementSet(s).m_noSelfShadow, target->ElementSet(s).m_noSelfShadow);
        }
    }
    // Further steps give the remaining colours time to arrive and show that a colour already at
    // its target stays there.
    for (int extra = 0; extra < 200; ++extra) current->Lerp(*current, *target, 0.15f, false);
    EXPECT_LT(steps, 60);
    EXPECT_TRUE(SameBits(current->m_fireworksColor2, target->m_fireworksColor2));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameBits(current->m_objectiveColors[i], target->m_objectiveColors[i]));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBits(current->m_teleporterColors[i].m_shineColor,
                             target->m_teleporterColors[i].m_shineColor));
    for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s)
        for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i)
            EXPECT_TRUE(
                SameBits(current->ElementSet(s).Slot(i).m_color, target->ElementSet(s).Slot(i).m_color));
}

TEST(ThemeTest, LerpKeepsUsedFlagsAndPicksTheNearerSelfShadowWhenAsked) {
    Theme::GameElementColors a, b, out;
    a.m_noSelfShadow = true;
    b.m_noSelfShadow = false;
    // The destination's flags contradict the set being blended to, in both directions: white is
    // used only in out, red only in b. A blend that copied flags would fail on one of them.
    out.m_white.m_isUsed = true;
    b.m_white.m_isUsed = false;
    b.m_red.m_isUsed = true;
    struct Case {
        float t;
        bool lerpNoSelfShadows;
        bool expected;
    };
    // When asked to blend the flag, t up to and including 0.5 keeps the first set's value, here
    // true, and 0.51 takes the second's. When not asked, the second set's flag applies at once,
    // even at t 0.2.
    for (const Case c : {Case{0.2f, true, true}, Case{0.5f, true, true}, Case{0.51f, true, false},
                         Case{0.2f, false, false}}) {
        out.Lerp(a, b, c.t, c.lerpNoSelfShadows);
        EXPECT_EQ(out.m_noSelfShadow, c.expected) << c.t;
        EXPECT_TRUE(out.m_white.m_isUsed);
        EXPECT_FALSE(out.m_red.m_isUsed);
    }
}

TEST(ThemeTest, ElementSetsCompareOnlyTheSlotsTheAskingSetUses) {
    Theme::GameElementColors unused, other;
    other.m_white = {true, {1, 0, 0, 1}};
    other.m_black = {false, {0, 1, 0, 1}};
    // The asking set uses no slots, so the other's red white slot is not looked at.
    EXPECT_TRUE(unused.Equals(other));
    other.m_noSelfShadow = true;
    // The self-shadow flag is compared even when no slot is in use.
    EXPECT_FALSE(unused.Equals(other));

    // Whole themes: A leaves the slot unused, B uses it.
    auto a = SampleTheme(), b = SampleTheme();
    a->m_crateColors.m_magenta = {false, {0.1f, 0.2f, 0.3f, 1}};
    b->m_crateColors.m_magenta = {true, {0.9f, 0.8f, 0.7f, 1}};
    // Equality is therefore not symmetric: a skips its unused magenta, while b uses the slot and
    // finds both the flag and the colour different. Code that needs a full match has to ask from
    // both sides.
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_FALSE(b->Equals(*a));
}

TEST(ThemeTest, EqualsToleratesFloatNoiseAndFindsEachKindOfDifference) {
    const auto base = SampleTheme();
    EXPECT_TRUE(base->Equals(*base->GetCopy()));
    auto noisy = base->GetCopy();
    // 5e-6 must pass as noise while the 0.01 used below must not, so the tolerance lies between
    // the two.
    noisy->m_uiAccentColor.r += 5e-6f;
    EXPECT_TRUE(base->Equals(*noisy));

    // The unary plus turns each lambda into a plain function pointer; the lambdas have different
    // types and could not share one list otherwise.
    const auto changes = {
        +[](Theme& t) { t.m_editorGridColor.g += 0.01f; },
        +[](Theme& t) { t.m_tileColors.m_noSelfShadow = !t.m_tileColors.m_noSelfShadow; },
        +[](Theme& t) { t.m_objectiveColors[4].b += 0.01f; },
        +[](Theme& t) { t.m_teleporterColors[2].m_color2.a = 0.5f; },
        +[](Theme& t) { t.m_fireworksColor2.r += 0.01f; },
        +[](Theme& t) { t.m_objectiveColors.pop_back(); },  // shorter than the asking theme
    };
    for (const auto change : changes) {
        // A fresh copy per change, so that each difference has to be found on its own.
        auto other = base->GetCopy();
        change(*other);
        EXPECT_FALSE(base->Equals(*other));
    }
}

TEST(ThemeTest, CopySharesNothingWithItsSource) {
    const auto source = SampleTheme();
    const Color before = source->m_objectiveColors[2];
    auto copy = source->GetCopy();
    copy->m_objectiveColors[2] = {0, 0, 0, 0};
    // Growing the copy's vector must leave the source at five entries, which a shared vector would
    // not.
    copy->m_objectiveColors.push_back({1, 1, 1, 1});
    copy->m_teleporterColors[0].m_color1 = {0, 0, 0, 0};
    copy->m_playerColors.m_white.m_isUsed = !copy->m_playerColors.m_white.m_isUsed;
    EXPECT_TRUE(source->m_objectiveColors[2] == before);
    EXPECT_EQ(source->m_objectiveColors.size(), 5u);
    EXPECT_FALSE(source->Equals(*copy));
    // A newly built sample is the reference here, so any change that leaked into the source would
    // show.
    EXPECT_TRUE(source->Equals(*SampleTheme()));
}

TEST(ThemeTest, TintedInterfaceColoursMultiplyEveryComponent) {
    Theme theme;
    theme.m_uiTintColor = {0.5f, 0.25f, 1.0f, 0.5f};
    theme.m_uiButtonColor = {0.8f, 0.8f, 0.6f, 0.8f};
    // Alpha is multiplied like the other channels: 0.5 * 0.8 = 0.4, 0.25 * 0.8 = 0.2, 1 * 0.6 =
    // 0.6, and alpha 0.5 * 0.8 = 0.4.
    EXPECT_TRUE(theme.UiButtonColorWithTint() == (Color{0.4f, 0.2f, 0.6f, 0.4f}));
    theme.m_uiStarInactiveColor = {1, 1, 1, 1};
    EXPECT_TRUE(theme.UiStarInactiveColorWithTint() == theme.m_uiTintColor);
}

TEST(ThemeTest, LookupsByEnumerationValue) {
    const auto theme = SampleTheme();
    EXPECT_TRUE(theme->GetObjectiveColor(ObjectiveType::None) == theme->m_objectiveColors[0]);
    EXPECT_TRUE(theme->GetObjectiveColor(ObjectiveType::Objective4) == theme->m_objectiveColors[4]);
    EXPECT_TRUE(theme->GetTeleporterColor(TeleporterType::Type3).Equals(theme->m_teleporterColors[2]));
    EXPECT_TRUE(theme->GetToolColor(PlayerAction::Move).Equals(theme->m_moveToolColors));
    EXPECT_TRUE(theme->GetToolColor(PlayerAction::Push).Equals(theme->m_pushToolColors));
    EXPECT_TRUE(theme->GetToolColor(PlayerAction::Pull).Equals(theme->m_pullToolColors));
    // A value outside the enumeration falls through to the pull tool's colours.
    EXPECT_TRUE(theme->GetToolColor(static_cast<PlayerAction>(9)).Equals(theme->m_pullToolColors));
    // Outside the arrays: no read past them.
    Theme empty;
    // With no entries, the lookup yields transparent black, and the teleporter lookup yields a
    // default record.
    EXPECT_TRUE(empty.GetObjectiveColor(ObjectiveType::Objective2) == (Color{0, 0, 0, 0}));
    EXPECT_TRUE(empty.GetTeleporterColor(TeleporterType::Type2).Equals({}));
}

TEST(ThemeDataTest, ShortIdIsTheGuidsFirstEightCharactersCachedOnFirstUse) {
    ThemeData data;
    data.m_guid = "0123abcd-ffff-4eee-8ddd-cccccccccccc";
    EXPECT_EQ(data.GetShortID(), "#0123abcd");
    // The id was stored by the first call, so a later change of the guid no longer reaches it. The
    // guid has to be final before anyone asks for the short id.
    data.m_guid = "99999999-ffff-4eee-8ddd-cccccccccccc";
    EXPECT_EQ(data.GetShortID(), "#0123abcd");
    // A new record already has a guid of full length, 36 characters with its hyphens.
    EXPECT_EQ(ThemeData().m_guid.size(), 36u);
    EXPECT_EQ(ThemeData().m_jsonZipped, "");
}

}  // namespace
}  // namespace sw

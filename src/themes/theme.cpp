/*
 * Looks up, compares, copies and blends colour schemes. Tables of member pointers let one loop
 * serve many fields: Lerp walks them all, while Equals uses the plain and firework tables and
 * names the element sets itself. Blending ends in ColorLerp and comparing in the colour's own ==,
 * one colour at a time. A new field must be entered in the matching table, and a new element set
 * in Equals as well, or it is silently left out.
 */
#include "themes/theme.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sw {

using Color = engine::Color;

namespace {

using SlotMember = Theme::GameElementColor Theme::GameElementColors::*;
// The position here is the index that Slot takes, so reordering changes what existing indices
// mean. The size is fixed: with fewer than nine entries the rest would be null member pointers,
// which the loops below would follow.
constexpr SlotMember SLOTS[Theme::GameElementColors::SLOT_COUNT] = {
    &Theme::GameElementColors::m_tint,   &Theme::GameElementColors::m_white,
    &Theme::GameElementColors::m_yellow, &Theme::GameElementColors::m_magenta,
    &Theme::GameElementColors::m_red,    &Theme::GameElementColors::m_cyan,
    &Theme::GameElementColors::m_green,  &Theme::GameElementColors::m_blue,
    &Theme::GameElementColors::m_black};

using SetMember = Theme::GameElementColors Theme::*;
// The position is the index that ElementSet takes: 0 is the blocker set, 4 the objective bottom
// and 12 the pull tool. The colour vectors declared between the sets take no index.
constexpr SetMember SETS[Theme::ELEMENT_SET_COUNT] = {
    &Theme::m_blockerColors,  &Theme::m_colorerColors,         &Theme::m_conveyorBeltColors,
    &Theme::m_crateColors,    &Theme::m_objectiveBottomColors, &Theme::m_playerColors,
    &Theme::m_switchColors,   &Theme::m_teleporterBaseColors,  &Theme::m_tileColors,
    &Theme::m_tileHoleColors, &Theme::m_moveToolColors,        &Theme::m_pushToolColors,
    &Theme::m_pullToolColors};

// The thirteen plain colours and the three firework colours, in the order in
// which Equals compares them.
using ColorMember = Color Theme::*;
// The order decides only which mismatch stops Equals first, not its result, and Lerp gives the
// same blend in any order.
constexpr ColorMember PLAIN_COLORS[] = {
    &Theme::m_uiTintColor,           &Theme::m_uiAccentColor,       &Theme::m_uiButtonColor,
    &Theme::m_uiContentColor,        &Theme::m_uiBackgroundColor,   &Theme::m_uiOutlineColor,
    &Theme::m_uiStarActiveColor,     &Theme::m_uiStarInactiveColor, &Theme::m_directionLightColor,
    &Theme::m_ambientParticlesColor, &Theme::m_backgroundTopColor,  &Theme::m_backgroundBottomColor,
    &Theme::m_editorGridColor};
constexpr ColorMember FIREWORK_COLORS[] = {&Theme::m_fireworksTint, &Theme::m_fireworksColor1,
                                           &Theme::m_fireworksColor2};

}  // namespace

// The used flags must match exactly, the colours within the tolerance of Color's ==. Two unused
// slots with different colours are unequal here; the set's Equals avoids that by skipping slots it
// does not use.
bool Theme::GameElementColor::Equals(const GameElementColor& other) const {
    return m_isUsed == other.m_isUsed && m_color == other.m_color;
}

// The caller must keep index within 0..8, as no bound is tested; Slot(2) gives m_yellow.
Theme::GameElementColor& Theme::GameElementColors::Slot(int index) {
    return this->*SLOTS[index];
}

const Theme::GameElementColor& Theme::GameElementColors::Slot(int index) const {
    return this->*SLOTS[index];
}

// With matching self-shadow flags, a set using only tint equals one using the same tint plus
// white. Asked the other way round, white is used on one side only and the answer is false.
bool Theme::GameElementColors::Equals(const GameElementColors& other) const {
    if (m_noSelfShadow != other.m_noSelfShadow)
        return false;
    for (const SlotMember slot : SLOTS)
        if ((this->*slot).m_isUsed && !(this->*slot).Equals(other.*slot))
            return false;
    return true;
}

void Theme::GameElementColors::Lerp(const GameElementColors& aColors, const GameElementColors& bColors,
                                    float maxDistance, bool lerpNoSelfShadows) {
    m_noSelfShadow =
        lerpNoSelfShadows && maxDistance <= 0.5f ? aColors.m_noSelfShadow : bColors.m_noSelfShadow;
    // All nine slots blend, used or not, so an unused slot's stored colour moves too.
    for (const SlotMember slot : SLOTS)
        (this->*slot).m_color = ColorLerp((aColors.*slot).m_color, (bColors.*slot).m_color, maxDistance);
}

bool Theme::TeleporterColors::Equals(const TeleporterColors& other) const {
    return m_color1 == other.m_color1 && m_color2 == other.m_color2 && m_shineColor == other.m_shineColor;
}

// Works in place when aColors is this object, since each ColorLerp reads its own pair before the
// result is stored.
void Theme::TeleporterColors::Lerp(const TeleporterColors& aColors, const TeleporterColors& bColors,
                                   float maxDistance) {
    m_color1 = ColorLerp(aColors.m_color1, bColors.m_color1, maxDistance);
    m_color2 = ColorLerp(aColors.m_color2, bColors.m_color2, maxDistance);
    m_shineColor = ColorLerp(aColors.m_shineColor, bColors.m_shineColor, maxDistance);
}

// The single test against the size covers both ends: a negative value would turn into a huge
// std::size_t and fail it, just as 5 does in a five-entry array.
Color Theme::GetObjectiveColor(ObjectiveType objectiveType) const {
    const auto index = static_cast<std::size_t>(objectiveType);
    return index < m_objectiveColors.size() ? m_objectiveColors[index] : Color{0, 0, 0, 0};
}

Theme::TeleporterColors Theme::GetTeleporterColor(TeleporterType teleporterType) const {
    const auto index = static_cast<std::size_t>(teleporterType);
    return index < m_teleporterColors.size() ? m_teleporterColors[index] : TeleporterColors{};
}

// Returns a copy, so changing the result leaves the theme as it was.
Theme::GameElementColors Theme::GetToolColor(PlayerAction playerAction) const {
    switch (playerAction) {
        case PlayerAction::Move:
            return m_moveToolColors;
        case PlayerAction::Push:
            return m_pushToolColors;
        default:
            return m_pullToolColors;
    }
}

std::shared_ptr<Theme> Theme::GetCopy() const {
    // Every member is a value or a vector of values: the copy shares nothing.
    return std::make_shared<Theme>(*this);
}

// Trailing entries that only the other theme has are not looked at: three teleporter entries here
// equal four there when the first three match.
bool Theme::Equals(const Theme& other) const {
    for (const ColorMember color : PLAIN_COLORS)
        if (!(this->*color == other.*color))
            return false;
    const auto sets = [&](std::initializer_list<SetMember> members) {
        for (const SetMember set : members)
            if (!(this->*set).Equals(other.*set))
                return false;
        return true;
    };
    if (!sets({&Theme::m_blockerColors, &Theme::m_colorerColors, &Theme::m_conveyorBeltColors,
               &Theme::m_crateColors}))
        return false;
    // Testing the size first keeps the index below inside the other array.
    if (other.m_objectiveColors.size() < m_objectiveColors.size())
        return false;
    for (std::size_t i = 0; i < m_objectiveColors.size(); ++i)
        if (!(m_objectiveColors[i] == other.m_objectiveColors[i]))
            return false;
    if (!sets({&Theme::m_objectiveBottomColors, &Theme::m_playerColors, &Theme::m_switchColors,
               &Theme::m_teleporterBaseColors}))
        return false;
    if (other.m_teleporterColors.size() < m_teleporterColors.size())
        return false;
    for (std::size_t i = 0; i < m_teleporterColors.size(); ++i)
        if (!m_teleporterColors[i].Equals(other.m_teleporterColors[i]))
            return false;
    if (!sets({&Theme::m_tileColors, &Theme::m_tileHoleColors, &Theme::m_moveToolColors,
               &Theme::m_pushToolColors, &Theme::m_pullToolColors}))
        return false;
    for (const ColorMember color : FIREWORK_COLORS)
        if (!(this->*color == other.*color))
            return false;
    return true;
}

// Arrays are overwritten but not resized, so a target built with Theme() has empty arrays and
// receives no objective or teleporter colours; one made by GetCopy has the lengths of its source.
void Theme::Lerp(const Theme& aTheme, const Theme& bTheme, float t, bool lerpNoSelfShadows) {
    for (const ColorMember color : PLAIN_COLORS) this->*color = ColorLerp(aTheme.*color, bTheme.*color, t);
    for (const ColorMember color : FIREWORK_COLORS) this->*color = ColorLerp(aTheme.*color, bTheme.*color, t);
    for (const SetMember set : SETS) (this->*set).Lerp(aTheme.*set, bTheme.*set, t, lerpNoSelfShadows);
    // With 5 entries here, 5 in a and 3 in b, entries 0 to 2 are blended and 3 and 4 keep their
    // values.
    const std::size_t objectives = std::min(
        {m_objectiveColors.size(), aTheme.m_objectiveColors.size(), bTheme.m_objectiveColors.size()});
    for (std::size_t i = 0; i < objectives; ++i)
        m_objectiveColors[i] = ColorLerp(aTheme.m_objectiveColors[i], bTheme.m_objectiveColors[i], t);
    const std::size_t teleporters = std::min(
        {m_teleporterColors.size(), aTheme.m_teleporterColors.size(), bTheme.m_teleporterColors.size()});
    for (std::size_t i = 0; i < teleporters; ++i)
        m_teleporterColors[i].Lerp(aTheme.m_teleporterColors[i], bTheme.m_teleporterColors[i], t);
}

// The snap lets a stepwise blend finish: from 0 towards 1 with t 0.5 a channel runs 0.5, 0.75,
// 0.875, 0.9375, 0.96875, and the next call returns 1, as 0.03125 is below 0.05. It comes before t
// is looked at, so it applies even for t 0, and a change in alpha alone takes effect at once.
Color Theme::ColorLerp(Color color, Color targetColor, float t) {
    if (std::fabs(color.r - targetColor.r) < MIN_DISTANCE &&
        std::fabs(color.g - targetColor.g) < MIN_DISTANCE &&
        std::fabs(color.b - targetColor.b) < MIN_DISTANCE)
        return targetColor;
    // Without the clamp, a t above 1 would overshoot the target.
    t = std::clamp(t, 0.0f, 1.0f);
    return {color.r + (targetColor.r - color.r) * t, color.g + (targetColor.g - color.g) * t,
            color.b + (targetColor.b - color.b) * t, color.a + (targetColor.a - color.a) * t};
}

// Takes 0..12 in the order of SETS; the caller keeps index in range.
Theme::GameElementColors& Theme::ElementSet(int index) {
    return this->*SETS[index];
}

const Theme::GameElementColors& Theme::ElementSet(int index) const {
    return this->*SETS[index];
}

}  // namespace sw

#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "puzzle/player_action.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

// One complete colour scheme: the interface, the environment, every kind of
// board element and the fireworks. Pure data and pure operations; nothing
// here touches the screen (ThemeManager does).
//
// Colours are used as stored, never converted between colour spaces. Two
// colours are equal when their squared distance is below 9.99999944e-11
// (engine::Color's ==), so a colour read back from a compact string still
// matches the one that was saved.
class Theme {
public:
    using Color = engine::Color;

    // The blend snaps to its target once every colour channel is this close.
    static constexpr float MIN_DISTANCE = 0.05f;
    // A well-formed theme's array lengths: ObjectiveType None..Objective4 and
    // TeleporterType Type1..Type3.
    static constexpr int OBJECTIVE_COLOR_COUNT = 5;
    static constexpr int TELEPORTER_COLOR_COUNT = 3;

    // One slot of an element's material. A slot that is not used is not part
    // of the theme: it is not sent to the material, not compared, and not stored.
    struct GameElementColor {
        bool m_isUsed = false;
        Color m_color{0, 0, 0, 0};

        GameElementColor GetCopy() const { return *this; }
        bool Equals(const GameElementColor& other) const;
    };

    // The colour set of one kind of board element: a tint and eight key-colour
    // slots, each filling the material property of the same name.
    struct GameElementColors {
        static constexpr int SLOT_COUNT = 9;

        bool m_noSelfShadow = false;
        GameElementColor m_tint, m_white, m_yellow, m_magenta, m_red, m_cyan, m_green, m_blue, m_black;

        // The nine slots in their fixed order: tint, white, yellow, magenta,
        // red, cyan, green, blue, black.
        GameElementColor& Slot(int index);
        const GameElementColor& Slot(int index) const;

        GameElementColors GetCopy() const { return *this; }
        // Compares only the slots used in this set, so the result depends on
        // which side asks.
        bool Equals(const GameElementColors& other) const;
        // Writes the blend of a towards b into this set; the m_isUsed flags of
        // this set stay as they are. The self-shadow flag follows a while
        // t <= 0.5 when lerpNoSelfShadows, else b.
        void Lerp(const GameElementColors& aColors, const GameElementColors& bColors, float maxDistance,
                  bool lerpNoSelfShadows);
    };

    // One teleporter pair's pad colours and shine.
    struct TeleporterColors {
        Color m_color1{0, 0, 0, 0};
        Color m_color2{0, 0, 0, 0};
        Color m_shineColor{0, 0, 0, 0};

        bool Equals(const TeleporterColors& other) const;
        void Lerp(const TeleporterColors& aColors, const TeleporterColors& bColors, float maxDistance);
    };

    // Fields in their declaration order (the compact form follows it).
    Color m_uiTintColor{0, 0, 0, 0};
    Color m_uiAccentColor{0, 0, 0, 0};
    Color m_uiContentColor{0, 0, 0, 0};
    Color m_uiOutlineColor{0, 0, 0, 0};
    Color m_uiButtonColor{0, 0, 0, 0};
    Color m_uiBackgroundColor{0, 0, 0, 0};
    Color m_uiStarActiveColor{0, 0, 0, 0};
    Color m_uiStarInactiveColor{0, 0, 0, 0};
    Color m_directionLightColor{0, 0, 0, 0};
    Color m_backgroundTopColor{0, 0, 0, 0};
    Color m_backgroundBottomColor{0, 0, 0, 0};
    Color m_editorGridColor{0, 0, 0, 0};
    Color m_ambientParticlesColor{0, 0, 0, 0};
    GameElementColors m_blockerColors;
    GameElementColors m_colorerColors;
    GameElementColors m_conveyorBeltColors;
    GameElementColors m_crateColors;
    // By ObjectiveType: entry 0 (None) is the secondary colour of every
    // objective marker, 1..4 the four objective colours.
    std::vector<Color> m_objectiveColors;
    GameElementColors m_objectiveBottomColors;
    GameElementColors m_playerColors;
    // White and yellow trade places while a switch is toggled.
    GameElementColors m_switchColors;
    GameElementColors m_teleporterBaseColors;
    // By TeleporterType.
    std::vector<TeleporterColors> m_teleporterColors;
    GameElementColors m_tileColors;
    // Tint and white always follow the tiles when the theme is applied.
    GameElementColors m_tileHoleColors;
    GameElementColors m_moveToolColors;
    // Only the white slots are the push and pull tools' own; the rest follows
    // the move tool when the theme is applied.
    GameElementColors m_pushToolColors;
    GameElementColors m_pullToolColors;
    Color m_fireworksTint{0, 0, 0, 0};
    Color m_fireworksColor1{0, 0, 0, 0};
    Color m_fireworksColor2{0, 0, 0, 0};

    // Each interface colour multiplied, alpha included, by m_uiTintColor.
    Color UiAccentColorWithTint() const { return m_uiAccentColor * m_uiTintColor; }
    Color UiContentColorWithTint() const { return m_uiContentColor * m_uiTintColor; }
    Color UiOutlineColorWithTint() const { return m_uiOutlineColor * m_uiTintColor; }
    Color UiButtonColorWithTint() const { return m_uiButtonColor * m_uiTintColor; }
    Color UiBackgroundColorWithTint() const { return m_uiBackgroundColor * m_uiTintColor; }
    Color UiStarActiveColorWithTint() const { return m_uiStarActiveColor * m_uiTintColor; }
    Color UiStarInactiveColorWithTint() const { return m_uiStarInactiveColor * m_uiTintColor; }

    // Entry by the enumeration value (None gives entry 0). Callers pass only
    // the enumeration's values; a value outside the array gives transparent
    // black rather than reading past it.
    Color GetObjectiveColor(ObjectiveType objectiveType) const;
    TeleporterColors GetTeleporterColor(TeleporterType teleporterType) const;
    // The move set for Move, the push set for Push, the pull set otherwise.
    GameElementColors GetToolColor(PlayerAction playerAction) const;

    // A deep copy that shares nothing with this theme.
    std::shared_ptr<Theme> GetCopy() const;

    // Equality with the colour tolerance, over this theme's array lengths;
    // element sets compare only the slots this theme uses. An other theme
    // whose arrays are shorter is not equal.
    bool Equals(const Theme& other) const;

    // Overwrites this theme with the blend from a towards b. a may be this
    // theme itself (the stepwise approach of an animated change). Arrays are
    // blended over this theme's lengths, as far as a and b reach.
    void Lerp(const Theme& aTheme, const Theme& bTheme, float t, bool lerpNoSelfShadows);

    // color + (target - color) * clamp(t, 0, 1), or exactly the target (alpha
    // included) once r, g and b are each within MIN_DISTANCE of it.
    static Color ColorLerp(Color color, Color targetColor, float t);

    // The thirteen element sets, in declaration order (for whoever walks them
    // all: the serializer, the checks of the default themes).
    static constexpr int ELEMENT_SET_COUNT = 13;
    GameElementColors& ElementSet(int index);
    const GameElementColors& ElementSet(int index) const;
};

}  // namespace sw

#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"

namespace sw::ui {
class Text;
}

namespace sw {

// An icon drawn as one character of the icon font: the icon value v is the
// character 'A' + v, which the icon font draws as that icon. The values are
// also part of what the game stores (notifications carry them as their
// extra data).
class TextIcon : public engine::ComponentT<TextIcon> {
public:
    enum class Icon : int32_t {
        Ad = 0,
        Check = 1,
        Cog = 2,
        Cross = 3,
        Edit = 4,
        Exit = 5,
        LightBulb = 6,
        Player1Button = 7,
        Player2Buttons = 8,
        Plus = 9,
        Reset = 10,
        Submit = 11,
        Triangle = 12,
        SelfShadowOff = 13,
        SelfShadowOn = 14,
        Octogon = 15,
        Puzzle = 16,
        Theme = 17,
        Lock = 18,
        Mail = 19,
        DarkMode = 20,
        LightMode = 21,
        MoveTool = 22,
        PushTool = 23,
        PullTool = 24,
        PlayerUiButtons = 25,
        Search = 26,
        Leaderboard = 27,
        Heart = 28,
        Library = 29,
        Filter = 30,
        Star = 31,
        Clock = 32,
        Order = 33,
        Profile = 34,
    };
    static constexpr int ICON_COUNT = 35;

    Icon _icon = Icon::Star;
    // The text it writes into; its own object's when not set.
    ui::Text* _text = nullptr;

    // Writes the icon's character; a value outside the table writes nothing.
    void SetIcon(Icon icon);
    Icon GetIcon() const { return _icon; }
    // The character of an icon value ("" outside the table).
    static std::string Character(Icon icon);

    void Awake() override;

private:
    ui::Text* Target();
};

}  // namespace sw

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace sw::engine {
class Transform;
}

namespace sw::ui {

class Button;
class Image;
class InputField;
class RectTransform;
class Text;

// Hue, saturation and value, each 0-1 (hue wraps: 1 is red again).
struct Hsv {
    float h = 0, s = 0, v = 0;
};
// The standard conversions. RGB to HSV gives a hue in [0, 1) (0 for greys);
// HSV to RGB does not clamp, so values outside 0-1 go through unchanged.
Hsv RgbToHsv(Color c);
Color HsvToRgb(Hsv hsv, float alpha = 1.0f);
// Exactly six hexadecimal digits (either case), "RRGGBB"; anything else: none.
std::optional<Color> ParseHexRgb(std::string_view text);
// "RRGGBB", upper case, each channel clamped to 0-1 and rounded.
std::string ToHexRgb(Color c);

class ColorPicker;

// The picker's two colour fields, drawn as gradients: the hue bar (bottom
// red, up through yellow, green, cyan, blue and magenta to red at the top)
// and the saturation/value square of the picked hue (saturation grows to the
// right, value upwards). Pressing or dragging sets the value under the
// pointer; with the keyboard focus the arrows step it, Enter confirms and
// Escape cancels the picker.
class ColorPickerField : public UiComponentT<ColorPickerField, Graphic> {
public:
    enum class Kind { Hue, SaturationValue };
    ColorPickerField() = default;
    explicit ColorPickerField(Kind kind) : m_kind(kind) {}
    Kind GetKind() const { return m_kind; }
    // The hue the square shows.
    void SetHue(float hue);

protected:
    void Populate(const Rect& rect, const Affine2& toScreen, Color color, std::vector<UiQuad>& out) override;

private:
    Kind m_kind = Kind::Hue;
    float m_hue = 0;
};

// Input on one colour field (on the same object as its ColorPickerField).
class ColorPickerControl : public UiComponentT<ColorPickerControl, Selectable>,
                           public EventSystem::KeyboardHandler {
public:
    // The step of one arrow press.
    static constexpr float KEY_STEP = 0.02f;

    ColorPicker* picker = nullptr;
    ColorPickerField::Kind kind = ColorPickerField::Kind::Hue;

    const char* Kind() const override { return "ColorField"; }
    std::string ValueJson() const override;
    bool WantsDrag() const override { return IsInteractableInHierarchy(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnText(const std::string&) override {}
    bool OnKey(int key) override;
    bool WantsKeyboard() const override { return picker != nullptr; }

private:
    void SetFromPointer(Vector2 screenPoint);
};

// A colour picker: the hue bar, the saturation/value square, the picked
// colour beside the one it started from, a hex field (RRGGBB; other text is
// refused with a message and the field shows the colour again), the recent
// colours and confirm and cancel. Every change the player makes is reported
// at once (onColorChanged); confirming adds the colour to the recent ones.
// The alpha of the initial colour is kept: the picker edits the colour only.
//
// Its parts are made by BuildColorPicker; the component itself holds the
// value, so it works headless whatever its layout.
class ColorPicker : public UiComponentT<ColorPicker, engine::Component> {
public:
    static constexpr std::size_t MAX_RECENT = 8;

    ColorPicker() = default;
    // Parts and listeners are not copied with a template.
    ColorPicker(const ColorPicker& other)
        : UiComponentT(other), m_hsv(other.m_hsv), m_alpha(other.m_alpha), m_recent(other.m_recent) {}

    // Parts, wired by the builder; each may be missing.
    ColorPickerField* hueField = nullptr;
    ColorPickerField* squareField = nullptr;
    RectTransform* hueMarker = nullptr;     // moved along the bar
    RectTransform* squareMarker = nullptr;  // moved over the square
    Image* newSwatch = nullptr;
    Image* oldSwatch = nullptr;
    InputField* hexField = nullptr;
    Text* message = nullptr;
    std::vector<Button*> recentButtons;
    std::vector<Image*> recentSwatches;
    // Shown when the hex field holds text that is not a colour.
    std::string invalidHexMessage = "RRGGBB";

    engine::Event<Color> onColorChanged;
    engine::Event<Color> onConfirm;
    engine::Event<> onCancel;

    // The colour to start from (no notification).
    void SetColor(Color color);
    Color GetColor() const;
    Color InitialColor() const { return m_initial; }
    Hsv GetHsv() const { return m_hsv; }
    // The player's edits: each one that changes the colour notifies.
    void SetHsv(Hsv hsv);
    void SetHue(float hue);
    void SetSaturationValue(float saturation, float value);
    // Text typed in the hex field: a colour is taken, anything else shows the
    // message and leaves the colour; true when taken.
    bool SubmitHex(const std::string& text);
    void PickRecent(std::size_t index);

    const std::vector<Color>& RecentColors() const { return m_recent; }
    // Newest first; duplicates and colours past MAX_RECENT are dropped.
    void SetRecentColors(std::vector<Color> colors);

    void Confirm();
    void Cancel();
    bool IsShowingMessage() const { return m_showingMessage; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate(float dt) override;

private:
    void Changed(bool notify);
    void ShowHex();
    void ShowMessage(bool show);
    void ShowRecent();
    void OnHexEdited(const std::string& text);

    Hsv m_hsv;
    float m_alpha = 1;
    Color m_initial{1, 1, 1, 1};
    std::vector<Color> m_recent;
    bool m_showingMessage = false;
    bool m_writingHex = false;
    bool m_hexWasEditing = false;
    int m_cancelHandler = -1;
};

// The texts a picker shows (the game passes them localized).
struct ColorPickerTexts {
    std::string confirm = "OK";
    std::string cancel = "Cancel";
    std::string invalidHex = "RRGGBB";
};

struct ColorPickerStyle {
    Color panel{1, 1, 1, 1};
    Color ink{0.13f, 0.14f, 0.18f, 1};
    Color field{0.9f, 0.91f, 0.94f, 1};
    Color accent{0.27f, 0.45f, 0.86f, 1};
    Color accentInk{1, 1, 1, 1};
};

// A picker panel of 640 x 860 canvas units, centred in its parent. Ids of its
// parts start with idPrefix: "/Hue", "/Square", "/Hex", "/Recent0".., "/Confirm",
// "/Cancel".
ColorPicker& BuildColorPicker(engine::Transform& parent, const std::string& idPrefix,
                              const ColorPickerTexts& texts = {}, const ColorPickerStyle& style = {});

}  // namespace sw::ui

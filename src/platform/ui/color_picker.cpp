/*
 * Lets the player choose a colour by a saturation and value square, a hue bar, a hex field or
 * recent swatches. ColorPickerField draws the gradients, ColorPickerControl turns pointer and keys
 * into calls on the picker, and ColorPicker holds the colour as m_hsv plus a separate alpha. Most
 * edits go through SetHsv, which checks the value and calls Changed to refresh the parts and tell
 * listeners; typing in the hex field updates m_hsv directly. BuildColorPicker creates the widgets
 * and stores pointers to them in the picker, whose Start then subscribes to their events.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_builder.h"

namespace sw::ui {

// The strongest channel picks the third of the hue circle and the other two the place within it.
// For (0, 0.5, 1) blue is strongest: 4 + (0 - 0.5) / 1 = 3.5, and divided by 6 the hue is about
// 0.583.
Hsv RgbToHsv(Color c) {
    const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    Hsv out;
    out.v = max;
    out.s = max > 0 ? delta / max : 0.0f;
    // A grey has no hue, so out.h stays at its default. Callers that want to keep an earlier hue
    // test s > 0.
    if (delta <= 0)
        return out;
    float h;
    if (max == c.r)
        h = (c.g - c.b) / delta;
    else if (max == c.g)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    h /= 6.0f;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
    // becomes 0.917.
    if (h < 0)
        h += 1.0f;
    // Adding 1 to a tiny negative number can round to exactly 1, which is the same red as 0.
    out.h = h >= 1.0f ? 0.0f : h;
    return out;
}

Color HsvToRgb(Hsv hsv, float alpha) {
    // Whole turns are dropped, so 1.25 and 0.25 give the same colour and -0.25 counts as 0.75.
    const float h = (hsv.h - std::floor(hsv.h)) * 6.0f;
    // A hue just below 0 can round up to a full 6 here. Capping the sector at 5 then leaves f at
    // 1, which makes q equal to p and gives red as it should.
    const int sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(sector);
    const float v = hsv.v, s = hsv.s;
    // Within a sector v is the highest channel and p the lowest, while q falls and t rises as f
    // goes from 0 to 1. Hue 0.583 at full s and v is sector 3 with f about 0.5, which gives back
    // (0, 0.5, 1).
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

// Takes exactly six hex digits in either case, without a leading "#". Anything else gives nullopt.
// The alpha of the result is 1.
std::optional<Color> ParseHexRgb(std::string_view text) {
    if (text.size() != 6)
        return std::nullopt;
    int channels[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        const char ch = text[i];
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return std::nullopt;
        // Two digits go to each channel, high one first. In "FF8000" the pair "80" becomes 8 * 16
        // + 0 = 128, so green is about 0.502.
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    return Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 1.0f};
}

std::string ToHexRgb(Color c) {
    char out[8];
    // Each channel is padded to two digits, 10 becoming 0A, so the text has the length ParseHexRgb
    // asks for. Alpha is not written.
    std::snprintf(out, sizeof out, "%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b));
    return out;
}

// ---------------------------------------------------------------- the fields

void ColorPickerField::SetHue(float hue) {
    if (hue == m_hue)
        return;
    m_hue = hue;
    // The hue bar looks the same for every hue, so just the square needs new quads.
    if (m_kind == Kind::SaturationValue)
        SetVerticesDirty();
}

namespace {

// A quad of the atlas's solid white with a colour at each corner
// (bottom-left, bottom-right, top-right, top-left), tinted by the graphic.
UiQuad Gradient(const Rect& screen, const Color corners[4], Color tint) {
    const AtlasRegion& white = UiAtlas::Instance().White().region;
    // All four corners sample the middle of the white region, so the texture adds no variation and
    // filtering stays away from neighbouring pictures.
    const float u = white.x + white.width * 0.5f, v = white.y + white.height * 0.5f;
    UiQuad q = MakeQuad(white.page, screen, u, v, u, v, tint);
    for (int i = 0; i < 4; ++i) {
        // Replaces the single tint MakeQuad put on the corners, while keeping the graphic's own
        // colour and fade as a factor.
        const Color c = corners[i] * tint;
        q.corners[i].r = ToByte(c.r);
        q.corners[i].g = ToByte(c.g);
        q.corners[i].b = ToByte(c.b);
        q.corners[i].a = ToByte(c.a);
    }
    return q;
}

}  // namespace

void ColorPickerField::Populate(const Rect& rect, const Affine2& toScreen, Color color,
                                std::vector<UiQuad>& out) {
    if (m_kind == Kind::Hue) {
        // Six bands, each a straight blend between two of the primaries and
        // secondaries: exactly the hue circle, drawn bottom to top.
        for (int i = 0; i < 6; ++i) {
            // For the last band i + 1 gives hue 1, which HsvToRgb wraps to red, so the top of the
            // bar has the same colour as its bottom.
            const Color lo = HsvToRgb({i / 6.0f, 1, 1}), hi = HsvToRgb({(i + 1) / 6.0f, 1, 1});
            const Rect band{rect.x, rect.y + rect.height * i / 6.0f, rect.width, rect.height / 6.0f};
            const Color corners[4] = {lo, lo, hi, hi};
            out.push_back(Gradient(toScreen.Apply(band), corners, color));
        }
        return;
    }
    // The square blends bilinearly, which two triangles per quad do not: a
    // grid of cells, each exact at its corners, keeps it close everywhere.
    constexpr int CELLS = 12;
    for (int j = 0; j < CELLS; ++j)
        for (int i = 0; i < CELLS; ++i) {
            const float s0 = static_cast<float>(i) / CELLS, s1 = static_cast<float>(i + 1) / CELLS;
            const float v0 = static_cast<float>(j) / CELLS, v1 = static_cast<float>(j + 1) / CELLS;
            // Corners go round from the bottom left, in the order Gradient expects; saturation
            // grows to the right and value upwards, matching SetFromPointer.
            const Color corners[4] = {HsvToRgb({m_hue, s0, v0}), HsvToRgb({m_hue, s1, v0}),
                                      HsvToRgb({m_hue, s1, v1}), HsvToRgb({m_hue, s0, v1})};
            const Rect cell{rect.x + rect.width * s0, rect.y + rect.height * v0, rect.width / CELLS,
                            rect.height / CELLS};
            out.push_back(Gradient(toScreen.Apply(cell), corners, color));
        }
}

// ---------------------------------------------------------------- their input

std::string ColorPickerControl::ValueJson() const {
    // The hue bar reports one number and the square a pair, saturation first. Without a picker the
    // result is empty.
    if (picker == nullptr)
        return {};
    const Hsv hsv = picker->GetHsv();
    std::ostringstream out;
    if (kind == ColorPickerField::Kind::Hue)
        out << hsv.h;
    else
        out << "[" << hsv.s << "," << hsv.v << "]";
    return out.str();
}

void ColorPickerControl::SetFromPointer(Vector2 p) {
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    if (rt == nullptr || picker == nullptr)
        return;
    const Rect r = rt->ScreenRect();
    // Guards the divisions below, for a widget that has no area.
    if (r.width <= 0 || r.height <= 0)
        return;
    // Clamping lets a drag run past the edge and hold the end value. With the left edge at 100 and
    // a width of 400, a pointer at 300 gives 0.5 and one at 700 gives 1.
    const float x = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
    const float y = std::clamp((p.y - r.y) / r.height, 0.0f, 1.0f);
    if (kind == ColorPickerField::Kind::Hue)
        // The top end is red again, as the bottom is; keep it below 1 so the
        // marker stays at the top.
        picker->SetHue(std::min(y, 0.9999f));
    else
        picker->SetSaturationValue(x, y);
}

void ColorPickerControl::OnPointerDown(const PointerEvent& e) {
    // The base class gets the press even when the control is not interactable; just the change of
    // colour depends on that.
    Selectable::OnPointerDown(e);
    if (IsInteractableInHierarchy())
        SetFromPointer(e.position);
}

void ColorPickerControl::OnDrag(const PointerEvent& e) {
    if (IsInteractableInHierarchy())
        SetFromPointer(e.position);
}

// Returns true when the key was used. Return and Escape end the picking, arrows move the value by
// KEY_STEP, and other keys are left to the caller.
bool ColorPickerControl::OnKey(int k) {
    if (picker == nullptr || !IsInteractableInHierarchy())
        return false;
    const auto key = static_cast<engine::Key>(k);
    const Hsv hsv = picker->GetHsv();
    float dx = 0, dy = 0;
    switch (key) {
        case engine::Key::Return:
            picker->Confirm();
            return true;
        case engine::Key::Escape:
            picker->Cancel();
            return true;
        case engine::Key::LeftArrow:
            dx = -KEY_STEP;
            break;
        case engine::Key::RightArrow:
            dx = KEY_STEP;
            break;
        case engine::Key::UpArrow:
            dy = KEY_STEP;
            break;
        case engine::Key::DownArrow:
            dy = -KEY_STEP;
            break;
        default:
            return false;
    }
    if (kind == ColorPickerField::Kind::Hue) {
        // The hue goes round: both arrows of either axis step it.
        const float h = hsv.h + dx + dy;
        // Subtracting the floor wraps both ways: -0.01 becomes 0.99 and 1.01 becomes 0.01.
        picker->SetHue(h - std::floor(h));
    } else {
        // Unlike the hue, these have ends, so a step beyond 0 or 1 stops there.
        picker->SetSaturationValue(std::clamp(hsv.s + dx, 0.0f, 1.0f), std::clamp(hsv.v + dy, 0.0f, 1.0f));
    }
    return true;
}

// ---------------------------------------------------------------- the picker

void ColorPicker::SetColor(Color color) {
    // Starts a new round of picking: this colour becomes the old swatch to compare with. Listeners
    // of onColorChanged are not told, as the caller already knows the colour.
    m_initial = color;
    // HSV has no alpha, so it is kept aside and put back by GetColor. Both swatches show the
    // colour opaque.
    m_alpha = color.a;
    m_hsv = RgbToHsv(color);
    if (oldSwatch != nullptr)
        oldSwatch->SetColor({color.r, color.g, color.b, 1});
    ShowMessage(false);
    Changed(false);
}

Color ColorPicker::GetColor() const {
    return HsvToRgb(m_hsv, m_alpha);
}

void ColorPicker::SetHsv(Hsv hsv) {
    // One NaN or infinity rejects the whole colour, since neither floor nor clamp would turn NaN
    // into a usable number.
    if (!std::isfinite(hsv.h) || !std::isfinite(hsv.s) || !std::isfinite(hsv.v))
        return;
    hsv.h -= std::floor(hsv.h);
    hsv.s = std::clamp(hsv.s, 0.0f, 1.0f);
    hsv.v = std::clamp(hsv.v, 0.0f, 1.0f);
    // Setting the same colour again ends here without an event, so a listener that writes the
    // colour back does not start a loop.
    if (hsv.h == m_hsv.h && hsv.s == m_hsv.s && hsv.v == m_hsv.v)
        return;
    m_hsv = hsv;
    ShowMessage(false);
    Changed(true);
}

void ColorPicker::SetHue(float hue) {
    SetHsv({hue, m_hsv.s, m_hsv.v});
}

// The hue is passed on unchanged, even for a value or saturation of 0. Going through RGB would
// lose it, and the square would turn red when dragged to black.
void ColorPicker::SetSaturationValue(float saturation, float value) {
    SetHsv({m_hsv.h, saturation, value});
}

bool ColorPicker::SubmitHex(const std::string& text) {
    const std::optional<Color> color = ParseHexRgb(text);
    if (!color) {
        // The picked colour stays as it was when the text is refused.
        ShowMessage(true);
        return false;
    }
    const Hsv hsv = RgbToHsv(*color);
    // A grey keeps the hue the player had, so the square does not jump to red.
    SetHsv({hsv.s > 0 ? hsv.h : m_hsv.h, hsv.s, hsv.v});
    // SetHsv returns early when the colour is unchanged, which would leave an older message
    // showing.
    ShowMessage(false);
    return true;
}

void ColorPicker::PickRecent(std::size_t index) {
    // Slots without a colour, and an index past the list, do nothing.
    if (index >= m_recent.size())
        return;
    const Color c = m_recent[index];
    const Hsv hsv = RgbToHsv(c);
    // As in SubmitHex, a grey keeps the current hue. The alpha also stays, because recent colours
    // are stored opaque, and the order of the list does not change.
    SetHsv({hsv.s > 0 ? hsv.h : m_hsv.h, hsv.s, hsv.v});
}

// Keeps the first of equal colours, up to MAX_RECENT: red, blue, red becomes red, blue. The list
// is taken by value, so clearing m_recent cannot empty the input.
void ColorPicker::SetRecentColors(std::vector<Color> colors) {
    m_recent.clear();
    for (const Color& c : colors) {
        // Made opaque before the search, so colours that differ just in alpha count as one.
        const Color opaque{c.r, c.g, c.b, 1};
        if (std::find(m_recent.begin(), m_recent.end(), opaque) == m_recent.end())
            m_recent.push_back(opaque);
        if (m_recent.size() == MAX_RECENT)
            break;
    }
    ShowRecent();
}

void ColorPicker::Confirm() {
    const Color c = GetColor();
    // The confirmed colour goes in front and SetRecentColors drops its later duplicate: confirming
    // blue with red, blue in the list gives blue, red.
    std::vector<Color> recent{c};
    recent.insert(recent.end(), m_recent.begin(), m_recent.end());
    SetRecentColors(std::move(recent));
    ShowMessage(false);
    // Comes last, so listeners find the recent list already updated. They get the colour with its
    // alpha, unlike the list.
    onConfirm.Invoke(c);
}

void ColorPicker::Cancel() {
    // The colour is not put back to m_initial here; listeners are just told of the cancel.
    ShowMessage(false);
    onCancel.Invoke();
}

void ColorPicker::Start() {
    // The builder wires the parts after the component is added: listen to
    // them once they are all there.
    if (hexField != nullptr) {
        hexField->onValueChanged.Subscribe([this](const std::string& t) { OnHexEdited(t); }, this);
        hexField->onSubmit.Subscribe(
            [this](const std::string& t) {
                // Either way the field shows the colour in its own form (or again).
                SubmitHex(t);
                ShowHex();
            },
            this);
    }
    for (std::size_t i = 0; i < recentButtons.size(); ++i)
        if (recentButtons[i] != nullptr)
            recentButtons[i]->onClick.Subscribe([this, i] { PickRecent(i); }, this);
    // A colour may have been set before the parts were wired, so it is shown in them now.
    Changed(false);
    ShowRecent();
}

void ColorPicker::OnEnable() {
    // Escape cancels an open picker unless a field of it took the key.
    if (EventSystem* es = EventSystem::Current())
        m_cancelHandler = es->PushCancelHandler([this] {
            // False passes the key on, as the picker did not use it.
            if (!IsActiveAndEnabled())
                return false;
            Cancel();
            return true;
        });
    // Changed and ShowRecent check every part for null, so this also works while the picker is
    // still being put together.
    Changed(false);
    ShowRecent();
}

void ColorPicker::OnDisable() {
    if (EventSystem* es = EventSystem::Current(); es != nullptr && m_cancelHandler >= 0)
        es->RemoveCancelHandler(m_cancelHandler);
    // A negative number means no handler is held, so a second call removes nothing.
    m_cancelHandler = -1;
}

void ColorPicker::LateUpdate(float) {
    // An edit of the hex field that ended without a colour (Escape, a tap
    // elsewhere) shows the colour again.
    const bool editing = hexField != nullptr && hexField->IsEditing();
    // Acts on the one frame where editing has just ended, and leaves a complete colour in the
    // field alone.
    if (m_hexWasEditing && !editing && !ParseHexRgb(hexField->GetText()))
        ShowHex();
    m_hexWasEditing = editing;
    // The markers are placed by anchors, as fractions of their parent: hue 0.25 sits a quarter of
    // the way up at any size. Writing the same numbers each frame leaves the layout inputs equal,
    // so Canvas::Walk recalculates nothing.
    if (hueMarker != nullptr)
        hueMarker->anchorMin.y = hueMarker->anchorMax.y = m_hsv.h;
    if (squareMarker != nullptr) {
        squareMarker->anchorMin = squareMarker->anchorMax = {m_hsv.s, m_hsv.v};
    }
}

// Pushes m_hsv into the parts first and raises the event last, so listeners see a picker that
// already agrees with the colour.
void ColorPicker::Changed(bool notify) {
    const Color c = GetColor();
    if (squareField != nullptr)
        squareField->SetHue(m_hsv.h);
    if (newSwatch != nullptr)
        newSwatch->SetColor({c.r, c.g, c.b, 1});
    ShowHex();
    if (notify)
        onColorChanged.Invoke(c);
}

void ColorPicker::ShowHex() {
    // Text being typed must not be replaced under the player's cursor.
    if (hexField == nullptr || hexField->IsEditing())
        return;
    // While this is set OnHexEdited ignores changes. Otherwise our own text, with channels rounded
    // to bytes, would be read back into m_hsv and shift it slightly.
    m_writingHex = true;
    hexField->SetText(ToHexRgb(GetColor()));
    m_writingHex = false;
}

void ColorPicker::OnHexEdited(const std::string& text) {
    if (m_writingHex)
        return;
    // Six digits are taken as they are typed; fewer wait for more; anything
    // that can never be a colour is refused at once.
    const bool possible = text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char ch) {
                              return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
                          });
    if (!possible) {
        ShowMessage(true);
        return;
    }
    ShowMessage(false);
    if (text.size() == 6) {
        // Six hex digits were checked above, so a colour always comes back and can be
        // dereferenced.
        const std::optional<Color> color = ParseHexRgb(text);
        const Hsv hsv = RgbToHsv(*color);
        const Hsv before = m_hsv;
        // Set here rather than through SetHsv, so the field's text is left as typed. The square,
        // the swatch and the listeners are updated below, and just when the colour really changed.
        m_hsv = {hsv.s > 0 ? hsv.h : m_hsv.h, hsv.s, hsv.v};
        if (before.h != m_hsv.h || before.s != m_hsv.s || before.v != m_hsv.v) {
            if (squareField != nullptr)
                squareField->SetHue(m_hsv.h);
            const Color c = GetColor();
            if (newSwatch != nullptr)
                newSwatch->SetColor({c.r, c.g, c.b, 1});
            onColorChanged.Invoke(c);
        }
    }
}

void ColorPicker::ShowMessage(bool show) {
    // Remembered even when there is no message widget to show it.
    m_showingMessage = show;
    if (message != nullptr)
        message->SetText(show ? invalidHexMessage : std::string());
}

void ColorPicker::ShowRecent() {
    for (std::size_t i = 0; i < recentButtons.size(); ++i) {
        // Slot i shows m_recent[i]; slots past the end turn faint and cannot be clicked. The two
        // lists of widgets are checked separately, as their lengths may differ.
        const bool has = i < m_recent.size();
        if (recentButtons[i] != nullptr)
            recentButtons[i]->SetInteractable(has);
        if (i < recentSwatches.size() && recentSwatches[i] != nullptr)
            recentSwatches[i]->SetColor(has ? m_recent[i] : Color{0, 0, 0, 0.08f});
    }
}

// ---------------------------------------------------------------- the builder

ColorPicker& BuildColorPicker(engine::Transform& parent, const std::string& idPrefix,
                              const ColorPickerTexts& texts, const ColorPickerStyle& style) {
    engine::GameObject& panel = CreateWidget(parent, "ColorPicker");
    Rt(panel).Pin({0.5f, 0.5f}, {0, 0}, {640, 860});
    AddImage(panel, "Rounded", style.panel, true);
    // Added before its parts so that the controls below can point to it; Start subscribes to them
    // later.
    ColorPicker* picker = panel.AddComponent<ColorPicker>();
    picker->invalidHexMessage = texts.invalidHex;
    engine::Transform& root = panel.GetTransform();
    // Pressed fields keep their colours: the tint would darken the gradient.
    const ColorBlock flat{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}};

    // The square (440 x 440) and the hue bar beside it, at the top.
    engine::GameObject& square = CreateWidget(root, "Square");
    Rt(square).Pin({0, 1}, {40, -40}, {460, 460});
    picker->squareField = square.AddComponent<ColorPickerField>(ColorPickerField::Kind::SaturationValue);
    ColorPickerControl* squareControl = square.AddComponent<ColorPickerControl>();
    squareControl->id = idPrefix + "/Square";
    squareControl->picker = picker;
    // Must match the kind of the field on the same object, or the pointer would set something
    // other than what is drawn.
    squareControl->kind = ColorPickerField::Kind::SaturationValue;
    squareControl->colors = flat;
    engine::GameObject& squareMarker = CreateWidget(square.GetTransform(), "Marker");
    Rt(squareMarker).Pin({0, 0}, {0, 0}, {40, 40});
    Rt(squareMarker).pivot = {0.5f, 0.5f};
    // The marker lies over the square and would otherwise catch the presses meant for it.
    AddImage(squareMarker, "Ring", {1, 1, 1, 1}).raycastTarget = false;
    picker->squareMarker = &Rt(squareMarker);

    engine::GameObject& hue = CreateWidget(root, "Hue");
    Rt(hue).Pin({1, 1}, {-40, -40}, {80, 460});
    picker->hueField = hue.AddComponent<ColorPickerField>(ColorPickerField::Kind::Hue);
    ColorPickerControl* hueControl = hue.AddComponent<ColorPickerControl>();
    hueControl->id = idPrefix + "/Hue";
    hueControl->picker = picker;
    hueControl->kind = ColorPickerField::Kind::Hue;
    hueControl->colors = flat;
    engine::GameObject& hueMarker = CreateWidget(hue.GetTransform(), "Marker");
    // Across the bar (a little wider than it), at the hue's height.
    Rt(hueMarker).anchorMin = {0, 0};
    Rt(hueMarker).anchorMax = {1, 0};
    // Added to the width the anchors span: on the 80 wide bar the marker is 96 wide and 14 high.
    // LateUpdate moves both anchors' y to the hue.
    Rt(hueMarker).sizeDelta = {16, 14};
    AddImage(hueMarker, "Pill", style.ink, true).raycastTarget = false;
    picker->hueMarker = &Rt(hueMarker);

    // The colour it started from beside the picked one, and the hex field.
    engine::GameObject& swatches = CreateWidget(root, "Swatches");
    Rt(swatches).Pin({0, 1}, {40, -530}, {180, 80});
    engine::GameObject& oldSwatch = CreateWidget(swatches.GetTransform(), "Old");
    Rt(oldSwatch).Stretch({0, 0}, {0.5f, 1});
    picker->oldSwatch = &AddImage(oldSwatch, "White");
    engine::GameObject& newSwatch = CreateWidget(swatches.GetTransform(), "New");
    Rt(newSwatch).Stretch({0.5f, 0}, {1, 1});
    picker->newSwatch = &AddImage(newSwatch, "White");

    engine::GameObject& hash = CreateWidget(root, "Hash");
    Rt(hash).Pin({0, 1}, {250, -530}, {40, 80});
    // A label of its own, because ParseHexRgb does not accept the sign as part of the text.
    AddText(hash, "#", 40, style.ink);
    engine::GameObject& field = CreateWidget(root, "Hex");
    Rt(field).Pin({0, 1}, {290, -530}, {310, 80});
    AddImage(field, "Rounded", style.field, true);
    InputField* hex = field.AddComponent<InputField>();
    hex->id = idPrefix + "/Hex";
    // The length ParseHexRgb requires.
    hex->characterLimit = 6;
    engine::GameObject& typed = CreateWidget(field.GetTransform(), "Text");
    Rt(typed).Stretch({0, 0}, {1, 1}, {20, 4}, {20, 4});
    hex->textComponent = &AddText(typed, "", 40, style.ink, HorizontalAlign::Left);
    engine::GameObject& caret = CreateWidget(typed.GetTransform(), "Caret");
    Rt(caret).sizeDelta = {4, 46};
    hex->caret = &AddImage(caret, "White", style.ink);
    picker->hexField = hex;

    engine::GameObject& message = CreateWidget(root, "Message");
    Rt(message).Pin({0, 1}, {40, -615}, {560, 40});
    picker->message = &AddText(message, "", 28, {0.8f, 0.15f, 0.15f, 1}, HorizontalAlign::Left);
    picker->message->SetAutoSize(true, 14, 28);

    // The recent colours, newest first.
    engine::GameObject& recent = CreateWidget(root, "Recent");
    Rt(recent).Pin({0, 1}, {40, -665}, {560, 60});
    for (std::size_t i = 0; i < ColorPicker::MAX_RECENT; ++i) {
        engine::GameObject& swatch = CreateWidget(recent.GetTransform(), "Recent" + std::to_string(i));
        // A step of 70 with 60 wide swatches leaves gaps of 10; swatch 3 starts at 210.
        Rt(swatch).Pin({0, 0.5f}, {i * 70.0f, 0}, {60, 60});
        picker->recentSwatches.push_back(&AddImage(swatch, "Circle"));
        Button* button = swatch.AddComponent<Button>();
        button->id = idPrefix + "/Recent" + std::to_string(i);
        // Swatch and button are added in the same pass, so one index serves both lists and
        // m_recent.
        picker->recentButtons.push_back(button);
    }

    // Cancel and confirm.
    Button& cancel = CreateButton(root, "Cancel", idPrefix + "/Cancel", texts.cancel, style.field, style.ink);
    Rt(cancel.GetGameObject()).Pin({0, 0}, {40, 30}, {270, 90});
    Button& confirm =
        CreateButton(root, "Confirm", idPrefix + "/Confirm", texts.confirm, style.accent, style.accentInk);
    Rt(confirm.GetGameObject()).Pin({1, 0}, {-40, 30}, {270, 90});
    // The buttons sit under the picker's own panel and call the same methods as Escape and Return.
    cancel.onClick.Subscribe([picker] { picker->Cancel(); });
    confirm.onClick.Subscribe([picker] { picker->Confirm(); });
    return *picker;
}

}  // namespace sw::ui

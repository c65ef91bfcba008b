/*
 * Checks colour picking on two levels: the plain conversions between RGB, HSV and hex text, then a
 * whole picker driven by simulated taps, drags and keys. The fixture builds the picker on its own
 * canvas and records the change, confirm and cancel events it raises. Tests act through the screen
 * or the picker's methods, then compare its colour, hex text and message with those records.
 * Pointer positions are given as fractions of a named child's rectangle, so they don't depend on
 * the picker's exact layout.
 */
#include "platform/ui/color_picker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using engine::Key;
using testing::UiScreen;

// Compares alpha too, so a lost alpha fails as well. The default tolerance covers float rounding;
// tests that aim with a pointer pass a wider one.
void ExpectNear(Color a, Color b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

TEST(ColorConversionTest, HsvAndRgbConvertBothWays) {
    struct Case {
        Color rgb;
        Hsv hsv;
    };
    // The first six rows walk the hue circle in sixths. Grey and black have no hue, and the table
    // fixes theirs at 0. The last row is a mixed colour: the largest channel is 0.4 and the spread
    // 0.2, so saturation is 0.2 / 0.4 = 0.5 and hue is (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12.
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1}},
        {{1, 1, 0, 1}, {1 / 6.0f, 1, 1}},
        {{0, 1, 0, 1}, {2 / 6.0f, 1, 1}},
        {{0, 1, 1, 1}, {3 / 6.0f, 1, 1}},
        {{0, 0, 1, 1}, {4 / 6.0f, 1, 1}},
        {{1, 0, 1, 1}, {5 / 6.0f, 1, 1}},
        {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}},
        {{0, 0, 0, 1}, {0, 0, 0}},
        {{0.2f, 0.4f, 0.3f, 1}, {5 / 12.0f, 0.5f, 0.4f}},
    };
    for (const Case& c : cases) {
        const Hsv hsv = RgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.h, c.hsv.h, 1e-5f);
        EXPECT_NEAR(hsv.s, c.hsv.s, 1e-5f);
        EXPECT_NEAR(hsv.v, c.hsv.v, 1e-5f);
        // Starts from the table's HSV, not the one just computed, so errors in the two directions
        // can't cancel out.
        ExpectNear(HsvToRgb(c.hsv), c.rgb);
    }
    // A hue of 1 is red again, and a value above 1 is not clamped.
    ExpectNear(HsvToRgb({1, 1, 1}), {1, 0, 0, 1});
    ExpectNear(HsvToRgb({0, 0, 1.5f}, 0.25f), {1.5f, 1.5f, 1.5f, 0.25f});
}

TEST(ColorConversionTest, HexIsExactlySixDigits) {
    EXPECT_EQ(ToHexRgb(*ParseHexRgb("1a2B3c")), "1A2B3C");
    // Hex 80 is 128, hence 128 / 255. Six digits carry no alpha, so the parsed colour is opaque.
    ExpectNear(*ParseHexRgb("FF8000"), {1, 128 / 255.0f, 0, 1});
    // The last two are six characters long, so a length check alone would let them pass: the space
    // and the x must be refused as non-digits.
    for (const char* bad : {"", "12345", "1234567", "#12345", "GG0000", "12 456", "0x1234"})
        EXPECT_FALSE(ParseHexRgb(bad)) << bad;
    // Out-of-range channels are clamped when written.
    EXPECT_EQ(ToHexRgb({1.5f, -1, 0.5f, 1}), "FF0080");
}

// A picker on a 1000 x 1000 screen, one canvas unit a pixel.
struct PickerFixture {
    // Members are built in the order declared: the canvas follows the screen it lies on, and the
    // picker needs the canvas's transform.
    UiScreen ui{1000, 1000};
    Canvas& canvas = CreateCanvas("C", 0, {1000, 1000}, 0);
    ColorPicker& picker =
        BuildColorPicker(canvas.GetTransform(), "Test/Picker", {"OK", "Cancel", "Not a colour"});
    std::vector<Color> changes;
    std::vector<Color> confirmed;
    int cancels = 0;

    // The handlers are attached before the first SetColor, so a test can tell that setting a
    // colour from code reports no change. They capture this, so a fixture must not be copied or
    // moved.
    PickerFixture() {
        picker.onColorChanged.Subscribe([this](Color c) { changes.push_back(c); });
        picker.onConfirm.Subscribe([this](Color c) { confirmed.push_back(c); });
        picker.onCancel.Subscribe([this] { ++cancels; });
        // The half alpha lets later tests see whether an edit keeps it. The channels are 51, 102
        // and 204 out of 255, which read as 3366CC in hex.
        picker.SetColor({0.2f, 0.4f, 0.8f, 0.5f});
        ui.person->Frames(2);
    }
    // The name may be a path such as Recent/Recent0. It must exist, because the result of Find is
    // used directly.
    Rect ScreenRectOf(const char* child) {
        return picker.GetTransform().Find(child)->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    }
    // Fractions run from 0 at the left and bottom to 1 at the right and top. Values outside that
    // range give points outside the child, which the drag test uses.
    Vector2 At(const char* child, float x, float y) {
        const Rect r = ScreenRectOf(child);
        return {r.x + r.width * x, r.y + r.height * y};
    }
    InputField& Hex() { return *picker.hexField; }
};

TEST(ColorPickerTest, TheSquareAndTheBarSetTheColourUnderThePointerAndKeepTheAlpha) {
    PickerFixture f;
    EXPECT_TRUE(f.changes.empty());  // the initial colour is no change
    EXPECT_EQ(f.Hex().GetText(), "3366CC");

    f.ui.person->Tap(f.At("Hue", 0.5f, 1 / 3.0f + 0.001f));  // green
    // Saturation grows to the right and value upwards, so the top-right corner is the pure hue.
    // The 0.001 keeps the tap inside the square, and the wider tolerance below absorbs it.
    f.ui.person->Tap(f.At("Square", 1.0f - 0.001f, 1.0f - 0.001f));
    ASSERT_FALSE(f.changes.empty());
    ExpectNear(f.picker.GetColor(), {0, 1, 0, 0.5f}, 0.02f);
    EXPECT_EQ(f.changes.back(), f.picker.GetColor());

    // A drag past the square's edge stays on its edge (no saturation, value).
    f.ui.person->Drag(f.At("Square", 0.5f, 0.5f), f.At("Square", -2, 0.5f), 5, true);
    // Compared exactly, since the pointer ends two widths left of the square and saturation has to
    // be clamped to 0, not just come near it.
    EXPECT_EQ(f.picker.GetHsv().s, 0.0f);
    EXPECT_NEAR(f.picker.GetHsv().v, 0.5f, 0.01f);
    f.ui.person->Frames();
    EXPECT_EQ(f.picker.squareMarker->anchorMin.x, 0.0f);
}

TEST(ColorPickerTest, TheHexFieldTakesSixDigitsAndRefusesOtherTextWithAMessage) {
    PickerFixture f;
    f.ui.person->Tap(f.At("Hex", 0.5f, 0.5f));
    ASSERT_TRUE(f.Hex().IsEditing());
    // Emptied first, so that the typed characters are the whole text.
    f.Hex().SetText("");
    f.ui.person->Type("zz");
    EXPECT_TRUE(f.picker.IsShowingMessage());
    EXPECT_EQ(f.picker.message->GetText(), "Not a colour");
    EXPECT_TRUE(f.changes.empty());
    // Enter on text that is not a colour keeps the colour and shows it again.
    f.ui.person->KeyPress(Key::Return);
    EXPECT_TRUE(f.picker.IsShowingMessage());
    EXPECT_EQ(f.Hex().GetText(), "3366CC");
    ExpectNear(f.picker.GetColor(), {0.2f, 0.4f, 0.8f, 0.5f}, 1e-5f);

    f.ui.person->Tap(f.At("Hex", 0.5f, 0.5f));
    f.Hex().SetText("");
    f.ui.person->Type("ff8000");
    EXPECT_FALSE(f.picker.IsShowingMessage());
    // Six keystrokes give one change: the shorter texts along the way are not colours, and only
    // the sixth digit completes one.
    ASSERT_EQ(f.changes.size(), 1u);
    ExpectNear(f.changes[0], {1, 128 / 255.0f, 0, 0.5f}, 1e-5f);
    f.ui.person->KeyPress(Key::Return);
    EXPECT_EQ(f.Hex().GetText(), "FF8000");
    EXPECT_EQ(f.changes.size(), 1u);  // Enter on the same colour changes nothing
}

TEST(ColorPickerTest, KeysStepTheFocusedFieldEnterConfirmsEscapeCancels) {
    PickerFixture f;
    // The tap gives the square the focus and starts from its middle, leaving room for a step
    // either way without meeting an edge.
    f.ui.person->Tap(f.At("Square", 0.5f, 0.5f));
    const Hsv start = f.picker.GetHsv();
    f.ui.person->KeyPress(Key::RightArrow);
    f.ui.person->KeyPress(Key::DownArrow);
    EXPECT_NEAR(f.picker.GetHsv().s, start.s + ColorPickerControl::KEY_STEP, 1e-5f);
    EXPECT_NEAR(f.picker.GetHsv().v, start.v - ColorPickerControl::KEY_STEP, 1e-5f);
    // The hue wraps below 0.
    f.ui.person->Tap(f.At("Hue", 0.5f, 0.001f));
    // The hue starts just above 0, so one step down goes negative and must come back just under 1
    // instead of stopping at 0.
    f.ui.person->KeyPress(Key::DownArrow);
    EXPECT_GT(f.picker.GetHsv().h, 0.9f);
    f.ui.person->KeyPress(Key::Return);
    ASSERT_EQ(f.confirmed.size(), 1u);
    EXPECT_EQ(f.confirmed[0], f.picker.GetColor());
    f.ui.person->KeyPress(Key::Escape);
    EXPECT_EQ(f.cancels, 1);
}

TEST(ColorPickerTest, EscapeWithNoFieldFocusedCancelsAndTheButtonsConfirmAndCancel) {
    PickerFixture f;
    f.ui.person->KeyPress(Key::Escape);
    EXPECT_EQ(f.cancels, 1);
    f.ui.person->Tap(f.At("Cancel", 0.5f, 0.5f));
    // Cancelling leaves the picker working: a second cancel is counted, and Confirm still reports
    // afterwards.
    EXPECT_EQ(f.cancels, 2);
    f.ui.person->Tap(f.At("Confirm", 0.5f, 0.5f));
    EXPECT_EQ(f.confirmed.size(), 1u);
}

TEST(ColorPickerTest, ConfirmedColoursBecomeRecentNewestFirstWithoutRepeats) {
    PickerFixture f;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    f.picker.SetColor(red);
    f.picker.Confirm();
    f.picker.SetColor(blue);
    f.picker.Confirm();
    // Confirming red again moves its entry to the front instead of adding a third.
    f.picker.SetColor(red);
    f.picker.Confirm();
    ASSERT_EQ(f.picker.RecentColors().size(), 2u);
    EXPECT_EQ(f.picker.RecentColors()[0], red);
    EXPECT_EQ(f.picker.RecentColors()[1], blue);
    // Twelve different colours on top of the two already there overfill the list, which must stop
    // at MAX_RECENT.
    for (int i = 0; i < 12; ++i) {
        f.picker.SetColor({i / 12.0f, 0.5f, 0.5f, 1});
        f.picker.Confirm();
    }
    EXPECT_EQ(f.picker.RecentColors().size(), ColorPicker::MAX_RECENT);
    EXPECT_FALSE(f.picker.recentButtons.back()->GetGameObject().GetComponent<Button>() == nullptr);

    // Tapping a recent colour picks it (and reports it); empty places take no taps.
    f.picker.SetRecentColors({blue});
    f.ui.person->Frames();
    // Forgets earlier reports, so the single change counted below comes from the tap.
    f.changes.clear();
    f.ui.person->Tap(f.At("Recent/Recent0", 0.5f, 0.5f));
    ASSERT_EQ(f.changes.size(), 1u);
    ExpectNear(f.changes[0], blue);
    EXPECT_FALSE(f.picker.recentButtons[1]->IsInteractable());
}

TEST(ColorPickerTest, AGreyKeepsTheHueThePlayerHad) {
    PickerFixture f;
    f.picker.SetHue(0.5f);
    // Converting grey to HSV gives hue 0, as in the table above. The picker must keep its own 0.5
    // instead, or the hue would jump to red.
    f.picker.SubmitHex("808080");
    EXPECT_EQ(f.picker.GetHsv().h, 0.5f);
    EXPECT_EQ(f.picker.GetHsv().s, 0.0f);
}

}  // namespace
}  // namespace sw::ui

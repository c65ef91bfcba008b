/*
 * Follows text from bytes to glyphs: UTF-8 decoding, colour tags, font coverage, then wrapping,
 * size fitting and the glyph atlas. The decoding and tag tests call plain functions and compare
 * values. The layout tests first make a UiScreen, whose constructor sets the screen size and whose
 * destructor destroys the objects made in its world. FontLibrary and UiAtlas are shared instances,
 * so what one test loads into them may still be there for the next.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/utf8.h"

namespace sw::ui {
namespace {

using testing::UiScreen;

TEST(Utf8Test, BadBytesReadAsReplacementCharactersOneEach) {
    struct Case {
        std::string text;
        std::u32string expect;
    };
    // One U+FFFD stands for one bad byte, so the two overlong bytes give two and the three
    // surrogate bytes give three. Decoding goes on right after a bad byte, which keeps the "a"
    // behind \xFF. That literal is split in two because a hex escape would otherwise take the "a"
    // as another hex digit.
    const Case cases[] = {
        {"a\xC3\xA9", U"a\u00E9"},
        {"\xE3\x83\x91", U"\u30D1"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xFF"
         "a",
         U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (const CodePoint& p : DecodeUtf8(c.text)) got += p.value;
        EXPECT_EQ(got, c.expect) << c.text;
    }
    // The "a" is byte 0 and the three-byte character fills bytes 1 to 3, so a step back from 4
    // lands on 1 and a step forward from 1 lands on 4.
    EXPECT_EQ(PreviousBoundary("a\xE3\x83\x91", 4), 1u);
    EXPECT_EQ(NextBoundary("a\xE3\x83\x91", 1), 4u);
}

TEST(RichTextTest, ColourTagsColourTheirSpanAndAnythingElseShowsAsTyped) {
    // The inner tag wins while it is open, and its close brings back the outer one. ColorAt counts
    // in the plain text, where b is 1 and c is 2, not in the tagged source.
    const RichText r = ParseRichText("a<color=#ff0000>b<color=#00ff0080>c</color></color>d");
    EXPECT_EQ(r.plain, "abcd");
    const Color base{0, 0, 1, 1};
    EXPECT_EQ(r.ColorAt(0, base), base);
    EXPECT_EQ(r.ColorAt(1, base), (Color{1, 0, 0, 1}));
    EXPECT_NEAR(r.ColorAt(2, base).g, 1.0f, 1e-6f);
    // The optional last pair of digits is alpha: 0x80 is 128 of 255, about 0.5.
    EXPECT_NEAR(r.ColorAt(2, base).a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(r.ColorAt(3, base), base);
    // Malformed or unknown tags, and a close without an open, are text.
    for (const char* literal : {"<color=red>x", "<color=#12345>x", "<b>x</b>", "x</color>", "<color=#ff0000"})
        EXPECT_EQ(ParseRichText(literal).plain, literal);
}

TEST(RichTextTest, PlayerTextShowsAsTypedAndColoursNothingAroundIt) {
    for (const char* name : {"<color=#ff0000>x", "</color>y", "a</noparse>b<color=#00ff00>", "plain"}) {
        const std::string escaped = EscapeRichText(name);
        const RichText r = ParseRichText("<color=#0000ff>by " + escaped + " !</color>");
        EXPECT_EQ(r.plain, std::string("by ") + name + " !");
        // A single span means the name opened no colour of its own. Its end at the end of the
        // plain text means a "</color>" in the name did not close the outer tag early.
        ASSERT_EQ(r.spans.size(), 1u) << name;
        EXPECT_EQ(r.spans[0].end, r.plain.size());
    }
}

TEST(FontLibraryTest, CoverageLooksAtTheMainFontAndItsFallback) {
    FontLibrary& fonts = FontLibrary::Instance();
    ASSERT_TRUE(fonts.HasFace(FontFamily::Sans)) << "fonts-noto-core is missing: run scripts/install-deps";
    EXPECT_TRUE(fonts.CanDisplay("Joueur_42 é ñ ç ã"));
    EXPECT_TRUE(fonts.CanDisplay("プレイヤー漢字"));   // from the fallback
    EXPECT_TRUE(fonts.CanDisplay("a\xE2\x80\x8B<b"));  // a zero-width mark needs no glyph
    EXPECT_EQ(fonts.MissingCharacters("ok \xF0\x9F\x98\x80 \xEA\xB0\x80"), U"\U0001F600\uAC00");
    // Every icon value has its glyph in the icon font.
    for (char c = 'A'; c < 'A' + 35; ++c)
        EXPECT_TRUE(fonts.CanDisplay(std::string(1, c), FontFamily::Icons)) << c;
}

TEST(TextTest, WrapsAtSpacesAndBetweenJapaneseCharactersWithinItsWidth) {
    UiScreen screen;
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    // The line counts are lower bounds, since the exact breaks depend on the font's widths. Where
    // one line is expected, the count must match exactly.
    const Case cases[] = {
        {"short", 1000, 1},
        {"one two three four five six seven", 200, 3},
        {"日本語の文章は空白がなくても折り返されます", 300, 3},
        {"first\nsecond", 1000, 2},
        {"Averyveryverylongwordwithoutanyspace", 150, 3},  // cut where it must be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text text(c.text, 36);
        text.LayoutFor({c.width, 1000});
        EXPECT_GE(text.LineCount(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(text.LineCount(), 1);
        }
        EXPECT_LE(text.PreferredSize().x, c.width + 0.5f);
    }
}

TEST(TextTest, AutoSizeFindsTheLargestSizeThatFits) {
    UiScreen screen;
    Text text("Recommencer le puzzle", 36);
    // Without wrapping the text cannot break to fit, so a narrow box has to shrink the font.
    text.SetWrap(false);
    text.SetAutoSize(true, 10, 80);
    text.LayoutFor({2000, 60});
    const float roomy = text.ShownFontSize();
    EXPECT_LE(roomy, 80);
    EXPECT_GT(roomy, 30);  // limited by the height alone
    // The height is still 60, so the smaller size comes from the width alone.
    text.LayoutFor({200, 60});
    EXPECT_LT(text.ShownFontSize(), roomy);
    EXPECT_LE(text.PreferredSize().x, 200.5f);
    text.LayoutFor({5, 5});
    EXPECT_EQ(text.ShownFontSize(), 10);  // nothing fits: the minimum
}

TEST(TextTest, AGlyphAtlasPageNeverPassesItsBound) {
    UiScreen screen;
    UiAtlas& atlas = UiAtlas::Instance();
    // Many sizes of many Japanese characters: far more than fit.
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) AppendUtf8(many, c);
    // Five sizes, 40 to 200, each on a canvas of its own. The canvases live until the screen is
    // destroyed, so the earlier texts still exist when the later ones ask for glyphs.
    for (int size = 40; size <= 200; size += 40) {
        Text text(many, static_cast<float>(size));
        Canvas& canvas = CreateCanvas("C" + std::to_string(size), 0, {1280, 720}, 0);
        engine::GameObject& w = CreateWidget(canvas.GetTransform(), "T");
        Rt(w).Stretch();
        w.AddComponent<Text>(text);
        canvas.Layout();
        // Checked after each size and not once at the end, so a bound passed halfway is caught
        // too.
        EXPECT_LE(atlas.Bytes(), UiAtlas::MAX_BYTES);
        for (const auto& page : atlas.Pages()) EXPECT_LE(page.size, UiAtlas::MAX_PAGE_SIZE);
    }
}

}  // namespace
}  // namespace sw::ui

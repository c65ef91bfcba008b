/*
 * Checks that the puzzle screen's widgets repaint from the theme manager: the display is built
 * over a small board, the light and then the dark theme is put in place, and after each refresh
 * the widgets' colours are compared with that theme's own.
 */
#include <gtest/gtest.h>

#include "input/input_test_support.h"
#include "menus/puzzle_hud.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "themes/default_themes.h"
#include "themes/theme_manager.h"

namespace sw {
namespace {

// The head-up display wears the current theme and follows it when it changes.
TEST(PuzzleHudTheme, PanelsButtonsAndTextsTakeTheThemesColours) {
    testing::InputBoard screen{{"P.."}};
    PuzzleHud& hud = PuzzleHud::Build();
    screen.Person().Frames(2);
    ASSERT_NE(ThemeManager::Instance, nullptr);
    for (const auto& theme : {DefaultThemes::Light(), DefaultThemes::Dark()}) {
        // Set before the refresh, so that the colours read below belong to this pass; the expected
        // ones come from the original theme, not from this copy.
        ThemeManager::Instance->m_currentTheme = theme->GetCopy();
        ThemeManager::Instance->RefreshVisuals(nullptr);
        const Theme& t = *theme;
        const auto* button = hud._resetButton->GetGameObject().GetComponent<ui::Image>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetColor(), t.UiButtonColorWithTint());
        EXPECT_EQ(hud._resetLabel->GetColor(), t.UiContentColorWithTint());
        EXPECT_EQ(hud._title->GetColor(), t.UiContentColorWithTint());
        EXPECT_EQ(hud._status->GetColor(), t.UiAccentColorWithTint());
        const auto* panel = hud._title->GetTransform().Parent()->GetGameObject().GetComponent<ui::Image>();
        ASSERT_NE(panel, nullptr);
        // Only red, green and blue come from the theme here: the panel's opacity is expected to be
        // 0.92 under both themes.
        const engine::Color background = t.UiBackgroundColorWithTint();
        EXPECT_EQ(panel->GetColor(), (engine::Color{background.r, background.g, background.b, 0.92f}));
    }
}

}  // namespace
}  // namespace sw

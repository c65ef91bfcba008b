/*
 * Tests the popup prompt, badge, icon text, obstacle filter button and generic button one at a
 * time on a bare UI screen, without a game. The tests create the widget, fill in its public fields
 * by hand where a scene would have done so, act on it and run a number of frames to reach a known
 * point of its animation. Frame counts therefore matter: a popup needs its slide to finish before
 * its buttons react, and a pulse is looked at once midway and once after its end.
 */
#include <gtest/gtest.h>

#include "menus/badge.h"
#include "menus/generic_button.h"
#include "menus/obstacle_filter_button.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_test_support.h"
#include "ui/text_icon.h"

namespace sw {
namespace {

using testing::UiScreen;

// A screen with two popups to play against each other. The screen is declared first because
// members are built in that order and the popups are placed on it.
struct Popups {
    UiScreen screen{720, 1280};
    PopupPrompt& info = PopupPrompt::Build("Info", false);
    PopupPrompt& question = PopupPrompt::Build("Question", true, PopupPrompt::AppearFrom::Left);
    void Frames(int n = 1) { screen.person->Frames(n); }
    // Taps the centre of a widget.
    void Tap(const engine::GameObject& object) {
        // Uses the rectangle where the widget is at this moment, so a popup should have finished
        // its slide before one of its buttons is tapped.
        const ui::Rect r = object.GetComponent<ui::RectTransform>()->ScreenRect();
        screen.person->Tap(r.Center());
    }
};

TEST(PopupPromptTest, OnlyOnePopupIsVisibleAndItsButtonsWaitForTheSlide) {
    Popups p;
    p.Frames();
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
    p.info.Show();
    EXPECT_EQ(PopupPrompt::VisiblePopup(), &p.info);
    // Visible at once, but the buttons stay off while the popup slides in. At 30 frames for 0.3 s,
    // a frame lasts 10 ms.
    EXPECT_FALSE(p.info.ElementsInteractable());
    p.Frames(30);  // 0.3 s
    EXPECT_TRUE(p.info.ElementsInteractable());
    p.question.Show();
    EXPECT_EQ(PopupPrompt::VisiblePopup(), &p.question);
    // Showing the second popup takes over from the first without a call to Hide.
    EXPECT_FALSE(p.info.ElementsInteractable());
    p.Frames(30);
    p.question.Hide();
    // No frames run in between: a popup stops counting as visible as soon as Hide is called, not
    // at the end of its slide.
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
}

TEST(PopupPromptTest, ATapOutsideDeclinesUnlessItMayNotAndAcceptStillCloses) {
    Popups p;
    int accepted = 0, declined = 0;
    p.question.m_acceptPrompt = [&accepted] { ++accepted; };
    p.question.m_declinePrompt = [&declined] { ++declined; };
    p.Frames();
    p.question.SetCannotBeClosedByClickingOutside(true);
    p.question.Show();
    p.Frames(30);
    p.screen.person->Tap({20, 20});  // on the backdrop
    // Escape follows the same rule as the backdrop: with the flag set, neither closes the popup
    // nor calls the decline callback.
    p.screen.person->KeyPress(engine::Key::Escape);
    EXPECT_TRUE(PopupPrompt::HasVisiblePopup());
    EXPECT_EQ(declined, 0);
    p.Tap(p.question._acceptButton->GetGameObject());
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());

    // The same popup is used again, which shows that the flag can be taken back and that a closed
    // popup can be shown once more.
    p.question.SetCannotBeClosedByClickingOutside(false);
    p.question.Show();
    p.Frames(30);
    p.screen.person->Tap({20, 20});
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(PopupPrompt::HasVisiblePopup());
    // Hidden, the backdrop takes no more taps.
    p.Frames(30);
    EXPECT_FALSE(ui::EventSystem::IsPointerOverUi({20, 20}));
}

TEST(PopupPromptTest, EnterAcceptsTheVisiblePopupAndItsTextIsTheKeysText) {
    Popups p;
    int accepted = 0;
    p.info.m_acceptPrompt = [&accepted] { ++accepted; };
    p.info.SetPromptText("UI/Solve puzzles first");
    p.Frames();
    p.info.Show(false);
    p.Frames(30);
    p.screen.person->KeyPress(engine::Key::Return);
    EXPECT_EQ(accepted, 1);
    // Checks just that the key led to some text, so the wording can change freely.
    EXPECT_FALSE(p.info._promptText->GetText().empty());
}

TEST(SmallWidgetsTest, ABadgeHidesAtZeroAndShowsItsCountWithAPulse) {
    UiScreen screen;
    ui::Canvas& canvas = ui::CreateCanvas("C");
    engine::GameObject& object = ui::CreateWidget(canvas.GetTransform(), "Badge");
    Badge* badge = object.AddComponent<Badge>();
    badge->_countText = &ui::AddText(ui::CreateWidget(object.GetTransform(), "Count"), "");
    // A new badge hides its object before any count is set.
    EXPECT_FALSE(object.ActiveSelf());
    badge->SetCount(3);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_EQ(badge->_countText->GetText(), "3");
    screen.person->Frames(6);
    // Six frames in, the pulse is under way and the badge is larger than normal. Twelve more
    // frames bring it back to a scale of exactly 1.
    EXPECT_GT(object.GetTransform().LocalScale().x, 1.0f);
    screen.person->Frames(12);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1.0f);
    badge->SetCount(0);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST(SmallWidgetsTest, IconsAreOneCharacterOfTheIconFont) {
    UiScreen screen;
    engine::GameObject* object = engine::CreateGameObject("Icon");
    ui::Text& text = ui::AddText(*object, "");
    TextIcon* icon = object->AddComponent<TextIcon>();
    icon->SetIcon(TextIcon::Icon::Star);
    EXPECT_EQ(text.GetText(), "`");  // the grave accent, 96
    icon->SetIcon(TextIcon::Icon::Ad);
    EXPECT_EQ(text.GetText(), "A");
    icon->SetIcon(TextIcon::Icon::Profile);
    EXPECT_EQ(text.GetText(), "c");
    EXPECT_EQ(text.Family(), ui::FontFamily::Icons);
    // The number 35 has no icon. The text must become empty and not keep the c of the icon before.
    icon->SetIcon(static_cast<TextIcon::Icon>(35));
    EXPECT_EQ(text.GetText(), "");
}

TEST(SmallWidgetsTest, AnObstacleFilterCyclesThroughItsThreeStates) {
    UiScreen screen;
    engine::GameObject* object = engine::CreateGameObject("Filter");
    ObstacleFilterButton* filter = object->AddComponent<ObstacleFilterButton>();
    filter->_iconBackground = &ui::AddImage(*object, "Circle", {0, 0, 0, 0.5f});
    engine::GameObject* iconObject = engine::CreateGameObject("Icon", &object->GetTransform());
    ui::Text& glyph = ui::AddText(*iconObject, "");
    filter->_textIcon = iconObject->AddComponent<TextIcon>();
    // The fields were filled in after the component was added, so the look has to be brought in
    // line with the state by hand.
    filter->Refresh();
    struct Step {
        ObstacleFilterButton::FilterType type;
        bool iconShown;
        std::string icon;
        engine::Color background;
    };
    // The states after one, two and three clicks. The third hides the icon but leaves the
    // background in the accent colour of the second.
    const Step steps[] = {
        {ObstacleFilterButton::FilterType::Exclude, true, "D", filter->_buttonColor},
        {ObstacleFilterButton::FilterType::Include, true, "B", filter->_accentColor},
        {ObstacleFilterButton::FilterType::DoesntCare, false, "", filter->_accentColor},
    };
    for (const Step& s : steps) {
        filter->ChangeFilter();
        EXPECT_EQ(filter->Filter, s.type);
        EXPECT_EQ(glyph.Enabled(), s.iconShown);
        // In the state without an icon the glyph is switched off, so whatever text it holds does
        // not matter.
        if (s.iconShown) {
            EXPECT_EQ(glyph.GetText(), s.icon);
        }
        // Red, green and blue come from the button's colour, while the alpha stays at the 0.5 the
        // image was created with.
        engine::Color expected = s.background;
        expected.a = 0.5f;  // the background keeps its own alpha
        EXPECT_EQ(filter->_iconBackground->GetColor(), expected);
    }
}

TEST(SmallWidgetsTest, AGenericButtonPulsesAndWithoutABackgroundSaysSo) {
    UiScreen screen;
    engine::GameObject* object = engine::CreateGameObject("Play");
    GenericButton* button = object->AddComponent<GenericButton>();
    button->OnClick();
    screen.person->Frames(6);
    EXPECT_GT(object->GetTransform().LocalScale().x, 1.0f);
    button->OnClick();  // a second click starts over
    // The first pulse was six frames in when the second click came. Thirteen frames after that
    // click the scale must be back at exactly 1, with nothing left over from the interrupted
    // pulse.
    screen.person->Frames(13);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 1.0f);
    // No background was ever given to this button, so setting its colour must end in a logged
    // error that names the object, here Play.
    engine::LogCapture log(true);
    button->SetBackgroundColor({1, 0, 0, 1});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No theme UI element on the background of Play"));
}

}  // namespace
}  // namespace sw

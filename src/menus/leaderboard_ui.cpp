/*
 * Builds the leaderboard pop-up and draws what the Leaderboard component reports. Clicks on the
 * counter and page buttons go to that component, which answers through onRefresh with a view;
 * OnRefresh then fills the rows, the page text and the arrow buttons from it. A row animates by
 * itself: it folds its texts to zero height, swaps them when the fold ends and opens them again.
 * When loading fails, the pop-up hides and the info prompt passed to Build opens instead.
 */
#include "menus/leaderboard_ui.h"

#include "menus/fit_to_screen.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

using ui::Rt;
using ThemeColor = ThemeUiElement::ThemeColor;

namespace {

// This array and the next follow the order of FIELDS in the header: button k shows entry k of both
// and queries FIELDS[k]. Reordering one means reordering all three.
constexpr std::array<const char*, 4> COUNTER_KEYS = {"UI/Online stars", "UI/Puzzles solved",
                                                     "UI/Puzzle creators", "UI/Theme creators"};
constexpr std::array<TextIcon::Icon, 4> COUNTER_ICONS = {TextIcon::Icon::Star, TextIcon::Icon::Check,
                                                         TextIcon::Icon::Puzzle, TextIcon::Icon::Theme};
constexpr engine::Color CHOSEN{1.0f, 0.78f, 0.25f, 1};
constexpr engine::Color NOT_CHOSEN{0.86f, 0.88f, 0.93f, 1};

}  // namespace

// Squeezes the texts to zero height, then calls `then`. The callback hangs on the first text's
// tween alone, because the three tweens last equally long and one call replaces all the texts.
// Without a first text there is no tween to carry it, so it runs at once.
void LeaderboardEntry::Fold(float duration, std::function<void()> then) {
    for (std::size_t k = 0; k < _texts.size(); ++k) {
        // Stops an earlier Show or Hide still in motion, so that two tweens do not pull at the
        // same scale.
        _tweens[k].Kill();
        if (_texts[k] == nullptr)
            continue;
        engine::Transform& t = _texts[k]->GetGameObject().GetTransform();
        const engine::Vector3 scale = t.LocalScale();
        _tweens[k] = engine::DOScale(t, {scale.x, 0.0f, scale.z}, duration);
        if (k == 0 && then)
            _tweens[k].OnComplete(then);
    }
    if (_texts[0] == nullptr && then)
        then();
}

void LeaderboardEntry::Show(int position, const std::string& username, int score) {
    _shown = true;
    // The fold takes time in proportion to how far the row is open: fully open it lasts 1 * 0.25 *
    // 0.5 = 0.125 s, already shut 0 s.
    const float current = _texts[0] != nullptr ? _texts[0]->GetGameObject().GetTransform().LocalScale().y : 0;
    // The lambda holds its own copies of the values, since the view they came from may be gone
    // when the fold ends.
    Fold(current * SHOW_DURATION * 0.5f, [this, position, username, score] {
        const std::array<std::string, 3> values = {std::to_string(position) + ".", username,
                                                   std::to_string(score)};
        for (std::size_t k = 0; k < _texts.size(); ++k) {
            if (_texts[k] == nullptr)
                continue;
            _texts[k]->SetText(values[k]);
            engine::Transform& t = _texts[k]->GetGameObject().GetTransform();
            // Takes the slot of the finished fold tween, so the next Fold or OnDestroy can stop
            // the opening too.
            _tweens[k] = engine::DOScale(t, {1, 1, 1}, SHOW_DURATION * 0.5f);
        }
    });
}

void LeaderboardEntry::Hide() {
    // Cleared at once, so the text getters answer "" while the old texts are still folding away.
    _shown = false;
    const float current = _texts[0] != nullptr ? _texts[0]->GetGameObject().GetTransform().LocalScale().y : 0;
    Fold(current * SHOW_DURATION * 0.5f, [this] {
        for (ui::Text* text : _texts)
            if (text != nullptr)
                text->SetText("");
    });
}

std::string LeaderboardEntry::PositionText() const {
    return _shown && _texts[0] != nullptr ? _texts[0]->GetText() : "";
}
std::string LeaderboardEntry::UsernameText() const {
    return _shown && _texts[1] != nullptr ? _texts[1]->GetText() : "";
}
std::string LeaderboardEntry::ScoreText() const {
    return _shown && _texts[2] != nullptr ? _texts[2]->GetText() : "";
}

void LeaderboardEntry::OnDestroy() {
    // The callbacks capture the entry, so no tween may run on after it.
    for (engine::Tween& tween : _tweens) tween.Kill();
}

LeaderboardUI& LeaderboardUI::Build(PopupPrompt& failedInfo) {
    PopupPrompt& popup = PopupPrompt::Build("Leaderboard", false);
    popup.SetPromptText("UI/Leaderboards");
    engine::GameObject& body = menu_widgets::OptionPanel(popup, 1500);
    popup._panel->AddComponent<FitToScreen>()->height = 1500;
    LeaderboardUI* l = body.AddComponent<LeaderboardUI>();
    l->_popup = &popup;
    l->_failedInfo = &failedInfo;
    l->_leaderboard = body.AddComponent<Leaderboard>();
    engine::Transform& t = body.GetTransform();

    // The four counters, a button each with its icon and name.
    engine::GameObject& counters = ui::CreateWidget(t, "Counters");
    Rt(counters).Stretch({0, 0.8f}, {1, 1}, {0, 0}, {0, 0});
    for (int k = 0; k < 4; ++k) {
        engine::GameObject& cell = ui::CreateWidget(counters.GetTransform(), "Counter" + std::to_string(k));
        // Counter k takes the anchors k/4 to (k + 1)/4 of the width; counter 1 spans 0.25 to 0.5.
        Rt(cell).Stretch({k / 4.0f, 0}, {(k + 1) / 4.0f, 1}, {6, 6}, {6, 6});
        l->_counterBackgrounds[static_cast<std::size_t>(k)] =
            &ui::AddImage(cell, "Rounded", NOT_CHOSEN, true);
        ui::Button* button = cell.AddComponent<ui::Button>();
        button->id = std::string(COUNTER_ID) + std::to_string(k);
        engine::GameObject& icon = ui::CreateWidget(cell.GetTransform(), "Icon");
        Rt(icon).Stretch({0, 0.45f}, {1, 1}, {0, 8}, {0, 0});
        menu_widgets::IconLabel(icon, COUNTER_ICONS[static_cast<std::size_t>(k)], 64);
        engine::GameObject& name = ui::CreateWidget(cell.GetTransform(), "Name");
        Rt(name).Stretch({0, 0}, {1, 0.45f}, {6, 6}, {6, 0});
        menu_widgets::KeyLabel(name, COUNTER_KEYS[static_cast<std::size_t>(k)], 28).SetAutoSize(true, 12, 28);
        button->onClick.Subscribe([l, k] {
            // The highlight moves with the click and does not depend on the query's answer.
            l->SetSelectedQueryButton(k);
            l->_leaderboard->StartNewQuery(FIELDS[static_cast<std::size_t>(k)]);
        });
        l->_counterButtons[static_cast<std::size_t>(k)] = button;
        popup._interactableElements.push_back(button);
    }

    // Five rows: rank, name, score.
    engine::GameObject& rows = ui::CreateWidget(t, "Rows");
    Rt(rows).Stretch({0, 0.16f}, {1, 0.78f}, {0, 0}, {0, 0});
    for (int r = 0; r < Leaderboard::PLAYERS_BY_PAGE; ++r) {
        engine::GameObject& row = ui::CreateWidget(rows.GetTransform(), "Row" + std::to_string(r));
        // Anchors grow upwards while rows count down: row 0 spans 0.8 to 1, row 4 spans 0 to 0.2.
        // The divisor 5 has to match PLAYERS_BY_PAGE.
        const float top = 1.0f - r / 5.0f, bottom = 1.0f - (r + 1) / 5.0f;
        Rt(row).Stretch({0, bottom}, {1, top}, {0, 6}, {0, 6});
        ui::AddImage(row, "Rounded", {1, 1, 1, 0.35f}, true);
        LeaderboardEntry* entry = row.AddComponent<LeaderboardEntry>();
        const std::string prefix = std::string(ROW_ID) + std::to_string(r);
        const std::array<std::pair<float, float>, 3> spans = {{{0.0f, 0.16f}, {0.16f, 0.74f}, {0.74f, 1.0f}}};
        const std::array<const char*, 3> names = {"Position", "Username", "Score"};
        const std::array<ui::HorizontalAlign, 3> aligns = {
            ui::HorizontalAlign::Right, ui::HorizontalAlign::Left, ui::HorizontalAlign::Right};
        for (std::size_t k = 0; k < 3; ++k) {
            engine::GameObject& cell = ui::CreateWidget(row.GetTransform(), names[k]);
            Rt(cell).Stretch({spans[k].first, 0}, {spans[k].second, 1}, {16, 0}, {16, 0});
            Rt(cell).id = prefix + "/" + names[k];
            ui::Text& text = ui::AddText(cell, "", 48, menu_widgets::INK, aligns[k]);
            text.SetAutoSize(true, 18, 48);
            text.SetWrap(false);
            Themed(cell, ThemeColor::Content);
            // Starts folded shut like a hidden row, so the first Show has nothing to fold and
            // simply opens it.
            cell.GetTransform().SetLocalScale({1, 0, 1});
            entry->_texts[k] = &text;
        }
        l->_entries[static_cast<std::size_t>(r)] = entry;
    }

    // The page bar.
    engine::GameObject& bar = ui::CreateWidget(t, "PageBar");
    Rt(bar).Stretch({0, 0}, {1, 0.14f}, {0, 0}, {0, 0});
    l->_previousButton = &menu_widgets::ArrowButton(bar.GetTransform(), "Previous", PREVIOUS_ID, false);
    Rt(l->_previousButton->GetGameObject()).Pin({0.5f, 0.5f}, {-230, 0}, {130, 130});
    l->_previousButton->onClick.Subscribe([l] { l->_leaderboard->PreviousPage(); });
    l->_nextButton = &menu_widgets::ArrowButton(bar.GetTransform(), "Next", NEXT_ID, true);
    Rt(l->_nextButton->GetGameObject()).Pin({0.5f, 0.5f}, {230, 0}, {130, 130});
    l->_nextButton->onClick.Subscribe([l] { l->_leaderboard->NextPage(); });
    engine::GameObject& page = ui::CreateWidget(bar.GetTransform(), "Page");
    Rt(page).Pin({0.5f, 0.5f}, {0, 0}, {300, 120});
    Rt(page).id = PAGE_ID;
    l->_pageText = &ui::AddText(page, "1 / -", 56, menu_widgets::INK);
    l->_pageText->SetWrap(false);
    Themed(page, ThemeColor::Content);
    popup._interactableElements.push_back(l->_previousButton);
    popup._interactableElements.push_back(l->_nextButton);

    l->_leaderboard->onRefresh = [l](const Leaderboard::View& view) { l->OnRefresh(view); };
    l->_leaderboard->onFailed = [l] {
        // The pop-up leaves before the message opens, so the two do not stand on the screen
        // together.
        l->_popup->Hide();
        l->_failedInfo->SetPromptText("UI/Leaderboard loading failed");
        l->_failedInfo->Show();
    };
    return *l;
}

void LeaderboardUI::Open(const std::string& startField) {
    _popup->Show();
    _leaderboard->_startQueryField = startField;
    // Lights the counter of the field in use: the last one queried, or `startField` when there was
    // no query yet. A field that is not in FIELDS leaves the highlight as it was.
    for (std::size_t k = 0; k < FIELDS.size(); ++k)
        if (FIELDS[k] ==
            (_leaderboard->CurrentQueryField().empty() ? startField : _leaderboard->CurrentQueryField()))
            SetSelectedQueryButton(static_cast<int>(k));
    _leaderboard->Show();
    // Draws the view the component holds right now, without waiting for its next refresh.
    OnRefresh(_leaderboard->CurrentView());
}

void LeaderboardUI::SetSelectedQueryButton(int index) {
    for (std::size_t k = 0; k < _counterBackgrounds.size(); ++k)
        _counterBackgrounds[k]->SetColor(static_cast<int>(k) == index ? CHOSEN : NOT_CHOSEN);
}

void LeaderboardUI::OnRefresh(const Leaderboard::View& view) {
    for (std::size_t r = 0; r < _entries.size(); ++r) {
        const auto& row = view.rows[r];
        // A row present in the view folds and opens on each refresh, even with the same values. An
        // absent one folds only if it was shown, which spares empty rows the tween.
        if (row)
            _entries[r]->Show(row->position, row->username, row->score);
        else if (_entries[r]->IsShown())
            _entries[r]->Hide();
    }
    // An empty page text means there is no page to name yet, so the placeholder from Build comes
    // back.
    _pageText->SetText(view.currentPageText.empty() ? "1 / -"
                                                    : view.currentPageText + " / " + view.lastPageText);
    _previousButton->SetInteractable(view.previousEnabled);
    _nextButton->SetInteractable(view.nextEnabled);
}

}  // namespace sw

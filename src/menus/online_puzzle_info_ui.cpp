/*
 * Turns a published puzzle's document into texts and shows them in a panel of a title, six
 * counters and one line for the shortest solution. UpdateInfo() makes the new texts, compares them
 * with those in _shown and punches the counters that differ. The document is kept as well, so that
 * a language change can word the last line again without new data. Each frame the panel's
 * proportions choose between two layouts, which only move the anchors of the widgets Build() made.
 */
#include "menus/online_puzzle_info_ui.h"

#include <algorithm>
#include <cmath>

#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tween_shortcuts.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

using ui::Rt;

namespace {

// The extra scale at the height of a punch, a quarter of the normal size.
constexpr float PUNCH_AMOUNT = 0.25f;
constexpr float PUNCH_DURATION = 0.25f;

}  // namespace

std::string OnlinePuzzleInfoUI::CounterText(int count, int total, bool showPercentage) {
    if (count == 0)
        return "0";
    std::string text = std::to_string(count);
    if (showPercentage && total > 0) {
        // Single precision, ties to even, as the counters were always shown.
        const float percentage = static_cast<float>(count) * 100.0f / static_cast<float>(total);
        text += "   (" + std::to_string(static_cast<long>(std::nearbyint(percentage))) + "%)";
    }
    return text;
}

// Works only from its arguments and the current language and changes no widget, so it can be
// called at any time to get the texts.
OnlinePuzzleInfoUI::Texts OnlinePuzzleInfoUI::TextsFor(
    const std::optional<FirestoreData::CreatedPuzzleFromFirestore>& p, bool showPercentage,
    const Texts& previous) {
    Texts texts;
    if (!p) {
        texts.title = "- / -";
        texts.counters.fill("-");
        // The likes shown before survive a missing document; a dash appears only when there were
        // none yet.
        texts.counters[Likes] = previous.counters[Likes].empty() ? "-" : previous.counters[Likes];
        return texts;
    }
    texts.title = p->shortGuid + " / " + p->creatorName;
    texts.counters[Likes] = std::to_string(std::max(p->score, 0));
    if (p->started <= 0) {
        // Starts behind Likes, which was set above, and so depends on Likes being the first value
        // of the enum.
        for (int c = Started; c < COUNTER_COUNT; ++c) texts.counters[c] = "0";
    } else {
        // Negative counts are taken as 0, so one bad value cannot lower the sum of solvers.
        const int one = std::max(p->oneStar, 0), two = std::max(p->twoStars, 0),
                  three = std::max(p->threeStars, 0);
        const int solved = one + two + three;
        texts.counters[Started] = std::to_string(p->started);
        // Solved is a share of those who started, the stars are shares of those who solved. With
        // 10 started and 1, 2 and 1 players at one, two and three stars, solved is 4 and shows
        // 40%, and the stars show 25%, 50% and 25%.
        texts.counters[Solved] = CounterText(solved, p->started, showPercentage);
        texts.counters[OneStar] = CounterText(one, solved, showPercentage);
        texts.counters[TwoStars] = CounterText(two, solved, showPercentage);
        texts.counters[ThreeStars] = CounterText(three, solved, showPercentage);
    }
    // The service keeps only solutions it replayed itself, so this is the
    // shortest length anyone has verifiably reached.
    if (p->solutionLength > 0)
        texts.shortestSolution =
            LocalizationManager::Text("UI/Shortest known solution", {std::to_string(p->solutionLength)});
    return texts;
}

OnlinePuzzleInfoUI& OnlinePuzzleInfoUI::Build(engine::Transform& parent, const std::string& idPrefix) {
    engine::GameObject& panel = ui::CreateWidget(parent, "OnlinePuzzleInfo");
    Rt(panel).Stretch();
    OnlinePuzzleInfoUI* info = panel.AddComponent<OnlinePuzzleInfoUI>();
    engine::GameObject& title = ui::CreateWidget(panel.GetTransform(), "Title");
    Rt(title).Stretch({0, 0.8f}, {1, 1}, {8, 0}, {8, 0});
    Rt(title).id = idPrefix + "/Title";
    info->_titleText = &ui::AddText(title, "- / -", 36, menu_widgets::INK);
    info->_titleText->SetAutoSize(true, 14, 36);
    info->_titleText->SetWrap(false);
    Themed(title, ThemeUiElement::ThemeColor::Content);
    // Icons and names are indexed by Counter, so both lists must follow the enum's order. The
    // names also become part of the widgets' ids.
    static constexpr std::array<TextIcon::Icon, COUNTER_COUNT> ICONS = {
        TextIcon::Icon::Heart, TextIcon::Icon::Player1Button, TextIcon::Icon::Check,
        TextIcon::Icon::Star,  TextIcon::Icon::Star,          TextIcon::Icon::Star};
    static constexpr std::array<const char*, COUNTER_COUNT> NAMES = {"Likes",   "Started",  "Solved",
                                                                     "OneStar", "TwoStars", "ThreeStars"};
    for (int c = 0; c < COUNTER_COUNT; ++c) {
        const float column = static_cast<float>(c % 2), row = static_cast<float>(c / 2);
        engine::GameObject& cell = ui::CreateWidget(panel.GetTransform(), NAMES[c]);
        // Rows are 0.22 high and run down from 0.8. OneStar, index 3, is in column 1 and row 1 and
        // spans 0.5 to 1 across and 0.36 to 0.58 up. The third row ends at 0.14, where the line
        // for the shortest solution begins.
        Rt(cell).Stretch({column / 2, 0.8f - (row + 1) * 0.22f}, {(column + 1) / 2, 0.8f - row * 0.22f},
                         {6, 2}, {6, 2});
        engine::GameObject& icon = ui::CreateWidget(cell.GetTransform(), "Icon");
        Rt(icon).Stretch({0, 0}, {0.3f, 1});
        info->_counterIcons[c] = &menu_widgets::IconLabel(icon, ICONS[c], 32);
        // The count must be a direct child of its cell, because Layout() finds the cell as the
        // parent of the count's text.
        engine::GameObject& count = ui::CreateWidget(cell.GetTransform(), "Count");
        Rt(count).Stretch({0.3f, 0}, {1, 1});
        Rt(count).id = idPrefix + "/" + NAMES[c];
        info->_counterTexts[c] = &ui::AddText(count, "-", 30, menu_widgets::INK, ui::HorizontalAlign::Left);
        info->_counterTexts[c]->SetAutoSize(true, 12, 30);
        info->_counterTexts[c]->SetWrap(false);
        Themed(count, ThemeUiElement::ThemeColor::Content);
    }
    engine::GameObject& shortest = ui::CreateWidget(panel.GetTransform(), "Shortest");
    Rt(shortest).Stretch({0, 0}, {1, 0.14f}, {8, 0}, {8, 0});
    Rt(shortest).id = idPrefix + "/Shortest";
    info->_shortestText = &ui::AddText(shortest, "", 26, menu_widgets::INK);
    info->_shortestText->SetAutoSize(true, 12, 26);
    info->_shortestText->SetWrap(false);
    Themed(shortest, ThemeUiElement::ThemeColor::Content);
    // A panel that only tells: taps reach what lies under it (a card opens).
    info->_titleText->raycastTarget = false;
    info->_shortestText->raycastTarget = false;
    for (int c = 0; c < COUNTER_COUNT; ++c) {
        info->_counterTexts[c]->raycastTarget = false;
        info->_counterIcons[c]->raycastTarget = false;
    }
    return *info;
}

void OnlinePuzzleInfoUI::UpdateInfo(const std::optional<FirestoreData::CreatedPuzzleFromFirestore>& p,
                                    bool showPercentage) {
    // The texts on show go in as the previous ones, so the likes can be carried over.
    Texts next = TextsFor(p, showPercentage, _shown);
    if (_titleText != nullptr)
        _titleText->SetText(next.title);
    for (int c = 0; c < COUNTER_COUNT; ++c) {
        const bool changed = next.counters[c] != _shown.counters[c];
        if (_counterTexts[c] != nullptr)
            _counterTexts[c]->SetText(next.counters[c]);
        // The first texts arrive without a punch: nothing changed for the player yet.
        if (changed && !_shown.counters[c].empty())
            Punch(c);
    }
    if (_shortestText != nullptr)
        _shortestText->SetText(next.shortestSolution);
    // Replaced only now, since the loop above still compares with the old texts.
    _shown = std::move(next);
    // Kept with the percentage flag for the language handler in Awake(), which builds the texts
    // anew from them.
    _puzzle = p;
    _showPercentage = showPercentage;
}

void OnlinePuzzleInfoUI::Awake() {
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] {
        // Only the shortest solution has words; the counters stay as they are, unpunched.
        _shown.shortestSolution = TextsFor(_puzzle, _showPercentage, _shown).shortestSolution;
        if (_shortestText != nullptr)
            _shortestText->SetText(_shown.shortestSolution);
    });
}

void OnlinePuzzleInfoUI::LateUpdate(float) {
    const ui::Rect& rect = Rt(GetGameObject()).LocalRect();
    // Without a height there are no proportions to judge, so the layout stays as it is.
    if (rect.height <= 0)
        return;
    // Wide means more than three times as wide as high: 700 by 200 is, 600 by 200 is not. _wide
    // starts as false, which matches the three rows Build() lays out, so Layout() runs only when
    // the answer changes.
    const bool wide = rect.width > rect.height * 3.0f;
    if (wide != _wide)
        Layout(wide);
}

// Moves the cells, title and bottom line to the anchors of the chosen layout. Icon and count are
// anchored within their cell and follow it.
void OnlinePuzzleInfoUI::Layout(bool wide) {
    _wide = wide;
    for (int c = 0; c < COUNTER_COUNT; ++c) {
        if (_counterTexts[c] == nullptr)
            continue;
        engine::Transform* cell = _counterTexts[c]->GetGameObject().GetTransform().Parent();
        if (cell == nullptr)
            continue;
        if (wide) {
            // Each counter gets a sixth of the width: index 3 runs from 0.5 to about 0.67.
            const float share = 1.0f / static_cast<float>(COUNTER_COUNT),
                        left = static_cast<float>(c) * share;
            Rt(cell->GetGameObject()).Stretch({left, 0.2f}, {left + share, 0.62f}, {4, 0}, {4, 0});
        } else {
            // The same grid as in Build(); the two must be changed together, or the panel would
            // look different after going wide and back.
            const float column = static_cast<float>(c % 2), row = static_cast<float>(c / 2);
            Rt(cell->GetGameObject())
                .Stretch({column / 2, 0.8f - (row + 1) * 0.22f}, {(column + 1) / 2, 0.8f - row * 0.22f},
                         {6, 2}, {6, 2});
        }
    }
    if (_titleText != nullptr)
        Rt(_titleText->GetGameObject()).Stretch({0, wide ? 0.64f : 0.8f}, {1, 1}, {8, 0}, {8, 0});
    if (_shortestText != nullptr)
        Rt(_shortestText->GetGameObject()).Stretch({0, 0}, {1, wide ? 0.2f : 0.14f}, {8, 0}, {8, 0});
}

void OnlinePuzzleInfoUI::Punch(int counter) {
    const engine::Vector3 amount(PUNCH_AMOUNT);
    std::array<ui::Text*, 2> parts = {_counterTexts[counter], _counterIcons[counter]};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k] == nullptr)
            continue;
        // Two tweens for each counter, text first and icon second: Solved, index 2, uses slots 4
        // and 5.
        engine::Tween& tween = _punches[static_cast<std::size_t>(counter) * 2 + k];
        // The running punch is brought to its end first, so the scale is back at rest before the
        // next one starts. Otherwise quick updates could leave the counter at a wrong size.
        tween.Kill(true);
        tween =
            engine::DOPunchScale(parts[k]->GetGameObject().GetTransform(), amount, PUNCH_DURATION, 10, 1.0f);
    }
}

// The language handler captures this component and the tweens work on its texts' transforms, so
// both are ended here.
void OnlinePuzzleInfoUI::OnDestroy() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
    for (engine::Tween& tween : _punches) tween.Kill();
}

}  // namespace sw

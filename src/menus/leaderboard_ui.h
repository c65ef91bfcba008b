#pragma once

#include <array>
#include <string>

#include "online/leaderboard.h"
#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Button;
class Image;
class Text;
}  // namespace sw::ui

namespace sw {

class PopupPrompt;

// One row of the leaderboard: rank, name, score. It folds shut and opens
// again with the new texts, so that a page change reads as one.
class LeaderboardEntry : public engine::ComponentT<LeaderboardEntry> {
public:
    static constexpr float SHOW_DURATION = 0.25f;
    std::array<ui::Text*, 3> _texts{};  // position, username, score

    void Show(int position, const std::string& username, int score);
    void Hide();
    void OnDestroy() override;
    // The texts as shown ("" for a hidden row).
    std::string PositionText() const;
    std::string UsernameText() const;
    std::string ScoreText() const;
    bool IsShown() const { return _shown; }

private:
    void Fold(float duration, std::function<void()> then);
    std::array<engine::Tween, 3> _tweens;
    bool _shown = false;
};

// The leaderboard pop-up of the main menu: four counter buttons, five rows,
// the page bar. The ranking itself (queries, pages, cursor) is Leaderboard's.
class LeaderboardUI : public engine::ComponentT<LeaderboardUI> {
public:
    static constexpr const char* COUNTER_ID = "Leaderboard/Counter";  // + 0..3
    static constexpr const char* ROW_ID = "Leaderboard/Row";          // + 0..4 + /Position, /Username, /Score
    static constexpr const char* PREVIOUS_ID = "Leaderboard/PreviousPage";
    static constexpr const char* NEXT_ID = "Leaderboard/NextPage";
    static constexpr const char* PAGE_ID = "Leaderboard/Page";
    // The counters' fields in the buttons' order.
    static constexpr std::array<const char*, 4> FIELDS = {
        Leaderboard::ONLINE_STARS, Leaderboard::PUZZLES_SOLVED, Leaderboard::PUZZLE_CREATOR_SCORE,
        Leaderboard::THEME_CREATOR_SCORE};

    // The pop-up; `failedInfo` shows "UI/Leaderboard loading failed".
    static LeaderboardUI& Build(PopupPrompt& failedInfo);

    PopupPrompt* _popup = nullptr;
    PopupPrompt* _failedInfo = nullptr;
    Leaderboard* _leaderboard = nullptr;
    std::array<ui::Button*, 4> _counterButtons{};
    std::array<ui::Image*, 4> _counterBackgrounds{};
    std::array<LeaderboardEntry*, Leaderboard::PLAYERS_BY_PAGE> _entries{};
    ui::Text* _pageText = nullptr;
    ui::Button* _previousButton = nullptr;
    ui::Button* _nextButton = nullptr;

    // Opens on `startField` the first time; later on what it showed.
    void Open(const std::string& startField);
    void SetSelectedQueryButton(int index);

private:
    void OnRefresh(const Leaderboard::View& view);
};

}  // namespace sw

#pragma once

#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/engine/component.h"

namespace sw {

// The players ranked by one of the service's four counters, five a page,
// fetched page by page: each fetch asks for six, and the sixth tells whether
// a next page exists (it comes again as the first of that page). Pages seen
// once are shown again from memory. The pop-up's rows, page texts and
// buttons are drawn from View, given at every refresh.
class Leaderboard : public engine::ComponentT<Leaderboard> {
public:
    static constexpr int PLAYERS_BY_PAGE = 5;
    static constexpr const char* ONLINE_STARS = "onlineStars";
    static constexpr const char* PUZZLES_SOLVED = "puzzlesSolvedCount";
    static constexpr const char* PUZZLE_CREATOR_SCORE = "puzzleCreatorScore";
    static constexpr const char* THEME_CREATOR_SCORE = "themeCreatorScore";

    struct LeaderboardEntryInfo {
        std::string m_username;
        int m_score = 0;
    };
    struct Row {
        int position = 0;
        std::string username;
        int score = 0;
    };
    struct View {
        // None: the row is hidden.
        std::array<std::optional<Row>, PLAYERS_BY_PAGE> rows;
        std::string currentPageText;
        // The number of the last page once known, else "-".
        std::string lastPageText;
        bool previousEnabled = false;
        bool nextEnabled = false;
    };

    std::string _startQueryField = ONLINE_STARS;
    std::function<void(const View&)> onRefresh;
    // The fetch failed ("UI/Leaderboard loading failed" is the pop-up's to show).
    std::function<void()> onFailed;

    // The first opening starts the first counter; later ones show what was there.
    void Show();
    // Another counter starts again at the first page; the shown one does nothing.
    void StartNewQuery(const std::string& newQueryField);
    void PreviousPage();
    void NextPage();

    const std::string& CurrentQueryField() const { return _currentQueryField; }
    int CurrentPage() const { return _currentPage; }
    const View& CurrentView() const { return _view; }
    int QueriesSent() const { return _queriesSent; }

    // A counter of a player's document by name; 0 for any other name.
    static int ScoreOf(const nlohmann::json& fields, const std::string& field);

private:
    void Send(const nlohmann::json& query);
    void Refresh();

    std::string _currentQueryField;
    int _currentPage = 0;
    int _maxSeenPage = 0;
    int _maxPage = 0;
    bool _noMorePlayers = false;
    bool _isInitialized = false;
    int _queriesSent = 0;
    nlohmann::json _currentQuery;
    std::map<int, LeaderboardEntryInfo> _positionToEntryInfo;
    // The document at each rank, so that a page continues after the one
    // before its first rank.
    std::map<int, std::string> _positionToPath;
    View _view;
};

}  // namespace sw

/*
 * Ranks players by a chosen counter and turns the pages of that ranking, keeping fetched entries
 * in two maps keyed by rank. StartNewQuery clears the maps and sends the first query; NextPage
 * sends a follow-up only for a page not yet seen. Answers arrive through the callback in Send,
 * which fills the maps and calls Refresh. Refresh rebuilds the view from the entries in memory, so
 * PreviousPage needs no request.
 */
#include "online/leaderboard.h"

#include "online/community_queries.h"
#include "online/firebase_manager.h"

namespace sw {

// The field name is both the key in the document and the choice of counter, so it is checked
// against the four names first; a missing or non-integer value counts as 0.
int Leaderboard::ScoreOf(const nlohmann::json& fields, const std::string& field) {
    if (field != ONLINE_STARS && field != PUZZLES_SOLVED && field != PUZZLE_CREATOR_SCORE &&
        field != THEME_CREATOR_SCORE)
        return 0;
    if (!fields.is_object() || !fields.contains(field) || !fields[field].is_number_integer())
        return 0;
    return fields[field].get<int>();
}

void Leaderboard::Show() {
    if (_isInitialized)
        return;
    _isInitialized = true;
    // A fresh start after a failure asks again even for the same counter.
    _currentQueryField.clear();
    StartNewQuery(_startQueryField);
}

void Leaderboard::StartNewQuery(const std::string& newQueryField) {
    if (newQueryField == _currentQueryField)
        return;
    // Ranks belong to one counter, so the entries of the previous one must go before the new
    // answer fills the maps.
    _currentPage = 0;
    _maxSeenPage = 0;
    _currentQueryField = newQueryField;
    _positionToEntryInfo.clear();
    _positionToPath.clear();
    _currentQuery = CommunityQueries::LeaderboardQuery(newQueryField);
    Send(_currentQuery);
}

void Leaderboard::Send(const nlohmann::json& query) {
    // Hides the old rows while the request runs; page texts and buttons keep their last values
    // until Refresh.
    for (auto& row : _view.rows) row.reset();
    if (onRefresh)
        onRefresh(_view);
    FirebaseManager* firebase = FirebaseManager::Instance;
    auto failed = [this] {
        // Lets the next Show start over instead of returning early.
        _isInitialized = false;
        if (onFailed)
            onFailed();
    };
    if (firebase == nullptr) {
        failed();
        return;
    }
    ++_queriesSent;
    // Captured now because the counter or the page can change before the answer comes; ranks must
    // follow the page that was asked for.
    const std::string field = _currentQueryField;
    const int page = _currentPage;
    firebase->GetPlayersRanking(
        query,
        [this, field, page](std::vector<FirebaseManager::QueryDocument> documents) {
            if (field != _currentQueryField)
                return;  // another counter was chosen meanwhile
            int i = 1;
            for (const auto& document : documents) {
                // On page 1 six documents take ranks 6 to 11; rank 6 rewrites the entry that page
                // 0 fetched as its extra one.
                const int rank = page * PLAYERS_BY_PAGE + i++;
                const std::string username = document.fields.is_object() &&
                                                     document.fields.contains("username") &&
                                                     document.fields["username"].is_string()
                                                 ? document.fields["username"].get<std::string>()
                                                 : std::string();
                _positionToEntryInfo[rank] = {username, ScoreOf(document.fields, field)};
                _positionToPath[rank] = document.path;
            }
            _noMorePlayers = documents.size() < static_cast<size_t>(PLAYERS_BY_PAGE + 1);
            Refresh();
        },
        failed);
}

void Leaderboard::Refresh() {
    for (int r = 0; r < PLAYERS_BY_PAGE; ++r) {
        const int rank = r + _currentPage * PLAYERS_BY_PAGE + 1;
        const auto it = _positionToEntryInfo.find(rank);
        if (it != _positionToEntryInfo.end())
            _view.rows[r] = Row{rank, it->second.m_username, it->second.m_score};
        else
            _view.rows[r].reset();
    }
    // Six entries give (6 - 1) / 5 = 1, so a second page is offered; five give 0.
    _maxPage = _positionToEntryInfo.empty()
                   ? 0
                   : (static_cast<int>(_positionToEntryInfo.size()) - 1) / PLAYERS_BY_PAGE;
    _maxSeenPage = std::max(_maxSeenPage, _currentPage);
    _view.currentPageText = std::to_string(_currentPage + 1);
    _view.lastPageText = _noMorePlayers ? std::to_string(_maxPage + 1) : "-";
    _view.previousEnabled = _currentPage > 0;
    _view.nextEnabled = _currentPage < _maxPage;
    if (onRefresh)
        onRefresh(_view);
}

void Leaderboard::PreviousPage() {
    if (_currentPage <= 0)
        return;
    --_currentPage;
    Refresh();
}

void Leaderboard::NextPage() {
    if (_currentPage >= _maxPage)
        return;
    // The page moves first because Send reads _currentPage to number the ranks.
    const int oldPage = _currentPage++;
    if (oldPage < _maxSeenPage) {
        Refresh();
        return;
    }
    // The next page starts with the sixth player of this one: continue after
    // the fifth.
    const auto before = _positionToPath.find(oldPage * PLAYERS_BY_PAGE + PLAYERS_BY_PAGE);
    if (before == _positionToPath.end()) {
        Refresh();
        return;
    }
    Send(CommunityQueries::StartAfter(_currentQuery, before->second));
}

}  // namespace sw

// The puzzle selection's online list: published puzzles fetched from the
// community page by page, the search prompt, one creator's puzzles.
#include "data/player_data_manager.h"
#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "menus/online_puzzle_search_ui.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_selection_manager.h"
#include "online/community_queries.h"
#include "online/firebase_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/ui/text.h"

namespace sw {

namespace {

using Mode = GameManager::GameMode;

// The limit is overwritten with one more than a page holds, because the answer handler judges from
// the count whether more puzzles exist: seven documents mean a further page, six mean this was the
// last.
nlohmann::json LatestQuery() {
    nlohmann::json query = CommunityQueries::LatestPuzzlesQuery();
    query["limit"] = PuzzleSelectionManager::PUZZLES_PER_QUERY;
    return query;
}

}  // namespace

// Must run before the search prompt is shown or accepted, since both use these pointers unchecked.
// The prompt comes first because the search UI is built on it.
void PuzzleSelectionManager::BuildOnlineSearch() {
    _onlinePuzzlesSearchPrompt = &PopupPrompt::Build("OnlinePuzzleSearch", true);
    _onlinePuzzleSearchUI = &OnlinePuzzleSearchUI::Build(*_onlinePuzzlesSearchPrompt);
}

// Prepares the list and its query but sends nothing itself; QueryOnlinePuzzles does the fetching.
void PuzzleSelectionManager::StartOnlineBrowsing() {
    if (FirebaseManager::Instance != nullptr) {
        // The online count in the header follows the service.
        FirebaseManager::Screens.refreshOnlinePuzzlesCount = [] {
            // The callback captures nothing and looks up the screen when called, so it does
            // nothing once Instance is null or another mode is shown.
            if (Instance != nullptr && GameManager::CurrentGameMode() == Mode::OnlinePuzzles)
                Instance->_puzzlesDescriptionText->SetText(Instance->OnlineCountText());
        };
    }
    if (!_currentQuery.is_null())
        return;  // back from a puzzle: the same list
    // Coming from the menu: the newest puzzles, everything published so far seen.
    _onlineList = OnlineList::Latest;
    _onlineListCreator.clear();
    _currentQuery = LatestQuery();
    _noMorePuzzles = false;
    _maxSeenPage = 0;
    PuzzlesData.clear();
    // The stored page must go back to 0 along with the emptied list, or it would point past the
    // new list's end.
    engine::Settings().SetInt(PageKey(Mode::OnlinePuzzles), 0);
    if (FirebaseManager::Instance != nullptr)
        FirebaseManager::Instance->MarkOnlinePuzzlesSeen();
}

std::string PuzzleSelectionManager::OnlineCountText() const {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    // -1 marks an unknown count and is shown as "x ?", while a real zero is shown as "x 0".
    const int count = firebase != nullptr ? firebase->CreatedPuzzlesCount() : -1;
    return "x " + (count >= 0 ? std::to_string(count) : std::string("?"));
}

std::string PuzzleSelectionManager::OnlineListTitle() {
    switch (_onlineList) {
        case OnlineList::SearchResults:
            return LocalizationManager::Text("UI/Search results");
        case OnlineList::ByCreator:
            return LocalizationManager::Text("UI/Puzzles by", {_onlineListCreator});
        default:
            return LocalizationManager::Text("UI/Latest puzzles");
    }
}

// Appends one batch to PuzzlesData without clearing it, so pages fetched earlier stay listed. Both
// outcomes end in RefreshUI.
void PuzzleSelectionManager::QueryOnlinePuzzles(bool firstTime) {
    FirebaseManager* firebase = FirebaseManager::Instance;
    // Serves the early exit below and the request's failure callback alike. It captures by value
    // because it can run after this function has returned.
    const auto failed = [this, firstTime] {
        _querying = false;
        _genericInfo->SetPromptText("Gameplay/Puzzle search failed");
        _genericInfo->Show();
        // What was listed stays.
        RefreshUI(firstTime);
    };
    if (firebase == nullptr || _currentQuery.is_null()) {
        failed();
        return;
    }
    // Set before the request: if an answer came during the call, setting it afterwards would leave
    // the screen waiting forever.
    _querying = true;
    firebase->GetCreatedPuzzles(
        _currentQuery,
        [this, firstTime](std::vector<cloud::Fields> documents) {
            _querying = false;
            for (const cloud::Fields& fields : documents)
                PuzzlesData.push_back(std::make_shared<PuzzleData>(
                    FirestoreData::CreatedPuzzleFromFirestore::FromFields(fields)));
            // Seven documents leave this false; six or fewer, including none, end the list.
            _noMorePuzzles = documents.size() < static_cast<std::size_t>(PUZZLES_PER_QUERY);
            RefreshUI(firstTime);
        },
        failed);
}

void PuzzleSelectionManager::ShowOnlineSearchPrompt() {
    _onlinePuzzleSearchUI->RefreshOrderOptions();
    _onlinePuzzlesSearchPrompt->m_declinePrompt = nullptr;
    _onlinePuzzlesSearchPrompt->m_acceptPrompt = [this] { NewOnlinePuzzleSearchQuery(); };
    _onlinePuzzlesSearchPrompt->Show();
}

// The creator's name is taken by value, so the copy exists before PuzzlesData is cleared, even if
// the caller's string belongs to a listed puzzle. The whole state is reset before RefreshAll asks
// for the new query.
void PuzzleSelectionManager::StartOnlineQuery(nlohmann::json query, OnlineList list,
                                              std::string creatorName) {
    PuzzlesData.clear();
    _currentQuery = std::move(query);
    _onlineList = list;
    _onlineListCreator = std::move(creatorName);
    _noMorePuzzles = false;
    _maxSeenPage = 0;
    engine::Settings().SetInt(PageKey(Mode::OnlinePuzzles), 0);
    RefreshAll(false, true);
}

void PuzzleSelectionManager::NewOnlinePuzzleSearchQuery() {
    std::string creatorName;
    bool isDefaultList = false;
    nlohmann::json query = _onlinePuzzleSearchUI->GetQuery(creatorName, isDefaultList);
    // A creator's name takes precedence over the default-list flag. The kind is settled here,
    // before the name is moved away below.
    const OnlineList list = !creatorName.empty() ? OnlineList::ByCreator
                            : isDefaultList      ? OnlineList::Latest
                                                 : OnlineList::SearchResults;
    StartOnlineQuery(std::move(query), list, std::move(creatorName));
}

void PuzzleSelectionManager::ShowPuzzlesFromThisCreator(const std::string& creatorId,
                                                        const std::string& creatorName) {
    nlohmann::json query = CommunityQueries::CreatorPuzzlesQuery(creatorId);
    // The same limit as the latest list, so that the short-answer test works for a creator's
    // puzzles too.
    query["limit"] = PUZZLES_PER_QUERY;
    StartOnlineQuery(std::move(query), OnlineList::ByCreator, creatorName);
}

}  // namespace sw

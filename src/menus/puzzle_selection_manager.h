#pragma once

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/game_manager.h"
#include "menus/board_model.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "puzzle/puzzles_data.h"

namespace sw::ui {
class Button;
class Text;
class Toggle;
}  // namespace sw::ui

namespace sw {

class OnlinePuzzleSearchUI;
class PopupPrompt;
class PuzzlePreviewUI;
class UIContextsManager;
struct UIContext;

// The puzzle selection screen: the puzzles of the current game mode in pages
// of six cards. The page of each mode is kept in the settings store, pages
// of built-in puzzles open with the stars the player owns, and a built-in
// puzzle opens once the one before it is solved.
class PuzzleSelectionManager : public engine::ComponentT<PuzzleSelectionManager> {
public:
    static constexpr int PUZZLES_PER_PAGE = 6;
    static constexpr const char* PAGE_KEY = "PAGE_KEY";
    static constexpr const char* LIBRARY_FILTER_KEY = "LIBRARY_FILTER_KEY";
    static constexpr int ALL_LIBRARY_FILTER = 2147483647;
    enum LibraryFilterValue : int { NoStar = 1, OneStar = 2, TwoStars = 4, ThreeStars = 8 };

    // Stable ids, for tests and --drive scripts.
    static constexpr const char* EXIT_ID = "PuzzleSelection/Exit";
    static constexpr const char* PREVIOUS_ID = "PuzzleSelection/PreviousPage";
    static constexpr const char* NEXT_ID = "PuzzleSelection/NextPage";
    static constexpr const char* ACTION_ID = "PuzzleSelection/Action";
    static constexpr const char* SUBMITTED_TOGGLE_ID = "PuzzleSelection/SubmittedToggle";
    static constexpr const char* TITLE_ID = "PuzzleSelection/Title";
    static constexpr const char* STARS_ID = "PuzzleSelection/Stars";
    static constexpr const char* PAGE_ID = "PuzzleSelection/Page";
    static constexpr const char* LOCK_TEXT_ID = "PuzzleSelection/LockText";
    static constexpr const char* DESCRIPTION_ID = "PuzzleSelection/Description";
    // Online puzzles come seven at a time: six for a page, and the seventh
    // only tells that a further page exists.
    static constexpr int PUZZLES_PER_QUERY = PUZZLES_PER_PAGE + 1;

    static inline thread_local PuzzleSelectionManager* Instance = nullptr;

    // The puzzles being browsed. It outlives the screen (the puzzle screen
    // finds a puzzle's place and the next one in it); leaving for the main
    // menu clears it.
    static inline thread_local std::vector<std::shared_ptr<PuzzleData>> PuzzlesData;
    static inline thread_local int _libraryFilter = ALL_LIBRARY_FILTER;
    // What the online list is: its header is worded from this in whichever
    // language is chosen when it is shown.
    enum class OnlineList { Latest, SearchResults, ByCreator };
    // Online browsing, kept while the player opens puzzles and comes back:
    // the query, what it lists (and whose puzzles, for one creator's),
    // whether its last answer was short.
    static inline thread_local nlohmann::json _currentQuery;
    static inline thread_local OnlineList _onlineList = OnlineList::Latest;
    static inline thread_local std::string _onlineListCreator;
    static inline thread_local bool _noMorePuzzles = false;

    // How a chosen puzzle is opened: the game makes it the puzzle screen's
    // current puzzle and loads that screen. Unset, nothing opens (logged).
    static inline thread_local std::function<void(std::shared_ptr<PuzzleData>)> s_openPuzzle;
    // How the created-puzzles list's "new puzzle" button makes a puzzle.
    // Unset, an empty record is added to the list and opened.
    static inline thread_local std::function<void()> s_createNewPuzzle;

    // Creates the screen (its canvas, cards, popups and contexts) in the
    // current scene.
    static PuzzleSelectionManager& Build();

    int _currentPage = 0;
    int _maxPage = 0;
    int _maxSeenPage = 0;

    std::array<PuzzlePreviewUI*, PUZZLES_PER_PAGE> _puzzlePreviewUIs{};
    ui::Text* _currentPageText = nullptr;
    ui::Text* _pageTitleText = nullptr;
    ui::Text* _puzzlesStarsText = nullptr;
    ui::Text* _puzzlesDescriptionText = nullptr;
    ui::Text* _lockPuzzlesText = nullptr;
    engine::GameObject* _puzzlesStarsParent = nullptr;
    engine::GameObject* _puzzlesDescriptionParent = nullptr;
    engine::GameObject* _lockPuzzlesWithStars = nullptr;
    ui::Button* _previousPageButton = nullptr;
    ui::Button* _nextPageButton = nullptr;
    ui::Button* _exitButton = nullptr;
    ui::Button* _actionButton = nullptr;
    ui::Text* _actionButtonIcon = nullptr;
    engine::GameObject* _submittedPuzzleToggleParent = nullptr;
    ui::Toggle* _submittedPuzzleToggle = nullptr;
    PopupPrompt* _libraryFilterPrompt = nullptr;
    std::array<ui::Toggle*, 4> _libraryFilterToggles{};
    PopupPrompt* _genericPrompt = nullptr;
    PopupPrompt* _genericInfo = nullptr;
    PopupPrompt* _onlinePuzzlesSearchPrompt = nullptr;
    OnlinePuzzleSearchUI* _onlinePuzzleSearchUI = nullptr;
    UIContextsManager* _contexts = nullptr;
    // The board's looks the cards' miniatures are made of.
    BoardModel::Looks _looks;
    const UIContext* _mainUIContext = nullptr;
    const UIContext* _puzzlesLockedContext = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void RefreshAll(bool firstTime, bool queryPuzzles);
    void RefreshUI(bool firstTime);
    void NextPage();
    void PreviousPage();
    void Exit();
    void CreateNewPuzzle();
    void TogglePuzzlesSubcategoryMode();
    void ShowDeletePuzzlePrompt(const std::shared_ptr<PuzzleData>& puzzleDataToDelete);
    void OnLibraryFilterToggled();
    // The search prompt's accept: its query from the first page.
    void NewOnlinePuzzleSearchQuery();
    // One creator's published puzzles, newest first.
    void ShowPuzzlesFromThisCreator(const std::string& creatorId, const std::string& creatorName);
    // Whether an answer to the online query is awaited.
    bool IsQuerying() const { return _querying; }
    // Opens a card's puzzle on the puzzle screen.
    void OpenPuzzle(const std::shared_ptr<PuzzleData>& puzzle);

    // "#" and the place in the built-in list, else the short identifier.
    static std::string GetPuzzleTitle(const PuzzleData& puzzleData);
    // The settings key of a mode's page ("NormalPuzzlesPAGE_KEY").
    static std::string PageKey(GameManager::GameMode mode);
    // The last page of a list of `count` puzzles (0 when empty).
    static int MaxPage(int count) { return count > 0 ? (count - 1) / PUZZLES_PER_PAGE : 0; }
    // Whether a library filter lists puzzles with that many stars.
    static bool FilterAllows(int filter, int stars) { return (filter & (1 << stars)) != 0; }
    // The filter the four toggles make (no star .. three stars); the previous
    // one when none is on.
    static int ComposeLibraryFilter(const std::array<bool, 4>& toggles, int previous);
    // The built-in page's authored name, in the current language.
    static std::string PageTitle(int page);

    // The mode's description key, shown in the header outside the built-in puzzles.
    static const char* DescriptionKey(GameManager::GameMode mode, int libraryFilter);
    // The online list's header, in the current language.
    static std::string OnlineListTitle();

private:
    void RefreshPageNumberAndButtons();
    void RefreshTexts();
    void ShowLibraryFilterPrompt();
    void SetToggles(int filter);
    void OnMainContextChanged(const UIContext* previous, const UIContext* current);
    // The online parts (puzzle_selection_online.cpp).
    void BuildOnlineSearch();
    void StartOnlineBrowsing();
    void QueryOnlinePuzzles(bool firstTime);
    void ShowOnlineSearchPrompt();
    void StartOnlineQuery(nlohmann::json query, OnlineList list, std::string creatorName = {});
    std::string OnlineCountText() const;

    bool _firstBuild = true;
    bool _querying = false;
    int _pendingFilter = ALL_LIBRARY_FILTER;
    engine::SubscriptionId _languageSubscription = 0;
    engine::SubscriptionId _contextSubscription = 0;
};

}  // namespace sw

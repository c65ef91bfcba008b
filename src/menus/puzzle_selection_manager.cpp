/*
 * Builds the puzzle selection screen in code and then runs it: six cards to a page, a page bar, a
 * lock panel and the popups. After Build has wired the widgets, a change of list goes through
 * RefreshAll, which refills PuzzlesData for the current game mode, and a change of page through
 * RefreshUI, which redraws the cards from the list as it stands. The wanted page travels through
 * the settings store: the page buttons write it under the mode's own key, and
 * RefreshPageNumberAndButtons reads it back and clamps it. Online, the list grows instead of being
 * rebuilt, and a refresh that has to query stops before drawing.
 */
#include "menus/puzzle_selection_manager.h"

#include <algorithm>
#include <exception>

#include "data/player_data_manager.h"
#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "menus/online_puzzle_card_info.h"
#include "menus/popup_prompt.h"
#include "menus/puzzle_preview_ui.h"
#include "online/community_queries.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_builder.h"
#include "ui/ui_contexts_manager.h"
#include "util/objects_pool.h"

namespace sw {

namespace {

using Mode = GameManager::GameMode;
using ui::Rt;
using ThemeColor = ThemeUiElement::ThemeColor;

std::string T(std::string_view key, const std::vector<std::string>& variables = {}) {
    return LocalizationManager::Text(key, variables);
}

// The name becomes the front part of the settings key in PageKey, so changing a string here loses
// the page remembered for that mode. A value outside the listed cases shares the name, and so the
// page, of the normal puzzles.
const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::NormalPuzzles:
            return "NormalPuzzles";
        case Mode::CreatedPuzzles:
            return "CreatedPuzzles";
        case Mode::SubmittedPuzzles:
            return "SubmittedPuzzles";
        case Mode::OnlinePuzzles:
            return "OnlinePuzzles";
        case Mode::PuzzlesLibrary:
            return "PuzzlesLibrary";
        case Mode::CreatedThemes:
            return "CreatedThemes";
        case Mode::SubmittedThemes:
            return "SubmittedThemes";
        case Mode::OnlineThemes:
            return "OnlineThemes";
        case Mode::ThemesLibrary:
            return "ThemesLibrary";
    }
    return "NormalPuzzles";
}

// A failed save is logged and swallowed, so that the refresh or page turn which asked for it still
// goes on.
void SaveSettings() {
    try {
        engine::Settings().Save();
    } catch (const std::exception& e) {
        engine::LogError(std::string("The settings could not be saved: ") + e.what());
    }
}

// A missing player data manager or a puzzle without a record counts as unsolved. On the normal
// list that leaves every puzzle after the first one locked.
bool Solved(const std::string& guid) {
    if (PlayerDataManager::Instance == nullptr)
        return false;
    const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(guid);
    return record != nullptr && record->m_solved;
}

// A puzzle without a record has zero stars, so the library filter lists it under the zero-star
// toggle.
int StarsOf(const std::string& guid) {
    if (PlayerDataManager::Instance == nullptr)
        return 0;
    const auto record = PlayerDataManager::Instance->GetPlayedPuzzleData(guid);
    return record != nullptr ? record->m_starsCount : 0;
}

// A star toggle of the library filter prompt: a box and its stars.
ui::Toggle& FilterToggle(engine::Transform& parent, int stars) {
    engine::GameObject& row = ui::CreateWidget(parent, "Stars" + std::to_string(stars));
    // Four rows of a quarter each, counted from the top: for stars = 1 the anchors run from 1 -
    // 0.25 * 2 = 0.5 up to 1 - 0.25 * 1 = 0.75.
    const float h = 0.25f;
    Rt(row).Stretch({0, 1.0f - h * static_cast<float>(stars + 1)}, {1, 1.0f - h * static_cast<float>(stars)},
                    {80, 6}, {60, 6});
    engine::GameObject& box = ui::CreateWidget(row.GetTransform(), "Toggle");
    Rt(box).Pin({0, 0.5f}, {0, 0}, {80, 80});
    Rt(box).pivot = {0, 0.5f};
    ui::AddImage(box, "Rounded", {0.86f, 0.88f, 0.93f, 1}, true).SetBorderScale(0.5f);
    ui::Toggle* toggle = box.AddComponent<ui::Toggle>();
    toggle->id = "PuzzleSelection/Filter" + std::to_string(stars);
    engine::GameObject& check = ui::CreateWidget(box.GetTransform(), "Check");
    Rt(check).Stretch({0, 0}, {1, 1}, {6, 6}, {6, 6});
    toggle->graphic = &menu_widgets::IconLabel(check, TextIcon::Icon::Check, 60);
    engine::GameObject& label = ui::CreateWidget(row.GetTransform(), "Label");
    Rt(label).Stretch({0, 0}, {1, 1}, {110, 0}, {0, 0});
    std::string text;
    // The label has three glyphs whatever the count, which keeps the rows aligned: stars = 2 gives
    // two Star glyphs and one Octogon.
    for (int s = 0; s < 3; ++s)
        text += TextIcon::Character(s < stars ? TextIcon::Icon::Star : TextIcon::Icon::Octogon);
    ui::Text& glyphs = ui::AddText(label, text, 60, {0.96f, 0.74f, 0.16f, 1}, ui::HorizontalAlign::Left);
    glyphs.SetFamily(ui::FontFamily::Icons);
    return *toggle;
}

}  // namespace

// Creates the canvas, the manager and the popups, fills the manager's widget pointers and returns
// the manager. The handlers subscribed here capture the bare pointer m, so they are valid only
// while the manager object lives.
PuzzleSelectionManager& PuzzleSelectionManager::Build() {
    // Copies kept from an earlier screen are gone with it.
    ObjectsPool::Clear();
    ui::Canvas& canvas = ui::CreateCanvas("PuzzleSelection", 0);
    engine::Transform& root = canvas.GetTransform();
    // Built inactive, so that the contexts manager wakes with its groups.
    engine::GameObject* managerObject = engine::CreateGameObject("PuzzleSelectionManager");
    managerObject->SetActive(false);
    PuzzleSelectionManager* m = managerObject->AddComponent<PuzzleSelectionManager>();
    UIContextsManager* contexts = managerObject->AddComponent<UIContextsManager>();
    m->_contexts = contexts;
    // The cards are given the address of this member further down, so the looks are created before
    // them and must stay in place while the cards use them.
    m->_looks = BoardModel::CreateLooks();
    m->_mainUIContext = menu_widgets::Context("Puzzle Selection - Main UI");
    m->_puzzlesLockedContext = menu_widgets::Context("Puzzle Selection - Puzzles Locked");

    // The header: leave, the page's name, the stars or the list's description.
    engine::GameObject& header = ui::CreateWidget(root, "Header");
    Rt(header).Stretch({0, 1}, {1, 1});
    Rt(header).pivot = {0.5f, 1};
    Rt(header).sizeDelta = {-40, 250};
    Rt(header).SetAnchoredPosition({0, -20});
    ui::AddImage(header, "Rounded", menu_widgets::PANEL, true);
    Themed(header, ThemeColor::Background, true, 0.94f);
    m->_exitButton = &menu_widgets::IconButton(header.GetTransform(), "Exit", EXIT_ID, TextIcon::Icon::Exit);
    Rt(m->_exitButton->GetGameObject()).Pin({0, 0.5f}, {24, 0}, {140, 140});
    Rt(m->_exitButton->GetGameObject()).pivot = {0, 0.5f};
    m->_exitButton->onClick.Subscribe([m] { m->Exit(); });

    engine::GameObject& title = ui::CreateWidget(header.GetTransform(), "Title");
    Rt(title).Stretch({0, 0.5f}, {1, 1}, {190, 0}, {30, 14});
    m->_pageTitleText = &ui::AddText(title, "", 64, menu_widgets::INK, ui::HorizontalAlign::Left);
    m->_pageTitleText->SetAutoSize(true, 26, 64);
    m->_pageTitleText->SetWrap(false);
    Rt(title).id = TITLE_ID;
    Themed(title, ThemeColor::Content);

    engine::GameObject& stars = ui::CreateWidget(header.GetTransform(), "Stars");
    Rt(stars).Stretch({0, 0}, {1, 0.5f}, {190, 14}, {30, 0});
    m->_puzzlesStarsParent = &stars;
    engine::GameObject& starIcon = ui::CreateWidget(stars.GetTransform(), "Icon");
    Rt(starIcon).Stretch({0, 0}, {0, 1});
    Rt(starIcon).pivot = {0, 0.5f};
    Rt(starIcon).sizeDelta = {80, 0};
    ui::Text& starGlyph =
        ui::AddText(starIcon, TextIcon::Character(TextIcon::Icon::Star), 64, {0.96f, 0.74f, 0.16f, 1});
    starGlyph.SetFamily(ui::FontFamily::Icons);
    Themed(starIcon, ThemeColor::StarActive);
    engine::GameObject& starCount = ui::CreateWidget(stars.GetTransform(), "Count");
    Rt(starCount).Stretch({0, 0}, {1, 1}, {96, 0}, {0, 0});
    m->_puzzlesStarsText = &ui::AddText(starCount, "", 52, menu_widgets::INK, ui::HorizontalAlign::Left);
    m->_puzzlesStarsText->SetAutoSize(true, 22, 52);
    Rt(starCount).id = STARS_ID;
    Themed(starCount, ThemeColor::Content);

    engine::GameObject& description = ui::CreateWidget(header.GetTransform(), "Description");
    // The same rectangle as the star row above. RefreshAll activates one of the two, the stars for
    // normal puzzles and the description otherwise, so they don't overlap on screen.
    Rt(description).Stretch({0, 0}, {1, 0.5f}, {190, 14}, {30, 0});
    Rt(description).id = DESCRIPTION_ID;
    m->_puzzlesDescriptionParent = &description;
    m->_puzzlesDescriptionText =
        &ui::AddText(description, "", 46, menu_widgets::INK, ui::HorizontalAlign::Left);
    m->_puzzlesDescriptionText->SetAutoSize(true, 22, 46);
    Themed(description, ThemeColor::Content);

    // Six cards, three by two, between the header and the page bar.
    engine::GameObject& cards = ui::CreateWidget(root, "Cards");
    // The page bar reaches up to 20 + 210 = 230 and the header down to 20 + 250 = 270, so the
    // insets of 250 and 290 leave a gap of 20 at both ends. Change these numbers together, and
    // those of the lock panel with them.
    Rt(cards).Stretch({0, 0}, {1, 1}, {30, 250}, {30, 290});
    for (int k = 0; k < PUZZLES_PER_PAGE; ++k) {
        PuzzlePreviewUI& card = PuzzlePreviewUI::Build(cards.GetTransform(), k, &m->_looks);
        // Row 0 is the upper one, so the cards read from the top left. For k = 4 the column is 1
        // and the row 1, which gives the anchors (1/3, 0) to (2/3, 0.5), the middle of the lower
        // row.
        const int column = k % 3, row = k / 3;
        Rt(card.GetGameObject())
            .Stretch({column / 3.0f, row == 0 ? 0.5f : 0.0f}, {(column + 1) / 3.0f, row == 0 ? 1.0f : 0.5f},
                     {12, 12}, {12, 12});
        m->_puzzlePreviewUIs[static_cast<std::size_t>(k)] = &card;
    }
    menu_widgets::ShownIn(*contexts, cards, {m->_mainUIContext}, "Cards");

    // Over a locked page: the lock and the stars it takes.
    engine::GameObject& lock = ui::CreateWidget(root, "LockPanel");
    // Covers exactly the rectangle of the cards. The cards are tied to the main context and this
    // panel to the locked one, and RefreshUI picks the context.
    Rt(lock).Stretch({0, 0}, {1, 1}, {30, 250}, {30, 290});
    ui::AddImage(lock, "Rounded", {0.1f, 0.1f, 0.14f, 0.55f}, true);
    m->_lockPuzzlesWithStars = &lock;
    engine::GameObject& lockBox = ui::CreateWidget(lock.GetTransform(), "Box");
    Rt(lockBox).Pin({0.5f, 0.5f}, {0, 0}, {620, 360});
    ui::AddImage(lockBox, "Rounded", menu_widgets::PANEL, true);
    Themed(lockBox, ThemeColor::Background);
    engine::GameObject& lockIcon = ui::CreateWidget(lockBox.GetTransform(), "Icon");
    Rt(lockIcon).Stretch({0, 0.5f}, {1, 1}, {0, 0}, {0, 16});
    menu_widgets::IconLabel(lockIcon, TextIcon::Icon::Lock, 130);
    engine::GameObject& lockText = ui::CreateWidget(lockBox.GetTransform(), "Text");
    Rt(lockText).Stretch({0, 0.05f}, {1, 0.5f}, {20, 0}, {20, 0});
    m->_lockPuzzlesText = &ui::AddText(lockText, "", 72, menu_widgets::INK);
    Rt(lockText).id = LOCK_TEXT_ID;
    Themed(lockText, ThemeColor::Content);
    menu_widgets::ShownIn(*contexts, lock, {m->_puzzlesLockedContext}, "Lock");

    // The page bar: previous, "page / pages", next.
    engine::GameObject& bar = ui::CreateWidget(root, "PageBar");
    Rt(bar).Stretch({0, 0}, {1, 0});
    Rt(bar).pivot = {0.5f, 0};
    Rt(bar).sizeDelta = {-40, 210};
    Rt(bar).SetAnchoredPosition({0, 20});
    ui::AddImage(bar, "Rounded", menu_widgets::PANEL, true);
    Themed(bar, ThemeColor::Background, true, 0.94f);
    m->_previousPageButton = &menu_widgets::ArrowButton(bar.GetTransform(), "Previous", PREVIOUS_ID, false);
    Rt(m->_previousPageButton->GetGameObject()).Pin({0.5f, 0.5f}, {-250, 0}, {150, 150});
    m->_previousPageButton->onClick.Subscribe([m] { m->PreviousPage(); });
    m->_nextPageButton = &menu_widgets::ArrowButton(bar.GetTransform(), "Next", NEXT_ID, true);
    Rt(m->_nextPageButton->GetGameObject()).Pin({0.5f, 0.5f}, {250, 0}, {150, 150});
    m->_nextPageButton->onClick.Subscribe([m] { m->NextPage(); });
    engine::GameObject& page = ui::CreateWidget(bar.GetTransform(), "Page");
    Rt(page).Pin({0.5f, 0.5f}, {0, 0}, {320, 140});
    m->_currentPageText = &ui::AddText(page, "", 64, menu_widgets::INK);
    m->_currentPageText->SetAutoSize(true, 24, 64);
    m->_currentPageText->SetWrap(false);
    Rt(page).id = PAGE_ID;
    Themed(page, ThemeColor::Content);

    // The mode's own button (a new puzzle, the library filter) on the right,
    // the created/submitted switch on the left.
    m->_actionButton =
        &menu_widgets::IconButton(bar.GetTransform(), "Action", ACTION_ID, TextIcon::Icon::Plus);
    Rt(m->_actionButton->GetGameObject()).Pin({1, 0.5f}, {-30, 0}, {150, 150});
    Rt(m->_actionButton->GetGameObject()).pivot = {1, 0.5f};
    // RefreshAll swaps this glyph when the mode changes. The search can come back with null, which
    // is why the pointer is tested there before use.
    m->_actionButtonIcon = m->_actionButton->GetGameObject().GetComponentInChildren<ui::Text>(true);
    // The mode is read at the time of the click, not when the screen is built, because the
    // created/submitted switch can change it while the screen stays open.
    m->_actionButton->onClick.Subscribe([m] {
        const Mode mode = GameManager::CurrentGameMode();
        if (mode == Mode::CreatedPuzzles)
            m->CreateNewPuzzle();
        else if (mode == Mode::PuzzlesLibrary)
            m->ShowLibraryFilterPrompt();
        else if (mode == Mode::OnlinePuzzles)
            m->ShowOnlineSearchPrompt();
    });
    engine::GameObject& toggleParent = ui::CreateWidget(bar.GetTransform(), "Submitted");
    Rt(toggleParent).Pin({0, 0.5f}, {30, 0}, {150, 150});
    Rt(toggleParent).pivot = {0, 0.5f};
    ui::AddImage(toggleParent, "Circle", menu_widgets::BUTTON);
    Themed(toggleParent, ThemeColor::Button);
    m->_submittedPuzzleToggle = toggleParent.AddComponent<ui::Toggle>();
    m->_submittedPuzzleToggle->id = SUBMITTED_TOGGLE_ID;
    engine::GameObject& toggleIcon = ui::CreateWidget(toggleParent.GetTransform(), "Icon");
    Rt(toggleIcon).Stretch({0, 0}, {1, 1}, {20, 20}, {20, 20});
    menu_widgets::IconLabel(toggleIcon, TextIcon::Icon::Submit, 70);
    m->_submittedPuzzleToggleParent = &toggleParent;
    // The new value is ignored: the game mode is what decides, and RefreshAll sets the toggle to
    // match it afterwards.
    m->_submittedPuzzleToggle->onValueChanged.Subscribe([m](bool) { m->TogglePuzzlesSubcategoryMode(); });

    // The popups of the screen.
    m->_genericInfo = &PopupPrompt::Build("PuzzleSelectionInfo", false);
    m->_genericPrompt = &PopupPrompt::Build("PuzzleSelectionPrompt", true);
    m->_libraryFilterPrompt = &PopupPrompt::Build("LibraryFilter", true);
    m->_libraryFilterPrompt->SetPromptText("UI/Library filter");
    engine::Transform& filterContent =
        menu_widgets::OptionPanel(*m->_libraryFilterPrompt, 1000).GetTransform();
    // The index s is the star count from 0 to 3, and also the toggle's bit in the filter mask. The
    // order of the array must therefore stay the order of the bits.
    for (int s = 0; s < 4; ++s) {
        ui::Toggle& toggle = FilterToggle(filterContent, s);
        m->_libraryFilterToggles[static_cast<std::size_t>(s)] = &toggle;
        toggle.onValueChanged.Subscribe([m](bool) { m->OnLibraryFilterToggled(); });
        m->_libraryFilterPrompt->_interactableElements.push_back(&toggle);
    }
    m->BuildOnlineSearch();
    // Comes last because waking subscribes the manager to the language and context events, whose
    // handlers use the text widgets and the cards without testing them for null.
    managerObject->SetActive(true);
    return *m;
}

void PuzzleSelectionManager::Awake() {
    Instance = this;
}

// The subscription handles are kept so that OnDisable can remove exactly these two handlers. Both
// capture this, and the events belong to classes that outlive the screen, so a handler left behind
// would be called on a destroyed manager.
void PuzzleSelectionManager::OnEnable() {
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] { RefreshTexts(); });
    _contextSubscription = UIContextsManager::OnMainContextChanged.Subscribe(
        [this](const UIContext* previous, const UIContext* current) {
            OnMainContextChanged(previous, current);
        });
}

void PuzzleSelectionManager::OnDisable() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
    UIContextsManager::OnMainContextChanged.Unsubscribe(_contextSubscription);
}

// Clears the pointer only if it is still this object's. When a new screen wakes before the old one
// is destroyed, Instance already belongs to the new one and must be kept.
void PuzzleSelectionManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

// An online list that is still filled is shown as it is, and an empty one is queried. The
// emptiness is tested after StartOnlineBrowsing has run. In the other modes the flag has no
// effect, because RefreshAll looks at it only online.
void PuzzleSelectionManager::Start() {
    const Mode mode = GameManager::CurrentGameMode();
    _lockPuzzlesWithStars->SetActive(mode == Mode::NormalPuzzles);
    if (mode == Mode::OnlinePuzzles)
        StartOnlineBrowsing();
    RefreshAll(true, PuzzlesData.empty());
}

// Acts only when no main context is left. A switch between the main and the locked context passes
// a current context and leaves the cards open, and cards without a puzzle are skipped.
void PuzzleSelectionManager::OnMainContextChanged(const UIContext*, const UIContext* current) {
    if (current != nullptr)
        return;
    // The screen is being left: the cards close.
    for (PuzzlePreviewUI* card : _puzzlePreviewUIs)
        if (card->_puzzleData != nullptr)
            card->Hide();
}

// Each named mode has a key of its own, so going from the created to the submitted puzzles and
// back returns to the page that was left.
std::string PuzzleSelectionManager::PageKey(Mode mode) {
    return std::string(ModeName(mode)) + PAGE_KEY;
}

// Packs the toggles into a mask in which bit s stands for s stars: zero and three stars switched
// on give 1 + 8 = 9. With nothing switched on the previous mask is kept, since an empty filter
// would list no puzzle at all.
int PuzzleSelectionManager::ComposeLibraryFilter(const std::array<bool, 4>& toggles, int previous) {
    int filter = 0;
    for (std::size_t s = 0; s < toggles.size(); ++s)
        if (toggles[s])
            filter |= 1 << s;
    return filter == 0 ? previous : filter;
}

// Takes the page counted from 0, as it is stored, and adds one for both the key and the displayed
// number.
std::string PuzzleSelectionManager::PageTitle(int page) {
    // One authored name per built-in page, keyed by its number from 1
    // ("Pages" / "Page 1"...); a page without one shows its number.
    const std::string key = std::string("Pages") + "/Page " + std::to_string(page + 1);
    if (LocalizationManager::Instance != nullptr && LocalizationManager::Instance->HasKey(key))
        return T(key);
    return T("UI/Page number", {std::to_string(page + 1)});
}

// The filter matters only for the library; the other modes ignore it. RefreshTexts uses the
// returned key for the page title.
const char* PuzzleSelectionManager::DescriptionKey(Mode mode, int libraryFilter) {
    switch (mode) {
        case Mode::CreatedPuzzles:
            return "UI/Created puzzles";
        case Mode::SubmittedPuzzles:
            return "UI/Submitted puzzles";
        case Mode::OnlinePuzzles:
            return "UI/Latest puzzles";
        case Mode::PuzzlesLibrary:
            // All four star counts listed: the plain library.
            return libraryFilter > 14 ? "UI/My library" : "UI/My library - filtered";
        default:
            return "";
    }
}

// On the normal list the title is the puzzle's position, so the first puzzle is "#1". The search
// compares guids, not pointers, because RefreshAll makes new copies of the built-in puzzles. A
// puzzle that isn't in the list falls back to its short ID.
std::string PuzzleSelectionManager::GetPuzzleTitle(const PuzzleData& puzzleData) {
    if (GameManager::CurrentGameMode() == Mode::NormalPuzzles)
        for (std::size_t i = 0; i < PuzzlesData.size(); ++i)
            if (PuzzlesData[i]->m_guid == puzzleData.m_guid)
                return "#" + std::to_string(i + 1);
    return puzzleData.GetShortID();
}

// Refills the list for the current mode, sets which header and bar widgets are visible, then draws
// the page. firstTime is handed on to the cards or the query; queryPuzzles counts only online,
// where it puts off the drawing until the answer has come.
void PuzzleSelectionManager::RefreshAll(bool firstTime, bool queryPuzzles) {
    GameManager* game = GameManager::Instance;
    const Mode mode = GameManager::CurrentGameMode();
    if (game != nullptr)
        game->m_isEditingPuzzle = mode == Mode::CreatedPuzzles;
    // An online refresh can return below before RefreshUI has filled the cards, so they are hidden
    // first and don't stand there unfilled while the query runs.
    if (firstTime && _firstBuild)
        for (PuzzlePreviewUI* card : _puzzlePreviewUIs) card->GetGameObject().SetActive(false);
    _firstBuild = false;
    PlayerDataManager* data = PlayerDataManager::Instance;
    // The online list grows page by page; every other list is built afresh.
    if (mode != Mode::OnlinePuzzles)
        PuzzlesData.clear();
    switch (mode) {
        case Mode::NormalPuzzles:
            // The built-in puzzles are copied into new shared objects on each refresh, so a
            // pointer kept from an earlier refresh no longer matches an entry of the list.
            if (game != nullptr)
                for (const PuzzleData& p : game->BuiltInPuzzles().m_puzzlesData)
                    PuzzlesData.push_back(std::make_shared<PuzzleData>(p));
            break;
        case Mode::CreatedPuzzles:
            // Copies the list but shares the puzzles in it with the player data. Removing a puzzle
            // therefore takes an erase from both lists, as the delete prompt does.
            if (data != nullptr)
                PuzzlesData = data->m_createdPuzzlesData.GetData().m_puzzles;
            break;
        case Mode::SubmittedPuzzles:
            if (data != nullptr)
                PuzzlesData = data->m_submittedPuzzlesData.GetData().m_puzzles;
            break;
        case Mode::PuzzlesLibrary:
            // The filter is read from the settings each time, so whoever changes it must store it
            // there before calling RefreshAll.
            _libraryFilter = engine::Settings().GetInt(LIBRARY_FILTER_KEY, ALL_LIBRARY_FILTER);
            // The star count is clamped to 0 to 3 because the mask has just four bits; a record
            // with more stars is treated as three.
            if (data != nullptr)
                for (const auto& p : data->m_libraryPuzzlesData.GetData().m_puzzles)
                    if (FilterAllows(_libraryFilter, std::clamp(StarsOf(p->m_guid), 0, 3)))
                        PuzzlesData.push_back(p);
            SetToggles(_libraryFilter);
            break;
        default:
            break;
    }
    const bool created = mode == Mode::CreatedPuzzles, submitted = mode == Mode::SubmittedPuzzles;
    const bool hasSubmitted = data != nullptr && !data->m_submittedPuzzlesData.GetData().m_puzzles.empty();
    // Among the created puzzles the switch appears only when there is something submitted to
    // switch to. Among the submitted ones it stays even if the list is empty, or there would be no
    // way back.
    _submittedPuzzleToggleParent->SetActive((created && hasSubmitted) || submitted);
    _submittedPuzzleToggle->SetIsOn(submitted, false);
    const bool online = mode == Mode::OnlinePuzzles;
    _actionButton->GetGameObject().SetActive(created || mode == Mode::PuzzlesLibrary || online);
    if (_actionButtonIcon != nullptr)
        _actionButtonIcon->SetText(TextIcon::Character(created  ? TextIcon::Icon::Plus
                                                       : online ? TextIcon::Icon::Search
                                                                : TextIcon::Icon::Filter));
    _puzzlesStarsParent->SetActive(mode == Mode::NormalPuzzles);
    _puzzlesDescriptionParent->SetActive(mode != Mode::NormalPuzzles);
    if (online && queryPuzzles) {
        // The page shows once the answer is there.
        QueryOnlinePuzzles(firstTime);
        return;
    }
    RefreshUI(firstTime);
}

// Needs PuzzlesData to be filled already, since the last page follows from its size. The stored
// page can lie past the end after a deletion or under a narrower filter: a stored 2 with a last
// page of 1 becomes 1.
void PuzzleSelectionManager::RefreshPageNumberAndButtons() {
    const Mode mode = GameManager::CurrentGameMode();
    _maxPage = MaxPage(static_cast<int>(PuzzlesData.size()));
    _currentPage = std::clamp(engine::Settings().GetInt(PageKey(mode), 0), 0, _maxPage);
    // Keeps the furthest page reached, also when the player pages back; Exit sets it to 0 again.
    _maxSeenPage = std::max(_maxSeenPage, _currentPage);
    _contexts->SetButtonInteractability(*_previousPageButton, _currentPage > 0);
    _contexts->SetButtonInteractability(*_nextPageButton, _currentPage < _maxPage);
    _previousPageButton->SetInteractable(_currentPage > 0);
    _nextPageButton->SetInteractable(_currentPage < _maxPage);
}

// Sets texts only, so a language change can call it without rebuilding the list or moving the
// page. It relies on _currentPage and _maxPage, which RefreshPageNumberAndButtons must have set
// for the current list.
void PuzzleSelectionManager::RefreshTexts() {
    const Mode mode = GameManager::CurrentGameMode();
    // Online, the last page is known only once a fetch came back short.
    const bool moreMayExist = mode == Mode::OnlinePuzzles && !_noMorePuzzles;
    // Pages count from 0 inside and from 1 on screen: page 0 with a last page of 2 reads "1 / 3",
    // or "1 / -" while more online puzzles may follow.
    _currentPageText->SetText(std::to_string(_currentPage + 1) + " / " +
                              (moreMayExist ? std::string("-") : std::to_string(_maxPage + 1)));
    const GameManager* game = GameManager::Instance;
    const int owned = game != nullptr ? game->OwnedStars() : 0;
    if (mode == Mode::NormalPuzzles) {
        _pageTitleText->SetText(PageTitle(_currentPage));
        // Three stars can be won on a puzzle, so a list of 20 shows the owned stars out of 60.
        _puzzlesStarsText->SetText(std::to_string(owned) + "/" + std::to_string(3 * PuzzlesData.size()));
        const int required = game != nullptr ? game->GetRequiredStars(_currentPage) : 0;
        _lockPuzzlesText->SetText(std::to_string(owned) + "/" + std::to_string(required));
    } else if (mode == Mode::OnlinePuzzles) {
        _pageTitleText->SetText(OnlineListTitle());
        _puzzlesDescriptionText->SetText(OnlineCountText());
    } else {
        const char* key = DescriptionKey(mode, _libraryFilter);
        _pageTitleText->SetText(T(key));
        _puzzlesDescriptionText->SetText(T("UI/Puzzles count", {std::to_string(PuzzlesData.size())}));
    }
}

// Draws the current page from PuzzlesData without refilling it. The order matters: the page is
// clamped before the lock test, the texts and the card indices use it.
void PuzzleSelectionManager::RefreshUI(bool firstTime) {
    const Mode mode = GameManager::CurrentGameMode();
    // Returns to the main context first, because the page shown before may have been a locked one;
    // the test below goes back to the locked context if this page needs it.
    _contexts->ChangeContext(_mainUIContext);
    RefreshPageNumberAndButtons();
    // Writes the clamped page back, so that a stored page past the end doesn't stay in the
    // settings.
    engine::Settings().SetInt(PageKey(mode), _currentPage);
    SaveSettings();
    const GameManager* game = GameManager::Instance;
    // Having exactly the required stars opens the page: with 12 required, 11 owned stars lock it
    // and 12 don't.
    if (mode == Mode::NormalPuzzles && game != nullptr &&
        game->OwnedStars() < game->GetRequiredStars(_currentPage))
        _contexts->ChangeContext(_puzzlesLockedContext);
    RefreshTexts();
    for (int k = 0; k < PUZZLES_PER_PAGE; ++k) {
        // Page 2 and card 3 give 2 * 6 + 3 = 15. Past the end of the list the puzzle is null, and
        // the card is still told so, because it may be holding a puzzle from the page before.
        const std::size_t i = static_cast<std::size_t>(_currentPage * PUZZLES_PER_PAGE + k);
        std::shared_ptr<PuzzleData> puzzle = i < PuzzlesData.size() ? PuzzlesData[i] : nullptr;
        // A normal puzzle opens once the one before it in the list is solved, and the first is
        // open from the start. The check crosses pages: the first card of page 1 is puzzle 6 and
        // looks at puzzle 5.
        const bool locked =
            puzzle != nullptr && mode == Mode::NormalPuzzles && i >= 1 && !Solved(PuzzlesData[i - 1]->m_guid);
        // Must come before ShowPuzzlePreview, which takes the puzzle by std::move and leaves this
        // pointer null. A card without a puzzle is given an empty guid to follow.
        if (mode == Mode::OnlinePuzzles)
            OnlinePuzzleCardInfo::On(_puzzlePreviewUIs[static_cast<std::size_t>(k)]->GetGameObject())
                .Follow(puzzle != nullptr ? puzzle->m_guid : std::string());
        _puzzlePreviewUIs[static_cast<std::size_t>(k)]->ShowPuzzlePreview(std::move(puzzle), firstTime,
                                                                          locked);
    }
}

// Does nothing on the last page or while a query is running. Without the second test, another
// press during the query would drop one more puzzle from the list and ask again.
void PuzzleSelectionManager::NextPage() {
    if (_currentPage >= _maxPage || _querying)
        return;
    const Mode mode = GameManager::CurrentGameMode();
    // Stored before the query starts, so that the refresh after the answer finds the new page in
    // the settings.
    engine::Settings().SetInt(PageKey(mode), _currentPage + 1);
    // With seven puzzles loaded, page 0 is shown and page 1 is the last. Going on drops the
    // seventh, leaving six, and continues the query after the sixth; seven more then make 13 and a
    // last page of 2.
    if (mode == Mode::OnlinePuzzles && !_noMorePuzzles && _currentPage + 1 == _maxPage &&
        !PuzzlesData.empty()) {
        // The last page holds only the seventh puzzle of the last answer,
        // which said that more exist: the query goes on after the sixth, and
        // the seventh comes again as the first of the new answer.
        PuzzlesData.pop_back();
        // Taking off the last entry can empty the list, and back() must not be called on an empty
        // one; the query then stays as it was.
        if (!PuzzlesData.empty())
            _currentQuery = CommunityQueries::StartAfter(
                _currentQuery, std::string(FirebaseManager::CREATED_PUZZLES_COLLECTION_NAME) + "/" +
                                   PuzzlesData.back()->m_guid);
        RefreshAll(false, true);
        return;
    }
    RefreshUI(false);
}

// Needs no query even online, because the list keeps the puzzles of the earlier pages.
void PuzzleSelectionManager::PreviousPage() {
    if (_currentPage <= 0)
        return;
    engine::Settings().SetInt(PageKey(GameManager::CurrentGameMode()), _currentPage - 1);
    RefreshUI(false);
}

// Resets the online browsing state before leaving, so that the next visit finds an empty list,
// queries again and starts from the latest puzzles. The page numbers in the settings are not
// touched.
void PuzzleSelectionManager::Exit() {
    PuzzlesData.clear();
    _currentQuery = nullptr;
    _onlineList = OnlineList::Latest;
    _onlineListCreator.clear();
    _maxSeenPage = 0;
    if (SceneLoader::Instance != nullptr)
        SceneLoader::Instance->LoadScene(SceneLoader::MAIN_MENU_SCENE);
}

// Opening goes through the s_openPuzzle callback, so this screen doesn't depend on the puzzle
// screen itself. With no callback set, an error is logged and the selection screen stays.
void PuzzleSelectionManager::OpenPuzzle(const std::shared_ptr<PuzzleData>& puzzle) {
    if (!s_openPuzzle) {
        engine::LogError("No puzzle screen to open the puzzle on");
        return;
    }
    s_openPuzzle(puzzle);
}

// A callback, when set, takes over the whole creation. Otherwise a blank puzzle is added to this
// screen's list and opened; it isn't put into the player data here, and the next RefreshAll
// rebuilds the list from there.
void PuzzleSelectionManager::CreateNewPuzzle() {
    if (s_createNewPuzzle) {
        s_createNewPuzzle();
        return;
    }
    auto puzzle = std::make_shared<PuzzleData>();
    PuzzlesData.push_back(puzzle);
    OpenPuzzle(puzzle);
}

// Any mode other than the created puzzles switches to them. The new mode has its own stored page,
// which the refresh picks up.
void PuzzleSelectionManager::TogglePuzzlesSubcategoryMode() {
    GameManager* game = GameManager::Instance;
    if (game == nullptr)
        return;
    game->m_currentGameMode =
        game->m_currentGameMode == Mode::CreatedPuzzles ? Mode::SubmittedPuzzles : Mode::CreatedPuzzles;
    RefreshAll(false, false);
}

// Asks before removing a puzzle from the library or from the created ones; in other modes, or
// without a puzzle or player data, it does nothing.
void PuzzleSelectionManager::ShowDeletePuzzlePrompt(const std::shared_ptr<PuzzleData>& puzzle) {
    const Mode mode = GameManager::CurrentGameMode();
    PlayerDataManager* data = PlayerDataManager::Instance;
    if (puzzle == nullptr || data == nullptr ||
        (mode != Mode::PuzzlesLibrary && mode != Mode::CreatedPuzzles))
        return;
    const bool library = mode == Mode::PuzzlesLibrary;
    _genericPrompt->SetPromptText(library ? "UI/Remove puzzle from library" : "UI/Delete puzzle",
                                  {puzzle->GetShortID()});
    // The prompt object is shared, so a decline action left by an earlier use has to be cleared.
    _genericPrompt->m_declinePrompt = nullptr;
    // Runs later, when the player accepts. The captured shared pointer keeps the puzzle alive
    // until then, and the player data manager is looked up again because it may be gone by that
    // time.
    _genericPrompt->m_acceptPrompt = [this, puzzle, library] {
        PlayerDataManager* owner = PlayerDataManager::Instance;
        if (owner == nullptr)
            return;
        auto& file = library ? owner->m_libraryPuzzlesData : owner->m_createdPuzzlesData;
        auto& puzzles = file.GetData().m_puzzles;
        // Matches by pointer, not by guid, which works because the lists of these two modes share
        // their puzzle objects with the player data.
        puzzles.erase(std::remove(puzzles.begin(), puzzles.end(), puzzle), puzzles.end());
        file.Save(true);
        PuzzlesData.erase(std::remove(PuzzlesData.begin(), PuzzlesData.end(), puzzle), PuzzlesData.end());
        // The list is already trimmed, so redrawing is enough. If the puzzle was alone on the last
        // page, the clamp moves the view one page back.
        RefreshUI(false);
    };
    _genericPrompt->Show();
}

// The reverse of ComposeLibraryFilter: a mask of 9 switches on the toggles for zero and three
// stars and switches off the other two.
void PuzzleSelectionManager::SetToggles(int filter) {
    for (std::size_t s = 0; s < _libraryFilterToggles.size(); ++s)
        _libraryFilterToggles[s]->SetIsOn((filter & (1 << s)) != 0, false);
}

// Works on the pending mask, so nothing is stored until the prompt is accepted. Switching off the
// last toggle has no lasting effect: with a pending mask of 4, ComposeLibraryFilter returns 4
// again and SetToggles lights the two-star toggle once more.
void PuzzleSelectionManager::OnLibraryFilterToggled() {
    std::array<bool, 4> on{};
    for (std::size_t s = 0; s < on.size(); ++s) on[s] = _libraryFilterToggles[s]->IsOn();
    _pendingFilter = ComposeLibraryFilter(on, _pendingFilter);
    SetToggles(_pendingFilter);
}

// Starts from the filter in force, which discards choices left over from a prompt that was
// declined.
void PuzzleSelectionManager::ShowLibraryFilterPrompt() {
    _pendingFilter = _libraryFilter;
    SetToggles(_pendingFilter);
    _libraryFilterPrompt->m_declinePrompt = nullptr;
    _libraryFilterPrompt->m_acceptPrompt = [this] {
        // Must come before RefreshAll, which reads the filter back from the settings and would
        // otherwise list the library with the old one.
        engine::Settings().SetInt(LIBRARY_FILTER_KEY, _pendingFilter);
        SaveSettings();
        RefreshAll(false, false);
    };
    _libraryFilterPrompt->Show();
}

}  // namespace sw

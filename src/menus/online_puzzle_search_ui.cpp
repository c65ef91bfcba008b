/*
 * Builds the search popup's controls and turns their state into a query for community puzzles.
 * Build() creates everything, wires the events and then runs the same handlers once to set the
 * first state. The choices live in the controls themselves, apart from the order's direction,
 * which is a field drawn as an arrow. Search() reads them all into one value, and GetQuery() makes
 * the query from it and empties the text field. Several dropdown and filter values are cast
 * straight to query enums, so the order of the options is part of the logic.
 */
#include "menus/online_puzzle_search_ui.h"

#include "localization/localization_manager.h"
#include "menus/fit_to_screen.h"
#include "menus/menu_widgets.h"
#include "menus/obstacle_filter_button.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "ui/text_icon.h"

namespace sw {

using ui::Rt;
namespace CQ = CommunityQueries;

namespace {

constexpr engine::Color HINT{0.5f, 0.52f, 0.58f, 1};

// The obstacle kinds' names, in the filter buttons' order.
constexpr std::array<const char*, 5> KIND_KEYS = {"Editor/Blocker", "Editor/ConveyorBelt",
                                                  "Editor/Teleporter", "Editor/Switch", "Editor/Colorer"};
// The position in this list is cast to CQ::PuzzleOrder in Search(), so the entries must stay in
// that enum's order.
constexpr std::array<const char*, 4> ORDER_KEYS = {"UI/Date", "UI/Popularity", "UI/Difficulty", "UI/Size"};

// A full-width strip of the body between two heights, given as shares measured from the bottom:
// 1.0 and 0.78 make the top 22%.
engine::GameObject& Row(engine::Transform& parent, const std::string& name, float top, float bottom) {
    engine::GameObject& row = ui::CreateWidget(parent, name);
    Rt(row).Stretch({0, bottom}, {1, top}, {10, 8}, {10, 8});
    return row;
}

// The puzzle search's captions stay on one line and shrink instead.
ui::Dropdown& Choice(engine::GameObject& object, const std::string& id) {
    ui::Dropdown& dropdown = menu_widgets::FieldDropdown(object, id);
    dropdown.captionText->SetWrap(false);
    return dropdown;
}

}  // namespace

// Fills an existing popup and returns the component on its body. The handlers subscribed here hold
// plain pointers to that component and to the filters, so the widgets and their handlers have to
// go away together.
OnlinePuzzleSearchUI& OnlinePuzzleSearchUI::Build(PopupPrompt& popup) {
    popup.SetPromptText("UI/Search puzzle");
    engine::GameObject& body = menu_widgets::OptionPanel(popup, 1180);
    popup._panel->AddComponent<FitToScreen>()->height = 1180;
    OnlinePuzzleSearchUI* s = body.AddComponent<OnlinePuzzleSearchUI>();
    engine::Transform& t = body.GetTransform();

    // By id or by creator, and the text.
    engine::GameObject& what = Row(t, "Text", 1.0f, 0.78f);
    engine::GameObject& kind = ui::CreateWidget(what.GetTransform(), "IdOrUsername");
    Rt(kind).Stretch({0, 0}, {0.42f, 1}, {0, 0}, {10, 0});
    s->_idOrUsernameDropdown = &Choice(kind, ID_OR_USERNAME_ID);
    s->_idOrUsernameDropdown->onValueChanged.Subscribe(
        [s](int) { s->OnPuzzleIdOrUsernameDropdownValueChanged(); });
    engine::GameObject& field = ui::CreateWidget(what.GetTransform(), "Field");
    Rt(field).Stretch({0.42f, 0}, {1, 1}, {10, 0}, {0, 0});
    ui::AddImage(field, "Rounded", menu_widgets::FIELD, true);
    s->_textInput = field.AddComponent<ui::InputField>();
    s->_textInput->id = TEXT_ID;
    engine::GameObject& typed = ui::CreateWidget(field.GetTransform(), "Typed");
    Rt(typed).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    s->_textInput->textComponent = &ui::AddText(typed, "", 40, menu_widgets::INK, ui::HorizontalAlign::Left);
    engine::GameObject& hint = ui::CreateWidget(field.GetTransform(), "Placeholder");
    Rt(hint).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    s->_placeholder = &ui::AddText(hint, ID_PLACEHOLDER, 40, HINT, ui::HorizontalAlign::Left);
    s->_textInput->placeholder = s->_placeholder;
    // The caret is a child of the typed text, so its position is relative to the text's own box.
    engine::GameObject& caret = ui::CreateWidget(typed.GetTransform(), "Caret");
    Rt(caret).sizeDelta = {4, 48};
    s->_textInput->caret = &ui::AddImage(caret, "White", menu_widgets::INK);
    // OptionPanel leaves it to its caller to add the panel's own controls to the popup's list; the
    // filters and the order's controls follow below.
    popup._interactableElements.push_back(s->_idOrUsernameDropdown);
    popup._interactableElements.push_back(s->_textInput);

    // Five three-state obstacle filters with their names under them.
    engine::GameObject& filters = Row(t, "Filters", 0.74f, 0.36f);
    for (std::size_t k = 0; k < s->_filterButtons.size(); ++k) {
        // Each filter takes a fifth of the row: the third, k = 2, runs from 0.4 to 0.6. The
        // divisor must match the number of filter buttons.
        const float left = static_cast<float>(k) / 5.0f, right = static_cast<float>(k + 1) / 5.0f;
        engine::GameObject& cell = ui::CreateWidget(filters.GetTransform(), "Kind" + std::to_string(k));
        Rt(cell).Stretch({left, 0}, {right, 1}, {4, 0}, {4, 0});
        engine::GameObject& button = ui::CreateWidget(cell.GetTransform(), "Button");
        Rt(button).Pin({0.5f, 1}, {0, -10}, {120, 120});
        Rt(button).pivot = {0.5f, 1};
        // The same colour as the filter's default accent, which is what the DoesntCare state
        // paints.
        ui::Image& back = ui::AddImage(button, "Circle", {1.0f, 0.78f, 0.25f, 1});
        ui::Button* click = button.AddComponent<ui::Button>();
        click->id = std::string(FILTER_ID) + std::to_string(k);
        engine::GameObject& icon = ui::CreateWidget(button.GetTransform(), "Icon");
        Rt(icon).Stretch({0, 0}, {1, 1}, {16, 16}, {16, 16});
        // The icon's object needs this Text beside its TextIcon, because the filter's Refresh()
        // looks it up there to hide or show the icon.
        ui::AddText(icon, "", 70, {1, 1, 1, 1}).SetFamily(ui::FontFamily::Icons);
        ObstacleFilterButton* filter = button.AddComponent<ObstacleFilterButton>();
        filter->_iconBackground = &back;
        filter->_textIcon = icon.AddComponent<TextIcon>();
        click->onClick.Subscribe([filter] { filter->ChangeFilter(); });
        // Stored by kind, since Search() copies the filters over by the same index.
        s->_filterButtons[k] = filter;
        popup._interactableElements.push_back(click);
        engine::GameObject& name = ui::CreateWidget(cell.GetTransform(), "Name");
        // The button hangs 10 below the cell's top and is 120 high, so it ends at 130; the top
        // inset of 140 starts the name just under it.
        Rt(name).Stretch({0, 0}, {1, 1}, {0, 0}, {0, 140});
        menu_widgets::KeyLabel(name, KIND_KEYS[k], 32).SetAutoSize(true, 14, 32);
    }

    // The order and its direction.
    engine::GameObject& order = Row(t, "Order", 0.3f, 0.06f);
    engine::GameObject& orderChoice = ui::CreateWidget(order.GetTransform(), "Choice");
    Rt(orderChoice).Stretch({0, 0}, {0.78f, 1}, {0, 0}, {10, 0});
    s->_orderDropdown = &Choice(orderChoice, ORDER_ID);
    // The direction: an arrow of the text font, down for the largest first.
    engine::GameObject& directionObject = ui::CreateWidget(order.GetTransform(), "Direction");
    Rt(directionObject).Stretch({0.8f, 0}, {1, 1}, {10, 0}, {0, 0});
    ui::AddImage(directionObject, "Circle", menu_widgets::BUTTON);
    Themed(directionObject, ThemeUiElement::ThemeColor::Button);
    ui::Button& direction = *directionObject.AddComponent<ui::Button>();
    direction.id = DIRECTION_ID;
    engine::GameObject& arrowObject = ui::CreateWidget(directionObject.GetTransform(), "Arrow");
    Rt(arrowObject).Stretch({0, 0}, {1, 1}, {10, 10}, {10, 10});
    s->_orderDirectionArrow = &ui::AddText(arrowObject, "", 80, menu_widgets::INK);
    Themed(arrowObject, ThemeUiElement::ThemeColor::Content);
    direction.onClick.Subscribe([s] { s->ToggleOrderDirection(); });
    popup._interactableElements.push_back(s->_orderDropdown);
    popup._interactableElements.push_back(&direction);

    // These calls come last because they use the dropdowns, the text field, its placeholder and
    // the arrow made above.
    s->RefreshOrderOptions();
    s->OnPuzzleIdOrUsernameDropdownValueChanged();
    // Descending at first: the arrow points down.
    s->_orderDirection = CQ::OrderDirection::Ascending;
    // Going through the toggle sets the direction and draws its arrow in one step, so the two
    // agree from the start.
    s->ToggleOrderDirection();
    return *s;
}

void OnlinePuzzleSearchUI::Awake() {
    _languageSubscription =
        LocalizationManager::OnLanguageChanged.Subscribe([this] { RefreshOrderOptions(); });
}

void OnlinePuzzleSearchUI::OnDestroy() {
    // The handler captures this component and must not be called once it is gone.
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
}

void OnlinePuzzleSearchUI::RefreshOrderOptions() {
    // The language handler is subscribed in Awake(), which does not wait for Build() to set the
    // dropdowns.
    if (_orderDropdown == nullptr || _idOrUsernameDropdown == nullptr)
        return;
    _orderDropdown->options.clear();
    for (const char* key : ORDER_KEYS) _orderDropdown->options.push_back(LocalizationManager::Text(key));
    // Setting the same index again keeps the player's choice while the options behind it are
    // replaced with the new language's words.
    _orderDropdown->SetValue(_orderDropdown->Value(), false);
    // The order matters here too: the index is compared with CQ::IdOrUsername::Username and cast
    // to that enum in Search().
    _idOrUsernameDropdown->options = {LocalizationManager::Text("UI/Puzzle id"),
                                      LocalizationManager::Text("UI/Creator name")};
    _idOrUsernameDropdown->SetValue(_idOrUsernameDropdown->Value(), false);
}

// Fits the hint and the length limit to what is being searched for. The limit has to be set before
// the text is put back, since it is setting the text again that applies it.
void OnlinePuzzleSearchUI::OnPuzzleIdOrUsernameDropdownValueChanged() {
    const bool byName = _idOrUsernameDropdown->Value() == static_cast<int>(CQ::IdOrUsername::Username);
    _placeholder->SetText(byName ? USERNAME_PLACEHOLDER : ID_PLACEHOLDER);
    _textInput->characterLimit = byName ? USERNAME_CHARACTER_LIMIT : ID_CHARACTER_LIMIT;
    // A longer name typed before switching to an id is cut to the id's length.
    _textInput->SetText(_textInput->GetText());
}

void OnlinePuzzleSearchUI::ToggleOrderDirection() {
    // Turns Descending into Ascending and anything else into Descending, then redraws the arrow if
    // there is one.
    _orderDirection = _orderDirection == CQ::OrderDirection::Descending ? CQ::OrderDirection::Ascending
                                                                        : CQ::OrderDirection::Descending;
    if (_orderDirectionArrow != nullptr)
        _orderDirectionArrow->SetText(_orderDirection == CQ::OrderDirection::Descending ? "\xE2\x86\x93"
                                                                                        : "\xE2\x86\x91");
}

// Reads the controls without changing them; it needs all of those set up by Build().
CQ::PuzzleSearch OnlinePuzzleSearchUI::Search() const {
    CQ::PuzzleSearch search;
    search.idOrUsername = static_cast<CQ::IdOrUsername>(_idOrUsernameDropdown->Value());
    search.text = _textInput->GetText();
    for (std::size_t k = 0; k < _filterButtons.size(); ++k)
        search.filters[k] = static_cast<CQ::Filter>(_filterButtons[k]->Filter);
    search.order = static_cast<CQ::PuzzleOrder>(_orderDropdown->Value());
    search.direction = _orderDirection;
    return search;
}

// Returns the query and reports through its two arguments. isDefaultList is set on every call, but
// creatorName is written only for a search by creator, so the caller should give it a starting
// value.
nlohmann::json OnlinePuzzleSearchUI::GetQuery(std::string& creatorName, bool& isDefaultList) {
    // A copy taken before the field is emptied below, so the creator's name can still be read from
    // it.
    const CQ::PuzzleSearch search = Search();
    CQ::QueryResult result = CQ::PuzzleSearchQuery(search);
    isDefaultList = result.isDefaultList;
    if (result.byCreator)
        creatorName = search.text;
    // The text serves for one query only: a second call right after this one searches with an
    // empty text, while the filters and the order stay as chosen.
    if (!search.text.empty())
        _textInput->SetText("");
    return result.query;
}

}  // namespace sw

/*
 * Builds the theme search panel and turns its choices into a JSON query. Widget callbacks copy
 * each choice into plain fields, and GetQuery reads those fields rather than the widgets. With no
 * text typed the query lists themes in the chosen order; with text it filters by short id or
 * creator name instead. Description works the other way, deriving a caption from a query's
 * content, so it also serves queries that were not made here.
 */
#include "theme_browser/online_theme_search_ui.h"

#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw {

namespace {

using ui::Rt;

constexpr engine::Color HINT{0.5f, 0.52f, 0.58f, 1};

}  // namespace

// The component is attached to the popup's panel, and the callbacks below capture its raw pointer.
// They are therefore only valid while that component lives.
OnlineThemeSearchUI& OnlineThemeSearchUI::Build(PopupPrompt& popup) {
    popup.SetPromptText("UI/Search theme");
    engine::GameObject& body = menu_widgets::OptionPanel(popup, 700);
    auto* s = body.AddComponent<OnlineThemeSearchUI>();
    engine::Transform& t = body.GetTransform();

    // A theme id or a creator's name, and the text.
    engine::GameObject& what = ui::CreateWidget(t, "Text");
    Rt(what).Stretch({0, 0.55f}, {1, 1}, {10, 8}, {10, 8});
    engine::GameObject& kind = ui::CreateWidget(what.GetTransform(), "IdOrUsername");
    Rt(kind).Stretch({0, 0}, {0.42f, 1}, {0, 0}, {10, 0});
    s->_themeIdOrUsernameDropdown = &menu_widgets::FieldDropdown(kind, KIND_ID);
    s->_themeIdOrUsernameDropdown->SetValue(0, false);
    // Index 1 is the creator name and any other index the theme id, matching the option order in
    // RefreshTexts. The kind is stored before the handler runs, because the handler reads it to
    // pick the limit and placeholder.
    s->_themeIdOrUsernameDropdown->onValueChanged.Subscribe([s](int value) {
        s->_themeIdOrUsername = value == 1 ? SearchKind::Username : SearchKind::ThemeId;
        s->OnThemeIdOrUsernameDropdownValueChanged();
    });
    engine::GameObject& field = ui::CreateWidget(what.GetTransform(), "Field");
    // Starts at 0.42 of the width, where the dropdown's area ends; the two anchors have to change
    // together.
    Rt(field).Stretch({0.42f, 0}, {1, 1}, {10, 0}, {0, 0});
    ui::AddImage(field, "Rounded", menu_widgets::FIELD, true);
    s->_themeIdInput = field.AddComponent<ui::InputField>();
    s->_themeIdInput->id = TEXT_ID;
    s->_themeIdInput->characterLimit = static_cast<int>(THEME_ID_LENGTH);
    engine::GameObject& typed = ui::CreateWidget(field.GetTransform(), "Typed");
    Rt(typed).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    s->_themeIdInput->textComponent =
        &ui::AddText(typed, "", 40, menu_widgets::INK, ui::HorizontalAlign::Left);
    engine::GameObject& hint = ui::CreateWidget(field.GetTransform(), "Placeholder");
    Rt(hint).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    s->_themeIdOrUsernamePlaceHolderText =
        &ui::AddText(hint, s->_placeHolder, 40, HINT, ui::HorizontalAlign::Left);
    s->_themeIdInput->placeholder = s->_themeIdOrUsernamePlaceHolderText;
    engine::GameObject& caret = ui::CreateWidget(typed.GetTransform(), "Caret");
    Rt(caret).sizeDelta = {4, 48};
    s->_themeIdInput->caret = &ui::AddImage(caret, "White", menu_widgets::INK);
    // Mirrors the typed text into the field that GetQuery reads.
    s->_themeIdInput->onValueChanged.Subscribe(
        [s](const std::string& text) { s->_themeIdInputField = text; });
    popup._interactableElements.push_back(s->_themeIdOrUsernameDropdown);
    popup._interactableElements.push_back(s->_themeIdInput);

    // The order and its direction.
    engine::GameObject& order = ui::CreateWidget(t, "Order");
    Rt(order).Stretch({0, 0.05f}, {1, 0.5f}, {10, 8}, {10, 8});
    engine::GameObject& orderChoice = ui::CreateWidget(order.GetTransform(), "Choice");
    Rt(orderChoice).Stretch({0, 0}, {0.78f, 1}, {0, 0}, {10, 0});
    s->_orderByDropdown = &menu_widgets::FieldDropdown(orderChoice, ORDER_ID);
    s->_orderByDropdown->SetValue(0, false);
    // Index 1 is popularity and any other index the date, again in the order RefreshTexts lists
    // them.
    s->_orderByDropdown->onValueChanged.Subscribe(
        [s](int value) { s->_orderBy = value == 1 ? OrderBy::Popularity : OrderBy::Date; });
    engine::GameObject& directionObject = ui::CreateWidget(order.GetTransform(), "Direction");
    Rt(directionObject).Stretch({0.8f, 0}, {1, 1}, {10, 0}, {0, 0});
    ui::AddImage(directionObject, "Circle", menu_widgets::BUTTON);
    Themed(directionObject, ThemeUiElement::ThemeColor::Button);
    ui::Button& direction = *directionObject.AddComponent<ui::Button>();
    direction.id = DIRECTION_ID;
    engine::GameObject& arrowObject = ui::CreateWidget(directionObject.GetTransform(), "Arrow");
    Rt(arrowObject).Stretch({0, 0}, {1, 1}, {10, 10}, {10, 10});
    s->_orderDirectionIcon = &menu_widgets::IconLabel(arrowObject, TextIcon::Icon::Triangle, 60);
    direction.onClick.Subscribe([s] { s->ToggleOrderDirection(); });
    popup._interactableElements.push_back(s->_orderByDropdown);
    popup._interactableElements.push_back(&direction);
    // ToggleOrderDirection turns the arrow only on a click, so the starting angle is applied here.
    s->_orderDirectionIcon->GetTransform().SetLocalRotation(engine::Euler(0, 0, s->_orderDirectionIconAngle));
    // Fills in the dropdown options, which needs both dropdown pointers to be set already.
    s->RefreshTexts();
    return *s;
}

void OnlineThemeSearchUI::Awake() {
    // The callback captures this, so OnDestroy has to unsubscribe it before the component goes
    // away. A language change before Build has set the dropdowns does nothing, thanks to the null
    // checks in RefreshTexts.
    _languageSubscription = LocalizationManager::OnLanguageChanged.Subscribe([this] { RefreshTexts(); });
}

void OnlineThemeSearchUI::OnDestroy() {
    LocalizationManager::OnLanguageChanged.Unsubscribe(_languageSubscription);
}

void OnlineThemeSearchUI::RefreshTexts() {
    // The shown choice's caption is written again from the new names.
    if (_themeIdOrUsernameDropdown != nullptr) {
        // The positions carry meaning: the callbacks in Build test for index 1, so reordering
        // these entries would swap the search kinds.
        _themeIdOrUsernameDropdown->options = {LocalizationManager::Text("UI/Theme id"),
                                               LocalizationManager::Text("UI/Creator name")};
        _themeIdOrUsernameDropdown->SetValue(_themeIdOrUsernameDropdown->Value(), false);
    }
    if (_orderByDropdown != nullptr) {
        _orderByDropdown->options = {LocalizationManager::Text("UI/Date"),
                                     LocalizationManager::Text("UI/Popularity")};
        _orderByDropdown->SetValue(_orderByDropdown->Value(), false);
    }
}

void OnlineThemeSearchUI::ToggleOrderDirection() {
    _orderDirection = _orderDirection == OrderDirection::Descending ? OrderDirection::Ascending
                                                                    : OrderDirection::Descending;
    // The angle is kept as well as applied: 0 for ascending, 180 for descending.
    _orderDirectionIconAngle = _orderDirection == OrderDirection::Ascending ? 0.0f : 180.0f;
    if (_orderDirectionIcon != nullptr)
        _orderDirectionIcon->GetTransform().SetLocalRotation(engine::Euler(0, 0, _orderDirectionIconAngle));
}

// Adapts the input to the chosen search kind. Text already typed is kept, but cut to the new
// kind's limit.
void OnlineThemeSearchUI::OnThemeIdOrUsernameDropdownValueChanged() {
    if (_themeIdOrUsername == SearchKind::Username) {
        _placeHolder = "VelmoraGames";
        _characterLimit = USERNAME_LENGTH;
    } else {
        // The short id without its "#".
        _placeHolder = "abcd1234";
        _characterLimit = THEME_ID_LENGTH;
    }
    // Needs the new _characterLimit, so it comes after the branch above. The cut text is written
    // back to the widget below, keeping the field and the display equal.
    SetInput(_themeIdInputField);
    if (_themeIdOrUsernamePlaceHolderText != nullptr)
        _themeIdOrUsernamePlaceHolderText->SetText(_placeHolder);
    if (_themeIdInput != nullptr) {
        _themeIdInput->characterLimit = static_cast<int>(_characterLimit);
        _themeIdInput->SetText(_themeIdInputField);
    }
}

void OnlineThemeSearchUI::SetInput(const std::string& text) {
    _themeIdInputField = text.substr(0, _characterLimit);
}

// The newest themes first. GetQuery produces an equal object when nothing is typed and the order
// is date, descending, so that choice is also described as the latest themes.
nlohmann::json OnlineThemeSearchUI::DefaultQuery() {
    return {{"collection", COLLECTION},
            {"orderBy", {{"field", "creationTime"}, {"direction", "desc"}}},
            {"limit", THEMES_PER_QUERY}};
}

bool OnlineThemeSearchUI::IsDefaultQuery(const nlohmann::json& query) {
    // Compares whole JSON values; the order in which keys were added makes no difference, but any
    // extra or changed field does.
    return query == DefaultQuery();
}

std::string OnlineThemeSearchUI::Description(const nlohmann::json& query) {
    if (IsDefaultQuery(query))
        return LocalizationManager::Text("UI/Latest themes");
    // Only a condition on creatorName gets its own caption. An id search, or a listing in another
    // order, falls through to the general one. The type checks come first because value() throws
    // on anything but an object.
    if (const auto where = query.find("where"); where != query.end() && where->is_array())
        for (const nlohmann::json& condition : *where)
            if (condition.is_object() && condition.value("field", "") == "creatorName")
                return LocalizationManager::Text("UI/Themes by", {condition.value("value", "")});
    return LocalizationManager::Text("UI/Search results");
}

// Builds the query from the current choices. filterText is written only for a creator search; on
// the other paths the caller's string stays as it was.
nlohmann::json OnlineThemeSearchUI::GetQuery(std::string& filterText) {
    nlohmann::json query = {{"collection", COLLECTION}, {"limit", THEMES_PER_QUERY}};
    const std::string input = _themeIdInputField;
    if (input.empty()) {
        // The order choices apply only here: a query with a typed filter carries no orderBy.
        query["orderBy"] = {{"field", _orderBy == OrderBy::Popularity ? "score" : "creationTime"},
                            {"direction", _orderDirection == OrderDirection::Ascending ? "asc" : "desc"}};
        return query;
    }
    if (_themeIdOrUsername == SearchKind::Username) {
        // array() keeps the single condition a list, the form Description looks for.
        query["where"] = nlohmann::json::array({{{"field", "creatorName"}, {"op", "=="}, {"value", input}}});
        filterText = Description(query);
    } else {
        // The "#" left out of the input is put back, so "abcd1234" is searched as "#abcd1234".
        query["where"] =
            nlohmann::json::array({{{"field", "shortGuid"}, {"op", "=="}, {"value", "#" + input}}});
    }
    // The text is used up by the search: unless something new is typed, the next call returns the
    // plain ordered listing.
    _themeIdInputField.clear();
    if (_themeIdInput != nullptr)
        _themeIdInput->SetText("");
    return query;
}

}  // namespace sw

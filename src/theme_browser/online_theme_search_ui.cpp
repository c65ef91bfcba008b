#include "theme_browser/online_theme_search_ui.h"

#include "localization/localization_manager.h"

namespace sw {

void OnlineThemeSearchUI::ToggleOrderDirection() {
    _orderDirection = _orderDirection == OrderDirection::Descending ? OrderDirection::Ascending
                                                                    : OrderDirection::Descending;
    _orderDirectionIconAngle = _orderDirection == OrderDirection::Ascending ? 0.0f : 180.0f;
}

void OnlineThemeSearchUI::OnThemeIdOrUsernameDropdownValueChanged() {
    if (_themeIdOrUsername == SearchKind::Username) {
        _placeHolder = "VelmoraGames";
        _characterLimit = USERNAME_LENGTH;
    } else {
        // The short id without its "#".
        _placeHolder = "abcd1234";
        _characterLimit = THEME_ID_LENGTH;
    }
    SetInput(_themeIdInputField);
}

void OnlineThemeSearchUI::SetInput(const std::string& text) {
    _themeIdInputField = text.substr(0, _characterLimit);
}

nlohmann::json OnlineThemeSearchUI::DefaultQuery() {
    return {{"collection", COLLECTION},
            {"orderBy", {{"field", "creationTime"}, {"direction", "desc"}}},
            {"limit", THEMES_PER_QUERY}};
}

bool OnlineThemeSearchUI::IsDefaultQuery(const nlohmann::json& query) {
    return query == DefaultQuery();
}

nlohmann::json OnlineThemeSearchUI::GetQuery(std::string& filterText) {
    nlohmann::json query = {{"collection", COLLECTION}, {"limit", THEMES_PER_QUERY}};
    const std::string input = _themeIdInputField;
    if (input.empty()) {
        query["orderBy"] = {{"field", _orderBy == OrderBy::Popularity ? "score" : "creationTime"},
                            {"direction", _orderDirection == OrderDirection::Ascending ? "asc" : "desc"}};
        return query;
    }
    if (_themeIdOrUsername == SearchKind::Username) {
        query["where"] = nlohmann::json::array({{{"field", "creatorName"}, {"op", "=="}, {"value", input}}});
        filterText = LocalizationManager::Text("UI/Themes by", {input});
    } else {
        query["where"] =
            nlohmann::json::array({{{"field", "shortGuid"}, {"op", "=="}, {"value", "#" + input}}});
    }
    _themeIdInputField.clear();
    return query;
}

}  // namespace sw

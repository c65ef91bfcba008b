#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace sw::ui {
class Dropdown;
class InputField;
class Text;
}  // namespace sw::ui

namespace sw {

class PopupPrompt;

// The search prompt of the published themes: the newest or the most liked
// first (either way round), one creator's themes by user name, or one theme
// by its short id. It builds the query; the browser runs it.
class OnlineThemeSearchUI : public engine::ComponentT<OnlineThemeSearchUI> {
public:
    enum class OrderDirection : int { Descending = 0, Ascending = 1 };
    enum class SearchKind : int { ThemeId = 0, Username = 1 };
    enum class OrderBy : int { Date = 0, Popularity = 1 };

    static constexpr int THEMES_PER_QUERY = 6;
    static constexpr std::size_t USERNAME_LENGTH = 20;
    static constexpr std::size_t THEME_ID_LENGTH = 8;
    static constexpr const char* COLLECTION = "CreatedThemes";

    // What the player chose and typed (the prompt's widgets write these).
    SearchKind _themeIdOrUsername = SearchKind::ThemeId;
    OrderBy _orderBy = OrderBy::Date;
    OrderDirection _orderDirection = OrderDirection::Descending;
    std::string _themeIdInputField;
    std::string _placeHolder = "abcd1234";
    std::size_t _characterLimit = THEME_ID_LENGTH;
    // The arrow beside the order: 0 degrees for ascending, 180 for descending.
    float _orderDirectionIconAngle = 180.0f;

    static constexpr const char* KIND_ID = "ThemeSearch/IdOrUsername";
    static constexpr const char* TEXT_ID = "ThemeSearch/Text";
    static constexpr const char* ORDER_ID = "ThemeSearch/Order";
    static constexpr const char* DIRECTION_ID = "ThemeSearch/Direction";

    // The prompt's widgets, when built with Build (the logic works without them).
    ui::Dropdown* _themeIdOrUsernameDropdown = nullptr;
    ui::InputField* _themeIdInput = nullptr;
    ui::Text* _themeIdOrUsernamePlaceHolderText = nullptr;
    ui::Dropdown* _orderByDropdown = nullptr;
    ui::Text* _orderDirectionIcon = nullptr;

    // The search prompt's content in the popup; accepting it is the
    // browser's business (NewOnlineThemeSearchQuery).
    static OnlineThemeSearchUI& Build(PopupPrompt& popup);
    // The choices' names follow the language, as every label does.
    void Awake() override;
    void OnDestroy() override;
    void RefreshTexts();

    void ToggleOrderDirection();
    void OnThemeIdOrUsernameDropdownValueChanged();
    // The typed text as the field keeps it (cut at the limit of its kind).
    void SetInput(const std::string& text);

    // The query to run, from the collection of published themes, six at a
    // time. A user-name search sets filterText to the "Themes by" line; a
    // search with an input empties the field.
    nlohmann::json GetQuery(std::string& filterText);
    // The newest published themes first: what the browser opens on.
    static nlohmann::json DefaultQuery();
    static bool IsDefaultQuery(const nlohmann::json& query);
    // What the list a query finds is, in the current language: the latest
    // themes, one creator's, or a search's results.
    static std::string Description(const nlohmann::json& query);

private:
    engine::SubscriptionId _languageSubscription = 0;
};

}  // namespace sw

#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "online/community_queries.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace sw::ui {
class Dropdown;
class InputField;
class Text;
}  // namespace sw::ui

namespace sw {

class ObstacleFilterButton;
class PopupPrompt;

// The search pop-up of the online puzzles: a short id or a creator's name,
// or the kinds of obstacles a puzzle must have or must not have, in one of
// four orders either way. It turns what the player chose into the query the
// puzzle selection runs page by page.
class OnlinePuzzleSearchUI : public engine::ComponentT<OnlinePuzzleSearchUI> {
public:
    static constexpr int ID_CHARACTER_LIMIT = 8;
    static constexpr int USERNAME_CHARACTER_LIMIT = 20;
    static constexpr const char* ID_PLACEHOLDER = "abcd1234";
    static constexpr const char* USERNAME_PLACEHOLDER = "VelmoraGames";
    // Stable ids, for tests and --drive scripts.
    static constexpr const char* ID_OR_USERNAME_ID = "OnlineSearch/IdOrUsername";
    static constexpr const char* TEXT_ID = "OnlineSearch/Text";
    static constexpr const char* FILTER_ID = "OnlineSearch/Filter";  // + 0..4
    static constexpr const char* ORDER_ID = "OnlineSearch/Order";
    static constexpr const char* DIRECTION_ID = "OnlineSearch/Direction";

    // Fills the popup's body with the search controls.
    static OnlinePuzzleSearchUI& Build(PopupPrompt& popup);

    ui::Dropdown* _idOrUsernameDropdown = nullptr;
    ui::InputField* _textInput = nullptr;
    ui::Text* _placeholder = nullptr;
    // Blockers, conveyor belts, teleporters, switches, colorers.
    std::array<ObstacleFilterButton*, 5> _filterButtons{};
    ui::Dropdown* _orderDropdown = nullptr;
    ui::Text* _orderDirectionArrow = nullptr;
    CommunityQueries::OrderDirection _orderDirection = CommunityQueries::OrderDirection::Descending;

    // What the controls say now.
    CommunityQueries::PuzzleSearch Search() const;
    // The query for the controls; creatorName becomes the name a search by
    // creator looks for, otherwise it is left as it was. A typed id or name
    // is used once: the field empties.
    nlohmann::json GetQuery(std::string& creatorName, bool& isDefaultList);

    void ToggleOrderDirection();
    void OnPuzzleIdOrUsernameDropdownValueChanged();
    // The choices' names, in the current language (as every label, they
    // follow a language change).
    void RefreshOrderOptions();
    void Awake() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _languageSubscription = 0;
};

}  // namespace sw

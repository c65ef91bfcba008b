#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "online/firestore_data.h"
#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Button;
class InputField;
class Text;
}  // namespace sw::ui

namespace sw {

class PopupPrompt;

// The signed-in player's profile pop-up: the username (editable after its
// waiting time, under the service's name rules), six counters that follow the
// player's document live, and logging out.
class PlayerProfileUI : public engine::ComponentT<PlayerProfileUI> {
public:
    enum Counter : int {
        PuzzlesSolved = 0,
        OnlineStars,
        PuzzlesSubmitted,
        PuzzleLikes,
        ThemesSubmitted,
        ThemeLikes,
        COUNTER_COUNT
    };
    static constexpr const char* USERNAME_ID = "Profile/Username";
    static constexpr const char* USERNAME_INPUT_ID = "Profile/UsernameInput";
    static constexpr const char* EDIT_ID = "Profile/Edit";
    static constexpr const char* LOGOUT_ID = "Profile/Logout";
    static constexpr const char* COUNTER_ID = "Profile/Counter";  // + 0..5

    // The pop-up; `prompt` asks (log out), `info` tells (waiting time,
    // refused names), `options` opens after logging out.
    static PlayerProfileUI& Build(PopupPrompt& prompt, PopupPrompt& info, PopupPrompt* options);

    // The counters' texts for a document (dashes without one).
    static std::array<std::string, COUNTER_COUNT> CounterTexts(
        const std::optional<FirestoreData::PlayerData>& d);

    PopupPrompt* _popup = nullptr;
    PopupPrompt* _prompt = nullptr;
    PopupPrompt* _info = nullptr;
    PopupPrompt* _options = nullptr;
    ui::Text* _usernameText = nullptr;
    ui::InputField* _usernameInput = nullptr;
    ui::Button* _editButton = nullptr;
    ui::Text* _editIcon = nullptr;
    std::array<ui::Text*, COUNTER_COUNT> _counterTexts{};
    std::array<ui::Text*, COUNTER_COUNT> _counterIcons{};
    bool _editingUsername = false;
    // After logging out (the menu's profile button reads "Log in" again).
    std::function<void()> onLoggedOut;

    // Opens the pop-up with a listener on the player's document, stopped
    // when the pop-up closes.
    void Open();
    void Close();
    void RefreshData(const std::optional<FirestoreData::PlayerData>& d);
    void ResetUsernameEdition();
    void ToggleUsernameEditing();
    void RefreshUsernameUI(bool sendToFirebase);
    void Logout();
    bool IsListening() const { return _listener != 0; }
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void Punch(int counter);
    void StopListening();

    int _listener = 0;
    bool _hasData = false;
    std::array<engine::Tween, COUNTER_COUNT * 2> _punches;
};

}  // namespace sw

/*
 * Shows the live data of one published puzzle on a card. On() builds the hidden panel, and
 * Follow() then swaps the listener whose callback feeds the panel's texts. At most one listener is
 * held at a time, its id in _listener, where 0 stands for none.
 */
#include "menus/online_puzzle_card_info.h"

#include "menus/menu_widgets.h"
#include "menus/online_puzzle_info_ui.h"
#include "online/firebase_manager.h"
#include "platform/engine/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"

namespace sw {

using ui::Rt;

OnlinePuzzleCardInfo& OnlinePuzzleCardInfo::On(engine::GameObject& card) {
    if (OnlinePuzzleCardInfo* existing = card.GetComponent<OnlinePuzzleCardInfo>())
        return *existing;
    OnlinePuzzleCardInfo* c = card.AddComponent<OnlinePuzzleCardInfo>();
    // Over the lower half of the picture, above the stars.
    engine::GameObject& panel = ui::CreateWidget(card.GetTransform(), "OnlineInfo");
    Rt(panel).Stretch({0, 0.22f}, {1, 0.56f}, {10, 0}, {10, 0});
    // Taps go through to the card, which opens the puzzle.
    ui::AddImage(panel, "Rounded", {1, 1, 1, 0.85f}, true).raycastTarget = false;
    const std::string id = "PuzzleSelection/" + card.Name();
    c->_info = &OnlinePuzzleInfoUI::Build(panel.GetTransform(), id + "/Online");
    c->_panel = &panel;
    // Hidden until Follow() finds something to show, which matches the empty _guid it starts with.
    panel.SetActive(false);
    return *c;
}

void OnlinePuzzleCardInfo::Follow(const std::string& guid) {
    // Asking for the same puzzle again keeps the running listener and what is on screen.
    if (guid == _guid)
        return;
    // The old listener has to be stopped before its id is overwritten below, or it would go on
    // writing into this panel.
    Stop();
    _guid = guid;
    FirebaseManager* firebase = FirebaseManager::Instance;
    const bool shown = !guid.empty() && firebase != nullptr && firebase->IsLoggedIn();
    _panel->SetActive(shown);
    if (!shown)
        return;
    // Puts a dash title in place until the document arrives, so the former puzzle's name does not
    // stand over the new one.
    _info->UpdateInfo(std::nullopt, true);
    _listener = firebase->GetCreatedPuzzlesListener(
        guid, [this](std::optional<FirestoreData::CreatedPuzzleFromFirestore> puzzle) {
            _info->UpdateInfo(puzzle, true);
        });
}

void OnlinePuzzleCardInfo::Stop() {
    if (_listener != 0 && FirebaseManager::Instance != nullptr)
        FirebaseManager::Instance->StopListener(_listener);
    _listener = 0;
}

// The listener's callback captures this component, so it must not outlive it.
void OnlinePuzzleCardInfo::OnDestroy() {
    Stop();
}

}  // namespace sw

/*
 * Turns an entry's place in the undo history into the plain display state that the strip is drawn
 * from. SetAction fixes the picture for a play, and SetInfo, called again as the history moves,
 * works out the markers, number, scale and buttons. Widths and slide-ins are tweened straight into
 * the entry's own floats, so the destructor has to end those tweens. A press goes back to the
 * UndoManager as a snapshot index.
 */
#include "undo/undo_action_ui.h"

#include "platform/engine/tween.h"

#include "undo/undo_manager.h"

namespace sw {

namespace {

// Tweens run on the current runtime; without one (a bare record) the value is set at once.
void AnimateFloat(float& value, float end, float duration, const void* target) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (tweens == nullptr) {
        value = end;
        return;
    }
    // The tween reads and writes the float through a reference, so the float must outlive it or
    // the tween must be killed first.
    tweens->To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(target);
}

void KillAnimations(const void* target) {
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->KillTarget(target);
}

}  // namespace

UndoActionUI::UndoActionUI(engine::Vector2 positionInStrip) {
    // The entry's own marker stands at its top edge and the start marker at its bottom: an entry
    // at y 240 has them at 360 and 240.
    _snapshotIndexLocator.m_position = positionInStrip + engine::Vector2(0.0f, HEIGHT);
    _firstSnapshotLocator.m_position = positionInStrip;
    _firstSnapshotLocator.m_shown = false;
    // Both buttons capture this entry's address, which is one reason it can't be copied. They
    // start off and stay so until SetInfo finds the entry played.
    _actionImageButton = Button{"ActionImage", false, [this] { OnClick(); }};
    _snapshotLocatorButton = Button{"SnapshotLocator", false, [this] { OnClick(); }};
}

UndoActionUI::~UndoActionUI() {
    // The animations write into this entry.
    KillAnimations(this);
    // Width tweens are filed under their locator and slide-ins under the entry, so all three
    // targets have to be killed.
    KillAnimations(&_snapshotIndexLocator);
    KillAnimations(&_firstSnapshotLocator);
}

std::string_view UndoActionUI::GetActionSprite(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return "PushAction";
        case PlayerAction::Pull:
            return "PullAction";
        default:
            return "MoveAction";
    }
}

std::string_view UndoActionUI::GetActionOverlaySprite(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return "PushActionOverlay";
        case PlayerAction::Pull:
            return "PullActionOverlay";
        default:
            return "MoveActionOverlay";
    }
}

void UndoActionUI::SetAction(PlayerPlay playerPlay, bool isSolution) {
    m_play = playerPlay;
    _actionImage.m_sprite = GetActionSprite(playerPlay.m_playerAction);
    _actionImage.m_overlaySprite = GetActionOverlaySprite(playerPlay.m_playerAction);
    // The direction's number counts the quarter turns: 3 gives -270 degrees.
    _actionImage.m_rotationZ = -90.0f * static_cast<float>(static_cast<int32_t>(playerPlay.m_playDirection));
    SetIsSolution(isSolution);
}

void UndoActionUI::SetIsSolution(bool isSolution) {
    IsSolution = isSolution;
    _isSolutionVisualShown = isSolution;
}

void UndoActionUI::SetInfo(int correspondingSnapshotIndex, int currentSnapshotIndex, int snapshotsCount,
                           engine::Vector2& currentSnapshotLocatorPosition) {
    const int i = correspondingSnapshotIndex;
    _correspondingSnapshotIndex = i;

    // With snapshot 3 current, entry 2 holds the active marker.
    SetLocator(_snapshotIndexLocator, currentSnapshotIndex == i + 1, currentSnapshotLocatorPosition);

    _firstSnapshotLocator.m_shown = i == 0;
    SetLocator(_firstSnapshotLocator, i == 0 && currentSnapshotIndex == 0, currentSnapshotLocatorPosition);

    _actionNumberText = std::to_string(i + 1);

    // Played: the state after this action is stored, so it can be visited.
    const bool played = i < snapshotsCount - 1;
    // With 3 snapshots stored, entries 0 and 1 are played; entry 2 is drawn smaller, without its
    // picture, and can't be pressed.
    _scale = played ? PLAYED_SCALE : NOT_PLAYED_SCALE;
    _actionImage.m_visible = played;
    _actionImageButton.m_interactable = played;
    _snapshotLocatorButton.m_interactable = played;

    _isSolutionVisualShown = IsSolution;
}

void UndoActionUI::SetLocator(SnapshotLocator& locator, bool active,
                              engine::Vector2& currentSnapshotLocatorPosition) {
    locator.m_color = active ? LocatorColor::Accent : LocatorColor::Button;
    // Left alone when inactive, so a caller can pass one variable through many entries and keep
    // the position of the active marker.
    if (active)
        currentSnapshotLocatorPosition = locator.m_position;
    AnimateWidth(locator, active ? _snapshotLocatorActiveWidth : _snapshotLocatorDefaultWidth);
}

void UndoActionUI::AnimateWidth(SnapshotLocator& locator, float width) {
    // Compares with the target, not the present width, so a repeated refresh doesn't restart an
    // animation under way.
    if (locator.m_targetWidth == width)
        return;
    locator.m_targetWidth = width;
    // The old tween would otherwise go on writing the same width as the new one.
    KillAnimations(&locator);
    AnimateFloat(locator.m_width, width, WIDTH_CHANGE_DURATION, &locator);
}

void UndoActionUI::StartShowAnimation() {
    _actionImageScalerSlideOffset = SLIDE_IN_DISTANCE;
    _snapshotIndexLocator.m_slideOffset = SLIDE_IN_DISTANCE;
    _firstSnapshotLocator.m_slideOffset = SLIDE_IN_DISTANCE;
    // Filed under the entry rather than the locators, so that a width change, which kills the
    // locator's tweens, doesn't stop the slide.
    AnimateFloat(_actionImageScalerSlideOffset, 0.0f, SLIDE_IN_DURATION, this);
    AnimateFloat(_snapshotIndexLocator.m_slideOffset, 0.0f, SLIDE_IN_DURATION, this);
    AnimateFloat(_firstSnapshotLocator.m_slideOffset, 0.0f, SLIDE_IN_DURATION, this);
}

void UndoActionUI::OnClick() {
    // Entry i leads to snapshot i + 1, so pressing entry 0 shows snapshot 1.
    if (UndoManager::Instance != nullptr)
        UndoManager::Instance->ForceSnapshot(_correspondingSnapshotIndex + 1);
}

}  // namespace sw

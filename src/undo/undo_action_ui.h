#pragma once

#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "puzzle/player_play.h"
#include "ui/button.h"

namespace sw {

// One entry of the puzzle screen's action list: the play it shows and where
// it stands in the undo history. Entry i leads from snapshot i to snapshot
// i + 1; its locator marks snapshot i + 1, and the first entry also carries
// the marker of snapshot 0.
//
// The entry keeps its display as plain state (picture, number, marker colour
// and width, scale, what can be pressed) so that the strip's widgets can be
// drawn from it; the strip itself is drawn by the interface toolkit.
// Entries are made and destroyed only by the UndoManager, and stay at one
// address while they live (the width and slide-in animations refer to them by
// address, and keep no handle: a long list costs only its entries).
class UndoActionUI {
public:
    // The theme colour a marker takes.
    enum class LocatorColor { Button, Accent };

    // Canvas units the entry takes in the strip.
    static constexpr float HEIGHT = 120.0f;
    static constexpr float SNAPSHOT_LOCATOR_ACTIVE_WIDTH = 95.0f;
    static constexpr float SNAPSHOT_LOCATOR_DEFAULT_WIDTH = 40.0f;
    static constexpr float WIDTH_CHANGE_DURATION = 0.25f;
    // A new entry's parts start this far to the right and slide into place.
    static constexpr float SLIDE_IN_DISTANCE = 100.0f;
    static constexpr float SLIDE_IN_DURATION = 0.25f;
    static constexpr float PLAYED_SCALE = 1.0f;
    static constexpr float NOT_PLAYED_SCALE = 0.75f;

    struct ActionImage {
        // From the sprite table, by tool (names that live for the whole run).
        std::string_view m_sprite;
        std::string_view m_overlaySprite;
        // About the axis facing the viewer: -90 degrees per direction step.
        float m_rotationZ = 0.0f;
        bool m_visible = false;
    };

    struct SnapshotLocator {
        LocatorColor m_color = LocatorColor::Button;
        float m_width = SNAPSHOT_LOCATOR_DEFAULT_WIDTH;
        // Where the width is going (the width itself while not animating).
        float m_targetWidth = SNAPSHOT_LOCATOR_DEFAULT_WIDTH;
        // In the strip's content, canvas units from its bottom.
        engine::Vector2 m_position{0.0f};
        // Where the slide-in animation has it, to the right of its place.
        float m_slideOffset = 0.0f;
        bool m_shown = true;
    };

    // The play shown, and whether it is a hint the player is asked to follow.
    // Read by the player's tool display; changed only through SetAction and
    // SetIsSolution.
    PlayerPlay m_play;
    bool IsSolution = false;

    // `positionInStrip`: where the entry's bottom stands in the strip's content.
    explicit UndoActionUI(engine::Vector2 positionInStrip = engine::Vector2(0.0f));
    ~UndoActionUI();
    UndoActionUI(const UndoActionUI&) = delete;
    UndoActionUI& operator=(const UndoActionUI&) = delete;

    const PlayerPlay& GetPlayerPlay() const { return m_play; }

    void SetAction(PlayerPlay playerPlay, bool isSolution);
    void SetIsSolution(bool isSolution);
    // i = this entry's place, current = the snapshot the board shows. When
    // this entry holds the marker of the current snapshot, its position is
    // written into `currentSnapshotLocatorPosition`.
    void SetInfo(int correspondingSnapshotIndex, int currentSnapshotIndex, int snapshotsCount,
                 engine::Vector2& currentSnapshotLocatorPosition);
    // The entry's picture or locator was pressed: the board goes to the state
    // after this entry's action.
    void OnClick();
    // Slides the parts in from the right; done once, when the entry is first shown.
    void StartShowAnimation();

    int CorrespondingSnapshotIndex() const { return _correspondingSnapshotIndex; }
    float Scale() const { return _scale; }
    const ActionImage& GetActionImage() const { return _actionImage; }
    const std::string& ActionNumberText() const { return _actionNumberText; }
    const SnapshotLocator& GetSnapshotIndexLocator() const { return _snapshotIndexLocator; }
    const SnapshotLocator& GetFirstSnapshotLocator() const { return _firstSnapshotLocator; }
    bool IsSolutionVisualShown() const { return _isSolutionVisualShown; }
    float ActionImageScalerSlideOffset() const { return _actionImageScalerSlideOffset; }
    Button& ActionImageButton() { return _actionImageButton; }
    Button& SnapshotLocatorButton() { return _snapshotLocatorButton; }
    const Button& ActionImageButton() const { return _actionImageButton; }
    const Button& SnapshotLocatorButton() const { return _snapshotLocatorButton; }

    // The sprite table's picture of a tool, and its overlay.
    static std::string_view GetActionSprite(PlayerAction action);
    static std::string_view GetActionOverlaySprite(PlayerAction action);

private:
    void SetLocator(SnapshotLocator& locator, bool active, engine::Vector2& currentSnapshotLocatorPosition);
    void AnimateWidth(SnapshotLocator& locator, float width);

    int _correspondingSnapshotIndex = 0;
    float _snapshotLocatorDefaultWidth = SNAPSHOT_LOCATOR_DEFAULT_WIDTH;
    float _snapshotLocatorActiveWidth = SNAPSHOT_LOCATOR_ACTIVE_WIDTH;

    float _scale = NOT_PLAYED_SCALE;
    ActionImage _actionImage;
    float _actionImageScalerSlideOffset = 0.0f;
    Button _actionImageButton;
    Button _snapshotLocatorButton;
    std::string _actionNumberText;
    SnapshotLocator _snapshotIndexLocator;
    SnapshotLocator _firstSnapshotLocator;
    bool _isSolutionVisualShown = false;
};

}  // namespace sw

#pragma once

#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace sw::engine {
class GameObject;
}

namespace sw::ui {
class Image;
class Text;
class Button;
}  // namespace sw::ui

namespace sw {

class EndOfPuzzleStar;
struct UIContext;

// The results of a solved puzzle: a bar fills towards the two- and
// three-star marks while the stars light one after another, then fireworks
// and a camera shake when all three are reached, and a new-best badge when
// the solve beat the puzzle's reference. The player cannot tap the board
// while it fills. In the player's own puzzles (created, submitted) there are
// no results. The like button shows only for someone else's online puzzle
// not liked yet, while signed in.
class EndOfPuzzleResultManager : public engine::ComponentT<EndOfPuzzleResultManager> {
public:
    static inline thread_local EndOfPuzzleResultManager* Instance = nullptr;

    static constexpr const char* PANEL_ID = "Puzzle/ResultsPanel";
    static constexpr const char* BAR_ID = "Puzzle/ResultsBar";
    static constexpr const char* TWO_STARS_MARK_ID = "Puzzle/TwoStarsMark";
    static constexpr const char* THREE_STARS_MARK_ID = "Puzzle/ThreeStarsMark";
    static constexpr const char* NEW_BEST_ID = "Puzzle/NewBest";
    static constexpr const char* LIKE_ID = "Puzzle/LikeButton";

    static constexpr float ANIMATION_DELAY = 0.25f;
    static constexpr float COMPLETE_FILL_DURATION = 2.0f;
    static constexpr float GAP_BETWEEN_SOUNDS = 0.15f;
    // The panel's size on a wide screen, where it sits beside the board.
    static constexpr float WIDE_SCALE = 0.5f;

    // Where the bar ends for n solving plays against a reference of L plays
    // with the two-star threshold T: 1 at n <= L, 0.5 at n = T, 0 from
    // 2T - L on, linear between. A puzzle without a reference (L <= 0) has no
    // marks to reach: the bar is full.
    static float FillTarget(int plays, int solutionLength, int twoStarsThreshold);

    // The panel on the screen's canvas root, with its stars (whose icons the
    // star generator photographs), bar, marks, badge and like button.
    static EndOfPuzzleResultManager& Build(engine::Transform& canvasRoot);

    engine::GameObject* _endOfPuzzleResultPanel = nullptr;
    std::array<EndOfPuzzleStar*, 3> _stars{};
    ui::Image* _sliderFill = nullptr;
    ui::Text* _twoStarsThresholdText = nullptr;
    ui::Image* _twoStarsThresholdImage = nullptr;
    ui::Text* _threeStarsThresholdText = nullptr;
    ui::Image* _threeStarsThresholdImage = nullptr;
    engine::GameObject* _likeButtonPanel = nullptr;
    ui::Image* _likePuzzleButtonBackground = nullptr;
    engine::GameObject* _newBestScoreBar = nullptr;
    ui::Text* _newBestScoreText = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void OnMainContextChanged(const UIContext* previousContext, const UIContext* newContext);
    void LikePuzzle();

    float SliderValue() const { return _sliderValue; }
    float Target() const { return _target; }
    bool IsFilling() const { return _phase == Phase::Delay || _phase == Phase::Filling; }
    int LitStars() const;

private:
    enum class Phase { Idle, Delay, Filling, Done };

    void StopFill();
    void PlaceForScreen();
    void SetPanelShown(bool shown);
    void ResetLook();
    void SetValue(float value);
    void ReachMark(int star, ui::Image* image, ui::Text* text);
    void CompleteFill();
    static bool OwnPuzzleMode();

    Phase _phase = Phase::Idle;
    float _elapsed = 0;
    float _sliderValue = 0;
    float _target = 0;
    float _nextValuePlaySound = 0;
    int _plays = 0;
    bool _placed = false, _placedWide = false;
    bool _hasReference = true;
    engine::Vector3 _newBestShownScale{1.0f};
};

}  // namespace sw

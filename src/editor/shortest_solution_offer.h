#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "puzzle/player_play.h"

namespace sw {

// When a test play solves the created puzzle with more plays than the
// assistant's proven shortest, the maker is asked which to keep: their own
// (stored by the solve, as any solve of a created puzzle) or the shortest,
// which then becomes the reference and replays on the board from the start.
class ShortestSolutionOffer : public engine::ComponentT<ShortestSolutionOffer> {
public:
    static inline thread_local ShortestSolutionOffer* Instance = nullptr;
    // How the screen asks (plays of the test, length of the shortest); unset
    // (headless), the offer waits for TakeShortest or Keep.
    static inline thread_local std::function<void(int plays, int shortest)> s_ask;
    // A replayed play that has not ended after this many frames ends the replay.
    static constexpr int MAX_FRAMES_PER_PLAY = 1200;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool IsOffered() const { return _offered; }
    int OfferedPlays() const { return _plays; }
    const std::vector<PlayerPlay>& OfferedShortest() const { return _shortest; }
    // The shortest becomes the stored reference and replays on the board.
    void TakeShortest();
    // The test play's solution stays the reference.
    void Keep();
    bool IsReplaying() const { return _replayNext < _replay.size() || _replayPlaying; }

private:
    void Replay();

    int _seenSolveChecks = 0;
    bool _offered = false;
    int _plays = 0;
    std::vector<PlayerPlay> _shortest;
    std::vector<PlayerPlay> _replay;
    std::size_t _replayNext = 0;
    bool _replayPlaying = false;
    int _finishedBefore = 0;
    int _framesInPlay = 0;
};

}  // namespace sw

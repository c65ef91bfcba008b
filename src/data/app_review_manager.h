#pragma once

#include <cstddef>
#include <functional>

#include "platform/engine/component.h"

namespace sw {

// Starts the review flow. When it is offered is decided by puzzle completion.
//
// The desktop has no store review service, so the flow is the game's own
// prompt (rate the game, or send feedback by mail), which the screens set as
// s_showReviewPrompt. Requests are also written to the log and counted.
class AppReviewManager : public engine::ComponentT<AppReviewManager> {
public:
    // Settings key: date-time text (UTC) of the last prompt, or of the first
    // good solve that started the clock.
    static constexpr const char* LAST_TIME_REVIEW_PROMPTED_KEY = "lastTimeReviewPromptedKey";
    // The prompt is offered after a solve of at least two stars with at least
    // this many plays and no hints, once the player has this many played
    // records, and at most once in this many days.
    static constexpr int MIN_SOLUTION_LENGTH = 8;
    static constexpr int MIN_PLAYED_PUZZLES = 15;
    static constexpr int MIN_DAYS_BETWEEN_PROMPTS = 3;

    static inline thread_local AppReviewManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    static void PromptReview();

    // The game's own review prompt; unset (tools, tests), nothing shows.
    static inline thread_local std::function<void()> s_showReviewPrompt;

    static std::size_t PromptRequestCount() { return s_promptRequests; }
    static void ClearRequests() { s_promptRequests = 0; }

private:
    static inline thread_local std::size_t s_promptRequests = 0;
};

}  // namespace sw

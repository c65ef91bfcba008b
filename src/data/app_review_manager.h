#pragma once

#include <cstddef>

#include "platform/engine/component.h"

namespace sw {

// Asks the platform for its in-app review prompt. When the prompt is offered
// is decided by puzzle completion.
//
// First form: the platform's review service is not connected yet, so a
// request is written to the log and counted, and nothing else happens.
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

    static std::size_t PromptRequestCount() { return s_promptRequests; }
    static void ClearRequests() { s_promptRequests = 0; }

private:
    static inline thread_local std::size_t s_promptRequests = 0;
};

}  // namespace sw

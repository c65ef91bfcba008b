#pragma once

#include <string>

namespace sw {

// The game's own review prompt: after a good solve the player is asked to
// rate the game (its review page opens) or to tell what to improve (a mail
// to the support address opens); a tap outside only closes it. Built on the
// screen that is up when it is first needed.
class ReviewPrompt {
public:
    static constexpr const char* NAME = "ReviewPrompt";
    // Settings: the page where the game is rated, and what it is until set.
    static constexpr const char* REVIEW_URL_KEY = "REVIEW_URL_KEY";
    static constexpr const char* DEFAULT_REVIEW_URL = "https://slidewise.game/review";

    // Makes it the review flow of AppReviewManager.
    static void Install();
    // Shows it on the current screen.
    static void Show();
};

}  // namespace sw

#include "data/app_review_manager.h"

#include "platform/engine/log.h"

namespace sw {

void AppReviewManager::Awake() {
    Instance = this;
}

void AppReviewManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void AppReviewManager::PromptReview() {
    ++s_promptRequests;
    engine::LogInfo("Review prompt asked");
    // Nothing else depends on how the flow ends.
    if (s_showReviewPrompt)
        s_showReviewPrompt();
}

}  // namespace sw

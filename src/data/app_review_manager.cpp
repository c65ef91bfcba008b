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
    engine::LogInfo("AppReviewManager (offline form): review prompt asked");
}

}  // namespace sw

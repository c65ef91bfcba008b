/*
 * Answers for an ad network by calling the listener straight back: Show reports the start and the
 * finish before it returns, and does nothing until Initialize has supplied a listener.
 */
#include "ads/advertisement_service.h"

namespace sw {

void DesktopAdvertisementService::Initialize(const std::string& gameId, AdvertisementListener* listener) {
    m_gameId = gameId;
    m_listener = listener;
}

bool DesktopAdvertisementService::IsReady(const std::string& /*placementId*/) const {
    return true;
}

void DesktopAdvertisementService::Show(const std::string& placementId) {
    if (m_listener == nullptr)
        return;
    m_listener->OnAdsStart(placementId);
    m_listener->OnAdsFinish(placementId, AdvertisementListener::ShowResult::Finished);
}

}  // namespace sw

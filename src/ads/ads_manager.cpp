/*
 * Connects callers that want ads to an AdvertisementService and routes the service's events back
 * to the callbacks they gave. Awake claims Instance and picks the service, Start initializes it
 * with this object as listener, and its events then arrive through the OnAds methods. A rewarded
 * ad stores its callbacks before it is shown, and OnAdsFinish picks one by the result; ready
 * callbacks wait in a map by placement id until OnAdsReady.
 */
#include "ads/ads_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"

namespace sw {

namespace {
// Gives the fallback for a value stored as empty too, and when there is no current runtime, so the
// ids can be asked for without a running engine.
std::string Setting(const char* key, const char* fallback) {
    if (!engine::Runtime::HasCurrent())
        return fallback;
    std::string value = engine::Settings().GetString(key, fallback);
    return value.empty() ? std::string(fallback) : value;
}
}  // namespace

void AdsManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        SetEnabled(false);
        return;
    }
    Instance = this;
    if (!_service)
        _service = std::make_shared<DesktopAdvertisementService>();
}

void AdsManager::Start() {
    // Only the manager that claimed Instance gets past this: a second one may have no service at
    // all, since its Awake returns before making one.
    if (Instance != this || _started)
        return;
    _started = true;
    _service->Initialize(Setting(GAME_ID_KEY, ""), this);
}

void AdsManager::OnDestroy() {
    // A second manager being destroyed must leave the first one's Instance in place.
    if (Instance == this)
        Instance = nullptr;
}

std::string AdsManager::InterstitialId() {
    return Setting(INTERSTITIAL_ID_KEY, INTERSTITIAL_AD_ID);
}

std::string AdsManager::RewardedId() {
    return Setting(REWARDED_ID_KEY, REWARDED_AD_ID);
}

std::string AdsManager::BannerId() {
    return Setting(BANNER_ID_KEY, BANNER_AD_ID);
}

bool AdsManager::IsAdsReady(const std::string& placementId, std::function<void()> onAdReady) {
    const bool ready = _service && _service->IsReady(placementId);
    if (onAdReady) {
        if (ready)
            onAdReady();
        else
            _placementIdToOnReadyAction[placementId] = std::move(onAdReady);
    }
    return ready;
}

void AdsManager::ShowInterstitialAd(const std::function<void()>& onClosed,
                                    const std::function<void()>& /*onSkipped*/,
                                    const std::function<void()>& /*onError*/) {
    // No interstitial is ever shown: the caller carries on as if it closed.
    if (onClosed)
        onClosed();
}

void AdsManager::ShowRewardedAd(std::function<void()> onViewed, std::function<void()> onError) {
    // Stored before Show because the service may finish inside that call, as the desktop one does.
    // A later call replaces them.
    _onAdViewed = std::move(onViewed);
    _onAdError = std::move(onError);
    _onAdSkipped = nullptr;
    if (_service)
        _service->Show(RewardedId());
}

void AdsManager::ShowBannerAd(AdvertisementService::BannerPosition position) {
    if (!_service)
        return;
    _service->SetBannerPosition(position);
    _service->ShowBanner(BannerId());
}

void AdsManager::HideBanner() {
    if (_service)
        _service->HideBanner();
    // Drops a callback still waiting for the banner, so it cannot run once the banner has been
    // hidden.
    _placementIdToOnReadyAction.erase(BannerId());
}

void AdsManager::OnAdsReady(const std::string& placementId) {
    const auto it = _placementIdToOnReadyAction.find(placementId);
    if (it == _placementIdToOnReadyAction.end())
        return;
    // Forgotten before it runs: the callback may ask again.
    std::function<void()> action = std::move(it->second);
    _placementIdToOnReadyAction.erase(it);
    if (action)
        action();
}

void AdsManager::OnAdsError(const std::string& message) {
    engine::LogError("Advertising: " + message);
    if (_onAdError)
        _onAdError();
}

void AdsManager::OnAdsStart(const std::string& /*placementId*/) {}

void AdsManager::OnAdsFinish(const std::string& /*placementId*/, ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            if (_onAdError)
                _onAdError();
            break;
        case ShowResult::Skipped:
            if (_onAdSkipped)
                _onAdSkipped();
            break;
        case ShowResult::Finished:
            if (_onAdViewed)
                _onAdViewed();
            break;
    }
}

}  // namespace sw

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/advertisement_service.h"
#include "platform/engine/component.h"

namespace sw {

// The one gateway to advertising for the whole run: starts the service,
// answers whether a placement is ready (calling back once when it becomes
// ready), shows rewarded and banner ads and maps the service's results to the
// caller's callbacks. The interstitial entry point shows nothing and reports
// "closed" at once, so the hints behind it are given immediately.
class AdsManager : public engine::ComponentT<AdsManager>, public AdvertisementListener {
public:
    static inline thread_local AdsManager* Instance = nullptr;

    // The placements' default ids; each can be changed by a setting.
    static constexpr const char* INTERSTITIAL_AD_ID = "Android_Interstitial";
    static constexpr const char* REWARDED_AD_ID = "Android_Rewarded";
    static constexpr const char* BANNER_AD_ID = "bannerAd";
    // Settings: the game's identifier at the ad network (none by default)
    // and the placement ids.
    static constexpr const char* GAME_ID_KEY = "ADS_GAME_ID_KEY";
    static constexpr const char* INTERSTITIAL_ID_KEY = "ADS_INTERSTITIAL_ID_KEY";
    static constexpr const char* REWARDED_ID_KEY = "ADS_REWARDED_ID_KEY";
    static constexpr const char* BANNER_ID_KEY = "ADS_BANNER_ID_KEY";

    // The service to use; the desktop's (no ads) when none was set before Awake.
    std::shared_ptr<AdvertisementService> _service;

    // A second manager removes itself at once; the first stays for the run.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The placement ids in use (settings, else the defaults).
    static std::string InterstitialId();
    static std::string RewardedId();
    static std::string BannerId();

    // Whether the placement is ready; onAdReady runs now when it is, else
    // once when it becomes ready (a newer request for the placement replaces
    // an older one).
    bool IsAdsReady(const std::string& placementId, std::function<void()> onAdReady = {});
    void ShowInterstitialAd(const std::function<void()>& onClosed, const std::function<void()>& onSkipped,
                            const std::function<void()>& onError);
    void ShowRewardedAd(std::function<void()> onViewed, std::function<void()> onError);
    void ShowBannerAd(AdvertisementService::BannerPosition position);
    void HideBanner();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ShowResult result) override;

    std::size_t WaitingReadyCallbacks() const { return _placementIdToOnReadyAction.size(); }

private:
    std::function<void()> _onAdViewed, _onAdSkipped, _onAdError;
    std::map<std::string, std::function<void()>> _placementIdToOnReadyAction;
    bool _started = false;
};

}  // namespace sw

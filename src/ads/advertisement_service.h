#pragma once

#include <string>

namespace sw {

// What the advertising service tells the game.
class AdvertisementListener {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    virtual ~AdvertisementListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

// The advertising service behind AdsManager: a platform's ad network, or on
// the desktop none at all.
class AdvertisementService {
public:
    enum class BannerPosition { BottomCenter, TopCenter };

    virtual ~AdvertisementService() = default;
    // Starts the service for the game's identifier at the ad network; events
    // go to the listener from then on.
    virtual void Initialize(const std::string& gameId, AdvertisementListener* listener) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // A full-screen ad; its end comes back as a finished event.
    virtual void Show(const std::string& placementId) = 0;
    // A banner stays up until hidden and raises no finished event.
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void HideBanner() = 0;
};

// The desktop has no ad network: every placement is ready, showing one
// finishes at once without showing anything, banners do nothing.
class DesktopAdvertisementService : public AdvertisementService {
public:
    void Initialize(const std::string& gameId, AdvertisementListener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void ShowBanner(const std::string& /*placementId*/) override {}
    void SetBannerPosition(BannerPosition position) override { m_banner = position; }
    void HideBanner() override {}

    const std::string& GameId() const { return m_gameId; }

private:
    std::string m_gameId;
    AdvertisementListener* m_listener = nullptr;
    BannerPosition m_banner = BannerPosition::BottomCenter;
};

}  // namespace sw

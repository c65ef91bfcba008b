/*
 * Checks which callbacks AdsManager runs when placements become ready and when shows end, with a
 * scripted service in place of a real network. The fixture puts that service into the manager
 * before it wakes; a test then sets the readiness or the result of the next show, calls the
 * manager and counts the callbacks. The last test does without the fixture and uses the service
 * the manager gets by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

// A network whose placements become ready when the test says, and whose
// shows end the way the test says.
struct ScriptedService : AdvertisementService {
    std::vector<std::string>* shown;
    std::string gameId;
    AdvertisementListener* listener = nullptr;
    bool ready = false;
    AdvertisementListener::ShowResult result = AdvertisementListener::ShowResult::Finished;
    explicit ScriptedService(std::vector<std::string>* log) : shown(log) {}
    void Initialize(const std::string& id, AdvertisementListener* l) override {
        gameId = id;
        listener = l;
    }
    bool IsReady(const std::string&) const override { return ready; }
    // Reports the result before it returns, so a test can read its counters right after asking for
    // a show. The listener must have come through Initialize by then.
    void Show(const std::string& placementId) override {
        shown->push_back(placementId);
        listener->OnAdsFinish(placementId, result);
    }
    void ShowBanner(const std::string&) override {}
    void SetBannerPosition(BannerPosition) override {}
    void HideBanner() override {}
};

struct AdsFixture {
    engine::headless::HeadlessRuntime runtime;
    std::vector<std::string> shown;
    ScriptedService* service = nullptr;
    AdsManager* ads = nullptr;

    AdsFixture() {
        engine::Settings().SetString(AdsManager::GAME_ID_KEY, "game-123");
        engine::GameObject* object = engine::CreateGameObject("AdsManager");
        // The service is given before the manager wakes, as a platform would.
        auto owned = std::make_unique<ScriptedService>(&shown);
        service = owned.get();
        // Inactive while the component is added, so the manager cannot wake with `_service` still
        // unset; activating the object then lets it start with the scripted one.
        object->SetActive(false);
        ads = object->AddComponent<AdsManager>();
        ads->_service = std::move(owned);
        object->SetActive(true);
        runtime.RunFrame();
    }
    // Destroys the objects before the members go, while the runtime and the log the service writes
    // to still exist.
    ~AdsFixture() { runtime.GetWorld().DestroyAll(); }
};

TEST(AdsManagerTest, StartsTheServiceWithTheGameIdFromSettingsAndASecondManagerStepsAside) {
    AdsFixture f;
    EXPECT_EQ(AdsManager::Instance, f.ads);
    EXPECT_EQ(f.service->gameId, "game-123");
    auto* second = engine::CreateGameObject("Another")->AddComponent<AdsManager>();
    f.runtime.RunFrame();
    EXPECT_EQ(AdsManager::Instance, f.ads);
    EXPECT_FALSE(second->Enabled());
}

TEST(AdsManagerTest, AskingTwiceBeforeReadyKeepsOnlyTheSecondCallbackWhichRunsOnce) {
    AdsFixture f;
    int first = 0, second = 0;
    EXPECT_FALSE(f.ads->IsAdsReady(AdsManager::REWARDED_AD_ID, [&] { ++first; }));
    EXPECT_FALSE(f.ads->IsAdsReady(AdsManager::REWARDED_AD_ID, [&] { ++second; }));
    // A report for another placement must leave the waiting callback in place; the first report
    // for the right one uses it up, so the repeat adds nothing and `second` stays at 1.
    f.ads->OnAdsReady("someOtherPlacement");
    EXPECT_EQ(second, 0);
    f.ads->OnAdsReady(AdsManager::REWARDED_AD_ID);
    f.ads->OnAdsReady(AdsManager::REWARDED_AD_ID);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Ready now: the callback runs at once and nothing waits.
    f.service->ready = true;
    EXPECT_TRUE(f.ads->IsAdsReady(AdsManager::REWARDED_AD_ID, [&] { ++first; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(f.ads->WaitingReadyCallbacks(), 0u);
}

TEST(AdsManagerTest, ShowResultsReachTheirCallbacksAndTheInterstitialClosesAtOnce) {
    AdsFixture f;
    using R = AdvertisementListener::ShowResult;
    struct Case {
        R result;
        int viewed, errors;
    };
    // The manager keeps the last show's callbacks: what they count outlives the loop.
    int viewed = 0, errors = 0;
    // `ready` is still false here, yet each of the three shows must reach the service:
    // ShowRewardedAd is not held back by it. A skipped show runs neither callback.
    for (const Case c : {Case{R::Finished, 1, 0}, Case{R::Failed, 0, 1}, Case{R::Skipped, 0, 0}}) {
        viewed = errors = 0;
        f.service->result = c.result;
        f.ads->ShowRewardedAd([&] { ++viewed; }, [&] { ++errors; });
        EXPECT_EQ(viewed, c.viewed);
        EXPECT_EQ(errors, c.errors);
    }
    // Only `errors` needs clearing, as the skipped show left `viewed` at 0. The error arrives
    // after that show has ended and must still find its callback.
    errors = 0;
    f.ads->OnAdsError("network down");
    EXPECT_EQ(errors, 1);  // the last show's error callback
    EXPECT_EQ(viewed, 0);
    ASSERT_EQ(f.shown.size(), 3u);
    EXPECT_EQ(f.shown[0], AdsManager::REWARDED_AD_ID);

    int closed = 0;
    f.ads->ShowInterstitialAd([&] { ++closed; }, [] { FAIL(); }, [] { FAIL(); });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.shown.size(), 3u);  // nothing was shown
}

TEST(AdsManagerTest, PlacementIdsComeFromSettingsAndTheDesktopServiceHasEveryPlacementReady) {
    engine::headless::HeadlessRuntime runtime;
    // With nothing stored under the key the built-in id is returned; once a value is stored it
    // wins, and no manager has to exist for that.
    EXPECT_EQ(AdsManager::RewardedId(), "Android_Rewarded");
    engine::Settings().SetString(AdsManager::REWARDED_ID_KEY, "Desktop_Rewarded");
    EXPECT_EQ(AdsManager::RewardedId(), "Desktop_Rewarded");
    EXPECT_EQ(AdsManager::BannerId(), "bannerAd");

    AdsManager* ads = engine::CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    runtime.RunFrame();
    int ready = 0, viewed = 0;
    EXPECT_TRUE(ads->IsAdsReady(AdsManager::RewardedId(), [&] { ++ready; }));
    ads->ShowRewardedAd([&] { ++viewed; }, [] { FAIL(); });
    ads->ShowBannerAd(AdvertisementService::BannerPosition::BottomCenter);
    ads->HideBanner();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(viewed, 1);
    runtime.GetWorld().DestroyAll();
}

}  // namespace
}  // namespace sw

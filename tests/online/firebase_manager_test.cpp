/*
 * Checks sign-in, the player document, data file sync and username rules against a community
 * service embedded in the test, on a temporary database. A run sets the global data folder and
 * service, builds a headless runtime with the data and gateway components, and advances only when
 * a test asks for frames. The fixture's service outlives the runs, so a second run on the same
 * folder is the app opened again, and one on another folder is another device. Runs share those
 * globals, so one must end before the next begins. The last tests use no service and call the key
 * loader, text helpers and waiting overlay directly.
 */
#include "online/firebase_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/data_test_support.h"
#include "data/game_manager.h"
#include "data/player_data_manager.h"
#include "data/time_manager.h"
#include "platform/cloud/account_name.h"
#include "platform/cloud/device_key.h"
#include "community/embedded_cloud_service.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using namespace std::chrono;

// One run of the game on one data folder: a headless runtime with the data
// files and the gateway, talking to the community service it is given.
class GameRun {
public:
    // The folder and the service are in place before any component exists, so nothing starts
    // against the values of an earlier run. No frame runs here, which lets a test prepare local
    // files before sign-in is waited for.
    GameRun(const std::filesystem::path& dataFolder, std::shared_ptr<cloud::CloudService> service) {
        engine::files::SetDataFolder(dataFolder);
        cloud::SetCloudService(std::move(service));
        m_runtime = std::make_unique<engine::headless::HeadlessRuntime>(
            60.0f, std::make_unique<engine::FileSettingsStore>(dataFolder / "settings.json"));
        // Tests ask no public time server.
        m_runtime->Settings().SetString(TimeManager::TIME_SERVER_HOST_KEY, "");
        auto& world = m_runtime->GetWorld();
        m_data = world.CreateGameObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
        m_firebase = world.CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
    }
    ~GameRun() {
        // The runtime goes first, so its components are torn down while the service and the data
        // folder are still set.
        m_runtime.reset();
        cloud::SetCloudService(nullptr);
        engine::files::SetDataFolder({});
    }

    // Frames on real time until done() or five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        // At least one frame runs before done() is asked, even if it already holds. A timeout only
        // returns false, so the caller has to assert the result. done() is called between frames
        // and may therefore wait on a Read of its own, which can stretch the total past the limit.
        const auto end = steady_clock::now() + seconds(5);
        while (steady_clock::now() < end) {
            m_runtime->RunFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return false;
    }
    bool SignedInWithDocument() {
        return RunUntil(
            [this] { return m_firebase->IsLoggedIn() && m_firebase->LastPlayerData().has_value(); });
    }
    // Lets answers of writes sent without waiting arrive.
    void Settle() {
        // Spends the full 200 milliseconds and reports nothing. Use it where there is no condition
        // to wait on, or to show that something did not happen.
        const auto end = steady_clock::now() + milliseconds(200);
        while (steady_clock::now() < end) {
            m_runtime->RunFrame();
            std::this_thread::sleep_for(milliseconds(1));
        }
    }

    FirebaseManager& Firebase() { return *m_firebase; }
    PlayerDataManager& Data() { return *m_data; }
    engine::SettingsStore& Settings() { return m_runtime->Settings(); }

private:
    std::unique_ptr<engine::headless::HeadlessRuntime> m_runtime;
    // Both pointers are borrowed from the runtime's world and end with it.
    PlayerDataManager* m_data = nullptr;
    FirebaseManager* m_firebase = nullptr;
};

class OnlineGatewayTest : public ::testing::Test {
protected:
    OnlineGatewayTest() {
        // Opened once per test, so accounts and documents last from one run to the next but not
        // into another test.
        m_service = cloud::EmbeddedCloudService::Open(m_community.File("community.db"), {});
    }

    // Reads a document as a signed-in run sees it.
    nlohmann::json Read(GameRun& run, const std::string& path) {
        nlohmann::json document;
        bool done = false;
        // Asks the service directly, past the gateway, so a test sees what was stored and not the
        // game's own copy. The run supplies the frames while waiting. A failed read comes back as
        // an object with only an "error" entry, so its "fields" are null.
        m_service->Get(path, [&](cloud::CloudResult result) {
            document = result.ok ? result.body : nlohmann::json{{"error", result.code}};
            done = true;
        });
        EXPECT_TRUE(run.RunUntil([&] { return done; }));
        return document;
    }

    // Declared before the service and so destroyed after it: the database is let go before its
    // folder object ends.
    testing::TempDataFolder m_community;
    testing::TempDataFolder m_deviceA;
    testing::TempDataFolder m_deviceB;
    std::shared_ptr<cloud::EmbeddedCloudService> m_service;
    engine::LogCapture m_log;
};

TEST_F(OnlineGatewayTest, FirstSignInCreatesThePlayerDocumentAndTheNextOneReadsIt) {
    std::string userId;
    {
        GameRun run(m_deviceA.Path(), m_service);
        ASSERT_TRUE(run.SignedInWithDocument()) << "not signed in";
        userId = run.Firebase().CurrentUserId();
        EXPECT_EQ(userId.size(), 28u);
        const std::string expectedName =
            FirebaseManager::UsernameFromDisplayName(cloud::DesktopAccountName());
        // The name comes from the account of the machine running the test and may break a rule,
        // for example by being two characters long. Only a valid one can be expected unchanged;
        // otherwise the test asks just for a name that is not empty.
        if (FirebaseManager::UsernameValidationError(expectedName).empty()) {
            EXPECT_EQ(run.Firebase().LastPlayerData()->username, expectedName);
        }
        EXPECT_FALSE(run.Firebase().LastPlayerData()->username.empty());
        const auto document = Read(run, "Players/" + userId);
        EXPECT_TRUE(document.value("exists", false));
        EXPECT_TRUE(cloud::ReadTimestampField(document["fields"], "creationTime").has_value());
    }
    // The key is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat(m_deviceA.File(cloud::DeviceKey::FILE_NAME).c_str(), &info), 0);
    // The mask drops the file type bits that stat returns in the same field.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    GameRun again(m_deviceA.Path(), m_service);
    ASSERT_TRUE(again.SignedInWithDocument());
    EXPECT_EQ(again.Firebase().CurrentUserId(), userId);
    // The capture belongs to the fixture, so this covers both runs.
    for (const auto& entry : m_log.Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
}

TEST_F(OnlineGatewayTest, DataFilesGoUpWhenLocalIsAheadAndComeDownOnAFreshInstall) {
    std::string likedFile;
    {
        GameRun run(m_deviceA.Path(), m_service);
        // Played before ever signing in: version 2 locally.
        run.Data().m_likedPuzzlesData.GetData().m_guids = {"one", "two"};
        // The two saves bring a fresh folder from version 0 to 2. They come before the first
        // frame, so the local files are already ahead of the service when the player signs in.
        run.Data().m_likedPuzzlesData.Save(true);
        run.Data().m_finishedTutorialsData.Save(true);
        ASSERT_EQ(PlayerDataManager::DataFilesVersion(), 2);
        likedFile = run.Data().m_likedPuzzlesData.FileContent();
        ASSERT_TRUE(run.SignedInWithDocument());
        // The wait for the player document above matters here: value() throws on a null "fields",
        // which is what a failed read would give.
        ASSERT_TRUE(run.RunUntil([&] {
            return Read(run, run.Firebase().PlayerDocument())["fields"].value("dataFilesVersion", 0) == 2;
        }));
        const auto files = Read(run, run.Firebase().PlayerDocument() + "/DataFiles/DataFiles");
        EXPECT_EQ(files["fields"]["likedPuzzles"], likedFile);
        EXPECT_EQ(files["fields"].size(), 11u);
    }
    // The same player on a fresh install: same key, no files, version 0.
    std::filesystem::copy_file(m_deviceA.File(cloud::DeviceKey::FILE_NAME),
                               m_deviceB.File(cloud::DeviceKey::FILE_NAME));
    GameRun fresh(m_deviceB.Path(), m_service);
    // Read before any frame, while the folder still holds nothing but the key. Version 0 against
    // the stored 2 is what makes the files come down.
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 0);
    ASSERT_TRUE(fresh.SignedInWithDocument());
    ASSERT_TRUE(fresh.RunUntil([] { return PlayerDataManager::DataFilesVersion() == 2; }));
    // The download is checked three ways: as parsed data, as the content the game would write, and
    // as the file on disk, the last two byte for byte.
    EXPECT_EQ(fresh.Data().m_likedPuzzlesData.GetData().m_guids, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(fresh.Data().m_likedPuzzlesData.FileContent(), likedFile);
    EXPECT_EQ(engine::files::ReadFile(m_deviceB.File("PlayerData_LikedPuzzles")), likedFile);
}

TEST_F(OnlineGatewayTest, ASecondPlayerSeesTheFirstPlayersUsername) {
    std::string firstId;
    {
        GameRun first(m_deviceA.Path(), m_service);
        ASSERT_TRUE(first.SignedInWithDocument());
        firstId = first.Firebase().CurrentUserId();
        first.Firebase().ChangeUsername("Ann_The_First");
        // The rename is sent without a callback, so frames must pass before the block ends and
        // takes the run with it.
        first.Settle();
    }
    GameRun second(m_deviceB.Path(), m_service);
    ASSERT_TRUE(second.SignedInWithDocument());
    EXPECT_NE(second.Firebase().CurrentUserId(), firstId);
    EXPECT_EQ(Read(second, "Players/" + firstId)["fields"]["username"], "Ann_The_First");
}

// The refusal is provoked with a puzzle id that is no guid and holds slashes. The failure must
// show up as a logged error only: the player stays signed in and the stored username is unchanged.
TEST_F(OnlineGatewayTest, ARefusedWriteIsLoggedAndNothingLocalIsLost) {
    GameRun run(m_deviceA.Path(), m_service);
    ASSERT_TRUE(run.SignedInWithDocument());
    const std::string before = run.Firebase().LastPlayerData()->username;
    // Another player's document is not this player's to write.
    run.Firebase().SetPlayedPuzzleData("not-a-guid/../x", PlayedPuzzleData{});
    run.Settle();
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Played puzzle report task failed"));
    EXPECT_TRUE(run.Firebase().IsLoggedIn());
    EXPECT_EQ(Read(run, run.Firebase().PlayerDocument())["fields"]["username"], before);
}

TEST_F(OnlineGatewayTest, AfterALogOutTheNextStartDoesNotSignIn) {
    {
        GameRun run(m_deviceA.Path(), m_service);
        ASSERT_TRUE(run.SignedInWithDocument());
        run.Firebase().Logout();
        EXPECT_FALSE(run.Firebase().IsLoggedIn());
        EXPECT_EQ(run.Settings().GetInt(FirebaseManager::DONT_LOGIN_KEY), 1);
    }
    GameRun again(m_deviceA.Path(), m_service);
    // A sign-in that must not happen can only be ruled out after giving it time to start. The flag
    // reached this run through settings.json in the shared folder.
    again.Settle();
    EXPECT_TRUE(again.Firebase().IsReady());
    EXPECT_FALSE(again.Firebase().IsLoggedIn());
    EXPECT_FALSE(again.Firebase().IsAuthenticating());
    // An explicit sign-in clears the flag.
    bool signedIn = false;
    again.Firebase().Authenticate([&] { signedIn = true; });
    ASSERT_TRUE(again.RunUntil([&] { return signedIn; }));
    EXPECT_FALSE(again.Settings().HasKey(FirebaseManager::DONT_LOGIN_KEY));
}

TEST_F(OnlineGatewayTest, WithoutAServiceTheGameStaysOfflineAndQueriesFail) {
    GameRun run(m_deviceA.Path(), nullptr);
    run.Settle();
    EXPECT_FALSE(run.Firebase().IsReady());
    bool failed = false;
    // The failure callback is checked with no frame in between, so it has to be called before
    // GetCreatedPuzzles returns.
    run.Firebase().GetCreatedPuzzles({{"collection", "CreatedPuzzles"}}, {}, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(m_deviceA.File(cloud::DeviceKey::FILE_NAME)));
}

// The user id follows from the key, so replacing an unreadable file would quietly turn the player
// into someone else. Only a missing file leads to a new key.
TEST(DeviceKey, ABrokenKeyFileIsRefusedAndKept) {
    testing::TempDataFolder folder;
    engine::files::WriteFileAtomic(folder.File("device_key"), "not a key");
    std::string error;
    EXPECT_FALSE(cloud::DeviceKey::LoadOrCreate(folder.File("device_key"), error).has_value());
    EXPECT_NE(error.find("not a device key"), std::string::npos);
    EXPECT_EQ(engine::files::ReadFile(folder.File("device_key")), "not a key");

    std::filesystem::remove(folder.File("device_key"));
    const auto made = cloud::DeviceKey::LoadOrCreate(folder.File("device_key"), error);
    ASSERT_TRUE(made.has_value());
    ::chmod(folder.File("device_key").c_str(), 0644);
    // Loading a key whose file others can read keeps the key and sets the mode back to 0600.
    const auto read = cloud::DeviceKey::LoadOrCreate(folder.File("device_key"), error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->UserId(), made->UserId());
    struct stat info {};
    ::stat(folder.File("device_key").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Blanks go before the cut: 4 + 5 + 6 letters of the first three words leave room for 5 of the
// fourth. The accented case tells characters from bytes, since each é is two bytes in UTF-8 and a
// cut at 20 bytes would leave ten.
TEST(Username, MadeFromTheDisplayNameWithoutBlanksAndAtMostTwentyCharacters) {
    EXPECT_EQ(FirebaseManager::UsernameFromDisplayName("Anna Maria Louisa Beatrix Ottilie"),
              "AnnaMariaLouisaBeatr");
    EXPECT_EQ(FirebaseManager::UsernameFromDisplayName("  Bo  "), "Bo");
    // Characters, not bytes.
    EXPECT_EQ(FirebaseManager::UsernameFromDisplayName("ééééééééééééééééééééééé"), "éééééééééééééééééééé");
}

TEST(Username, ValidationStopsAtTheFirstBrokenRule) {
    struct Case {
        const char* name;
        const char* error;
    };
    // The order of the rules shows in "a ", which has a blank but is reported as too short, while
    // the three characters of "a b" get as far as the blank check. The bytes E3 80 80 are the
    // ideographic space and count as a blank; a tab and the byte FF, which UTF-8 never uses, are
    // invalid characters. The unauthorized word is found inside a longer name, but its lower-case
    // spelling passes.
    const Case cases[] = {
        {"ab", "UI/Invalid username - too short"},
        {"a b", "UI/Invalid username - spaces"},
        {"a ", "UI/Invalid username - too short"},
        {"ab\xE3\x80\x80", "UI/Invalid username - spaces"},
        {"ab\tc", "UI/Invalid username - invalid characters"},
        {"ab\xFF", "UI/Invalid username - invalid characters"},
        {"xxVelmoraGamesxx", "UI/Invalid username - unauthorized word"},
        {"velmoragames", ""},
        {"Ann", ""},
        {"名前です", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirebaseManager::UsernameValidationError(c.name), c.error);
    }
}

TEST(WaitingTimeText, HoursAndMinutesOrMinutesAndSecondsOrSeconds) {
    struct Case {
        seconds span;
        const char* text;
    };
    // At most two units appear and a zero second unit is left out. Seconds are dropped once there
    // are hours, whole days do not count (26 hours and a minute gives 2h 1m), and a negative span
    // falls through to plain seconds with its sign.
    const Case cases[] = {
        {hours(2) + seconds(30), "2h"},
        {hours(3) + minutes(20) + seconds(5), "3h 20m"},
        {minutes(5), "5m"},
        {minutes(5) + seconds(7), "5m 7s"},
        {seconds(0), "0s"},
        {hours(26) + minutes(1), "2h 1m"},
        {seconds(-42), "-42s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirebaseManager::GetStringFromTimeSpan(c.span), c.text);
    }
}

// Requests are counted: two shows need two hides. Input is blocked from the first show, while the
// picture appears only after a delay, so short waits do not flicker.
TEST(WaitingOverlay, OverlappingRequestsShowOneOverlayUntilTheLastEnds) {
    engine::headless::HeadlessRuntime runtime;
    auto* firebase = runtime.GetWorld().CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
    firebase->ShowWaitingForServerUI();
    WaitingForServerUI* overlay = firebase->GetWaitingForServerUI();
    ASSERT_NE(overlay, nullptr);
    firebase->ShowWaitingForServerUI();
    EXPECT_EQ(firebase->GetWaitingForServerUI(), overlay);
    EXPECT_TRUE(overlay->BlocksInput());
    runtime.RunFrames(30);  // half a second: blocking, not shown
    EXPECT_EQ(overlay->Visibility(), 0.0f);
    // Now 90 frames in, one and a half seconds at the default rate, which is past the delay.
    runtime.RunFrames(60);
    EXPECT_GT(overlay->Visibility(), 0.9f);
    firebase->HideWaitingForServerUI();
    EXPECT_TRUE(overlay->BlocksInput());
    firebase->HideWaitingForServerUI();
    // The gateway has let go of the overlay, but its object remains until frames run, so this
    // pointer must not be used after the next RunFrames.
    EXPECT_FALSE(overlay->BlocksInput());
    EXPECT_EQ(firebase->GetWaitingForServerUI(), nullptr);
    runtime.RunFrames(10);
    EXPECT_EQ(runtime.GetWorld().Find("WaitingForServerUI"), nullptr);
}

}  // namespace
}  // namespace sw

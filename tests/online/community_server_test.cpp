// The game's side against a real community server: the service started on
// loopback (as scripts/serve starts it), the game talking HTTP and WebSocket
// to it through its cloud backend, two players with two data folders and two
// device keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "data/data_test_support.h"
#include "data/player_data_manager.h"
#include "data/time_manager.h"
#include "online/firebase_manager.h"
#include "platform/cloud/http_cloud_service.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/headless/headless_runtime.h"
#include "service/service.h"

namespace sw {
namespace {

using namespace std::chrono;

// One player on one device: a runtime with the two managers, working on a data folder and a cloud
// service. The folder and the service are set for the whole process, so two Players must not live
// at the same time; a test ends the first before it creates the second.
class Player {
public:
    // The order matters: the data folder and the cloud service are in place before the runtime and
    // the managers are created, so these start with the right ones. The service is handed over
    // first and moved into the member after that.
    Player(const std::filesystem::path& dataFolder, std::shared_ptr<cloud::CloudService> service) {
        engine::files::SetDataFolder(dataFolder);
        cloud::SetCloudService(service);
        m_service = std::move(service);
        // The settings file lies in the player's data folder, which keeps the settings of two
        // devices apart.
        m_runtime = std::make_unique<engine::headless::HeadlessRuntime>(
            60.0f, std::make_unique<engine::FileSettingsStore>(dataFolder / "settings.json"));
        m_runtime->Settings().SetString(TimeManager::TIME_SERVER_HOST_KEY, "");
        // The world owns both managers. The plain pointers kept here are valid as long as the
        // runtime lives.
        m_data =
            m_runtime->GetWorld().CreateGameObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
        m_firebase =
            m_runtime->GetWorld().CreateGameObject("FirebaseManager")->AddComponent<FirebaseManager>();
    }
    ~Player() {
        // The runtime goes first, so the managers shut down while their service and data folder
        // are still set.
        m_runtime.reset();
        cloud::SetCloudService(nullptr);
        engine::files::SetDataFolder({});
    }
    // Runs frames until the condition holds, or returns false once the limit has passed. The limit
    // is real time, not game time, because the answers come from a real server. The condition is
    // tested after a frame, never before the first one.
    bool RunUntil(const std::function<bool()>& done, milliseconds limit = seconds(10)) {
        const auto end = steady_clock::now() + limit;
        while (steady_clock::now() < end) {
            m_runtime->RunFrame();
            if (done())
                return true;
            // Gives the server and the network threads time to work between frames.
            std::this_thread::sleep_for(milliseconds(1));
        }
        return false;
    }
    bool SignedInWithDocument() {
        // Being signed in is not enough: the player's document arrives as a separate step, and the
        // tests build on it.
        return RunUntil(
            [this] { return m_firebase->IsLoggedIn() && m_firebase->LastPlayerData().has_value(); });
    }
    // Turns the asynchronous Get into a plain call by running frames until the answer is in. It
    // may be used inside a RunUntil condition, since that is tested between frames and not during
    // one.
    nlohmann::json Read(const std::string& path) {
        nlohmann::json document;
        bool done = false;
        m_service->Get(path, [&](cloud::CloudResult result) {
            // A refused read comes back as an object with an error field, so a test can compare
            // the code as it would a normal field.
            document = result.ok ? result.body : nlohmann::json{{"error", result.code}};
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return document;
    }

    FirebaseManager& Firebase() { return *m_firebase; }
    PlayerDataManager& Data() { return *m_data; }
    cloud::CloudService& Service() { return *m_service; }
    engine::SettingsStore& Settings() { return m_runtime->Settings(); }

private:
    // Declared before the runtime and so destroyed after it.
    std::shared_ptr<cloud::CloudService> m_service;
    std::unique_ptr<engine::headless::HeadlessRuntime> m_runtime;
    PlayerDataManager* m_data = nullptr;
    FirebaseManager* m_firebase = nullptr;
};

class CommunityServerTest : public ::testing::Test {
protected:
    // Each test gets its own server on an empty database. Port 0 lets the system choose a free
    // port, so the address can be put together only after the start, from the port the server
    // reports.
    CommunityServerTest() {
        service::ServiceOptions options;
        options.database = "sqlite:" + m_serverFolder.File("community.db").string();
        options.listen = "127.0.0.1:0";
        options.threads = 2;
        options.logLevel = "error";
        m_server = service::Service::Start(options);
        m_url = "http://127.0.0.1:" + std::to_string(m_server->Port());
    }

    testing::TempDataFolder m_serverFolder;
    testing::TempDataFolder m_deviceA;
    testing::TempDataFolder m_deviceB;
    // Declared after the folder that holds its database, so the server stops before that folder is
    // removed.
    std::unique_ptr<service::Service> m_server;
    std::string m_url;
    engine::LogCapture m_log;
};

TEST_F(CommunityServerTest, TwoPlayersSignInMirrorTheirFilesAndSeeEachOthersNames) {
    std::string firstId;
    std::string likedFile;
    {
        // The block ends the first player before the second is created, as the two would otherwise
        // share the process-wide folder and service.
        Player first(m_deviceA.Path(), cloud::HttpCloudService::Connect(m_url));
        // The liked puzzle is saved before any frame runs, so the file is already there when
        // sign-in leads to the first upload.
        first.Data().m_likedPuzzlesData.GetData().m_guids = {"a-liked-puzzle"};
        first.Data().m_likedPuzzlesData.Save(true);
        likedFile = first.Data().m_likedPuzzlesData.FileContent();
        ASSERT_TRUE(first.SignedInWithDocument());
        firstId = first.Firebase().CurrentUserId();
        first.Firebase().ChangeUsername("Ann_The_First");
        // The upload and the new name reach the server at different times, so the document is read
        // again and again until it shows both.
        ASSERT_TRUE(first.RunUntil([&] {
            const auto player = first.Read("Players/" + firstId);
            return player["fields"].value("dataFilesVersion", 0) == 1 &&
                   player["fields"].value("username", "") == "Ann_The_First";
        }));
        // The server keeps the file's text as it is, so it is compared with the content taken
        // right after saving.
        EXPECT_EQ(first.Read("Players/" + firstId + "/DataFiles/DataFiles")["fields"]["likedPuzzles"],
                  likedFile);
    }
    Player second(m_deviceB.Path(), cloud::HttpCloudService::Connect(m_url));
    ASSERT_TRUE(second.SignedInWithDocument());
    EXPECT_NE(second.Firebase().CurrentUserId(), firstId);
    // The player document can be read by others, which is how names become visible.
    EXPECT_EQ(second.Read("Players/" + firstId)["fields"]["username"], "Ann_The_First");
    // Another player's data files are not readable.
    EXPECT_EQ(second.Read("Players/" + firstId + "/DataFiles/DataFiles")["error"], "permission-denied");
}

TEST_F(CommunityServerTest, AListenerComesBackAfterTheStreamDrops) {
    // Kept aside because the stream is dropped through it later, while the player uses the same
    // service.
    auto http = cloud::HttpCloudService::Connect(m_url);
    Player player(m_deviceA.Path(), http);
    ASSERT_TRUE(player.SignedInWithDocument());
    std::vector<std::string> names;
    // The callback may come without data, so only real documents add a name.
    player.Firebase().GetPlayerDataListener([&](std::optional<FirestoreData::PlayerData> data) {
        if (data)
            names.push_back(data->username);
    });
    // A first document proves that the listener is running before its stream is cut. It also means
    // names.back() below has an entry to read.
    ASSERT_TRUE(player.RunUntil([&] { return !names.empty(); }));
    http->DropListenerStreamForTest();
    // The condition is never true, so this simply runs frames for 100 ms, and its result is
    // ignored on purpose. The name is changed after that, so the change has to arrive through a
    // stream that was opened again.
    player.RunUntil([] { return false; }, milliseconds(100));
    player.Firebase().ChangeUsername("Renamed_Later");
    ASSERT_TRUE(player.RunUntil([&] { return names.back() == "Renamed_Later"; }));
}

TEST_F(CommunityServerTest, AnUnreachableServerIsLoggedAndTheGameGoesOn) {
    // Nothing listens on port 1 of the loopback.
    Player player(m_deviceA.Path(), cloud::HttpCloudService::Connect("http://127.0.0.1:1"));
    // Set before the first frame, so that the sign-in tested here is the one the test starts
    // itself.
    player.Settings().SetInt(FirebaseManager::DONT_LOGIN_KEY, 1);
    ASSERT_TRUE(player.RunUntil([&] { return player.Firebase().IsReady(); }));
    bool failed = false;
    player.Firebase().Authenticate({}, [&] { failed = true; });
    // The failure arrives through the second callback while frames run, not from within the call.
    ASSERT_TRUE(player.RunUntil([&] { return failed; }));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "SignIn encountered an error: unavailable"));
    EXPECT_FALSE(player.Firebase().IsLoggedIn());
    // A failed attempt must also end the waiting state, not just leave the player signed out.
    EXPECT_FALSE(player.Firebase().IsAuthenticating());
}

TEST(CommunityServerAddress, OnlyPlainHostAndPortAreTaken) {
    // In order: nothing at all, two other schemes, no host, a path, a port that is not a number, a
    // user name, and a port above 65535.
    for (const char* bad : {"", "ftp://host", "https://host", "http://", "http://host/path",
                            "http://host:port", "http://user@host", "http://host:99999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(cloud::HttpCloudService::Connect(bad), std::invalid_argument);
    }
    // Connect does not need a server to answer, so the address can be checked through the
    // description alone. A single slash at the end is accepted and dropped.
    EXPECT_EQ(cloud::HttpCloudService::Connect("http://example.org:8080/")->Description(),
              "community server at http://example.org:8080");
}

}  // namespace
}  // namespace sw

// The community from end to end, the way players meet it: the game started
// on its data folder (the start scene with every long-lived component, the
// puzzle screen as a scene, plays through the real player), talking to a
// community service it finds the way a player's copy does. Two players, two
// data folders, two device keys, one slidewise-server program on PostgreSQL;
// and one player against the service run inside the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <thread>

#include "community/embedded_cloud_service.h"
#include "gameplay/completion_fixture.h"
#include "online/community_queries.h"
#include "online/leaderboard.h"
#include "platform/cloud/http_cloud_service.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/settings_store.h"
#include "service/service_fixture.h"
#include "solver/replay_check_worker.h"

namespace sw {
namespace {

using namespace std::chrono;
using json = nlohmann::json;
using testing::PUSH_RIGHT;

// slidewise-server as an operator starts it, on a port of the loopback.
class ServerProgram {
public:
    explicit ServerProgram(const std::string& database) : m_database(database) {
        m_port = FreePort();
        m_pid = fork();
        if (m_pid == 0) {
            const std::string listen = "127.0.0.1:" + std::to_string(m_port);
            const std::string catalogue = service::testing::CataloguePath();
            execl(SLIDEWISE_SERVER_BINARY, SLIDEWISE_SERVER_BINARY, "--db", database.c_str(), "--listen",
                  listen.c_str(), "--catalogue", catalogue.c_str(), "--threads", "2", "--log-level", "error",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up once the port answers.
        const auto end = steady_clock::now() + seconds(20);
        while (steady_clock::now() < end && !Answers()) std::this_thread::sleep_for(milliseconds(20));
    }
    ~ServerProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The program run for one operator command; its exit code and log.
    int Admin(const std::vector<std::string>& arguments, std::string* log = nullptr) const {
        std::string command = std::string(SLIDEWISE_SERVER_BINARY) + " --db '" + m_database + "'";
        for (const auto& a : arguments) command += " '" + a + "'";
        command += " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        if (log != nullptr)
            *log = output;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static uint16_t FreePort() {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
        return acceptor.local_endpoint().port();
    }
    bool Answers() const {
        boost::asio::io_context context;
        boost::asio::ip::tcp::socket socket(context);
        boost::system::error_code ec;
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), m_port}, ec);
        return !ec;
    }

    std::string m_database;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
};

// A published puzzle's card: the small puzzle of the completion tests, whose
// reference (Push Up, then Push Right) is one play longer than it needs.
std::shared_ptr<PuzzleData> CreatedPuzzle(const std::string& creatorId) {
    auto puzzle = testing::SmallPuzzle(testing::ReferenceOfLength(2));
    puzzle->m_creatorID = creatorId;
    return puzzle;
}

// One run of the game on a data folder, from start-up; a new one on the same
// folder is the app opened again. One at a time per thread (a thread has one
// runtime).
class GameRun {
public:
    GameRun(const std::filesystem::path& folder, std::shared_ptr<cloud::CloudService> service) {
        AchievementsManager::ClearRequests();
        AppReviewManager::ClearRequests();
        NotificationsManager::ClearRequests();
        Analytics::ClearEvents();
        engine::files::SetDataFolder(folder);
        cloud::SetCloudService(std::move(service));
        auto settings = std::make_unique<engine::FileSettingsStore>(folder / "settings.json");
        settings->SetString(TimeManager::TIME_SERVER_HOST_KEY, "");
        m_runtime = std::make_unique<engine::headless::HeadlessRuntime>(60.0f, std::move(settings));
        m_worker = solver::ReplayCheckWorker::Start();
        m_worker->Install();
        engine::SceneManager& scenes = m_runtime->Scenes();
        BootManager::RegisterStartScene(scenes);
        scenes.Register(SceneLoader::MAIN_MENU_SCENE, [] {});
        PuzzleScene::Register(scenes);
        scenes.LoadScene(BootManager::START_SCENE_NAME);
        // A catalogue of 34 built-in puzzles; owned stars come from the
        // played-puzzles file.
        GameManager::Instance->SetPuzzlesData(testing::CatalogueWith(*testing::SmallPuzzle({{11}}), 34));
        m_runtime->RunFrame();
    }
    ~GameRun() {
        m_runtime.reset();
        FirebaseManager::ReplayCheck = nullptr;
        FirebaseManager::Screens = {};
        PuzzleManager::CurrentPuzzleData.reset();
        cloud::SetCloudService(nullptr);
        engine::files::SetDataFolder({});
    }

    bool RunUntil(const std::function<bool()>& done, milliseconds limit = seconds(15)) {
        const auto end = steady_clock::now() + limit;
        while (steady_clock::now() < end) {
            m_runtime->RunFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return false;
    }
    bool SignedIn() {
        return RunUntil(
            [this] { return Firebase().IsLoggedIn() && Firebase().LastPlayerData().has_value(); });
    }
    // Frames enough for writes sent without waiting to be answered.
    void Settle(milliseconds time = milliseconds(300)) {
        RunUntil([] { return false; }, time);
    }

    // Three stars on every built-in puzzle, written to the played-puzzles file.
    void OwnEveryBuiltInStar() {
        for (const auto& puzzle : Game().BuiltInPuzzles().m_puzzlesData) {
            auto record = std::make_shared<PlayedPuzzleData>();
            record->m_solved = true;
            record->m_starsCount = 3;
            Data().m_playedPuzzlesData.GetData().Set(puzzle.m_guid, record);
        }
        Data().m_playedPuzzlesData.Save(true);
        Game().CalculateOwnedStars();
    }

    // A query as the screens run it: the documents' fields, in order.
    std::vector<FirestoreData::CreatedPuzzleFromFirestore> Puzzles(const json& query) {
        std::vector<FirestoreData::CreatedPuzzleFromFirestore> found;
        bool done = false;
        Firebase().GetCreatedPuzzles(
            query,
            [&](std::vector<cloud::Fields> documents) {
                for (const auto& fields : documents)
                    found.push_back(FirestoreData::CreatedPuzzleFromFirestore::FromFields(fields));
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return found;
    }
    json Read(const std::string& path) {
        json document;
        bool done = false;
        cloud::GetCloudService()->Get(path, [&](cloud::CloudResult result) {
            document = result.ok ? result.body : json{{"error", result.code}};
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return document;
    }
    // A write as another copy of the game might send it; its error code.
    std::string Update(const std::string& path, const json& fields) {
        std::string code;
        bool done = false;
        cloud::GetCloudService()->Update(path, fields, [&](cloud::CloudResult result) {
            code = result.ok ? "ok" : result.code;
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return code;
    }

    void Publish(const std::shared_ptr<PuzzleData>& puzzle) {
        Data().m_createdPuzzlesData.GetData().m_puzzles.push_back(puzzle);
        Data().m_createdPuzzlesData.Save(true);
        std::string wait;
        ASSERT_EQ(Firebase().CheckPuzzleSubmission(wait), FirebaseManager::SubmissionCheck::Confirm) << wait;
        bool submitted = false;
        Firebase().SubmitPuzzle(puzzle, [&] { submitted = true; });
        ASSERT_TRUE(submitted);
        ASSERT_TRUE(
            RunUntil([&] { return Read("CreatedPuzzles/" + puzzle->m_guid).value("exists", false); }));
    }

    // Opens a published puzzle on the puzzle screen and plays.
    void Play(const FirestoreData::CreatedPuzzleFromFirestore& document,
              const std::vector<PlayerPlay>& plays) {
        Game().m_currentGameMode = GameManager::GameMode::OnlinePuzzles;
        PuzzleManager::CurrentPuzzleData = std::make_shared<PuzzleData>(document);
        m_runtime->Scenes().LoadScene(SceneLoader::PUZZLE_SCENE);
        m_runtime->RunFrame();
        m_runtime->Tweens().KillAll(true);
        for (const PlayerPlay& play : plays)
            ASSERT_TRUE(testing::RunPlayOnScreen(play.m_playerAction, play.m_playDirection).finished);
    }

    // The leaderboard of one counter, first page: (username, score) rows.
    std::vector<std::pair<std::string, int>> Ranking(const std::string& field) {
        auto* board = m_runtime->GetWorld().CreateGameObject("Leaderboard")->AddComponent<Leaderboard>();
        board->_startQueryField = field;
        board->Show();
        const int sent = board->QueriesSent();
        RunUntil([&] { return board->CurrentView().rows[0].has_value(); }, seconds(5));
        EXPECT_EQ(sent, 1);
        std::vector<std::pair<std::string, int>> rows;
        for (const auto& row : board->CurrentView().rows)
            if (row)
                rows.emplace_back(row->username, row->score);
        return rows;
    }

    FirebaseManager& Firebase() { return *FirebaseManager::Instance; }
    PlayerDataManager& Data() { return *PlayerDataManager::Instance; }
    GameManager& Game() { return *GameManager::Instance; }
    engine::SettingsStore& Settings() { return m_runtime->Settings(); }

private:
    std::unique_ptr<engine::headless::HeadlessRuntime> m_runtime;
    std::shared_ptr<solver::ReplayCheckWorker> m_worker;
};

CommunityQueries::PuzzleSearch ByText(CommunityQueries::IdOrUsername kind, std::string text) {
    CommunityQueries::PuzzleSearch search;
    search.idOrUsername = kind;
    search.text = std::move(text);
    return search;
}

class CommunityStoryTest : public ::testing::Test {
protected:
    engine::LogCapture m_log{true};
    testing::TempDataFolder m_deviceA;
    testing::TempDataFolder m_deviceB;
};

TEST_F(CommunityStoryTest, TwoPlayersOnOneServerPublishFindPlayLikeAndRank) {
    service::testing::TestDatabase database("postgresql");
    if (database.Url().empty())
        GTEST_SKIP() << database.SkipReason();
    ServerProgram server(database.Url());
    // Shorter solutions are looked for at every sign-in.
    ASSERT_EQ(server.Admin({"--set-game-info", "daysToShorterSolutionsCheck=0"}), 0);

    // A: 100 stars and more, a puzzle made and solved in test play, published.
    std::string idA;
    std::string guidA;
    {
        GameRun a(m_deviceA.Path(), cloud::HttpCloudService::Connect(server.Url()));
        a.OwnEveryBuiltInStar();
        ASSERT_TRUE(a.SignedIn());
        idA = a.Firebase().CurrentUserId();
        a.Firebase().ChangeUsername("AnnTheMaker");
        a.Settle();
        auto puzzle = CreatedPuzzle(idA);
        guidA = puzzle->m_guid;
        // The first shorter-solution check date is set at the first sign-in;
        // one in the past makes the next sign-in check.
        a.Settings().SetString(FirebaseManager::LAST_CHECK_SHORTER_SOLUTIONS_DATE_KEY, "01/01/2020 00:00:00");
        a.Settings().Save();
        a.Publish(puzzle);
        EXPECT_TRUE(a.Data().m_createdPuzzlesData.GetData().m_puzzles.empty());
        ASSERT_EQ(a.Data().m_submittedPuzzlesData.GetData().m_puzzles.size(), 1u);
        EXPECT_TRUE(a.Firebase().IsMyPuzzle(*puzzle));
        // Test play counts as a played record of the submitted puzzle.
        a.Data().m_playedPuzzlesData.GetData().Set(guidA, std::make_shared<PlayedPuzzleData>());
        a.Data().m_playedPuzzlesData.Save(true);
        // A second submission waits for the service's 24 hours.
        std::string wait;
        EXPECT_EQ(a.Firebase().CheckPuzzleSubmission(wait), FirebaseManager::SubmissionCheck::TooEarly);
        ASSERT_TRUE(a.Firebase().GetGameInfo().has_value());
        EXPECT_EQ(a.Firebase().GetGameInfo()->hoursToPuzzleSubmission, 24);
        EXPECT_EQ(a.Settings().GetInt(FirebaseManager::HOURS_TO_PUZZLE_SUBMISSION_KEY, 0), 24) << wait;
        EXPECT_EQ(NotificationsManager::ScheduledNotifications().size(), 1u);
        const auto document = a.Read("CreatedPuzzles/" + guidA)["fields"];
        EXPECT_EQ(document["creatorName"], "AnnTheMaker");
        EXPECT_EQ(document["solutionLength"], 2);
    }

    // B finds it by A's name, by its short id and by an obstacle filter.
    std::string idB;
    std::string guidB;
    {
        GameRun b(m_deviceB.Path(), cloud::HttpCloudService::Connect(server.Url()));
        b.OwnEveryBuiltInStar();
        ASSERT_TRUE(b.SignedIn());
        idB = b.Firebase().CurrentUserId();
        ASSERT_NE(idA, idB);
        b.Firebase().ChangeUsername("BenTheSolver");
        b.Settle();
        using CommunityQueries::IdOrUsername;
        const auto byName = b.Puzzles(
            CommunityQueries::PuzzleSearchQuery(ByText(IdOrUsername::Username, "AnnTheMaker")).query);
        ASSERT_EQ(byName.size(), 1u);
        EXPECT_EQ(byName[0].guid, guidA);
        const auto byId = b.Puzzles(
            CommunityQueries::PuzzleSearchQuery(ByText(IdOrUsername::Id, guidA.substr(0, 8))).query);
        ASSERT_EQ(byId.size(), 1u);
        CommunityQueries::PuzzleSearch noTeleporters;
        noTeleporters.filters[2] = CommunityQueries::Filter::Exclude;
        EXPECT_EQ(b.Puzzles(CommunityQueries::PuzzleSearchQuery(noTeleporters).query).size(), 1u);
        CommunityQueries::PuzzleSearch withTeleporters;
        withTeleporters.filters[2] = CommunityQueries::Filter::Include;
        EXPECT_TRUE(b.Puzzles(CommunityQueries::PuzzleSearchQuery(withTeleporters).query).empty());

        // A forged shorter solution (one play that solves nothing) is refused.
        EXPECT_EQ(b.Update("CreatedPuzzles/" + guidA, {{"solution", {10}}, {"solutionLength", 1}}),
                  "failed-precondition");
        // B solves it in one play, fewer than A's two: reported, and the
        // service replays and keeps the shorter solution.
        b.Play(byName[0], {PUSH_RIGHT});
        ASSERT_TRUE(b.RunUntil([&] { return b.Read("CreatedPuzzles/" + guidA)["fields"]["solved"] == 1; }));
        ASSERT_TRUE(
            b.RunUntil([&] { return b.Read("CreatedPuzzles/" + guidA)["fields"]["solutionLength"] == 1; }));

        // Likes and the library.
        b.Firebase().LikePuzzle(guidA);
        b.Data().m_libraryPuzzlesData.GetData().m_puzzles.push_back(std::make_shared<PuzzleData>(byName[0]));
        b.Data().m_libraryPuzzlesData.Save(true);
        ASSERT_TRUE(b.RunUntil([&] { return b.Read("CreatedPuzzles/" + guidA)["fields"]["score"] == 1; }));
        EXPECT_EQ(b.Data().m_likedPuzzlesData.GetData().m_guids, std::vector<std::string>{guidA});

        // B publishes a puzzle of his own.
        auto own = CreatedPuzzle(idB);
        guidB = own->m_guid;
        b.Publish(own);
    }

    // A, the app opened again: the profile shows the like and the solve, the
    // badge one new puzzle, the submitted copy the shorter solution.
    {
        GameRun a(m_deviceA.Path(), cloud::HttpCloudService::Connect(server.Url()));
        ASSERT_TRUE(a.SignedIn());
        std::optional<FirestoreData::PlayerData> profile;
        a.Firebase().GetPlayerDataListener([&](std::optional<FirestoreData::PlayerData> d) { profile = d; });
        ASSERT_TRUE(a.RunUntil([&] { return profile.has_value(); }));
        EXPECT_EQ(profile->puzzleCreatorScore, 1);
        EXPECT_EQ(profile->puzzlesSubmittedCount, 1);
        const auto mine = a.Read("CreatedPuzzles/" + guidA)["fields"];
        EXPECT_EQ(mine["solved"], 1);
        EXPECT_EQ(mine["threeStars"], 1);
        ASSERT_TRUE(a.RunUntil([&] { return a.Firebase().CreatedPuzzlesCount() == 2; }));
        EXPECT_EQ(a.Firebase().m_newCreatedPuzzles, 1);
        std::shared_ptr<PuzzleData> submitted;
        ASSERT_TRUE(a.Data().m_submittedPuzzlesData.GetData().TryGetPuzzle(guidA, submitted));
        ASSERT_TRUE(a.RunUntil([&] { return submitted->m_solution->size() == 1u; }));
        EXPECT_EQ(NotificationsManager::ShownCount("Notification/Submitted shorter solutions"), 1u);

        // A plays B's puzzle with a long way round (fewer stars), and likes it.
        const auto latest = a.Puzzles(CommunityQueries::LatestPuzzlesQuery());
        ASSERT_EQ(latest.size(), 2u);
        EXPECT_EQ(latest[0].guid, guidB);
        a.Play(latest[0], testing::PaddedSolution(4));
        a.Firebase().LikePuzzle(guidB);
        ASSERT_TRUE(
            a.RunUntil([&] { return a.Read("Players/" + idB)["fields"]["puzzleCreatorScore"] == 1; }));
        ASSERT_TRUE(
            a.RunUntil([&] { return a.Read("Players/" + idA)["fields"]["puzzlesSolvedCount"] == 1; }));

        // The leaderboards list both, highest first.
        const auto stars = a.Ranking(Leaderboard::ONLINE_STARS);
        ASSERT_EQ(stars.size(), 2u);
        EXPECT_EQ(stars[0].first, "BenTheSolver");
        EXPECT_EQ(stars[0].second, 3);
        EXPECT_EQ(stars[1].first, "AnnTheMaker");
        EXPECT_LT(stars[1].second, 3);
        EXPECT_EQ(a.Ranking(Leaderboard::PUZZLE_CREATOR_SCORE).size(), 2u);

        // An operator takes B's puzzle down and renames A: no query finds the
        // puzzle any more, and A's puzzles carry the new name.
        std::string log;
        ASSERT_EQ(server.Admin({"--hide-puzzle", guidB, "--rename-player", idA + "=AnnRenamed"}, &log), 0)
            << log;
        EXPECT_NE(log.find("moderation hide-puzzle"), std::string::npos) << log;
        EXPECT_NE(log.find("moderation rename-player"), std::string::npos) << log;
        const auto after = a.Puzzles(CommunityQueries::LatestPuzzlesQuery());
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].guid, guidA);
        EXPECT_EQ(after[0].creatorName, "AnnRenamed");
        EXPECT_FALSE(a.Read("CreatedPuzzles/" + guidB).value("exists", true));
        EXPECT_NE(server.Admin({"--hide-puzzle", guidB}), 0);
    }
}

TEST_F(CommunityStoryTest, OnePlayerAgainstTheEmbeddedServicePublishesAndSeesTheirOwnPuzzle) {
    testing::TempDataFolder community;
    auto service =
        cloud::EmbeddedCloudService::Open(community.File("community.db"), service::testing::CataloguePath());
    GameRun a(m_deviceA.Path(), service);
    ASSERT_TRUE(a.SignedIn());
    // Too few stars first.
    std::string wait;
    EXPECT_EQ(a.Firebase().CheckPuzzleSubmission(wait), FirebaseManager::SubmissionCheck::NotEnoughStars);
    a.OwnEveryBuiltInStar();
    auto puzzle = CreatedPuzzle(a.Firebase().CurrentUserId());
    a.Publish(puzzle);
    const auto mine = a.Puzzles(CommunityQueries::CreatorPuzzlesQuery(a.Firebase().CurrentUserId()));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].shortGuid, puzzle->GetShortID());
    EXPECT_EQ(a.Read("Players/" + a.Firebase().CurrentUserId())["fields"]["puzzlesSubmittedCount"], 1);
    // Liking one's own puzzle counts like any other like.
    a.Firebase().LikePuzzle(puzzle->m_guid);
    ASSERT_TRUE(
        a.RunUntil([&] { return a.Read("CreatedPuzzles/" + puzzle->m_guid)["fields"]["score"] == 1; }));
    EXPECT_EQ(a.Read("Players/" + a.Firebase().CurrentUserId())["fields"]["puzzleCreatorScore"], 1);
}

}  // namespace
}  // namespace sw

/*
 * Gives the service tests a throwaway database and ready-made documents. SetUp creates a database
 * for the engine passed as the test parameter, opens a storage on its URL and builds the document
 * service on that storage; the helpers then write and read documents through the service. An
 * engine without a server leaves the URL empty, which becomes a skipped test. Each layer is built
 * on the one before it, so TearDown releases them in reverse.
 */
#include "service/service_fixture.h"

#include <cstdio>

#include <pqxx/pqxx>
#include <random>

#include "online/firestore_data.h"

namespace sw::service::testing {

using json = nlohmann::json;

namespace {

// The leading letter and lower-case hex digits make a name that PostgreSQL accepts without quotes,
// which matters because it is pasted straight into the SQL below. One letter, 16 digits and the
// terminator take 18 of the 32 bytes.
std::string RandomName() {
    std::random_device rd;
    std::uniform_int_distribution<uint64_t> d;
    char text[32];
    std::snprintf(text, sizeof text, "t%016llx", static_cast<unsigned long long>(d(rd)));
    return text;
}

// The URL with its database part replaced.
std::string WithDatabase(const std::string& url, const std::string& db) {
    const size_t scheme = url.find("://");
    // Searching from three characters past the colon skips the slashes of "://", so the first
    // slash found is the one before the database name.
    const size_t slash = url.find('/', scheme + 3);
    const size_t query = url.find('?', scheme + 3);
    std::string base = url.substr(0, slash != std::string::npos ? slash : query);
    std::string tail = query != std::string::npos ? url.substr(query) : "";
    return base + "/" + db + tail;
}

}  // namespace

// Sets either _url or _skip. A server that is configured but refuses the connection or the
// creation throws, so the test fails instead of being skipped.
TestDatabase::TestDatabase(const std::string& engine) : _engine(engine) {
    if (engine == "sqlite") {
        _folder = std::filesystem::temp_directory_path() / ("slidewise-service-" + RandomName());
        std::filesystem::create_directories(_folder);
        _url = "sqlite:" + (_folder / "community.db").string();
        return;
    }
    const char* server = std::getenv("SLIDEWISE_TEST_POSTGRES");
    if (server == nullptr || *server == '\0') {
        _skip = "SLIDEWISE_TEST_POSTGRES is not set: scripts/test starts a PostgreSQL server for these tests";
        return;
    }
    _dbName = RandomName();
    pqxx::connection admin(server);
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, so a plain
    // pqxx::work would fail here.
    pqxx::nontransaction w(admin);
    w.exec("CREATE DATABASE " + _dbName);
    _url = WithDatabase(server, _dbName);
}

TestDatabase::~TestDatabase() {
    if (!_folder.empty()) {
        // The error_code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the whole test run. The catch below serves the same end.
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    if (!_dbName.empty()) {
        try {
            pqxx::connection admin(std::getenv("SLIDEWISE_TEST_POSTGRES"));
            pqxx::nontransaction w(admin);
            // FORCE ends sessions still connected to the database, which would otherwise block the
            // drop.
            w.exec("DROP DATABASE IF EXISTS " + _dbName + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
}

std::string CataloguePath() {
    return (std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path() / "assets" /
            "puzzles" / "catalogue.json")
        .string();
}

const FixturePuzzle& FirstBuiltInPuzzle() {
    // Loaded on the first call and shared by later ones. The size and obstacles are written by
    // hand, so they must be kept in step with the catalogue entry; at() throws if the guid is no
    // longer there.
    static const FixturePuzzle puzzle = [] {
        FixturePuzzle p;
        p.guid = "2c158282-c762-41d0-a828-c051e7ca52e1";
        const auto all = LoadBuiltInPuzzles(CataloguePath());
        p.jsonZipped = all.at(p.guid).jsonZipped;
        p.size = 20;
        p.obstaclesInfo = 19;
        return p;
    }();
    return puzzle;
}

void ServiceTest::SetUp() {
    _database = std::make_unique<TestDatabase>(GetParam());
    // The skip returns from this function only, leaving _storage and _docs null. A derived SetUp
    // must check IsSkipped() before it uses them.
    if (_database->Url().empty())
        GTEST_SKIP() << _database->SkipReason();
    _storage = OpenStorage(_database->Url(), 4);
    DocumentService::Options options;
    options.builtInPuzzles = LoadBuiltInPuzzles(CataloguePath());
    // Reads _now at each call, so AdvanceHours takes effect without rebuilding the service.
    options.clock = [this] { return _now; };
    _docs = std::make_unique<DocumentService>(*_storage, std::move(options));
}

void ServiceTest::TearDown() {
    _docs.reset();
    _storage.reset();
    _database.reset();
}

json ServiceTest::NewPlayer(const std::string& username) {
    return json{{"creationTime", Marker()},
                {"dataFilesVersion", 0},
                {"username", username},
                {"lastUsernameChangeDate", Marker()},
                {"hoursToUsernameChange", 0},
                {"lastPuzzleSubmitDate", Marker()},
                {"hoursToPuzzleSubmission", 0},
                {"lastThemeSubmitDate", Marker()},
                {"hoursToThemeSubmission", 0},
                {"puzzleCreatorScore", 0},
                {"puzzlesSubmittedCount", 0},
                {"puzzlesSolvedCount", 0},
                {"onlineStars", 0},
                {"themeCreatorScore", 0},
                {"themesSubmittedCount", 0}};
}

void ServiceTest::CreatePlayer(const std::string& uid, const std::string& username) {
    Docs().Set(uid, "Players/" + uid, NewPlayer(username));
}

// The board is the first built-in puzzle whatever the guid, so a solution has to fit that board.
json ServiceTest::NewPuzzle(const std::string& guid, const std::string& creator,
                            const std::vector<int>& solution) {
    const auto& p = FirstBuiltInPuzzle();
    return json{{"creationTime", Marker()},
                {"guid", guid},
                {"shortGuid", "#" + guid.substr(0, 8)},
                {"creatorId", creator},
                {"jsonZipped", p.jsonZipped},
                {"size", p.size},
                {"obstaclesArray", FirestoreData::ObstaclesArray(p.obstaclesInfo)},
                {"solutionLength", solution.size()},
                {"solution", solution},
                {"score", 0},
                {"started", 0},
                {"solved", 0},
                {"solvedRatio", 0},
                {"oneStar", 0},
                {"twoStars", 0},
                {"threeStars", 0}};
}

void ServiceTest::PublishPuzzle(const std::string& guid, const std::string& creator) {
    Docs().Set(creator, "CreatedPuzzles/" + guid, NewPuzzle(guid, creator, {11}));
}

json ServiceTest::NewTheme(const std::string& guid, const std::string& creator) {
    return json{{"creationTime", Marker()},
                {"guid", guid},
                {"shortGuid", "#" + guid.substr(0, 8)},
                {"creatorId", creator},
                // A compact theme: the shared container around {"m_name":"Dusk"}.
                {"jsonZipped",
                 "EQAAAEJaaDkxQVkmU1nBIecwAAAHn4AQAAAQBAAAAKILCgogACKYAyCAaAIU0/rxAwBOxwu5IpwoSGCQ85gA"},
                {"score", 0}};
}

// Reads the document anew at each call; a json taken before a write keeps the old values.
json ServiceTest::Fields(const std::string& path) {
    return Docs().Read(path)["fields"];
}

}  // namespace sw::service::testing

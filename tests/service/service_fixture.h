#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "service/document_service.h"
#include "service/service_error.h"
#include "service/storage.h"

namespace sw::service::testing {

// The engines every service test runs on. PostgreSQL needs the server that
// scripts/test starts (SLIDEWISE_TEST_POSTGRES, a postgresql:// URL of a
// role that may create databases); without it those cases are skipped.
inline const char* const ENGINES[] = {"sqlite", "postgresql"};

// A fresh, empty database of the engine: a temporary SQLite file, or a new
// PostgreSQL database dropped again at the end.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& engine);
    ~TestDatabase();
    // Empty when the engine is not available (the test skips).
    const std::string& Url() const { return _url; }
    const std::string& SkipReason() const { return _skip; }

private:
    std::string _engine;
    std::string _url;
    std::string _skip;
    std::string _dbName;
    std::filesystem::path _folder;
};

// The built-in catalogue's first puzzle: one push to the right solves it.
struct FixturePuzzle {
    std::string guid;
    std::string jsonZipped;
    int size = 0;
    int32_t obstaclesInfo = 0;
};
const FixturePuzzle& FirstBuiltInPuzzle();
std::string CataloguePath();

// A document service on a fresh database of the test's engine, with a clock the test moves.
class ServiceTest : public ::testing::TestWithParam<const char*> {
public:
    // A player document as the game writes it at the first sign-in.
    static nlohmann::json NewPlayer(const std::string& username);
    // A CreatedPuzzles document as the game writes it at submission.
    static nlohmann::json NewPuzzle(const std::string& guid, const std::string& creator,
                                    const std::vector<int>& solution);
    static nlohmann::json NewTheme(const std::string& guid, const std::string& creator);

protected:
    void SetUp() override;
    void TearDown() override;

    DocumentService& Docs() { return *_docs; }
    Storage& GetStorage() { return *_storage; }
    void AdvanceHours(double hours) { _now += static_cast<int64_t>(hours * 3600.0 * 1e6); }

    void CreatePlayer(const std::string& uid, const std::string& username);
    void PublishPuzzle(const std::string& guid, const std::string& creator);

    nlohmann::json Fields(const std::string& path);
    // The error code of a call that must fail.
    template <typename F>
    static std::string CodeOf(F&& f) {
        try {
            f();
        } catch (const ServiceError& e) {
            return ErrorCodeName(e.Code());
        }
        return "ok";
    }

    std::unique_ptr<TestDatabase> _database;
    std::unique_ptr<Storage> _storage;
    std::unique_ptr<DocumentService> _docs;
    int64_t _now = 1'800'000'000'000'000;
};

inline nlohmann::json Marker() {
    return nlohmann::json{{"$serverTimestamp", true}};
}

}  // namespace sw::service::testing

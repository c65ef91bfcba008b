// The service's speed goals: replaying a long solution on the server's board
// (alone and on every core at once), and the newest-puzzles query run
// directly on the database, the figure the server's own throughput is
// compared with (scripts/load measures the server with wrk).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <sstream>

#include "service/document_service.h"
#include "service/replay_check.h"
#include "service/service_seed.h"
#include "service/storage.h"

namespace {

using namespace sw::service;

// SLIDEWISE_SOURCE_DIR is fixed when the benchmark is compiled, so the source tree must still be
// at that place when it runs.
std::filesystem::path Catalogue() {
    return std::filesystem::path(SLIDEWISE_SOURCE_DIR) / "assets" / "puzzles" / "catalogue.json";
}

// The longest built-in reference solution (29 plays).
struct LongPuzzle {
    std::string compact;
    std::vector<int32_t> solution;
};
// Parsed on the first call and then shared. C++ lets one thread initialise a local static while
// the others wait, so the per-core threads may all call this at once.
const LongPuzzle& Longest() {
    static const LongPuzzle puzzle = [] {
        LongPuzzle p;
        const auto text = [] {
            std::ifstream in(Catalogue());
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }();
        // A file that did not open leaves the text empty, and parse then throws instead of
        // yielding an empty puzzle.
        for (const auto& record : nlohmann::json::parse(text)) {
            // The strict comparison keeps the first of equally long solutions: lengths 12, 29, 29
            // pick the second record.
            if (record["m_solution"].size() > p.solution.size()) {
                p.solution = record["m_solution"].get<std::vector<int32_t>>();
                p.compact = record["m_jsonZipped"];
            }
        }
        return p;
    }();
    return puzzle;
}

void BM_ReplayVerifyLongestSolution(benchmark::State& state) {
    const auto& p = Longest();
    for (auto _ : state) {
        // An empty result means the replay was accepted; otherwise it holds the reason, which
        // becomes the benchmark's error.
        auto why = CheckSolutionReplay(p.compact, p.solution);
        if (why)
            state.SkipWithError(why->c_str());
        benchmark::DoNotOptimize(why);
    }
    state.counters["plays"] = static_cast<double>(p.solution.size());
    // The iterations of all threads are summed before the division by wall time, so the per-core
    // run shows the machine's total rate.
    state.counters["verifications/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayVerifyLongestSolution)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplayVerifyLongestSolution)->Unit(benchmark::kMillisecond)->UseRealTime()->ThreadPerCpu();

// 10,000 published puzzles in a PostgreSQL database (SLIDEWISE_TEST_POSTGRES,
// as scripts/test and scripts/load set it); skipped without one.
void BM_NewestPuzzlesDirect(benchmark::State& state) {
    const char* server = std::getenv("SLIDEWISE_TEST_POSTGRES");
    if (server == nullptr) {
        state.SkipWithError("SLIDEWISE_TEST_POSTGRES is not set (run through scripts/with-postgres)");
        return;
    }
    // Static because the library may call this function several times while it settles the
    // iteration count; the seeding is not repeated.
    static std::unique_ptr<Storage> storage;
    if (!storage) {
        {
            pqxx::connection admin(server);
            // PostgreSQL refuses to create or drop a database inside a transaction block, hence
            // the nontransaction.
            pqxx::nontransaction w(admin);
            w.exec("DROP DATABASE IF EXISTS slidewise_bench WITH (FORCE)");
            w.exec("CREATE DATABASE slidewise_bench");
        }
        std::string url = server;
        // Swaps whatever follows the last slash, so a URL ending in /postgres ends in
        // /slidewise_bench.
        url = url.substr(0, url.rfind('/')) + "/slidewise_bench";
        storage = OpenStorage(url, 4);
        SeedPublishedPuzzles(*storage, 10000);
    }
    QuerySpec query;
    query.collection = "CreatedPuzzles";
    query.orderField = "creationTime";
    query.orderType = FieldType::Timestamp;
    query.descending = true;
    query.limit = 7;
    for (auto _ : state) {
        // The transaction begins and ends within each iteration, so its cost is part of the
        // figure.
        auto tx = storage->Begin(false);
        auto docs = tx->Query(query);
        benchmark::DoNotOptimize(docs);
    }
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewestPuzzlesDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NewestPuzzlesDirect)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(4);

}  // namespace

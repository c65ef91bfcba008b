/*
 * Generates puzzle documents from a running index and writes them to storage in transactions of up
 * to 1000. Apart from the times, every value follows from the index alone, so a second run
 * produces the same paths again. Counters repeat through modulo, which gives queries many ties.
 */
#include "service/service_seed.h"

#include <cstdio>

#include "online/firestore_data.h"

namespace sw::service {

void SeedPublishedPuzzles(Storage& storage, int count) {
    // Starts count seconds back, so the last document is dated one second before this call.
    const int64_t start = NowMicros() - static_cast<int64_t>(count) * 1000000;
    constexpr int PER_TRANSACTION = 1000;
    for (int first = 0; first < count; first += PER_TRANSACTION) {
        auto tx = storage.Begin(true);
        // The min shortens the last batch: 2500 documents commit as 1000, 1000 and 500.
        for (int i = first; i < std::min(count, first + PER_TRANSACTION); ++i) {
            char guid[40];
            // Index 255 gives 000000ff-0000-4000-8000-0000000000ff, 36 characters plus the
            // terminator.
            std::snprintf(guid, sizeof guid, "%08x-0000-4000-8000-%012x", i, i);
            const std::string id = guid;
            const int64_t t = start + static_cast<int64_t>(i) * 1000000;
            const nlohmann::json fields{{"creationTime", t},
                                        {"guid", id},
                                        {"shortGuid", "#" + id.substr(0, 8)},
                                        {"creatorId", "seed" + std::to_string(i % 100)},
                                        {"creatorName", "Seed" + std::to_string(i % 100)},
                                        {"jsonZipped", "seed"},
                                        {"size", 10 + i % 30},
                                        {"obstaclesArray", FirestoreData::ObstaclesArray(i % 128)},
                                        {"solutionLength", 1 + i % 29},
                                        {"solution", nlohmann::json::array({11})},
                                        {"score", i % 50},
                                        {"started", i % 20},
                                        {"solved", i % 10},
                                        {"solvedRatio", 0.5},
                                        {"oneStar", 0},
                                        {"twoStars", 0},
                                        {"threeStars", i % 10}};
            tx->Put("CreatedPuzzles/" + id, "CreatedPuzzles", fields, false, t, t);
        }
        tx->Commit();
    }
}

}  // namespace sw::service

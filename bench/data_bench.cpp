// Saving the played-puzzles file, the data file that grows with every puzzle
// the player touches and is rewritten whole at each solve. Goal: a save costs
// at most 1.5 times compressing the same JSON with libbz2 alone, i.e. our
// JSON writer, the Base64 container and the atomic write stay small next to
// the compression the format forces on us.
//
// The frame does not pay for that any more: a solve hands the record's text
// to the data's background writer. Goal: with 1,000 played records on file,
// the frame-thread time of the save that follows a solve is at most 2 ms.
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/player_data_manager.h"
#include "data/player_data_save_load.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/string_zipper.h"
#include "temp_data_folder.h"

namespace sw {
namespace {

constexpr int RECORDS = 1000;

// A thousand records as a keen player would have them: a guid each, a current
// attempt of up to 40 plays and a best solution of up to 30.
PlayedPuzzlesDataDictionary MakePlayedPuzzles() {
    std::mt19937 random(20260118);
    PlayedPuzzlesDataDictionary played;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < RECORDS; ++i) {
        std::string guid(36, '0');
        for (size_t k = 0; k < guid.size(); ++k)
            guid[k] = (k == 8 || k == 13 || k == 18 || k == 23) ? '-' : hex[random() % 16];
        auto record = std::make_shared<PlayedPuzzleData>();
        record->m_solved = random() % 4 != 0;
        record->m_usedHints = random() % 5 == 0;
        record->m_starsCount = record->m_solved ? static_cast<int32_t>(1 + random() % 3) : 0;
        auto plays = [&](size_t count) {
            std::vector<PlayerPlay> list(count);
            for (auto& play : list) {
                play.m_playerAction = static_cast<PlayerAction>(random() % 3);
                play.m_playDirection = static_cast<Direction>(random() % 4);
            }
            return list;
        };
        record->m_playerPlays = plays(random() % 41);
        record->m_playerSolution = record->m_solved ? plays(5 + random() % 26) : std::vector<PlayerPlay>{};
        record->m_bestScore = static_cast<int32_t>(record->m_playerSolution.size());
        played.Set(guid, record);
    }
    return played;
}

// The same settings as the compact-string container: 900 kB blocks, work factor 30.
std::string Bz2Alone(const std::string& text) {
    unsigned int capacity = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
    std::string out(capacity, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &capacity, const_cast<char*>(text.data()),
                                 static_cast<unsigned int>(text.size()), 9, 0, 30) != BZ_OK) {
        throw std::runtime_error("bzip2 failed");
    }
    out.resize(capacity);
    return out;
}

template <class F>
double SecondsPerCall(F&& call, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_Bz2AlonePlayedPuzzlesJson(benchmark::State& state) {
    const std::string json = ToJson(MakePlayedPuzzles());
    for (auto _ : state) benchmark::DoNotOptimize(Bz2Alone(json));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
    state.counters["json_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_Bz2AlonePlayedPuzzlesJson)->Unit(benchmark::kMillisecond);

// JSON, compression and Base64, without the file.
void BM_SerializeAndZipPlayedPuzzles(benchmark::State& state) {
    const PlayedPuzzlesDataDictionary played = MakePlayedPuzzles();
    for (auto _ : state) benchmark::DoNotOptimize(StringZipper::ZipString(ToJson(played)));
}
BENCHMARK(BM_SerializeAndZipPlayedPuzzles)->Unit(benchmark::kMillisecond);

// The whole save as the game does it, with the atomic write (fsync included),
// and its ratio to libbz2 alone on the same JSON.
void BM_SavePlayedPuzzlesFile(benchmark::State& state) {
    bench::TempDataFolder folder;
    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> holder(
        PlayerDataManager::PLAYER_PLAYED_PUZZLES_DATAFILE_NAME, true);
    holder.GetData() = MakePlayedPuzzles();
    const std::string json = ToJson(holder.GetData());
    const double bz2 = SecondsPerCall([&] { benchmark::DoNotOptimize(Bz2Alone(json)); }, 5);

    double saving = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!holder.Save(false))
            state.SkipWithError("save failed");
        saving += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perSave = saving / static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(holder.FileContent().size());
    state.counters["bz2_ms"] = bz2 * 1e3;
    state.counters["save_ms"] = perSave * 1e3;
    state.counters["ratio_to_bz2"] = perSave / bz2;
}
BENCHMARK(BM_SavePlayedPuzzlesFile)->Unit(benchmark::kMillisecond);

// A solve as the game records it: the puzzle's record replaced by a better
// copy, which saves the played-puzzles file. Timed is the frame thread only;
// the writer finishes between iterations, untimed, as it would between solves.
// direct_ms is the same save done on the frame thread (how it used to be).
void BM_SolveSavesPlayedPuzzlesOffTheFrame(benchmark::State& state) {
    bench::TempDataFolder folder;
    engine::headless::HeadlessRuntime runtime;
    engine::GameObject* object = runtime.GetWorld().CreateGameObject("PlayerData");
    PlayerDataManager& data = *object->AddComponent<PlayerDataManager>();
    data.m_playedPuzzlesData.GetData() = MakePlayedPuzzles();
    data.m_playedPuzzlesData.Save(false);
    data.FlushSaves();
    std::vector<std::string> guids;
    for (const auto& [guid, record] : data.m_playedPuzzlesData.GetData()) guids.push_back(guid);

    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> direct("DirectSave", true);
    direct.GetData() = data.m_playedPuzzlesData.GetData();
    const double directSave = SecondsPerCall([&] { direct.Save(false); }, 3);

    double frame = 0;
    size_t next = 0;
    for (auto _ : state) {
        PuzzleData puzzle;
        puzzle.m_guid = guids[next++ % guids.size()];
        auto record = data.GetPlayedPuzzleData(puzzle.m_guid)->GetCopy();
        record->m_bestScore += 1;
        const auto start = std::chrono::steady_clock::now();
        data.SetPlayedPuzzleData(puzzle, record);
        frame += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        data.FlushSaves();
        state.ResumeTiming();
    }
    const double perSave = frame / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perSave * 1e3;
    state.counters["direct_ms"] = directSave * 1e3;
    state.counters["ratio_to_direct"] = perSave / directSave;
}
BENCHMARK(BM_SolveSavesPlayedPuzzlesOffTheFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace sw

// Memory and speed of the undo history on a 20 x 20 board with 40 registered
// stateful objects: the player, 12 crates (each registers its colours and its
// movement: 24), 6 belts, 3 ground switches, 4 toggle and 2 pass-through
// blockers. The obstacles stand inside the board; the player walks round its
// edge, so every play comes to rest and nothing else moves.
//
// Goal: at most 64 bytes per stateful object per snapshot. Memory is what the
// heap holds (glibc's count of bytes in use, chunk headers included) after
// the history grew, divided by the snapshots and the 40 objects.
//
// BM_HistoryMemory_Snapshots: 1,000 snapshots taken in place (no board
//   change), with their action-list entries; the figures separate the two.
// BM_HistoryMemory_1000Plays: 1,000 real plays, each ending in a snapshot.
// BM_HistoryMemory_SharedRecordsForm: the same 1,000 snapshots kept as one
//   shared, separately allocated polymorphic record per object with a list of
//   (object, record) pairs - the form the history had first - for comparison.
// BM_TakeSnapshot, BM_RestoreSnapshot: the time of one capture (with the
//   action list's refresh, over lists of 1 to 1,000 entries) and one restore.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "gameplay/conveyor_belt.h"
#include "gameplay/crate.h"
#include "gameplay/movable_object.h"
#include "gameplay/switch.h"
#include "gameplay/switched_blocker.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzles_data.h"
#include "puzzle/string_zipper.h"
#include "solver/headless_board.h"
#include "undo/undo_manager.h"

namespace sw {
namespace {

constexpr int BOARD_SIZE = 20;
constexpr int STATEFUL_OBJECTS = 40;
constexpr int SNAPSHOTS = 1000;
// Long enough for the list's animations (a quarter of a second) to end: the
// figures are what the history keeps, not what is in flight.
constexpr int ANIMATION_FRAMES = 30;

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

PuzzleDescription MixedBoard() {
    PuzzleDescription d;
    d.m_playerPosition = {0, 0, 0};
    for (int z = 0; z < BOARD_SIZE; ++z)
        for (int x = 0; x < BOARD_SIZE; ++x) d.m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
    int next = 0;
    // Interior cells, two apart, row by row.
    auto cell = [&next] {
        const int i = next++;
        return engine::Vector3Int(3 + 2 * (i % 7), 0, 3 + 2 * (i / 7));
    };
    for (int i = 0; i < 12; ++i) {
        auto crate = std::make_shared<CrateDescription>();
        crate->m_position = cell();
        crate->m_objectiveType = static_cast<ObjectiveType>(i % 5);
        d.m_obstacleDescriptions.push_back(crate);
    }
    for (int i = 0; i < 6; ++i) {
        auto belt = std::make_shared<ConveyorBeltDescription>();
        belt->m_position = cell();
        belt->m_direction = static_cast<Direction>(i % 4);
        d.m_obstacleDescriptions.push_back(belt);
    }
    for (int i = 0; i < 3; ++i) {
        auto groundSwitch = std::make_shared<SwitchDescription>();
        groundSwitch->m_position = cell();
        d.m_obstacleDescriptions.push_back(groundSwitch);
    }
    const BlockerType blockers[] = {BlockerType::ToggleUp,      BlockerType::ToggleDown,
                                    BlockerType::ToggleUp,      BlockerType::ToggleDown,
                                    BlockerType::PassThroughUp, BlockerType::PassThroughDown};
    for (BlockerType type : blockers) {
        auto blocker = std::make_shared<BlockerDescription>();
        blocker->m_position = cell();
        blocker->m_blockerType = type;
        d.m_obstacleDescriptions.push_back(blocker);
    }
    return d;
}

std::unique_ptr<HeadlessBoard> OpenMixedBoard(float framesPerSecond = 60.0f) {
    const PuzzleDescription description = MixedBoard();
    auto data = std::make_shared<PuzzleData>();
    data->m_guid = "undo-bench";
    data->m_jsonZipped = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
    data->m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
    HeadlessBoard::Options options;
    options.framesPerSecond = framesPerSecond;
    return std::make_unique<HeadlessBoard>(std::move(data), options);
}

bool HasFortyObjects(benchmark::State& state) {
    if (static_cast<int>(UndoManager::RegisteredObjects().size()) == STATEFUL_OBJECTS)
        return true;
    state.SkipWithError("the board does not register 40 stateful objects");
    return false;
}

void ReportPerObject(benchmark::State& state, std::size_t bytes, int snapshots, const char* name) {
    state.counters[name] = static_cast<double>(bytes) / snapshots / STATEFUL_OBJECTS;
}

void BM_HistoryMemory_Snapshots(benchmark::State& state) {
    for (auto _ : state) {
        auto board = OpenMixedBoard();
        if (!HasFortyObjects(state))
            return;
        UndoManager& undo = board->Undo();

        // The entries alone: a loaded list of as many plays.
        const std::size_t beforeEntries = HeapInUse();
        undo.InitializeWithPlayerPlays(std::vector<PlayerPlay>(SNAPSHOTS), false);
        board->Runtime().RunFrames(ANIMATION_FRAMES);
        const std::size_t entryBytes = HeapInUse() - beforeEntries;
        undo.ResetPuzzle(UndoManager::ResetMode::ClearAllActions);

        const std::size_t before = HeapInUse();
        undo.AddPlayerAction(PlayerAction::Move, Direction::Up);  // snapshot 0
        for (int i = 1; i < SNAPSHOTS; ++i) undo.TakeSnapshot();
        board->Runtime().RunFrames(ANIMATION_FRAMES);
        const std::size_t total = HeapInUse() - before;
        benchmark::DoNotOptimize(undo.SnapshotCount());

        state.counters["snapshots"] = undo.SnapshotCount();
        state.counters["heap_bytes_per_snapshot"] = static_cast<double>(total) / SNAPSHOTS;
        state.counters["entry_bytes_per_play"] = static_cast<double>(entryBytes) / SNAPSHOTS;
        ReportPerObject(state, total - entryBytes, SNAPSHOTS, "snapshot_bytes_per_object");
        ReportPerObject(state, total, SNAPSHOTS, "with_entries_bytes_per_object");
        ReportPerObject(state, undo.HistoryBytes(), SNAPSHOTS, "record_block_bytes_per_object");
    }
}
BENCHMARK(BM_HistoryMemory_Snapshots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HistoryMemory_1000Plays(benchmark::State& state) {
    for (auto _ : state) {
        // The largest step of the movement engine, to keep the run short; the
        // records do not depend on it.
        auto board = OpenMixedBoard(6.0f);
        if (!HasFortyObjects(state))
            return;
        UndoManager& undo = board->Undo();
        SoundManager::ClearRequests();
        const std::size_t before = HeapInUse();
        const Direction round[] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};
        for (int i = 0; i < SNAPSHOTS; ++i) {
            if (!board->Play(PlayerAction::Move, round[i % 4], 10000).finished) {
                state.SkipWithError("a play did not come to rest");
                return;
            }
            // The sound facade's log of requests is not the history.
            if (i % 256 == 0)
                SoundManager::ClearRequests();
        }
        SoundManager::ClearRequests();
        const std::size_t total = HeapInUse() - before;
        state.counters["snapshots"] = undo.SnapshotCount();
        state.counters["entries"] = undo.ActionCount();
        state.counters["history_kib"] = static_cast<double>(total) / 1024.0;
        ReportPerObject(state, total, undo.SnapshotCount(), "with_entries_bytes_per_object");
        ReportPerObject(state, undo.HistoryBytes(), undo.SnapshotCount(), "record_block_bytes_per_object");
    }
}
BENCHMARK(BM_HistoryMemory_1000Plays)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first form of the history: a separately allocated, shared polymorphic
// record per object, and a list of (object, record) pairs per snapshot.
struct PolymorphicRecord {
    virtual ~PolymorphicRecord() = default;
};
template <class T>
struct Boxed : PolymorphicRecord {
    T record;
};
using SharedRecordSnapshot =
    std::vector<std::pair<ObjectWithState*, std::shared_ptr<const PolymorphicRecord>>>;

std::shared_ptr<const PolymorphicRecord> BoxedRecordOf(const ObjectWithState* object) {
    if (dynamic_cast<const Crate*>(object))
        return std::make_shared<Boxed<Crate::CrateObjectState>>();
    if (dynamic_cast<const MovableObject*>(object))
        return std::make_shared<Boxed<MovableObject::MovableObjectState>>();
    if (dynamic_cast<const ConveyorBelt*>(object))
        return std::make_shared<Boxed<ConveyorBelt::ConveyorBeltObjectState>>();
    if (dynamic_cast<const Switch*>(object))
        return std::make_shared<Boxed<Switch::SwitchObjectState>>();
    if (dynamic_cast<const ToggleBlocker*>(object))
        return std::make_shared<Boxed<ToggleBlocker::ToggleBlockerObjectState>>();
    return std::make_shared<Boxed<PassThroughBlocker::PassThroughBlockerObjectState>>();
}

void BM_HistoryMemory_SharedRecordsForm(benchmark::State& state) {
    for (auto _ : state) {
        auto board = OpenMixedBoard();
        if (!HasFortyObjects(state))
            return;
        const std::size_t before = HeapInUse();
        std::vector<SharedRecordSnapshot> history;
        for (int i = 0; i < SNAPSHOTS; ++i) {
            SharedRecordSnapshot snapshot;
            snapshot.reserve(UndoManager::RegisteredObjects().size());
            for (ObjectWithState* object : UndoManager::RegisteredObjects())
                snapshot.emplace_back(object, BoxedRecordOf(object));
            history.push_back(std::move(snapshot));
        }
        const std::size_t total = HeapInUse() - before;
        benchmark::DoNotOptimize(history.data());
        ReportPerObject(state, total, SNAPSHOTS, "snapshot_bytes_per_object");
    }
}
BENCHMARK(BM_HistoryMemory_SharedRecordsForm)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TakeSnapshot(benchmark::State& state) {
    auto board = OpenMixedBoard();
    if (!HasFortyObjects(state))
        return;
    UndoManager& undo = board->Undo();
    undo.AddPlayerAction(PlayerAction::Move, Direction::Up);
    int taken = 1;
    for (auto _ : state) {
        undo.TakeSnapshot();
        ++taken;
        // Between plays the game runs frames, and the list's animations end;
        // here they are ended now and then instead.
        if (taken % 32 == 0 || taken == SNAPSHOTS) {
            state.PauseTiming();
            board->Runtime().Tweens().KillAll(true);
            if (taken == SNAPSHOTS) {
                undo.ResetPuzzle(UndoManager::ResetMode::ClearAllActions);
                undo.AddPlayerAction(PlayerAction::Move, Direction::Up);
                taken = 1;
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshot(benchmark::State& state) {
    auto board = OpenMixedBoard();
    if (!HasFortyObjects(state))
        return;
    UndoManager& undo = board->Undo();
    undo.AddPlayerAction(PlayerAction::Move, Direction::Up);
    undo.TakeSnapshot();
    int index = 0;
    for (auto _ : state) {
        undo.ForceSnapshot(index);
        index = 1 - index;
    }
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

// Compact puzzle strings: decode cost against the bzip2 work it cannot avoid,
// the memo hit that repeated decodes cost, and encoding.
//
// Goal: a decode (Base64 + bzip2 + short JSON + description) stays within
// 1.3x of decompressing the same bzip2 stream with bare libbz2. The
// DecodeVsBare benchmarks report that ratio as a counter.

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/base64.h"
#include "puzzle/guid.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"

namespace {

using namespace sw;

// The adjacent raw literals join into one string with no break between them, so the JSON stays
// compact. Cells under "p", "g" and "h" use x and y, the other lists x and z. The two "t" entries
// name each other's cells: (0,1) gives (3,1) and (3,1) gives (0,1).
const std::string WORKED_EXAMPLE_JSON =
    R"({"p":{"x":0,"y":0},"g":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":3,"y":0},{"x":0,"y":1},{"x":3,"y":1}],)"
    R"("h":[{"x":1,"y":1}],"b":[{"x":3,"z":0,"t":2}],"cr":[{"x":1,"z":0,"t":1}],"co":[],)"
    R"("t":[{"x":0,"z":1,"t":0,"dx":3,"dz":1},{"x":3,"z":1,"t":0,"dx":0,"dz":1}],"o":[{"x":2,"z":0,"t":1}],"sw":[],"c":[]})";

// 20 x 20 cells (a few of them holes) with 60 obstacles of every kind, placed
// by a fixed generator so that every run measures the same board.
PuzzleDescription LargeBoard() {
    PuzzleDescription d;
    uint32_t seed = 12345;
    // A linear congruential generator that wraps modulo 2^32. Its lowest bits repeat after very
    // few steps, so they are shifted out before the remainder is taken. The bound must not be
    // zero.
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    std::vector<engine::Vector3Int> free;
    for (int z = 0; z < 20; ++z) {
        for (int x = 0; x < 20; ++x) {
            // The draw comes first in the condition, so cell (0,0) uses up a number as well. That
            // cell stays ground and out of the free list, so no obstacle lands on it.
            const bool hole = next(100) < 6 && !(x == 0 && z == 0);
            d.m_tileDescriptions.push_back({{x, 0, z}, hole ? TileType::Hole : TileType::Ground});
            if (!hole && !(x == 0 && z == 0))
                free.push_back({x, 0, z});
        }
    }
    // Removing the chosen cell keeps two obstacles from sharing one. The list must not be empty;
    // about 375 cells are free for the 60 obstacles.
    auto take = [&] {
        const size_t i = next(static_cast<uint32_t>(free.size()));
        const engine::Vector3Int p = free[i];
        free.erase(free.begin() + static_cast<long>(i));
        return p;
    };
    // Returns the same shared object that the board now holds, so the caller can still set the
    // fields of its concrete type.
    auto place = [&](auto obstacle) {
        obstacle->m_position = take();
        d.m_obstacleDescriptions.push_back(obstacle);
        return obstacle;
    };
    // The right side of an assignment is evaluated first, so the type is drawn before the cell.
    // Reordering draws here or in the loops below would give another board and make results
    // incomparable with earlier runs.
    for (int i = 0; i < 12; ++i)
        place(std::make_shared<BlockerDescription>())->m_blockerType = static_cast<BlockerType>(next(7));
    for (int i = 0; i < 12; ++i)
        place(std::make_shared<CrateDescription>())->m_objectiveType = static_cast<ObjectiveType>(next(5));
    for (int i = 0; i < 8; ++i)
        place(std::make_shared<ConveyorBeltDescription>())->m_direction = static_cast<Direction>(next(4));
    // Both ends must be placed before either can name the other's cell. The four pairs make eight
    // obstacles, with types 0, 1, 2 and 0 again.
    for (int i = 0; i < 4; ++i) {
        auto a = place(std::make_shared<TeleporterDescription>());
        auto b = place(std::make_shared<TeleporterDescription>());
        a->m_teleporterType = b->m_teleporterType = static_cast<TeleporterType>(i % 3);
        a->m_teleportDestination = b->m_position;
        b->m_teleportDestination = a->m_position;
    }
    for (int i = 0; i < 8; ++i) {
        // Draws 1 to 4, leaving out the value 0 that crates and colorers can also get.
        place(std::make_shared<ObjectiveDescription>())->m_objectiveType =
            static_cast<ObjectiveType>(1 + next(4));
    }
    for (int i = 0; i < 6; ++i)
        place(std::make_shared<SwitchDescription>())->m_switchType = static_cast<SwitchType>(next(2));
    for (int i = 0; i < 6; ++i) {
        place(std::make_shared<ColorerDescription>())->m_colorerObjectiveType =
            static_cast<ObjectiveType>(next(5));
    }
    return d;
}

// One board at each stage of the format: description, short JSON, Base64 string, and the bytes
// that string decodes to, which are four leading bytes and then the bzip2 stream.
struct Board {
    PuzzleDescription description;
    std::string json;
    std::string zipped;
    std::vector<uint8_t> container;
};

// Both boards are built on the first call, whichever is asked for, and kept for the whole run.
// Callers fetch theirs before the timed loop, so this cost is not measured. The index must be 0 or
// 1.
const Board& GetBoard(int which) {
    static const Board boards[2] = {
        [] {
            Board b;
            b.description = *PuzzleSerializer::FromShortSerialization(WORKED_EXAMPLE_JSON);
            b.json = WORKED_EXAMPLE_JSON;
            b.zipped = StringZipper::ZipString(b.json);
            b.container = Base64Decode(b.zipped);
            return b;
        }(),
        [] {
            Board b;
            b.description = LargeBoard();
            b.json = PuzzleSerializer::GetShortSerialization(b.description);
            b.zipped = StringZipper::ZipString(b.json);
            b.container = Base64Decode(b.zipped);
            return b;
        }(),
    };
    return boards[which];
}

// Expects the benchmark's first argument to be the index given to GetBoard. Called after the loop,
// so building the text is not timed.
void Label(benchmark::State& state, const Board& board) {
    state.SetLabel((state.range(0) == 0 ? "worked example, " : "20x20 with 60 obstacles, ") +
                   std::to_string(board.json.size()) + " B JSON, " + std::to_string(board.zipped.size()) +
                   " B string");
}

// The bzip2 work alone: the same stream into a ready buffer.
void BareDecompress(const Board& board, std::vector<char>& out) {
    // Holds the buffer's capacity on entry and the decompressed length on return. A buffer smaller
    // than the JSON makes the call fail and ends the run.
    unsigned int size = static_cast<unsigned int>(out.size());
    int rc = BZ2_bzBuffToBuffDecompress(
        out.data(), &size, const_cast<char*>(reinterpret_cast<const char*>(board.container.data() + 4)),
        static_cast<unsigned int>(board.container.size() - 4), 0, 0);
    if (rc != BZ_OK)
        std::abort();
    benchmark::DoNotOptimize(out.data());
}

void BM_Decode(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(board.zipped);
        benchmark::DoNotOptimize(description.get());
    }
    Label(state, board);
}
BENCHMARK(BM_Decode)->Arg(0)->Arg(1);

void BM_BareBzip2Decompress(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    std::vector<char> out(board.json.size());
    for (auto _ : state) BareDecompress(board, out);
    Label(state, board);
}
BENCHMARK(BM_BareBzip2Decompress)->Arg(0)->Arg(1);

// Both, interleaved in one loop so that they see the same machine state.
void BM_DecodeVsBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    std::vector<char> out(board.json.size());
    Clock::duration decode{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The result lives until the end of the iteration, after the last clock reading, so
        // releasing it counts in neither span; BM_Decode does include it.
        auto description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(board.zipped);
        benchmark::DoNotOptimize(description.get());
        const auto t1 = Clock::now();
        BareDecompress(board, out);
        const auto t2 = Clock::now();
        decode += t1 - t0;
        bare += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["decode_us"] = std::chrono::duration<double, std::micro>(decode).count() / iterations;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / iterations;
    // Total over total, so the clock's units cancel: 130 us of decoding against 100 us bare gives
    // 1.3.
    state.counters["ratio"] = static_cast<double>(decode.count()) / static_cast<double>(bare.count());
    Label(state, board);
}
BENCHMARK(BM_DecodeVsBare)->Arg(0)->Arg(1);

// The JSON step of BM_Decode alone, without Base64 and bzip2.
void BM_ParseShortJson(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto description = PuzzleSerializer::FromShortSerialization(board.json);
        benchmark::DoNotOptimize(description.get());
    }
    Label(state, board);
}
BENCHMARK(BM_ParseShortJson)->Arg(0)->Arg(1);

void BM_MemoHit(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    const std::string guid = NewGuidString();
    // Fills the memo under a fresh guid before timing starts, so even the loop's first call finds
    // its entry.
    PuzzleSerializer::FromZippedShortPuzzleDescription(guid, board.zipped);
    for (auto _ : state) {
        auto description = PuzzleSerializer::FromZippedShortPuzzleDescription(guid, board.zipped);
        benchmark::DoNotOptimize(description.get());
    }
    Label(state, board);
}
BENCHMARK(BM_MemoHit)->Arg(0)->Arg(1);

void BM_Encode(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string zipped =
            StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(board.description));
        benchmark::DoNotOptimize(zipped.data());
    }
    Label(state, board);
}
BENCHMARK(BM_Encode)->Arg(0)->Arg(1);

// The first half of BM_Encode; the difference between the two is the cost of zipping.
void BM_ShortSerialization(benchmark::State& state) {
    const Board& board = GetBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string json = PuzzleSerializer::GetShortSerialization(board.description);
        benchmark::DoNotOptimize(json.data());
    }
    Label(state, board);
}
BENCHMARK(BM_ShortSerialization)->Arg(0)->Arg(1);

}  // namespace

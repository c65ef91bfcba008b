// The puzzle screen drawn off-screen at 1280 x 720, with the game's own
// board looks. Needs a display: run as
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build/bench/slidewise_render_bench
// (the start-up and memory figures of render_startup_bench.cpp run the game
// itself the same way).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/desktop/png_writer.h"
#include "platform/engine/meshes.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/tween.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "render_bench_support.h"
#include "solver/board_text.h"

namespace {

using namespace sw::engine;

// The meshes the board was drawn with before tiles, boxes, discs and rings
// were thinned out (36 triangles a tile, enclosed or not, 44 a box, 24-sided
// cylinders and rings, every part on the board closed underneath, and as
// round however small or thin on screen, screw posts, studs, sparks and eyes as
// round as the rest, octagonal rollers, screw slots bevelled, bevels
// modelled on every tile and box however small),
// drawn on the same board in the same run for the side-by-side figure.
void UseEarlierMeshes(bool earlier) {
    using namespace sw::engine::meshes;
    if (!earlier) {
        for (const char* name :
             {"tile",       "tile_top",  "box",    "block",        "cylinder",       "ring",
              "post",       "bead",      "frame",  "sphere_small", "cylinder_small", "spark",
              "tile_small", "box_small", "roller", "arrow",        "triangle",       "diamond",
              "star",       "cross",     "disc",   "disc_small",   "frame_top"})
            ReplaceBuiltin(name, std::nullopt);
        return;
    }
    for (const char* name : {"tile", "tile_top", "tile_small"})
        ReplaceBuiltin(name, ChamferedBox({-0.5f, -TILE_THICKNESS, -0.5f}, {0.5f, 0.0f, 0.5f}, TILE_BEVEL,
                                          /*squareBottom=*/true));
    for (const char* name : {"box", "block", "box_small"})
        ReplaceBuiltin(name, ChamferedBox({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, BOX_BEVEL,
                                          /*squareBottom=*/false));
    // The same mesh at every size on screen.
    for (const char* name : {"cylinder", "cylinder_small", "disc", "disc_small"})
        ReplaceBuiltin(name, Cylinder(24, /*withBase=*/true));
    ReplaceBuiltin("sphere_small", Sphere());
    ReplaceBuiltin("ring", Ring(24, /*withBase=*/true));
    ReplaceBuiltin("post", Cylinder(24, /*withBase=*/true));
    for (const char* name : {"frame", "frame_top"}) ReplaceBuiltin(name, Frame(/*withBase=*/true));
    ReplaceBuiltin("roller", Roller(8));
    ReplaceBuiltin("arrow", Arrow(/*withBase=*/true));
    ReplaceBuiltin("triangle", Triangle(/*withBase=*/true));
    ReplaceBuiltin("diamond", Diamond(/*withBase=*/true));
    ReplaceBuiltin("star", Star(/*withBase=*/true));
    ReplaceBuiltin("cross", Cross(/*withBase=*/true));
    // Sparks and the player's eyes were spheres as round as the player.
    for (const char* name : {"bead", "spark"}) ReplaceBuiltin(name, Sphere());
}

// One runtime at a time (one window, one GL context), kept while the sample
// count and the meshes stay the same; main ends it before static destruction
// begins.
std::unique_ptr<desktop::DesktopRuntime> runtime;
int runtimeSamples = -1;
int runtimeMeshes = -1;

desktop::DesktopRuntime* RuntimeWith(int samples, int earlierMeshes, std::string& error) {
    if (runtime && runtimeSamples == samples && runtimeMeshes == earlierMeshes)
        return runtime.get();
    runtime.reset();
    UseEarlierMeshes(earlierMeshes != 0);
    runtimeMeshes = earlierMeshes;
    try {
        desktop::DesktopOptions options;
        options.fixedFramesPerSecond = 60;
        options.offscreenSize = glm::ivec2(1280, 720);
        options.offscreenSamples = samples;
        runtime = std::make_unique<desktop::DesktopRuntime>(options);
        runtimeSamples = samples;
        sw::PuzzleScene::Register(runtime->Scenes());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return runtime.get();
}

// A size x size board drawn as text: a few holes, `obstacles` obstacles of
// every kind in turn (walls, rough patches, toggle and pass-through blockers
// both ways, belts, switches, objectives, colorers, teleporter pairs) and
// `crates` crates of the four colours and plain, on random cells.
sw::solver::BoardText Board(int size, int obstacles, int crates) {
    std::mt19937 random(7);
    std::vector<int> cells(static_cast<std::size_t>(size * size));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
    std::shuffle(cells.begin(), cells.end(), random);
    sw::solver::BoardText text;
    text.rows.assign(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
    std::size_t next = 0;
    const auto put = [&](char c) {
        const int cell = cells[next++ % cells.size()];
        const int x = cell % size, z = cell / size;
        text.rows[static_cast<std::size_t>(size - 1 - z)][static_cast<std::size_t>(x)] = c;
        return std::pair{x, z};
    };
    put('P');
    for (int i = 0; i < std::max(1, size * size / 40); ++i) put('O');
    const std::string kinds = "#:tTuU^>vsbABCDk";  // k: a colorer, then a teleporter pair
    for (int i = 0; i < obstacles; ++i) {
        const char kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        if (kind != 'k') {
            put(kind);
        } else if (i % 2 == 0 || i + 1 >= obstacles) {
            const auto [x, z] = put('.');
            text.extras.push_back("co " + std::to_string(x) + " " + std::to_string(z) + " " +
                                  std::to_string(1 + i % 4));
        } else {
            const auto [x1, z1] = put('.');
            const auto [x2, z2] = put('.');
            ++i;
            text.extras.push_back("tp " + std::to_string(x1) + " " + std::to_string(z1) + " " +
                                  std::to_string(x2) + " " + std::to_string(z2) + " type" +
                                  std::to_string(1 + (i / 2) % 3));
        }
    }
    const std::string crateKinds = "1234c";
    for (int i = 0; i < crates; ++i) put(crateKinds[static_cast<std::size_t>(i) % crateKinds.size()]);
    return text;
}

// Opens the puzzle screen on the board and lets its entrance and the
// camera's opening move end.
bool OpenBoard(desktop::DesktopRuntime& game, int size, int obstacles, int crates, std::string& error) {
    const sw::PuzzleDescription description =
        sw::solver::ParseBoardText(Board(size, obstacles, crates)).description;
    auto record = std::make_shared<sw::PuzzleData>();
    record->m_jsonZipped =
        sw::StringZipper::ZipString(sw::PuzzleSerializer::GetShortSerialization(description));
    record->m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
    sw::PuzzleManager::CurrentPuzzleData = record;
    game.Scenes().LoadScene(std::string(sw::PuzzleScene::SCENE_NAME));
    game.Step();
    if (sw::PuzzleManager::Instance == nullptr || !sw::PuzzleManager::Instance->BuildError().empty()) {
        error =
            sw::PuzzleManager::Instance != nullptr ? sw::PuzzleManager::Instance->BuildError() : "no board";
        return false;
    }
    game.Tweens().KillAll(true);
    for (int i = 0; i < 5; ++i) game.Step();
    game.WaitForGpu();
    return true;
}

// The runtime for the samples and meshes, on the puzzle screen of a size x
// size board (a 20 x 20 board has 60 obstacles and 20 crates; the 5 x 5 board
// one obstacle of every kind and a crate of every colour, so that both draw
// every mesh the board uses); null, the benchmark skipped with the reason,
// without GL or a board.
desktop::DesktopRuntime* RuntimeOnBoard(benchmark::State& state, int size, int samples, bool earlier) {
    std::string error;
    desktop::DesktopRuntime* game = RuntimeWith(samples, earlier ? 1 : 0, error);
    if (game == nullptr) {
        state.SkipWithError(("no GL: " + error + " (run under xvfb-run)").c_str());
        return nullptr;
    }
    const bool big = size >= 20;
    if (!OpenBoard(*game, size, big ? 60 : 16, big ? 20 : 5, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return game;
}

// Frame seconds of the earlier meshes, by board size and samples, for the
// ratio of the run with today's that follows.
std::map<std::pair<int, int>, double> earlierFrameSeconds;

// Arguments: board size, MSAA samples, earlier meshes (1) or today's (0).
// Goal on 20 x 20 without multisampling: at most 12k triangles, a frame at
// most 0.6 times the earlier meshes' (ratio_to_earlier;
// BM_PuzzleScreenFrameSideBySide takes it with both sides in turn, which a
// shared machine's changing load disturbs less).
void BM_PuzzleScreenFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int samples = static_cast<int>(state.range(1));
    const bool earlier = state.range(2) != 0;
    desktop::DesktopRuntime* game = RuntimeOnBoard(state, size, samples, earlier);
    if (game == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game->Step();
        game->WaitForGpu();
    }
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (earlier) {
        earlierFrameSeconds[{size, samples}] = frame;
    } else if (const auto it = earlierFrameSeconds.find({size, samples}); it != earlierFrameSeconds.end()) {
        state.counters["ratio_to_earlier"] = frame / it->second;
    }
    // To look at what was measured: SLIDEWISE_BENCH_FRAMES=folder.
    if (const char* folder = std::getenv("SLIDEWISE_BENCH_FRAMES"))
        desktop::WritePng(std::string(folder) + "/board" + std::to_string(size) + "-msaa" +
                              std::to_string(samples) + (earlier ? "-earlier" : "") + ".png",
                          game->CaptureFrame());
    const desktop::RenderStats& stats = game->LastStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    // Where the triangles are: tri_<mesh> for every mesh drawn.
    for (const auto& [name, triangles] : stats.trianglesByMesh)
        if (triangles > 0)
            state.counters["tri_" + name] = static_cast<double>(triangles);
}
BENCHMARK(BM_PuzzleScreenFrame)
    ->ArgNames({"board", "msaa", "earlier"})
    ->Args({5, 0, 1})
    ->Args({5, 0, 0})
    ->Args({20, 0, 1})
    ->Args({20, 0, 0})
    ->Args({5, 4, 1})
    ->Args({5, 4, 0})
    ->Args({20, 4, 1})
    ->Args({20, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same board drawn with the earlier meshes and today's in turn, a few
// frames each, so that both sides see the same moments of a busy machine:
// the runs above measure one side after the other, a second or more apart,
// and a shared machine's load changes within that. The first frame after
// each change uploads the meshes and is not counted. Counters: both sides'
// frame times and ratio_to_earlier, today's over the earlier's.
void BM_PuzzleScreenFrameSideBySide(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int samples = static_cast<int>(state.range(1));
    constexpr int FRAMES_PER_TURN = 8;
    desktop::DesktopRuntime* game = RuntimeOnBoard(state, size, samples, /*earlier=*/false);
    if (game == nullptr)
        return;
    double seconds[2] = {0.0, 0.0};
    long long triangles[2] = {0, 0};
    for (auto _ : state) {
        for (const int earlier : {1, 0}) {
            UseEarlierMeshes(earlier != 0);
            game->Step();
            game->WaitForGpu();
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < FRAMES_PER_TURN; ++frame) {
                game->Step();
                game->WaitForGpu();
            }
            seconds[earlier] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            triangles[earlier] = game->LastStats().triangles;
        }
    }
    // The runtime was made for today's meshes, which it draws again.
    UseEarlierMeshes(false);
    const double frames = static_cast<double>(state.iterations()) * FRAMES_PER_TURN;
    state.counters["earlier_ms"] = 1e3 * seconds[1] / frames;
    state.counters["today_ms"] = 1e3 * seconds[0] / frames;
    state.counters["ratio_to_earlier"] = seconds[0] / seconds[1];
    state.counters["earlier_triangles"] = static_cast<double>(triangles[1]);
    state.counters["triangles"] = static_cast<double>(triangles[0]);
}
BENCHMARK(BM_PuzzleScreenFrameSideBySide)
    ->ArgNames({"board", "msaa"})
    ->Args({20, 0})
    ->Args({5, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

void sw::bench::EndRenderRuntime() {
    runtime.reset();
    sw::PuzzleManager::CurrentPuzzleData.reset();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    sw::bench::EndRenderRuntime();
    benchmark::Shutdown();
    return 0;
}

// The game itself, started as its own process on the display the benchmarks
// run on: how long until the first frame of a playable puzzle is shown, and
// how much memory the running game holds. Each run is a fresh process with a
// fresh data folder, so nothing is warm but the system's file cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "render_bench_support.h"

namespace {

namespace fs = std::filesystem;

fs::path GamePath() {
    if (const char* app = std::getenv("SLIDEWISE_APP"))
        return app;
    // <build>/bench/slidewise_render_bench and <build>/apps/slidewise.
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "slidewise";
}

struct Run {
    double firstFrameSeconds = -1;  // measured here, from the spawn
    long residentKb = -1, peakResidentKb = -1;
    std::string error;
};

// The first built-in puzzle's reference solution, played once the puzzle
// takes input (<repository>/<build>/bench/ -> <repository>/assets).
std::string FirstPuzzleSolution() {
    std::error_code ec;
    const fs::path catalogue = fs::canonical("/proc/self/exe", ec).parent_path().parent_path().parent_path() /
                               "assets" / "puzzles" / "catalogue.json";
    std::ifstream in(catalogue);
    const nlohmann::json records = nlohmann::json::parse(in, nullptr, false);
    std::string plays;
    if (records.is_array() && !records.empty() && records[0].contains("m_solution"))
        for (const auto& code : records[0]["m_solution"])
            plays += (plays.empty() ? "" : ",") + std::to_string(code.get<int>());
    return plays;
}

Run RunGame() {
    Run run;
    const fs::path game = GamePath();
    if (!fs::exists(game)) {
        run.error = game.string() + " is not built";
        return run;
    }
    const fs::path data = fs::temp_directory_path() / ("slidewise-startup-" + std::to_string(getpid()));
    fs::remove_all(data);
    const std::string plays = FirstPuzzleSolution();
    const std::string command = "'" + game.string() + "' --report" +
                                (plays.empty() ? "" : " --plays " + plays) + " --data-dir '" + data.string() +
                                "' --size 1280x720 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        run.error = "cannot start " + game.string();
        return run;
    }
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        const std::string text = line;
        if (text.rfind("first-puzzle-frame", 0) == 0 && run.firstFrameSeconds < 0)
            run.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::sscanf(line, "resident-kb %ld peak-resident-kb %ld", &run.residentKb, &run.peakResidentKb);
    }
    const int status = pclose(out);
    fs::remove_all(data);
    if (status != 0 || run.firstFrameSeconds < 0 || run.residentKb < 0)
        run.error =
            "the game did not report (exit status " + std::to_string(status) + "; is there a display?)";
    return run;
}

// Wall time from starting the process (the window, GL, the data files, the
// start screen, the scene loader's transition) to the first frame of the
// first built-in puzzle with its board; target 0.5 s. Then the plays, and
// the memory the game holds after them; target 150 MB.
void BM_GameStartUpAndMemory(benchmark::State& state) {
    sw::bench::EndRenderRuntime();
    double seconds = 0, resident = 0, peak = 0;
    for (auto _ : state) {
        const Run run = RunGame();
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        seconds += run.firstFrameSeconds;
        resident += static_cast<double>(run.residentKb);
        peak = std::max(peak, static_cast<double>(run.peakResidentKb));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_puzzle_frame_s"] = seconds / n;
    state.counters["resident_MB"] = resident / n / 1024.0;
    state.counters["peak_resident_MB"] = peak / 1024.0;
}
BENCHMARK(BM_GameStartUpAndMemory)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak memory of an off-screen run (--screenshot) of N frames, as its
// own process. Goal: flat - the peak at 3,600 frames (a minute of frames)
// no higher than at 300, about what the windowed game holds. Without a swap
// nothing ended each frame for the driver, and a minute of frames held a
// gigabyte.
void BM_OffscreenFramesPeakMemory(benchmark::State& state) {
    sw::bench::EndRenderRuntime();
    const fs::path game = GamePath();
    if (!fs::exists(game)) {
        state.SkipWithError((game.string() + " is not built").c_str());
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("slidewise-offscreen-" + std::to_string(getpid()));
    const fs::path shot = data / "shot.png";
    double peak = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::create_directories(data);
        // The peak resident size, from the shell's time of the child.
        const std::string command = "/usr/bin/time -f 'peak-resident-kb %M' '" + game.string() +
                                    "' --screenshot '" + shot.string() + "' --frames " +
                                    std::to_string(state.range(0)) + " --data-dir '" + data.string() +
                                    "' 2>&1 >/dev/null | tail -n 1";
        std::FILE* out = popen(command.c_str(), "r");
        long kb = -1;
        char line[256];
        while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr)
            std::sscanf(line, "peak-resident-kb %ld", &kb);
        if (out == nullptr || pclose(out) != 0 || kb < 0) {
            fs::remove_all(data);
            state.SkipWithError("the off-screen run failed (is there a display?)");
            return;
        }
        peak = std::max(peak, static_cast<double>(kb));
    }
    fs::remove_all(data);
    state.counters["peak_resident_MB"] = peak / 1024.0;
}
BENCHMARK(BM_OffscreenFramesPeakMemory)
    ->Arg(300)
    ->Arg(3600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

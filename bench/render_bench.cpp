// Off-screen frames of a board at 1280 x 720. Needs a display: run as
//   xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build/bench/slidewise_render_bench
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/engine/render_components.h"
#include "platform/engine/world.h"

namespace {

using namespace sw::engine;

// One runtime at a time (one window, one GL context), kept while the sample
// count stays the same; main ends it before static destruction begins.
std::unique_ptr<desktop::DesktopRuntime> runtime;
int runtimeSamples = -1;

desktop::DesktopRuntime* RuntimeWith(int samples, std::string& error) {
    if (runtime && runtimeSamples == samples) return runtime.get();
    runtime.reset();
    try {
        desktop::DesktopOptions options;
        options.fixedFramesPerSecond = 60;
        options.offscreenSize = glm::ivec2(1280, 720);
        options.offscreenSamples = samples;
        runtime = std::make_unique<desktop::DesktopRuntime>(options);
        runtimeSamples = samples;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return runtime.get();
}

std::shared_ptr<Material> Colored(float r, float g, float b) {
    auto m = std::make_shared<Material>();
    m->SetColor(Material::COLOR, {r, g, b, 1});
    return m;
}

void Piece(World& world, const char* mesh, std::shared_ptr<Material> material, Vector3 at, Vector3 scale) {
    GameObject* o = world.CreateGameObject(mesh);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<MeshRenderer>(mesh, std::move(material));
}

// A size x size board: tiles, a mix of obstacle kinds, crates of four
// colours and a player, as the puzzle screen would show it.
void BuildBoard(World& world, int size, int obstacles, int crates) {
    world.DestroyAll();
    GameObject* light = world.CreateGameObject("Light");
    light->GetTransform().SetRotation(Euler(60, 35, 0));
    light->AddComponent<DirectionalLight>();
    GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 0.6f * static_cast<float>(size);
    const Vector3 centre((size - 1) * 0.5f, 0, (size - 1) * 0.5f);
    cameraObject->GetTransform().SetRotation(Euler(50, 0, 0));
    cameraObject->GetTransform().SetPosition(centre - cameraObject->GetTransform().Forward() * (2.0f * size));
    camera->farClipPlane = 8.0f * size;

    std::mt19937 random(7);
    std::vector<int> cells(static_cast<std::size_t>(size * size));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
    std::shuffle(cells.begin(), cells.end(), random);
    const auto cell = [&](int i) {
        const int c = cells[static_cast<std::size_t>(i) % cells.size()];
        return Vector3(c % size, 0, c / size);
    };
    const auto ground = Colored(0.8f, 0.82f, 0.86f), hole = Colored(0.16f, 0.17f, 0.22f);
    const int holes = obstacles / 6;
    for (int i = 0; i < size * size; ++i) Piece(world, i < holes ? "hole" : "tile", i < holes ? hole : ground, cell(i), Vector3(1));
    const char* kinds[] = {"box", "ring", "arrow", "cylinder", "sphere"};
    for (int i = holes; i < obstacles; ++i)
        Piece(world, kinds[i % 5], Colored(0.4f, 0.4f, 0.47f), cell(i), Vector3(0.85f, 0.5f, 0.85f));
    const std::shared_ptr<Material> colours[] = {Colored(0.89f, 0.26f, 0.28f), Colored(0.22f, 0.51f, 0.9f),
                                                 Colored(0.3f, 0.75f, 0.35f), Colored(0.98f, 0.78f, 0.2f)};
    for (int i = 0; i < crates; ++i) Piece(world, "box", colours[i % 4], cell(obstacles + i), Vector3(0.8f));
    Piece(world, "cylinder", Colored(0.96f, 0.96f, 0.98f), cell(obstacles + crates), Vector3(0.6f, 0.7f, 0.6f));
}

// Arguments: board size, MSAA samples. A 20 x 20 board has 60 obstacles
// and 20 crates; smaller boards as many per tile.
void BM_RenderBoard(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::string error;
    desktop::DesktopRuntime* runtime = RuntimeWith(static_cast<int>(state.range(1)), error);
    if (runtime == nullptr) {
        state.SkipWithError(("no GL: " + error + " (run under xvfb-run)").c_str());
        return;
    }
    const int tiles = size * size;
    BuildBoard(runtime->GetWorld(), size, std::max(1, 60 * tiles / 400), std::max(1, 20 * tiles / 400));
    runtime->Step();
    runtime->WaitForGpu();
    for (auto _ : state) {
        runtime->Step();
        runtime->WaitForGpu();
    }
    const desktop::RenderStats& stats = runtime->LastStats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(BM_RenderBoard)
    ->ArgNames({"board", "msaa"})
    ->Args({5, 4})
    ->Args({20, 4})
    ->Args({5, 0})
    ->Args({20, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    runtime.reset();
    benchmark::Shutdown();
    return 0;
}

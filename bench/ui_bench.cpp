// The interface toolkit's frame-thread cost on a full screen of 100 labelled
// buttons (200 widgets): layout and draw submission when nothing changed
// (goal: under 1 ms), when every text changed as at a language switch (goal:
// under 3 ms), and the first frame of a screen in Japanese with an empty
// glyph atlas, the fonts already open (goal: under 50 ms). The atlas's bytes
// are reported against its bound.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/display.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_renderer.h"

namespace {

using namespace sw;

const std::vector<std::string> ENGLISH = {
    "Undo",   "Redo",       "Reset",     "Sound effects",      "Music volume",
    "Latest", "Most liked", "Your name", "Leave this puzzle?", "Puzzle 12 of 132"};
const std::vector<std::string> JAPANESE = {"戻す",           "やり直す",   "リセット",
                                           "効果音",         "音楽の音量", "新着順",
                                           "人気順",         "名前を入力", "このパズルを終了しますか？",
                                           "パズル 12 / 132"};

// A backend that only takes what it is given, as a GPU's would be queued.
struct NullBackend : ui::UiRenderBackend {
    long long vertices = 0;
    void UploadPage(int, const ui::UiAtlas::Page& page) override { vertices += page.size; }
    void Draw(int, const ui::UiDrawList& list, ui::Vector2, bool changed) override {
        if (changed)
            vertices += static_cast<long long>(list.vertices.size());
    }
};

struct Screen {
    engine::headless::HeadlessRuntime runtime;
    std::vector<ui::Text*> labels;
    ui::UiRenderer renderer;
    NullBackend backend;

    explicit Screen(const std::vector<std::string>& texts) {
        engine::Display::SetScreenSize(1080, 1920);
        ui::Canvas& canvas = ui::CreateCanvas("Bench");
        for (int i = 0; i < 100; ++i) {
            ui::Button& b = ui::CreateButton(canvas.GetTransform(), "B" + std::to_string(i),
                                             "Bench/B" + std::to_string(i),
                                             texts[static_cast<std::size_t>(i) % texts.size()]);
            ui::Rt(b.GetGameObject())
                .Pin({0, 1}, {10.0f + (i % 4) * 265.0f, -10.0f - (i / 4) * 75.0f}, {255, 70});
            ui::Rt(b.GetGameObject()).pivot = {0, 1};
            labels.push_back(b.GetGameObject().GetComponentInChildren<ui::Text>(true));
        }
        runtime.RunFrame();
    }
    void Frame() { renderer.Submit(backend); }
};

void BM_UiFrameNothingChanged(benchmark::State& state) {
    Screen screen(ENGLISH);
    screen.Frame();
    for (auto _ : state) {
        screen.Frame();
        benchmark::DoNotOptimize(screen.backend.vertices);
    }
}
BENCHMARK(BM_UiFrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_UiFrameEveryTextChanged(benchmark::State& state) {
    Screen screen(ENGLISH);
    screen.Frame();
    // The glyphs of both languages are in the atlas already, as after the first switch.
    bool japanese = false;
    for (int warm = 0; warm < 2; ++warm) {
        japanese = !japanese;
        for (std::size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->SetText((japanese ? JAPANESE : ENGLISH)[i % ENGLISH.size()]);
        screen.Frame();
    }
    for (auto _ : state) {
        japanese = !japanese;
        for (std::size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->SetText((japanese ? JAPANESE : ENGLISH)[i % ENGLISH.size()]);
        screen.Frame();
    }
    state.counters["atlas_bytes"] = static_cast<double>(ui::UiAtlas::Instance().Bytes());
    state.counters["atlas_bound_bytes"] = static_cast<double>(ui::UiAtlas::MAX_BYTES);
}
BENCHMARK(BM_UiFrameEveryTextChanged)->Unit(benchmark::kMicrosecond);

void BM_UiFirstFrameInJapanese(benchmark::State& state) {
    // The fonts are opened once, before the clock runs.
    ui::FontLibrary::Instance().CanDisplay("日本語 English");
    for (auto _ : state) {
        state.PauseTiming();
        ui::UiAtlas::Instance().Reset();
        {
            Screen* screen = nullptr;
            state.ResumeTiming();
            screen = new Screen(JAPANESE);
            screen->Frame();
            state.PauseTiming();
            delete screen;
        }
        state.ResumeTiming();
    }
    state.counters["atlas_bytes"] = static_cast<double>(ui::UiAtlas::Instance().Bytes());
}
BENCHMARK(BM_UiFirstFrameInJapanese)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

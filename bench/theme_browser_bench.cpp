// The theme browser's frame while the player drags the strip of cards across
// 40 themes: the blend of the two themes around the centre into the screen's
// own theme, every material refreshed, cards re-filled as they leave one
// side for the other. Goal: under 4 ms a frame on the frame thread (a
// quarter of a 60 Hz frame), and no theme decoded again while scrolling
// (decoded_while_dragging stays 0: the shared cache answers every lookup).
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "data/player_data_manager.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/string_zipper.h"
#include "temp_data_folder.h"
#include "theme_browser/theme_screens.h"
#include "theme_browser/theme_selection_manager.h"
#include "themes/default_themes.h"
#include "themes/theme_serializer.h"

namespace {

using namespace sw;

void BM_ThemeBrowserDragFrame(benchmark::State& state) {
    bench::TempDataFolder folder;
    engine::Display::SetScreenSize(720, 1280);
    engine::headless::HeadlessRuntime runtime;
    PlayerDataManager& data =
        *runtime.GetWorld().CreateGameObject("PlayerData")->AddComponent<PlayerDataManager>();
    for (int i = 0; i < 40; ++i) {
        std::shared_ptr<Theme> theme =
            (i % 2 == 0 ? DefaultThemes::Dark() : DefaultThemes::Light())->GetCopy();
        theme->m_uiAccentColor = {static_cast<float>(i) / 40.0f, 0.5f, 1.0f - static_cast<float>(i) / 40.0f,
                                  1};
        theme->m_backgroundTopColor.r = static_cast<float>(i) / 40.0f;
        auto record = std::make_shared<ThemeData>();
        record->m_jsonZipped = StringZipper::ZipString(ThemeSerializer::GetShortSerialization(*theme));
        data.m_createdThemesData.GetData().m_themes.push_back(record);
    }
    ThemeScreens::BuildThemeSelection();
    runtime.RunFrames(60);
    ThemeSelectionManager* browser = ThemeSelectionManager::Instance;
    if (browser == nullptr || browser->ThemeCount() != 40) {
        state.SkipWithError("the browser did not open on the themes");
        return;
    }
    const ui::Rect band = browser->_band->ScreenRect();
    const engine::Vector2 start{band.x + band.width / 2, band.y + band.height / 2};
    engine::Input::QueueTouchDown(0, start);
    runtime.RunFrame();
    // Warm the cache: one pass over every theme.
    for (const auto& record : data.m_createdThemesData.GetData().m_themes)
        ThemeSerializer::FromZippedShortTheme(record->m_guid, record->m_jsonZipped);
    const std::size_t memo = ThemeSerializer::MemoSize();

    float x = start.x, step = -40;
    for (auto _ : state) {
        // Back and forth across the whole strip.
        if (browser->StripOffset() <= browser->MinX() + 1)
            step = 40;
        else if (browser->StripOffset() >= -1 && step > 0)
            step = -40;
        x += step;
        engine::Input::QueueTouchMove(0, {x, start.y});
        runtime.RunFrame();
    }
    engine::Input::QueueTouchUp(0, {x, start.y});
    runtime.RunFrame();
    state.counters["decoded_while_dragging"] = static_cast<double>(ThemeSerializer::MemoSize() - memo);
    state.counters["selected"] = browser->CurrentIndex();
}
BENCHMARK(BM_ThemeBrowserDragFrame)->Unit(benchmark::kMillisecond);

}  // namespace

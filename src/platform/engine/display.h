#pragma once

namespace sw::engine {

// A rectangle in screen pixels, from the bottom-left corner of the screen.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The screen the game draws on. The backend reports its size every frame; the
// game sets the target frame rate and render scale (battery saving) and may
// ask for full screen. Headless runs see a fixed 1280 x 720 screen.
class Display {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    static constexpr int DEFAULT_REFRESH_RATE = 60;
    static constexpr float MIN_RENDER_SCALE = 0.25f;

    // Pixels of the drawable area (not window points on a high-DPI screen).
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    // Pixels per layout unit: 1 on a standard screen, 2 on a "retina" one.
    static float DpiScale() { return s_dpiScale; }
    // The part of the screen not covered by notches and rounded corners; the
    // whole screen unless the backend knows better.
    static ScreenRect SafeArea();
    static int RefreshRate() { return s_refreshRate; }

    // Frames per second the loop aims at; 0 or less: as fast as vsync allows.
    static int TargetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate = framesPerSecond; }
    // The fraction of the screen's resolution the scene is rendered at before
    // it is stretched to the screen, clamped to [MIN_RENDER_SCALE, 1].
    // Screen coordinates (input, cameras) stay in screen pixels.
    static float RenderScale() { return s_renderScale; }
    static void SetRenderScale(float scale);
    // Width and height times the render scale, rounded half to even, at least 1.
    static int RenderWidth();
    static int RenderHeight();

    static bool FullScreen() { return s_fullScreen; }
    // A request that the backend applies at the next frame.
    static void SetFullScreen(bool fullScreen) { s_fullScreen = fullScreen; }

    // Backend side.
    static void SetScreenSize(int width, int height, float dpiScale = 1.0f);
    static void SetSafeArea(const ScreenRect& area);
    static void ClearSafeArea() { s_hasSafeArea = false; }
    static void SetRefreshRate(int hz) { s_refreshRate = hz > 0 ? hz : DEFAULT_REFRESH_RATE; }
    // Back to the headless defaults.
    static void Reset();

private:
    static inline thread_local int s_width = DEFAULT_WIDTH;
    static inline thread_local int s_height = DEFAULT_HEIGHT;
    static inline thread_local float s_dpiScale = 1.0f;
    static inline thread_local bool s_hasSafeArea = false;
    static inline thread_local ScreenRect s_safeArea{};
    static inline thread_local int s_refreshRate = DEFAULT_REFRESH_RATE;
    static inline thread_local int s_targetFrameRate = -1;
    static inline thread_local float s_renderScale = 1.0f;
    static inline thread_local bool s_fullScreen = false;
};

}  // namespace sw::engine

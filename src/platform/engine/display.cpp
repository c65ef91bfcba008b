/*
 * Holds the calling thread's screen state and derives the render size and the default safe area
 * from it on each call, so a new screen size shows at once. Size and scales are brought into range
 * when set, which lets the getters use them unchecked.
 */
#include "platform/engine/display.h"

#include <algorithm>
#include <cmath>

namespace sw::engine {

namespace {
// With size 25 and scale 0.5, 12.5 becomes 12; with size 1 and scale 0.25 the result would be 0
// and is raised to 1.
int ScaledRounded(int size, float scale) {
    // nearbyint rounds half to even in the default rounding mode.
    const float scaled = std::nearbyint(static_cast<float>(size) * scale);
    return std::max(1, static_cast<int>(scaled));
}
}  // namespace

ScreenRect Display::SafeArea() {
    if (s_hasSafeArea)
        return s_safeArea;
    return {0.0f, 0.0f, static_cast<float>(s_width), static_cast<float>(s_height)};
}

void Display::SetRenderScale(float scale) {
    // NaN falls to the full resolution rather than poisoning the render size.
    s_renderScale = std::isfinite(scale) ? std::clamp(scale, MIN_RENDER_SCALE, 1.0f) : 1.0f;
}

int Display::RenderWidth() {
    return ScaledRounded(s_width, s_renderScale);
}
int Display::RenderHeight() {
    return ScaledRounded(s_height, s_renderScale);
}

void Display::SetScreenSize(int width, int height, float dpiScale) {
    s_width = std::max(width, 1);
    s_height = std::max(height, 1);
    s_dpiScale = std::isfinite(dpiScale) && dpiScale > 0.0f ? dpiScale : 1.0f;
}

// Kept as given, not clipped to the screen, and it outlives a change of screen size until
// ClearSafeArea or Reset.
void Display::SetSafeArea(const ScreenRect& area) {
    s_safeArea = area;
    s_hasSafeArea = true;
}

void Display::Reset() {
    s_width = DEFAULT_WIDTH;
    s_height = DEFAULT_HEIGHT;
    s_dpiScale = 1.0f;
    s_hasSafeArea = false;
    s_safeArea = {};
    s_refreshRate = DEFAULT_REFRESH_RATE;
    s_targetFrameRate = -1;
    s_renderScale = 1.0f;
    s_fullScreen = false;
}

}  // namespace sw::engine

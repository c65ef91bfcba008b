#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/desktop/desktop_window.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/gl_ui_renderer.h"
#include "platform/desktop/sdl_input.h"
#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"

namespace sw::engine::desktop {

class RenderTarget;

struct DesktopOptions {
    WindowOptions window;
    // Frames of exactly 1/fixedFramesPerSecond instead of wall time, so that
    // captures are the same on every run; 0 for the real clock.
    float fixedFramesPerSecond = 0;
    // Frames are drawn off-screen at this size, which the Display reports,
    // instead of on the window (the window is then hidden).
    std::optional<glm::ivec2> offscreenSize;
    int offscreenSamples = 4;
    // Logs the frames per second once a second (a development aid).
    bool logFrameRate = false;
    // Sound through SDL2_mixer (never for off-screen frames).
    bool audio = true;
};

// The game on a desktop: the Runtime with the real clock, the settings file
// in the data folder, an SDL window with OpenGL ES 3.0, input from SDL and the
// renderer. Each frame: events into Input, the screen's size into Display,
// the Runtime's frame, the Main camera's picture, then presentation paced to
// Display's target frame rate.
class DesktopRuntime : public Runtime {
public:
    // Throws std::runtime_error when no window or GL context can be made.
    explicit DesktopRuntime(const DesktopOptions& options = {});
    ~DesktopRuntime() override;

    // Frames until the window is closed or Quit is called.
    void Run();
    void Quit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }
    // One frame.
    void Step();

    // The world (or only the objects under the roots) as the camera sees it,
    // off-screen, at width x height.
    std::optional<Image> RenderToImage(const Camera& camera, int width, int height,
                                       std::span<GameObject* const> roots = {});
    // The last frame drawn off-screen (with offscreenSize); empty otherwise.
    Image CaptureFrame() const;
    const RenderStats& LastStats() const { return m_renderer->LastStats(); }
    // Draw calls of the interface's canvases in the last frame.
    int UiDrawCalls() const { return m_uiRenderer->LastDrawCalls(); }
    // Returns once every drawing command given so far has been carried out
    // (for timing: drawing is asynchronous).
    void WaitForGpu() const;
    DesktopWindow& Window() { return *m_window; }
    // Off-screen frames from now on at this size (scripts that change the screen).
    void SetOffscreenSize(int width, int height) { m_options.offscreenSize = glm::ivec2(width, height); }

private:
    void PumpEvents();
    void ApplyTextInput();
    void UpdateDisplay();
    void Draw();
    void Pace();
    void DrawInto(RenderTarget* target, int width, int height);
    RenderTarget& TargetOfSize(std::unique_ptr<RenderTarget>& target, int width, int height, int samples);

    DesktopOptions m_options;
    std::unique_ptr<DesktopWindow> m_window;
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<GlUiRenderer> m_uiRenderer;
    std::unique_ptr<RenderTarget> m_frameTarget;  // off-screen frames, or the scaled-down render
    SdlInput m_input;
    bool m_quit = false;
    unsigned m_textInputVersion = 0;
    bool m_appliedFullScreen = false;
    std::chrono::steady_clock::time_point m_nextFrame;
    std::chrono::steady_clock::time_point m_rateSince;
    int m_framesSince = 0;
};

}  // namespace sw::engine::desktop

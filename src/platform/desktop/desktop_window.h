#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace sw::engine::desktop {

struct WindowOptions {
    std::string title = "Slidewise";
    int width = 1280;  // window points
    int height = 720;
    bool hidden = false;  // for off-screen work: the GL context still needs a window
    bool vsync = true;
    // Of the window's own framebuffer; 0 for none. AUTO_SAMPLES: 4 on a GPU,
    // none on a software renderer, where it would halve the frame rate.
    int msaaSamples = AUTO_SAMPLES;
    static constexpr int AUTO_SAMPLES = -1;
};

// An SDL window with a current OpenGL ES 3.0 context. One at a time.
class DesktopWindow {
public:
    // Throws std::runtime_error saying what failed (no display, no ES 3.0).
    explicit DesktopWindow(const WindowOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    void Swap();
    // Pixels of the drawable area and points of the window (they differ on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    // Drawable pixels per window point, times the display's DPI over 96.
    float DpiScale() const;
    int RefreshRate() const;
    bool IsFullScreen() const;
    void SetTitle(const std::string& title);
    void SetFullScreen(bool fullScreen);
    // Samples of the window's framebuffer as obtained.
    int Samples() const { return m_samples; }
    // The GL_RENDERER string, and whether it names a software rasterizer.
    const std::string& RendererName() const { return m_rendererName; }
    bool IsSoftwareRenderer() const;
    SDL_Window* Handle() const { return m_window; }

private:
    void Open(const WindowOptions& options, int samples);
    void Close();

    SDL_Window* m_window = nullptr;
    std::string m_rendererName;
    void* m_context = nullptr;
    int m_samples = 0;
};

}  // namespace sw::engine::desktop

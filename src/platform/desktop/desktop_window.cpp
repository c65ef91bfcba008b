/*
 * Starts SDL's video, opens one window with an OpenGL ES 3.0 context and reports its size, density
 * and refresh rate. The constructor sets SDL's hints, starts SDL and calls Open, which retries
 * without multisampling and throws when no context can be had. In automatic mode the renderer's
 * name, read by the first Open, decides whether a second one with 4 samples follows. Open makes
 * the window and context, Close drops them, and SDL_Quit comes after both are gone.
 */
#include "platform/desktop/desktop_window.h"

#include <algorithm>
#include <stdexcept>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/engine/log.h"

namespace sw::engine::desktop {

namespace {

// SDL reads these attributes when the window and the context are created, so this runs before each
// attempt. The reset drops what an earlier attempt asked for.
void RequestContext(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

// The destructor does not run when a constructor throws, which is why Open shuts SDL down itself
// before it throws.
DesktopWindow::DesktopWindow(const WindowOptions& options) {
    // Touches are read as touches; SDL's mouse made from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // EGL gives the ES context on X11 as it does on Android and Wayland.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());

    const bool automatic = options.msaaSamples == WindowOptions::AUTO_SAMPLES;
    // A plain framebuffer first: on a software renderer (where multisampling
    // would halve the frame rate) it is the one to keep, and a software
    // renderer is where opening a context is slow (a fifth of a second with
    // multisampling, a third of that without); a GPU opens the multisampled
    // one again in a moment.
    Open(options, automatic ? 0 : std::max(options.msaaSamples, 0));
    // The sample count is fixed with the window's pixel format, so going to 4 samples takes a new
    // window and context.
    if (automatic && !IsSoftwareRenderer()) {
        Close();
        Open(options, 4);
    }
}

void DesktopWindow::Open(const WindowOptions& options, int wantedSamples) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Multisampling is a nicety: without it, try again plainly.
    for (int samples : {wantedSamples, 0}) {
        RequestContext(samples);
        m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, 1), std::max(options.height, 1), flags);
        if (m_window != nullptr) {
            m_context = SDL_GL_CreateContext(m_window);
            if (m_context != nullptr) {
                m_samples = samples;
                break;
            }
            // The window was made for this attempt's sample count; the next attempt makes its own.
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
        // With wantedSamples 4 the loop tries 4 and then 0; with 0 the first pass is also the
        // last, so the same failure is not repeated.
        if (samples == 0)
            break;
    }
    if (m_window == nullptr || m_context == nullptr) {
        // Copied first, because SDL_GetError points into SDL's own storage and SDL_Quit comes
        // next.
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window with an OpenGL ES 3.0 context: " + error);
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, from which a std::string must not be built.
    m_rendererName = name != nullptr ? name : "";
    // The interval belongs to the current context, hence after SDL_GL_MakeCurrent.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        LogWarning(std::string("vsync is not available: ") + SDL_GetError());
}

// The context goes before the window it draws to. With both handles null, a second call deletes
// nothing twice.
void DesktopWindow::Close() {
    if (m_context != nullptr)
        SDL_GL_DeleteContext(m_context);
    if (m_window != nullptr)
        SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
}

bool DesktopWindow::IsSoftwareRenderer() const {
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (m_rendererName.find(software) != std::string::npos)
            return true;
    return false;
}

DesktopWindow::~DesktopWindow() {
    Close();
    SDL_Quit();
}

void DesktopWindow::Swap() {
    SDL_GL_SwapWindow(m_window);
}

glm::ivec2 DesktopWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

glm::ivec2 DesktopWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // At least 1 each way, so that DpiScale can divide by it.
    return {std::max(w, 1), std::max(h, 1)};
}

// A 144 DPI screen with as many pixels as points gives 1 * 1.5 = 1.5. An unknown DPI counts as 1.
float DesktopWindow::DpiScale() const {
    const float pixelsPerPoint = static_cast<float>(DrawableSize().x) / static_cast<float>(WindowSize().x);
    float ddpi = 0;
    float scale = 1.0f;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        scale = std::clamp(ddpi / 96.0f, 1.0f, 4.0f);
    return pixelsPerPoint * scale;
}

// Falls back to 60 when the display is unknown or SDL gives 0, its value for an unspecified rate.
int DesktopWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool DesktopWindow::IsFullScreen() const {
    // SDL's desktop full-screen mask contains the plain full-screen bit too, so either kind
    // counts.
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::SetFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        LogWarning(std::string("cannot change full screen: ") + SDL_GetError());
}

void DesktopWindow::SetTitle(const std::string& title) {
    if (m_window != nullptr)
        SDL_SetWindowTitle(m_window, title.c_str());
}

}  // namespace sw::engine::desktop

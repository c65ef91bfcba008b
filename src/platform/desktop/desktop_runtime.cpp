#include "platform/desktop/desktop_runtime.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/desktop/libnotify_sender.h"
#include "platform/desktop/render_target.h"
#include "platform/desktop/sdl_mixer_output.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/display.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/system_notifications.h"
#include "platform/engine/time.h"
#include "platform/ui/text_input.h"

namespace sw::engine::desktop {

namespace {

std::unique_ptr<FrameClock> MakeClock(const DesktopOptions& options) {
    if (options.fixedFramesPerSecond > 0)
        return std::make_unique<FixedStepClock>(options.fixedFramesPerSecond);
    return std::make_unique<RealClock>();
}

WindowOptions WindowFor(const DesktopOptions& options) {
    WindowOptions window = options.window;
    if (options.offscreenSize) {
        window.hidden = true;
        window.vsync = false;  // nothing is presented
        window.msaaSamples = 0;
    }
    return window;
}

}  // namespace

DesktopRuntime::DesktopRuntime(const DesktopOptions& options)
    : Runtime(MakeClock(options), std::make_unique<FileSettingsStore>()), m_options(options) {
    Input::Reset();
    Display::Reset();
    m_window = std::make_unique<DesktopWindow>(WindowFor(options));
    m_renderer = std::make_unique<GlRenderer>();
    m_uiRenderer = std::make_unique<GlUiRenderer>();
    // Text input (and an input method's window) only while a text field is edited.
    SDL_StopTextInput();
    m_textInputVersion = ui::TextInput::Version();
    Display::SetRefreshRate(m_window->RefreshRate());
    UpdateDisplay();
    Graphics::SetRenderer([this](const Camera& camera, std::span<GameObject* const> roots, int width,
                                 int height) { return RenderToImage(camera, width, height, roots); });
    // The system clipboard in a window; off-screen runs (scripts, tests) keep
    // their own, so that they never touch the player's.
    Clipboard::Reset();
    if (!options.offscreenSize)
        Clipboard::SetBackend(
            [] {
                std::string text;
                if (char* pasted = SDL_GetClipboardText()) {
                    text = pasted;
                    SDL_free(pasted);
                }
                return text;
            },
            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    // Off-screen runs (screenshots, benchmarks) are silent. Without an audio
    // device the game runs on, silent too.
    if (options.audio && !options.offscreenSize) {
        std::string error;
        if (auto output = SdlMixerOutput::Open(&error))
            SetAudioOutput(std::move(output));
        else
            LogWarning("No sound: " + error);
    }
    // Links (the contact mail) go to the desktop's handlers, never from an
    // unattended off-screen run.
    if (!options.offscreenSize)
        Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    // Reminders that fall due while the player looks elsewhere go to the
    // desktop's notifications, never from an off-screen run.
    if (!options.offscreenSize) {
        auto sender = std::make_shared<LibnotifySender>("Slidewise");
        SystemNotifications::SetSender([sender](const std::string& title, const std::string& text) {
            return sender->Send(title, text);
        });
    }
    m_nextFrame = m_rateSince = std::chrono::steady_clock::now();
}

DesktopRuntime::~DesktopRuntime() {
    Application::SetUrlOpener(nullptr);
    SystemNotifications::SetSender(nullptr);
    Clipboard::Reset();
    Graphics::SetRenderer(nullptr);
    // The device closes before the world's players go; they then talk to a
    // silent output.
    SetAudioOutput(nullptr);
    // GL objects go while their context is still there.
    m_frameTarget.reset();
    m_uiRenderer.reset();
    m_renderer.reset();
    m_window.reset();
    Input::Reset();
}

void DesktopRuntime::Run() {
    while (!m_quit) Step();
}

void DesktopRuntime::Step() {
    PumpEvents();
    UpdateDisplay();
    RunFrame();
    Draw();
    Pace();
}

void DesktopRuntime::ApplyTextInput() {
    if (ui::TextInput::Version() == m_textInputVersion)
        return;
    m_textInputVersion = ui::TextInput::Version();
    if (!ui::TextInput::Active()) {
        SDL_StopTextInput();
        return;
    }
    // The caret in window points from the top, where the input method's window goes.
    const glm::ivec2 points = m_window->WindowSize(), pixels = m_window->DrawableSize();
    const float sx = pixels.x > 0 ? static_cast<float>(points.x) / pixels.x : 1.0f;
    const float sy = pixels.y > 0 ? static_cast<float>(points.y) / pixels.y : 1.0f;
    const ui::Rect& c = ui::TextInput::CaretRect();
    SDL_Rect rect{static_cast<int>(c.x * sx),
                  static_cast<int>((static_cast<float>(pixels.y) - c.YMax()) * sy),
                  std::max(1, static_cast<int>(c.width * sx)), std::max(1, static_cast<int>(c.height * sy))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void DesktopRuntime::PumpEvents() {
    ApplyTextInput();
    m_input.SetWindowMetrics(m_window->WindowSize(), m_window->DrawableSize());
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            m_quit = true;
        // Full screen is the desktop's own business, whatever screen is open.
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
            event.key.keysym.scancode == SDL_SCANCODE_F11)
            Display::SetFullScreen(!Display::FullScreen());
        m_input.Translate(event);
    }
}

void DesktopRuntime::UpdateDisplay() {
    if (m_options.offscreenSize) {
        Display::SetScreenSize(m_options.offscreenSize->x, m_options.offscreenSize->y, 1.0f);
        return;
    }
    if (Display::FullScreen() != m_appliedFullScreen) {
        m_window->SetFullScreen(Display::FullScreen());
        m_appliedFullScreen = Display::FullScreen();
    }
    const glm::ivec2 size = m_window->DrawableSize();
    Display::SetScreenSize(size.x, size.y, m_window->DpiScale());
}

RenderTarget& DesktopRuntime::TargetOfSize(std::unique_ptr<RenderTarget>& target, int width, int height,
                                           int samples) {
    if (!target || target->Width() != width || target->Height() != height || !target->Valid())
        target = std::make_unique<RenderTarget>(width, height, samples);
    return *target;
}

void DesktopRuntime::DrawInto(RenderTarget* target, int width, int height) {
    if (target != nullptr)
        target->Bind();
    const Camera* camera = Camera::Main();
    if (camera != nullptr)
        m_renderer->Render(GetWorld(), *camera, width, height);
    else
        m_renderer->Clear({0, 0, 0, 1}, width, height);
    // The interface over the scene, at the same resolution.
    m_uiRenderer->Render(width, height);
}

void DesktopRuntime::Draw() {
    if (m_options.offscreenSize) {
        const int w = Display::RenderWidth(), h = Display::RenderHeight();
        DrawInto(&TargetOfSize(m_frameTarget, w, h, m_options.offscreenSamples), w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // With no swap, nothing ends the frame for the driver: its queued
        // commands and the buffers they hold pile up frame after frame
        // (gigabytes over a minute of frames). Waiting for each frame keeps
        // the memory of a long off-screen run flat.
        glFinish();
        return;
    }
    const glm::ivec2 drawable = m_window->DrawableSize();
    if (Display::RenderScale() < 1.0f) {
        // Battery saving: fewer pixels drawn, stretched over the window.
        const int w = Display::RenderWidth(), h = Display::RenderHeight();
        RenderTarget& target = TargetOfSize(m_frameTarget, w, h, m_window->Samples());
        DrawInto(&target, w, h);
        target.BlitTo(0, drawable.x, drawable.y);
    } else {
        m_frameTarget.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawInto(nullptr, drawable.x, drawable.y);
    }
    m_window->Swap();
}

void DesktopRuntime::Pace() {
    using clock = std::chrono::steady_clock;
    if (m_options.logFrameRate) {
        ++m_framesSince;
        const double seconds = std::chrono::duration<double>(clock::now() - m_rateSince).count();
        if (seconds >= 1.0) {
            LogInfo(std::to_string(static_cast<int>(m_framesSince / seconds + 0.5)) + " fps, " +
                    std::to_string(LastStats().drawCalls) + " draw calls, " +
                    std::to_string(LastStats().instances) + " objects");
            m_rateSince = clock::now();
            m_framesSince = 0;
        }
    }
    // Without a target, no faster than the screen refreshes: vsync does that
    // where it works, this where it does not (some drivers, virtual displays).
    const int target = Display::TargetFrameRate() > 0 ? Display::TargetFrameRate() : Display::RefreshRate();
    if (target <= 0 || m_options.offscreenSize) {
        m_nextFrame = clock::now();
        return;
    }
    const auto period =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target));
    m_nextFrame += period;
    const auto now = clock::now();
    // After a stall, start afresh rather than rushing to catch up.
    if (m_nextFrame < now - period)
        m_nextFrame = now;
    std::this_thread::sleep_until(m_nextFrame);
}

std::optional<Image> DesktopRuntime::RenderToImage(const Camera& camera, int width, int height,
                                                   std::span<GameObject* const> roots) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    RenderTarget target(width, height, m_options.offscreenSamples);
    if (!target.Valid())
        return std::nullopt;
    target.Bind();
    m_renderer->Render(GetWorld(), camera, width, height, roots);
    Image image = target.ReadPixels();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

void DesktopRuntime::WaitForGpu() const {
    glFinish();
}

Image DesktopRuntime::CaptureFrame() const {
    if (!m_options.offscreenSize || !m_frameTarget)
        return {};
    return m_frameTarget->ReadPixels();
}

}  // namespace sw::engine::desktop

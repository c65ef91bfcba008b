/*
 * Runs one frame of the interface: lay out the canvases, bring the backend's atlas pages and
 * pictures up to date, then draw. The version numbers kept between calls decide what is sent
 * again, so they describe one backend's state. Uploads come before the draws because the lists
 * drawn refer to those pixels.
 */
#include "platform/ui/ui_renderer.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/render_texture.h"
#include "platform/ui/canvas.h"

namespace sw::ui {

void UiRenderer::Submit(UiRenderBackend& backend) {
    Submit(backend,
           {static_cast<float>(engine::Display::Width()), static_cast<float>(engine::Display::Height())});
}

void UiRenderer::Submit(UiRenderBackend& backend, Vector2 screen) {
    const std::vector<Canvas*>& canvases = Canvas::All();
    // Layout comes before the page versions are read, so atlas pixels it adds reach the backend
    // ahead of this frame's draws.
    for (Canvas* canvas : canvases) canvas->Layout(screen);
    const auto& pages = UiAtlas::Instance().Pages();
    if (m_pageVersions.size() > pages.size())
        m_pageVersions.clear();  // the atlas was emptied
    // A new entry starts at 0, meaning never uploaded; a page still at version 0 is therefore not
    // sent.
    m_pageVersions.resize(pages.size(), 0);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (m_pageVersions[i] != pages[i].version) {
            backend.UploadPage(static_cast<int>(i), pages[i]);
            m_pageVersions[i] = pages[i].version;
        }
    // Pictures: the textures gone are forgotten, the new or rendered again uploaded.
    const std::vector<engine::RenderTexture*>& live = engine::RenderTexture::Live();
    for (auto it = m_pictureVersions.begin(); it != m_pictureVersions.end();) {
        const bool alive = std::any_of(live.begin(), live.end(),
                                       [&](const engine::RenderTexture* t) { return t->Id() == it->first; });
        if (alive) {
            ++it;
            continue;
        }
        backend.ForgetPicture(it->first);
        // erase returns the next entry, which is why the loop header has no increment.
        it = m_pictureVersions.erase(it);
    }
    for (const engine::RenderTexture* texture : live) {
        std::uint64_t& uploaded = m_pictureVersions[texture->Id()];
        if (uploaded != texture->Version()) {
            backend.UploadPicture(texture->Id(), texture->Pixels());
            uploaded = texture->Version();
        }
    }
    std::vector<std::uint64_t> versions;
    versions.reserve(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const UiDrawList& list = canvases[i]->DrawList();
        // Recorded for empty lists too, so that index i stays the slot number.
        versions.push_back(list.version);
        const bool changed = i >= m_listVersions.size() || m_listVersions[i] != list.version;
        if (!list.commands.empty())
            backend.Draw(static_cast<int>(i), list, screen, changed);
    }
    m_listVersions = std::move(versions);
}

}  // namespace sw::ui

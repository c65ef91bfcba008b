/*
 * Lays out trees of widgets and turns them into draw lists. Enabled canvases sit in a per-thread
 * registry sorted for drawing. Layout works out the scale, then Walk goes down the tree,
 * refreshing rectangles and graphics and collecting m_entries in drawing order. BuildDrawList
 * turns those entries into vertices, indices and commands, and runs just when a graphic, the
 * entries or the atlas changed. Rectangles are compared with the inputs of the previous layout, so
 * an unchanged frame costs a walk but no rebuilding.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_atlas.h"

namespace sw::ui {

namespace {

std::vector<Canvas*>& Registry() {
    thread_local std::vector<Canvas*> canvases;
    return canvases;
}

// Increased before use, so orders start at 1.
thread_local std::uint64_t s_nextOrder = 0;
// Versions of draw lists are unique across canvases, so that a backend that
// keeps buffers by version never mistakes one canvas's list for another's.
thread_local std::uint64_t s_lastListVersion = 0;

// Compares just what reaches the draw list. Changes of interactable or blocksRaycasts are left out
// on purpose: m_entries already carries them, and they need no new vertices. The clip counts only
// where clipping is on.
bool SameEntries(const std::vector<Canvas::Entry>& a, const std::vector<Canvas::Entry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].graphic != b[i].graphic || a[i].clipped != b[i].clipped ||
            (a[i].clipped && a[i].clip != b[i].clip))
            return false;
    return true;
}

}  // namespace

// Blends the two ratios as logarithms, so opposite ratios cancel out. With a 1080 x 1920 reference
// and a 1920 x 1080 screen, the logs are about 0.83 and -0.83; match 0.5 gives 0, hence a scale of
// 1. Sizes of zero or less have no logarithm to use and give 1.
float CanvasScaler::ScaleFactor(Vector2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::OnEnable() {
    // Each enabling takes a new number, so a canvas that is switched off and on again goes after
    // the others of its sorting order.
    m_order = ++s_nextOrder;
    auto& all = Registry();
    all.push_back(this);
    std::stable_sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->m_order < b->m_order;
    });
}

void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() {
    // The sorting order may have been changed since the canvas was enabled.
    auto& all = Registry();
    std::stable_sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->m_order < b->m_order;
    });
    // This is the live registry, not a copy: enabling or disabling a canvas inside a loop over it
    // changes the vector under the loop.
    return all;
}

void Canvas::Layout() {
    Layout({static_cast<float>(engine::Display::Width()), static_cast<float>(engine::Display::Height())});
}

void Canvas::Layout(Vector2 screen) {
    m_stats = {};
    ++m_layoutStamp;
    const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>();
    m_scaleFactor = scaler != nullptr ? scaler->ScaleFactor(screen) : 1.0f;
    // Written as a negation so that NaN is caught too; the screen size is divided by this factor
    // below.
    if (!(m_scaleFactor > 0.0f))
        m_scaleFactor = 1.0f;
    RectTransform* root = GetGameObject().GetComponent<RectTransform>();
    if (root == nullptr)
        root = GetGameObject().AddComponent<RectTransform>();
    // The canvas is the screen, whatever its fields say.
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->pivot = {0, 0};
    root->sizeDelta = {0, 0};
    root->SetAnchoredPosition({0, 0});

    const UiAtlas& atlas = UiAtlas::Instance();
    bool changed = atlas.Generation() != m_atlasGeneration;
    m_atlasGeneration = atlas.Generation();
    // Last layout's entries are kept for SameEntries, and swapping reuses the storage of both
    // vectors.
    std::swap(m_previousEntries, m_entries);
    m_entries.clear();
    const Rect screenInUnits{0, 0, screen.x / m_scaleFactor, screen.y / m_scaleFactor};
    Walk(*root, screenInUnits, Affine2{{m_scaleFactor, m_scaleFactor}, {0, 0}}, 1.0f, true, true, false, {},
         changed);
    // A text that found the atlas full emptied it while others had taken
    // their glyphs from it: walk again so that every quad points at the new pages.
    if (atlas.Generation() != m_atlasGeneration) {
        m_atlasGeneration = atlas.Generation();
        m_entries.clear();
        changed = true;
        Walk(*root, screenInUnits, Affine2{{m_scaleFactor, m_scaleFactor}, {0, 0}}, 1.0f, true, true, false,
             {}, changed);
    }
    // BuildDrawList never gives version 0, so 0 means no list was built yet. SameEntries catches
    // what no graphic reports itself, such as a widget that was removed or reordered.
    if (changed || !SameEntries(m_entries, m_previousEntries) || m_drawList.version == 0)
        BuildDrawList();
}

// Visits a node before its children, which gives the drawing order. Alpha, flags and clip are
// passed by value, so what a group or mask sets reaches its own branch and not its siblings;
// changed is shared by the whole walk.
void Canvas::Walk(RectTransform& node, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
                  bool interactable, bool blocks, bool clipped, Rect clip, bool& changed) {
    engine::GameObject& object = node.GetGameObject();
    const engine::Vector3 scale3 = node.GetTransform().LocalScale();
    // The parent's rectangle and mapping are part of the inputs, so a moved parent makes its
    // children differ as well, with no dirty flags to pass down.
    RectTransform::Inputs inputs{node.anchorMin,          node.anchorMax,       node.pivot, node.sizeDelta,
                                 node.AnchoredPosition(), {scale3.x, scale3.y}, parentRect, parentToScreen};
    if (!node.m_hasLayout || !(inputs == node.m_laidOut)) {
        node.m_rect = node.RectIn(parentRect);
        // Scaling about the pivot: p -> pivot + s (p - pivot).
        const Vector2 pivotPoint = node.m_rect.Min() + node.m_rect.Size() * node.pivot;
        // With the pivot at 100 and a scale of 2 the offset is -100: point 100 stays at 100 and
        // 110 goes to 120.
        const Affine2 own{inputs.scale, pivotPoint - pivotPoint * inputs.scale};
        node.m_toScreen = parentToScreen.Then(own);
        node.m_laidOut = inputs;
        node.m_hasLayout = true;
        ++m_stats.rectsChanged;
    }
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled()) {
        alpha *= group->alpha;
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
    }
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->Enabled()) {
        const Rect own = node.ScreenRect();
        // Nested masks narrow each other. This comes before the graphics loop, so graphics on the
        // mask's own object are clipped too.
        clip = clipped ? clip.Intersect(own) : own;
        clipped = true;
    }
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->Enabled())
            continue;
        graphic->m_canvasScale = m_scaleFactor;
        if (graphic->Rebuild(node.m_rect, node.m_toScreen, alpha, clipped, clip)) {
            ++m_stats.graphicsRebuilt;
            changed = true;
        }
        graphic->m_canvas = this;
        // Equal to the canvas's LayoutStamp for graphics met in the latest walk; disabled or
        // hidden ones keep an older number.
        graphic->m_drawnStamp = m_layoutStamp;
        m_entries.push_back({graphic, clipped, clip, interactable, blocks});
    }
    engine::Transform& t = node.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        engine::GameObject& child = t.GetChild(i)->GetGameObject();
        if (!child.ActiveSelf())
            continue;
        RectTransform* rt = child.GetComponent<RectTransform>();
        // A child without a RectTransform ends the walk there, so widgets below it are not laid
        // out or drawn.
        if (rt == nullptr)
            continue;
        Walk(*rt, node.m_rect, node.m_toScreen, alpha, interactable, blocks, clipped, clip, changed);
    }
}

void Canvas::BuildDrawList() {
    ++m_stats.drawListsBuilt;
    UiDrawList& list = m_drawList;
    list.vertices.clear();
    list.indices.clear();
    list.commands.clear();
    list.version = ++s_lastListVersion;
    for (const Entry& entry : m_entries) {
        const Graphic& g = *entry.graphic;
        // A fully transparent graphic adds no vertices but stays in m_entries, where the pointer
        // can still meet it.
        if (g.EffectiveColor().a <= 0.0f)
            continue;
        for (const UiQuad& quad : g.Quads()) {
            UiDrawCommand* last = list.commands.empty() ? nullptr : &list.commands.back();
            // Quads share a command only while page and clip stay the same from one to the next.
            // Joining quads further apart would change which one is drawn on top.
            if (last == nullptr || last->page != quad.page || last->clipped != entry.clipped ||
                (entry.clipped && last->clip != entry.clip)) {
                list.commands.push_back({quad.page, entry.clipped, entry.clip,
                                         static_cast<std::uint32_t>(list.indices.size()), 0});
                last = &list.commands.back();
            }
            const auto base = static_cast<std::uint32_t>(list.vertices.size());
            list.vertices.insert(list.vertices.end(), std::begin(quad.corners), std::end(quad.corners));
            // Two triangles share the corners 0 and 2. For the second quad base is 4, giving 4, 5,
            // 6 and 4, 6, 7.
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + k);
            last->indexCount += 6;
        }
    }
}

}  // namespace sw::ui

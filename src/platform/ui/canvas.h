#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"

namespace sw::ui {

class Graphic;
class RectTransform;
class Selectable;

// How canvas units map to screen pixels, so that one layout serves a 16:9
// desktop window and a 9:16 phone: the screen is measured against a
// reference resolution, and the scale follows its width (match 0), its height
// (match 1) or a blend of both in log space (match 0.5 keeps the geometric
// mean), as designers of phone screens expect.
class CanvasScaler : public engine::ComponentT<CanvasScaler> {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    float ScaleFactor(Vector2 screenSize) const;
};

// The root of a tree of widgets drawn over the 3D scene. Canvases draw in
// their sorting order (then creation order), each over the previous; inside
// one, parents draw before their children and children in sibling order. The
// canvas fills the screen; its children lay out in canvas units.
//
// Layout runs every frame but only compares: a widget whose inputs
// (anchors, size, position, scale, parent) did not change keeps its
// rectangle, a graphic whose rectangle, colour and content did not change
// keeps its quads, and the draw list is made again only when a quad changed.
class Canvas : public engine::ComponentT<Canvas> {
public:
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Enabled canvases in drawing order.
    static const std::vector<Canvas*>& All();

    // Canvas units to pixels for this screen (1 without a scaler).
    float ScaleFactor() const { return m_scaleFactor; }
    // Lays the tree out for the Display's current size.
    void Layout();
    // Lays out for a given screen (tests, off-screen pictures).
    void Layout(Vector2 screenSize);
    // Moves on with every layout.
    std::uint64_t LayoutStamp() const { return m_layoutStamp; }
    const UiDrawList& DrawList() const { return m_drawList; }

    // Counters of the work layout actually did, for the tests and benchmarks
    // that hold it to "nothing when nothing changed".
    struct Stats {
        int rectsChanged = 0;
        int graphicsRebuilt = 0;
        int drawListsBuilt = 0;
    };
    const Stats& LastStats() const { return m_stats; }

    // What the pointer can meet, topmost last: every drawn graphic with the
    // group state above it.
    struct Entry {
        Graphic* graphic;
        bool clipped;
        Rect clip;
        bool interactable;
        bool blocksRaycasts;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    void Walk(RectTransform& node, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
              bool interactable, bool blocks, bool clipped, Rect clip, bool& changed);
    void BuildDrawList();

    float m_scaleFactor = 1.0f;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_previousEntries;
    UiDrawList m_drawList;
    Stats m_stats;
    std::uint64_t m_atlasGeneration = 0;
    std::uint64_t m_order = 0;
    std::uint64_t m_layoutStamp = 0;  // creation order among canvases
};

}  // namespace sw::ui

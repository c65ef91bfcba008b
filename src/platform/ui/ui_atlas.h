#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rect.h"

namespace sw::ui {

// A place in the atlas, in texels of its page.
struct AtlasRegion {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
    bool Valid() const { return page >= 0; }
};

// A named picture in the atlas, with the borders that stay unstretched when
// it is drawn sliced in nine (0 for a picture that simply stretches).
struct Sprite {
    AtlasRegion region;
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

// Every picture the interface draws lives in a few single-channel coverage
// pages: the built-in shapes (drawn here in code and tinted by the widgets,
// which is how themes colour them) and the glyphs of the text, added the
// first time they are drawn. Widgets share the pages, so a canvas draws in
// one call per page it uses. Pages start small and double up to
// MAX_PAGE_SIZE (the largest texture every GL ES 3 device takes); when
// MAX_PAGES are full, the glyphs are dropped (the generation moves on, texts
// ask for their glyphs again), so the memory never passes
// MAX_PAGES x MAX_PAGE_SIZE^2 bytes.
class UiAtlas {
public:
    static constexpr int FIRST_PAGE_SIZE = 512;
    static constexpr int MAX_PAGE_SIZE = 2048;
    static constexpr int MAX_PAGES = 4;
    static constexpr std::size_t MAX_BYTES =
        static_cast<std::size_t>(MAX_PAGES) * MAX_PAGE_SIZE * MAX_PAGE_SIZE;

    struct Page {
        int size = 0;
        std::vector<std::uint8_t> pixels;  // size x size coverage, rows from the top
        // Shelves of the packer: their top, height and the x where the next box goes.
        struct Shelf {
            int y, height, x;
        };
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        // Bumped on every change; the renderer uploads a page whose version moved.
        std::uint64_t version = 1;
    };

    // One per thread, as every engine service is.
    static UiAtlas& Instance();

    // A box of width x height texels (with a texel of spacing around it), or
    // an invalid region when it cannot fit even in an empty page.
    AtlasRegion Allocate(int width, int height);
    // Copies coverage rows (top first) into a region.
    void Write(const AtlasRegion& region, const std::uint8_t* coverage, int stride);

    const Sprite* FindSprite(const std::string& name) const;
    // The built-in shapes: "White" (a solid square), "Rounded" (a rounded
    // rectangle, sliced), "Circle", "Ring", "Pill" (ends fully round), "Shadow"
    // (a soft edge, sliced).
    const Sprite& White() const;

    const std::vector<Page>& Pages() const { return m_pages; }
    std::size_t Bytes() const;
    // Moves on each time the glyphs were dropped.
    std::uint64_t Generation() const { return m_generation; }
    // Drops everything but the built-in shapes (also what a full atlas does).
    void Reset();

private:
    UiAtlas();
    bool TryPlace(Page& page, int width, int height, int& x, int& y);
    bool Grow(Page& page);
    void AddBuiltInSprites();

    std::vector<Page> m_pages;
    std::map<std::string, Sprite, std::less<>> m_sprites;
    std::uint64_t m_generation = 1;
};

}  // namespace sw::ui

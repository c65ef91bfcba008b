/*
 * Packs sprites and glyph bitmaps into square single-channel pages. Allocate looks for room on the
 * existing pages, growing each before it opens another, and resets the whole atlas when none is
 * left; Write then copies the pixels in and bumps the page's version. The built-in shapes are
 * computed from distances and go through the same two calls, on construction and after every
 * reset. A reset voids the regions and sprite pointers handed out before it, which holders can
 * tell by comparing Generation.
 */
#include "platform/ui/ui_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sw::ui {

namespace {

// Applied on all four sides, so neighbours are two blank texels apart and filtering does not blend
// one into the other.
constexpr int PADDING = 1;

// Coverage of a shape given by its signed distance (negative inside), with
// one texel of smoothing so that edges stay soft when scaled.
std::uint8_t Coverage(float distance) {
    // Half a texel inside gives 255, the edge itself 128, half a texel outside 0.
    const float c = std::clamp(0.5f - distance, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// The absolute values fold the four corners into one, and the distance is taken to the box shrunk
// by the radius. With halves of 32 and a radius of 20, the centre gives -12 - 20 = -32 and the
// edge point (32, 0) gives 20 - 20 = 0.
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    const float qx = std::abs(px) - (halfW - radius), qy = std::abs(py) - (halfH - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

UiAtlas& UiAtlas::Instance() {
    thread_local UiAtlas atlas;
    return atlas;
}

UiAtlas::UiAtlas() {
    AddBuiltInSprites();
}

void UiAtlas::Reset() {
    m_pages.clear();
    m_sprites.clear();
    ++m_generation;
    AddBuiltInSprites();
}

std::size_t UiAtlas::Bytes() const {
    std::size_t bytes = 0;
    for (const Page& p : m_pages) bytes += p.pixels.size();
    return bytes;
}

// The first suitable shelf wins: one 40 high takes boxes from 30 to 40 high. A box that suits none
// opens a new shelf below the last, or fails when the page has no height left for it.
bool UiAtlas::TryPlace(Page& page, int width, int height, int& x, int& y) {
    for (Page::Shelf& shelf : page.shelves) {
        // A shelf takes boxes up to its height, and not much lower ones, so
        // that small glyphs do not waste tall shelves.
        if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.x + width <= page.size) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += width;
            return true;
        }
    }
    if (page.nextShelfY + height <= page.size && width <= page.size) {
        page.shelves.push_back({page.nextShelfY, height, width});
        x = 0;
        y = page.nextShelfY;
        page.nextShelfY += height;
        return true;
    }
    return false;
}

// Doubles the page with the old pixels in its top-left corner, so regions and shelves, kept in
// texels, still hold. Rows are copied one by one because the row length changes.
bool UiAtlas::Grow(Page& page) {
    if (page.size >= MAX_PAGE_SIZE)
        return false;
    const int old = page.size, size = old * 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, 0);
    for (int row = 0; row < old; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * size],
                    &page.pixels[static_cast<std::size_t>(row) * old], static_cast<std::size_t>(old));
    page.pixels = std::move(pixels);
    page.size = size;
    ++page.version;
    return true;
}

AtlasRegion UiAtlas::Allocate(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    // The padding counts towards the page limit, so the largest box is 2046 texels a side; the
    // returned region leaves it out.
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    if (w > MAX_PAGE_SIZE || h > MAX_PAGE_SIZE)
        return {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            Page& page = m_pages[i];
            int x = 0, y = 0;
            do {
                if (TryPlace(page, w, h, x, y))
                    return {static_cast<int>(i), x + PADDING, y + PADDING, width, height};
            } while (Grow(page));
        }
        if (m_pages.size() < static_cast<std::size_t>(MAX_PAGES)) {
            Page page;
            page.size = FIRST_PAGE_SIZE;
            while (page.size < w || page.size < h) page.size *= 2;
            page.pixels.assign(static_cast<std::size_t>(page.size) * page.size, 0);
            m_pages.push_back(std::move(page));
            int x = 0, y = 0;
            if (TryPlace(m_pages.back(), w, h, x, y))
                return {static_cast<int>(m_pages.size() - 1), x + PADDING, y + PADDING, width, height};
        }
        // Full: start again with the shapes only; the texts rasterise again.
        Reset();
    }
    return {};
}

void UiAtlas::Write(const AtlasRegion& region, const std::uint8_t* coverage, int stride) {
    if (!region.Valid() || region.page >= static_cast<int>(m_pages.size()))
        return;
    Page& page = m_pages[static_cast<std::size_t>(region.page)];
    for (int row = 0; row < region.height; ++row)
        std::memcpy(&page.pixels[static_cast<std::size_t>(region.y + row) * page.size + region.x],
                    coverage + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(region.width));
    ++page.version;
}

const Sprite* UiAtlas::FindSprite(const std::string& name) const {
    const auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : &it->second;
}

const Sprite& UiAtlas::White() const {
    return m_sprites.at("White");
}

void UiAtlas::AddBuiltInSprites() {
    // Samples at texel centres measured from the middle: a size of 4 gives -1.5, -0.5, 0.5 and
    // 1.5.
    const auto add = [this](const std::string& name, int size, float border, auto&& distance) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[static_cast<std::size_t>(y) * size + x] =
                    distance(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f, size * 0.5f);
        const AtlasRegion region = Allocate(size, size);
        Write(region, pixels.data(), size);
        m_sprites[name] = Sprite{region, border, border, border, border};
    };
    add("White", 4, 0, [](float, float, float) { return std::uint8_t{255}; });
    // The border of 24 is wider than the corner radius of 20, so slicing leaves the corners
    // unstretched.
    add("Rounded", 64, 24,
        [](float x, float y, float half) { return Coverage(RoundedBoxDistance(x, y, half, half, 20.0f)); });
    add("Pill", 64, 31, [](float x, float y, float half) {
        return Coverage(RoundedBoxDistance(x, y, half, half, half - 0.5f));
    });
    add("Circle", 128, 0,
        [](float x, float y, float half) { return Coverage(std::sqrt(x * x + y * y) - (half - 1.0f)); });
    // A band 12 texels thick around a radius of 56, from 50 to 62.
    add("Ring", 128, 0, [](float x, float y, float half) {
        return Coverage(std::abs(std::sqrt(x * x + y * y) - (half - 8.0f)) - 6.0f);
    });
    add("Shadow", 64, 28, [](float x, float y, float half) {
        // Full from 8 texels inside the box's edge and gone 4 outside it, where the sprite ends.
        // At the edge c is 1/3, squared to 1/9, about 28 of 255.
        const float d = RoundedBoxDistance(x, y, half - 4.0f, half - 4.0f, 20.0f);
        const float c = std::clamp(1.0f - (d + 8.0f) / 12.0f, 0.0f, 1.0f);
        return static_cast<std::uint8_t>(std::lround(c * c * 255.0f));
    });
}

}  // namespace sw::ui

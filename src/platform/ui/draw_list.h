#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/rect.h"

namespace sw::ui {

// One corner of a quad: screen pixels (y up), texels of its atlas page (the
// shader divides by the page's size, so a page that grows keeps its
// coordinates), a colour with 8 bits a channel.
struct UiVertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

// A run of quads with one page and one clip rectangle: one draw call.
struct UiDrawCommand {
    int page = 0;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// What a canvas draws, made again only when something in it changed.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Moves on each time the list was made again.
    std::uint64_t version = 0;
};

// Quads a widget gives, in drawing order.
struct UiQuad {
    int page = 0;
    UiVertex corners[4];  // bottom-left, bottom-right, top-right, top-left
};

// Quads of a RenderTexture's picture name it by a page below zero; its u, v
// are texels of the picture (rows from the top), which is drawn in colour,
// not as coverage.
constexpr int PicturePage(std::uint64_t textureId) {
    return -static_cast<int>(textureId);
}
constexpr bool IsPicturePage(int page) {
    return page < 0;
}
constexpr std::uint64_t PictureOfPage(int page) {
    return static_cast<std::uint64_t>(-static_cast<long long>(page));
}

std::uint8_t ToByte(float channel);

// A quad from a screen rectangle and a region of texels (v grows downwards in
// the page, as its rows are stored).
UiQuad MakeQuad(int page, const Rect& screen, float u0, float v0, float u1, float v1, Color color);

}  // namespace sw::ui

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui_atlas.h"

namespace sw::ui {

// The families a text can ask for: the interface's text (a Latin font first,
// then a Japanese one, tried glyph by glyph) and the icon font.
enum class FontFamily { Sans, Icons };

// A glyph drawn into the atlas at one pixel size: where it is and how it
// sits against the pen position on the baseline (y up).
struct RasterGlyph {
    AtlasRegion region;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
};

// One shaped glyph, size-independent (advances and offsets in em).
struct ShapedGlyph {
    int face = 0;
    std::uint32_t glyph = 0;
    float advance = 0, xOffset = 0, yOffset = 0;
    std::uint32_t cluster = 0;  // byte of the plain text it comes from
};

// The fonts of the interface, found on the system at run time (see
// FontPaths), opened the first time they are needed, each file read once and
// shared by FreeType (rasterising) and HarfBuzz (shaping).
//
// Shaping happens at the font's own units, so a text is shaped once and laid
// out at any size; glyphs are rasterised per pixel size on demand into the
// interface atlas.
class FontLibrary {
public:
    static FontLibrary& Instance();
    ~FontLibrary();

    // The files tried for each face, in order: $SLIDEWISE_FONTS_DIR, the
    // game's assets/fonts, then the system's font folders of the Debian
    // packages (fonts-noto-core, fonts-ipafont-gothic,
    // fonts-material-design-icons-iconfont).
    static std::vector<std::string> FontPaths(std::string_view fileName);

    // Whether every character of the text has a glyph in the family's fonts
    // (controls and default-ignorable characters need none).
    bool CanDisplay(std::string_view utf8, FontFamily family = FontFamily::Sans);
    // The characters that none of the family's fonts has.
    std::u32string MissingCharacters(std::string_view utf8, FontFamily family = FontFamily::Sans);

    // Shapes a plain UTF-8 text: runs of one face, the main font first and the
    // fallback per character.
    std::vector<ShapedGlyph> Shape(std::string_view utf8, FontFamily family);
    // Line metrics of the family's main face, in em.
    float Ascender(FontFamily family);
    float Descender(FontFamily family);  // negative
    float LineHeight(FontFamily family);

    // The glyph at a pixel size, rasterised into the atlas the first time; an
    // invalid region for a glyph with no pixels (a space).
    const RasterGlyph& Raster(int face, std::uint32_t glyph, int pixelSize);

    // Whether the faces were found (a missing font is logged once and its
    // characters are drawn as nothing).
    bool HasFace(FontFamily family);
    // Faces opened so far (for the memory report).
    std::size_t LoadedFaceCount() const;

    // The icon font's code point for an icon character ('A' + icon value).
    static char32_t IconCodePoint(char32_t iconCharacter);

private:
    FontLibrary();
    struct Face;
    Face* GetFace(int index);
    int FaceFor(char32_t c, FontFamily family, int previousFace);
    std::vector<int> Chain(FontFamily family) const;

    std::vector<std::unique_ptr<Face>> m_faces;
    void* m_freetype = nullptr;
    std::unordered_map<std::uint64_t, RasterGlyph> m_glyphs;
    std::uint64_t m_glyphGeneration = 0;
};

}  // namespace sw::ui

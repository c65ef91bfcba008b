/*
 * Finds the font files, shapes UTF-8 text into positioned glyphs and renders single glyphs into
 * the shared atlas. Text is cut into runs by the first face in the family's chain that has each
 * character; HarfBuzz shapes each run and FreeType draws the glyphs at a pixel size. Shaped
 * measures are in ems, so one result serves every size, while rendered glyphs are cached by face,
 * size and glyph. Faces open at first use, and a face that cannot be opened leaves its text blank
 * but still taking up room.
 */
#include "platform/ui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"
#include "platform/ui/utf8.h"

namespace sw::ui {

namespace {

// The faces, by index: 0 and 1 make the Sans family, 2 the icons.
constexpr int SANS = 0, JAPANESE = 1, ICONS = 2;
struct FaceFile {
    const char* name;
    const char* systemFolder;
};
// The order must match the index constants above, since GetFace uses the same index for this table
// and for m_faces.
constexpr FaceFile FACE_FILES[] = {
    {"NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/"},
    {"ipag.ttf", "/usr/share/fonts/opentype/ipafont-gothic/"},
    {"MaterialIcons-Regular.ttf", "/usr/share/fonts/truetype/material-design-icons-iconfont/"},
};

// Characters drawn as nothing that need no glyph.
bool NeedsNoGlyph(char32_t c) {
    // Newlines and tabs fall under the first test, so they are not reported as missing characters.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == 0x3000 || c == 0xA0 || c == '\t';
}

// Icon values 0..34 are the characters 'A'..'c'; each is one glyph of the
// icon font, chosen for what the game's icon means.
constexpr char32_t ICON_CODE_POINTS[] = {
    0xE63A,  // Ad: a screen with a play sign
    0xE5CA,  // Check
    0xE8B8,  // Cog
    0xE5CD,  // Cross
    0xE3C9,  // Edit: a pencil
    0xE879,  // Exit: a door with an arrow
    0xE90F,  // LightBulb
    0xE913,  // Player1Button: a tapping hand
    0xE30F,  // Player2Buttons: a pad of buttons
    0xE145,  // Plus
    0xE042,  // Reset: a turning arrow
    0xE163,  // Submit: sending
    0xE86B,  // Triangle
    0xE53C,  // SelfShadowOff: layers crossed out
    0xE53B,  // SelfShadowOn: layers
    0xE160,  // Octogon
    0xE87B,  // Puzzle: a puzzle piece
    0xE40A,  // Theme: a palette
    0xE897,  // Lock
    0xE158,  // Mail
    0xE3A7,  // DarkMode: a crescent
    0xE430,  // LightMode: a sun
    0xE89F,  // MoveTool: four arrows
    0xE5C8,  // PushTool: an arrow away
    0xE5C4,  // PullTool: an arrow back
    0xE338,  // PlayerUiButtons: a game controller
    0xE8B6,  // Search
    0xF20C,  // Leaderboard
    0xE87D,  // Heart
    0xE02F,  // Library: books
    0xE152,  // Filter
    0xE838,  // Star
    0xE192,  // Clock
    0xE164,  // Order: sorting lines
    0xE853,  // Profile: a person in a circle
};

}  // namespace

// One font file with its FreeType and HarfBuzz objects. Both libraries read the bytes in data
// without copying them, so data must stay unchanged for as long as those objects live.
struct FontLibrary::Face {
    std::string path;
    std::vector<char> data;
    FT_Face ft = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    float unitsPerEm = 1000;
    int pixelSize = 0;  // FreeType's current size
    bool tried = false;
    std::unordered_map<char32_t, bool> has;

    bool Has(char32_t c) {
        if (ft == nullptr)
            return false;
        auto it = has.find(c);
        // Glyph index 0 is FreeType's answer for "not in this font". Both answers are remembered,
        // so each character is looked up once per face.
        if (it == has.end())
            it = has.emplace(c, FT_Get_Char_Index(ft, c) != 0).first;
        return it->second;
    }
    ~Face() {
        // The destructor body runs before the members are destroyed, so data is still there while
        // the libraries let go of it.
        if (hbFont != nullptr)
            hb_font_destroy(hbFont);
        if (hbFace != nullptr)
            hb_face_destroy(hbFace);
        if (blob != nullptr)
            hb_blob_destroy(blob);
        if (ft != nullptr)
            FT_Done_Face(ft);
    }
};

FontLibrary& FontLibrary::Instance() {
    // One library per thread: FreeType faces carry a current size and glyph slot, which threads
    // could not share without a lock.
    thread_local FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        engine::LogError("FreeType could not start: the interface has no text");
    m_freetype = library;
    // Only empty entries are made here; GetFace fills them when a face is first asked for.
    for (std::size_t i = 0; i < std::size(FACE_FILES); ++i) m_faces.push_back(std::make_unique<Face>());
}

FontLibrary::~FontLibrary() {
    // The faces go first, because FT_Done_Face needs the FreeType library to be alive.
    m_faces.clear();
    if (m_freetype != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(m_freetype));
}

std::vector<std::string> FontLibrary::FontPaths(std::string_view fileName) {
    std::vector<std::string> paths;
    // The order is the priority, as GetFace takes the first path that opens as a font: the fonts
    // directory, the assets directory, the known system folder, then the general one. Unset and
    // empty variables are skipped.
    if (const char* dir = std::getenv("SLIDEWISE_FONTS_DIR"); dir != nullptr && *dir != '\0')
        paths.push_back(std::string(dir) + "/" + std::string(fileName));
    if (const char* assets = std::getenv("SLIDEWISE_ASSETS_DIR"); assets != nullptr && *assets != '\0')
        paths.push_back(std::string(assets) + "/fonts/" + std::string(fileName));
    for (const FaceFile& f : FACE_FILES)
        if (fileName == f.name)
            paths.push_back(std::string(f.systemFolder) + f.name);
    paths.push_back("/usr/share/fonts/truetype/" + std::string(fileName));
    return paths;
}

FontLibrary::Face* FontLibrary::GetFace(int index) {
    Face& face = *m_faces[static_cast<std::size_t>(index)];
    if (face.tried)
        return face.ft != nullptr ? &face : nullptr;
    // Set before the attempt, so a failure is remembered too: later calls return null at once,
    // without searching the disk or logging again.
    face.tried = true;
    if (m_freetype == nullptr)
        return nullptr;
    const char* name = FACE_FILES[index].name;
    for (const std::string& path : FontPaths(name)) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        FT_Face ft = nullptr;
        if (face.data.empty() || FT_New_Memory_Face(static_cast<FT_Library>(m_freetype),
                                                    reinterpret_cast<const FT_Byte*>(face.data.data()),
                                                    static_cast<FT_Long>(face.data.size()), 0, &ft) != 0) {
            engine::LogWarning("Not a font file: " + path);
            // An unreadable file does not end the search; the next path is tried with an empty
            // buffer.
            face.data.clear();
            continue;
        }
        face.ft = ft;
        face.path = path;
        face.unitsPerEm = ft->units_per_EM > 0 ? static_cast<float>(ft->units_per_EM) : 1000.0f;
        face.blob = hb_blob_create(face.data.data(), static_cast<unsigned>(face.data.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        face.hbFace = hb_face_create(face.blob, 0);
        face.hbFont = hb_font_create(face.hbFace);
        const int upem = static_cast<int>(face.unitsPerEm);
        // With the scale equal to the units per em, HarfBuzz reports positions in font units, and
        // Shape only has to divide by unitsPerEm.
        hb_font_set_scale(face.hbFont, upem, upem);
        return &face;
    }
    engine::LogError(std::string("Font not found: ") + name + " (scripts/install-deps installs it)");
    return nullptr;
}

bool FontLibrary::HasFace(FontFamily family) {
    return GetFace(family == FontFamily::Icons ? ICONS : SANS) != nullptr;
}

std::size_t FontLibrary::LoadedFaceCount() const {
    std::size_t n = 0;
    // Counts faces that are already open and opens none itself.
    for (const auto& f : m_faces) n += f->ft != nullptr ? 1 : 0;
    return n;
}

std::vector<int> FontLibrary::Chain(FontFamily family) const {
    if (family == FontFamily::Icons)
        return {ICONS};
    // The order is the preference: the second face is used only for characters the first one
    // lacks.
    return {SANS, JAPANESE};
}

char32_t FontLibrary::IconCodePoint(char32_t c) {
    // 'C' is 2 places after 'A' and gives the third entry, 0xE8B8. Characters outside the table
    // pass through unchanged.
    if (c >= U'A' && c < U'A' + std::size(ICON_CODE_POINTS))
        return ICON_CODE_POINTS[c - U'A'];
    return c;
}

int FontLibrary::FaceFor(char32_t c, FontFamily family, int previousFace) {
    // Spaces and marks stay in the run they are in, so that a fallback
    // font never breaks a run of the main font for a space.
    if (previousFace >= 0 && (IsSpace(c) || NeedsNoGlyph(c)))
        return previousFace;
    for (int index : Chain(family))
        if (Face* face = GetFace(index); face != nullptr && face->Has(c))
            return index;
    // No face has the character: the first one is named anyway, so the text still gets a run and
    // shows that font's missing-glyph shape.
    return Chain(family).front();
}

bool FontLibrary::CanDisplay(std::string_view utf8, FontFamily family) {
    return MissingCharacters(utf8, family).empty();
}

std::u32string FontLibrary::MissingCharacters(std::string_view utf8, FontFamily family) {
    std::u32string missing;
    for (const CodePoint& cp : DecodeUtf8(utf8)) {
        char32_t c = cp.value;
        if (NeedsNoGlyph(c))
            continue;
        if (family == FontFamily::Icons)
            c = IconCodePoint(c);
        bool found = false;
        for (int index : Chain(family))
            if (Face* face = GetFace(index); face != nullptr && face->Has(c)) {
                found = true;
                break;
            }
        // Reports the character as written, not its icon code point, and each one once, in order
        // of first appearance.
        if (!found && missing.find(cp.value) == std::u32string::npos)
            missing += cp.value;
    }
    return missing;
}

std::vector<ShapedGlyph> FontLibrary::Shape(std::string_view utf8, FontFamily family) {
    std::vector<ShapedGlyph> out;
    const std::vector<CodePoint> cps = DecodeUtf8(utf8);
    if (cps.empty())
        return out;
    std::string mapped;  // the icon font's own characters
    std::string_view source = utf8;
    // points and cps stay parallel: entry k is the same character in both, with its byte offset in
    // the shaped text and in the caller's text. The way back from icons relies on this.
    std::vector<CodePoint> points = cps;
    if (family == FontFamily::Icons) {
        // Each icon character becomes the icon font's code point; clusters
        // keep pointing at the original bytes.
        for (CodePoint& p : points) {
            const std::uint32_t at = static_cast<std::uint32_t>(mapped.size());
            AppendUtf8(mapped, IconCodePoint(p.value));
            p.byte = at;
        }
        source = mapped;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    std::size_t i = 0;
    int previous = -1;
    while (i < points.size()) {
        // Starts a run and extends it while the face stays the same. If only the second face has
        // 日, "Go 日 A" splits into "Go ", "日 " and "A", each space staying with the run before it.
        const int faceIndex = FaceFor(points[i].value, family, previous);
        std::size_t j = i + 1;
        while (j < points.size() && FaceFor(points[j].value, family, faceIndex) == faceIndex) ++j;
        previous = faceIndex;
        Face* face = GetFace(faceIndex);
        const std::uint32_t start = points[i].byte;
        const std::uint32_t end =
            j < points.size() ? points[j].byte : static_cast<std::uint32_t>(source.size());
        if (face == nullptr) {
            // No font at all: nothing drawn, but the text still takes room.
            for (std::size_t k = i; k < j; ++k) out.push_back({faceIndex, 0, 0.5f, 0, 0, cps[k].byte});
            // Each character of such a run was given half an em, so three characters take 1.5 em.
            i = j;
            continue;
        }
        hb_buffer_clear_contents(buffer);
        // The whole text is passed with the run's start and length, so clusters come back as byte
        // offsets into source and not into the run.
        hb_buffer_add_utf8(buffer, source.data(), static_cast<int>(source.size()), start,
                           static_cast<int>(end - start));
        // Direction, script and language are guessed anew for each run, because clearing the
        // buffer's contents dropped the earlier ones.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hbFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // Turns font units into ems: an advance of 600 in a face of 1000 units becomes 0.6.
        const float em = 1.0f / face->unitsPerEm;
        for (unsigned g = 0; g < count; ++g) {
            std::uint32_t cluster = infos[g].cluster;
            if (family == FontFamily::Icons) {
                // Back to the bytes of the text as written.
                for (std::size_t k = i; k < j; ++k)
                    if (points[k].byte == cluster) {
                        cluster = cps[k].byte;
                        break;
                    }
            }
            out.push_back({faceIndex, infos[g].codepoint, positions[g].x_advance * em,
                           positions[g].x_offset * em, positions[g].y_offset * em, cluster});
        }
        i = j;
    }
    hb_buffer_destroy(buffer);
    return out;
}

float FontLibrary::Ascender(FontFamily family) {
    // Taken from the family's first face only, so a line keeps its height when some characters
    // come from the fallback. Without the face, 0.8 here and -0.2 in Descender give a line of 1
    // em.
    Face* f = GetFace(family == FontFamily::Icons ? ICONS : SANS);
    return f != nullptr ? f->ft->ascender / f->unitsPerEm : 0.8f;
}

float FontLibrary::Descender(FontFamily family) {
    Face* f = GetFace(family == FontFamily::Icons ? ICONS : SANS);
    return f != nullptr ? f->ft->descender / f->unitsPerEm : -0.2f;
}

float FontLibrary::LineHeight(FontFamily family) {
    if (family == FontFamily::Icons)
        return 1.0f;
    // The descender is negative below the baseline, so subtracting it adds its depth: 0.8 - (-0.2)
    // = 1.
    return Ascender(family) - Descender(family);
}

const RasterGlyph& FontLibrary::Raster(int faceIndex, std::uint32_t glyph, int pixelSize) {
    static const RasterGlyph NONE{};
    UiAtlas& atlas = UiAtlas::Instance();
    // A new generation means the atlas was emptied, so the cached regions no longer point at their
    // glyphs. Clearing the map also ends the references handed out earlier, so callers should not
    // keep them.
    if (m_glyphGeneration != atlas.Generation()) {
        m_glyphs.clear();
        m_glyphGeneration = atlas.Generation();
    }
    if (pixelSize <= 0 || pixelSize > 1024)
        return NONE;
    // Glyph in the low 32 bits, size in the next 16, face above. The size limit of 1024 checked
    // before keeps the fields from overlapping.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(faceIndex) << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | glyph;
    if (const auto it = m_glyphs.find(key); it != m_glyphs.end())
        return it->second;
    Face* face = GetFace(faceIndex);
    RasterGlyph result;
    if (face != nullptr) {
        // The size is a state of the FreeType face, so it is set again only when it differs from
        // the last one used.
        if (face->pixelSize != pixelSize) {
            FT_Set_Pixel_Sizes(face->ft, 0, static_cast<FT_UInt>(pixelSize));
            face->pixelSize = pixelSize;
        }
        if (FT_Load_Glyph(face->ft, glyph, FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(face->ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = face->ft->glyph->bitmap;
            // A glyph without pixels, such as a space, gets no atlas room and keeps an empty
            // region.
            if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Allocated before anything is stored, since this call itself can change the
                // generation.
                result.region = atlas.Allocate(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
                // The atlas may have been emptied to make room: the map goes too.
                if (m_glyphGeneration != atlas.Generation()) {
                    m_glyphs.clear();
                    m_glyphGeneration = atlas.Generation();
                }
                atlas.Write(result.region, bitmap.buffer, bitmap.pitch);
            }
            result.left = face->ft->glyph->bitmap_left;
            result.top = face->ft->glyph->bitmap_top;
        }
    }
    // Stored after any clearing above, so the entry belongs to the current generation. Failures
    // are stored too, as an empty glyph, and are not tried again until the map is next cleared.
    return m_glyphs.emplace(key, result).first->second;
}

}  // namespace sw::ui

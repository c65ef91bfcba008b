/*
 * Writes a theme as short JSON with a small hand-made writer and reads such text back through
 * nlohmann::json. Both directions run over the same key tables: row order fixes the order of the
 * output, while reading looks keys up by name and accepts them in any order. A compact string is
 * unzipped, parsed and then kept in a memo table, so a repeated request skips both steps. The memo
 * table and the fallback theme are the only state, and each thread has its own.
 */
#include "themes/theme_serializer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "puzzle/format_error.h"
#include "puzzle/string_zipper.h"
#include "themes/default_themes.h"

namespace sw {

using engine::Color;
using json = nlohmann::json;

namespace {

// The element sets with their keys, in the order they are written.
struct SetKey {
    const char* key;
    Theme::GameElementColors Theme::*set;
};
// The sets are split into three tables because the objective colours are written after the first
// and the teleporter records after the second. Moving a row moves its key in the text and so
// changes the format.
constexpr SetKey SETS_BEFORE_OBJECTIVES[] = {{"bl", &Theme::m_blockerColors},
                                             {"co", &Theme::m_colorerColors},
                                             {"cv", &Theme::m_conveyorBeltColors},
                                             {"cr", &Theme::m_crateColors}};
constexpr SetKey SETS_BEFORE_TELEPORTERS[] = {{"obb", &Theme::m_objectiveBottomColors},
                                              {"p", &Theme::m_playerColors},
                                              {"sw", &Theme::m_switchColors},
                                              {"tb", &Theme::m_teleporterBaseColors}};
constexpr SetKey SETS_AFTER_TELEPORTERS[] = {{"ti", &Theme::m_tileColors},
                                             {"th", &Theme::m_tileHoleColors},
                                             {"m", &Theme::m_moveToolColors},
                                             {"ps", &Theme::m_pushToolColors},
                                             {"pl", &Theme::m_pullToolColors}};

struct ColorKey {
    const char* key;
    Color Theme::*color;
};
// Row order is output order here too; a new colour needs only a row, since writing and reading
// both loop over the table.
constexpr ColorKey PLAIN_COLORS[] = {{"t", &Theme::m_uiTintColor},
                                     {"a", &Theme::m_uiAccentColor},
                                     {"c", &Theme::m_uiContentColor},
                                     {"o", &Theme::m_uiOutlineColor},
                                     {"b", &Theme::m_uiButtonColor},
                                     {"bk", &Theme::m_uiBackgroundColor},
                                     {"s", &Theme::m_uiStarActiveColor},
                                     {"si", &Theme::m_uiStarInactiveColor},
                                     {"l", &Theme::m_directionLightColor},
                                     {"bt", &Theme::m_backgroundTopColor},
                                     {"bb", &Theme::m_backgroundBottomColor},
                                     {"e", &Theme::m_editorGridColor},
                                     {"ap", &Theme::m_ambientParticlesColor}};
constexpr ColorKey FIREWORK_COLORS[] = {
    {"ft", &Theme::m_fireworksTint}, {"f1", &Theme::m_fireworksColor1}, {"f2", &Theme::m_fireworksColor2}};

// Entry i names the slot that Slot(i) returns, so the two orders must change together. Keys such
// as "t" and "c" also occur at the top level, but these sit inside a set's own object and do not
// clash.
constexpr const char* SLOT_KEYS[Theme::GameElementColors::SLOT_COUNT] = {"t", "w", "y", "m", "r",
                                                                         "c", "g", "b", "bk"};

// Alpha 0 tells this apart from a parsed black, which has alpha 1. The difference is lost in
// writing, as ColorText gives 000000 for both.
constexpr Color UNPARSED{0, 0, 0, 0};

// Empty until SetFallbackTheme stores something; the reference lets that method assign to it.
std::shared_ptr<const Theme>& Fallback() {
    thread_local std::shared_ptr<const Theme> theme;
    return theme;
}

// Being per thread, a second thread would decode the same string again and hand out a different
// object.
std::map<std::string, std::shared_ptr<Theme>, std::less<>>& Memo() {
    thread_local std::map<std::string, std::shared_ptr<Theme>, std::less<>> memo;
    return memo;
}

// Appends to the caller's string and places the commas. It does not check the nesting, so each
// Open needs its matching Close, and a nested value needs a Key or Entry before it.
class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}

    // The first key after a bracket gets no comma, later ones do: Key("t") after Open('{') gives
    // {"t": and the next Key("a") adds ,"a": to the text. Keys are not escaped, which holds for
    // the constant names in the tables.
    void Key(const char* key) {
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
        m_out += '"';
        m_out += key;
        m_out += "\":";
    }
    void Open(char bracket) {
        m_out += bracket;
        // The new level starts with no members. The level around it was already marked as
        // non-empty by the Key or Entry that came before.
        m_first.push_back(true);
    }
    void Close(char bracket) {
        m_out += bracket;
        // Back on the outer level the flag is false, so the next member there starts with a comma.
        m_first.pop_back();
    }
    // An array entry.
    void Entry() {
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
    }
    void Text(std::string_view text) {
        m_out += '"';
        m_out += text;  // colour texts and "" only: nothing to escape
        m_out += '"';
    }
    void Bool(bool value) { m_out += value ? "true" : "false"; }

    void ColorField(const char* key, Color color) {
        Key(key);
        Text(ThemeSerializer::ColorText(color));
    }
    void Set(const char* key, const Theme::GameElementColors& set) {
        Key(key);
        Open('{');
        Key("n");
        Bool(set.m_noSelfShadow);
        for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
            const Theme::GameElementColor& slot = set.Slot(i);
            Key(SLOT_KEYS[i]);
            // The colour of an unused slot is not stored, so it reads back as UNPARSED whatever it
            // was.
            Text(slot.m_isUsed ? ThemeSerializer::ColorText(slot.m_color) : std::string());
        }
        Close('}');
    }

private:
    std::string& m_out;
    // One flag per open bracket, true while nothing has been written in it. The initial entry
    // stands for the level outside the root.
    std::vector<bool> m_first{true};
};

// The pointer refers into the parsed document and is valid only while that lives. A missing key
// gives null, which the readers treat like a value of the wrong type.
const json* Field(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

// A value that is not a string (or is missing) parses as nothing.
Color ReadColor(const json* value) {
    Color color;
    // The order of the tests matters: get_ref throws on a value that is not a string, so the type
    // is checked first.
    if (value == nullptr || !value->is_string() ||
        !ThemeSerializer::TryParseColorText(value->get_ref<const std::string&>(), color))
        return UNPARSED;
    return color;
}

Theme::GameElementColors ReadSet(const json* value) {
    Theme::GameElementColors set;
    if (value == nullptr || !value->is_object())
        return set;
    if (const json* n = Field(*value, "n"); n != nullptr && n->is_boolean())
        set.m_noSelfShadow = n->get<bool>();
    for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
        Theme::GameElementColor& slot = set.Slot(i);
        const json* text = Field(*value, SLOT_KEYS[i]);
        // Any non-empty string marks the slot as used, even one that is not a colour: "zz" gives a
        // used slot holding UNPARSED.
        slot.m_isUsed = text != nullptr && text->is_string() && !text->get_ref<const std::string&>().empty();
        slot.m_color = slot.m_isUsed ? ReadColor(text) : UNPARSED;
    }
    return set;
}

// Missing and wrongly typed arrays both come back as null, so the loops that fill the theme then
// take every entry from the fallback.
const json* ReadArray(const json& root, const char* key) {
    const json* value = Field(root, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}

}  // namespace

// Alpha is dropped. For example 0.5 scales to 127.5, a tie that rounds to 128, written as "80";
// 2.0 scales to 510 and is clamped to "FF".
std::string ThemeSerializer::ColorText(Color color) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string text(6, '0');
    const float channels[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        const float scaled = channels[i] * 255.0f;
        // nearbyint rounds ties to even in the default rounding mode; NaN
        // gives 0, as a rounding to an integer that then clamps would.
        const float rounded = std::isnan(scaled) ? 0.0f : std::clamp(std::nearbyint(scaled), 0.0f, 255.0f);
        // The value is a whole number in 0..255 by now, so the cast is exact and both halves of
        // the byte index inside HEX. Casting before the clamp would be undefined for values an int
        // cannot hold.
        const int byte = static_cast<int>(rounded);
        text[2 * i] = HEX[byte >> 4];
        text[2 * i + 1] = HEX[byte & 15];
    }
    return text;
}

// Leaves color untouched when it returns false, so a caller must not read it then unless it was
// set before.
bool ThemeSerializer::TryParseColorText(std::string_view text, Color& color) {
    if (text.size() != 6)
        return false;
    int bytes[3] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        // Two digits build one byte: for "8F" the value goes from 8 to 8 * 16 + 15 = 143. Writing
        // the result with ColorText gives the same digits back, in upper case.
        bytes[i / 2] = bytes[i / 2] * 16 + digit;
    }
    color = {static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
             static_cast<float>(bytes[2]) / 255.0f, 1.0f};
    return true;
}

// The sequence of calls below is the key order of the format, so reordering them changes the text.
std::string ThemeSerializer::GetShortSerialization(const Theme& theme) {
    std::string out;
    // Only saves regrowing the string; longer text is still written in full.
    out.reserve(2048);
    Writer w(out);
    w.Open('{');
    for (const ColorKey& c : PLAIN_COLORS) w.ColorField(c.key, theme.*c.color);
    for (const SetKey& s : SETS_BEFORE_OBJECTIVES) w.Set(s.key, theme.*s.set);
    w.Key("ob");
    w.Open('[');
    // Writes as many entries as the theme holds, without padding; it is the reader that forces the
    // fixed length.
    for (const Color& color : theme.m_objectiveColors) {
        w.Entry();
        w.Text(ColorText(color));
    }
    w.Close(']');
    for (const SetKey& s : SETS_BEFORE_TELEPORTERS) w.Set(s.key, theme.*s.set);
    w.Key("tc");
    w.Open('[');
    for (const Theme::TeleporterColors& teleporter : theme.m_teleporterColors) {
        w.Entry();
        w.Open('{');
        w.ColorField("c", teleporter.m_color1);
        w.ColorField("k", teleporter.m_color2);
        w.ColorField("s", teleporter.m_shineColor);
        w.Close('}');
    }
    w.Close(']');
    for (const SetKey& s : SETS_AFTER_TELEPORTERS) w.Set(s.key, theme.*s.set);
    for (const ColorKey& c : FIREWORK_COLORS) w.ColorField(c.key, theme.*c.color);
    w.Close('}');
    return out;
}

std::shared_ptr<Theme> ThemeSerializer::FromShortSerialization(std::string_view shortJson) {
    // The local shared pointer keeps the fallback alive during the parse, since the other overload
    // gets only a raw pointer.
    const std::shared_ptr<const Theme> fallback = Fallback() ? Fallback() : DefaultThemes::Light();
    return FromShortSerialization(shortJson, fallback.get());
}

std::shared_ptr<Theme> ThemeSerializer::FromShortSerialization(std::string_view shortJson,
                                                               const Theme* fallback) {
    // Checked before parsing, so no document tree is built for oversized text. Exactly 65536 bytes
    // still pass.
    if (shortJson.size() > MAX_THEME_TEXT_BYTES)
        throw FormatError("theme text is " + std::to_string(shortJson.size()) + " bytes, more than the " +
                          std::to_string(MAX_THEME_TEXT_BYTES) + " any theme needs");
    json root;
    // Turns the library's exceptions into FormatError, so callers have one type to catch for bad
    // text.
    try {
        root = json::parse(shortJson.begin(), shortJson.end());
    } catch (const json::exception& e) {
        throw FormatError(std::string("theme text is not valid JSON: ") + e.what());
    }
    // Valid JSON such as [] or 12 gets past the parser and is refused here.
    if (!root.is_object())
        throw FormatError("theme text is not a JSON object");

    auto theme = std::make_shared<Theme>();
    // From here on, missing keys and wrong types yield default values instead of exceptions, and
    // unknown keys are ignored.
    for (const ColorKey& c : PLAIN_COLORS) (*theme).*c.color = ReadColor(Field(root, c.key));
    for (const SetKey& s : SETS_BEFORE_OBJECTIVES) (*theme).*s.set = ReadSet(Field(root, s.key));
    for (const SetKey& s : SETS_BEFORE_TELEPORTERS) (*theme).*s.set = ReadSet(Field(root, s.key));
    for (const SetKey& s : SETS_AFTER_TELEPORTERS) (*theme).*s.set = ReadSet(Field(root, s.key));
    for (const ColorKey& c : FIREWORK_COLORS) (*theme).*c.color = ReadColor(Field(root, c.key));

    // The array lengths come from outside: a published theme with a short "ob"
    // or "tc" would make lookups by enumeration value read outside them, and
    // a huge one allocate for nothing. Both arrays always get their
    // well-formed lengths.
    const json* objectives = ReadArray(root, "ob");
    theme->m_objectiveColors.resize(Theme::OBJECTIVE_COLOR_COUNT, UNPARSED);
    // An entry present in the text wins even when it is malformed, and then becomes UNPARSED; the
    // fallback fills only positions past the end. With three entries in "ob", indices 0 to 2 come
    // from the text and 3 and 4 from the fallback; with seven, the last two are ignored.
    for (std::size_t i = 0; i < theme->m_objectiveColors.size(); ++i) {
        if (objectives != nullptr && i < objectives->size())
            theme->m_objectiveColors[i] = ReadColor(&(*objectives)[i]);
        else if (fallback != nullptr && i < fallback->m_objectiveColors.size())
            theme->m_objectiveColors[i] = fallback->m_objectiveColors[i];
    }
    const json* teleporters = ReadArray(root, "tc");
    theme->m_teleporterColors.resize(Theme::TELEPORTER_COLOR_COUNT);
    for (std::size_t i = 0; i < theme->m_teleporterColors.size(); ++i) {
        Theme::TeleporterColors& colors = theme->m_teleporterColors[i];
        if (teleporters != nullptr && i < teleporters->size()) {
            const json& record = (*teleporters)[i];
            // A record that is not an object still counts as present: its three colours become
            // UNPARSED and the fallback is not used.
            const bool isObject = record.is_object();
            colors.m_color1 = ReadColor(isObject ? Field(record, "c") : nullptr);
            colors.m_color2 = ReadColor(isObject ? Field(record, "k") : nullptr);
            colors.m_shineColor = ReadColor(isObject ? Field(record, "s") : nullptr);
        } else if (fallback != nullptr && i < fallback->m_teleporterColors.size()) {
            colors = fallback->m_teleporterColors[i];
        }
    }
    return theme;
}

// Uses the fallback theme in force at the time of the call. Errors from unzipping or parsing pass
// through to the caller.
std::shared_ptr<Theme> ThemeSerializer::DecodeZippedShortTheme(std::string_view zippedShortTheme) {
    return FromShortSerialization(StringZipper::UnzipString(zippedShortTheme));
}

std::shared_ptr<Theme> ThemeSerializer::FromZippedShortTheme(std::string_view guid,
                                                             std::string_view zippedShortTheme) {
    // The guid is part of the key, so the same string under two guids is decoded twice and gives
    // two separate objects.
    std::string key;
    key.reserve(guid.size() + zippedShortTheme.size());
    key.append(guid).append(zippedShortTheme);
    auto& memo = Memo();
    if (const auto it = memo.find(key); it != memo.end())
        return it->second;
    // Decoding comes before the insertion, so a failure leaves the table as it was and the next
    // call tries again.
    auto theme = DecodeZippedShortTheme(zippedShortTheme);
    // The table and the caller share one object, so a change made through the returned pointer
    // would show for every later caller.
    memo.emplace(std::move(key), theme);
    return theme;
}

// Affects later parses only; themes already in the memo table keep the colours they were filled
// with.
void ThemeSerializer::SetFallbackTheme(std::shared_ptr<const Theme> theme) {
    Fallback() = std::move(theme);
}

// Counts the calling thread's table, which gains one entry for each new key that decodes
// successfully.
std::size_t ThemeSerializer::MemoSize() {
    return Memo().size();
}

}  // namespace sw

/*
 * Reads the short puzzle JSON in two ways. ReadCanonicalShortJson matches the text byte for byte
 * against one fixed layout and answers only true or false. ReadShortJson also takes whitespace and
 * keys in another order: nlohmann's SAX parser drives ShortJsonReader, a small state machine that
 * files each finished element into the result and keeps the first error, which is then thrown as a
 * FormatError. The name tables and field masks serve this second way only.
 */
#include "puzzle/short_json_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/json_text.h"
#include "puzzle/format_error.h"

namespace sw {

namespace {

using ShortPuzzle = PuzzleSerializer::ShortPuzzleDescription;
using ShortTeleporter = PuzzleSerializer::ShortTeleporterDescription;

// ------------------------------------------------------- canonical fast path

class CanonicalCursor {
public:
    // Keeps bare pointers into text, so the characters must outlive the cursor.
    explicit CanonicalCursor(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool AtEnd() const { return m_p == m_end; }

    template <size_t N>
    bool Literal(const char (&text)[N]) {
        // N counts the literal's closing zero byte, which is not part of the text to match.
        constexpr size_t length = N - 1;
        // The length test comes first so that memcmp stays inside the text. On a mismatch the
        // cursor stays put, which lets Elements try "]" and then ",".
        if (static_cast<size_t>(m_end - m_p) < length || std::memcmp(m_p, text, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    // -?(0|[1-9][0-9]*) within int32, and not "-0", as the writer prints
    // them. A digit, '.', or 'e' after it fails the literal that must follow.
    bool Int(int32_t& value) {
        // After a failure the cursor may stand past the sign or some digits, so the caller has to
        // give up rather than try another reading.
        bool negative = false;
        if (m_p < m_end && *m_p == '-') {
            negative = true;
            ++m_p;
        }
        if (m_p == m_end || *m_p < '0' || *m_p > '9')
            return false;
        if (*m_p == '0') {
            if (negative)
                return false;
            ++m_p;
            value = 0;
            return true;
        }
        int64_t magnitude = 0;
        int digits = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            // Ten digits are enough for 2147483647 and keep magnitude at 9999999999 or less, so
            // the int64_t cannot overflow however long the number is.
            if (++digits > 10)
                return false;
            magnitude = magnitude * 10 + (*m_p - '0');
            ++m_p;
        }
        // The sign is applied in 64 bits, because 2147483648 fits only when negative: -2147483648
        // passes and 2147483648 fails.
        const int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue < std::numeric_limits<int32_t>::min() ||
            signedValue > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        value = static_cast<int32_t>(signedValue);
        return true;
    }

    // Fixes the key order as well as the spelling: {"y":2,"x":1} fails at the first literal. After
    // a failure p may be half filled.
    bool Pair(PuzzleSerializer::ShortPosition& p) {
        return Literal("{\"x\":") && Int(p.x) && Literal(",\"y\":") && Int(p.y) && Literal("}");
    }

    bool Obstacle(PuzzleSerializer::ShortObstacleDescription& o) {
        return Literal("{\"x\":") && Int(o.x) && Literal(",\"z\":") && Int(o.z) && Literal(",\"t\":") &&
               Int(o.t) && Literal("}");
    }

    bool Teleporter(ShortTeleporter& o) {
        return Literal("{\"x\":") && Int(o.x) && Literal(",\"z\":") && Int(o.z) && Literal(",\"t\":") &&
               Int(o.t) && Literal(",\"dx\":") && Int(o.dx) && Literal(",\"dz\":") && Int(o.dz) &&
               Literal("}");
    }

    // The list's opening literal has been matched; reads elements up to "]".
    template <class T, class Read>
    bool Elements(std::vector<T>& items, Read read) {
        // Covers the empty list, the only case where "]" may come without an element before it.
        if (Literal("]"))
            return true;
        for (;;) {
            // The element is added before it is read, so a failure leaves a partial one at the end
            // of items. The reference is used only until the next emplace_back, which may move the
            // elements.
            T& item = items.emplace_back();
            if (!(this->*read)(item))
                return false;
            if (Literal("]"))
                return true;
            // After a comma the loop insists on another element, so a trailing comma before "]"
            // fails in read.
            if (!Literal(","))
                return false;
        }
    }

private:
    const char* m_p;
    const char* m_end;
};

// Indexed by Field, so both lists must keep the same order: FindField returns a position here that
// is cast to Field.
constexpr const char* FIELD_NAMES[] = {"x", "y", "z", "t", "dx", "dz"};

enum Field : uint8_t { FX, FY, FZ, FT, FDX, FDZ, FIELD_COUNT };

enum class ElementShape : uint8_t { Pair, Obstacle, Teleporter };

// One bit per Field: Pair gives 1 + 2 = 3, Obstacle 1 + 4 + 8 = 13, Teleporter 13 + 16 + 32 = 61.
// The same mask tells which keys key() lets in and which ones EndElement demands.
constexpr uint8_t FieldsOf(ElementShape shape) {
    switch (shape) {
        case ElementShape::Pair:
            return (1 << FX) | (1 << FY);
        case ElementShape::Obstacle:
            return (1 << FX) | (1 << FZ) | (1 << FT);
        case ElementShape::Teleporter:
            return (1 << FX) | (1 << FZ) | (1 << FT) | (1 << FDX) | (1 << FDZ);
    }
    return 0;
}

// The ten top-level keys, in the order they are written.
enum TopKey : uint8_t { KP, KG, KH, KB, KCR, KCO, KT, KO, KSW, KC, TOP_KEY_COUNT };
// Indexed by TopKey; reordering one list without the other would file elements under the wrong
// key.
constexpr const char* TOP_KEY_NAMES[] = {"p", "g", "h", "b", "cr", "co", "t", "o", "sw", "c"};

// "p", "g" and "h" hold bare positions, "t" adds a destination, and the other six share the
// obstacle form.
constexpr ElementShape ShapeOf(TopKey key) {
    if (key == KP || key == KG || key == KH)
        return ElementShape::Pair;
    if (key == KT)
        return ElementShape::Teleporter;
    return ElementShape::Obstacle;
}

int FindTopKey(std::string_view key) {
    for (int k = 0; k < TOP_KEY_COUNT; ++k) {
        if (key == TOP_KEY_NAMES[k])
            return k;
    }
    return -1;
}

int FindField(std::string_view key) {
    for (int f = 0; f < FIELD_COUNT; ++f) {
        if (key == FIELD_NAMES[f])
            return f;
    }
    return -1;
}

std::string Quoted(std::string_view text) {
    // Keys come from outside; keep the message one printable line.
    std::string out = "\"";
    // Works on bytes, so each byte of a non-ASCII character becomes its own question mark.
    for (char c : text.substr(0, 40)) out.push_back((c >= 0x20 && c < 0x7F) ? c : '?');
    if (text.size() > 40)
        out += "...";
    out += "\"";
    return out;
}

// ------------------------------------------------------------ general reader

// A streaming reader for the fixed schema: no document tree is built, and
// every event is checked against where it may occur.
class ShortJsonReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Elements go into out as they close, so out must outlive the reader and may hold part of a
    // puzzle after an error.
    explicit ShortJsonReader(ShortPuzzle& out) : m_out(out) {}

    bool Complete(std::string& error) const {
        // The error outranks the state: text after the closing brace leaves the state at Done, yet
        // the parser, strict by default, reports it through parse_error.
        if (!m_error.empty()) {
            error = m_error;
            return false;
        }
        if (m_state != State::Done) {
            error = "incomplete document";
            return false;
        }
        return true;
    }

    // The schema holds only objects, arrays and integers, so these four events are errors in every
    // state. Returning false makes the parser stop.
    bool null() override { return Unexpected("null"); }
    bool boolean(bool) override { return Unexpected("a boolean"); }
    bool string(string_t&) override { return Unexpected("a string"); }
    bool binary(binary_t&) override { return Unexpected("binary data"); }

    bool number_integer(number_integer_t value) override { return Integer(value); }
    bool number_unsigned(number_unsigned_t value) override {
        // Anything above int32 is out of range; capping keeps the comparison simple.
        const auto cap = static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max());
        // Without the cap, 18446744073709551615 would become -1 in the cast and pass the range
        // check in Integer.
        return Integer(static_cast<int64_t>(value > cap ? cap : value));
    }
    bool number_float(number_float_t, const string_t& text) override {
        // Fractions and exponents arrive here, so 1.0 is refused although its value is whole, and
        // so do integers too long for 64 bits. Only in ElementValue is there a field for Where to
        // name.
        if (m_state != State::ElementValue)
            return Unexpected("a number");
        return Fail(Where() + ": expected a 32-bit integer, found " + text);
    }

    // An object opens the document, is the value of "p", or is a list item. For {"p":{"x":1,"y":2}
    // the states run Start, TopKey, TopValue, ElementKey, ElementValue, ElementKey, ElementValue,
    // ElementKey and back to TopKey.
    bool start_object(std::size_t) override {
        switch (m_state) {
            case State::Start:
                m_state = State::TopKey;
                return true;
            case State::TopValue:
                if (m_key != KP)
                    return Unexpected("an object");
                BeginElement();
                return true;
            case State::ArrayItem:
                BeginElement();
                return true;
            default:
                return Unexpected("an object");
        }
    }

    bool key(string_t& name) override {
        if (m_state == State::TopKey) {
            int k = FindTopKey(name);
            if (k < 0)
                return Fail("unknown key " + Quoted(name));
            if (m_seenTop & (1u << k))
                return Fail("duplicate key " + Quoted(name));
            m_seenTop |= static_cast<uint16_t>(1u << k);
            m_key = static_cast<TopKey>(k);
            // Restarts with each key, so that Where counts positions within the current list.
            m_index = 0;
            m_state = State::TopValue;
            return true;
        }
        if (m_state == State::ElementKey) {
            int f = FindField(name);
            // A known name is not enough: "y" is a field, yet inside "b" its bit is missing from
            // the mask 13, so it is refused.
            if (f < 0 || !(FieldsOf(ShapeOf(m_key)) & (1u << f)))
                return Fail(Where() + ": unknown key " + Quoted(name));
            if (m_seenFields & (1u << f))
                return Fail(Where() + ": duplicate key " + Quoted(name));
            // Set only after both checks have passed; from here on Where adds the field name.
            m_field = static_cast<Field>(f);
            m_state = State::ElementValue;
            return true;
        }
        return Unexpected("a key");
    }

    bool end_object() override {
        if (m_state == State::TopKey) {
            // Goes through the keys in written order and names the first missing one, so {}
            // complains about "p".
            for (int k = 0; k < TOP_KEY_COUNT; ++k) {
                if (!(m_seenTop & (1u << k)))
                    return Fail("missing key " + Quoted(TOP_KEY_NAMES[k]));
            }
            m_state = State::Done;
            return true;
        }
        if (m_state == State::ElementKey)
            return EndElement();
        return Unexpected("the end of an object");
    }

    bool start_array(std::size_t) override {
        if (m_state != State::TopValue || m_key == KP)
            return Unexpected("an array");
        m_state = State::ArrayItem;
        return true;
    }

    bool end_array() override {
        if (m_state != State::ArrayItem)
            return Unexpected("the end of an array");
        // An empty list comes here straight from start_array and leaves its vector empty.
        m_state = State::TopKey;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        if (!m_error.empty())
            return false;  // our own stop, already explained
        std::string what = ex.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at ...: " prefix.
        auto colon = what.find(": ");
        if (colon != std::string::npos)
            what = what.substr(colon + 2);
        return Fail("syntax error at byte " + std::to_string(position) + ": " + what);
    }

private:
    enum class State : uint8_t { Start, TopKey, TopValue, ArrayItem, ElementKey, ElementValue, Done };

    void BeginElement() {
        // Bits left from the previous element would make this one's keys look like duplicates.
        m_seenFields = 0;
        m_values = {};
        m_state = State::ElementKey;
    }

    bool EndElement() {
        const uint8_t wanted = FieldsOf(ShapeOf(m_key));
        // key() admits only fields of the shape, so a difference can only mean that some are
        // missing, and the loop finds the first.
        if (m_seenFields != wanted) {
            for (int f = 0; f < FIELD_COUNT; ++f) {
                if ((wanted & (1u << f)) && !(m_seenFields & (1u << f))) {
                    return Fail(Where() + ": missing key " + Quoted(FIELD_NAMES[f]));
                }
            }
        }
        const auto& v = m_values;
        // Reached only with every wanted field set, so no list receives a half-read element.
        switch (m_key) {
            case KP:
                m_out.p = {v[FX], v[FY]};
                break;
            case KG:
                m_out.g.push_back({v[FX], v[FY]});
                break;
            case KH:
                m_out.h.push_back({v[FX], v[FY]});
                break;
            case KB:
                m_out.b.push_back({v[FX], v[FZ], v[FT]});
                break;
            case KCR:
                m_out.cr.push_back({v[FX], v[FZ], v[FT]});
                break;
            case KCO:
                m_out.co.push_back({v[FX], v[FZ], v[FT]});
                break;
            case KT: {
                ShortTeleporter t;
                t.x = v[FX];
                t.z = v[FZ];
                t.t = v[FT];
                t.dx = v[FDX];
                t.dz = v[FDZ];
                m_out.t.push_back(t);
                break;
            }
            case KO:
                m_out.o.push_back({v[FX], v[FZ], v[FT]});
                break;
            case KSW:
                m_out.sw.push_back({v[FX], v[FZ], v[FT]});
                break;
            case KC:
                m_out.c.push_back({v[FX], v[FZ], v[FT]});
                break;
            default:
                break;
        }
        if (m_key == KP) {
            m_state = State::TopKey;
        } else {
            // Moves on only after the element is stored, so errors inside an element carry its own
            // position.
            ++m_index;
            m_state = State::ArrayItem;
        }
        return true;
    }

    bool Integer(int64_t value) {
        if (m_state != State::ElementValue)
            return Unexpected("a number");
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            return Fail(Where() + ": value out of the 32-bit integer range");
        }
        m_values[m_field] = static_cast<int32_t>(value);
        // The bit is set with the value, not with the key. A repeated key can only come after that
        // value, so key() still catches it.
        m_seenFields |= static_cast<uint8_t>(1u << m_field);
        m_state = State::ElementKey;
        return true;
    }

    // Where the reader is, as "g"[3] or "p".x.
    std::string Where() const {
        // m_index equals the number of elements already closed, so a fault in the fourth ground
        // tile reads "g"[3].
        std::string where = Quoted(TOP_KEY_NAMES[m_key]);
        if (m_key != KP)
            where += "[" + std::to_string(m_index) + "]";
        if (m_state == State::ElementValue)
            where += std::string(".") + FIELD_NAMES[m_field];
        return where;
    }

    bool Unexpected(const char* found) {
        switch (m_state) {
            case State::Start:
                return Fail(std::string("expected an object at the top, found ") + found);
            case State::TopKey:
                return Fail(std::string("expected a key or the end of the object, found ") + found);
            case State::TopValue:
                return Fail(Quoted(TOP_KEY_NAMES[m_key]) + ": expected " +
                            (m_key == KP ? "an object" : "an array") + ", found " + found);
            case State::ArrayItem:
                // The index already stands for the item about to start: a bare 5 after one
                // finished tile is reported at "g"[1].
                return Fail(Where() + ": expected an object, found " + found);
            case State::ElementKey:
                return Fail(Where() + ": expected a key, found " + found);
            case State::ElementValue:
                return Fail(Where() + ": expected a 32-bit integer, found " + found);
            case State::Done:
                return Fail(std::string("unexpected ") + found + " after the end of the object");
        }
        return Fail(found);
    }

    bool Fail(std::string message) {
        // Later messages are dropped, so the first cause is the one reported. The result is false
        // in either case, which lets callbacks return it directly to stop the parser.
        if (m_error.empty())
            m_error = std::move(message);
        return false;
    }

    ShortPuzzle& m_out;
    State m_state = State::Start;
    TopKey m_key = KP;
    Field m_field = FX;
    size_t m_index = 0;
    // Bit k stands for TopKey k; ten keys need more than eight bits.
    uint16_t m_seenTop = 0;
    uint8_t m_seenFields = 0;
    // Indexed by Field; slots outside the element's shape stay 0.
    std::array<int32_t, FIELD_COUNT> m_values{};
    std::string m_error;
};

}  // namespace

bool ReadCanonicalShortJson(std::string_view shortJson, ShortPuzzle& s) {
    using C = CanonicalCursor;
    // Each step starts where the one before stopped, and && ends the chain at the first mismatch.
    // Elements appends, so s must arrive empty. On false it may hold the parts read so far and
    // must not be used as a puzzle.
    C in(shortJson);
    return in.Literal("{\"p\":") && in.Pair(s.p) &&                       //
           in.Literal(",\"g\":[") && in.Elements(s.g, &C::Pair) &&        //
           in.Literal(",\"h\":[") && in.Elements(s.h, &C::Pair) &&        //
           in.Literal(",\"b\":[") && in.Elements(s.b, &C::Obstacle) &&    //
           in.Literal(",\"cr\":[") && in.Elements(s.cr, &C::Obstacle) &&  //
           in.Literal(",\"co\":[") && in.Elements(s.co, &C::Obstacle) &&  //
           in.Literal(",\"t\":[") && in.Elements(s.t, &C::Teleporter) &&  //
           in.Literal(",\"o\":[") && in.Elements(s.o, &C::Obstacle) &&    //
           in.Literal(",\"sw\":[") && in.Elements(s.sw, &C::Obstacle) &&  //
           in.Literal(",\"c\":[") && in.Elements(s.c, &C::Obstacle) && in.Literal("}") && in.AtEnd();
}

ShortPuzzle ReadShortJson(std::string_view shortJson) {
    // A returned text is a refusal and ends the read before the parser sees the input.
    if (auto refused = engine::CheckJsonText(shortJson))
        throw FormatError("short puzzle JSON: " + *refused);
    ShortPuzzle s;
    ShortJsonReader reader(s);
    // The return value is not needed: Complete judges by the recorded error and the final state.
    nlohmann::json::sax_parse(shortJson.begin(), shortJson.end(), &reader);
    std::string error;
    if (!reader.Complete(error))
        throw FormatError("short puzzle JSON: " + error);
    return s;
}

}  // namespace sw

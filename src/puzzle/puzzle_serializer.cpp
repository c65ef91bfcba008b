/*
 * Converts puzzle descriptions to compact JSON and back, and remembers decoded strings. Writing
 * sorts tiles and obstacles into one list per kind and prints those lists in a fixed order.
 * Reading unzips the text, parses it into the same lists and builds fresh description objects from
 * them. FromZippedShortPuzzleDescription puts a per-thread memo table in front of that path, so a
 * repeated guid and string on one thread yield the same shared object. The JSON stores no height,
 * so positions come back with y = 0.
 */
#include "puzzle/puzzle_serializer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "puzzle/format_error.h"
#include "puzzle/short_json_reader.h"
#include "puzzle/string_zipper.h"

namespace sw {

namespace {

using ShortPosition = PuzzleSerializer::ShortPosition;
using ShortObstacle = PuzzleSerializer::ShortObstacleDescription;
using ShortTeleporter = PuzzleSerializer::ShortTeleporterDescription;
using ShortPuzzle = PuzzleSerializer::ShortPuzzleDescription;

// ---------------------------------------------------------------- writing

class JsonBuilder {
public:
    explicit JsonBuilder(size_t expected) { m_text.reserve(expected); }

    void Raw(std::string_view text) { m_text.append(text); }

    void Int(int32_t value) {
        // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator,
        // hence the append up to result.ptr.
        char digits[12];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, result.ptr);
    }

    // The second number is the grid's z, although its key is y; obstacles use the key z for the
    // same coordinate.
    void Pair(const ShortPosition& p) {
        Raw("{\"x\":");
        Int(p.x);
        Raw(",\"y\":");
        Int(p.y);
        Raw("}");
    }

    void Obstacle(const ShortObstacle& o) {
        Raw("{\"x\":");
        Int(o.x);
        Raw(",\"z\":");
        Int(o.z);
        Raw(",\"t\":");
        Int(o.t);
        Raw("}");
    }

    void Teleporter(const ShortTeleporter& o) {
        Raw("{\"x\":");
        Int(o.x);
        Raw(",\"z\":");
        Int(o.z);
        Raw(",\"t\":");
        Int(o.t);
        Raw(",\"dx\":");
        Int(o.dx);
        Raw(",\"dz\":");
        Int(o.dz);
        Raw("}");
    }

    // The member pointer picks how one item is printed, so one loop serves all three record
    // shapes. An empty list still writes its key and [].
    template <class T, class Write>
    void List(std::string_view keyAndColon, const std::vector<T>& items, Write write) {
        Raw(keyAndColon);
        Raw("[");
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                Raw(",");
            (this->*write)(items[i]);
        }
        Raw("]");
    }

    // Moves the text out, so the builder is finished after this call.
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// Never returns, which lets Expect dereference its pointer right after the null test.
[[noreturn]] void InvalidObstacle(const ObstacleDescription& obstacle, const char* expectedClass) {
    throw std::invalid_argument("puzzle description: obstacle at (" + std::to_string(obstacle.m_position.x) +
                                ", " + std::to_string(obstacle.m_position.z) + ") has m_type " +
                                std::to_string(static_cast<int32_t>(obstacle.m_type)) + " but is not a " +
                                expectedClass);
}

template <class T>
const T& Expect(const ObstacleDescription& obstacle, const char* className) {
    // m_type is a public field and can disagree with the object's real class. The checked cast
    // catches that before any subclass field is read.
    const T* typed = dynamic_cast<const T*>(&obstacle);
    if (typed == nullptr)
        InvalidObstacle(obstacle, className);
    return *typed;
}

// The meaning of subType depends on the list the record goes into: a blocker type in b, a
// direction in co.
ShortObstacle Short(const ObstacleDescription& obstacle, int32_t subType) {
    return ShortObstacle{obstacle.m_position.x, obstacle.m_position.z, subType};
}

// ---------------------------------------------------------------- memo table

// A 64-bit hash of the key's bytes: pairs of 8-byte words folded by a
// 128-bit multiply into two running sums, so that the multiplies do not wait
// on each other and a 1 kB string hashes in a few tens of nanoseconds. A hit
// is confirmed by comparing the strings themselves.
__extension__ typedef unsigned __int128 Wide;
constexpr uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr uint64_t P4 = 0x27D4EB2F165667C5ULL;
// Multiplies to 128 bits and xors the halves, so the high bits of the product also affect the
// result.
uint64_t Fold(uint64_t a, uint64_t b) {
    const Wide r = static_cast<Wide>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}
// memcpy reads eight bytes at any alignment. The value follows the machine's byte order, so hashes
// are fit only for use in memory, not for storing.
uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
// A 45-byte key takes one 32-byte round, one 8-byte word and a tail of 5 bytes. The length goes
// into b because the tail is padded with zeros: without it, a key ending in a zero byte could hash
// like the same key one byte shorter.
uint64_t KeyHash(std::string_view bytes, uint64_t seed) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    uint64_t a = seed ^ P1, b = seed + bytes.size();
    for (; n >= 32; p += 32, n -= 32) {
        a += Fold(Word(p) ^ P1, Word(p + 8) ^ P2);
        b += Fold(Word(p + 16) ^ P3, Word(p + 24) ^ P4);
    }
    for (; n >= 8; p += 8, n -= 8) a += Fold(Word(p) ^ P3, P2);
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    return Fold(a ^ Fold(tail ^ P4, P1), b ^ P3);
}

// Keyed by guid and string, as every other copy of the game keys it; a lookup
// hashes both in place and copies nothing.
struct MemoEntry {
    std::string guid;
    std::string compact;
    std::shared_ptr<PuzzleDescription> description;
};
using MemoTable = std::unordered_multimap<uint64_t, MemoEntry>;

// The guid's hash seeds the string's hash, so the border between the two counts: "ab" with "c" is
// hashed differently from "a" with "bc".
uint64_t MemoKey(std::string_view guid, std::string_view compact) {
    return KeyHash(compact, KeyHash(guid, 0));
}

// One table per thread, so lookups need no lock, but two threads decoding the same string get
// separate objects. Nothing here removes entries; the table lasts as long as its thread.
MemoTable& Memo() {
    thread_local MemoTable table;
    return table;
}

}  // namespace

// ------------------------------------------------------------------ encoding

PuzzleSerializer::ShortPuzzleDescription PuzzleSerializer::ToShortPuzzleDescription(
    const PuzzleDescription& puzzleDescription) {
    // Grouping by kind keeps the order within a kind but not between kinds: crate, blocker, crate
    // comes back from FromShortPuzzleDescription as blocker, crate, crate.
    ShortPuzzle s;
    s.p = {puzzleDescription.m_playerPosition.x, puzzleDescription.m_playerPosition.z};
    for (const auto& tile : puzzleDescription.m_tileDescriptions) {
        // A tile that is neither Ground nor Hole has no list and is left out.
        if (tile.m_type == TileType::Ground) {
            s.g.push_back({tile.m_position.x, tile.m_position.z});
        } else if (tile.m_type == TileType::Hole) {
            s.h.push_back({tile.m_position.x, tile.m_position.z});
        }
    }
    for (const auto& pointer : puzzleDescription.m_obstacleDescriptions) {
        // Clone carries null entries along, but they cannot be written, so the whole conversion
        // fails here.
        if (!pointer)
            throw std::invalid_argument("puzzle description: null obstacle");
        const ObstacleDescription& obstacle = *pointer;
        switch (obstacle.m_type) {
            case ObstacleType::Blocker: {
                const auto& o = Expect<BlockerDescription>(obstacle, "BlockerDescription");
                s.b.push_back(Short(o, static_cast<int32_t>(o.m_blockerType)));
                break;
            }
            case ObstacleType::Crate: {
                const auto& o = Expect<CrateDescription>(obstacle, "CrateDescription");
                s.cr.push_back(Short(o, static_cast<int32_t>(o.m_objectiveType)));
                break;
            }
            case ObstacleType::ConveyorBelt: {
                const auto& o = Expect<ConveyorBeltDescription>(obstacle, "ConveyorBeltDescription");
                s.co.push_back(Short(o, static_cast<int32_t>(o.m_direction)));
                break;
            }
            case ObstacleType::Teleporter: {
                const auto& o = Expect<TeleporterDescription>(obstacle, "TeleporterDescription");
                // The only kind with its own record, as it also stores the partner's x and z.
                ShortTeleporter t;
                t.x = o.m_position.x;
                t.z = o.m_position.z;
                t.t = static_cast<int32_t>(o.m_teleporterType);
                t.dx = o.m_teleportDestination.x;
                t.dz = o.m_teleportDestination.z;
                s.t.push_back(t);
                break;
            }
            case ObstacleType::Objective: {
                const auto& o = Expect<ObjectiveDescription>(obstacle, "ObjectiveDescription");
                s.o.push_back(Short(o, static_cast<int32_t>(o.m_objectiveType)));
                break;
            }
            case ObstacleType::Switch: {
                const auto& o = Expect<SwitchDescription>(obstacle, "SwitchDescription");
                s.sw.push_back(Short(o, static_cast<int32_t>(o.m_switchType)));
                break;
            }
            case ObstacleType::Colorer: {
                const auto& o = Expect<ColorerDescription>(obstacle, "ColorerDescription");
                s.c.push_back(Short(o, static_cast<int32_t>(o.m_colorerObjectiveType)));
                break;
            }
            default:
                break;  // a kind this version does not know is not written
        }
    }
    return s;
}

std::string PuzzleSerializer::WriteShortJson(const ShortPuzzleDescription& s) {
    const size_t obstacles = s.b.size() + s.cr.size() + s.co.size() + s.o.size() + s.sw.size() + s.c.size();
    // A size estimate to avoid regrowing the string. A pair with one-digit numbers and its comma
    // takes 14 characters, so 20 leaves room for six more; a low guess costs only a reallocation.
    JsonBuilder json(96 + 20 * (s.g.size() + s.h.size()) + 28 * obstacles + 42 * s.t.size());
    json.Raw("{\"p\":");
    json.Pair(s.p);
    // All keys are written even for empty lists, in this order and without spaces, so equal
    // records give identical text.
    json.List(",\"g\":", s.g, &JsonBuilder::Pair);
    json.List(",\"h\":", s.h, &JsonBuilder::Pair);
    json.List(",\"b\":", s.b, &JsonBuilder::Obstacle);
    json.List(",\"cr\":", s.cr, &JsonBuilder::Obstacle);
    json.List(",\"co\":", s.co, &JsonBuilder::Obstacle);
    json.List(",\"t\":", s.t, &JsonBuilder::Teleporter);
    json.List(",\"o\":", s.o, &JsonBuilder::Obstacle);
    json.List(",\"sw\":", s.sw, &JsonBuilder::Obstacle);
    json.List(",\"c\":", s.c, &JsonBuilder::Obstacle);
    json.Raw("}");
    return json.Take();
}

std::string PuzzleSerializer::GetShortSerialization(const PuzzleDescription& puzzleDescription) {
    return WriteShortJson(ToShortPuzzleDescription(puzzleDescription));
}

// ------------------------------------------------------------------ decoding

PuzzleSerializer::ShortPuzzleDescription PuzzleSerializer::ParseShortJson(std::string_view shortJson) {
    ShortPuzzle s;
    // Every stored string is in the canonical form; anything else (or anything
    // wrong) goes to the general reader, which also explains the errors.
    if (ReadCanonicalShortJson(shortJson, s))
        return s;
    // Starts over on the whole text with a new record; whatever the first attempt left in s is
    // dropped.
    return ReadShortJson(shortJson);
}

std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromShortPuzzleDescription(
    const ShortPuzzleDescription& s) {
    auto description = std::make_shared<PuzzleDescription>();
    description->m_playerPosition = {s.p.x, 0, s.p.y};

    description->m_tileDescriptions.reserve(s.g.size() + s.h.size());
    // Ground tiles come before holes, whatever their order was in the description that was
    // written.
    for (const auto& g : s.g) description->m_tileDescriptions.push_back({{g.x, 0, g.y}, TileType::Ground});
    for (const auto& h : s.h) description->m_tileDescriptions.push_back({{h.x, 0, h.y}, TileType::Hole});

    auto& obstacles = description->m_obstacleDescriptions;
    obstacles.reserve(s.b.size() + s.cr.size() + s.co.size() + s.t.size() + s.o.size() + s.sw.size() +
                      s.c.size());
    // The generic parameter accepts a pointer to any subclass, which converts to the base pointer
    // when stored. Each subclass constructor has already set m_type, so only the position is
    // filled in here.
    auto add = [&obstacles](auto obstacle, const ShortObstacle& from) {
        obstacle->m_position = {from.x, 0, from.z};
        obstacles.push_back(std::move(obstacle));
    };
    for (const auto& e : s.b) {
        auto o = std::make_shared<BlockerDescription>();
        // The cast keeps the number as it is: 2 becomes RoughPatch. The enum is stored as int32_t,
        // so a number without a name is also held and is written back unchanged.
        o->m_blockerType = static_cast<BlockerType>(e.t);
        add(std::move(o), e);
    }
    for (const auto& e : s.cr) {
        auto o = std::make_shared<CrateDescription>();
        o->m_objectiveType = static_cast<ObjectiveType>(e.t);
        add(std::move(o), e);
    }
    for (const auto& e : s.co) {
        auto o = std::make_shared<ConveyorBeltDescription>();
        o->m_direction = static_cast<Direction>(e.t);
        add(std::move(o), e);
    }
    for (const auto& e : s.t) {
        auto o = std::make_shared<TeleporterDescription>();
        o->m_teleporterType = static_cast<TeleporterType>(e.t);
        // The destination is taken as stored; no check is made here that a teleporter stands
        // there.
        o->m_teleportDestination = {e.dx, 0, e.dz};
        add(std::move(o), e);
    }
    for (const auto& e : s.o) {
        auto o = std::make_shared<ObjectiveDescription>();
        o->m_objectiveType = static_cast<ObjectiveType>(e.t);
        add(std::move(o), e);
    }
    for (const auto& e : s.sw) {
        auto o = std::make_shared<SwitchDescription>();
        o->m_switchType = static_cast<SwitchType>(e.t);
        add(std::move(o), e);
    }
    for (const auto& e : s.c) {
        auto o = std::make_shared<ColorerDescription>();
        o->m_colorerObjectiveType = static_cast<ObjectiveType>(e.t);
        add(std::move(o), e);
    }
    return description;
}

// The result holds only numbers read from the text, so shortJson need not outlive the call.
std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromShortSerialization(std::string_view shortJson) {
    return FromShortPuzzleDescription(ParseShortJson(shortJson));
}

// Bypasses the memo: each call builds a new object, which the caller can edit without changing
// what others hold.
std::shared_ptr<PuzzleDescription> PuzzleSerializer::DecodeZippedShortPuzzleDescription(
    std::string_view zippedShortPuzzleDescription) {
    return FromShortSerialization(StringZipper::SharedDecoder().UnzipView(zippedShortPuzzleDescription));
}

// The returned object is shared with later callers that pass the same pair on this thread, so
// Clone it before editing. The guid does not affect decoding; the same string under two guids is
// decoded twice and kept as two entries.
std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromZippedShortPuzzleDescription(
    std::string_view guid, std::string_view zippedShortPuzzleDescription) {
    MemoTable& memo = Memo();
    const uint64_t key = MemoKey(guid, zippedShortPuzzleDescription);
    // An equal hash is only a candidate, so both strings are compared before an entry is accepted.
    for (auto [at, end] = memo.equal_range(key); at != end; ++at)
        if (at->second.compact == zippedShortPuzzleDescription && at->second.guid == guid)
            return at->second.description;

    // Decoding comes before the insert, so a string that throws leaves no entry and is tried again
    // on the next call.
    auto description = DecodeZippedShortPuzzleDescription(zippedShortPuzzleDescription);
    memo.emplace(key, MemoEntry{std::string(guid), std::string(zippedShortPuzzleDescription), description});
    return description;
}

// Counts the calling thread's entries only.
size_t PuzzleSerializer::MemoSize() {
    return Memo().size();
}

}  // namespace sw

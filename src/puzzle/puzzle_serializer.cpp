#include "puzzle/puzzle_serializer.h"

#include <charconv>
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
        char digits[12];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, result.ptr);
    }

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

    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

[[noreturn]] void InvalidObstacle(const ObstacleDescription& obstacle, const char* expectedClass) {
    throw std::invalid_argument("puzzle description: obstacle at (" + std::to_string(obstacle.m_position.x) +
                                ", " + std::to_string(obstacle.m_position.z) + ") has m_type " +
                                std::to_string(static_cast<int32_t>(obstacle.m_type)) + " but is not a " +
                                expectedClass);
}

template <class T>
const T& Expect(const ObstacleDescription& obstacle, const char* className) {
    const T* typed = dynamic_cast<const T*>(&obstacle);
    if (typed == nullptr)
        InvalidObstacle(obstacle, className);
    return *typed;
}

ShortObstacle Short(const ObstacleDescription& obstacle, int32_t subType) {
    return ShortObstacle{obstacle.m_position.x, obstacle.m_position.z, subType};
}

// ---------------------------------------------------------------- memo table

// Keyed by guid followed directly by the string, as every other copy of the
// game keys it; looked up without building a key string each time.
struct MemoHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using MemoTable =
    std::unordered_map<std::string, std::shared_ptr<PuzzleDescription>, MemoHash, std::equal_to<>>;

MemoTable& Memo() {
    thread_local MemoTable table;
    return table;
}

}  // namespace

// ------------------------------------------------------------------ encoding

PuzzleSerializer::ShortPuzzleDescription PuzzleSerializer::ToShortPuzzleDescription(
    const PuzzleDescription& puzzleDescription) {
    ShortPuzzle s;
    s.p = {puzzleDescription.m_playerPosition.x, puzzleDescription.m_playerPosition.z};
    for (const auto& tile : puzzleDescription.m_tileDescriptions) {
        if (tile.m_type == TileType::Ground) {
            s.g.push_back({tile.m_position.x, tile.m_position.z});
        } else if (tile.m_type == TileType::Hole) {
            s.h.push_back({tile.m_position.x, tile.m_position.z});
        }
    }
    for (const auto& pointer : puzzleDescription.m_obstacleDescriptions) {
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
    JsonBuilder json(96 + 20 * (s.g.size() + s.h.size()) + 28 * obstacles + 42 * s.t.size());
    json.Raw("{\"p\":");
    json.Pair(s.p);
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
    return ReadShortJson(shortJson);
}

std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromShortPuzzleDescription(
    const ShortPuzzleDescription& s) {
    auto description = std::make_shared<PuzzleDescription>();
    description->m_playerPosition = {s.p.x, 0, s.p.y};

    description->m_tileDescriptions.reserve(s.g.size() + s.h.size());
    for (const auto& g : s.g) description->m_tileDescriptions.push_back({{g.x, 0, g.y}, TileType::Ground});
    for (const auto& h : s.h) description->m_tileDescriptions.push_back({{h.x, 0, h.y}, TileType::Hole});

    auto& obstacles = description->m_obstacleDescriptions;
    obstacles.reserve(s.b.size() + s.cr.size() + s.co.size() + s.t.size() + s.o.size() + s.sw.size() +
                      s.c.size());
    auto add = [&obstacles](auto obstacle, const ShortObstacle& from) {
        obstacle->m_position = {from.x, 0, from.z};
        obstacles.push_back(std::move(obstacle));
    };
    for (const auto& e : s.b) {
        auto o = std::make_shared<BlockerDescription>();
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

std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromShortSerialization(std::string_view shortJson) {
    return FromShortPuzzleDescription(ParseShortJson(shortJson));
}

std::shared_ptr<PuzzleDescription> PuzzleSerializer::DecodeZippedShortPuzzleDescription(
    std::string_view zippedShortPuzzleDescription) {
    return FromShortSerialization(StringZipper::SharedDecoder().UnzipView(zippedShortPuzzleDescription));
}

std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromZippedShortPuzzleDescription(
    std::string_view guid, std::string_view zippedShortPuzzleDescription) {
    thread_local std::string key;  // reused so that a hit allocates nothing
    key.assign(guid);
    key.append(zippedShortPuzzleDescription);
    MemoTable& memo = Memo();
    if (auto found = memo.find(std::string_view(key)); found != memo.end())
        return found->second;

    auto description = DecodeZippedShortPuzzleDescription(zippedShortPuzzleDescription);
    memo.emplace(key, description);
    return description;
}

size_t PuzzleSerializer::MemoSize() {
    return Memo().size();
}

}  // namespace sw

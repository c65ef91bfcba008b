#include "puzzle/puzzle_serializer.h"

#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "puzzle/format_error.h"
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
      if (i > 0) Raw(",");
      (this->*write)(items[i]);
    }
    Raw("]");
  }

  std::string Take() { return std::move(m_text); }

 private:
  std::string m_text;
};

[[noreturn]] void InvalidObstacle(const ObstacleDescription& obstacle, const char* expectedClass) {
  throw std::invalid_argument("puzzle description: obstacle at (" + std::to_string(obstacle.m_position.x) + ", " +
                              std::to_string(obstacle.m_position.z) + ") has m_type " +
                              std::to_string(static_cast<int32_t>(obstacle.m_type)) + " but is not a " +
                              expectedClass);
}

template <class T>
const T& Expect(const ObstacleDescription& obstacle, const char* className) {
  const T* typed = dynamic_cast<const T*>(&obstacle);
  if (typed == nullptr) InvalidObstacle(obstacle, className);
  return *typed;
}

ShortObstacle Short(const ObstacleDescription& obstacle, int32_t subType) {
  return ShortObstacle{obstacle.m_position.x, obstacle.m_position.z, subType};
}

// ---------------------------------------------------------------- reading

constexpr const char* FIELD_NAMES[] = {"x", "y", "z", "t", "dx", "dz"};

enum Field : uint8_t { FX, FY, FZ, FT, FDX, FDZ, FIELD_COUNT };

enum class ElementShape : uint8_t { Pair, Obstacle, Teleporter };

constexpr uint8_t FieldsOf(ElementShape shape) {
  switch (shape) {
    case ElementShape::Pair: return (1 << FX) | (1 << FY);
    case ElementShape::Obstacle: return (1 << FX) | (1 << FZ) | (1 << FT);
    case ElementShape::Teleporter: return (1 << FX) | (1 << FZ) | (1 << FT) | (1 << FDX) | (1 << FDZ);
  }
  return 0;
}

// The ten top-level keys, in the order they are written.
enum TopKey : uint8_t { KP, KG, KH, KB, KCR, KCO, KT, KO, KSW, KC, TOP_KEY_COUNT };
constexpr const char* TOP_KEY_NAMES[] = {"p", "g", "h", "b", "cr", "co", "t", "o", "sw", "c"};

constexpr ElementShape ShapeOf(TopKey key) {
  if (key == KP || key == KG || key == KH) return ElementShape::Pair;
  if (key == KT) return ElementShape::Teleporter;
  return ElementShape::Obstacle;
}

int FindTopKey(std::string_view key) {
  for (int k = 0; k < TOP_KEY_COUNT; ++k) {
    if (key == TOP_KEY_NAMES[k]) return k;
  }
  return -1;
}

int FindField(std::string_view key) {
  for (int f = 0; f < FIELD_COUNT; ++f) {
    if (key == FIELD_NAMES[f]) return f;
  }
  return -1;
}

std::string Quoted(std::string_view text) {
  // Keys come from outside; keep the message one printable line.
  std::string out = "\"";
  for (char c : text.substr(0, 40)) out.push_back((c >= 0x20 && c < 0x7F) ? c : '?');
  if (text.size() > 40) out += "...";
  out += "\"";
  return out;
}

// A streaming reader for the fixed schema: no document tree is built, which
// keeps decoding close to the cost of the bzip2 stream itself.
class ShortJsonReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit ShortJsonReader(ShortPuzzle& out) : m_out(out) {}

  bool Complete(std::string& error) const {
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

  bool null() override { return Unexpected("null"); }
  bool boolean(bool) override { return Unexpected("a boolean"); }
  bool string(string_t&) override { return Unexpected("a string"); }
  bool binary(binary_t&) override { return Unexpected("binary data"); }

  bool number_integer(number_integer_t value) override { return Integer(value); }
  bool number_unsigned(number_unsigned_t value) override {
    // Anything above int32 is out of range; capping keeps the comparison simple.
    const auto cap = static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max());
    return Integer(static_cast<int64_t>(value > cap ? cap : value));
  }
  bool number_float(number_float_t, const string_t& text) override {
    if (m_state != State::ElementValue) return Unexpected("a number");
    return Fail(Where() + ": expected a 32-bit integer, found " + text);
  }

  bool start_object(std::size_t) override {
    switch (m_state) {
      case State::Start:
        m_state = State::TopKey;
        return true;
      case State::TopValue:
        if (m_key != KP) return Unexpected("an object");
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
      if (k < 0) return Fail("unknown key " + Quoted(name));
      if (m_seenTop & (1u << k)) return Fail("duplicate key " + Quoted(name));
      m_seenTop |= static_cast<uint16_t>(1u << k);
      m_key = static_cast<TopKey>(k);
      m_index = 0;
      m_state = State::TopValue;
      return true;
    }
    if (m_state == State::ElementKey) {
      int f = FindField(name);
      if (f < 0 || !(FieldsOf(ShapeOf(m_key)) & (1u << f))) return Fail(Where() + ": unknown key " + Quoted(name));
      if (m_seenFields & (1u << f)) return Fail(Where() + ": duplicate key " + Quoted(name));
      m_field = static_cast<Field>(f);
      m_state = State::ElementValue;
      return true;
    }
    return Unexpected("a key");
  }

  bool end_object() override {
    if (m_state == State::TopKey) {
      for (int k = 0; k < TOP_KEY_COUNT; ++k) {
        if (!(m_seenTop & (1u << k))) return Fail("missing key " + Quoted(TOP_KEY_NAMES[k]));
      }
      m_state = State::Done;
      return true;
    }
    if (m_state == State::ElementKey) return EndElement();
    return Unexpected("the end of an object");
  }

  bool start_array(std::size_t) override {
    if (m_state != State::TopValue || m_key == KP) return Unexpected("an array");
    m_state = State::ArrayItem;
    return true;
  }

  bool end_array() override {
    if (m_state != State::ArrayItem) return Unexpected("the end of an array");
    m_state = State::TopKey;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    if (!m_error.empty()) return false;  // our own stop, already explained
    std::string what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] parse error at ...: " prefix.
    auto colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    return Fail("syntax error at byte " + std::to_string(position) + ": " + what);
  }

 private:
  enum class State : uint8_t { Start, TopKey, TopValue, ArrayItem, ElementKey, ElementValue, Done };

  void BeginElement() {
    m_seenFields = 0;
    m_values = {};
    m_state = State::ElementKey;
  }

  bool EndElement() {
    const uint8_t wanted = FieldsOf(ShapeOf(m_key));
    if (m_seenFields != wanted) {
      for (int f = 0; f < FIELD_COUNT; ++f) {
        if ((wanted & (1u << f)) && !(m_seenFields & (1u << f))) {
          return Fail(Where() + ": missing key " + Quoted(FIELD_NAMES[f]));
        }
      }
    }
    const auto& v = m_values;
    switch (m_key) {
      case KP: m_out.p = {v[FX], v[FY]}; break;
      case KG: m_out.g.push_back({v[FX], v[FY]}); break;
      case KH: m_out.h.push_back({v[FX], v[FY]}); break;
      case KB: m_out.b.push_back({v[FX], v[FZ], v[FT]}); break;
      case KCR: m_out.cr.push_back({v[FX], v[FZ], v[FT]}); break;
      case KCO: m_out.co.push_back({v[FX], v[FZ], v[FT]}); break;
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
      case KO: m_out.o.push_back({v[FX], v[FZ], v[FT]}); break;
      case KSW: m_out.sw.push_back({v[FX], v[FZ], v[FT]}); break;
      case KC: m_out.c.push_back({v[FX], v[FZ], v[FT]}); break;
      default: break;
    }
    if (m_key == KP) {
      m_state = State::TopKey;
    } else {
      ++m_index;
      m_state = State::ArrayItem;
    }
    return true;
  }

  bool Integer(int64_t value) {
    if (m_state != State::ElementValue) return Unexpected("a number");
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return Fail(Where() + ": value out of the 32-bit integer range");
    }
    m_values[m_field] = static_cast<int32_t>(value);
    m_seenFields |= static_cast<uint8_t>(1u << m_field);
    m_state = State::ElementKey;
    return true;
  }

  // Where the reader is, as "g"[3] or "p".x.
  std::string Where() const {
    std::string where = Quoted(TOP_KEY_NAMES[m_key]);
    if (m_key != KP) where += "[" + std::to_string(m_index) + "]";
    if (m_state == State::ElementValue) where += std::string(".") + FIELD_NAMES[m_field];
    return where;
  }

  bool Unexpected(const char* found) {
    switch (m_state) {
      case State::Start: return Fail(std::string("expected an object at the top, found ") + found);
      case State::TopKey: return Fail(std::string("expected a key or the end of the object, found ") + found);
      case State::TopValue:
        return Fail(Quoted(TOP_KEY_NAMES[m_key]) + ": expected " + (m_key == KP ? "an object" : "an array") +
                    ", found " + found);
      case State::ArrayItem: return Fail(Where() + ": expected an object, found " + found);
      case State::ElementKey: return Fail(Where() + ": expected a key, found " + found);
      case State::ElementValue: return Fail(Where() + ": expected a 32-bit integer, found " + found);
      case State::Done: return Fail(std::string("unexpected ") + found + " after the end of the object");
    }
    return Fail(found);
  }

  bool Fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    return false;
  }

  ShortPuzzle& m_out;
  State m_state = State::Start;
  TopKey m_key = KP;
  Field m_field = FX;
  size_t m_index = 0;
  uint16_t m_seenTop = 0;
  uint8_t m_seenFields = 0;
  std::array<int32_t, FIELD_COUNT> m_values{};
  std::string m_error;
};

// ---------------------------------------------------------------- memo table

// Keyed by guid followed directly by the string, as every other copy of the
// game keys it; looked up without building a key string each time.
struct MemoHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using MemoTable = std::unordered_map<std::string, std::shared_ptr<PuzzleDescription>, MemoHash, std::equal_to<>>;

MemoTable& Memo() {
  static MemoTable table;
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
    if (!pointer) throw std::invalid_argument("puzzle description: null obstacle");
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
  ShortJsonReader reader(s);
  nlohmann::json::sax_parse(shortJson.begin(), shortJson.end(), &reader);
  std::string error;
  if (!reader.Complete(error)) throw FormatError("short puzzle JSON: " + error);
  return s;
}

std::shared_ptr<PuzzleDescription> PuzzleSerializer::FromShortPuzzleDescription(const ShortPuzzleDescription& s) {
  auto description = std::make_shared<PuzzleDescription>();
  description->m_playerPosition = {s.p.x, 0, s.p.y};

  description->m_tileDescriptions.reserve(s.g.size() + s.h.size());
  for (const auto& g : s.g) description->m_tileDescriptions.push_back({{g.x, 0, g.y}, TileType::Ground});
  for (const auto& h : s.h) description->m_tileDescriptions.push_back({{h.x, 0, h.y}, TileType::Hole});

  auto& obstacles = description->m_obstacleDescriptions;
  obstacles.reserve(s.b.size() + s.cr.size() + s.co.size() + s.t.size() + s.o.size() + s.sw.size() + s.c.size());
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
  static std::string key;  // reused so that a hit allocates nothing
  key.assign(guid);
  key.append(zippedShortPuzzleDescription);
  MemoTable& memo = Memo();
  if (auto found = memo.find(std::string_view(key)); found != memo.end()) return found->second;

  auto description = DecodeZippedShortPuzzleDescription(zippedShortPuzzleDescription);
  memo.emplace(key, description);
  return description;
}

size_t PuzzleSerializer::MemoSize() { return Memo().size(); }

}  // namespace sw

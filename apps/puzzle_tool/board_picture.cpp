/*
 * Turns a puzzle description into a text picture with a legend. DrawBoard finds the smallest
 * rectangle holding the player, tiles and obstacles, gives up on one that is too large, then
 * writes tiles, obstacles and player into a character grid, where a later write hides an earlier
 * one. SymbolOf picks an obstacle's character by using its sub-type as an index into constant
 * tables, with Pick guarding the bounds. The legend is built last from the finished grid, so
 * hidden symbols drop out.
 */
#include "board_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace sw::puzzle_tool {

namespace {

// Bigger boards are not drawn: no real puzzle comes near, and a damaged one
// could claim a width of billions of cells.
constexpr int64_t MAX_SIDE = 200;

struct Symbol {
    char c;
    const char* meaning;
};

constexpr Symbol NOTHING{' ', "no tile"};
constexpr Symbol GROUND{'.', "ground"};
constexpr Symbol HOLE{'O', "hole"};
constexpr Symbol PLAYER{'P', "player start"};
constexpr Symbol UNKNOWN{'?', "obstacle of an unknown kind or sub-type"};

// In this and the following tables the position is the numeric value of the enum that SymbolOf
// casts, so the order is the mapping: value 3 of m_blockerType draws 't'. Reordering the entries
// or the enum changes the drawing without a compile error.
constexpr std::array<Symbol, 7> BLOCKERS = {{{'#', "basic wall"},
                                             {'!', "obsolete pass-through wall (removed when played)"},
                                             {':', "rough patch"},
                                             {'t', "toggle wall, down"},
                                             {'T', "toggle wall, up"},
                                             {'p', "pass-through wall, down"},
                                             {'Q', "pass-through wall, up"}}};
constexpr std::array<Symbol, 5> CRATES = {{{'0', "plain crate"},
                                           {'1', "crate of colour 1"},
                                           {'2', "crate of colour 2"},
                                           {'3', "crate of colour 3"},
                                           {'4', "crate of colour 4"}}};
constexpr std::array<Symbol, 5> OBJECTIVES = {{{'?', "objective without colour (invalid)"},
                                               {'a', "objective of colour 1"},
                                               {'b', "objective of colour 2"},
                                               {'c', "objective of colour 3"},
                                               {'d', "objective of colour 4"}}};
constexpr std::array<Symbol, 4> BELTS = {{{'^', "belt carrying up"},
                                          {'>', "belt carrying right"},
                                          {'v', "belt carrying down"},
                                          {'<', "belt carrying left"}}};
constexpr std::array<Symbol, 3> TELEPORTERS = {
    {{'X', "teleporter of type 1"}, {'Y', "teleporter of type 2"}, {'Z', "teleporter of type 3"}}};
constexpr std::array<Symbol, 2> SWITCHES = {{{'s', "ground switch"}, {'S', "bump switch"}}};
constexpr std::array<Symbol, 5> COLORERS = {{{'*', "colorer removing colour"},
                                             {'A', "colorer to colour 1"},
                                             {'B', "colorer to colour 2"},
                                             {'C', "colorer to colour 3"},
                                             {'D', "colorer to colour 4"}}};

// The negative test runs before the cast to size_t. With N = 4, the values -1 and 4 both give
// UNKNOWN, and 3 gives the last entry.
template <size_t N>
Symbol Pick(const std::array<Symbol, N>& table, int32_t value) {
    if (value < 0 || static_cast<size_t>(value) >= N)
        return UNKNOWN;
    return table[static_cast<size_t>(value)];
}

// m_type selects the case and the dynamic_cast checks that the object really is of that class. A
// mismatch leaves the switch by break, and an m_type without a case skips it, so both end at
// UNKNOWN.
Symbol SymbolOf(const ObstacleDescription& o) {
    switch (o.m_type) {
        case ObstacleType::Blocker:
            if (auto* b = dynamic_cast<const BlockerDescription*>(&o))
                return Pick(BLOCKERS, static_cast<int32_t>(b->m_blockerType));
            break;
        case ObstacleType::Crate:
            if (auto* c = dynamic_cast<const CrateDescription*>(&o))
                return Pick(CRATES, static_cast<int32_t>(c->m_objectiveType));
            break;
        case ObstacleType::ConveyorBelt:
            if (auto* c = dynamic_cast<const ConveyorBeltDescription*>(&o))
                return Pick(BELTS, static_cast<int32_t>(c->m_direction));
            break;
        case ObstacleType::Teleporter:
            if (auto* t = dynamic_cast<const TeleporterDescription*>(&o)) {
                return Pick(TELEPORTERS, static_cast<int32_t>(t->m_teleporterType));
            }
            break;
        case ObstacleType::Objective:
            if (auto* c = dynamic_cast<const ObjectiveDescription*>(&o)) {
                return Pick(OBJECTIVES, static_cast<int32_t>(c->m_objectiveType));
            }
            break;
        case ObstacleType::Switch:
            if (auto* s = dynamic_cast<const SwitchDescription*>(&o))
                return Pick(SWITCHES, static_cast<int32_t>(s->m_switchType));
            break;
        case ObstacleType::Colorer:
            if (auto* c = dynamic_cast<const ColorerDescription*>(&o)) {
                return Pick(COLORERS, static_cast<int32_t>(c->m_colorerObjectiveType));
            }
            break;
    }
    return UNKNOWN;
}

// Names a cell by x and z only; the height y is left out, so (3, 0, -1) becomes "(3,-1)".
std::string Cell(const engine::Vector3Int& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.z) + ")";
}

}  // namespace

std::string DrawBoard(const PuzzleDescription& description) {
    // The bounds start inverted, each minimum at the largest value and each maximum at the
    // smallest, so the first position included sets all four.
    int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
    int64_t minZ = minX, maxZ = maxX;
    auto include = [&](const engine::Vector3Int& p) {
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
        minZ = std::min<int64_t>(minZ, p.z);
        maxZ = std::max<int64_t>(maxZ, p.z);
    };
    // The player position is included unconditionally, so even a board without tiles or obstacles
    // gets real bounds, with a width and height of at least 1.
    include(description.m_playerPosition);
    for (const auto& tile : description.m_tileDescriptions) include(tile.m_position);
    for (const auto& o : description.m_obstacleDescriptions) {
        if (o)
            include(o->m_position);
    }
    // Both ends count: x from -2 to 3 is 3 - (-2) + 1 = 6 cells. The 64-bit type keeps the
    // difference of far-apart 32-bit coordinates from overflowing.
    const int64_t width = maxX - minX + 1, height = maxZ - minZ + 1;

    std::string text = "board: x " + std::to_string(minX) + ".." + std::to_string(maxX) + ", z " +
                       std::to_string(minZ) + ".." + std::to_string(maxZ) + ", " +
                       std::to_string(description.m_tileDescriptions.size()) + " tiles, " +
                       std::to_string(description.m_obstacleDescriptions.size()) + " obstacles\n";
    // Must come before the grid is allocated, since the size follows from the data as it stands.
    // The line with the bounds and counts is still returned.
    if (width > MAX_SIDE || height > MAX_SIDE) {
        return text + "(too large to draw: " + std::to_string(width) + " x " + std::to_string(height) +
               " cells)\n";
    }

    std::vector<std::string> rows(static_cast<size_t>(height),
                                  std::string(static_cast<size_t>(width), NOTHING.c));
    std::map<char, const char*> used;
    auto put = [&](const engine::Vector3Int& p, Symbol s) {
        // Row 0 is the largest z, so z is flipped and x only shifted: with maxZ = 4 and minX = -2,
        // the cell x 1, z 1 lands in row 3, column 3. The indices stay in range because every
        // position passed in went through include first.
        rows[static_cast<size_t>(maxZ - p.z)][static_cast<size_t>(p.x - minX)] = s.c;
        // emplace keeps the first meaning stored under a character, so a character has a single
        // legend line.
        used.emplace(s.c, s.meaning);
    };
    for (const auto& tile : description.m_tileDescriptions) {
        put(tile.m_position, tile.m_type == TileType::Ground ? GROUND
                             : tile.m_type == TileType::Hole ? HOLE
                                                             : UNKNOWN);
    }
    std::vector<std::string> links;
    for (const auto& o : description.m_obstacleDescriptions) {
        if (!o)
            continue;
        const Symbol s = SymbolOf(*o);
        put(o->m_position, s);
        // The destination appears as text only; it was not included in the bounds and may lie
        // outside the picture.
        if (auto* t = dynamic_cast<const TeleporterDescription*>(o.get())) {
            links.push_back(std::string(1, s.c) + " " + Cell(t->m_position) + " -> " +
                            Cell(t->m_teleportDestination));
        }
    }
    put(description.m_playerPosition, PLAYER);

    for (const std::string& row : rows) text += row + "\n";
    text += "legend:\n";
    // Only what is visible: a tile under an obstacle or the player is not.
    auto visible = [&rows](char c) {
        return std::any_of(rows.begin(), rows.end(),
                           [c](const std::string& row) { return row.find(c) != std::string::npos; });
    };
    for (const auto& [c, meaning] : used) {
        if (visible(c))
            text += std::string("  ") + c + "  " + meaning + "\n";
    }
    // Blank cells come from the initial fill and never pass through put, so used has no entry for
    // them.
    if (visible(NOTHING.c))
        text += std::string("  (blank)  ") + NOTHING.meaning + "\n";
    if (!links.empty()) {
        text += "teleporters:\n";
        for (const std::string& link : links) text += "  " + link + "\n";
    }
    return text;
}

}  // namespace sw::puzzle_tool

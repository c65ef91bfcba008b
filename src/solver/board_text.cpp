/*
 * Converts puzzle descriptions to drawn text and back, taking the obstacle letters for both
 * directions from the OBSTACLE_KINDS table. Parsing reads the rows first and remembers the bare
 * '.' cells, which the extra lines then claim one by one. Drawing places tiles, then the player,
 * then obstacles, and marks each cell it uses, so a second thing on a cell is refused. Both
 * directions flip z, because the first row holds the largest one. Splitting and joining only move
 * between the lists of lines and one string.
 */
#include "solver/board_text.h"

#include "puzzle/obstacle_kinds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace sw::solver {

namespace {

[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument("board text: " + what);
}

template <class T>
std::shared_ptr<T> At(int x, int z) {
    auto d = std::make_shared<T>();
    d->m_position = {x, 0, z};
    return d;
}

// The obstacle a cell letter stands for, or null for bare floor and the player.
std::shared_ptr<ObstacleDescription> CellObstacle(char c, int x, int z) {
    // A negative sub-type means the letter does not belong to this kind. The first kind that knows
    // the letter builds the obstacle, and its sub-type is set from the letter.
    for (const ObstacleKind& kind : OBSTACLE_KINDS) {
        const int32_t subType = kind.SubTypeOfLetter(c);
        if (subType < 0)
            continue;
        std::shared_ptr<ObstacleDescription> d = kind.make();
        d->m_position = {x, 0, z};
        kind.setSubType(*d, subType);
        return d;
    }
    return nullptr;
}

// The three characters tested first are not obstacles, so the table does not have to know them. A
// space and '?' are left to the caller, which handles both before asking.
bool IsCell(char c) {
    if (c == '.' || c == 'O' || c == 'P')
        return true;
    for (const ObstacleKind& kind : OBSTACLE_KINDS)
        if (kind.SubTypeOfLetter(c) >= 0)
            return true;
    return false;
}

// The letter of an obstacle; '.' for the kinds drawn by an extra line.
char CellChar(const ObstacleDescription& obstacle) {
    const ObstacleKind* kind = KindOfDescription(obstacle);
    if (kind == nullptr)
        Bad("an obstacle of unknown kind");
    if (!kind->boardLine.empty())
        return '.';
    const int32_t subType = kind->subType(obstacle);
    // The letters are stored in sub-type order from firstSubType on: if that is 1, sub-type 3
    // takes the letter at index 2. The range is tested before indexing, and a blank in the list
    // stands for a sub-type that cannot be drawn.
    const char letter = kind->ValidSubType(subType)
                            ? kind->boardLetters[static_cast<std::size_t>(subType - kind->firstSubType)]
                            : ' ';
    if (letter == ' ')
        Bad(std::string("a ") + kind->name + " of " + kind->subTypeName + " " + std::to_string(subType));
    return letter;
}

}  // namespace

ParsedBoard ParseBoardText(const BoardText& text, bool allowOpenCells) {
    ParsedBoard parsed;
    PuzzleDescription& d = parsed.description;
    bool playerFound = false;
    std::set<std::pair<int, int>> bareGround;
    const int height = static_cast<int>(text.rows.size());
    for (int r = 0; r < height; ++r) {
        const std::string& row = text.rows[static_cast<size_t>(r)];
        // With 5 rows, row 0 becomes z = 4 and row 4 becomes z = 0.
        const int z = height - 1 - r;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<size_t>(x)];
            if (c == ' ')
                continue;
            const bool open = c == '?' && allowOpenCells;
            if (!open && !IsCell(c))
                Bad(std::string("no meaning for the cell '") + c + "' in row " + std::to_string(r + 1));
            // Every character but a space makes a tile. Only 'O' makes a hole; obstacles, the
            // player and open cells all stand on ground.
            d.m_tileDescriptions.push_back({{x, 0, z}, c == 'O' ? TileType::Hole : TileType::Ground});
            if (c == 'P') {
                if (playerFound)
                    Bad("two players");
                playerFound = true;
                d.m_playerPosition = {x, 0, z};
            }
            // Only a plain '.' is remembered, so an extra line cannot land on a hole, the player,
            // an obstacle or an open cell.
            if (c == '.')
                bareGround.insert({x, z});
            if (open)
                parsed.openCells.push_back({x, 0, z});
            if (auto obstacle = CellObstacle(c, x, z))
                d.m_obstacleDescriptions.push_back(std::move(obstacle));
        }
    }
    // Erasing tests the cell and uses it up in one step, so a second line for the same cell fails.
    // It also refuses a teleporter whose two ends are one cell, as the first claim has already
    // taken it.
    auto claim = [&bareGround](int x, int z, const std::string& line) {
        if (bareGround.erase({x, z}) == 0)
            Bad("'" + line + "' needs a free '.' cell at " + std::to_string(x) + "," + std::to_string(z));
    };
    for (const std::string& line : text.extras) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        std::string rest;
        if (kind == "tp") {
            int x1, z1, x2, z2;
            std::string type;
            // The extra read succeeds only if something follows the last value, so a line with
            // trailing words is refused.
            if (!(in >> x1 >> z1 >> x2 >> z2 >> type) || (in >> rest))
                Bad("cannot read '" + line + "'");
            if (type != "type1" && type != "type2" && type != "type3")
                Bad("unknown teleporter type in '" + line + "'");
            claim(x1, z1, line);
            claim(x2, z2, line);
            // The last character gives the enum value: "type2" is '2' - '1' = 1. The test above
            // keeps the result within 0 to 2.
            const auto pairType = static_cast<TeleporterType>(type.back() - '1');
            auto first = At<TeleporterDescription>(x1, z1);
            auto second = At<TeleporterDescription>(x2, z2);
            first->m_teleporterType = second->m_teleporterType = pairType;
            // Each end points at the other; DrawBoardText insists on this link when it writes the
            // pair back.
            first->m_teleportDestination = {x2, 0, z2};
            second->m_teleportDestination = {x1, 0, z1};
            d.m_obstacleDescriptions.push_back(first);
            d.m_obstacleDescriptions.push_back(second);
        } else if (kind == "co") {
            int x, z, colour;
            if (!(in >> x >> z >> colour) || (in >> rest) || colour < 0 || colour > 4)
                Bad("cannot read '" + line + "'");
            claim(x, z, line);
            auto colorer = At<ColorerDescription>(x, z);
            colorer->m_colorerObjectiveType = static_cast<ObjectiveType>(colour);
            d.m_obstacleDescriptions.push_back(colorer);
        } else {
            Bad("unknown line '" + line + "'");
        }
    }
    if (!playerFound && !allowOpenCells)
        Bad("no player");
    parsed.hasPlayer = playerFound;
    return parsed;
}

BoardText DrawBoardText(const PuzzleDescription& description) {
    if (description.m_tileDescriptions.empty())
        Bad("a board without tiles");
    // The bounds come from tiles alone. The player and the obstacles must then lie on one of those
    // tiles.
    int minX = INT_MAX, minZ = INT_MAX, maxX = INT_MIN, maxZ = INT_MIN;
    for (const TileDescription& tile : description.m_tileDescriptions) {
        minX = std::min(minX, tile.m_position.x);
        maxX = std::max(maxX, tile.m_position.x);
        minZ = std::min(minZ, tile.m_position.z);
        maxZ = std::max(maxZ, tile.m_position.z);
    }
    // Stored strings come from anywhere: a damaged one may claim a board of
    // billions of cells, which no puzzle comes near.
    const int64_t wide = int64_t{maxX} - minX + 1, high = int64_t{maxZ} - minZ + 1;
    if (wide > MAX_DRAWN_SIDE || high > MAX_DRAWN_SIDE)
        Bad("a board of " + std::to_string(wide) + " x " + std::to_string(high) + " cells (at most " +
            std::to_string(MAX_DRAWN_SIDE) + " a side)");
    const int width = static_cast<int>(wide);
    const int height = static_cast<int>(high);
    BoardText text;
    text.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), ' '));
    // Indexes without a range test, which holds for tiles because the bounds were taken from them.
    // Other positions go through onGround.
    auto cell = [&](engine::Vector3Int p) -> char& {
        return text.rows[static_cast<size_t>(maxZ - p.z)][static_cast<size_t>(p.x - minX)];
    };
    for (const TileDescription& tile : description.m_tileDescriptions) {
        char& c = cell(tile.m_position);
        if (c != ' ')
            Bad("two tiles at one cell");
        c = tile.m_type == TileType::Hole ? 'O' : '.';
    }
    // Returns the cell so the caller can write its mark there. The range is tested before cell()
    // is called, and only a '.' is accepted, which refuses holes and cells already taken.
    auto onGround = [&](engine::Vector3Int p, const char* what) -> char& {
        const auto x = p.x - minX, z = p.z - minZ;
        if (x < 0 || x >= width || z < 0 || z >= height || cell(p) == ' ')
            Bad(std::string(what) + " off the board");
        char& c = cell(p);
        if (c != '.')
            Bad(std::string(what) + " on a cell that is not bare ground");
        return c;
    };
    // Placed before the obstacles, so one standing on the player's cell is refused.
    onGround(description.m_playerPosition, "the player") = 'P';
    std::map<std::pair<int, int>, const TeleporterDescription*> teleporters;
    for (const auto& obstacle : description.m_obstacleDescriptions) {
        if (obstacle == nullptr)
            Bad("a missing obstacle");
        const char c = CellChar(*obstacle);
        char& at = onGround(obstacle->m_position, "an obstacle");
        // Teleporters and colorers keep the '.' and claim the cell with an extra line.
        at = c == '.' ? ',' : c;
        // Extra lines use the shifted coordinates, the same ones the rows will have when read
        // back.
        const int x = obstacle->m_position.x - minX, z = obstacle->m_position.z - minZ;
        if (obstacle->m_type == ObstacleType::Teleporter) {
            teleporters[{x, z}] = static_cast<const TeleporterDescription*>(obstacle.get());
        } else if (obstacle->m_type == ObstacleType::Colorer) {
            const auto colour =
                static_cast<int>(static_cast<const ColorerDescription&>(*obstacle).m_colorerObjectiveType);
            text.extras.push_back("co " + std::to_string(x) + " " + std::to_string(z) + " " +
                                  std::to_string(colour));
        }
    }
    std::set<std::pair<int, int>> written;
    // The map is ordered by x, then z, so the order of the "tp" lines does not depend on the order
    // of the obstacles, and each line starts at the end that sorts first.
    for (const auto& [at, teleporter] : teleporters) {
        if (written.count(at) != 0)
            continue;
        const std::pair<int, int> partner{teleporter->m_teleportDestination.x - minX,
                                          teleporter->m_teleportDestination.z - minZ};
        auto other = teleporters.find(partner);
        // The link must run both ways, with the same type, between two different teleporters. If A
        // leads to B but B leads to C, the pair is refused.
        if (other == teleporters.end() || other->second->m_teleportDestination != teleporter->m_position ||
            other->second->m_teleporterType != teleporter->m_teleporterType || partner == at)
            Bad("a teleporter at " + std::to_string(at.first) + "," + std::to_string(at.second) +
                " without its partner");
        // Both ends are marked, so the loop skips the partner and the pair gets a single line.
        written.insert(at);
        written.insert(partner);
        text.extras.push_back("tp " + std::to_string(at.first) + " " + std::to_string(at.second) + " " +
                              std::to_string(partner.first) + " " + std::to_string(partner.second) + " type" +
                              std::to_string(static_cast<int>(teleporter->m_teleporterType) + 1));
    }
    // The ',' only kept other obstacles off teleporter and colorer cells while drawing; the parser
    // expects '.' there.
    for (std::string& row : text.rows) std::replace(row.begin(), row.end(), ',', '.');
    return text;
}

std::string JoinBoardText(const BoardText& text) {
    std::string joined;
    for (const std::string& row : text.rows) joined += row + "\n";
    for (const std::string& line : text.extras) joined += line + "\n";
    return joined;
}

BoardText SplitBoardText(const std::string& text) {
    BoardText board;
    std::istringstream in(text);
    std::string line;
    bool extras = false;
    while (std::getline(in, line)) {
        // Text with Windows line endings leaves a '\r' that would otherwise be read as a cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The word must be followed by a space, so a line holding just "co" is still a row. Once
        // one line matches, all later lines count as extra lines.
        for (const ObstacleKind& kind : OBSTACLE_KINDS)
            if (!kind.boardLine.empty() && line.size() > kind.boardLine.size() &&
                line.compare(0, kind.boardLine.size(), kind.boardLine) == 0 &&
                line[kind.boardLine.size()] == ' ')
                extras = true;
        if (extras) {
            if (!line.empty())
                board.extras.push_back(line);
        } else {
            board.rows.push_back(line);
        }
    }
    // The last row is z = 0, so a blank row left at the end would raise every z by one. Blank rows
    // higher up stay, since they hold their place in the board.
    while (!board.rows.empty() && board.rows.back().find_first_not_of(' ') == std::string::npos)
        board.rows.pop_back();
    return board;
}

}  // namespace sw::solver

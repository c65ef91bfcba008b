#include "solver/board_text.h"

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

std::shared_ptr<ObstacleDescription> Blocker(int x, int z, BlockerType type) {
    auto d = At<BlockerDescription>(x, z);
    d->m_blockerType = type;
    return d;
}

// The obstacle a cell character stands for, or null for bare floor.
std::shared_ptr<ObstacleDescription> CellObstacle(char c, int x, int z) {
    switch (c) {
        case '#':
            return Blocker(x, z, BlockerType::Basic);
        case ':':
            return Blocker(x, z, BlockerType::RoughPatch);
        case 't':
            return Blocker(x, z, BlockerType::ToggleDown);
        case 'T':
            return Blocker(x, z, BlockerType::ToggleUp);
        case 'u':
            return Blocker(x, z, BlockerType::PassThroughDown);
        case 'U':
            return Blocker(x, z, BlockerType::PassThroughUp);
        // The obsolete wall of old puzzle strings; the board drops it and its tile.
        case 'X':
            return Blocker(x, z, BlockerType::PassThrough_DELETED);
        case 'c':
        case '1':
        case '2':
        case '3':
        case '4': {
            auto crate = At<CrateDescription>(x, z);
            crate->m_objectiveType = c == 'c' ? ObjectiveType::None : static_cast<ObjectiveType>(c - '0');
            return crate;
        }
        case 'A':
        case 'B':
        case 'C':
        case 'D': {
            auto objective = At<ObjectiveDescription>(x, z);
            objective->m_objectiveType = static_cast<ObjectiveType>(c - 'A' + 1);
            return objective;
        }
        case '^':
        case '>':
        case 'v':
        case '<': {
            auto belt = At<ConveyorBeltDescription>(x, z);
            belt->m_direction = c == '^'   ? Direction::Up
                                : c == '>' ? Direction::Right
                                : c == 'v' ? Direction::Down
                                           : Direction::Left;
            return belt;
        }
        case 's':
        case 'b': {
            auto sw = At<SwitchDescription>(x, z);
            sw->m_switchType = c == 's' ? SwitchType::Ground : SwitchType::Bump;
            return sw;
        }
        default:
            return nullptr;
    }
}

bool IsCell(char c) {
    static const std::string CELLS = ".OP#:tTuUXc1234ABCD^>v<sb";
    return CELLS.find(c) != std::string::npos;
}

char CellChar(const ObstacleDescription& obstacle) {
    switch (obstacle.m_type) {
        case ObstacleType::Blocker:
            switch (static_cast<const BlockerDescription&>(obstacle).m_blockerType) {
                case BlockerType::Basic:
                    return '#';
                case BlockerType::RoughPatch:
                    return ':';
                case BlockerType::ToggleDown:
                    return 't';
                case BlockerType::ToggleUp:
                    return 'T';
                case BlockerType::PassThroughDown:
                    return 'u';
                case BlockerType::PassThroughUp:
                    return 'U';
                case BlockerType::PassThrough_DELETED:
                    return 'X';
            }
            Bad("a blocker of an unknown kind");
        case ObstacleType::Crate: {
            const auto type =
                static_cast<int>(static_cast<const CrateDescription&>(obstacle).m_objectiveType);
            if (type < 0 || type > 4)
                Bad("a crate of colour " + std::to_string(type));
            return type == 0 ? 'c' : static_cast<char>('0' + type);
        }
        case ObstacleType::ConveyorBelt:
            switch (static_cast<const ConveyorBeltDescription&>(obstacle).m_direction) {
                case Direction::Up:
                    return '^';
                case Direction::Right:
                    return '>';
                case Direction::Down:
                    return 'v';
                case Direction::Left:
                    return '<';
            }
            Bad("a belt without a direction");
        case ObstacleType::Objective: {
            const auto type =
                static_cast<int>(static_cast<const ObjectiveDescription&>(obstacle).m_objectiveType);
            if (type < 1 || type > 4)
                Bad("an objective of colour " + std::to_string(type));
            return static_cast<char>('A' + type - 1);
        }
        case ObstacleType::Switch:
            return static_cast<const SwitchDescription&>(obstacle).m_switchType == SwitchType::Bump ? 'b'
                                                                                                    : 's';
        case ObstacleType::Teleporter:
        case ObstacleType::Colorer:
            return '.';
    }
    Bad("an obstacle of unknown kind");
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
        const int z = height - 1 - r;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<size_t>(x)];
            if (c == ' ')
                continue;
            const bool open = c == '?' && allowOpenCells;
            if (!open && !IsCell(c))
                Bad(std::string("no meaning for the cell '") + c + "' in row " + std::to_string(r + 1));
            d.m_tileDescriptions.push_back({{x, 0, z}, c == 'O' ? TileType::Hole : TileType::Ground});
            if (c == 'P') {
                if (playerFound)
                    Bad("two players");
                playerFound = true;
                d.m_playerPosition = {x, 0, z};
            }
            if (c == '.')
                bareGround.insert({x, z});
            if (open)
                parsed.openCells.push_back({x, 0, z});
            if (auto obstacle = CellObstacle(c, x, z))
                d.m_obstacleDescriptions.push_back(std::move(obstacle));
        }
    }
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
            if (!(in >> x1 >> z1 >> x2 >> z2 >> type) || (in >> rest))
                Bad("cannot read '" + line + "'");
            if (type != "type1" && type != "type2" && type != "type3")
                Bad("unknown teleporter type in '" + line + "'");
            claim(x1, z1, line);
            claim(x2, z2, line);
            const auto pairType = static_cast<TeleporterType>(type.back() - '1');
            auto first = At<TeleporterDescription>(x1, z1);
            auto second = At<TeleporterDescription>(x2, z2);
            first->m_teleporterType = second->m_teleporterType = pairType;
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
    auto cell = [&](engine::Vector3Int p) -> char& {
        return text.rows[static_cast<size_t>(maxZ - p.z)][static_cast<size_t>(p.x - minX)];
    };
    for (const TileDescription& tile : description.m_tileDescriptions) {
        char& c = cell(tile.m_position);
        if (c != ' ')
            Bad("two tiles at one cell");
        c = tile.m_type == TileType::Hole ? 'O' : '.';
    }
    auto onGround = [&](engine::Vector3Int p, const char* what) -> char& {
        const auto x = p.x - minX, z = p.z - minZ;
        if (x < 0 || x >= width || z < 0 || z >= height || cell(p) == ' ')
            Bad(std::string(what) + " off the board");
        char& c = cell(p);
        if (c != '.')
            Bad(std::string(what) + " on a cell that is not bare ground");
        return c;
    };
    onGround(description.m_playerPosition, "the player") = 'P';
    std::map<std::pair<int, int>, const TeleporterDescription*> teleporters;
    for (const auto& obstacle : description.m_obstacleDescriptions) {
        if (obstacle == nullptr)
            Bad("a missing obstacle");
        const char c = CellChar(*obstacle);
        char& at = onGround(obstacle->m_position, "an obstacle");
        // Teleporters and colorers keep the '.' and claim the cell with an extra line.
        at = c == '.' ? ',' : c;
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
    for (const auto& [at, teleporter] : teleporters) {
        if (written.count(at) != 0)
            continue;
        const std::pair<int, int> partner{teleporter->m_teleportDestination.x - minX,
                                          teleporter->m_teleportDestination.z - minZ};
        auto other = teleporters.find(partner);
        if (other == teleporters.end() || other->second->m_teleportDestination != teleporter->m_position ||
            other->second->m_teleporterType != teleporter->m_teleporterType || partner == at)
            Bad("a teleporter at " + std::to_string(at.first) + "," + std::to_string(at.second) +
                " without its partner");
        written.insert(at);
        written.insert(partner);
        text.extras.push_back("tp " + std::to_string(at.first) + " " + std::to_string(at.second) + " " +
                              std::to_string(partner.first) + " " + std::to_string(partner.second) + " type" +
                              std::to_string(static_cast<int>(teleporter->m_teleporterType) + 1));
    }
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
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("tp ", 0) == 0 || line.rfind("co ", 0) == 0)
            extras = true;
        if (extras) {
            if (!line.empty())
                board.extras.push_back(line);
        } else {
            board.rows.push_back(line);
        }
    }
    while (!board.rows.empty() && board.rows.back().find_first_not_of(' ') == std::string::npos)
        board.rows.pop_back();
    return board;
}

}  // namespace sw::solver

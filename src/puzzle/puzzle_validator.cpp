/*
 * Checks a puzzle description against the board's rules and gives back the first broken one as a
 * one-line text, or nothing. Validate runs its passes in a fixed order: kinds, objective colours,
 * counts, bounds, then two hash tables, tiles by cell and obstacles by cell, through which it
 * checks where obstacles stand, the player's start and the teleporter pairs. The casts by m_type
 * and the packed cell keys are valid only because the kind and bounds passes have already
 * succeeded. No state outlives a call.
 */
#include "puzzle/puzzle_validator.h"

#include <cstdlib>
#include <unordered_map>

#include "puzzle/obstacle_kinds.h"

namespace sw {

namespace {

std::string Cell(engine::Vector3Int p) {
    return "cell (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

// The index counts from zero in m_obstacleDescriptions, so it leads back to the record even when
// several obstacles share a cell.
std::string ObstacleAt(size_t index, const ObstacleDescription& obstacle) {
    return "obstacle " + std::to_string(index) + " at " + Cell(obstacle.m_position);
}

// Names an obstacle for an error text, by m_type first and, for blockers, by m_blockerType. Both
// positions of a toggle or pass-through wall share one name. The cast needs an obstacle that
// ValidateKinds has accepted.
const char* KindName(const ObstacleDescription& obstacle) {
    switch (obstacle.m_type) {
        case ObstacleType::Blocker:
            switch (static_cast<const BlockerDescription&>(obstacle).m_blockerType) {
                case BlockerType::RoughPatch:
                    return "a rough patch";
                case BlockerType::ToggleDown:
                case BlockerType::ToggleUp:
                    return "a toggle wall";
                case BlockerType::PassThroughDown:
                case BlockerType::PassThroughUp:
                    return "a pass-through wall";
                default:
                    return "a wall";
            }
        case ObstacleType::Crate:
            return "a crate";
        case ObstacleType::ConveyorBelt:
            return "a conveyor belt";
        case ObstacleType::Teleporter:
            return "a teleporter";
        case ObstacleType::Objective:
            return "an objective";
        case ObstacleType::Switch:
            return "a switch";
        case ObstacleType::Colorer:
            return "a colorer";
    }
    // Reached only by a type value that no case above lists.
    return "an obstacle";
}

bool InBounds(engine::Vector3Int p) {
    // Widened to 64 bits first, because the absolute value of -2147483648 does not fit in an
    // int32. The limit itself is inside: 1000 and -1000 pass, 1001 fails.
    return std::abs(static_cast<int64_t>(p.x)) <= PuzzleValidator::MAX_COORDINATE &&
           std::abs(static_cast<int64_t>(p.z)) <= PuzzleValidator::MAX_COORDINATE;
}

std::string OutOfBounds(const std::string& what, engine::Vector3Int p) {
    return what + " at cell (" + std::to_string(p.x) + ", " + std::to_string(p.z) +
           ") is outside the board's extent (|x| and |z| at most " +
           std::to_string(PuzzleValidator::MAX_COORDINATE) + ")";
}

// Grid keys packed into one integer; only used after the bounds check.
int64_t Key(engine::Vector3Int p) {
    // x fills the upper half and z the lower. Going through uint32_t keeps a negative z out of the
    // upper half: (1, -1) gives 0x00000001FFFFFFFF, whereas a sign-extended -1 would flip the bits
    // of x as well.
    return (static_cast<int64_t>(p.x) << 32) ^ static_cast<uint32_t>(p.z);
}

// Tests m_type before the cast, so that no other kind is read as a blocker.
bool IsRetired(const ObstacleDescription& obstacle) {
    return obstacle.m_type == ObstacleType::Blocker &&
           static_cast<const BlockerDescription&>(obstacle).m_blockerType == BlockerType::PassThrough_DELETED;
}

}  // namespace

// Reads tiles, then obstacles, in list order and stops at the first fault. For an obstacle each
// test makes the next one possible: a null pointer has no type to look up, without a table entry
// there is no isOfKind to call, and the sub-type is read only once isOfKind has agreed.
std::optional<std::string> PuzzleValidator::ValidateKinds(const PuzzleDescription& description) {
    const auto& tiles = description.m_tileDescriptions;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto type = static_cast<int32_t>(tiles[i].m_type);
        // Compared as a number, since the enum field can hold a value that names no tile type.
        if (type != 0 && type != 1)
            return "tile " + std::to_string(i) + " at " + Cell(tiles[i].m_position) + " has tile type " +
                   std::to_string(type) + ", which does not exist";
    }
    const auto& obstacles = description.m_obstacleDescriptions;
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleDescription* obstacle = obstacles[i].get();
        if (obstacle == nullptr)
            return "obstacle " + std::to_string(i) + " is missing";
        // The sub-type ranges are the obstacle-kind table's, as the board's are.
        const ObstacleKind* kind = FindObstacleKind(obstacle->m_type);
        if (kind == nullptr)
            return ObstacleAt(i, *obstacle) + " has obstacle type " +
                   std::to_string(static_cast<int32_t>(obstacle->m_type)) + ", which does not exist";
        if (!kind->isOfKind(*obstacle))
            return ObstacleAt(i, *obstacle) + " has a kind that does not match its description";
        const int32_t value = kind->subType(*obstacle);
        if (!kind->ValidSubType(value))
            return ObstacleAt(i, *obstacle) + " has " + kind->subTypeName + " " + std::to_string(value) +
                   ", which does not exist";
    }
    return std::nullopt;
}

std::optional<std::string> PuzzleValidator::Validate(const PuzzleDescription& description) {
    // Has to come first: the passes below dereference each obstacle and cast it by m_type without
    // asking again.
    if (auto error = ValidateKinds(description))
        return error;
    for (size_t i = 0; i < description.m_obstacleDescriptions.size(); ++i) {
        const ObstacleDescription& obstacle = *description.m_obstacleDescriptions[i];
        // The board builds an objective without a colour, but no crate can
        // ever be brought onto it.
        if (obstacle.m_type == ObstacleType::Objective &&
            static_cast<const ObjectiveDescription&>(obstacle).m_objectiveType == ObjectiveType::None)
            return ObstacleAt(i, obstacle) + ": an objective needs a colour (objective type 1 to 4)";
    }

    const auto& tiles = description.m_tileDescriptions;
    const auto& obstacles = description.m_obstacleDescriptions;
    // The counts come before the tables, so an oversized description is refused before memory is
    // reserved for its cells.
    if (tiles.size() > static_cast<size_t>(MAX_TILES))
        return "the board has " + std::to_string(tiles.size()) + " tiles, more than the " +
               std::to_string(MAX_TILES) + " a board may hold";
    // Obstacles stand one per tile, so there are never more of them than tiles.
    if (obstacles.size() > static_cast<size_t>(MAX_TILES))
        return "the board has " + std::to_string(obstacles.size()) + " obstacles, more than the " +
               std::to_string(MAX_TILES) + " a board may hold";

    // A y other than zero is refused together with the range, since Key drops y and two heights
    // would fall on one cell.
    if (description.m_playerPosition.y != 0 || !InBounds(description.m_playerPosition))
        return OutOfBounds("the player's start", description.m_playerPosition);
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].m_position.y != 0 || !InBounds(tiles[i].m_position))
            return OutOfBounds("tile " + std::to_string(i), tiles[i].m_position);
    }
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleDescription& obstacle = *obstacles[i];
        if (obstacle.m_position.y != 0 || !InBounds(obstacle.m_position))
            return OutOfBounds("obstacle " + std::to_string(i), obstacle.m_position);
        if (obstacle.m_type == ObstacleType::Teleporter) {
            // The destination needs the same bounds, because it is turned into a Key later to find
            // the partner.
            const auto destination =
                static_cast<const TeleporterDescription&>(obstacle).m_teleportDestination;
            if (destination.y != 0 || !InBounds(destination))
                return OutOfBounds("the destination of the teleporter at " + Cell(obstacle.m_position),
                                   destination);
        }
    }

    // Tiles by cell. A retired wall goes with the tile under it when the
    // board is built, so its cell counts as having no tile.
    std::unordered_map<int64_t, size_t> tileAt;
    tileAt.reserve(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        // emplace leaves an existing entry alone and reports false, which is how a second tile on
        // a cell shows up. This runs before retired walls take cells away, so doubled tiles under
        // them are caught too.
        if (!tileAt.emplace(Key(tiles[i].m_position), i).second)
            return Cell(tiles[i].m_position) + " has two tiles";
    }
    for (const auto& obstacle : obstacles) {
        // Erasing a cell that is not in the table does nothing, so a retired wall without a tile,
        // or two on the same cell, raise no error.
        if (IsRetired(*obstacle))
            tileAt.erase(Key(obstacle->m_position));
    }

    std::unordered_map<int64_t, size_t> obstacleAt;
    obstacleAt.reserve(obstacles.size());
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleDescription& obstacle = *obstacles[i];
        // A retired wall takes no place in obstacleAt. Anything else on its cell, a crate for
        // instance, fails the next test, as the tile is gone from tileAt.
        if (IsRetired(obstacle))
            continue;
        const auto tile = tileAt.find(Key(obstacle.m_position));
        if (tile == tileAt.end())
            return Cell(obstacle.m_position) + ": " + KindName(obstacle) + " stands on no tile";
        // Everything stands on ground: a hole swallows what arrives on it,
        // so nothing can start there.
        if (tiles[tile->second].m_type != TileType::Ground)
            return Cell(obstacle.m_position) + ": " + KindName(obstacle) + " stands on a hole";
        // When the cell is taken, other points at the earlier entry, so the message can name both
        // obstacles in list order.
        const auto [other, added] = obstacleAt.emplace(Key(obstacle.m_position), i);
        if (!added)
            return Cell(obstacle.m_position) + " holds two obstacles (" +
                   KindName(*obstacles[other->second]) + " and " + KindName(obstacle) +
                   "); a tile holds at most one";
    }

    const auto playerTile = tileAt.find(Key(description.m_playerPosition));
    // A start on a retired wall's cell also ends here, because that tile was erased above.
    if (playerTile == tileAt.end())
        return "the player's start " + Cell(description.m_playerPosition) + " is on no tile";
    if (tiles[playerTile->second].m_type != TileType::Ground)
        return "the player's start " + Cell(description.m_playerPosition) + " is on a hole";
    if (const auto on = obstacleAt.find(Key(description.m_playerPosition)); on != obstacleAt.end())
        return "the player's start " + Cell(description.m_playerPosition) + " is on " +
               KindName(*obstacles[on->second]);

    // Teleporters work in pairs: each one's destination is its partner, a
    // teleporter of the same type whose destination is back here.
    for (size_t i = 0; i < obstacles.size(); ++i) {
        if (obstacles[i]->m_type != ObstacleType::Teleporter)
            continue;
        const auto& teleporter = static_cast<const TeleporterDescription&>(*obstacles[i]);
        // No cell holds two obstacles by now, so one lookup finds the only possible partner.
        const auto partner = obstacleAt.find(Key(teleporter.m_teleportDestination));
        const TeleporterDescription* other =
            partner == obstacleAt.end() || obstacles[partner->second]->m_type != ObstacleType::Teleporter
                ? nullptr
                : &static_cast<const TeleporterDescription&>(*obstacles[partner->second]);
        // Teleporters at (0, 0) and (3, 0) that name each other's cell pass. If the one at (3, 0)
        // leads to (5, 0) instead, the first is refused, since the way back does not end at it.
        // The comparison with its own address is needed because a teleporter aimed at its own cell
        // would satisfy the last test.
        if (other == nullptr || other == &teleporter || other->m_teleportDestination != teleporter.m_position)
            return Cell(teleporter.m_position) + ": the teleporter has no partner at its destination " +
                   Cell(teleporter.m_teleportDestination);
        if (other->m_teleporterType != teleporter.m_teleporterType)
            return Cell(teleporter.m_position) + ": the teleporter's partner at " +
                   Cell(teleporter.m_teleportDestination) + " is of another teleporter type";
    }
    return std::nullopt;
}

// Handlers for FormatError catch this as well, as InvalidPuzzleError derives from it.
void PuzzleValidator::Require(const PuzzleDescription& description) {
    if (auto error = Validate(description))
        throw InvalidPuzzleError("invalid puzzle: " + *error);
}

}  // namespace sw

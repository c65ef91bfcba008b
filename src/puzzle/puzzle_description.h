#pragma once

#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "puzzle/direction.h"
#include "puzzle/puzzle_enums.h"

namespace sw {

// A puzzle as authored: floor cells, the things standing on them and the
// player's start. A plain record; the board (and the editor) read it, the
// compact format writes it. Grid positions have y = 0 throughout.
//
// Obstacles are held by shared_ptr because a decoded description is shared by
// every holder (the decoder hands the same object to each caller), and copies
// of a description share their obstacles too; use Clone() for a deep copy.
class PuzzleDescription {
public:
    struct TileDescription {
        engine::Vector3Int m_position{0, 0, 0};
        TileType m_type = TileType::Ground;
    };

    class ObstacleDescription {
    public:
        virtual ~ObstacleDescription() = default;
        // A deep copy of the same subclass.
        virtual std::shared_ptr<ObstacleDescription> Clone() const = 0;

        engine::Vector3Int m_position{0, 0, 0};
        ObstacleType m_type = ObstacleType::Blocker;

    protected:
        explicit ObstacleDescription(ObstacleType type) : m_type(type) {}
        ObstacleDescription(const ObstacleDescription&) = default;
        ObstacleDescription& operator=(const ObstacleDescription&) = default;
    };

    class BlockerDescription;
    class CrateDescription;
    class ConveyorBeltDescription;
    class TeleporterDescription;
    class ObjectiveDescription;
    class SwitchDescription;
    class ColorerDescription;

    PuzzleDescription() = default;

    // Copies the tiles and gives the copy its own obstacle objects, so the copy
    // can be edited without touching the shared original.
    PuzzleDescription Clone() const;

    engine::Vector3Int m_playerPosition{0, 0, 0};
    std::vector<TileDescription> m_tileDescriptions;
    std::vector<std::shared_ptr<ObstacleDescription>> m_obstacleDescriptions;
};

namespace detail {
template <class Derived, ObstacleType KIND>
class ObstacleDescriptionT : public PuzzleDescription::ObstacleDescription {
public:
    static constexpr ObstacleType KIND_TYPE = KIND;
    ObstacleDescriptionT() : ObstacleDescription(KIND) {}
    std::shared_ptr<ObstacleDescription> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};
}  // namespace detail

class PuzzleDescription::BlockerDescription final
    : public detail::ObstacleDescriptionT<BlockerDescription, ObstacleType::Blocker> {
public:
    BlockerType m_blockerType = BlockerType::Basic;
};

class PuzzleDescription::CrateDescription final
    : public detail::ObstacleDescriptionT<CrateDescription, ObstacleType::Crate> {
public:
    ObjectiveType m_objectiveType = ObjectiveType::None;
};

class PuzzleDescription::ConveyorBeltDescription final
    : public detail::ObstacleDescriptionT<ConveyorBeltDescription, ObstacleType::ConveyorBelt> {
public:
    Direction m_direction = Direction::Up;
};

class PuzzleDescription::TeleporterDescription final
    : public detail::ObstacleDescriptionT<TeleporterDescription, ObstacleType::Teleporter> {
public:
    TeleporterType m_teleporterType = TeleporterType::Type1;
    // The partner's position.
    engine::Vector3Int m_teleportDestination{0, 0, 0};
};

class PuzzleDescription::ObjectiveDescription final
    : public detail::ObstacleDescriptionT<ObjectiveDescription, ObstacleType::Objective> {
public:
    ObjectiveType m_objectiveType =
        ObjectiveType::None;  // callers set a colour: None is not a valid objective
};

class PuzzleDescription::SwitchDescription final
    : public detail::ObstacleDescriptionT<SwitchDescription, ObstacleType::Switch> {
public:
    SwitchType m_switchType = SwitchType::Ground;
};

class PuzzleDescription::ColorerDescription final
    : public detail::ObstacleDescriptionT<ColorerDescription, ObstacleType::Colorer> {
public:
    ObjectiveType m_colorerObjectiveType = ObjectiveType::None;
};

// Short names for code that uses the nested records a lot.
using TileDescription = PuzzleDescription::TileDescription;
using ObstacleDescription = PuzzleDescription::ObstacleDescription;
using BlockerDescription = PuzzleDescription::BlockerDescription;
using CrateDescription = PuzzleDescription::CrateDescription;
using ConveyorBeltDescription = PuzzleDescription::ConveyorBeltDescription;
using TeleporterDescription = PuzzleDescription::TeleporterDescription;
using ObjectiveDescription = PuzzleDescription::ObjectiveDescription;
using SwitchDescription = PuzzleDescription::SwitchDescription;
using ColorerDescription = PuzzleDescription::ColorerDescription;

}  // namespace sw

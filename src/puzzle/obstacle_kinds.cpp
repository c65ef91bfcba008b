/*
 * Holds the compile-time check of the kind table's order and the lookups that start from
 * descriptions.
 */
#include "puzzle/obstacle_kinds.h"

namespace sw {

namespace {

template <class Description>
constexpr bool RowOf() {
    return OBSTACLE_KINDS[static_cast<std::size_t>(Description::KIND_TYPE)].type == Description::KIND_TYPE;
}

// FindObstacleKind indexes the table by type value, so a row out of place would return another
// kind's data.
static_assert(RowOf<BlockerDescription>() && RowOf<CrateDescription>() && RowOf<ConveyorBeltDescription>() &&
                  RowOf<TeleporterDescription>() && RowOf<ObjectiveDescription>() &&
                  RowOf<SwitchDescription>() && RowOf<ColorerDescription>(),
              "OBSTACLE_KINDS is in the order of ObstacleType");

}  // namespace

const ObstacleKind* KindOfDescription(const ObstacleDescription& description) {
    const ObstacleKind* kind = FindObstacleKind(description.m_type);
    // The row's accessors static_cast to the kind's class, so the class must match first.
    return kind != nullptr && kind->isOfKind(description) ? kind : nullptr;
}

int32_t ObstaclesInfo(const PuzzleDescription& description) {
    int32_t mask = 0;
    // Null entries and unknown types add nothing; repeated kinds set the same bit.
    for (const auto& obstacle : description.m_obstacleDescriptions)
        if (obstacle != nullptr)
            if (const ObstacleKind* kind = FindObstacleKind(obstacle->m_type))
                mask |= kind->Bit();
    return mask;
}

}  // namespace sw

/*
 * Builds the deep copy through each obstacle's virtual Clone, so subclass fields survive; null
 * entries stay null and keep their index.
 */
#include "puzzle/puzzle_description.h"

namespace sw {

PuzzleDescription PuzzleDescription::Clone() const {
    PuzzleDescription copy;
    copy.m_playerPosition = m_playerPosition;
    copy.m_tileDescriptions = m_tileDescriptions;
    copy.m_obstacleDescriptions.reserve(m_obstacleDescriptions.size());
    for (const auto& obstacle : m_obstacleDescriptions) {
        copy.m_obstacleDescriptions.push_back(obstacle ? obstacle->Clone() : nullptr);
    }
    return copy;
}

}  // namespace sw

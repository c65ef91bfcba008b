/*
 * Gives a new catalogue record its guid and derives the cached short id on first request.
 */
#include "puzzle/puzzles_data.h"

#include "puzzle/guid.h"

namespace sw {

PuzzlesData::PuzzleData::PuzzleData() : m_guid(NewGuidString()) {}

const std::string& PuzzlesData::PuzzleData::GetShortID() const {
    if (_shortID.empty())
        _shortID = "#" + m_guid.substr(0, 8);
    return _shortID;
}

}  // namespace sw

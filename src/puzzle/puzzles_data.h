#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

namespace FirestoreData {
struct CreatedPuzzleFromFirestore;
}

// The built-in catalogue, and the catalogue record used for every listed
// puzzle (built-in, created, submitted, downloaded, in the library).
class PuzzlesData {
public:
    class PuzzleData {
    public:
        // A fresh record for a puzzle the player starts creating: a new random
        // guid, no compact string, everything else zero or null.
        PuzzleData();

        // A puzzle published by a player, as read from the community service:
        // the crate bit and the bit of every searchable kind the document's
        // obstacle array names; the creation time in the stored date form.
        // Defined with the cloud records (online/firestore_data.cpp).
        explicit PuzzleData(const FirestoreData::CreatedPuzzleFromFirestore& createdPuzzle);

        // "#" and the first 8 characters of the guid; computed once.
        const std::string& GetShortID() const;

        // A null solution and an empty one both mean "no reference solution yet".
        bool HasSolution() const { return m_solution.has_value() && !m_solution->empty(); }

        std::string m_guid;
        // Solution codes (see solution_code.h). Null and empty differ in the
        // stored records, so both are kept apart here.
        std::optional<std::vector<int32_t>> m_solution;
        // Bit n set when the puzzle holds an obstacle of ObstacleType n.
        int32_t m_obstaclesInfo = 0;
        // Number of tiles; 0 marks a created puzzle that was never saved.
        int32_t m_size = 0;
        std::string m_jsonZipped;
        std::string m_creatorID;
        std::string m_creatorName;
        // UTC, "MM/dd/yyyy HH:mm:ss".
        std::string m_creationTime;

    private:
        mutable std::string _shortID;
    };

    // In catalogue order, which is the order of the selection pages.
    std::vector<PuzzleData> m_puzzlesData;
};

using PuzzleData = PuzzlesData::PuzzleData;

}  // namespace sw

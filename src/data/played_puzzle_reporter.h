#pragma once

#include <string>

#include "data/data_records.h"

namespace sw {

// How the data files reach the online layer, which stands above them: the
// cloud component registers itself here while it lives, and the played
// records tell it about the plays the community should hear of.
class PlayedPuzzleReporter {
public:
    // The registered reporter of this thread's runtime, or none (offline
    // programs and tests without the cloud component).
    static inline thread_local PlayedPuzzleReporter* Current = nullptr;

    // A player is signed in, so reports can be sent.
    virtual bool IsLoggedIn() const = 0;
    // The signed-in player's id, or "" when nobody is signed in.
    virtual const std::string& CurrentUserId() const = 0;
    // Sends the played record of the puzzle `puzzleGuid`.
    virtual void SetPlayedPuzzleData(const std::string& puzzleGuid,
                                     const PlayedPuzzleData& newPlayedPuzzleData) = 0;

protected:
    ~PlayedPuzzleReporter() = default;
};

}  // namespace sw

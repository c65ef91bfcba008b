#pragma once

#include <string>
#include <vector>

namespace sw {

// Where the player's finished tutorials are remembered: the finished-tutorials
// data file. The data files sit above the tutorials, so they register
// themselves here when they are loaded; without a store (tests of the
// tutorials alone) the list lives in memory for the thread.
class FinishedTutorialsStore {
public:
    virtual ~FinishedTutorialsStore() = default;
    virtual std::vector<std::string> FinishedTutorials() const = 0;
    // Appends the guid and saves the file.
    virtual void AddFinishedTutorial(const std::string& guid) = 0;

    static FinishedTutorialsStore* Current() { return s_current; }
    static void SetCurrent(FinishedTutorialsStore* store) { s_current = store; }

    // The list through the current store, or the in-memory one.
    static std::vector<std::string> Finished();
    static void Add(const std::string& guid);
    // Forgets the in-memory list (tests).
    static void ClearInMemory();

private:
    static inline thread_local FinishedTutorialsStore* s_current = nullptr;
};

}  // namespace sw

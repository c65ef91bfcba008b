/*
 * Passes finished-tutorial guids to the thread's registered store, or to a thread-local list when
 * none is registered.
 */
#include "tutorial/finished_tutorials_store.h"

#include <algorithm>

namespace sw {

namespace {

thread_local std::vector<std::string> s_inMemory;

}  // namespace

std::vector<std::string> FinishedTutorialsStore::Finished() {
    return s_current != nullptr ? s_current->FinishedTutorials() : s_inMemory;
}

void FinishedTutorialsStore::Add(const std::string& guid) {
    if (s_current != nullptr) {
        s_current->AddFinishedTutorial(guid);
        return;
    }
    // A guid already in the list is skipped, so adding "a" twice leaves one entry.
    if (std::find(s_inMemory.begin(), s_inMemory.end(), guid) == s_inMemory.end())
        s_inMemory.push_back(guid);
}

void FinishedTutorialsStore::ClearInMemory() {
    s_inMemory.clear();
}

}  // namespace sw

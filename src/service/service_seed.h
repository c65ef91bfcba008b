#pragma once

#include "service/storage.h"

namespace sw::service {

// Fills a database with `count` published puzzles (the built-in first puzzle
// under new guids, creation times one second apart, assorted counters), for
// benchmarks and load runs. Written straight to storage, past the rules.
void SeedPublishedPuzzles(Storage& storage, int count);

}  // namespace sw::service

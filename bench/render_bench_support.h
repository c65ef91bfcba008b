#pragma once

namespace sw::bench {

// The render benchmarks share one GL context at a time: the in-process
// frames keep theirs open between runs, and the benchmarks that start the
// game as its own process close it first (a second window would only
// measure the two competing for the software renderer).
void EndRenderRuntime();

}  // namespace sw::bench

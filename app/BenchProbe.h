#pragma once
// Start-up timing for the benchmark script. With PELLINOR_BENCH=1 in the
// environment, benchMark("name") prints "bench <name> <ns>" on standard output,
// <ns> being the CLOCK_MONOTONIC reading in nanoseconds, so timestamps of
// different processes can be subtracted. Without it, nothing is printed.
// Plain C++: the bare comparison window links it without pulling anything else in.

namespace bench {

bool enabled();
void benchMark(const char *name);

} // namespace bench

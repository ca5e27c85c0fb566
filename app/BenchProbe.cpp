/*
 * Prints monotonic start-up markers, but only when PELLINOR_BENCH is exactly "1". The environment
 * is read once, on the first call, and the answer is kept for the process.
 */
#include "BenchProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bench {

bool enabled()
{
    static const bool on = [] {
        const char *value = std::getenv("PELLINOR_BENCH");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void benchMark(const char *name)
{
    if (!enabled())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 3 s and 500 ns give 3000000500.
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("bench %s %lld\n", name, ns);
    std::fflush(stdout);
}

} // namespace bench

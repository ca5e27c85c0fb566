// Starts a program and says when: prints "bench exec <ns>" (CLOCK_MONOTONIC,
// nanoseconds) on standard output, then replaces itself with the program, so
// the process keeps its id and its own timestamps can be subtracted from this one.
//   bench_exec <program> [arguments…]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_exec <program> [arguments...]\n");
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("bench exec %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "bench_exec: cannot start %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}

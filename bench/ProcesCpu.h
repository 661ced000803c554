#pragma once

#include <sys/resource.h>

namespace bench {

// The CPU of this process so far, every thread of it (those ended too), in
// seconds; not that of its child processes.
inline double ProcesCpu() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

}  // namespace bench

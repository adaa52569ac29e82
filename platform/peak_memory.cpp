#include "platform/peak_memory.h"

#include <sys/resource.h>

namespace platform {

long peakMemoryKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<long>(usage.ru_maxrss);  // Linux counts it in kilobytes
}

}  // namespace platform

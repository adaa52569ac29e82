#pragma once
// How much memory the process has held at most.

namespace platform {

/// The peak resident set of this process in kilobytes, or 0 where the system cannot say.
long peakMemoryKilobytes();

}  // namespace platform

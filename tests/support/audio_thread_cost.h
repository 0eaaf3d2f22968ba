// What a call on the audio thread cost in allocations, releases, memory
// mappings and, where the kernel counts them, the thread's page faults: all
// must be zero for any call a host makes there.
#pragma once

#include <ostream>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "counted_allocation.h"
#include "counted_mapping.h"

namespace audio_thread {

// Under an emulator the thread's faults include the emulator's own, made
// while it translates code seen for the first time.
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
constexpr bool kCountsPageFaults = true;
inline long threadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}
#else
constexpr bool kCountsPageFaults = false;
inline long threadPageFaults() { return 0; }
#endif

struct AudioThreadCost {
  long allocations;
  long releases;
  long mappings;
  long pageFaults;

  bool operator==(const AudioThreadCost& other) const {
    return allocations == other.allocations && releases == other.releases &&
           mappings == other.mappings && pageFaults == other.pageFaults;
  }
  friend void PrintTo(const AudioThreadCost& c, std::ostream* os) {
    *os << c.allocations << " allocations, " << c.releases << " releases, " << c.mappings
        << " mappings, " << c.pageFaults << " page faults";
  }
};

constexpr AudioThreadCost kNothing{0, 0, 0, 0};

inline AudioThreadCost countsNow() {
  return {counted_allocation::allocationCount(), counted_allocation::releaseCount(),
          counted_mapping::mappingCalls(), threadPageFaults()};
}

class Measured {
 public:
  AudioThreadCost cost() const {
    const AudioThreadCost now = countsNow();
    return {now.allocations - start.allocations, now.releases - start.releases,
            now.mappings - start.mappings, now.pageFaults - start.pageFaults};
  }

 private:
  AudioThreadCost start = countsNow();
};

}  // namespace audio_thread

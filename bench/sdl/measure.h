#pragma once
// Clocks and memory figures shared by the start-up programs. Header only, so
// that the bare SDL program stays linked with SDL and libpng alone.

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Wall-clock ns since the epoch, comparable with `date +%s%N` in the runner.
inline std::int64_t RealtimeNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// CPU time of the whole process (every thread, the renderer's included).
inline double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Resident memory of the process now and at its peak, in kB (VmRSS and VmHWM
// of /proc/self/status); 0 where they cannot be read.
struct Resident {
  long nowKb = 0;
  long peakKb = 0;
};
inline Resident ResidentMemory() {
  Resident resident;
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return resident;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) resident.nowKb = kb;
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) resident.peakKb = kb;
  }
  std::fclose(status);
  return resident;
}

}  // namespace bench

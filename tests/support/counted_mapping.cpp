// The program's own mmap, mmap64 and munmap come before the C
// library's: each counts the call and passes it on to the next definition
// (the C library's, or a sanitizer's in front of it).
#include "counted_mapping.h"

#include <atomic>
#include <cstddef>

#if defined(__linux__) && defined(__GLIBC__)
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/types.h>
#endif

namespace {
std::atomic<long> calls{0};
}  // namespace

namespace counted_mapping {
long mappingCalls() { return calls.load(); }
}  // namespace counted_mapping

#if defined(__linux__) && defined(__GLIBC__)
namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Map = void* (*)(void*, std::size_t, int, int, int, off_t);
using Map64 = void* (*)(void*, std::size_t, int, int, int, off64_t);
using Unmap = int (*)(void*, std::size_t);

}  // namespace

extern "C" {

void* mmap(void* address, std::size_t length, int protection, int flags, int file,
           off_t offset) noexcept {
  static const Map real = next<Map>("mmap");
  ++calls;
  return real(address, length, protection, flags, file, offset);
}

void* mmap64(void* address, std::size_t length, int protection, int flags, int file,
             off64_t offset) noexcept {
  static const Map64 real = next<Map64>("mmap64");
  ++calls;
  return real(address, length, protection, flags, file, offset);
}

int munmap(void* address, std::size_t length) noexcept {
  static const Unmap real = next<Unmap>("munmap");
  ++calls;
  return real(address, length);
}

}  // extern "C"
#endif

// Put in front of a JACK program with LD_PRELOAD, counts what the
// program's process callback does that the audio thread must never do:
// allocate, release or map memory. It stands between the program and
// libjack's jack_set_process_callback and between the program and the C
// library's allocator, and counts only while the callback runs. At exit it
// writes "callbacks N allocations N releases N mappings N" to the file
// that QUARVINE_COUNT_FILE names.
#include <dlfcn.h>
#include <jack/jack.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" {
// The glibc allocator entry points that the wrappers below forward to, so that an allocation does
// not come back into a counting wrapper.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Per thread, so only work done on the thread inside the program's callback is counted; the
// program's other threads allocate uncounted.
thread_local bool inCallback = false;
// Atomic because callbacks on the audio thread update them while report reads them at exit.
std::atomic<long> callbacks{0};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};
std::atomic<long> mappings{0};

// Holds the callback most recently registered; countingCallback calls it.
JackProcessCallback programCallback = nullptr;

// Marks the thread as inside the callback only for the program's own call, so libjack's work
// around it is not counted; the callback is counted after it returns.
int countingCallback(jack_nframes_t frames, void* argument) {
  inCallback = true;
  const int result = programCallback(frames, argument);
  inCallback = false;
  ++callbacks;
  return result;
}

void countAllocation() {
  if (inCallback) ++allocations;
}

// With RTLD_NEXT the lookup skips this library and finds the next definition, the one libjack or
// the C library provides.
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Runs when the library is unloaded at exit; without QUARVINE_COUNT_FILE, or when the file cannot
// be opened, nothing is written.
__attribute__((destructor)) void report() {
  const char* path = std::getenv("QUARVINE_COUNT_FILE");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "callbacks %ld allocations %ld releases %ld mappings %ld\n",
                 callbacks.load(), allocations.load(), releases.load(), mappings.load());
    std::fclose(file);
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int jack_set_process_callback(jack_client_t* client,
                                                                     JackProcessCallback callback,
                                                                     void* argument) {
  using Set = int (*)(jack_client_t*, JackProcessCallback, void*);
  // Resolved once, on the first registration.
  static const Set real = next<Set>("jack_set_process_callback");
  programCallback = callback;
  // libjack is handed countingCallback with the program's own argument, which countingCallback
  // passes through unchanged.
  return real(client, countingCallback, argument);
}

__attribute__((visibility("default"))) void* malloc(size_t size) noexcept {
  countAllocation();
  return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) noexcept {
  countAllocation();
  return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void* realloc(void* block, size_t size) noexcept {
  countAllocation();
  return __libc_realloc(block, size);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) noexcept {
  countAllocation();
  return __libc_memalign(alignment, size);
}

// Forwarded to memalign, since the declared glibc entries include no aligned_alloc.
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) noexcept {
  countAllocation();
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** block, size_t alignment,
                                                          size_t size) noexcept {
  countAllocation();
  *block = __libc_memalign(alignment, size);
  // Returns 0 on success and ENOMEM when memalign gives null.
  return *block != nullptr ? 0 : ENOMEM;
}

__attribute__((visibility("default"))) void free(void* block) noexcept {
  // free(nullptr) is not counted as a release.
  if (inCallback && block != nullptr) ++releases;
  __libc_free(block);
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int protection,
                                                  int flags, int file, off_t offset) noexcept {
  using Map = void* (*)(void*, size_t, int, int, int, off_t);
  static const Map real = next<Map>("mmap");
  // Maps and unmaps share one counter, mappings.
  if (inCallback) ++mappings;
  return real(address, length, protection, flags, file, offset);
}

__attribute__((visibility("default"))) int munmap(void* address, size_t length) noexcept {
  using Unmap = int (*)(void*, size_t);
  static const Unmap real = next<Unmap>("munmap");
  if (inCallback) ++mappings;
  return real(address, length);
}

}  // extern "C"

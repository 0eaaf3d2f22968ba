/*
 * Maps anonymous pages for the channel pointers plus one guard page made inaccessible, and places
 * the array so its last pointer ends where the guard begins.
 */
#include "pin_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace vstrender {

PinArray::PinArray(int pinCount) : count(pinCount) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = static_cast<size_t>(pinCount) * sizeof(float*);
  // With 4096-byte pages and 3 pins of 8 bytes, 24 bytes need one page, the mapping is 8192 bytes,
  // and the pins start 24 bytes before the guard.
  const size_t usablePages = (bytes + page - 1) / page;
  mappingSize = (usablePages + 1) * page;
  mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  char* guard = static_cast<char*>(mapping) + usablePages * page;
  if (mprotect(guard, page, PROT_NONE) != 0) {
    munmap(mapping, mappingSize);
    throw std::bad_alloc();
  }
  pins = reinterpret_cast<float**>(guard - bytes);
}

PinArray::~PinArray() { munmap(mapping, mappingSize); }

}  // namespace vstrender

// Counts the calls that map or unmap memory made through the C library by
// the test program and the instrument inside it, where the C library lets a
// program put its own functions in front of its own (glibc on Linux).
#pragma once

namespace counted_mapping {

// False where the calls cannot be counted; the count then stays 0.
constexpr bool kCounted =
#if defined(__linux__) && defined(__GLIBC__)
    true;
#else
    false;
#endif

// mmap, mmap64 and munmap calls since the program started.
long mappingCalls();

}  // namespace counted_mapping

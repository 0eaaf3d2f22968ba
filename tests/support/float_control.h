// The floating-point control register a host sets and a plug-in must give
// back exactly: MXCSR on x86, FPCR on 64-bit ARM. Elsewhere there is none
// that the tests know.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace float_control {

#if defined(__SSE2__)
constexpr bool kHasControlRegister = true;
inline unsigned readControl() { return _mm_getcsr(); }
inline void writeControl(unsigned control) { _mm_setcsr(control); }

// MXCSR: round to nearest, every exception masked, no flushing, no flags.
constexpr unsigned kPlainControl = 0x1F80u;
constexpr unsigned kFlushModes = 0x8040u;
constexpr unsigned kUpward = 0x4000u, kDownward = 0x2000u, kTowardZero = 0x6000u;
// Flush-to-zero is bit 15, rounding bits 13-14, exception masks bits 7-12,
// denormals-are-zero bit 6. Bits 0-5 are the sticky exception flags, a
// record of what any float arithmetic met rather than a setting.
constexpr unsigned kControlBits = 0xFFC0u;
#elif defined(__aarch64__)
constexpr bool kHasControlRegister = true;
inline unsigned readControl() {
  uint64_t control;
  asm volatile("mrs %0, fpcr" : "=r"(control));
  return static_cast<unsigned>(control);
}
inline void writeControl(unsigned control) {
  asm volatile("msr fpcr, %0" : : "r"(uint64_t{control}));
}

// FPCR: round to nearest, no flushing, NaNs propagated.
constexpr unsigned kPlainControl = 0;
constexpr unsigned kFlushModes = 1u << 24;
constexpr unsigned kUpward = 1u << 22, kDownward = 2u << 22, kTowardZero = 3u << 22;
// FPCR holds settings only; its flags live in another register.
constexpr unsigned kControlBits = 0xFFFFFFFFu;
#else
constexpr bool kHasControlRegister = false;
inline unsigned readControl() { return 0; }
inline void writeControl(unsigned) {}
constexpr unsigned kPlainControl = 0, kFlushModes = 0, kUpward = 0, kDownward = 0, kTowardZero = 0;
constexpr unsigned kControlBits = 0;
#endif

}  // namespace float_control

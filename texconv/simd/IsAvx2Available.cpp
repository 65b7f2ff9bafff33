// Run-time processor test for AVX2: the processor must report the
// instructions, and the operating system must save the 256-bit registers
// across context switches (it says so through XGETBV), or AVX2 code would
// fault or lose register contents.
#include "texconv/simd/ProcessorFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace texconv {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr unsigned kOsSavesExtendedStateBit = 1u << 27;  // CPUID 1, ECX: OSXSAVE
constexpr unsigned kAvxBit = 1u << 28;                   // CPUID 1, ECX
constexpr unsigned kAvx2Bit = 1u << 5;                   // CPUID 7.0, EBX
constexpr unsigned kSseAndAvxState = 0x6;                // XCR0: XMM and YMM state

unsigned long long ExtendedControlRegister0()
{
    unsigned low = 0;
    unsigned high = 0;
    // XGETBV with ECX = 0, spelled as bytes so that no -mxsave is needed.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

}  // namespace

bool IsAvx2Available()
{
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    const unsigned required = kOsSavesExtendedStateBit | kAvxBit;
    if ((ecx & required) != required) {
        return false;
    }
    if ((ExtendedControlRegister0() & kSseAndAvxState) != kSseAndAvxState) {
        return false;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    return (ebx & kAvx2Bit) != 0;
}

#else

bool IsAvx2Available() { return false; }

#endif

}  // namespace texconv

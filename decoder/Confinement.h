// The limits and the system call filter the decoder helper puts on itself
// before it reads any byte of its input.
#pragma once

#include <cstdint>

#include "DecodeProtocol.h"

// Bytes of address space a decode may use beyond its pixels (code, libraries,
// the readers' own tables), and its pixel allowance per pixel of the
// declared size, by requested layout: room for the image as loaded and its
// converted copy.
constexpr uint64_t kBaseAddressSpace = uint64_t{256} << 20;
constexpr uint64_t kRgb24BytesPerPixel = 22;   // up to 16 loaded (RGBAF), 3 converted, the readers' buffers
constexpr uint64_t kNativeBytesPerPixel = 28;  // up to 12 loaded (RGBF), 16 converted (RGBAF)
inline uint64_t BytesPerPixelFor(PixelLayout layout)
{
    return layout == PixelLayout::Native ? kNativeBytesPerPixel : kRgb24BytesPerPixel;
}
constexpr uint64_t kMaxDeclaredPixels = uint64_t{kMaxImageSide} * kMaxImageSide;

// Address space for an image of that many pixels, capped at the allowance of
// the largest accepted image (pixels above kMaxDeclaredPixels count as that).
uint64_t AddressSpaceFor(uint64_t bytesPerPixel, uint64_t pixels);

// Sets the resource limits: address space (the layout's cap), CPU time, no file
// creation or growth, few descriptors, no core file. Also asks for SIGKILL
// when the starting process goes. False when a limit cannot be set.
// requestedCpuSeconds (the value of DECODE_CPU_SECONDS_VARIABLE, or null)
// lowers the CPU limit when it is whole seconds below it; it never raises it.
bool SetResourceLimits(uint64_t bytesPerPixel, const char* requestedCpuSeconds);

// Lowers the address space limit to what an image of that many pixels needs.
void LowerAddressSpace(uint64_t bytesPerPixel, uint64_t pixels);

// Installs the system call filter: from then on the process can read and
// write its open descriptors, manage its memory and end. Opening files fails
// with EACCES; anything else (sockets, exec, new processes or threads, ...)
// kills it. False when the filter cannot be installed.
bool InstallSyscallFilter();

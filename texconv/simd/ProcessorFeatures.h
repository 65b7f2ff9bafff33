// Run-time tests of the processor's instruction sets, behind the codecs'
// "UseSSE2" and "UseAVX2" settings.
#pragma once

namespace texconv {

// True when the processor executes SSE2 instructions.
bool IsSse2Available();

// True when the processor executes AVX2 instructions and the operating system
// keeps their registers.
bool IsAvx2Available();

}  // namespace texconv

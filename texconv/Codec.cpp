#include "texconv/Codec.h"

namespace texconv {

bool Codec::SetFloatParameter(const char*, float) { return false; }
bool Codec::SetBoolParameter(const char*, int32_t) { return false; }
bool Codec::GetFloatParameter(const char*, float*) { return false; }
bool Codec::GetBoolParameter(const char*, int32_t*) { return false; }
CodecKind Codec::GetKind() { return kind; }

}  // namespace texconv

#include "texconv/Codec.h"

namespace texconv {

// No block codec exists yet.
Codec* CreateCodec(CodecKind) { return nullptr; }

}  // namespace texconv

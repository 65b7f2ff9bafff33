// The factory of block codecs, keyed by CodecKind.
#include <new>

#include "texconv/Codec.h"
#include "texconv/codecs/BC1Codec.h"

namespace texconv {

Codec* CreateCodec(CodecKind kind)
{
    switch (kind) {
    case 2:
        return new (std::nothrow) BC1Codec();
    default:
        return nullptr;
    }
}

}  // namespace texconv

#include "texconv/astc/AstcContext.h"

#include "texconv/astc/AstcFootprint.h"

namespace texconv {
namespace {

// The -hdr formats use the profile of HDR colour with LDR alpha: alpha in
// textures is mostly coverage between 0 and 1, which LDR endpoints keep
// exact at 0 and 1, where HDR alpha endpoints would round opaque alpha off
// 1.0. The -hdr-alpha formats are for alpha that holds HDR values.
astcenc_profile ProfileOf(int kind)
{
    switch (kind) {
    case AstcSrgb: return ASTCENC_PRF_LDR_SRGB;
    case AstcHdr: return ASTCENC_PRF_HDR_RGB_LDR_A;
    case AstcHdrAlpha: return ASTCENC_PRF_HDR;
    default: return ASTCENC_PRF_LDR;
    }
}

}  // namespace

AstcContext::AstcContext(int32_t format, float quality, unsigned threads, bool decompressOnly)
{
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    int kind = AstcLdr;
    if (!GetAstcFootprint(format, &blockWidth, &blockHeight, &kind) || threads == 0) return;
    astcenc_config config{};
    // An encoding context never decodes: astcenc then builds only the tables
    // its effort searches, which makes the context several times quicker to
    // make (a few milliseconds for every level of a mipmap chain otherwise)
    // and gives the same blocks.
    const unsigned flags = decompressOnly ? ASTCENC_FLG_DECOMPRESS_ONLY : ASTCENC_FLG_SELF_DECOMPRESS_ONLY;
    if (astcenc_config_init(ProfileOf(kind), blockWidth, blockHeight, 1, quality, flags, &config) !=
        ASTCENC_SUCCESS) {
        return;
    }
    astcenc_context* made = nullptr;
    if (astcenc_context_alloc(&config, threads, &made) == ASTCENC_SUCCESS) context = made;
}

AstcContext::~AstcContext()
{
    if (context != nullptr) astcenc_context_free(context);
}

}  // namespace texconv

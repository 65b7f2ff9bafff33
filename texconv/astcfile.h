/* texconv: the .astc file of Arm's astcenc, written and read.
 * C-compatible public interface.
 *
 * The file is a 16-byte header followed by the blocks, 16 bytes each, in
 * rows from the top, left to right (and slices front to back): for a 2D
 * texture exactly the library's packed layout (Pitch 0) of the ASTC format.
 * The header holds the magic 0x5CA1AB13 (little-endian), the block width,
 * height and depth (one byte each) and the texture's width, height and
 * depth (24-bit little-endian each). It does not say whether the blocks are
 * LDR, sRGB, HDR or HDR with HDR alpha: the reader of a file must know.
 *
 * No call allocates memory, prints or keeps state; every input may be
 * hostile. */
#ifndef TEXCONV_ASTCFILE_H
#define TEXCONV_ASTCFILE_H

#include "texconv/texconv.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ASTC_FILE_HEADER_SIZE 16u
#define ASTC_FILE_MAGIC 0x5CA1AB13u
#define ASTC_FILE_MAX_SIDE 0xFFFFFFu /* sides are stored in 24 bits */

typedef enum AstcFileResult {
    AstcFileOk = 0,
    AstcFileBadArgument = 1,  /* a null pointer, a wrong StructSize or a buffer too small */
    AstcFileBadFormat = 2,    /* writing: the format is not an ASTC format */
    AstcFileBadSize = 3,      /* writing: a side is 0 or above ASTC_FILE_MAX_SIDE */
    AstcFileTruncated = 4,    /* the file ends in the header or before its last block */
    AstcFileNotAstc = 5,      /* the file does not start with the magic */
    AstcFileBadFootprint = 6, /* the block dimensions are no ASTC footprint */
    AstcFileZeroSide = 7,     /* the header gives a side of 0 */
    AstcFileTrailingData = 8  /* bytes follow the last block (*info is filled in all the same) */
} AstcFileResult;

/* A short English message for an AstcFileResult (never NULL). */
TEXCONV_API const char* GetAstcFileResultMessage(int32_t result);

/* Writes the 16-byte header of a width x height texture of an ASTC format
 * (depth 1) into buffer, which holds bufferSize bytes. The blocks, as the
 * library holds them packed, follow it directly. */
TEXCONV_API AstcFileResult WriteAstcFileHeader(int32_t format, uint32_t width, uint32_t height, uint8_t* buffer,
                                               uint32_t bufferSize);

/* What ReadAstcFileInfo found. StructSize must be sizeof(AstcFileInfo). */
typedef struct AstcFileInfo {
    uint32_t StructSize;
    uint32_t BlockWidth;
    uint32_t BlockHeight;
    uint32_t BlockDepth;
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
    /* The LDR TextureFormat of the footprint (add 1 for its sRGB format, 2
     * for its HDR one; its HDR-alpha one is FormatASTC4x4HDRAlpha +
     * (Format - FormatASTC4x4) / 3); -1 for a 3D footprint or a depth above
     * 1, which the library does not convert. */
    int32_t Format;
    uint64_t DataOffset;    /* where the blocks start: ASTC_FILE_HEADER_SIZE */
    uint64_t DataSize;      /* bytes of blocks the header calls for */
    uint64_t TrailingSize;  /* bytes after them (AstcFileTrailingData) */
} AstcFileInfo;

/* Parses the .astc file of size bytes at data and checks every header field
 * against the file's length. On AstcFileOk (and AstcFileTrailingData) the
 * blocks lie inside the file; on any other result *info is cleared except
 * StructSize (and Format, which is -1). */
TEXCONV_API AstcFileResult ReadAstcFileInfo(const uint8_t* data, uint64_t size, AstcFileInfo* info);

#ifdef __cplusplus
}
#endif

#endif /* TEXCONV_ASTCFILE_H */

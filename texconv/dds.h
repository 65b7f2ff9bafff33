/* texconv: the DDS container, written and read. C-compatible public interface.
 *
 * Writing: describe the texture in a DdsWriteDesc, let WriteDdsHeader put the
 * header into a buffer, then append every level, largest first, each passed
 * through WriteDdsLevel (which turns the library's layout into the stored one;
 * for all formats but FormatBC5GR it is a plain copy).
 *
 * Reading: ReadDdsInfo parses a whole file held in memory and checks every
 * field against the file's length; ReadDdsLevel copies one level out in the
 * library's layout, ready for ConvertTexture. No call allocates memory,
 * prints or keeps state; every input may be hostile. */
#ifndef TEXCONV_DDS_H
#define TEXCONV_DDS_H

#include "texconv/texconv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "DDS " plus the 124-byte header; the DX10 extension adds 20 bytes. */
#define DDS_HEADER_SIZE 128u
#define DDS_DX10_HEADER_SIZE 148u
#define DDS_MAX_HEADER_SIZE DDS_DX10_HEADER_SIZE

/* Level count of a full chain for 32-bit sides, down to 1x1. */
#define DDS_MAX_LEVELS 32u

/* Tag words: a writer may record up to DDS_MAX_TAG_WORDS words of its own in
 * the header's reserved1 area (eleven words, header offsets 28 to 71). The
 * area then holds DDS_TAG_MAGIC ("TXCV" in file order) in reserved1[0], the
 * word count in reserved1[1] and the words in reserved1[2] onwards;
 * reserved1[9] and [10] stay 0, as NVIDIA's tools sign their files there.
 * Other readers ignore the area. */
#define DDS_TAG_MAGIC 0x56435854u
#define DDS_MAX_TAG_WORDS 7u

/* DdsInfo.Conversion: what ReadDdsLevel does to the stored bytes of an
 * uncompressed 8-bit file to give FormatRGBA8 (0: copied as stored). */
#define DDS_CONVERT_SWAP_RED_BLUE 0x1u /* stored red first (R8G8B8A8, A8B8G8R8 masks) */
#define DDS_CONVERT_SET_OPAQUE 0x2u    /* stored without alpha (X8R8G8B8): alpha set to 255 */

/* DdsWriteDesc.Flags and DdsInfo.Flags. */
#define DDS_FLAG_SRGB 0x1u          /* colour is sRGB (written as a DX10 _SRGB format) */
#define DDS_FLAG_NORMAL_MAP 0x2u    /* the pixel format's normal-map flag is set */
#define DDS_FLAG_PREMULTIPLIED 0x4u /* read only: DXT2/DXT4, or DX10 alpha mode 2 */
#define DDS_FLAG_DX10 0x8u          /* read only: the file has the DX10 extension header */
#define DDS_FLAG_TAG 0x10u          /* read only: the tag area holds our tag words */

typedef enum DdsResult {
    DdsOk = 0,
    DdsBadArgument = 1,       /* a null pointer, a wrong StructSize or a buffer too small */
    DdsBadFormat = 2,         /* writing: the format or flags cannot be written */
    DdsBadSize = 3,           /* writing: a side is 0, or the level count is 0 or above the full chain */
    DdsTooLarge = 4,          /* a level's data does not fit in 32 bits */
    DdsTruncated = 5,         /* the file ends before its header or its levels */
    DdsNotDds = 6,            /* the file does not start with "DDS " */
    DdsDamagedHeader = 7,     /* header or pixel format size wrong, a side 0, too many levels */
    DdsUnsupportedFormat = 8, /* a FourCC, DXGI format or pixel layout this module does not read */
    DdsUnsupportedKind = 9    /* a volume, cube map or texture array */
} DdsResult;

/* A short English message for a DdsResult (never NULL). */
TEXCONV_API const char* GetDdsResultMessage(int32_t result);

/* floor(log2(max(width, height))) + 1, the level count of a full chain to 1x1;
 * 0 when a side is 0. */
TEXCONV_API uint32_t GetDdsFullLevelCount(uint32_t width, uint32_t height);

/* The texture to write. StructSize must be sizeof(DdsWriteDesc). */
typedef struct DdsWriteDesc {
    uint32_t StructSize;
    uint32_t Width;
    uint32_t Height;
    uint32_t LevelCount;       /* 1 .. GetDdsFullLevelCount(Width, Height) */
    int32_t Format;            /* a TextureFormat, as the levels are held in the library */
    uint32_t Flags;            /* DDS_FLAG_SRGB; DDS_FLAG_NORMAL_MAP is implied for two-channel formats */
    uint32_t TagWordCount;     /* 0 .. DDS_MAX_TAG_WORDS; 0 writes no tag */
    const uint32_t* TagWords;  /* TagWordCount words (may be NULL when 0) */
} DdsWriteDesc;

/* Writes the header for desc into buffer (bufferSize bytes, at least
 * DDS_MAX_HEADER_SIZE is always enough) and stores its length in *headerSize.
 * The levels' data follows it directly. */
TEXCONV_API DdsResult WriteDdsHeader(const DdsWriteDesc* desc, uint8_t* buffer, uint32_t bufferSize,
                                     uint32_t* headerSize);

/* Copies size bytes of one level of the given format from source to target,
 * turning the library's layout into the one the file stores. target may equal
 * source. FormatBC5GR is stored as standard BC5 (the two halves of every block
 * exchanged); every other format is stored as the library holds it. */
TEXCONV_API DdsResult WriteDdsLevel(int32_t format, const uint8_t* source, uint8_t* target, uint32_t size);

/* One level as found in the file. */
typedef struct DdsLevelInfo {
    uint32_t Width;
    uint32_t Height;
    uint64_t Offset; /* from the start of the file */
    uint32_t Size;   /* bytes of the level in the file (and in the library's layout) */
} DdsLevelInfo;

/* What ReadDdsInfo found. StructSize must be sizeof(DdsInfo). */
typedef struct DdsInfo {
    uint32_t StructSize;
    uint32_t Width;
    uint32_t Height;
    uint32_t LevelCount;
    int32_t Format;        /* the TextureFormat ReadDdsLevel delivers */
    uint32_t Flags;        /* DDS_FLAG_... */
    uint32_t FourCC;       /* the pixel format's FourCC as stored, 0 when it has none */
    uint32_t SwizzleCode;  /* for FourCC files: the bit-count word (a swizzle code such as "xGxR"), else 0 */
    uint32_t DxgiFormat;   /* from the DX10 header, 0 without one */
    uint32_t Conversion;   /* DDS_CONVERT_... */
    uint32_t HeaderSize;   /* where the first level starts */
    uint32_t TagWordCount; /* our tag words, when DDS_FLAG_TAG is set */
    uint32_t TagWords[DDS_MAX_TAG_WORDS];
    DdsLevelInfo Levels[DDS_MAX_LEVELS];
} DdsInfo;

/* Parses the DDS file of size bytes at data. On DdsOk every level lies
 * inside the file; on an error *info is cleared except StructSize. */
TEXCONV_API DdsResult ReadDdsInfo(const uint8_t* data, uint64_t size, DdsInfo* info);

/* Where a file failed the checks of ReadDdsInfoDetailed, for messages that
 * say what is wrong. StructSize must be sizeof(DdsDamage). */
#define DDS_DAMAGE_NONE 0u              /* no damage found (or the result says enough) */
#define DDS_DAMAGE_HEADER_CUT 1u        /* the file ends in the header: Found of Expected bytes */
#define DDS_DAMAGE_HEADER_SIZE 2u       /* the header size field is Found, not Expected (124) */
#define DDS_DAMAGE_PIXEL_FORMAT_SIZE 3u /* the pixel format size field is Found, not Expected (32) */
#define DDS_DAMAGE_ZERO_SIDE 4u         /* a side is 0 */
#define DDS_DAMAGE_LEVEL_COUNT 5u       /* the level count is Found, above the Expected full chain */
#define DDS_DAMAGE_LEVEL_TOO_LARGE 6u   /* level Level's data does not fit in 32 bits */
#define DDS_DAMAGE_LEVEL_CUT 7u         /* level Level: Found of its Expected bytes present */
#define DDS_DAMAGE_FOURCC 8u            /* unsupported FourCC Found (swizzle word Expected) */
#define DDS_DAMAGE_DXGI_FORMAT 9u       /* unsupported DXGI format Found */
#define DDS_DAMAGE_PIXEL_LAYOUT 10u     /* unsupported masks; Found is the bit count */

typedef struct DdsDamage {
    uint32_t StructSize;
    uint32_t Part;     /* DDS_DAMAGE_... */
    uint32_t Level;    /* for the level parts */
    uint64_t Expected;
    uint64_t Found;
    /* What the header says, as far as it was read before the failure:
     * the sides (0 when not read) and the format (-1 when not read). */
    uint32_t Width;
    uint32_t Height;
    int32_t Format;
} DdsDamage;

/* ReadDdsInfo, and on an error the details in *damage (which may be NULL;
 * cleared to DDS_DAMAGE_NONE first). */
TEXCONV_API DdsResult ReadDdsInfoDetailed(const uint8_t* data, uint64_t size, DdsInfo* info, DdsDamage* damage);

/* Copies level `level` of a file parsed by ReadDdsInfo (same data and size)
 * into target (targetSize bytes, at least info->Levels[level].Size) in the
 * library's layout for info->Format. */
TEXCONV_API DdsResult ReadDdsLevel(const DdsInfo* info, const uint8_t* data, uint64_t size, uint32_t level,
                                   uint8_t* target, uint32_t targetSize);

#ifdef __cplusplus
}
#endif

#endif /* TEXCONV_DDS_H */

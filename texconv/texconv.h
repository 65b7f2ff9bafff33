/* texconv: conversion of textures between uncompressed RGBA layouts and
 * 4x4 block-compressed formats. C-compatible public interface. */
#ifndef TEXCONV_TEXCONV_H
#define TEXCONV_TEXCONV_H

#include <stdint.h>

/* Marks the functions a shared build of the library exports; everything
 * else in it is hidden. */
#if defined(__GNUC__)
#define TEXCONV_API __attribute__((visibility("default")))
#else
#define TEXCONV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum TextureFormat {
    FormatRGBA8 = 0,         /* bytes blue, green, red, alpha (word 0xAARRGGBB) */
    FormatRGBA16 = 1,        /* unsigned 16-bit channels, red first */
    FormatRGBAFloat = 2,     /* 32-bit float channels, red first */
    FormatBC1 = 3,
    FormatBC2 = 4,
    FormatBC3 = 5,
    FormatBC3xGBR = 6,
    FormatBC3RxBG = 7,
    FormatBC3RBxG = 8,
    FormatBC3xRBG = 9,
    FormatBC3RGxB = 10,
    FormatBC3xGxR = 11,
    FormatBC4 = 12,
    FormatBC5GR = 13,
    FormatBC5RG = 14,
    FormatBC3TwoChannel = 15,
    FormatBC7 = 16           /* BC7 (BPTC): colour and alpha, 16 bytes per 4x4 block */
} TextureFormat;

/* One texture in memory. StructSize must be sizeof(TextureDesc). */
typedef struct TextureDesc {
    uint32_t StructSize;
    uint32_t Width;
    uint32_t Height;
    uint32_t Pitch;    /* bytes per pixel row; 0 = rows packed without gaps */
    int32_t Format;    /* a TextureFormat */
    uint32_t DataSize; /* bytes available at Data */
    uint8_t* Data;     /* owned by the caller */
} TextureDesc;

/* How hard a compressor works: normal is the default and gives every
 * format's standard result; fast trades quality for speed; best spends
 * much more time for a little more quality. Uncompressed targets ignore it. */
typedef enum ConvertQuality {
    ConvertQualityNormal = 0,
    ConvertQualityFast = 1,
    ConvertQualityBest = 2
} ConvertQuality;

/* Optional compression options. Read when StructSize is sizeof(ConvertOptions);
 * a record of the earlier size CONVERT_OPTIONS_WEIGHTS_SIZE (the fields up to
 * UseAdaptiveWeighting) is read as far as it goes, with normal quality and no
 * alpha threshold; any other StructSize makes the record ignored. */
typedef struct ConvertOptions {
    uint32_t StructSize;
    double WeightR;
    double WeightG;
    double WeightB;
    int32_t UseAdaptiveWeighting;
    int32_t Quality;        /* a ConvertQuality; other values mean normal */
    int32_t AlphaThreshold; /* BC1: 0 keeps every block opaque; 1..256: pixels whose
                               8-bit alpha is below it become the transparent colour */
} ConvertOptions;

/* The size of the record before Quality and AlphaThreshold were added. */
#define CONVERT_OPTIONS_WEIGHTS_SIZE 40u

/* Called after each row of 4x4 blocks; a result whose low byte is non-zero
 * asks the library to stop. The user words are passed through untouched. */
typedef int32_t (*ProgressProc)(float percent, uintptr_t user1, uintptr_t user2);

typedef enum ConvertResult {
    ConvertOk = 0,
    ConvertCancelled = 1,
    ConvertBadSource = 2,
    ConvertBadTarget = 3,
    ConvertBadSourceFormat = 4,
    ConvertBadTargetFormat = 5,
    ConvertSizeMismatch = 6,
    ConvertUnsupported = 7,
    ConvertFailed = 8
} ConvertResult;

/* Bytes a texture of this description occupies; 0 when the description is
 * unusable or its size does not fit in 32 bits. */
TEXCONV_API uint32_t GetTextureDataSize(const TextureDesc* desc);

TEXCONV_API ConvertResult ConvertTexture(const TextureDesc* source, const TextureDesc* destination,
                                         const ConvertOptions* options, ProgressProc progress,
                                         uintptr_t user1, uintptr_t user2);

#ifdef __cplusplus
}
#endif

#endif /* TEXCONV_TEXCONV_H */

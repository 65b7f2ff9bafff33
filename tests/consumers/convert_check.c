/* A program outside the project that uses the installed library: it
 * compresses an 8x8 gradient to BC1 and checks the blocks. */
#include <texconv/texconv.h>

#include <stdio.h>
#include <string.h>

enum { Side = 8 };

/* The library's BC1 blocks of that gradient, the same on every machine. */
static const uint8_t ExpectedBlocks[32] = {
    0x93, 0x61, 0x9f, 0x01, 0x2d, 0x2d, 0x2d, 0x2d,
    0x84, 0xd9, 0x8f, 0x81, 0x2d, 0x2d, 0x2d, 0x2d,
    0x73, 0x65, 0x9f, 0x05, 0x2d, 0x2d, 0x2d, 0x2d,
    0x64, 0xdd, 0x8f, 0x85, 0x2d, 0x2d, 0x2d, 0x2d,
};

int main(void)
{
    uint8_t pixels[Side * Side * 4];
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            uint8_t* p = pixels + (y * Side + x) * 4; /* blue, green, red, alpha */
            p[0] = (uint8_t)(255 - x * 32);
            p[1] = (uint8_t)(y * 32);
            p[2] = (uint8_t)(x * 32);
            p[3] = 255;
        }
    }
    uint8_t blocks[sizeof ExpectedBlocks];
    TextureDesc source = {sizeof(TextureDesc), Side, Side, 0, FormatRGBA8, sizeof pixels, pixels};
    TextureDesc target = {sizeof(TextureDesc), Side, Side, 0, FormatBC1, sizeof blocks, blocks};
    if (GetTextureDataSize(&target) != sizeof blocks) {
        fprintf(stderr, "convert_check: BC1 size of 8x8 is %u, not %u\n",
                (unsigned)GetTextureDataSize(&target), (unsigned)sizeof blocks);
        return 1;
    }
    ConvertResult result = ConvertTexture(&source, &target, NULL, NULL, 0, 0);
    if (result != ConvertOk) {
        fprintf(stderr, "convert_check: ConvertTexture failed with result %d\n", (int)result);
        return 1;
    }
    if (memcmp(blocks, ExpectedBlocks, sizeof blocks) != 0) {
        fprintf(stderr, "convert_check: the BC1 blocks differ from the expected ones:\n");
        for (size_t i = 0; i < sizeof blocks; ++i)
            fprintf(stderr, "0x%02x,%s", blocks[i], i % 8 == 7 ? "\n" : " ");
        return 1;
    }
    puts("convert_check: BC1 blocks as expected");
    return 0;
}

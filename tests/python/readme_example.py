import numpy
import texconv

# A 64x64 RGBA gradient: rows, columns, channels red, green, blue, alpha.
y, x = numpy.mgrid[0:64, 0:64]
pixels = numpy.stack([x * 4, y * 4, 255 - x * 4, numpy.full_like(x, 255)], axis=-1).astype(numpy.uint8)

blocks = texconv.compress(pixels, "bc1")                  # numpy uint8 array, 2048 bytes
assert blocks.size == texconv.data_size(64, 64, texconv.Format.BC1)
decoded = texconv.decompress(blocks, 64, 64, "bc1")      # (64, 64, 4) uint8, RGBA
print("largest error:", numpy.abs(decoded.astype(int) - pixels).max())

# Every level of a mipmap chain into one DDS file, and back.
levels = [pixels[::2 ** i, ::2 ** i] for i in range(7)]  # 64x64 down to 1x1
texconv.dds.write("gradient.dds", levels, texconv.Format.BC3)
texture = texconv.dds.read("gradient.dds")
print(texture.width, texture.height, texture.format.short_name, len(texture.levels), "levels")

try:
    texconv.compress(pixels, "bc1", progress=lambda percent: percent >= 50)
except texconv.CancelledError as error:
    print("stopped:", error)

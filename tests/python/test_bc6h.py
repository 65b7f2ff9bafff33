"""BC6H and half floats from Python: float16 arrays in and out, DDS files of
texconv read back by Pillow (which decodes BC6H to 8 bits, truncating)."""

import numpy
import pytest
from PIL import Image

import texconv

# The low bits of the first byte of each mode: two bits for modes 1 and 2,
# five for the others.
MODES = [(0x00, 2), (0x01, 2)] + [(value, 5) for value in (0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x1E,
                                                             0x03, 0x07, 0x0B, 0x0F)]
UNTRANSFORMED = {0x1E, 0x03}


def random_blocks(rng, mode, bits, count):
    blocks = rng.integers(0, 256, (count, 16), dtype=numpy.uint8)
    mask = (1 << bits) - 1
    blocks[:, 0] = (blocks[:, 0] & ~mask & 0xFF) | mode
    return blocks


def pillow_pixels(path):
    with Image.open(path) as image:
        return numpy.asarray(image.convert("RGB")).astype(int)


def write_blocks(path, blocks, width, height, format):
    level = texconv.dds.Level(width, height, texconv.Format[format.upper().replace("-", "_")], blocks.reshape(-1))
    texconv.dds.write(path, [level], format)


def unit_blocks(rng, mode, bits, is_signed, wanted=64):
    """Random blocks of one mode, chosen so that most of their values lie
    inside 0..1, where 8 bits show differences (outside, both clamp)."""
    format = "bc6h-sf" if is_signed else "bc6h"
    chosen = []
    for _ in range(40):
        blocks = random_blocks(rng, mode, bits, 4096)
        values = texconv.decompress(blocks, 4 * len(blocks), 4, format, numpy.float32)[..., :3]
        values = values.reshape(4, len(blocks), 4, 3).transpose(1, 0, 2, 3).reshape(len(blocks), -1)
        inside = ((values > 0.02) & (values < 0.98)).mean(axis=1)
        chosen.extend(blocks[inside >= 0.3])
        if len(chosen) >= wanted:
            break
    assert len(chosen) >= wanted
    return numpy.array(chosen[:wanted])


@pytest.mark.parametrize("mode,bits", MODES, ids=lambda m: hex(m) if m > 5 or m < 2 else str(m))
def test_pillow_reads_every_unsigned_mode_as_texconv_decodes_it(tmp_path, mode, bits):
    blocks = unit_blocks(numpy.random.default_rng(mode), mode, bits, False)
    width = 4 * len(blocks)
    path = tmp_path / "modes.dds"
    # One block row: block i is columns 4i to 4i + 3.
    write_blocks(path, blocks, width, 4, "bc6h")
    ours = texconv.decompress(blocks, width, 4, "bc6h", numpy.uint8)[..., :3].astype(int)
    assert numpy.abs(pillow_pixels(path) - ours).max() <= 1


@pytest.mark.parametrize("mode", sorted(UNTRANSFORMED) + [0x0F])
def test_pillow_reads_signed_blocks_as_texconv_decodes_them(tmp_path, mode):
    # Pillow does not sign-extend the sum of a transformed mode's base and
    # difference, so it agrees only where no sum is negative: modes stored
    # without differences, and sixteen-bit mode 14.
    blocks = unit_blocks(numpy.random.default_rng(mode), mode, 5, True)
    width = 4 * len(blocks)
    path = tmp_path / "signed.dds"
    write_blocks(path, blocks, width, 4, "bc6h-sf")
    ours = texconv.decompress(blocks, width, 4, "bc6h-sf", numpy.uint8)[..., :3].astype(int)
    assert numpy.abs(pillow_pixels(path) - ours).max() <= 1


@pytest.mark.parametrize("format", ["bc6h", "bc6h-sf"])
def test_pillow_reads_encoded_images(tmp_path, format):
    y, x = numpy.mgrid[0:36, 0:52]
    pixels = numpy.ones((36, 52, 4), numpy.float16)
    pixels[..., 0] = x / 51
    pixels[..., 1] = (y / 35) ** 2
    pixels[..., 2] = 0.5 + 0.5 * numpy.sin(x * 0.3 + y * 0.2)
    path = tmp_path / "encoded.dds"
    texconv.dds.write(path, [pixels], format)
    texture = texconv.dds.read(path)
    assert texture.format.short_name == format
    ours = texture.levels[0].decompress(numpy.uint8)[..., :3].astype(int)
    assert numpy.abs(pillow_pixels(path) - ours).max() <= 1


def test_float16_arrays_keep_high_dynamic_range():
    rng = numpy.random.default_rng(3)
    pixels = numpy.exp2(rng.uniform(-12, 14, (20, 28, 4))).astype(numpy.float16)
    pixels[..., 3] = 1
    assert numpy.array_equal(texconv.decompress(texconv.compress(pixels, "rgba16f"), 28, 20, "rgba16f", numpy.float16),
                             pixels)
    sun = numpy.full((8, 8, 4), 0.01, numpy.float16)
    sun[2:6, 2:6, :3] = 50000
    sun[..., 3] = 1
    for quality in ("fast", "normal", "best"):
        back = texconv.decompress(texconv.compress(sun, texconv.Format.BC6H, quality=quality), 8, 8, "bc6h",
                                  numpy.float16)
        assert back.dtype == numpy.float16
        assert numpy.allclose(back.astype(numpy.float32), sun.astype(numpy.float32), rtol=0.05)
    # The integer dtypes get high dynamic range clamped to 0..1.
    assert texconv.decompress(texconv.compress(sun, "bc6h"), 8, 8, "bc6h", numpy.uint8)[3, 3, 0] == 255
    with pytest.raises(ValueError, match="quality"):
        texconv.compress(sun, "bc6h", quality="slow")

"""Test images and conversions between dtypes and the unit scale."""

import numpy


def gradient(height, width, dtype=numpy.uint8):
    """RGBA pixels: red grows to the right, green downwards, blue falls to the right, alpha diagonally;
    smooth enough for every block format to keep it close."""
    y, x = numpy.mgrid[0:height, 0:width].astype(numpy.float64)
    unit = numpy.stack([x / max(width - 1, 1), y / max(height - 1, 1),
                        1 - x / max(width - 1, 1), (x + y) / max(width + height - 2, 1)], axis=-1)
    return to_dtype(unit, dtype)


def to_dtype(unit, dtype):
    """Values in [0, 1] in the full scale of the dtype."""
    dtype = numpy.dtype(dtype)
    if dtype in (numpy.float16, numpy.float32):
        return unit.astype(dtype)
    scale = numpy.iinfo(dtype).max
    return numpy.round(unit * scale).astype(dtype)


def to_unit(pixels):
    """Pixels of any of the four dtypes as float64 in [0, 1]."""
    if pixels.dtype in (numpy.float16, numpy.float32):
        return pixels.astype(numpy.float64)
    return pixels.astype(numpy.float64) / numpy.iinfo(pixels.dtype).max


def noise(height, width, seed=7):
    return numpy.random.default_rng(seed).integers(0, 256, (height, width, 4), dtype=numpy.uint8)

"""DDS files with every level, through the library's DDS module.

    texture = texconv.dds.read("in.dds")          # Texture(width, height, format, srgb, levels)
    pixels = texture.levels[0].decompress()        # (height, width, 4) uint8, RGBA
    texconv.dds.write("out.dds", [pixels, half, quarter], "bc3")

The levels of a file are its mipmap chain, largest first; level i has the
sides of level 0 halved i times (at least 1).
"""

import os
import secrets
from typing import List, NamedTuple

import numpy

from . import _native, Format, TexconvError, _checked_pixels, _to_format, _checked_size, compress, decompress

__all__ = ["Level", "Texture", "DdsError", "read", "write"]

_DDS_OK = 0


class DdsError(TexconvError):
    """A DDS file that cannot be read, or levels that cannot be written; `result` is the DdsResult code."""


class Level(NamedTuple):
    """One level: its sides and its data in the library's layout of the texture's format (uint8)."""
    width: int
    height: int
    format: Format
    data: numpy.ndarray

    def decompress(self, dtype=numpy.uint8):
        """The level's pixels, (height, width, 4), red, green, blue, alpha."""
        return decompress(self.data, self.width, self.height, self.format, dtype)


class Texture(NamedTuple):
    width: int
    height: int
    format: Format
    srgb: bool
    levels: List[Level]


def _raise_dds(result, path):
    raise DdsError(f"{path}: {_native.dds_result_message(result)}", result)


def read(path):
    """Reads a DDS file (a 2D texture, any level count) into a Texture."""
    with open(path, "rb") as file:
        data = file.read()
    result, texture = _native.dds_read(data)
    if result != _DDS_OK:
        _raise_dds(result, path)
    width, height, format, flags, levels = texture
    format = Format(format)
    return Texture(width, height, format, bool(flags & _native.DDS_FLAG_SRGB),
                   [Level(w, h, format, pixels) for w, h, pixels in levels])


def _level_data(level, index, width, height, format, quality):
    """The encoded data of one level given as a pixel array or as a Level."""
    if isinstance(level, Level):
        if (level.width, level.height) != (width, height):
            raise ValueError(f"level {index} is {level.width}x{level.height}, the chain needs {width}x{height}")
        if level.format != format:
            raise ValueError(f"level {index} holds {level.format.short_name}, not {format.short_name}")
        data = numpy.ascontiguousarray(level.data).reshape(-1).view(numpy.uint8)
        if data.size < _checked_size(width, height, format):
            raise ValueError(f"level {index} holds {data.size} bytes, "
                             f"a {width}x{height} {format.short_name} level takes {_checked_size(width, height, format)}")
        return data
    pixels, _ = _checked_pixels(level)
    if pixels.shape[:2] != (height, width):
        raise ValueError(f"level {index} is {pixels.shape[1]}x{pixels.shape[0]}, the chain needs {width}x{height}")
    return compress(pixels, format, quality=quality)


def write(path, levels, format, srgb=False, quality="normal"):
    """Writes the levels, largest first, as a DDS file of the format.

    Each level is a (height, width, 4) pixel array (uint8, uint16 or float32,
    compressed here) or a Level read from a file of the same format. srgb marks
    the colour as sRGB (the file then has the DX10 header); quality is the
    effort of compressing pixel arrays (see texconv.compress). The file appears
    complete or not at all: it is written under a temporary name beside it
    and renamed into place.
    """
    format = _to_format(format)
    levels = list(levels)
    if not levels:
        raise ValueError("a DDS file needs at least one level")
    first = levels[0]
    if isinstance(first, Level):
        width, height = first.width, first.height
    else:
        shape = numpy.shape(first)
        if len(shape) != 3:
            raise ValueError(f"pixels must have the shape (height, width, 4), not {shape}")
        height, width = shape[:2]
    data = [_level_data(level, i, max(1, width >> i), max(1, height >> i), format, quality)
            for i, level in enumerate(levels)]
    flags = _native.DDS_FLAG_SRGB if srgb else 0
    result, contents = _native.dds_write(width, height, format, flags, data)
    if result != _DDS_OK:
        _raise_dds(result, path)

    temporary = f"{os.fspath(path)}.{secrets.token_hex(6)}.tmp"
    try:
        with open(temporary, "xb") as file:
            file.write(contents)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise

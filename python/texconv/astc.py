""".astc files (Arm's astcenc): one 2D texture of ASTC blocks, through the library's .astc module.

    texture = texconv.astc.read("in.astc")                    # Texture(width, height, format, srgb, levels)
    pixels = texture.levels[0].decompress()                    # (height, width, 4) uint8, RGBA
    texconv.astc.write("out.astc", pixels, "astc-6x6")
    sky = texconv.astc.read("sky.astc", profile="hdr").levels[0].decompress(numpy.float32)

The file is a 16-byte header (the footprint and the sides) before the blocks
in the library's layout; it holds one image, no mipmap chain. The header does
not say how the blocks are to be decoded: read takes them for the footprint's
LDR format unless told the profile ("srgb", "hdr" or "hdr-alpha"), as
astcenc's -dl, -ds, -dh and -dH do. Volumes (3D footprints, depth above 1)
are not read.
"""

import os

import numpy

from . import _native, TexconvError, _checked_size, _to_format
from ._containers import (Level, astc_parts, checked, contents, level_data, sides, srgb_format, texture_type,
                          write_atomically)

__all__ = ["Texture", "AstcError", "PROFILES", "is_astc_file", "read", "write"]

_ASTC_BAD_FORMAT = 2
_ASTC_BAD_FOOTPRINT = 6

# Profiles and the suffix of their formats' short names.
PROFILES = {"ldr": "", "srgb": "-srgb", "hdr": "-hdr", "hdr-alpha": "-hdr-alpha"}


class AstcError(TexconvError):
    """An .astc file that cannot be read, or a texture that cannot be written; `result` is the AstcFileResult code."""


class Texture(texture_type()):
    """An .astc texture: width, height, format, srgb and levels, its one level
    in a list as the other containers give chains."""
    __slots__ = ()


def _checked(outcome, path):
    return checked(outcome, path, AstcError, _native.astc_result_message)


def is_astc_file(path):
    """Whether the file starts with the .astc magic."""
    with open(path, "rb") as file:
        return file.read(4) == _native.ASTC_FILE_MAGIC.to_bytes(4, "little")


def read(path, profile="ldr"):
    """Reads an .astc file into a Texture whose format is the footprint's in the profile:
    "ldr" (default), "srgb", "hdr" (HDR colour, LDR alpha) or "hdr-alpha"."""
    if profile not in PROFILES:
        raise ValueError(f"unknown profile {profile!r} (ldr, srgb, hdr or hdr-alpha)")
    with contents(path) as data:
        header = _checked(_native.astc_read(data), path)
        block_width, block_height, block_depth, width, height, depth, format, offset, size, _ = header
        if format < 0:
            raise AstcError(f"{os.fsdecode(path)}: a volume ({block_width}x{block_height}x{block_depth} blocks, "
                            f"depth {depth}); texconv converts 2D ASTC textures only", _ASTC_BAD_FOOTPRINT)
        blocks = numpy.frombuffer(data, numpy.uint8, count=size, offset=offset).copy()
    format = _to_format(f"astc-{block_width}x{block_height}{PROFILES[profile]}")
    return Texture(width, height, format, profile == "srgb", [Level(width, height, format, blocks)])


def _writable(format, flags):
    # Every ASTC format, each in its own form: an .astc file has no flags.
    return flags == 0 and astc_parts(format) is not None


def write(path, image, format, srgb=False, quality="normal"):
    """Writes one image of an ASTC format as an .astc file.

    image is a (height, width, 4) pixel array (uint8, uint16, float16 or
    float32, compressed here at the quality, see texconv.compress) or a Level
    of the format. srgb=True with an LDR format writes its sRGB form
    (astc-6x6 becomes astc-6x6-srgb), which decodes as sRGB; the file itself
    does not record the profile. The file appears complete or not at all.
    """
    path = os.fspath(path)
    format = srgb_format(_to_format(format), srgb, _writable, 1, "ASTC", path, AstcError, _ASTC_BAD_FORMAT)
    if astc_parts(format) is None:
        raise AstcError(f"{os.fsdecode(path)}: format {format.short_name} is no ASTC format", _ASTC_BAD_FORMAT)
    if isinstance(image, Level) and image.depth != 1:
        raise ValueError("an .astc file holds one 2D image, not a level of several slices")
    width, height, _ = sides(image, False)
    blocks = level_data(image, 0, width, height, format, 1, quality)[:_checked_size(width, height, format)]
    header = _checked(_native.astc_write_header(format, width, height), path)
    write_atomically(path, header + blocks.tobytes())

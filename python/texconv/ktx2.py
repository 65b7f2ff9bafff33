"""KTX 2.0 files (Khronos) with every level, face, layer and slice, through the library's KTX2 module.

    texture = texconv.ktx2.read("in.ktx2")        # Texture(width, height, format, srgb, levels, ...)
    pixels = texture.levels[0].decompress()        # (height, width, 4) uint8, RGBA
    texconv.ktx2.write("out.ktx2", [pixels, half, quarter], "bc7", zstd=9)
    texconv.ktx2.write("sky.ktx2", [px, nx, py, ny, pz, nz], "bc1", kind="cube")   # six chains
    header = texconv.ktx2.read_header("big.ktx2")  # sides, kind, counts and keys; no level data
    level = texconv.ktx2.read_image("big.ktx2", level=0, layer=3)   # one image only

The levels are given and returned as texconv.dds does (the same Level and
the same chains per face or layer); a KTX2 file stores each level with all
its layers, faces and slices together, which this module takes apart and
puts together. key_values holds the file's keys (str) with their values
(bytes, text with its terminating NUL); write adds KTXorientation, KTXwriter
and texconv.format itself.

read holds every level of the file at once; read_image reads one image (one
slice of one face of one layer of one level), inflating a Zstandard level
only as far as that image, so that a few megabytes that declare gigabytes
cost one image. Either refuses a read that would need more than 4 GiB.
"""

import mmap
import os
import types
from contextlib import contextmanager
from typing import Mapping, NamedTuple, Sequence

from . import _native, Format, TexconvError, _to_format
from .dds import FACES, Level, _chains, _level_data, _sides, _srgb_format, _write_atomically

__all__ = ["Texture", "Ktx2Error", "read", "read_header", "read_image", "write"]

_KTX2_OK = 0
_KTX2_BAD_ARGUMENT = 1


class Ktx2Error(TexconvError):
    """A KTX2 file that cannot be read, or levels that cannot be written; `result` is the Ktx2Result code."""


class Texture(NamedTuple):
    """A KTX2 texture. levels is the chain of the first image; images holds every
    face or layer's chain (layer by layer, each cube's faces in FACES order)."""
    width: int
    height: int
    format: Format
    srgb: bool
    levels: Sequence[Level]
    kind: str = "2d"      # "2d", "1d", "cube" or "3d"
    faces: tuple = ()     # FACES for a cube map
    layers: int = 1       # array layers (cubes of a cube array); 1 for no array
    depth: int = 1        # slices of level 0 of a volume
    images: Sequence[Sequence[Level]] = ()  # read() gives a list of lists
    supercompression: str = "none"  # "none" or "zstd"
    key_values: Mapping[str, bytes] = types.MappingProxyType({})  # read() gives a dict
    level_count: int = 1  # levels in the file (read_header gives no levels, read all of them)


def _raise_ktx2(result, path, reason=None):
    raise Ktx2Error(f"{path}: {reason or _native.ktx2_result_message(result)}", result)


@contextmanager
def _contents(path):
    """The file's bytes, mapped rather than read: only the parts used are paged in."""
    with open(path, "rb") as file:
        try:
            mapped = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        except ValueError:  # an empty file cannot be mapped
            yield b""
            return
        try:
            yield mapped
        finally:
            mapped.close()


def _checked(outcome, path):
    result, value = outcome
    if result != _KTX2_OK:
        _raise_ktx2(result, path, value)
    return value


def _texture(description, images, path):
    width, height, depth, layers, faces, format, flags, _, scheme, pairs, levels = description
    kind = "cube" if faces == 6 else "3d" if depth else "1d" if height == 0 else "2d"
    key_values = {key.decode("utf-8", "replace"): value for key, value in pairs}
    return Texture(width, max(1, height), Format(format), bool(flags & _native.KTX2_FLAG_SRGB),
                   images[0] if images else [], kind, FACES if faces == 6 else (), max(1, layers), max(1, depth),
                   images, "zstd" if scheme == 2 else "none", key_values, len(levels))


def read(path):
    """Reads a KTX2 file of any kind, level count and supercompression into a Texture, every level whole."""
    with _contents(path) as data:
        description, whole = _checked(_native.ktx2_read(data), path)
    layers, faces, format = description[3], description[4], Format(description[5])
    image_count = max(1, layers) * faces
    images = [[] for _ in range(image_count)]
    for (w, h, d, _), data in zip(description[10], whole):
        size = data.size // image_count
        for image in range(image_count):
            images[image].append(Level(w, h, format, data[image * size:(image + 1) * size], d))
    return _texture(description, images, path)


def read_header(path):
    """The Texture of a KTX2 file without its level data (levels and images empty; level_count set)."""
    with _contents(path) as data:
        return _texture(_checked(_native.ktx2_describe(data), path), [], path)


def _index(name, value, count, of):
    if isinstance(value, bool) or not isinstance(value, int) or not 0 <= value < count:
        raise IndexError(f"{name} {value!r} of {of}")


def read_image(path, level=0, layer=0, face=0, slice=0):
    """One image of a KTX2 file as a Level (depth 1): slice `slice` of face `face` (FACES order) of
    layer `layer` of level `level`. A Zstandard level is inflated only up to the end of that image."""
    with _contents(path) as data:
        description = _checked(_native.ktx2_describe(data), path)
        levels = description[10]
        _index("level", level, len(levels), f"a texture of {len(levels)} levels")
        _index("layer", layer, max(1, description[3]), f"a texture of {max(1, description[3])} layers")
        _index("face", face, description[4], f"a texture of {description[4]} faces")
        width, height, depth, _ = levels[level]
        _index("slice", slice, depth, f"a level of {depth} slices")
        pixels = _checked(_native.ktx2_read_image(data, level, layer, face, slice), path)
    return Level(width, height, Format(description[5]), pixels)


def write(path, levels, format, srgb=False, kind="2d", layers=None, zstd=None, key_values=None, quality="normal"):
    """Writes a texture of the format as a KTX2 file.

    path, levels, format, srgb, kind, layers and quality are as for
    texconv.dds.write. srgb=True with an LDR ASTC format writes its sRGB form
    (astc-6x6 becomes astc-6x6-srgb, compressed as such), as the sRGB form
    itself says sRGB. zstd: a Zstandard level (1 to 22) to compress every
    level with, or None. key_values: further keys (str) and their values
    (bytes, or str stored with a terminating NUL). The file appears complete
    or not at all.
    """
    format = _srgb_format(_to_format(format), srgb, _native.ktx2_writable, _native.KTX2_FLAG_SRGB, "KTX2",
                          os.fspath(path), Ktx2Error, _KTX2_BAD_ARGUMENT)
    chains, layer_count = _chains(levels, kind, layers)
    width, height, depth = _sides(chains[0][0], kind == "3d")
    images = [[_level_data(level, i, max(1, width >> i), max(1, height >> i), format, max(1, depth >> i), quality)
               for i, level in enumerate(chain)] for chain in chains]
    whole = [b"".join(bytes(image[i]) for image in images) for i in range(len(chains[0]))]
    if zstd is not None and (isinstance(zstd, bool) or not isinstance(zstd, int) or not 1 <= zstd <= 22):
        raise ValueError(f"zstd must be a level from 1 to 22, not {zstd!r}")
    pairs = []
    for key, value in (key_values or {}).items():
        pairs.append((key, value.encode() + b"\0" if isinstance(value, str) else bytes(value)))
    flags = _native.KTX2_FLAG_SRGB if srgb else 0
    array = layers is not None and kind != "3d"
    result, contents = _native.ktx2_write(width, 0 if kind == "1d" else height, depth if kind == "3d" else 0,
                                          layer_count if array else 0, 6 if kind == "cube" else 1, format, flags,
                                          -1 if zstd is None else zstd, whole, pairs)
    if result != _KTX2_OK:
        _raise_ktx2(result, path)
    _write_atomically(path, contents)

"""DDS files with every level, face, layer and slice, through the library's DDS module.

    texture = texconv.dds.read("in.dds")          # Texture(width, height, format, srgb, levels, ...)
    pixels = texture.levels[0].decompress()        # (height, width, 4) uint8, RGBA
    texconv.dds.write("out.dds", [pixels, half, quarter], "bc3")
    texconv.dds.write("sky.dds", [px, nx, py, ny, pz, nz], "bc1", kind="cube")   # six chains

The levels of a file are its mipmap chain, largest first; level i has the
sides of level 0 halved i times (at least 1). A cube map or an array has one
chain per image (Texture.images: the faces +X, -X, +Y, -Y, +Z, -Z of each
cube, or the layers); the levels of a volume ("3d") hold
max(1, depth >> i) slices each, and decompress to (slices, height, width, 4).
"""

import os
import secrets
from typing import NamedTuple, Sequence

import numpy

from . import _native, Format, TexconvError, _checked_pixels, _to_format, _checked_size, compress, decompress

__all__ = ["Level", "Texture", "DdsError", "FACES", "read", "write"]

_DDS_OK = 0
_DDS_BAD_FORMAT = 2


class DdsError(TexconvError):
    """A DDS file that cannot be read, or levels that cannot be written; `result` is the DdsResult code."""


class Level(NamedTuple):
    """One level: its sides and its data in the library's layout of the texture's format (uint8);
    a level of a volume holds `depth` slices back to back."""
    width: int
    height: int
    format: Format
    data: numpy.ndarray
    depth: int = 1

    def slice(self, index):
        """One slice of a volume's level, as a Level of its own."""
        if not 0 <= index < self.depth:
            raise IndexError(f"slice {index} of a level of {self.depth}")
        size = self.data.size // self.depth
        return Level(self.width, self.height, self.format, self.data[index * size:(index + 1) * size])

    def decompress(self, dtype=numpy.uint8):
        """The level's pixels, (height, width, 4), red, green, blue, alpha;
        for a level of several slices (slices, height, width, 4)."""
        if self.depth == 1:
            return decompress(self.data, self.width, self.height, self.format, dtype)
        return numpy.stack([self.slice(i).decompress(dtype) for i in range(self.depth)])


# Cube faces in file order.
FACES = ("+X", "-X", "+Y", "-Y", "+Z", "-Z")

_KINDS = {"2d": _native.DDS_KIND_2D, "1d": _native.DDS_KIND_1D, "cube": _native.DDS_KIND_CUBE,
          "3d": _native.DDS_KIND_3D}


class Texture(NamedTuple):
    """A DDS texture. levels is the chain of the first image; images holds every
    face or layer's chain (layer by layer, each cube's faces in FACES order)."""
    width: int
    height: int
    format: Format
    srgb: bool
    levels: Sequence[Level]
    kind: str = "2d"     # "2d", "1d", "cube" or "3d"
    faces: tuple = ()    # the faces a cube map holds (a legacy file may hold fewer than six)
    layers: int = 1      # array layers (cubes of a cube array)
    depth: int = 1       # slices of level 0 of a volume
    images: Sequence[Sequence[Level]] = ()  # read() gives a list of lists


def _raise_dds(result, path):
    raise DdsError(f"{path}: {_native.dds_result_message(result)}", result)


def read(path):
    """Reads a DDS file of any kind and level count into a Texture."""
    with open(path, "rb") as file:
        data = file.read()
    result, texture = _native.dds_read(data)
    if result != _DDS_OK:
        _raise_dds(result, path)
    width, height, format, flags, kind, face_mask, layers, depth, images = texture
    format = Format(format)
    images = [[Level(w, h, format, pixels, d) for w, h, d, pixels in levels] for levels in images]
    kind = next(name for name, value in _KINDS.items() if value == kind)
    faces = tuple(face for i, face in enumerate(FACES) if face_mask & (1 << i))
    return Texture(width, height, format, bool(flags & _native.DDS_FLAG_SRGB), images[0], kind, faces, layers,
                   depth, images)


def _level_data(level, index, width, height, format, depth=1, quality="normal"):
    """The encoded data of one level given as a pixel array (compressed at the
    quality) or as a Level; a volume's level as (slices, height, width, 4)
    pixels or a Level of `depth` slices."""
    if isinstance(level, Level):
        if (level.width, level.height, level.depth) != (width, height, depth):
            raise ValueError(f"level {index} is {level.width}x{level.height}x{level.depth}, "
                             f"the chain needs {width}x{height}x{depth}")
        # LDR ASTC blocks are the same in their sRGB form; only the decoding differs.
        if level.format != format and _srgb_form_of(level.format) != format:
            raise ValueError(f"level {index} holds {level.format.short_name}, not {format.short_name}")
        data = numpy.ascontiguousarray(level.data).reshape(-1).view(numpy.uint8)
        needed = _checked_size(width, height, format) * depth
        if data.size < needed:
            raise ValueError(f"level {index} holds {data.size} bytes, "
                             f"a {width}x{height}x{depth} {format.short_name} level takes {needed}")
        return data
    if depth > 1 or numpy.ndim(level) == 4:
        if numpy.ndim(level) != 4 or numpy.shape(level)[0] != depth:
            raise ValueError(f"level {index} must hold {depth} slices, (slices, height, width, 4)")
        return numpy.concatenate([_level_data(s, index, width, height, format, 1, quality) for s in level])
    pixels, _ = _checked_pixels(level)
    if pixels.shape[:2] != (height, width):
        raise ValueError(f"level {index} is {pixels.shape[1]}x{pixels.shape[0]}, the chain needs {width}x{height}")
    return compress(pixels, format, quality=quality)


def _astc_parts(format):
    """(footprint, kind) of an ASTC format's short name ("6x6", "-srgb"), or None."""
    name = format.short_name
    if not name.startswith("astc-"):
        return None
    footprint, _, kind = name[len("astc-"):].partition("-")
    return footprint, f"-{kind}" if kind else ""


def _srgb_form_of(format):
    """The sRGB form of an LDR ASTC format, itself for the others."""
    parts = _astc_parts(format)
    return _to_format(f"astc-{parts[0]}-srgb") if parts and parts[1] == "" else format


def _srgb_format(format, srgb, writable, srgb_flag, container, path, error, result):
    """The format to write for srgb: a format and its sRGB form mean the same.
    The LDR ASTC formats have sRGB forms of their own; other formats are
    flagged sRGB where the container can say so. A format the container
    cannot write at all is left to its module to refuse; one without an sRGB
    form raises error(message, result)."""
    parts = _astc_parts(format)
    if parts is not None and writable(format, 0):
        footprint, kind = parts
        if kind in ("", "-srgb"):
            return _srgb_form_of(format) if srgb else format
        if not srgb:
            return format
    elif not srgb or not writable(format, 0) or writable(format, srgb_flag):
        return format
    forms = [f.short_name for f in Format if _astc_parts(f) is None and writable(f, srgb_flag)]
    if writable(_to_format("astc-4x4-srgb"), 0):
        forms.append("the LDR ASTC formats (as astc-<footprint>-srgb)")
    listed = ", ".join(forms[:-1]) + " and " + forms[-1] if len(forms) > 1 else "".join(forms)
    raise error(f"{os.fsdecode(path)}: format {format.short_name} cannot be written with srgb=True: it has no "
                f"sRGB form in {container} files ({listed} have)", result)


def _sides(level, volume):
    """Width, height and slices of a chain's first level."""
    if isinstance(level, Level):
        return level.width, level.height, level.depth
    shape = numpy.shape(level)
    if len(shape) != (4 if volume else 3):
        raise ValueError(f"pixels must have the shape {'(slices, ' if volume else '('}height, width, 4), not {shape}")
    return (shape[-2], shape[-3], shape[0] if volume else 1)


def _chains(levels, kind, layers):
    """The chain of every face or layer the levels give for the kind, and the layer count."""
    if kind not in _KINDS:
        raise ValueError(f"unknown kind {kind!r} (2d, 1d, cube, 3d)")
    chains = [list(chain) for chain in levels] if kind == "cube" or layers is not None else [list(levels)]
    if not chains or not chains[0]:
        raise ValueError("a texture needs at least one level")
    if kind == "cube" and len(chains) % 6 != 0:
        raise ValueError(f"a cube map takes six chains per cube, not {len(chains)}")
    layer_count = len(chains) // 6 if kind == "cube" else len(chains)
    if layers is not None and layers != layer_count:
        raise ValueError(f"layers={layers}, but {layer_count} were given")
    for chain in chains:
        if len(chain) != len(chains[0]):
            raise ValueError("every face and layer needs the same number of levels")
    return chains, layer_count


def _write_atomically(path, contents):
    """Writes contents to path under a temporary name beside it, renamed into place."""
    path = os.fspath(path)
    suffix = f".{secrets.token_hex(6)}.tmp"
    temporary = path + (os.fsencode(suffix) if isinstance(path, bytes) else suffix)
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


def write(path, levels, format, srgb=False, kind="2d", layers=None, quality="normal"):
    """Writes a texture of the format as a DDS file.

    path is a str, bytes or os.PathLike path, as for open().
    For a 2D ("2d") or 1D ("1d") texture, levels is its chain, largest first;
    with layers=N (an array) a list of N chains. For a cube map ("cube"),
    levels is a list of six chains, the faces +X, -X, +Y, -Y, +Z, -Z, or of
    6 * N for an array of N cubes (layers=N). For a volume ("3d"), levels is
    its chain, level i holding max(1, depth >> i) slices.

    Each level is a (height, width, 4) pixel array ((slices, height, width, 4)
    for a volume; uint8, uint16, float16 or float32, compressed here) or a Level read
    from a file of the same format. srgb marks the colour as sRGB; quality is
    the effort of compressing pixel arrays (see texconv.compress). The file
    appears complete or not at all: it is written under a temporary name
    beside it and renamed into place.
    """
    path = os.fspath(path)
    format = _srgb_format(_to_format(format), srgb, _native.dds_writable, _native.DDS_FLAG_SRGB, "DDS", path,
                          DdsError, _DDS_BAD_FORMAT)
    chains, layer_count = _chains(levels, kind, layers)
    width, height, depth = _sides(chains[0][0], kind == "3d")
    images = [[_level_data(level, i, max(1, width >> i), max(1, height >> i), format, max(1, depth >> i), quality)
               for i, level in enumerate(chain)] for chain in chains]
    flags = _native.DDS_FLAG_SRGB if srgb else 0
    result, contents = _native.dds_write(width, height, format, flags, _KINDS[kind], layer_count, depth, images)
    if result != _DDS_OK:
        _raise_dds(result, path)
    _write_atomically(path, contents)

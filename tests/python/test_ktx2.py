"""texconv.ktx2: KTX2 files of every format and kind, read back by the package;
texconv.dds and texconv.ktx2 agree on the same levels."""

import struct

import numpy
import pytest

import texconv
from images import gradient


def chain(width, height, dtype=numpy.uint8):
    levels = []
    while True:
        levels.append(gradient(height, width, dtype))
        if width == 1 and height == 1:
            return levels
        width, height = max(1, width // 2), max(1, height // 2)


@pytest.mark.parametrize("format", list(texconv.Format), ids=lambda f: f.short_name)
def test_every_format_comes_back_exactly(tmp_path, format):
    levels = chain(20, 12)
    for zstd in (None, 5):
        texconv.ktx2.write(tmp_path / "t.ktx2", levels, format, zstd=zstd)
        texture = texconv.ktx2.read(tmp_path / "t.ktx2")
        assert (texture.width, texture.height, texture.format, texture.kind) == (20, 12, format, "2d")
        assert texture.supercompression == ("none" if zstd is None else "zstd")
        for level, pixels in zip(texture.levels, levels):
            assert numpy.array_equal(level.data, texconv.compress(pixels, format))
        assert texture.key_values["KTXwriter"].startswith(b"texconv ")


def test_kinds_hold_the_chains_texconv_dds_holds(tmp_path):
    faces = [chain(8, 8) for _ in range(6)]
    volume = [numpy.stack([gradient(max(1, 8 >> i), max(1, 8 >> i))] * max(1, 4 >> i)) for i in range(4)]
    for kind, levels, layers in (("cube", faces, None), ("2d", faces[:3], 3), ("3d", volume, None)):
        texconv.dds.write(tmp_path / "k.dds", levels, "rgba8", kind=kind, layers=layers)
        texconv.ktx2.write(tmp_path / "k.ktx2", levels, "rgba8", kind=kind, layers=layers, zstd=3)
        dds, ktx2 = texconv.dds.read(tmp_path / "k.dds"), texconv.ktx2.read(tmp_path / "k.ktx2")
        assert (ktx2.kind, ktx2.layers, ktx2.depth) == (dds.kind, dds.layers, dds.depth), kind
        assert len(ktx2.images) == len(dds.images)
        for ours, theirs in zip(ktx2.images, dds.images):
            assert [numpy.array_equal(a.data, b.data) for a, b in zip(ours, theirs)] == [True] * len(theirs)


def test_keys_srgb_and_refusals(tmp_path):
    texconv.ktx2.write(tmp_path / "s.ktx2", chain(4, 4), "bc1", srgb=True, key_values={"my.key": "value"})
    texture = texconv.ktx2.read(str(tmp_path / "s.ktx2"))
    assert texture.srgb and texture.key_values["my.key"] == b"value\0"
    with pytest.raises(ValueError):
        texconv.ktx2.write(tmp_path / "z.ktx2", chain(4, 4), "bc1", zstd=23)
    (tmp_path / "cut.ktx2").write_bytes((tmp_path / "s.ktx2").read_bytes()[:70])
    with pytest.raises(texconv.ktx2.Ktx2Error, match="cut.ktx2: file ends inside its header"):
        texconv.ktx2.read(tmp_path / "cut.ktx2")


def library_layout(pixels):
    """RGBA8 pixels as the library stores them: B, G, R, A bytes, rows packed."""
    return numpy.ascontiguousarray(pixels[..., [2, 1, 0, 3]]).reshape(-1)


@pytest.mark.parametrize("kind, images, layers, slices", [("2d", 3, 3, 1), ("cube", 6, None, 1), ("3d", 1, None, 4)])
def test_images_read_one_by_one_equal_the_whole_levels(tmp_path, kind, images, layers, slices):
    rng = numpy.random.default_rng(7)
    sides = [(8 >> i, 8 >> i, max(1, slices >> i)) for i in range(4)]
    if kind == "3d":
        given = [[rng.integers(0, 256, (d, h, w, 4), dtype=numpy.uint8) for w, h, d in sides]]
        levels = given[0]
    else:
        given = [[rng.integers(0, 256, (h, w, 4), dtype=numpy.uint8) for w, h, _ in sides] for _ in range(images)]
        levels = given
    path = tmp_path / "a.ktx2"
    texconv.ktx2.write(path, levels, "rgba8", kind=kind, layers=layers, zstd=19)
    whole = texconv.ktx2.read(path)
    header = texconv.ktx2.read_header(path)
    assert header._replace(levels=whole.levels, images=whole.images) == whole
    assert (header.supercompression, header.level_count, header.levels, header.images) == ("zstd", 4, [], [])
    faces = 6 if kind == "cube" else 1
    for image, chain_given in enumerate(given):
        for number, (pixels, (w, h, d)) in enumerate(zip(chain_given, sides)):
            for slice in range(d):
                one = texconv.ktx2.read_image(path, level=number, layer=image // faces, face=image % faces,
                                              slice=slice)
                assert (one.width, one.height, one.format, one.depth) == (w, h, texconv.Format.RGBA8, 1)
                expected = library_layout(pixels[slice] if kind == "3d" else pixels)
                assert numpy.array_equal(one.data, expected), (image, number, slice)
                assert numpy.array_equal(one.data, whole.images[image][number].slice(slice).data)
    for selector in ({"level": 4}, {"layer": max(1, layers or 1)}, {"face": faces}, {"slice": slices},
                     {"level": -1}, {"layer": True}):
        with pytest.raises(IndexError, match=next(iter(selector))):
            texconv.ktx2.read_image(path, **selector)


def rgba8_descriptor():
    """The data format descriptor of R8G8B8A8_UNORM: one basic block, four 8-bit samples (R, G, B, alpha 15)."""
    samples = b"".join(struct.pack("<HBBIII", 8 * i, 7, channel, 0, 0, 255)
                       for i, channel in enumerate((0, 1, 2, 15)))
    block = struct.pack("<IHHBBBBBBBBBBBBBBBB", 0, 2, 24 + len(samples), 1, 1, 1, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0) + samples
    return struct.pack("<I", 4 + len(block)) + block


def declared_ktx2(side, layers, levels):
    """An rgba8 array whose Zstandard levels declare side x side x 4 x layers bytes (halved per level)
    while each stores 16 bytes: no level is allocated or written."""
    dfd = rgba8_descriptor()
    dfd_offset = 80 + 24 * levels
    stored = b"\x28\xb5\x2f\xfd" + bytes(12)
    header = b"\xabKTX 20\xbb\r\n\x1a\n" + struct.pack(
        "<9I4I2Q", 37, 1, side, side, 0, layers, 1, levels, 2, dfd_offset, len(dfd), 0, 0, 0, 0)
    # Levels are stored smallest first; the index lists them largest first.
    offsets = {i: dfd_offset + len(dfd) + 16 * (levels - 1 - i) for i in range(levels)}
    index = b"".join(struct.pack("<3Q", offsets[i], 16, (side >> i) ** 2 * 4 * layers) for i in range(levels))
    return header + index + dfd + stored * levels


@pytest.mark.parametrize("layers, levels, part, needs", [
    (5, 1, "level 0 of the KTX2 file", 5 << 30),
    (4, 2, r"the KTX2 file \(2 levels\)", (4 << 30) + (1 << 30)),
])
def test_a_read_past_the_memory_budget_is_refused_before_allocating(tmp_path, layers, levels, part, needs):
    path = tmp_path / "declares.ktx2"
    path.write_bytes(declared_ktx2(16384, layers, levels))
    header = texconv.ktx2.read_header(path)
    assert (header.width, header.layers, header.level_count) == (16384, layers, levels)
    message = (rf"declares.ktx2: {part} needs {needs / 2**30:.1f} GiB \({needs} bytes\) of memory, "
               rf"more than the 4.0 GiB \(4294967296 bytes\) one read may use")
    with pytest.raises(texconv.ktx2.Ktx2Error, match=message):
        texconv.ktx2.read(path)
    # One image (1 GiB) is within the budget; 16 bytes that declare gigabytes are then a damaged level.
    with pytest.raises(texconv.ktx2.Ktx2Error, match="declares.ktx2: damaged level") as refused:
        texconv.ktx2.read_image(path, layer=layers - 1)
    assert refused.value.result == 12  # Ktx2DamagedLevel

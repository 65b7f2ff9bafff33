"""texconv.ktx2: KTX2 files of every format and kind, read back by the package;
texconv.dds and texconv.ktx2 agree on the same levels."""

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

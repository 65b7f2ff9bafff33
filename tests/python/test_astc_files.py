"""texconv.astc and texconv.read of .astc files, checked against Arm's astcenc
(Debian's astcenc: -c? compresses into .astc files, -d? decompresses them)."""

import shutil
import struct
import subprocess

import numpy
import pytest
from PIL import Image

import texconv
from images import gradient, noise

ASTCENC = shutil.which("astcenc")


def astcenc(*arguments):
    assert ASTCENC, "astcenc (Debian package astcenc) is needed"
    run = subprocess.run([ASTCENC, *map(str, arguments), "-j", "1"], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    return run


def header(block=(6, 6, 1), sides=(30, 22, 1)):
    """An .astc header by its definition: magic, block x, y, z, then x, y, z sides in 24 bits each."""
    return struct.pack("<I3B", 0x5CA1AB13, *block) + b"".join(side.to_bytes(3, "little") for side in sides)


# (footprint, width, height): partial blocks on one edge, both or neither.
SHAPES = [("4x4", 16, 8), ("6x6", 30, 22), ("8x5", 17, 11), ("12x10", 13, 40)]


@pytest.mark.parametrize("footprint, width, height", SHAPES)
def test_astcenc_reads_what_texconv_writes(tmp_path, footprint, width, height):
    pixels = noise(height, width)
    pixels[..., :3] = gradient(height, width)[..., :3]
    path = tmp_path / "t.astc"
    texconv.astc.write(path, pixels, f"astc-{footprint}")
    block_width, block_height = map(int, footprint.split("x"))
    blocks = -(-width // block_width) * -(-height // block_height)
    data = path.read_bytes()
    assert data[:16] == header((block_width, block_height, 1), (width, height, 1))
    assert len(data) == 16 + 16 * blocks
    astcenc("-dl", path, tmp_path / "t.png")
    theirs = numpy.asarray(Image.open(tmp_path / "t.png").convert("RGBA"))
    ours = texconv.astc.read(path).levels[0].decompress()
    numpy.testing.assert_array_equal(ours, theirs)
    numpy.testing.assert_array_equal(texconv.read(path).levels[0], theirs)
    # And the blocks are those texconv.compress gives.
    assert data[16:] == texconv.compress(pixels, f"astc-{footprint}").tobytes()


def test_srgb_true_writes_the_srgb_form_that_astcenc_decodes_as_srgb(tmp_path):
    pixels = gradient(20, 24)
    texconv.astc.write(tmp_path / "s.astc", pixels, "astc-5x5", srgb=True)
    astcenc("-ds", tmp_path / "s.astc", tmp_path / "s.png")
    texture = texconv.astc.read(tmp_path / "s.astc", profile="srgb")
    assert (texture.format, texture.srgb) == (texconv.Format.ASTC_5X5_SRGB, True)
    assert texture.levels[0].data.tobytes() == texconv.compress(pixels, "astc-5x5-srgb").tobytes()
    numpy.testing.assert_array_equal(texture.levels[0].decompress(),
                                     numpy.asarray(Image.open(tmp_path / "s.png").convert("RGBA")))


@pytest.mark.parametrize("mode, profile", [("l", "ldr"), ("s", "srgb")])
def test_texconv_reads_what_astcenc_writes(tmp_path, mode, profile):
    pixels = gradient(19, 27)
    Image.fromarray(pixels, "RGBA").save(tmp_path / "in.png")
    astcenc(f"-c{mode}", tmp_path / "in.png", tmp_path / "a.astc", "5x4", "-fast")
    astcenc(f"-d{mode}", tmp_path / "a.astc", tmp_path / "a.png")
    texture = texconv.astc.read(tmp_path / "a.astc", profile=profile)
    assert (texture.width, texture.height, texture.format.short_name) == \
        (27, 19, "astc-5x4" + ("-srgb" if profile == "srgb" else ""))
    ours = texture.levels[0].decompress()
    numpy.testing.assert_array_equal(ours, numpy.asarray(Image.open(tmp_path / "a.png").convert("RGBA")))
    assert numpy.abs(ours.astype(int) - pixels.astype(int)).max() <= 24


def test_hdr_profiles_keep_their_blocks_and_values(tmp_path):
    y, x = numpy.mgrid[0:12, 0:12].astype(numpy.float32)
    pixels = numpy.stack([1 + x, 0.5 + y / 4, 2 + x / 8, 1.5 + y / 8], axis=-1)
    for profile in ("hdr", "hdr-alpha"):
        texconv.astc.write(tmp_path / "h.astc", pixels, f"astc-4x4-{profile}")
        level = texconv.astc.read(tmp_path / "h.astc", profile=profile).levels[0]
        assert level.format.short_name == f"astc-4x4-{profile}"
        assert level.data.tobytes() == texconv.compress(pixels, f"astc-4x4-{profile}").tobytes()
        back = level.decompress(numpy.float32)
        assert back[..., 0].max() > 8
        assert (back[..., 3].max() > 1) == (profile == "hdr-alpha")


BLOCKS = bytes(16 * 5 * 4)  # the 5x4 blocks of a 30x22 texture of 6x6 blocks

# (file, AstcFileResult): each damaged as the header's definition says.
DAMAGED = [
    (b"DDS " + header()[4:] + BLOCKS, 5),                  # no magic
    (header()[:10], 4),                                    # cut in the header
    (header() + BLOCKS[:-1], 4),                           # cut in the last block
    (header() + BLOCKS + b"\0", 8),                        # a byte after the last block
    (header(sides=(30, 0, 1)), 7),                         # a side of 0
    (header(block=(7, 7, 1)) + BLOCKS, 6),                 # no ASTC footprint
    (header(block=(4, 4, 4), sides=(4, 4, 4)) + bytes(16), 6),  # a volume
    (header(sides=(30, 22, 2)) + BLOCKS * 2, 6),           # 2D blocks, two slices
]


@pytest.mark.parametrize("data, result", DAMAGED, ids=["magic", "header", "blocks", "trailing", "zero-side",
                                                       "footprint", "3d-footprint", "slices"])
def test_damaged_files_are_refused_with_the_reason(tmp_path, data, result):
    path = tmp_path / "bad.astc"
    path.write_bytes(data)
    with pytest.raises(texconv.astc.AstcError) as raised:
        texconv.astc.read(path)
    assert raised.value.result == result and str(raised.value).startswith(f"{path}: ")
    if data[:4] == header()[:4]:
        with pytest.raises(texconv.ConversionError, match="bad.astc: "):
            texconv.read(path)


def test_write_refusals(tmp_path):
    pixels = gradient(8, 8)
    with pytest.raises(texconv.astc.AstcError, match="bc7 is no ASTC format"):
        texconv.astc.write(tmp_path / "x.astc", pixels, "bc7")
    with pytest.raises(texconv.astc.AstcError, match="astc-6x6-hdr cannot be written with srgb=True"):
        texconv.astc.write(tmp_path / "x.astc", pixels, "astc-6x6-hdr", srgb=True)
    level = texconv.astc.read(_written(tmp_path, pixels, "astc-4x4")).levels[0]
    with pytest.raises(ValueError, match="level 0 holds astc-4x4, not astc-5x5"):
        texconv.astc.write(tmp_path / "x.astc", level, "astc-5x5")
    with pytest.raises(ValueError, match="shape"):
        texconv.astc.write(tmp_path / "x.astc", [pixels, pixels[::2, ::2]], "astc-4x4")
    with pytest.raises(ValueError, match="unknown profile"):
        texconv.astc.read(tmp_path / "w.astc", profile="linear")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["w.astc"]


def _written(folder, pixels, format):
    path = folder / "w.astc"
    texconv.astc.write(path, pixels, format)
    return path

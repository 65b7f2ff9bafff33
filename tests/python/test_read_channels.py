"""texconv.read: the format a file stores, whether that data holds alpha, and
levels without alpha decoded opaque, as the command writes them into images."""

import subprocess

import numpy
import pytest
from PIL import Image

import texconv
from images import gradient

# Whether each format's data holds alpha, by the formats' definitions: BC4 and
# BC5 hold one and two channels, BC6H colour only, the swizzled BC3 kinds
# carry a colour channel in the alpha half; BC1 is covered below.
STORES_ALPHA = [
    ("rgba8", True), ("rgba16", True), ("rgba32f", True), ("rgba16f", True), ("bc2", True), ("bc3", True),
    ("bc7", True), ("bc4", False), ("bc5", False), ("bc5-gr", False), ("bc3-rg", False), ("bc6h", False),
    ("bc6h-sf", False), ("bc3-xgbr", False), ("bc3-rxbg", False), ("bc3-rbxg", False), ("bc3-xrbg", False),
    ("bc3-rgxb", False), ("bc3-xgxr", False), ("bc1", False),
]


@pytest.mark.parametrize("container", [texconv.dds, texconv.ktx2], ids=["dds", "ktx2"])
@pytest.mark.parametrize("name, alpha", STORES_ALPHA, ids=[case[0] for case in STORES_ALPHA])
def test_stores_alpha_follows_the_format(tmp_path, container, name, alpha):
    # Alpha 0.25 everywhere: a format with alpha keeps it below full scale.
    pixels = gradient(8, 12, numpy.float32)
    pixels[..., 3] = 0.25
    path = tmp_path / f"t.{container.__name__.split('.')[-1]}"
    container.write(path, [pixels], name)
    texture = texconv.read(path)
    assert texture.stores_alpha is alpha
    level = texture.levels[0]
    full = 1.0 if level.dtype == numpy.float32 else numpy.iinfo(level.dtype).max
    if alpha:
        assert numpy.all(level[..., 3] < full)
    else:
        assert numpy.all(level[..., 3] == full)


# One 4x4 BC1 block each: colour0 <= colour1 selects the three-colour palette,
# whose index 3 is transparent black; colour0 > colour1 the four-colour one.
TRANSPARENT_BC1 = bytes([0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF])
OPAQUE_BC1 = bytes([0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00])


@pytest.mark.parametrize("container", [texconv.dds, texconv.ktx2], ids=["dds", "ktx2"])
@pytest.mark.parametrize("blocks, alpha", [(OPAQUE_BC1 * 3 + TRANSPARENT_BC1, True), (OPAQUE_BC1 * 4, False)],
                         ids=["transparent-block", "opaque"])
def test_bc1_stores_alpha_when_a_block_uses_the_transparent_colour(tmp_path, container, blocks, alpha):
    level = texconv.dds.Level(8, 8, texconv.Format.BC1, numpy.frombuffer(blocks, numpy.uint8))
    path = tmp_path / f"t.{container.__name__.split('.')[-1]}"
    container.write(path, [level], "bc1")
    texture = texconv.read(path)
    assert (texture.format, texture.stores_alpha) == (texconv.Format.BC1, alpha)
    expected = numpy.full((8, 8), 255, numpy.uint8)
    if alpha:
        expected[4:, 4:] = 0
    numpy.testing.assert_array_equal(texture.levels[0][..., 3], expected)


@pytest.mark.parametrize("name", ["bc4", "bc5", "bc3-rg", "bc6h"])
def test_levels_without_alpha_are_the_commands_image(tmp_path, texconv_command, name):
    # The command writes such a texture into an image without alpha; Pillow reads it.
    pixels = gradient(8, 8)
    texconv.dds.write(tmp_path / "t.dds", [pixels], name)
    run = subprocess.run([str(texconv_command), "convert", str(tmp_path / "t.dds"), "-o", str(tmp_path / "t.png")],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    image = Image.open(tmp_path / "t.png")
    assert "A" not in image.mode
    level = texconv.read(tmp_path / "t.dds").levels[0]
    if name == "bc6h":
        colour = numpy.clip(numpy.round(level[..., :3] * 255), 0, 255).astype(numpy.uint8)
        assert numpy.all(level[..., 3] == 1.0)
    else:
        colour = level[..., :3]
        assert numpy.all(level[..., 3] == 255)
    picture = numpy.asarray(image.convert("RGB"))
    assert numpy.abs(picture.astype(int) - colour.astype(int)).max() <= 1


def test_mipbake_files_say_what_they_store(tmp_path, mipbake_command):
    Image.fromarray(gradient(16, 32)[..., :3].copy(), "RGB").save(tmp_path / "in.png")
    baked = subprocess.run([str(mipbake_command), str(tmp_path / "in.png"), str(tmp_path / "baked")],
                           capture_output=True, text=True)
    assert baked.returncode == 0, baked.stderr
    for suffix, format in (("mbu", texconv.Format.RGBA8), ("mbc", texconv.Format.BC1)):
        texture = texconv.read(tmp_path / f"baked.{suffix}")
        assert (texture.format, texture.stores_alpha) == (format, False), suffix
        # mipbake's chain ends where the shorter side reaches 1: 32x16 to 2x1.
        assert len(texture.levels) == 5 and numpy.all(texture.levels[0][..., 3] == 255)

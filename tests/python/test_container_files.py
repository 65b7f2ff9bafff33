"""What texconv.dds, texconv.ktx2 and texconv.astc do alike: damaged files
refused with the file's name and the module's result, and texconv.read taking
the container from the file's first bytes whatever its name."""

import os

import numpy
import pytest

import texconv
from images import gradient

ASTC_MAGIC = bytes([0x13, 0xAB, 0xA1, 0x5C])

# (module, error, file bytes, result, message): results and messages as the
# containers' definitions list them.
DAMAGED = [
    (texconv.dds, texconv.dds.DdsError, b"", 5, "file is truncated"),
    (texconv.dds, texconv.dds.DdsError, b"PNG " + bytes(124), 6, "not a DDS file"),
    (texconv.ktx2, texconv.ktx2.Ktx2Error, b"\xabKTX 20\xbb\r\n\x1a\n" + bytes(20), None,
     "file ends inside its header or level index"),
    (texconv.astc, texconv.astc.AstcError, ASTC_MAGIC + bytes(6), 4, None),
]


@pytest.mark.parametrize("module, error, data, result, message", DAMAGED,
                         ids=["dds-empty", "dds-magic", "ktx2-cut", "astc-cut"])
@pytest.mark.parametrize("as_bytes", [False, True], ids=["str", "bytes"])
def test_damaged_files_name_the_file_and_the_result(tmp_path, module, error, data, result, message, as_bytes):
    path = tmp_path / "bad"
    path.write_bytes(data)
    with pytest.raises(error) as raised:
        module.read(os.fsencode(path) if as_bytes else str(path))
    text = str(raised.value)
    assert text.startswith(f"{path}: "), text
    if result is not None:
        assert raised.value.result == result
    if message is not None:
        assert text == f"{path}: {message}"


@pytest.mark.parametrize("name", ["t.astc", "t.dds", "t.ktx2", "t"])
def test_read_takes_an_astc_file_by_its_magic(tmp_path, name):
    pixels = gradient(10, 14)
    pixels[..., 3] = 100
    texconv.astc.write(tmp_path / name, pixels, "astc-6x6")
    # The header is the format's: magic, 6x6x1 blocks, 14x10x1 as 24-bit sides.
    assert (tmp_path / name).read_bytes()[:16] == ASTC_MAGIC + bytes([6, 6, 1, 14, 0, 0, 10, 0, 0, 1, 0, 0])
    texture = texconv.read(tmp_path / name)
    assert (texture.format, texture.stores_alpha) == (texconv.Format.ASTC_6X6, True)
    (level,) = texture.levels
    assert (level.shape, level.dtype) == ((10, 14, 4), numpy.uint8)
    blocks = texconv.compress(pixels, "astc-6x6")
    numpy.testing.assert_array_equal(level, texconv.decompress(blocks, 14, 10, "astc-6x6"))
    assert numpy.abs(level.astype(int) - pixels.astype(int)).max() <= 16

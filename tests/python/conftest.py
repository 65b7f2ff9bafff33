"""Shared fixtures: test images and the C library itself, reached through
ctypes, as the reference the package must agree with byte for byte."""

import ctypes
import os
import pathlib

import numpy
import pytest


class TextureDesc(ctypes.Structure):
    _fields_ = [("StructSize", ctypes.c_uint32), ("Width", ctypes.c_uint32), ("Height", ctypes.c_uint32),
                ("Pitch", ctypes.c_uint32), ("Format", ctypes.c_int32), ("DataSize", ctypes.c_uint32),
                ("Data", ctypes.c_void_p)]


class CLibrary:
    """ConvertTexture of libtexconv.so on packed byte buffers."""

    def __init__(self, path):
        self._library = ctypes.CDLL(str(path))
        self._library.ConvertTexture.restype = ctypes.c_int
        self._library.ConvertTexture.argtypes = [ctypes.POINTER(TextureDesc), ctypes.POINTER(TextureDesc),
                                                 ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_size_t]
        self._library.GetTextureDataSize.restype = ctypes.c_uint32
        self._library.GetTextureDataSize.argtypes = [ctypes.POINTER(TextureDesc)]

    def convert(self, source: bytes, width, height, source_format, target_format) -> bytes:
        source_buffer = ctypes.create_string_buffer(source, len(source))
        source_desc = TextureDesc(ctypes.sizeof(TextureDesc), width, height, 0, int(source_format),
                                  len(source), ctypes.addressof(source_buffer))
        target_desc = TextureDesc(ctypes.sizeof(TextureDesc), width, height, 0, int(target_format), 0, None)
        size = self._library.GetTextureDataSize(ctypes.byref(target_desc))
        target_buffer = ctypes.create_string_buffer(size)
        target_desc.DataSize = size
        target_desc.Data = ctypes.addressof(target_buffer)
        result = self._library.ConvertTexture(ctypes.byref(source_desc), ctypes.byref(target_desc),
                                              None, None, 0, 0)
        assert result == 0, f"ConvertTexture failed with {result}"
        return target_buffer.raw


@pytest.fixture(scope="session")
def c_library():
    path = os.environ.get("TEXCONV_SHARED_LIBRARY")
    if not path:
        path = pathlib.Path(__file__).resolve().parents[2] / "build" / "libtexconv.so"
    return CLibrary(path)


def _program(variable, name):
    path = os.environ.get(variable)
    return pathlib.Path(path) if path else pathlib.Path(__file__).resolve().parents[2] / "build" / name


@pytest.fixture(scope="session")
def texconv_command():
    """The texconv program of the build, the reference of the pipeline's Python front end."""
    return _program("TEXCONV_COMMAND", "texconv")


@pytest.fixture(scope="session")
def mipbake_command():
    return _program("MIPBAKE_COMMAND", "mipbake")

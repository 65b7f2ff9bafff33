#!/usr/bin/python3
"""Peak memory and time of texconv on one large Zstandard KTX2 level.

Writes (at run time, into a temporary folder) an rgba8 array of four
16384x16384 layers in one Zstandard level, about 1000:1 (4 GiB of texels in a
few megabytes), then runs `texconv info` and `texconv convert` on it under
/usr/bin/time -v and prints each run's peak resident memory and wall time.
`-o png` decodes only the first image (layer 0), so its memory should follow
one 1 GiB image, not the 4 GiB level; `-f rgba8 --no-mips` converts every
layer (an array stays an array), within the conversion budget, and should
take about the layers and their output, not several copies of each. The
same file with one layer is measured next to it for comparison.

The Python package is measured on the same files: texconv.read (the first
image decoded), texconv.ktx2.read_image of the last layer and
texconv.ktx2.read of every level whole (the 4 GiB the file declares, just
within the 4 GiB a read may use).

    bench/ktx2_image_memory.py [path/to/texconv] [--python DIR] [--keep]

--python DIR imports the package from DIR (default: the python folder next
to texconv, as the build tree lays it out); giving the folder of another
build measures that build's package next to this one.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy

SIDE = 16384
LAYERS = 4
CHUNK = 64 << 20


def descriptor():
    """The data format descriptor of R8G8B8A8_UNORM: one basic block, four 8-bit samples."""
    samples = b"".join(struct.pack("<HBBIII", 8 * i, 7, channel, 0, 0, 255)
                       for i, channel in enumerate((0, 1, 2, 15)))
    block = struct.pack("<IHHBBBBBBBBBBBBBBBB", 0, 2, 24 + len(samples), 1, 1, 1, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0) + samples
    return struct.pack("<I", 4 + len(block)) + block


def compressed_level(folder, level_bytes):
    """Mostly zero texels with one random byte in every 3000 (about 770:1), through the zstd command."""
    rng = numpy.random.default_rng(1)
    chunk = numpy.zeros(CHUNK, dtype=numpy.uint8)
    chunk[::3000] = rng.integers(0, 256, len(chunk[::3000]), dtype=numpy.uint8)
    path = os.path.join(folder, "level.zst")
    with open(path, "wb") as out:
        zstd = subprocess.Popen(["zstd", "-q", "-3", "-c", "--no-check", f"--stream-size={level_bytes}"],
                                stdin=subprocess.PIPE, stdout=out)
        for i in range(level_bytes // CHUNK):
            chunk[0] = i  # no two chunks alike
            zstd.stdin.write(chunk.tobytes())
        zstd.stdin.close()
        if zstd.wait() != 0:
            sys.exit("zstd failed")
    with open(path, "rb") as f:
        return f.read()


def write_file(folder, layers):
    level_bytes = SIDE * SIDE * 4 * layers
    level = compressed_level(folder, level_bytes)
    dfd = descriptor()
    dfd_offset = 80 + 24
    level_offset = dfd_offset + len(dfd)
    header = b"\xabKTX 20\xbb\r\n\x1a\n" + struct.pack(
        "<9I4I2Q", 37, 1, SIDE, SIDE, 0, layers, 1, 1, 2,  # vkFormat .. supercompression
        dfd_offset, len(dfd), 0, 0, 0, 0)
    index = struct.pack("<3Q", level_offset, len(level), level_bytes)
    path = os.path.join(folder, f"large-{layers}-layers.ktx2")
    with open(path, "wb") as f:
        f.write(header + index + dfd + level)
    return path, len(level), level_bytes


def measure(label, command):
    run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", run.stderr).group(1)
    message = [line for line in run.stderr.splitlines() if line.startswith("texconv")][:1]
    print(f"{label:36} peak {peak / 1024:8.0f} MiB  wall {wall:>8}  exit {run.returncode}"
          + (f"  ({message[0]})" if message else ""))


PYTHON_CASES = (
    ("  texconv.read", "texconv.read(path)"),
    ("  ktx2.read_image, last layer", "texconv.ktx2.read_image(path, layer=layers - 1)"),
    ("  ktx2.read, every level", "texconv.ktx2.read(path)"),
)


def measure_python(label, package, statement, path, layers):
    """One statement in a fresh /usr/bin/python3 that imports the package from `package`."""
    script = (f"import sys; sys.path.insert(0, {package!r}); import texconv\n"
              f"path, layers = {path!r}, {layers}\n"
              f"try:\n    {statement}\n"
              f"except texconv.TexconvError as error:\n    sys.exit('texconv: ' + str(error))\n"
              f"except AttributeError as error:\n    sys.exit('texconv: not in this package: ' + str(error))\n")
    measure(label, ["/usr/bin/python3", "-c", script])


def main():
    args = sys.argv[1:]
    package = None
    if "--python" in args:
        at = args.index("--python")
        package = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    args = [a for a in args if a != "--keep"]
    texconv = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "build", "texconv")
    package = package or os.path.abspath(os.path.join(os.path.dirname(texconv), "python"))
    with tempfile.TemporaryDirectory() as folder:
        for layers in (LAYERS, 1):
            path, stored, level_bytes = write_file(folder, layers)
            print(f"{os.path.basename(path)}: {os.path.getsize(path)} bytes, a level of {level_bytes} bytes stored in "
                  f"{stored} ({level_bytes / stored:.0f}:1)")
            measure("  texconv info", [texconv, "info", path])
            measure("  texconv convert -f rgba8 --no-mips",
                    [texconv, "convert", "-q", path, "-f", "rgba8", "--no-mips", "-o", os.path.join(folder, "out.ktx2")])
            measure("  texconv convert -o png",
                    [texconv, "convert", "-q", path, "-o", os.path.join(folder, "out.png")])
            for label, statement in PYTHON_CASES:
                measure_python(label, package, statement, path, layers)
        if "--keep" in sys.argv:
            input(f"files kept in {folder} until Enter")


if __name__ == "__main__":
    main()

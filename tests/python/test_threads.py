"""threads= of compress, decompress, convert_file and generate_mipmaps: the
same bytes at any count, and no more threads than asked for."""

import json
import os
import subprocess
import sys

import numpy
import pytest
from PIL import Image

import texconv
from images import noise

FORMATS = ["bc1", "bc3", "bc7", "bc6h", "astc-6x6"]


@pytest.mark.parametrize("format", FORMATS)
def test_compress_and_decompress_give_the_same_bytes_at_any_count(format):
    pixels = noise(96, 80)
    if format == "bc6h":
        pixels = (pixels / 64).astype(numpy.float32)
    blocks = texconv.compress(pixels, format)
    for threads in (1, 3):
        assert numpy.array_equal(texconv.compress(pixels, format, threads=threads), blocks)
        assert numpy.array_equal(texconv.decompress(blocks, 80, 96, format, numpy.float32, threads=threads),
                                 texconv.decompress(blocks, 80, 96, format, numpy.float32))


@pytest.mark.parametrize("name, format", [("t.dds", "bc7"), ("t.ktx2", "astc-6x6"), ("t.ktx2", "bc1")])
def test_convert_file_writes_the_same_bytes_at_any_count(tmp_path, name, format):
    Image.fromarray(noise(130, 70)).save(tmp_path / "in.png")
    texconv.convert_file(tmp_path / "in.png", tmp_path / name, format=format)
    everything = (tmp_path / name).read_bytes()
    for threads in (1, 2):
        texconv.convert_file(tmp_path / "in.png", tmp_path / f"{threads}.{name}", format=format, threads=threads)
        assert (tmp_path / f"{threads}.{name}").read_bytes() == everything


def test_generate_mipmaps_gives_the_same_levels_at_any_count():
    pixels = noise(64, 96)
    levels = texconv.generate_mipmaps(pixels)
    for threads in (1, 2):
        ours = texconv.generate_mipmaps(pixels, threads=threads)
        assert all(numpy.array_equal(a, b) for a, b in zip(ours, levels)) and len(ours) == len(levels)


@pytest.mark.parametrize("threads", [0, -1, 1.5, True, "2"])
def test_a_thread_count_is_a_positive_whole_number(tmp_path, threads):
    pixels = noise(8, 8)
    calls = [lambda: texconv.compress(pixels, "bc1", threads=threads),
             lambda: texconv.decompress(bytes(32), 8, 8, "bc1", threads=threads),
             lambda: texconv.generate_mipmaps(pixels, threads=threads),
             lambda: texconv.convert_file(tmp_path / "none.png", tmp_path / "x.dds", threads=threads)]
    for call in calls:
        with pytest.raises(ValueError, match="threads is a whole number"):
            call()


# Runs in a fresh interpreter, so that no thread of another test is counted:
# the peak number of the process's threads (/proc/self/task) above what it
# had before, during each call. compress counts from its progress callable,
# on the calling thread while the call works; the others from a thread that
# counts until the call returns (it may miss a short-lived thread, never see
# one that is not there). OpenMP keeps its team's threads after a call, which
# the counts after a call include.
COUNTING = r"""
import json, os, sys, threading
import numpy, texconv
from PIL import Image

def count():
    return len(os.listdir("/proc/self/task"))

def watched(call):
    peak, done = [0], threading.Event()
    def watch():
        while not done.is_set():
            peak[0] = max(peak[0], count())
    watcher = threading.Thread(target=watch)
    watcher.start()
    before = count()
    call()
    done.set()
    watcher.join()
    return max(peak[0], count()) - before

folder = sys.argv[1]
pixels = numpy.random.default_rng(3).integers(0, 256, (192, 192, 4), dtype=numpy.uint8)
Image.fromarray(pixels).save(os.path.join(folder, "in.png"))
large = numpy.repeat(numpy.repeat(pixels, 4, axis=0), 4, axis=1)

def compressed(format, threads):
    before, seen = count(), []
    texconv.compress(pixels, format, quality="fast", threads=threads, progress=lambda percent: seen.append(count()))
    return max(seen) - before

def converted(name, format, threads):
    return watched(lambda: texconv.convert_file(os.path.join(folder, "in.png"), os.path.join(folder, name),
                                                format=format, quality="fast", threads=threads))

counts = {}
for threads in (1, 2, None):
    counts[f"compress bc7 {threads}"] = compressed("bc7", threads)
    counts[f"compress astc {threads}"] = compressed("astc-6x6", threads)
    counts[f"mipmaps {threads}"] = watched(lambda: texconv.generate_mipmaps(large, threads=threads))
# The first call with several threads leaves OpenMP's team behind: each count in its own turn.
for threads in (1, None):
    counts[f"convert bc7 {threads}"] = converted("t.dds", "bc7", threads)
    counts[f"convert astc {threads}"] = converted("t.ktx2", "astc-6x6", threads)
print(json.dumps(counts))
"""


@pytest.fixture(scope="module")
def thread_counts(tmp_path_factory):
    folder = tmp_path_factory.mktemp("threads")
    # Without the OpenMP settings another test (or dask) may have put in the environment.
    environment = {name: value for name, value in os.environ.items() if not name.startswith(("OMP_", "GOMP_"))}
    run = subprocess.run([sys.executable, "-c", COUNTING, str(folder)], capture_output=True, text=True,
                         env=environment, timeout=120)
    assert run.returncode == 0, run.stderr
    print(run.stdout)
    return json.loads(run.stdout)


@pytest.mark.parametrize("call", ["compress bc7", "compress astc", "mipmaps", "convert bc7", "convert astc"])
def test_one_thread_starts_no_thread(thread_counts, call):
    assert thread_counts[f"{call} 1"] == 0


@pytest.mark.parametrize("call", ["compress bc7", "compress astc", "mipmaps"])
def test_two_threads_start_at_most_one(thread_counts, call):
    assert thread_counts[f"{call} 2"] <= 1


@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 4, reason="needs several cores to show the default")
@pytest.mark.parametrize("call", ["compress bc7", "compress astc", "mipmaps", "convert bc7", "convert astc"])
def test_the_default_uses_several_threads(thread_counts, call):
    # Shows that the counting sees the threads a call starts.
    assert thread_counts[f"{call} None"] >= 2

#!/usr/bin/python3
"""A tree of small textures converted on a LocalCluster of 1, 2 and 4 worker
processes (one thread each, OMP_NUM_THREADS=1), next to convert_file in a
loop on one thread and `texconv convert` with all cores.

    PYTHONPATH=build/python bench/convert_tree_workers.py [count] [side] [texconv program]
"""

import logging
import os
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image

import distributed
import texconv
import texconv.distributed


def make_tree(root, count, side):
    random = numpy.random.default_rng(1)
    paths = []
    for index in range(count):
        path = os.path.join(root, f"set{index % 10}", f"t{index:04}.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        y, x = numpy.mgrid[0:side, 0:side]
        pixels = numpy.stack([x * 255 // side, y * 255 // side, (x ^ y) & 255, numpy.full_like(x, 255)], -1)
        pixels = (pixels + random.integers(0, 24, pixels.shape)).clip(0, 255).astype(numpy.uint8)
        Image.fromarray(pixels, "RGBA").save(path)
        paths.append(path)
    return paths


def timed(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    side = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    command = sys.argv[3] if len(sys.argv) > 3 else "build/texconv"
    with tempfile.TemporaryDirectory() as work:
        sources = os.path.join(work, "src")
        paths = make_tree(sources, count, side)
        print(f"{count} textures of {side}x{side}, bc3 with every level, on {os.cpu_count()} cores")
        for workers in (1, 2, 4):
            cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                               host="127.0.0.1", dashboard_address=None,
                                               silence_logs=logging.ERROR, env={"OMP_NUM_THREADS": "1"})
            with distributed.Client(cluster) as client:
                out = os.path.join(work, f"dask{workers}")
                # A first small run warms the workers up (imports, the decoder helper's pages).
                texconv.distributed.convert_tree(os.path.join(sources, "set0"), out + "-warm", client, format="bc3")
                seconds = timed(lambda: texconv.distributed.convert_tree(sources, out, client, format="bc3"))
                print(f"convert_tree, {workers} worker process{'es' if workers > 1 else ''}: {seconds:.2f} s, "
                      f"{count / seconds:.0f} files/s")
            cluster.close()
        loop = ("import sys, texconv\nfor path in sys.argv[2:]:\n"
                "    texconv.convert_file(path, sys.argv[1], format='bc3')\n")
        one_thread = dict(os.environ, OMP_NUM_THREADS="1")
        seconds = timed(lambda: subprocess.run([sys.executable, "-c", loop, os.path.join(work, "loop.dds"), *paths],
                                               check=True, env=one_thread))
        print(f"convert_file in a loop, one thread: {seconds:.2f} s")
        seconds = timed(lambda: subprocess.run([command, "convert", "-q", "-f", "bc3", *paths, "-o",
                                                os.path.join(work, "command/")], check=True))
        print(f"texconv convert, all cores: {seconds:.2f} s")

if __name__ == "__main__":
    main()

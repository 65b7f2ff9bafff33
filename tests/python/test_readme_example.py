"""The example of docs/python.md runs as shown."""

import pathlib
import runpy


def test_readme_example_runs(tmp_path, monkeypatch, capsys):
    monkeypatch.chdir(tmp_path)
    runpy.run_path(str(pathlib.Path(__file__).with_name("readme_example.py")))
    out = capsys.readouterr().out
    assert "64 64 bc3 7 levels" in out and "stopped: rgba8 to bc1: conversion cancelled" in out
    assert (tmp_path / "gradient.dds").is_file()

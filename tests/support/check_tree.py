"""Runs a source check of tests/ on a small tree written for the case: {path: text} into a fresh folder."""
import os
import subprocess
import sys
import tempfile


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(check, files):
    """The check's exit code and its output (stdout then stderr) over a tree holding `files`."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        done = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

#!/usr/bin/env python3
"""Configures the build's pkg-config requirements (cmake/required_packages.cmake) on their own: with this
machine's pkg-config files every one is found; with the files of one module taken away the configure fails
and names that module's Debian package, and only that one. Every package named there is in
scripts/packages.txt. Run as: check_required_packages.py <cmake> <source folder>."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

CMAKE = None
SOURCE = None
REQUIRE = re.compile(r"^vantora_require_pkg_config\((\S+) (\S+) (\S+)\)", re.M)


def requirements():
    with open(os.path.join(SOURCE, "cmake", "required_packages.cmake"), encoding="utf-8") as f:
        return REQUIRE.findall(f.read())


def listed_packages():
    with open(os.path.join(SOURCE, "scripts", "packages.txt"), encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def system_pc_files():
    """{file name: path} of every .pc file on pkg-config's own search path, first one of a name wins."""
    path = subprocess.run(["pkg-config", "--variable", "pc_path", "pkg-config"], capture_output=True, text=True,
                          check=True).stdout.strip()
    found = {}
    for folder in path.split(":"):
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith(".pc"):
                    found.setdefault(name, os.path.join(folder, name))
    return found


def configure(pc_folder=None):
    """Configures the probe project in a fresh folder; pc_folder: the only place pkg-config looks."""
    env = dict(os.environ)
    if pc_folder is not None:
        env["PKG_CONFIG_LIBDIR"] = pc_folder
        env.pop("PKG_CONFIG_PATH", None)
    with tempfile.TemporaryDirectory() as build:
        done = subprocess.run([CMAKE, "-S", os.path.join(SOURCE, "tests", "packages", "probe"), "-B", build,
                               f"-DVANTORA_SOURCE_DIR={SOURCE}"], capture_output=True, text=True, env=env)
        # CMake wraps its messages: compare with the blanks run together.
        return done.returncode, " ".join((done.stdout + done.stderr).split())


class RequiredPackages(unittest.TestCase):
    def test_the_list_holds_the_camera_libraries(self):
        modules = [module for _, module, _ in requirements()]
        self.assertIn("mpv", modules)
        self.assertIn("gstreamer-rtsp-server-1.0", modules)

    def test_every_named_package_is_in_the_package_list(self):
        listed = listed_packages()
        for _, module, package in requirements():
            with self.subTest(module=module):
                self.assertIn(package, listed)

    def test_this_machine_finds_every_module(self):
        code, out = configure()
        self.assertEqual(code, 0, out)
        for _, module, _ in requirements():
            self.assertRegex(out, rf"Found {re.escape(module)}, version \S+", out)

    def test_a_missing_module_fails_the_configure_with_its_package_name(self):
        files = system_pc_files()
        for _, module, package in requirements():
            with self.subTest(module=module):
                with tempfile.TemporaryDirectory() as folder:
                    for name, path in files.items():
                        if name != module + ".pc":
                            os.symlink(path, os.path.join(folder, name))
                    code, out = configure(folder)
                self.assertNotEqual(code, 0, out)
                self.assertIn(f"{module} was not found through pkg-config: install the Debian package {package}", out)
                others = [p for _, m, p in requirements() if m != module]
                for other in others:
                    self.assertNotIn(f"install the Debian package {other}", out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: check_required_packages.py <cmake> <source folder>", file=sys.stderr)
        sys.exit(2)
    CMAKE, SOURCE = sys.argv[1], os.path.realpath(sys.argv[2])
    unittest.main(argv=sys.argv[:1])

# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package, made by scripts/package from this build tree: named for its version
and architecture, clean for lintian, installed with dpkg into a scratch root (the desktop's
triggers fire, an administrator's colour table survives a reinstall), and started there
through its bin/tintpad link with the colours from the root's /etc. The man page names the
options --help prints."""
import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import frame
import glyphs
import palette
import xsession

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
APP_ID = "org.example.Tintpad"
TABLE = "/etc/tintpad/colors.stg"
# What desktop-file-utils (update-desktop-database) and hicolor-icon-theme (the icon
# cache) declare interest in; a package's files there activate their triggers.
TRIGGERED_FOLDERS = {"/usr/share/applications", "/usr/share/icons/hicolor"}


def run(*argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)


def help_text():
    result = run(xsession.binary_under_test(), "--help", env={"PATH": "/usr/bin:/bin",
                                                             "LANG": "C.UTF-8"})
    assert result.returncode == 0, result.stderr
    return result.stdout


def rendered_man_page(path):
    """The page as man shows it, and what man --warnings said about it."""
    result = run("man", "--warnings", "-l", path,
                 env=dict(os.environ, MANWIDTH="100", LANG="C.UTF-8"))
    return result.stdout, result.stderr


def section(text, heading):
    match = re.search(rf"^{heading}\n(.*?)(?=^\S|\Z)", text, re.M | re.S)
    return match.group(1) if match else ""


def options_in(text):
    """The options of each entry of a list of options ("-h, --help   what it does")."""
    entries = re.findall(r"^ +(-[-\w]+(?:, -[-\w]+)*)(?: {2,}|$)", text, re.M)
    return {option for entry in entries for option in entry.split(", ")}


class ManPageTest(unittest.TestCase):
    def test_man_page_names_what_help_prints(self):
        page, warnings = rendered_man_page(os.path.join(SOURCE, "data", "tintpad.1"))
        self.assertEqual(warnings, "")
        helped = help_text()
        self.assertEqual(options_in(section(page, "OPTIONS")), options_in(section(helped, "Options:")))
        usage = re.search(r"^Usage: \S+ (.+)$", helped, re.M).group(1)
        self.assertIn(f"tintpad {usage}\n", section(page, "SYNOPSIS"))
        version = run(xsession.binary_under_test(), "--version").stdout.strip()
        with open(os.path.join(SOURCE, "data", "tintpad.1")) as f:
            self.assertIn(f'"{version}"', f.read())


def project_version():
    with open(os.path.join(os.environ["TINTPAD_BUILD_DIR"], "CMakeCache.txt")) as f:
        return re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.*)$", f.read(), re.M).group(1)


def control_field(deb, field):
    return run("dpkg-deb", "--field", deb, field).stdout.strip()


def build_package(into, name, control, triggers=None, postinst=None):
    """A package of no files, for the scratch root's dpkg."""
    tree = os.path.join(into, name)
    os.makedirs(os.path.join(tree, "DEBIAN"))
    with open(os.path.join(tree, "DEBIAN", "control"), "w") as f:
        f.write(control)
    if triggers:
        with open(os.path.join(tree, "DEBIAN", "triggers"), "w") as f:
            f.write(triggers)
    if postinst:
        script = os.path.join(tree, "DEBIAN", "postinst")
        with open(script, "w") as f:
            f.write(postinst)
        os.chmod(script, 0o755)
    deb = tree + ".deb"
    subprocess.run(["dpkg-deb", "--root-owner-group", "--build", tree, deb], check=True,
                   stdout=subprocess.DEVNULL)
    return deb


class ScratchRoot:
    """An empty system for dpkg --root; maintainer scripts run outside it, told the root in
    DPKG_ROOT, so neither root nor a chroot is needed."""

    def __init__(self, path):
        self.path = path
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(path, "var/lib/dpkg", sub))
        open(os.path.join(path, "var/lib/dpkg/status"), "w").close()

    def dpkg(self, *arguments):
        result = run("dpkg", f"--root={self.path}", "--force-script-chrootless",
                     "--force-not-root", "--force-depends", *arguments)
        if result.returncode != 0:
            raise AssertionError(f"dpkg {' '.join(arguments)}: {result.stdout}{result.stderr}")
        return result.stdout

    def file(self, path):
        return os.path.join(self.path, path.lstrip("/"))


@unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is missing")
class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tintpad-package-")
        built = run("bash", os.path.join(SOURCE, "scripts", "package"),
                    "--build-dir", os.environ["TINTPAD_BUILD_DIR"], "--output", cls.tmp)
        if built.returncode != 0:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise AssertionError("scripts/package failed:\n" + built.stdout + built.stderr)
        arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.deb = os.path.join(cls.tmp, f"tintpad_{project_version()}_{arch}.deb")
        cls.unpacked = os.path.join(cls.tmp, "unpacked")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.unpacked], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def unpacked_file(self, path):
        full = os.path.join(self.unpacked, path.lstrip("/"))
        self.assertTrue(os.path.lexists(full), path + " is not in the package")
        return full

    def test_named_for_its_version_and_architecture(self):
        self.assertTrue(os.path.isfile(self.deb), os.listdir(self.tmp))
        self.assertEqual(control_field(self.deb, "Package"), "tintpad")
        self.assertEqual(control_field(self.deb, "Version"), project_version())

    def test_lintian_finds_no_errors_or_warnings(self):
        result = run("lintian", "--fail-on", "error,warning", self.deb)
        tags = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual((result.returncode, tags), (0, []), result.stdout + result.stderr)
        # Each override says why, in a comment just above it.
        for overrides in glob.glob(os.path.join(SOURCE, "debian", "*lintian-overrides")):
            with open(overrides) as f:
                lines = [line.strip() for line in f if line.strip()]
            for before, line in zip([""] + lines, lines):
                if not line.startswith("#"):
                    self.assertTrue(before.startswith("#"), f"{overrides}: {line} has no reason")

    def test_stripped_with_its_libraries_as_dependencies(self):
        program = self.unpacked_file("/usr/libexec/tintpad/tintpad")
        sections = run("readelf", "--section-headers", "--wide", program).stdout
        self.assertNotIn(".debug_info", sections)
        self.assertNotIn(".symtab", sections)
        # Every library the program links comes from a package it depends on.
        depends = {d.split()[0] for d in control_field(self.deb, "Depends").split(", ")}
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]",
                            run("readelf", "--dynamic", program).stdout)
        self.assertIn("libqscintilla2_qt6.so.15", needed)
        libraries = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", program).stdout, re.M))
        for library in needed:
            # Matched by name: dpkg may know the file under /lib or /usr/lib.
            found = run("dpkg-query", "--search",
                        "*/" + os.path.basename(os.path.realpath(libraries[library]))).stdout
            owners = {owner.split(":")[0] for line in found.splitlines()
                      for owner in line.split(": ")[0].split(", ")}
            self.assertTrue(owners & depends, f"{library} from {owners}")
        self.assertIn("qt6-qpa-plugins", depends)  # the X11 platform plugin, loaded at run time

    def test_copyright_changelog_and_man_page(self):
        with open(self.unpacked_file("/usr/share/doc/tintpad/copyright")) as f:
            copyright_ = f.read()
        self.assertTrue(copyright_.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\nCopyright: 2026 The Tintpad developers\nLicense: GPL-3+\n", copyright_)
        self.assertIn("/usr/share/common-licenses/GPL-3", copyright_)
        with gzip.open(self.unpacked_file("/usr/share/doc/tintpad/changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith(f"tintpad ({project_version()}) "))
        page, warnings = rendered_man_page(self.unpacked_file("/usr/share/man/man1/tintpad.1.gz"))
        self.assertEqual(warnings, "")
        self.assertIn(TABLE, page)

    def test_colour_table_is_a_conffile_behind_the_link(self):
        conffiles = run("dpkg-deb", "--info", self.deb, "conffiles").stdout
        self.assertEqual(conffiles.split(), [TABLE])
        link = self.unpacked_file("/usr/libexec/tintpad/colors.stg")
        self.assertEqual(os.readlink(link), TABLE)
        with open(self.unpacked_file(TABLE), "rb") as f, \
                open(os.path.join(SOURCE, "data", "colors.stg"), "rb") as shipped:
            self.assertEqual(f.read(), shipped.read())
        self.assertEqual(os.readlink(self.unpacked_file("/usr/bin/tintpad")),
                         "../libexec/tintpad/tintpad")

    def test_offered_for_scripts_and_valid_for_software_centres(self):
        with open(self.unpacked_file(f"/usr/share/applications/{APP_ID}.desktop")) as f:
            mime = [line for line in f.read().splitlines() if line.startswith("MimeType=")]
        self.assertEqual(mime, ["MimeType=text/plain;text/rtf;text/x-csharp;"])
        metainfo = self.unpacked_file(f"/usr/share/metainfo/{APP_ID}.metainfo.xml")
        with open(metainfo) as f:
            text = f.read()
        for mediatype in ("text/plain", "text/rtf", "text/x-csharp"):
            self.assertIn(f"<mediatype>{mediatype}</mediatype>", text)
        self.assertNotIn("example.org", text)
        result = run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotRegex(result.stdout, r"(?m)^[EWI]: ")

    def test_installed_into_a_scratch_root(self):
        root = ScratchRoot(os.path.join(self.tmp, "root"))
        probe = build_package(self.tmp, "trigger-probe", (
            "Package: trigger-probe\nVersion: 1\nArchitecture: all\n"
            "Maintainer: Tintpad tests <tests@localhost>\nDescription: notes its triggers\n"),
            triggers="".join(f"interest-noawait {d}\n" for d in sorted(TRIGGERED_FOLDERS)),
            # Told of a change, it notes it and refreshes the desktop database, as
            # desktop-file-utils does.
            postinst='#!/bin/sh\nif [ "$1" = triggered ]; then\n'
                     '  echo $2 >> "$DPKG_ROOT/triggered"\n'
                     '  update-desktop-database -q "$DPKG_ROOT/usr/share/applications"\n'
                     'fi\nexit 0\n')
        root.dpkg("--install", probe)
        root.dpkg("--install", self.deb)
        with open(root.file("/triggered")) as f:
            self.assertEqual(set(f.read().split()), TRIGGERED_FOLDERS)
        # A desktop looking in the root now offers Tintpad for scripts, by name (and not
        # only as an editor of text/plain, their parent type).
        home = os.path.join(self.tmp, "home")
        os.makedirs(home, exist_ok=True)
        offered = run("gio", "mime", "text/x-csharp", env={
            "PATH": root.file("/usr/bin") + ":/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8",
            "XDG_CONFIG_HOME": home, "XDG_DATA_HOME": home,
            "XDG_DATA_DIRS": root.file("/usr/share") + ":/usr/share"}).stdout
        self.assertRegex(offered, rf"Recommended applications:\n(\t.*\n)*\t{APP_ID}\.desktop\n")

        # An administrator's table, kept when the package is installed again.
        with open(root.file(TABLE), "w", newline="") as f:
            f.write(palette.colors_stg())
        root.dpkg("--install", self.deb)
        with open(root.file(TABLE), newline="") as f:
            self.assertEqual(f.read(), palette.colors_stg())

        # The link names /etc as the installed system sees it; resolve it inside the
        # scratch root, as a chroot would.
        link = root.file("/usr/libexec/tintpad/colors.stg")
        self.assertEqual(os.readlink(link), TABLE)
        os.remove(link)
        os.symlink(root.file(TABLE), link)
        with xsession.Session() as session:
            session.binary = root.file("/usr/bin/tintpad")
            wid = frame.start(session)
            session.key("ctrl+n")
            before = glyphs.wait_for_background(session, wid)
            session.type(glyphs.EVERY_CLASS)
            glyphs.wait_for_coloured_line(session, wid, before, glyphs.EVERY_CLASS)


if __name__ == "__main__":
    unittest.main()

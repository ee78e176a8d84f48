# SPDX-License-Identifier: GPL-3.0-or-later
"""cmake --install into a staging tree: the files land where the desktop looks for them,
and the program started through bin/tintpad finds the colors.stg installed beside it."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import frame
import xsession

APP_ID = "org.example.Tintpad"
PREFIX = "/opt/tintpad"
# The editor background of the shipped colors.stg, &H302010&.
SHIPPED_BACKGROUND = (0x10, 0x20, 0x30)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.mkdtemp(prefix="tintpad-install-")
        subprocess.run([os.environ.get("CMAKE_COMMAND", "cmake"), "--install",
                        os.environ["TINTPAD_BUILD_DIR"], "--prefix", PREFIX],
                       env=dict(os.environ, DESTDIR=cls.stage), check=True,
                       stdout=subprocess.DEVNULL)
        cls.root = cls.stage + PREFIX

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.stage, ignore_errors=True)

    def installed(self, relative):
        path = os.path.join(self.root, relative)
        self.assertTrue(os.path.exists(path), relative + " is not installed")
        return path

    def test_program_and_table_share_a_private_folder(self):
        program = self.installed("libexec/tintpad/tintpad")
        self.assertTrue(os.access(program, os.X_OK))
        with open(self.installed("libexec/tintpad/colors.stg"), "rb") as f:
            self.assertIn(b"\r\n", f.read())
        link = os.path.join(self.root, "bin/tintpad")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.readlink(link), "../libexec/tintpad/tintpad")
        self.assertEqual(os.path.realpath(link), os.path.realpath(program))

    def test_desktop_entry_is_valid(self):
        entry = self.installed(f"share/applications/{APP_ID}.desktop")
        subprocess.run(["desktop-file-validate", entry], check=True)
        with open(entry) as f:
            lines = f.read().splitlines()
        self.assertIn("Categories=Utility;TextEditor;", lines)
        self.assertIn("MimeType=text/plain;text/rtf;text/x-csharp;", lines)
        self.assertIn(f"Icon={APP_ID}", lines)
        self.assertIn("Exec=tintpad %F", lines)

    def test_metainfo_is_valid(self):
        metainfo = self.installed(f"share/metainfo/{APP_ID}.metainfo.xml")
        subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], check=True,
                       stdout=subprocess.DEVNULL)

    def test_icons_in_the_hicolor_theme(self):
        with open(self.installed(f"share/icons/hicolor/48x48/apps/{APP_ID}.png"), "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (48, 48))
        with open(self.installed(f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")) as f:
            self.assertIn("<svg", f.read())

    def test_started_through_the_link_it_reads_the_installed_table(self):
        with xsession.Session() as session:
            session.binary = os.path.join(self.root, "bin/tintpad")
            wid = frame.start(session)
            session.key("ctrl+n")
            # A new document is painted in the background colour of the installed table.
            xsession.wait_until(
                lambda: session.screenshot(wid).counts()[SHIPPED_BACKGROUND] > 10000,
                what="a document in the installed table's background colour")


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check fails on each kind of breach it is there for, and passes on the sources
as they are: each case copies src/, adds one breach and runs cmake/CheckLayers.cmake.

Run as: layer_check.py <cmake> <source root>"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
ROOT = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ".").resolve()
SCRIPT = ROOT / "cmake" / "CheckLayers.cmake"

# (what, file under src/ to append to, the line added, what the check says)
BREACHES = [
    ("an upward include", "richtext/StyledText.cpp",
     '#include "editor/RichTextBox.h"', "richtext/ may not include editor/"),
    ("an include of a library not linked", "colouring/ColourOf.cpp",
     '#include "editor/RichTextBox.h"',
     "tintpad_colourtable includes editor/RichTextBox.h of tintpad_editor"),
    ("an upward link", "richtext/CMakeLists.txt",
     "target_link_libraries(tintpad_richtext PUBLIC tintpad_editor)",
     "tintpad_richtext may not link tintpad_editor"),
    ("an outside library the layer may not link", "text/CMakeLists.txt",
     "target_link_libraries(tintpad_text PUBLIC Qt6::Widgets)",
     "tintpad_text may not link Qt6::Widgets"),
    ("QScintilla linked outside the editor", "documents/CMakeLists.txt",
     "target_link_libraries(tintpad_documents PUBLIC QScintilla::QScintilla)",
     "tintpad_documents may not link QScintilla::QScintilla"),
    ("a Qsci header outside the editor", "documents/EditCommands.cpp",
     "#include <Qsci/qsciscintilla.h>", "only editor/ may include QScintilla"),
    ("a QScintilla member called outside the editor", "documents/EditCommands.cpp",
     "void stray(QWidget *w) { w->setModified(false); }", "calls QScintilla's setModified"),
    ("a Scintilla message sent past the named calls", "editor/LineJump.cpp",
     "void stray(QsciScintillaBase &e) { e.SendScintilla(1); }",
     "Scintilla's messages go through editor/ScintillaCalls"),
    ("undo steps grouped past EditGroup", "editor/LineJump.cpp",
     "void stray(QsciScintillaBase &e) { sci::beginUndoAction(e); }",
     "undo steps are grouped by editor/EditGroup alone"),
]


def check(source_dir):
    run = subprocess.run([CMAKE, f"-DSOURCE_DIR={source_dir}", "-P", str(SCRIPT)],
                         capture_output=True, text=True)
    # CMake wraps its messages: one line each, for the search below.
    return run.returncode, " ".join((run.stdout + run.stderr).split())


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        self.src = self.dir / "src"
        shutil.copytree(ROOT / "src", self.src)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_sources_as_they_are_pass(self):
        code, output = check(self.src)
        self.assertEqual(code, 0, output)

    def test_each_breach_fails(self):
        for what, file, line, message in BREACHES:
            with self.subTest(what):
                target = self.src / file
                before = target.read_text()
                target.write_text(before + "\n" + line + "\n")
                try:
                    code, output = check(self.src)
                finally:
                    target.write_text(before)
                self.assertNotEqual(code, 0, output)
                self.assertIn(message, output)

    def test_a_source_in_no_library_fails(self):
        (self.src / "shell" / "Stray.h").write_text("#pragma once\n")
        code, output = check(self.src)
        self.assertNotEqual(code, 0)
        self.assertIn("Stray.h is in no library", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

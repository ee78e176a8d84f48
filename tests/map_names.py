# SPDX-License-Identifier: GPL-3.0-or-later
"""Every name docs/architecture.md gives in code type is in the code: a folder or file it
names exists, a member it names after a class or file (`StyleGate::settleInserted`,
`text/SafeWrite::replace`) is in that class's own files, and any other name is a word of
the sources. A rename that leaves the map behind fails here.

Run as: map_names.py <source root> [map]"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
MAP = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs" / "architecture.md"
CODE_DIRS = ("src", "tests", "bench", "cmake", "fuzz")
CODE_SUFFIXES = {".h", ".cpp", ".py", ".cmake", ".txt"}


def code_files():
    for folder in CODE_DIRS:
        for path in (ROOT / folder).rglob("*"):
            if path.is_file() and (path.suffix in CODE_SUFFIXES):
                yield path


FILES = list(code_files())
WORDS = set()
for path in FILES:
    WORDS.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", path.read_text(errors="replace")))
BY_STEM = {}
for path in FILES:
    BY_STEM.setdefault(path.stem, []).append(path)


def words_of(paths):
    found = set()
    for path in paths:
        found.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", path.read_text(errors="replace")))
    return found


def named_file(name):
    """The files a name such as editor/FileLoad, tests/EditorProbe.h or src/ stands for."""
    for base in (ROOT, ROOT / "src"):
        path = base / name
        if name.endswith("/"):
            if path.is_dir():
                return [path]
            continue
        if path.is_file():
            return [path]
        both = [p for p in (path.with_name(path.name + ".h"), path.with_name(path.name + ".cpp"))
                if p.is_file()]
        if both:
            return both
    return None


def problems(span):
    """What is wrong with one span in code type, if anything."""
    span = span.strip()
    if "*" in span:
        return []  # a pattern, not a name
    if re.fullmatch(r"[A-Za-z0-9_./]+/[A-Za-z0-9_./]*(::[A-Za-z_][A-Za-z0-9_]*)?", span):
        name, _, member = span.partition("::")
        files = named_file(name)
        if files is None:
            return [f"`{span}`: no such file or folder"]
        if member and member not in words_of(files):
            return [f"`{span}`: {member} is not in {', '.join(str(f.relative_to(ROOT)) for f in files)}"]
        return []
    found = []
    for whole in re.findall(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_~][A-Za-z0-9_]*)+", span):
        owner, member = whole.rsplit("::", 1)
        owner = owner.rsplit("::", 1)[-1]
        if owner in BY_STEM:
            if member not in words_of(BY_STEM[owner]):
                found.append(f"`{span}`: {member} is not in {owner}'s files")
        elif owner not in WORDS or member not in WORDS:
            found.append(f"`{span}`: {whole} is not in the code")
    rest = re.sub(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_~][A-Za-z0-9_]*)+", " ", span)
    for word in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", rest):
        if word not in WORDS:
            found.append(f"`{span}`: {word} is not in the code")
    return found


def main():
    text = MAP.read_text()
    # Fenced blocks are drawings, not names.
    text = re.sub(r"```.*?```", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    failures = []
    for number, line in enumerate(text.splitlines(), 1):
        for span in re.findall(r"`([^`]+)`", line):
            failures += [f"{MAP.name}:{number}: {p}" for p in problems(span)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

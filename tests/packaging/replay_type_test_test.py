#!/usr/bin/env python3
"""replay_type_test.py finds each fault planted in a copy of the installed
tree's desktop files, and passes the tree as installed.

    replay_type_test_test.py BUILD_DIR APP_ID REPLAY

The build is installed once; each case copies the folders the check reads
(applications, metainfo, mime/packages, icons, and bin for the PATH) and
plants one fault in the copy.
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay_type_test as check  # noqa: E402

BUILD, APP_ID, REPLAY = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)


def edit(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if old not in text:
        raise AssertionError(f"{old!r} is not in {path}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


def package(share):
    return os.path.join(share, "mime", "packages", APP_ID + ".xml")


def desktop(share):
    return os.path.join(share, "applications", APP_ID + ".desktop")


def type_icon(share, size):
    return os.path.join(share, "icons", "hicolor", f"{size}x{size}", "mimetypes", check.ICON)


# What is planted, how, and a piece of the problem the check must report.
FAULTS = [
    ("the MIME package left out", lambda s: os.remove(package(s)),
     f"a replay named .zrp: gio says game.zrp is application/octet-stream, not {check.TYPE}"),
    ("no magic", lambda s: edit(package(s), '<match type="string" offset="0" value="ZRPL"/>', ""),
     "gio says from-a-friend is application/octet-stream"),
    ("the magic one byte later", lambda s: edit(package(s), 'offset="0"', 'offset="1"'),
     "no magic ZRPL at offset 0"),
    ("no glob", lambda s: edit(package(s), '<glob pattern="*.zrp"/>', ""),
     "gio says notes.zrp is"),
    ("no Japanese comment", lambda s: edit(package(s), "ZELVORA のリプレイ", "ZELVORA replay"),
     "no Japanese comment"),
    ("a package shared-mime-info cannot read", lambda s: edit(package(s), "</mime-info>", ""),
     "update-mime-database"),
    ("no MimeType in the desktop entry", lambda s: edit(desktop(s), "MimeType=", "X-Mime="),
     f"is not the default application of {check.TYPE}"),
    ("Exec without %f", lambda s: edit(desktop(s), "Exec=zelvora %f", "Exec=zelvora"),
     "opens a replay as ['zelvora'], not zelvora FILE"),
    ("Exec with --replay %f", lambda s: edit(desktop(s), "Exec=zelvora %f", "Exec=zelvora --replay %f"),
     "runs ['zelvora', '--replay'] from the menu"),
    ("the program not installed", lambda s: os.remove(os.path.join(os.path.dirname(s), "bin", "zelvora")),
     "is not the default application"),
    ("no mediatype in the metadata",
     lambda s: edit(os.path.join(s, "metainfo", APP_ID + ".metainfo.xml"), f"<mediatype>{check.TYPE}</mediatype>", ""),
     "<provides> has no <mediatype>"),
    ("a type icon left out", lambda s: os.remove(type_icon(s, 48)), "no type icon"),
    ("a type icon of another size", lambda s: shutil.copy(type_icon(s, 32), type_icon(s, 64)),
     "is not a 64 x 64 PNG: (32, 32)"),
]


class PlantedFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.installed = check.install(BUILD, os.path.join(cls.folder.name, "dest"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def problems(self, plant=None):
        with tempfile.TemporaryDirectory() as scratch:
            share = os.path.join(scratch, "usr", "share")
            shutil.copytree(os.path.join(os.path.dirname(self.installed), "bin"), os.path.join(scratch, "usr", "bin"))
            for folder in ("applications", "metainfo", os.path.join("mime", "packages"), "icons"):
                shutil.copytree(os.path.join(self.installed, folder), os.path.join(share, folder))
            if plant:
                plant(share)
            return check.check_tree(share, APP_ID, os.path.abspath(REPLAY), scratch)

    def test_the_installed_tree_passes(self):
        self.assertEqual(self.problems(), [])

    def test_each_planted_fault_is_found(self):
        for what, plant, word in FAULTS:
            with self.subTest(what):
                problems = self.problems(plant)
                self.assertTrue(any(word in p for p in problems), "\n".join(problems))


if __name__ == "__main__":
    if BUILD is None:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1])

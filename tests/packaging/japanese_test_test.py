#!/usr/bin/env python3
"""japanese_test.py finds each missing or English "Japanese" text planted in
a small desktop entry and metadata file, and passes the complete pair."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import japanese_test  # noqa: E402

DESKTOP = """[Desktop Entry]
Type=Application
Name=ZELVORA
Name[ja]=ZELVORA
GenericName=Arcade Shooter
GenericName[ja]=アーケードシューティング
Comment=Shoot them down
Comment[ja]=撃ち落とそう
"""

METAINFO = """<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <name>ZELVORA</name>
  <name xml:lang="ja">ZELVORA</name>
  <summary>Arcade shooting game</summary>
  <summary xml:lang="ja">アーケードシューティング</summary>
  <description>
    <p>Pieces fly.</p>
    <p xml:lang="ja">ピースが飛ぶ。</p>
    <ul>
      <li>Chains</li>
      <li xml:lang="ja">チェーン</li>
    </ul>
  </description>
</component>
"""

# What is planted, the file it goes into, the text replaced, its replacement,
# text added at the file's end, and a word of the problem reported.
FAULTS = [
    ("no Comment[ja]", "desktop", "Comment[ja]=撃ち落とそう\n", "", "", "Comment[ja]"),
    ("an English GenericName[ja]", "desktop", "GenericName[ja]=アーケードシューティング",
     "GenericName[ja]=Arcade Shooter", "", "GenericName[ja] is not Japanese"),
    ("no Name[ja]", "desktop", "Name[ja]=ZELVORA\n", "", "", "Name[ja]"),
    # A key of another group is not the desktop entry's.
    ("Name[ja] only in another group", "desktop", "Name[ja]=ZELVORA\n", "",
     "\n[Desktop Action Play]\nName[ja]=ZELVORA\n", "Name[ja]"),
    ("no Japanese summary", "metainfo", '<summary xml:lang="ja">アーケードシューティング</summary>', "", "",
     "summary"),
    ("a paragraph left untranslated", "metainfo", '<p xml:lang="ja">ピースが飛ぶ。</p>', "", "",
     "Pieces fly."),
    ("a list item translated as English", "metainfo", '<li xml:lang="ja">チェーン</li>',
     '<li xml:lang="ja">Chains</li>', "", "not Japanese"),
]


class PlantedFaults(unittest.TestCase):
    def problems(self, desktop, metainfo):
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, "entry.desktop"), os.path.join(folder, "entry.metainfo.xml")]
            for path, text in zip(paths, (desktop, metainfo)):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return japanese_test.desktop_problems(paths[0]) + japanese_test.metainfo_problems(paths[1])

    def test_the_complete_pair_passes(self):
        self.assertEqual(self.problems(DESKTOP, METAINFO), [])

    def test_each_planted_fault_is_found(self):
        for what, target, old, new, appended, word in FAULTS:
            with self.subTest(what):
                files = {"desktop": DESKTOP, "metainfo": METAINFO}
                self.assertIn(old, files[target])
                files[target] = files[target].replace(old, new) + appended
                problems = self.problems(files["desktop"], files["metainfo"])
                self.assertTrue(any(word in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()

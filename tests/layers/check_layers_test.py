#!/usr/bin/env python3
"""The include check itself: a small tree with faults planted one at a time."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
LAYERS = ["kit", "engine", "game", "screens"]
BACKENDS = ["kit/sdl", "kit/fake"]

# A tree whose includes all run downward.
CLEAN = {
    "kit/kit.h": "#pragma once\n",
    "kit/sdl/window.cpp": '#include <SDL.h>\n#include "kit/kit.h"\n',
    "kit/fake/fake.cpp": '#include "kit/kit.h"\n',
    "engine/scene.h": '#pragma once\n#include <vector>\n#include "kit/kit.h"\n',
    "game/rules.cpp": '#include "game/rules.h"\n#include "engine/scene.h"\n',
    "game/rules.h": "#pragma once\n",
    "screens/title.cpp": '#include "game/rules.h"\n#include "engine/scene.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as src:
        for name, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w") as f:
                f.write(text)
        result = subprocess.run(
            [sys.executable, CHECK, src, "--layers", *LAYERS, "--backends", *BACKENDS],
            capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_only_includes_downward_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)

    def test_each_planted_fault_fails_naming_file_and_line(self):
        cases = [
            ("an upward include", "engine/scene.cpp", '#include "kit/kit.h"\n#include "game/rules.h"\n',
             "engine/scene.cpp:2: engine includes game/rules.h from the higher layer game"),
            ("two folders including each other", "game/more.cpp", '#include "screens/title.h"\n',
             "game and screens include each other"),
            ("SDL outside its backend", "game/draw.cpp", "#include <SDL_render.h>\n",
             "game/draw.cpp:1: includes <SDL_render.h>; only kit/sdl may use SDL"),
            ("a backend included by the game", "game/fake_use.cpp", '#include "kit/fake/fake.h"\n',
             "game/fake_use.cpp:1: includes kit/fake/fake.h; nothing includes a kit backend"),
            ("a backend reaching into the game", "kit/sdl/sound.cpp", '#include "game/rules.h"\n',
             "kit/sdl/sound.cpp:1: includes game/rules.h; a kit backend includes only kit/"),
            ("a folder in no layer", "tools/gen.cpp", "int x;\n",
             "tools/gen.cpp:1: folder tools is in no layer"),
            ("an include from a folder in no layer", "game/odd.cpp", '#include "misc/odd.h"\n',
             "game/odd.cpp:1: includes misc/odd.h from misc, which is in no layer"),
        ]
        for what, name, text, expected in cases:
            with self.subTest(what):
                files = dict(CLEAN)
                files[name] = text
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()

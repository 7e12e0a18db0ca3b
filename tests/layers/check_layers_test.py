#!/usr/bin/env python3
"""The layer check itself: a small tree with faults planted one at a time.

Trees whose calls are checked are compiled first with the C++ compiler named
by ZELVORA_CXX (else c++), each object with its depfile as the build makes
them, and read with ZELVORA_NM (else nm).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
LAYERS = ["kit", "engine", "game", "screens"]
BACKENDS = ["kit/sdl", "kit/fake"]
CXX = os.environ.get("ZELVORA_CXX") or shutil.which("c++") or "c++"
NM = os.environ.get("ZELVORA_NM") or "nm"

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

# Three parts of one folder calling along a line (aim -> score -> hud), and
# each part's own header included by its .cpp: no circle, by includes or calls.
# The declarations sit in one header, so only the objects show who calls whom.
CALLS = {
    "game/api.h": "#pragma once\nint Aim(int);\nint Score(int);\nint Hud(int);\n",
    "game/aim.h": "#pragma once\n",
    "game/aim.cpp": '#include "game/aim.h"\n#include "game/api.h"\nint Aim(int x) { return Score(x) + 1; }\n',
    "game/score.cpp": '#include "game/api.h"\nint Score(int x) { return Hud(x) * 2; }\n',
    "game/hud.cpp": '#include "game/api.h"\nint Hud(int x) { return x - 3; }\n',
}


def write(src, files):
    for name, text in files.items():
        os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(src, name), "w") as f:
            f.write(text)


def compile_tree(src, build):
    """Compiles every .cpp of the tree into build/CMakeFiles/t.dir as CMake lays objects out. The
    compiler runs in build and is given relative paths, as ccache leaves them."""
    objects = os.path.join(build, "CMakeFiles", "t.dir")
    for root, _, names in os.walk(src):
        for name in names:
            if not name.endswith(".cpp"):
                continue
            relative = os.path.relpath(os.path.join(root, name), src)
            target = os.path.join(objects, relative + ".o")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run([CXX, "-std=c++20", "-c", "-I", os.path.relpath(src, build),
                            os.path.relpath(os.path.join(root, name), build),
                            "-o", os.path.relpath(target, build), "-MD", "-MF", os.path.relpath(target + ".d", build)],
                           cwd=build, check=True)


def run(files, compiled=False, before_check=None):
    """The check's exit code and output on the tree; compiled: its calls are read from objects too."""
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        build = os.path.join(top, "build")
        os.makedirs(build)
        write(src, files)
        command = [sys.executable, CHECK, src, "--layers", *LAYERS, "--backends", *BACKENDS]
        if compiled:
            compile_tree(src, build)
            command += ["--objects", build, "--nm", NM]
        if before_check:
            before_check(src, build)
        result = subprocess.run(command, capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_trees_without_a_fault_pass(self):
        cases = [
            ("includes only", CLEAN, False),
            ("includes and the calls of the objects", CALLS, True),
        ]
        for what, files, compiled in cases:
            with self.subTest(what):
                code, out = run(files, compiled)
                self.assertEqual(code, 0, out)

    def test_each_planted_fault_fails_naming_file_and_line(self):
        cases = [
            ("an upward include", {"engine/scene.cpp": '#include "kit/kit.h"\n#include "game/rules.h"\n'},
             ["engine/scene.cpp:2: engine includes game/rules.h from the higher layer game"]),
            ("two folders including each other", {"game/more.cpp": '#include "screens/title.h"\n'},
             ["game and screens include each other"]),
            ("SDL outside its backend", {"game/draw.cpp": "#include <SDL_render.h>\n"},
             ["game/draw.cpp:1: includes <SDL_render.h>; only kit/sdl may use SDL"]),
            ("a backend included by the game", {"game/fake_use.cpp": '#include "kit/fake/fake.h"\n'},
             ["game/fake_use.cpp:1: includes kit/fake/fake.h; nothing includes a kit backend"]),
            ("a backend reaching into the game", {"kit/sdl/sound.cpp": '#include "game/rules.h"\n'},
             ["kit/sdl/sound.cpp:1: includes game/rules.h; a kit backend includes only kit/"]),
            ("a folder in no layer", {"tools/gen.cpp": "int x;\n"},
             ["tools/gen.cpp:1: folder tools is in no layer"]),
            ("an include from a folder in no layer", {"game/odd.cpp": '#include "misc/odd.h"\n'},
             ["game/odd.cpp:1: includes misc/odd.h from misc, which is in no layer"]),
            ("two files of a folder including each other's header",
             {"game/rules.h": '#pragma once\n#include "game/score.h"\n',
              "game/score.cpp": '#include "game/rules.h"\n'},
             ["game: a circle of includes among game/rules, game/score: "
              "game/rules.h:2 includes game/score.h; game/score.cpp:1 includes game/rules.h"]),
            ("a circle of includes round three files of a backend",
             {"kit/sdl/window.cpp": '#include "kit/sdl/images.h"\n',
              "kit/sdl/images.cpp": '#include "kit/sdl/text.h"\n',
              "kit/sdl/text.cpp": '#include "kit/sdl/window.h"\n'},
             ["kit/sdl: a circle of includes among kit/sdl/images, kit/sdl/text, kit/sdl/window: "
              "kit/sdl/images.cpp:1 includes kit/sdl/text.h; kit/sdl/text.cpp:1 includes kit/sdl/window.h; "
              "kit/sdl/window.cpp:1 includes kit/sdl/images.h"]),
        ]
        for what, planted, expected in cases:
            with self.subTest(what):
                code, out = run({**CLEAN, **planted})
                self.assertEqual(code, 1, out)
                for line in expected:
                    self.assertIn(line, out)

    def test_each_planted_circle_of_calls_fails_naming_the_files(self):
        cases = [
            # Every include still runs one way: the declarations are in api.h.
            ("the last of a line calls the first",
             {"game/hud.cpp": '#include "game/api.h"\nint Hud(int x) { return x > 9 ? Aim(x - 9) : x; }\n'},
             ["game: a circle of calls among game/aim, game/hud, game/score: game/aim.cpp calls Score(int) of "
              "game/score.cpp; game/score.cpp calls Hud(int) of game/hud.cpp; game/hud.cpp calls Aim(int) of "
              "game/aim.cpp"]),
            ("two files calling each other, one through a variable",
             {"game/score.cpp": '#include "game/api.h"\nint bonus = 0;\nint Score(int x) { return Hud(x) * 2; }\n',
              "game/hud.cpp": '#include "game/api.h"\nextern int bonus;\nint Hud(int x) { return x + bonus; }\n'},
             ["game: a circle of calls among game/hud, game/score: game/hud.cpp calls bonus of game/score.cpp; "
              "game/score.cpp calls Hud(int) of game/hud.cpp"]),
            ("in namespaces, between a backend's files",
             {"kit/sdl/state.cpp": "namespace kitsdl { void Clear(); int& State() { static int s; Clear(); "
                                   "return s; } }\n",
              "kit/sdl/images.cpp": "namespace kitsdl { int& State(); void Clear() { State() = 0; } }\n"},
             ["kit/sdl: a circle of calls among kit/sdl/images, kit/sdl/state: kit/sdl/images.cpp calls "
              "kitsdl::State() of kit/sdl/state.cpp; kit/sdl/state.cpp calls kitsdl::Clear() of "
              "kit/sdl/images.cpp"]),
        ]
        for what, planted, expected in cases:
            with self.subTest(what):
                code, out = run({**CALLS, **planted}, compiled=True)
                self.assertEqual(code, 1, out)
                for line in expected:
                    self.assertIn(line, out)

    def test_objects_that_cannot_show_the_calls_fail(self):
        def touch_source(src, build):
            later = os.path.getmtime(os.path.join(src, "game/score.cpp")) + 60
            os.utime(os.path.join(src, "game/api.h"), (later, later))

        def remove_objects(src, build):
            shutil.rmtree(os.path.join(build, "CMakeFiles"))

        cases = [
            ("a header changed after the build", touch_source,
             "game/score.cpp: its object", "is older than game/api.h; build before the check"),
            ("no build at all", remove_objects, "no object under", "build before the check"),
        ]
        for what, spoil, *expected in cases:
            with self.subTest(what):
                code, out = run(CALLS, compiled=True, before_check=spoil)
                self.assertEqual(code, 1, out)
                for part in expected:
                    self.assertIn(part, out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The layer check on small trees written for each case: a sound tree passes, each deliberate
fault makes it fail with the file and the reason."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

SOUND_TREE = {
    "foundation/UBase.h": "#pragma once\n#include <vector>\n",
    "foundation/UBase.cpp": '#include "foundation/UBase.h"\n',
    "foundation/gui/UFenetreBase.h": '#pragma once\n#include "foundation/UBase.h"\n',
    "model/UObjet.h": '#pragma once\n#include "foundation/UBase.h"\n',
    "model/UObjet.cpp": '#include "model/UObjet.h"\n#include "language/UErreurs.h"\n',
    "model/gui/UFenetreObjet.cpp": '#include "model/UObjet.h"\n#include "foundation/gui/UFenetreBase.h"\n',
    "language/UErreurs.h": "#pragma once\n",
    "tests/model/UObjet_test.cpp": '#include "model/UObjet.h"\n#include "engine/UCalcul.h"\n',
    "engine/UCalcul.h": '#pragma once\n#include "foundation/UBase.h"\n',
}

SOUND_LAYERS = """# order and edges of the fixture
1 foundation: the base
2 language: the errors
3 model: the objects
4 engine: the solvers
4 results: the listings, beside the solvers
model -> foundation: the base
model -> language: the errors
engine -> foundation: the base
engine -> model: expected: the next modules
"""


class CheckLayers(unittest.TestCase):
    def run_check(self, changes=None, layers=SOUND_LAYERS):
        files = dict(SOUND_TREE)
        files.update(changes or {})
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as f:
                f.write(layers)
            r = subprocess.run([sys.executable, SCRIPT, "--root", root, "--layers",
                                os.path.join(root, "layers.txt")], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_a_sound_tree_passes_and_lists_its_heaviest_headers(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("all listed and down the order", out)
        self.assertIn("The order checked, lowest first: foundation < language < model < engine | results", out)
        self.assertIn("model/UObjet.h", out)

    def test_each_fault_fails_with_its_file_and_reason(self):
        cases = [
            ("a core file includes a gui/ header",
             {"model/UObjet.cpp": '#include "model/UObjet.h"\n#include "model/gui/UFenetre.h"\n',
              "model/gui/UFenetre.h": "#pragma once\n"},
             SOUND_LAYERS,
             "model/UObjet.cpp:2 includes model/gui/UFenetre.h: a file outside gui/ includes a gui/ header"),
            ("a core test includes a gui/ header",
             {"tests/model/UObjet_test.cpp": '#include "foundation/gui/UFenetreBase.h"\n'},
             SOUND_LAYERS,
             "tests/model/UObjet_test.cpp:1 includes foundation/gui/UFenetreBase.h: a file outside gui/"),
            ("foundation includes another folder",
             {"foundation/UBase.cpp": '#include "foundation/UBase.h"\n#include "model/UObjet.h"\n'},
             SOUND_LAYERS,
             "foundation/UBase.cpp:2 includes model/UObjet.h: foundation may not use model (it sits below it)"),
            ("an upward include",
             {"language/UErreurs.h": '#pragma once\n#include "model/UObjet.h"\n'},
             SOUND_LAYERS,
             "language/UErreurs.h:2 includes model/UObjet.h: language may not use model (it sits below it)"),
            ("an include down the order along an edge that is not listed",
             {"engine/UCalcul.h": '#pragma once\n#include "foundation/UBase.h"\n#include "language/UErreurs.h"\n'},
             SOUND_LAYERS,
             "engine/UCalcul.h:3 includes language/UErreurs.h: the edge engine -> language is not listed"),
            ("an include beside",
             {"results/UListe.h": '#pragma once\n#include "engine/UCalcul.h"\n'},
             SOUND_LAYERS,
             "results/UListe.h:2 includes engine/UCalcul.h: results may not use engine (they stand side by side)"),
            ("a cycle of two folders",
             {"results/UListe.h": '#pragma once\n#include "engine/UCalcul.h"\n',
              "engine/UCalcul.h": '#pragma once\n#include "foundation/UBase.h"\n#include "results/UListe.h"\n'},
             SOUND_LAYERS,
             "the folders form a cycle: engine -> results -> engine"),
            ("a folder of sources outside the order",
             {"extras/UAutre.cpp": '#include "model/UObjet.h"\n'},
             SOUND_LAYERS,
             "extras/UAutre.cpp: the folder extras holds sources but stands nowhere in the order"),
            ("a listed edge that no file uses",
             {"model/UObjet.cpp": '#include "model/UObjet.h"\n'},
             SOUND_LAYERS,
             "layers.txt: the edge model -> language is used by no file"),
            ("an edge without a reason",
             {},
             SOUND_LAYERS + "engine -> language:\n",
             "layers.txt:11: the edge engine -> language gives no reason"),
            ("an edge up the order in the list",
             {},
             SOUND_LAYERS + "foundation -> model: never\n",
             "layers.txt:11: the edge foundation -> model does not go down the order"),
            ("an edge beside in the list",
             {},
             SOUND_LAYERS + "results -> engine: never\n",
             "layers.txt:11: the edge results -> engine does not go down the order"),
            ("a folder without a reason for its place",
             {},
             SOUND_LAYERS + "5 app:\n",
             "layers.txt:11: the folder app gives no reason for its place"),
        ]
        for name, changes, layers, message in cases:
            with self.subTest(name):
                code, out = self.run_check(changes, layers)
                self.assertEqual(code, 1, out)
                self.assertIn("error: " + message, out)

    def test_an_expected_edge_in_use_is_noted_not_refused(self):
        code, out = self.run_check(
            {"engine/UCalcul.h": '#pragma once\n#include "foundation/UBase.h"\n#include "model/UObjet.h"\n'})
        self.assertEqual(code, 0, out)
        self.assertIn("note: the expected edge engine -> model is now used", out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The shipped template of the calculation notes: the committed data/tramvik.ott is what its script
writes, byte for byte; it is a text template whose media type comes first and stored, every part
well-formed and in the manifest; it holds the bookmarks the note fills (a filled one's text starts
and ends with a blank, which the filling keeps) and the macro MavoParachever in its library
"Standard". When an office is installed, a conversion by it keeps the bookmarks and the library."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from xml.dom import minidom

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "modele-tramvik.py")
SHIPPED = os.path.join(ROOT, "data", "tramvik.ott")
FILLED = ["TITRE_CALCUL", "SOUSTITRE_CALCUL", "COMMENTAIRE", "COPYRIGHT"]
POINTS = ["indices", "debutlistage"]


def bookmarks(content):
    """The text of each range bookmark and the names of the point ones."""
    doc = minidom.parseString(content)
    ranges, points = {}, []
    for p in doc.getElementsByTagName("text:p"):
        inside = None
        for node in p.childNodes:
            if node.nodeType == node.ELEMENT_NODE and node.tagName == "text:bookmark-start":
                inside = node.getAttribute("text:name")
                ranges[inside] = ""
            elif node.nodeType == node.ELEMENT_NODE and node.tagName == "text:bookmark-end":
                inside = None
            elif node.nodeType == node.ELEMENT_NODE and node.tagName == "text:bookmark":
                points.append(node.getAttribute("text:name"))
            elif inside is not None:
                if node.nodeType == node.TEXT_NODE:
                    ranges[inside] += node.data
                elif node.tagName == "text:s":
                    ranges[inside] += " " * int(node.getAttribute("text:c") or 1)
    return ranges, points


class ModeleTramvik(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_committed_file_is_what_the_script_writes(self):
        out = os.path.join(self.dir, "tramvik.ott")
        subprocess.run([sys.executable, SCRIPT, out], check=True)
        with open(out, "rb") as a, open(SHIPPED, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_package_bookmarks_and_macro(self):
        with zipfile.ZipFile(SHIPPED) as z:
            first = z.infolist()[0]
            self.assertEqual(first.filename, "mimetype")
            self.assertEqual(first.compress_type, zipfile.ZIP_STORED)
            self.assertEqual(z.read("mimetype"), b"application/vnd.oasis.opendocument.text-template")
            manifest = z.read("META-INF/manifest.xml").decode("utf-8")
            for name in z.namelist():
                if name.endswith(".xml"):
                    minidom.parseString(z.read(name))
                    if name != "META-INF/manifest.xml":
                        self.assertIn('manifest:full-path="%s"' % name, manifest)
            ranges, points = bookmarks(z.read("content.xml"))
            self.assertEqual(sorted(points), sorted(POINTS))
            self.assertEqual(sorted(ranges), sorted(FILLED))
            for name, text in ranges.items():
                self.assertGreater(len(text), 2, name)
                self.assertTrue(text.startswith(" ") and text.endswith(" "), (name, text))
            module = minidom.parseString(z.read("Basic/Standard/Module1.xml"))
            code = module.documentElement.firstChild.data
            self.assertRegex(code, r"(?m)^Sub MavoParachever\s*$")
            self.assertIn('library:name="Module1"', z.read("Basic/Standard/script-lb.xml").decode("utf-8"))
            self.assertIn('library:name="Standard"', z.read("Basic/script-lc.xml").decode("utf-8"))

    @unittest.skipUnless(shutil.which("soffice"), "no office installed")
    def test_the_office_keeps_bookmarks_and_library(self):
        profile = "file://" + os.path.join(self.dir, "profil")
        subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=" + profile,
                        "--convert-to", "odt", "--outdir", self.dir, SHIPPED],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        with zipfile.ZipFile(os.path.join(self.dir, "tramvik.odt")) as z:
            ranges, points = bookmarks(z.read("content.xml"))
            self.assertEqual(sorted(points), sorted(POINTS))
            self.assertEqual(ranges["TITRE_CALCUL"], " titre du calcul ")
            code = minidom.parseString(z.read("Basic/Standard/Module1.xml")).documentElement.firstChild.data
            self.assertIn("Sub MavoParachever", code)


if __name__ == "__main__":
    unittest.main()

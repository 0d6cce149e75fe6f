#!/usr/bin/python3
"""Writes profils_v204.txt: profile lines in the "V2.04" text form, one per line, made here
field by field (every field followed by a TAB, 8-bit texts packed two letters a byte)."""

import os


def empaqueter(texte):
    # each byte b of the Windows-1252 text becomes "A" + (b mod 16), "A" + (b div 16)
    return "".join(chr(65 + b % 16) + chr(65 + b // 16) for b in texte.encode("cp1252"))


def ligne(champs):
    return "".join(c + "\t" for c in champs)


contour = "\t".join(["V3", "75  150  O", "-75  150  O", "-75  -150  O", "75  -150  O", "75  150  N", "",
                     "Q  1  2  3  4", "V3"])

simple = ligne(["*profil_essai", "Profil_Essai", "profil d'essai à ailes", empaqueter(""), "11",
                "0.00532", "0.0026", "0.00214",
                "1.26E-7", "0.00008356", "6.04E-6",
                "0.000557", "0.0000805", "0.000628", "0.000125",
                "0.15", "0.0107", "0.3", "0.0071", "0.2486", "0", "0.00214", "0.00213",
                "0.075", "-0.075", "-0.075", "0.075", "0.15", "0.15", "-0.15", "-0.15",
                empaqueter(contour), "255",
                "-0.075", "-0.15", "0.075", "0.15",
                "0.015", "0.0001", "0"])

description = "1\r\n1\r\n" + "\t".join(["2", "plat é", "", "0.2", "0.1", "0", "0.3", "0.05", "0", "F", "F"]) + "\r\n"
composite = ligne(["compose", "Compose", "", empaqueter(description), "13",
                   "0.02", "0.0166666666666667", "0.0166666666666667",
                   "0.0000478", "0.0000166666666666667", "0.0000666666666666667",
                   "0.000333333333333333", "0.000666666666666667", "0.000333333333333333",
                   "0.000666666666666667",
                   "0.2", "0", "0.1", "0", "0", "0", "0.0133333333333333", "0.0133333333333333",
                   "0.1", "-0.1", "-0.1", "0.1", "0.05", "0.05", "-0.05", "-0.05",
                   empaqueter("V3\t\tV3"), "0",
                   "-0.1", "-0.05", "0.1", "0.05",
                   "0", "0.000833333333333333", "0"])

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "profils_v204.txt"), "w",
          encoding="utf-8", newline="\n") as f:
    f.write(simple + "\n")
    f.write(composite + "\n")

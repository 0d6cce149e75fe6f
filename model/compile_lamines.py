#!/usr/bin/env python3
"""Compiler of the built-in rolled-steel section table (model/Ucarlam58Table.cpp).

The table's values come from two published sets of catalogue values that overlap (see the
README.md of the sources folder): the producer's set in SI units ("arcelor-si", its axes
swapped) and a set in catalogue units ("catalogue-units"). Every value is taken from a set,
cross-checked against the other set and against the section's own dimensions, or derived from
the dimensions where neither set holds it. The program's reader expects catalogue units: mm,
cm2, cm, cm3, cm4, kg/m, m2/m, 10^3 cm6 and degrees.

The script is run by hand when its sources or its rules change; the build never runs it. It
writes the same file for the same sources (no date, no set order, decimal arithmetic for every
unit change) and prints a report: rows left out, derivation checks, disagreements between the
sets and how each was decided.

    python3 model/compile_lamines.py [--sources DIR] [--output FILE]
"""

import argparse
import json
import math
import os
import re
import sys
from decimal import ROUND_HALF_EVEN, Decimal, localcontext

D = Decimal
PI = D("3.14159265358979323846264338327950288")

# ---------------------------------------------------------------------------------------------
# The table: section rows by family and type code, in the table's order.

FAMILLES = [
    ("HD", 1, "HD260x114 HD260x142 HD260x172 HD260x54.1 HD260x68.2 HD260x93.0 HD320x127 HD320x158 "
     "HD320x198 HD320x245 HD320x300 HD320x74.2 HD320x97.6 HD360x134 HD360x147 HD360x162 HD360x179 "
     "HD360x196 HD400x1086 HD400x187 HD400x216 HD400x237 HD400x262 HD400x287 HD400x314 HD400x347 "
     "HD400x382 HD400x421 HD400x463 HD400x509 HD400x551 HD400x592 HD400x634 HD400x677 HD400x744 "
     "HD400x818 HD400x900 HD400x990"),
    ("HE", 1, "HE100A HE100AA HE100B HE100M HE1000A HE1000AA HE1000B HE1000M HE1000x393 HE1000x409 "
     "HE1000x488 HE1000x579 HE120A HE120AA HE120B HE120M HE140A HE140AA HE140B HE140M HE160A HE160AA "
     "HE160B HE160M HE180A HE180AA HE180B HE180M HE200A HE200AA HE200B HE200M HE220A HE220AA HE220B "
     "HE220M HE240A HE240AA HE240B HE240M HE260A HE260AA HE260B HE260M HE280A HE280AA HE280B HE280M "
     "HE300A HE300AA HE300B HE300M HE320A HE320AA HE320B HE320M HE340A HE340AA HE340B HE340M HE360A "
     "HE360AA HE360B HE360M HE400A HE400AA HE400B HE400M HE450A HE450AA HE450B HE450M HE500A HE500AA "
     "HE500B HE500M HE550A HE550AA HE550B HE550M HE600A HE600AA HE600B HE600M HE600x337 HE600x399 "
     "HE650A HE650AA HE650B HE650M HE650x343 HE650x407 HE700A HE700AA HE700B HE700M HE700x352 "
     "HE700x418 HE800A HE800AA HE800B HE800M HE800x373 HE800x444 HE900A HE900AA HE900B HE900M "
     "HE900x391 HE900x466"),
    ("HL", 1, "HL1000A HL1000B HL1000M HL1000x296 HL1000x477 HL1000x554 HL1000x642 HL1000x748 "
     "HL1000x883 HL1100A HL1100B HL1100M HL1100R HL920x342 HL920x365 HL920x387 HL920x417 HL920x446 "
     "HL920x488 HL920x534 HL920x585 HL920x653 HL920x784 HL920x967"),
    ("HP", 1, "HP200x43 HP200x53 HP220x57 HP260x75 HP260x87 HP305x110 HP305x126 HP305x149 HP305x180 "
     "HP305x186 HP305x223 HP305x79 HP305x88 HP305x95 HP320x103 HP320x117 HP320x147 HP320x184 HP320x88 "
     "HP360x109 HP360x133 HP360x152 HP360x174 HP360x180 HP360x84 HP400x122 HP400x140 HP400x158 "
     "HP400x176 HP400x194 HP400x213 HP400x231"),
    ("IPE", 1, "IPE80 IPE100 IPE120 IPE140 IPE160 IPE180 IPE200 IPE220 IPE240 IPE270 IPE300 IPE330 "
     "IPE360 IPE400 IPE450 IPE500 IPE550 IPE600 IPE750x147 IPE750x173 IPE750x196"),
    ("IPEA", 1, "IPEA80 IPEA100 IPEA120 IPEA140 IPEA160 IPEA180 IPEA200 IPEA220 IPEA240 IPEA270 "
     "IPEA300 IPEA330 IPEA360 IPEA400 IPEA450 IPEA500 IPEA550 IPEA600"),
    ("IPEO", 1, "IPEO180 IPEO200 IPEO220 IPEO240 IPEO270 IPEO300 IPEO330 IPEO360 IPEO400 IPEO450 "
     "IPEO500 IPEO550 IPEO600"),
    ("UB", 1, "UB152x89x16 UB178x102x19 UB203x102x23 UB203x133x25 UB203x133x30 UB254x102x22 "
     "UB254x102x25 UB254x102x28 UB254x146x31 UB254x146x37 UB254x146x43 UB305x102x25 UB305x102x28 "
     "UB305x102x33 UB305x165x40 UB305x165x46 UB305x165x54 UB356x127x33 UB356x127x39 UB356x171x45 "
     "UB356x171x51 UB356x171x57 UB356x171x67 UB406x140x39 UB406x140x46 UB406x178x54 UB406x178x60 "
     "UB406x178x67 UB406x178x74 UB457x152x52 UB457x152x60 UB457x152x67 UB457x152x74 UB457x152x82 "
     "UB457x191x67 UB457x191x74 UB457x191x82 UB457x191x89 UB457x191x98 UB533x210x101 UB533x210x109 "
     "UB533x210x122 UB533x210x82 UB533x210x92 UB610x229x101 UB610x229x113 UB610x229x125 "
     "UB610x229x140 UB610x305x149 UB610x305x179 UB610x305x238 UB686x254x125 UB686x254x140 "
     "UB686x254x152 UB686x254x170 UB762x267x147 UB762x267x173 UB762x267x197 UB838x292x176 "
     "UB838x292x194 UB838x292x226 UB914x305x201 UB914x305x224 UB914x305x253 UB914x305x289 "
     "UB914x419x343 UB914x419x388"),
    ("UC", 1, "UC152x152x23 UC152x152x30 UC152x152x37 UC203x203x46 UC203x203x52 UC203x203x60 "
     "UC203x203x71 UC203x203x86 UC254x254x107 UC254x254x132 UC254x254x167 UC254x254x73 UC254x254x89 "
     "UC305x305x118 UC305x305x137 UC305x305x158 UC305x305x198 UC305x305x240 UC305x305x283 "
     "UC305x305x97 UC356x368x129 UC356x368x153 UC356x368x177 UC356x368x202 UC356x406x235 "
     "UC356x406x287 UC356x406x340 UC356x406x393 UC356x406x467 UC356x406x551 UC356x406x634"),
    ("IPN", 2, "IPN80 IPN100 IPN120 IPN140 IPN160 IPN180 IPN200 IPN220 IPN240 IPN260 IPN280 IPN300 "
     "IPN320 IPN340 IPN360 IPN380 IPN400 IPN450 IPN500 IPN550"),
    ("IAO", 2, "IAO80 IAO100 IAO120 IAO140 IAO160 IAO180 IAO200 IAO220"),
    ("UAP", 3, "UAP80 UAP100 UAP130 UAP150 UAP175 UAP200 UAP220 UAP250 UAP300"),
    ("UPE", 3, "UPE80 UPE100 UPE120 UPE140 UPE160 UPE180 UPE200 UPE220 UPE240 UPE270 UPE300 UPE330 "
     "UPE360 UPE400"),
    ("UPN", 4, "UPN80 UPN100 UPN120 UPN140 UPN160 UPN180 UPN200 UPN220 UPN240 UPN260 UPN280 UPN300 "
     "UPN320 UPN350 UPN380 UPN400"),
    ("U", 4, "U3015 U4020_4 U4020_5 U4035 U5025_4 U5025_5 U5025_6 U5038 U6030 U6040 U6542 U7040"),
    ("L", 5, "L20x3 L25x3 L25x4 L30x3 L30x4 L35x3.5 L35x4 L40x4 L40x5 L45x4.5 L50x4 L50x5 L50x6 L60x5 "
     "L60x6 L60x8 L65x7 L70x6 L70x7 L75x6 L75x8 L80x8 L80x10 L90x7 L90x8 L90x9 L90x10 L100x8 L100x10 "
     "L100x12 L110x10 L110x12 L120x10 L120x11 L120x12 L120x13 L120x15 L130x12 L140x10 L140x13 L150x10 "
     "L150x12 L150x14 L150x15 L150x18 L160x14 L160x15 L160x16 L160x17 L180x13 L180x14 L180x15 L180x16 "
     "L180x17 L180x18 L180x19 L180x20 L200x15 L200x16 L200x17 L200x18 L200x19 L200x20 L200x21 L200x22 "
     "L200x23 L200x24 L200x25 L200x26 L250x20 L250x21 L250x22 L250x23 L250x24 L250x25 L250x26 L250x27 "
     "L250x28 L250x35"),
    ("L", 6, "L30x20x3 L30x20x4 L40x25x4 L50x30x5 L60x40x5 L60x40x6 L70x50x6 L70x50x7 L80x60x7 "
     "L80x60x8 L90x70x8 L100x65x7 L100x65x8 L100x65x9 L100x65x10 L100x65x12 L100x80x9 L110x70x10 "
     "L110x70x12 L120x80x8 L120x80x10 L120x80x12 L130x65x8 L130x65x10 L150x75x9 L150x75x10 L150x75x11 "
     "L150x75x12 L150x90x10 L150x90x11 L150x100x10 L150x100x12 L150x100x14 L160x80x10 L160x80x12 "
     "L200x100x10 L200x100x12 L200x100x14 L20x30x3 L20x30x4 L25x40x4 L30x50x5 L40x60x5 L40x60x6 "
     "L50x70x6 L50x70x7 L60x80x7 L60x80x8 L70x90x8 L65x100x7 L65x100x8 L65x100x9 L65x100x10 "
     "L65x100x12 L80x100x9 L70x110x10 L70x110x12 L80x120x8 L80x120x10 L80x120x12 L65x130x8 "
     "L65x130x10 L75x150x9 L75x150x10 L75x150x11 L75x150x12 L90x150x10 L90x150x11 L100x150x10 "
     "L100x150x12 L100x150x14 L80x160x10 L80x160x12 L100x200x10 L100x200x12 L100x200x14"),
]

# The values of these rows are the program's own, whatever the sets say.
LIGNES_FIXEES = {
    "HE100A": "1 16.7 21.24 0.561 96 100 5 8 12 56 349.2 72.76 83.01 4.06 7.56 133.8 26.76 41.14 2.51 5.24 2.58",
    "IPN80": "2 5.94 7.58 0.304 80 42 3.9 5.9 3.9 2.3 59 77.8 19.5 22.8 3.2 3.41 6.29 3.0 5.0 0.91 0.87 0.09",
    "UPN80": "4 8.7 11.0 0.312 80 45 6 8 8 4 47 106 26.5 31.8 3.1 5.1 19.4 6.36 12.1 1.33 2.16 0.17 1.45 2.67",
    "L20x3": "5 0.882 1.12 0.08 20 3 3.5 2 0.6 1.41 0.84 0.7 0.39 0.28 0.59 0.61 0.43 0.74 0.16 0.19 0.38 -0.23",
    "L30x20x3": "6 1.12 1.43 0.1 30 20 3 4 2 0.99 0.5 2.05 -0.05 0.96 1.04 -0.66 1.25 0.62 0.93 0.44 0.29 0.55 "
                "1.43 0.70 1 0.26 0.25 0.42 0 23.17",
}

# Other names: HEAn, HEAAn, HEBn, HEMn stand for HEnA, HEnAA, HEnB, HEnM, each group from 1000.
TAILLES_HE = [1000, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360, 400, 450, 500,
              550, 600, 650, 700, 800, 900]
AUTRES_NOMS = [("HEA", "A"), ("HEAA", "AA"), ("HEB", "B"), ("HEM", "M")]

# Values of a row after its type code, by type.
DISPOSITION = {
    1: "G A Al h b tw tf r d Iy Wely Wply rgy Avz Iz Welz Wplz rgz It Iw",
    2: "G A Al h b tw tf r1 r2 d Iy Wely Wply rgy Avz Iz Welz Wplz rgz It Iw",
    3: "G A Al h b tw tf r d Iy Wely Wply rgy Avz Iz Welz Wplz rgz It Iw ys ym",
    4: "G A Al h b tw tf r1 r2 d Iy Wely Wply rgy Avz Iz Welz Wplz rgz It Iw ys ym",
    5: "G A Al a t r1 r2 ys v u1 u2 Iy Wely rgy Iu Welu rgu Iv Welv rgv Iyz",
    6: "G A Al a b t r1 r2 zs ys v1 v2 u1 u2 u3 Iy Wely rgy Iz Welz rgz Iu Welu rgu Iv Welv rgv Iyz alpha",
}
DISPOSITION = {k: v.split() for k, v in DISPOSITION.items()}

# A section that neither set names may be held under its British name with the same mass.
NOMS_BRITANNIQUES = [("HL1000x", "UB1000x400x"), ("HL1100x", "UB1100x400x"), ("HL920x", "UB920x420x"),
                     ("HE1000x", "UB1016x305x"), ("HD400x", "UC356x406x")]

# ---------------------------------------------------------------------------------------------
# Decimal values


def nettoyer(d):
    """The value as written in a set: float artefacts of its JSON (17 digits) rounded off."""
    t = d.as_tuple()
    if len(t.digits) > 15:
        d = d.quantize(D(1).scaleb(d.adjusted() - 14), rounding=ROUND_HALF_EVEN)
    return d.normalize() if d != 0 else D(0)


def unite(d):
    """Unit of the last digit written."""
    return D(1).scaleb(d.normalize().as_tuple().exponent)


def texte(d):
    """Fixed notation, no exponent, no trailing zeros."""
    d = d.normalize() if d != 0 else D(0)
    s = format(d, "f")
    return "0" if s in ("-0", "0") else s


def trois_chiffres(x):
    """A derived value rounded half to even to three significant digits."""
    d = x if isinstance(x, Decimal) else D(repr(float(x)))
    if d == 0:
        return D(0)
    with localcontext() as c:
        c.prec = 40
        return d.quantize(D(1).scaleb(d.adjusted() - 2), rounding=ROUND_HALF_EVEN)


# ---------------------------------------------------------------------------------------------
# Sources

# Producer's field -> (table column, power of ten from its SI unit to the table's unit). Its y and
# z axes are swapped: its Iz is the table's Iy.
PRODUCTEUR_I = {
    "P": ("G", 0), "A": ("A", 4), "AL": ("Al", 0), "h": ("h", 3), "b": ("b", 3), "tw": ("tw", 3),
    "tf": ("tf", 3), "r": ("r", 3), "r1": ("r1", 3), "r2": ("r2", 3), "d": ("d", 3),
    "Iz": ("Iy", 8), "Wzel": ("Wely", 6), "Wzpl": ("Wply", 6), "iz": ("rgy", 2), "Avy": ("Avz", 4),
    "Iy": ("Iz", 8), "Wyel": ("Welz", 6), "Wypl": ("Wplz", 6), "iy": ("rgz", 2), "It": ("It", 8),
    "Iw": ("Iw", 9), "zs": ("ys", 2), "zm": ("ym", 2),
}
PRODUCTEUR_L = {
    "P": ("G", 0), "A": ("A", 4), "AL": ("Al", 0), "h": ("a", 3), "t": ("t", 3), "r1": ("r1", 3),
    "r2": ("r2", 3), "zs": ("ys", 2), "v": ("v", 2), "u1": ("u1", 2), "u2": ("u2", 2),
    "Iy": ("Iy", 8), "Wyel": ("Wely", 6), "iy": ("rgy", 2), "Iu": ("Iu", 8), "iu": ("rgu", 2),
    "Iv": ("Iv", 8), "iv": ("rgv", 2), "Iyz": ("Iyz", 8),
}
CATALOGUE_I = {
    "mass_per_metre": ("G", 0), "A": ("A", 0), "surface_area_per_metre": ("Al", 0), "h": ("h", 0),
    "b": ("b", 0), "tw": ("tw", 0), "tf": ("tf", 0), "r": ("r", 0), "r_1": ("r1", 0), "r_2": ("r2", 0),
    "d": ("d", 0), "I_yy": ("Iy", 0), "W_el_yy": ("Wely", 0), "W_pl_yy": ("Wply", 0), "i_yy": ("rgy", 0),
    "I_zz": ("Iz", 0), "W_el_zz": ("Welz", 0), "W_pl_zz": ("Wplz", 0), "i_zz": ("rgz", 0),
    "I_t": ("It", 0), "I_w": ("Iw", 3), "e0": ("e0", 0),
}
CATALOGUE_L_EGAL = {
    "mass_per_metre": ("G", 0), "A": ("A", 0), "t": ("t", 0), "r_1": ("r1", 0), "r_2": ("r2", 0),
    "c": ("ys", 0), "I_yy": ("Iy", 0), "W_el_yy": ("Wely", 0), "i_yy": ("rgy", 0), "I_uu": ("Iu", 0),
    "i_uu": ("rgu", 0), "I_vv": ("Iv", 0), "i_vv": ("rgv", 0),
}
CATALOGUE_L_INEGAL = {
    "mass_per_metre": ("G", 0), "A": ("A", 0), "t": ("t", 0), "r_1": ("r1", 0), "r_2": ("r2", 0),
    "c_y": ("zs", 0), "c_z": ("ys", 0), "I_yy": ("Iy", 0), "I_zz": ("Iz", 0), "W_el_yy": ("Wely", 0),
    "W_el_zz": ("Welz", 0), "i_yy": ("rgy", 0), "i_zz": ("rgz", 0), "I_uu": ("Iu", 0), "I_vv": ("Iv", 0),
    "i_uu": ("rgu", 0), "i_vv": ("rgv", 0), "tan_alpha": ("tana", 0),
}
PRODUCTEUR = "producteur"
CATALOGUE = "catalogue"


class Source:
    def __init__(self, jeu, cle, valeurs):
        self.jeu = jeu
        self.cle = cle
        self.v = valeurs

    def __repr__(self):
        return "%s %s" % (self.jeu, self.cle)


def convertir(enreg, champs):
    r = {}
    for champ, (col, puissance) in champs.items():
        x = enreg.get(champ)
        if isinstance(x, Decimal):
            r[col] = nettoyer(nettoyer(x).scaleb(puissance))
    return r


def nom_producteur(cle):
    cle = re.sub(r"(dot|w|\+)$", "", cle)
    m = re.fullmatch(r"L(\d+(?:\.\d+)?)x\1x(.+)", cle)
    if m:
        return "L%sx%s" % m.groups()
    m = re.fullmatch(r"IPE_([AO])_(\d+)", cle)
    if m:
        return "IPE%s%s" % m.groups()
    return cle.replace("_x_", "x").replace("_", "")


def nom_catalogue(famille, cle):
    if famille in ("UB", "UC"):
        return famille + cle
    if famille == "L_EQUAL":
        a, _, t = cle.split("x")
        return "L%sx%s" % (a, t[:-2] if t.endswith(".0") else t)
    if famille == "L_UNEQUAL":
        return "L" + cle
    m = re.fullmatch(r"IPE-(\d+)-(A|AA|O|V)", cle)
    if m:
        return "IPE%s%s" % (m.group(2), m.group(1))
    return cle.replace("-x", "x").replace("-", "")


def lire_json(dossier, nom):
    with open(os.path.join(dossier, nom), encoding="utf-8") as f:
        return json.load(f, parse_float=D, parse_int=D)


def charger(dossier):
    prod, cat = {}, {}
    for f in ("he", "hl", "ipe", "ipn", "ub", "uc", "upn"):
        for cle, e in sorted(lire_json(dossier, "arcelor-si/%s.json" % f).items()):
            prod[nom_producteur(cle)] = Source(PRODUCTEUR, cle, convertir(e, PRODUCTEUR_I))
    for cle, e in sorted(lire_json(dossier, "arcelor-si/l.json").items()):
        prod[nom_producteur(cle)] = Source(PRODUCTEUR, cle, convertir(e, PRODUCTEUR_L))
    for f in ("HD", "HE", "HL", "HP", "IPE", "UB", "UC", "UPE", "UPN"):
        for cle, e in sorted(lire_json(dossier, "catalogue-units/%s.json" % f).items()):
            cat[nom_catalogue(f, cle)] = Source(CATALOGUE, cle, convertir(e, CATALOGUE_I))
    for cle, e in sorted(lire_json(dossier, "catalogue-units/L_EQUAL.json").items()):
        cat[nom_catalogue("L_EQUAL", cle)] = Source(CATALOGUE, cle, convertir(e, CATALOGUE_L_EGAL))
    for cle, e in sorted(lire_json(dossier, "catalogue-units/L_UNEQUAL.json").items()):
        cat[nom_catalogue("L_UNEQUAL", cle)] = Source(CATALOGUE, cle, convertir(e, CATALOGUE_L_INEGAL))
    return prod, cat


# ---------------------------------------------------------------------------------------------
# Geometry of the sections (mm, floats): outlines with their fillets and toe radii as arcs.

SEGMENTS_ARC = 64


def arrondi_coin(prec, p, suiv, r):
    """The corner p replaced by the arc of radius r tangent to both of its edges."""
    if r <= 0:
        return [p]
    ux, uy = prec[0] - p[0], prec[1] - p[1]
    wx, wy = suiv[0] - p[0], suiv[1] - p[1]
    lu, lw = math.hypot(ux, uy), math.hypot(wx, wy)
    ux, uy, wx, wy = ux / lu, uy / lu, wx / lw, wy / lw
    theta = math.acos(max(-1.0, min(1.0, ux * wx + uy * wy)))
    t = r / math.tan(theta / 2)
    bx, by = ux + wx, uy + wy
    lb = math.hypot(bx, by)
    dc = r / math.sin(theta / 2)
    cx, cy = p[0] + bx / lb * dc, p[1] + by / lb * dc
    a1 = math.atan2(p[1] + uy * t - cy, p[0] + ux * t - cx)
    a2 = math.atan2(p[1] + wy * t - cy, p[0] + wx * t - cx)
    da = (a2 - a1 + math.pi) % (2 * math.pi) - math.pi
    return [(cx + r * math.cos(a1 + da * k / SEGMENTS_ARC), cy + r * math.sin(a1 + da * k / SEGMENTS_ARC))
            for k in range(SEGMENTS_ARC + 1)]


def contour(sommets):
    """Sommets: (y, z, radius) counter-clockwise; returns the points of the rounded outline."""
    pts = []
    n = len(sommets)
    for i in range(n):
        pts += arrondi_coin(sommets[i - 1][:2], sommets[i][:2], sommets[(i + 1) % n][:2], sommets[i][2])
    return pts


def proprietes(pts):
    """Area, centroid, second moments about the centroid (y: horizontal axis), perimeter."""
    a = sy = sz = iyy = izz = iyz = per = 0.0
    n = len(pts)
    for i in range(n):
        y0, z0 = pts[i]
        y1, z1 = pts[(i + 1) % n]
        c = y0 * z1 - y1 * z0
        a += c
        sy += (y0 + y1) * c
        sz += (z0 + z1) * c
        izz += (y0 * y0 + y0 * y1 + y1 * y1) * c
        iyy += (z0 * z0 + z0 * z1 + z1 * z1) * c
        iyz += (y0 * z1 + 2 * y0 * z0 + 2 * y1 * z1 + y1 * z0) * c
        per += math.hypot(y1 - y0, z1 - z0)
    a /= 2
    yc, zc = sy / (6 * a), sz / (6 * a)
    return {"A": a, "yc": yc, "zc": zc, "Iy": iyy / 12 - a * zc * zc, "Iz": izz / 12 - a * yc * yc,
            "Iyz": iyz / 24 - a * yc * zc, "per": per}


def pente_ailes(famille, h):
    """Inner slope of tapered flanges."""
    if famille == "IPN":
        return 0.14
    return 0.05 if h > 300 else 0.08


def sommets_section(typ, v, famille=""):
    """The outline of a row's section from its own dimensions (mm)."""
    f = lambda c: float(v[c])
    if typ == 1:
        h, b, tw, tf, r = f("h"), f("b"), f("tw"), f("tf"), f("r")
        return [(b / 2, -h / 2, 0), (b / 2, -h / 2 + tf, 0), (tw / 2, -h / 2 + tf, r), (tw / 2, h / 2 - tf, r),
                (b / 2, h / 2 - tf, 0), (b / 2, h / 2, 0), (-b / 2, h / 2, 0), (-b / 2, h / 2 - tf, 0),
                (-tw / 2, h / 2 - tf, r), (-tw / 2, -h / 2 + tf, r), (-b / 2, -h / 2 + tf, 0), (-b / 2, -h / 2, 0)]
    if typ == 2:
        # flange thickness given at a quarter of the width from the tip
        h, b, tw, tf, r1, r2 = f("h"), f("b"), f("tw"), f("tf"), f("r1"), f("r2")
        p = pente_ailes("IPN", h)
        tb = tf - p * b / 4
        ta = tf + p * (b / 4 - tw / 2)
        return [(b / 2, -h / 2, 0), (b / 2, -h / 2 + tb, r2), (tw / 2, -h / 2 + ta, r1), (tw / 2, h / 2 - ta, r1),
                (b / 2, h / 2 - tb, r2), (b / 2, h / 2, 0), (-b / 2, h / 2, 0), (-b / 2, h / 2 - tb, r2),
                (-tw / 2, h / 2 - ta, r1), (-tw / 2, -h / 2 + ta, r1), (-b / 2, -h / 2 + tb, r2),
                (-b / 2, -h / 2, 0)]
    if typ in (3, 4):
        # back of the web at y = 0; tapered flanges are given at half the width
        h, b, tw, tf = f("h"), f("b"), f("tw"), f("tf")
        if typ == 3:
            r1, r2, p = f("r"), 0.0, 0.0
        else:
            r1, r2, p = f("r1"), f("r2"), pente_ailes(famille, h)
        tb = tf - p * b / 2
        ta = tf + p * (b / 2 - tw)
        return [(0, -h / 2, 0), (b, -h / 2, 0), (b, -h / 2 + tb, r2), (tw, -h / 2 + ta, r1), (tw, h / 2 - ta, r1),
                (b, h / 2 - tb, r2), (b, h / 2, 0), (0, h / 2, 0)]
    # angles: heel at the origin, leg a along z, leg b along y
    a, t, r1, r2 = f("a"), f("t"), f("r1"), f("r2")
    b = f("b") if typ == 6 else a
    return [(0, 0, 0), (b, 0, 0), (b, t, r2), (t, t, r1), (t, a, r2), (0, a, 0)]


def geometrie(typ, v, famille=""):
    pts = contour(sommets_section(typ, v, famille))
    g = proprietes(pts)
    g["pts"] = pts
    return g


def estimations(typ, v, famille):
    """Values of the columns that the dimensions give (table units), for checks and decisions."""
    g = geometrie(typ, v, famille)
    e = {"A": g["A"] / 100, "Iy": g["Iy"] / 1e4, "Iz": g["Iz"] / 1e4, "Al": g["per"] / 1000}
    e["G"] = 0.785 * e["A"]
    if typ in (1, 2, 3, 4):
        h, b, tw, tf = (float(v[c]) for c in ("h", "b", "tw", "tf"))
        e["Wely"] = e["Iy"] / (h / 20)
        e["It"] = (2 * b * tf ** 3 + (h - 2 * tf) * tw ** 3) / 3 / 1e4
        if typ in (1, 2):
            e["Welz"] = e["Iz"] / (b / 20)
            e["Iw"] = e["Iz"] * ((h - tf) / 10) ** 2 / 4 / 1000
        else:
            e["ys"] = g["yc"] / 10
            e["Welz"] = e["Iz"] / (b / 10 - e["ys"])
            bb, hh = (b - tw / 2) / 10, (h - tf) / 10
            e["Iw"] = tf / 10 * bb ** 3 * hh ** 2 / 12 * (3 * bb * tf + 2 * hh * tw) / (6 * bb * tf + hh * tw) / 1000
    else:
        e["ys"] = g["yc"] / 10
        e["zs"] = g["zc"] / 10
    for axe in ("y", "z"):
        if "I" + axe in e:
            e["rg" + axe] = math.sqrt(e["I" + axe] / e["A"])
    return e, g


# ---------------------------------------------------------------------------------------------
# Principal axes of an angle (from its own dimensions, centroid and principal angle)


def distances_principales(g, ys, zs, alpha_deg, a, t):
    """Heel and toe distances of an angle in its principal axes (cm).

    u runs at alpha from y toward z, v at right angles. u1: the heel, u2: the farthest toe along u,
    v1: the toe of leg a along v, v2: the farthest point on the other side of u, u3: the toe of
    leg a along u. Distances, all positive."""
    al = math.radians(alpha_deg)
    cu, su = math.cos(al), math.sin(al)
    uu, vv, ua = [], [], []
    for (y, z) in g["pts"]:
        dy, dz = y - ys * 10, z - zs * 10
        u = dy * cu + dz * su
        w = -dy * su + dz * cu
        uu.append(u)
        vv.append(w)
        if z > a - t:
            ua.append(u)
    return {"u1": -min(uu) / 10, "u2": max(uu) / 10, "v1": max(vv) / 10, "v2": -min(vv) / 10,
            "u3": max(ua) / 10}


# ---------------------------------------------------------------------------------------------
# Choosing the values of a row


class Rapport:
    def __init__(self):
        self.absents = []
        self.britanniques = []
        self.desaccords = []
        self.verifications = []
        self.ecarts = []
        self.fixees = []

    def desaccord(self, nom, col, valeurs, estimation, choisi, regle):
        self.desaccords.append((nom, col, valeurs, estimation, choisi, regle))


# Columns that the dimensions decide when the sets differ; the columns that follow their choice.
DECIDEES = {"A": [], "Al": [], "ys": [], "zs": [], "Iy": ["Wely", "rgy"], "Iz": ["Welz", "rgz"]}
SUIVANTES_ANGLE = {"Iy": ["Wely", "rgy", "Iu", "rgu", "Iv", "rgv", "Iyz"]}


def fusionner(nom, typ, famille, sources, rapport):
    """The values of a row from its sets: the first set (the producer's) where both agree."""
    cols = set()
    for s in sources:
        cols |= set(s.v)
    v = {}
    for c in sorted(cols):
        for s in sources:
            if c in s.v:
                v[c] = s.v[c]
                break
    if typ in (5, 6):
        # the legs of an angle are in its name
        jambes = [D(x) for x in re.fullmatch(r"L([\d.]+)x(?:([\d.]+)x)?[\d.]+", nom).groups() if x]
        v["a"] = jambes[0]
        if typ == 6:
            v["b"] = jambes[1]
    est, _ = estimations(typ, v, famille)
    if len(sources) < 2:
        # a value of one set alone is still checked against the dimensions for a slip of unit
        for c in sorted(DECIDEES):
            if c in v and c in est and v[c] > 0 and max(float(v[c]) / est[c], est[c] / float(v[c])) > 2:
                rapport.desaccord(nom, c, (v[c], None), est[c], "dimensions", "erreur d'unité, un seul jeu")
                v[c] = trois_chiffres(est[c])
        return v
    p, q = sources
    suivantes = dict(DECIDEES)
    if typ in (5, 6):
        suivantes.update(SUIVANTES_ANGLE)
    gagnant = {}
    ordre = [c for c in ("A", "Al", "ys", "zs", "Iy", "Iz") if c in cols]
    ordre += sorted(c for c in cols if c not in ordre)
    for c in ordre:
        if c not in p.v or c not in q.v:
            continue
        x, y = p.v[c], q.v[c]
        if abs(x - y) <= (unite(x) + unite(y)) / 2:
            continue
        chef = next((k for k, l in suivantes.items() if c in l), None)
        if c in DECIDEES:
            e = est[c]
            choix = p if abs(float(x) - e) <= abs(float(y) - e) else q
            gagnant[c] = choix
            regle = "dimensions"
        elif chef in gagnant:
            choix = gagnant[chef]
            e = est.get(c)
            regle = "suit " + chef
        else:
            e = est.get(c)
            lointain = x == 0 or y == 0 or max(abs(x / y), abs(y / x)) > 2
            if lointain and e is not None and e > 0 and x > 0 and y > 0:
                choix = p if abs(math.log(float(x) / e)) <= abs(math.log(float(y) / e)) else q
                regle = "erreur d'unité, dimensions"
            else:
                choix = p
                regle = "producteur"
        v[c] = choix.v[c]
        rapport.desaccord(nom, c, (x, y), e, choix.jeu, regle)
    return v


def sources_de(nom, prod, cat, rapport):
    s = [x for x in (prod.get(nom), cat.get(nom)) if x]
    if s:
        return s
    for prefixe, britannique in NOMS_BRITANNIQUES:
        if nom.startswith(prefixe):
            autre = britannique + nom[len(prefixe):]
            s = [x for x in (prod.get(autre), cat.get(autre)) if x]
            if s:
                rapport.britanniques.append((nom, autre))
                return s
    return []


def cisaillement(v, typ):
    """Shear area along z, EN 1993-1-1 6.2.6(3) (a) and (b), without the eta hw tw floor (cm2)."""
    a, b, tw, tf = v["A"], v["b"], v["tw"], v["tf"]
    r = v["r"] if "r" in v else v["r1"]
    if typ in (3, 4):
        return a - (2 * b * tf - (tw + r) * tf) / 100
    return a - (2 * b * tf - (tw + 2 * r) * tf) / 100


def gauchissement_ipn(v):
    """Warping constant of an I beam, Iz (h - tf)^2 / 4 (10^3 cm6)."""
    return v["Iz"] * ((v["h"] - v["tf"]) / 10) ** 2 / 4 / 1000


def centre_upe(v):
    """Centroid distance of a parallel-flange channel from the back of its web, from its plates and
    its two root fillets (cm), and Iz about it (cm4)."""
    h, b, tw, tf, r = (float(v[c]) for c in ("h", "b", "tw", "tf", "r"))
    morceaux = [(h * tw, tw / 2, tw ** 3 * h / 12), (2 * (b - tw) * tf, (b + tw) / 2, 2 * tf * (b - tw) ** 3 / 12)]
    aire_c = (1 - math.pi / 4) * r * r
    dist_c = (10 - 3 * math.pi) / (12 - 3 * math.pi) * r
    morceaux.append((2 * aire_c, tw + dist_c, 2 * aire_c * (r * r / 18 - dist_c * dist_c + r * r / 18)))
    a = sum(m[0] for m in morceaux)
    ys = sum(m[0] * m[1] for m in morceaux) / a
    iz = sum(m[2] + m[0] * (m[1] - ys) ** 2 for m in morceaux)
    return ys / 10, iz / 1e4


def surface_angle(v):
    """Outer surface of an angle per metre: 2(a + b) - (2 - pi/2)(r1 + 2 r2) (m2/m)."""
    b = v["b"] if "b" in v else v["a"]
    return (2 * (v["a"] + b) - (2 - PI / 2) * (v["r1"] + 2 * v["r2"])) / 1000


def racine(d):
    with localcontext() as c:
        c.prec = 40
        return d.sqrt()


# ---------------------------------------------------------------------------------------------
# Rows by type


def valeurs_fixees(nom):
    mots = LIGNES_FIXEES[nom].split()
    typ = int(mots[0])
    return typ, dict(zip(DISPOSITION[typ], (D(m) for m in mots[1:])))


def ligne_i(nom, typ, famille, sources, rapport):
    v = fusionner(nom, typ, famille, sources, rapport)
    if "Avz" not in v:
        v["Avz"] = trois_chiffres(cisaillement(v, typ))
        rapport.verifications.append(("Av,z calculée", nom, v["Avz"]))
    if "Iw" not in v and typ == 2:
        v["Iw"] = trois_chiffres(gauchissement_ipn(v))
    if typ == 3 and "ys" not in v:
        ys, iz = centre_upe(v)
        v["ys"] = trois_chiffres(ys)
        rapport.verifications.append(("UPE ys, Iz autour", nom, "ys %s, Iz %.4g contre %s" % (texte(v["ys"]), iz,
                                                                                            texte(v["Iz"]))))
    if typ == 3 and "ym" not in v:
        v["ym"] = trois_chiffres(v["ys"] + v["e0"] - v["tw"] / 20)
    return v


def geometrie_egale(v):
    """Al, v, u1, u2 and Iyz of an equal angle as the producer's rows give them: v the toes along v,
    u1 the heel and u2 the toes (their rounded tips) along the symmetry axis u."""
    racine2 = racine(D(2))
    a, t, r2 = v["a"], v["t"], v["r2"]
    return {"Al": surface_angle(v), "v": a / racine2 / 10, "u1": v["ys"] * racine2,
            "u2": (a + t - 2 * r2) / racine2 / 10 + r2 / 10 - v["ys"] * racine2, "Iyz": -(v["Iu"] - v["Iv"]) / 2}


def ligne_l_egal(nom, sources, rapport):
    v = fusionner(nom, 5, "L", sources, rapport)
    if "v" not in v:
        v.update({c: trois_chiffres(x) for c, x in geometrie_egale(v).items()})
        rapport.verifications.append(("cornière égale calculée", nom, "Al %s v %s u1 %s u2 %s Iyz %s" % tuple(
            texte(v[c]) for c in ("Al", "v", "u1", "u2", "Iyz"))))
    v["Welu"] = trois_chiffres(v["Iu"] / v["v"])
    v["Welv"] = trois_chiffres(v["Iv"] / v["u1"])
    return v


def geometrie_inegale(v, alpha):
    """Al, Iyz and the principal distances of an unequal angle, leg a along z."""
    _, g = estimations(6, v, "L")
    d = distances_principales(g, float(v["ys"]), float(v["zs"]), alpha, float(v["a"]), float(v["t"]))
    r = {c: trois_chiffres(d[c]) for c in ("v1", "v2", "u1", "u2", "u3")}
    r["Al"] = trois_chiffres(surface_angle(v))
    r["Iyz"] = trois_chiffres(-racine(v["Iy"] * v["Iz"] - v["Iu"] * v["Iv"]))
    return r


def ligne_l_inegal(nom, sources, rapport):
    v = fusionner(nom, 6, "L", sources, rapport)
    alpha = math.degrees(math.atan(float(v["tana"])))
    v.update(geometrie_inegale(v, alpha))
    v["alpha"] = trois_chiffres(alpha)
    v["_alpha"] = alpha
    v["Welu"] = trois_chiffres(v["Iu"] / v["v1"])
    v["Welv"] = trois_chiffres(v["Iv"] / v["u2"])
    return v


def ligne_inversee(v):
    """The angle with its legs exchanged: the axis values exchanged, the principal values kept, the
    geometric columns computed again (with leg a along z as for the others)."""
    w = dict(v)
    for p, q in (("a", "b"), ("ys", "zs"), ("Iy", "Iz"), ("Wely", "Welz"), ("rgy", "rgz")):
        w[p], w[q] = v[q], v[p]
    alpha = v.get("_alpha", float(v["alpha"]))
    w.update(geometrie_inegale(v, alpha))
    w["alpha"] = trois_chiffres(90 - alpha)
    return w


def construire(nom, typ, famille, sources, rapport):
    if typ in (1, 2, 3, 4):
        return ligne_i(nom, typ, famille, sources, rapport)
    if typ == 5:
        return ligne_l_egal(nom, sources, rapport)
    return ligne_l_inegal(nom, sources, rapport)


# ---------------------------------------------------------------------------------------------
# The compilation


def compiler(dossier):
    prod, cat = charger(dossier)
    rapport = Rapport()
    lignes = []
    valeurs = {}
    for famille, typ, noms in FAMILLES:
        for nom in noms.split():
            if nom in LIGNES_FIXEES:
                t, v = valeurs_fixees(nom)
                lignes.append((nom, t, v))
                valeurs[nom] = (t, v)
                comparer_fixee(nom, t, v, prod, cat, rapport)
                continue
            if typ == 6:
                m = re.fullmatch(r"L(\d+)x(\d+)x(.+)", nom)
                if int(m.group(1)) < int(m.group(2)):
                    direct = "L%sx%sx%s" % (m.group(2), m.group(1), m.group(3))
                    if direct not in valeurs:
                        rapport.absents.append(nom)
                        continue
                    w = ligne_inversee(valeurs[direct][1])
                    lignes.append((nom, 6, w))
                    valeurs[nom] = (6, w)
                    continue
            sources = sources_de(nom, prod, cat, rapport)
            if not sources:
                rapport.absents.append(nom)
                continue
            v = construire(nom, typ, famille, sources, rapport)
            lignes.append((nom, typ, v))
            valeurs[nom] = (typ, v)
    verifier_derivations(prod, cat, valeurs, rapport)
    verifier_lignes(lignes, rapport)
    return lignes, rapport


def comparer_fixee(nom, typ, v, prod, cat, rapport):
    """What the sets would have given for a row whose values are fixed."""
    sources = sources_de(nom, prod, cat, Rapport())
    if not sources:
        rapport.fixees.append((nom, None))
        return
    w = construire(nom, typ, re.match(r"[A-Z]+", nom).group(0), sources, Rapport())
    diff = []
    for c in DISPOSITION[typ]:
        if c in w and abs(w[c] - v[c]) > (unite(w[c]) + unite(v[c])) / 2:
            diff.append("%s %s (jeux %s)" % (c, texte(v[c]), texte(w[c])))
    rapport.fixees.append((nom, diff))


# ---------------------------------------------------------------------------------------------
# Checks of the derivations against the values that the sets give


def ecart_relatif(x, y):
    return abs(float(x) - float(y)) / abs(float(y)) if y else float("inf")


def statistique(titre, ecarts):
    """The median and the largest of (relative difference, name) pairs."""
    ecarts = sorted(ecarts)
    return (titre, "%d lignes" % len(ecarts), "écart médian %.2f %%, plus grand %.2f %% (%s)" % (
        100 * ecarts[len(ecarts) // 2][0], 100 * ecarts[-1][0], ecarts[-1][1]))


def verifier_derivations(prod, cat, valeurs, rapport):
    r = rapport.verifications
    # Av,z against the producer's I and H rows, and against its channels
    r.append(statistique("Av,z (a) contre le producteur", [
        (ecart_relatif(cisaillement(s.v, 1), s.v["Avz"]), nom) for nom, s in sorted(prod.items())
        if "Avz" in s.v and "r" in s.v and nom[:2] in ("HE", "IP", "HL")]))
    r.append(statistique("Av,z (b) contre les UPN du producteur", [
        (ecart_relatif(cisaillement(s.v, 4), s.v["Avz"]), nom) for nom, s in sorted(prod.items())
        if nom.startswith("UPN") and "Avz" in s.v]))
    # Iw of I beams against the rows that give it
    r.append(statistique("Iw = Iz (h - tf)²/4 contre les lignes I et H", [
        (ecart_relatif(gauchissement_ipn(v), v["Iw"]), nom) for nom, (typ, v) in sorted(valeurs.items())
        if typ == 1 and "Iw" in v]))
    p = prod["IPN80"].v
    r.append(("Iw IPN80", "formule sur les valeurs du producteur", "%s contre 0.09" % texte(
        trois_chiffres(gauchissement_ipn(p)))))
    # centroid of channels from plates and fillets, and ym from e0, against the producer's UPN
    for nom in ("UPN80", "UPN200", "UPN400"):
        p, c = prod[nom].v, cat[nom].v
        r.append(("ym = ys + e0 - tw/2", nom, "%s + %s - %s = %s contre zm %s" % (
            texte(p["ys"]), texte(c["e0"]), texte(p["tw"] / 20), texte(p["ys"] + c["e0"] - p["tw"] / 20),
            texte(p["ym"]))))
    # equal angles: the geometry that gives L140 its values, against the producer's rows
    pires = {}
    for nom, s in sorted(prod.items()):
        v = dict(s.v)
        if not nom.startswith("L") or "v" not in v or nom not in cat:
            continue
        v["ys"] = cat[nom].v["ys"]
        for c, x in geometrie_egale(v).items():
            e = abs(float(x - v[c])) / float(unite(v[c]))
            if e > pires.get(c, (0, ""))[0]:
                pires[c] = (e, nom)
    r.append(("cornières égales du producteur", "Al, v, u1, u2, Iyz recalculés", ", ".join(
        "%s %.2f unités du dernier chiffre (%s)" % (c, e, n) for c, (e, n) in sorted(pires.items()))))
    # unequal angles: the principal values of L30x20x3 from its geometry
    t, v = valeurs["L30x20x3"]
    w = geometrie_inegale(v, float(v["alpha"]))
    r.append(("L30x20x3 recalculée", "", " ".join("%s %s" % (c, texte(w[c])) for c in sorted(w))))


def verifier_lignes(lignes, rapport):
    """A and Iy of every row from its own dimensions."""
    for nom, typ, v in lignes:
        famille = re.match(r"[A-Z]+", nom).group(0)
        e, _ = estimations(typ, v, famille)
        for c, tol in (("A", 0.02), ("Iy", 0.02), ("Iz", 0.05), ("Al", 0.05), ("ys", 0.05), ("zs", 0.05)):
            if c in v and c in e and ecart_relatif(e[c], v[c]) > tol:
                rapport.ecarts.append((nom, c, v[c], e[c], tol))


# ---------------------------------------------------------------------------------------------
# Output

ENTETE = """\
// Generated by model/compile_lamines.py from the published catalogue values of the sections;
// do not edit: change the compiler or its sources and run it again.
#include "model/Ucarlam58.h"

#include <iterator>

namespace Ucarlam58 {

namespace {

// One literal per row, each opening with CR LF.
// clang-format off
constexpr char16_t Table[] =
"""

PIED = """\
// clang-format on

} // namespace

QString TexteTableLamines()
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(Table), qsizetype(std::size(Table) - 1));
}

} // namespace Ucarlam58
"""


def texte_ligne(nom, typ, v):
    if nom in LIGNES_FIXEES:
        return nom + " " + LIGNES_FIXEES[nom]
    return " ".join([nom, str(typ)] + [texte(v[c]) for c in DISPOSITION[typ]])


def ecrire(lignes, chemin):
    rangs = [texte_ligne(n, t, v) for n, t, v in lignes]
    for prefixe, suffixe in AUTRES_NOMS:
        for taille in TAILLES_HE:
            rangs.append("%s%d 0 HE%d%s" % (prefixe, taille, taille, suffixe))
    corps = "\n".join('    u"\\r\\n%s"' % r for r in rangs) + ";\n"
    contenu = ENTETE + corps + PIED
    temp = chemin + ".tmp"
    with open(temp, "w", encoding="ascii", newline="\n") as f:
        f.write(contenu)
    os.replace(temp, chemin)
    return len(rangs)


def afficher(rapport, nlignes, nrangs):
    p = print
    p("Table des laminés : %d lignes de sections, %d lignes en tout" % (nlignes, nrangs))
    p("")
    p("Lignes laissées de côté (aucun jeu ne les donne) : %d" % len(rapport.absents))
    for i in range(0, len(rapport.absents), 8):
        p("  " + " ".join(rapport.absents[i:i + 8]))
    p("")
    p("Sections prises sous leur nom britannique de même masse :")
    for n, b in rapport.britanniques:
        p("  %s = %s" % (n, b))
    p("")
    p("Lignes fixées, écarts aux jeux :")
    for n, diff in rapport.fixees:
        p("  %s : %s" % (n, "aucun jeu ne la donne" if diff is None else "; ".join(diff) if diff else "aucun"))
    p("")
    p("Vérifications des dérivations :")
    for k, n, x in rapport.verifications:
        if k in ("Av,z calculée",):
            continue
        p("  %s %s : %s" % (k, n, x))
    calc = [n for k, n, _ in rapport.verifications if k == "Av,z calculée"]
    p("  Av,z calculée (aucun jeu ne la donne) : %d lignes (%s ... %s)" % (len(calc), calc[0], calc[-1]))
    p("")
    regles = {}
    for d in rapport.desaccords:
        regles.setdefault(d[5], []).append(d)
    p("Désaccords entre les jeux au-delà de l'arrondi le plus grossier : %d" % len(rapport.desaccords))
    for regle in sorted(regles):
        ds = regles[regle]
        p("  décidés par « %s » : %d" % (regle, len(ds)))
        if regle == "producteur":
            par_col = {}
            for d in ds:
                par_col.setdefault(d[1], []).append(d[0])
            for c in sorted(par_col):
                p("    %s : %d lignes (%s ...)" % (c, len(par_col[c]), " ".join(par_col[c][:6])))
            continue
        for nom, col, (x, y), e, choix, _ in ds:
            est = "" if e is None else ", dimensions %.4g" % e
            jeux = "jeu %s" % texte(x) if y is None else "producteur %s, catalogue %s" % (texte(x), texte(y))
            p("    %-12s %-5s %s%s : %s" % (nom, col, jeux, est, choix))
    p("")
    p("Valeurs écrites qui s'écartent de leurs dimensions (A, Iy au-delà de 2 %%, Iz, Al, ys, zs au-delà de "
      "5 %%) : %d" % len(rapport.ecarts))
    for n, c, x, e, tol in rapport.ecarts:
        p("  %s %s %s contre %.4g" % (n, c, texte(x), e))


def main():
    ici = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", default=os.path.join(ici, "..", "..", "shared", "data", "sections"),
                        help="folder of the catalogue sets (default ../shared/data/sections from the tree)")
    parser.add_argument("--output", default=os.path.join(ici, "Ucarlam58Table.cpp"))
    args = parser.parse_args()
    lignes, rapport = compiler(args.sources)
    n = ecrire(lignes, args.output)
    afficher(rapport, len(lignes), n)
    return 0


if __name__ == "__main__":
    sys.exit(main())

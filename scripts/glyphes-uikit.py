#!/usr/bin/env python3
"""Draws the kit's button glyphs as XPM pictures (uikit/gui/glyphes/) and their resource file.

Each picture is 32 x 16: the normal glyph, then the disabled one (grey). Run from the root:
    python3 scripts/glyphes-uikit.py
"""
import math
import os

W = 16
DOSSIER = os.path.join(os.path.dirname(__file__), '..', 'uikit', 'gui', 'glyphes')


def vide():
    return [[' '] * W for _ in range(W)]


def tri(g, gauche, x0, x1, y0=3, y1=12):
    """A filled triangle pointing left (gauche) or right between columns x0 and x1."""
    hauteur = y1 - y0
    for i, x in enumerate(range(x0, x1 + 1)):
        d = (x1 - x) if not gauche else (x - x0)
        demi = hauteur * (x1 - x0 - d) / (2 * max(1, x1 - x0))
        milieu = (y0 + y1) / 2
        for y in range(y0, y1 + 1):
            if abs(y - milieu) <= hauteur / 2 - demi + 0.01:
                g[y][x] = '#'


def barre(g, x, y0=3, y1=12, larg=2):
    for xx in range(x, x + larg):
        for y in range(y0, y1 + 1):
            g[y][xx] = '#'


def hline(g, y, x0, x1, ep=2):
    for yy in range(y, y + ep):
        for x in range(x0, x1 + 1):
            g[yy][x] = '#'


def vline(g, x, y0, y1, ep=2):
    barre(g, x, y0, y1, ep)


def tri_bas(g, x0, x1, y0):
    for k in range((x1 - x0) // 2 + 1):
        for x in range(x0 + k, x1 - k + 1):
            g[y0 + k][x] = '#'


def ligne(g, x0, y0, x1, y1):
    n = max(abs(x1 - x0), abs(y1 - y0)) + 1
    for i in range(n):
        x = round(x0 + (x1 - x0) * i / max(1, n - 1))
        y = round(y0 + (y1 - y0) * i / max(1, n - 1))
        for dx in (0, 1):
            if 0 <= x + dx < W:
                g[y][x + dx] = '#'


def cercle(g):
    for a in range(0, 300, 5):
        x = round(7.5 + 5 * math.cos(math.radians(a)))
        y = round(7.5 - 5 * math.sin(math.radians(a)))
        g[y][x] = '#'
    tri(g, False, 11, 14, 2, 7)


def premier(g):
    barre(g, 3)
    tri(g, True, 6, 12)


def precedent(g):
    tri(g, True, 4, 11)


def suivant(g):
    tri(g, False, 4, 11)


def dernier(g):
    tri(g, False, 3, 9)
    barre(g, 11)


def plus(g):
    hline(g, 7, 3, 12)
    vline(g, 7, 3, 12)


def moins(g):
    hline(g, 7, 3, 12)


def inserer(g):
    plus(g)
    hline(g, 13, 2, 13, 1)


def modifier(g):
    ligne(g, 3, 12, 11, 4)
    hline(g, 13, 2, 6, 1)


def valider(g):
    ligne(g, 2, 8, 6, 12)
    ligne(g, 6, 12, 13, 3)


def annuler(g):
    ligne(g, 3, 3, 12, 12)
    ligne(g, 3, 12, 12, 3)


def defaire(g):
    tri(g, True, 2, 6, 3, 11)
    hline(g, 6, 6, 12)
    vline(g, 11, 6, 12)


def refaire(g):
    tri(g, False, 9, 13, 3, 11)
    hline(g, 6, 3, 9)
    vline(g, 3, 6, 12)


def liste(g):
    tri_bas(g, 4, 11, 6)


GLYPHES = {
    'TABSQZ_DEB': premier, 'TABSQZ_PREC': precedent, 'TABSQZ_SVT': suivant, 'TABSQZ_FIN': dernier,
    'nav_FIRST': premier, 'nav_PRIOR': precedent, 'nav_NEXT': suivant, 'nav_LAST': dernier,
    'nav_INSERT': inserer, 'nav_ADD': plus, 'nav_DELETE': moins, 'nav_EDIT': modifier,
    'nav_POST': valider, 'nav_CANCEL': annuler, 'nav_REFRESH': cercle,
    'UR_UNDO': defaire, 'UR_REDO': refaire, 'UR_LISTE': liste, 'DOWNLIST': liste,
}


def xpm(nom, g):
    lignes = ['/* XPM */', 'static const char *%s[] = {' % nom.lower(), '"%d %d 3 1",' % (2 * W, W),
              '"  c None",', '"# c #000000",', '". c #A0A0A0",']
    for y in range(W):
        normal = ''.join(g[y])
        gris = normal.replace('#', '.')
        lignes.append('"%s%s"%s' % (normal, gris, ',' if y < W - 1 else ''))
    lignes.append('};')
    return '\n'.join(lignes) + '\n'


def main():
    os.makedirs(DOSSIER, exist_ok=True)
    for nom, dessin in GLYPHES.items():
        g = vide()
        dessin(g)
        with open(os.path.join(DOSSIER, nom + '.xpm'), 'w') as f:
            f.write(xpm(nom, g))
    with open(os.path.join(DOSSIER, '..', 'glyphes.qrc'), 'w') as f:
        f.write('<RCC>\n  <qresource prefix="/uikit">\n')
        for nom in GLYPHES:
            f.write('    <file alias="%s.xpm">glyphes/%s.xpm</file>\n' % (nom, nom))
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()

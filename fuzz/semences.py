#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target under fuzz/corpus/ and the reserved-words
dictionary fuzz/langage.dict: texts taken from the tests' own cases and fixtures and the shipped
data, and a few files written here in each layout. Run from anywhere; rewrites the folders."""
import os
import re
import shutil
import struct

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(RACINE, "fuzz", "corpus")
CRLF = "\r\n"


def lire(chemin):
    with open(os.path.join(RACINE, chemin), encoding="utf-8") as f:
        return f.read()


def decoder_litteral(corps):
    """The text of a C string literal's body."""
    r = []
    i = 0
    while i < len(corps):
        c = corps[i]
        if c == "\\" and i + 1 < len(corps):
            e = corps[i + 1]
            i += 2
            if e == "x":
                m = re.match(r"[0-9A-Fa-f]{1,2}", corps[i:])
                r.append(chr(int(m.group(0), 16)))
                i += len(m.group(0))
            else:
                r.append({"t": "\t", "r": "\r", "n": "\n", "0": "\0"}.get(e, e))
        else:
            r.append(c)
            i += 1
    return "".join(r)


LITTERAL = re.compile(r'(?:u8|u|L)?"((?:[^"\\\n]|\\.)*)"')


def litteraux(texte):
    """Adjacent literals joined, as the compiler joins them."""
    r = []
    dernier_fin = -10
    for m in LITTERAL.finditer(texte):
        entre = texte[dernier_fin:m.start()]
        s = decoder_litteral(m.group(1))
        if r and re.fullmatch(r"\s*", entre):
            r[-1] += s
        else:
            r.append(s)
        dernier_fin = m.end()
    return r


def listes_lire(texte):
    """The line lists of the Lire(...) calls of a test file (a head Entete() as the tests give it)."""
    r = []
    for m in re.finditer(r"\bLire\(", texte):
        i = m.end()
        profondeur = 1
        while i < len(texte) and profondeur:
            c = texte[i]
            if c == '"':
                j = i + 1
                while texte[j] != '"':
                    j += 2 if texte[j] == "\\" else 1
                i = j
            elif c in "({":
                profondeur += 1
            elif c in ")}":
                profondeur -= 1
            i += 1
        appel = texte[m.end():i - 1]
        lignes = litteraux(appel)
        if "Entete(" in appel:
            lignes = ["OPTIONS", "TITRE essai"] + lignes
        r.append(lignes)
    return r


def ecrire(cible, nom, contenu):
    dossier = os.path.join(CORPUS, cible)
    os.makedirs(dossier, exist_ok=True)
    if isinstance(contenu, str):
        contenu = contenu.encode("utf-8")
    with open(os.path.join(dossier, nom), "wb") as f:
        f.write(contenu)


def ansi(texte):
    return texte.encode("cp1252", errors="replace")


def fichiers_tests(motif):
    r = []
    for base, _, noms in os.walk(os.path.join(RACINE, "tests")):
        for n in sorted(noms):
            if re.fullmatch(motif, n):
                r.append(os.path.relpath(os.path.join(base, n), RACINE))
    return sorted(r)


# --- the command language: the studies of the language tests, and studies written here
ETUDES = [
    ["OPTIONS", "TITRE essai", "NOEUDS", "1 0 0 0", "2 5 0 0", "3 5 3 0", "FIN"],
    ["ENTIER N", "REEL X", "TEXTE T", "BOOLEEN B", "OPTIONS", "TITRE boucles", "N = 0",
     "TANTQUE N < 5", "  N = N+1", "FIN", "POUR %I = 1 A 3", "  X = X + %I*2.5", "FIN",
     "SI X > 3", "  T = 'grand'", "SINON", "  T = 'petit'", "FIN", "MESSAGE T", "LISTVAR"],
    ["FONCTION ENTIER FACT(ENTIER N)", "SI N < 2", "  FACT = 1", "SINON", "  FACT = N*FACT(N-1)", "FIN",
     "FINFONCTION", "OPTIONS", "TITRE f", "%F = FACT(5)"],
    ["OPTIONS", "TITRE sauts", "%I = 0", ">>ICI", "%I = %I+1", "SI %I < 4", "ALLERA ICI", "FIN"],
    ["OPTIONS Z", "TITRE repères", "NOEUDS", "COR", "1 0 0 0", "COP", "2 3 30 0", "COS", "3 2 45 45",
     "REP 0 0 0 1 0 0 0 1 0", "4 1 1 1", "FIN"],
    ["OPTIONS", "TITRE tables", "ENTIER TB[3]", "TB[1] = 4", "TB[2] = TB[1]*2", "%S = FORMAT(TB[2])",
     "SIIM TB[2] > 3 MESSAGE 'ok'", "DEBUG %S", "OBS une observation", "IND a"],
    ["OPTIONS", "TITRE t", "SSTITRE s", "REFDOC R-1", "COMMENT c", "DEFIPROP A=1", "IND x",
     "ETATSACTIFS 1 2", "COUCHE 1", "COULEUR 2"],
    ["OPTIONS", "TITRE groupes", "NOEUDS", "1 0 0 0", "2 1 0 0", "GROUPE G1", "3 2 0 0", "FGROUPE",
     "FIN"],
    ["OPTIONS", "TITRE paroi", "NOEUDS", "1 0 0 0", "2 4 0 0", "3 4 0 3", "PAROIS", "P 1 pla", "FIN"],
    ["EXEC 'x'", "QUITTER"],
    ["OPTIONS", "%A = PARMI(3,'1A5')", "%B = DIST(1,2)", "%C = X(1)", "%D = 'a' + 'b'", "%E = 7 DIV 2",
     "%G = 7 MOD 0"],
    ["FONCTION ENTIER BOUCLE(ENTIER A)", "TANTQUE VRAI", "%K = %K+1", "FIN", "FINFONCTION", "OPTIONS",
     "TITRE t", "%N = BOUCLE(1)"],
    ["OPTIONS", ">>A", "ALLERA A"],
    ["OPTIONS", "PAP", "NOEUDS", "1 0 0 0", "FIN", "FINFICHIERTRAMVIK", "ce qui suit est ignoré"],
]


# Studies that read and solve: bars (catalogue and given types), supports of every kind, load
# cases and combinations; the seeds of both the language and the calculation targets.
ETUDES_CALCUL = [
    ["OPTIONS PP Z", "TITRE console", "NOEUDS", "1 0 0", "2 4 0", "BARRES",
     "CARMAT ACIER 210000 81000 7850 0.000012", "CAT IPE300", "1 1 2", "LIAISONS", "A 1 *B-B-B-", "CHARGES",
     "CAS 1 = bout", "N 2 0 -1000 0", "CAS 2 = réparti", "B 1 U G 0 -500", "COMBI 3 : 1 1.35 2 1.5 = ELU"],
    ["OPTIONS PS Z", "TITRE tréteau", "NOEUDS", "1 0 0 0", "2 0 0 3", "3 4 0 3", "4 4 0 0", "5 4 3 3",
     "BARRES", "CARMAT ACIER 210000 81000 7850", "TYPE 1E-2 5E-3 5E-3 2E-5 1E-5 1E-5 = 1 TUBE", "1A2 1A3",
     "3 4 3", "4 3 5", "LIAISONS", "A 1,4 *BBBBBB", "A 5 BTZ", "CHARGES", "CAS 1 = poids", "B 2 U G 0 0 -200",
     "CAS 2", "N 3 500 0 0", "N 5 0 100 0", "COMBI 4 : 1 1.35 2 1.5"],
    ["OPTIONS PP Z", "TITRE appuis élastiques", "NOEUDS", "1 0 0", "2 3 0", "3 6 0", "BARRES",
     "CARMAT ACIER 210000 81000 7850", "TYPE 53.8E-4 25.7E-4 8356E-8 = 1", "1A2 1A3", "LIAISONS",
     "A 1 BTX BTZ KRY 1000", "A 2 KTZ 1E6", "A 3 BTZ", "CHARGES", "CAS 1", "B 1,2 U G 0 -1000",
     "CAS 2", "B 1 P G 1.5 0 -2000", "CAS 3", "D 3 0 -0.001 0"],
    ["OPTIONS PP Z", "TITRE charges de barres", "NOEUDS", "1 0 0", "2 5 0", "3 10 0", "BARRES",
     "CARMAT ACIER 210000 81000 7850", "TYPE 53.8E-4 25.7E-4 8356E-8 = 1", "1A2 1A2 2A3", "LIAISONS",
     "A 1 *B-B---", "A 2,3 *--B---", "CHARGES", "CAS 1", "B 1 R G 0 -100", "CAS 2",
     "B 2 R G D 1 0 -100 : F 4 0 -200", "CAS 3", "B 1 U G F 0 -1", "CAS 4", "B 2 P G 2 0 -50",
     "COMBI 5 : 1 1 2 1 3 1 4 1"],
    ["OPTIONS PS Z", "TITRE grille", "NOEUDS", "1 0 0 0", "2 4 0 0", "3 4 4 0", "4 0 4 0", "5 2 2 0",
     "BARRES", "CARMAT BETON 30000 12500 2500", "TYPE 0.12 0.1 0.1 1E-3 9E-4 1.6E-3 = 1", "1A4 1A4 5", "LIAISONS", "A 1A4 *BBB---", "CHARGES", "CAS 1", "N 5 0 0 -10000", "CAS 2", "B 1A4 U G 0 0 -5"],
    ["OPTIONS PP Z", "TITRE rotules", "NOEUDS", "1 0 0", "2 0 3", "3 5 3", "4 5 0", "BARRES",
     "CARMAT ACIER 210000 81000 7850", "CAT IPE300", "1A3 1A4", "LIAISONS", "A 1 *B-B-B-",
     "A 4 *B-B---", "CHARGES", "CAS 1", "N 2 1000 0 0", "CAS 2", "B 2 U G 0 -800"],
    ["ENTIER K", "OPTIONS PP Z", "TITRE boucle de noeuds", "NOEUDS", "K = 0", "TANTQUE K < 6",
     "  K = K+1", "  %X = K*2", "FIN", "1 0 0", "2 2 0", "3 4 0", "4 6 0", "5 8 0", "6 10 0", "BARRES",
     "CARMAT ACIER 210000 81000 7850", "TYPE 53.8E-4 25.7E-4 8356E-8 = 1", "1A5 1A6", "LIAISONS",
     "A 1 *B-B-B-", "A 6 *--B---", "CHARGES", "CAS 1", "B 1A5 U G 0 -100"],
]


def crlf(texte):
    """A file's text with the editor's line ends."""
    return CRLF.join(texte.splitlines()) + CRLF


def semences_calcul():
    for f in sorted(os.listdir(os.path.join(RACINE, "examples"))):
        if f.endswith(".tvk"):
            ecrire("calcul", "exemple_" + f[:-4] + ".txt", crlf(lire(os.path.join("examples", f))))
    for i, lignes in enumerate(ETUDES_CALCUL):
        ecrire("calcul", "etude_%02d.txt" % i, CRLF.join(lignes) + CRLF)


def semences_langage():
    n = 0
    for f in fichiers_tests(r".*_test\.cpp"):
        if not f.startswith("tests/language/"):
            continue
        for lignes in listes_lire(lire(f)):
            if lignes:
                ecrire("langage", "test_%03d.txt" % n, CRLF.join(lignes))
                n += 1
    for i, lignes in enumerate(ETUDES + ETUDES_CALCUL):
        ecrire("langage", "etude_%02d.txt" % i, CRLF.join(lignes) + CRLF)
    for f in sorted(os.listdir(os.path.join(RACINE, "examples"))):
        if f.endswith(".tvk"):
            ecrire("langage", "exemple_" + f[:-4] + ".txt", crlf(lire(os.path.join("examples", f))))


def dictionnaire():
    mots = re.findall(r'^\s*\{"([^"]+)",\s*-?\d+', lire("language/UO_Commandes.cpp"), re.M)
    autres = ["%", "%#", "%%", "%&", "%:", ">>", "'", "=", "(", ")", "[", "]", "{", "}", ";", "///",
              "?", "\r\n", "\t", " A ", "VRAI", "FAUX", "ET", "OU", "NON", "DIV", "MOD", "ENTIER",
              "REEL", "TEXTE", "BOOLEEN", "FONCTION", "FINFONCTION", "QUITTER", "SI", "SINON", "FIN",
              "POUR", "TANTQUE", "ALLERA", "PARMI(", "FORMAT(", "DIST(", "X(", "LB(", "1E300", "-0",
              "2147483647", "4294967296", "999999999"]
    vus = set()
    with open(os.path.join(RACINE, "fuzz", "langage.dict"), "w", encoding="utf-8") as f:
        f.write("# Reserved words of the command language (language/UO_Commandes) and its signs.\n")
        for m in mots + autres:
            if m in vus:
                continue
            vus.add(m)
            echappe = m.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\x0D")
            echappe = echappe.replace("\n", "\\x0A").replace("\t", "\\x09")
            f.write('"%s"\n' % echappe)


# --- the evaluator: the literals of its tests that look like expressions
def semences_evaluateur():
    vus = set()
    n = 0
    for f in fichiers_tests(r"UEvalExp.*_test\.cpp"):
        for s in litteraux(lire(f)):
            if 1 <= len(s) <= 200 and s not in vus and re.search(r"[0-9A-Za-z(]", s):
                vus.add(s)
                ecrire("evaluateur", "test_%03d.txt" % n, s)
                n += 1
    for i, s in enumerate(["%T[2,1] * 3 + %N", "?F(%S) + ' x'", "(1+2)*(3-4)/5^2", "NON %B ET (2 < 3)",
                           "9223372036854775807 + 1", "7 DIV 0", "1E308*10", "%T[4,1]", "SIN(PI/2)"]):
        ecrire("evaluateur", "ecrit_%02d.txt" % i, s)


# --- the problem file, in every layout
def section(nom, contenu, lettre="A"):
    d = "< délimstr %s >" % lettre
    return nom + CRLF + d + CRLF + contenu + d + CRLF + CRLF


def six(unites="", editeur="", boutons=""):
    return (section("UNITES", unites) + section("EDITEURTEXTE", editeur) + section("ASSEMBLAGES", "") +
            section("GRAPHDATA", "") + section("COULEURSOGL", "") + section("BOUTONS", boutons))


def lg(s):
    return "%d %s" % (len(s), s)


def semences_fichpb():
    v6 = ("TFileHeader V1.00 030504 01234qzrolvo43210\r\ncomments=étude\x07test\r\n\r\nTramvik version 6\r\n" +
          six("VU02\t1", "ColorEditV2.2\r\nNOEUDS\r\ncf=0\tF", "A\t0\tT\tF") + section("TABLES", "t1\r\n"))
    ecrire("fichpb", "v6.tvk", ansi(v6))
    ecrire("fichpb", "v6_unicode.tvk", b"\xff\xfe" + v6.encode("utf-16-le"))
    v4 = ("Tramvik version 4\r\n" + section("unites", "VU02") + "\r\n \t" +
          "GENERATEUR\r\nabc\r\n< délimstr A >\r\nx< délimstr A >\r\n\r\n" + section("EDITEURTEXTE", "NOEUDS"))
    ecrire("fichpb", "v4.tvk", ansi(v4))
    v3 = "".join(lg(s) for s in ["Tramvik version 3", "NOEUDS\r\n1 0 0", "VU01", "kpo", "état", "P1", "G"])
    ecrire("fichpb", "v3.tvk", ansi(v3))
    ecrire("fichpb", "v2.tvk", ansi("1\r\nETAT\r\nVU02x\r\nignorée\r\nkpo\r\nignorée aussi\r\n1\r\nNOEUDS\r\nA:=1\r\n"))
    ecrire("fichpb", "v1.tvk", ansi("NOEUDS\r\nA:=1 B=2\r\n<générateur>ETAT\r\n"))
    ecrire("fichpb", "v1u.tvk", ansi("NOEUDS\r\nA:1\r\n<unités>VU02y"))
    ecrire("fichpb", "v0.mvo", b"NOEU\r\nDS\x11A=1\x11<unit\xe9s>VU\x11")
    ecrire("fichpb", "texte.tvk", ansi("OPTIONS\nTITRE {#$#NOM}\rNOEUDS\r\n1 0 0 0\r\n"))


# --- the materials file
def semences_materiaux():
    shutil.copy(os.path.join(RACINE, "data", "MATERIAUX.CATMAT"), os.path.join(CORPUS, "materiaux", "MATERIAUX.CATMAT"))
    n = 0
    for s in litteraux(lire("tests/model/UFichierMateriaux_test.cpp")):
        if "TRAMVIKMAT" in s:
            ecrire("materiaux", "test_%03d.txt" % n, ansi(s))
            n += 1


# --- profile lines and the profiles file
def semences_profils():
    for f in ["tests/language/profils_fichier.txt", "tests/model/profils_v204.txt"]:
        shutil.copy(os.path.join(RACINE, f), os.path.join(CORPUS, "profils", os.path.basename(f)))
    n = 0
    for f in ["tests/model/UProfile_test.cpp", "tests/language/UA_Profile_test.cpp"]:
        for s in litteraux(lire(f)):
            if "\t" in s and len(s) > 8:
                ecrire("profils", "test_%03d.txt" % n, ansi(s))
                n += 1


# --- section outlines
def semences_contours():
    n = 0
    for f in ["tests/model/UTraVecPro_test.cpp", "tests/model/UProfile_test.cpp"]:
        for s in litteraux(lire(f)):
            if re.match(r"^(V3|V4|N)\t|^-?\d+\t-?\d+", s):
                ecrire("contours", "test_%03d.txt" % n, s)
                n += 1
    ecrire("contours", "rectangle_v3.txt", "V3\t0\t0\t0\t100\t0\t0\t100\t200\t0\t0\t200\t1\tV3\t")
    ecrire("contours", "triples.txt", "0\t0\t0\t100\t0\t0\t100\t200\t1\t")


# --- the combination rules
def semences_regles():
    for f in ["DEFAUT_EC.RGC", "DEFAUT_FR.RGC"]:
        shutil.copy(os.path.join(RACINE, "data", f), os.path.join(CORPUS, "regles", f))
    n = 0
    for s in litteraux(lire("tests/model/UFichierReglesCombi_test.cpp")):
        if s.startswith("version:"):
            ecrire("regles", "test_%03d.txt" % n, ansi(s))
            n += 1


# --- matrix files: a record image and its block, a bare block, a skyline values file
def semences_matrices():
    nom = b"MatVecCh" + bytes(11)
    bloc = b"".join(struct.pack("<d", 10.0 * i + j) for j in (1, 2) for i in (1, 2, 3))
    image = bytes([8]) + nom + struct.pack("<6i", 3, 2, 4, 8, 4, 6) + struct.pack("<i", 1) + bytes(24)
    ecrire("matrices", "enregistree.mat", image + bloc)
    entiers = bytes([3]) + b"ENT" + bytes(16) + struct.pack("<6i", 2, 2, 1, 4, 3, 4) + struct.pack("<i", 1) + bytes(24)
    ecrire("matrices", "entiers.mat", entiers + struct.pack("<4i", 1, 2, 3, 4))
    ecrire("matrices", "bloc.mat", bloc)
    ciel = bytes([0]) + b"".join(struct.pack("<d", v) for v in (4, 5, 2, 3, -1))
    ecrire("matrices", "ciel.mat", ciel)
    ecrire("matrices", "ciel_triangulee.mat", bytes([1]) + ciel[1:])


# --- the settings files: records of a key line and a delimited block
def delim(valeur, lettre="A"):
    d = "< délimstr %s >" % lettre
    return d + CRLF + valeur + d + CRLF


def semences_reglages():
    ecrire("reglages", "store.ini", ansi("FMain\tsource" + CRLF + delim("c:/x") + "FMain\tlargeur" + CRLF +
                                         delim("640") + "FMain\techelle" + CRLF + delim("1.25") +
                                         "FMain\tWinLTWH" + CRLF + delim("10,20,300,400")))
    ecrire("reglages", "cles.ini", "langue=FR\r\nunites=SI\r\n[section]\r\nx=1\r\n")
    ecrire("reglages", "vide_delim.ini", ansi("cle" + CRLF + "< délimstr" + CRLF))


def main():
    # Inputs that the fuzzing found faulty (trouvaille_*) stay among the seeds.
    for c in ["calcul", "langage", "evaluateur", "fichpb", "materiaux", "profils", "contours", "regles", "matrices",
              "reglages"]:
        dossier = os.path.join(CORPUS, c)
        os.makedirs(dossier, exist_ok=True)
        for n in os.listdir(dossier):
            if not n.startswith("trouvaille_"):
                os.remove(os.path.join(dossier, n))
    semences_langage()
    semences_calcul()
    dictionnaire()
    semences_evaluateur()
    semences_fichpb()
    semences_materiaux()
    semences_profils()
    semences_contours()
    semences_regles()
    semences_matrices()
    semences_reglages()


if __name__ == "__main__":
    main()

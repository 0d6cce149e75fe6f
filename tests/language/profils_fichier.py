#!/usr/bin/python3
"""Writes profils_fichier.txt: the profiles file that the program writes for the two profile lines
of ../model/profils_v204.txt and no header of its own (Windows-1252, CR LF between lines, no
line end after the last profile)."""

import os

ici = os.path.dirname(os.path.abspath(__file__))

entete = [
    ";ce fichier peut être édité par un tableur",
    ";les lignes blanches et celles commençant par ; sont ignorées (attention, EXCEL ajoute un \" devant les ; , à supprimer au moyen d'un éditeur texte)",
    ";il est donc possible d'ajouter des commentaires, mais ils seront effacés à l'édition par le programme",
    ";les champs \"description\" et \"tracé de la section\" contiennent un texte codé uniquement modifiable par Tramvik",
    ";\"type de génération\" définit le mode de calcul des caractéristiques mécaniques : 1=saisie manuelle, 2=calcul selon EC3.1.3, 3=éditeur de section",
    ";\"CLtype\" définit le type de profilé : 1=I ou H, 2=IPN, 3=U, 4=UPN, 5=corn.égales, 6=corn.inégales",
    ";la 1ère ligne contient un identificateur, la 2è le n° de version du fichier, les autres sont au format texte et tabs :",
    ";",
    ";nomlowcase\t" + "\t".join([
        "nom", "Commentaire", "<description(texte codé)>", "<type de génération>", "Sx", "Sy", "Sz", "Ix", "Iy",
        "Iz", "Wely", "Welz", "Wply", "Wplz", "Bs", "ES", "Ht", "EA", "H1", "RGirMax", "Sty", "Stz",
        "Fibre[1,1]", "Fibre[2,1]", "Fibre[3,1]", "Fibre[4,1]", "Fibre[1,2]", "Fibre[2,2]", "Fibre[3,2]",
        "Fibre[4,2]", "<tracé de la section>", "CLtype", "YZs[2]", "YZs[3]", "YZsc[2]", "YZsc[3]", "raywf"]),
]

with open(os.path.join(ici, "..", "model", "profils_v204.txt"), encoding="utf-8") as f:
    profils = [l.rstrip("\n") for l in f if l.strip()]

texte = "profilés non standard\r\nV2.04\r\n" + "\r\n".join(entete) + "".join("\r\n" + p for p in profils)
with open(os.path.join(ici, "profils_fichier.txt"), "wb") as f:
    f.write(texte.encode("cp1252"))

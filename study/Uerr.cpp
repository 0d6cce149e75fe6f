/*
 * Turns numeric error codes into French messages, sends them to the calculation's output and stops
 * the analysis by throwing. The bar, node, axis and list helpers go through SignalerErreur, which
 * splits the code into a class and a message number, then either returns after a warning or
 * records the position, sets the stop flag, sends the text and throws. ErreurTexte does the same
 * for free text that has no number. The output, the reader position and the stop flag are reached
 * through function hooks that may be unset. Help texts come from a separate data file, which must
 * be loaded before they can be looked up.
 */
#include "study/Uerr.h"

#include "foundation/KQZR.StringUtils.h"

#include "foundation/KQZR.Utils.h"
#include "study/UGlobAnalyse.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace Uerr {

// The position in the array is the message number, so entries cannot be moved or removed; numbers
// 89 and 92 stay as empty places. The size goes with the upper bound 201 tested in TexteErreur,
// and both must change when a message is added.
const char* const TextesErreurs[202] = {
    /*   0 */ "",
    /*   1 */ "séquencement NUL/FNUL",
    /*   2 */ "paramètre inconnu, hors limites, ou erroné",
    /*   3 */ "fonction inconnue",
    /*   4 */ "mauvaise définition de noeud",
    /*   5 */ "pas le même nombre de noeuds dans les deux listes",
    /*   6 */ "erreur mode de génération",
    /*   7 */ "n° ou nom déjà utilisé pour ce type d'objet",
    /*   8 */ "noeud non défini ou descriptif",
    /*   9 */ "erreur de syntaxe",
    /*  10 */ "la combinaison d'axes <aplomb> est incorrecte",
    /*  11 */ "erreur liste",
    /*  12 */ "données en excédent ou erreur de syntaxe ou d'expression",
    /*  13 */ "commande hors séquence ou interdite ici",
    /*  14 */ "unité inconnue",
    /*  15 */ "ligne trop longue",
    /*  16 */ "liste trop longue",
    /*  17 */ "génération trop longue",
    /*  18 */ "composante indéfinie en mode plan",
    /*  19 */ "aucun noeud défini",
    /*  20 */ "n° d'identification déjà utilisé",
    /*  21 */ "trop de barres",
    /*  22 */ "mauvaise liste de noeuds",
    /*  23 */ "données manquantes sur la ligne",
    /*  24 */ "pas trouvé le profil dans le catalogue",
    /*  25 */ "pas trouvé le matériau dans le catalogue",
    /*  26 */ "commande incompatible avec le type en cours",
    /*  27 */ "type de barre refusé ici",
    /*  28 */ "n° déja utilisé pour barre, paroi ou maillage",
    /*  29 */ "définitions multiples d'une composante d'appui",
    /*  30 */ "paramètre numérique attendu",
    /*  31 */ "mauvaise liste de barres, parois ou maillages",
    /*  32 */ "barre non définie",
    /*  33 */ "relaxations/blocages multiples d'une composante de barre",
    /*  34 */ "numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou manquant",
    /*  35 */ "aucun élément défini",
    /*  36 */ "param ou cde interdit pour le type de problème",
    /*  37 */ "ce noeud n'est lié à aucune barre",
    /*  38 */ "longueur barre quasi nulle ou mauvais repère",
    /*  39 */ "barre attendue",
    /*  40 */ "manque commande de surface QUELCONQUE",
    /*  41 */ "chargement non défini",
    /*  42 */ "déplacement imposé sur une composante libre",
    /*  43 */ "abscisse de chargement",
    /*  44 */ "extrémités rigides trop longues",
    /*  45 */ "aucun chargement",
    /*  46 */ "rotation de section : de 0 à 3 quarts de tour",
    /*  47 */ "commande ou combinaison de relaxations/blocages interdite ou incompatible",
    /*  48 */ "axe support manquant ou refusé",
    /*  49 */ "mode projeté refusé pour charge ponctuelle ou non surfacique",
    /*  50 */ "effort ou dépendance sur composante appui",
    /*  51 */ "mauvaise valeur numérique ou variable inconnue",
    /*  52 */ "type de barre non défini",
    /*  53 */ "n° de classe manquant ou inconnu",
    /*  54 */ "signe = attendu",
    /*  55 */ "une seule commande MAXI autorisée",
    /*  56 */ "mode COR ou COP Z pour problème plan",
    /*  57 */ "mode COR pour génération directe",
    /*  58 */ "repère indéfini",
    /*  59 */ "les déclarations de variables et fonctions doivent précéder toute commande",
    /*  60 */ "FONCTION NON IMPLANTEE",
    /*  61 */ "erreur d'indice sur variable tableau",
    /*  62 */ "pas possible d'orienter la barre",
    /*  63 */ "mauvais alignement de composante dépendante",
    /*  64 */ "conditions incompatibles sur compo déplacement",
    /*  65 */ "groupe déjà actif",
    /*  66 */ "commande INSERER ne peut être récursive",
    /*  67 */ "pas trouvé le fichier à INSERER",
    /*  68 */ "profilé non admis",
    /*  69 */ "SI/SINON mal appariés",
    /*  70 */ "incrément incompatible avec fin de liste",
    /*  71 */ "référence circulaire de groupe",
    /*  72 */ "affectation interdite à une constante ou variable de boucle",
    /*  73 */ "variable inconnue",
    /*  74 */ "type de variable <> type expression",
    /*  75 */ "trop de groupes (max. 255)",
    /*  76 */ "groupe inconnu",
    /*  77 */ "groupe existant",
    /*  78 */ "manque nom de variable dans cde POUR",
    /*  79 */ "variable de contrôle entière attendue(%xyz)",
    /*  80 */ "aucun élément dans la liste",
    /*  81 */ "opérateur de comparaison inconnu",
    /*  82 */ "élément de liste non défini",
    /*  83 */ "mauvaise définition de variable ou erreur de calcul",
    /*  84 */ "type de groupe ou de liste incompatible",
    /*  85 */ " est le noeud maître déjà défini pour cette composante",
    /*  86 */ "règlement inconnu",
    /*  87 */ "nom de groupe ou de couche incorrect",
    /*  88 */ "cette commande doit suivre la définition de type",
    /*  89 */ "",
    /*  90 */ "pas possible de nommer plusieurs noeuds en une fois",
    /*  91 */ "fichier de règles inconnu ou défectueux",
    /*  92 */ "",
    /*  93 */ "groupe en construction, référencement interdit",
    /*  94 */ "définition VAR obligatoire",
    /*  95 */ "abscisse fractionnelle (F) incompatible avec charge U",
    /*  96 */ "le matériau est incompatible avec la commande",
    /*  97 */ "ce type de barre n'accepte pas ce type de joint",
    /*  98 */ "le noeud n'appartient pas à la barre",
    /*  99 */ "barre mal orientée dans macro",
    /* 100 */ "aucun noeud ne correspond au joint actif",
    /* 101 */ "matériau existant",
    /* 102 */ "liste hétérogène",
    /* 103 */ "spécification non implantée",
    /* 104 */ "paroi ou surface inconnue",
    /* 105 */ "référence circulaire de combinaison de chargements",
    /* 106 */ "paramètre absent ou erroné",
    /* 107 */ "paramètres cas sismique",
    /* 108 */ "cas sismique : une seule ligne autorisée",
    /* 109 */ "cas dynamique : commande hors séquence, ou manque temps <réf> ou TEMPSCOMBI",
    /* 110 */ "cas dynamique : erreur commande ",
    /* 111 */ "cas dynamique : commande MASSES attendue",
    /* 112 */ "cas dynamique : un seul cas autorisé",
    /* 113 */ "une étude dynamique doit comporter un chargement dynamique",
    /* 114 */ "manque FIN pour cde SI, POUR, TANTQUE, FONCTION ou fin de fichier",
    /* 115 */ "masse totale = 0 dans matrice des masses",
    /* 116 */ "commande interdite en calcul statique",
    /* 117 */ "nom de variable illégal ou déjà défini",
    /* 118 */ "non concordance de type ou nombre de paramètres de fonction",
    /* 119 */ "commande interdite dans une fonction de calcul",
    /* 120 */ "la fonction n'a pas été déclarée",
    /* 121 */ "erreur à l'évaluation de l'argument",
    /* 122 */ "fonction vide",
    /* 123 */ "étiquette manquante ou doublon",
    /* 124 */ "destination de saut inconnue ou interdite",
    /* 125 */ "erreur au calcul de l'orientation",
    /* 126 */ "chargement de flambement généralisé déjà défini",
    /* 127 */ "commande FLB incompatible avec analyse dynamique ou convoi",
    /* 128 */ "le cas dynamique est incomplètement décrit",
    /* 129 */ "nom d'objet attendu",
    /* 130 */ "taille de maille par défaut (LSEGDEF) indéfinie",
    /* 131 */ "objet maillage inconnu",
    /* 132 */ "ligne mal orientée",
    /* 133 */ "côté vide",
    /* 134 */ "ce contour est incompatible avec une surface réglée",
    /* 135 */ "impossible de construire le cercle",
    /* 136 */ "pas assez de noeuds intérieurs",
    /* 137 */ "une surface n'est pas extrudable",
    /* 138 */ "opération interdite sur un contour",
    /* 139 */ "erreur à la construction du maillage",
    /* 140 */ "objet(s) incompatible(s) avec l'opération",
    /* 141 */ "type d'élément fini inconnu",
    /* 142 */ "élément fini indéfini",
    /* 143 */ "objet ligne attendu",
    /* 144 */ "objet contour attendu",
    /* 145 */ "objet surface attendu",
    /* 146 */ "ce contour ne peut être utilisé pour découper la surface",
    /* 147 */ "opération interdite sur objet non extrudé",
    /* 148 */ "le contour n'est pas fermé",
    /* 149 */ "la sélection est vide, insuffisante, ou incorrecte",
    /* 150 */ "l'appui AB n'accepte qu'une seule barre",
    /* 151 */ "erreur syntaxe appui AB",
    /* 152 */ "interdit de redéfinir un appui AB ou AG",
    /* 153 */ "n° de couleur (0..255) attendu",
    /* 154 */ "le titre de l'étude n'est pas défini",
    /* 155 */ "option de calcul incompatible avec le mode de superposition",
    /* 156 */ "aucun état défini pour ce chargement",
    /* 157 */ "états indéfinis :",
    /* 158 */ "objet absent de l'état chargé",
    /* 159 */ "couche déjà définie",
    /* 160 */ "inconnu",
    /* 161 */ "section, inertie, net/brut ou module anormal pour le type",
    /* 162 */ "commande miroir inapplicable à ce type de section, ou à une section déjà en miroir",
    /* 163 */ "pas possible de construire un jarret avec ce profil",
    /* 164 */ "mauvaise séquence A..I (pas de fermeture) ou incrément = 0",
    /* 165 */ "objet inconnu ou non chargeable",
    /* 166 */ "élément fini incompatible avec le support",
    /* 167 */ "MAILLAGES seulement sur modèle 3D",
    /* 168 */ "objet support attendu",
    /* 169 */ "objet volume attendu",
    /* 170 */ "n° d'ordre incorrect",
    /* 171 */ "aucun ou trop de points pour le périmètre de zone",
    /* 172 */ "aucun ou plus de 3 points de charge dans le périmètre de zone",
    /* 173 */ "points de charge mal disposés (colinéaires)",
    /* 174 */ "mauvaise spécification des points intermédiaires",
    /* 175 */ "une seule matrice masses admise en calcul dynamique",
    /* 176 */ "mauvaise définition de paroi",
    /* 177 */ "table : nom absent, incorrect ou inconnu, ou commande refusée",
    /* 178 */ "erreur de construction des décalages",
    /* 179 */ "appui non défini",
    /* 180 */ "un noeud AG doit être un noeud descriptif",
    /* 181 */ "interruption par l'utilisateur",
    /* 182 */ "orientation paroi à vérifier",
    /* 183 */ "nom de type inconnu dans le fichier des règles de combinaison",
    /* 184 */ "le type du chargement est incompatible avec celui des autres chargements de la classe",
    /* 185 */ "une des listes de classes ne commence pas par une classe de charges permanentes",
    /* 186 */ "la liste comporte plus d'une classe accidentelle",
    /* 187 */ "matériau indéfini",
    /* 188 */ "commande, paramètre ou option refusé en calcul EuroCodes",
    /* 189 */ "la description géométrique du type est fausse",
    /* 190 */ "le paramètre n'est pas défini pour le code de calcul en cours",
    /* 191 */ "le paramètre n'est pas défini pour la commande en cours",
    /* 192 */ "la barre utilise un noeud de bloc",
    /* 193 */ "cde BLOC/FBLOC interdite ici ou manquante",
    /* 194 */ "l'épaisseur d'acier est incompatible avec le matériau choisi",
    /* 195 */ "mauvaise définition d'élément fini",
    /* 196 */ "affectation de souplesse à une extrémité rigide ou l'inverse",
    /* 197 */ "aucune liste de combinaisons n'est enregistrée",
    /* 198 */ "DEFCOO : index de coordonnée refusé en mode plan",
    /* 199 */ "nom incorrect ou règle EC inconnue",
    /* 200 */ "la commande REGLES doit précéder la commande MAXI",
    /* 201 */ "le type de barre ne supporte pas la charge de gradient thermique dans le sens demandé",
};

// Filtered help text, with entries introduced by $$$ and a number. It is empty until
// ChargerAideErreurs runs, and a lookup then finds nothing.
QString TexteAideErreurs;

// These three hooks are tested before each call, so an unset one just removes its part: no line
// position, no stop flag, or a type number in place of its name.
TFonctionPositionLecteur FonctionPositionLecteur;
std::function<void()> ProcStopAnalyse;
std::function<QString(qint32 index)> FonctionNomTypeElFi;

namespace {

const QString AucuneAide = QStringLiteral("aucune autre aide n'est disponible");

// Without an output hook the message is dropped silently; the callers still set their records and
// throw as usual.
void Envoyer(const QString& texte, QChar type, qint32 numero)
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, numero);
}

// Sets the flag only. Leaving the current call is the separate job of Abandonner, which the error
// paths call afterwards.
void MarquerStopAnalyse()
{
    if (ProcStopAnalyse)
        ProcStopAnalyse();
}

// The position is meaningful only when this returns true; with no hook it is left untouched.
bool LecteurActif(TPositionLecteur& position)
{
    return FonctionPositionLecteur && FonctionPositionLecteur(position);
}

// A missing file gives an empty text; a file that stays unreadable raises the toolkit's error.
QString ChargerTexte(const QString& chemin)
{
    QString texte;
    KQZR::StringUtils::ChargerFichier(chemin, KQZR::StringUtils::ModeLecturePartagee, texte);
    return texte;
}

bool EstBlanc(QChar c)
{
    // Code units 0 to 32 count as blank, so tabs and control characters do too, but a non-breaking
    // space (160) does not.
    return c.unicode() <= 32;
}

} // namespace

// Also unsets the hooks, so they have to be installed after this call; any set earlier are lost.
void DemarrerModule()
{
    TexteAideErreurs.clear();
    FonctionPositionLecteur = nullptr;
    ProcStopAnalyse = nullptr;
    FonctionNomTypeElFi = nullptr;
}

// Never returns. The exception is thrown without a message, so callers send or store their text
// first.
void Abandonner()
{
    throw EAbandonSilencieux();
}

// The code carries two values: code / 10000 is the class and code % 1000 the message number. 14 is
// error 14, while 10014 is class 1 with the same message 14. Classes from 1 up return to the
// caller as warnings; anything lower ends in an exception, so code after such a call does not run.
void SignalerErreur(qint32 code, const QString& prefixe, const QString& suffixe)
{
    using namespace UGlobAnalyse;
    // Stored before the split, so it holds the full code with its class, and warnings overwrite it
    // as well as errors.
    DernierCodeErreur = code;

    // The separators belong to the optional parts, so an absent prefix or suffix leaves no stray
    // colon in the message.
    const QString pre = prefixe.isEmpty() ? QString() : prefixe + QStringLiteral(" : ");
    const QString suf = suffixe.isEmpty() ? QString() : QStringLiteral(" : ") + suffixe;

    TPositionLecteur position;
    // Asked once, and the answer serves the line number, the error position and the quoted text,
    // which therefore describe the same place.
    const bool lecteur = LecteurActif(position);
    const QString partieLigne =
        lecteur ? QStringLiteral(" l.") + QString::number(position.LigneEnCours1) + QStringLiteral(" : ")
                : QString();

    const qint32 n = code % 1000;
    const qint32 classe = code / 10000;

    // For 20161 the class is 2 and the number 161, so message 161 goes out with the letter V.
    if (classe >= 1) {
        ++NbAvertissements;
        // Classes above 3 are not in use: they go out without a kind letter.
        const QChar type = classe == 1   ? QChar('I')
                           : classe == 2 ? QChar('V')
                           : classe == 3 ? QChar('C')
                                         : QChar();
        Envoyer(QStringLiteral("> avertissement ") + QString::number(n) + partieLigne + pre + TexteErreur(n) +
                    suf,
                type, n);
        // The only way back to the caller: a warning sets neither the stop flag nor the error
        // position, and leaves DernierTexteErreur alone.
        return;
    }

    QString partieTexte;
    if (lecteur && code != 181) {
        // LigneErreur is one less than the line number shown in the message: an error announced at
        // l.12 stores 11. Error 181 skips this and keeps the previous line and column.
        LigneErreur = position.LigneEnCours1 - 1;
        ColonneErreur = position.PCar;
        DernierTexteErreur = QStringLiteral("** arrêt analyse") + partieLigne;
        partieTexte = QStringLiteral("\r\n texte ligne : ") + position.Li;
    } else {
        // Outside a reading the message starts afresh: the main window also writes warnings
        // into DernierTexteErreur, which must not end up in front of this error.
        DernierTexteErreur.clear();
        // A stop in a reading (an endless loop) tells where it came, without marking the line.
        if (lecteur)
            DernierTexteErreur =
                QStringLiteral("l.") + QString::number(position.LigneEnCours1) + QStringLiteral(" : ");
    }
    if (n == 0)
        DernierTexteErreur += prefixe;
    else
        DernierTexteErreur += pre + TexteErreur(n) + suf + QStringLiteral(" (erreur ") + QString::number(n) +
                              QStringLiteral(" )") + partieTexte;

    // The stop flag first: the reading must stop even if the message output itself raises.
    MarquerStopAnalyse();
    Envoyer(DernierTexteErreur, QChar('E'), n);
    Abandonner();
}

// Whether this comes back depends on the code, as in SignalerErreur: 32 throws, 10032 only warns.
// A caller that passes a warning code must be ready to go on.
void ErreurBarre(const QString& barre, qint32 code)
{
    SignalerErreur(code, QStringLiteral("Barre ") + barre + QStringLiteral("  "));
}

// Both names go into the prefix, ahead of the message text, leaving the suffix empty.
void ErreurBarreNoeud(const QString& barre, const QString& noeud, qint32 code)
{
    SignalerErreur(code, QStringLiteral("Barre ") + barre + QStringLiteral(" - Noeud ") + noeud +
                             QStringLiteral("  "));
}

void ErreurNoeud(const QString& noeud, qint32 code)
{
    SignalerErreur(code, QStringLiteral("Noeud ") + noeud + QStringLiteral("  "));
}

void ErreurRepere(const QString& nom, qint32 code)
{
    SignalerErreur(code, QStringLiteral("Repère ") + nom + QStringLiteral("  "));
}

// The detail travels as the suffix, so it appears after the table's message, while the prefix
// comes before it.
void ErreurAvecDetail(const QString& prefixe, const QString& detail, qint32 code)
{
    SignalerErreur(code, prefixe, QStringLiteral(" ") + detail);
}

// The number n is the object concerned, shown in front of the message; it is not the error number,
// which comes from code.
void ErreurNumero(qint32 n, qint32 code)
{
    SignalerErreur(code, QString::number(n));
}

// Code 22 is below 10000, so a false argument always throws; after the call the node list can be
// taken as accepted.
void ErreurNoeudsSiFaux(bool ok)
{
    if (!ok)
        SignalerErreur(22);
}

// Same contract as the node check, with error 31 for lists of bars, walls or meshes.
void ErreurListeSiFaux(bool ok)
{
    if (!ok)
        SignalerErreur(31);
}

void ErreurTexte(const QString& texte)
{
    UGlobAnalyse::LigneErreur = 0;
    UGlobAnalyse::ColonneErreur = 1;
    // Set before the output for the same reason as in SignalerErreur: a raise while sending must
    // not leave the reading running.
    MarquerStopAnalyse();
    Envoyer(QStringLiteral("** erreur ") + texte, QChar('E'), 0);
    Abandonner();
}

// An empty text means no error, which lets a caller pass on the result of a check directly.
void ErreurSiTexte(const QString& texte)
{
    if (!texte.isEmpty())
        ErreurTexte(texte);
}

// Ends in ErreurTexte, so it always throws and carries no error number.
void ErreurMaillageElFi(const QString& maillage, qint32 indexType)
{
    const QString type = FonctionNomTypeElFi ? FonctionNomTypeElFi(indexType) : QString::number(indexType);
    ErreurTexte(QStringLiteral("maillage ") + maillage +
                QStringLiteral(" incompatible avec l'élément fini ") + type);
}

// Returns normally. Unlike a warning made from a code, it is not added to NbAvertissements, and
// the caller chooses the kind letter.
void Avertir(const QString& texte, QChar type)
{
    Envoyer(QStringLiteral("> avertissement : ") + texte, type, 0);
}

// Never returns. The text is stored before either throw, so it can still be read after the silent
// exception used in automatic test mode. Nothing is sent to the output and the stop flag is not
// touched.
void LeverErreurAnalyse(const QString& texte)
{
    UGlobAnalyse::DernierTexteErreur = texte;
    if (UGlobAnalyse::ModeTestsAuto)
        Abandonner();
    throw EErreurAnalyse(texte);
}

// True for 1 to 9999 and above 30000; false for 0 and for 10000 to 30000. So 14 and 30014 block,
// while 10014 and 20161 do not. Class 3 needs care: SignalerErreur returns after sending it, and
// the caller has to stop by itself if this test says so.
bool CodeBloquant(qint32 code)
{
    return (code != 0 && code < 10000) || code > 30000;
}

QString TexteErreur(qint32 numero)
{
    // Number 0 and anything outside the table give INTERNE, which keeps the array access below
    // within bounds.
    if (numero < 1 || numero > 201)
        return QStringLiteral("INTERNE");
    return QString::fromUtf8(TextesErreurs[numero]);
}

// Prepares the form that TexteAideErreur relies on: line ends all written as CR LF, no blank or
// comment lines, and a closing $$$.
void ChargerAideErreurs()
{
    const QString brut = ChargerTexte(KQZR::Utils::CheminFichierDonnees(QStringLiteral("aide_erreurs.txt")));
    // The CR LF pair is tried first so that it counts as one break rather than two.
    static const QRegularExpression finsDeLigne(QStringLiteral("\r\n|\n|\r"));
    QString texte;
    for (const QString& ligne : brut.split(finsDeLigne)) {
        qsizetype i = 0;
        while (i < ligne.size() && EstBlanc(ligne[i]))
            ++i;
        // Drops blank lines and those whose first non-blank character is a semicolon. The end test
        // comes first because ligne[i] does not exist when the whole line is blank. Kept lines
        // retain their indentation.
        if (i == ligne.size() || ligne[i] == QLatin1Char(';'))
            continue;
        texte += ligne + QStringLiteral("\r\n");
    }
    // Closes the last entry. With a missing file the text is just this mark, and lookups answer
    // that no help is available.
    texte += QStringLiteral("$$$");
    // Assigned only once complete, so a read that raises leaves the previous help text in place.
    TexteAideErreurs = texte;
}

// Walks from mark to mark, reading the number that follows each one up to the end of its line. For
// "$$$14", a line break, "abc", a line break and "$$$", asking for 14 returns "abc" with its line
// break. When a number occurs twice, the first entry wins.
QString TexteAideErreur(qint32 numero)
{
    // Marks without a readable number, such as the closing one, count as 0 below; refusing 0 here
    // keeps them from being taken for an entry.
    if (numero == 0)
        return AucuneAide;
    const QString& t = TexteAideErreurs;
    const QString marque = QStringLiteral("$$$");
    qsizetype p = t.indexOf(marque);
    while (p >= 0) {
        const qsizetype debutNumero = p + marque.size();
        const qsizetype finLigne = t.indexOf(QStringLiteral("\r\n"), debutNumero);
        const qsizetype fin = finLigne < 0 ? t.size() : finLigne;
        bool ok = false;
        // Trimming allows blanks around the number, but any other text on the mark's line makes
        // the conversion fail.
        qint32 n = t.mid(debutNumero, fin - debutNumero).trimmed().toInt(&ok);
        if (!ok)
            n = 0;
        if (n == numero) {
            // The number matched on a last line with no line break, so the entry exists but has no
            // text.
            if (finLigne < 0)
                return QString();
            // Skips the two characters of CR LF; this fits only because loading rewrites the line
            // ends that way.
            const qsizetype debutTexte = finLigne + 2;
            const qsizetype suivant = t.indexOf(marque, debutTexte);
            return suivant < 0 ? t.mid(debutTexte) : t.mid(debutTexte, suivant - debutTexte);
        }
        // Resumes just after the current mark, so the search moves forward at each turn and ends.
        p = t.indexOf(marque, debutNumero);
    }
    return AucuneAide;
}

// Accepts only the ASCII capitals, digits and underscore; lower-case and accented letters are
// refused. Mode 2 also requires a capital first: A1 passes in any mode, 1A and _A only in the
// others.
bool EstNomMajValide(const QString& nom, qint32 mode)
{
    if (nom.isEmpty())
        return false;
    for (QChar c : nom) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '_'))
            return false;
    }
    // The first character can be read here because an empty name was already refused.
    if (mode == 2 && !(nom[0].unicode() >= 'A' && nom[0].unicode() <= 'Z'))
        return false;
    return true;
}

} // namespace Uerr

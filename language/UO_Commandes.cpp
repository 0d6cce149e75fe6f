/*
 * Holds the table of reserved words and the ways to look one up: by text, by code, by opening
 * letters or by help page. InitMotsReserves must run before lookups by text or code, because it
 * fills the sorted index and the code table they read; it then lets a text file replace the
 * summary levels. ChercherMotReserve is the central search, and the code, help and summary
 * routines go through it. The last entry found is shared state, so a lookup writes to the module
 * although it looks like a plain read. After Finaliser a search finds nothing until the set-up has
 * run again.
 */
#include "language/UO_Commandes.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"

#include <QStringList>

#include <cstring>

namespace UO_Commandes {

// clang-format off
TMotReserve MotsReserves[NbMotsReserves] = {
    {"FLAMBEMENT", 904, 0, -1, 0},
    {"DYNAMIQUE", 905, 401, -1, 0},
    {"MATMASSES", 908, 0, 2, 0},
    {"NBTRONDEF", 118, 0, 2, 0},
    {"SISMIQUE", 906, 0, -1, 0},
    {"STATIQUE", 907, 0, -1, 0},
    {"DEFIPROP", 41, 0, -1, 0},
    {"LIAISONS", 4, 0, 1, 2},
    {"BIELLES", 31, 0, 1, 2},
    {"CHARGES", 6, 0, 1, 2},
    {"COMMENT", 83, 0, -1, 1},
    {"DEFPRES", 19, 0, -1, 0},
    {"FGROUPE", 76, 0, -1, 0},
    {"INSERER", 202, 202, -1, 0},
    {"LISTVAR", 117, 0, -1, 0},
    {"MESSAGE", 203, 0, -1, 1},
    {"OPTIONS", 1, 0, 1, 2},
    {"PROJDEF", 232, 0, 2, 0},
    {"SSTITRE", 81, 0, -1, 1},
    {"TANTQUE", 234, 0, 0, 0},
    {"BARRES", 3, 0, 1, 2},
    {"CALDYN", 901, 0, -1, 0},
    {"CALSIS", 902, 0, -1, 0},
    {"CALFLB", 903, 0, -1, 0},
    {"CARMAT", 214, 0, 2, 20},
    {"DEFCOO", 329, 0, -1, 0},
    {"FIBRES", 217, 0, 2, 0},
    {"GROUPE", 70, 0, -1, 0},
    {"IGNORE", 213, 0, -1, 0},
    {"JARRET", 228, 0, 2, 24},
    {"LISTER", 201, 0, -1, 0},
    {"MASSES", 8, 0, 1, 0},
    {"NBTRON", 18, 0, 2, 0},
    {"NOEUDS", 2, 0, 1, 2},
    {"PAROIS", 5, 0, 1, 2},
    {"PERVAR", 227, 0, 2, 24},
    {"REFDOC", 80, 0, -1, 1},
    {"REGLES", 115, 0, -1, 1},
    {"UNITES", 11, 0, 2, 0},
    {"ANGLE", 219, 0, 2, 0},
    {"ASSOU", 235, 0, -1, 0},
    {"COMBI", 402, 0, 2, 16},
    {"FLIST", 13, 0, -1, 0},
    {"JOINT", 233, 0, -1, 0},
    {"SELCH", 10, 0, -1, 0},
    {"SINON", 74, 0, 0, 0},
    {"TITRE", 120, 0, -1, 1},
    {"COEF", 51, 0, -1, 0},
    {"COMP", 220, 0, 2, 24},
    {"FNUL", 15, 0, -1, 0},
    {"LIST", 12, 0, -1, 0},
    {"MAXI", 403, 0, -1, 0},
    {"MRAD", 114, 0, -1, 0},
    {"POUR", 71, 0, 0, 0},
    {"PREC", 434, 0, -1, 0},
    {"ROND", 223, 0, 2, 24},
    {"STAT", 64, 0, -1, 0},
    {"TEST", 119, 0, -1, 0},
    {"TYPE", 216, 0, 2, 24},
    {"ARC", 215, 0, 2, 24},
    {"CAS", 401, 0, 2, 16},
    {"CAT", 218, 0, 2, 24},
    {"COP", 312, 0, 2, 0},
    {"COR", 311, 0, 2, 0},
    {"COS", 313, 0, 2, 0},
    {"DEG", 111, 0, -1, 0},
    {"DOT", 82, 0, -1, 1},
    {"FIN", 7, 0, 0, 0},
    {"FSO", 17, 0, -1, 0},
    {"GRA", 112, 0, -1, 0},
    {"IND", 77, 0, -1, 1},
    {"LFD", 231, 0, -1, 0},
    {"MAT", 224, 0, 2, 20},
    {"NOP", 32, 0, -1, 0},
    {"NTR", 30, 0, -1, 0},
    {"NUL", 14, 0, -1, 0},
    {"OBS", 75, 0, -1, 1},
    {"ORI", 229, 0, 2, 0},
    {"PAR", 304, 0, -1, 0},
    {"PRS", 221, 0, 2, 24},
    {"RAD", 113, 0, -1, 0},
    {"REC", 222, 0, 2, 24},
    {"REP", 324, 0, 2, 0},
    {"ROT", 325, 0, 2, 0},
    {"SUR", 72, 0, 0, 0},
    {"VAR", 226, 0, -1, 0},
    {"XRI", 225, 0, 2, 0},
    {"CM", 102, 0, -1, 0},
    {"DE", 303, 0, -1, 0},
    {"DG", 501, 0, -1, 0},
    {"DL", 503, 0, -1, 0},
    {"FD", 340, 0, -1, 0},
    {"FF", 341, 0, -1, 0},
    {"FX", 314, 0, -1, 0},
    {"FY", 315, 0, -1, 0},
    {"FZ", 316, 0, -1, 0},
    {"KC", 108, 0, -1, 0},
    {"KG", 104, 0, -1, 0},
    {"KM", 109, 0, -1, 0},
    {"KN", 107, 0, -1, 0},
    {"MM", 103, 0, -1, 0},
    {"MP", 110, 0, -1, 0},
    {"MU", 116, 0, -1, 0},
    {"MX", 317, 0, -1, 0},
    {"MY", 318, 0, -1, 0},
    {"MZ", 319, 0, -1, 0},
    {"PC", 25, 5, -1, 0},
    {"PP", 23, 0, -1, 0},
    {"PS", 24, 0, -1, 0},
    {"RX", 333, 0, -1, 0},
    {"RN", 342, 0, -1, 0},
    {"RY", 334, 0, -1, 0},
    {"RZ", 335, 0, -1, 0},
    {"SA", 309, 0, -1, 0},
    {"SI", 73, 0, 0, 0},
    {"SO", 16, 0, -1, 0},
    {"SP", 310, 0, -1, 0},
    {"TO", 105, 0, -1, 0},
    {"TX", 330, 0, -1, 0},
    {"TY", 331, 0, -1, 0},
    {"TZ", 332, 0, -1, 0},
    {"A", 301, 0, -1, 0},
    {"B", 431, 0, -1, 0},
    {"C", 432, 0, -1, 0},
    {"D", 326, 0, -1, 0},
    {"F", 327, 0, -1, 0},
    {"G", 430, 0, -1, 0},
    {"I", 302, 0, -1, 0},
    {"L", 435, 0, -1, 0},
    {"M", 101, 0, -1, 0},
    {"N", 106, 0, -1, 0},
    {"O", 328, 0, -1, 0},
    {"P", 336, 0, -1, 0},
    {"R", 308, 0, -1, 0},
    {"S", 307, 0, -1, 0},
    {"T", 305, 0, -1, 0},
    {"V", 433, 0, -1, 0},
    {"X", 321, 0, -1, 0},
    {"Y", 322, 0, -1, 0},
    {"Z", 323, 0, -1, 0},
    {",", 320, 0, -1, 0},
    {"ENTIER", 1000, -3, -1, 32},
    {"REEL", 1001, -3, -1, 32},
    {"BOOLEEN", 1002, -3, -1, 32},
    {"TEXTE", 1003, -3, -1, 32},
    {"FONCTION", 1004, 0, 0, 0},
    {"FINFONCTION", 1005, 0, 0, 0},
    {"EXEC", 1006, 0, 0, 0},
    {"QUITTER", 1007, 0, 0, 0},
    {"ALLERA", 1008, 0, 0, 0},
    {"FLB", 1009, 1009, -1, 0},
    {"MAILLAGES", 1010, 0, 1, 2},
    {"LSEGDEF", 1011, 1010, -1, 0},
    {"LIGNE", 1012, 1010, -1, 0},
    {"DRT", 1013, 1010, -1, 0},
    {"CER", 1014, 1010, -1, 0},
    {"DIST", 1015, 1010, -1, 0},
    {"CONTOUR", 1016, 1010, -1, 0},
    {"SURFACE", 1017, 1010, -1, 0},
    {"REGLER", 1018, 1010, -1, 0},
    {"NUMND", 1019, 1010, -1, 0},
    {"VECTNDS", 1020, 1010, -1, 0},
    {"VECTABS", 1021, 1010, -1, 0},
    {"EXTRUDER", 1022, 1010, -1, 0},
    {"TRS", 1023, 1010, -1, 0},
    {"NOEUD", 1024, 1010, -1, 0},
    {"MAILLER", 1025, 1010, -1, 0},
    {"COPITRANS", 1026, 1010, -1, 0},
    {"ELFI", 1027, 1010, 2, 0},
    {"DECOUPER", 1028, 0, -1, 0},
    {"U", 1030, 1010, -1, 0},
    {"DEC", 1031, 1010, -1, 0},
    {"HOMO", 1032, 1010, -1, 0},
    {"SELECTION", 1033, 1010, -1, 0},
    {"SUPP", 1034, 1010, -1, 0},
    {"EP", 1035, 1010, -1, 0},
    {"LISTE", 1036, 1010, -1, 0},
    {"GRP", 1037, 1010, -1, 0},
    {"ML", 1038, 0, -1, 0},
    {"MS", 1039, 336, -1, 0},
    {"INITNUM", 1040, 1010, -1, 0},
    {"COUCHE", 1041, 0, -1, 0},
    {"TEMPSCAL", 1042, -1, -1, 0},
    {"TEMPSCOMBI", 1043, -1, -1, 0},
    {"ROTOR", 1044, -1, -1, 0},
    {"FORCE", 1045, -1, -1, 0},
    {"PULSATION", 1046, -1, -1, 0},
    {"HZ", 1047, 11, -1, 0},
    {"TRMN", 1048, 11, -1, 0},
    {"PHASE", 1049, -1, -1, 0},
    {"VARCH", 1050, -1, -1, 0},
    {"CST", 1051, -1, -1, 0},
    {"LIN", 1052, -1, -1, 0},
    {"ACC", 1053, -1, -1, 0},
    {"TEMPS", 1054, -1, -1, 0},
    {"DIR", 1055, -2, -1, 0},
    {"Q", 1056, -2, -1, 0},
    {"MASSEMODMIN", 1057, -2, -1, 0},
    {"TYPESPECTRE", 1058, -2, -1, 0},
    {"QUELCONQUE", 1059, 1010, -1, 0},
    {"AB", 1060, 0, -1, 0},
    {"COULEUR", 1061, 0, -1, 0},
    {"DEBUG", 1062, 0, -1, 0},
    {"PAP", 1063, 0, -1, 0},
    {"ETATSACTIFS", 1064, 0, -1, 0},
    {"DEFBAR", 1065, 0, -1, 0},
    {"MI", 1066, 908, -1, 0},
    {"VOLUME", 1067, 1010, -1, 0},
    {"FUSION", 1068, 1010, -1, 0},
    {"CALNONLIN", 1069, 0, -1, 0},
    {"GMSH", 1070, 1010, -1, 0},
    {"SIIM", 1071, 73, -1, 0},
    {"PARAMS", 1072, 0, -1, 0},
    {"RELAX", 1073, 0, -1, 0},
    {"REDEF", 1074, 0, -1, 0},
    {"EU", 1075, 0, -1, 0},
    {"AMORT", 1076, 0, -1, 0},
    {"LANGUE", 1077, 1, -1, 0},
    {"LIRETABLE", 1078, 0, 0, 0},
    {"SEISME", 1079, -1, -1, 0},
    {"DEPLACER", 1080, 0, -1, 0},
    {"GROUPES", 1081, 1065, -1, 0},
    {"POUTRE", 1082, 0, -1, 0},
    {"FILTRE", 1083, 70, -1, 0},
    {"DUP", 1084, 3, -1, 0},
    {"BORDSPAROI", 1085, 0, -1, 0},
    {"BLOCAGELAT", 1086, 0, -1, 0},
    {"PO", 1087, 101, -1, 0},
    {"AG", 1088, 0, -1, 0},
    {"REQUETES", 1089, 0, 1, 2},
    {"CONVOI", 1090, 0, 2, 0},
    {"COPIECAS", 1091, 0, -1, 0},
    {"COPISYM", 1092, 1010, -1, 0},
    {"PSI", 1093, 401, -1, 0},
    {"EC", 1094, 1, -1, 0},
    {"CV", 1095, 231, -1, 0},
    {"CAISSON", 1096, 1096, 2, 24},
    {"COLONNAGE", 1097, 0, -1, 0},
    {"STYLES", 1098, 0, -1, 0},
    {"COOND", 1099, 2, -1, 0},
    {"ALTAN", 1100, 231, -1, 0},
    {"ALTEC", 1101, 231, -1, 0},
    {"DEFND", 1102, 1102, -1, 0},
    {"BLOC", 1103, 1103, -1, 0},
    {"FIB", 1104, 216, -1, 0},
    {"STD", 1105, 216, -1, 0},
    {"FBLOC", 1106, 1103, -1, 0},
    {"SAUF", 1107, 0, -1, 0},
    {"UPRS", 1108, 1108, 2, 24},
    {"EF", 1109, 401, -1, 0},
    {"XSO", 1110, 0, 2, 0},
    {"TV", 1111, 0, -1, 2},
    {"NF", 1112, 2, -1, 0},
    {"CLASSE", 1113, 216, -1, 0},
    {"RGL", 1114, 1, -1, 0},
    {"MAXIDEP", 1115, 1115, -1, 0},
};
// clang-format on

TTableauPtrsTrie2* IndexMotsReserves = nullptr;
std::vector<qint32> IndexCodesMots;
PMotReserve DernierMotTrouve = nullptr;

// The position carries the meaning: PageAideMot turns code -1 into index 0, -2 into 1 and -3 into
// 2, so reordering these names would send words to the wrong page.
const char* const PagesSpeciales = "cde_casdyn cde_cassis les_variables";
// Adjacent literals join into one line until a CR LF, so the star that ends one literal also opens
// the first name of the next: LOG10* followed by LN* reads as *LOG10*LN*. Losing it would hide
// both names from PageAideMot, which searches for a name with a star on each side.
const char* const PagesFonctions =
    "*FALSE*TRUE*FAUX*VRAI*PI*SIN*COS*TAN*SINH*COSH*TANH*ARCSIN*ARCCOS*ARCTAN*ARCSINH*ARCCOSH*ARCTANH*LOG10*"
    "LN*EXP*"
    "PUISS*PUI2*PUI3*RAC2*RAC3*DEG2RAD*ABS*MIN*MAX*ARRONDIR*TRONQUER* les_fonctions.htm\r\n"
    "*X*Y*Z*DIST*LB*FORMAT*PARMI* les_fonctions.htm\r\n"
    "*INTERPOLCE* cde_interpolce.htm\r\n";

namespace {

// Same limit as TMotMotReserve, whose 17 bytes are 16 characters and the closing zero.
constexpr qint32 LongueurMaxMot = 16;

// The levels the table holds, kept by the first set-up so that each later one starts from them.
qint32 FNiveauxTable[NbMotsReserves];
// Stays set after Finaliser, so a later set-up restores the saved levels instead of saving ones
// that the summary file has already changed.
bool FNiveauxSauves = false;

// Accented letters pass unchanged, so an accented capital and its small letter remain different
// here.
char16_t MajAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// Case-insensitive comparison of a text with a stored word (ASCII letters folded to capitals).
qint32 ComparerAvecMot(const QString& a, const char* mot)
{
    // The order is that of the first differing character after folding, and a text that is the
    // start of the other comes first. Against COMBI, the text "com" gives -1, "Combi" gives 0 and
    // "COMBINE" gives 1.
    const qsizetype n = a.size();
    qsizetype i = 0;
    for (; i < n && mot[i] != 0; ++i) {
        const char16_t ca = MajAscii(a[i].unicode());
        // Going through uchar keeps a byte above 127 as its Latin-1 code; a signed char would be
        // extended into a quite different UTF-16 value.
        const char16_t cb = MajAscii(char16_t(uchar(mot[i])));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < n)
        return 1;
    return mot[i] != 0 ? -1 : 0;
}

// Strict counterpart of ComparerAvecMot, without folding, for the shortcut on the last word found.
// Both must end together, so a mere prefix is not equal.
bool EgalExact(const QString& a, const char* mot)
{
    const qsizetype n = a.size();
    qsizetype i = 0;
    for (; i < n && mot[i] != 0; ++i)
        if (a[i].unicode() != char16_t(uchar(mot[i])))
            return false;
    return i == n && mot[i] == 0;
}

// A null pointer stays null, which lets ChercherMotReserve test the result of a failed search
// directly.
PMotReserve Entree(void* p)
{
    return static_cast<PMotReserve>(p);
}

// Replaces the summary levels by those of the user's list, where the number of leading blanks of a
// line is the level of its word: "  GROUPE" gives GROUPE level 2. It searches words through the
// index, so the index must be filled first.
void LireSommaire()
{
    QString brut;
    KQZR::StringUtils::ChargerFichier(
        KQZR::Utils::CheminFichierDonnees(QStringLiteral("commandesdusommaire.txt")),
        KQZR::StringUtils::ModeLecturePartagee, brut);
    // Lines that end with CR LF or with LF alone are both taken: the file is edited by hand.
    brut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lignes;
    for (const QString& ligne : brut.split(u'\n')) {
        const QString t = ligne.trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        // The untrimmed line is kept because its leading blanks carry the level; the trimmed copy
        // serves just to spot empty lines and those starting with a semicolon.
        lignes.append(ligne.toUpper());
    }
    // Leaving before the reset below is what keeps the table's own levels when the file gives no
    // usable line.
    if (lignes.isEmpty())
        return;
    // Once the file has a usable line it is the complete list: a word it does not name leaves the
    // summary, whatever level the table gave it.
    for (TMotReserve& m : MotsReserves)
        m.DecSomm = -1;
    for (QString ligne : lignes) {
        qsizetype fin = ligne.size();
        while (fin > 0 && ligne[fin - 1].unicode() <= 32)
            --fin;
        ligne.truncate(fin);
        qint32 niveau = 0;
        // A tab counts as one character, hence as one level, like a blank.
        while (niveau < ligne.size() && ligne[niveau].unicode() <= 32)
            ++niveau;
        // A line whose text is not a reserved word is passed over without a message. When a word
        // is listed twice, the later line sets its level.
        if (PMotReserve m = ChercherMotReserve(ligne.mid(niveau)))
            m->DecSomm = niveau;
    }
}

} // namespace

qint32 ComparerMotsReserves(void* p1, void* p2)
{
    // Must order entries exactly as ComparerCleMotReserve does, since one comparison builds the
    // order that the other searches.
    return ComparerAvecMot(QString::fromLatin1(Entree(p1)->Mot), Entree(p2)->Mot);
}

qint32 ComparerCleMotReserve(void* p, const void* cle)
{
    // The helper compares text to entry, while the index wants entry to key, hence the minus sign.
    // For entry CAS and key COR the helper gives 1 and this gives -1: the entry comes before the
    // key.
    return -ComparerAvecMot(*static_cast<const QString*>(cle), Entree(p)->Mot);
}

void Initialiser()
{
    // A second call keeps the existing index, so InitMotsReserves can call this each time it runs.
    if (!IndexMotsReserves)
        IndexMotsReserves = new TTableauPtrsTrie2(32, ComparerCleMotReserve, ComparerMotsReserves);
}

void Finaliser()
{
    delete IndexMotsReserves;
    IndexMotsReserves = nullptr;
    IndexCodesMots.clear();
    // clear alone would keep the vector's capacity; this asks for the memory to be given back as
    // well.
    IndexCodesMots.shrink_to_fit();
    DernierMotTrouve = nullptr;
}

void InitMotsReserves()
{
    Initialiser();
    // Emptied before refilling, so that a repeated set-up does not add the entries a second time.
    // The entries themselves are static and are not owned by the index.
    IndexMotsReserves->Clear();
    DernierMotTrouve = nullptr;
    for (TMotReserve& m : MotsReserves)
        IndexMotsReserves->Add(&m);

    qint32 maxi = 0;
    for (const TMotReserve& m : MotsReserves)
        maxi = qMax(maxi, m.CodeMot);
    // assign overwrites old slots too, leaving 0 for codes without a word. With 1115 as the
    // largest code there are 1116 slots, and slot 1029 stays 0.
    IndexCodesMots.assign(size_t(maxi) + 1, 0);
    // Positions start at 1 so that 0 can mean "no word": FLAMBEMENT, the first entry, puts 1 in
    // slot 904.
    for (qint32 p = 1; p <= NbMotsReserves; ++p)
        IndexCodesMots[size_t(MotsReserves[p - 1].CodeMot)] = p;

    // The levels are saved before LireSommaire can alter them. On later calls they are put back
    // first, so a file that has since been removed leaves no trace of its levels.
    if (!FNiveauxSauves) {
        for (qint32 i = 0; i < NbMotsReserves; ++i)
            FNiveauxTable[i] = MotsReserves[i].DecSomm;
        FNiveauxSauves = true;
    } else {
        for (qint32 i = 0; i < NbMotsReserves; ++i)
            MotsReserves[i].DecSomm = FNiveauxTable[i];
    }
    // Has to come last: it needs the filled index and writes over the levels just saved or
    // restored.
    LireSommaire();
}

PMotReserve ChercherMotReserve(const QString& mot)
{
    if (mot.isEmpty())
        return nullptr;
    // The match must be exact in case. After "options" has found OPTIONS, a second "options" fails
    // here and is searched again, while "OPTIONS" is answered at once.
    if (DernierMotTrouve && EgalExact(mot, DernierMotTrouve->Mot))
        return DernierMotTrouve;
    if (!IndexMotsReserves)
        return nullptr;
    const QString cle = mot.left(LongueurMaxMot);
    qint32 ix = -1;
    PMotReserve m = Entree(IndexMotsReserves->FindVal(&cle, ix));
    // A failed search leaves the previous entry in place, so an unknown word between two uses of
    // the same word does not lose the shortcut.
    if (m)
        DernierMotTrouve = m;
    return m;
}

qint32 CodeDuMot(const QString& mot)
{
    const PMotReserve m = ChercherMotReserve(mot);
    return m ? m->CodeMot : 0;
}

QString MotDuCode(qint32 code)
{
    // The bound comes from the vector itself, so before the set-up, when it is empty, each code
    // gives an empty text.
    if (code < 1 || code >= qint32(IndexCodesMots.size()))
        return QString();
    const qint32 p = IndexCodesMots[size_t(code)];
    return p > 0 ? TexteMot(MotsReserves[p - 1]) : QString();
}

QString PageAideMot(const QString& mot)
{
    const QString m = mot.trimmed().toUpper();
    if (m.isEmpty())
        return QString();
    if (const PMotReserve e = ChercherMotReserve(m)) {
        const qint32 c = e->CodeAide;
        // The page belongs to another word, or to the word itself when the code is its own:
        // DYNAMIQUE has 401, the code of CAS, and gives CDE_CAS.htm.
        if (c > 0)
            return QStringLiteral("CDE_") + MotDuCode(c) + QStringLiteral(".htm");
        if (c == 0)
            return QStringLiteral("CDE_") + m + QStringLiteral(".htm");
        // TEMPSCAL has -1, so index 0, and gives cde_casdyn.htm; ENTIER has -3, so index 2, and
        // gives les_variables.htm.
        if (c >= -3)
            return QString::fromLatin1(PagesSpeciales).split(u' ').value(-c - 1) + QStringLiteral(".htm");
        return QString();
    }
    // Reached when the word is not reserved, so DIST, which is in both lists, gets its page from
    // the table. The stars make the match whole: *SIN* is not found inside *SINH*.
    const QString cle = QLatin1Char('*') + m + QLatin1Char('*');
    for (const QString& ligne : QString::fromLatin1(PagesFonctions).split(QStringLiteral("\r\n"))) {
        if (!ligne.contains(cle))
            continue;
        // The page name follows the first blank and already has its extension, unlike the names in
        // PagesSpeciales.
        const qsizetype blanc = ligne.indexOf(u' ');
        return blanc < 0 ? QString() : ligne.mid(blanc + 1);
    }
    return QString();
}

bool DebutDeMotReserve(const QString& texte)
{
    if (texte.isEmpty())
        return false;
    // Scans the table in order rather than using the index, so it works before the set-up too. A
    // complete word counts as its own beginning: "TEMPS" and "TEMPSC" both give true, "TEMPSX"
    // false.
    for (const TMotReserve& m : MotsReserves)
        if (TexteMot(m).startsWith(texte))
            return true;
    return false;
}

bool MotReserveDeType(PMotReserve mot, qint32 masque)
{
    // One common bit is enough. CARMAT has 20, which is 16 + 4, so masks 4, 16 and 24 match it and
    // mask 8 does not.
    return mot && (mot->TypeCde & masque) != 0;
}

QString TexteMot(const TMotReserve& mot)
{
    return QString::fromLatin1(mot.Mot);
}

} // namespace UO_Commandes

/*
 * Runs the commands that create, copy, cut, redefine or ignore bars, and those that make a beam,
 * define a node or insert a block. AnalyserCdeEditionBarres sends a command code to its handler,
 * which reads the rest of the line from the shared reader and reports errors through Uerr. For
 * DEFBAR and POUTRE, the options start from the block's current settings, keywords then override
 * them, and the result goes into a new bar before UA_BARRES numbers and registers it. REDEF and R
 * push current settings into bars through RedefinirBarre. The state kept here between commands is
 * FlagsRedefDefaut: a REDEF without a list sets it and a later R without keywords uses it.
 */
#include "language/UA_EditionBarres.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_BARRES.h"
#include "language/UA_GROUPE.h"
#include "language/UA_Materiau.h"
#include "language/UA_NOEUDS.h"
#include "language/UA_Repere.h"
#include "language/UA_TypesBarres.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "model/UBaseDo.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Poutre.h"
#include "model/UO_Type.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace UA_EditionBarres {

// Bit set of the settings that R redefines in its copies when its line names none. At 0 such an R
// makes plain copies.
qint32 FlagsRedefDefaut = 0;

namespace {

using namespace CodesMots;

constexpr qint32 CodeINSERER = 202;
constexpr qint32 CodeIGNORE = 213;
constexpr qint32 CodeRN = 342;
constexpr qint32 CodeDECOUPER = 1028;
constexpr qint32 CodeDEFBAR = 1065;
constexpr qint32 CodeREDEF = 1074;
constexpr qint32 CodeGROUPES = 1081;
constexpr qint32 CodePOUTRE = 1082;
constexpr qint32 CodeDEFND = 1102;
constexpr qint32 GenreCouche = 8192;
constexpr qint32 NumeroMaxi = 999999999;
// Six bits set (1+2+4+8+16+32), one per component of an end.
constexpr quint8 TousComposants = 63;

// The keywords of REDEF and their flags.
struct TMotRedef
{
    qint32 Code;
    qint32 Flag;
};
// LireFlagsRedef stops at a word that is not in this table, so a new REDEF keyword needs an entry
// here, a flag of its own and a branch in RedefinirBarre.
constexpr TMotRedef MotsRedef[] = {
    {CodeNBTRON, RedefNBTRON}, {CodePROJDEF, RedefPROJDEF}, {CodeANGLE, RedefANGLE},
    {CodeMAT, RedefMAT},       {CodeXRI, RedefXRI},         {CodeLFD, RedefLFD},
    {CodeRELAX, RedefRELAX},   {CodeCOUCHE, RedefCOUCHE},   {CodeCOULEUR, RedefCOULEUR},
    {CodeTYPE, RedefTYPE},     {CodeGROUPES, RedefGROUPES}};

// 0 means "not a REDEF keyword" and ends the loop of LireFlagsRedef, so a flag in the table must
// not be 0.
qint32 FlagRedef(qint32 code)
{
    for (const TMotRedef& m : MotsRedef)
        if (m.Code == code)
            return m.Flag;
    return 0;
}

// The keywords that follow: their flags; lu false when none stands there.
qint32 LireFlagsRedef(TAnalFic& l, bool& lu)
{
    qint32 flags = 0;
    lu = false;
    for (;;) {
        // The position is kept before each word, because the word that ends the loop may be a
        // keyword or text meant for the caller and has to be readable again.
        const qint32 p = l.PCar;
        const qint32 f = FlagRedef(l.LireMotReserve());
        if (f == 0) {
            l.PCar = p;
            return flags;
        }
        // Flags are merged by OR, so a keyword given twice has the same effect as once.
        flags |= f;
        lu = true;
    }
}

// A type still being defined is checked, then frozen, before a bar can take it. With no current
// type, or one already out of definition, nothing happens.
void FigerTypeCourant()
{
    TTypeBarre* t = UA_TypesBarres::TypeBarreCourant;
    if (t && t->EnDefinition) {
        UA_TypesBarres::ControlerTypeCourant();
        UA_TypesBarres::FigerTypeCourant();
    }
}

// Takes 64 bits so that a number computed as base + k * increment can be tested before it is
// narrowed to qint32: 999999999 + 2 is refused here instead of reaching a bar.
bool NumeroValide(qint64 n)
{
    return n >= 1 && n <= NumeroMaxi;
}

// Both bounds are included. An unreadable number and one out of range give the same error, the one
// chosen by the caller.
qint32 LireEntier(TAnalFic& l, qint32 mini, qint32 maxi, qint32 code)
{
    qint32 n = 0;
    if (!l.LireNbr(n, false) || n < mini || n > maxi)
        Uerr::SignalerErreur(code);
    return n;
}

double LireReel(TAnalFic& l, bool positifOuNul)
{
    double x = 0;
    // Infinity and NaN are refused whatever the flag; the sign is tested only when the caller asks
    // for it.
    if (!l.LireNbr(x, false) || !std::isfinite(x) || (positifOuNul && x < 0))
        Uerr::SignalerErreur(2);
    return x;
}

// Palette index -1 (none) to 15 in the encoding of CouleurOXQ (1 to 16, -1 none).
qint32 LireCouleur(TAnalFic& l)
{
    const qint32 n = LireEntier(l, -1, 15, 2);
    return n < 0 ? -1 : n + 1;
}

TTypeBarre* LireTypeOption(TAnalFic& l)
{
    qint32 n = 0;
    if (!l.LireNbr(n, false))
        Uerr::SignalerErreur(27);
    TTypeBarre* t = UO_Type::TrouverTypeBarre(n);
    // An unknown number and a type whose dataARC is filled are refused with the same error.
    if (!t || !t->dataARC.empty())
        Uerr::SignalerErreur(27, QString::number(n));
    // The type named may be the one still in definition. It is frozen now, since the bar is about
    // to refer to it.
    if (t == UA_TypesBarres::TypeBarreCourant)
        FigerTypeCourant();
    return t;
}

// A layer is given by number or by name. The number is tried first; if that fails the position
// goes back and the word is read as a name. Both forms end in the same lookup by text, and the
// cast gives null for a missing object as well as for one of another class.
TCouche* LireCouche(TAnalFic& l)
{
    l.SautBlancs();
    QString texte;
    qint32 n = 0;
    const qint32 p = l.PCar;
    if (l.LireNbr(n, false)) {
        texte = QString::number(n);
    } else {
        l.PCar = p;
        texte = l.LireNom();
    }
    auto* c = dynamic_cast<TCouche*>(UBaseDo::TrouverObjetParNumOuNom(texte, GenreCouche));
    if (!c)
        Uerr::SignalerErreur(87, texte);
    return c;
}

TMateriau* LireMateriau(TAnalFic& l)
{
    const QString nom = l.LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(2);
    return UA_Materiau::TrouverMateriau(nom, UA_Materiau::TypeRegltPrefere(), false);
}

// Keeps the end type in step with the rigid length. A non-zero length makes the end rigid (1),
// whatever it was. A zero length turns a rigid end back to 0 but leaves a flexible end (2)
// flexible.
void FixerBoutRigide(TOptionsDefBarre& o, int bout, double lg)
{
    qint32& genre = o.TypeExtr(bout);
    if (lg != 0)
        genre = 1;
    else if (genre == 1)
        genre = 0;
    o.LgXRig(bout) = lg;
}

void FixerLfd(TOptionsDefBarre& o, double ly, double lz, double ld, double c)
{
    o.ValLfdOk = true;
    // The four numbers replace the block's LFD as a whole. Both proportion flags inherited from
    // the settings must fall, otherwise the new values would still be marked as proportions.
    o.LfdPropL = false;
    o.LfdPropLPoutre = false;
    o.LfY = ly;
    o.LfZ = lz;
    o.Ldev = ld;
    o.CoefC = c;
}

// Reads up to the end of the line, with commas optional between names, so nothing else can follow
// the names on that line.
QStringList LireNomsGroupes(TAnalFic& l)
{
    QStringList noms;
    for (;;) {
        l.SautBlancs();
        if (l.CarPC() == u',') {
            l.IncPC(true);
            continue;
        }
        if (l.FinLigne())
            return noms;
        noms.append(UA_GROUPE::LireNomGroupe(true, l));
    }
}

// The options into the new bar (without its releases).
void AppliquerOptions(TBarre* b, const TOptionsDefBarre& o)
{
    b->NbTronFV = o.NbTron;
    b->Aplomb = o.Aplomb;
    b->FixRotX1 = o.FixRotX1;
    b->FixRotX2 = o.FixRotX2;
    b->Angle = o.Angle;
    b->matE = o.Materiau;
    b->TypeExtr = o.TypeExtr;
    b->LgXRig = o.LgXRig;
    b->SplExSpl = o.SplExSpl;
    b->SetValLfdOk(o.ValLfdOk);
    b->SetLfdPropL(o.LfdPropL);
    b->SetLfdPropLPoutre(o.LfdPropLPoutre);
    // Each buckling length goes into both fields of its pair, which start out equal.
    b->Lfy_p = b->LfY = o.LfY;
    b->Lfz_p = b->LfZ = o.LfZ;
    b->Ldev_p = b->Ldev = o.Ldev;
    b->CoefC = o.CoefC;
    b->Couche = o.Couche;
    b->CouleurOXQ = o.Couleur;
    // Without a type the bar keeps whatever it had before this call.
    if (o.Type)
        b->SetTypeB(o.Type);
}

void AjouterAuxGroupesNommes(TBarre* b, const QStringList& groupes)
{
    for (const QString& g : groupes)
        UO_Groupe::AjouterAuGroupeNomme(b, g);
}

// A copy of a bar: TBarre::Assign and the end data and segment counts it leaves out.
TBarre* CopieDeBarre(const TBarre* source)
{
    TBarre* b = TBarre::Create();
    b->Assign(source);
    b->TypeExtr = source->TypeExtr;
    b->SplExSpl = source->SplExSpl;
    b->NbTronFV = source->NbTronFV;
    b->BarRIN = source->BarRIN;
    b->ixAmort0 = source->ixAmort0;
    // The copy belongs to no beam, even if its source does. AnalyserRepetition links it afterwards
    // when the beam itself is duplicated.
    b->MaPoutre = nullptr;
    return b;
}

// An inner end of a chain of bars: no release, no rigid or flexible end.
void RendreBoutInterne(TBarre* b, int bout)
{
    b->Relax(bout) = 0;
    b->TypeExtr(bout) = 0;
    b->LgXRig(bout) = 0;
    // The six flexibilities are stored end after end: 1 to 3 for end 1, 4 to 6 for end 2.
    const int k0 = bout == 1 ? 1 : 4;
    for (int k = k0; k < k0 + 3; ++k)
        b->SplExSpl(k) = 0;
}

// A non-empty list of numbers (error code when empty).
KQZR::Utils::ArrayOfInteger LireNumeros(TAnalFic& l, TTypeGroupe genre, qint32 codeVide)
{
    const QString texte = l.LireListe();
    if (texte.isEmpty())
        Uerr::SignalerErreur(codeVide);
    TListeSel sel(genre);
    sel.Init(texte, nullptr);
    // A text may be present and still select nothing, hence a second test with the same error.
    if (sel.Taille() == 0)
        Uerr::SignalerErreur(codeVide);
    return sel.ListeDesNumeros();
}

TBarre* BarreExistante(qint32 n)
{
    auto* b = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n));
    // The cast of a null pointer is null, so an absent element and an element that is not a bar
    // both give error 32.
    if (!b)
        Uerr::ErreurBarre(QString::number(n), 32);
    return b;
}

// A user node at a working-frame point (no name, no group).
TNoeud* NouveauNoeud(qint32 numero, const TV3R& coGlobal, TNoeud* modele)
{
    // The point is stored in Co as received, so callers pass global coordinates: AnalyserDefNd
    // converts its point first, and the cut and duplication commands start from the Co of existing
    // nodes. modele may be null, as for DEFND.
    TNoeud* nd = TNoeud::Create(modele);
    nd->NumExOXQ = numero;
    nd->Co = coGlobal;
    UO_Noeud::AjouterNoeudUtilisateur(nd, false);
    return nd;
}

// The range test comes first because the lookup narrows the number to qint32. Error 34 means out
// of range, 7 already used.
void ExigerNoeudLibre(qint64 n)
{
    if (!NumeroValide(n))
        Uerr::ErreurNoeud(QString::number(n), 34);
    if (UO_Noeud::TrouverNoeud(qint32(n), true, 0))
        Uerr::ErreurNoeud(QString::number(n), 7);
}

// ---------------------------------------------------------------------------------------------
// DEFBAR

void AnalyserDefBar(TAnalFic& l)
{
    const qint32 numero = LireEntier(l, 1, NumeroMaxi, 2);
    const qint32 n1 = LireEntier(l, 1, NumeroMaxi, 2);
    const qint32 n2 = LireEntier(l, 1, NumeroMaxi, 2);
    FigerTypeCourant();
    TOptionsDefBarre o = OptionsCourantes();
    const qint32 p = l.PCar;
    // The line has two forms. Nothing more, or a reserved word next, means options by keyword in
    // free order; anything else means the full list of values in fixed order. The word is only
    // peeked at, and the position is restored for the form chosen.
    const bool formeOptions = l.FinLigne() || l.LireMotReserve() != 0;
    l.PCar = p;
    if (formeOptions) {
        LireOptionsDefBarre(l, o);
    } else {
        o.NbTron = LireEntier(l, 1, 999, 2);
        o.Aplomb = LireEntier(l, -1, 5, 2);
        o.FixRotX1 = LireEntier(l, 0, 5, 2);
        o.FixRotX2 = LireEntier(l, 0, 5, 2);
        o.Angle = LireReel(l, false);
        o.Materiau = LireMateriau(l);
        const double x1 = LireReel(l, false);
        const double x2 = LireReel(l, false);
        // In this form a negative rigid length counts as zero, whereas the XRI keyword refuses it.
        FixerBoutRigide(o, 1, x1 > 0 ? x1 : 0);
        FixerBoutRigide(o, 2, x2 > 0 ? x2 : 0);
        const double ly = LireReel(l, true);
        const double lz = LireReel(l, true);
        const double ld = LireReel(l, true);
        const double c = LireReel(l, true);
        FixerLfd(o, ly, lz, ld, c);
        o.Relax[0] = LireMasqueRelax(l);
        o.Relax[1] = LireMasqueRelax(l);
        o.RelaxDonne = true;
        o.Couche = LireCouche(l);
        o.Couleur = LireCouleur(l);
        o.Type = UA_TypesBarres::TypeBarreCourant;
    }
    // NouvelleBarre first gives the bar the block's settings, including those that the options do
    // not carry; the options then overwrite their share. The reverse order would lose them.
    TBarre* b = UA_BARRES::NouvelleBarre(numero);
    AppliquerOptions(b, o);
    // Without RELAX, or the values of the fixed form, the releases set by NouvelleBarre stay.
    if (o.RelaxDonne) {
        b->Relax.x = o.Relax[0];
        b->Relax.y = o.Relax[1];
    }
    // The bar must be complete by now, since this call checks and registers it. The false keeps
    // the type chosen by the options instead of replacing it with the current type.
    UA_BARRES::DefinirBarreNumeros(b, numero, n1, false, n2);
    AjouterAuxGroupesNommes(b, o.Groupes);
}

// ---------------------------------------------------------------------------------------------
// POUTRE

// The beam joins the active groups that take beams. Its bars joined them first, so a group of
// bars passes it over instead of refusing it (error 84): the beam's bars stay in the group.
void InscrirePoutreDansGroupesActifs(TPoutre* poutre)
{
    // A copy of the list, so that index i keeps matching filtres[i] whatever the registration does
    // to the active groups.
    std::vector<TGroupe*> groupes = UO_Groupe::GroupesActifs;
    if (UO_Groupe::GroupeCourant)
        groupes.push_back(UO_Groupe::GroupeCourant);
    std::vector<bool> filtres;
    for (TGroupe* g : groupes) {
        filtres.push_back(g->AvecFiltre);
        g->AvecFiltre = true;
    }
    auto retablir = [&] {
        for (size_t i = 0; i < groupes.size(); ++i)
            groupes[i]->AvecFiltre = filtres[i];
    };
    // The registration may leave by an exception. The flags are put back on that path too, and the
    // error then goes on its way.
    try {
        UO_Groupe::InscrireDansGroupesActifs(poutre, false);
    } catch (...) {
        retablir();
        throw;
    }
    retablir();
}

void AnalyserPoutre(TAnalFic& l)
{
    l.SautBlancs();
    qint32 numero = 0;
    // "*" in place of the number asks for the bars only: the beam is built to chain them and set
    // their releases, then discarded at the end.
    const bool etoile = l.CarPC() == u'*';
    if (etoile) {
        l.IncPC(true);
    } else {
        if (!l.LireNbr(numero, false) || !NumeroValide(numero))
            Uerr::SignalerErreur(34);
        // Bars and beams share one numbering here, so the number must be free among both.
        if (!MVOANA_G::NumeroBarreLibre(numero) || UO_Poutre::TrouverPoutre(numero))
            Uerr::SignalerErreur(20, QStringLiteral("poutre ") + QString::number(numero));
    }
    FigerTypeCourant();
    const KQZR::Utils::ArrayOfInteger barres = LireNumeros(l, 2, 31);
    const QString texteNoeuds = l.LireListe();
    TListeSel selNoeuds(1);
    if (!texteNoeuds.isEmpty())
        selNoeuds.Init(texteNoeuds, nullptr);
    const KQZR::Utils::ArrayOfInteger& noeuds = selNoeuds.ListeDesNumeros();
    // A chain of m bars needs m + 1 nodes: bars 1 to 3 take four of them. The nodes are given in
    // chain order, as bar k runs from node k to node k + 1.
    if (noeuds.size() != barres.size() + 1)
        Uerr::SignalerErreur(22);
    TOptionsDefBarre o = OptionsCourantes();
    LireOptionsDefBarre(l, o);
    // All the nodes are found before the first bar is made, so a missing one stops the command
    // with no part of the beam built.
    std::vector<TNoeud*> nds;
    for (qint32 n : noeuds) {
        TNoeud* nd = UO_Noeud::TrouverNoeud(n, false, 0);
        if (!nd)
            Uerr::ErreurNoeud(QString::number(n), 22);
        nds.push_back(nd);
    }
    TPoutre* poutre = TPoutre::Create();
    poutre->NumExOXQ = numero;
    const size_t m = barres.size();
    double longueur = 0;
    for (size_t k = 0; k < m; ++k) {
        TBarre* b = UA_BARRES::NouvelleBarre(barres[k]);
        AppliquerOptions(b, o);
        b->MaPoutre = poutre;
        // Only the first bar's origin and the last bar's far end may be released. The joints
        // between the bars stay continuous.
        if (k > 0)
            b->Relax(1) = 0;
        if (k + 1 < m)
            b->Relax(2) = 0;
        UA_BARRES::DefinirBarre(b, barres[k], nds[k], false, nds[k + 1]);
        AjouterAuxGroupesNommes(b, o.Groupes);
        poutre->BarresPout.push_back(b);
        longueur += b->LBarre();
    }
    poutre->Nds[0] = nds.front();
    poutre->Nds[1] = nds.back();
    poutre->nbndselt = 2;
    UA_BARRES::AppliquerOptionsBarre(poutre, numero);
    TTypeBarre* type = poutre->BarresPout.front()->TypeB();
    // With a variable profile each bar needs the part of the type that covers its own stretch. The
    // inner joints are passed as fractions of the whole length: bars of 2, 3 and 5 m give 0.2 and
    // 0.5.
    if (type && type->ProfilVar && m > 1) {
        std::vector<double> positions;
        double cumul = 0;
        for (size_t k = 0; k + 1 < m; ++k) {
            cumul += poutre->BarresPout[k]->LBarre();
            positions.push_back(cumul / longueur);
        }
        const std::vector<TTypeBarre*> derives = type->DeriverType2(positions);
        for (size_t k = 0; k < m && k < derives.size(); ++k)
            poutre->BarresPout[k]->SetTypeB(derives[k]);
    }
    mvoANA::TRelaxationsLues r;
    // Full masks replace all six components at both ends of the beam, so releases not asked for
    // are cleared. This needs the bars already in BarresPout, and comes before the "*" form
    // empties it.
    r.Masques[0] = r.Masques[1] = TousComposants;
    const std::array<quint8, 2> bouts = o.RelaxDonne ? o.Relax : UA_BARRES::Reglages.RelaxDefaut;
    r.Valeurs[0] = bouts[0];
    r.Valeurs[1] = bouts[1];
    UA_BARRES::AppliquerRelaxations(poutre, r);
    // The links are cut on both sides before the helper beam is removed, so the bars live on as
    // independent ones and none points to it.
    if (etoile) {
        for (TBarre* b : poutre->BarresPout)
            b->MaPoutre = nullptr;
        poutre->BarresPout.clear();
        poutre->SupprimerObjet();
        return;
    }
    poutre->GenMcb(true);
    poutre->SetLPoutre(longueur);
    UO_Poutre::Poutres->Add(poutre);
    InscrirePoutreDansGroupesActifs(poutre);
}

// ---------------------------------------------------------------------------------------------
// REDEF, IGNORE

// The list that follows, empty when a reserved word (a keyword) or nothing stands there.
QString LireListeAvantMots(TAnalFic& l)
{
    // Looks at the next word first, because a keyword such as ANGLE must not be taken for a list.
    const qint32 p = l.PCar;
    if (l.LireMotReserve() != 0) {
        l.PCar = p;
        return QString();
    }
    return l.LireListe();
}

void AnalyserRedef(TAnalFic& l)
{
    const QString liste = LireListeAvantMots(l);
    bool lu = false;
    const qint32 flags = LireFlagsRedef(l, lu);
    // Without a list no bar is touched: the flags become the default for later R commands. A bare
    // REDEF therefore resets that default to 0.
    if (liste.isEmpty()) {
        FlagsRedefDefaut = flags;
        return;
    }
    TListeSel sel(2);
    sel.Init(liste, nullptr);
    // The bars are collected first and changed afterwards, so a wrong number anywhere in the list
    // leaves all of them as they were. Error 31 means no such element, 32 an element that is not a
    // bar.
    std::vector<TBarre*> barres;
    for (qint32 n : sel.ListeDesNumeros()) {
        TElt* e = UEltsGlb::TrouverElement(n);
        if (!e)
            Uerr::ErreurBarre(QString::number(n), 31);
        auto* b = dynamic_cast<TBarre*>(e);
        if (!b)
            Uerr::ErreurBarre(QString::number(n), 32);
        barres.push_back(b);
    }
    for (TBarre* b : barres) {
        RedefinirBarre(b, flags);
        // GenMcb has to run again when the projection or the angle has been given anew; the other
        // keywords do not call for it.
        if (flags & (RedefPROJDEF | RedefANGLE))
            b->GenMcb(true);
    }
}

void AnalyserIgnore(TAnalFic& l)
{
    const QString liste = l.LireListe();
    if (liste.isEmpty())
        Uerr::SignalerErreur(9);
    const bool flb = l.LireMotAttendu(CodeFLB);
    TListeSel sel(2);
    sel.Init(liste, nullptr);
    std::vector<TElt*> elements;
    for (qint32 n : sel.ListeDesNumeros()) {
        // An element already ignored is passed over before the lookup, so ignoring it again is not
        // an error 31.
        if (UEltsGlb::ElementIgnore(n))
            continue;
        TElt* e = UEltsGlb::TrouverElement(n);
        if (!e)
            Uerr::ErreurBarre(QString::number(n), 31);
        elements.push_back(e);
    }
    for (TElt* e : elements) {
        // With FLB the element stays in the model and only its IgnorerFlb flag is raised.
        // Otherwise it is ignored altogether; the repeated test covers an element that became
        // ignored earlier in this loop.
        if (flb)
            e->IgnorerFlb = true;
        else if (!UEltsGlb::ElementIgnore(e->NumExOXQ))
            UEltsGlb::IgnorerElement(e);
    }
    UO_Elts::ElementsCourants->PackTbl();
}

// ---------------------------------------------------------------------------------------------
// DECOUPER

void AnalyserDecouper(TAnalFic& l)
{
    qint32 numero = 0;
    if (!l.LireNbr(numero, false))
        Uerr::SignalerErreur(32);
    TBarre* ancienne = BarreExistante(numero);
    const KQZR::Utils::ArrayOfInteger nums = LireNumeros(l, 2, 31);
    const size_t m = nums.size();
    if (m < 2)
        Uerr::SignalerErreur(31);
    const QString texteNoeuds = l.LireListe();
    TListeSel selNoeuds(1);
    if (!texteNoeuds.isEmpty())
        selNoeuds.Init(texteNoeuds, nullptr);
    const KQZR::Utils::ArrayOfInteger& noeuds = selNoeuds.ListeDesNumeros();
    // m pieces have m - 1 inner cuts, each with its own new node.
    if (noeuds.size() != m - 1)
        Uerr::SignalerErreur(22);
    const double longueur = ancienne->LBarre();
    std::vector<double> abscisses; // cumulated fractions at the m - 1 cuts
    if (l.FinLigne()) {
        // No positions given means equal pieces: four pieces are cut at 0.25, 0.5 and 0.75.
        for (size_t k = 1; k < m; ++k)
            abscisses.push_back(double(k) / double(m));
    } else {
        const bool fractions = l.LireMotAttendu(CodeP);
        for (size_t k = 1; k < m; ++k) {
            double x = 0;
            if (!l.LireNbr(x, false) || !std::isfinite(x))
                Uerr::SignalerErreur(23);
            // Without P the positions are lengths in the current unit, turned into fractions of
            // the bar. On a 10 m bar entered in metres, 4 becomes 0.4.
            if (!fractions)
                x = x * UUnites::FacteurLongueur() / longueur;
            // A negative position is measured back from the far end: -2 on a 10 m bar gives -0.2,
            // hence 0.8.
            if (x < 0)
                x += 1;
            abscisses.push_back(x);
        }
    }
    // Every check before anything changes, so that an error leaves the model as it was.
    double precedente = 0;
    for (size_t k = 0; k < m; ++k) {
        const double fin = k + 1 < m ? abscisses[k] : 1.0;
        const double piece = fin - precedente;
        // Positions must increase, as a cut placed before the previous one gives a negative piece.
        // Each piece must also reach the minimum bar length. The tests are written in negated form
        // so that a NaN, from a division by a zero length, fails as well.
        if (!(piece >= 0.001 && piece <= 0.999) || !(piece * longueur >= UDivParEd::LONGUEURMINIBARRE))
            Uerr::ErreurBarre(QString::number(numero), 38);
        precedente = fin;
    }
    for (qint32 n : nums) {
        UGlobAnalyse::VerifierNumero(n);
        // One of the pieces may take over the number of the bar being cut; the other numbers must
        // be free.
        if (n != numero && !MVOANA_G::NumeroBarreLibre(n))
            Uerr::ErreurBarre(QString::number(n), 20);
    }
    for (qint32 n : noeuds)
        ExigerNoeudLibre(n);

    TNoeud* origine = ancienne->Nds[0];
    TNoeud* extremite = ancienne->Nds[1];
    const TV3R co0 = origine->Co;
    const TV3R delta = KQZR::UtilsVect::DiffV3R(extremite->Co, co0);
    // The old bar leaves the model before the pieces are defined, which frees its number for one
    // of them. The object itself lives until the end of the loop, because each piece is copied
    // from it.
    UEltsGlb::RetirerElement(ancienne);
    UO_Groupe::RetirerDesGroupesActifs(ancienne);
    std::vector<TTypeBarre*> types;
    // The cuts also split the type: DeriverType2 receives the same fractions, and piece k takes
    // the derived type k.
    if (ancienne->TypeB())
        types = ancienne->TypeB()->DeriverType2(abscisses);
    TNoeud* debut = origine;
    for (size_t k = 0; k < m; ++k) {
        TBarre* b = CopieDeBarre(ancienne);
        b->SetLfdPropL(false);
        if (k < types.size())
            b->SetTypeB(types[k]);
        TNoeud* fin = extremite;
        if (k + 1 < m) {
            // The node lies on the straight line between the old ends, at the fraction of this
            // cut, with the origin node as its model.
            fin = NouveauNoeud(noeuds[k], KQZR::UtilsVect::SommeMultV3R(co0, delta, abscisses[k]), origine);
            // Only the outer ends of the chain keep the old bar's releases and rigid or flexible
            // ends. A middle piece has both ends cleared, here and just below.
            RendreBoutInterne(b, 2);
        }
        if (k > 0)
            RendreBoutInterne(b, 1);
        UA_BARRES::DefinirBarre(b, nums[k], debut, false, fin);
        debut = fin;
    }
    ancienne->SupprimerObjet();
}

// ---------------------------------------------------------------------------------------------
// R, RN, DUP

struct TTransformation
{
    TV3R Donnees;
    qint32 Genre = UA_NOEUDS::TrTranslation;
    QChar Axe;
    double Facteur = 1;
};

// The global position of a node after k transformations.
TV3R Transformer(const TTransformation& t, TV3R co, qint64 k)
{
    // AppliquerTransformation gives its result in the working frame, so each step is brought back
    // to global coordinates before the next. Copy 3 is thus the source point transformed three
    // times; with k = 0 the point comes back unchanged.
    for (qint64 i = 0; i < k; ++i)
        co = UA_Repere::CooRepTravEnGen(
            UA_NOEUDS::AppliquerTransformation(t.Genre, co, t.Donnees, t.Facteur, t.Axe));
    return co;
}

void AnalyserRepetition(qint32 code, TAnalFic& l)
{
    qint32 nombre = 0, incB = 0, incN = 0;
    // The count must be positive. The two increments may be negative but not zero, as a copy would
    // then reuse its source's number.
    if (!l.LireNbr(nombre, false) || !l.LireNbr(incB, false) || !l.LireNbr(incN, false) || nombre <= 0 ||
        incB == 0 || incN == 0)
        Uerr::SignalerErreur(6);
    TTransformation tr;
    if (code == CodeDUP) {
        TNoeud* centre = nullptr;
        // Without a transformation word, DUP expects coordinates and takes them as a translation.
        if (!UA_NOEUDS::LireTransformation(tr.Donnees, tr.Genre, tr.Axe, centre, tr.Facteur)) {
            tr.Genre = UA_NOEUDS::TrTranslation;
            tr.Donnees = UA_NOEUDS::LireCoordonneesMode();
        } else if (tr.Genre == UA_NOEUDS::TrVecteurNoeuds) {
            Uerr::SignalerErreur(6);
        }
    }
    const QString liste = l.LireListe();
    if (liste.isEmpty())
        Uerr::SignalerErreur(9);
    TListeSel sel(2);
    sel.Init(liste, nullptr);
    std::vector<TBarre*> barres;
    for (qint32 n : sel.ListeDesNumeros())
        barres.push_back(BarreExistante(n));
    std::vector<TPoutre*> poutres;
    if (code == CodeDUP) {
        const qint32 p = l.PCar;
        if (l.LireNom() == QStringLiteral("PT")) {
            for (qint32 n : LireNumeros(l, 32, 9)) {
                TPoutre* pt = UO_Poutre::TrouverPoutre(n);
                if (!pt)
                    Uerr::SignalerErreur(32, QStringLiteral("poutre ") + QString::number(n));
                poutres.push_back(pt);
                // The bars of a duplicated beam join the list, each once. The loop over beams
                // further down depends on it: it looks up a copy for every bar of the beam.
                for (TBarre* b : pt->BarresPout)
                    if (std::find(barres.begin(), barres.end(), b) == barres.end())
                        barres.push_back(b);
            }
        } else {
            l.PCar = p;
        }
    }
    qint32 flags = 0;
    if (code == CodeR) {
        bool lu = false;
        flags = LireFlagsRedef(l, lu);
        // Keywords on the R line replace the REDEF default entirely; they are not added to it.
        if (!lu)
            flags = FlagsRedefDefaut;
    }
    // Sizes and numbers checked in 64 bits before anything is created.
    if (qint64(nombre) * qint64(barres.size()) > MaxBarresGeneration)
        Uerr::SignalerErreur(17);
    const qint64 derniere = qint64(nombre);
    for (TBarre* b : barres) {
        // A number changes linearly with k, so testing the first and last copies covers those in
        // between. Bar 10 with increment -3 repeated 4 times ends at -2 and is refused before
        // anything is created.
        for (qint64 k : {qint64(1), derniere}) {
            const qint64 nb = qint64(b->NumExOXQ) + k * incB;
            if (!NumeroValide(nb))
                Uerr::ErreurBarre(QString::number(nb), 34);
            for (int bout = 0; bout < 2; ++bout) {
                const qint64 nn = qint64(b->Nds[size_t(bout)]->NumExOXQ) + k * incN;
                if (!NumeroValide(nn))
                    Uerr::ErreurNoeud(QString::number(nn), 34);
            }
        }
    }
    for (const TPoutre* pt : poutres)
        for (qint64 k : {qint64(1), derniere})
            if (!NumeroValide(qint64(pt->NumExOXQ) + k * incB))
                Uerr::SignalerErreur(34, QStringLiteral("poutre ") +
                                             QString::number(qint64(pt->NumExOXQ) + k * incB));

    for (qint32 k = 1; k <= nombre; ++k) {
        // Links each source bar to its copy of this round only, for rebuilding the beams of the
        // same round.
        std::map<const TBarre*, TBarre*> copies;
        for (TBarre* source : barres) {
            const qint32 nb = qint32(qint64(source->NumExOXQ) + qint64(k) * incB);
            qint32 nn[2];
            for (int bout = 0; bout < 2; ++bout) {
                TNoeud* nd = source->Nds[size_t(bout)];
                nn[bout] = qint32(qint64(nd->NumExOXQ) + qint64(k) * incN);
                // Only DUP makes nodes, and only when the number is free. A node shared by two
                // bars is therefore created with the first and found again by the second. R and RN
                // need their nodes to exist, or DefinirBarreNumeros reports the missing one.
                if (code == CodeDUP && !UO_Noeud::TrouverNoeud(nn[bout], true, 0))
                    NouveauNoeud(nn[bout], Transformer(tr, nd->Co, k), nd);
            }
            TBarre* b = nullptr;
            bool appliquerType = false;
            // RN takes only the numbering from the source: the new bar has the current settings
            // and the current type. R and DUP start from a copy and keep its type, unless R
            // redefines it.
            if (code == CodeRN) {
                b = UA_BARRES::NouvelleBarre(nb);
                appliquerType = true;
            } else {
                b = CopieDeBarre(source);
                if (code == CodeR)
                    RedefinirBarre(b, flags & ~RedefGROUPES);
            }
            UA_BARRES::DefinirBarreNumeros(b, nb, nn[0], appliquerType, nn[1]);
            copies[source] = b;
        }
        for (TPoutre* pt : poutres) {
            TPoutre* np = TPoutre::Create();
            np->Assign(pt);
            np->NumExOXQ = qint32(qint64(pt->NumExOXQ) + qint64(k) * incB);
            double longueur = 0;
            for (TBarre* b : pt->BarresPout) {
                // Relies on each beam bar having been added to the list above; operator[] would
                // otherwise insert a null pointer here.
                TBarre* c = copies[b];
                c->MaPoutre = np;
                np->BarresPout.push_back(c);
                longueur += c->LBarre();
            }
            // The end nodes come from the copied bars, in the order of the source beam.
            np->Nds[0] = np->BarresPout.front()->Nds[0];
            np->Nds[1] = np->BarresPout.back()->Nds[1];
            np->nbndselt = 2;
            np->GenMcb(true);
            np->SetLPoutre(longueur);
            UO_Poutre::Poutres->Add(np);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// DEFND, INSERER

void AnalyserDefNd(TAnalFic& l)
{
    qint32 numero = 0;
    if (!l.LireNbr(numero, false))
        Uerr::SignalerErreur(9);
    ExigerNoeudLibre(numero);
    const TV3R point = UA_NOEUDS::PointDeCooMode(UA_NOEUDS::LirePointNoeud());
    const TV3R co = UA_Repere::CooRepTravEnGen(point);
    // A conversion can give infinity or NaN, and such a point is refused before the node exists.
    if (!std::isfinite(co.x) || !std::isfinite(co.y) || !std::isfinite(co.z))
        Uerr::ErreurNoeud(QString::number(numero), 4);
    NouveauNoeud(numero, co, nullptr);
}

void AnalyserInserer(TAnalFic& l)
{
    const QString nom = l.LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    qint32 dn = 0, db = 0;
    if (!l.LireNbr(dn, false) || !l.LireNbr(db, false))
        Uerr::SignalerErreur(9);
    TV3R decalage;
    // The offset is handed over in the working frame in both forms: a node's global position is
    // converted to it, and coordinates given after D are already in it.
    if (l.LireMotAttendu(CodeN))
        decalage = UA_Repere::CooGenEnRepTrav(UA_NOEUDS::LireNoeudOblig()->Co);
    else if (l.LireMotAttendu(CodeD))
        decalage = UA_NOEUDS::PointDeCooMode(UA_NOEUDS::LireCoordonneesMode());
    QString prefixe;
    if (l.LireMotAttendu(CodeG)) {
        prefixe = l.LireNom();
        if (prefixe.isEmpty())
            Uerr::SignalerErreur(9);
    }
    UO_BLOC::InsererBloc(nom, prefixe, dn, decalage, db);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TOptionsDefBarre OptionsCourantes()
{
    // Comes first because the options take the current type as their default, and a bar must not
    // receive a type still in definition.
    FigerTypeCourant();
    const UA_BARRES::TReglagesBarres& r = UA_BARRES::Reglages;
    TOptionsDefBarre o;
    o.NbTron = r.NbTron;
    o.Aplomb = r.Aplomb;
    o.FixRotX1 = r.FixRotX1;
    o.FixRotX2 = r.FixRotX2;
    o.Angle = r.Angle;
    o.Materiau = UA_Materiau::MateriauCourant;
    o.TypeExtr = r.TypeExtr;
    o.LgXRig = r.LgXRig;
    o.SplExSpl = r.SplExSpl;
    o.ValLfdOk = r.ValLfdOk;
    o.LfdPropL = r.LfdPropL;
    o.LfdPropLPoutre = r.LfdPropLPoutre;
    o.LfY = r.LfY;
    o.LfZ = r.LfZ;
    o.Ldev = r.Ldev;
    o.CoefC = r.CoefC;
    // The default releases are copied without raising RelaxDonne, which lets callers tell them
    // from releases read on the line.
    o.Relax = r.RelaxDefaut;
    o.Couche = UO_Couches::CoucheCourante;
    o.Couleur = UBaseDo::CouleurCourante;
    o.Type = UA_TypesBarres::TypeBarreCourant;
    return o;
}

// Changes only the options that are named, in any order; for a repeated keyword the last value
// stands. The first word that is not an option ends the reading and is left for the caller.
void LireOptionsDefBarre(TAnalFic& l, TOptionsDefBarre& o)
{
    for (;;) {
        const qint32 p = l.PCar;
        const qint32 code = l.LireMotReserve();
        switch (code) {
        case CodeNBTRON:
            o.NbTron = LireEntier(l, 1, 999, 2);
            break;
        case CodeTYPE:
            o.Type = LireTypeOption(l);
            break;
        case CodeANGLE:
            o.Angle = LireReel(l, false);
            break;
        case CodeMAT:
            o.Materiau = LireMateriau(l);
            break;
        case CodeXRI: {
            const double a = LireReel(l, true);
            const double b = LireReel(l, true);
            FixerBoutRigide(o, 1, a);
            FixerBoutRigide(o, 2, b);
            break;
        }
        case CodeLFD: {
            const double ly = LireReel(l, true);
            const double lz = LireReel(l, true);
            const double ld = LireReel(l, true);
            const double c = LireReel(l, true);
            FixerLfd(o, ly, lz, ld, c);
            break;
        }
        case CodePROJDEF:
            o.Aplomb = LireEntier(l, 0, 3, 2);
            o.FixRotX1 = LireEntier(l, 0, 5, 2);
            o.FixRotX2 = LireEntier(l, 0, 5, 2);
            break;
        case CodeCOUCHE:
            o.Couche = LireCouche(l);
            break;
        case CodeCOULEUR:
            o.Couleur = LireCouleur(l);
            break;
        case CodeRELAX:
            o.Relax[0] = LireMasqueRelax(l);
            o.Relax[1] = LireMasqueRelax(l);
            o.RelaxDonne = true;
            break;
        case CodeGROUPES:
            o.Groupes = LireNomsGroupes(l);
            // The names took the rest of the line, so GROUPES has to be the last option.
            return;
        default:
            l.PCar = p;
            return;
        }
    }
}

quint8 LireMasqueRelax(TAnalFic& l)
{
    const QString mot = l.LireNom();
    if (mot.isEmpty())
        Uerr::SignalerErreur(2);
    if (mot.size() > 6)
        Uerr::SignalerErreur(9, mot);
    quint8 masque = 0;
    // The word is read from its last letter, which stands for component 1. "LOO" sets bit 2 and
    // gives 4, "LL" gives 3. A shorter word leaves the higher components unreleased, and a letter
    // other than L, in either case, counts as not released.
    for (qsizetype k = 1; k <= mot.size(); ++k)
        if (mot[mot.size() - k].toUpper() == u'L')
            masque |= quint8(1u << (k - 1));
    // The letters follow the axes of the text; this swaps the Y and Z bits under the Y-vertical
    // input.
    return UA_BARRES::OctetTexteEnModele(masque);
}

// Copies the current settings, not values from the line, for each flag set. The other fields of
// the bar stay as they are, and GenMcb is left to the caller.
void RedefinirBarre(TBarre* b, qint32 flags)
{
    const UA_BARRES::TReglagesBarres& r = UA_BARRES::Reglages;
    if (flags & RedefNBTRON)
        b->NbTronFV = r.NbTron;
    if (flags & RedefPROJDEF) {
        b->Aplomb = r.Aplomb;
        b->FixRotX1 = r.FixRotX1;
        b->FixRotX2 = r.FixRotX2;
    }
    if (flags & RedefANGLE)
        b->Angle = r.Angle;
    if (flags & RedefMAT)
        b->matE = UA_Materiau::MateriauCourant;
    if (flags & RedefXRI) {
        // These three describe the same ends and move together, or an end marked rigid could be
        // left with another setting's length.
        b->LgXRig = r.LgXRig;
        b->TypeExtr = r.TypeExtr;
        b->SplExSpl = r.SplExSpl;
    }
    if (flags & RedefLFD)
        UA_BARRES::DonnerReglagesFlambement(b);
    if (flags & RedefRELAX) {
        b->Relax.x = r.RelaxDefaut[0];
        b->Relax.y = r.RelaxDefaut[1];
    }
    if (flags & RedefCOUCHE)
        b->Couche = UO_Couches::CoucheCourante;
    if (flags & RedefCOULEUR)
        b->CouleurOXQ = UBaseDo::CouleurCourante;
    if (flags & RedefTYPE) {
        FigerTypeCourant();
        b->SetTypeB(UA_TypesBarres::TypeBarreCourant);
    }
    if (flags & RedefGROUPES) {
        // The bar leaves its former groups before joining the active ones, so it changes groups
        // rather than adding to them.
        UO_Groupe::RetirerDesGroupes(b);
        UO_Groupe::InscrireDansGroupesActifs(b, false);
    }
}

// Tells whether a code belongs here without reading anything. Its list must match the cases of
// AnalyserCdeEditionBarres, so a new command goes into both.
bool EstCdeEditionBarres(qint32 code)
{
    switch (code) {
    case CodeDEFBAR:
    case CodePOUTRE:
    case CodeREDEF:
    case CodeIGNORE:
    case CodeDECOUPER:
    case CodeR:
    case CodeRN:
    case CodeDUP:
    case CodeDEFND:
    case CodeINSERER:
        return true;
    default:
        return false;
    }
}

// True means the command was recognised and carried out; errors leave through Uerr instead. False
// means the code is not handled here and the reader has not moved.
bool AnalyserCdeEditionBarres(qint32 code, TAnalFic& l)
{
    switch (code) {
    case CodeDEFBAR:
        AnalyserDefBar(l);
        return true;
    case CodePOUTRE:
        AnalyserPoutre(l);
        return true;
    case CodeREDEF:
        AnalyserRedef(l);
        return true;
    case CodeIGNORE:
        AnalyserIgnore(l);
        return true;
    case CodeDECOUPER:
        AnalyserDecouper(l);
        return true;
    case CodeR:
    case CodeRN:
    case CodeDUP:
        AnalyserRepetition(code, l);
        return true;
    case CodeDEFND:
        AnalyserDefNd(l);
        return true;
    case CodeINSERER:
        AnalyserInserer(l);
        return true;
    default:
        return false;
    }
}

// Forgets the default left by an earlier REDEF, so that R without keywords makes plain copies
// again.
void InitialiserEditionBarres()
{
    FlagsRedefDefaut = 0;
}

} // namespace UA_EditionBarres

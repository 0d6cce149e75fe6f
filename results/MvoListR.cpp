/*
 * Writes the result listings: equilibrium check, support reactions, node displacements and their
 * limits, relative displacements along a chain of bars, and the mode shapes with their values. A
 * listing activates the units of its heading, initialises the shared listing returned by
 * Courant(), writes its titles, then adds tab-separated rows node by node and case by case. Units
 * have to be active before a name or a number of decimals is read, since both come from the
 * current unit set. Frame changes, the components of the structure kind and the blocked directions
 * are handled by the small helpers at the top, which the listings share. The displacement limits
 * depend on two hooks that have to be installed after DemarrerModule.
 */
#include "results/MvoListR.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UC_Noeud.h"
#include "engine/UResolVP.h"
#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_MASSES.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "results/UDefList.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace UListeurXQ;
using USelLangue::TexteNdC;

namespace MvoListR {

// Called once by ListerMaxiDeplacements before its rows are written; left empty, it leads to error
// 103.
std::function<void()> ProcCalculerMaxiDeplNoeuds;
// Fills r for criterion 1 to 3 of a displacement check. A false return is treated like a missing
// hook: ListerControlesNoeud signals error 103.
std::function<bool(const TControlDeplNd& controle, qint32 critere, TCritereControle& r)> ProcCritereControle;

namespace {

// The listing is shown when its body ran whole; a failure (the stop request among them) leaves
// nothing partial in it.
void AfficherOuVider(TListeur& l, const std::function<void()>& corps)
{
    // The titles are usually written before this call, so a failure in the rows has to discard
    // them as well. The exception goes on to the caller, and Afficher is reached only after a
    // complete run.
    try {
        corps();
    } catch (...) {
        l.Clear();
        throw;
    }
    l.Afficher();
}

// The leading tab leaves the first column to the text placed before it. All six titles stay for
// plane structures too, so rows have to keep a cell, even an empty one, for each component.
const QString TitresForces = QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ");
const QString TitresDepl = QStringLiteral("\tdX\tdY\tdZ\trX\trY\trZ");

// Reads the unit set active at the time of the call, so ActiverUnitesRubrique comes first. The
// name is trimmed because it is joined into texts such as "force.length".
QString NomUnite(UUnites::TGrandeur g)
{
    return UUnites::UnitesCourantes.Grandeurs[g].Nom.trimmed();
}

qint32 Decimales(UUnites::TGrandeur g)
{
    return UUnites::UnitesCourantes.Grandeurs[g].Decimales;
}

// Replaces every "%s" of the pattern with the same text. Where the placeholders take different
// values, the callers substitute them one by one instead.
QString Format1(const QString& motif, const QString& a)
{
    QString r = motif;
    return r.replace(QStringLiteral("%s"), a);
}

// Every listing of this module needs solved results; none when they are gone.
bool ResultatsLa()
{
    return UGlobAnalyse::ResultatsDisponibles;
}

TRepTrav* RepereTravail()
{
    return UO_Repere::RepereCourant;
}

// The pointer is tested first, so callers may dereference RepereTravail() once this has returned
// true.
bool RepereActif()
{
    return RepereTravail() && UO_Repere::RepereTravailActif();
}

// Applies the 3x3 matrix separately to the translations (1 to 3) and to the rotations (4 to 6).
// The sums accumulate into r, so they count on a default TV6R being zero.
TV6R Localiser(const TV3x3R& m, const TV6R& v)
{
    TV6R r;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            r(i) += m(i, j) * v(j);
            r(i + 3) += m(i, j) * v(j + 3);
        }
    return r;
}

// A vector (forces or displacements) in the working frame when one is current.
TV6R VecteurSorties(const TV6R& v)
{
    return RepereActif() ? RepereTravail()->LocaliserVect(v) : v;
}

// A torsor about the global origin at the working frame's origin, in its axes.
TV6R TorseurSorties(const TV6R& v)
{
    if (!RepereActif())
        return v;
    // The torsor is first moved to the local origin, then turned into the local axes.
    // VecteurSorties skips the first step, because its vectors are not tied to the global origin.
    return RepereTravail()->LocaliserVect(RepereTravail()->LocaliserTorseurSurOrigLocale(v));
}

// debut is an offset from 0 into the case's resultants, while the torsor counts from 1: with debut
// = 6, t(1) is r[6] and t(6) is r[11].
TV6R Torseur(const MVOCAGL::TResultanteCas& r, int debut)
{
    TV6R t;
    for (int i = 1; i <= 6; ++i)
        t(i) = r[size_t(debut + i - 1)];
    return t;
}

// The row text of a list entry's results (static or time step) at a node.
TV6R DeplacementsEntree(const TNoeud* n, const TChrgtList& e)
{
    // A time step number of 1 or more selects the time-step results; otherwise the entry is a
    // static case, read from the node's table. A node without results or a case without a slot
    // gives zeros.
    if (e.listixpdt1 >= 1) {
        TV6R v;
        UC_Noeud::DeplacementsNoeud(n, UO_Chrgt::ColonnePasDeTemps(e.listixpdt1), v);
        return v;
    }
    const TV6R* p = n->DRN ? SlotNoeud(n->DRN->ResulDep, e.listchbase) : nullptr;
    return p ? *p : TV6R();
}

// A static entry needs a result slot (IxResul1 of 1 or more). A time-step entry is accepted
// without one, since its values are found by the step's column.
bool EntreeListable(const TChrgtList& e)
{
    return e.listchbase && e.listchbase->ChListable && (e.listixpdt1 >= 1 || e.listchbase->IxResul1 > 0);
}

// Writes a tab for each of the six components even when the value is left out, so the columns stay
// aligned. With tout, the inactive components are written as well.
QString CellulesForces(const TV6R& t, bool tout)
{
    QString r;
    for (int i = 1; i <= 6; ++i) {
        r += QLatin1Char('\t');
        if (tout || ComposanteActive(i))
            r += TexteForce(i, t(i));
    }
    return r;
}

void TitreColonnes(const QString& t)
{
    LstTitresCol(t);
}

// The chosen objects become the only listable ones; false when the choice is empty.
bool Choisir(TListeAff& l)
{
    // The test comes first so that an empty choice leaves the current listable marks as they were.
    if (UDefList::ListeAffVide(l))
        return false;
    UBaseDo::DefinirObjetsListables(l.objets.get(), false);
    return true;
}

void EnteteReactions(qint32 layout, qint32 texte)
{
    // Has to precede the units line and the rows, which read the names and decimals of the active
    // set.
    UUnites::ActiverUnitesRubrique(UUnites::ruReactions);
    Courant().Init(layout, 95);
    LstLigVide();
    LstLigVide();
    LstLigVide();
    LstTitre1(QStringLiteral("**   ") + TexteNdC(104, 0, 0, false));
    LstUnites(LigneUnitesForces(DebutUnites()));
    LstLigVide();
    LigneRepereSorties();
    TitreColonnes(TexteNdC(texte, 0, 0, false) + TitresForces);
    LstLigVide();
}

QString LigneReactions(const TNoeud* n, const TV6R& r)
{
    const TAppui* a = n->Appui;
    QString t;
    // For a support given by a bar, the six values are written as received, without a change of
    // frame or a filter by structure kind.
    if (a && a->AppuiAB && a->barreAB) {
        for (int i = 1; i <= 6; ++i)
            t += QLatin1Char('\t') + TexteForce(i, r(i));
        return t;
    }
    // For an ordinary support the values are turned into the working frame. An inactive component
    // leaves an empty cell, and a direction whose support type is 0 gets a fixed text instead of a
    // number.
    const TV6R v = VecteurSorties(r);
    for (int i = 1; i <= 6; ++i) {
        t += QLatin1Char('\t');
        if (!ComposanteActive(i))
            continue;
        t += (a && a->TypeApp(i) != 0) ? TexteForce(i, v(i)) : TexteNdC(106, 0, 0, false);
    }
    return t;
}

// Writes one row per listable case or time step of the node. prefixe holds the node's number and a
// tab, or nothing when a single node is listed and the layout has no node column.
void ListerReactionsCas(const TNoeud* n, const QString& prefixe, bool unSeul)
{
    QString ligne = prefixe;
    for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
        if (!EntreeListable(e))
            continue;
        ligne += QString::number(e.listchbase->NuCCM()) + QLatin1Char('\t') + e.listnomch;
        // The mark of a support given by a bar ends the label: a cell after the six forces would
        // be one more than the layout has, and dropped.
        if (n->Appui && n->Appui->AppuiAB && n->Appui->barreAB)
            ligne += QStringLiteral("  (*)");
        TV6R r;
        if (e.listixpdt1 >= 1)
            UC_Noeud::ReactionsNoeud(n, UO_Chrgt::ColonnePasDeTemps(e.listixpdt1), r);
        else
            r = ReactionsAppui(n, e.listchbase);
        LstCol(ligne + LigneReactions(n, r));
        // Later rows drop the node number but keep its empty cell, so the case number stays in the
        // second column. Tabulated output repeats the prefix on each row, and a single-node
        // listing has no such cell.
        ligne = SortiesTabulees ? prefixe : (unSeul ? QString() : QStringLiteral("\t"));
    }
}

void ListerDeplNoeudCas(const TNoeud* n, bool unSeul)
{
    std::array<bool, 6> bloque{};
    // A node that is not to be listed, or is fully fixed, gets no row. The return also skips its
    // displacement checks in the single-node case.
    if (!BlocagesNoeud(bloque, n, unSeul))
        return;
    MvoListG::TestInterruption();
    const QString prefixe = unSeul ? QString() : QString::number(n->NuNdX()) + QLatin1Char('\t');
    // The row is made in a buffer that keeps its capacity; the listing gets an exact copy.
    QString ligne;
    ligne.reserve(256);
    ligne += prefixe;
    for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
        if (!EntreeListable(e))
            continue;
        ligne += QString::number(e.listchbase->NuCCM());
        ligne += QLatin1Char('\t');
        ligne += e.listnomch;
        ligne += QLatin1Char(' ');
        // The whole vector is turned before the cells are written, because each component in the
        // working frame may depend on several global ones.
        const TV6R d = VecteurSorties(DeplacementsEntree(n, e));
        for (int i = 1; i <= 6; ++i) {
            ligne += QLatin1Char('\t');
            if (!ComposanteActive(i))
                continue;
            if (bloque[size_t(i - 1)])
                ligne += TexteNdC(107, 0, 0, false);
            else // TexteDeplacement, appended in place
                MvoListG::AjouterValeurUnite(ligne, i > 3, 0,
                                             Decimales(i > 3 ? UUnites::guAngle : UUnites::guLongueur), d(i));
        }
        // Copying from the characters gives the listing its own string. Passing ligne itself would
        // share its buffer, and the next append would then have to allocate a new one.
        LstCol(QString(ligne.constData(), ligne.size()));
        // resize(0) keeps the reserved capacity for the next row, whereas clear() would release
        // it.
        ligne.resize(0);
        if (!unSeul)
            ligne += SortiesTabulees ? prefixe : QStringLiteral("\t");
    }
    // A single node is followed by its displacement checks; in the full listing a blank line
    // separates the nodes.
    if (unSeul)
        ListerControlesNoeud(n);
    else
        LstLigVide();
}

QString TexteValeurControle(const TControlDeplNd& c, double v)
{
    // DR12 equal to 2 marks a check on a rotation. Index 4 or 1 serves only to make
    // TexteDeplacement choose the angle or the length format.
    return TexteDeplacement(c.DR12 == 2 ? 4 : 1, v);
}

} // namespace

// Opens a parenthesis that the caller has to close; LigneUnitesForces and LigneUnitesDeplacements
// end with it.
QString DebutUnites()
{
    return QStringLiteral("  (") + TexteNdC(1, 0, 1, true);
}

// Kind 1 keeps the plane XY: dX, dY and the rotation about Z. Kind 2 keeps the plane XZ: dX, dZ
// and the rotation about Y. Any other kind keeps all six. An index outside 1 to 6 gives false in
// every case.
bool ComposanteActive(qint32 i)
{
    switch (MVOCAGL::TypeStructure) {
    case 1:
        return i == 1 || i == 2 || i == 6;
    case 2:
        return i == 1 || i == 3 || i == 5;
    default:
        return i >= 1 && i <= 6;
    }
}

// Names the force unit, then the moment unit built as force.length: with kN and m, the prefix is
// followed by "kN , kN.m )".
QString LigneUnitesForces(const QString& prefixe)
{
    const QString f = NomUnite(UUnites::guForce);
    return prefixe + f + QStringLiteral(" , ") + f + QLatin1Char('.') + NomUnite(UUnites::guLongueur) +
           QStringLiteral(" )");
}

QString LigneUnitesDeplacements(const QString& prefixe)
{
    return prefixe + NomUnite(UUnites::guLongueur) + QStringLiteral(" , ") + NomUnite(UUnites::guAngle) +
           QStringLiteral(" )");
}

QString TexteForce(qint32 i, double x)
{
    // Moments use the decimals of the force unit too; i > 3 only tells the formatter that the
    // value is a moment.
    return MvoListG::FormatValeurUnite(i > 3, 1, Decimales(UUnites::guForce), x);
}

QString TexteDeplacement(qint32 i, double x)
{
    return MvoListG::FormatValeurUnite(i > 3, 0, Decimales(i > 3 ? UUnites::guAngle : UUnites::guLongueur),
                                       x);
}

// IxResul1 counts from 1, so slot 1 is table[0], and values from 1 to the table's size are
// accepted. The result points into the vector and stays valid only while the vector is not
// reallocated. nullptr means the case has no result here.
const TV6R* SlotNoeud(const std::vector<TV6R>& table, const TChrgt* cas)
{
    if (!cas || cas->IxResul1 < 1 || size_t(cas->IxResul1) > table.size())
        return nullptr;
    return &table[size_t(cas->IxResul1 - 1)];
}

void LigneRepereSorties()
{
    LstLig(TexteNdC(109, 0, 1, false) +
           (RepereActif() ? RepereTravail()->NomRep : TexteNdC(139, 0, 0, false)));
}

QString FormatValeurUniteArrondie(bool momentOuRotation, qint32 genre, qint32 decimales, double x)
{
    // The comparison is made on the printed value, in output units.
    const QString brut = MvoListG::FormatValeurUnite(momentOuRotation, genre, 6, x);
    bool nombre = false;
    if (std::abs(brut.toDouble(&nombre)) < 0.01 && nombre)
        x = 0;
    // What prints below 0.01 in output units is written as zero whatever the decimals asked for:
    // 0.004 becomes 0, while 0.012 keeps its value.
    return MvoListG::FormatValeurUnite(momentOuRotation, genre, decimales, x);
}

// Gives the static reaction of a support as six components, zero when the node has no support or
// the case no result.
TV6R ReactionsAppui(const TNoeud* noeud, const TChrgt* cas)
{
    TV6R r;
    if (!noeud || !noeud->Appui)
        return r;
    const TAppui* a = noeud->Appui;
    // A support given by a bar takes its reaction from the bar's own forces, with all six
    // components kept. An ordinary support reads the node's table and leaves the inactive
    // components at zero.
    if (a->AppuiAB && a->barreAB) {
        const auto* b = static_cast<const TBarre*>(a->barreAB);
        return b->ExtraireEfforts(0, cas);
    }
    const TV6R* p = noeud->DRN ? SlotNoeud(noeud->DRN->ResulReac, cas) : nullptr;
    if (p)
        for (int i = 1; i <= 6; ++i)
            if (ComposanteActive(i))
                r(i) = (*p)(i);
    return r;
}

// Fills bloque (index 0 to 5) and tells whether the node has anything to list. force overrides the
// listable mark but not NoeudDes, and a null node gives false, so callers may pass list items
// unchecked.
bool BlocagesNoeud(std::array<bool, 6>& bloque, const TNoeud* noeud, bool force)
{
    bloque.fill(false);
    if (!noeud || (!noeud->listable && !force) || noeud->NoeudDes())
        return false;
    if (!noeud->Appui)
        return true;
    bool libre = false;
    for (int i = 1; i <= 6; ++i) {
        // A negative support type is a blocked direction; zero and positive types leave it free
        // here.
        bloque[size_t(i - 1)] = noeud->Appui->TypeApp(i) < 0;
        // Only the components of the structure kind count: a plane node blocked in its three is
        // fully fixed.
        if (ComposanteActive(i) && !bloque[size_t(i - 1)])
            libre = true;
    }
    // For kind 1, a node blocked in components 1, 2 and 6 returns false even if 3, 4 and 5 are
    // free. A node without support has already returned true above.
    return libre;
}

// Serves only to decide whether the displacement listing carries its note on timber structures.
bool EtudeAvecBarresBois()
{
    for (TElt* e : UEltsGlb::BarresDuModele) {
        const auto* b = dynamic_cast<TBarre*>(e);
        const TMateriau* m = b ? b->matE : nullptr;
        if (!m)
            continue;
        // Timber is recognised in two ways: by the material's class, or by a calculation rule
        // named CB71, compared without regard to case or outer spaces. The first match ends the
        // search.
        if (dynamic_cast<const TMateriauEC5*>(m))
            return true;
        if (m->RegltMateriau &&
            m->RegltMateriau->NomRegltCal.trimmed().compare(QStringLiteral("CB71"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Joins factor and case number: factors 2 and 3 on cases 1 and 4 give "2 × 1 + 3 × 4". Null cases
// are skipped, and the loop stops at the shorter of the two tables. A case that is no combination
// gives an empty text, for which the caller writes no row.
QString FacteursCombinaison(const TChrgt& ch)
{
    if (!ch.Combi)
        return {};
    const TCombi& c = *ch.Combi;
    QStringList termes;
    for (size_t k = 0; k < c.CasK.size() && k < c.CMul.size(); ++k)
        if (c.CasK[k])
            termes << KQZR::Utils::FloatToStr(c.CMul[k]) + QString::fromUtf8(" × ") +
                          QString::number(c.CasK[k]->NuCCM());
    return termes.join(QStringLiteral(" + "));
}

void ListerValidite()
{
    if (!ResultatsLa())
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruEquilibre);
    TListeur& l = Courant();
    l.Init(17, 95);
    LstLigVide();
    LstTitre1(QStringLiteral("**   ") + TexteNdC(101, 0, 0, false));
    const QString lg = NomUnite(UUnites::guLongueur), f = NomUnite(UUnites::guForce);
    // The moments of the table are in force × length: their unit is named too.
    LstUnites(TexteNdC(103, 0, 0, false) + lg + QStringLiteral(" , ") + f + QStringLiteral(" , ") + f +
              QLatin1Char('.') + lg + QStringLiteral(" )"));
    LstLigVide();
    LigneRepereSorties();
    // The titles match rows made of case number, case name, the letter A or R, then six values.
    // TitresForces brings its own leading tab, which leaves the letter's column untitled.
    TitreColonnes(QLatin1Char('\t') + TexteNdC(75, 0, 0, false) + QLatin1Char('\t') + TitresForces);
    // Read once the units of the heading are active, then captured by value for the cells of every
    // row.
    const qint32 dec = Decimales(UUnites::guForce);
    auto cellules = [dec](const TV6R& t) {
        QString r;
        for (int i = 1; i <= 6; ++i)
            r += QLatin1Char('\t') + FormatValeurUniteArrondie(i > 3, 1, dec, t(i));
        return r;
    };
    AfficherOuVider(l, [&] {
        for (TChrgt* ch : UO_Chrgt::CasResolus) {
            MvoListG::TestInterruption();
            // IxResul1 counts from 1 in the resultants table; a case outside it has no row.
            if (!ch || ch->IxResul1 < 1 || size_t(ch->IxResul1) > MVOCAGL::ResultantesCas.size())
                continue;
            const MVOCAGL::TResultanteCas& rc = MVOCAGL::ResultantesCas[size_t(ch->IxResul1 - 1)];
            // Each case's record holds two torsors end to end: values 0 to 5 for row A, 6 to 11
            // for row R. Both are moved to the working frame's origin, so they can be compared
            // column by column.
            LstCol(QString::asprintf("%d\t", ch->NuCCM()) + ch->NomAbrege() + QStringLiteral("\tA") +
                   cellules(TorseurSorties(Torseur(rc, 0))));
            LstCol(QStringLiteral("\t\tR") + cellules(TorseurSorties(Torseur(rc, 6))));
            // A combination shows what it combines, as the note's reader checks it.
            if (const QString f = FacteursCombinaison(*ch); !f.isEmpty())
                LstCol(QLatin1Char('\t') + f);
        }
    });
}

void ListerReactions()
{
    if (!ResultatsLa())
        return;
    // The choice is made before the shared listing is initialised, so giving it up leaves that
    // listing as it was.
    TListeAff choix = UDefList::DemanderListe3(QLatin1Char('A'), QStringLiteral("Appuis à lister"), QString(),
                                               false, 0, false);
    if (!Choisir(choix))
        return;
    TListeur& l = Courant();
    EnteteReactions(18, 105);
    AfficherOuVider(l, [&] {
        // Counts the supports given by a bar, so that the footnote explaining "(*)" appears only
        // if there is one.
        qint32 parBarre = 0;
        TNoeuds* appuis = UO_Noeud::NoeudsAppuis;
        for (qint32 i = 0; appuis && i < appuis->Count(); ++i) {
            TNoeud* n = appuis->Items(i);
            if (!n || !n->listable)
                continue;
            MvoListG::TestInterruption();
            if (n->Appui && n->Appui->AppuiAB && n->Appui->barreAB)
                ++parBarre;
            ListerReactionsCas(n, QString::number(n->NuNdX()) + QLatin1Char('\t'), false);
        }
        if (parBarre > 0)
            LstLig(QStringLiteral("(*) : ") + TexteNdC(192, 0, 1, true));
        if (MVOCAGL::NoeudsLiesPresents) {
            LstLigGras(QStringLiteral("**   ") + TexteNdC(213, 0, 0, false));
            TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
            for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i) {
                TNoeud* n = noeuds->Items(i);
                if (!n || !n->ObjetActif() || n->NdLie == 0 || !n->DRN)
                    continue;
                MvoListG::TestInterruption();
                // The node number stands on the node's first written row; ligne is then cleared
                // and later rows start at the tab, which leaves that column empty.
                QString ligne = QString::number(n->NuNdX());
                for (TChrgt* ch : UO_Chrgt::CasResolus) {
                    if (!ch || !ch->ChListable)
                        continue;
                    const TV6R* p = SlotNoeud(n->DRN->ResulLies, ch);
                    if (!p)
                        continue;
                    const TV6R t = RepereActif() ? RepereTravail()->LocaliserTorseurSurOrigLocale(*p) : *p;
                    TV6R a;
                    // Inactive components are set to zero and still written, unlike the empty
                    // cells in the support rows above.
                    for (int k = 1; k <= 6; ++k)
                        a(k) = ComposanteActive(k) ? t(k) : 0.0;
                    LstCol(ligne + QString::asprintf("\t%d\t", ch->NuCCM()) + ch->NomAbrege() +
                           CellulesForces(a, true));
                    ligne.clear();
                }
            }
        }
    });
}

void ListerReactionsNoeud(TNoeud* noeud)
{
    // Works for one given support without consulting its listable mark, hence no selection step
    // here.
    if (!ResultatsLa() || !noeud || !noeud->Appui)
        return;
    TListeur& l = Courant();
    EnteteReactions(20, 110);
    AfficherOuVider(l, [&] { ListerReactionsCas(noeud, QString(), true); });
}

void ListerDeplacements()
{
    if (!ResultatsLa())
        return;
    TListeAff choix = UDefList::DemanderListe3(QLatin1Char('N'), QStringLiteral("Noeuds à lister"), QString(),
                                               false, 1, false);
    if (!Choisir(choix))
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    TListeur& l = Courant();
    l.Init(19, 95);
    LstLigVide();
    LstLigVide();
    LstLigVide();
    LstTitre1(QStringLiteral("**   ") + TexteNdC(108, 0, 0, false));
    LstUnites(LigneUnitesDeplacements(DebutUnites()));
    if (EtudeAvecBarresBois())
        LstAutoSansMarques(QStringLiteral(
            "  NB : pour les structures en bois, les résultats n'incluent pas l'effet du k&&-def&"));
    LstLigVide();
    LigneRepereSorties();
    TitreColonnes(TexteNdC(105, 0, 0, false) + TitresDepl);
    LstLigVide();
    AfficherOuVider(l, [&] {
        TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
        // All current nodes are passed, null ones included: BlocagesNoeud filters out those not
        // chosen and those fully fixed.
        for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i)
            ListerDeplNoeudCas(noeuds->Items(i), false);
    });
}

void ListerDeplacementsNoeud(TNoeud* noeud, bool montrer)
{
    if (!ResultatsLa() || !noeud)
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    TListeur& l = Courant();
    l.Init(20, 95);
    LstUnites(LigneUnitesDeplacements(DebutUnites()));
    LigneRepereSorties();
    LstLigVide();
    TitreColonnes(TexteNdC(110, 0, 1, false) + TitresDepl);
    LstLigVide();
    // AfficherOuVider would display the listing in every successful case. With montrer false it
    // has to stay filled but not shown, so the clearing on failure is done here.
    try {
        ListerDeplNoeudCas(noeud, true);
    } catch (...) {
        l.Clear();
        throw;
    }
    if (montrer)
        l.Afficher();
}

void ListerControlesNoeud(const TNoeud* noeud)
{
    if (!noeud)
        return;
    const std::vector<TControlDeplNd>& controles = UO_Noeud::ControlesDeplNoeuds;
    // Checks are chained by indices that count from 1: ixCDN1 gives the node's first check and
    // ixchn1 the next. An index outside the table ends the chain.
    qint32 ix = noeud->ixCDN1;
    // A chain that loops back is cut at the table's size.
    for (size_t garde = 0; ix >= 1 && size_t(ix) <= controles.size() && garde <= controles.size(); ++garde) {
        const TControlDeplNd& c = controles[size_t(ix - 1)];
        ix = c.ixchn1;
        QString ref;
        if (c.Nd1 && c.Nd2)
            ref = USelLangue::FormaterTexte(TexteNdC(398, 0, 0, false), {c.Nd1->NuNdX(), c.Nd2->NuNdX()});
        else
            ref = TexteNdC(399, 0, 0, false);
        if (c.BarreRef)
            ref += TexteNdC(400, 0, 0, false) + QString::number(c.BarreRef->NumExOXQ);
        QString entete = TexteNdC(401, 0, 0, false);
        entete.replace(QStringLiteral("%d"), QString::number(c.Nd ? c.Nd->NuNdX() : 0));
        const qint32 i1 = entete.indexOf(QStringLiteral("%s"));
        // The first "%s" takes the kind of displacement, translation or rotation. It has to be
        // filled before Format1, which puts the components and the reference into every one that
        // remains.
        if (i1 >= 0)
            entete.replace(i1, 2, TexteNdC(c.DR12 == 2 ? 403 : 402, 0, 0, false));
        LstAutoSansMarques(Format1(entete, c.TxtComposantes + ref));
        for (int n = 1; n <= 3; ++n) {
            const double limite = c.limites_def(n);
            // Written this way so that a limit of zero, a negative one and a NaN all mean that the
            // criterion is not checked.
            if (!(limite > 0))
                continue;
            TCritereControle crit;
            if (!ProcCritereControle || !ProcCritereControle(c, n, crit))
                Uerr::SignalerErreur(103, QString(), QStringLiteral("valeurs des contrôles de déplacements"));
            // A value equal to its limit is not an overrun: with a limit of 10, 10 passes and 10.1
            // does not.
            const bool depasse = limite < crit.Valeur;
            LstAutoSansMarques(
                QStringLiteral("&&@G&") + TexteNdC(405 + n, 0, 0, false) + QStringLiteral("&&@g& = ") +
                (depasse ? QStringLiteral("$2") : QStringLiteral("$1")) + QStringLiteral("&&@GC") +
                (depasse ? QStringLiteral("R") : QStringLiteral("V")) + QLatin1Char('&') +
                TexteValeurControle(c, crit.Valeur) +
                (depasse ? QStringLiteral(" > ") : QStringLiteral(" < ")) + TexteValeurControle(c, limite) +
                QStringLiteral("&&@gCN&$0") + TexteNdC(404, 0, 0, false) + crit.Combinaison);
            QString detail = TexteNdC(405, 0, 0, false);
            // The values fill the placeholders from left to right, so their order here has to
            // follow the order in the text. If the text has fewer placeholders, the last values
            // are dropped.
            for (const QString& v :
                 {TexteValeurControle(c, crit.WInst), TexteValeurControle(c, crit.Fluage),
                  TexteValeurControle(c, crit.WG2), TexteValeurControle(c, crit.Wqp), crit.CombinaisonQP}) {
                const qint32 k = detail.indexOf(QStringLiteral("%s"));
                if (k >= 0)
                    detail.replace(k, 2, v);
            }
            LstAutoSansMarques(detail);
        }
        LstBlanc();
    }
}

void ListerMaxiDeplacements()
{
    if (!ResultatsLa())
        return;
    if (!ProcCalculerMaxiDeplNoeuds)
        Uerr::SignalerErreur(103, QString(), QStringLiteral("CalculerMaxiDeplNoeuds"));
    KQZR::Utils::EmpilerCurseur(KQZR::Utils::crSablier);
    try {
        // The maxima are computed before the listing is initialised, so a failure here leaves it
        // untouched. The cursor is restored on both paths before going on.
        ProcCalculerMaxiDeplNoeuds();
    } catch (...) {
        KQZR::Utils::DepilerCurseur();
        throw;
    }
    KQZR::Utils::DepilerCurseur();
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    TListeur& l = Courant();
    l.Init(0, 95);
    LstLigVide();
    LstLigVide();
    LstLigVide();
    LstTitre1(QStringLiteral("**   ") + TexteNdC(393, 0, 0, false));
    LstUnites(LigneUnitesDeplacements(DebutUnites()));
    LstLigVide();
    AfficherOuVider(l, [&] {
        TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
        for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i) {
            MvoListG::TestInterruption();
            // A node without checks writes nothing, so no filter is needed here.
            ListerControlesNoeud(noeuds->Items(i));
        }
    });
}

void ListerDeplRelatifs()
{
    if (!ResultatsLa())
        return;
    TListeAff choix = UDefList::DemanderListe2(QLatin1Char('B'), QStringLiteral("Barres contiguës à lister"),
                                               false, 2, false, QString());
    if (UDefList::ListeAffVide(choix))
        return;
    ArrayOfBarres barres;
    // Chosen objects that are not bars are left out; a choice without any bar ends in the message
    // below.
    for (qint32 i = 0; i < choix.objets->Count(); ++i)
        if (auto* b = dynamic_cast<TBarre*>(choix.objets->GetItem(i)))
            barres.push_back(b);
    double L = 0;
    const qint32 err = UO_Barre::ChainerBarres(barres, L);
    // Also refuses a zero or NaN length, because L divides the transverse displacements further
    // down. Error 31 stands in when the chaining itself reported none.
    if (err != 0 || barres.empty() || !(L > 0)) {
        KQZR::Utils::MessageSouris(Uerr::TexteErreur(err != 0 ? err : 31));
        return;
    }
    // Done after the chain is accepted, so a refused choice does not change the listable marks.
    UBaseDo::DefinirObjetsListables(choix.objets.get(), false);
    // The chain's nodes and their abscissa along it.
    std::vector<TNoeud*> noeuds{barres.front()->Nds[0]};
    std::vector<double> s{0.0};
    // Takes the second end of each bar as the next node, so the bars have to be in order and point
    // the same way once chained. Lengths 2 and 3 give the abscissas 0, 2 and 5.
    for (TBarre* b : barres) {
        noeuds.push_back(b->Nds[1]);
        s.push_back(s.back() + b->LBarre());
    }
    // The axes of the first bar serve for the whole chain, so that the displacements of all its
    // nodes can be subtracted from one another.
    const TV3x3R m = barres.front()->McbE;
    auto depl = [&m](const TNoeud* n, const TChrgt* ch) {
        const TV6R* p = n && n->DRN ? SlotNoeud(n->DRN->ResulDep, ch) : nullptr;
        return p ? Localiser(m, *p) : TV6R();
    };
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    TListeur& l = Courant();
    l.Init(19, 95);
    LstLigVide();
    LstLigVide();
    LstLigVide();
    LstTitre1(TexteNdC(111, 0, 0, false));
    LstUnites(LigneUnitesDeplacements(DebutUnites()));
    LstLigVide();
    LstLigGras(TexteNdC(112, 0, 1, true) + UDefList::TexteListeAff(choix));
    LstLig(TexteNdC(113, 2, 0, false));
    LstLig(TexteNdC(114, 3, 0, false));
    LstLig(TexteNdC(115, 2, 0, false));
    LstLigVide();
    TitreColonnes(TexteNdC(105, 0, 0, false) + TitresDepl);
    LstLigVide();
    AfficherOuVider(l, [&] {
        for (size_t k = 0; k < noeuds.size(); ++k) {
            MvoListG::TestInterruption();
            const TNoeud* n = noeuds[k];
            if (!n)
                continue;
            QString ligne = QString::number(n->NuNdX());
            for (TChrgt* ch : UO_Chrgt::CasResolus) {
                if (!ch || !ch->ChListable || ch->IxResul1 < 1)
                    continue;
                const TV6R d = depl(n, ch), d0 = depl(noeuds.front(), ch), dn = depl(noeuds.back(), ch);
                ligne += QString::asprintf("\t%d\t", ch->NuCCM()) + ch->NomAbrege() + QLatin1Char(' ');
                for (int i = 1; i <= 6; ++i) {
                    ligne += QLatin1Char('\t');
                    if (!ComposanteActive(i))
                        continue;
                    if (n->Appui && n->Appui->TypeApp(i) < 0) {
                        ligne += TexteNdC(107, 0, 0, false);
                        continue;
                    }
                    double v = d(i);
                    // Along the chain, the first node's displacement is subtracted. Across it, the
                    // straight line between the two ends is removed too: with d0 = 2, dn = 6, d =
                    // 7 halfway along, v = 7 - 2 - 4 × 0.5 = 3. It is zero at the first node, and
                    // at the last where s equals L. Rotations are written unchanged.
                    if (i == 1)
                        v = d(1) - d0(1);
                    else if (i <= 3)
                        v = d(i) - d0(i) - (dn(i) - d0(i)) * s[k] / L;
                    ligne += TexteDeplacement(i, v);
                }
                LstCol(ligne);
                ligne.clear();
            }
            if (k + 1 < noeuds.size())
                LstLigVide();
        }
    });
}

// ---------------------------------------------------------------------------
// Eigen and buckling listings

namespace {

// The mode's value is kept in a row of the same matrix as its shape, one column per mode, both
// counted from 1. Without a matrix, or outside its size, the result is 0.
double ValeurMode(const TFMatrix& M, qint32 c)
{
    const qint32 l = MVOCAGL::LigneValeurPropre();
    return M.MxD && c >= 1 && c <= M.nco && l <= M.nli ? *UMatriceFortran2::PCellMatD(M, l, c) : 0.0;
}

const QString TitresModes = QStringLiteral("\tdX\tdY\tdZ\trX\trY\trZ");

void EnteteModes(qint32 layout, qint32 titre)
{
    Courant().Init(layout, 95);
    LstTitre1(QStringLiteral("**   ") + TexteNdC(titre, 0, 0, false));
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    LstUnites(LigneUnitesDeplacements(DebutUnites()));
}

void LignesModeNoeuds(qint32 c, const TFMatrix& M)
{
    LstTitresCol(TexteNdC(239, 0, 0, false) + TitresModes);
    TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
    for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i) {
        MvoListG::TestInterruption();
        LigneModeNoeud(c, noeuds->Items(i), M);
    }
}

} // namespace

void LigneModeNoeud(qint32 c, const TNoeud* noeud, const TFMatrix& M)
{
    std::array<bool, 6> bloque{};
    // Nodes not chosen or fully fixed are skipped, as in the displacement listing, and so are
    // those with a negative calculation index.
    if (!BlocagesNoeud(bloque, noeud, false) || noeud->IxNdCal0 < 0)
        return;
    QString ligne = MVOCAGL::LibelleNoeudCalcul(noeud->IxNdCal0);
    // The six columns of the titles, as the displacement listing writes them: the components of
    // the structure kind hold the mode's values, the others stay empty.
    qint32 k = 0;
    // i counts the six columns and k only the active components, which is how NumeroDdl numbers
    // them: for kind 2, columns 1, 3 and 5 give k = 1, 2 and 3.
    for (qint32 i = 1; i <= 6; ++i) {
        ligne += QLatin1Char('\t');
        if (!ComposanteActive(i))
            continue;
        ++k;
        // The text for a blocked direction is used only when typeNdCal is 0; for other nodes the
        // value is read from the matrix.
        if (noeud->typeNdCal == 0 && bloque[size_t(i - 1)]) {
            ligne += TexteNdC(107, 0, 0, false);
            continue;
        }
        // A component without a row in the matrix is written as zero.
        const qint32 r = MVOCAGL::NumeroDdl(noeud->IxNdCal0, k);
        const double x = M.MxD && r >= 1 && r <= M.nli && c >= 1 && c <= M.nco
                             ? *UMatriceFortran2::PCellMatD(M, r, c)
                             : 0.0;
        // A component that shows as zero is written without sign: the sign of a round-off
        // residue follows the extraction's random start.
        QString texte = TexteDeplacement(i, x);
        // "-0.00" has no digit from 1 to 9 and becomes "0.00", while "-0.01" keeps its sign. The
        // test is made on the printed text because rounding to the decimals decides what shows as
        // zero.
        if (texte.trimmed().startsWith(QLatin1Char('-')) &&
            std::none_of(texte.cbegin(), texte.cend(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; }))
            texte.remove(texte.indexOf(QLatin1Char('-')), 1);
        ligne += texte;
    }
    LstCol(ligne);
}

void ListerValeursPropres(bool avecVecteurs)
{
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    // Without the hook the list is empty: the titles and the damping text are still written, but
    // no mode.
    const std::vector<TMatMasses*> masses =
        MVOCONS::FonctionMatricesMasses ? MVOCONS::FonctionMatricesMasses() : std::vector<TMatMasses*>{};
    // 1.
    TListeur& l = Courant();
    l.Init(26, 95);
    LstTitre1(QStringLiteral("**   ") + TexteNdC(188, 0, 0, false));
    UUnites::ActiverUnitesRubrique(UUnites::ruDeplacements);
    const UUnites::TUniteCourante& hz = UUnites::UnitesCourantes.Grandeurs[UUnites::guCycle];
    LstUnites(DebutUnites() + hz.Nom.trimmed() + QStringLiteral(" )"));
    AfficherOuVider(l, [&] {
        // 2.
        for (const TMatMasses* mm : masses) {
            if (!mm)
                continue;
            LstTitre2(TexteNdC(222, 0, 0, false) + QString::number(mm->NumExOXQ));
            LstTitresCol(TexteNdC(340, 0, 0, false));
            const TFMatrix& M = mm->MMMatResulVP;
            for (qint32 c = 1; M.MxD && c <= M.nco; ++c)
                LstCol(
                    QString::asprintf("%d\t%.3f", c, ValeurMode(M, c) / (2 * std::numbers::pi * hz.Facteur)));
        }
        // 3.
        LstLignes(UResolVP::TexteAmortissements);
    });
    if (!avecVecteurs)
        return;
    // 4.
    EnteteModes(27, 187);
    // The shapes form a second listing in the same shared object, so the first has to be displayed
    // before EnteteModes initialises it again.
    AfficherOuVider(Courant(), [&] {
        for (const TMatMasses* mm : masses) {
            if (!mm)
                continue;
            LstLigGras(TexteNdC(222, 0, 1, true) + QString::number(mm->NumExOXQ));
            const TFMatrix& M = mm->MMMatResulVP;
            for (qint32 c = 1; M.MxD && c <= M.nco; ++c) {
                MvoListG::TestInterruption();
                LstLig(QString::asprintf(TexteNdC(224, 5, 0, false).toUtf8().constData(), c));
                LignesModeNoeuds(c, M);
            }
        }
    });
}

void ListerCoefsCritiques(bool avecVecteurs)
{
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    const TFMatrix& M = MVOCAGL::MatResulVPFlambement;
    // Bounded by the number of modes asked for and by the columns actually present; without a
    // matrix it is 0 and both loops write no mode.
    const qint32 nb = M.MxD ? std::min(UOptionsEtude::NbValeursPropresFlambement, M.nco) : 0;
    // 1.
    TListeur& l = Courant();
    l.Init(26, 25);
    LstTitre1(QStringLiteral("**   ") + TexteNdC(225, 0, 0, false));
    LstAuto(QStringLiteral("n°\t&&\\a&&&-crit&"));
    AfficherOuVider(l, [&] {
        // The critical coefficients are printed as stored, without the conversion applied to
        // frequencies.
        for (qint32 c = 1; c <= nb; ++c)
            LstCol(QString::asprintf("%3d\t%4g", c, ValeurMode(M, c)));
    });
    if (!avecVecteurs)
        return;
    // 2.
    EnteteModes(19, 377);
    AfficherOuVider(Courant(), [&] {
        for (qint32 c = 1; c <= nb; ++c) {
            LstLig(QString::asprintf(TexteNdC(226, 5, 0, false).toUtf8().constData(), c, ValeurMode(M, c)));
            LignesModeNoeuds(c, M);
        }
    });
}

// Empties both hooks, so whoever provides them has to install them after this call; one set
// earlier would be lost.
void DemarrerModule()
{
    ProcCalculerMaxiDeplNoeuds = {};
    ProcCritereControle = {};
}

// Releases the stored functions with whatever they captured; a later listing that needs one
// reports error 103.
void ArreterModule()
{
    ProcCalculerMaxiDeplNoeuds = {};
    ProcCritereControle = {};
}

} // namespace MvoListR

/*
 * Finds, for bar sections, the combined forces that are greatest and least relative to a material
 * strength, and lists or exports them. Each combination of the material's rule set is expanded by
 * TorseursCombi into one or more force sets, which ComparerTorseurMaxi ranks in a TSavCompos table
 * that the listing functions print. Node displacement controls follow a parallel path: their
 * criteria are stored in the controls and handed to the listings through hooks set in
 * DemarrerModule. An optional text file, held open for the whole module, records every force set
 * that is ranked. The current units must be activated before any value is formatted.
 */
#include "results/UC_Maxi.h"

#include "engine/MVOCAGL.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "language/mvoANA_Charges.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UBaseDo.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElFi.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "results/MvoListR.h"
#include "results/UDefList.h"
#include "results/USortiesBarres.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace UListeurXQ;
using USelLangue::TexteNdC;

namespace UC_Maxi {

namespace {

// Two characters per component, in the 1 to 6 order used everywhere here; NomCompo relies on this
// fixed width.
const char* const NomsCompos = "FXFYFZMXMYMZ";

// Module-wide state: while it is open, every pass through ComparerTorseurMaxi writes to it,
// whichever listing started the calculation. Null means no recording.
std::unique_ptr<QFile> FichierLstCombi;

QString T(qint32 n, qint32 avant = 0, qint32 apres = 0, bool deuxPoints = false)
{
    return TexteNdC(n, avant, apres, deuxPoints);
}

QString NomCompo(qint32 i)
{
    // Component 4 starts at offset 2 × 3 = 6 and gives "MX". i must lie between 1 and 6.
    return QString::fromLatin1(NomsCompos + 2 * (i - 1), 2);
}

QString ValeurForce(qint32 i, double x)
{
    return MvoListG::FormatValeurUnite(i > 3, 1,
                                       UUnites::UnitesCourantes.Grandeurs[UUnites::guForce].Decimales, x);
}

// The TAB-led cells of the active components.
QString Cellules(const TV6R& v)
{
    QString r;
    for (int i = 1; i <= 6; ++i) {
        // The tab is written even for an inactive component, so a plane structure leaves empty
        // cells and the values stay under their titles.
        r += QLatin1Char('\t');
        if (MvoListR::ComposanteActive(i))
            r += ValeurForce(i, v(i));
    }
    return r;
}

TReglesCombi* ReglesDe(const TMateriau* m)
{
    // Null when there is no material or it has no combination rules; callers take that to mean the
    // bar has no maxima.
    return m ? m->ReglementCombi() : nullptr;
}

QString NomCombi(const TCombiMaxi* c)
{
    return c ? c->CMC.CombiMaxiTxt : QString();
}

// Writes one row per combination and, for a dynamic combination, one per time step, whether or not
// the force set turns out to govern. The text is written in the local 8-bit encoding.
void LigneLstCombi(const TCombiMaxi* c, const TBarre* b, const QString& section, const TV6R& w)
{
    QString l = NomCombi(c) + u'\t' + QString::number(b->NumExOXQ) + u'\t' + section + Cellules(w);
    FichierLstCombi->write(l.toLocal8Bit() + "\r\n");
}

// Ranks one combined force set in the table. Slots 0 to 5 hold the greatest ratio of components 1
// to 6 and slots 6 to 11 the least, so MY (i = 5) uses slots 4 and 10. A winning slot keeps all
// six components, so the forces printed together act together.
void ComparerTorseurMaxi(TSavCompos& s, TBarre* b, const QString& section, const TV6R& w, TCombiMaxi* c)
{
    if (FichierLstCombi)
        LigneLstCombi(c, b, section, w);
    for (int i = 1; i <= 6; ++i) {
        // Dividing by a strength makes bars of different materials comparable: 300 over a strength
        // of 60 gives 5 and ranks below 200 over 20, which gives 10. FX is passed for every
        // component because its sign selects the axial strength. The divisor is positive, so the
        // ratio keeps the component's sign.
        const double taux = w(i) / ResistanceReference(b->matE, i, w(1), c->CombiMaxiUlt);
        TSavCompoMaxEff* r = nullptr;
        // Both comparisons are strict, so on equal ratios the first combination, bar or time step
        // met stays in the slot.
        if (taux > s[size_t(i - 1)].tauxRef)
            r = &s[size_t(i - 1)];
        else if (taux < s[size_t(i + 5)].tauxRef)
            r = &s[size_t(i + 5)];
        if (!r)
            continue;
        r->tauxRef = taux;
        r->BarMaxPM = b;
        r->NdMaxPM = section;
        r->ValMaxPM = w;
        r->PCMPM = c;
    }
}

// The torsors of one combination from the static forces (by IxResul1 - 1) and the dynamic ones
// (by time-step index), each given to f.
template <typename F>
void TorseursCombi(const TCombiMaxi* c, const std::vector<TV6R>& statiques,
                   const std::vector<TV6R>& dynamiques, F&& f)
{
    // The static terms are summed once and the dynamic term is only noted, since it varies with
    // time. With factors 1.35 and 1.5 on FX values of 100 and 40, the sum is 135 + 60 = 195.
    TV6R somme;
    bool dynamique = false;
    double coefDyn = 0;
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    // A combination has up to 32 terms; j indexes both the load case and its factor, so the two
    // must be read with the same index.
    for (qint32 j = 0; j < 32; ++j) {
        TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j);
        if (!ch)
            continue;
        const double coef = c->CMC.CombiMaxiCoefs[size_t(j)];
        if (ch == dyn) {
            dynamique = true;
            coefDyn = coef;
            continue;
        }
        // IxResul1 counts from 1: a value of 3 reads statiques[2]. A case with index 0, or beyond
        // the stored results, adds nothing to the sum.
        const qint32 k = ch->IxResul1 - 1;
        if (k < 0 || size_t(k) >= statiques.size())
            continue;
        for (int i = 1; i <= 6; ++i)
            somme(i) += coef * statiques[size_t(k)](i);
    }
    // Without a dynamic term there is exactly one force set per combination.
    if (!dynamique) {
        f(somme);
        return;
    }
    // Step numbers are shifted by the origin of the stored table: first step 10 with origin 4
    // gives index 6. Both bounds are held within the table, and if no stored step falls in the
    // window f is not called, so the combination yields no force set. dyn cannot be null here,
    // since a non-null term matched it.
    const qint32 debut = std::max(0, dyn->DynPasTempsDebCombi - dyn->DynOrigineTableauTemps);
    const qint32 fin =
        std::min(dyn->DynPasTempsFinCombi - dyn->DynOrigineTableauTemps, qint32(dynamiques.size()) - 1);
    for (qint32 k = debut; k <= fin; ++k) {
        // Each step starts again from the static sum; adding to somme itself would accumulate the
        // earlier steps.
        TV6R w = somme;
        for (int i = 1; i <= 6; ++i)
            w(i) += coefDyn * dynamiques[size_t(k)](i);
        f(w);
    }
}

std::vector<TV6R> EffortsSection(const TResulSection& rs)
{
    // Keeps the order of ResulED, because TorseursCombi finds a case by its position.
    std::vector<TV6R> r;
    r.reserve(rs.ResulED.size());
    for (const TEffDep& e : rs.ResulED)
        r.push_back(e.Eff);
    return r;
}

bool Annule(USortiesBarres::TProgressionListage& p, qint32 position)
{
    // Avancer returns false to stop, hence the inversion. Callers break out of their loop on true
    // and still show the lines already written.
    return !p.Avancer(position);
}

} // namespace

void RazSavCompos(TSavCompos& s)
{
    // Must precede each new set of sections to be compared; without it, maxima of the previous set
    // would remain in the table.
    s.fill(TSavCompoMaxEff());
}

// Returns the strength used only to rank forces, not to check them: stresses and section
// properties play no part. The result is always positive and finite, so callers can divide by it.
double ResistanceReference(const TMateriau* mat, qint32 i, double fx, bool ultime)
{
    double r = 0;
    if (!mat)
        return 1;
    const TReglementMateriau* rg = mat->RegltMateriau;
    const qint32 code = rg ? rg->codeReglementCalcul : 0;
    if (rg && rg->TypeReglt > 0) {
        if (code == 69651) {
            if (auto* m = dynamic_cast<const TMateriauEC3*>(mat))
                r = const_cast<TMateriauEC3*>(m)->fy(0.016);
        } else if (code == 69666) {
            if (auto* m = dynamic_cast<const TMateriauEC9*>(mat))
                r = m->Ffo;
        } else if (code == 69698) {
            // A negative FX is ranked against the tensile strength and any other FX against the
            // compressive one. Components 2 to 4 (FY, FZ, MX) use the shear strength, and 5 and 6
            // (MY, MZ) the bending strength.
            if (auto* m = dynamic_cast<const TMateriauEC5*>(mat))
                r = i == 1 ? (fx < 0 ? m->f_t0k : m->f_c0k) : (i <= 4 ? m->f_vk : m->f_mk);
        }
    } else if (auto* m = dynamic_cast<const TMateriauFR*>(mat)) {
        // k is a position counted from 1 in the strength table: 3 or 2 for FX by its sign, 4 for
        // FY, FZ and MX, 1 for MY and MZ. For MX, i = 4 gives k = 4 and reads element 3.
        const qint32 k = i == 1 ? (fx < 0 ? 3 : 2) : (i <= 4 ? 4 : 1);
        r = (ultime ? m->SigmaELU : m->SigmaELS)[size_t(k - 1)];
    }
    // Concrete, masonry or a strength not given: the raw component.
    return r > 0 && std::isfinite(r) ? r : 1;
}

// Adds every combination of the bar's rule set, at one section counted from 0, to the table
// without clearing it, so calls can be chained over several bars. A non-null statiques or
// dynamiques replaces the section's own results, each independently of the other. A null bar, a
// material without rules or an index out of range leaves the table unchanged.
void CumulerMaxiSection(TSavCompos& s, TBarre* b, qint32 section, const std::vector<TV6R>* dynamiques,
                        const std::vector<TV6R>* statiques)
{
    TReglesCombi* regles = b ? ReglesDe(b->matE) : nullptr;
    if (!regles || section < 0 || size_t(section) >= b->ResulSecs.size())
        return;
    const TResulSection& rs = b->ResulSecs[size_t(section)];
    // The section's forces are copied only when the caller gave none. The copy is a named local
    // because st refers to it until the loop ends.
    const std::vector<TV6R> propres = statiques ? std::vector<TV6R>() : EffortsSection(rs);
    const std::vector<TV6R>& st = statiques ? *statiques : propres;
    const std::vector<TV6R>& dy = dynamiques ? *dynamiques : rs.EffDynTmp;
    const QString nom = b->NomSection(section);
    for (TCombiMaxi* c = regles->ListeCombisMaxi(); c; c = c->chn)
        TorseursCombi(c, st, dy, [&](const TV6R& w) { ComparerTorseurMaxi(s, b, nom, w, c); });
}

void CumulerMaxiExtremite(TSavCompos& s, TBarre* b, qint32 bout, const std::vector<TV6R>* dynamiques,
                          const std::vector<TV6R>* statiques)
{
    // Bout 1 is the origin, section 0; any other value is the last section. Unlike
    // CumulerMaxiBarre, this path does not consult ExclueDesMaxi.
    CumulerMaxiSection(s, b, bout == 1 ? 0 : b->NbSecResul - 1, dynamiques, statiques);
}

void CumulerMaxiBarre(TSavCompos& s, TBarre* b, qint32 section)
{
    // Excluded bars are dropped here, so the listings can pass their bars without testing them.
    if (b && !b->ExclueDesMaxi())
        CumulerMaxiSection(s, b, section, nullptr, nullptr);
}

bool BarreMaxiable(TElt* e)
{
    // A true result also proves that the element is a TBarre, which ListerMaxiBarres relies on for
    // its static_cast.
    auto* b = dynamic_cast<TBarre*>(e);
    return b && b->listable && ReglesDe(b->matE);
}

// Prints, for each active component, its greatest then its least case. With tabulated output the
// combination name is the last column; otherwise it stands on a bold line above the row.
void ListerSavCompoMaxEff(bool avecBarre, const TSavCompos& s)
{
    for (int p = 1; p <= 6; ++p) {
        if (!MvoListR::ComposanteActive(p))
            continue;
        for (const TSavCompoMaxEff* r : {&s[size_t(p - 1)], &s[size_t(p + 5)]}) {
            // The governed component is exactly zero, for instance in a slot that no force set has
            // won. Tabulated output still gets a row of zeros, so the row count stays constant;
            // the plain listing omits it.
            if (r->ValMaxPM(p) == 0) {
                if (SortiesTabulees)
                    LstCol(QStringLiteral("\t\t") + NomCompo(p) + QStringLiteral("\t0\t0\t0\t0\t0\t0"));
                continue;
            }
            // Works on a copy: maxima are chosen in the bar's own axes and only the printed values
            // are turned into the current frame. The zero test above therefore applies to the
            // unprojected component.
            TV6R v = r->ValMaxPM;
            if (USortiesBarres::ProjeterSurRepereActif && UO_Repere::RepereCourant && r->BarMaxPM)
                v = r->BarMaxPM->ProjeterVecteurLocal(v, UO_Repere::RepereCourant->Mcb);
            if (!SortiesTabulees)
                LstLigGras(NomCombi(r->PCMPM));
            QString l;
            if ((avecBarre || SortiesTabulees) && r->BarMaxPM)
                l = QString::number(r->BarMaxPM->NumExOXQ);
            l += u'\t' + r->NdMaxPM + u'\t' + NomCompo(p) + Cellules(v);
            if (SortiesTabulees)
                l += u'\t' + NomCombi(r->PCMPM);
            LstCol(l);
        }
    }
}

QString TitreBarreMaxi(const TBarre* b)
{
    const QString type = b->TypeB() ? b->TypeB()->NomType_ : QString();
    const double fl = UUnites::FacteurLongueur();
    // Text 122 is a printf format whose translations must keep this argument order: three
    // integers, a string, then a precision and a floating value. A null end node prints 0. The
    // length is divided by the unit factor, so 5 with a factor of 0.01 prints 500; a zero factor
    // is replaced by 1.
    return QString::asprintf(T(122).toUtf8().constData(), int(b->NumExOXQ),
                             int(b->Nds[0] ? b->Nds[0]->NuNdX() : 0), int(b->Nds[1] ? b->Nds[1]->NuNdX() : 0),
                             type.toUtf8().constData(),
                             int(UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Decimales),
                             b->LBarre() / (fl != 0 ? fl : 1));
}

namespace {

QString LigneUnitesMaxi(const QString& debut)
{
    const QString f = UUnites::UnitesCourantes.Grandeurs[UUnites::guForce].Nom.trimmed();
    const QString l = UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Nom.trimmed();
    // The prefix must already contain the opening parenthesis. With units kN and m, the text added
    // is "kN , kN.m )".
    return debut + f + QStringLiteral(" , ") + f + u'.' + l + QStringLiteral(" )");
}

const QString TitresCompos = QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ");

// The passes over a set of bars: one per section index when they share their count, else the
// origins then the ends.
void PassesBarres(const std::vector<TBarre*>& barres)
{
    if (barres.empty())
        return;
    // If all bars have, say, 3 result sections, three tables are written, each comparing the same
    // index across the bars. With unequal counts an index would not denote the same position, so
    // only the two ends are compared.
    const qint32 n = barres.front()->NbSecResul;
    const bool memes =
        std::all_of(barres.begin(), barres.end(), [n](const TBarre* b) { return b->NbSecResul == n; });
    auto passe = [&](const std::function<qint32(const TBarre*)>& section) {
        TSavCompos s;
        RazSavCompos(s);
        for (TBarre* b : barres)
            CumulerMaxiBarre(s, b, section(b));
        ListerSavCompoMaxEff(true, s);
        LstLigVide();
    };
    if (memes) {
        for (qint32 k = 0; k < n; ++k) {
            MvoListG::TestInterruption();
            passe([k](const TBarre*) { return k; });
        }
    } else {
        passe([](const TBarre*) { return 0; });
        passe([](const TBarre* b) { return b->NbSecResul - 1; });
    }
}

} // namespace

void ListerMaxiUneBarre(TBarre* b, qint32 section)
{
    if (!b || !UO_Maxi::MaxiDefini(false))
        return;
    TSavCompos s;
    RazSavCompos(s);
    CumulerMaxiBarre(s, b, section);
    // Must come before the title and units lines, which read the current units as they are built.
    UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
    Courant().Init(23, 95);
    LstTitre1(TitreBarreMaxi(b));
    LstUnites(LigneUnitesMaxi(T(1, 0, 1, true)));
    LstTitresCol(T(120) + TitresCompos);
    ListerSavCompoMaxEff(false, s);
}

void ListerMaxiBarres(TListeAff& liste, qint32 genre)
{
    if (!UO_Maxi::MaxiDefini(true))
        return;
    static const char* const NomsGenres[3] = {"Barre", "liste de barre", "Type"};
    // Genre 0 lists bar by bar, 1 treats the bars as one group, 2 goes by bar type; values outside
    // that range take the nearest of these.
    genre = std::clamp(genre, 0, 2);
    bool titres = false;
    TListeAff choix;
    TListeAff* l = &liste;
    if (UDefList::ListeAffVide(liste)) {
        // The plural is formed by the added "s": "liste de barre" becomes "liste de barres à
        // calculer".
        const QString titre = QString::fromLatin1(NomsGenres[genre]) + QStringLiteral("s à calculer");
        choix = UDefList::DemanderListe2(genre == 2 ? u'T' : u'B', titre, false, 0, false, QString());
        if (UDefList::ListeAffVide(choix))
            return;
        if (genre == 2)
            UDefList::TrierListeAff(choix, [](void* a, void* b) {
                const qint32 x = static_cast<TObjXQ*>(a)->NumExOXQ, y = static_cast<TObjXQ*>(b)->NumExOXQ;
                return x < y ? -1 : (x > y ? 1 : 0);
            });
        l = &choix;
        // Titles are written only when the choice was made in the dialog, not when the caller
        // supplied the list.
        titres = true;
    }
    if (genre != 2)
        UBaseDo::DefinirObjetsListables(l->objets.get(), false);
    TListeur& lst = Courant();
    lst.Init(23, 95);
    USortiesBarres::TProgressionListage& prog = USortiesBarres::ProgressionCourante();
    try {
        if (titres)
            LstTitre1(QStringLiteral("**") + T(121, 3));
        UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
        LstUnites(LigneUnitesMaxi(QStringLiteral(" (") + T(1, 1, 1) + QStringLiteral(": ")));
        if (USortiesBarres::ProjeterSurRepereActif && UO_Repere::RepereCourant)
            LstLigGras(QString(T(333)).replace(QStringLiteral("%s"), UO_Repere::RepereCourant->NomRep));
        LstLigVide();
        std::vector<TBarre*> barres;
        for (TElt* e : UEltsGlb::BarresDuModele)
            if (BarreMaxiable(e))
                barres.push_back(static_cast<TBarre*>(e));
        if (genre == 0) {
            prog.Ouvrir(QStringLiteral("sortie des MAXI par barre"), qint32(barres.size()));
            qint32 k = 0;
            for (TBarre* b : barres) {
                MvoListG::TestInterruption();
                if (Annule(prog, ++k))
                    break;
                if (titres)
                    LstTitre2(TitreBarreMaxi(b));
                for (qint32 sct = 0; sct < b->NbSecResul; ++sct) {
                    // A new table per section: here each section has its own maxima, whereas
                    // PassesBarres shares one table between bars.
                    TSavCompos s;
                    RazSavCompos(s);
                    CumulerMaxiBarre(s, b, sct);
                    LstTitresCol(T(120) + TitresCompos);
                    ListerSavCompoMaxEff(false, s);
                }
            }
        } else if (genre == 1) {
            prog.Ouvrir(QStringLiteral("sortie des MAXI pour une liste de barres"), qint32(barres.size()));
            QString ligne = T(350, 0, 1, true);
            for (const TBarre* b : barres) {
                ligne += QString::number(b->NumExOXQ) + u',';
                // The bar numbers are folded onto a new line once the text exceeds 122 characters;
                // the final comma is removed after the loop.
                if (ligne.size() > 122) {
                    LstLigGras(ligne);
                    ligne = QStringLiteral("  ");
                }
            }
            if (ligne.endsWith(u','))
                ligne.chop(1);
            LstLigGras(ligne);
            bool differents = false;
            for (const TBarre* b : barres)
                differents = differents || b->TypeB() != barres.front()->TypeB();
            if (differents) {
                // This exit bypasses the end of the function, so it must close the progress
                // display and clear the lines itself.
                if (!KQZR::Utils::ConfirmerSouris(
                        QStringLiteral("Ces barres sont de types différents, continuer?"))) {
                    prog.Fermer();
                    lst.Clear();
                    return;
                }
                LstLigGras(T(123, 5));
            }
            LstTitresCol(T(124) + TitresCompos);
            PassesBarres(barres);
        } else {
            const qint32 nb = l->objets ? l->objets->Count() : 0;
            prog.Ouvrir(QStringLiteral("sortie des MAXI par type"), nb);
            for (qint32 i = 0; i < nb; ++i) {
                MvoListG::TestInterruption();
                if (Annule(prog, i + 1))
                    break;
                auto* t = dynamic_cast<TTypeBarre*>(l->objets->Items(i));
                if (!t)
                    continue;
                // Here the bars are chosen by type and the listable flag is not tested. A bar
                // whose material has no combination rules adds nothing to the maxima, yet its
                // section count still influences how PassesBarres divides the passes.
                std::vector<TBarre*> du;
                for (TElt* e : UEltsGlb::BarresDuModele)
                    if (auto* b = dynamic_cast<TBarre*>(e);
                        b && b->TypeB() == t && b->matE && b->matE->RegltMateriau)
                        du.push_back(b);
                QString titre = T(125);
                // Each pass fills the first "%s" still present, so text 125 receives its values in
                // this order; a format with fewer markers ignores the rest.
                for (const QString& a : {t->RepType(), t->NomType_, t->NomDuProfil(0)}) {
                    const qsizetype k = titre.indexOf(QStringLiteral("%s"));
                    if (k >= 0)
                        titre.replace(k, 2, a);
                }
                LstLigGras(titre);
                LstTitresCol(T(124) + TitresCompos);
                PassesBarres(du);
            }
        }
    } catch (...) {
        // An interruption leaves the loops as an exception: the progress display is closed and the
        // partial listing dropped before it goes on to the caller.
        prog.Fermer();
        lst.Clear();
        throw;
    }
    prog.Fermer();
    lst.Afficher();
}

// Text form of the maxima at one section. The projection frame comes from the caller, not from the
// current frame settings used by the listings.
QString TexteMaxiSection(TElt* e, qint32 section, const TRepTrav* repere)
{
    auto* b = dynamic_cast<TBarre*>(e);
    if (!b || !UO_Maxi::MaxiDefini(false))
        return QString();
    TSavCompos s;
    RazSavCompos(s);
    CumulerMaxiBarre(s, b, section);
    UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
    QString r;
    for (int p = 1; p <= 6; ++p) {
        if (!MvoListR::ComposanteActive(p))
            continue;
        for (const TSavCompoMaxEff* x : {&s[size_t(p - 1)], &s[size_t(p + 5)]}) {
            if (x->ValMaxPM(p) != 0) {
                TV6R v = x->ValMaxPM;
                if (repere)
                    v = b->ProjeterVecteurLocal(v, repere->Mcb);
                r += NomCombi(x->PCMPM) + u'\t' + QString::number(b->NumExOXQ) + u'\t' + x->NdMaxPM + u'\t' +
                     NomCompo(p);
                for (int i = 1; i <= 6; ++i)
                    if (MvoListR::ComposanteActive(i))
                        r += u'\t' + ValeurForce(i, v(i));
            }
            // The line end is added even when the component is zero, giving two lines per active
            // component (12 in space), so a reader can identify a maximum by its line position.
            r += QStringLiteral("\r\n");
        }
    }
    return r;
}

QString TexteMaxiTorseurs(const QString& prefixe, const std::vector<TV6R>& statiques,
                          const std::vector<TV6R>& dynamiques, const TMateriau* mat)
{
    TReglesCombi* regles = ReglesDe(mat);
    if (!regles || !UO_Maxi::MaxiDefini(false))
        return QString();
    QString r;
    for (TCombiMaxi* c = regles->ListeCombisMaxi(); c; c = c->chn)
        TorseursCombi(c, statiques, dynamiques, [&](const TV6R& w) {
            QString nom = NomCombi(c);
            // A name with a colon as third character keeps that head in front: "AB:x" with prefix
            // "P" becomes "AB:Px". Any other name simply gets the prefix first.
            if (nom.size() >= 3 && nom[2] == u':')
                nom.insert(3, prefixe);
            else
                nom.prepend(prefixe);
            r += nom;
            // All six components are written, active or not, scaled by 0.001 whatever the current
            // units: 12345.6 becomes 12.346.
            for (int i = 1; i <= 6; ++i)
                r += QString::asprintf("\t%.3f", w(i) * 0.001);
            r += QStringLiteral("\r\n");
        });
    return r;
}

// Same expansion as TorseursCombi, but the finite element does the summing and comparing. For each
// combination the order must be MaxiInitCombi, then MaxiCumuler for the fixed terms, then the
// comparison. Elements without bit 2 of ctrlE, or without combination rules, are skipped.
void CalculerMaxiElFi(TElFi* e)
{
    if (!e || (e->ctrlE & 2) == 0)
        return;
    TReglesCombi* regles = ReglesDe(e->matE);
    if (!regles)
        return;
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    for (TCombiMaxi* c = regles->ListeCombisMaxi(); c; c = c->chn) {
        e->MaxiInitCombi();
        bool parPas = false;
        double coefDyn = 0;
        for (qint32 j = 0; j < 32; ++j) {
            TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j);
            if (!ch)
                continue;
            const double coef = c->CMC.CombiMaxiCoefs[size_t(j)];
            // The dynamic case is handled step by step only when its reference step is -1;
            // otherwise it is accumulated like any static case.
            if (ch == dyn && dyn->DynPasTempsReference == -1) {
                parPas = true;
                coefDyn = coef;
                continue;
            }
            e->MaxiCumuler(ch->IxResul1 - 1, coef);
        }
        if (!parPas) {
            e->MaxiComparer(c);
            continue;
        }
        const qint32 debut = std::max(0, dyn->DynPasTempsDebCombi - dyn->DynOrigineTableauTemps);
        const qint32 fin = dyn->DynPasTempsFinCombi - dyn->DynOrigineTableauTemps;
        for (qint32 k = debut; k <= fin; ++k)
            e->MaxiAjouterDynEtComparer(k, coefDyn, c);
    }
}

// ------------------------------------------------------------------------------------------------
// Displacement controls.

namespace {

TV3R DemiDepl(const TNoeud* n, const TChrgt* cas, qint32 dr12)
{
    TV3R r;
    const TV6R* p = n && n->DRN && cas ? MvoListR::SlotNoeud(n->DRN->ResulDep, cas) : nullptr;
    // dr12 = 2 takes components 4 to 6, the rotations; any other value takes the translations. A
    // missing node, case or result gives zeros.
    if (p)
        for (int k = 1; k <= 3; ++k)
            r(k) = (*p)(dr12 == 2 ? k + 3 : k);
    return r;
}

// Sums vectors with their signs, before any length is taken, so opposite displacements cancel. A
// null combination gives zero.
TV3R CombinerDeplControle(const TNoeud* n, const TCombiMaxi* c, qint32 dr12)
{
    TV3R r;
    if (!c)
        return r;
    for (qint32 j = 0; j < 32; ++j) {
        const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j);
        if (!ch)
            continue;
        const TV3R d = DemiDepl(n, ch, dr12);
        for (int k = 1; k <= 3; ++k)
            r(k) += c->CMC.CombiMaxiCoefs[size_t(j)] * d(k);
    }
    return r;
}

double MesureControleDepl(const TControlDeplNd& ct, TV3R v, const TV3R& d1, const TV3R& d2)
{
    if (ct.Nd1)
        for (int k = 1; k <= 3; ++k)
            v(k) -= (1 - ct.dRelN1) * d1(k) + ct.dRelN1 * d2(k);
    if (auto* b = dynamic_cast<const TBarre*>(ct.BarreRef)) {
        // Turns the vector into the reference bar's axes, so that Composantes selects directions
        // relative to that bar. A separate vector is needed because each result component reads
        // all of v.
        TV3R l;
        for (int i = 1; i <= 3; ++i)
            for (int k = 1; k <= 3; ++k)
                l(i) += b->McbE(i, k) * v(k);
        v = l;
    }
    // Composantes weights the directions: weights (1, 0, 1) on (3, 7, 4) give the root of 9 + 16,
    // that is 5. The measure is never negative.
    double s = 0;
    for (int k = 1; k <= 3; ++k)
        s += std::pow(ct.Composantes(k) * v(k), 2);
    return std::sqrt(s);
}

double MesureCombi(const TControlDeplNd& ct, const TCombiMaxi* c)
{
    return MesureControleDepl(ct, CombinerDeplControle(ct.Nd, c, ct.DR12),
                              ct.Nd1 ? CombinerDeplControle(ct.Nd1, c, ct.DR12) : TV3R(),
                              ct.Nd2 ? CombinerDeplControle(ct.Nd2, c, ct.DR12) : TV3R());
}

double MesureCas(const TControlDeplNd& ct, const TChrgt* cas)
{
    return MesureControleDepl(ct, DemiDepl(ct.Nd, cas, ct.DR12),
                              ct.Nd1 ? DemiDepl(ct.Nd1, cas, ct.DR12) : TV3R(),
                              ct.Nd2 ? DemiDepl(ct.Nd2, cas, ct.DR12) : TV3R());
}

void CalculerMaxiControlesRegles(TReglesCombi* regles)
{
    // kdef multiplies the quasi-permanent displacement to give the creep part.
    const double kdef = mvoANA_Charges::KDefMaxiDep;
    for (TControlDeplNd& ct : UO_Noeud::ControlesDeplNoeuds) {
        const auto* g2 = dynamic_cast<const TChrgt*>(ct.CasCombiG2);
        const double wG2 = g2 ? MesureCas(ct, g2) : 0;
        ct.DepRotMaxAbs = {};
        for (TCombiMaxi* c = regles->ListeCombisMaxi(); c; c = c->chn) {
            TControlDeplNd::TCritere r;
            r.Combi = c;
            r.wqp = c->CM_QP ? MesureCombi(ct, c->CM_QP) : 0;
            r.winst = MesureCombi(ct, c);
            r.wG2 = wG2;
            r.fluage = kdef * r.wqp;
            // With kdef = 0.6, winst = 10, wqp = 5 and wG2 = 2, creep is 3 and the criteria are
            // 13, 5 and 2 + 3 + 5 = 10. These are sums and differences of lengths already
            // measured, not lengths of combined vectors.
            r.criteres = {r.winst + r.fluage, r.winst - r.wqp, wG2 + r.fluage + (r.winst - r.wqp)};
            for (size_t n = 0; n < 3; ++n)
                if (r.criteres[n] > ct.DepRotMaxAbs[n].criteres[n])
                    ct.DepRotMaxAbs[n] = r;
        }
    }
}

bool CritereControle(const TControlDeplNd& ct, qint32 critere, MvoListR::TCritereControle& r)
{
    if (critere < 1 || critere > 3)
        return false;
    const TControlDeplNd::TCritere& x = ct.DepRotMaxAbs[size_t(critere - 1)];
    // The criterion number serves twice: it selects the record that governs it, then that
    // criterion's value within the record.
    r.Valeur = x.criteres[size_t(critere - 1)];
    r.Combinaison = NomCombi(x.Combi);
    r.WInst = x.winst;
    r.Fluage = x.fluage;
    r.WG2 = x.wG2;
    r.Wqp = x.wqp;
    r.CombinaisonQP = x.Combi ? NomCombi(x.Combi->CM_QP) : QString();
    return true;
}

} // namespace

void CalculerMaxiDeplNoeuds()
{
    // The listings may call this repeatedly; nothing is recomputed until the flag is cleared.
    if (UO_Maxi::ControlesCalcules)
        return;
    try {
        if (UReglesCombiFR::ModeReglementCombi == 1) {
            if (UCombinaisonsEC::ReglesCombi2)
                CalculerMaxiControlesRegles(UCombinaisonsEC::ReglesCombi2);
        } else {
            for (TReglesCombiFR* j : UReglesCombiFR::JeuxReglesFR)
                if (j)
                    CalculerMaxiControlesRegles(j);
        }
    } catch (const std::exception& e) {
        KQZR::Utils::MessageSouris(QStringLiteral("contrôles des déplacements : ") +
                                   QString::fromUtf8(e.what()));
    } catch (...) {
        KQZR::Utils::MessageSouris(QStringLiteral("contrôles des déplacements : erreur"));
    }
    // Set even after a failure, so the error message is not repeated at each listing.
    UO_Maxi::ControlesCalcules = true;
}

// ------------------------------------------------------------------------------------------------
// The governing-combinations file.

QString CheminLstCombi()
{
    QString ref = UOptionsEtude::RefDocEtude.trimmed();
    // completeBaseName removes only the last suffix: "pont.v2.dat" gives "pont.v2".
    if (ref.isEmpty())
        ref = QFileInfo(UGlobAnalyse::NomFichierEtude).completeBaseName();
    // A plain file name: path characters give the document's name.
    if (ref.contains(u'/') || ref.contains(u'\\') || ref.contains(u':') || ref == QStringLiteral("..") ||
        ref == QStringLiteral("."))
        ref = QFileInfo(UGlobAnalyse::NomFichierEtude).completeBaseName();
    QString dossier = UGlobAnalyse::DossierEtude;
    if (dossier.isEmpty())
        dossier = QFileInfo(UGlobAnalyse::NomFichierEtude).absolutePath();
    return QDir(dossier).filePath(ref + QStringLiteral(".lstcombi.txt"));
}

void CreerFichierLstCombi()
{
    // A file still open is finished first, with its message. If the new one cannot be opened, the
    // exception leaves no file recorded as open.
    FermerFichierLstCombi();
    const QString chemin = CheminLstCombi();
    auto f = std::make_unique<QFile>(chemin);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("impossible de créer le fichier ") + chemin);
    f->write("combinaison\tbarre\tnoeud\tOriEx (0..1)\tFX\tFY\tFZ\tMX\tMY\tMZ\r\n");
    FichierLstCombi = std::move(f);
}

void FermerFichierLstCombi()
{
    if (!FichierLstCombi)
        return;
    // The name is read before the file object is destroyed, because the message needs it
    // afterwards. Calling this with no open file does nothing.
    const QString nom = FichierLstCombi->fileName();
    FichierLstCombi->close();
    FichierLstCombi.reset();
    KQZR::Utils::MessageSouris(QStringLiteral("fichier des combinaisons créé : ") + nom);
}

bool FichierLstCombiOuvert()
{
    return FichierLstCombi != nullptr;
}

void DemarrerModule()
{
    FichierLstCombi.reset();
    // The listing module reaches these calculations only through the two hooks, so it needs no
    // dependency on this one.
    MvoListR::ProcCalculerMaxiDeplNoeuds = CalculerMaxiDeplNoeuds;
    MvoListR::ProcCritereControle = CritereControle;
}

void ArreterModule()
{
    // Closes the file directly rather than through FermerFichierLstCombi, so no message box
    // appears while the module stops.
    if (FichierLstCombi)
        FichierLstCombi->close();
    FichierLstCombi.reset();
    MvoListR::ProcCalculerMaxiDeplNoeuds = {};
    MvoListR::ProcCritereControle = {};
}

} // namespace UC_Maxi

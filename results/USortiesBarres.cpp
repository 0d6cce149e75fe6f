/*
 * Lists the forces or fibre stresses at bar ends, or hands bars to the span listing, for the
 * entries of ListeChrgtsAListes. ListerResultatsBarres stores its options in the namespace flags,
 * marks the bars to list, writes the headings and walks the elements; the per-bar and per-section
 * functions then read those flags. An entry is either a solved case, found by its 1-based slot, or
 * a time step, found by its column. Progress and cancellation go through a replaceable handler.
 * DemarrerModule resets flags and handler, ArreterModule frees the handler's holder.
 */
#include "results/USortiesBarres.h"

#include "engine/MVOCAGL.h"
#include "listing/MvoListG.h"
#include "listing/UColonnesListages.h"
#include "listing/UListeurXQ.h"
#include "model/UBaseDo.h"
#include "model/UCarMeca.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Elts.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "results/MvoListR.h"
#include "results/Usorttrv.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

#include <cmath>

using namespace UListeurXQ;
using USelLangue::TexteNdC;

namespace USortiesBarres {

// Overwritten at each call of ListerResultatsBarres, so direct callers of ListerResultatsUneBarre
// must set EnTravee and ListeContraintes beforehand.
bool EnTravee;
bool ListeContraintes;
bool TraveeDepl;
bool TraveeEfforts;
bool TraveeContraintes;
bool TraveeDeplGeneral;
bool ListeChoisie;
// Unlike the other flags, this one is not touched by ListerResultatsBarres and keeps its value
// from one listing to the next.
bool ProjeterSurRepereActif;

namespace {

// Stands in when no handler is installed: it shows nothing, and its true from Avancer means the
// listing goes on.
class TProgressionMuette : public TProgressionListage
{
public:
    void Ouvrir(const QString&, qint32) override {}
    bool Avancer(qint32) override { return true; }
    void Fermer() override {}
};

// Held through a raw pointer, so that ArreterModule decides when the handler is released, not the
// destruction of statics at program exit.
std::shared_ptr<TProgressionListage>* Progression = nullptr;

bool Projeter()
{
    // The current frame must exist as well as be active, since callers dereference RepereCourant
    // right after this test.
    return ProjeterSurRepereActif && UO_Repere::RepereCourant && UO_Repere::RepereTravailActif();
}

const TEffDep* Slot(const TBarre& b, qint32 section, const TChrgt* cas)
{
    // IxResul1 counts from 1, so slot 1 is element 0 and values below 1 mean no result. Null is
    // the answer for any missing link.
    if (section < 0 || size_t(section) >= b.ResulSecs.size() || !cas || cas->IxResul1 < 1)
        return nullptr;
    const TVecResul& r = b.ResulSecs[size_t(section)].ResulED;
    return size_t(cas->IxResul1) <= r.size() ? &r[size_t(cas->IxResul1 - 1)] : nullptr;
}

const TV6R* Pas(const TVecDepEffDynTmp& v, qint32 pas1)
{
    return pas1 >= 1 && size_t(pas1) <= v.size() ? &v[size_t(pas1 - 1)] : nullptr;
}

// Appended to the row in place: every section of every bar has one per case.
void AjouterEntete(QString& ligne, const TChrgtList& e)
{
    ligne += QLatin1Char('\t');
    ligne += QString::number(e.listchbase->NuCCM());
    ligne += QLatin1String(" : ");
    ligne += e.listnomch;
}

} // namespace

std::shared_ptr<TProgressionListage> FixerProgression(std::shared_ptr<TProgressionListage> p)
{
    // The holder is made on first use, which also lets a handler be installed again after
    // ArreterModule.
    if (!Progression)
        Progression = new std::shared_ptr<TProgressionListage>();
    std::shared_ptr<TProgressionListage> ancien = *Progression;
    *Progression = std::move(p);
    return ancien;
}

TProgressionListage& ProgressionCourante()
{
    static TProgressionMuette muette;
    // The reference is good until the handler is replaced, so FixerProgression must not be called
    // while a listing runs.
    return Progression && *Progression ? **Progression : muette;
}

bool EntreeListable(const TChrgtList& e)
{
    return e.listchbase && e.listchbase->ChListable;
}

TV6R EffortsEntree(const TBarre& barre, qint32 section, const TChrgtList& e)
{
    // listixpdt1 decides the source: from 1 on the step's column in the dynamic results, otherwise
    // the slot of the case. A missing result gives a default torsor, so a caller who must tell the
    // two apart has to test the slot first.
    if (e.listixpdt1 >= 1) {
        if (section < 0 || size_t(section) >= barre.ResulSecs.size())
            return TV6R();
        const TV6R* p =
            Pas(barre.ResulSecs[size_t(section)].EffDynTmp, UO_Chrgt::ColonnePasDeTemps(e.listixpdt1));
        return p ? *p : TV6R();
    }
    const TEffDep* s = Slot(barre, section, e.listchbase);
    return s ? s->Eff : TV6R();
}

TV6R DeplacementsEntree(const TBarre& barre, qint32 section, const TChrgtList& e)
{
    // Same choice of source as in EffortsEntree, reading displacements instead of forces.
    if (e.listixpdt1 >= 1) {
        if (section < 0 || size_t(section) >= barre.ResulSecs.size())
            return TV6R();
        const TV6R* p =
            Pas(barre.ResulSecs[size_t(section)].DepDynTmp, UO_Chrgt::ColonnePasDeTemps(e.listixpdt1));
        return p ? *p : TV6R();
    }
    const TEffDep* s = Slot(barre, section, e.listchbase);
    return s ? s->Dep : TV6R();
}

QString LigneUnitesContraintes(const QString& prefixe)
{
    // The unit name is that of the current units, so the stress rubric has to be activated before
    // this is called.
    return prefixe + TexteNdC(137, 1, 1, false) + QStringLiteral(": ") +
           UUnites::UnitesCourantes.Grandeurs[UUnites::guContrainte].Nom.trimmed() + QStringLiteral(" )");
}

void LignesConvention(qint32 style)
{
    Courant().AjouterLigne(style, TexteNdC(55, 2, 0, false));
    if (Projeter()) {
        QString t = TexteNdC(333, 0, 0, false);
        Courant().AjouterLigne(style, t.replace(QStringLiteral("%s"), UO_Repere::RepereCourant->NomRep));
    }
}

void ListerEffortsSection(TElt& element, const QString& prefixe, qint32 section)
{
    auto* barre = dynamic_cast<TBarre*>(&element);
    if (!barre || section < 0 || section >= barre->NbSecResul)
        return;
    const qint32 dec = UUnites::UnitesCourantes.Grandeurs[UUnites::guForce].Decimales;
    // The row is made in a buffer that keeps its capacity; the listing gets an exact copy.
    QString ligne;
    ligne.reserve(256);
    ligne += prefixe;
    for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
        if (!EntreeListable(e))
            continue;
        // A solved case without a slot gives no row, where EffortsEntree alone would have listed
        // default values.
        if (e.listixpdt1 < 1 && !Slot(*barre, section, e.listchbase))
            continue;
        AjouterEntete(ligne, e);
        ligne += QLatin1Char(' ');
        TV6R t = EffortsEntree(*barre, section, e);
        // Bar results are in local axes; with projection on, they are turned into the current
        // frame before being written.
        if (Projeter())
            t = element.ProjeterVecteurLocal(t, UO_Repere::RepereCourant->Mcb);
        for (int i = 1; i <= 6; ++i) {
            ligne += QLatin1Char('\t');
            // i > 3 tells forces from moments, which have their own unit. An inactive component
            // leaves its column blank but keeps its tab.
            if (MvoListR::ComposanteActive(i))
                MvoListG::AjouterValeurUnite(ligne, i > 3, 1, dec, t(i));
        }
        // Passing the buffer itself would share its storage with the listing, and the next append
        // would then have to allocate anew.
        LstCol(QString(ligne.constData(), ligne.size()));
        ligne.resize(0);
        // Later rows leave bar and end blank: after "12\tor\t1 : ..." comes "\t\t2 : ...".
        // Tabulated output repeats the prefix so that each row stands alone.
        ligne += SortiesTabulees ? prefixe : QStringLiteral("\t");
    }
}

void ListerContraintesSection(const QString& prefixe, qint32 section, double position, TBarre& barre)
{
    if (section < 0 || section >= barre.NbSecResul || !barre.TypeB())
        return;
    // The position is a fraction of the length, turned into whole percent. Rounding matters: 100 *
    // 0.29 falls just below 29 and would be cut to 28.
    const TCarMeca* car = barre.TypeB()->CarMecaSec(qint32(std::lround(100 * position)));
    if (!car)
        return;
    const qint32 dec = UUnites::UnitesCourantes.Grandeurs[UUnites::guContrainte].Decimales;
    QString ligne = prefixe;
    for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes) {
        if (!EntreeListable(e))
            continue;
        if (e.listixpdt1 < 1 && !Slot(barre, section, e.listchbase))
            continue;
        const TV6R t = EffortsEntree(barre, section, e);
        std::array<double, 8> sig{};
        // The eight fibre stresses come from FX, MY and MZ alone; shear and torsion do not enter.
        MVOCAGL::ContraintesFibres(true, *car, sig, t(1), t(5), t(6));
        AjouterEntete(ligne, e);
        for (double s : sig) {
            ligne += QLatin1Char('\t');
            MvoListG::AjouterValeurUnite(ligne, false, 2, dec, s);
        }
        LstCol(ligne);
        ligne = SortiesTabulees ? prefixe : QStringLiteral("\t");
    }
}

void ListerResultatsUneBarre(TBarre& barre)
{
    if (EnTravee) {
        Usorttrv::ListerTraveeBarre(barre);
    } else if (barre.NbSecResul > 0) {
        const QString numero = QString::number(barre.NumExOXQ);
        const QString origine = numero + QStringLiteral("\tor");
        // The end row leaves the bar number out, as it stands on the origin row above, except in
        // tabulated output.
        const QString fin = (SortiesTabulees ? numero : QString()) + QStringLiteral("\tex");
        const qint32 der = barre.NbSecResul - 1;
        if (ListeContraintes) {
            ListerContraintesSection(origine, 0, 0, barre);
            ListerContraintesSection(fin, der, 1, barre);
        } else {
            ListerEffortsSection(barre, origine, 0);
            ListerEffortsSection(barre, fin, der);
        }
    }
    // Written for a bar without results too.
    LstLigVide();
}

void ListerResultatsBarres(TListeAff& liste, bool enTravee, bool traveeDepl, bool contraintes,
                           bool traveeDeplGeneral, bool traveeEfforts, bool traveeContraintes)
{
    // The flags are stored ahead of the early returns, so they change even when nothing is listed.
    EnTravee = enTravee;
    TraveeDepl = traveeDepl;
    ListeContraintes = contraintes;
    TraveeDeplGeneral = traveeDeplGeneral;
    TraveeEfforts = traveeEfforts;
    TraveeContraintes = traveeContraintes;
    ListeChoisie = false;
    if (!UGlobAnalyse::ResultatsDisponibles)
        return;
    TListeAff choisie;
    TListeAff* l = &liste;
    // An empty list means the user is asked; a second empty answer gives up before the lister is
    // touched.
    if (UDefList::ListeAffVide(liste)) {
        choisie = UDefList::DemanderListe2(QLatin1Char('B'), QStringLiteral("Barres à lister"), false, 0,
                                           false, QString());
        if (UDefList::ListeAffVide(choisie))
            return;
        ListeChoisie = true;
        l = &choisie;
    }
    // Sets the listable marks that the loop below tests, so it must come before it.
    UBaseDo::DefinirObjetsListables(l->objets.get(), false);
    TListeur& listeur = Courant();
    if (EnTravee) {
        listeur.Init(21, 95);
        LstTitre1(QStringLiteral("**") + TexteNdC(56, 3, 0, false));
    } else {
        // The stress rows have bar, end, case and eight stresses: two columns more than the forces.
        listeur.Init(ListeContraintes ? UColonnesListages::ColonnageContraintesExtremites : 22, 95);
        if (ListeContraintes) {
            // The rubric comes before the unit line, which reads the name of the current stress
            // unit.
            UUnites::ActiverUnitesRubrique(UUnites::ruContraintes);
            LstTitre1(QStringLiteral("**") + TexteNdC(143, 3, 0, false));
            LstUnites(LigneUnitesContraintes(QStringLiteral(" (")));
        } else {
            UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
            LstTitre1(QStringLiteral("**") + TexteNdC(144, 3, 0, false));
            LstUnites(MvoListR::LigneUnitesForces(QStringLiteral(" (") + TexteNdC(1, 1, 1, false) +
                                                  QStringLiteral(": ")));
            LignesConvention(7);
        }
        LstLigVide();
        LstTitresCol(TexteNdC(145, 0, 0, false) +
                     (ListeContraintes ? QStringLiteral("\tsig1\tsig2\tsig3\tsig4\tsig5\tsig6\tsig7\tsig8")
                                       : QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ")));
        LstLigVide();
    }
    TElements* elements = UO_Elts::ElementsCourants;
    // Without elements the loop is skipped and a listing with headings alone is shown.
    const qint32 n = elements ? elements->Count() : 0;
    TProgressionListage& p = ProgressionCourante();
    p.Ouvrir(QStringLiteral("résultats par barre"), n);
    try {
        for (qint32 i = 0; i < n; ++i) {
            MvoListG::TestInterruption();
            TElt* e = elements->Items(i);
            if (e && e->listable)
                if (auto* b = dynamic_cast<TBarre*>(e))
                    ListerResultatsUneBarre(*b);
            // A confirmed cancel stops the listing as the stop request does: nothing partial is shown.
            if (!p.Avancer(i + 1))
                throw EListageInterrompu();
        }
    } catch (...) {
        // The handler is closed and the partial rows dropped on any exception, then the same
        // exception goes on to the caller.
        p.Fermer();
        listeur.Clear();
        throw;
    }
    p.Fermer();
    listeur.Afficher();
}

void ListerEffortsSectionBarre(TBarre& barre, qint32 section)
{
    UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
    Courant().Init(22, 95);
    LstTitre1(QStringLiteral("**") + TexteNdC(144, 3, 0, false));
    LstUnites(
        MvoListR::LigneUnitesForces(QStringLiteral(" (") + TexteNdC(1, 1, 1, false) + QStringLiteral(": ")));
    // The rows are left in the current lister: showing them with Afficher is up to the caller.
    LignesConvention(6);
    LstLigVide();
    ListerEffortsSection(
        barre, QString::number(barre.NumExOXQ) + QLatin1Char('\t') + barre.NomSection(section), section);
}

void DemarrerModule()
{
    EnTravee = ListeContraintes = TraveeDepl = TraveeEfforts = TraveeContraintes = TraveeDeplGeneral = false;
    ListeChoisie = false;
    ProjeterSurRepereActif = false;
    // Drops a handler left from an earlier run; ProgressionCourante falls back on the silent one.
    FixerProgression(nullptr);
}

void ArreterModule()
{
    delete Progression;
    Progression = nullptr;
}

} // namespace USortiesBarres

/*
 * Prints the data of a study on the shared listing, from the options and the geometry to the loads
 * and the dynamic data; ListerToutesDonnees runs the sections in order. A section opens a block
 * with Init, then writes its body inside Montrer, which shows the lines or clears them on failure.
 * Values are divided by the active unit factors at the moment of printing, so the units of a
 * section have to be activated before its rows are built. The routines for a single load or load
 * case only add lines and need a block already open. Texts are fetched by number through T.
 */
#include "results/Ulistages.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "foundation/Exception.h"
#include "language/UA_Materiau.h"
#include "language/UA_Repere.h"
#include "language/mvoANA_Charges.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UBaseDo.h"
#include "model/UCarMeca.h"
#include "model/UCombinaisonsEC.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_MASSES.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Parois.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "model/UReglesCombiFR.h"
#include "model/UTraVecPro.h"
#include "results/MvoListR.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"
#include "study/Uerr.h"

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <set>

using namespace UListeurXQ;
using MvoListG::FormatIngenieur;
using MvoListG::TestInterruption;
using USelLangue::TexteNdC;

namespace Ulistages {

TProcDessinerSection ProcDessinerSection;
QString DossierImagesSections;
QString LienImagesSections;

namespace {

// The order is that of components 1 to 6, read with i - 1, and of bits 0 to 5 in TexteMasqueDDL.
const char* const Labels[6] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};

QString T(qint32 n, qint32 avant = 0, qint32 apres = 0, bool deuxPoints = false)
{
    return TexteNdC(n, avant, apres, deuxPoints);
}

QString NomUnite(UUnites::TGrandeur g)
{
    return UUnites::UnitesCourantes.Grandeurs[g].Nom.trimmed();
}

qint32 Dec(UUnites::TGrandeur g)
{
    return UUnites::UnitesCourantes.Grandeurs[g].Decimales;
}

double Fac(UUnites::TGrandeur g)
{
    const double f = UUnites::UnitesCourantes.Grandeurs[g].Facteur;
    // A factor of zero counts as 1, so callers can divide by the result without testing it.
    return f != 0 ? f : 1;
}

QString Nombre(UUnites::TGrandeur g, double x)
{
    // QString::number gives asprintf's "%.*f" digits without parsing a format.
    const int d = int(Dec(g));
    // With a negative number of decimals, asprintf takes the precision as not given and prints six
    // digits.
    return d >= 0 ? MvoListG::DecimalesSansZeroNegatif(d, x / Fac(g))
                  : MvoListG::SansZeroNegatif(QString::asprintf("%.*f", d, x / Fac(g)));
}

QString Longueur(double x)
{
    return Nombre(UUnites::guLongueur, x);
}

// "  (" + text 1 + the unit names joined by " , " + " )".
QString LigneUnites(std::initializer_list<QString> noms)
{
    QStringList l(noms);
    return QStringLiteral("  (") + T(1, 1, 1, true) + l.join(QStringLiteral(" , ")) + QStringLiteral(" )");
}

bool ComposanteUtilisee(qint32 i)
{
    return MvoListR::ComposanteActive(i);
}

bool TranslationUtilisee(qint32 axe)
{
    // Axes 1 to 3 have the same numbers as the first three components, so the same test serves
    // both.
    return ComposanteUtilisee(axe);
}

QString NomTypeStructure()
{
    switch (MVOCAGL::TypeStructure) {
    case 1:
        return QStringLiteral("PORTIQUE PLAN Y");
    case 2:
        return QStringLiteral("PORTIQUE PLAN Z");
    default:
        return QStringLiteral("PORTIQUE SPATIAL");
    }
}

// The body of a listing on ListeurCourant, shown when it ran whole; a failure (the stop request
// among them) clears the lines.
template <typename F> void Montrer(F&& corps)
{
    // Init is left to the caller and has to come first; this helper only runs the body, then shows
    // or clears the lines.
    TListeur& l = Courant();
    try {
        corps();
    } catch (...) {
        l.Clear();
        // Passed on so that the caller's remaining blocks do not run after a stop or an error.
        throw;
    }
    l.Afficher();
}

QString ListeEntiers(KQZR::Utils::ArrayOfInteger t)
{
    return MvoListG::VirgulesEspacees(UBaseDo::TexteListeEntiersTriee(t, true));
}

QString LettreAxe(qint32 axe0)
{
    // Counts from 0: 0 gives X and 2 gives Z. Callers holding an axis numbered from 1 subtract 1
    // first. Values outside the range are clamped to the nearest axis.
    return QString(QChar(u'X' + std::clamp(axe0, 0, 2)));
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Text routines.

QString TexteMasqueDDL(qint32 masque)
{
    // Bit i set prints label i. Mask 5, for instance, has bits 0 and 2 set and gives TX and TZ. In
    // tabbed output each component keeps its own column, empty when its bit is clear; otherwise
    // each one takes three characters.
    QString r;
    for (int i = 0; i < 6; ++i) {
        const bool pose = (masque >> i) & 1;
        if (SortiesTabulees)
            r += QLatin1Char('\t') + (pose ? QString::fromLatin1(Labels[i]) : QString());
        else
            r += pose ? QLatin1Char(' ') + QString::fromLatin1(Labels[i]) : QStringLiteral("   ");
    }
    // Removes the separator in front of the first component. Mask 0 leaves only blanks or tabs,
    // which ListerBarres relies on when it trims a row to see whether it is empty.
    return r.mid(1);
}

QString TexteBlocagesAppui(const TAppui* appui)
{
    // Two dots mark a held component and a label marks a free one. A null support therefore lists
    // all six labels.
    QString r;
    for (int i = 1; i <= 6; ++i)
        // A component the structure kind does not use lists as free.
        r += (appui && ComposanteUtilisee(i) && appui->TypeApp(i) != 0)
                 ? QStringLiteral("..")
                 : QLatin1Char(' ') + QString::fromLatin1(Labels[i - 1]);
    return r;
}

QString TexteRessortsAppui(const TAppui* appui)
{
    if (!appui)
        return QString();
    QString r;
    for (int i = 1; i <= 6; ++i) {
        // Only a positive type carries a stiffness. A negative one still shows as held in
        // TexteBlocagesAppui but has no value here.
        if (appui->TypeApp(i) <= 0)
            continue;
        // Stiffness is force per length for translations and moment per angle for rotations. With
        // a force factor of 1000 and a length factor of 1, a translation stiffness of 5000000 is
        // divided down to 5000.
        const double f = i <= 3 ? UUnites::FacteurForce() / UUnites::FacteurLongueur()
                                : UUnites::FacteurMoment() / UUnites::FacteurAngle();
        r += QString::fromLatin1(Labels[i - 1]) + u'=' + FormatIngenieur(3, appui->CoRigApp(i) / f) +
             QStringLiteral("  ");
    }
    return r.trimmed();
}

QString NomRepereListage(const TRepTrav* repere)
{
    // A missing frame and the general frame print the same text, so callers can pass a null
    // pointer.
    if (!repere || repere == UO_Repere::RepereGeneral)
        return T(30);
    return repere->NomRep;
}

QString TexteComposantes(const TV6R& v, qint32 decimales, double f1, double f2)
{
    QString r;
    for (int i = 1; i <= 6; ++i) {
        // The tab is written before the component is tested, so a component the structure does not
        // use leaves an empty column and the next values stay under their titles.
        r += QLatin1Char('\t');
        if (!ComposanteUtilisee(i))
            continue;
        // f1 divides the three translations and f2 the three rotations; a zero divisor counts as
        // 1.
        const double f = i <= 3 ? f1 : f2;
        r += MvoListG::SansZeroNegatif(FormatIngenieur(decimales, v(i) / (f != 0 ? f : 1)));
    }
    return r;
}

QString TexteComposantesForce(const TV6R& v, double f1, double f2)
{
    // The three moments share the decimals of forces; in the next function the rotations share
    // those of lengths in the same way.
    return TexteComposantes(v, Dec(UUnites::guForce), f1, f2);
}

QString TexteComposantesDepl(const TV6R& v, double f1, double f2)
{
    return TexteComposantes(v, Dec(UUnites::guLongueur), f1, f2);
}

// ------------------------------------------------------------------------------------------------
// The model.

void ListerOptions()
{
    UUnites::ActiverUnitesRubrique(UUnites::ruDefaut);
    Courant().Init(0, 95);
    Montrer([] {
        LstLigVide();
        LstTitre1(UOptionsEtude::TitreEtude);
        LstTitre2(UOptionsEtude::SousTitreEtude);
        LstLigVide();
        LstCol(T(13, 1, 1, true) + NomTypeStructure());
        LstCol(T(278, 1, 1, true) + (UGlobAnalyse::AxeVerticalZ ? QStringLiteral("Z") : QStringLiteral("Y")));
        const qint32 nbMaillages = UO_Maillages::Maillages ? UO_Maillages::Maillages->Count() : 0;
        QString f = T(330);
        // The format is the translated text itself, so text 330 has to hold integer markers for
        // these five counts, in this order. The casts give the variable arguments the int type
        // that such markers expect.
        LstCol(QString::asprintf(f.toUtf8().constData(), int(UO_Noeud::NoeudsModele->Count()),
                                 int(UEltsGlb::BarresDuModele.size()), int(nbMaillages),
                                 int(UEltsGlb::ElementsFinisDuModele.size()),
                                 int(UO_Chrgt::Chargements ? UO_Chrgt::Chargements->Count() : 0)));
        LstLigVide();
        if (UValeursCalcul::PoidsPropreTotal > 0) {
            // A weight that overflowed is no number and is not printed as one.
            const double poids = UValeursCalcul::PoidsPropreTotal / Fac(UUnites::guMasse);
            LstCol(T(14, 1, 1, true) +
                   (std::isfinite(poids) ? QString::asprintf("%14.*f ", int(Dec(UUnites::guMasse)), poids)
                                         : QStringLiteral("%1 ").arg(QStringLiteral("non fini"), 14)) +
                   NomUnite(UUnites::guMasse));
            LstLigVide();
        }
        if (!UGlobAnalyse::ObservationsEtude.isEmpty()) {
            LstTitre2(T(15, 2, 0, true));
            // Empty parts are skipped, so blank lines in the observations do not produce lone
            // dashes.
            for (const QString& l :
                 UGlobAnalyse::ObservationsEtude.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                LstCol(QStringLiteral("    - ") + l);
        }
        LstLigVide();
        LstLigVide();
        if (UGlobAnalyse::DernierEtatStructure > 0)
            LstCol(QString::asprintf(T(220).toUtf8().constData(), int(UGlobAnalyse::DernierEtatStructure)));
    });
    // The combination rules get a block of their own, opened once the options have been shown; a
    // failure here therefore does not clear the options.
    Courant().Init(35, 95);
    Montrer([] { LstAuto(UReglesCombiFR::TexteReglementCombis()); });
    UA_Repere::ListerReperes();
}

void ListerGroupes()
{
    // Leaves before Init, so a study without groups gets no heading either.
    if (!UO_Groupe::Groupes || UO_Groupe::Groupes->Count() == 0)
        return;
    Courant().Init(2, 95);
    Montrer([] {
        LstLigVide();
        LstTitre1(T(19, 1));
        LstLigVide();
        LstLigVide();
        LstTitresCol(T(20, 2));
        for (qint32 i = 0; i < UO_Groupe::Groupes->Count(); ++i) {
            TestInterruption();
            TGroupe* g = UO_Groupe::Groupes->GetItem(i);
            LstCol(g->NomObj() + u'(' + g->NbEltsTxt() + QStringLiteral(")\t") +
                   UO_Groupe::NomsTypesGroupe(g->TypeGroupe) + u'\t' +
                   MvoListG::VirgulesEspacees(g->ListeTexteCompacte()));
        }
    });
}

namespace {

void LigneNoeud(TNoeud* n)
{
    QString r;
    r.reserve(96);
    r += QString::number(n->NuNdX());
    // Three coordinate columns are written in every case. In a plane structure the unused axis
    // stays empty, so the columns after it do not shift.
    for (int a = 1; a <= 3; ++a) {
        r += QLatin1Char('\t');
        if (TranslationUtilisee(a))
            r += Longueur(n->Co(a));
    }
    // Both branches write the tab, because the column has to exist even when the mark is absent.
    if (n->NoeudDes())
        r += QLatin1Char('\t') + T(2);
    else
        r += QLatin1Char('\t');
    if (n->Appui)
        r += QLatin1Char('\t') + T(2);
    else
        r += QLatin1Char('\t');
    r += QLatin1Char('\t');
    if (n->NoeudSource)
        r += QString::number(n->NoeudSource->NuNdX());
    r += QLatin1Char('\t') + n->NomNoeud();
    LstCol(r);
}

} // namespace

void ListerNoeuds()
{
    UUnites::ActiverUnitesRubrique(UUnites::ruNoeuds);
    Courant().Init(3, 75);
    Montrer([] {
        LstLigVide();
        LstTitre1(T(23, 1));
        LstUnites(QStringLiteral("   (") + T(24, 1, 1) + NomUnite(UUnites::guLongueur) +
                  QStringLiteral(" )"));
        LstLigVide();
        LstTitresCol(T(25));
        for (qint32 i = 0; i < UO_Noeud::NoeudsModele->Count(); ++i) {
            TestInterruption();
            // The inner nodes of the bars belong to the calculation, not to the model as read.
            TNoeud* n = UO_Noeud::NoeudsModele->Items(i);
            if (!n->NoeudInterneBarre())
                LigneNoeud(n);
        }
        LstLigVide();
        // The descriptive nodes follow in a second group without the filter on inner nodes. The
        // list may be missing, hence the test in the loop condition.
        for (qint32 i = 0; UO_Noeud::NoeudsDescriptifs && i < UO_Noeud::NoeudsDescriptifs->Count(); ++i) {
            TestInterruption();
            LigneNoeud(UO_Noeud::NoeudsDescriptifs->Items(i));
        }
    });
}

namespace {

std::vector<TBarre*> BarresModele()
{
    // Collects pointers only; the bars stay with the model. Elements that are not TBarre are
    // dropped, so the result can be empty even when the model's list is not.
    std::vector<TBarre*> r;
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e))
            r.push_back(b);
    return r;
}

QString OrientationBarre(const TBarre* b)
{
    // Type 1 names an orienting node, types 2 to 4 an axis, and any other value falls back to the
    // bar's frame. An orienting node that is missing leaves the text without a number.
    switch (b->TypeOrient) {
    case 1:
        return T(29, 0, 1) + (b->NdOrient ? QString::number(b->NdOrient->NuNdX()) : QString());
    case 2:
    case 3:
    case 4:
        // Types 2, 3 and 4 become 0, 1 and 2, that is X, Y and Z.
        return T(294, 0, 1) + LettreAxe(b->TypeOrient - 2);
    default:
        return NomRepereListage(b->RepTrv);
    }
}

QString ExtremitesBarre(const TBarre* b)
{
    QString r;
    for (int bout = 1; bout <= 2; ++bout) {
        // O marks the first end and E the second. Type 1 prints a length and type 2 up to three
        // values, one per axis; an end of another type prints nothing.
        const QChar oe = bout == 1 ? u'O' : u'E';
        if (b->TypeExtr(bout) == 1) {
            r += QStringLiteral("LR") + oe + u'=' + Longueur(b->LgXRig(bout)) + u' ';
        } else if (b->TypeExtr(bout) == 2) {
            // These values are angle per moment, the inverse of the stiffness printed for
            // supports, so the factor is inverted too.
            const double f = UUnites::FacteurAngle() / UUnites::FacteurMoment();
            for (int a = 1; a <= 3; ++a) {
                // The six values are stored end after end and counted from 1: the second end's X
                // value is (2 - 1) * 3 + 1 = 4.
                const double s = b->SplExSpl((bout - 1) * 3 + a);
                if (s != 0)
                    r +=
                        QStringLiteral("S") + oe + LettreAxe(a - 1) + u'=' + FormatIngenieur(3, s / f) + u' ';
            }
        }
    }
    return r;
}

bool ListesCombisFR()
{
    // True only in mode 0 and when at least one rule set holds a list of combinations.
    // ListerBarres uses it to decide whether the exclusion mark (1) applies.
    if (UReglesCombiFR::ModeReglementCombi != 0)
        return false;
    for (const TReglesCombiFR* j : UReglesCombiFR::JeuxReglesFR)
        if (j && j->FListeCombisMaxi)
            return true;
    return false;
}

} // namespace

void ListerBarres(bool tout)
{
    const std::vector<TBarre*> barres = BarresModele();
    // With tout the headings are printed even for a model without bars; without it, nothing is
    // opened.
    if (!tout && barres.empty())
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruBarres);
    const bool flfr = ListesCombisFR();
    Courant().Init(6, 95);
    Montrer([&] {
        LstTitre1(T(27, 1));
        LstUnites(LigneUnites({NomUnite(UUnites::guLongueur), NomUnite(UUnites::guAngle)}));
        LstLigVide();
        LstTitresCol(T(28));
        for (TBarre* b : barres) {
            TestInterruption();
            QString r = QString::number(b->NumExOXQ) + u'\t' +
                        QString::number(b->Nds[0] ? b->Nds[0]->NuNdX() : 0) + u'\t' +
                        QString::number(b->Nds[1] ? b->Nds[1]->NuNdX() : 0) + u'\t';
            r.reserve(160); // one allocation for the row's growth
            // The dashes are printed even when the material or the type is missing: a bar with
            // neither and parameter index 0 reads --P0.
            r += (b->matE ? b->matE->RepMat() : QString()) + u'-' +
                 (b->TypeB() ? b->TypeB()->RepType() : QString()) + QStringLiteral("-P") +
                 QString::number(b->ixParamsBarres0);
            // The index is stored from 0 and shown from 1, to match the A1, A2 lines of the
            // damping block further down.
            if (UOptionsEtude::ModeAmortissement == 1)
                r += QStringLiteral("-A") + QString::number(b->ixAmort0 + 1);
            r += u'\t';
            if (flfr && b->ExclueDesMaxi())
                r += QStringLiteral("(1)");
            r += u'\t' + OrientationBarre(b);
            r += u'\t' + Nombre(UUnites::guAngle, b->Angle) + u'\t' + Longueur(b->LBarre());
            if (b->ValLfdOk()) {
                // The three tabs stand for the three lengths left out, so the coefficient that may
                // follow still falls in its own column.
                if (UO_Barre::CoefMuGlobal != 0)
                    r += QStringLiteral("\t\t\t");
                else
                    r += u'\t' + Longueur(b->LfY) + u'\t' + Longueur(b->LfZ) + u'\t' + Longueur(b->Ldev);
                if (b->Ldev > 0)
                    r += u'\t' + QString::asprintf("%.2f", b->CoefC);
            }
            LstCol(r);
        }
        LstLigVide();
        LstLig(T(31));
        LstLig(T(325));
        LstLig(T(384));
        LstLigVide();
        for (const QString& l :
             UParams::ListerParamsBarres().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            LstLig(l);
        LstLigVide();
    });
    Courant().Init(7, 95);
    Montrer([&] {
        LstTitre1(T(32));
        LstUnites(LigneUnites(
            {NomUnite(UUnites::guLongueur), NomUnite(UUnites::guAngle), NomUnite(UUnites::guForce)}));
        LstLigVide();
        LstTitresCol(T(33));
        for (TBarre* b : barres) {
            TestInterruption();
            // A bar has a row here only if it has a release or data at an end. The release texts
            // are blank for a zero mask, so trimming the whole row is enough to tell.
            const QString ext = ExtremitesBarre(b);
            const QString rel = TexteMasqueDDL(b->Relax(1)) + u'\t' + TexteMasqueDDL(b->Relax(2)) + u'\t';
            const QString t = rel + ext;
            if (!t.trimmed().isEmpty())
                LstCol(QString::number(b->NumExOXQ) + u'\t' + t);
        }
    });
    if (UGlobAnalyse::DernierEtatStructure > 0) {
        Courant().Init(0, 95);
        Montrer([&] {
            LstLigVide();
            LstTitre1(T(218, 0, 0, true));
            // State k is bit k - 1 of the bar's mask, so a mask of 5 puts the bar in states 1 and
            // 3.
            for (qint32 k = 1; k <= UGlobAnalyse::DernierEtatStructure; ++k) {
                KQZR::Utils::ArrayOfInteger nums;
                for (TBarre* b : barres)
                    if ((b->EtatsStruc >> (k - 1)) & 1)
                        nums.push_back(b->NumExOXQ);
                LstLig(u'-' + T(219, 1, 1) + QString::number(k) + QStringLiteral(" : ") + ListeEntiers(nums));
            }
        });
    }
    if (UOptionsEtude::ModeAmortissement == 1) {
        Courant().Init(0, 95);
        Montrer([] {
            LstLigGras(T(302, 0, 0, true));
            const auto& taux = UValeursCalcul::TauxAmortissement;
            // Rates are stored as fractions: the first one, if 0.05, prints as A1 with 5.0 %.
            for (size_t i = 0; i < taux.size(); ++i)
                LstLig(QString::asprintf("  - A%d :%5.1f %%", int(i + 1), taux[i] * 100));
        });
    }
    if (!UO_Poutre::PoutresDuModele.empty()) {
        Courant().Init(0, 95);
        Montrer([] {
            LstTitre1(T(322));
            for (TPoutre* p : UO_Poutre::PoutresDuModele) {
                KQZR::Utils::ArrayOfInteger nums;
                for (TBarre* b : p->BarresPout)
                    nums.push_back(b->NumExOXQ);
                // The UTF-8 buffer is a temporary that lives until the end of this full
                // expression. Keeping its pointer in a variable for a later call would leave it
                // dangling.
                LstLig(QString::asprintf("%-10s : ", QString::number(p->NuPoutreX()).toUtf8().constData()) +
                       ListeEntiers(nums));
            }
        });
    }
}

namespace {

bool MateriauDeLaFamille(const TMateriau* m)
{
    // The two families exclude each other: mode 0 keeps the TMateriauFR materials and the other
    // modes keep the rest.
    const bool ec = UReglesCombiFR::ModeReglementCombi != 0;
    const bool materiauFR = dynamic_cast<const TMateriauFR*>(m) != nullptr;
    return ec ? !materiauFR : materiauFR;
}

void LigneMateriau(const TMateriau* m)
{
    LstAuto(m->ListerMateriau());
    LstLigVide();
}

void EnteteMateriaux()
{
    LstLigVide();
    LstTitre1(T(35, 1));
    LstUnites(LigneUnites(
        {NomUnite(UUnites::guLongueur), NomUnite(UUnites::guForce), NomUnite(UUnites::guContrainte)}));
    LstLigVide();
}

} // namespace

void ListerMateriaux()
{
    UUnites::ActiverUnitesRubrique(UUnites::ruMateriaux);
    Courant().Init(4, 95);
    Montrer([] {
        EnteteMateriaux();
        std::set<QString> vus;
        for (qint32 i = 0; i < qint32(UA_Materiau::MateriauxModele.size()); ++i) {
            TestInterruption();
            const auto* o = UA_Materiau::MateriauxModele[size_t(i)];
            const TMateriau* m = o ? o->MatF : nullptr;
            // Names are compared in upper case, so two materials that differ only by case are
            // listed once, as first met. The insertion comes last in the test, so a material of
            // the other family does not reserve a name and hide one that should be listed.
            if (!m || !MateriauDeLaFamille(m) || !vus.insert(m->NomMateriau.toUpper()).second)
                continue;
            LigneMateriau(m);
        }
    });
}

void ListerUnMateriau(TMateriau* materiau)
{
    // No units are activated here: the values come out in those already in force. A null material
    // shows an empty block.
    Courant().Init(4, 95);
    Montrer([materiau] {
        if (materiau)
            LigneMateriau(materiau);
    });
}

QString ImageSectionType(TTypeBarre* t, bool origine)
{
    // Without a drawing hook no image is made and the path is empty; LigneType then writes the
    // description alone.
    if (!t || !ProcDessinerSection)
        return {};
    // The end section is drawn only for a variable profile, so a constant one yields a single
    // image. The outlines have to be computed beforehand, which LigneType does through the
    // description.
    const TTraVecPro* contour =
        origine ? t->TraVecProOr.get() : (t->ProfilVar ? t->TraVecProEx.get() : nullptr);
    const qint32 cote = UDivParEd::NBPIXHWIMAGESECTIONPROFILELISTAGETYPE;
    if (!contour || contour->NbPtsTVP <= 0 || cote <= 0)
        return {};
    // The fibre data go with the section at the origin only; the end section is drawn with a null
    // pointer and a count of 0.
    const TCarMeca* cm = origine ? t->PCMor : nullptr;
    // The folder set for the images comes first, then the study's temporary folder, then the
    // system's.
    QString dossier = DossierImagesSections;
    if (dossier.isEmpty())
        dossier = UGlobAnalyse::DossierTemporaireEtude;
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    // A fresh identifier for each image keeps one listing from overwriting the files of another.
    const QString nom = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".bmp");
    const QString chemin = QDir(dossier).filePath(nom);
    // mkpath also succeeds when the folder already exists. A failed folder or drawing throws, and
    // Montrer then clears the block rather than show a line without its image.
    if (!QDir().mkpath(dossier) ||
        !ProcDessinerSection(*contour, cm ? &cm->CMfib : nullptr, cm ? cm->CMnbfib : 0, cote, chemin))
        throw Exception(QStringLiteral("impossible d'écrire l'image de section %1")
                            .arg(QDir::toNativeSeparators(chemin)));
    // The prefix is joined to the file name as it is, so it has to end with its own separator. It
    // changes the text returned, not the place where the file is written.
    return LienImagesSections.isEmpty() ? chemin : LienImagesSections + nom;
}

namespace {

void LigneType(TTypeBarre* t)
{
    // The description first: it computes the characteristics, which trace the outlines.
    const QString description = t->ListerLeType();
    const QString o = ImageSectionType(t, true);
    const QString e = ImageSectionType(t, false);
    // The line carries the two image paths and then the description, separated by CR LF. An empty
    // path still writes its break, so the description keeps its place after the second one.
    Courant().AjouterLigne(14, o + QStringLiteral("\r\n") + e + QStringLiteral("\r\n") + description);
}

QString UnitesTypes()
{
    return LigneUnites(
        {NomUnite(UUnites::guLongueur), NomUnite(UUnites::guForce), NomUnite(UUnites::guContrainte)});
}

} // namespace

void ListerTypesBarres(bool tout)
{
    const std::vector<TTypeBarre*>& types = UO_Type::TypesBarresTries;
    if (!tout && types.empty())
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruTypes);
    Courant().Init(5, 95);
    Montrer([&] {
        // The weights are computed before any type is described; ListerUnTypeBarre does the same
        // when its type has none yet.
        UO_Type::CalculerPoidsTypesBarres();
        LstLigVide();
        LstTitre1(T(50, 1));
        LstUnites(UnitesTypes());
        LstLigVide();
        LstLigVide();
        for (TTypeBarre* t : types) {
            TestInterruption();
            LigneType(t);
            LstLigVide();
        }
    });
}

void ListerUnTypeBarre(TTypeBarre* type)
{
    // Unlike ListerUnMateriau, a null pointer leaves before Init, so no block is opened.
    if (!type)
        return;
    Courant().Init(5, 95);
    Montrer([type] {
        LstUnites(UnitesTypes());
        // The computation covers all the types, so it runs only when this one's weight is still
        // zero.
        if (type->PoidsDesBarres == 0)
            UO_Type::CalculerPoidsTypesBarres();
        LigneType(type);
    });
}

void ListerLiaisons()
{
    UUnites::ActiverUnitesRubrique(UUnites::ruLiaisons);
    Courant().Init(10, 95);
    Montrer([] {
        LstLigVide();
        LstTitre1(T(60, 1));
        LstLigVide();
        const QString f = NomUnite(UUnites::guForce), l = NomUnite(UUnites::guLongueur),
                      a = NomUnite(UUnites::guAngle);
        LstUnites(QStringLiteral("  (") + T(1, 1, 1, true) + f + u'/' + l + QStringLiteral(" , ") + f + u'.' +
                  l + u'/' + a + QStringLiteral(" )"));
        LstTitresCol(T(61, 0, 1));
        // These flags remember which marks were used, so that a footnote is printed only if a row
        // refers to it.
        bool parBarre = false, groupe = false;
        for (qint32 i = 0; UO_Noeud::NoeudsAppuis && i < UO_Noeud::NoeudsAppuis->Count(); ++i) {
            TestInterruption();
            TNoeud* n = UO_Noeud::NoeudsAppuis->Items(i);
            const TAppui* ap = n->Appui;
            QString r = QString::number(n->NuNdX());
            // A support given by a bar takes precedence over one given by a group. Only the last
            // branch, which also takes a node without support data, prints the held components and
            // the springs.
            if (ap && ap->AppuiAB) {
                r += QStringLiteral(" (*)");
                parBarre = true;
            } else if (ap && !ap->noeudsAG.empty()) {
                KQZR::Utils::ArrayOfInteger nums;
                for (const TNoeud* g : ap->noeudsAG)
                    nums.push_back(g->NuNdX());
                r += QStringLiteral(" (**)") + ListeEntiers(nums);
                groupe = true;
            } else {
                r += u'\t' + TexteBlocagesAppui(ap) + u'\t' + TexteRessortsAppui(ap);
            }
            LstCol(r);
        }
        if (parBarre)
            LstLig(QStringLiteral("(*) : ") + T(192, 0, 1));
        if (groupe)
            LstLig(QStringLiteral("(**) : ") + T(323, 0, 1));
        // The second part lists the linked nodes, component by component, each master followed by
        // the nodes that depend on it.
        if (UOptionsEtude::NoeudsLiesPresents) {
            LstLigVide();
            LstLigGras(QStringLiteral("**   ") + T(214));
            std::vector<TNoeud*> noeuds;
            for (qint32 i = 0; i < UO_Noeud::NoeudsModele->Count(); ++i)
                noeuds.push_back(UO_Noeud::NoeudsModele->Items(i));
            for (int c = 1; c <= 6; ++c) {
                // A first pass finds out whether any node is linked for this component; if none
                // is, not even the heading is written.
                bool lie = false;
                for (const TNoeud* n : noeuds)
                    lie = lie || n->NoeudLie(c);
                if (!lie)
                    continue;
                LstLig(T(215, 0, 1) + QString::fromLatin1(Labels[c - 1]) + QStringLiteral(" :"));
                for (TNoeud* m : noeuds) {
                    // Only nodes that are both linked and masters open an entry; the others appear
                    // under their master.
                    if (!m->NoeudLie(c) || !m->NoeudMaitre(c))
                        continue;
                    QString dep;
                    // The masters are stored from 0, hence c - 1. If nodes 7 and 9 follow node 3
                    // in TX, the entry of node 3 reads 7 9. The master itself is left out of its
                    // own list.
                    for (const TNoeud* n : noeuds)
                        if (n != m && n->NoeudLie(c) && n->NdMaitre[size_t(c - 1)] == m)
                            dep += u' ' + QString::number(n->NuNdX());
                    LstLig(u'-' + T(216, 1, 1, true) + QString::number(m->NuNdX()));
                    LstLig(u'-' + T(217, 1, 0, true) + dep);
                }
            }
        }
        LstLigVide();
    });
}

void ListerParois(bool tout)
{
    TTblOGXQ* table = UO_Parois::Parois;
    // The flag tout only lifts this early return. Each block below tests its own list, so an empty
    // table writes nothing either way.
    if (!tout && (!table || table->Count() == 0))
        return;
    UUnites::ActiverUnitesRubrique(UUnites::ruBarres);
    std::vector<TParoi*> parois;
    std::vector<TPlanChar*> plans;
    std::vector<TParoiLin*> lineaires;
    // Sorts the table into three lists by class, keeping its order within each; objects of another
    // class are left out. Each list then gets its own heading and columns.
    for (qint32 i = 0; table && i < table->Count(); ++i) {
        TObjXQ* o = table->Items(i);
        if (auto* p = dynamic_cast<TParoi*>(o))
            parois.push_back(p);
        else if (auto* pl = dynamic_cast<TPlanChar*>(o))
            plans.push_back(pl);
        else if (auto* l = dynamic_cast<TParoiLin*>(o))
            lineaires.push_back(l);
    }
    const auto numero = [](const TNoeud* n) { return n ? QString::number(n->NuNdX()) : QString(); };
    if (!parois.empty()) {
        Courant().Init(13, 95);
        Montrer([&] {
            LstLigVide();
            LstTitre1(T(182, 1));
            LstLigVide();
            LstTitresCol(T(183));
            LstLigVide();
            for (TParoi* p : parois) {
                TestInterruption();
                KQZR::Utils::ArrayOfInteger barres;
                // Entries without a bar are skipped, since the number is read through the pointer.
                for (const TBarreSupport& b : p->BarresSupport)
                    if (b.Bar)
                        barres.push_back(b.Bar->NumExOXQ);
                LstLigVide();
                // The minus sign held in projy is printed in front of the orienting node's number;
                // any other value prints a blank there.
                LstCol(QString::number(p->NumExOXQ) + u'\t' +
                       (p->directrice ? QString::number(p->directrice->NumExOXQ) : QString()) + u'\t' +
                       numero(p->NdChOri) + u'\t' +
                       (p->projy == u'-' ? QStringLiteral("-") : QStringLiteral(" ")) +
                       numero(p->NdOrientPar) + u'\t' +
                       QString::asprintf("%.2f", p->AngleRep / UUnites::FacteurAngle()) + u'\t' +
                       ListeEntiers(barres));
            }
        });
    }
    if (!plans.empty()) {
        Courant().Init(14, 95);
        Montrer([&] {
            LstTitre1(T(380));
            LstTitresCol(T(324));
            LstLigVide();
            for (TPlanChar* pl : plans) {
                TestInterruption();
                LstLigVide();
                LstCol(QString::number(pl->NumExOXQ) + u'\t' + NomRepereListage(pl->RepPlCh) + u'\t' +
                       MvoListG::VirgulesEspacees(pl->ListeDesParois()));
            }
        });
    }
    if (!lineaires.empty()) {
        Courant().Init(31, 95);
        Montrer([&] {
            LstLigVide();
            LstTitre1(T(355, 1));
            LstLigVide();
            LstTitresCol(T(356));
            LstLigVide();
            for (TParoiLin* l : lineaires) {
                TestInterruption();
                KQZR::Utils::ArrayOfInteger barres;
                // The list may be missing, and objects in it that are not bars are ignored.
                for (qint32 i = 0; l->BarresChargees && i < l->BarresChargees->Count(); ++i)
                    if (auto* b = dynamic_cast<TBarre*>(l->BarresChargees->GetItem(i)))
                        barres.push_back(b->NumExOXQ);
                LstLigVide();
                LstCol(QString::number(l->NumExOXQ) + u'\t' + NomRepereListage(l->RepTrv) + u'\t' +
                       UUnites::FormaterLongueur(l->ParOr.x) + u'\t' + UUnites::FormaterLongueur(l->ParOr.y) +
                       u'\t' + UUnites::FormaterLongueur(l->ParEx.x) + u'\t' +
                       UUnites::FormaterLongueur(l->ParEx.y) + u'\t' + ListeEntiers(barres));
            }
        });
    }
}

void ListerMaillages(bool tout)
{
    TTblOXQ* m = UO_Maillages::Maillages;
    if (!tout && (!m || m->Count() == 0))
        return;
    Courant().Init(9, 95);
    // The table can still be null here when tout is set: the title is then written alone. Objects
    // of another class are passed over.
    Montrer([m] {
        LstLigVide();
        LstTitre1(T(189, 1));
        LstLigVide();
        for (qint32 i = 0; m && i < m->Count(); ++i) {
            TestInterruption();
            if (auto* o = dynamic_cast<TObjMail*>(m->Items(i)))
                LstCol(o->ListerDonnees(false));
        }
        LstLigVide();
    });
}

void ListerElementsFinisDeclares(bool tout)
{
    const auto& elfis = UEltsGlb::ElementsFinisDuModele;
    if (!tout && elfis.empty())
        return;
    Courant().Init(37, 95);
    Montrer([&] {
        LstTitre1(T(388));
        LstLigVide();
        LstTitresCol(T(389));
        for (TElt* e : elfis) {
            TestInterruption();
            QString r = QString::number(e->NumExOXQ) + u'\t' + e->NomDuTypePourListage() + u'\t';
            KQZR::Utils::ArrayOfInteger nums = e->ListeNumNoeuds();
            r += UBaseDo::TexteListeEntiers(nums, false) + u'\t' + (e->matE ? e->matE->RepMat() : QString());
            LstCol(r);
        }
    });
}

// ------------------------------------------------------------------------------------------------
// Loads.

namespace {

void TitreChargement(TChrgt* cas, qint32 n)
{
    QString tag;
    if (cas->FlbCh)
        tag = T(195);
    // Written after the tag above and replaces it: when the study has structure states, the
    // state's number is shown instead of text 195.
    if (UGlobAnalyse::DernierEtatStructure > 0)
        tag = QString::asprintf(T(221).toUtf8().constData(), int(cas->IndexEtatStruc()));
    QString nom = cas->NomChrgt();
    if (!cas->NomAbregeBrut.isEmpty())
        nom += QStringLiteral(" (") + cas->NomAbregeBrut + u')';
    const QString tete = T(n) + QString::asprintf("%5d  %s %s", int(cas->NuCCM()), nom.toUtf8().constData(),
                                                  tag.toUtf8().constData());
    QString queue;
    // ChrgtCmb is read without a test, so ChMaxiable may be true only for a case that has one.
    if (cas->ChMaxiable())
        queue = T(199, 0, 1, true) +
                QString::asprintf("%-15s  ", cas->ChrgtCmb->ChrgtRepType().toUtf8().constData()) +
                T(71, 0, 0, true) + QString::asprintf("%4d", int(cas->ClasseChrgt()));
    // Replaces the type and class set above. A case that is not solved shows text 200, and only a
    // solved one can show that it is not listable.
    if (!cas->ChResolu())
        queue = T(200);
    else if (!cas->ChListable)
        queue = T(201);
    LstTitre2(tete + QStringLiteral("  -  ") + queue);
}

QString TermesCombi(const TCombi* c)
{
    // Cases 1 and 3 with factors 1.35 and 1.5 give [1] x 1.350 + [3] x 1.500. A missing case
    // prints 0, a missing factor 0.000, and a null combination an empty text.
    QString r;
    if (c)
        for (size_t i = 0; i < c->CasK.size(); ++i)
            r += QString::asprintf("+ [%d] x %.3f ", int(c->CasK[i] ? c->CasK[i]->NuCCM() : 0),
                                   i < c->CMul.size() ? c->CMul[i] : 0.0);
    // Each term starts with a plus sign and a blank; the first pair is removed here.
    return r.mid(2);
}

QString Objets(TCustomElChar* ec)
{
    const QString l = ec->ListeEC();
    // An element with no object listed prints text 79 instead of a blank.
    return l.trimmed().isEmpty() ? T(79) : l;
}

QString TexteAbscisse(double x, bool fraction)
{
    // A fraction is printed as stored, with two decimals, its bracket closed inside the format. A
    // true length is divided by the length factor and takes the active decimals.
    if (fraction)
        return QStringLiteral("(") + T(74) + QString::asprintf(")=%4.2f", x);
    return QString::asprintf("=%10.*f", int(Dec(UUnites::guLongueur)), x / Fac(UUnites::guLongueur));
}

QString TexteAxeCharge(const TElCharBPM* e)
{
    // LettreAxe counts from 0, as Axe does; the letter is printed for a projected load only. A
    // kind that is none of the three falls to text 386.
    switch (e->GLP) {
    case UO_ElChar::glpGlobal:
        return T(88);
    case UO_ElChar::glpLocal:
        return T(89);
    case UO_ElChar::glpProjete:
        return T(90) + LettreAxe(e->Axe) + u' ';
    default:
        return T(386);
    }
}

void LignesChargeRepartie(const TElCharBPM* e, const QString& debut, bool ponctuelle)
{
    const double ff = UUnites::FacteurForce(), fl = UUnites::FacteurLongueur();
    // A point load is in force and moment. A distributed one is in force per length, and its
    // moment per length, force times length over length, reduces to a force: hence ff alone for
    // the second factor.
    const double f1 = ponctuelle ? ff : ff / fl, f2 = ponctuelle ? ff * fl : ff;
    QString row = debut;
    const bool uniforme = e->PRU == UO_ElChar::pruUniforme;
    // A uniform load counts as whole only when it runs from 0 to 1 in fractions. One given in true
    // lengths takes the detailed form even if it covers the whole bar.
    const bool partielle = uniforme && (e->AbsD != 0 || e->AbsF != 1 || !e->Frac);
    // The start is printed for point, linear and partial loads; a whole uniform load needs no
    // position.
    if (!uniforme || partielle)
        row += T(91) + TexteAbscisse(e->AbsD, e->Frac);
    if (partielle) {
        // A partial load fits on one row: start, width at the start, end, width at the end, then
        // the components. The end is also read as a fraction when FinDef is set, even if the start
        // is a true length.
        const qint32 d = Dec(UUnites::guLongueur);
        row += T(363, 2) + QString::asprintf("=%.*f", int(d), e->LrgBChD / fl) + T(92, 2) +
               TexteAbscisse(e->AbsF, e->Frac || e->FinDef) + T(363, 2) +
               QString::asprintf("=%.*f", int(d), e->LrgBChF / fl) + TexteComposantesForce(e->FD, f1, f2);
        LstCol(row);
        return;
    }
    row += TexteComposantesForce(e->FD, f1, f2);
    // A linear load takes two rows, the start values and then the end values, which come from FF.
    // The second row starts with a tab to fall under the same columns, and is written by the
    // common call below.
    if (e->PRU == UO_ElChar::pruLineaire) {
        LstCol(row);
        row = u'\t' + T(92) + TexteAbscisse(e->AbsF, e->Frac) + TexteComposantesForce(e->FF, f1, f2);
    }
    LstCol(row);
}

QString TexteGenreCharge(const TElCharBPM* e)
{
    if (e->PRU == UO_ElChar::pruPonctuel)
        return T(85);
    if (e->PRU == UO_ElChar::pruLineaire)
        return T(86);
    // The same condition as for a partial load in LignesChargeRepartie; the two have to change
    // together, or the wording would not fit the positions printed.
    if (e->AbsD != 0 || e->AbsF != 1 || !e->Frac)
        return T(362);
    return T(87);
}

} // namespace

void ListerChargeBarre(TElCharBPM* e, bool direct)
{
    // A dependent element is left out when the call comes from the listing of a case, which passes
    // true; a caller passing false gets it anyway.
    if (direct && e->ECdependant)
        return;
    const qint32 titre = e->TyCh == UO_ElChar::chPoutre ? 351 : e->TyCh == UO_ElChar::chMacroBarre ? 352 : 80;
    LstLig(T(titre) + Objets(e));
    // Each missing mark is replaced by blanks rather than dropped, to hold the place of the text
    // that follows.
    QString row = QStringLiteral("     ") + TexteGenreCharge(e) + TexteAxeCharge(e) +
                  (e->GLP == UO_ElChar::glpProjete ? T(332, 0, 1) : QStringLiteral("   ")) +
                  (e->Cef ? T(82, 0, 1) : QStringLiteral("      ")) + u'\t';
    LignesChargeRepartie(e, row, e->PRU == UO_ElChar::pruPonctuel);
}

// A zone load on walls, load planes (64) or mesh surfaces (128): heading, axis line, then the
// rows of its shape. The pieces it puts on bars are not load elements of their own: none listed.
void ListerZoneCharge(TElCharBPM* e)
{
    // Any other kind of load is ignored without a message.
    auto* z = dynamic_cast<TElCharPM*>(e);
    if (!z)
        return;
    using namespace UO_ElChar;
    // Mode 0 means a load on the whole object. It is treated as a surface load below and has no
    // outline to print.
    const bool entiere = z->modechrgt == 0;
    const qint32 titre = z->TyCh == chZoneMaillage ? 191 : (entiere ? 381 : 184);
    LstLig(T(titre) + Objets(e));
    const double ff = UUnites::FacteurForce(), fl = UUnites::FacteurLongueur();
    const bool surfacique = z->TyCh == chZoneMaillage || entiere || z->modechrgt == mcSurfacique;
    // Surface loads are divided by force over length squared, linear ones by force over length,
    // point ones by force. With ff = 1000 and fl = 0.01, a surface load is divided by 1000 /
    // 0.0001 = 10000000. The moments use the same factor times the length.
    const double f1 = surfacique ? ff / (fl * fl) : (z->modechrgt == mcLineaire ? ff / fl : ff);
    QString options;
    if (z->Frac && z->ParoiLin)
        options += T(74, 1);
    if (z->Suiveuse)
        options += T(390, 1);
    if (z->GLP == glpProjete)
        options += T(332, 1);
    LstCol(TexteAxeCharge(z) + options + u'\t' + TexteComposantesForce(z->FD, f1, f1 * fl));
    const qint32 d = Dec(UUnites::guLongueur);
    // Formats corner i, counted from 0, by its two coordinates in the plane of the zone, in the
    // active length unit.
    const auto point = [&](qint32 i) {
        const TV2R uv = z->COPAR.uvzone(i);
        return QString::asprintf("%.*f , %.*f", int(d), uv.x / fl, int(d), uv.y / fl);
    };
    if (z->TyCh == chZoneParoi && !entiere && !z->ParoiLin && z->modechrgt == mcSurfacique) {
        QString sommets = T(297, 5) + QStringLiteral(" : ");
        for (qint32 i = 0; i < z->nbptszone; ++i)
            sommets += point(i) + QStringLiteral(" ; ");
        LstLig(sommets);
        QString refs = T(298, 5, 1);
        // A constant load needs one reference point, a varying one three. The point numbers count
        // from 1, so 0 becomes -1 and is dropped by the range test, as is any number beyond the
        // outline.
        for (qint32 r = 1; r <= (z->EcpmConstant ? 1 : 3); ++r)
            if (const qint32 i = z->ixptscharge(r) - 1; i >= 0 && i < z->nbptszone)
                refs += point(i) + QString::asprintf(" : %.2f , ", z->COPAR.coefs(i));
        LstLig(refs);
        if (z->EcpmConstant)
            LstLig(T(299, 5));
    } else if (z->TyCh == chZoneParoi && !entiere && z->modechrgt == mcPonctuel) {
        if (z->ParoiLin) {
            // On a linear wall the values go in pairs, the abscissa at i and its coefficient at i
            // + 1, and the loop stops before an incomplete pair. A fraction is printed as stored;
            // a length is divided by fl. Only the first row carries the title.
            for (qint32 i = 0; i + 1 < z->nbptszone; i += 2) {
                const double x = z->COPAR.coefsParoiLin(i);
                LstColPlusTexte((i == 0 ? T(353, 5) : QString()) + u'\t' +
                                QString::asprintf("%.*f : %.2f", int(d), z->Frac ? x : x / fl,
                                                  z->COPAR.coefsParoiLin(i + 1)));
            }
        } else {
            LstLig(T(295, 5) + QStringLiteral("\t\t") + point(0) +
                   QString::asprintf(" : %.2f", z->COPAR.coefs(0)));
        }
    } else if (z->TyCh == chZoneParoi && !entiere && z->modechrgt == mcLineaire) {
        QString t = T(z->ParoiLin ? 354 : 296, 5);
        if (z->ParoiLin) {
            // The same pairs as for point loads, here joined on a single line.
            for (qint32 i = 0; i + 1 < z->nbptszone; i += 2) {
                const double x = z->COPAR.coefsParoiLin(i);
                t += QString::asprintf("%10.*f %6.2f , ", int(d), z->Frac ? x : x / fl,
                                       z->COPAR.coefsParoiLin(i + 1));
            }
        } else {
            t += QStringLiteral(" : ");
            for (qint32 i = 0; i < z->nbptszone; ++i)
                t += point(i) + QString::asprintf(" : %.2f , ", z->COPAR.coefs(i));
        }
        LstLig(t);
    } else if (z->dku != 0 || z->dkv != 0) {
        // The slope of the coefficient, in percent per length unit.
        LstLig(QString::asprintf(T(185).toUtf8().constData(), z->dku * fl * 100, z->dkv * fl * 100));
    }
    LstLigVide();
}

void ListerChargeElFi(TElCharBPM* e)
{
    LstLig(T(385) + Objets(e));
    const QString row = QStringLiteral("     ") + TexteAxeCharge(e) + u'\t';
    const double ff = UUnites::FacteurForce(), fl = UUnites::FacteurLongueur();
    if (e->GLP != UO_ElChar::glpHydrostatique) {
        // Loads of the other kinds end here, with their six components as columns.
        LstCol(row + TexteComposantesForce(e->FD, ff / fl, ff));
        return;
    }
    // A level-dependent pressure: FD(1) the level, FD(2) the unit weight.
    const QString f = NomUnite(UUnites::guForce) + u'/' + NomUnite(UUnites::guLongueur) + u'3';
    // The weight is in force per cubed length: with a force factor of 1000 and a length factor of
    // 1, 25000 prints as 25.
    const double poids = e->FD(2) / (UUnites::FacteurForce() / std::pow(fl, 3));
    // The plus sign is added for zero and above, since a negative level brings its own. The
    // arguments have to follow the markers of text 387 one by one, each number of decimals ahead
    // of its value.
    const QString t = QString::asprintf(T(387).toUtf8().constData(), e->FD(1) >= 0 ? "+" : "",
                                        int(Dec(UUnites::guLongueur)), e->FD(1) / fl,
                                        NomUnite(UUnites::guLongueur).toUtf8().constData(),
                                        int(Dec(UUnites::guMasse)), poids, f.toUtf8().constData());
    LstColPlusTexte(row + t);
}

void ListerCombinaison(TChrgt* cas)
{
    LstLigVide();
    TitreChargement(cas, 70);
    LstLig(TermesCombi(cas->Combi));
}

void ListerElementsCharge(TChrgt* cas, bool engendrees)
{
    (void)engendrees;
    LstLigVide();
    TitreChargement(cas, 75);
    LstTitresCol(QStringLiteral("\t\tF/d X\tF/d Y\tF/d Z\tM/r X\tM/r Y\tM/r Z"));
    const double ff = UUnites::FacteurForce(), fl = UUnites::FacteurLongueur();
    TTblOXQ* elts = cas->ChEltsChar.get();
    for (qint32 i = 0; elts && i < elts->Count(); ++i) {
        TestInterruption();
        auto* ec = dynamic_cast<TElChar*>(elts->Items(i));
        if (!ec)
            continue;
        // Null when the element is of another class. The branches that read its fields test it
        // first, so an element whose type and class disagree is passed over.
        auto* bpm = dynamic_cast<TElCharBPM*>(ec);
        switch (ec->TyCh) {
        case UO_ElChar::chNoeud:
        case UO_ElChar::chDeplacement: {
            auto* en = dynamic_cast<TElCharN*>(ec);
            if (!en)
                break;
            LstLig(T(76) + Objets(ec));
            // Forces and imposed displacements share one class and one field; only the type tells
            // which units apply, force and moment or length and angle.
            if (ec->TyCh == UO_ElChar::chNoeud)
                LstCol(T(77, 5) + u'\t' + TexteComposantesForce(en->F, ff, ff * fl));
            else
                LstCol(T(78, 5) + u'\t' + TexteComposantesDepl(en->F, fl, UUnites::FacteurAngle()));
            break;
        }
        case UO_ElChar::chBarre:
        case UO_ElChar::chPoutre:
        case UO_ElChar::chMacroBarre:
            if (bpm)
                ListerChargeBarre(bpm, true);
            break;
        case UO_ElChar::chPoidsPropre:
            if (!bpm)
                break;
            LstLig(T(282) + QStringLiteral(" : ") + Objets(ec));
            {
                QString r = T(81, 5) + LettreAxe(bpm->SensG);
                // A multiplier of 1 is not printed, and neither is the frame below when it is the
                // general one.
                if (bpm->CoMulG != 1)
                    r += QString::asprintf("  (x %6.2f )  ", bpm->CoMulG);
                if (bpm->Cef)
                    r += T(82, 0, 2);
                if (bpm->RepTravG && bpm->RepTravG != UO_Repere::RepereGeneral)
                    r += u'(' + T(329, 0, 1) + bpm->RepTravG->NomRep + u')';
                LstLig(r);
            }
            break;
        case UO_ElChar::chTemperature:
            if (!bpm)
                break;
            LstLig(T(282) + Objets(ec));
            if (bpm->DifTemp != 0)
                LstLig(T(83, 5) + QString::asprintf("=%6.1f °C", bpm->DifTemp));
            if (bpm->DifTempY != 0 || bpm->DifTempZ != 0)
                LstLig(T(409, 5)
                           .replace(QStringLiteral("%.2f"), QStringLiteral("%1"))
                           .arg(QString::asprintf("%.2f", bpm->DifTempY),
                                QString::asprintf("%.2f", bpm->DifTempZ)));
            break;
        case UO_ElChar::chPrecontrainte:
            if (!bpm)
                break;
            LstLig(T(80) + Objets(ec));
            LstLig(T(84, 5) + QString::asprintf("=%11.*f ", int(Dec(UUnites::guForce)), bpm->Prec / ff));
            break;
        case UO_ElChar::chMaillage:
            if (!bpm)
                break;
            LstLig(T(190) + Objets(ec));
            // The last argument is false, so the values are divided as distributed loads, whatever
            // the kind printed in the row.
            LignesChargeRepartie(bpm, QStringLiteral("     ") + TexteGenreCharge(bpm) + u'\t', false);
            break;
        case UO_ElChar::chElementsFinis:
            if (bpm)
                ListerChargeElFi(bpm);
            break;
        case UO_ElChar::chZoneParoi:
        case UO_ElChar::chZoneMaillage:
            if (bpm)
                ListerZoneCharge(bpm);
            break;
        default:
            // An unknown type is reported with its number rather than left out in silence.
            Uerr::SignalerErreur(103, QString(),
                                 QStringLiteral("liste des charges de type ") + QString::number(ec->TyCh));
        }
    }
}

void ListerCasDynamique(TChrgt* cas)
{
    LstLigVide();
    TitreChargement(cas, 197);
    LstUnites(LigneUnites({NomUnite(UUnites::guTemps), NomUnite(UUnites::guCycle)}));
    const double ft = Fac(UUnites::guTemps), fc = Fac(UUnites::guCycle);
    // The case stores step numbers; this turns one into a time in the active unit. The start, the
    // end, the combination range and the excitations below go through it.
    auto temps = [cas, ft](qint32 pdt) { return QString::asprintf("%.3f", cas->PasDeTemps2Temps(pdt) / ft); };
    LstLig(T(252, 0, 0, true));
    LstLig(T(253, 1, 1) + temps(cas->DynPasTempsDebCal));
    LstLig(T(254) + temps(cas->DynPasTempsFinCal));
    LstLig(T(255, 0, 0, true) + QString::asprintf("%.3f", cas->DynPasDeTemps / ft));
    // Three situations: an empty range or no vector, a single step, or a true range. Steps 10 to 9
    // are empty, 10 to 10 print one time, and 10 to 20 print both ends.
    if (cas->DynPasTempsFinCombi < cas->DynPasTempsDebCombi || cas->DynNbVecCombi <= 0)
        LstLig(T(256));
    else if (cas->DynPasTempsFinCombi == cas->DynPasTempsDebCombi)
        LstLig(T(257, 0, 0, true) + temps(cas->DynPasTempsDebCombi));
    else
        LstLig(T(258) + temps(cas->DynPasTempsDebCombi) + T(259) + temps(cas->DynPasTempsFinCombi));
    LstLig(T(260, 0, 0, true));
    // Carries a leading blank to follow a number directly; it is trimmed where the number's format
    // already ends with one.
    const QString unitef = u' ' + NomUnite(UUnites::guCycle);
    for (const TExcit& e : cas->DynExcitateurs) {
        TestInterruption();
        const QString nd = e.ChrgtExcit ? QString::number(e.ChrgtExcit->NuCCM()) : QString();
        switch (e.TypeExcit) {
        case 0:
            LstLig(T(261, 0, 0, true));
            LstLig(T(262, 1, 1) + nd);
            LstLig(T(263, 0, 0, true) + QString::asprintf("%.3f ", e.PulsationFreqDeb / fc) +
                   unitef.trimmed());
            // A varying frequency prints its final value and one of texts 266 to 268, picked by
            // the mode clamped to 0 to 2. The three texts have to stay consecutive and in the
            // order of the modes.
            if (e.PulsVar)
                LstLig(T(264) + QString::asprintf("%.3f", e.PulsationFreqFin / fc) + unitef + T(265) +
                       T(266 + std::clamp(e.PulsationModeVariationEff, 0, 2)));
            else
                LstLig(T(269, 3));
            LstLig(T(270, 0, 0, true) + QString::asprintf("%.3f", e.PulsationPhase / Fac(UUnites::guAngle)));
            break;
        case 1:
            LstLig(T(271, 0, 0, true));
            LstLig(T(272) + nd);
            LstLig(T(273, 0, 0, true));
            LstLig(T(274, 3, 0, true) + QString::asprintf("%.2f", e.CoefForceDeb));
            LstLig(T(275, 3, 0, true) + QString::asprintf("%.2f", e.CoefForceFin));
            break;
        // Takes every type other than 0 and 1, and prints a single coefficient where type 1 prints
        // a first and a last one.
        default:
            LstLig(T(319, 0, 0, true));
            LstLig(T(272) + nd);
            LstLig(T(273, 0, 0, true) + QString::asprintf("%.2f", e.CoefForceDeb));
            break;
        }
        LstLig(T(276, 0, 0, true));
        LstLig(T(277, 3) + temps(e.PasTempsDeb));
        LstLig(T(410, 3) + temps(e.PasTempsFin));
    }
}

void ListerCasSismique(TChrgt* cas)
{
    LstLigVide();
    TitreChargement(cas, 196);
    // A case without a mass matrix prints number 0.
    LstCol(T(247, 0, 0, true) + QString::number(cas->SisMatMasses ? cas->SisMatMasses->NumExOXQ : 0));
    LstCol(T(248, 0, 0, true) + LettreAxe(cas->SisDir0));
    LstCol(T(249) + QString::asprintf("%.2f", cas->SisQ));
    LstCol(T(250, 0, 0, true) + QString::asprintf("%.2f", cas->SisMassModMin));
}

namespace {

void ListerListeCombis(TReglesCombi* regles, qint32 n)
{
    Courant().Init(15, 95);
    Montrer([regles, n] {
        LstLigVide();
        LstTitre2(T(n));
        LstLigVide();
        LstLigGras(T(94));
        bool premier = true;
        // The combinations form a chained list, followed through chn until a null link.
        for (TCombiMaxi* c = regles->FListeCombisMaxi; c; c = c->chn) {
            TestInterruption();
            QStringList nums;
            // A row takes at most 32 case numbers, and null entries do not count towards them.
            for (const TChrgtCmb* s : c->CombiMaxiCh)
                if (s && nums.size() < 32)
                    nums << QString::number(s->ChrgtNum);
            // The first combination is set in with blanks; each later one starts with text 95
            // instead.
            LstLig((premier ? QStringLiteral("     ") : T(95)) + nums.join(QStringLiteral(" + ")));
            premier = false;
        }
    });
}

} // namespace

void ListerReglesCombi()
{
    // In mode 0 each rule set that has combinations gets its own block. Otherwise there is a
    // single set, followed by the names of the two displacement rules in force.
    if (UReglesCombiFR::ModeReglementCombi == 0) {
        for (TReglesCombiFR* j : UReglesCombiFR::JeuxReglesFR)
            if (j && j->FListeCombisMaxi)
                ListerListeCombis(j, 93);
    } else if (UCombinaisonsEC::ReglesCombi2 && UCombinaisonsEC::ReglesCombi2->FListeCombisMaxi) {
        ListerListeCombis(UCombinaisonsEC::ReglesCombi2, 393);
        Courant().Init(15, 95);
        Montrer([] {
            QString r;
            // The factor is left out when it is zero, and the line then starts with the rule
            // names.
            if (mvoANA_Charges::KDefMaxiDep != 0)
                r = QString::asprintf("k_def = %.2f, ", mvoANA_Charges::KDefMaxiDep);
            const TRegle* c = UCombinaisonsEC::RegleDeplEnVigueur();
            const TRegle* q = UCombinaisonsEC::RegleDeplQPEnVigueur();
            LstLig(r + QStringLiteral("Règle Caractéristique : ") + (c ? c->NomRegle : QString()) +
                   QStringLiteral(" Règle QP : ") + (q ? q->NomRegle : QString()));
        });
    }
    // The displacement checks are listed in both modes, after the combinations; without any, no
    // block is opened.
    if (UO_Noeud::ControlesDeplNoeuds.empty())
        return;
    Courant().Init(15, 95);
    Montrer([] {
        for (const TControlDeplNd& c : UO_Noeud::ControlesDeplNoeuds) {
            TestInterruption();
            // A check is relative only when both reference nodes are given. One alone leaves it in
            // the general frame, and the reference bar is then not printed either.
            const bool relatif = c.Nd1 && c.Nd2;
            QString r =
                QString::asprintf("nd. %d %s %s %s", int(c.Nd ? c.Nd->NuNdX() : 0), relatif ? "loc." : "gén.",
                                  c.DR12 == 2 ? "rot." : "dépl.", c.TxtComposantes.toUtf8().constData());
            if (relatif) {
                r += QStringLiteral(" (") + T(394) +
                     QString::asprintf(" %d %d", int(c.Nd1->NuNdX()), int(c.Nd2->NuNdX()));
                if (c.BarreRef)
                    r += u' ' + T(395) + u' ' + QString::number(c.BarreRef->NumExOXQ);
                r += u')';
            }
            // The same test as for the word printed above; it also makes the two limits come out
            // as rotations instead of lengths.
            const bool rot = c.DR12 == 2;
            QString lim = T(396);
            const QString a = MvoListG::FormatValeurUnite(rot, 0, 4, c.limites_def(1));
            const QString b = MvoListG::FormatValeurUnite(rot, 0, 4, c.limites_def(2));
            lim.replace(lim.indexOf(QStringLiteral("%s")), 2, a);
            lim.replace(lim.indexOf(QStringLiteral("%s")), 2, b);
            r += lim;
            if (auto* cas = dynamic_cast<TChrgt*>(c.CasCombiG2))
                r += QString::asprintf(T(397).toUtf8().constData(), 1.0, int(cas->NuCCM()),
                                       cas->NomAbrege().toUtf8().constData());
            LstLig(r);
        }
    });
}

void ListerCharges(bool engendrees)
{
    UUnites::ActiverUnitesRubrique(UUnites::ruCharges);
    Courant().Init(15, 95);
    // The title has a block of its own, so it is shown before the first case is read.
    Montrer([] {
        LstTitre1(T(96, 2));
        LstUnites(LigneUnites(
            {NomUnite(UUnites::guLongueur), NomUnite(UUnites::guForce), NomUnite(UUnites::guAngle)}));
    });
    for (qint32 i = 0; UO_Chrgt::Chargements && i < UO_Chrgt::Chargements->Count(); ++i) {
        TChrgt* cas = UO_Chrgt::Chargements->Items(i);
        TestInterruption();
        // Each case is a separate block: a stop in the middle of one clears its lines only, the
        // cases before it being already shown.
        Courant().Init(15, 95);
        Montrer([cas, engendrees] {
            // The kind decides the layout: 1 a combination, 10 load elements, 12 a dynamic case,
            // 13 a seismic one. Another kind writes no line.
            switch (cas->ChKC()) {
            case 1:
                ListerCombinaison(cas);
                break;
            case 10:
                ListerElementsCharge(cas, engendrees);
                break;
            case 12:
                ListerCasDynamique(cas);
                break;
            case 13:
                ListerCasSismique(cas);
                break;
            default:
                break;
            }
        });
    }
    ListerReglesCombi();
}

void ListerDonneesDynamiques()
{
    // Only study states 1 and 2 have dynamic data. State 2 changes the title and adds the seismic
    // parameters at the end.
    if (UGlobAnalyse::EtatEtude != 1 && UGlobAnalyse::EtatEtude != 2)
        return;
    const bool sismique = UGlobAnalyse::EtatEtude == 2;
    UUnites::ActiverUnitesRubrique(UUnites::ruDynamique);
    Courant().Init(0, 50);
    Montrer([sismique] {
        LstTitre1(T(sismique ? 227 : 228, 1));
        LstUnites(LigneUnites(
            {NomUnite(UUnites::guLongueur), NomUnite(UUnites::guMasse), NomUnite(UUnites::guAngle)}));
        LstLigVide();
        LstCol(T(229, 0, 0, true) + QString::number(UOptionsEtude::NbModes));
        QString amort;
        switch (UOptionsEtude::ModeAmortissement) {
        case 1:
            amort = T(231);
            break;
        case 2: {
            amort = T(301);
            const auto& t = UOptionsEtude::TableAmortissement;
            // From index 1 the table holds pairs, the rate at i and the frequency at i + 1; entry
            // 0 is not read. A rate of 0.05 followed by 3 prints 3.00 Hz and 5.0 %. An incomplete
            // last pair is left out.
            for (size_t i = 1; i + 1 < t.size(); i += 2)
                amort += QString::asprintf(" %.2f Hz %4.1f %%", t[i + 1], t[i] * 100);
            break;
        }
        default:
            amort = QString::asprintf(T(230).toUtf8().constData(), UOptionsEtude::ValeurAmortissement * 100);
            break;
        }
        LstCol(T(232, 0, 0, true) + amort);
        // The mass matrices come through an installed function; without one the list is empty and
        // only the general data are printed.
        const std::vector<TMatMasses*> defs =
            MVOCONS::FonctionMatricesMasses ? MVOCONS::FonctionMatricesMasses() : std::vector<TMatMasses*>{};
        // The first three components are masses and the last three masses times a length, so each
        // group has its own factor.
        const double fm = UUnites::FacteurMasse(), fml = fm * UUnites::FacteurLongueur();
        for (const TMatMasses* m : defs) {
            TestInterruption();
            LstLigVide();
            LstLigGras(T(233) + QString::number(m->NumExOXQ));
            LstCol(T(234, 0, 0, true) + LettreAxe(m->MMComposanteDesMasses0));
            LstCol(T(235, 0, 0, true));
            LstCol(TermesCombi(m->MMCombiMasses));
            // A matrix without imposed masses ends here, before the headings of that table.
            if (m->MMMassesImposees.empty())
                continue;
            LstCol(T(236, 0, 0, true));
            LstCol(T(237));
            LstCol(QStringLiteral("MsX\tMsY\tMsZ\tCMsX\tCMsY\tCMsZ"));
            for (const TMasseImposee& mi : m->MMMassesImposees) {
                // An axis counted from 1 makes this entry an instruction to ignore that direction,
                // with no masses to print; 0 or less means a true imposed mass.
                if (mi.AxeIgnore1 > 0) {
                    LstCol(T(238, 0, 0, true) + LettreAxe(mi.AxeIgnore1 - 1));
                    continue;
                }
                LstCol(T(76, 0, 0, true) + mi.LNds);
                LstCol(T(240) + u'\t' + TexteComposantes(mi.MasseI, Dec(UUnites::guMasse), fm, fml));
            }
        }
        if (sismique) {
            const auto& p = UOptionsEtude::ParametresSismiques;
            LstLigGras(T(241));
            LstCol(T(359) + QString::number(p.ZS));
            // An acceleration is length over time squared, so dividing by its unit means
            // multiplying by the time factor squared and dividing by the length factor. With
            // factors 1 for time and 0.01 for length, 3 becomes 300.
            LstCol(T(242) +
                   FormatIngenieur(3, p.AN * UUnites::FacteurTemps() * UUnites::FacteurTemps() /
                                          UUnites::FacteurLongueur()) +
                   u' ' + NomUnite(UUnites::guLongueur) + u'/' + NomUnite(UUnites::guTemps) +
                   QStringLiteral("²"));
            LstCol(T(243) + QString::asprintf("%.1f", p.TAU));
            // The index is clamped to 0 to 4, so the class printed runs from S0 to S4.
            LstCol(T(244) + u'S' + QString::number(std::clamp(p.GEOL, 0, 4)));
            LstCol(T(245) + LettreAxe(p.AXEG));
            static const char* const combis[3] = {"SRSS", "CQC", "ADD"};
            // The index is clamped because it reads a table of three names: -1 gives SRSS and 7
            // gives ADD.
            LstCol(T(246) + QString::fromLatin1(combis[std::clamp(p.COMBIREP, 0, 2)]));
            LstCol(T(251, 0, 0, true) +
                   (p.TYPESPECTRE == 0 ? QStringLiteral("Dimensionnement") : QStringLiteral("Elastique")));
        }
    });
}

void ListerToutesDonnees(bool engendrees)
{
    // The sections called with false leave no heading when they have nothing to list. An exception
    // from one of them, such as the stop request, ends the whole sequence.
    ListerOptions();
    ListerGroupes();
    ListerNoeuds();
    ListerBarres(false);
    ListerMateriaux();
    ListerTypesBarres(false);
    ListerLiaisons();
    ListerParois(false);
    ListerMaillages(false);
    ListerElementsFinisDeclares(false);
    ListerCharges(engendrees);
    ListerDonneesDynamiques();
}

void DemarrerModule()
{
    // Without a hook the types are listed with no image, until one is installed again. The folder
    // and the link prefix go back to empty as well, so the default folders apply.
    ProcDessinerSection = {};
    DossierImagesSections.clear();
    LienImagesSections.clear();
}

void ArreterModule()
{
    ProcDessinerSection = {};
    DossierImagesSections.clear();
    LienImagesSections.clear();
}

} // namespace Ulistages

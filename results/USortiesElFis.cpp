/*
 * Writes the stress table of the finite elements on the shared listing. ListerElFis asks for the
 * choices, activates the stress units, writes the headings, then walks either the typed element
 * numbers or the current elements. Each object goes to ListerElFi, which adds one row per solved
 * case that is listable and has results. Both read the shared Choix, so the installed window or
 * DefinirCtrSortiesElFis has to set it before the walk starts. The stop test comes before each
 * element and the progress moves after it.
 */
#include "results/USortiesElFis.h"

#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "results/USortiesBarres.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

using namespace UListeurXQ;
using USelLangue::TexteNdC;

using namespace KQZR::UtilsVect;
using UUnites::TUniteCourante;

namespace USortiesElFis {

TChoixSortiesElFis Choix;
std::function<bool(TChoixSortiesElFis&)> ProcChoisirSortiesElFis;

namespace {

// Indexed by CtrPosiZ + 1, so the order has to stay bottom, middle, top: -1 reads entry 0 and 1
// reads entry 2.
const QString TextesPosition[3] = {QStringLiteral("sur la face inférieure (z<0)"),
                                   QStringLiteral("dans le plan moyen"),
                                   QStringLiteral("sur la face supérieure (z>0)")};
const QString TextesRepere[2] = {QStringLiteral("de l'élément"), QStringLiteral("du maillage")};

} // namespace

bool ChoisirSortiesElFis()
{
    // With no window installed the answer is yes and Choix keeps its values, so the listing also
    // runs without an interface.
    return ProcChoisirSortiesElFis ? ProcChoisirSortiesElFis(Choix) : true;
}

void DefinirCtrSortiesElFis(qint32 xyOuPrincipales, qint32 position, qint32 repere)
{
    Choix.CtrXYPP0 = xyOuPrincipales;
    // Only the position is clamped here: 5 becomes 1 and -3 becomes -1.
    Choix.CtrPosiZ = qBound(-1, position, 1);
    Choix.CtrRep = repere;
}

void ListerElFi(TObjXQ* objet)
{
    // A null pointer or another kind of object gives null here, so callers can pass what they
    // found without testing it.
    auto* e = dynamic_cast<TElFi*>(objet);
    if (!e)
        return;
    // The code has to agree with the column titles chosen in ListerElFis from the same CtrXYPP0
    // test: 16 goes with the principal stresses, 1 with the stresses in axes.
    const qint32 code = Choix.CtrXYPP0 == 1 ? 16 : 1;
    for (TChrgt* ch : UO_Chrgt::CasResolus) {
        if (!ch || !ch->ChListable || ch->IxResul1 <= 0)
            continue;
        QString ligne = QStringLiteral("ef ") + QString::number(e->NumExOXQ) +
                        QString::asprintf("\t%d : ", ch->NumExOXQ) + ch->NomChrgt() + u'\t';
        // TxtCtr is given neither the case nor the position, so the extraction for this case has
        // to come just before it.
        e->ExtraireContrainte(Choix.CtrPosiZ, code, 0, ch);
        ligne += e->TxtCtr(u'\t', false);
        LstCol(ligne);
    }
}

void ListerElFis()
{
    if (!ChoisirSortiesElFis())
        return;
    TListeur& listeur = Courant();
    listeur.Init(29, 95);
    LstTitre1(TexteNdC(347, 0, 0, false));
    // Activated before the unit names are read below, so that the heading names the stress units.
    UUnites::ActiverUnitesRubrique(UUnites::ruContraintes);
    const auto& u = UUnites::UnitesCourantes.Grandeurs;
    LstUnites(QStringLiteral(" ( ") + TexteNdC(1, 0, 0, false) + QStringLiteral(" : ") +
              u[UUnites::guContrainte].Nom + QStringLiteral(" , ") + u[UUnites::guAngle].Nom +
              QStringLiteral(" )"));
    LstLigVide();
    // The text carries two C-style markers, filled in order.
    QString ligne = TexteNdC(348, 0, 0, false);
    // Each pass fills the first marker still present: the position goes in first, then the frame.
    // A text with a single marker takes the position only.
    for (const QString& mot :
         {TextesPosition[qBound(0, Choix.CtrPosiZ + 1, 2)], TextesRepere[qBound(0, Choix.CtrRep, 1)]})
        if (const qint32 i = qint32(ligne.indexOf(QStringLiteral("%s"))); i >= 0)
            ligne.replace(i, 2, mot);
    LstLig(ligne);
    LstTitresCol(TexteNdC(349, 0, 0, false) +
                 (Choix.CtrXYPP0 == 1 ? QStringLiteral("\tsigI\tsigII\tsigIII\ttetaX\ttetaY\ttetaZ")
                                      : QStringLiteral("\tsigXX\tsigYY\tsigZZ\ttauXY\ttauYZ\ttauZX")));
    LstLigVide();
    USortiesBarres::TProgressionListage& p = USortiesBarres::ProgressionCourante();
    try {
        if (!Choix.ListeNums.trimmed().isEmpty()) {
            TListeSel sel(2);
            sel.Init(Choix.ListeNums.trimmed(), nullptr);
            p.Ouvrir(QStringLiteral("résultats par elt.fini"), sel.Taille());
            qint32 n = 0, k = 0;
            while (sel.LireNumeroSuivant(n, false)) {
                MvoListG::TestInterruption();
                ListerElFi(UEltsGlb::TrouverElement(n));
                // A cancel leaves the loop normally, so the rows written so far are still shown
                // after the try block.
                if (!p.Avancer(++k))
                    break;
            }
        } else {
            TElements* t = UO_Elts::ElementsCourants;
            const qint32 n = t ? t->Count() : 0;
            p.Ouvrir(QStringLiteral("résultats par elt.fini"), n);
            for (qint32 i = 0; i < n; ++i) {
                MvoListG::TestInterruption();
                ListerElFi(t->Items(i));
                if (!p.Avancer(i + 1))
                    break;
            }
        }
    } catch (...) {
        // The progress is closed and the rows are shown before the exception goes on, so a stopped
        // listing keeps what it had.
        p.Fermer();
        listeur.Afficher();
        throw;
    }
    p.Fermer();
    listeur.Afficher();
}

void DemarrerModule()
{
    Choix = TChoixSortiesElFis{};
    ProcChoisirSortiesElFis = nullptr;
}

void ArreterModule()
{
    ProcChoisirSortiesElFis = nullptr;
}

} // namespace USortiesElFis

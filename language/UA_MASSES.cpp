/*
 * Reads the mass commands in two stages. During the reading, a MATMASSES line creates a set and
 * the MI or IGNORE lines that follow are only kept as text for that latest set. FinaliserMasses
 * then parses the kept texts, as the load cases they name must exist by then, and reports errors
 * at the line they came from. MatricesMasses and LignesSets grow together, one entry per set, and
 * are emptied together at the start and end of an analysis.
 */
#include "language/UA_MASSES.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_Groupe.h"
#include "model/UO_MASSES.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <utility>

namespace UA_MASSES {

TVector MatricesMasses;
qint32 NbMatricesMasses;
// The set that MI and IGNORE lines attach to: the last one created, null before the first
// MATMASSES line.
TMatMasses* MatMassesCourante;
// Sum of MMNbrVPextraits over the sets read so far.
qint32 NbVPExtraitsTotal;

namespace {

constexpr qint32 CodeIGNORE = 213;
constexpr qint32 CodeTX = 330;
constexpr qint32 CodeRZ = 335;
constexpr qint32 CodeMATMASSES = 908;
constexpr qint32 CodeMI = 1066;

const QString PrefixeMI = QStringLiteral("MASSES :  commande MI ");

// Where each set's lines stand in the text, so that the errors of the finalisation name them.
struct TLignesSet
{
    qint32 LigneMM = 0;
    QString TexteMM;
    std::vector<std::pair<qint32, QString>> LignesMI;
};
// Entry i - 1 belongs to set i of MatricesMasses, which counts from 1.
std::vector<TLignesSet> LignesSets;

// While it lives, the analysis errors name that line of the text.
class TPositionForcee
{
public:
    // The line number and text are copied into the function, but lecteur is kept as a bare pointer
    // and must outlive this object. With a null reader the column reported is 1.
    TPositionForcee(qint32 ligne1, const QString& texte, const TAnalFic* lecteur)
        : FAncienne(Uerr::FonctionPositionLecteur)
    {
        Uerr::FonctionPositionLecteur = [ligne1, texte, lecteur](Uerr::TPositionLecteur& p) {
            p.LigneEnCours1 = ligne1;
            p.PCar = lecteur ? lecteur->PC() : 1;
            p.Li = texte;
            return true;
        };
    }
    // Runs also when an exception leaves the scope, so a failed line does not leave its position
    // behind for later errors. Nested objects restore in reverse order.
    ~TPositionForcee() { Uerr::FonctionPositionLecteur = std::move(FAncienne); }
    TPositionForcee(const TPositionForcee&) = delete;
    TPositionForcee& operator=(const TPositionForcee&) = delete;

private:
    Uerr::TFonctionPositionLecteur FAncienne;
};

// Component 1..6 is a degree of freedom of the structure kind (plane Y: TX TY RZ; plane Z: TX TZ
// RY; space: all).
bool ComposanteDuType(qint32 c)
{
    switch (UOptionsEtude::TypeStructure) {
    case 1:
        return c == 1 || c == 2 || c == 6;
    case 2:
        return c == 1 || c == 3 || c == 5;
    default:
        return c >= 1 && c <= 6;
    }
}

void AjouterSet(TMatMasses* mm)
{
    if (!MatricesMasses.VcRc)
        UMatriceFortran2::CreerVecteur(MatricesMasses, QStringLiteral("VecMatMasses"),
                                       UMatriceFortran2::tmPtrEnreg, 10);
    // Grows in steps of 10 before the count goes up: with 10 places and 10 sets, the eleventh set
    // first enlarges the vector to 20, then takes position 11.
    if (NbMatricesMasses >= MatricesMasses.sizvec)
        UMatriceFortran2::RedimVecteur(MatricesMasses, MatricesMasses.sizvec + 10);
    ++NbMatricesMasses;
    *UMatriceFortran2::PElemVecP(MatricesMasses, NbMatricesMasses) = mm;
}

void LireMatMasses(TAnalFic& l)
{
    qint32 n = 0;
    if (!l.LireNbr(n, true))
        Uerr::SignalerErreur(34);
    // In this study state a single set is allowed, so a second MATMASSES line is refused.
    if (UOptionsEtude::EtatEtude == 1 && NbMatricesMasses >= 1)
        Uerr::SignalerErreur(175);
    const qint32 axe = l.LireMotReserve();
    if (axe != CodesMots::CodeX && axe != CodesMots::CodeY && axe != CodesMots::CodeZ)
        Uerr::SignalerErreur(9, QStringLiteral("axe X,Y,Z attendu"));
    // In a plane problem only X or the vertical axis of that plane makes sense: Z for structure
    // type 2, otherwise Y.
    if (UOptionsEtude::ProblemePlan && axe != CodesMots::CodeX) {
        const bool zVertical = UOptionsEtude::TypeStructure == 2;
        const qint32 verticale = zVertical ? CodesMots::CodeZ : CodesMots::CodeY;
        if (axe != verticale)
            Uerr::SignalerErreur(36, QString(),
                                 QStringLiteral("l'axe doit être X ou ") +
                                     (zVertical ? QStringLiteral("Z") : QStringLiteral("Y")));
    }
    TMatMasses* mm = TMatMasses::Create();
    mm->NumExOXQ = n;
    // Read before AjouterSet, while NbMatricesMasses still designates the previous set. For the
    // first set the index is 0 and the result null.
    const TMatMasses* precedente = MatMassesNum(NbMatricesMasses);
    mm->MMIndexVPextrait0 = precedente ? precedente->MMIndexVPextrait0 + precedente->MMNbrVPextraits : 0;
    // The sets occupy consecutive ranges of extracted modes: with NbModes at 5, the first three
    // sets start at 0, 5 and 10.
    mm->MMNbrVPextraits = UOptionsEtude::NbModes;
    NbVPExtraitsTotal += mm->MMNbrVPextraits;
    // Counts from 0 (X gives 0), whereas AxeIgnore1 in LireMasseImposee counts from 1.
    mm->MMComposanteDesMasses0 = axe - CodesMots::CodeX;
    // Kept as text for now; FinaliserSet converts it and checks the load cases.
    mm->TxtCombiMasses = l.LireFinLigne(true).trimmed();
    AjouterSet(mm);
    MatMassesCourante = mm;
    TLignesSet lignes;
    lignes.LigneMM = l.LigneEnCours1();
    lignes.TexteMM = l.Li;
    LignesSets.push_back(std::move(lignes));
}

// The combination text as "case TAB factor" pairs for TCombi::ReadFromStr.
QString PairesCombinaison(const QString& texte)
{
    TAnalFic l = TAnalFic::InitStr(texte);
    QStringList paires;
    // Each load case must be followed by its factor: "1 1 2 0.5" gives 1, 1, 2 and 0.5 separated
    // by tabs. An empty text gives an empty result.
    for (l.SautBlancs(); !l.FinLigne(); l.SautBlancs()) {
        qint32 cas = 0;
        if (!l.LireNbr(cas, false))
            Uerr::SignalerErreur(9, QStringLiteral("MASSES : "));
        if (!UO_Chrgt::TrouverChrgt(cas, 0))
            Uerr::SignalerErreur(41, QStringLiteral("MASSES :  chargt ") + QString::number(cas) +
                                         QStringLiteral(" : "));
        double facteur = 0;
        if (!l.LireNbr(facteur, false))
            Uerr::SignalerErreur(9, QStringLiteral("MASSES : "));
        // 17 significant digits let the factor return to exactly the same double when read back.
        paires << QString::number(cas) + QLatin1Char('\t') + QString::number(facteur, 'g', 17);
    }
    return paires.join(QLatin1Char('\t'));
}

TMasseImposee LireMasseImposee(const QString& ligne)
{
    TAnalFic l = TAnalFic::InitStr(ligne);
    TMasseImposee mi;
    mi.cde = l.LireMotReserve();
    if (mi.cde == CodeIGNORE) {
        const qint32 axe = l.LireMotReserve();
        // X, Y, Z give 1, 2, 3. Any other word falls outside that range, and an axis the structure
        // type does not have is refused too.
        const qint32 c = axe - CodesMots::CodeX + 1;
        if (c < 1 || c > 3 || !ComposanteDuType(c))
            Uerr::SignalerErreur(2);
        mi.AxeIgnore1 = c;
        // An IGNORE line carries only its axis: no nodes and no masses are filled in.
        return mi;
    }
    const QString liste = l.LireListe();
    KQZR::Utils::ArrayOfInteger numeros;
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(false, liste, 1, numeros, nullptr);
    mi.LNds = UO_Groupe::ListeEntiersEnTexte(numeros, QLatin1Char(','));
    for (l.SautBlancs(); !l.FinLigne(); l.SautBlancs()) {
        const qint32 mot = l.LireMotReserve();
        // The word gives the component from 1: TY, 331, gives 2 and RZ, 335, gives 6. In a plane
        // structure of type 1, RX gives 4 and is refused.
        const qint32 c = mot - CodeTX + 1;
        if (mot < CodeTX || mot > CodeRZ || !ComposanteDuType(c))
            Uerr::SignalerErreur(36, PrefixeMI, ligne);
        double m = 0;
        if (!l.LireNbr(m, false))
            Uerr::SignalerErreur(9, PrefixeMI);
        m *= UUnites::FacteurMasse();
        if (c > 3)
            m *= UUnites::FacteurLongueur();
        // A component given twice on the line keeps its last value.
        mi.MasseI(c) = m;
        mi.CompI(c) = true;
    }
    return mi;
}

void FinaliserSet(TMatMasses& mm, const TLignesSet& lignes)
{
    // 1-2.
    {
        // Covers the combination steps only, so their errors point to the MATMASSES line; each
        // mass line below gets its own position.
        TPositionForcee garde(lignes.LigneMM, lignes.TexteMM, nullptr);
        const QString paires = PairesCombinaison(mm.TxtCombiMasses);
        // The set owns its combination, so the old one is freed before being replaced; deleting
        // null does nothing.
        delete mm.MMCombiMasses;
        mm.MMCombiMasses = new TCombi(nullptr);
        mm.MMCombiMasses->ReadFromStr(paires);
        // The check comes before the vector is computed, so a combination with load cases unfit
        // for masses goes no further.
        if (!mm.MMCombiMasses->CheckCmbMassable())
            Uerr::LeverErreurAnalyse(
                QStringLiteral("chargement de masses incorrect : certains chargements (t°, etc) "
                               "sont incompatibles avec un cas \"masse\""));
        mm.MMCombiMasses->CalVecCombi();
        // The text is used up here, so a set is meant to be finalised once per reading.
        mm.TxtCombiMasses.clear();
    }
    // 3.
    mm.MMMassesImposees.clear();
    for (const auto& [ligne1, texte] : lignes.LignesMI) {
        TPositionForcee garde(ligne1, texte, nullptr);
        mm.MMMassesImposees.push_back(LireMasseImposee(texte));
    }
    // 4.
    mm.MassesImposees.clear();
}

} // namespace

void InitialiserMasses()
{
    // Frees what an earlier analysis may have left before creating an empty vector of 10 places.
    UMatriceFortran2::LibererVecteur(MatricesMasses);
    UMatriceFortran2::CreerVecteur(MatricesMasses, QStringLiteral("VecMatMasses"),
                                   UMatriceFortran2::tmPtrEnreg, 10);
    NbMatricesMasses = 0;
    MatMassesCourante = nullptr;
    NbVPExtraitsTotal = 0;
    LignesSets.clear();
}

void LibererMasses()
{
    UMatriceFortran2::LibererVecteur(MatricesMasses);
    // With the count at 0, MatMassesNum returns null for any index.
    NbMatricesMasses = 0;
    MatMassesCourante = nullptr;
    NbVPExtraitsTotal = 0;
    LignesSets.clear();
}

void LireCommandeMasses()
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    if (code == CodeMATMASSES) {
        LireMatMasses(l);
        return;
    }
    // An MI or IGNORE line before any MATMASSES line has no set to join and ends in error 13.
    if ((code == CodeMI || code == CodeIGNORE) && MatMassesCourante && !LignesSets.empty()) {
        // Goes back to the start of the command so that the kept text includes its first word,
        // which LireMasseImposee reads again to tell MI from IGNORE.
        l.PCar = p0;
        const QString ligne = l.LireFinLigne(true).trimmed();
        MatMassesCourante->MassesImposees += ligne + QStringLiteral("\r\n");
        LignesSets.back().LignesMI.emplace_back(l.LigneEnCours1(), ligne);
        return;
    }
    Uerr::SignalerErreur(13);
}

void FinaliserMasses()
{
    // The size test keeps the access to LignesSets in range, and a null set is passed over.
    for (qint32 i = 1; i <= NbMatricesMasses; ++i)
        if (TMatMasses* mm = MatMassesNum(i); mm && size_t(i) <= LignesSets.size())
            FinaliserSet(*mm, LignesSets[size_t(i - 1)]);
}

TMatMasses* MatMassesNum(qint32 i)
{
    // Index 0 is an ordinary call here: LireMatMasses makes it for the first set and counts on
    // null.
    if (i < 1 || i > NbMatricesMasses || !MatricesMasses.VcRc)
        return nullptr;
    return static_cast<TMatMasses*>(*UMatriceFortran2::PElemVecP(MatricesMasses, i));
}

// Searches by the number written in the text, not by position; if two sets share a number, the
// first one read is returned.
TMatMasses* MatMassesDeNumero(qint32 n)
{
    for (qint32 i = 1; i <= NbMatricesMasses; ++i)
        if (TMatMasses* mm = MatMassesNum(i); mm && mm->NumExOXQ == n)
            return mm;
    return nullptr;
}

std::vector<TMatMasses*> ListeMatricesMasses()
{
    std::vector<TMatMasses*> r;
    for (qint32 i = 1; i <= NbMatricesMasses; ++i)
        r.push_back(MatMassesNum(i));
    return r;
}

void DemarrerModule()
{
    // Overwrites the vector without freeing it, as nothing has been read yet when the module
    // starts.
    MatricesMasses = TVector();
    NbMatricesMasses = 0;
    MatMassesCourante = nullptr;
    NbVPExtraitsTotal = 0;
    LignesSets.clear();
    mvoANA::AnalyserLigneMasses = LireCommandeMasses;
    mvoANA::FinaliserMasses = FinaliserMasses;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserMasses"), InitialiserMasses);
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererMasses"), LibererMasses);
}

void ArreterModule()
{
    LibererMasses();
    mvoANA::AnalyserLigneMasses = nullptr;
    mvoANA::FinaliserMasses = nullptr;
    // The step names must match those of DemarrerModule for the empty functions to take the place
    // of its own.
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserMasses"), {});
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererMasses"), {});
}

} // namespace UA_MASSES

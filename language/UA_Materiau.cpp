/*
 * Keeps the two sets of materials of an analysis, a library and an embedded set, and runs the
 * commands that choose or define a material. A name is looked up in the embedded set first; a find
 * in the library is copied across, so the model points at embedded materials and the library can
 * be emptied or read again without touching them. Choosing a material makes it current and records
 * it once in the list of those used. The sets must exist before the commands and lists run, so
 * DemarrerModule comes first. An analysis then starts with ChargerMateriaux and ends with
 * ViderMateriaux, after which pointers to embedded materials are dead.
 */
#include "language/UA_Materiau.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "model/UFichierMateriaux.h"
#include "model/UO_Materiau.h"
#include "model/UReglesCombiFR.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace KQZR::StringUtils;

namespace UA_Materiau {

TFichierMateriaux* FichierMateriaux = nullptr;
TFichierMateriaux* MateriauxDuProbleme = nullptr;
TMateriau* MateriauCourant = nullptr;
std::vector<TMatOXQ*> MateriauxModele;

namespace {

using namespace CodesMots;

constexpr qint32 CodeCARMAT = 214;

const QString SectionMateriaux = QStringLiteral("MATERIAUX");
// Written by EnregistrerMateriauxIncorpores and compared by ChargerMateriauxIncorpores. With
// another value here, sections already stored would be reported as too old and not loaded.
const QString MarqueVersion = QStringLiteral("*01");

// Embedded materials that a later definition put out of the set while the model already used
// them: kept alive until the set is emptied, so that no bar, type or list points at a freed one.
std::vector<TMateriau*> MateriauxRemplaces;

void LibererMateriauxModele()
{
    // MateriauCourant is left as it is: a caller that also empties the embedded set must clear it,
    // as ViderIncorpores does.
    for (TMatOXQ* m : MateriauxModele)
        m->Free_();
    MateriauxModele.clear();
}

bool UtiliseParLeModele(const TMateriau* materiau)
{
    // Compared by address, not by name: another material of the same name does not count as used.
    return materiau == MateriauCourant ||
           std::any_of(MateriauxModele.begin(), MateriauxModele.end(),
                       [materiau](const TMatOXQ* m) { return m->MatF == materiau; });
}

// The embedded set emptied, with everything that points into it.
void ViderIncorpores()
{
    // What points at the materials goes before the materials themselves.
    MateriauCourant = nullptr;
    LibererMateriauxModele();
    for (TMateriau* m : MateriauxRemplaces)
        delete m;
    MateriauxRemplaces.clear();
    // The test lets ArreterModule run a second time, or before any start, without harm.
    if (MateriauxDuProbleme)
        MateriauxDuProbleme->Clear();
}

// The type a regulation of that name has (the rule of TReglementMateriau).
qint32 TypeDuNomReglement(const QString& nom)
{
    // A temporary regulation is built just to read the type its constructor gives it.
    return TReglementMateriau(nom).TypeReglt;
}

// "_" and the French regulations of the code table need no library to be created.
bool ReglementDeLaTable(const QString& nom)
{
    return nom == QLatin1String("_") ||
           (UReglesCombiFR::CodeReglementCombi(nom) != 0 && TypeDuNomReglement(nom) == -1);
}

// Finds or makes the regulation in the embedded set, puts out the material that holds the same
// name and regulation type, then adds the new one. Without copier the set takes the very object
// passed, so a library material must come with copier true.
void Incorporer(TMateriau*& materiau, const QString& nomReglement, bool copier, bool sansAvertir)
{
    TFichierMateriaux& inc = *MateriauxDuProbleme;
    const QString nom = nomReglement.left(8);
    // Three sources in turn: the embedded set, a copy of the library's regulation, a new one. The
    // copy matters because the library is emptied on its own by ViderFichierMateriaux, and
    // embedded materials must not point into it.
    TReglementMateriau* reglement = inc.NomRgl2Rgl(nom);
    bool inconnu = false;
    if (!reglement) {
        const TReglementMateriau* source = FichierMateriaux->NomRgl2Rgl(nom);
        if (source) {
            reglement = source->CreateCopy();
            inc.RgltsCal.push_back(reglement);
        } else {
            inconnu = !sansAvertir;
            reglement = inc.CreerReglement(nom);
        }
    }
    // One material of a name per regulation type.
    for (qsizetype i = qsizetype(inc.Matx.size()) - 1; i >= 0; --i) {
        // The walk goes from the end because a removal shifts the entries behind it: with entry 2
        // of 0 to 4 taken out, 3 and 4 move down, both already examined, and the walk goes on at
        // 1.
        TMateriau* m = inc.Matx[size_t(i)];
        // The source itself is passed over: removed here, it could no longer be copied below.
        if (m == materiau || m->NomMateriau != materiau->NomMateriau || !m->RegltMateriau ||
            m->RegltMateriau->TypeReglt != reglement->TypeReglt)
            continue;
        if (UtiliseParLeModele(m)) {
            inc.Matx.erase(inc.Matx.begin() + i);
            MateriauxRemplaces.push_back(m);
        } else {
            inc.SupprimerMat(m);
        }
    }
    TMateriau* ajoute = materiau;
    if (copier)
        materiau->CreateCopy(ajoute);
    // Replaces the regulation the material came with, which for a copy is the library's, by the
    // embedded one found above.
    ajoute->RegltMateriau = reglement;
    ajoute->CodeReglement = reglement->codeReglementCalcul;
    // Added as AjouterMat numbers, without its test: that one also refuses the name when a
    // material of type 0 holds it, which may stay beside a material of another type.
    ajoute->ixmat0 = inc.ixlibre0++;
    inc.Matx.push_back(ajoute);
    materiau = ajoute;
    // Last: the message output may stop the reading, and the material belongs to the set by now.
    if (inconnu)
        Uerr::SignalerErreur(30086, nom);
}

void AnalyserMAT(TAnalFic& lecteur)
{
    const QString nom = lecteur.LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(23);
    // The result is dropped: what counts here is that the material becomes current.
    TrouverMateriau(nom, TypeRegltPrefere(), true);
}

void AnalyserCARMAT(TAnalFic& lecteur)
{
    // Under the Eurocodes (mode 1) the command is refused before anything is read.
    if (UReglesCombiFR::ModeReglementCombi == 1)
        Uerr::SignalerErreur(188);
    const QString nom = lecteur.LireNom().left(16);
    if (nom.isEmpty())
        Uerr::SignalerErreur(23);
    MVOANA_G::TTamponReels communes;
    MVOANA_G::LireReelsSignes(lecteur, communes, 2, QStringLiteral("AABB"), 4);
    MVOANA_G::TTamponReels contraintes;
    MVOANA_G::LireReelsSignes(lecteur, contraintes, 0, QStringLiteral("BBBBBBBB"), 8);
    QString nomReglement = lecteur.LireNom().left(8);
    // With no name given, "_" is used, which ReglementDeLaTable accepts, so that no warning 30086
    // follows.
    if (nomReglement.isEmpty())
        nomReglement = QStringLiteral("_");

    // A name defined twice by CARMAT for one type of regulation.
    const qint32 type = TypeDuNomReglement(nomReglement);
    // Only a material that itself carries defcarmat blocks the name. One of the same name and type
    // that came another way is put out by Incorporer instead. The test comes before the creation,
    // so there is nothing to free on error.
    for (const TMateriau* m : MateriauxDuProbleme->Matx)
        if (m->defcarmat && m->NomMateriau == nom && m->RegltMateriau && m->RegltMateriau->TypeReglt == type)
            Uerr::SignalerErreur(7, QStringLiteral("matériau ") + nom);

    QString vide;
    TMateriau* materiau = TMateriau::Create<TMateriauFR>(nullptr, vide);
    auto* fr = static_cast<TMateriauFR*>(materiau);
    // The moduli share the factor of the stresses, being stresses too; the dilation coefficient is
    // taken as written.
    const double contrainte = UUnites::FacteurContrainte();
    fr->NomMateriau = nom;
    fr->ModuleE = communes[0] * contrainte;
    fr->ModuleG = communes[1] * contrainte;
    fr->MasseVol = communes[2] * UUnites::FacteurMasse();
    fr->CoefDilTh = communes[3];
    // The first four stresses read are the ELS values and the last four the ELU ones: value 5,
    // counted from 0, goes to SigmaELU[1].
    for (size_t i = 0; i < 4; ++i) {
        fr->SigmaELS[i] = contraintes[i] * contrainte;
        fr->SigmaELU[i] = contraintes[i + 4] * contrainte;
    }
    // A value finite as written may overflow in the calculation's units.
    bool finis = std::isfinite(fr->ModuleE) && std::isfinite(fr->ModuleG) && std::isfinite(fr->MasseVol) &&
                 std::isfinite(fr->CoefDilTh);
    for (size_t i = 0; i < 4; ++i)
        finis = finis && std::isfinite(fr->SigmaELS[i]) && std::isfinite(fr->SigmaELU[i]);
    if (!finis) {
        // The material belongs to no set yet, so it is freed before the error ends the command.
        delete materiau;
        Uerr::SignalerErreur(2, QString(), QStringLiteral("valeur non finie dans les unités du calcul"));
    }
    fr->CalculerNu();
    // The CRC is taken from the text and the text from the fields, so this order holds: a field
    // written later would leave both out of step.
    fr->TxtMat = fr->SaveToText();
    fr->CRCmat = U_CRC::CRCChaine(fr->TxtMat);
    fr->defcarmat = true;
    // No copy: the object just created enters the set itself. The last argument silences warning
    // 30086 for the regulations of the code table.
    Incorporer(materiau, nomReglement, false, ReglementDeLaTable(nomReglement));
    // Tested only now because Incorporer sets the regulation. It is a mere warning: the material
    // still becomes current.
    if (materiau->ErreurCompatReglements())
        Uerr::Avertir(
            materiau->NomMateriau +
                QStringLiteral(" est un matériau incompatible avec les règles de combinaison choisies"),
            QChar('V'));
    DefinirMateriauCourant(materiau);
}

} // namespace

void DemarrerModule()
{
    FichierMateriaux = new TFichierMateriaux(false);
    MateriauxDuProbleme = new TFichierMateriaux(true);
    MateriauCourant = nullptr;
    // The lists are cleared without freeing what they hold, so an earlier run must have ended with
    // ArreterModule.
    MateriauxModele.clear();
    MateriauxRemplaces.clear();
}

void ArreterModule()
{
    ViderIncorpores();
    delete MateriauxDuProbleme;
    MateriauxDuProbleme = nullptr;
    delete FichierMateriaux;
    FichierMateriaux = nullptr;
}

bool AnalyserCdeMateriau(qint32 code, TAnalFic& lecteur)
{
    if (code == CodeMAT)
        AnalyserMAT(lecteur);
    else if (code == CodeCARMAT)
        AnalyserCARMAT(lecteur);
    else
        return false;
    return true;
}

qint32 TypeRegltPrefere()
{
    return UReglesCombiFR::ModeReglementCombi == 1 ? 1 : -1;
}

TMateriau* TrouverMateriau(const QString& nom, qint32 typeReglt, bool rendreCourant)
{
    // A second call with the same name finds the embedded material and returns the same object, so
    // no further copy is made.
    TMateriau* materiau = MateriauxDuProbleme->NomMat2Mat(nom, typeReglt);
    if (!materiau) {
        materiau = FichierMateriaux->NomMat2Mat(nom, typeReglt);
        if (!materiau)
            Uerr::SignalerErreur(25);
        // The variable goes in pointing at the library's material and comes back pointing at the
        // embedded copy, which is what gets returned.
        IncorporerMateriau(materiau, materiau->RegltMateriau->NomRegltCal, true);
    }
    if (rendreCourant)
        DefinirMateriauCourant(materiau);
    return materiau;
}

void IncorporerMateriau(TMateriau*& materiau, const QString& nomReglement, bool copier)
{
    // Called from outside, an unknown regulation is reported; only CARMAT can silence that.
    Incorporer(materiau, nomReglement, copier, false);
}

void DefinirMateriauCourant(TMateriau* materiau)
{
    MateriauCourant = materiau;
    // Null leaves no current material and records nothing; a material already recorded keeps its
    // place in the list.
    if (!materiau || std::any_of(MateriauxModele.begin(), MateriauxModele.end(),
                                 [materiau](const TMatOXQ* m) { return m->MatF == materiau; }))
        return;
    auto* objet = TObjXQ::CreateTemp<TMatOXQ>();
    objet->MatF = materiau;
    MateriauxModele.push_back(objet);
}

void ChargerMateriaux()
{
    // The model objects go first, since their MatF point into the embedded set that the last call
    // empties.
    LibererMateriauxModele();
    ChargerFichierMateriauxConfig();
    ChargerMateriauxIncorpores();
}

void NumeroterMateriauxIncorpores()
{
    // Closes the gaps that replacements leave: numbers 0, 2, 3 become 0, 1, 2. Replaced materials
    // kept alive are outside Matx and keep their old number.
    qint32 i = 0;
    for (TMateriau* m : MateriauxDuProbleme->Matx)
        m->ixmat0 = i++;
}

void ViderMateriaux()
{
    ViderFichierMateriaux();
    EnregistrerMateriauxIncorpores();
}

void ChargerFichierMateriaux(const QString& chemin)
{
    // An empty path or a missing file is not an error: the library keeps its content and its
    // PathF.
    if (chemin.isEmpty() || !QFileInfo::exists(chemin))
        return;
    QString texte;
    // The whole file is read before the library is touched, so a failed read leaves the library as
    // it was.
    ChargerFichier(chemin, ModeLecturePartagee, texte);
    FichierMateriaux->ChargerMateriaux(texte);
    FichierMateriaux->PathF = chemin;
}

void ChargerFichierMateriauxConfig()
{
    const QString chemin = UGlobAnalyse::CheminCatalogueMateriaux;
    try {
        ChargerFichierMateriaux(chemin);
    } catch (const Exception&) {
        KQZR::Utils::MessageSouris(QStringLiteral("erreur à la lecture du fichier matériaux : ") + chemin);
    }
}

void ChargerMateriauxIncorpores()
{
    // Emptied before the section is looked at, so that an empty or older section gives an empty
    // set and not the previous study's.
    ViderIncorpores();
    const QString texte = UGlobAnalyse::DonneeEtude(SectionMateriaux);
    if (texte.isEmpty())
        return;
    QString reste = Rogner(texte);
    if (LireMot(reste) == MarqueVersion) {
        MateriauxDuProbleme->ChargerMateriaux(reste);
        return;
    }
    // A section made of blanks alone holds nothing to lose and is passed over without a message.
    if (!UGlobAnalyse::ModeTestsAuto && !Rogner(texte).isEmpty()) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte =
            QStringLiteral("les matériaux incorporés sont d'une version trop ancienne et ont été supprimés");
        m.Genre = KQZR::Utils::TGenreMessage::Avertissement;
        KQZR::Utils::AfficherMessage(m);
    }
}

void EnregistrerMateriauxIncorpores(const UGlobAnalyse::TFonctionEcrireDonneeEtude& document)
{
    const QString texte = MarqueVersion + QLatin1Char(' ') + MateriauxDuProbleme->FM2Text();
    if (document)
        document(SectionMateriaux, texte);
    else
        UGlobAnalyse::EcrireDonneeEtude(SectionMateriaux, texte);
    // Comes after the text is built, and also drops the current material and MateriauxModele.
    ViderIncorpores();
}

qint32 NbMateriauxIncorpores()
{
    return UGlobAnalyse::NbLignesDonneeEtude(SectionMateriaux);
}

void ViderFichierMateriaux()
{
    FichierMateriaux->Clear();
}

void ListerMateriauxReglement(QList<QPair<QString, TMateriau*>>& liste, const TFichierMateriaux* fichier,
                              const TReglementMateriau* reglement)
{
    liste.clear();
    if (!fichier)
        return;
    // Regulations are compared by address, so the one given must come from the same set as the
    // materials; a copy of it in the other set matches nothing.
    for (TMateriau* m : fichier->Matx)
        if (m->RegltMateriau == reglement)
            liste.append({m->NomMateriau, m});
}

void ListerMateriauxUtilises(QList<QPair<QString, TMatOXQ*>>& liste)
{
    liste.clear();
    for (TMatOXQ* m : MateriauxModele)
        liste.append({m->MatF ? m->MatF->NomMateriau : QString(), m});
}

QString ListerNomsReglements()
{
    if (FichierMateriaux->Matx.empty()) {
        ChargerFichierMateriauxConfig();
        // The study's set is loaded again only while no model points into it: a window may ask
        // while the model of the last reading is still shown.
        if (MateriauxModele.empty() && !MateriauCourant)
            ChargerMateriauxIncorpores();
    }
    return FichierMateriaux->ListeNomsRgls();
}

QString ListerNomsMateriauxReglement(const QString& nomReglement)
{
    const QString nom = nomReglement.left(8);
    QStringList noms;
    // The library's names come first: with A and B there and B and C embedded, the result is A, B,
    // C.
    for (const TFichierMateriaux* f : {FichierMateriaux, MateriauxDuProbleme})
        for (const TMateriau* m : f->Matx)
            if (m->RegltMateriau && m->RegltMateriau->NomRegltCal == nom && !noms.contains(m->NomMateriau))
                noms.append(m->NomMateriau);
    return noms.join(QLatin1String("\r\n"));
}

} // namespace UA_Materiau

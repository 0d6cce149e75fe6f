/*
 * Keeps the load cases of a study: registers and finds them, removes them, and decides which ones
 * are solved and where their results go. A case enters both Chargements, searched by number, and
 * VecChrgts, read by registration rank; a loading record shared with the combination data carries
 * its number, name and class. Initialiser must have made the table before a case is registered.
 * Once the cases are read, OrganiserCasDeCharge marks those to solve, numbers their calculation
 * columns and result slots, then has the combination vectors computed; IndexerCasCalcules relies
 * on that numbering. The display maxima are worked out from the result slots and kept in each
 * case.
 */
#include "model/UO_Chrgt.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "model/UEltsGlb.h"
#include "model/UO_Combi.h"
#include "model/UO_Groupe.h"
#include "model/UO_MASSES.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>

using namespace UO_Chrgt;

namespace {

constexpr qint32 KindCombi = 1;
constexpr qint32 KindConvoi = 5;
constexpr qint32 KindStatique = 10;
constexpr qint32 KindDynamique = 12;
constexpr qint32 KindSismique = 13;

// The nearest integer (half to even), 0 for a value that no 32-bit integer holds.
qint32 EntierProche(double x)
{
    const double r = std::nearbyint(x);
    // The range is tested on the rounded value and before the cast, because converting an
    // out-of-range double to an integer is undefined. 2147483647.4 rounds down and passes;
    // 2147483647.5 rounds up to 2147483648 and gives 0.
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        return 0;
    return qint32(r);
}

// Squared norm of three consecutive components, numbered from 1: premier 1 takes the translations
// or forces, 4 the rotations or moments.
double Carre3(const TV6R& v, int premier)
{
    return v(premier) * v(premier) + v(premier + 1) * v(premier + 1) + v(premier + 2) * v(premier + 2);
}

// The largest squared translation and rotation norms of a vector of results at the slot.
void CumulerCarres(const std::vector<TV6R>& resultats, qint32 slot1, TV2R& carres)
{
    // Slot 0 means that the case has no results; like a slot beyond the stored ones, it leaves the
    // maxima as they are.
    if (slot1 < 1 || size_t(slot1) > resultats.size())
        return;
    const TV6R& v = resultats[size_t(slot1 - 1)];
    // The two maxima are independent and may come from different nodes. They stay squared during
    // the walk, so that Racines takes each root once at the end.
    carres.x = std::max(carres.x, Carre3(v, 1));
    carres.y = std::max(carres.y, Carre3(v, 4));
}

TV2R Racines(const TV2R& carres)
{
    return TV2R(std::sqrt(carres.x), std::sqrt(carres.y));
}

// The registered cases, in registration order.
template <typename F> void PourChaqueCas(F f)
{
    // Ranks run from 1, and the null test skips the holes that OublierCas leaves in VecChrgts.
    for (qint32 i = 1; i <= NbChrgts; ++i)
        if (TChrgt* ch = IxCh2Chrgt(i))
            f(ch);
}

bool EstStatique(const TChrgt* ch)
{
    return ch->FChKC == KindStatique;
}

template <typename T> void Oter(std::vector<T*>& v, const T* x)
{
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// A case deleted alone leaves no reference behind it: in the table and the arrays of the module,
// in the other cases (combinations, excitations), in its mass matrix and in its record (which
// outlives it: the combination data frees the records).
void OublierCas(TChrgt* ch)
{
    if (Chargements)
        Chargements->Supp(ch);
    // The entry is nulled and NbChrgts is not lowered, so the other cases keep their rank; new
    // cases are appended after the hole.
    for (qint32 i = 1; i <= NbChrgts && i <= VecChrgts.sizvec; ++i) {
        void*& p = *UMatriceFortran2::PElemVecP(VecChrgts, i);
        if (p == ch)
            p = nullptr;
    }
    // The case's own entry is already null here, so this walk visits the other cases only.
    PourChaqueCas([ch](TChrgt* autre) {
        if (autre->Combi)
            autre->Combi->SupprimerChargement(ch);
        for (TExcit& e : autre->DynExcitateurs)
            if (e.ChrgtExcit == ch)
                e.ChrgtExcit = nullptr;
    });
    Oter(CasSismiques, ch);
    Oter(CasResolus, ch);
    // Nulled rather than erased: IndexerCasCalcules places each case at index IxCal1, and erasing
    // would shift the cases that follow.
    for (TChrgt*& c : CasCalcules)
        if (c == ch)
            c = nullptr;
    ListeChrgtsAListes.erase(std::remove_if(ListeChrgtsAListes.begin(), ListeChrgtsAListes.end(),
                                            [ch](const TChrgtList& l) { return l.listchbase == ch; }),
                             ListeChrgtsAListes.end());
    if (ch->SisMatMasses)
        for (TChrgt*& c : ch->SisMatMasses->MMChSis)
            if (c == ch)
                c = nullptr;
    if (ChrgtEnCours == ch)
        ChrgtEnCours = nullptr;
    if (ChrgtDynamique == ch)
        ChrgtDynamique = nullptr;
    // Assign makes a copy share its source's record, so the link is cleared only when it points to
    // this very case; deleting a copy leaves the original's link intact.
    if (ch->ChrgtCmb && ch->ChrgtCmb->XQptrCh == ch)
        ch->ChrgtCmb->XQptrCh = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TChrgt

TChrgt::TChrgt() : ChEltsChar(std::make_unique<TTblOXQ>()), EClistables(std::make_unique<TTblOXQ>()) {}

// The combination is owned and deleted here, whereas the record ChrgtCmb is left alone because it
// outlives the case.
TChrgt::~TChrgt()
{
    delete Combi;
    Combi = nullptr;
    DynExcitateurs.clear();
    DynForcesExcit.clear();
    if (SisMatCoefCorel.nli > 0)
        UMatriceFortran2::LibererMatrice(SisMatCoefCorel);
}

TChrgt* TChrgt::Create()
{
    return Creer<TChrgt>(4);
}

// The record is created here and not in the constructor, so a bare object from NouvelObjetNu has
// none until Assign gives it the source's.
void TChrgt::CreateObj(qint32 typobj)
{
    TCustomChrgt::CreateObj(typobj);
    ChrgtCmb = UCombinaisonsEC::AjouterChrgtCmb(this);
}

TObjXQ* TChrgt::NouvelObjetNu() const
{
    return new TChrgt;
}

void TChrgt::SupprimerObjet()
{
    // Runs backwards because OterElChar shortens the list during the loop. Each element leaves the
    // lists before it is deleted, so they never hold a pointer to a deleted one.
    for (qint32 i = ChEltsChar->Count() - 1; i >= 0; --i) {
        auto* ec = static_cast<TCustomElChar*>(ChEltsChar->GetItem(i));
        if (!ec)
            continue;
        OterElChar(ec);
        ec->SupprimerObjet();
    }
    // Must precede the base deletion, since it still reads this case's mass matrix and record.
    OublierCas(this);
    TCustomChrgt::SupprimerObjet();
}

void TChrgt::Assign(const TObjXQ* source)
{
    if (const auto* g = dynamic_cast<const TObjGraphXQ*>(source))
        TObjGraphXQ::Assign(g);
    else
        TObjXQ::Assign(source);
    const auto* pc = dynamic_cast<const TChrgt*>(source);
    if (!pc)
        return;
    FChKC = pc->FChKC;
    // The record's number is preferred because it keeps its sign, which NumExOXQ has lost: from
    // -7, SetNuCCM gives the copy number 7 and makes it unlisted as well.
    const qint32 numero = pc->ChrgtCmb ? pc->ChrgtCmb->ChrgtNum : pc->NumExOXQ;
    SetNuCCM(numero);
    // The pointer is copied, not the record: from here on, changes of number, name or class made
    // through either case reach the same record.
    ChrgtCmb = pc->ChrgtCmb;
    SetNomChrgt(pc->NomChrgt());
    // The combination is duplicated, unlike the record, because each case deletes its own in the
    // destructor.
    delete Combi;
    Combi = nullptr;
    if (pc->Combi) {
        Combi = new TCombi(this);
        Combi->Assign(pc->Combi);
    }
    FChResolu = pc->FChResolu;
    FChMassable = pc->FChMassable;
}

bool TChrgt::JAppartiensACeTypeDeGroupe(TTypeGroupe tg)
{
    return tg == 4;
}

// Convoy elements join ChEltsChar, and so count in the load maximum and the mass check, but stay
// out of EClistables.
void TChrgt::AjouterElChar(TCustomElChar* ec, bool convoi)
{
    ChEltsChar->Add(ec);
    if (!convoi)
        EClistables->Add(ec);
    ec->FCha = this;
}

// Takes the element out of both lists without deleting it; FCha keeps its value.
void TChrgt::OterElChar(TCustomElChar* ec)
{
    ChEltsChar->Supp(ec);
    EClistables->Supp(ec);
}

// A combination passes the question to its TCombi. Another case answers false at its first
// incompatible element, after a message; a case without elements is accepted.
bool TChrgt::CheckMassable()
{
    if (FChKC == KindCombi && Combi)
        return Combi->CheckCmbMassable();
    const qint32 n = ChEltsChar->Count();
    for (qint32 i = 0; i < n; ++i) {
        const auto* ec = static_cast<const TCustomElChar*>(ChEltsChar->GetItem(i));
        if (ec && !ec->Massable()) {
            KQZR::Utils::MessageSouris(
                QStringLiteral("Le chargement ") + NumObj(0) + QStringLiteral(" (") + NomChrgt() +
                QStringLiteral(") contient des éléments de chargement incompatibles avec "
                               "la construction d'une matrice de masses"));
            return false;
        }
    }
    return true;
}

double TChrgt::PasDeTemps2Temps(qint32 pdt0) const
{
    return pdt0 * DynPasDeTemps;
}

qint32 TChrgt::Temps2PasDeTemps(double t) const
{
    // Rounding to the nearest step absorbs division error: a quotient just under 29 gives 29,
    // where truncation would give 28. With a zero time step the quotient is infinite or undefined,
    // and EntierProche returns 0.
    return EntierProche(t / DynPasDeTemps);
}

qint32 TChrgt::DynNormerTemps(double tsec) const
{
    return Temps2PasDeTemps(tsec);
}

void TChrgt::CalculerBasesDyn()
{
    // The time table must cover the calculation range and every exciter. With a calculation from
    // step 0 to 100 and an exciter from -20 to 50, it runs from -20 to 100, which makes 121 steps,
    // both ends included.
    DynOrigineTableauTemps = DynPasTempsDebCal;
    DynFinTableauTemps = DynPasTempsFinCal;
    for (const TExcit& e : DynExcitateurs) {
        DynOrigineTableauTemps = std::min(DynOrigineTableauTemps, e.PasTempsDeb);
        DynFinTableauTemps = std::max(DynFinTableauTemps, e.PasTempsFin);
    }
    DynNbPasCalcul = DynFinTableauTemps - DynOrigineTableauTemps + 1;
}

// Rank from 0 of the lowest bit set in the mask: 12, binary 1100, gives 2. An empty mask gives 0,
// like mask 1; without that early return the loop would find no bit to stop on.
qint32 TChrgt::IndexEtatStruc() const
{
    const quint32 m = quint32(EtatsStruc);
    if (m == 0)
        return 0;
    qint32 i = 0;
    while (((m >> i) & 1u) == 0)
        ++i;
    return i;
}

double TChrgt::MaxValCh()
{
    // Zero stands for "not computed yet", so a case whose maximum really is zero is computed again
    // at each call.
    if (MaxAffChrgt.MaxAffChar == 0)
        CalMaxValCh();
    return MaxAffChrgt.MaxAffChar;
}

void TChrgt::CalMaxValCh()
{
    double m = 0;
    const qint32 n = ChEltsChar->Count();
    for (qint32 i = 0; i < n; ++i)
        if (auto* ec = static_cast<TCustomElChar*>(ChEltsChar->GetItem(i)))
            m = std::max(m, ec->MaxVal());
    MaxAffChrgt.MaxAffChar = m;
}

// Same maximum as CalMaxValCh, but taken from the values the elements have stored instead of
// calling MaxVal on them.
void TChrgt::MajMaxValCh()
{
    double m = 0;
    const qint32 n = ChEltsChar->Count();
    for (qint32 i = 0; i < n; ++i)
        if (const auto* ec = static_cast<const TCustomElChar*>(ChEltsChar->GetItem(i)))
            m = std::max(m, ec->MaxValStockee());
    MaxAffChrgt.MaxAffChar = m;
}

// Bits 2, 4 and 8 of MaxAffCtrl record that the displacement, force and reaction maxima are done;
// those are skipped until their bit is cleared. The load maximum is recomputed at each call.
// IxResul1 must be set, otherwise the node maxima come out as zero.
void TChrgt::CalMaxAff()
{
    CalMaxValCh();
    TMaxAff& m = MaxAffChrgt;
    if ((m.MaxAffCtrl & 2) == 0) {
        TV2R carres;
        for (const TNoeudCalcul& nc : UO_Noeud::NoeudsDeCalcul)
            if (nc.Noeud && nc.Noeud->DRN)
                CumulerCarres(nc.Noeud->DRN->ResulDep, IxResul1, carres);
        m.MaxAffDepRot = Racines(carres);
        m.MaxAffCtrl |= 2;
    }
    if ((m.MaxAffCtrl & 4) == 0) {
        TV2R carres;
        // The bars' part comes through an installed function. Its absence is an error only if the
        // model has bars; without bars the force maxima are zero. The exception leaves bit 4
        // clear, and the reactions are then not reached.
        if (FonctionMaxAffBarres)
            FonctionMaxAffBarres(this, carres);
        else if (!UEltsGlb::BarresDuModele.empty())
            throw Exception(
                QStringLiteral("spécification non implantée : maxima d'affichage des efforts des barres"));
        m.MaxAffEff = Racines(carres);
        m.MaxAffCtrl |= 4;
    }
    if ((m.MaxAffCtrl & 8) == 0) {
        TV2R carres;
        if (UO_Noeud::NoeudsAppuis) {
            const qint32 n = UO_Noeud::NoeudsAppuis->Count();
            for (qint32 i = 0; i < n; ++i)
                if (TNoeud* nd = UO_Noeud::NoeudsAppuis->GetItem(i); nd && nd->DRN)
                    CumulerCarres(nd->DRN->ResulReac, IxResul1, carres);
        }
        m.MaxAffReac = Racines(carres);
        m.MaxAffCtrl |= 8;
    }
}

// This reader and the two below return what CalMaxAff last stored and do not trigger it.
double TChrgt::MaxDepl(qint32 i) const
{
    return MaxAffChrgt.MaxAffDepRot(i);
}

double TChrgt::MaxEff(qint32 i) const
{
    return MaxAffChrgt.MaxAffEff(i);
}

double TChrgt::MaxReac(qint32 i) const
{
    return MaxAffChrgt.MaxAffReac(i);
}

// The object keeps the full name; the record receives its first 32 characters.
void TChrgt::SetNomChrgt(const QString& nom)
{
    SetNomObj(nom);
    if (ChrgtCmb)
        ChrgtCmb->ChrgtNom = nom.left(32);
}

QString TChrgt::NomAbrege()
{
    // Taken from the full name at the first request, then kept: a later SetNomChrgt does not
    // change a short name already made.
    if (NomAbregeBrut.isEmpty())
        NomAbregeBrut = NomObj().left(32);
    return NomAbregeBrut;
}

void TChrgt::SetNomAbrege(const QString& nom)
{
    NomAbregeBrut = nom.left(32);
    // The short name only fills an empty record name and never replaces one.
    if (ChrgtCmb && ChrgtCmb->ChrgtNom.isEmpty())
        ChrgtCmb->ChrgtNom = NomAbregeBrut;
}

// A negative number marks an unlisted case: -7 gives number 7 with ChListable false, while the
// record keeps -7. A positive number does not set ChListable back to true.
void TChrgt::SetNuCCM(qint32 v)
{
    NumExOXQ = v < 0 ? -v : v;
    if (v < 0)
        ChListable = false;
    if (ChrgtCmb)
        ChrgtCmb->ChrgtNum = v;
}

void TChrgt::SetChKC(qint32 v)
{
    if (v == KindDynamique) {
        // A study accepts one dynamic case; giving the kind again to the same case is allowed.
        if (ChrgtDynamique && ChrgtDynamique != this)
            Uerr::SignalerErreur(112);
        ChrgtDynamique = this;
    }
    FChKC = v;
}

qint32 TChrgt::ClasseChrgt() const
{
    return ChrgtCmb ? ChrgtCmb->ChrgtClasse : 0;
}

void TChrgt::SetClasseChrgt(qint32 classe)
{
    if (!ChrgtCmb)
        return;
    try {
        // A record sits in one class only.
        UCombinaisonsEC::RetirerDeClasse(ChrgtCmb);
        // ChrgtClasse holds the former class during the removal above and the new one during the
        // registration below; keep this order.
        ChrgtCmb->ChrgtClasse = classe;
        UCombinaisonsEC::InscrireChrgtCmbDansClasse(ChrgtCmb);
    } catch (const EErreurCalculCombi& e) {
        // Errors of the combination unit are turned into analysis errors here, so that they are
        // reported like the others.
        Uerr::ErreurTexte(e.Message());
    }
}

void TChrgt::SetChrgtRepType(const QString& repere)
{
    if (!ChrgtCmb)
        return;
    try {
        ChrgtCmb->SetChrgtRepType(repere);
    } catch (const EErreurCalculCombi& e) {
        Uerr::ErreurTexte(e.Message());
    }
}

TV3R0 TChrgt::PSI() const
{
    return ChrgtCmb ? ChrgtCmb->ChrgtCoefsPsi : TV3R0{};
}

void TChrgt::SetPSI(const TV3R0& psi)
{
    if (ChrgtCmb)
        ChrgtCmb->ChrgtCoefsPsi = psi;
}

// ---------------------------------------------------------------------------------------------
// TChrgts

qint32 TChrgts::Add(TChrgt* ch)
{
    const qint32 n = ch->NumExOXQ;
    // The number is checked before the search. A duplicate is error 34, and so is a refusal by the
    // table itself, which shows as a negative rank.
    UGlobAnalyse::VerifierNumero(n);
    if (FindByNum(n))
        Uerr::ErreurNumero(n, 34);
    const qint32 r = TTblOGXQ::Add(static_cast<TObjXQ*>(ch));
    if (r < 0)
        Uerr::ErreurNumero(n, 34);
    return r;
}

TChrgt* TChrgts::GetItem(qint32 Index0)
{
    return static_cast<TChrgt*>(Objet(Index0));
}

// ---------------------------------------------------------------------------------------------
namespace UO_Chrgt {

// Chargements serves searches by number and VecChrgts access by registration rank, from 1 to
// NbChrgts; both must describe the same cases.
TChrgts* Chargements = nullptr;
TVector VecChrgts;
qint32 NbChrgts = 0;
TChrgt* ChrgtEnCours = nullptr;
TChrgt* ChrgtDynamique = nullptr;
qint32 NbCasCalcules = 0;
qint32 NbCasStatResolus = 0;
qint32 NbCasStatNonResolus = 0;
qint32 NbCasStatiques = 0;
qint32 NbCasSismiques = 0;
qint32 NbResulSismiques = 0;
qint32 NbCombis = 0;
qint32 NbCombisResolues = 0;
qint32 NbResultats = 0;
std::vector<TChrgt*> CasSismiques;
std::vector<TChrgt*> CasResolus;
std::vector<TChrgtCmb*> CasMaxi;
std::vector<TChrgt*> CasCalcules;
std::vector<TChrgtList> ListeChrgtsAListes;
TMaxAffBarres FonctionMaxAffBarres;

namespace {

// The counters of the organisation.
void CompteursAZero()
{
    NbCasCalcules = 0;
    NbCasStatResolus = 0;
    NbCasStatNonResolus = 0;
    NbCasStatiques = 0;
    NbCasSismiques = 0;
    NbResulSismiques = 0;
    NbCombis = 0;
    NbCombisResolues = 0;
    NbResultats = 0;
}

void RemettreAZero()
{
    // The shared pointers and NbChrgts are reset before the table is emptied, so a walk over the
    // cases meanwhile finds none. VecChrgts is not released here; the callers do it next.
    ChrgtEnCours = nullptr;
    ChrgtDynamique = nullptr;
    NbChrgts = 0;
    CompteursAZero();
    if (Chargements)
        Chargements->Clear();
    CasSismiques.clear();
    CasResolus.clear();
    CasMaxi.clear();
    CasCalcules.clear();
    ListeChrgtsAListes.clear();
}

} // namespace

void Initialiser()
{
    if (!Chargements) {
        Chargements = new TChrgts;
        Chargements->SetPrefixeNom(QStringLiteral("chargement_"));
    }
}

void Finaliser()
{
    RemettreAZero();
    UMatriceFortran2::LibererVecteur(VecChrgts);
    delete Chargements;
    Chargements = nullptr;
}

void InitialiserChargements()
{
    // Starts a study with no case and room for 10. The search installed for groups passes error
    // code 0, so an unknown number yields null without an error.
    RemettreAZero();
    UMatriceFortran2::LibererVecteur(VecChrgts);
    UMatriceFortran2::CreerVecteur(VecChrgts, QStringLiteral("VecChrgts"), UMatriceFortran2::tmPtrEnreg, 10);
    // Groups find their load cases here.
    UO_Groupe::InstallerRechercheObjet(4, [](qint32 numero) -> TObjXQ* { return TrouverChrgt(numero, 0); });
}

void LibererChargements()
{
    RemettreAZero();
    UMatriceFortran2::LibererVecteur(VecChrgts);
}

void EnregistrerChrgt(TChrgt* ch)
{
    InscrireChrgt(ch);
}

void InscrireChrgt(TChrgt* ch)
{
    // Chargements must exist, hence Initialiser first. The vector is created if it had been
    // released, then grows by 10: the 11th case takes it from 10 to 20 places.
    Chargements->Add(ch);
    ++NbChrgts;
    if (VecChrgts.sizvec == 0)
        UMatriceFortran2::CreerVecteur(VecChrgts, QStringLiteral("VecChrgts"), UMatriceFortran2::tmPtrEnreg,
                                       10);
    else if (NbChrgts > VecChrgts.sizvec)
        UMatriceFortran2::RedimVecteur(VecChrgts, VecChrgts.sizvec + 10);
    *UMatriceFortran2::PElemVecP(VecChrgts, NbChrgts) = ch;
}

TChrgt* IxCh2Chrgt(qint32 i)
{
    // Null is a normal answer, for a rank out of range as for the hole of a deleted case; callers
    // must test it.
    if (i < 1 || i > NbChrgts || i > VecChrgts.sizvec)
        return nullptr;
    return static_cast<TChrgt*>(*UMatriceFortran2::PElemVecP(VecChrgts, i));
}

TChrgt* TrouverChrgt(qint32 numex, qint32 errcode)
{
    // With errcode 0 or less, a missing case is simply returned as null.
    TChrgt* ch = Chargements ? static_cast<TChrgt*>(Chargements->FindByNum(numex)) : nullptr;
    if (!ch && errcode > 0)
        Uerr::SignalerErreur(errcode,
                             QStringLiteral("Chargement ") + QString::number(numex) + QStringLiteral("  "));
    return ch;
}

void MarquerCasAResoudre()
{
    PourChaqueCas([](TChrgt* ch) { ch->FChResolu = false; });
    // Passes repeat until the number of marked cases is stable, since a combination may use one
    // registered before it. If case 1 is in combination 2, itself in combination 3, and only 3
    // qualifies, the first pass marks 3 and 2, the second marks 1, and the third finds 3 marked
    // again and stops.
    qint32 precedent = 0;
    for (;;) {
        PourChaqueCas([](TChrgt* ch) {
            if (ch->ClasseChrgt() != 0 || ch->ChListable || ch->FlbCh)
                ch->FChResolu = true;
            // Comes after the general rule, so a convoy is unmarked even when its class or its
            // listing flag qualifies it.
            if (ch->FChKC == KindConvoi)
                ch->FChResolu = false;
            if (ch->FChKC == KindCombi && ch->FChResolu && ch->Combi)
                for (TChrgt* c : ch->Combi->CasK)
                    if (c)
                        c->FChResolu = true;
            if (ch->FChKC == KindDynamique) {
                // The reference step alone decides for the dynamic case, replacing the mark given
                // above. Its exciters' cases are marked in either event.
                ch->FChResolu = ch->DynPasTempsReference >= 0;
                // The exciters' forces are their cases' assembled columns.
                for (const TExcit& e : ch->DynExcitateurs)
                    if (e.ChrgtExcit)
                        e.ChrgtExcit->FChResolu = true;
            }
        });
        qint32 n = 0;
        PourChaqueCas([&n](TChrgt* ch) { n += ch->FChResolu ? 1 : 0; });
        if (n == precedent)
            break;
        precedent = n;
    }
    // The superposition test below applies only when there are several structure states; otherwise
    // CombiSuperp is left untouched.
    if (UGlobAnalyse::DernierEtatStructure <= 0)
        return;
    PourChaqueCas([](TChrgt* ch) {
        if (ch->FChKC != KindCombi || !ch->FChResolu || !ch->Combi)
            return;
        bool superp = false;
        bool nonResolu = false;
        for (const TChrgt* c : ch->Combi->CasK) {
            if (!c)
                continue;
            // One case whose state mask differs from the combination's is enough to make it
            // superposed; each of its cases must then be solved, or the analysis reports an error.
            superp = superp || c->EtatsStruc != ch->EtatsStruc;
            nonResolu = nonResolu || !c->FChResolu;
        }
        ch->Combi->CombiSuperp = superp;
        if (superp && nonResolu)
            Uerr::ErreurTexte(QStringLiteral("la combi ") + ch->NomChrgt() +
                              QStringLiteral(" contient des cas superposés non listables"));
    });
}

void OrganiserCasDeCharge()
{
    if (UGlobAnalyse::EtatEtude == 1) {
        if (ChrgtDynamique)
            ChrgtDynamique->CalculerBasesDyn();
        else
            Uerr::Avertir(Uerr::TexteErreur(113), u'I');
    }
    // The marks must be final before the numbering below, which reads FChResolu throughout.
    MarquerCasAResoudre();
    for (qint32 i = 1; i <= NbChrgts; ++i)
        if (TChrgt* ch = IxCh2Chrgt(i))
            ch->IxCh1 = i;
    // Circular combinations are looked for before CalculerVecteursCombis, which runs at the end on
    // these same combinations.
    PourChaqueCas([](TChrgt* ch) {
        if (ch->FChKC == KindCombi && ch->Combi) {
            ch->Combi->CheckCirculaire(ch->Combi);
            ch->Combi->CMulGlb.clear();
        }
    });

    CompteursAZero();
    PourChaqueCas([](TChrgt* ch) {
        // Old indexes are cleared first because 0 means "none" later on, notably when the unsolved
        // static cases are picked out by IxCal1 == 0.
        ch->IxCal1 = 0;
        ch->IxResul1 = 0;
        ch->IxSis0 = 0;
        if (ch->FChKC == KindSismique)
            ++NbCasSismiques;
    });
    CasSismiques.assign(size_t(NbCasSismiques), nullptr);

    qint32 ixSis = 0;
    PourChaqueCas([&ixSis](TChrgt* ch) {
        if (ch->FChKC != KindSismique)
            return;
        const QString numero = ch->NumObj(0);
        const QString malInitialise =
            QStringLiteral("le chargement sismique ") + numero + QStringLiteral(" est mal initialisé");
        TMatMasses* mm = ch->SisMatMasses;
        if (!mm || ch->SisDir0 < 0 || ch->SisDir0 > 2)
            Uerr::ErreurTexte(malInitialise);
        // One seismic case per mass matrix and direction. Finding the case itself in place is
        // accepted, so the organisation can run again on the same study.
        TChrgt*& place = mm->MMChSis[size_t(ch->SisDir0)];
        if (place && place != ch)
            Uerr::ErreurTexte(QStringLiteral("définition multiple du chargement sismique de base ") + numero +
                              QStringLiteral(" sens ") + QChar(u"XYZ"[ch->SisDir0]));
        if (ch->SisQ == 0)
            Uerr::ErreurTexte(malInitialise);
        place = ch;
        // IxSis0 counts from 0 and goes to each seismic case, solved or not; the result slot
        // counts from 1 and goes to the solved ones only.
        ch->IxSis0 = ixSis;
        CasSismiques[size_t(ixSis)] = ch;
        ++ixSis;
        if (ch->FChResolu)
            ch->IxResul1 = ++NbResulSismiques;
    });
    // Result slots follow the order seismic, static, combinations, dynamic. With 2, 3, 2 and 1
    // solved cases they are 1-2, 3-5, 6-7 and 8. Each group has its own walk because its offset
    // needs the final count of the groups before it.
    PourChaqueCas([](TChrgt* ch) {
        if (EstStatique(ch) && ch->FChResolu) {
            ch->IxCal1 = ++NbCasCalcules;
            ch->IxResul1 = NbResulSismiques + (++NbCasStatResolus);
        }
    });
    PourChaqueCas([](TChrgt* ch) {
        if (ch->FChKC != KindCombi)
            return;
        ++NbCombis;
        if (ch->FChResolu)
            ch->IxResul1 = NbResulSismiques + NbCasStatResolus + (++NbCombisResolues);
    });
    // Unsolved static cases take the columns after the solved ones, which thus stay contiguous
    // from 1: with 3 solved and 1 unsolved, the latter gets column 4 and no result slot.
    PourChaqueCas([](TChrgt* ch) {
        if (EstStatique(ch) && ch->IxCal1 == 0)
            ch->IxCal1 = NbCasCalcules + (++NbCasStatNonResolus);
    });
    NbCasStatiques = NbCasCalcules + NbCasStatNonResolus;
    NbResultats = NbResulSismiques + NbCasStatResolus + NbCombisResolues;
    if (ChrgtDynamique && ChrgtDynamique->FChResolu)
        ChrgtDynamique->IxResul1 = ++NbResultats;

    // CasResolus follows the order of the table, so a position in it is not a result slot; use
    // IxResul1 for that.
    CasResolus.clear();
    CasMaxi.clear();
    qint32 trouves = 0;
    const qint32 n = Chargements->Count();
    for (qint32 i = 0; i < n; ++i) {
        TChrgt* ch = Chargements->GetItem(i);
        if (!ch)
            continue;
        if (ch->FChResolu) {
            ++trouves;
            // Only as many as there are result slots.
            if (qint32(CasResolus.size()) < NbResultats)
                CasResolus.push_back(ch);
        }
        if (ch->ChMaxiable())
            CasMaxi.push_back(ch->ChrgtCmb);
    }
    // The two counts differ when a marked case is of a kind that received no slot above; this is
    // reported and the run goes on.
    if (trouves != NbResultats)
        KQZR::Utils::MessageSouris(QStringLiteral("erreur OrganiserCasDeCharge : j=") +
                                   QString::number(trouves) + QStringLiteral(" ncas=") +
                                   QString::number(NbResultats));
    CalculerVecteursCombis();
}

void CalculerVecteursCombis()
{
    PourChaqueCas([](TChrgt* ch) {
        if (ch->FChKC == KindCombi && ch->Combi)
            ch->Combi->CalVecCombi();
    });
}

void IndexerCasCalcules()
{
    // Columns are used directly as indexes from 1, so entry 0 stays null, as does the last: 3
    // solved cases make 5 entries. OrganiserCasDeCharge must have counted them before.
    CasCalcules.assign(size_t(NbCasCalcules) + 2, nullptr);
    PourChaqueCas([](TChrgt* ch) {
        // Columns beyond the solved cases belong to unsolved static ones and are withdrawn, so
        // IxCal1 is 0 for them from now on.
        if (ch->IxCal1 > NbCasCalcules)
            ch->IxCal1 = 0;
        else if (ch->IxCal1 >= 1)
            CasCalcules[size_t(ch->IxCal1)] = ch;
    });
}

// Replaces the marks by the listed numbers alone: unknown numbers are ignored, the cases inside a
// listed combination are not added, and slots and columns are not renumbered.
void SelectionnerCasAResoudre(const QString& texte)
{
    PourChaqueCas([](TChrgt* ch) { ch->FChResolu = false; });
    KQZR::Utils::ArrayOfInteger numeros;
    qint32 nombre = 0;
    UO_Groupe::LireListeNumeros(texte, 4, numeros, nombre);
    for (qint32 n : numeros)
        if (TChrgt* ch = TrouverChrgt(n, 0))
            ch->FChResolu = true;
}

// Turns a step number into a column of the time table, which may begin before step 0: with an
// origin of -20, number 1 gives column 21.
qint32 ColonnePasDeTemps(qint32 listixpdt1)
{
    // Without a dynamic case the table starts at step 0.
    return listixpdt1 - (ChrgtDynamique ? ChrgtDynamique->DynOrigineTableauTemps : 0);
}

QString TexteInstantDyn(qint32 pas)
{
    if (pas == 0 || !ChrgtDynamique)
        return QString();
    // The column counts from 1, hence the -1: with an origin of -20 and steps of 0.01 s, column 71
    // is step 50 and reads 0.50 s. Column 0 stands for no instant and gives an empty text.
    const double t = (pas + ChrgtDynamique->DynOrigineTableauTemps - 1) * ChrgtDynamique->DynPasDeTemps;
    return QStringLiteral(" (à t= ") + QString::asprintf("%.2f", t) + QStringLiteral(" s)");
}

// End reactions of a simply supported span under a load varying linearly from q1 at x1 to q2 at
// x2. r2 is the load's moment about the start divided by L, and r1 the rest of the total. For L =
// 6 and a load rising from 0 to 10 over the whole span, the total is 30, r2 = 20 and r1 = 10.
TV2R ReactionsTrapeze(double L, double x1, double q1, double x2, double q2)
{
    // A span of practically no length returns zero reactions, which avoids the division by L.
    if (L < 1e-10)
        return TV2R();
    const double r2 = (x2 * x2 * (q1 + 2 * q2) - x1 * x1 * (2 * q1 + q2) + x1 * x2 * (q1 - q2)) / (6 * L);
    const double r1 = (q1 + q2) * (x2 - x1) / 2 - r2;
    return TV2R(r1, r2);
}

} // namespace UO_Chrgt

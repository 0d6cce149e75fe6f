/*
 * Checks welded joints between a chord bar and up to three tube braces, and derives the figures
 * that describe them. Verifier does the work and returns a message at the first condition that
 * fails; Normaliser keeps that text in AssEr, empty when all passed. The joints are held in
 * AssemblagesSoudes, which exists from DemarrerModule to ArreterModule. Look-up by number and the
 * listing both walk it through PourChaqueAssemblage.
 */
#include "model/UO_AsSou.h"

#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UO_Barre.h"
#include "model/UO_Groupe.h"
#include "model/UO_Type.h"
#include "study/USelLangue.h"

#include <QStringList>

#include <cmath>

using namespace KQZR::UtilsVect;

namespace UO_AsSou {

TTblOGXQ* AssemblagesSoudes = nullptr;

} // namespace UO_AsSou

using namespace UO_AsSou;

namespace {

// The count is read once, so f must not add or remove joints; it cannot stop the walk either.
template <typename F> void PourChaqueAssemblage(F f)
{
    if (!AssemblagesSoudes)
        return;
    const qint32 n = AssemblagesSoudes->Count();
    for (qint32 i = 0; i < n; ++i)
        if (auto* a = dynamic_cast<TAsSou*>(AssemblagesSoudes->Objet(i)))
            f(a);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TAsSou

TAsSou* TAsSou::Create()
{
    TAsSou* a = Creer<TAsSou>(256);
    a->AjouterA(AssemblagesSoudes);
    return a;
}

TObjXQ* TAsSou::NouvelObjetNu() const
{
    return new TAsSou;
}

void TAsSou::SupprimerObjet()
{
    OterDe(AssemblagesSoudes);
    TObjXQ::SupprimerObjet();
}

// Copies the bar pointers, not the bars, and takes over the source's results and AssEr without a
// new check.
void TAsSou::Assign(const TObjXQ* source)
{
    TObjXQ::Assign(source);
    if (const auto* a = dynamic_cast<const TAsSou*>(source)) {
        AssEr = a->AssEr;
        TypAsSou = a->TypAsSou;
        Membrure = a->Membrure;
        NdOE = a->NdOE;
        plantreillis = a->plantreillis;
        rotmemb = a->rotmemb;
        Treillis = a->Treillis;
        exc = a->exc;
    }
}

void TAsSou::RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau)
{
    TObjXQ::RemplacerObjet(ancien, nouveau);
    // Without this exit a null ancien would match the unused brace slots and fill them with the
    // new bar.
    if (!ancien)
        return;
    // Null when nouveau is null or not a bar: the matching references are then cleared.
    auto* neuve = dynamic_cast<TBarre*>(nouveau);
    if (Membrure == ancien)
        Membrure = neuve;
    for (TBarreTreillis& t : Treillis)
        if (t.Barre == ancien)
            t.Barre = neuve;
}

void TAsSou::AjoutBarre(qint32, qint32)
{
    KQZR::Utils::MessageSouris(QStringLiteral("assou : pas implanté"));
}

bool TAsSou::AjoutBarreG(TBarre*, qint32)
{
    KQZR::Utils::MessageSouris(QStringLiteral("assou : pas implanté"));
    return false;
}

QString TAsSou::NomTypeMembrure() const
{
    switch (TypAsSou) {
    case 0:
        return QStringLiteral("CHS");
    case 1:
        return QStringLiteral("RHS");
    case 2:
        return QStringLiteral("PRO");
    default:
        return QString();
    }
}

void TAsSou::Normaliser()
{
    AssEr = Verifier();
}

// Leaves at the first failure with the fields as set so far; exc is renewed only after all braces
// have passed. The results therefore count only while AssEr is empty.
QString TAsSou::Verifier()
{
    if (!Membrure)
        return QStringLiteral("membrure indéfinie");
    TTypeBarre* tm = Membrure->TypeB();
    if (tm && tm->CodeCalP() == 130)
        TypAsSou = 0;
    else if (tm && tm->CodeCalP() == 129)
        TypAsSou = 1;
    else if (tm && tm->ProfilLamIH())
        TypAsSou = 2;
    else
        return QStringLiteral("la membrure n'est pas en tube rond ou rect, ni en profil I ou H");
    if (!Treillis[0].Barre)
        return QStringLiteral("treillis indéfini");

    NdOE = -1;
    plantreillis = 0;
    // Smallest angle at each chord end; 10 exceeds π/2, so the first brace there replaces it.
    double angleMin[2] = {10, 10};
    qint32 nbTreillis = 0;
    for (TBarreTreillis& t : Treillis) {
        TBarre* b = t.Barre;
        if (!b)
            continue;
        ++nbTreillis;
        TTypeBarre* tb = b->TypeB();
        // Bit 128 is set in both tube codes tested above, 129 and 130.
        if (!tb || (tb->CodeCalP() & 128) == 0)
            return QStringLiteral("le treillis n'est pas en tube");

        qint32 j = 0, i = 0;
        for (qint32 jj = 1; jj <= 2 && j == 0; ++jj)
            for (qint32 ii = 1; ii <= 2 && j == 0; ++ii)
                if (b->Nds[size_t(jj - 1)] && b->Nds[size_t(jj - 1)] == Membrure->Nds[size_t(ii - 1)]) {
                    j = jj;
                    i = ii;
                }
        if (j == 0)
            return QStringLiteral("un treillis n'est pas lié à la membrure");
        // The first brace sets the end, and a brace at the other end turns it to 3 for good: ends
        // 1, 2, 1 give 1, 3, 3.
        if (NdOE == -1)
            NdOE = i;
        else if (NdOE != i)
            NdOE = 3;
        t.Ext = quint8(j);

        double angle = std::abs(b->AngleAvec(Membrure));
        // Folds an obtuse angle back to the acute one: 2.5 rad becomes about 0.64.
        if (angle > M_PI / 2)
            angle = M_PI - angle;
        t.Angle = angle;
        angleMin[i - 1] = std::min(angleMin[i - 1], angle);

        TV3R v;
        // Index 2 - j is the brace's far node. With x dropped, only its offset across the chord
        // counts, and 0.95 of that must lie along y or z, about 18° of tolerance. An offset (0.1,
        // 2) gives 2 / 2.002, hence plane 2; one under 0.001 gives no plane.
        const bool norme = UO_Barre::CoordonneesLocalesNoeud(v, Membrure, b->Nds[size_t(2 - j)], true);
        v.x = 0;
        const double n = NormeV3R(v);
        qint32 plan = 0;
        if (norme && n > 0.001) {
            if (std::abs(v.y) / n > 0.95)
                plan = 1;
            else if (std::abs(v.z) / n > 0.95)
                plan = 2;
        }
        if (plan == 0)
            return QStringLiteral("au moins 1 barre de treillis n'est pas dans un plan principal de la "
                                  "membrure ou est trop à plat");
        if (plantreillis != 0 && plan != plantreillis)
            return QStringLiteral("les barres de treillis ne sont pas toutes dans le même plan");
        plantreillis = plan;

        // An odd number of quarter turns swaps the section's axes and bracing in plane 2 swaps
        // them again, so both together give false.
        rotmemb = (tm->RotQuart & 1) != 0;
        if (plan == 2)
            rotmemb = !rotmemb;

        // Only a tube with unequal sides needs its z axis aligned with the chord's; the part of
        // that axis across the chord's z may not exceed 0.05.
        if (tb->CodeCalP() == 129 && tb->Bre != tb->Hre) {
            TV3R z = ProdMatVecV3x3R(Membrure->McbE, b->McbE.Ligne(3));
            z.z = 0;
            if (NormeV3R(z) > 0.05)
                return QStringLiteral(
                    "l'axe z de la barre de treillis doit être colinéaire avec l'axe z de la membrure");
        }
    }
    if (TypAsSou == 2 && rotmemb)
        return QStringLiteral("le treillis doit être dans le plan principal de la poutrelle");
    exc = 0;
    // Height of the triangle standing on the chord with the smallest angle of each end at its
    // base. NdOE 3 ensures that both angles were set. A 0.1 m chord with 45° at both ends gives
    // 0.1 / (1 + 1) = 0.05 m.
    if (nbTreillis >= 2 && NdOE == 3)
        exc = Membrure->LBarre() / (1 / std::tan(angleMin[0]) + 1 / std::tan(angleMin[1]));
    return QString();
}

// ---------------------------------------------------------------------------------------------
namespace UO_AsSou {

namespace {

TObjXQ* TrouverAssemblageObjet(qint32 numero)
{
    return TrouverAssemblageSoude(numero);
}

} // namespace

void DemarrerModule()
{
    AssemblagesSoudes = new TTblOGXQ;
    // Connections are added when created, before the reader numbers them.
    AssemblagesSoudes->AccepteDoublons = true;
    UO_Groupe::InstallerRechercheObjet(256, TrouverAssemblageObjet);
}

void ArreterModule()
{
    // The search is withdrawn before the table it reads is freed.
    UO_Groupe::InstallerRechercheObjet(256, nullptr);
    delete AssemblagesSoudes;
    AssemblagesSoudes = nullptr;
}

void ViderAssemblagesSoudes()
{
    if (AssemblagesSoudes)
        AssemblagesSoudes->Clear();
}

bool ExistentAssemblagesSoudes()
{
    return AssemblagesSoudes && AssemblagesSoudes->Count() > 0;
}

TAsSou* TrouverAssemblageSoude(qint32 numero)
{
    TAsSou* r = nullptr;
    PourChaqueAssemblage([&](TAsSou* a) {
        if (!r && a->NumExOXQ == numero)
            r = a;
    });
    return r;
}

void ListerAssemblagesSoudes()
{
    if (!ExistentAssemblagesSoudes())
        return;
    TListeur& l = UListeurXQ::Courant();
    l.Init(12, 95);
    UListeurXQ::LstTitre1(USelLangue::TexteNdC(344, 0, 0, false));
    UListeurXQ::LstLigVide();
    UListeurXQ::LstLig(USelLangue::TexteNdC(345, 0, 0, false));
    UListeurXQ::LstTitresCol(USelLangue::TexteNdC(346, 0, 0, false));
    PourChaqueAssemblage([](TAsSou* a) {
        QStringList treillis;
        for (const TBarreTreillis& t : a->Treillis)
            if (t.Barre)
                treillis.append(t.Barre->NumObj(0));
        UListeurXQ::LstCol(a->NomObj() + u'\t' + a->NomTypeMembrure() + u'\t' +
                           (a->Membrure ? a->Membrure->NumObj(0) : QString()) + u'\t' + treillis.join(u'-'));
    });
    UListeurXQ::LstLigVide();
    l.Afficher();
}

} // namespace UO_AsSou

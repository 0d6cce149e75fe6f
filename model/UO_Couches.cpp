/*
 * Holds the drawing layers in a name-ordered list and tracks which one is current. DemarrerModule
 * must come first, because creation, lookup and counting use the list pointer untested.
 * InitialiserCouches then leaves the single layer "_" as current, and CreerCouche makes each layer
 * it adds the current one.
 */
#include "model/UO_Couches.h"

#include "study/Uerr.h"

namespace UO_Couches {

TTableauPtrsTrie2* ListeCouches = nullptr;
TCouche* CoucheCourante = nullptr;

namespace {

// The layers' order: names compared case-insensitively (the list holds their TObjXQ addresses).
qint32 ComparerNoms(void* p1, void* p2)
{
    return UBaseDo::ComparerTexteAscii(static_cast<TObjXQ*>(p1)->NomObj(),
                                       static_cast<TObjXQ*>(p2)->NomObj());
}

} // namespace

void DemarrerModule()
{
    ListeCouches = new TTableauPtrsTrie2(16, nullptr, ComparerNoms);
    CoucheCourante = nullptr;
}

void ArreterModule()
{
    CoucheCourante = nullptr;
    delete ListeCouches;
    ListeCouches = nullptr;
}

TCouche* CreerCoucheObjet(const QString& nom)
{
    TCouche* c = TCouche::Create();
    c->SetNomObj(nom);
    c->vue = true;
    c->verrou = false;
    c->CouleurOXQ = qint32(0x80808080u);
    c->AjouterA(ListeCouches);
    return c;
}

TCouche* CreerCouche(const QString& nom)
{
    if (TrouverCouche(nom))
        Uerr::SignalerErreur(159, nom);
    if (!Uerr::EstNomMajValide(nom, 2))
        Uerr::SignalerErreur(87, nom);
    CoucheCourante = CreerCoucheObjet(nom);
    return CoucheCourante;
}

void InitialiserCouches()
{
    ListeCouches->Clear();
    // Goes straight to CreerCoucheObjet: "_" does not start with a capital, so the name check in
    // CreerCouche would report error 87.
    CoucheCourante = CreerCoucheObjet(QStringLiteral("_"));
}

void ViderCouches()
{
    ListeCouches->Clear();
    CoucheCourante = nullptr;
}

qint32 NbCouches()
{
    return ListeCouches->Count();
}

TCouche* CoucheParIndex(qint32 index)
{
    if (index < 0 || index >= ListeCouches->Count())
        return nullptr;
    // The list stores TObjXQ addresses as untyped pointers, so the cast goes back through TObjXQ
    // before going down to TCouche.
    return static_cast<TCouche*>(static_cast<TObjXQ*>(ListeCouches->GetItem(index)));
}

TCouche* TrouverCouche(const QString& nom)
{
    const QString n = nom.toUpper();
    const qint32 c = ListeCouches->Count();
    // Linear search; with both sides in capitals, "mur" finds "MUR".
    for (qint32 i = 0; i < c; ++i) {
        auto* couche = static_cast<TCouche*>(static_cast<TObjXQ*>(ListeCouches->GetItem(i)));
        if (couche && couche->NomObj().toUpper() == n)
            return couche;
    }
    return nullptr;
}

} // namespace UO_Couches

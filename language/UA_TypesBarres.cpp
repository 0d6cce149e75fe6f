#include "language/UA_TypesBarres.h"

#include "language/Uerr.h"
#include "model/UO_Type.h"

namespace UA_TypesBarres {

TReglagesTypes Reglages;
TTypeBarre* TypeBarreCourant;
TTypeBarre* TypeArcCourant;

void InitialiserBlocTypes()
{
    TypeBarreCourant = nullptr;
    TypeArcCourant = nullptr;
}

void FigerTypeCourant()
{
    Uerr::SignalerErreur(103, QStringLiteral("type de barre"));
}

void ControlerTypeCourant()
{
    if (TypeBarreCourant != nullptr)
        Uerr::SignalerErreur(103, QStringLiteral("type de barre"));
}

void EffacerMemoirePRS() {}

bool AnalyserCdeType(qint32 code, TAnalFic&)
{
    Uerr::SignalerErreur(103, QStringLiteral("type de barre"), QStringLiteral(" : %1").arg(code));
    return true;
}

void DemarrerModule()
{
    Reglages = TReglagesTypes();
    InitialiserBlocTypes();
}

void ArreterModule()
{
    TypeBarreCourant = nullptr;
    TypeArcCourant = nullptr;
}

} // namespace UA_TypesBarres

/*
 * Keeps three global flags about maxima; the start and the end of an analysis share one reset,
 * which also empties the generated combinations, and MaxiDefini answers from the first flag.
 */
#include "model/UO_Maxi.h"

#include "foundation/KQZR.Utils.h"
#include "model/UCombinaisonsEC.h"

namespace UO_Maxi {

bool EtatMaxi = false;
bool EtatMaxiDep = false;
bool ControlesCalcules = false;

void InitialiserMaxi()
{
    UCombinaisonsEC::ViderCombinaisonsMaxi();
    EtatMaxi = false;
    EtatMaxiDep = false;
    ControlesCalcules = false;
}

void LibererMaxi()
{
    InitialiserMaxi();
}

bool MaxiDefini(bool demander)
{
    if (demander && !EtatMaxi)
        KQZR::Utils::MessageSouris(QStringLiteral("pas de commande maxi dans le modèle"));
    return EtatMaxi;
}

} // namespace UO_Maxi

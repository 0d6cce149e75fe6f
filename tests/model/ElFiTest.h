#pragma once

#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"

#include <QString>

#include <vector>

// A finite element of a registered type on these nodes, made through the type registry as the
// meshes make theirs, with its own frame.
inline TElFi* CreerElFiDeNom(const char* type, const std::vector<TNoeud*>& nds, double ep = 0.1)
{
    auto* e =
        dynamic_cast<TElFi*>(UO_Elts::CreerElFiDeType(UO_Elts::IndexTypeElFi(QString::fromLatin1(type))));
    TDataElfi d;
    for (size_t i = 0; i < nds.size(); ++i)
        d.DE_nds[i] = nds[i];
    d.DE_ep = ep;
    e->InitElfi(d);
    e->GenMcb(false);
    return e;
}

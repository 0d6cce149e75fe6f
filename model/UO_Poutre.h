#pragma once

#include "model/UO_Barre.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Beams: chains of bars treated as one member, and the table of the beams of a model.
//
// Failures: a beam number already used is analysis error 20 (Uerr), which stops the reading.

// A beam (kind 32).
class TPoutre : public TBarrePoutre
{
public:
    // Kind 32.
    static TPoutre* Create();
    TObjXQ* NouvelObjetNu() const override;

    ArrayOfBarres BarresPout; // its bars in order

    qint32 NuPoutreX() const { return NumExOXQ; }
    double LPoutre() const { return LBarrePout; }
    void SetLPoutre(double l) { LBarrePout = l; }

    // The element name, or the number when it has none.
    QString GetNomObj() const override;
    // Its own selection, then the same on each of its bars.
    void SetObjSel(bool valeur) override;
    ArrayOfBarres ListeBarres() override;
    // The first bar's rigid length at end 1, the last bar's at end 2.
    double LgExRig(qint32 bout) override;
    // The middle between the first bar's first node and the last bar's end node.
    TV3R* CoordonneesDeReperage() override;

private:
    TV3R FMilieu;
};

using ArrayOfPoutres = std::vector<TPoutre*>;

// The beams by user number.
class TPoutres : public TTblOGXQ
{
public:
    // A beam without number gets the next free element number; a number already used is error
    // 20. Returns its index.
    qint32 Add(TPoutre* poutre);

    TPoutre* GetItem(qint32 Index0) override;
    using TTblOGXQ::SetItem;
    void SetItem(qint32 Index0, TPoutre* poutre) { TTblOGXQ::SetItem(Index0, poutre); }
    TPoutre* Items(qint32 Index0) { return GetItem(Index0); }
};

namespace UO_Poutre {

// The beams of the model, for the whole run.
extern TPoutres* Poutres;
// The beams frozen after the reading.
extern ArrayOfPoutres PoutresDuModele;

// Start of the module: the table, the beam routines of the element tables, the search of kind
// 32 for the groups. End: the table freed (the beams belong to the registry), the routines taken
// back.
void DemarrerModule();
void ArreterModule();

// Start of an analysis: Poutres emptied.
void InitialiserPoutres();
// End of an analysis: Poutres and the frozen array emptied.
void LibererPoutres();
void FigerListePoutres();
// Nil when none.
TPoutre* TrouverPoutre(qint32 numero);

} // namespace UO_Poutre

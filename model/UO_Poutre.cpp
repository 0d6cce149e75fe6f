/*
 * Keeps the beams in a table searched by number and answers for a beam from its ordered chain of
 * bars. Poutres is the live table: Add fills it, TrouverPoutre searches it, and FigerListePoutres
 * copies its pointers into PoutresDuModele. DemarrerModule has to run first, since it creates the
 * table and hooks this module's functions into the element tables and the group search.
 */
#include "model/UO_Poutre.h"

#include "model/UEltsGlb.h"
#include "model/UO_Groupe.h"
#include "study/Uerr.h"

using namespace KQZR::UtilsVect;

// ---------------------------------------------------------------------------------------------
// TPoutre

TPoutre* TPoutre::Create()
{
    return Creer<TPoutre>(32);
}

TObjXQ* TPoutre::NouvelObjetNu() const
{
    return new TPoutre;
}

QString TPoutre::GetNomObj() const
{
    const QString nom = TBarrePoutre::GetNomObj();
    return nom.isEmpty() ? NumObj(0) : nom;
}

void TPoutre::SetObjSel(bool valeur)
{
    TBarrePoutre::SetObjSel(valeur);
    for (TBarre* b : BarresPout)
        if (b)
            b->SetObjSel(valeur);
}

ArrayOfBarres TPoutre::ListeBarres()
{
    return BarresPout;
}

double TPoutre::LgExRig(qint32 bout)
{
    if (BarresPout.empty())
        return 0;
    return bout == 1 ? BarresPout.front()->LgXRig.x : BarresPout.back()->LgXRig.y;
}

// Recomputed at the call from the two end nodes. With no bars, or with an end node missing, the
// previous FMilieu is returned. The pointer refers to a member of this beam and dies with it.
TV3R* TPoutre::CoordonneesDeReperage()
{
    if (!BarresPout.empty()) {
        const TNoeud* n1 = BarresPout.front()->Nds[0];
        const TNoeud* n2 = BarresPout.back()->Nds[1];
        if (n1 && n2)
            FMilieu = InterpolerV3R(n1->Co, n2->Co, 0.5);
    }
    return &FMilieu;
}

// ---------------------------------------------------------------------------------------------
// TPoutres

qint32 TPoutres::Add(TPoutre* poutre)
{
    if (poutre->NumExOXQ == 0) {
        // An automatic number that a beam already holds would be refused as a duplicate.
        qint32 n = UEltsGlb::NumeroElementSuivant();
        // The second test stops the loop at the largest qint32, whatever beams exist.
        while (UO_Poutre::TrouverPoutre(n) && n < 2147483647)
            n = UEltsGlb::NumeroElementSuivant();
        poutre->NumExOXQ = n;
    } else if (UO_Poutre::TrouverPoutre(poutre->NumExOXQ)) {
        Uerr::ErreurBarre(poutre->NumObj(0), 20);
    }
    // Beams share the free numbers of the bars and elements.
    UEltsGlb::NumerotationElements.Enregistrer(poutre->NumExOXQ);
    return poutre->AjouterA(this);
}

TPoutre* TPoutres::GetItem(qint32 Index0)
{
    return dynamic_cast<TPoutre*>(Objet(Index0));
}

// ---------------------------------------------------------------------------------------------
namespace UO_Poutre {

TPoutres* Poutres = nullptr;
ArrayOfPoutres PoutresDuModele;

namespace {

TObjXQ* TrouverPoutreObjet(qint32 numero)
{
    return TrouverPoutre(numero);
}

} // namespace

void DemarrerModule()
{
    Poutres = new TPoutres;
    PoutresDuModele.clear();
    UEltsGlb::RoutinesElements.InitialiserPoutres = InitialiserPoutres;
    UEltsGlb::RoutinesElements.LibererPoutres = LibererPoutres;
    UO_Groupe::InstallerRechercheObjet(32, TrouverPoutreObjet);
}

void ArreterModule()
{
    // The hooks are taken back before the table is freed, so neither the group search nor the
    // element tables can call into a deleted Poutres.
    UO_Groupe::InstallerRechercheObjet(32, nullptr);
    UEltsGlb::RoutinesElements.InitialiserPoutres = nullptr;
    UEltsGlb::RoutinesElements.LibererPoutres = nullptr;
    PoutresDuModele.clear();
    delete Poutres;
    Poutres = nullptr;
}

void InitialiserPoutres()
{
    Poutres->Clear();
}

void LibererPoutres()
{
    Poutres->Clear();
    PoutresDuModele.clear();
}

void FigerListePoutres()
{
    PoutresDuModele.clear();
    const qint32 n = Poutres->Count();
    PoutresDuModele.reserve(size_t(n));
    // Empty slots are skipped, so an index here can differ from the one in Poutres. Beams added
    // later stay out until the next call.
    for (qint32 i = 0; i < n; ++i)
        if (TPoutre* p = Poutres->GetItem(i))
            PoutresDuModele.push_back(p);
}

TPoutre* TrouverPoutre(qint32 numero)
{
    // Null before DemarrerModule and after ArreterModule, when there is no table.
    return Poutres ? dynamic_cast<TPoutre*>(Poutres->FindByNum(numero)) : nullptr;
}

} // namespace UO_Poutre

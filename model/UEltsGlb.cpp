/*
 * Keeps the element tables and the shared numbering through an analysis: they are emptied and the
 * module routines run at the start, elements are numbered and registered during reading, the
 * registry is then frozen into two arrays, and the end empties it all again. Registration and
 * lookup go through ElementsCourants, which may point to a table other than ElementsModele, so a
 * number is found only in the table that is current. NumerotationElements is separate state:
 * entering the table and recording the number as used are two steps, which EnregistrerElement
 * joins.
 */
#include "model/UEltsGlb.h"

#include "model/UO_Groupe.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

using namespace UO_Elts;

namespace UEltsGlb {

std::vector<TElt*> BarresDuModele;
std::vector<TElt*> ElementsFinisDuModele;
TNumerotationAuto NumerotationElements;
TRoutinesElements RoutinesElements;

namespace {

// Calling an empty std::function throws, so a routine that no module has installed is passed over.
void Executer(const std::function<void()>& routine)
{
    if (routine)
        routine();
}

// Objects of the kind that are not a TElt are dropped, so the result may be shorter than the
// registry's count. The vector holds plain pointers and owns nothing.
std::vector<TElt*> ElementsDuRegistre(qint32 typobj)
{
    std::vector<TElt*> r;
    const std::unique_ptr<TTblOGXQ> t = UBaseDo::ObjetsDeType(typobj);
    const qint32 n = t->Count();
    r.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i)
        if (auto* e = dynamic_cast<TElt*>(t->Objet(i)))
            r.push_back(e);
    return r;
}

// Gives the lookup the return type the group search expects. ElementsCourants is read at each
// call, so the search follows a change of table.
TObjXQ* TrouverElementObjet(qint32 numero)
{
    return TrouverElement(numero);
}

} // namespace

void DemarrerModule()
{
    BarresDuModele.clear();
    ElementsFinisDuModele.clear();
    NumerotationElements = TNumerotationAuto();
    RoutinesElements = TRoutinesElements();
}

void ArreterModule()
{
    BarresDuModele.clear();
    ElementsFinisDuModele.clear();
    NumerotationElements.Liberer();
    RoutinesElements = TRoutinesElements();
}

void InitialiserElements()
{
    // A second table still current is emptied before the pointer goes back to the model's table;
    // otherwise it would keep entries of the previous analysis.
    if (ElementsCourants && ElementsCourants != ElementsModele)
        ElementsCourants->Clear();
    ElementsModele->Clear();
    ElementsCourants = ElementsModele;
    ElementsIgnores->Clear();
    Executer(RoutinesElements.InitialiserBarres);
    Executer(RoutinesElements.ReinitialiserMatriceElasticite);
    Executer(RoutinesElements.InitialiserPoutres);
    NumerotationElements.Initialiser();
    // Installed at run time, for the messages and the groups.
    Uerr::FonctionNomTypeElFi = [](qint32 index) { return NomTypeElFi(index); };
    UO_Groupe::InstallerRechercheObjet(2, TrouverElementObjet);
    UO_Groupe::InstallerRechercheObjet(512, TrouverElementObjet);
}

void LibererElements()
{
    // The end routines run while the tables and frozen arrays are still filled.
    Executer(RoutinesElements.LibererBarres);
    Executer(RoutinesElements.ViderTableauElFis);
    Executer(RoutinesElements.LibererPoutres);
    // The frozen arrays hold objects the registry frees next.
    BarresDuModele.clear();
    ElementsFinisDuModele.clear();
    if (ElementsCourants)
        ElementsCourants->Clear();
    ElementsModele->Clear();
    ElementsCourants = ElementsModele;
    ElementsIgnores->Clear();
}

void FigerListesElements()
{
    BarresDuModele = ElementsDuRegistre(2);
    // Runs between the two freezes: the bars are already in BarresDuModele, while
    // ElementsFinisDuModele still has its former content.
    Executer(RoutinesElements.RangerProfilsIncorpores);
    ElementsFinisDuModele = ElementsDuRegistre(512);
}

qint32 AjouterElement(TElt* element)
{
    // Number 0 means that the element has none yet.
    if (element->NumExOXQ == 0) {
        // An automatic number that an element of the table already holds would leave the new
        // one out of the table without a word: the next free one is taken.
        qint32 n = NumeroElementSuivant();
        // Relies on each call giving a further number: with 7 and 8 in the table and 7 proposed
        // first, the element gets 9. The largest qint32 ends the loop even when it is taken.
        while (TrouverElement(n) && n < 2147483647)
            n = NumeroElementSuivant();
        element->NumExOXQ = n;
    } else if (TrouverElement(element->NumExOXQ)) {
        Uerr::ErreurBarre(element->NumObj(0), 20);
    }
    return element->AjouterA(ElementsCourants);
}

void EnregistrerElement(TElt* element)
{
    element->EtatsStruc = UGlobAnalyse::EtatsStrucCourants;
    // The declared node count may exceed the pointers present; the smaller of the two keeps the
    // index inside Nds.
    const qint32 n = qMin<qint32>(element->nbndselt, qint32(element->Nds.size()));
    for (qint32 i = 0; i < n; ++i) {
        if (TNoeud* nd = element->Nds[size_t(i)]) {
            // States and degrees of freedom are added by OR, since several elements share a node:
            // components 3 from one and 4 from another give 7.
            nd->EtatsStruc |= element->EtatsStruc;
            nd->CompoActivesN = TCompoActives(nd->CompoActivesN | element->CompoActivesE);
        }
    }
    AjouterElement(element);
    // Comes after AjouterElement, which may only just have given the element its number.
    NumerotationElements.Enregistrer(element->NumExOXQ);
}

void RetirerElement(TElt* element)
{
    if (!element)
        return;
    // The number must be released before it is set to 0 below; with 0 the element can be added
    // again under a new number.
    NumerotationElements.Retirer(element->NumExOXQ);
    element->OterDe(ElementsCourants);
    element->NumExOXQ = 0;
}

std::unique_ptr<TTblOGXQ> ElementsDuType(const QString& nomType)
{
    auto r = std::make_unique<TTblOGXQ>();
    const qint32 n = ElementsCourants->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TElt* e = ElementsCourants->GetItem(i); e && e->NomDuType() == nomType)
            e->AjouterA(r.get());
    return r;
}

std::unique_ptr<TTblOGXQ> ElementsDuMateriau(const TMateriau* materiau)
{
    auto r = std::make_unique<TTblOGXQ>();
    const qint32 n = ElementsCourants->Count();
    // Bars of the same material are left out by the EltElFi test.
    for (qint32 i = 0; i < n; ++i)
        if (TElt* e = ElementsCourants->GetItem(i); e && e->EltElFi && e->matE == materiau)
            e->AjouterA(r.get());
    return r;
}

TElt* TrouverElement(qint32 numero)
{
    return static_cast<TElt*>(ElementsCourants->FindByNum(numero));
}

void IgnorerElement(TElt* element)
{
    if (!element)
        return;
    // Unlike RetirerElement, the element keeps its number, which stays recorded as used;
    // ElementIgnore finds it by that number.
    element->OterDe(ElementsCourants);
    element->AjouterA(ElementsIgnores);
}

bool ElementIgnore(qint32 numero)
{
    return ElementsIgnores->FindByNum(numero) != nullptr;
}

void RendreDescriptifsNoeudsLibres()
{
    // Works by marking: every node's Tag goes to 0, the nodes of current elements get 1, and those
    // still at 0 are withdrawn. Any earlier use of Tag is overwritten.
    TNoeuds& noeuds = *UO_Noeud::NoeudsCourants;
    for (qint32 i = 0; i < noeuds.Count(); ++i)
        if (TNoeud* nd = noeuds.GetItem(i))
            nd->Tag = 0;
    const qint32 ne = ElementsCourants->Count();
    for (qint32 i = 0; i < ne; ++i) {
        TElt* e = ElementsCourants->GetItem(i);
        if (!e)
            continue;
        const qint32 n = qMin<qint32>(e->nbndselt, qint32(e->Nds.size()));
        for (qint32 k = 0; k < n; ++k)
            if (TNoeud* nd = e->Nds[size_t(k)])
                nd->Tag = 1;
    }
    // From the last to the first: a node made descriptive leaves the table.
    for (qint32 i = noeuds.Count() - 1; i >= 0; --i) {
        TNoeud* nd = noeuds.GetItem(i);
        if (!nd)
            continue;
        // The mark is read on the node that NoeudOuSource returns, so a node whose source is used
        // by an element stays in the table.
        const TNoeud* s = UO_Noeud::NoeudOuSource(nd);
        if (s->Tag == 0)
            UO_Noeud::RetirerNoeudNonReference(nd, 326);
    }
}

void InitialiserElementsNonLineaire()
{
    const qint32 n = ElementsCourants->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TElt* e = ElementsCourants->GetItem(i))
            e->InitialiserPourNonLineaire();
}

qint32 NumeroElementSuivant()
{
    return NumerotationElements.NumeroSuivant();
}

} // namespace UEltsGlb

/*
 * Keeps named blocks, each owning its node, element and group tables, and inserts copies of their
 * content elsewhere. ActiverBloc points the program's current tables at those of a block, and
 * DesactiverBloc points them back at the model. InsererBloc creates its copies while whichever
 * tables are current stay in use, so a block can also receive an insertion. DemarrerModule clears
 * ProcDefinirBarre, so that hook has to be installed after it.
 */
#include "model/UO_BLOC.h"

#include "foundation/Exception.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "study/Uerr.h"

using namespace KQZR::UtilsVect;

// ---------------------------------------------------------------------------------------------
// TBloc

TBloc::TBloc()
    : NdsBlc(std::make_unique<TNoeuds>()), EltsBlc(std::make_unique<TElements>()),
      GrpsBlc(std::make_unique<TGroupes>())
{
}

TBloc::~TBloc()
{
    // A block freed while current must not leave its tables in use.
    if (UO_BLOC::BlocCourant == this)
        UO_BLOC::DesactiverBloc();
}

// The block is not yet in Blocs; CreerBloc adds it.
TBloc* TBloc::Create(const QString& nom)
{
    TBloc* b = Creer<TBloc>(1024);
    b->SetNomObj(nom);
    return b;
}

TObjXQ* TBloc::NouvelObjetNu() const
{
    return new TBloc;
}

// ---------------------------------------------------------------------------------------------
namespace UO_BLOC {

TTblONmXQ* Blocs = nullptr;
TBloc* BlocCourant = nullptr;
TProcDefinirBarre ProcDefinirBarre;
std::function<TV3R(const TV3R& point)> ProcCooRepTravEnGen;

namespace {

// The group of the insertion that receives the copy of a block group's member.
TGroupe* GroupeCopie(TGroupe* groupeBloc, const QString& prefixe)
{
    if (prefixe.isEmpty())
        return groupeBloc;
    const QString nom = prefixe + groupeBloc->NomObj();
    TGroupe* g = UO_Groupe::TrouverGroupe(nom);
    return g ? g : UO_Groupe::CreerGroupe(nom, groupeBloc->TypeGroupeDef);
}

// Groups receive the copy's number, not a pointer. With prefix "A_", a member of group "toit" goes
// to "A_toit", created with the same group type if missing; with an empty prefix it joins the
// block's own group.
void AjouterAuxGroupesCopies(const TObjXQ* objetBloc, const QString& prefixe, qint32 numero)
{
    for (TGroupe* g : objetBloc->GroupesBloc)
        if (g)
            GroupeCopie(g, prefixe)->Ajouter(numero);
}

} // namespace

void DemarrerModule()
{
    Blocs = new TTblONmXQ;
    Blocs->SetPrefixeNom(QStringLiteral("bloc_"));
    BlocCourant = nullptr;
    ProcDefinirBarre = nullptr;
}

void ArreterModule()
{
    BlocCourant = nullptr;
    delete Blocs;
    Blocs = nullptr;
}

void InitialiserBlocs()
{
    // Unlike ViderBlocs, this leaves the current node, element and group tables as they are.
    BlocCourant = nullptr;
    Blocs->Clear();
}

void ViderBlocs()
{
    // The current tables must return to the model first, since a block's tables are destroyed with
    // it.
    DesactiverBloc();
    Blocs->Clear();
}

TBloc* TrouverBloc(const QString& nom)
{
    return static_cast<TBloc*>(Blocs->FindByName(nom));
}

TBloc* CreerBloc(const QString& nom, bool rendreCourant)
{
    TBloc* b = TBloc::Create(nom);
    b->AjouterA(Blocs);
    if (rendreCourant)
        ActiverBloc(b);
    return b;
}

void ActiverBloc(TBloc* bloc)
{
    if (!bloc) {
        DesactiverBloc();
        return;
    }
    // These four pointers change together. The tables are only borrowed: the block keeps
    // ownership.
    BlocCourant = bloc;
    UO_Noeud::NoeudsCourants = bloc->NdsBlc.get();
    UO_Elts::ElementsCourants = bloc->EltsBlc.get();
    UO_Groupe::GroupesCourants = bloc->GrpsBlc.get();
}

void DesactiverBloc()
{
    BlocCourant = nullptr;
    UO_Noeud::NoeudsCourants = UO_Noeud::NoeudsModele;
    UO_Elts::ElementsCourants = UO_Elts::ElementsModele;
    UO_Groupe::GroupesCourants = UO_Groupe::Groupes;
}

void InsererBloc(const QString& nomBloc, const QString& prefixeGroupes, qint32 incNoeuds,
                 const TV3R& translation, qint32 incBarres)
{
    TBloc* bloc = TrouverBloc(nomBloc);
    if (!bloc)
        Uerr::SignalerErreur(160, QString(), QStringLiteral("bloc ") + nomBloc);
    // A block holding only nodes can do without this hook. Both hooks are checked before anything
    // is created, so a missing one leaves no partial insertion.
    if (bloc->EltsBlc->Count() > 0 && !ProcDefinirBarre)
        throw Exception(QStringLiteral("erreur conception : définition des barres non installée"));
    if (!ProcCooRepTravEnGen)
        throw Exception(QStringLiteral("erreur conception : repère de travail non installé"));

    // What the block holds now: inserted into itself (its tables current), the copies must not
    // be copied again.
    const TArrayOXQ noeuds = bloc->NdsBlc->ListeDesObjets();
    for (TObjXQ* o : noeuds) {
        auto* ndb = static_cast<TNoeud*>(o);
        if (!ndb)
            continue;
        const qint32 numero = ndb->NumExOXQ + incNoeuds;
        // A number already taken is an error: node 12 with incNoeuds 100 needs 112 to be free.
        if (UO_Noeud::NoeudsCourants->FindByNum(numero))
            Uerr::SignalerErreur(7, QString::number(numero));
        TNoeud* nd = TNoeud::Create();
        nd->NumExOXQ = numero;
        // The translation is added before the conversion, so it is expressed in the same frame as
        // the block's coordinates.
        nd->Co = ProcCooRepTravEnGen(SommeV3R(ndb->Co, translation));
        UO_Noeud::AjouterNoeudUtilisateur(nd, false);
        AjouterAuxGroupesCopies(ndb, prefixeGroupes, numero);
    }

    const TArrayOXQ elements = bloc->EltsBlc->ListeDesObjets();
    const qint32 typeBarre = UO_Elts::IndexTypeElFi(QStringLiteral("biba"));
    for (TObjXQ* o : elements) {
        auto* eb = static_cast<TElt*>(o);
        if (!eb)
            continue;
        // The ends are found by shifted number, which is why the nodes are copied first: ends 3
        // and 4 with incNoeuds 100 become 103 and 104.
        TNoeud* n1 = UO_Noeud::TrouverNoeud((eb->Nds[0] ? eb->Nds[0]->NumExOXQ : 0) + incNoeuds, false, 8);
        TNoeud* n2 = UO_Noeud::TrouverNoeud((eb->Nds[1] ? eb->Nds[1]->NumExOXQ : 0) + incNoeuds, false, 8);
        TElt* barre = UO_Elts::CreerElFiDeType(typeBarre);
        barre->Assign(static_cast<const TObjStrucXQ*>(eb));
        const qint32 numero = eb->NumExOXQ + incBarres;
        // Comes after Assign, so that the copy gets its own number and end nodes once the block
        // element's data is in place.
        ProcDefinirBarre(barre, numero, n1, n2, false);
        AjouterAuxGroupesCopies(eb, prefixeGroupes, numero);
    }
}

} // namespace UO_BLOC

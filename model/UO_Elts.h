#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"
#include "model/UO_Noeud.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Elements: the base of bars, beams and finite elements, the element table class, and the
// registry of element types in which bars and the finite-element formulations register.

class TMateriau; // materials (UO_Materiaux)
class TMatSky;   // skyline matrices (engine)

// The name of an element type, at most 8 characters.
using TNomElt = QString;

class TElt : public TObjStrucXQ
{
public:
    // Kind 0 until the subclass sets its own; ctrlE holds the value 2.
    TElt() = default;

    bool EltElFi = false; // a finite element
    TNdsElt Nds = {};     // its nodes, in the element's own order
    qint32 nbndselt = 0;  // how many of Nds are used
    TV3x3R McbE;          // local axes as rows
    TMateriau* matE = nullptr;
    TCompoActives CompoActivesE = 0; // degrees of freedom it activates at its nodes
    quint8 ctrlE = 2;
    bool calaffok = false;              // display data computed
    TV2x3R MCB_loc;                     // local axes of a planar element
    std::array<float, 4> EcoulOGL = {}; // display colour
    double EDimCaract = 0;              // characteristic dimension
    TV6R TorsFlb;                       // torsor of the buckling and non-linear calculations
    bool IgnorerFlb = false;            // left out of buckling
    qint32 SynchroPasCalcul = 0;        // calculation step it was last brought up to date
    qint32 ixAmort0 = 0;                // index of its damping group

    QString NomElt() const { return NomObj(); }
    void SetNomElt(const QString& nom) { SetNomObj(nom); }

    // Operations of the subclasses; here they raise the abstract-call error.
    virtual bool GenMcb(bool raiseerr);
    virtual KQZR::Utils::ArrayOfInteger ListeNumNoeuds();
    virtual std::unique_ptr<TNoeuds> ListeNoeuds();
    virtual TNoeud* ControlerNoeuds();
    virtual bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff);
    virtual TNomElt NomDuType() const;
    // NomDuType as text.
    virtual QString NomDuTypePourListage() const;
    // The node count of its type (the same for every element of a class).
    virtual qint32 NbNdsDuType() const;
    // TorsFlb := 0.
    virtual void InitialiserPourNonLineaire();
    // ku += K·u with its own stiffness as last assembled (u and ku indexed by equation number - 1,
    // NbDdlTotal values): the residual check of the solution, without a copy of the matrix.
    virtual void AjouterProduitRigidite(const double* u, double* ku) const;

    // When numbered, out of the element tables; then deleted.
    void SupprimerObjet() override;
    // Bit 4 of MasqueObj set when every node is hidden, cleared as soon as one is visible.
    void CalculerMasqueAffichage() override;
    using TObjStrucXQ::Assign;
    // The inherited assignment, then ctrlE, EltElFi, McbE and matE.
    void Assign(const TObjStrucXQ* source) override;

    // The two ListeNumNoeuds share a number.
    bool AUnNoeudCommunAvec(TElt* autre);
    // Every node has a non-zero MasqueObj (true without nodes).
    bool NoeudsCaches() const;
    // With modeGD every node is selected, else at least one (a merged node through its source).
    bool CheckSelGraph(bool modeGD) const;
    // The same test on Tag = tagsel.
    bool CheckSelTag(bool modeGD, qint32 tagsel) const;
    // A local vector turned to global axes (McbEᵀ on both halves), then into MCBdest.
    TV6R ProjeterVecteurLocal(const TV6R& v, const TV3x3R& MCBdest) const;

protected:
    [[noreturn]] void AppelAbstrait(const char* operation) const;
};

// Elements by user number, numbers unique.
class TElements : public TTblOSXQ
{
public:
    TElt* GetItem(qint32 Index0) override;
    using TTblOSXQ::SetItem;
    void SetItem(qint32 Index0, TElt* elt) { TTblOSXQ::SetItem(Index0, static_cast<TObjStrucXQ*>(elt)); }
    TElt* Items(qint32 Index0) { return GetItem(Index0); }
};

// A function that creates an element of a type.
using TCreateEltFunc = std::function<TElt*()>;

// One registered element type.
struct TTypeElFi
{
    TNomElt nomdutype;         // at most 8 characters
    TCreateEltFunc createfunc; // empty until the module of the type supplies it
    qint32 nnds = 0;           // node count
    QChar LiSuVo;              // 'L' line, 'S' surface, 'V' volume
    QChar maille;              // mesh cell filled: '_' none, 'T' triangle or tetrahedron, 'H' hexahedron
    QString descriptif;        // at most 255 characters
    TCompoActives TECompoActives = 0; // degrees of freedom its nodes carry
};

namespace UO_Elts {

// The elements of the model, the table in use (the model's or the current block's) and the
// elements taken out by IGNORE; for the whole run.
extern TElements* ElementsModele;
extern TElements* ElementsCourants;
extern TElements* ElementsIgnores;

// The registry, in registration order: "biba", "CUBE8", "DKT18", "TETRA4" from the start of
// the module, each with an empty factory slot that the module of the type fills.
extern std::vector<TTypeElFi> TypesElementsFinis;

// Start of the module: the three element tables (the model's current) and the registry with
// its four types. End: frees the tables (the elements belong to the object registry) and
// empties the registry.
void DemarrerModule();
void ArreterModule();

// Appends a type (the name cut to 8 characters). A name already registered keeps its place
// and takes the new factory and data: the module of a type fills its slot this way, from its
// folder's start routine (never from a static initialiser: an object file of the static
// library that nothing references is not linked, and the registry does not exist before this
// module's start). Before the start, or after the end, it raises an Exception.
void EnregistrerTypeElFi(const QString& nom, TCreateEltFunc fabrique, qint32 nnds, const QString& descriptif,
                         QChar maille, QChar LiSuVo, TCompoActives compo);
// The index of the type whose name equals the name cut to 8 characters (case-sensitive), -1
// when none.
qint32 IndexTypeElFi(const QString& nom);
// A new element of the type, with the type's degrees of freedom. An unknown index or a type
// whose factory is still empty raises an Exception.
TElt* CreerElFiDeType(qint32 index);
// The name of a type, the index in decimal when there is none (messages).
QString NomTypeElFi(qint32 index);

} // namespace UO_Elts

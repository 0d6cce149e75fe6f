#pragma once

#include "foundation/KQZR.UtilsTableaux.h"
#include "foundation/KQZR.UtilsVect.h"
#include "foundation/UPtrArray.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The base of every model object, the registry of all model objects, the object tables, the
// number-list texts and the drawing-object base.
//
// Life cycle of a model object (see model/README.md):
// - creation is two-phase: the C++ constructor builds the bare object (field defaults, owned
//   containers), then the virtual CreateObj registers it and gives it its creation state;
//   TObjXQ::Creer<T>(kind, ...) does both, and each class's static Create wraps it;
// - duplication (CreerDuplicata) makes a bare object of the source's own class
//   (NouvelObjetNu, which every concrete class overrides), registers it, then calls the
//   virtual first Assign;
// - the registry owns the objects: they are freed only through SupprimerObjet, Free_ or
//   UBaseDo::LibererTousLesObjets. A destructor reached any other way reports the design error
//   "utiliser SupprimerObjet pour ..." and goes on (the object also leaves the registry).
// - a destructor frees what the object owns and never touches other model objects: the
//   registry frees the model in creation order.
//
// Every class of this hierarchy uses single inheritance, so an object's address is also the
// address of its TObjXQ part (the tables store TObjXQ pointers as untyped entries).

class QPainter;
class TBloc;
class TGroupe;
class TCouche;
class TObjXQ;
class TObjGraphXQ;
class TObjStrucXQ;
class TCustomChrgt;
class TCustomElChar;
class TCustomObjXQDessin;
class TTblOXQ;
class TTblOGXQ;
class TTblOSXQ;

// The kind of objects a group holds (see UO_Groupe).
using TTypeGroupe = qint32;

// Result of the ListeDesObjets operations.
using TArrayOXQ = std::vector<TObjXQ*>;

// The registry routines' access to the objects' bookkeeping (UBaseDo.cpp).
class TRegistreObjets;

// ---------------------------------------------------------------------------------------------
// Root of the model objects and of the drawing objects.
class TCustomObjXQ
{
public:
    TCustomObjXQ();
    TCustomObjXQ(const TCustomObjXQ&) = delete;
    TCustomObjXQ& operator=(const TCustomObjXQ&) = delete;
    // May throw, so that the registry can report a failure while it frees the whole model.
    virtual ~TCustomObjXQ() noexcept(false);

    qint32 Tag = 0;        // free tag; drawing objects keep in it the part of the owner they draw
    qint32 typeobj = 0;    // the kind bit
    quint32 glnom = 0;     // pick name given by the graphics
    TCustomObjXQ* objdess; // the object that answers for this one in drawings (itself by default)

    // The hint over the object in a drawing: DessEditInfo, else that of objdess.
    virtual QString HintInfo(qint32 tagdessin);
    // The information text of the object or of its part tagdessin; empty by default.
    virtual QString DessEditInfo(qint32 tagdessin);
    // The model object behind a drawn thing; the object itself by default.
    virtual TCustomObjXQ* ObjetSource();
    // Opens the object's information window; nothing by default.
    virtual void VoirFenetreInfo();
};

// ---------------------------------------------------------------------------------------------
// A model object.
class TObjXQ : public TCustomObjXQ
{
    friend class TRegistreObjets;
    friend class TTblOXQ;
    friend class TTblONmXQ;
    friend class TCustomElChar;

public:
    // Phase 1: the bare object, neither registered nor numbered. Use Creer, Create or CreateTemp.
    TObjXQ();
    ~TObjXQ() override;

    // Both phases: constructs T from args, then CreateObj(typobj).
    template <typename T, typename... A> static T* Creer(qint32 typobj, A&&... args);
    // A temporary object: not registered, no serial; may be freed directly.
    template <typename T, typename... A> static T* CreateTemp(A&&... args);
    // A copy of source, of source's own class: CreateObj with its kind, the first Assign from it,
    // and "(dup)" in front of the copied comment.
    static TObjXQ* CreerDuplicata(const TObjXQ* source);
    template <typename T> static T* CreerDuplicata(const T* source)
    {
        return static_cast<T*>(CreerDuplicata(static_cast<const TObjXQ*>(source)));
    }

private:
    QString NomOXQ;
    qint32 NumIOXQ = 0;
    bool supprimable = false;
    TBloc* FRefBloc = nullptr;
    // Bookkeeping of the two registry tables, so that a freed object never stays in them.
    bool FDansRegistre = false;
    bool FDansSecondaires = false;

protected:
    bool FObjSel = false;
    QString readdata;

public:
    double TempDbl = 0;
    void* TempPtr = nullptr;
    QString TempStr;
    bool TempBool = false;
    qint32 NumExOXQ = 0;   // the user number; 0 when none
    bool listable = false; // takes part in the current listing
    bool ObjTemp = false;  // temporary object, not in the registry
    qint32 qualif = 0;     // qualifier; 2 for load elements
    void* Gdata = nullptr; // scratch marker of the meshing and numbering algorithms
    QString comment;
    qint32 CouleurOXQ = -1;            // -1 none; 1..16 palette index; bit 31 set: RGB in the low 24 bits
    quint8 MasqueObj = 0;              // drawn only when 0 (bits 1, 2, 4, 8, 128)
    std::vector<TGroupe*> GroupesBloc; // groups of the current block that received the object

    // Properties.
    QString NomObj() const { return GetNomObj(); }
    TBloc* RefBloc() const { return FRefBloc; }
    bool ObjSel() const { return FObjSel; }

    // Virtual operations, in order.
    virtual QString GetNomObj() const;
    virtual void SetNomObj(const QString& nom);
    virtual void SetObjSel(bool valeur);
    // Phase 2 of creation: registry, serial, kind, colour, block, display mask. Overrides call
    // their parent's first.
    virtual void CreateObj(qint32 typobj);
    // The bare object of duplication: every concrete class returns new of its own class.
    virtual TObjXQ* NouvelObjetNu() const;
    // The only sanctioned way to delete a model object. Overrides detach the object from their
    // own tables first, then call this one.
    virtual void SupprimerObjet();
    // The first assignment: comment and NumExOXQ.
    virtual void Assign(const TObjXQ* source);
    // The user number, right-aligned in ncar characters when ncar > 0; never cut.
    virtual QString NumObj(qint32 ncar) const;
    virtual QString NomOuNumObj() const;
    virtual void RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau);
    virtual void RemplacerObjetParPlusieurs(TObjXQ* ancien, const TArrayOXQ& nouveaux);
    virtual QString MonIdentite() const;
    virtual bool SuisJeSelectionnable();
    virtual bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg);
    virtual void CalculerMasqueAffichage();

    // Frees the object without touching the registry (the caller took it out, or it is temporary).
    void Free_();
    QString NomTypeObjet() const;
    // Add to / remove from a table (a nil table is ignored); the result of the add (-1: refused).
    qint32 AjouterA(TTableauPtrsTrie2* table);
    void OterDe(TTableauPtrsTrie2* table);
    bool ObjetVisuel() const { return (MasqueObj & 128) == 0; }

private:
    void RetirerDesRegistres();
};

// ---------------------------------------------------------------------------------------------
// A graphical model object.
class TObjGraphXQ : public TObjXQ
{
public:
    TObjGraphXQ();
    ~TObjGraphXQ() override;

    TCouche* Couche = nullptr;
    std::unique_ptr<TTblOGXQ> OGGroupes; // owned: the groups it belongs to
    bool ObjetDuPlan = false;
    qint32 EtatsStruc = 0; // the structure states in which it exists

    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;
    // CreateObj with kind 0.
    static TObjGraphXQ* Create();
    using TObjXQ::Assign;
    // The graphical assignment: the first one plus EtatsStruc, Couche and CouleurOXQ.
    virtual void Assign(const TObjGraphXQ* source);
    // Draws the selected object on a canvas; nothing by default (the graphics override it).
    virtual void DessinerObjetSel(QPainter* canvas);
    bool SuisJeSelectionnable() override;
    // A point that locates the object; nil by default.
    virtual TV3R* CoordonneesDeReperage();

    // EtatsStruc shares a bit with the states under calculation.
    bool ObjetActif() const;
};

// ---------------------------------------------------------------------------------------------
// One elementary load piece, allocated zeroed and owned by the TChaine of its load element.
struct TChargeElem
{
    TChargeElem* chn; // next piece
    TCustomElChar* ElCharParent;
    qint32 PRUe; // axis system of the piece
    TV6R FDe;    // six components at the start
    TV6R FFe;    // at the end
    double abDe; // start abscissa
    double abFe; // end abscissa
};

// A load-carrying object: nodes, elements, walls, meshes.
class TObjStrucXQ : public TObjGraphXQ
{
public:
    TObjStrucXQ();
    ~TObjStrucXQ() override;

    // Owned: the load elements (TCustomElChar*) and elementary pieces (TChargeElem*) applied to it.
    std::unique_ptr<TTableauPtrs> PCharges;

    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;
    static TObjStrucXQ* Create();
    using TObjGraphXQ::Assign;
    // The load-carrying assignment: the same as the graphical one.
    virtual void Assign(const TObjStrucXQ* source);

    void AjouterECelemBar(TChargeElem* ce);
    void AjouterElChar(TCustomElChar* ec);
};

// Base of load cases.
class TCustomChrgt : public TObjGraphXQ
{
public:
    TObjXQ* NouvelObjetNu() const override;
};

// Base of walls and load planes.
class TCustomParoi : public TObjStrucXQ
{
public:
    TV3R OriP;   // origin of the wall's plane
    TV3x3R McbP; // the plane's axes
    bool Paff = false;
    bool Pvis = false;

    TObjXQ* NouvelObjetNu() const override;
    using TObjStrucXQ::Assign;
    // Copies OriP and McbP only.
    void Assign(const TObjStrucXQ* source) override;
    // Distributes a zone load onto the wall; raises an Exception here (abstract).
    virtual void ChargerZone(TCustomElChar* ECz);
    virtual std::vector<TV3R> PtsContour();
};

// Base of load elements.
class TCustomElChar : public TObjXQ
{
public:
    TCustomElChar();
    ~TCustomElChar() override;

protected:
    std::unique_ptr<TTblOSXQ> FObjetsCharges; // owned, duplicates accepted: the loaded objects

public:
    bool ECdependant = false;
    bool TousObjets = false; // loads every object of its class
    TCustomChrgt* FCha = nullptr;
    std::unique_ptr<TChaine> ChElems; // owned: its elementary pieces (TChargeElem)

    // Kind 32768, qualif 2.
    static TCustomElChar* Create();
    TObjXQ* NouvelObjetNu() const override;
    // Copies TousObjets, FCha and ECdependant (not the comment nor the number).
    void Assign(const TObjXQ* source) override;
    virtual TTblOSXQ* GetObjetsCharges();
    // Replaces the loaded objects by those of the table (copied).
    virtual void SetObjetsCharges(const TTblOSXQ* valeur);
    virtual void Actualiser();
    // A zeroed piece attached with InsereChElem.
    virtual TChargeElem* CreateChElem();
    // What the load cases ask of their elements; the load-element classes answer for themselves.
    // Here the neutral answers: no load value (0), none stored (0), and the element may become
    // masses.
    virtual double MaxVal();
    virtual double MaxValStockee() const;
    virtual bool Massable() const;

    TTblOSXQ* ObjetsCharges() { return GetObjetsCharges(); }
    // "TOUT", or the sorted compact list of the loaded objects' numbers with ", " between items.
    QString ListeEC() const;
    qint32 NumEC() const { return NumIOXQ; }

    void AjouterSupport(TObjStrucXQ* objet);
    bool JeChargeLObjet(const TObjXQ* objet) const;
    void InsereChElem(TChargeElem* ce);
};

// A drawing layer (the layer commands and the list of layers are in UO_Couches).
class TCouche : public TObjXQ
{
public:
    bool vue = false;    // visible
    bool verrou = false; // locked
    bool csel = false;

    // Kind 8192.
    static TCouche* Create();
    TObjXQ* NouvelObjetNu() const override;
    // Empty when the layer may be deleted, else the reason.
    QString SuisJeSupprimable() const;
};

// ---------------------------------------------------------------------------------------------
// Object tables.

// Any model objects by user number, duplicates accepted, sorted.
class TTblOXQ : public TTableauPtrsTrie2
{
public:
    TTblOXQ();

    // A copy of the other table's content and settings (its sort state included).
    static std::unique_ptr<TTblOXQ> CreateDepuis(const TTblOXQ& source);
    std::unique_ptr<TTblOXQ> Duplicata() const;

    const QString& PrefixeNom() const { return FPrefixeNom; }
    void SetPrefixeNom(const QString& prefixe) { FPrefixeNom = prefixe; }
    // PrefixeNom + the next internal serial on at least four digits; consumes a serial.
    QString NouveauNom() const;
    TArrayOXQ ListeDesObjets() const;
    KQZR::Utils::ArrayOfInteger ListeNums() const;
    // The first entry with that number, nil when none.
    TObjXQ* NumToObj(qint32 num) const;
    // Every entry with that number, in table order.
    TArrayOXQ Num2Objs(qint32 num) const;

    TObjXQ* GetItem(qint32 Index0) { return static_cast<TObjXQ*>(TTableauPtrsTrie2::GetItem(Index0)); }
    void SetItem(qint32 Index0, TObjXQ* objet) { TTableauPtrsTrie2::SetItem(Index0, objet); }
    TObjXQ* Items(qint32 Index0) { return GetItem(Index0); }

protected:
    // Entry i (inside the count), untyped storage read as a model object.
    TObjXQ* Entree(qint32 i) const { return static_cast<TObjXQ*>(tbl[size_t(i)]); }
    // The table is ordered by user number (not a name table).
    bool FTriParNumero = true;

private:
    QString FPrefixeNom;
};

// Model objects by name (ASCII letters folded), names unique.
class TTblONmXQ : public TTblOXQ
{
public:
    TTblONmXQ();

    // The first entry whose name equals nom case-insensitively, nil when none.
    TObjXQ* FindByName(const QString& nom) const;
};

// Graphical objects by user number, numbers unique, with a change event.
class TTblOGXQ : public TTableauPtrsTrie2
{
public:
    using TNotifyEvent = std::function<void(TTblOGXQ* sender)>;

    TTblOGXQ();
    ~TTblOGXQ() override;

    static std::unique_ptr<TTblOGXQ> CreateDepuis(const TTblOGXQ& source);
    std::unique_ptr<TTblOGXQ> Duplicata() const;

    const QString& PrefixeNom() const { return FPrefixeNom; }
    void SetPrefixeNom(const QString& prefixe) { FPrefixeNom = prefixe; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent evenement) { FOnChange = std::move(evenement); }

    QString NouveauNom() const;
    TArrayOXQ ListeDesObjets() const;
    // Linear scan: the first entry whose name in capitals equals nom in capitals.
    TObjXQ* FindByName(const QString& nom) const;
    TObjXQ* FindByNum(qint32 num) const;
    // The numbers of the entries (NumObj without leading spaces) joined by separateur.
    QString ListeNumOXQ(QChar separateur) const;

    // Entry Index0 as a model object (tables of groups hold non-graphical objects).
    TObjXQ* Objet(qint32 Index0) { return static_cast<TObjXQ*>(TTableauPtrsTrie2::GetItem(Index0)); }
    // Typed access; nil for an entry that is not a graphical object.
    virtual TObjGraphXQ* GetItem(qint32 Index0);
    virtual void SetItem(qint32 Index0, TObjGraphXQ* objet);
    virtual void DoChange();
    TObjGraphXQ* Items(qint32 Index0) { return GetItem(Index0); }

protected:
    TObjXQ* Entree(qint32 i) const { return static_cast<TObjXQ*>(tbl[size_t(i)]); }

private:
    QString FPrefixeNom;
    TNotifyEvent FOnChange;
};

// Load-carrying objects.
class TTblOSXQ : public TTblOGXQ
{
public:
    TTblOSXQ() = default;

    static std::unique_ptr<TTblOSXQ> CreateDepuis(const TTblOSXQ& source);
    std::unique_ptr<TTblOSXQ> Duplicata() const;
    TObjXQ* Find(const QString& nom) const { return FindByName(nom); }
    TObjXQ* Find(qint32 num) const { return FindByNum(num); }

    TObjStrucXQ* GetItem(qint32 Index0) override;
    using TTblOGXQ::SetItem;
    virtual void SetItem(qint32 Index0, TObjStrucXQ* objet);
    TObjStrucXQ* Items(qint32 Index0) { return GetItem(Index0); }
};

// ---------------------------------------------------------------------------------------------
// Drawing objects: short-lived pickable things that are not model objects. All of them are
// owned by the chain UBaseDo::ChaineObjetsDessin.

class TCustomObjXQDessin : public TCustomObjXQ
{
public:
    // Put at the head of the chain; PPosRappel may be nil.
    explicit TCustomObjXQDessin(const TV3R* PPosRappel = nullptr);
    ~TCustomObjXQDessin() override;

    TCustomObjXQDessin* chnOD = nullptr; // next object of the chain
    TV3R PosRappel;                      // anchor of an attached text label
    bool RappelOK = false;
    TCustomObjXQDessin* OXQDTx = nullptr; // attached text label, nil when none

    // A bare drawing object stands for no model object.
    TCustomObjXQ* ObjetSource() override;

private:
    friend class TRegistreObjets;
    bool FDansChaine = false;
};

// A drawing object standing for a model object, its owner (objdess); Tag holds the part drawn.
class TObjXQDessinQQ : public TCustomObjXQDessin
{
public:
    TObjXQDessinQQ(qint32 tagOD_, TCustomObjXQ* objdess_, const TV3R* PPosRappel = nullptr);

    // The owner's information text for the object's own Tag (the argument is not used).
    QString HintInfo(qint32 tagdessin) override;
    TCustomObjXQ* ObjetSource() override;
};

// A drawing object carrying a displayed vector value.
class TObjXQDessinVect : public TObjXQDessinQQ
{
public:
    TObjXQDessinVect(const QString& txtch, const TV3R& valeur_, const TV3R& valaff_, double* pcoefaff_);

    TV3R ValAff;                // the vector as displayed
    TV3R Valeur;                // the value it stands for
    double* PCoefAff = nullptr; // display coefficient, owned by the drawing
    QString txtchrgt;           // the load case or result it belongs to
};

// ---------------------------------------------------------------------------------------------
namespace UBaseDo {

// The registry: every model object in creation order (unsorted TTblOXQ).
extern TTblOXQ* TousLesObjets;
// What changed in TousLesObjets, for an index of it kept between changes: the positions that single
// removals took out, in order, since the generation began (objects are only ever appended, so the
// rest is the entries past the ones an index has seen). Emptying or freeing the whole registry,
// or a journal grown past the registry's size, begins a new generation.
struct TJournalRegistre
{
    quint64 Generation = 0;
    std::vector<qint32> Retraits;
};
extern TJournalRegistre JournalRegistre;
// A copy of the registry by user number, made when the load block begins.
extern TTblOXQ* ObjetsSecondaires;
extern qint32 CompteurNumerosInternes;
// Colour given to new objects (encoding of CouleurOXQ), -1 for none.
extern qint32 CouleurCourante;
// Head of the chain of drawing objects, newest first.
extern TCustomObjXQDessin* ChaineObjetsDessin;

// The runtime's case-insensitive comparison of names: ASCII letters fold to capitals, every
// other character compares by its code (so "_" comes after the letters).
qint32 ComparerTexteAscii(const QString& a, const QString& b);

// The design-error message box ("utiliser SupprimerObjet pour ...", "erreur freegraph ...").
void AfficherMessageConception(const QString& texte);

// Name of a kind value: "???" for 0, "noeud" for 1 ... "charge" for 1048576.
QString NomTypeObjetBit(qint32 typobj);

// Start of the module (model folder's start): the two registry tables, serials from 1, no
// colour. End: frees the objects still registered (LibererTousLesObjets), then the tables.
void DemarrerModule();
void ArreterModule();

// Start of an analysis: serials from 1, no colour, both registry tables emptied (objects not
// freed), drawing objects freed.
void InitialiserObjets();
// End of an analysis: frees the drawing objects and every registry object, then empties both
// registry tables. Never propagates an ordinary failure ("erreur freegraph ...").
void LibererTousLesObjets();
qint32 NumeroInterneSuivant();
qint32 NombreObjets();
void OterDuRegistre(TObjXQ* objet);
// New tables (owned by the caller) of the registry objects of a kind, by user number; only the
// first object met with a given number.
std::unique_ptr<TTblOGXQ> ObjetsDeType(qint32 typobj);
std::unique_ptr<TTblOGXQ> TableDesObjetsDeType(qint32 typobj);
void DefinirObjetsListables(const TTableauPtrsTrie2* table, bool ajouter);
void CopierRegistre();
// By user number (when the text is a non-negative integer), then by exact name; nil when none.
TObjXQ* TrouverObjetParNumOuNom(const QString& texte, qint32 typobj);
TObjXQ* TrouverObjetTexte(const QString& texte, qint32 typobj);
QString ListeNumerosTypeGroupe(TTypeGroupe tg);
void DeselectionnerTousObjets();
qint32 NombreObjetsSelectionnes();

// Frees every drawing object of the chain and leaves it empty.
void LibererObjetsDessin();

// Number-list texts. Compact: runs of three or more equally spaced values as "aAb", with "Ik"
// when the step k is not 1 or -1.
QString FormaterPlageEntiers(const KQZR::Utils::ArrayOfInteger& t, qint32& i, qint32 h);
QString TexteListeEntiers(const KQZR::Utils::ArrayOfInteger& t, bool compact);
// Sorts t in place, then TexteListeEntiers.
QString TexteListeEntiersTriee(KQZR::Utils::ArrayOfInteger& t, bool compact);
QString ListeNumerosEnTexte(KQZR::Utils::ArrayOfInteger& t, bool compact);
// Integers separated by "," or TAB (0 for an item that is not one), sorted, compacted when asked.
QString CompacterTexteListe(const QString& texte, bool compact);
KQZR::Utils::ArrayOfInteger NumerosTableObjets(const TTableauPtrsTrie2& table);
template <typename T> KQZR::Utils::ArrayOfInteger NumerosListeObjets(const std::vector<T*>& objets)
{
    KQZR::Utils::ArrayOfInteger r;
    r.reserve(objets.size());
    for (const T* o : objets)
        r.push_back(o ? o->NumExOXQ : 0);
    return r;
}

} // namespace UBaseDo

// ---------------------------------------------------------------------------------------------

template <typename T, typename... A> T* TObjXQ::Creer(qint32 typobj, A&&... args)
{
    T* objet = new T(std::forward<A>(args)...);
    try {
        objet->CreateObj(typobj);
    } catch (...) {
        objet->Free_();
        throw;
    }
    return objet;
}

template <typename T, typename... A> T* TObjXQ::CreateTemp(A&&... args)
{
    T* objet = new T(std::forward<A>(args)...);
    objet->ObjTemp = true;
    objet->supprimable = true;
    return objet;
}

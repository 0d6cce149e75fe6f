#pragma once

#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

// Groups: named lists of object numbers of one kind, the current and active groups that
// receive every new object, and the expansion of number-list texts (ranges, steps, group
// names, "SAUF" parts) that every command reader uses.
//
// TTypeGroupe (UBaseDo.h): -1 not yet determined; 0 everything ("quelconque"); otherwise the
// kind bits (1 nodes, 2 bars, 4 load cases, 8 walls, 16 meshes, 32 beams, 64 bar types,
// 128 joints, 256 welded connections, 512 finite elements), with bit 30 a mask of kinds.

// A group of object numbers.
class TGroupe : public TObjXQ
{
public:
    TGroupe();

    // Kind 65536, the name set, type -1 until set.
    static TGroupe* Create(const QString& nom, TTypeGroupe tdef);
    TObjXQ* NouvelObjetNu() const override;
    // A group in the current group table keeps the table ordered when it is renamed.
    void SetNomObj(const QString& nom) override;

private:
    QString GrpTxt;     // items each preceded by a TAB: n, -n, +list, -list
    TTblInteger GrpLst; // the expanded numbers: a cache emptied by every change of GrpTxt
    bool FEnAnalyse = false;

public:
    bool GrpActif = false; // receives new objects
    bool ContientTout = false;
    bool AvecFiltre = false; // objects of another kind are skipped instead of refused
    TTypeGroupe TypeGroupeDef = 0;
    TTypeGroupe TypeGroupe = -1;

    const QString& ListeBrute() const { return GrpTxt; }

    void Ajouter(qint32 n);
    void Enlever(qint32 n);
    void AjouterListe(const QString& texte);
    void EnleverListe(const QString& texte);
    // GrpTxt without its leading TAB, TABs turned into ",".
    QString ListeTexteBrute() const;
    // Fills the cache when it is empty.
    void AnalyserGroupe();
    // A new unnamed group of the same type and content; with a non-zero increment, every
    // expanded number plus the increment is appended as a further item (a negative one as a
    // number, not a removal); error 34, nothing copied, when a sum leaves the 32-bit range.
    TGroupe* Dupliquer(qint32 increment);
    qint32 NbElts();
    // The count, or "tout" for a group of type 0.
    QString NbEltsTxt();
    QString ListeTexteCompacte();
    QString ListeTexteExpansee();
    // The objects of the expanded numbers, found in the table of the group's type (error 160
    // for a number not found or a type without a table).
    TArrayOXQ ObjetsDuGroupe();
    // Whether the group accepts type tg (a group of type -1 takes it).
    bool CheckCompat(TTypeGroupe tg);
};

// Groups by name.
class TGroupes : public TTblONmXQ
{
public:
    TGroupe* GetItem(qint32 Index0) { return static_cast<TGroupe*>(TTblONmXQ::GetItem(Index0)); }
    void SetItem(qint32 Index0, TGroupe* groupe) { TTblONmXQ::SetItem(Index0, groupe); }
    TGroupe* Items(qint32 Index0) { return GetItem(Index0); }
};

// A reader of number lists.
class TListeSel
{
public:
    explicit TListeSel(TTypeGroupe typeobj);
    virtual ~TListeSel() = default;

    // The expansion of the text, duplicates kept; reading restarts at the first number.
    void Init(const QString& texte, TGroupe* groupeInterdit);
    // With restart, back to the first number (the result means nothing); otherwise the next
    // number and true, or false at the end.
    bool LireNumeroSuivant(qint32& numero, bool recommencer);
    qint32 Taille() const { return qint32(FLSnums.size()); }
    QString ListeTexteBrute() const;
    bool Contient(qint32 numero) const;
    const KQZR::Utils::ArrayOfInteger& ListeDesNumeros() const { return FLSnums; }

private:
    TTypeGroupe FLStypobj;
    KQZR::Utils::ArrayOfInteger FLSnums;
    qint32 FLSixALire = 0;
};

namespace UO_Groupe {

// The model's groups (prefix "groupe_"), for the whole run.
extern TGroupes* Groupes;
// The group table in use: Groupes, or the current block's.
extern TGroupes* GroupesCourants;
// The current group, nil for none.
extern TGroupe* GroupeCourant;
// The other active groups.
extern std::vector<TGroupe*> GroupesActifs;

// Names of the kinds of a group type: " noeuds", " barres" ... for the bits 0 to 9;
// "quelconque" for 0, "indéfini (inutilisé)" for -1.
QString NomsTypesGroupe(TTypeGroupe tg);

// Finding an object by number in the table of a kind (nodes, elements, load cases, walls,
// meshes, beams, bar types, joints, welded connections). The module of each table installs its
// search at run time; a kind without one finds nothing.
using TTrouverObjetNumero = std::function<TObjXQ*(qint32 numero)>;
void InstallerRechercheObjet(TTypeGroupe type, TTrouverObjetNumero recherche);
TObjXQ* TrouverObjetDuType(TTypeGroupe type, qint32 numero);

// Start of the module: the table Groupes, current; no current or active group, no search
// installed. End: frees the table (the groups belong to the registry).
void DemarrerModule();
void ArreterModule();

// Start of an analysis: ViderGroupes, then the group "TOUT" of type 0.
void InitialiserGroupes();
// Empties the group tables (the groups themselves belong to the registry); no current group,
// no active groups.
void ViderGroupes();
TGroupe* CreerGroupe(const QString& nom, TTypeGroupe tdef);
TGroupe* TrouverGroupe(const QString& nom);
void ActiverGroupe(const QString& nom);
void AjouterGroupeActif(TGroupe* groupe);
void DesactiverGroupe(TGroupe* groupe);
void DesactiverGroupeCourant();
void DesactiverGroupes();
// Error 84 unless the group takes objects of that kind (a filtering group only answers false).
bool ControlerTypeGroupe(TGroupe* groupe, qint32 typobj, qint32 numero);
void InscrireDansGroupesActifs(TObjXQ* objet, bool retirer);
void RetirerDesGroupesActifs(TObjXQ* objet);
void RetirerDesGroupes(TObjXQ* objet);
void AjouterAuGroupeNomme(TObjXQ* objet, const QString& nomGroupe);
// Every group still of type -1 takes its default type.
void FigerTypesGroupes();
QString ListeBruteDuGroupe(const QString& nom);
// One line per group whose type shares a bit with the kind: name, " (", count, ")".
void ListerGroupesDansListe(std::vector<std::pair<QString, TGroupe*>>& liste, qint32 typobj);
// Adds to the table the node (kind 1) or element (kind 2) of each number of the text.
void AjouterObjetsDeListe(TTableauPtrsTrie2* table, const QString& texte, qint32 typobj);
void LireListeNumeros(const QString& texte, TTypeGroupe typobj, KQZR::Utils::ArrayOfInteger& entiers,
                      qint32& nombre);
QString ListeEntiersEnTexte(const KQZR::Utils::ArrayOfInteger& entiers, QChar separateur);
// 2^(n-1), 0 for n = 0.
qint32 BitDuFiltre(qint32 n);

// Expansion of a list text in the order of appearance. A negative group type checks no group
// against a type.
void DevelopperListe(bool doublons, const QString& texte, TTypeGroupe typeGroupe,
                     KQZR::Utils::ArrayOfInteger& entiers, TGroupe* groupeInterdit);

} // namespace UO_Groupe

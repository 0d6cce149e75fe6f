#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Nodes and their support conditions, the global node tables, the automatic numbering of
// nodes, the merging of coincident nodes and the per-analysis start and end of all of this.
// Components 1 to 6 are the translations along X, Y, Z and the rotations about X, Y, Z.

class TNoeud;
struct TCombiMaxi;
class TDessChrgtNd; // the drawing of a node's loads (graphics)

// A set of components 0 to 7 held in one byte: bit k-1 for component k.
using TCompoActives = quint8;

// Six signed bytes, one per component (1-based).
struct TV6S
{
    qint8 c[6] = {};

    constexpr qint8& operator()(int i) { return c[i - 1]; }
    constexpr qint8 operator()(int i) const { return c[i - 1]; }
};

// Six node references, one per component (index 0 for component 1).
using TV6N = std::array<TNoeud*, 6>;
// The nodes of an element (up to 16), in the element's own order (index 0 first).
using TNdsElt = std::array<TNoeud*, 16>;
using TNdsArray = std::vector<TNoeud*>;

// ---------------------------------------------------------------------------------------------
// Support conditions of a node: per component blocked (-1), free (0) or elastic (1).
class TAppui
{
public:
    // Every component blocked.
    TAppui();
    virtual ~TAppui() = default;

    TV6S TypeApp;                  // -1 blocked, 0 free, 1 elastic
    TV6R CoRigApp;                 // spring stiffness of each elastic component (N/m, N·m/rad)
    bool AppuiAB = false;          // a support attached to a bar
    void* barreAB = nullptr;       // that bar
    std::vector<TNoeud*> noeudsAG; // nodes of a generalised support

    // A support read from its text form.
    static TAppui* CreateFromStr(const QString& texte);
    // Text form, fields each followed by a TAB: the six TypeApp values, the six stiffnesses,
    // "T"/"F" for AppuiAB, barreAB as an 8-digit handle. Without the last two fields the text
    // reads as if they were "F\t00000000".
    void LireFromStr(const QString& texte);
    QString SaveToStr() const;
    // "bloquée", "libre" or "élastique, k = %.2f daN,m" (stiffness / 10) for the translation
    // (tr0rot1 = 0) or the rotation (1) about direction 1 to 3; empty for anything else.
    QString InfoAppui(qint32 tr0rot1, qint32 direction) const;
};

// ---------------------------------------------------------------------------------------------
// Records of the module.

struct TDataResultatNoeud
{
    std::vector<TV6R> ResulReac; // reactions per result slot
    std::vector<TV6R> ResulDep;  // displacements per result slot
    std::vector<TV6R> ResulLies; // linked results
    qint32 CptElfVolEff = 0;     // volume elements that contributed forces
    TV6R ElfVolEff;              // forces from volume elements
    TV6R ResulDNL;               // non-linear displacement
};

// Drawing data of a node.
struct Tpt
{
    TV2R xyogl;              // position on screen
    qint32 IxClrAff = 0;     // colour index
    double IntensClrAff = 0; // colour intensity
    TV3R defo;               // deformed position
};

struct TNoeudCalcul
{
    qint32 NuNdI1 = 0; // internal 1-based number
    TNoeud* Noeud = nullptr;
};

// A displacement check between nodes: filled by the displacement-limit commands, verified after
// the solution.
struct TControlDeplNd
{
    qint32 ixchn1 = 0;
    TNoeud* Nd = nullptr;
    TNoeud* Nd1 = nullptr;
    TNoeud* Nd2 = nullptr;
    TObjXQ* BarreRef = nullptr;
    qint32 DR12 = 0;
    TV3I Composantes;
    QString TxtComposantes;
    TV3R limites_def;             // one limit per checked component
    TObjXQ* CasCombiG2 = nullptr; // load case
    double dRelN1 = 0;
    // Per criterion (1 final, 2 variable part, 3 brittle parts) the governing combination and
    // its measures: under it (winst), under its quasi-permanent partner (wqp), under CasCombiG2,
    // the creep KDEF × wqp, and the three criteria values it gives.
    struct TCritere
    {
        TCombiMaxi* Combi = nullptr;
        double winst = 0;
        double wqp = 0;
        double wG2 = 0;
        double fluage = 0;
        std::array<double, 3> criteres = {};
    };
    std::array<TCritere, 3> DepRotMaxAbs = {};
};

// The drawing object of a node's loads belongs to the graphics, which install its factory at
// start-up; the node owns the object. Headless there is none.
using TDessChrgtNdPtr = std::unique_ptr<TDessChrgtNd, void (*)(TDessChrgtNd*)>;

// ---------------------------------------------------------------------------------------------
// The free-number state of automatic numbers: the text of used numbers (a blank, then each
// recorded number followed by a blank), the next number, the starting value and the highest
// recorded value. Nodes keep one; bars, beams and elements share another.
class TNumerotationAuto
{
public:
    qint32 Suivant = 1;   // the next number
    qint32 Base = 0;      // starting value, 0 until the first automatic number of an analysis
    qint32 PlusGrand = 0; // the highest recorded value

    // The text of used numbers.
    const QString& TexteNumerosUtilises() const { return FTexte; }
    // Text := one blank, next number := 1 (the starting value and the highest value stay).
    void Initialiser();
    // Frees the text (module end).
    void Liberer();
    // The text holds the number between blanks.
    bool Contient(qint32 n) const { return FCompte.value(n, 0) > 0; }
    // Appends "n ", then Suivant := max(Suivant, n + 1) and PlusGrand := max(PlusGrand, Suivant).
    void Enregistrer(qint32 n);
    // Takes the first " n " out of the text (the blanks around the others stay).
    void Retirer(qint32 n);
    // The next automatic number by the numbering mode of the settings.
    qint32 NumeroSuivant();

private:
    QString FTexte = QStringLiteral(" ");
    QHash<qint32, qint32> FCompte; // how many times each number is in the text
};

// ---------------------------------------------------------------------------------------------
// A node.
class TNoeud : public TObjStrucXQ
{
public:
    TNoeud();
    ~TNoeud() override;

    // Kind 1; DRN on its own record; its load-drawing object; with a source node, its flags.
    static TNoeud* Create(TNoeud* source = nullptr);
    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;

    // Flags of ctrlN.
    static constexpr quint8 cnUtil = 1;
    static constexpr quint8 cnDes = 2;
    static constexpr quint8 cnExterne = 4;
    static constexpr quint8 cnInterneBarre = 16;
    static constexpr quint8 cnNonFusionnable = 32;

private:
    quint8 ctrlN = 0;
    TDataResultatNoeud FDRN;

public:
    qint32 IxNoeud0 = 0;     // index in the node table when it was added
    qint32 IxNdCal0 = 0;     // index among the calculation nodes
    qint32 typeNdCal = 0;    // calculation-node type
    TV3R Co;                 // coordinates (m)
    TV3R CoGeo;              // undeformed geometry (non-linear calculation)
    TV3R CoTmp;              // scratch
    TAppui* Appui = nullptr; // owned; nil when none
    Tpt dessN;
    TCompoActives CompoActivesN = 0; // components activated by the attached elements
    qint32 NdLie = 0;                // bit k-1: component k linked to other nodes
    TV6N NdMaitre = {};              // master node of each linked component (nil for the master)
    qint32 PosDepLie1 = 0;           // 1-based position of its linked displacements
    double tempdata = 0;
    qint32 tempidata = 0;
    TObjGraphXQ* papa = nullptr;   // the object that created an automatic node
    void* InterneA = nullptr;      // the object the node is internal to
    TDataResultatNoeud* DRN;       // the record that receives its results
    TDessChrgtNdPtr DCN;           // owned load-drawing object
    bool NdConfusionnable = true;  // an automatic node may be placed on it
    double DensiteMaillage = 0;    // the mesh density a line gave it first (0: none)
    TNoeud* NoeudSource = nullptr; // the node it is merged into
    qint32 NbRefSource = 0;        // nodes merged into it
    qint32 ixCDN1 = 0;             // 1-based entry in the displacement controls, 0 when none

    quint8 CtrlN() const { return ctrlN; }

    // Properties.
    bool NoeudDes() const { return (ctrlN & cnDes) != 0; }
    void SetNoeudDes(bool v) { FixerDrapeau(cnDes, v); }
    bool NoeudFusionnable() const { return (ctrlN & cnNonFusionnable) == 0; }
    void SetNoeudFusionnable(bool v) { FixerDrapeau(cnNonFusionnable, !v); }
    bool NoeudUtil() const { return (ctrlN & cnUtil) != 0; }
    void SetNoeudUtil(bool v) { FixerDrapeau(cnUtil, v); }
    bool NoeudExterne() const { return (ctrlN & cnExterne) != 0; }
    void SetNoeudExterne(bool v) { FixerDrapeau(cnExterne, v); }
    bool NoeudInterneBarre() const { return (ctrlN & cnInterneBarre) != 0; }
    void SetNoeudInterneBarre(bool v) { FixerDrapeau(cnInterneBarre, v); }
    // Supported: conditions assigned and no generalised-support nodes. Writing true gives every
    // component blocked, false frees the conditions; nothing when the value is already the same.
    bool NoeudAppui() const;
    void SetNoeudAppui(bool v);
    QString NomNoeud() const { return NomObj(); }
    void SetNomNoeud(const QString& nom) { SetNomObj(nom); }
    qint32 NuNdX() const { return NumExOXQ; }
    void SetNuNdX(qint32 n) { NumExOXQ = n; }
    TDataResultatNoeud& ResultatPropre() { return FDRN; }

    // Removes the node from the node tables, then deletes it.
    void SupprimerObjet() override;
    using TObjStrucXQ::Assign;
    // The graphical assignment, then the number, the flags, a copy of the support conditions,
    // Co, dessN and NdConfusionnable.
    void Assign(const TObjStrucXQ* source) override;
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override;
    TV3R* CoordonneesDeReperage() override;
    QString DessEditInfo(qint32 tagdessin) override;
    void VoirFenetreInfo() override;
    void MajVisu(qint32 modesel);

    bool NoeudCalcul() const { return qualif == 2; }
    bool NoeudAuto() const { return !NoeudExterne(); }
    bool NoeudAppuiGen() const { return Appui != nullptr; }
    bool CompoBloquee6(qint32 composante) const;
    bool NoeudLie(qint32 composante) const;
    bool NoeudDependant(qint32 composante) const;
    bool NoeudMaitre(qint32 composante) const;
    void DefinirMaitre(qint32 composante, TNoeud* maitre);
    bool NoeudEstFusionne() const { return NoeudSource != nullptr; }
    bool NoeudEstSource() const { return NoeudSource == nullptr; }
    void RendreDescriptif();
    void SelectionnerNoeud();

private:
    void FixerDrapeau(quint8 bit, bool v) { ctrlN = v ? quint8(ctrlN | bit) : quint8(ctrlN & ~bit); }
};

// Nodes by user number, numbers unique.
class TNoeuds : public TTblOGXQ
{
public:
    // Error 34 for a number outside 1..999999999, error 7 (node prefix) for a number that
    // TrouverNoeud finds (descriptive nodes included) or that the table already holds; then
    // added. Returns the index.
    qint32 Add(TNoeud* noeud);
    qint32 AddNoCheck(TNoeud* noeud);
    // Added unless a node of that number is already there.
    qint32 AddAppui(TNoeud* noeud);
    void DeSelectionnerNoeuds();

    TNoeud* GetItem(qint32 Index0) override;
    using TTblOGXQ::SetItem;
    void SetItem(qint32 Index0, TNoeud* noeud) { TTblOGXQ::SetItem(Index0, noeud); }
    TNoeud* Items(qint32 Index0) { return GetItem(Index0); }
};

// ---------------------------------------------------------------------------------------------
namespace UO_Noeud {

// The numbering mode of automatic node and element numbers, from the settings: 0 fills the gaps
// (used numbers are skipped), 1 follows the largest number used, 2 the largest allowed number;
// values above 2 count as 2.
extern qint32 ModeNumAuto;

extern TNoeuds* NoeudsModele;                    // the nodes of the model
extern TNoeuds* NoeudsCourants;                  // the table in use: the model's or the current block's
extern TNoeuds* NoeudsDescriptifs;               // kept out of the calculation
extern TNoeuds* NoeudsAppuis;                    // supported nodes
extern std::vector<TNoeudCalcul> NoeudsDeCalcul; // built by the numbering
extern std::vector<TControlDeplNd> ControlesDeplNoeuds; // the displacement controls

// Merge tolerance (m) of coinciding points, for automatic nodes (option C of the node block).
extern double ToleranceConfusion;
// User nodes are merged only when this is above 0 (option F); the distance test uses
// ToleranceConfusion.
extern double ToleranceFusion;

// Used numbers, next automatic number, starting value and highest recorded value of nodes.
extern TNumerotationAuto NumerotationNoeuds;

// Windows and drawings reached through procedure variables (headless defaults: nothing).
// The node information window.
extern std::function<void(TNoeud* noeud)> ProcAfficherInfoNoeud;
// The node information text of the information windows for a tag below 65536.
extern std::function<QString(TNoeud* noeud, qint32 tagdessin)> ProcTexteInfoNoeud;
// The load-drawing object of a new node.
extern std::function<TDessChrgtNdPtr(TNoeud* noeud)> ProcCreerDessChrgtNd;

// Start of the module: the three node tables (the model's current), no calculation node nor
// control, tolerances 0.01 and 0, the numbering at its initial values, mode 0, the headless
// procedures. End: frees the tables (the nodes belong to the registry), the arrays and the
// used-number text.
void DemarrerModule();
void ArreterModule();

// Start of an analysis: NoeudsModele emptied and current, the other tables emptied, used-number
// text " ", next automatic number 1, starting value 0, tolerances 0.01 and 0.
void InitialiserNoeuds();
// End of an analysis: the calculation nodes, the model's and the current tables, the
// descriptive and supported nodes and the displacement controls emptied; the model's table
// current again (the registry frees the nodes).
void LibererNoeuds();
void FixerNumeroNoeudAuto(qint32 n);
qint32 NumeroNoeudAuto();
// The nearest source node of the current table with NdConfusionnable, strictly closer than
// ToleranceConfusion; nil when none or when that tolerance is 0.
TNoeud* NoeudConfondu(const TV3R& point);
// The nearest mergeable source node of the current table, strictly closer than
// ToleranceConfusion; nil when none or when ToleranceFusion is 0.
TNoeud* NoeudFusionProche(const TV3R& point);
bool PointsConfondus(const TV3R& p1, const TV3R& p2);
double DistanceNoeuds(const TNoeud* n1, const TNoeud* n2);
void AjouterNoeudUtilisateur(TNoeud* noeud, bool descriptif);
TNoeud* CreerNoeudAuto(const TV3R& point, TObjGraphXQ* parent, bool reutiliser);
// Nodes neither descriptive, nor used, nor merged become descriptive; warning 10037 and the
// list of their numbers as a progress message.
void EliminerNoeudsInutiles();
void RetirerNoeudNonReference(TNoeud* noeud, qint32 code);
// The node of that number in the current table (a merged node gives its source, a node
// internal to a bar nil), else when asked the descriptive node; still nil and code > 0: that
// error with the node prefix.
TNoeud* TrouverNoeud(qint32 numero, bool chercherDescriptifs, qint32 codeErreur);
void RazGdataNoeuds();
// Before the solution: merged nodes take their source's record; every other node of the
// current table gets nbResultats displacement slots (zeroed when asked) and, when supported,
// its reaction slots; supported descriptive nodes their reaction slots.
void PreparerResultatsNoeuds(qint32 nbResultats, bool mettreAZero);
// For every calculation node: save copies Co into CoGeo, otherwise Co is restored from CoGeo.
void MemoriserCoordonneesNoeuds(bool sauver);
TNoeud* NoeudOuSource(TNoeud* noeud);

} // namespace UO_Noeud

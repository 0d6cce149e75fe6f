#pragma once

#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Joints: bolted connections at one node between the end of a bar and other bars, named by
// their model and typed for the joint post-processors; their table, look-ups and listing.
//
// Failures: an unknown bar (32) and a bar without an end at the joint's node (100) are analysis
// errors (Uerr, which stops the reading); a bar that does not accept the joint type is the
// counted warning 20097.

class TBarre;
class TNoeud;

// One bar end of a joint.
struct TExtBarre
{
    TBarre* BarreJ = nullptr;
    quint8 OrEx = 0; // 1 the bar's first node, 2 its end node
};

class TJoint : public TObjXQ
{
public:
    quint8 ctrl = 0;
    QString NomModJ;             // the model name
    QString TypeJoint;           // "brides", "couvrejoints", "platines"
    std::vector<TExtBarre> exts; // the joint's own bar end first, then the connected bars
    bool JointAffi = true;       // drawn (AfficherJointsDuModele chooses)

    // Kind 128, named after the model; the type of a joint of the same model (any case) when
    // there is one; added to Joints.
    static TJoint* Create(const QString& nomModele);
    TObjXQ* NouvelObjetNu() const override;
    // Out of Joints, then deleted.
    void SupprimerObjet() override;
    // The first assignment, then NomModJ, TypeJoint and a copy of exts.
    void Assign(const TObjXQ* source) override;
    // An entry of the old bar whose node at its end is the new bar's node at the same end takes
    // the new bar.
    void RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau) override;
    QString DessEditInfo(qint32 tagdessin) override;

    // "12 / 7 (E)": the first bar, the joint's node and its end; "(nouveau joint)" without bar.
    QString NomJoint() const;
    // The node of the joint: the first entry's end node (nil without entry).
    TNoeud* NoeudJoint() const;
    // Appends the bar of that number at its end on the node (the first entry) or on the joint's
    // node (the others).
    void AjoutBarre(qint32 numBarre, qint32 numNoeud);
    // Interactive addition (end 0: the one at the joint's node); a refusal is shown in a box and
    // changes nothing. True when the bar was added.
    bool AjoutBarreG(TBarre* barre, qint32 bout);

private:
    // The end (1 or 2) of the bar at the node, 0 when none.
    static quint8 BoutSurNoeud(const TBarre* barre, const TNoeud* noeud);
};

namespace UO_Joint {

// The joint types, in their order.
constexpr qint32 NbTypesJoints = 3;
extern const char* const TypesJoints[NbTypesJoints];

// The joints by name, duplicates accepted; for the whole run.
extern TTblONmXQ* Joints;

// Start of the module: the table, the search of kind 128 for the groups. End: the table freed
// (the joints belong to the registry).
void DemarrerModule();
void ArreterModule();

// Start and end of an analysis: Joints emptied.
void ViderJoints();
bool ExistentJoints();
// Nil when none.
TJoint* TrouverJoint(qint32 numero);
// The first joint of that model name (any case); nil when none.
TJoint* TrouverModeleJoint(const QString& nomModele);
// The distinct model names, sorted; the distinct types in table order; each line ended by CR LF.
QString ListerModelesJoints();
QString ListerTypesJoints();
// JointAffi of the joints of that model set, of the others cleared; every joint drawn for an
// empty name.
void AfficherJointsDuModele(const QString& nomModele);
// The listing of the joints (layout 11, width 95) when there are some.
void ListerJoints();

} // namespace UO_Joint

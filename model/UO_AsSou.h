#pragma once

#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <array>

// Welded truss connections: up to three tube braces welded to a chord bar, whose geometry
// Normaliser checks and whose eccentricity it computes; their table, look-ups and listing.
//
// Failures: Normaliser never raises; its failure is the text AssEr.

class TBarre;

// One brace of a welded connection.
struct TBarreTreillis
{
    TBarre* Barre = nullptr;
    quint8 Ext = 0;   // the brace end on the chord, 1 or 2
    double Angle = 0; // between brace and chord, rad, at most π/2
};

class TAsSou : public TObjXQ
{
public:
    QString AssEr = QStringLiteral("(indéfini)"); // failure of the last Normaliser, empty when right
    qint32 TypAsSou = -1; // chord: 0 round tube "CHS", 1 rectangular tube "RHS", 2 I or H "PRO"
    TBarre* Membrure = nullptr;
    qint32 plantreillis = 0; // plane of the braces: 1 the chord's local xy, 2 its xz, 0 none
    bool rotmemb = false;    // the chord section is used turned by a quarter
    qint32 NdOE = -1;        // chord end carrying the braces: 1, 2, 3 both
    std::array<TBarreTreillis, 3> Treillis = {};
    double exc = 0; // eccentricity, m

    // Kind 256, added to AssemblagesSoudes.
    static TAsSou* Create();
    TObjXQ* NouvelObjetNu() const override;
    // Out of AssemblagesSoudes, then deleted.
    void SupprimerObjet() override;
    void Assign(const TObjXQ* source) override;
    // The chord and the braces that are the old object become the new one.
    void RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau) override;
    // Not available for welded connections: a message, nothing changed.
    void AjoutBarre(qint32 numBarre, qint32 numNoeud);
    bool AjoutBarreG(TBarre* barre, qint32 bout);
    // Checks the geometry, fills the kind, plane, ends and angles and the eccentricity.
    void Normaliser();

    // "CHS", "RHS", "PRO", or empty when undetermined.
    QString NomTypeMembrure() const;

private:
    QString Verifier();
};

namespace UO_AsSou {

// The welded connections; for the whole run.
extern TTblOGXQ* AssemblagesSoudes;

// Start of the module: the table, the search of kind 256 for the groups. End: the table freed.
void DemarrerModule();
void ArreterModule();

// Start and end of an analysis: the table emptied (the registry frees the connections).
void ViderAssemblagesSoudes();
bool ExistentAssemblagesSoudes();
// Nil when none.
TAsSou* TrouverAssemblageSoude(qint32 numero);
// The listing of the connections (layout 12, width 95) when there are some.
void ListerAssemblagesSoudes();

} // namespace UO_AsSou

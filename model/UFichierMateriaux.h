#pragma once

#include "model/UO_Materiau.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// A library of materials: its regulations and materials, read from and written to the materials
// text ("TRAMVIKMAT V5.01", one section per regulation); the old "TRAMVIKMAT V1.01" and V1.00
// texts are converted on reading. A rejected text is reported in a message box and leaves the
// library empty.
class TFichierMateriaux
{
public:
    explicit TFichierMateriaux(bool duModele);
    TFichierMateriaux(const TFichierMateriaux&) = delete;
    TFichierMateriaux& operator=(const TFichierMateriaux&) = delete;
    ~TFichierMateriaux();

    qint32 ixlibre0 = 0;                       // the next free material index
    QString PathF;                             // path of the file loaded, set by the caller
    bool version1 = false;                     // converted from the old format
    bool DuModele = false;                     // the problem's library
    QString Entete;                            // the header comment lines, each ended by CR LF
    std::vector<TReglementMateriau*> RgltsCal; // owned, in file order
    std::vector<TMateriau*> Matx;              // owned, in file order

    // The problem's library: its text rebuilt by FM2Text; any other: the text as loaded (converted).
    QString TexteSource() const;

    // Frees every regulation and material and empties the header, the path and the source text.
    void Clear();
    // Replaces the whole content by the library the text describes.
    void ChargerMateriaux(const QString& texte);
    // The library as text; empty without materials.
    QString FM2Text() const;

    // The first regulation whose name equals the name cut to 8 characters.
    TReglementMateriau* NomRgl2Rgl(const QString& nom) const;
    // The first material of that name (cut to 16) whose regulation is of that type; when none
    // and the type is not 0, the same search with type 0.
    TMateriau* NomMat2Mat(const QString& nom, qint32 typeReglt) const;
    TMateriau* IxMat2Mat(qint32 index) const;
    // Names separated by CR LF.
    QString ListeNomsRgls() const;
    QString ListeNomsMatx(const TReglementMateriau* reglement) const;
    // One line per material: regulation name, TAB, material name; lines separated by CR LF.
    QString TableMorak2() const;

    // Appends a regulation (name cut to 8 characters).
    TReglementMateriau* CreerReglement(const QString& nom);
    // The normalised line read by the class of the regulation; nil when no regulation has that
    // name. Not added to the library.
    TMateriau* CreerMateriau(const QString& nomReglement, const QString& ligne) const;
    // Adds the material (under "_" when it has no regulation) with the next index; false, nothing
    // changed, when its name is already there for its regulation's type.
    bool AjouterMat(TMateriau* materiau);
    // Removes the material and frees it; nothing when it is not there.
    void SupprimerMat(TMateriau* materiau);
    // Empties both arrays without freeing (the caller has taken the objects over).
    void SupprimerTout();

private:
    QString FTexteSource;

    TMateriau* CreerMateriauSous(TReglementMateriau* reglement, const QString& ligne) const;
    void Lire(const QString& texte);
    void Convertir(const QString& texte);
};

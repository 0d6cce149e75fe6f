#pragma once

#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <array>

class TReglesCombi;

// Materials per design code. A material is one line of a materials file read under its
// regulation (the design-code family of its section): the regulation chooses the class that reads
// the line, the values after the four common ones, the listing, the joint types accepted and the
// combination rules. Stresses and moduli are held in Pa, thicknesses in m, densities in kg/m³,
// thermal coefficients in 1/°C; a data line gives MPa and mm. The readers never fail: a missing or
// unreadable number is 0.

using TNomRegltCalcul = QString; // at most 8 characters
using TNomMateriau = QString;    // at most 16 characters

// The three header lines of a kind of regulation (column names, units, symbols; tab-separated).
struct TEntetesMat
{
    QString Lignes[3];
};

class TReglementMateriau
{
public:
    // The name cut to 8 characters, its code, its type and the header lines of its kind.
    explicit TReglementMateriau(const QString& nom);
    TReglementMateriau(const TReglementMateriau&) = delete;
    TReglementMateriau& operator=(const TReglementMateriau&) = delete;

    TNomRegltCalcul NomRegltCal;
    qint32 codeReglementCalcul = 0;
    // 0 for "_" (no design code), 1 for a name that begins with "EC", -1 for the French rules.
    qint32 TypeReglt = 0;
    // The joint types accepted: blank-separated, a blank before the first and after the last.
    QString JointsAcceptes;
    // The comment lines of the section, each ended by CR LF.
    QString CommentairesRegl;
    // The header lines of the regulation's kind, shared by every regulation of that kind.
    TEntetesMat* NUS = nullptr;

    // A new regulation of the same name, then Assign.
    TReglementMateriau* CreateCopy() const;
    // Code, type, joints and the header lines' kind (not the name nor the comments).
    void Assign(const TReglementMateriau& source);
    // NbLigAff of the class that the name selects.
    qint32 NbLigAffMat() const;
    // Field index + 1 of header line `ligne` (0 .. 2).
    QString GetTextVal(qint32 ligne, qint32 index) const;
    // Header line n (1 .. 3).
    QString EntetesMat(qint32 n) const;
    // Replaces header line n (1 .. 3) for every regulation of the kind.
    void FixerEnteteMat(qint32 n, const QString& ligne);
    // The name, trimmed and in small letters, is one of JointsAcceptes.
    bool AccepteJoint(const QString& nomJoint) const;
    // The combination rules of the regulation, looked up at each call (the rule sets are rebuilt
    // at each load): the French set of the same name, the Eurocode rules, or nil for "_".
    TReglesCombi* ReglementCombi() const;
    // The section head of the materials file.
    QString SaveToStr() const;
};

class TMateriau
{
public:
    TMateriau() = default;
    TMateriau(const TMateriau&) = delete;
    TMateriau& operator=(const TMateriau&) = delete;
    // Forgets the regulation; frees nothing else.
    virtual ~TMateriau();

    // A material of class T read from the data line (consumed by the reading); Nu is then derived.
    template <typename T> static T* Create(TReglementMateriau* reglement, QString& ligne)
    {
        T* m = new T;
        m->Construire(reglement, ligne);
        return m;
    }

    QString TxtMat; // the data line as stored in the file
    qint32 ixmat0 = 0;
    TNomMateriau NomMateriau;
    TReglementMateriau* RegltMateriau = nullptr; // not owned
    QString Commentaire;
    qint32 IxCouleurMat = 0;
    double ModuleE = 0;
    double ModuleG = 0;
    double Nu = 0;
    double MasseVol = 0;
    double CoefDilTh = 0;
    quint32 CRCmat = 0;
    bool IE = false;
    bool defcarmat = false;
    qint32 CodeReglement = 0;

    // Virtual operations, in slot order.
    // Reads the common values (name, E, G, density, thermal coefficient) off the front of the line.
    virtual void LireDonneesMat(QString& ligne);
    // The listing lines of the class.
    virtual QString LigneListageMat() const;
    // A new material of the same class made from a copy of TxtMat and the same regulation.
    virtual void CreateCopy(TMateriau*& copie) const;

    // False without regulation.
    bool AccepteJoint(const QString& nomJoint) const;
    TReglesCombi* ReglementCombi() const;
    // A regulation other than "_" without combination rules under the active combination mode.
    bool ErreurCompatReglements() const;
    // The listing in the markup of the listing writer, in the current units.
    QString ListerMateriau() const;
    // "M" and ixmat0 + 1.
    QString RepMat() const;
    // Nu := E / (2 G) - 1 when G > 0 and that lies in [0, 0.5), else 0.
    void CalculerNu();

protected:
    void Construire(TReglementMateriau* reglement, QString& ligne);
    template <typename T> void CopierEn(TMateriau*& copie) const
    {
        QString ligne = TxtMat;
        copie = Create<T>(RegltMateriau, ligne);
    }
};

// Concrete (EN 1992-1-1).
class TMateriauEC2 : public TMateriau
{
public:
    double fck_Pa = 0, fck_cube_Pa = 0, fcm_Pa = 0, fctm_Pa = 0, fctk_005_Pa = 0, fctd_Pa = 0,
           fctk_095_Pa = 0, Ecm_Pa = 0;
    // Strains in per mille as in the file; n the exponent of the parabola.
    double eps_c1_pm = 0, eps_cu1_pm = 0, eps_c2_pm = 0, eps_cu2_pm = 0, n = 0, eps_c3_pm = 0, eps_cu3_pm = 0;

    static qint32 NbLigAff() { return 19; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;
};

// One row of the steel thickness table.
struct TResistEpaisseur
{
    double t = 0;  // m
    double fy = 0; // Pa
    double fu = 0; // Pa
};

// Steel (EN 1993-1-1).
class TMateriauEC3 : public TMateriau
{
public:
    // Row 0 is fixed at (0, 1, 1); rows 1 to 9 come from the line.
    std::array<TResistEpaisseur, 10> Fresist = {};
    double Fepsilon = 0;
    double tact;      // the last thickness asked (none at first)
    qint32 ixact = 0; // its row
    double FEpMaxM = 0;

    TMateriauEC3();
    static qint32 NbLigAff() { return 31; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;

    // The values of the first row whose thickness is at least t; 1 Pa above the last row.
    double fy(double t);
    double fu(double t);
    // sqrt(235 MPa / fy(t)).
    double epsilon(double t);
    // The thickness of the last row (0 when the table is empty).
    double EpMaxM() const { return FEpMaxM; }

private:
    qint32 Ligne(double t);
};

// Timber (EN 1995-1-1).
class TMateriauEC5 : public TMateriau
{
public:
    qint32 TypeBois = 0; // 0 none, 1 "BM", 2 "LC", 3 "LVL"
    bool Resineux = true;
    double ModuleE005 = 0, ModuleG005 = 0, ModuleE90moy = 0, f_t0k = 0, f_c0k = 0, f_t90k = 0, f_c90k = 0,
           f_mk = 0, f_vk = 0;

    static qint32 NbLigAff() { return 14; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;
    // The name begins with "C": a softwood strength class.
    bool BoisClasseCxx() const;
};

// Masonry (EN 1996-1-1).
class TMateriauEC6 : public TMateriau
{
public:
    double f_ck = 0, f_xk1 = 0, f_xk2 = 0, f_vk0 = 0;

    static qint32 NbLigAff() { return 8; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;
};

// Aluminium (EN 1999-1-1).
class TMateriauEC9 : public TMateriau
{
public:
    qint32 FClasseAB01 = 0; // buckling class: 0 A, 1 B
    double FEpMaxM = 0;     // m
    double Ffo = 0, Ffu = 0;

    static qint32 NbLigAff() { return 8; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;
    qint32 ClasseAB01() const { return FClasseAB01; }
    double EpMaxM() const { return FEpMaxM; }
    double fo() const { return Ffo; }
    double fu() const { return Ffu; }
};

// The French rules and every other regulation.
class TMateriauFR : public TMateriau
{
public:
    QString NomReglementObso; // regulation name of the old file format
    // Bending, compression, tension, shear (the last two unused): allowable stresses and
    // elastic limits.
    std::array<double, 6> SigmaELS = {};
    std::array<double, 6> SigmaELU = {};

    static qint32 NbLigAff() { return 12; }
    void LireDonneesMat(QString& ligne) override;
    QString LigneListageMat() const override;
    void CreateCopy(TMateriau*& copie) const override;
    // The material's line written anew: name, E, G, density, thermal coefficient, the elastic limits
    // and the allowable stresses in MPa, each followed by a TAB, then ";" and the comment.
    QString SaveToText() const;
};

// A material used by the model; made with CreateTemp (neither numbered nor registered).
class TMatOXQ : public TObjXQ
{
public:
    TMateriau* MatF = nullptr; // not owned
    TObjXQ* NouvelObjetNu() const override;
};

namespace UO_Materiau {

// Kinds of regulation: "_", French, EC2, EC3, EC5, EC6, EC9.
constexpr qint32 NbGenresReglement = 7;
// The header lines of each kind, shared by every regulation of the kind.
extern TEntetesMat EntetesParGenre[NbGenresReglement];

// The kind of a regulation name (a name beginning with "EC" that is none of the five takes "_").
qint32 GenreReglement(const QString& nom);
// The built-in header lines of a kind.
QString EnteteParDefaut(qint32 genre, qint32 n);

// Module start: the built-in header lines of every kind; module end: emptied.
void Initialiser();
void Finaliser();

} // namespace UO_Materiau

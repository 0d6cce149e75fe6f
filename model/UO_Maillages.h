#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"
#include "model/UO_Noeud.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Meshes: the abstract base TObjMail and the table of the meshes of the current MAILLAGES block,
// the element-supporting meshes (TMailSupportElFis, TMailSurface, TMailVolume) with their nodes,
// cells and edges, the creation of their finite elements, the section cut and the results on it.
// Failures: numbered analysis errors through Uerr (139 grid index, 195 degenerate triangle, the
// free text of ErreurMaillageElFi); an abstract slot raises the abstract-call Exception.

class TElFi;
class TMateriau;
class TMailSupportElFis;

// The abstract mesh object (kind 16).
class TObjMail : public TObjStrucXQ
{
public:
    bool FIgnorerElFis = false;
    bool FIgnorerFlb = false;
    bool OMSuppDescriptif = false; // descriptive: geometry, nodes and cells, no element

    void CreateObj(qint32 typobj) override;
    TObjXQ* NouvelObjetNu() const override;

    // A new mesh of the class, registered (kind 16), numbered, on the current layer and in Maillages.
    template <typename T> static T* CreerMaillage(qint32 num)
    {
        T* m = TObjXQ::Creer<T>(16);
        m->Initialiser(num);
        return m;
    }

    // Slots 1 to 15; slot 1 is the construction: Creer, then Initialiser(num).
    virtual void Initialiser(qint32 num);
    virtual std::vector<TNoeud*> DupliquerNoeuds(const QString& mode, const TV3R& VecDepl);
    virtual std::vector<TNoeud*> ListeDesNoeuds();
    virtual std::vector<TNoeud*> ListeDesAretes();
    virtual qint32 nbnds();
    virtual qint32 NbMaillesU();
    virtual TNoeud* NoeudOrig();
    virtual TNoeud* NoeudExtr();
    virtual void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl);
    virtual TObjMail* DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl);
    virtual QString ListerDonnees(bool raccourci);
    virtual qint32 TypeMaillage();
    virtual bool LigneFermee();
    virtual void IgnorerFlambtElFis();
    virtual TV3R VecteurU();

    QString DessEditInfo(qint32 tagdessin) override;
    // The componentwise bounding box of ListeDesNoeuds (both zero without nodes).
    void MinMax(TV3R& Min, TV3R& Max);

protected:
    [[noreturn]] void AppelAbstrait(const char* operation) const;
};

struct TNoeudMaillage
{
    TNoeud* NdMa = nullptr;
    TV3R CoUvw;
};

struct TIdentMaille
{
    quint16 mailU0 = 0;
    quint16 mailV0 = 0;
    quint16 mailW0 = 0;
    quint16 x = 0;
    quint64 UV0() const
    {
        return quint64(mailU0) | quint64(mailV0) << 16 | quint64(mailW0) << 32 | quint64(x) << 48;
    }
};

struct TFaceMaille
{
    qint32 nb = 0;
    std::array<qint32, 5> aretes{};
};

// A mesh cell.
class TMaille
{
public:
    TMailSupportElFis* Maillage = nullptr;
    qint32 TypeElFi = -1;
    qint32 nbnm = 0;
    qint32 nbfm = 0;
    qint32 nbelf = 0;
    std::array<qint32, 8> ndsm{};
    std::array<TElFi*, 8> elfs{};
    std::array<TFaceMaille, 7> facesm{}; // faces 1..7 at index 0..6
    double ep = 0;
    TMateriau* mat = nullptr;
    bool noflb = false;
    bool supp = false;
    qint32 IndexMaille = 0;
    double SurfMaille = 0;
    TIdentMaille refuvw;
    qint32 chk = 0;
};

struct TArete
{
    std::array<TNoeud*, 2> extra{}; // the smaller user number first
    qint32 ixres = 0;
    TV6R Vres;
    TV2R PtCoupe;
    double coef = -3; // -3 not computed, -1.875 not cut
};

// A cut cell: the cell and its loop of cut edges, in polygon order (none when no single loop).
struct TMailleCoupee
{
    TMaille* Maille = nullptr;
    std::vector<qint32> Aretes;
};

class TMailSupportElFis : public TObjMail
{
private:
    TV3x3R FMSmcb;
    TMailSupportElFis* FMSfrere = nullptr;
    TMailSupportElFis* FMSenfant = nullptr;
    qint32 ixenumseg = 0;

protected:
    std::vector<TNoeudMaillage> FTblNdsMaill;
    std::vector<TMaille> FTblMailles;
    // Edge lookup by the user numbers of its two nodes.
    std::map<std::pair<qint32, qint32>, qint32> IndexAretes;

public:
    TMailSupportElFis* MSparent = nullptr;
    qint32 MSNbMailles = 0;
    qint32 MSNbNoeuds = 0;
    qint32 MSofsU0 = 0, MSofsV0 = 0, MSofsW0 = 0;
    qint32 MSnbndsU = 0, MSnbndsV = 0, MSnbndsW = 0;
    qint32 MSnbmU = 0, MSnbmV = 0, MSnbmW = 0;
    bool MSSuppRegulier = false;
    qint32 MSNbElFisParMaille = 2;
    qint32 MSNbElFis = 0;
    bool MSinvRepere = false;
    TObjXQ* MSsource = nullptr;
    TV3R MSori;
    std::vector<TArete> Aretes;
    bool MSVolume = false;
    qint32 typsurf = 0;
    qint32 typextr = 0;
    qint32 ixAmort0 = -1;

    const TV3x3R& Mcb() const { return FMSmcb; }
    void RangerMcb(const TV3x3R& mcb) { FMSmcb = mcb; }

    // Slot 16.
    virtual void CreerLesElfi();

    void InitTableNoeudsMailles(qint32 nbu, qint32 nbmu, qint32 nbv, qint32 nbmv, qint32 nbw, qint32 nbmw);
    qint32 IndexNoeudMaillage(qint32 u, qint32 v, qint32 w);
    TMailSupportElFis* CalerSurSource(qint32& ofsU0, qint32& ofsV0, qint32& ofsW0, bool initz);
    TNoeudMaillage& PointeurTempNoeudMaillage(qint32 u, qint32 v, qint32 w);
    TNoeud* NoeudMaillage(qint32 u, qint32 v, qint32 w);
    TV3R GetColocNoeudMaillage(qint32 u, qint32 v, qint32 w);
    void SetColocNoeudMaillage(qint32 u, qint32 v, qint32 w, const TV3R& coloc);
    qint32 RangerNoeudMaillage(TNoeud* Nd, const TV3R& coloc, qint32 u, qint32 v, qint32 w);
    qint32 RangerNoeudMaillage(TNoeud* Nd);
    std::vector<TNoeud*> ListeDesNoeuds() override;
    std::unique_ptr<TNoeuds> ExtraireListeNoeuds(qint32 ixdebU0, qint32 ixdebV0, qint32 ixdebW0, qint32 nbu,
                                                 qint32 nbv, qint32 nbw);
    std::vector<TMaille*> ListeMailles(qint32 ofsU0, qint32 ofsV0, qint32 ofsW0, qint32 nbU, qint32 nbV,
                                       qint32 nbW);
    std::vector<TMaille*> ToutesLesMailles();
    std::vector<TNoeudMaillage*> NoeudsDeLaMaille(TMaille& cell);
    void EnregistrerEnfant(TMailSupportElFis* SV);
    std::vector<TElFi*> ListeDesElfis();
    std::vector<TNoeud*> TousLesNoeudsDeCalcul();
    void IgnorerFlambtElFis() override;
    qint32 AjouterArete(qint32 ixn1, qint32 ixn2, std::array<qint32, 2> numsfaces, TMaille& M);
    void AjouterAreteParent(const TArete& arete, const TMaille& refM);
    const TArete* EnumererSegments(bool init);
    std::vector<TNoeud*> ListeDesAretes() override;
    TElFi* CreerElFiDeBase(TMaille& PM);
    void EnregistrerElFi() {}
    void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl) override;
    TObjMail* DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl) override;
    void CalculerMasqueAffichage() override;
    qint32 nbnds() override { return MSNbNoeuds; }
    qint32 NbMaillesU() override { return MSnbmU; }
    TNoeud* NoeudOrig() override;
    TNoeud* NoeudExtr() override;
    bool LigneFermee() override { return false; }
    TV3R VecteurU() override { return FMSmcb.Ligne(1); }

    qint32 NbMailles() const { return qint32(FTblMailles.size()); }
    TMaille& Maille(qint32 i) { return FTblMailles.at(size_t(i)); }
    const TNoeudMaillage& NoeudDeTable(qint32 i) const { return FTblNdsMaill.at(size_t(i)); }
    // The area of a plane cell, computed once.
    void CalculerSurfaceMaille(TMaille& M);

protected:
    void ErreurConstruction();
    TMaille& NouvelleMaille();
};

class TMailSurface : public TMailSupportElFis
{
public:
    TMailSurface() { MSVolume = false; }

    std::vector<TObjMail*> decoupeurs;
    std::vector<TNoeud*> ndscontour;

    TObjXQ* NouvelObjetNu() const override { return new TMailSurface; }
    qint32 TypeMaillage() override { return 3; }
    void CreerMailleTri(qint32 N1, qint32 N2, qint32 N3, double ep, qint32 elfi, TMateriau* mat);
    void CreerMailleQuad(qint32 u1, qint32 v1, qint32 u2, qint32 v2, qint32 u3, qint32 v3, qint32 u4,
                         qint32 v4, const TIdentMaille& refM, double ep, qint32 elfi, TMateriau* mat);
    bool PointEstHorsPlan(const TV3R& Pt) const;
    std::vector<TNoeud*> NoeudsDuContour();
    TV3R CooLocSurf3(TNoeud* Nd);
    TV2R CooLocSurf(TNoeud* Nd);
    void CreerLesElfi() override;
    QString ListerDonnees(bool raccourci) override;
    void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl) override;

private:
    void CreerElFiTriangle(TMaille& M, qint32 a, qint32 b, qint32 c);
};

class TMailVolume : public TMailSupportElFis
{
public:
    TMailVolume() { MSVolume = true; }

    qint32 MVSensMaille = 0;
    std::vector<TMailleCoupee> MaillesCoupees;

    TObjXQ* NouvelObjetNu() const override { return new TMailVolume; }
    qint32 TypeMaillage() override { return 4; }
    void CreerMailleCube(const std::array<qint32, 24>& uvw24, const TIdentMaille& refM, qint32 elfi,
                         TMateriau* mat);
    void CreerMaillePrisme(const std::array<qint32, 18>& uvw18, const TIdentMaille& refM, qint32 elfi,
                           TMateriau* mat);
    void CreerMailleVolIrreg(qint32 typmail, qint32 nbnds, qint32 nbfaces, const std::vector<qint32>& IxNds1,
                             qint32 elfi, TMateriau* mat);
    void CreerLesElfi() override;
    void CoupeDansMaillage();
    const std::vector<TMailleCoupee>& ListeMaillesCoupees() const { return MaillesCoupees; }
    void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl) override;

private:
    void CreerElFiVolume(TMaille& M, const std::vector<qint32>& nds);
    // A regular cell of n nodes (u, v, w triples) and f faces; the first cell fixes the sense
    // from the triple product of the edges from node 0 to the nodes "sens", and a reversed
    // sense swaps the node pairs "echanges".
    void CreerMailleReguliere(const qint32* uvw, size_t n, qint32 f, const std::array<size_t, 3>& sens,
                              const std::array<std::pair<size_t, size_t>, 2>& echanges,
                              const TIdentMaille& refM, qint32 elfi, TMateriau* mat);
};

namespace UO_Maillages {

// The meshes of the current MAILLAGES block (not owning) and its node selection.
extern TTblOXQ* Maillages;
extern TNoeuds* NoeudsMaillage;
// The cells selected and their mesh (the selection commands), and the elements given by lines.
extern std::vector<TMaille*> MaillesSelectionnees;
extern TMailSupportElFis* MaillageSelection;
extern std::vector<TElFi*> ElFisDefinis;
extern bool ElFisDefinisPresents;

// The language's transformed node of a duplication (empty: the copies stop with 103).
extern std::function<TNoeud*(TNoeud*, const QString& mode, const TV3R& vecteur, TObjGraphXQ* maillage)>
    ProcDupliquerNoeudTransforme;
// A node transformed by a duplication mode, created as a node of the mesh (103 while the
// language has not installed ProcDupliquerNoeudTransforme).
TNoeud* Transforme(TNoeud* nd, const QString& mode, const TV3R& v, TObjGraphXQ* maillage);
// The transform of a point by a duplication mode (empty: the point unchanged).
extern std::function<TV3R(const TV3R& point, const QString& mode, const TV3R& vecteur)> ProcTransformerPoint;
// The text of a reserved word (empty: the code in decimal).
extern std::function<QString(qint32 code)> FonctionMotReserve;
// The state of the MAILLAGES block that the language resets with the tables.
extern std::function<void()> ProcInitialiserBloc;

void DemarrerModule();
void ArreterModule();

void InitialiserMaillages();
void LibererMaillages();
TObjMail* TrouverMaillage(qint32 n);
TObjMail* ObjMailParNumero(qint32 n);
std::vector<TMailVolume*> ListeMaillagesVolumes();
std::vector<TMailSurface*> ListeMaillagesSurfaces();
std::unique_ptr<TTblOXQ> MaillagesSupportElFis();
// "%*d : " (width 9) and the object's name per mesh, the mesh as the line's object.
void ListerMaillages(QStringList& lignes, std::vector<TObjMail*>& objets, bool supportsSeulement);
qint32 NumeroDeLibelle(const QString& texte);

// Every node of the list joins the mesh, then the cell(s) of code typmail.
void AjouterMailleIrreguliere(TMailSupportElFis* maillage, qint32 typmail, qint32 elfi,
                              const std::vector<TNoeud*>& noeuds, double ep, TMateriau* mat);
// The stresses of slot ixresul averaged at the nodes of the cut cells, then along the cut edges.
void InterpolerResultatsCoupe(qint32 ixresul);

} // namespace UO_Maillages

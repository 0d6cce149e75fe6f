/*
 * Keeps the table of meshes and does the common work of surface and volume meshes: storing nodes
 * and cells, child windows, edges, finite elements and plane cuts. DemarrerModule must run first
 * and the function hooks be set after it, since it clears them. A mesh is sized or filled with
 * nodes, then given cells, and CreerLesElfi turns these into edges and elements. CoupeDansMaillage
 * then finds the edges crossed by a plane, and InterpolerResultatsCoupe puts results on them. A
 * child window owns no grid: its indexes are shifted to the root mesh, whose nodes and cells it
 * shares.
 */
#include "model/UO_Maillages.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"
#include "model/UEltsGlb.h"
#include "model/UO_Couches.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>

using namespace KQZR::UtilsVect;

namespace UO_Maillages {

// Null before DemarrerModule and after ArreterModule, hence the tests on it in the functions that
// walk the table.
TTblOXQ* Maillages = nullptr;
TNoeuds* NoeudsMaillage = nullptr;
std::vector<TMaille*> MaillesSelectionnees;
TMailSupportElFis* MaillageSelection = nullptr;
std::vector<TElFi*> ElFisDefinis;
bool ElFisDefinisPresents = false;
std::function<TNoeud*(TNoeud*, const QString&, const TV3R&, TObjGraphXQ*)> ProcDupliquerNoeudTransforme;
// Turns a keyword code into its text for the listings; while it is not set, the code is printed as
// a number.
std::function<QString(qint32)> FonctionMotReserve;
// CopierSur applies it to the origin of the mesh; while it is not set, the origin is copied
// unchanged.
std::function<TV3R(const TV3R&, const QString&, const TV3R&)> ProcTransformerPoint;
std::function<void()> ProcInitialiserBloc;

namespace {

QString Mot(qint32 code)
{
    return FonctionMotReserve ? FonctionMotReserve(code) : QString::number(code);
}

} // namespace

TNoeud* Transforme(TNoeud* nd, const QString& mode, const TV3R& v, TObjGraphXQ* maillage)
{
    // Calling an empty std::function would throw an exception that says nothing of the cause, so
    // error 103 names the operation first.
    if (!ProcDupliquerNoeudTransforme)
        Uerr::SignalerErreur(103, QString(), QStringLiteral(" copie de maillage"));
    return ProcDupliquerNoeudTransforme(nd, mode, v, maillage);
}

void DemarrerModule()
{
    Maillages = new TTblOXQ;
    NoeudsMaillage = new TNoeuds;
    MaillesSelectionnees.clear();
    MaillageSelection = nullptr;
    ElFisDefinis.clear();
    ElFisDefinisPresents = false;
    ProcDupliquerNoeudTransforme = nullptr;
    FonctionMotReserve = nullptr;
    ProcTransformerPoint = nullptr;
    ProcInitialiserBloc = nullptr;
    // 16 is also the object type that DupliquerObj gives to a new mesh; the two must stay equal
    // for lookups by number to find meshes.
    UO_Groupe::InstallerRechercheObjet(16, [](qint32 n) -> TObjXQ* { return TrouverMaillage(n); });
}

void ArreterModule()
{
    delete Maillages;
    Maillages = nullptr;
    delete NoeudsMaillage;
    NoeudsMaillage = nullptr;
    // These lists hold bare pointers to cells, meshes and elements, so they are emptied along with
    // the tables.
    MaillesSelectionnees.clear();
    MaillageSelection = nullptr;
    ElFisDefinis.clear();
    ProcDupliquerNoeudTransforme = nullptr;
    FonctionMotReserve = nullptr;
    ProcTransformerPoint = nullptr;
    ProcInitialiserBloc = nullptr;
}

// Does the same clearing as LibererMaillages, then calls ProcInitialiserBloc so that the block
// state held elsewhere starts afresh too. The hooks themselves are kept.
void InitialiserMaillages()
{
    if (Maillages)
        Maillages->Clear();
    if (NoeudsMaillage)
        NoeudsMaillage->Clear();
    MaillesSelectionnees.clear();
    MaillageSelection = nullptr;
    ElFisDefinis.clear();
    ElFisDefinisPresents = false;
    if (ProcInitialiserBloc)
        ProcInitialiserBloc();
}

void LibererMaillages()
{
    if (Maillages)
        Maillages->Clear();
    if (NoeudsMaillage)
        NoeudsMaillage->Clear();
    MaillesSelectionnees.clear();
    MaillageSelection = nullptr;
    ElFisDefinis.clear();
    ElFisDefinisPresents = false;
}

TObjMail* TrouverMaillage(qint32 n)
{
    // The cast turns an object of another class into null, so callers have one case to test.
    return Maillages ? dynamic_cast<TObjMail*>(Maillages->NumToObj(n)) : nullptr;
}

TObjMail* ObjMailParNumero(qint32 n)
{
    return TrouverMaillage(n);
}

// Derived classes match too: asking for TMailSupportElFis returns surfaces and volumes together,
// in table order.
template <typename T> std::vector<T*> ObjMailDeClasse()
{
    std::vector<T*> r;
    for (qint32 i = 0; Maillages && i < Maillages->Count(); ++i)
        if (auto* m = dynamic_cast<T*>(Maillages->GetItem(i)))
            r.push_back(m);
    return r;
}

std::vector<TMailVolume*> ListeMaillagesVolumes()
{
    return ObjMailDeClasse<TMailVolume>();
}

std::vector<TMailSurface*> ListeMaillagesSurfaces()
{
    return ObjMailDeClasse<TMailSurface>();
}

std::unique_ptr<TTblOXQ> MaillagesSupportElFis()
{
    auto t = std::make_unique<TTblOXQ>();
    // The new table refers to the registered meshes themselves, not to copies.
    for (TMailSupportElFis* m : ObjMailDeClasse<TMailSupportElFis>())
        t->Add(m);
    return t;
}

void ListerMaillages(QStringList& lignes, std::vector<TObjMail*>& objets, bool supportsSeulement)
{
    for (qint32 i = 0; Maillages && i < Maillages->Count(); ++i) {
        auto* m = dynamic_cast<TObjMail*>(Maillages->GetItem(i));
        if (!m || (supportsSeulement && !dynamic_cast<TMailSupportElFis*>(m)))
            continue;
        // The number comes first and is followed by a colon because NumeroDeLibelle reads it back
        // from this text. One entry goes to each list per mesh, so equal positions match if both
        // lists start out empty.
        lignes << QString::asprintf("%*d : ", 9, m->NumExOXQ) + m->NomObj();
        objets.push_back(m);
    }
}

// Reads the text before the first colon, so a colon in the mesh name does no harm: "       12 :
// name: a" gives 12. Text without a colon or without a number in front of it gives 0.
qint32 NumeroDeLibelle(const QString& texte)
{
    const qsizetype p = texte.indexOf(u':');
    if (p < 0)
        return 0;
    bool ok = false;
    const qint32 n = texte.left(p).trimmed().toInt(&ok);
    return ok ? n : 0;
}

void AjouterMailleIrreguliere(TMailSupportElFis* maillage, qint32 typmail, qint32 elfi,
                              const std::vector<TNoeud*>& noeuds, double ep, TMateriau* mat)
{
    std::vector<qint32> ix;
    // Nodes are put in the table before the cell type is looked at, so they stay there even when
    // the type or the node count leads to no cell. A node already present keeps its index, which
    // is how neighbouring cells share it.
    for (TNoeud* nd : noeuds)
        ix.push_back(maillage->RangerNoeudMaillage(nd));
    if (auto* s = dynamic_cast<TMailSurface*>(maillage)) {
        if (typmail == 2 && ix.size() >= 3) {
            s->CreerMailleTri(ix[0], ix[1], ix[2], ep, elfi, mat);
        } else if (typmail == 3 && ix.size() >= 4) {
            const double d24 = DistV3R(noeuds[1]->Co, noeuds[3]->Co),
                         d13 = DistV3R(noeuds[0]->Co, noeuds[2]->Co);
            // The quadrangle is cut along its shorter diagonal, which avoids the thinner
            // triangles. If nodes 2 and 4 are 5 apart and nodes 1 and 3 are 4 apart, the cut goes
            // through 1 and 3; on a tie it goes through 2 and 4. CreerLesElfi cuts regular cells
            // by the same rule.
            if (d24 > d13) {
                s->CreerMailleTri(ix[0], ix[1], ix[2], ep, elfi, mat);
                s->CreerMailleTri(ix[2], ix[3], ix[0], ep, elfi, mat);
            } else {
                s->CreerMailleTri(ix[0], ix[1], ix[3], ep, elfi, mat);
                s->CreerMailleTri(ix[1], ix[2], ix[3], ep, elfi, mat);
            }
        }
    } else if (auto* v = dynamic_cast<TMailVolume*>(maillage)) {
        // 4 tetrahedron (4 faces), 5 hexahedron (6 faces), 6 prism (5 faces).
        const qint32 nn = typmail == 4 ? 4 : typmail == 5 ? 8 : typmail == 6 ? 6 : 0;
        const qint32 nf = typmail == 4 ? 4 : typmail == 5 ? 6 : typmail == 6 ? 5 : 0;
        // A list that is too short creates nothing; nodes beyond the count for the shape are left
        // out of the cell.
        if (nn > 0 && qint32(ix.size()) >= nn)
            v->CreerMailleVolIrreg(typmail, nn, nf, std::vector<qint32>(ix.begin(), ix.begin() + nn), elfi,
                                   mat);
    }
}

// Works in three passes: clear the node sums, add the six components of each element of the cut
// cells to its nodes, then average and interpolate along the cut edges. CoupeDansMaillage must
// have run before, as it supplies MaillesCoupees and the edge weights. The average covers the cut
// cells alone, not all elements around a node. Elements without results for ixresul, which counts
// from 1, are passed over.
void InterpolerResultatsCoupe(qint32 ixresul)
{
    static qint32 tampon = 0;
    // Each call gets a new mark. An edge shared by several cut cells is thus interpolated once per
    // call, without a pass to clear the old marks.
    const qint32 marque = ++tampon;
    TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
    for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i)
        if (TNoeud* nd = noeuds->GetItem(i); nd && nd->DRN) {
            nd->DRN->ElfVolEff = TV6R();
            nd->DRN->CptElfVolEff = 0;
        }
    const std::vector<TMailVolume*> volumes = ListeMaillagesVolumes();
    for (TMailVolume* v : volumes)
        for (const TMailleCoupee& mc : v->MaillesCoupees)
            for (qint32 k = 0; k < mc.Maille->nbelf; ++k) {
                TElFi* e = mc.Maille->elfs[size_t(k)];
                if (!e || !e->EffortsElfi || ixresul < 1 || ixresul > e->EffortsElfi->LengthInd(1))
                    continue;
                TV6R s;
                // Elements with fewer than six components leave the rest of s at zero.
                for (qint32 c = 0; c < 6 && c < e->EFNbCompoEff; ++c)
                    s(c + 1) = e->EffortsElfi->GetD({0, ixresul - 1, c});
                for (qint32 n = 0; n < e->nbndselt; ++n)
                    if (TNoeud* nd = e->Nds[size_t(n)]; nd && nd->DRN) {
                        SommeMultV6R(nd->DRN->ElfVolEff, nd->DRN->ElfVolEff, s, 1.0);
                        ++nd->DRN->CptElfVolEff;
                    }
            }
    for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i)
        if (TNoeud* nd = noeuds->GetItem(i); nd && nd->DRN && nd->DRN->CptElfVolEff > 1)
            nd->DRN->ElfVolEff = MultV6R(nd->DRN->ElfVolEff, 1.0 / nd->DRN->CptElfVolEff);
    for (TMailVolume* v : volumes)
        for (const TMailleCoupee& mc : v->MaillesCoupees)
            for (qint32 ia : mc.Aretes) {
                TArete& a = v->Aretes[size_t(ia)];
                if (a.ixres == marque || !a.extra[0] || !a.extra[1] || !a.extra[0]->DRN || !a.extra[1]->DRN)
                    continue;
                // coef is the weight of extra[0]. With averages of 15 and 35 and a coef of 0.25,
                // the edge gets 0.25 × 15 + 0.75 × 35 = 30.
                a.Vres =
                    CombiLinV6R(a.extra[0]->DRN->ElfVolEff, a.extra[1]->DRN->ElfVolEff, a.coef, 1 - a.coef);
                a.ixres = marque;
            }
}

} // namespace UO_Maillages

using namespace UO_Maillages;

// ---------------------------------------------------------------------------------------------
// TObjMail

void TObjMail::CreateObj(qint32 typobj)
{
    TObjStrucXQ::CreateObj(typobj);
}

TObjXQ* TObjMail::NouvelObjetNu() const
{
    AppelAbstrait("NouvelObjetNu");
}

// The base versions of the virtual methods end here, so a class that lacks an override stops at
// the first call with the method name and mesh number instead of returning a false result.
void TObjMail::AppelAbstrait(const char* operation) const
{
    throw Exception(QStringLiteral("erreur conception : appel abstrait de ") + QLatin1String(operation) +
                    QStringLiteral(" (maillage ") + NumObj(0) + QStringLiteral(")"));
}

// Registers the mesh under its number and puts it on the layer current at that moment. Without a
// table the mesh still gets both, but can't be found by number.
void TObjMail::Initialiser(qint32 num)
{
    NumExOXQ = num;
    Couche = UO_Couches::CoucheCourante;
    if (Maillages)
        Maillages->Add(this);
}

std::vector<TNoeud*> TObjMail::DupliquerNoeuds(const QString&, const TV3R&)
{
    AppelAbstrait("DupliquerNoeuds");
}

std::vector<TNoeud*> TObjMail::ListeDesNoeuds()
{
    AppelAbstrait("ListeDesNoeuds");
}

std::vector<TNoeud*> TObjMail::ListeDesAretes()
{
    AppelAbstrait("ListeDesAretes");
}

qint32 TObjMail::nbnds()
{
    AppelAbstrait("nbnds");
}

qint32 TObjMail::NbMaillesU()
{
    AppelAbstrait("NbMaillesU");
}

TNoeud* TObjMail::NoeudOrig()
{
    AppelAbstrait("NoeudOrig");
}

TNoeud* TObjMail::NoeudExtr()
{
    AppelAbstrait("NoeudExtr");
}

void TObjMail::CopierSur(TObjMail*, const QString&, const TV3R&)
{
    AppelAbstrait("CopierSur");
}

TObjMail* TObjMail::DupliquerObj(qint32, const QString&, const TV3R&)
{
    AppelAbstrait("DupliquerObj");
}

// Common first line of the listings; derived classes call it and add their own text.
QString TObjMail::ListerDonnees(bool)
{
    return QStringLiteral("objet n° ") + NumObj(0) + QStringLiteral("\r\n");
}

qint32 TObjMail::TypeMaillage()
{
    AppelAbstrait("TypeMaillage");
}

bool TObjMail::LigneFermee()
{
    AppelAbstrait("LigneFermee");
}

void TObjMail::IgnorerFlambtElFis()
{
    AppelAbstrait("IgnorerFlambtElFis");
}

TV3R TObjMail::VecteurU()
{
    AppelAbstrait("VecteurU");
}

QString TObjMail::DessEditInfo(qint32)
{
    return ListerDonnees(true);
}

// The first node present sets both corners, so the box never takes in the origin by accident. A
// mesh without nodes gives two zero corners.
void TObjMail::MinMax(TV3R& Min, TV3R& Max)
{
    const std::vector<TNoeud*> nds = ListeDesNoeuds();
    Min = Max = TV3R{};
    bool premier = true;
    for (TNoeud* nd : nds) {
        if (!nd)
            continue;
        Min = premier ? nd->Co : MinV3R(Min, nd->Co);
        Max = premier ? nd->Co : MaxV3R(Max, nd->Co);
        premier = false;
    }
}

// ---------------------------------------------------------------------------------------------
// TMailSupportElFis

void TMailSupportElFis::ErreurConstruction()
{
    Uerr::ErreurObjet(this, 139);
}

void TMailSupportElFis::CreerLesElfi()
{
    AppelAbstrait("CreerLesElfi");
}

// Sizes a regular grid and drops what the tables held before. Node and cell counts are given
// separately and are not checked against each other. A surface may pass 0 in w, which counts as
// one layer: 4 × 3 nodes and 3 × 2 cells give tables of 12 and 6.
void TMailSupportElFis::InitTableNoeudsMailles(qint32 nbu, qint32 nbmu, qint32 nbv, qint32 nbmv, qint32 nbw,
                                               qint32 nbmw)
{
    MSofsU0 = MSofsV0 = MSofsW0 = 0;
    MSnbndsU = nbu;
    MSnbndsV = nbv;
    MSnbndsW = nbw;
    MSnbmU = nbmu;
    MSnbmV = nbmv;
    MSnbmW = nbmw;
    MSSuppRegulier = true;
    MSNbNoeuds = std::max(nbu, 0) * std::max(nbv, 0) * std::max(nbw, 1);
    MSNbMailles = std::max(nbmu, 0) * std::max(nbmv, 0) * std::max(nbmw, 1);
    FTblNdsMaill.assign(size_t(MSNbNoeuds), TNoeudMaillage{});
    FTblMailles.assign(size_t(MSNbMailles), TMaille{});
    for (qint32 i = 0; i < MSNbMailles; ++i) {
        // The back pointer lets a cell lead to its mesh, and the index to its place in the table.
        FTblMailles[size_t(i)].Maillage = this;
        FTblMailles[size_t(i)].IndexMaille = i;
    }
}

// u varies fastest, then v, then w. In a grid of 4 × 3 nodes per layer, (2, 1, 1) gives 2 + (1 + 1
// × 3) × 4 = 18. Calling this on a child raises error 139, since the index only has a meaning in
// the root's table; PointeurTempNoeudMaillage does the shift first.
qint32 TMailSupportElFis::IndexNoeudMaillage(qint32 u, qint32 v, qint32 w)
{
    if (MSparent || u < 0 || v < 0 || w < 0 || u >= MSnbndsU || v >= MSnbndsV || w >= std::max(MSnbndsW, 1))
        ErreurConstruction();
    return u + (v + w * MSnbndsV) * MSnbndsU;
}

// Climbs to the root and adds the offsets of each level on the way. With initz false the values
// passed in are kept as a starting point, so a position in the child becomes one in the root: u =
// 1 in a window at 2, itself in a window at 3, gives 6.
TMailSupportElFis* TMailSupportElFis::CalerSurSource(qint32& ofsU0, qint32& ofsV0, qint32& ofsW0, bool initz)
{
    if (initz)
        ofsU0 = ofsV0 = ofsW0 = 0;
    TMailSupportElFis* m = this;
    while (m->MSparent) {
        ofsU0 += m->MSofsU0;
        ofsV0 += m->MSofsV0;
        ofsW0 += m->MSofsW0;
        m = m->MSparent;
    }
    return m;
}

TNoeudMaillage& TMailSupportElFis::PointeurTempNoeudMaillage(qint32 u, qint32 v, qint32 w)
{
    // This test is against the window of this mesh. The root's own test would not be enough,
    // because a position outside the child can still lie inside the root.
    if (u < 0 || v < 0 || w < 0 || u >= MSnbndsU || v >= MSnbndsV || w >= std::max(MSnbndsW, 1))
        ErreurConstruction();
    qint32 ou = u, ov = v, ow = w;
    TMailSupportElFis* racine = CalerSurSource(ou, ov, ow, false);
    const qint32 ix = racine->IndexNoeudMaillage(ou, ov, ow);
    // The entry belongs to the root, so writing through this reference is seen by all windows over
    // that node. It must not be kept while nodes are being added, since the table may move.
    return racine->FTblNdsMaill.at(size_t(ix));
}

TNoeud* TMailSupportElFis::NoeudMaillage(qint32 u, qint32 v, qint32 w)
{
    return PointeurTempNoeudMaillage(u, v, w).NdMa;
}

TV3R TMailSupportElFis::GetColocNoeudMaillage(qint32 u, qint32 v, qint32 w)
{
    return PointeurTempNoeudMaillage(u, v, w).CoUvw;
}

void TMailSupportElFis::SetColocNoeudMaillage(qint32 u, qint32 v, qint32 w, const TV3R& coloc)
{
    PointeurTempNoeudMaillage(u, v, w).CoUvw = coloc;
}

// On a regular mesh the node goes to its grid place and replaces what was there. Otherwise it is
// appended, u, v and w are ignored, and the sizes become n × 1 × 1 so that a node can still be
// read as (index, 0, 0).
qint32 TMailSupportElFis::RangerNoeudMaillage(TNoeud* Nd, const TV3R& coloc, qint32 u, qint32 v, qint32 w)
{
    qint32 ix;
    if (MSSuppRegulier) {
        ix = IndexNoeudMaillage(u, v, w);
    } else {
        ix = qint32(FTblNdsMaill.size());
        FTblNdsMaill.push_back(TNoeudMaillage{});
        MSnbndsV = MSnbndsW = 1;
        MSnbndsU = qint32(FTblNdsMaill.size());
        MSNbNoeuds = MSnbndsU;
    }
    FTblNdsMaill[size_t(ix)] = TNoeudMaillage{Nd, coloc};
    if (Nd) {
        // The node itself remembers the local coordinates and index given last; a node stored in
        // two meshes keeps those of the later one.
        Nd->CoTmp = coloc;
        Nd->IxNoeud0 = ix;
    }
    return ix;
}

// Looks for the node first and returns its index if found, otherwise appends it. The search goes
// through the table from the start, so its cost grows with the mesh.
qint32 TMailSupportElFis::RangerNoeudMaillage(TNoeud* Nd)
{
    for (size_t i = 0; i < FTblNdsMaill.size(); ++i)
        if (FTblNdsMaill[i].NdMa == Nd)
            return qint32(i);
    const bool regulier = MSSuppRegulier;
    MSSuppRegulier = false;
    const qint32 ix = RangerNoeudMaillage(Nd, TV3R{}, 0, 0, 0);
    MSSuppRegulier = regulier;
    return ix;
}

std::vector<TNoeud*> TMailSupportElFis::ListeDesNoeuds()
{
    std::vector<TNoeud*> r;
    // MSNbNoeuds is the limit, not the table size: the centre nodes that CreerLesElfi appends when
    // it cuts quadrangles in four are left out.
    for (qint32 i = 0; i < MSNbNoeuds && size_t(i) < FTblNdsMaill.size(); ++i)
        r.push_back(FTblNdsMaill[size_t(i)].NdMa);
    return r;
}

std::unique_ptr<TNoeuds> TMailSupportElFis::ExtraireListeNoeuds(qint32 ixdebU0, qint32 ixdebV0,
                                                                qint32 ixdebW0, qint32 nbu, qint32 nbv,
                                                                qint32 nbw)
{
    auto t = std::make_unique<TNoeuds>();
    // The block is cut off at the end of the grid: with 5 nodes in u, a start of 3 and 4 nodes
    // asked for, 2 remain. Empty places are skipped and the result is packed without gaps, so its
    // positions no longer match the grid.
    nbu = std::min(nbu, MSnbndsU - ixdebU0);
    nbv = std::min(nbv, MSnbndsV - ixdebV0);
    nbw = std::min(std::max(nbw, 1), std::max(MSnbndsW, 1) - ixdebW0);
    qint32 k = 0;
    for (qint32 w = 0; w < nbw; ++w)
        for (qint32 v = 0; v < nbv; ++v)
            for (qint32 u = 0; u < nbu; ++u)
                if (TNoeud* nd = NoeudMaillage(ixdebU0 + u, ixdebV0 + v, ixdebW0 + w))
                    t->SetItem(k++, nd);
    return t;
}

// Positions are those of this mesh and are moved to the root, where the cells live. Cells outside
// the root grid or marked supp are left out, so the list can be shorter than nbU × nbV × nbW. The
// pointers hold as long as the root's cell table does not grow.
std::vector<TMaille*> TMailSupportElFis::ListeMailles(qint32 ofsU0, qint32 ofsV0, qint32 ofsW0, qint32 nbU,
                                                      qint32 nbV, qint32 nbW)
{
    qint32 ou = ofsU0, ov = ofsV0, ow = ofsW0;
    TMailSupportElFis* r = CalerSurSource(ou, ov, ow, false);
    std::vector<TMaille*> cells;
    for (qint32 w = 0; w < std::max(nbW, 1); ++w)
        for (qint32 v = 0; v < nbV; ++v)
            for (qint32 u = 0; u < nbU; ++u) {
                const qint32 cu = ou + u, cv = ov + v, cw = ow + w;
                if (cu < 0 || cv < 0 || cw < 0 || cu >= r->MSnbmU || cv >= r->MSnbmV ||
                    cw >= std::max(r->MSnbmW, 1))
                    continue;
                TMaille& m = r->FTblMailles.at(size_t((cw * r->MSnbmV + cv) * r->MSnbmU + cu));
                if (!m.supp)
                    cells.push_back(&m);
            }
    return cells;
}

std::vector<TMaille*> TMailSupportElFis::ToutesLesMailles()
{
    // On a child this gives the root cells under its window. The regular path has already removed
    // supp cells, while the loop below keeps them; callers that create elements therefore test
    // supp again.
    if (MSSuppRegulier)
        return ListeMailles(0, 0, 0, std::max(MSnbmU, 1), std::max(MSnbmV, 1), std::max(MSnbmW, 1));
    std::vector<TMaille*> r;
    for (TMaille& m : FTblMailles)
        r.push_back(&m);
    return r;
}

std::vector<TNoeudMaillage*> TMailSupportElFis::NoeudsDeLaMaille(TMaille& cell)
{
    std::vector<TNoeudMaillage*> r;
    for (qint32 i = 0; i < cell.nbnm; ++i)
        r.push_back(&FTblNdsMaill.at(size_t(cell.ndsm[size_t(i)])));
    return r;
}

// Adds the child at the head of the list, so children are met newest first. It takes over the
// number of elements per cell from its parent.
void TMailSupportElFis::EnregistrerEnfant(TMailSupportElFis* SV)
{
    SV->FMSfrere = FMSenfant;
    FMSenfant = SV;
    SV->MSparent = this;
    SV->MSNbElFisParMaille = MSNbElFisParMaille;
}

std::vector<TElFi*> TMailSupportElFis::ListeDesElfis()
{
    std::vector<TElFi*> r;
    for (TMaille* m : ToutesLesMailles())
        for (qint32 k = 0; k < m->nbelf; ++k)
            r.push_back(m->elfs[size_t(k)]);
    return r;
}

// Goes from elements to nodes, replaces each node by its source where it has one, and keeps it
// once if it has a calculation index. The result is sorted by that index, whatever the order of
// cells.
std::vector<TNoeud*> TMailSupportElFis::TousLesNoeudsDeCalcul()
{
    std::vector<TNoeud*> r;
    for (TElFi* e : ListeDesElfis())
        for (qint32 n = 0; e && n < e->nbndselt; ++n)
            if (TNoeud* nd = e->Nds[size_t(n)] ? UO_Noeud::NoeudOuSource(e->Nds[size_t(n)]) : nullptr;
                nd && nd->IxNdCal0 >= 0 && std::find(r.begin(), r.end(), nd) == r.end())
                r.push_back(nd);
    std::stable_sort(r.begin(), r.end(),
                     [](const TNoeud* a, const TNoeud* b) { return a->IxNdCal0 < b->IxNdCal0; });
    return r;
}

void TMailSupportElFis::IgnorerFlambtElFis()
{
    // CreerElFiDeBase copies this flag into each new element, so it has to be set before
    // CreerLesElfi; later it has no effect on elements already made.
    for (TMaille& m : FTblMailles)
        m.noflb = true;
}

// Returns the index of the edge between two nodes of the table, creating it on first use, and
// lists it in up to two faces of the cell. Two cells that share an edge get the same index, which
// lets a cut be computed once and cells be joined along it.
qint32 TMailSupportElFis::AjouterArete(qint32 ixn1, qint32 ixn2, std::array<qint32, 2> numsfaces, TMaille& M)
{
    TNoeud* a = FTblNdsMaill.at(size_t(ixn1)).NdMa;
    TNoeud* b = FTblNdsMaill.at(size_t(ixn2)).NdMa;
    // The lower node number goes first, so the direction of travel doesn't matter: 12-7 and 7-12
    // both give the key (7, 12). The order in extra also fixes which end the weight coef refers
    // to.
    if (a && b && b->NumExOXQ < a->NumExOXQ)
        std::swap(a, b);
    const std::pair<qint32, qint32> cle{a ? a->NumExOXQ : 0, b ? b->NumExOXQ : 0};
    qint32 ix;
    if (const auto it = IndexAretes.find(cle); it != IndexAretes.end()) {
        ix = it->second;
    } else {
        ix = qint32(Aretes.size());
        TArete ar;
        ar.extra = {a, b};
        Aretes.push_back(ar);
        IndexAretes.emplace(cle, ix);
    }
    // Every edge of the cell, new or not, reaches the children whose window holds the cell.
    if (FMSenfant)
        FMSenfant->AjouterAreteParent(Aretes[size_t(ix)], M);
    for (qint32 f : numsfaces)
        if (f >= 1 && f <= 7) {
            TFaceMaille& face = M.facesm[size_t(f - 1)];
            if (face.nb < 5)
                face.aretes[size_t(face.nb++)] = ix;
        }
    return ix;
}

void TMailSupportElFis::AjouterAreteParent(const TArete& arete, const TMaille& refM)
{
    // Siblings are served before the window test, because the early return below would otherwise
    // cut the chain for the children that follow.
    if (FMSfrere)
        FMSfrere->AjouterAreteParent(arete, refM);
    const qint32 u = refM.refuvw.mailU0 - MSofsU0, v = refM.refuvw.mailV0 - MSofsV0,
                 w = refM.refuvw.mailW0 - MSofsW0;
    // The cell's grid position is compared with the window: at offset 2 with 3 cells, positions 2
    // to 4 pass. The w test applies to volumes alone.
    if (u < 0 || v < 0 || u >= MSnbmU || v >= MSnbmV || (MSVolume && (w < 0 || w >= std::max(MSnbmW, 1))))
        return;
    if (FMSenfant)
        FMSenfant->AjouterAreteParent(arete, refM);
    const std::pair<qint32, qint32> cle{arete.extra[0] ? arete.extra[0]->NumExOXQ : 0,
                                        arete.extra[1] ? arete.extra[1]->NumExOXQ : 0};
    // Neighbouring cells report their common edge each in turn, so it is added at the first report
    // only. Just the end nodes are copied; weights and results of the parent's edge are not.
    if (IndexAretes.find(cle) == IndexAretes.end()) {
        IndexAretes.emplace(cle, qint32(Aretes.size()));
        TArete a;
        a.extra = arete.extra;
        Aretes.push_back(a);
    }
}

// The position is kept in the mesh, so two enumerations can't run at once. Pass true to start
// again; null marks the end.
const TArete* TMailSupportElFis::EnumererSegments(bool init)
{
    if (init)
        ixenumseg = 0;
    if (ixenumseg >= qint32(Aretes.size()))
        return nullptr;
    return &Aretes[size_t(ixenumseg++)];
}

// Gives two entries per edge, in order of creation. The list is empty until CreerLesElfi has
// recorded the edges.
std::vector<TNoeud*> TMailSupportElFis::ListeDesAretes()
{
    std::vector<TNoeud*> r;
    for (const TArete& a : Aretes) {
        r.push_back(a.extra[0]);
        r.push_back(a.extra[1]);
    }
    return r;
}

// Creates an element of the cell's type and ties the two together: the element takes material,
// buckling flag and cell, and the cell takes the element in its next slot. Nodes and axes are
// still to be set by the caller, which must also expect null when the eight slots are full.
TElFi* TMailSupportElFis::CreerElFiDeBase(TMaille& PM)
{
    if (PM.nbelf >= 8) {
        // A ninth element has no slot: it is not created.
        KQZR::Utils::TDemandeMessage m;
        m.Texte = QStringLiteral("trop d'elfis par maille");
        KQZR::Utils::AfficherMessage(m);
        return nullptr;
    }
    auto* e = dynamic_cast<TElFi*>(UO_Elts::CreerElFiDeType(PM.TypeElFi));
    if (!e)
        throw Exception(QStringLiteral("erreur conception : le type ") + UO_Elts::NomTypeElFi(PM.TypeElFi) +
                        QStringLiteral(" n'est pas un élément fini"));
    PM.elfs[size_t(PM.nbelf++)] = e;
    e->matE = PM.mat;
    // The element keeps the address of the cell, so the cell table must not grow once elements
    // exist.
    e->EFmaille = &PM;
    e->IgnorerFlb = PM.noflb;
    ++MSNbElFis;
    return e;
}

// Copies sizes, settings, nodes and cells, but no elements or edges; these come from calling
// CreerLesElfi on the copy. The source object in MSsource is shared, not copied.
void TMailSupportElFis::CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl)
{
    auto* s = dynamic_cast<TMailSupportElFis*>(src);
    if (!s)
        return;
    FMSmcb = s->FMSmcb;
    MSNbMailles = s->MSNbMailles;
    MSNbNoeuds = s->MSNbNoeuds;
    MSofsU0 = s->MSofsU0;
    MSofsV0 = s->MSofsV0;
    MSofsW0 = s->MSofsW0;
    MSnbndsU = s->MSnbndsU;
    MSnbndsV = s->MSnbndsV;
    MSnbndsW = s->MSnbndsW;
    MSnbmU = s->MSnbmU;
    MSnbmV = s->MSnbmV;
    MSnbmW = s->MSnbmW;
    MSSuppRegulier = s->MSSuppRegulier;
    MSNbElFisParMaille = s->MSNbElFisParMaille;
    // A mode starting with S turns the flag over, so two such copies in a row restore it.
    // CreerElFiTriangle reads it to choose the node order.
    MSinvRepere = mode.startsWith(u'S') ? !s->MSinvRepere : s->MSinvRepere;
    OMSuppDescriptif = s->OMSuppDescriptif;
    MSsource = s->MSsource;
    typsurf = s->typsurf;
    typextr = s->typextr;
    ixAmort0 = s->ixAmort0;
    MSori = ProcTransformerPoint ? ProcTransformerPoint(s->MSori, mode, VecDepl) : s->MSori;
    FTblNdsMaill = s->FTblNdsMaill;
    for (TNoeudMaillage& n : FTblNdsMaill)
        if (n.NdMa) {
            TNoeud* copie = Transforme(n.NdMa, mode, VecDepl, this);
            // Leaves a link from the old node to its copy. TMailSurface::CopierSur follows it to
            // find the copies of the contour nodes.
            n.NdMa->Gdata = copie;
            n.NdMa = copie;
        }
    FTblMailles = s->FTblMailles;
    for (TMaille& m : FTblMailles) {
        // The cells were copied as they stood, so they still point to the source mesh and its
        // elements until these lines reset them. Node indexes stay right because both node tables
        // have the same order.
        m.Maillage = this;
        m.nbelf = 0;
        m.elfs = {};
        m.facesm = {};
    }
}

TObjMail* TMailSupportElFis::DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl)
{
    // A child has no nodes or cells of its own to copy, so null is returned and the caller must
    // expect it.
    if (MSparent)
        return nullptr;
    // NouvelObjetNu returns an object of the real class, and CopierSur is virtual, so surfaces and
    // volumes copy their own fields without redefining this method.
    auto* m = static_cast<TMailSupportElFis*>(NouvelObjetNu());
    m->CreateObj(16);
    m->Initialiser(numnv);
    m->CopierSur(this, mode, VecDepl);
    return m;
}

void TMailSupportElFis::CalculerMasqueAffichage()
{
    bool tous = true;
    // Unlike on a line, an empty place in the table doesn't hide the mesh; a single masked node
    // does.
    for (const TNoeudMaillage& n : FTblNdsMaill)
        if (n.NdMa && n.NdMa->MasqueObj != 0)
            tous = false;
    MasqueObj = tous ? quint8(MasqueObj | 4) : quint8(MasqueObj & ~4);
}

TNoeud* TMailSupportElFis::NoeudOrig()
{
    return FTblNdsMaill.empty() ? nullptr : FTblNdsMaill.front().NdMa;
}

TNoeud* TMailSupportElFis::NoeudExtr()
{
    return FTblNdsMaill.empty() ? nullptr : FTblNdsMaill.back().NdMa;
}

// The reference holds until the next cell is added, since the table may then move.
TMaille& TMailSupportElFis::NouvelleMaille()
{
    FTblMailles.push_back(TMaille{});
    TMaille& m = FTblMailles.back();
    m.Maillage = this;
    m.IndexMaille = qint32(FTblMailles.size()) - 1;
    MSNbMailles = qint32(FTblMailles.size());
    return m;
}

void TMailSupportElFis::CalculerSurfaceMaille(TMaille& M)
{
    // An area already set is kept, so a second call doesn't add to it. Volumes are left alone.
    if (MSVolume || M.SurfMaille != 0 || M.nbnm < 3)
        return;
    auto pt = [&](qint32 i) { return FTblNdsMaill.at(size_t(M.ndsm[size_t(i)])).NdMa->Co; };
    auto aire = [](const TV3R& a, const TV3R& b, const TV3R& c) {
        return NormeV3R(ProdVectV3R(DiffV3R(b, a), DiffV3R(c, a))) / 2;
    };
    M.SurfMaille = aire(pt(0), pt(1), pt(2));
    // The quadrangle is the sum of triangles 0-1-2 and 2-3-0, which also suits one that is
    // slightly warped. A unit square gives 0.5 + 0.5 = 1.
    if (M.nbnm == 4)
        M.SurfMaille += aire(pt(2), pt(3), pt(0));
}

// ---------------------------------------------------------------------------------------------
// TMailSurface

void TMailSurface::CreerMailleTri(qint32 N1, qint32 N2, qint32 N3, double ep, qint32 elfi, TMateriau* mat)
{
    // Regular meshes have a fixed grid of quadrangles, so the call is ignored there;
    // CreerMailleQuad ignores irregular meshes in turn. N1 to N3 are indexes in the node table,
    // not node numbers.
    if (MSSuppRegulier)
        return;
    TMaille& m = NouvelleMaille();
    m.nbnm = 3;
    m.nbfm = 1;
    m.ndsm[0] = N1;
    m.ndsm[1] = N2;
    m.ndsm[2] = N3;
    m.ep = ep;
    m.TypeElFi = elfi;
    m.mat = mat;
}

void TMailSurface::CreerMailleQuad(qint32 u1, qint32 v1, qint32 u2, qint32 v2, qint32 u3, qint32 v3,
                                   qint32 u4, qint32 v4, const TIdentMaille& refM, double ep, qint32 elfi,
                                   TMateriau* mat)
{
    if (!MSSuppRegulier)
        return;
    // The cell already exists from InitTableNoeudsMailles and is filled in place: with 3 cells in
    // u, the cell at u = 2, v = 1 is number 5. An index past the table is error 139.
    const size_t ix = size_t(refM.mailV0) * size_t(MSnbmU) + refM.mailU0;
    if (ix >= FTblMailles.size())
        ErreurConstruction();
    TMaille& m = FTblMailles[ix];
    m.Maillage = this;
    m.IndexMaille = qint32(ix);
    m.nbnm = 4;
    m.nbfm = 1;
    // The corners must go round the cell in order, because CreerLesElfi joins each to the next and
    // takes 0-2 and 1-3 as diagonals.
    m.ndsm = {IndexNoeudMaillage(u1, v1, 0),
              IndexNoeudMaillage(u2, v2, 0),
              IndexNoeudMaillage(u3, v3, 0),
              IndexNoeudMaillage(u4, v4, 0),
              0,
              0,
              0,
              0};
    m.ep = ep;
    m.TypeElFi = elfi;
    m.mat = mat;
    // AjouterAreteParent relies on this position to tell which children cover the cell.
    m.refuvw = refM;
}

bool TMailSurface::PointEstHorsPlan(const TV3R& Pt) const
{
    // The third row of the axes is the normal, so the product is the signed distance from the
    // plane through MSori; points on either side within the tolerance count as in the plane.
    return std::abs(ProdScalV3R(Mcb().Ligne(3), DiffV3R(Pt, MSori))) > UO_Noeud::ToleranceConfusion;
}

std::vector<TNoeud*> TMailSurface::NoeudsDuContour()
{
    // For these two commands the contour is read from the source object each time, so it follows
    // later changes there. If there is none, the stored list serves.
    if ((typsurf == 1018 || typsurf == 1025) && MSsource)
        if (auto* c = dynamic_cast<TObjMail*>(MSsource))
            return c->ListeDesNoeuds();
    return ndscontour;
}

TV3R TMailSurface::CooLocSurf3(TNoeud* Nd)
{
    // The result is kept in the node, and InterneA tells which surface it was computed for. A node
    // used by two surfaces in turn is recomputed at each change.
    if (Nd->InterneA != this) {
        Nd->CoTmp = AppliquerMatV3x3R(Mcb(), DiffV3R(Nd->Co, MSori));
        Nd->InterneA = this;
    }
    return Nd->CoTmp;
}

TV2R TMailSurface::CooLocSurf(TNoeud* Nd)
{
    const TV3R c = CooLocSurf3(Nd);
    return TV2R(c.x, c.y);
}

void TMailSurface::CreerElFiTriangle(TMaille& M, qint32 a, qint32 b, qint32 c)
{
    auto* e = dynamic_cast<TElFiTri*>(CreerElFiDeBase(M));
    if (!e)
        return;
    e->ixAmort0 = ixAmort0;
    TDataElfi d;
    d.DE_mat = M.mat;
    d.DE_ep = M.ep;
    d.DE_nds[0] = FTblNdsMaill.at(size_t(a)).NdMa;
    // Swapping two nodes turns the triangle over, so its normal follows the reversed axes of the
    // mesh.
    d.DE_nds[1] = FTblNdsMaill.at(size_t(MSinvRepere ? c : b)).NdMa;
    d.DE_nds[2] = FTblNdsMaill.at(size_t(MSinvRepere ? b : c)).NdMa;
    e->InitElfi(d);
    e->EFmaille = &M;
    e->EFsurf = 0;
    e->CalculerSurface();
    // The cell area builds up from its triangles, two or four for a quadrangle.
    M.SurfMaille += e->EFsurf;
    // The element's axes are set from the first axis of the surface; a negative answer is reported
    // as error 195. The element is registered afterwards, once its nodes, area and axes are in
    // place.
    if (e->GenMcbElfiMaill(Mcb().Ligne(1)) < 0)
        Uerr::SignalerErreur(195, QStringLiteral("Maillage ") + NumObj(0) + QStringLiteral("  "));
    UEltsGlb::EnregistrerElement(e);
}

// Goes through the cells once, recording the edges of each, then creating elements according to
// the mesh letter of its type. Nodes and cells must be in place before.
void TMailSurface::CreerLesElfi()
{
    // A child's cells are its root's: the root adds their edges (and the child's through
    // AjouterAreteParent) and computes their areas.
    if (MSparent)
        return;
    for (TMaille* pm : ToutesLesMailles()) {
        TMaille& M = *pm;
        if (M.supp)
            continue;
        // Edges are recorded before the type is checked, so a cell that yields no element still
        // has its outline.
        for (qint32 i = 0; i < M.nbnm; ++i)
            AjouterArete(M.ndsm[size_t(i)], M.ndsm[size_t((i + 1) % M.nbnm)], {1, 0}, M);
        // A descriptive mesh gets no elements, so nothing would add up its areas; they are
        // computed from the corners instead.
        if (OMSuppDescriptif || MSparent) {
            CalculerSurfaceMaille(M);
            continue;
        }
        if (M.TypeElFi < 0 || size_t(M.TypeElFi) >= UO_Elts::TypesElementsFinis.size())
            continue;
        const QChar lettre = UO_Elts::TypesElementsFinis[size_t(M.TypeElFi)].maille;
        if (lettre == u'Q') {
            if (M.nbnm == 3)
                Uerr::ErreurMaillageElFi(NumObj(0), M.TypeElFi);
            continue;
        }
        if (lettre != u'T')
            continue;
        if (M.nbnm == 3) {
            CreerElFiTriangle(M, M.ndsm[0], M.ndsm[1], M.ndsm[2]);
        } else if (M.nbnm == 4 && MSNbElFisParMaille == 4) {
            TV3R c;
            for (qint32 i = 0; i < 4; ++i)
                c = SommeV3R(c, FTblNdsMaill.at(size_t(M.ndsm[size_t(i)])).NdMa->Co);
            // The new node is the mean of the four corners. It is appended straight to the table,
            // which leaves the grid sizes and MSNbNoeuds unchanged, so that grid indexes keep
            // their meaning.
            TNoeud* centre = UO_Noeud::CreerNoeudAuto(MultV3R(c, 0.25), this, false);
            const qint32 ic = qint32(FTblNdsMaill.size());
            FTblNdsMaill.push_back(TNoeudMaillage{centre, TV3R{}});
            for (qint32 i = 0; i < 4; ++i)
                CreerElFiTriangle(M, M.ndsm[size_t(i)], M.ndsm[size_t((i + 1) % 4)], ic);
        } else if (M.nbnm == 4) {
            auto pt = [&](qint32 i) { return FTblNdsMaill.at(size_t(M.ndsm[size_t(i)])).NdMa->Co; };
            // The shorter diagonal is the cut. If corners 1 and 3 are 5 apart and corners 0 and 2
            // are 4 apart, both triangles share 0-2; when equal, they share 1-3.
            if (DistV3R(pt(1), pt(3)) > DistV3R(pt(0), pt(2))) {
                CreerElFiTriangle(M, M.ndsm[0], M.ndsm[1], M.ndsm[2]);
                CreerElFiTriangle(M, M.ndsm[0], M.ndsm[2], M.ndsm[3]);
            } else {
                CreerElFiTriangle(M, M.ndsm[0], M.ndsm[1], M.ndsm[3]);
                CreerElFiTriangle(M, M.ndsm[1], M.ndsm[2], M.ndsm[3]);
            }
        }
    }
}

QString TMailSurface::ListerDonnees(bool raccourci)
{
    QString t = TObjMail::ListerDonnees(raccourci) + QStringLiteral("SURFACE :\r\n") +
                QString::asprintf("  origine : X=%.3f , Y=%.3f , Z=%.3f", MSori.x, MSori.y, MSori.z) +
                QStringLiteral("\r\n  créée par la commande ") + Mot(typsurf);
    const auto* source = dynamic_cast<TObjXQ*>(MSsource);
    // Stays empty when there is no source or it is not a numbered object, so the listing still
    // prints.
    const QString nsource = source ? source->NumObj(0) : QString();
    switch (typsurf) {
    case 1018:
    case 1025:
        t += QStringLiteral(", sur le contour ") + nsource + QStringLiteral("\r\n");
        break;
    case 1022:
        t += QStringLiteral(", appliquée à l'objet ") + nsource + QStringLiteral("\r\n") +
             QStringLiteral("  mode d'extrusion : ") + Mot(typextr) + QStringLiteral("\r\n");
        break;
    case 1033:
        t += QStringLiteral(", sur l'objet ") + (MSparent ? MSparent->NumObj(0) : QString()) +
             QString::asprintf(", décalages d'origine : %d, %d", MSofsU0, MSofsV0) + QStringLiteral("\r\n");
        break;
    default:
        t += QStringLiteral("\r\n");
    }
    if (!decoupeurs.empty()) {
        t += QStringLiteral("  découpé par les objets : ");
        for (TObjMail* d : decoupeurs)
            t += d->NumObj(0) + u' ';
        t += QStringLiteral("\r\n");
    }
    if (MSSuppRegulier)
        t += QString::asprintf("  maillage %d x %d", MSnbmU, MSnbmV) + QStringLiteral("\r\n");
    return t + QStringLiteral("  nombre d'éléments créés : ") + QString::number(MSNbMailles) +
           QStringLiteral("\r\n");
}

void TMailSurface::CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl)
{
    // The base copy must come first: it leaves in Gdata the link from each old node to its copy,
    // which the loop below reads. A contour node without such a link is shared with the source.
    TMailSupportElFis::CopierSur(src, mode, VecDepl);
    if (auto* s = dynamic_cast<TMailSurface*>(src)) {
        ndscontour.clear();
        for (TNoeud* nd : s->ndscontour)
            ndscontour.push_back(nd && nd->Gdata ? static_cast<TNoeud*>(nd->Gdata) : nd);
    }
}

// ---------------------------------------------------------------------------------------------
// TMailVolume

void TMailVolume::CreerMailleReguliere(const qint32* uvw, size_t n, qint32 f,
                                       const std::array<size_t, 3>& sens,
                                       const std::array<std::pair<size_t, size_t>, 2>& echanges,
                                       const TIdentMaille& refM, qint32 elfi, TMateriau* mat)
{
    if (!MSSuppRegulier)
        return;
    const size_t ix = (size_t(refM.mailW0) * size_t(MSnbmV) + refM.mailV0) * size_t(MSnbmU) + refM.mailU0;
    if (ix >= FTblMailles.size())
        ErreurConstruction();
    TMaille& m = FTblMailles[ix];
    m.Maillage = this;
    m.IndexMaille = qint32(ix);
    m.nbnm = qint32(n);
    m.nbfm = f;
    for (size_t i = 0; i < n; ++i)
        m.ndsm[i] = IndexNoeudMaillage(uvw[3 * i], uvw[3 * i + 1], uvw[3 * i + 2]);
    // The orientation is measured on the first cell created and then applied to the rest, so the
    // whole grid must turn the same way. On a unit cube the product is +1 and gives 1; with w
    // running downwards it is -1 and gives 2.
    if (MVSensMaille == 0) {
        auto P = [&](size_t i) { return FTblNdsMaill.at(size_t(m.ndsm[i])).NdMa->Co; };
        const double s = ProdScalV3R(ProdVectV3R(DiffV3R(P(sens[0]), P(0)), DiffV3R(P(sens[1]), P(0))),
                                     DiffV3R(P(sens[2]), P(0)));
        MVSensMaille = s < 0 ? 2 : 1;
    }
    if (MVSensMaille == 2)
        for (const auto& [a, b] : echanges)
            std::swap(m.ndsm[a], m.ndsm[b]);
    m.TypeElFi = elfi;
    m.mat = mat;
    m.refuvw = refM;
}

void TMailVolume::CreerMailleCube(const std::array<qint32, 24>& uvw, const TIdentMaille& refM, qint32 elfi,
                                  TMateriau* mat)
{
    // Corners 0 to 3 go round one face, and 4 to 7 face them in the same order.
    CreerMailleReguliere(uvw.data(), 8, 6, {1, 3, 4}, {{{1, 3}, {5, 7}}}, refM, elfi, mat);
}

void TMailVolume::CreerMaillePrisme(const std::array<qint32, 18>& uvw, const TIdentMaille& refM, qint32 elfi,
                                    TMateriau* mat)
{
    // Corners 0 to 2 form one triangle, and 3 to 5 face them.
    CreerMailleReguliere(uvw.data(), 6, 5, {1, 2, 3}, {{{1, 2}, {4, 5}}}, refM, elfi, mat);
}

// The first parameter, the cell type, is not stored: CreerLesElfi recognises the shape by its
// number of faces. The nodes are taken in the order given, with no check of orientation.
void TMailVolume::CreerMailleVolIrreg(qint32, qint32 nbnds, qint32 nbfaces, const std::vector<qint32>& IxNds1,
                                      qint32 elfi, TMateriau* mat)
{
    if (MSSuppRegulier)
        return;
    TMaille& m = NouvelleMaille();
    m.nbnm = std::min(nbnds, 8);
    m.nbfm = nbfaces;
    for (qint32 i = 0; i < m.nbnm && size_t(i) < IxNds1.size(); ++i)
        m.ndsm[size_t(i)] = IxNds1[size_t(i)];
    m.TypeElFi = elfi;
    m.mat = mat;
}

void TMailVolume::CreerElFiVolume(TMaille& M, const std::vector<qint32>& nds)
{
    TElFi* e = CreerElFiDeBase(M);
    if (!e)
        return;
    e->ixAmort0 = ixAmort0;
    TDataElfi d;
    d.DE_mat = M.mat;
    // nds holds corner positions within the cell, from 0 to 7, which are turned into table indexes
    // and then into nodes.
    for (size_t i = 0; i < nds.size() && i < 16; ++i)
        d.DE_nds[i] = FTblNdsMaill.at(size_t(M.ndsm[size_t(nds[i])])).NdMa;
    e->InitElfi(d);
    e->EFmaille = &M;
    e->GenMcb(false);
    e->CalculerBarycentre();
    UEltsGlb::EnregistrerElement(e);
}

// The number of faces gives the shape (4 tetrahedron, 5 prism, 6 hexahedron) and the letter of the
// type gives the elements to cut it into. Each edge is entered in the two faces that meet along
// it; CoupeDansMaillage depends on that to follow the cut from face to face. A child is skipped,
// as its cells belong to the root.
void TMailVolume::CreerLesElfi()
{
    if (MSparent)
        return;
    for (TMaille* pm : ToutesLesMailles()) {
        TMaille& M = *pm;
        if (M.supp)
            continue;
        // The letter '_' stands for a type outside the table. It matches no case below, so the
        // cell gets edges but no elements.
        const QChar lettre = M.TypeElFi >= 0 && size_t(M.TypeElFi) < UO_Elts::TypesElementsFinis.size()
                                 ? UO_Elts::TypesElementsFinis[size_t(M.TypeElFi)].maille
                                 : QChar(u'_');
        const bool creer = !OMSuppDescriptif;
        if (M.nbfm == 5) {
            for (qint32 k = 0; k < 3; ++k) {
                // Faces 1 and 2 are the two ends, and side face k + 3 holds the edges from corner
                // k to the next one on both ends.
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[size_t((k + 1) % 3)], {1, k + 3}, M);
                AjouterArete(M.ndsm[size_t(3 + k)], M.ndsm[size_t(3 + (k + 1) % 3)], {2, k + 3}, M);
            }
            // The edge from corner k to its partner lies between the side face before it and its
            // own: for k = 0 these are faces 5 and 3.
            const std::array<std::array<qint32, 2>, 3> fv = {{{5, 3}, {3, 4}, {4, 5}}};
            for (qint32 k = 0; k < 3; ++k)
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[size_t(k + 3)], fv[size_t(k)], M);
            if (!creer)
                continue;
            if (lettre == u'P') {
                CreerElFiVolume(M, {0, 1, 2, 3, 4, 5});
            } else if (lettre == u'T') {
                CreerElFiVolume(M, {0, 1, 2, 5});
                CreerElFiVolume(M, {4, 5, 3, 0});
                CreerElFiVolume(M, {0, 1, 4, 5});
            }
        } else if (M.nbfm == 6) {
            for (qint32 k = 0; k < 4; ++k) {
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[size_t((k + 1) % 4)], {1, k + 3}, M);
                AjouterArete(M.ndsm[size_t(4 + k)], M.ndsm[size_t(4 + (k + 1) % 4)], {2, k + 3}, M);
            }
            const std::array<std::array<qint32, 2>, 4> fv = {{{6, 3}, {3, 4}, {4, 5}, {5, 6}}};
            for (qint32 k = 0; k < 4; ++k)
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[size_t(k + 4)], fv[size_t(k)], M);
            if (!creer)
                continue;
            if (lettre == u'H') {
                CreerElFiVolume(M, {0, 1, 2, 3, 4, 5, 6, 7});
            } else if (lettre == u'P') {
                // The hexahedron is split in two prisms by the plane through the diagonals 0-2 and
                // 4-6.
                CreerElFiVolume(M, {0, 1, 2, 4, 5, 6});
                CreerElFiVolume(M, {0, 2, 3, 4, 6, 7});
            } else if (lettre == u'T') {
                // Six tetrahedra fill the cell, which stays within the eight element slots.
                for (const auto& t : {std::vector<qint32>{0, 7, 4, 5}, std::vector<qint32>{7, 0, 3, 1},
                                      std::vector<qint32>{0, 5, 1, 7}, std::vector<qint32>{2, 5, 6, 7},
                                      std::vector<qint32>{5, 2, 1, 3}, std::vector<qint32>{2, 7, 3, 5}})
                    CreerElFiVolume(M, t);
            }
        } else if (M.nbfm == 4) {
            // A tetrahedral cell (GMSH) gives one 4-node element.
            for (qint32 k = 0; k < 3; ++k) {
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[size_t((k + 1) % 3)], {1, k + 2}, M);
                // The edge to the top lies in face k + 2 and the one before it: for k = 0, faces 2
                // and 4. Face 1 is the base.
                AjouterArete(M.ndsm[size_t(k)], M.ndsm[3], {k + 2, (k + 2) % 3 + 2}, M);
            }
            if (creer && lettre == u'T')
                CreerElFiVolume(M, {0, 1, 2, 3});
        }
    }
}

// Finds where the plane z = 0 crosses the cells. The nodes' CoTmp must already hold coordinates in
// the axes of the cut, and CreerLesElfi must have filled the edges and faces. For each crossed
// cell it records the crossed edges in order around the cut polygon.
void TMailVolume::CoupeDansMaillage()
{
    MaillesCoupees.clear();
    for (TArete& a : Aretes)
        a.coef = -3;
    for (TMaille* pm : ToutesLesMailles()) {
        TMaille& M = *pm;
        if (M.nbnm < 1)
            continue;
        // Cut when nodes lie strictly on both sides: a plane through a vertex alone cuts nothing.
        bool dessus = false, dessous = false;
        for (qint32 i = 0; i < M.nbnm; ++i) {
            const double z = FTblNdsMaill.at(size_t(M.ndsm[size_t(i)])).NdMa->CoTmp.z;
            dessus = dessus || z > 0;
            dessous = dessous || z < 0;
        }
        if (!dessus || !dessous)
            continue;
        TMailleCoupee rec{&M, {}};
        TApparieur apparieur;
        std::vector<std::array<qint32, 2>> segments;
        for (qint32 f = 0; f < M.nbfm && f < 7; ++f) {
            std::vector<qint32> coupees;
            for (qint32 k = 0; k < M.facesm[size_t(f)].nb; ++k) {
                const qint32 ia = M.facesm[size_t(f)].aretes[size_t(k)];
                TArete& a = Aretes[size_t(ia)];
                if (a.coef == -3) {
                    const TV3R A = a.extra[0]->CoTmp, B = a.extra[1]->CoTmp;
                    if (A.z * B.z < 0) {
                        // This is the weight of A at the crossing. With A.z = 1 and B.z = -3, coef
                        // = 3/4, and 0.75 × 1 + 0.25 × (-3) = 0. The product test above is strict,
                        // so there is no division by zero here.
                        a.coef = std::abs(B.z / (B.z - A.z));
                        a.PtCoupe =
                            TV2R(a.coef * A.x + (1 - a.coef) * B.x, a.coef * A.y + (1 - a.coef) * B.y);
                    } else {
                        a.coef = -1.875;
                    }
                }
                if (a.coef != -1.875 && coupees.size() < 2)
                    coupees.push_back(ia);
            }
            // A plane enters a face through one edge and leaves through another; the pair is one
            // side of the cut polygon, with the edge indexes as its ends.
            if (coupees.size() == 2)
                segments.push_back({coupees[0], coupees[1]});
        }
        // The segments are handed over by address, so this waits until the list is complete and no
        // longer moves.
        for (auto& s : segments)
            apparieur.AjouterObjet(&s, s[0], s[1]);
        KQZR::Utils::ArrayOfPointer objets;
        KQZR::Utils::ArrayOfInteger extremites;
        // A closed loop: n segments, n + 1 ends (the first again at the end).
        if (apparieur.Resultat(objets, extremites) == 2)
            for (size_t i = 0; i < objets.size() && i < extremites.size(); ++i)
                rec.Aretes.push_back(extremites[i]);
        MaillesCoupees.push_back(std::move(rec));
    }
}

void TMailVolume::CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl)
{
    TMailSupportElFis::CopierSur(src, mode, VecDepl);
    // The cells were copied with their corners already swapped, so the orientation found on the
    // source goes with them and is not measured again.
    if (auto* s = dynamic_cast<TMailVolume*>(src))
        MVSensMaille = s->MVSensMaille;
}

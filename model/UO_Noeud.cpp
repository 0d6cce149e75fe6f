/*
 * Keeps the nodes of a structural model and their supports: numbering, lookup by number or by
 * place, merging of coincident points and sizing of results. Nodes sit in tables reached through
 * shared pointers, and NoeudsCourants, the table being worked on, may be the same object as
 * NoeudsModele. AjouterNoeudUtilisateur records the number a node already has in
 * NumerotationNoeuds, while CreerNoeudAuto takes a new one from it. A merged node stays in its
 * table but passes lookups and results on to its NoeudSource. DemarrerModule must run first, then
 * InitialiserNoeuds before an analysis, and ArreterModule last.
 */
#include "model/UO_Noeud.h"
#include "model/UO_GrilleNoeuds.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "model/UO_Groupe.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

using namespace KQZR::UtilsVect;

// ---------------------------------------------------------------------------------------------
// TAppui

TAppui::TAppui()
{
    // -1 means blocked, so a new support holds all six components until told otherwise.
    for (int i = 1; i <= 6; ++i)
        TypeApp(i) = -1;
}

TAppui* TAppui::CreateFromStr(const QString& texte)
{
    auto* a = new TAppui;
    a->LireFromStr(texte);
    return a;
}

// Each call takes one field off the front of the local copy, so the order here must match the one
// written by SaveToStr: six types, six stiffnesses, the flag, then the bar.
void TAppui::LireFromStr(const QString& texte)
{
    using namespace KQZR::StringUtils;
    QString s = texte;
    for (int i = 1; i <= 6; ++i)
        TypeApp(i) = qint8(LireTabEntier(s, 0));
    for (int i = 1; i <= 6; ++i)
        CoRigApp(i) = LireTabReel(s);
    // Older texts stop after the stiffnesses.
    if (Rogner(s).isEmpty())
        s = QStringLiteral("F\t00000000");
    AppuiAB = LireTabBool(s);
    // The bar is kept in the text as a hexadecimal handle, which is turned back into a pointer
    // here.
    barreAB = UHandles::PointeurDe(quint32(LireTabHex(s)));
}

QString TAppui::SaveToStr() const
{
    QString s;
    for (int i = 1; i <= 6; ++i)
        s += QString::number(TypeApp(i)) + u'\t';
    for (int i = 1; i <= 6; ++i)
        s += KQZR::Utils::FloatToStr(CoRigApp(i)) + u'\t';
    // Every field, the last included, ends with a TAB.
    s += AppuiAB ? QStringLiteral("T\t") : QStringLiteral("F\t");
    s += KQZR::StringUtils::EntierVersHex(qint32(UHandles::HandleDe(barreAB))) + u'\t';
    return s;
}

QString TAppui::InfoAppui(qint32 tr0rot1, qint32 direction) const
{
    if ((tr0rot1 != 0 && tr0rot1 != 1) || direction < 1 || direction > 3)
        return QString();
    // Components 1 to 3 are translations and 4 to 6 rotations: direction 2 with tr0rot1 = 1 gives
    // 2 + 3 = 5, the rotation about Y.
    const int c = direction + 3 * tr0rot1;
    switch (TypeApp(c)) {
    case -1:
        return QStringLiteral("bloquée");
    case 0:
        return QStringLiteral("libre");
    case 1:
        // The stiffness is divided by 10 to show daN: a stored 25000 reads 2500.00.
        return QString::asprintf("élastique, k = %.2f daN,m", CoRigApp(c) / 10);
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------------------------
// TNumerotationAuto

namespace {

qint32 ModeNumerotation()
{
    // A mode outside 0 to 2 is brought to the nearest bound: -3 counts as 0 and 7 as 2.
    const qint32 m = UO_Noeud::ModeNumAuto;
    return m < 0 ? 0 : (m > 2 ? 2 : m);
}

// The next number above v made of one digit followed by zeros (347 gives 400, 95 gives 100).
qint32 ChiffreSuiviDeZeros(qint32 v)
{
    const QString s = QString::number(v < 0 ? 0 : v);
    qint64 r = s.at(0).digitValue() + 1;
    for (qsizetype i = 1; i < s.size(); ++i)
        r *= 10;
    // The product is formed in 64 bits because it can pass the 32-bit range: 2147483647 gives
    // 3000000000, which is then held at the 32-bit maximum.
    return qint32(qMin<qint64>(r, std::numeric_limits<qint32>::max()));
}

// Stops at the largest 32-bit value instead of overflowing to a negative number.
qint32 Plus1(qint32 n)
{
    return n < std::numeric_limits<qint32>::max() ? n + 1 : n;
}

} // namespace

void TNumerotationAuto::Initialiser()
{
    // The single blank lets the first number, like the others, stand between two blanks, which is
    // the pattern Retirer looks for. PlusGrand and Base are not touched; InitialiserNoeuds resets
    // Base itself.
    FTexte = QStringLiteral(" ");
    FCompte.clear();
    Suivant = 1;
}

void TNumerotationAuto::Liberer()
{
    FTexte = QString();
    FCompte.clear();
}

void TNumerotationAuto::Enregistrer(qint32 n)
{
    if (FTexte.isEmpty())
        FTexte = QStringLiteral(" ");
    FTexte += QString::number(n) + u' ';
    // A number may be recorded more than once; the count tells when its last record is gone.
    ++FCompte[n];
    // Past the number: a number below the counter leaves it alone, so that numbers recorded
    // right after being handed out do not skip one each.
    Suivant = qMax(Suivant, Plus1(n));
    // PlusGrand does not come down when FixerNumeroNoeudAuto sets the counter back, so it still
    // bounds the numbers recorded earlier.
    PlusGrand = qMax(PlusGrand, Suivant);
}

void TNumerotationAuto::Retirer(qint32 n)
{
    // The blanks on both sides keep 12 from matching inside 112. Removing 12 from " 3 12 7 " finds
    // the pattern at 2 and takes out three characters from 3, which leaves " 3 7 ".
    const QString motif = u' ' + QString::number(n) + u' ';
    const qsizetype p = FTexte.indexOf(motif);
    if (p < 0)
        return;
    // Keep the blank in front of the number: it ends the number before.
    FTexte.remove(p + 1, motif.size() - 1);
    // One record is removed per call, and the entry goes when none is left. The counter is not
    // lowered, so a freed number is not handed out again by itself.
    if (--FCompte[n] <= 0)
        FCompte.remove(n);
}

qint32 TNumerotationAuto::NumeroSuivant()
{
    const qint32 mode = ModeNumerotation();
    // Base = 0 means not yet chosen. In mode 1 it comes from PlusGrand: 348 gives 400.
    if (Base == 0) {
        // The starting value of the analysis, kept with the state; no number is taken from it.
        Base = mode == 0 ? 1 : (mode == 1 ? ChiffreSuiviDeZeros(PlusGrand) : 1000000000);
    }
    qint32 n = Suivant;
    Suivant = Plus1(Suivant);
    // Mode 0 skips recorded numbers, which matters once the counter has been set back: with 5 and
    // 6 recorded and Suivant at 5, the result is 7 and Suivant becomes 8. The upper limit in the
    // test ends the loop even if that last number is taken. The other modes return the counter as
    // it is.
    if (mode == 0) {
        while (Contient(n) && n < std::numeric_limits<qint32>::max()) {
            n = Suivant;
            Suivant = Plus1(Suivant);
        }
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Globals

namespace UO_Noeud {

qint32 ModeNumAuto = 0;
TNoeuds* NoeudsModele = nullptr;
// An alias and not an owner: ArreterModule clears it without deleting what it points to.
TNoeuds* NoeudsCourants = nullptr;
TNoeuds* NoeudsDescriptifs = nullptr;
TNoeuds* NoeudsAppuis = nullptr;
std::vector<TNoeudCalcul> NoeudsDeCalcul;
std::vector<TControlDeplNd> ControlesDeplNoeuds;
// Distance under which two points count as the same place; 0 turns NoeudConfondu off.
double ToleranceConfusion = 0;
// At 0, nodes are not merged when they are added.
double ToleranceFusion = 0;
TNumerotationAuto NumerotationNoeuds;

std::function<void(TNoeud*)> ProcAfficherInfoNoeud;
std::function<QString(TNoeud*, qint32)> ProcTexteInfoNoeud;
std::function<TDessChrgtNdPtr(TNoeud*)> ProcCreerDessChrgtNd;

void DemarrerModule()
{
    ModeNumAuto = 0;
    // The tables are allocated anew, so each call needs a matching ArreterModule before the next
    // one.
    NoeudsModele = new TNoeuds;
    NoeudsDescriptifs = new TNoeuds;
    NoeudsAppuis = new TNoeuds;
    NoeudsCourants = NoeudsModele;
    NoeudsDeCalcul.clear();
    ControlesDeplNoeuds.clear();
    ToleranceConfusion = 0.01;
    ToleranceFusion = 0;
    NumerotationNoeuds = TNumerotationAuto();
    // Default handlers that do nothing keep the calls valid until real ones are set. With the last
    // one a node has no load drawing, its DCN staying null.
    ProcAfficherInfoNoeud = [](TNoeud*) {};
    ProcTexteInfoNoeud = [](TNoeud*, qint32) { return QString(); };
    ProcCreerDessChrgtNd = [](TNoeud*) { return TDessChrgtNdPtr(nullptr, nullptr); };
}

void ArreterModule()
{
    // Cleared first because it may designate one of the tables deleted below.
    NoeudsCourants = nullptr;
    delete NoeudsModele;
    NoeudsModele = nullptr;
    delete NoeudsDescriptifs;
    NoeudsDescriptifs = nullptr;
    delete NoeudsAppuis;
    NoeudsAppuis = nullptr;
    NoeudsDeCalcul.clear();
    ControlesDeplNoeuds.clear();
    NumerotationNoeuds.Liberer();
}

namespace {
// The nearest source node of the current table that passes the test, strictly closer than the
// merge tolerance.
template <typename Test> TNoeud* NoeudLePlusProche(const TV3R& point, Test test)
{
    TNoeud* trouve = nullptr;
    double dmin = ToleranceConfusion;
    const qint32 n = NoeudsCourants->Count();
    for (qint32 i = 0; i < n; ++i) {
        TNoeud* nd = NoeudsCourants->GetItem(i);
        if (!nd || !nd->NoeudEstSource() || !test(nd))
            continue;
        const double d = DistV3R(nd->Co, point);
        // The strict comparison keeps the node of lowest index when two are equally near, and
        // leaves out one exactly at the tolerance.
        if (d < dmin) {
            dmin = d;
            trouve = nd;
        }
    }
    return trouve;
}
// The grid of TGrilleConfusion: the table's indices by cell, for the table, tolerance and count
// it was made for.
struct TCellule
{
    qint64 i, j, k;
    bool operator==(const TCellule& o) const { return i == o.i && j == o.j && k == o.k; }
};

struct THashCellule
{
    size_t operator()(const TCellule& c) const
    {
        return size_t(c.i * 73856093LL) ^ size_t(c.j * 19349663LL) ^ size_t(c.k * 83492791LL);
    }
};

// Speeds up NoeudConfondu while at least one TGrilleConfusion is alive. Table, Pas and Compte
// record what the cells were built from, and Actualiser compares them with the current state
// before a search.
struct TGrille
{
    qint32 Portees = 0;
    TNoeuds* Table = nullptr;
    double Pas = 0;
    qint32 Compte = 0;
    std::unordered_map<TCellule, std::vector<std::pair<qint32, TNoeud*>>, THashCellule> Cellules;

    TCellule Cellule(const TV3R& p, qint64 di = 0, qint64 dj = 0, qint64 dk = 0) const
    {
        // Rounds down rather than toward zero, so that cells keep one width across the origin:
        // with a step of 0.01, -0.005 falls in cell -1 and 0.005 in cell 0.
        const auto c = [this](double x) {
            const double q = std::floor(x / Pas);
            // Far or odd coordinates share one cell: still found, by distance.
            return std::isfinite(q) && std::abs(q) < 1e15 ? qint64(q) : qint64(0);
        };
        return {c(p.x) + di, c(p.y) + dj, c(p.z) + dk};
    }

    // The cell is computed once, from Co at the time of insertion, so a node's coordinates must
    // not change while the grid is in use. The index is kept with the pointer so that Chercher can
    // notice a replaced entry.
    void Ajouter(qint32 i)
    {
        if (TNoeud* nd = Table->GetItem(i))
            Cellules[Cellule(nd->Co)].emplace_back(i, nd);
    }

    // The grid brought up to the current table: the added nodes put in, else made again.
    void Actualiser()
    {
        const qint32 n = NoeudsCourants->Count();
        // Another table, another tolerance or a smaller count makes the stored cells useless, and
        // everything is put in again from index 0. Otherwise just the nodes added since the last
        // call are entered.
        if (Table != NoeudsCourants || Pas != ToleranceConfusion || n < Compte) {
            Cellules.clear();
            Table = NoeudsCourants;
            Pas = ToleranceConfusion;
            Compte = 0;
        }
        for (; Compte < n; ++Compte)
            Ajouter(Compte);
    }

    // NoeudLePlusProche's answer through the 27 cells around the point (a node closer than the
    // cell's width lies in one of them); false when the table changed under the grid.
    bool Chercher(const TV3R& point, TNoeud*& trouve) const
    {
        trouve = nullptr;
        double dmin = Pas;
        qint32 imin = -1;
        // The neighbours are needed because close points can be parted by a cell border: with a
        // step of 0.01, 0.0199 is in cell 1 and 0.0201 in cell 2, though they are 0.0002 apart.
        for (qint64 di = -1; di <= 1; ++di)
            for (qint64 dj = -1; dj <= 1; ++dj)
                for (qint64 dk = -1; dk <= 1; ++dk) {
                    const auto c = Cellules.find(Cellule(point, di, dj, dk));
                    if (c == Cellules.end())
                        continue;
                    for (const auto& [i, nd] : c->second) {
                        // The check comes before the node is read, since a pointer that is no
                        // longer in the table may designate a freed node.
                        if (Table->GetItem(i) != nd)
                            return false;
                        if (!nd->NoeudEstSource() || !nd->NdConfusionnable)
                            continue;
                        // The table's order breaks ties, as the scan does.
                        const double d = DistV3R(nd->Co, point);
                        // Cells are not visited in index order, so at equal distance the lower
                        // index must be chosen explicitly.
                        if (d < dmin || (d == dmin && trouve && i < imin)) {
                            dmin = d;
                            imin = i;
                            trouve = nd;
                        }
                    }
                }
        return true;
    }
};

TGrille Grille;

} // namespace

TGrilleConfusion::TGrilleConfusion()
{
    // Just counts the scope, which may be nested; the cells are filled at the first search by
    // NoeudConfondu.
    ++Grille.Portees;
}

TGrilleConfusion::~TGrilleConfusion()
{
    // When the last scope closes, the null Table makes the next use build the grid afresh.
    if (--Grille.Portees == 0) {
        Grille.Cellules.clear();
        Grille.Table = nullptr;
        Grille.Compte = 0;
    }
}

void InitialiserNoeuds()
{
    // Done before the pointer goes back to the model's table, as a block's table left current
    // could not be reached from here afterwards.
    if (NoeudsCourants && NoeudsCourants != NoeudsModele)
        NoeudsCourants->Clear();
    NoeudsModele->Clear();
    NoeudsCourants = NoeudsModele;
    NoeudsDescriptifs->Clear();
    NoeudsAppuis->Clear();
    NoeudsDeCalcul.clear();
    NumerotationNoeuds.Initialiser();
    // Makes NumeroSuivant choose a starting value again for the new analysis.
    NumerotationNoeuds.Base = 0;
    ToleranceConfusion = 0.01;
    ToleranceFusion = 0;
    // Groups find their nodes here, descriptive ones included.
    UO_Groupe::InstallerRechercheObjet(
        1, [](qint32 numero) -> TObjXQ* { return TrouverNoeud(numero, true, 0); });
}

void LibererNoeuds()
{
    NoeudsDeCalcul.clear();
    // A reading stopped inside a block leaves the block's table current: the model's table is
    // emptied too, and made current again, so that none keeps nodes the registry frees.
    if (NoeudsCourants)
        NoeudsCourants->Clear();
    NoeudsModele->Clear();
    NoeudsCourants = NoeudsModele;
    NoeudsDescriptifs->Clear();
    NoeudsAppuis->Clear();
    ControlesDeplNoeuds.clear();
}

void FixerNumeroNoeudAuto(qint32 n)
{
    // No check is made against recorded numbers; in mode 0 NumeroSuivant steps over them.
    NumerotationNoeuds.Suivant = n;
}

qint32 NumeroNoeudAuto()
{
    return NumerotationNoeuds.NumeroSuivant();
}

TNoeud* NoeudConfondu(const TV3R& point)
{
    if (ToleranceConfusion == 0)
        return nullptr;
    // The grid needs a finite positive step, since coordinates are divided by it. In other cases
    // the full scan at the end answers.
    if (Grille.Portees > 0 && ToleranceConfusion > 0 && std::isfinite(ToleranceConfusion)) {
        Grille.Actualiser();
        TNoeud* trouve = nullptr;
        if (Grille.Chercher(point, trouve))
            return trouve;
        // A node replaced under the grid: made again once.
        Grille.Compte = qint32(std::numeric_limits<qint32>::max());
        // The count just set is above that of the table, so Actualiser takes its rebuilding
        // branch.
        Grille.Actualiser();
        if (Grille.Chercher(point, trouve))
            return trouve;
    }
    return NoeudLePlusProche(point, [](TNoeud* nd) { return nd->NdConfusionnable; });
}

TNoeud* NoeudFusionProche(const TV3R& point)
{
    if (ToleranceFusion == 0)
        return nullptr;
    return NoeudLePlusProche(point, [](TNoeud* nd) { return nd->NoeudFusionnable(); });
}

bool PointsConfondus(const TV3R& p1, const TV3R& p2)
{
    // Strict, so points exactly at the tolerance are distinct, and with a tolerance of 0 even
    // identical points are.
    return DistV3R(p1, p2) < ToleranceConfusion;
}

double DistanceNoeuds(const TNoeud* n1, const TNoeud* n2)
{
    return DistV3R(n1->Co, n2->Co);
}

void AjouterNoeudUtilisateur(TNoeud* noeud, bool descriptif)
{
    if (descriptif) {
        NoeudsDescriptifs->Add(noeud);
    } else {
        // The source is sought before the node is added, otherwise the node would find itself at
        // distance 0.
        if (ToleranceFusion > 0 && noeud->NoeudFusionnable()) {
            if (TNoeud* source = NoeudFusionProche(noeud->Co)) {
                noeud->NoeudSource = source;
                // Counts the nodes merged into this source; RetirerNoeudNonReference leaves a node
                // alone while the count is not 0.
                ++source->NbRefSource;
            }
        }
        // A merged node is added as well, so its number stays taken and can still be looked up.
        NoeudsCourants->Add(noeud);
    }
    NumerotationNoeuds.Enregistrer(noeud->NumExOXQ);
    noeud->SetNoeudExterne(true);
}

// Returns an existing node at that place when reuse is asked for, and that node keeps its own
// number and parent. Otherwise a new node is made and added to the current table.
TNoeud* CreerNoeudAuto(const TV3R& point, TObjGraphXQ* parent, bool reutiliser)
{
    if (reutiliser && ToleranceConfusion > 0) {
        if (TNoeud* nd = NoeudConfondu(point))
            return nd;
    }
    const qint32 numero = NumeroNoeudAuto();
    // Numbers given near the top of the range leave none free for the inner points: the object
    // that needs them is named, not only the number.
    if (numero < 1 || numero > 999999999)
        Uerr::SignalerErreur(
            34, parent ? parent->NomTypeObjet() + u' ' + parent->NomOuNumObj() : QString(),
            QStringLiteral("plus de numéro de noeud libre pour ses points de calcul (%1)").arg(numero));
    TNoeud* nd = TNoeud::Create();
    nd->NumExOXQ = numero;
    nd->Co = point;
    // Marked as used, so that EliminerNoeudsInutiles does not turn it into a descriptive node.
    nd->SetNoeudUtil(true);
    nd->papa = parent;
    nd->IxNoeud0 = NoeudsCourants->Add(nd);
    return nd;
}

// Moves the nodes that nothing uses from the current table to the descriptive one, where
// TrouverNoeud can still find them on request, and reports them in one message.
void EliminerNoeudsInutiles()
{
    QString liste;
    TNoeuds& table = *NoeudsCourants;
    // The loop removes by index against a count read once, so it relies on positions staying put
    // until EndSupp. The catch block closes the bracket too before passing the exception on.
    table.BeginSupp();
    try {
        const qint32 n = table.Count();
        for (qint32 i = 0; i < n; ++i) {
            TNoeud* nd = table.GetItem(i);
            if (!nd || nd->NoeudDes() || nd->NoeudUtil() || nd->NoeudEstFusionne())
                continue;
            table.SuppIx0(i);
            // Its number was checked when it was first added.
            NoeudsDescriptifs->AddNoCheck(nd);
            nd->RendreDescriptif();
            if (!liste.isEmpty())
                liste += u',';
            liste += nd->NumObj(0);
        }
    } catch (...) {
        table.EndSupp();
        throw;
    }
    table.EndSupp();
    // One error for the whole list, with numbers joined by commas such as 3,8,12; nothing is
    // reported when no node was moved.
    if (!liste.isEmpty()) {
        Uerr::SignalerErreur(10037);
        if (UGlobAnalyse::ProcInfoCalcul)
            UGlobAnalyse::ProcInfoCalcul(liste, 0, QChar(u'_'), 0);
    }
}

void RetirerNoeudNonReference(TNoeud* noeud, qint32 code)
{
    if (!noeud || !NoeudsCourants->Contient(static_cast<TObjXQ*>(noeud)) || noeud->NbRefSource != 0)
        return;
    // Code 326 turns the node into a descriptive one; with another code it stays in the table and
    // is just barred from merging.
    if (code == 326) {
        NoeudsCourants->Supp(static_cast<TObjXQ*>(noeud));
        NoeudsDescriptifs->AddNoCheck(noeud);
        noeud->RendreDescriptif();
    } else {
        noeud->SetNoeudFusionnable(false);
    }
}

// Looks in the current table first. A merged node is answered by its source, and a node internal
// to a bar is hidden, which lets the descriptive table be tried next. An error is raised just for
// a positive codeErreur.
TNoeud* TrouverNoeud(qint32 numero, bool chercherDescriptifs, qint32 codeErreur)
{
    TNoeud* nd = static_cast<TNoeud*>(NoeudsCourants->FindByNum(numero));
    if (nd) {
        if (nd->NoeudEstFusionne())
            nd = nd->NoeudSource;
        else if (nd->NoeudInterneBarre())
            nd = nullptr;
    }
    if (!nd && chercherDescriptifs)
        nd = static_cast<TNoeud*>(NoeudsDescriptifs->FindByNum(numero));
    if (!nd && codeErreur > 0)
        Uerr::ErreurNoeud(QString::number(numero), codeErreur);
    return nd;
}

void RazGdataNoeuds()
{
    const qint32 n = NoeudsCourants->Count();
    // Drops the pointers without freeing what they designate.
    for (qint32 i = 0; i < n; ++i)
        if (TNoeud* nd = NoeudsCourants->GetItem(i))
            nd->Gdata = nullptr;
}

void PreparerResultatsNoeuds(qint32 nbResultats, bool mettreAZero)
{
    const size_t nb = size_t(qMax(nbResultats, 0));
    // With mettreAZero all values restart at zero; otherwise existing ones are kept, so going from
    // 3 to 5 results preserves the first three and adds two.
    auto dimensionner = [&](std::vector<TV6R>& v) {
        if (mettreAZero)
            v.assign(nb, TV6R());
        else
            v.resize(nb);
    };
    const qint32 n = NoeudsCourants->Count();
    for (qint32 i = 0; i < n; ++i) {
        TNoeud* nd = NoeudsCourants->GetItem(i);
        if (!nd)
            continue;
        if (nd->NoeudEstFusionne()) {
            // The merged node shares its source's result record instead of holding a copy, so
            // whatever is written for the source is read through both.
            nd->DRN = nd->NoeudSource->DRN;
            continue;
        }
        dimensionner(nd->DRN->ResulDep);
        // Reactions are sized for support nodes alone; descriptive nodes, below, get no
        // displacements.
        if (nd->NoeudAppuiGen())
            dimensionner(nd->DRN->ResulReac);
    }
    const qint32 nd_ = NoeudsDescriptifs->Count();
    for (qint32 i = 0; i < nd_; ++i) {
        TNoeud* nd = NoeudsDescriptifs->GetItem(i);
        if (nd && nd->NoeudAppuiGen())
            dimensionner(nd->DRN->ResulReac);
    }
}

// Covers the nodes listed in NoeudsDeCalcul. Call it with true before false, because restoring
// overwrites Co with whatever CoGeo holds.
void MemoriserCoordonneesNoeuds(bool sauver)
{
    for (TNoeudCalcul& nc : NoeudsDeCalcul) {
        if (!nc.Noeud)
            continue;
        if (sauver)
            nc.Noeud->CoGeo = nc.Noeud->Co;
        else
            nc.Noeud->Co = nc.Noeud->CoGeo;
    }
}

TNoeud* NoeudOuSource(TNoeud* noeud)
{
    // Follows a single link, so a source is expected not to be merged itself; null gives null.
    return noeud && noeud->NoeudSource ? noeud->NoeudSource : noeud;
}

} // namespace UO_Noeud

using namespace UO_Noeud;

// ---------------------------------------------------------------------------------------------
// TNoeud

TNoeud::TNoeud() : DRN(&FDRN), DCN(nullptr, nullptr) {}

TNoeud::~TNoeud()
{
    // The node owns its support, which is why Assign makes a copy of it instead of sharing the
    // pointer.
    delete Appui;
    Appui = nullptr;
}

TNoeud* TNoeud::Create(TNoeud* source)
{
    TNoeud* nd = Creer<TNoeud>(1);
    // Just ctrlN is taken from the source; Assign is the fuller copy.
    if (source)
        nd->ctrlN = source->ctrlN;
    return nd;
}

void TNoeud::CreateObj(qint32 typobj)
{
    TObjStrucXQ::CreateObj(typobj);
    // Points back to the node's own record, undoing any sharing set up by PreparerResultatsNoeuds.
    DRN = &FDRN;
    NdConfusionnable = true;
    if (!DCN && ProcCreerDessChrgtNd)
        DCN = ProcCreerDessChrgtNd(this);
}

TObjXQ* TNoeud::NouvelObjetNu() const
{
    return new TNoeud;
}

bool TNoeud::NoeudAppui() const
{
    // A support whose noeudsAG list is not empty does not count here.
    return Appui && Appui->noeudsAG.empty();
}

void TNoeud::SetNoeudAppui(bool v)
{
    // Asking for the present state changes nothing, so an existing support keeps its stiffnesses.
    // Switching on deletes a support that has a noeudsAG list and puts in a new one with all
    // components blocked.
    if (v == NoeudAppui())
        return;
    delete Appui;
    Appui = v ? new TAppui : nullptr;
}

void TNoeud::SupprimerObjet()
{
    // Out of every node table, so that none keeps a freed node.
    for (TNoeuds* t : {NoeudsCourants, NoeudsModele, NoeudsDescriptifs, NoeudsAppuis})
        if (t)
            OterDe(t);
    TObjStrucXQ::SupprimerObjet();
}

void TNoeud::Assign(const TObjStrucXQ* source)
{
    TObjStrucXQ::Assign(source);
    // A source of another class gets just the base part copied.
    const auto* nd = dynamic_cast<const TNoeud*>(source);
    if (!nd)
        return;
    NumExOXQ = nd->NumExOXQ;
    ctrlN = nd->ctrlN;
    delete Appui;
    Appui = nd->Appui ? new TAppui(*nd->Appui) : nullptr;
    Co = nd->Co;
    dessN = nd->dessN;
    NdConfusionnable = nd->NdConfusionnable;
}

bool TNoeud::JAppartiensACeTypeDeGroupe(TTypeGroupe tg)
{
    return tg == 1;
}

TV3R* TNoeud::CoordonneesDeReperage()
{
    // Gives the address of the live coordinates, so writing through it moves the node.
    return &Co;
}

QString TNoeud::DessEditInfo(qint32 tagdessin)
{
    // The tag packs two numbers of 16 bits: 65538 is 1 in the high half and 2 in the low half,
    // which describes the support along Y. Tags below 65536 go to the installed text handler, and
    // the rest give an empty text.
    const qint32 haut = qint32(quint32(tagdessin) >> 16);
    const qint32 bas = tagdessin & 0xFFFF;
    if (haut == 1 && bas >= 1 && bas <= 3) {
        const QString crlf = QStringLiteral("\r\n");
        const QString t = Appui ? Appui->InfoAppui(0, bas) : QString();
        const QString r = Appui ? Appui->InfoAppui(1, bas) : QString();
        return QStringLiteral("Noeud ") + NumObj(0) + QStringLiteral(", appui sens ") +
               QChar(u'X' + (bas - 1)) + crlf + QStringLiteral("- translation ") + t + crlf +
               QStringLiteral("- rotation ") + r;
    }
    if (tagdessin >= 0 && tagdessin < 65536)
        return ProcTexteInfoNoeud ? ProcTexteInfoNoeud(this, tagdessin) : QString();
    return QString();
}

void TNoeud::VoirFenetreInfo()
{
    if (ProcAfficherInfoNoeud)
        ProcAfficherInfoNoeud(this);
}

void TNoeud::MajVisu(qint32) {}

bool TNoeud::CompoBloquee6(qint32 composante) const
{
    return Appui && composante >= 1 && composante <= 6 && Appui->TypeApp(composante) == -1;
}

bool TNoeud::NoeudLie(qint32 composante) const
{
    // Component c is bit c - 1 of NdLie: component 3 tests the value 4.
    return composante >= 1 && composante <= 32 && (NdLie & (1 << (composante - 1))) != 0;
}

bool TNoeud::NoeudDependant(qint32 composante) const
{
    return composante >= 1 && composante <= 6 && NdMaitre[size_t(composante - 1)] != nullptr;
}

bool TNoeud::NoeudMaitre(qint32 composante) const
{
    // Linked without having a master of its own for this component.
    return NoeudLie(composante) && !NoeudDependant(composante);
}

void TNoeud::DefinirMaitre(qint32 composante, TNoeud* maitre)
{
    if (composante < 1 || composante > 6)
        return;
    NdMaitre[size_t(composante - 1)] = maitre;
    // Marks this node as linked, but not the master. A null maitre therefore leaves a linked node
    // without master, which NoeudMaitre reports as a master.
    NdLie |= 1 << (composante - 1);
}

void TNoeud::RendreDescriptif()
{
    SetNoeudDes(true);
    // Keeps NoeudConfondu from returning it for a new point.
    NdConfusionnable = false;
}

void TNoeud::SelectionnerNoeud()
{
    // A merged node passes the selection to its source.
    NoeudOuSource(this)->SetObjSel(true);
}

// ---------------------------------------------------------------------------------------------
// TNoeuds

qint32 TNoeuds::Add(TNoeud* noeud)
{
    const qint32 n = noeud->NumExOXQ;
    UGlobAnalyse::VerifierNumero(n);
    // The number is sought in the current and descriptive tables, whichever table is being added
    // to, so the two cannot share a number by this route.
    if (TrouverNoeud(n, true, 0))
        Uerr::ErreurNoeud(QString::number(n), 7);
    const qint32 r = TTblOGXQ::Add(static_cast<TObjXQ*>(noeud));
    // A number the search above does not see (a node internal to a bar) would otherwise leave
    // the node out of the table without a word.
    if (r < 0)
        Uerr::ErreurNoeud(QString::number(n), 7);
    return r;
}

qint32 TNoeuds::AddNoCheck(TNoeud* noeud)
{
    // For nodes whose number was checked earlier, as when one moves between tables: the search in
    // Add could find the node itself.
    return TTblOGXQ::Add(static_cast<TObjXQ*>(noeud));
}

qint32 TNoeuds::AddAppui(TNoeud* noeud)
{
    // Looks in this table alone, so a node already held by the model's table can be entered here
    // too; a number already present gives -1 without an error.
    if (FindByNum(noeud->NumExOXQ))
        return -1;
    return TTblOGXQ::Add(static_cast<TObjXQ*>(noeud));
}

void TNoeuds::DeSelectionnerNoeuds()
{
    const qint32 n = Count();
    for (qint32 i = 0; i < n; ++i)
        if (TNoeud* nd = GetItem(i))
            nd->SetObjSel(false);
}

TNoeud* TNoeuds::GetItem(qint32 Index0)
{
    // The cast is unchecked, so these tables must hold nothing but TNoeud objects; callers also
    // test for null entries.
    return static_cast<TNoeud*>(Objet(Index0));
}

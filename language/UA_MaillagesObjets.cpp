// The mesh-building commands of the MAILLAGES block: LSEGDEF, LIGNE, CONTOUR, SURFACE, VOLUME,
// COPITRANS, COPISYM, DECOUPER, SELECTION, SUPP, EP, IGNORE, and their shared readers.
#include "language/MVOANA_G.h"
#include "language/UA_Maillages.h"
#include "language/UA_Materiau.h"
#include "language/UA_Repere.h"
#include "language/UO_Analfic.h"
#include "model/UO_Front.h"
#include "model/UO_Groupe.h"
#include "model/UO_MailGeneration.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Noeud.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <algorithm>
#include <limits>

using namespace KQZR::UtilsVect;

namespace UA_Maillages {

// Filled by SELECTION and used by LIGNE SELECTION and CONTOUR SELECTION; the order is kept because
// it becomes the order of the nodes along the line or contour.
std::vector<TNoeud*> SelectionNoeuds;

namespace {

constexpr qint32 CodeD = 326, CodeC = 432, CodeN = 106, CodeM = 101;
constexpr qint32 CodeDRT = 1013, CodeARC = 215, CodeCER = 1014, CodeLISTE = 1036, CodeSELECTION = 1033;
constexpr qint32 CodeNUMND = 1019, CodeNOEUD = 1024, CodeVECTNDS = 1020, CodeVECTABS = 1021, CodeGRP = 1037;
constexpr qint32 CodeREGLER = 1018, CodeEXTRUDER = 1022, CodeMAILLER = 1025, CodeQUELCONQUE = 1059;
constexpr qint32 CodeSUR = 72, CodeTRS = 1023, CodeDEC = 1031, CodeHOMO = 1032, CodeRAD = 113, CodeROT = 325;
constexpr qint32 CodeFLB = 1009;

// Bundles the current element type, thickness and material by value for the generators, so each
// mesh command works with the state at the time its line is read.
UO_MailGeneration::TCourantMaille Courant()
{
    return {TypeElFiCourant, EpaisseurCourante, UA_Materiau::MateriauCourant};
}

// Tests for an optional keyword: the cursor moves past it only on a match, otherwise it is put
// back so the next reader sees the same text.
bool LireMot(TAnalFic& l, qint32 code)
{
    const qint32 p0 = l.PCar;
    if (l.LireMotReserve() == code)
        return true;
    l.PCar = p0;
    return false;
}

// Three blank-separated coordinates in the length unit and the working frame (error 9).
TV3R PointLu(TAnalFic& l)
{
    // The caller has already consumed the word in front. Scaling to the length unit comes before
    // the change from the working frame to the general one.
    TV3R p;
    for (qint32 i = 1; i <= 3; ++i) {
        double x = 0;
        if (!l.LireNbr(x, false))
            Uerr::SignalerErreur(9);
        p(i) = x * UUnites::FacteurLongueur();
    }
    return UA_Repere::CooRepTravEnGen(p);
}

// A new object's number (129 without, 20 when used) and its name.
qint32 LireNumeroNouvelObjet(QString& nom)
{
    const qint32 n = MVOANA_G::LireNomEtNumObj(nom, false);
    if (n == 0)
        Uerr::SignalerErreur(129);
    if (!MVOANA_G::NumeroBarreLibre(n))
        Uerr::SignalerErreur(20);
    return n;
}

// The mesh is created as soon as its number and name are known, before the rest of the line is
// read; the callers then fill it in place.
template <typename T> T* NouvelObjet(qint32 num, const QString& nom)
{
    T* m = TObjMail::CreerMaillage<T>(num);
    if (!nom.isEmpty())
        m->SetNomObj(nom);
    return m;
}

// Reads numbers until the end of the line or the first thing that is not one, leaving the cursor
// in front of it. The values stay as typed: the caller applies the length factor, since some lists
// are ratios. With nonNul a zero raises 51.
double LireReelsLongueur(TAnalFic& l, std::vector<double>& r, bool nonNul)
{
    for (;;) {
        const qint32 p0 = l.PCar;
        double x = 0;
        if (l.FinLigne() || !l.LireNbr(x, false)) {
            l.PCar = p0;
            break;
        }
        if (nonNul && x == 0)
            Uerr::SignalerErreur(51);
        r.push_back(x);
    }
    return double(r.size());
}

// Handles the optional end of a line, GRP and a group name. Nothing left on the line means no
// group, and anything other than GRP raises 9. An unknown group is created with the given kind; an
// existing one must be compatible with it, or 84 is raised.
void OffrirAuGroupe(TAnalFic& l, TTypeGroupe genre, const std::vector<qint32>& numeros)
{
    if (l.FinLigne())
        return;
    if (!LireMot(l, CodeGRP))
        Uerr::SignalerErreur(9);
    const QString nom = l.LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(87);
    TGroupe* g = UO_Groupe::TrouverGroupe(nom);
    if (!g)
        g = UO_Groupe::CreerGroupe(nom, genre);
    else if (!g->CheckCompat(genre))
        Uerr::SignalerErreur(84);
    for (qint32 n : numeros)
        g->Ajouter(n);
}

// Keeps the order and any repeats, and skips nil nodes.
std::vector<qint32> Numeros(const std::vector<TNoeud*>& nds)
{
    std::vector<qint32> r;
    for (TNoeud* nd : nds)
        if (nd)
            r.push_back(nd->NumExOXQ);
    return r;
}

// The selection is held twice, in SelectionNoeuds and, when it exists, in the model's
// NoeudsMaillage. Adding through here keeps both in step; a nil node is ignored.
void AjouterASelection(TNoeud* nd)
{
    if (!nd)
        return;
    SelectionNoeuds.push_back(nd);
    if (UO_Maillages::NoeudsMaillage)
        UO_Maillages::NoeudsMaillage->AddNoCheck(nd);
}

// Counterpart of AjouterASelection: both copies are emptied together.
void ViderSelectionNoeuds()
{
    SelectionNoeuds.clear();
    if (UO_Maillages::NoeudsMaillage)
        UO_Maillages::NoeudsMaillage->Clear();
}

// ---------------------------------------------------------------------------------------------

void LireLigne(TAnalFic& l)
{
    // The word after the number picks the form: CER, SELECTION or LISTE. Any other start means two
    // end nodes followed by DRT or ARC, and the cursor goes back to read them. All forms then
    // share the optional interior point count, the construction and the optional group.
    QString nom;
    const qint32 num = LireNumeroNouvelObjet(nom);
    auto* L = NouvelObjet<TMailLigne>(num, nom);
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    bool liste = false;
    if (code == CodeCER) {
        L->typlig = CodeCER;
        L->MLcentre = LireNoeudMaillage(l, true, true);
        L->MLorient = LireNoeudMaillage(l, true, true);
        TNoeud* dep = LireNoeudMaillage(l, false, true);
        // The same node serves as origin and end, which closes the circle; LireContour relies on
        // this when it adds NdOE[0] after the node list.
        L->NdOE = {dep, dep};
    } else if (code == CodeSELECTION) {
        // Fewer than two nodes cannot make a line.
        if (SelectionNoeuds.size() < 2)
            Uerr::SignalerErreur(149);
        L->typlig = CodeSELECTION;
        L->ConstruireParListe(SelectionNoeuds);
        liste = true;
    } else if (code == CodeLISTE) {
        const QString texte = l.LireListe();
        KQZR::Utils::ArrayOfInteger numeros;
        if (!texte.isEmpty())
            UO_Groupe::DevelopperListe(true, texte, 1, numeros, nullptr);
        std::vector<TNoeud*> nds;
        for (qint32 n : numeros)
            nds.push_back(UO_Noeud::TrouverNoeud(n, false, 8));
        if (nds.size() < 2)
            Uerr::SignalerErreur(22);
        L->typlig = CodeLISTE;
        L->ConstruireParListe(nds);
        liste = true;
    } else {
        l.PCar = p0;
        // Origin first, then end, each with an optional D and density. A node keeps the first
        // non-zero density it gets, but the line uses the one typed. With a node at 0, D 2 sets
        // both to 2; a later line giving D 5 there uses 5 while the node stays at 2, and a line
        // without D takes 2. If nothing was ever given, the line uses 1.
        for (qint32 i = 0; i < 2; ++i) {
            TNoeud* nd = LireNoeudMaillage(l, false, true);
            double d = 0;
            if (LireMot(l, CodeD)) {
                if (!l.LireNbr(d, true))
                    Uerr::SignalerErreur(9);
                if (nd->DensiteMaillage == 0)
                    nd->DensiteMaillage = d;
            } else {
                d = nd->DensiteMaillage;
            }
            L->NdOE[size_t(i)] = nd;
            L->densOE[size_t(i)] = d == 0 ? 1 : d;
        }
        const qint32 k = l.LireMotReserve();
        if (k == CodeDRT) {
            L->typlig = CodeDRT;
        } else if (k == CodeARC) {
            L->typlig = CodeARC;
            L->MLcentre = LireNoeudMaillage(l, true, true);
            l.SautBlancs();
            // The sign after the centre is optional; '-' sets the reversed sense, '+' clears it,
            // and without a sign the object's initial value stays.
            if (l.CarPC() == u'+' || l.CarPC() == u'-')
                L->MLsensInv = l.LireCar(true) == u'-';
        } else {
            Uerr::SignalerErreur(9);
        }
    }
    // The interior point count is optional. If no number follows, the cursor returns so that
    // OffrirAuGroupe can find GRP. A negative count becomes 0.
    qint32 n = 0;
    const qint32 p1 = l.PCar;
    if (!l.FinLigne() && l.LireNbr(n, false)) {
        // A list fixes the nodes: a count after it is ignored.
        if (!liste)
            L->nbptsint = std::max(n, 0);
    } else {
        l.PCar = p1;
    }
    // Comes after the count, which it may need, and before the group, which receives the nodes of
    // the finished line.
    L->Construire(LongueurSegmentDefaut);
    OffrirAuGroupe(l, 1, Numeros(L->ListeDesNoeuds()));
}

void LireContour(TAnalFic& l)
{
    // Builds a closed loop of nodes, split into sides, either from the node selection or from a
    // chain of lines. Each node is stored without repeating the joint between two lines, and
    // entrer accumulates the coordinates for the centre.
    QString nom;
    const qint32 num = LireNumeroNouvelObjet(nom);
    auto* C = NouvelObjet<TMailContour>(num, nom);
    TV3R somme;
    qint32 nbEntres = 0;
    auto entrer = [&](TNoeud* nd) {
        somme = SommeV3R(somme, nd->Co);
        ++nbEntres;
    };
    if (LireMot(l, CodeSELECTION)) {
        if (SelectionNoeuds.size() < 2)
            Uerr::SignalerErreur(149);
        // The whole selection becomes a single side.
        C->cotes.push_back(SelectionNoeuds);
        C->minseg = std::numeric_limits<double>::max();
        for (size_t i = 0; i < SelectionNoeuds.size(); ++i) {
            entrer(SelectionNoeuds[i]);
            // The modulo includes the closing segment: with 4 nodes, i = 3 measures from the last
            // node back to node 0.
            C->minseg = std::min(C->minseg, DistV3R(SelectionNoeuds[i]->Co,
                                                    SelectionNoeuds[(i + 1) % SelectionNoeuds.size()]->Co));
        }
    } else {
        C->cotes.emplace_back();
        C->minseg = std::numeric_limits<double>::max();
        TNoeud* fin = nullptr;
        bool unLigne = false;
        for (;;) {
            l.SautBlancs();
            // A colon ends the current side and opens the next. An empty side raises 133. The last
            // node fin is not reset, so the next side must start where this one stopped.
            if (l.CarPC() == u':') {
                l.LireCar(true);
                if (C->cotes.back().empty())
                    Uerr::SignalerErreur(133);
                C->cotes.emplace_back();
                continue;
            }
            const qint32 p0 = l.PCar;
            qint32 n = 0;
            if (l.FinLigne() || !l.LireNbr(n, true)) {
                l.PCar = p0;
                break;
            }
            TObjMail* o = UO_Maillages::TrouverMaillage(std::abs(n));
            if (!o)
                Uerr::SignalerErreur(131);
            auto* L = dynamic_cast<TMailLigne*>(o);
            if (!L)
                Uerr::SignalerErreur(143);
            std::vector<TNoeud*> nds = L->ListeDesNoeuds();
            // A circle's first node is added again at the end so that the line closes on itself.
            // This precedes the reversal, so the circle starts and ends at that node in both
            // directions.
            if (L->typlig == CodeCER)
                nds.push_back(L->NdOE[0]);
            if (n < 0)
                std::reverse(nds.begin(), nds.end());
            // Each line must begin at the very node object where the previous one ended; another
            // node at the same place is not enough.
            if (fin && nds.front() != fin)
                Uerr::SignalerErreur(132);
            for (size_t i = 0; i + 1 < nds.size(); ++i) {
                C->cotes.back().push_back(nds[i]);
                entrer(nds[i]);
            }
            fin = nds.back();
            C->minseg = std::min(C->minseg, L->minseg);
            unLigne = true;
        }
        // Also catches a colon at the end of the line, which leaves an empty last side.
        if (!unLigne || C->cotes.back().empty())
            Uerr::SignalerErreur(133);
        TNoeud* premier = C->cotes.front().front();
        // With a single side the chain may stay open: its last node is then added and the contour
        // closes from there to the first. With several sides it must come back to the first node,
        // or 148 is raised.
        if (C->cotes.size() == 1) {
            if (fin != premier) {
                C->cotes.back().push_back(fin);
                entrer(fin);
            }
        } else if (fin != premier) {
            Uerr::SignalerErreur(148);
        }
    }
    // The plain average of the nodes entered, not weighted by length or area.
    C->cdg = nbEntres > 0 ? MultV3R(somme, 1.0 / nbEntres) : TV3R{};
    OffrirAuGroupe(l, 1, Numeros(C->ListeDesNoeuds()));
}

// Returns the offsets of the successive layers, measured from the source and not from the previous
// layer. In TRS, vector (1,0,0) with count 3 and then (0,1,0) with count 2 give (1,0,0), (2,0,0),
// (3,0,0), (3,1,0), (3,2,0).
std::vector<TV3R> LireDecalages(TAnalFic& l, qint32 mode)
{
    std::vector<TV3R> r;
    if (mode == CodeSUR) {
        r = UO_MailGeneration::DecalagesSur(LireObjetMaillage(l, true, 1));
    } else if (mode == CodeTRS) {
        TV3R v;
        while (LireVecteurMaillage(l, v, false)) {
            qint32 c = 0;
            if (!l.LireNbr(c, true) || c < 0)
                Uerr::SignalerErreur(9);
            for (qint32 i = 0; i < c; ++i)
                r.push_back(SommeV3R(r.empty() ? TV3R{} : r.back(), v));
        }
    } else {
        // Step values come in groups of three and are added up the same way; a total that is not a
        // multiple of 3 raises 11.
        std::vector<double> x;
        LireReelsLongueur(l, x, false);
        if (x.size() % 3 != 0)
            Uerr::SignalerErreur(11);
        const double f = UUnites::FacteurLongueur();
        for (size_t i = 0; i < x.size(); i += 3)
            r.push_back(SommeV3R(r.empty() ? TV3R{} : r.back(), TV3R(x[i] * f, x[i + 1] * f, x[i + 2] * f)));
    }
    return r;
}

void LireExtrusion(TAnalFic& l, TMailSupportElFis* M)
{
    // An optional C precedes the source mesh and sets the number of elements per cell before
    // anything is generated.
    const bool quatre = LireMot(l, CodeC);
    UO_MailGeneration::FixerElFisParMaille(M, quatre);
    TObjMail* src = LireObjetMaillage(l, true, 0);
    const qint32 mode = l.LireMotReserve();
    M->typextr = mode;
    const bool volume = M->MSVolume;
    // SUR, TRS and DEC all reduce to a list of offsets and serve surfaces and volumes alike; only
    // the accepted element types differ.
    if (mode == CodeSUR || mode == CodeTRS || mode == CodeDEC) {
        UO_MailGeneration::VerifierTypeElFiMaillage(M, volume ? QStringLiteral("TPH") : QStringLiteral("TQ"),
                                                    TypeElFiCourant);
        UO_MailGeneration::ExtruderDecalages(M, src, LireDecalages(l, mode), Courant());
        return;
    }
    // Radial and rotational extrusions exist for surfaces only. This test is what makes the
    // static_cast to TMailSurface below valid.
    if ((mode != CodeRAD && mode != CodeROT) || volume)
        Uerr::SignalerErreur(9);
    auto* S = static_cast<TMailSurface*>(M);
    UO_MailGeneration::VerifierTypeElFiMaillage(M, QStringLiteral("TQ"), TypeElFiCourant);
    TV3R P, Q;
    LirePointMaillage(l, P, true);
    if (mode == CodeRAD) {
        // The second point is optional. When it is absent the cursor stays in front of DEC or
        // HOMO, which is read next.
        const bool avecQ = LirePointMaillage(l, Q, false);
        const qint32 k = l.LireMotReserve();
        if (k != CodeDEC && k != CodeHOMO)
            Uerr::SignalerErreur(9);
        std::vector<double> c;
        LireReelsLongueur(l, c, true);
        // DEC values are lengths and take the unit factor; HOMO values are ratios and must not.
        if (k == CodeDEC)
            for (double& x : c)
                x *= UUnites::FacteurLongueur();
        UO_MailGeneration::ExtruderRadial(S, src, P, avecQ ? &Q : nullptr, k == CodeHOMO, c, Courant());
    } else {
        LirePointMaillage(l, Q, true);
        qint32 n = 0;
        if (!l.LireNbr(n, true) || n < 1)
            Uerr::SignalerErreur(9);
        // The angle is optional and stays 0 when not given; the count before it must be at least
        // 1.
        double a = 0;
        const qint32 p0 = l.PCar;
        if (l.FinLigne() || !l.LireNbr(a, false))
            l.PCar = p0;
        UO_MailGeneration::ExtruderRotation(S, src, P, Q, n, a * UUnites::FacteurAngle(), Courant());
    }
}

void LireSurfaceVolume(TAnalFic& l, bool volume)
{
    // Shared by SURFACE and VOLUME. After the number come an optional D, an optional sign for the
    // frame and the word naming the way to build. S is nil for a volume, so the modes that need a
    // surface raise 9 for it.
    QString nom;
    const qint32 num = LireNumeroNouvelObjet(nom);
    TMailSupportElFis* M = volume ? static_cast<TMailSupportElFis*>(NouvelObjet<TMailVolume>(num, nom))
                                  : NouvelObjet<TMailSurface>(num, nom);
    if (LireMot(l, CodeD))
        M->OMSuppDescriptif = true;
    l.SautBlancs();
    if (l.CarPC() == u'+' || l.CarPC() == u'-')
        M->MSinvRepere = l.LireCar(true) == u'-';
    M->ixAmort0 = AmortCourant;
    const qint32 mode = l.LireMotReserve();
    auto* S = dynamic_cast<TMailSurface*>(M);
    switch (mode) {
    case CodeREGLER:
        if (!S)
            Uerr::SignalerErreur(9);
        UO_MailGeneration::FixerElFisParMaille(M, LireMot(l, CodeC));
        // The current element type is checked before the generator runs, so a type that does not
        // fit stops the line before any cell is built.
        UO_MailGeneration::VerifierTypeElFiMaillage(M, QStringLiteral("TQ"), TypeElFiCourant);
        UO_MailGeneration::Regler(S, LireObjetMaillage(l, true, 2), Courant());
        return;
    case CodeEXTRUDER:
        LireExtrusion(l, M);
        return;
    case CodeSELECTION:
        if (!S)
            Uerr::SignalerErreur(9);
        UO_MailGeneration::VerifierTypeElFiMaillage(M, QStringLiteral("TQ"), TypeElFiCourant);
        // With nothing more on the line the surface comes from the current selection; otherwise a
        // mesh number and a face number must follow.
        if (l.FinLigne()) {
            UO_MailGeneration::SelectionEnfant(S);
        } else {
            TObjMail* v = LireObjetMaillage(l, true, 0);
            qint32 face = 0;
            if (!l.LireNbr(face, false))
                Uerr::SignalerErreur(9);
            UO_MailGeneration::SelectionFace(S, v, face, Courant());
        }
        return;
    case CodeQUELCONQUE:
        M->typsurf = CodeQUELCONQUE;
        return;
    case CodeMAILLER:
        if (!S)
            Uerr::SignalerErreur(9);
        UO_MailGeneration::VerifierTypeElFiMaillage(M, QStringLiteral("T"), TypeElFiCourant);
        UO_Front::MaillerContour(S, LireObjetMaillage(l, true, 2), Courant());
        return;
    default:
        M->typsurf = mode;
        return;
    }
}

void LireCopie(TAnalFic& l, bool symetrie)
{
    QString nom;
    const qint32 num = LireNumeroNouvelObjet(nom);
    // The copy is described by a three-character code: "TR " for a translation, "SO " for O, or S
    // with the two letters read, so P then Z gives "SPZ". Only the translation reads the vector.
    QString mode = QStringLiteral("TR ");
    TV3R v;
    if (!symetrie) {
        LireVecteurMaillage(l, v, true);
    } else {
        l.SautBlancs();
        const QChar t = l.LireUpCar();
        if (t == u'O') {
            mode = QStringLiteral("SO ");
        } else if (t == u'A' || t == u'P') {
            l.SautBlancs();
            const QChar a = l.LireUpCar();
            if (a != u'X' && a != u'Y' && a != u'Z')
                Uerr::SignalerErreur(9, QStringLiteral("axe de symétrie"));
            mode = QStringLiteral("S") + t + a;
        } else {
            Uerr::SignalerErreur(9, QStringLiteral("type de symétrie"));
        }
    }
    const qint32 p0 = l.PCar;
    qint32 ns = 0;
    if (!l.LireNbr(ns, true)) {
        l.PCar = p0;
        Uerr::SignalerErreur(129);
    }
    TObjMail* src = UO_Maillages::TrouverMaillage(ns);
    if (!src)
        Uerr::SignalerErreur(131);
    // The source makes its own copy, so the kind of mesh need not be known here. The name is set
    // only if a copy came back and a name was given.
    TObjMail* copie = src->DupliquerObj(num, mode, v);
    if (copie && !nom.isEmpty())
        copie->SetNomObj(nom);
}

void LireSelection(TAnalFic& l)
{
    using namespace UO_Maillages;
    // N directly after the command adds the one node found at the point to the current selection,
    // without clearing it; the group, if given, is offered the whole selection.
    if (LireMot(l, CodeN)) {
        AjouterASelection(UO_Noeud::NoeudConfondu(PointLu(l)));
        OffrirAuGroupe(l, 1, Numeros(SelectionNoeuds));
        return;
    }
    // Otherwise a window is taken in an extruded mesh: N selects its nodes, M its cells. Other
    // meshes raise 147.
    auto* M = dynamic_cast<TMailSupportElFis*>(LireObjetMaillage(l, true, 0));
    if (!M || M->typsurf != CodeEXTRUDER)
        Uerr::SignalerErreur(147);
    MaillageSelection = M;
    const qint32 k = l.LireMotReserve();
    if (k != CodeN && k != CodeM)
        Uerr::SignalerErreur(9);
    const qint32 nb = M->MSVolume ? 6 : 4;
    // Start positions come first, then counts. A surface has no third direction, so its start and
    // count there keep the value 1.
    qint32 v[6] = {1, 1, 1, 1, 1, 1};
    // Maps the order of the typed numbers to the slots of v. For a surface, 2 3 4 1 gives starts 2
    // and 3 and counts 4 and 1, hence a window at 1, 2, 0 of size 4 by 1 by 1.
    const qint32 ordre[2][6] = {{0, 1, 3, 4, -1, -1}, {0, 1, 2, 3, 4, 5}};
    for (qint32 i = 0; i < nb; ++i)
        if (!l.LireNbr(v[ordre[M->MSVolume][i]], true))
            Uerr::SignalerErreur(9);
    UO_MailGeneration::TFenetreSelection& f = UO_MailGeneration::FenetreSelection;
    // Node and cell selections exclude each other: each choice empties the other. SUPP, EP and
    // IGNORE SELECTION act on the cells, so after a node window they have nothing to change.
    if (k == CodeM) {
        ViderSelectionNoeuds();
        // Typed starts count from 1, the window from 0; counts are kept as typed.
        f = {v[0] - 1, v[1] - 1, v[2] - 1, v[3], v[4], v[5]};
        MaillesSelectionnees = M->ListeMailles(f.u0, f.v0, f.w0, f.nu, f.nv, f.nw);
    } else {
        MaillesSelectionnees.clear();
        ViderSelectionNoeuds();
        const std::unique_ptr<TNoeuds> t =
            M->ExtraireListeNoeuds(v[0] - 1, v[1] - 1, v[2] - 1, v[3], v[4], v[5]);
        for (qint32 i = 0; i < t->Count(); ++i)
            AjouterASelection(static_cast<TNoeud*>(t->GetItem(i)));
        OffrirAuGroupe(l, 1, Numeros(SelectionNoeuds));
    }
}

void LireIgnorer(TAnalFic& l)
{
    // Marks either the selected cells or whole meshes given by a number list; the word FLB must
    // close the line in both cases.
    if (LireMot(l, CodeSELECTION)) {
        for (TMaille* m : UO_Maillages::MaillesSelectionnees)
            m->noflb = true;
    } else {
        const QString texte = l.LireListe();
        KQZR::Utils::ArrayOfInteger numeros;
        if (!texte.isEmpty())
            UO_Groupe::DevelopperListe(true, texte, -1, numeros, nullptr);
        if (numeros.empty())
            Uerr::SignalerErreur(9);
        for (qint32 n : numeros) {
            auto* m = dynamic_cast<TMailSupportElFis*>(UO_Maillages::TrouverMaillage(n));
            // Also reached when the number exists but belongs to a line or contour, which carries
            // no elements.
            if (!m)
                Uerr::SignalerErreur(31,
                                     QStringLiteral("maillage ") + QString::number(n) + QStringLiteral(" :"));
            m->IgnorerFlambtElFis();
        }
    }
    if (!LireMot(l, CodeFLB))
        Uerr::SignalerErreur(9);
}

} // namespace

TObjMail* LireObjetMaillage(TAnalFic& l, bool requis, qint32 typeAttendu)
{
    const qint32 p0 = l.PCar;
    qint32 n = 0;
    // An absent number puts the cursor back, so an optional mesh can be followed by something
    // else; a number that is present must exist even when the mesh is optional.
    if (l.FinLigne() || !l.LireNbr(n, true)) {
        l.PCar = p0;
        if (requis)
            Uerr::SignalerErreur(129);
        return nullptr;
    }
    TObjMail* o = UO_Maillages::TrouverMaillage(n);
    if (!o)
        Uerr::SignalerErreur(131);
    // Indexed by typeAttendu. Types 1 to 3 are compared with the mesh's own type, while 4 accepts
    // any mesh that supports elements, surface or volume.
    static const qint32 erreurs[5] = {0, 143, 144, 145, 168};
    if (typeAttendu >= 1 && typeAttendu <= 3 && o->TypeMaillage() != typeAttendu)
        Uerr::SignalerErreur(erreurs[typeAttendu]);
    if (typeAttendu == 4 && !dynamic_cast<TMailSupportElFis*>(o))
        Uerr::SignalerErreur(168);
    return o;
}

bool LirePointMaillage(TAnalFic& l, TV3R& p, bool requis)
{
    // NOEUD followed by a bracket is a bare position and creates no node here. Without the bracket
    // the cursor goes back before NOEUD and LireNoeudMaillage reads the whole reference.
    const qint32 p0 = l.PCar;
    if (l.LireMotReserve() == CodeNOEUD) {
        l.SautBlancs();
        if (l.CarPC() == u'(') {
            MVOANA_G::LireCoordonnees(true, u',', p);
            return true;
        }
    }
    l.PCar = p0;
    TNoeud* nd = LireNoeudMaillage(l, true, requis);
    if (!nd) {
        if (requis)
            Uerr::SignalerErreur(9);
        return false;
    }
    p = nd->Co;
    return true;
}

bool LireVecteurMaillage(TAnalFic& l, TV3R& v, bool requis)
{
    const qint32 p0 = l.PCar;
    const qint32 k = l.LireMotReserve();
    if (k == CodeVECTNDS) {
        MVOANA_G::LireSeparateur(u'(');
        TNoeud* a = LireNoeudMaillage(l, true, true);
        MVOANA_G::LireSeparateur(u',');
        TNoeud* b = LireNoeudMaillage(l, true, true);
        MVOANA_G::LireSeparateur(u')');
        // The vector runs from the first node to the second: (1,0,0) and (4,0,0) give (3,0,0). No
        // unit factor is applied, unlike the typed components of VECTABS.
        v = DiffV3R(b->Co, a->Co);
        return true;
    }
    if (k == CodeVECTABS) {
        MVOANA_G::LireSeparateur(u'(');
        double x[3] = {0, 0, 0};
        for (qint32 i = 0; i < 3; ++i) {
            if (i > 0)
                MVOANA_G::LireSeparateur(u',');
            if (!l.LireNbr(x[i], false))
                Uerr::SignalerErreur(9);
        }
        MVOANA_G::LireSeparateur(u')');
        const double f = UUnites::FacteurLongueur();
        v = TV3R(x[0] * f, x[1] * f, x[2] * f);
        return true;
    }
    // Putting the cursor back lets LireDecalages call this in a loop and stop cleanly at the first
    // thing that is not a vector.
    l.PCar = p0;
    if (requis)
        Uerr::SignalerErreur(9);
    return false;
}

TNoeud* LireNoeudMaillage(TAnalFic& l, bool descriptifs, bool requis)
{
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    if (code == CodeNUMND) {
        // The line is required here even if the node itself is optional, since NUMND has already
        // been read; type 1 guarantees a mesh of the line kind.
        auto* L = dynamic_cast<TMailLigne*>(LireObjetMaillage(l, true, 1));
        l.SautBlancs();
        const QChar c = l.LireUpCar();
        if (c == u'E')
            return L->NdOE[1];
        if (c == u'O')
            return L->NdOE[0];
        if (c != u'I')
            Uerr::SignalerErreur(9);
        qint32 k = 0;
        // Interior points count from 1 to nbptsint, ends excluded: I 1 is NdsInt[0].
        if (!l.LireNbr(k, true) || k < 1 || k > L->nbptsint)
            Uerr::SignalerErreur(51);
        return L->NdsInt[size_t(k - 1)];
    }
    if (code == CodeNOEUD) {
        // This form creates a node, or takes a mergeable one already at that point, so reading the
        // reference can change the model.
        return UO_Noeud::CreerNoeudAuto(PointLu(l), nullptr, true);
    }
    l.PCar = p0;
    qint32 n = 0;
    if (l.FinLigne() || !l.LireNbr(n, true)) {
        l.PCar = p0;
        if (requis)
            Uerr::SignalerErreur(8);
        return nullptr;
    }
    // The lookup is told not to raise an error itself; an unknown number then gives nil when
    // optional and error 8 with the number when required.
    TNoeud* nd = UO_Noeud::TrouverNoeud(n, descriptifs, 0);
    if (!nd && requis)
        Uerr::ErreurNoeud(QString::number(n), 8);
    return nd;
}

// Each case reads the rest of its line. The codes written as numbers are commands; SELECTION is
// both a command here and a keyword within other commands.
bool AnalyserCommandeObjets(TAnalFic& l, qint32 code)
{
    switch (code) {
    case 1011: { // LSEGDEF, as read in the length unit
        double x = 0;
        if (!l.LireNbr(x, true))
            Uerr::SignalerErreur(9);
        LongueurSegmentDefaut = x * UUnites::FacteurLongueur();
        return true;
    }
    case 1012:
        LireLigne(l);
        return true;
    case 1016:
        LireContour(l);
        return true;
    // Surface and volume share one reader, as do the two copies below; the flag comes from the
    // code.
    case 1017:
    case 1067:
        LireSurfaceVolume(l, code == 1067);
        return true;
    case 1026:
    case 1092:
        LireCopie(l, code == 1092);
        return true;
    case 1028: {
        TObjMail* s = LireObjetMaillage(l, true, 3);
        TObjMail* c = LireObjetMaillage(l, true, 2);
        UO_Front::DecouperSurface(s, c, Courant());
        return true;
    }
    case CodeSELECTION:
        LireSelection(l);
        return true;
    case 1034:
        for (TMaille* m : UO_Maillages::MaillesSelectionnees)
            m->supp = true;
        return true;
    case 1035: {
        double x = 0;
        if (!l.LireNbr(x, true))
            Uerr::SignalerErreur(9);
        // Applies to the cells selected at this moment, and the value is converted to the length
        // unit; a later selection is not affected.
        for (TMaille* m : UO_Maillages::MaillesSelectionnees)
            m->ep = x * UUnites::FacteurLongueur();
        return true;
    }
    case 213:
        LireIgnorer(l);
        return true;
    default:
        return false;
    }
}

// Run by InitialiserBloc, so a node selection does not carry over to the next block: LIGNE
// SELECTION right after the start raises 149.
void InitialiserObjets()
{
    SelectionNoeuds.clear();
    UO_MailGeneration::FenetreSelection = {};
}

} // namespace UA_Maillages

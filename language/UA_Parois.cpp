/*
 * Builds wall objects from parsed wall lines, marks bars as wall edges, gives a wall's axes as a
 * frame source, and reads zone loads on walls. The helpers in the unnamed namespace are reached
 * from other modules only through the function pointers that DemarrerModule installs, so it has to
 * run before a wall line can be handled. Wall creation fills and computes an object from an
 * already parsed line, whereas LireChargeParoi takes its text directly from the current reader. A
 * load becomes one TElCharPM shared by all the walls listed, filed in the current load case and
 * linked to each wall in both directions. Input faults go through Uerr, and walls that cannot be
 * built raise EParoiError.
 */
#include "language/UA_Parois.h"

#include "language/MVOANA_G.h"
#include "language/UA_Repere.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "language/mvoANA_Charges.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Parois.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <cmath>

using namespace UO_ElChar;
using namespace KQZR::UtilsVect;
using MVOANA_G::LecteurEnCours;

namespace UA_Parois {

namespace {

// Reserved-word codes read here.
constexpr qint32 CodeC = 432;
constexpr qint32 CodeF = 327;
constexpr qint32 CodeL = 435;
constexpr qint32 CodeN = 106;
constexpr qint32 CodeP = 336;
// This word has two uses: on a linear wall it is a modifier that sets Suiveuse, on a surface wall
// it selects a surface load.
constexpr qint32 CodeS = 307;

QString NomParoi(qint32 n)
{
    return QStringLiteral("paroi ") + QString::number(n);
}

// Walks down recursively through groups, the supports of surface walls and the loaded bars of
// linear walls until it reaches bars. A null object or another kind adds nothing, and a bar
// reached by two paths is listed twice, which does not matter to a caller that only sets a flag.
void Recenser(TObjXQ* o, std::vector<TBarre*>& barres)
{
    if (auto* b = dynamic_cast<TBarre*>(o))
        barres.push_back(b);
    else if (auto* g = dynamic_cast<TGroupe*>(o))
        for (TObjXQ* m : g->ObjetsDuGroupe())
            Recenser(m, barres);
    else if (auto* p = dynamic_cast<TParoiSurf*>(o))
        for (qint32 i = 0; p->Supports && i < p->Supports->Count(); ++i)
            Recenser(p->Supports->GetItem(i), barres);
    else if (auto* l = dynamic_cast<TParoiLin*>(o))
        for (qint32 i = 0; l->BarresChargees && i < l->BarresChargees->Count(); ++i)
            Recenser(l->BarresChargees->GetItem(i), barres);
}

// Creates the wall for one parsed line, choosing the class by its Genre letter. The result is 0
// for planes, linear walls and slabs; for oriented walls it is the non-negative code of
// CalculerParoi.
qint32 CreerObjetParoi(const mvoANA::TLigneParoi& ligne, TObjXQ*& objet)
{
    // Registers the object and hands it back before the rest of its data is set, so objet is
    // already assigned and in the Parois list if a later step throws.
    const auto nommer = [&](TCustomParoi* p) {
        p->NumExOXQ = ligne.Numero;
        p->SetNomObj(ligne.Nom);
        p->AjouterA(UO_Parois::Parois);
        objet = p;
    };
    // What surface walls and slabs take from their line.
    const auto surface = [&](TParoiSurf* p) {
        nommer(p);
        p->NdChOri = ligne.NdChOri;
        p->NdOrientPar = ligne.NdOrientPar;
        p->projy = ligne.projy;
        p->AngleRep = ligne.AngleRep;
        for (TObjXQ* b : ligne.Barres)
            p->Supports->Add(b);
    };
    switch (ligne.Genre.unicode()) {
    case u'P': {
        TPlanChar* pl = TPlanChar::Create();
        nommer(pl);
        pl->RepPlCh = ligne.Repere;
        if (ligne.Repere) {
            pl->OriP = ligne.Repere->COri;
            pl->McbP = ligne.Repere->Mcb;
        } else {
            // Without a frame the plane takes the global axes, as an identity matrix.
            pl->McbP = TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1);
        }
        for (TObjXQ* o : ligne.Parois) {
            // A plane accepts only oriented walls as members; a linear wall, for instance, fails
            // this cast and stops the creation.
            auto* p = dynamic_cast<TParoi*>(o);
            if (!p)
                throw EParoiError(QStringLiteral("plan ") + QString::number(ligne.Numero) +
                                  QStringLiteral(" : seules les parois orientées sont admises"));
            pl->AjouterParoi(p);
        }
        return 0;
    }
    case u'L': {
        TParoiLin* pl = TParoiLin::Create();
        nommer(pl);
        pl->RepTrv = ligne.Repere;
        pl->ParOr = ligne.Origine;
        pl->ParEx = ligne.Extremite;
        pl->AbsPtsRepart = ligne.AbsPtsRepart;
        for (TObjXQ* b : ligne.Barres)
            pl->BarresChargees->Add(b);
        // The computation comes last because it works on the frame, ends and bars stored just
        // above.
        pl->CalculerParoi();
        return 0;
    }
    case u'D': {
        TParoiDalle* d = TParoiDalle::Create();
        surface(d);
        d->NdAxeX = ligne.NdAxeX;
        d->CalculerParoi();
        return 0;
    }
    default: {
        TParoi* p = TParoi::Create();
        surface(p);
        // The cast gives null when the line has no directrix or when it is not a bar; a negative
        // result from CalculerParoi is then how a missing element is reported.
        p->directrice = dynamic_cast<TBarre*>(ligne.Directrice);
        const qint32 r = p->CalculerParoi();
        if (r < 0)
            throw EParoiError(NomParoi(ligne.Numero) + QStringLiteral(" : directrice, noeud origine ou noeud "
                                                                      "d'orientation manquant"));
        return r;
    }
    }
}

// An empty list clears the edge flag on every bar of the model. Otherwise the flag is added to the
// bars found, and those marked by earlier calls keep theirs.
void DefinirBordsParoi(const KQZR::Utils::ArrayOfInteger& numeros)
{
    if (numeros.empty()) {
        for (qint32 i = 0; UO_Elts::ElementsModele && i < UO_Elts::ElementsModele->Count(); ++i)
            if (auto* b = dynamic_cast<TBarre*>(UO_Elts::ElementsModele->GetItem(i)))
                b->BordDeParoi = false;
        return;
    }
    for (qint32 n : numeros) {
        std::vector<TBarre*> barres;
        // A number may designate an ordinary object, a wall or both, so the bars of the two are
        // gathered. Error 31 is raised only when neither lookup yields a bar.
        Recenser(MVOANA_G::ObjetPorteurDeNumero(n), barres);
        if (TCustomParoi* p = UO_Parois::TrouverParoiOuPlan(n, 0))
            Recenser(p, barres);
        if (barres.empty())
            Uerr::SignalerErreur(31, QString::number(n));
        for (TBarre* b : barres)
            b->BordDeParoi = true;
    }
}

// Gives the wall's matrix and origin as a frame source; when no wall or plane has this number it
// returns false and leaves source untouched.
bool ParoiRepere(qint32 numero, UA_Repere::TSourceRepere& source)
{
    TCustomParoi* p = UO_Parois::TrouverParoiOuPlan(numero, 0);
    if (!p)
        return false;
    source = UA_Repere::TSourceRepere{p, p->McbP, p->OriP};
    return true;
}

// The zone's plane of coefficients from its 1 to 3 points with C.
void PlanDesCoefficients(TElCharPM* ec, const std::vector<TV2R>& pts, const std::vector<double>& k)
{
    // The coefficient is k(u, v) = kori + dku * u + dkv * v. With a single point the gradient
    // stays zero, so k is uniform.
    ec->kori = k[0];
    ec->dku = ec->dkv = 0;
    if (pts.size() == 2) {
        // Two points fix the slope only along the line joining them; k is constant across it. For
        // k = 1 at (1, 0) and k = 2 at (3, 0), d = (2, 0) and n2 = 4, so dku = 0.5 and kori ends
        // at 0.5, which gives 2 again at u = 3. Coincident points have no direction and raise
        // error 173.
        const TV2R d = DiffV2R(pts[1], pts[0]);
        const double n2 = Norme2V2R(d);
        if (!(n2 > 1e-12))
            Uerr::SignalerErreur(173);
        ec->dku = (k[1] - k[0]) * d.x / n2;
        ec->dkv = (k[1] - k[0]) * d.y / n2;
    } else if (pts.size() == 3) {
        const TV2R a = DiffV2R(pts[1], pts[0]), b = DiffV2R(pts[2], pts[0]);
        // Three points give two linear equations in dku and dkv, solved by determinants. A
        // determinant near zero means aligned points; the tolerance grows with the squared side
        // lengths but never drops below 1e-9.
        const double det = ProdVectV2R(a, b);
        if (std::abs(det) < 1e-9 * std::max(1.0, Norme2V2R(a) + Norme2V2R(b)))
            Uerr::SignalerErreur(173);
        const double ka = k[1] - k[0], kb = k[2] - k[0];
        ec->dku = (ka * b.y - kb * a.y) / det;
        ec->dkv = (a.x * kb - b.x * ka) / det;
    }
    // Moves the constant from the first reference point to the origin of u and v, which is why it
    // must follow the gradient computation.
    ec->kori = k[0] - ec->dku * pts[0].x - ec->dkv * pts[0].y;
}

// Consumes a colon if one comes next after blanks; otherwise only the blanks are passed, and the
// caller decides whether a zone was required.
bool LireDeuxPoints()
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    if (l.CarPC() != u':')
        return false;
    l.SautCar();
    return true;
}

} // namespace

void LireChargeParoi()
{
    TAnalFic& l = LecteurEnCours();
    KQZR::Utils::ArrayOfInteger numeros;
    const QString liste = l.LireListe();
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(true, liste, 8, numeros, nullptr);
    // At least one number is needed from here on, since parois.front() is read below.
    if (numeros.empty())
        Uerr::SignalerErreur(11);
    std::vector<TCustomParoi*> parois;
    for (qint32 n : numeros)
        parois.push_back(UO_Parois::TrouverParoiOuPlan(n, 104));
    // Kinds: 1 linear wall, 2 slab, 0 anything else, planes included. All the walls of one load
    // must share a kind, because the syntax that follows depends on it.
    const auto genre = [](const TCustomParoi* p) {
        return dynamic_cast<const TParoiLin*>(p) ? 1 : (dynamic_cast<const TParoiDalle*>(p) ? 2 : 0);
    };
    for (const TCustomParoi* p : parois) {
        if (genre(p) == 2)
            Uerr::SignalerErreur(176, QStringLiteral("paroi ") + QString::number(p->NumExOXQ),
                                 QStringLiteral("pas de charge de zone sur une dalle"));
        if (genre(p) != genre(parois.front()))
            Uerr::SignalerErreur(11);
    }
    const bool lineaire = genre(parois.front()) == 1;
    TElCharPM* ec = TElCharPM::Create(chZoneParoi);
    ec->ParoiLin = lineaire;
    // Axes: G, L, P and its axis (also glued, "PZ").
    l.SautBlancs();
    // Taken after the blanks so that it marks the P itself: for a glued "PZ" the reader goes back
    // to p0 + 1, and the axis letter is left to be read as in the separated form.
    const qint32 p0 = l.PCar;
    const QString mot = l.LireNom().toUpper();
    if (mot == QStringLiteral("G"))
        ec->GLP = glpGlobal;
    else if (mot == QStringLiteral("L"))
        ec->GLP = glpLocal;
    else if (mot == QStringLiteral("P")) {
        ec->GLP = glpProjete;
        mvoANA_Charges::VerifierAxeProjection(ec);
    } else if (mot.size() == 2 && mot[0] == u'P' && mot[1] >= u'X' && mot[1] <= u'Z') {
        ec->GLP = glpProjete;
        l.PCar = p0 + 1;
        mvoANA_Charges::VerifierAxeProjection(ec);
    } else {
        Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
    }
    const double fl = UUnites::FacteurLongueur(), ff = UUnites::FacteurForce();
    const bool global = ec->GLP == glpGlobal;
    if (lineaire) {
        ec->Frac = false;
        // F, S and N are accepted in any order and number. The first other word is put back, since
        // it should be the P or L read next.
        for (;;) {
            const qint32 p1 = l.PCar;
            const qint32 m = l.LireMotReserve();
            if (m == CodeF)
                ec->Frac = true;
            else if (m == CodeS)
                ec->Suiveuse = true;
            else if (m == CodeN)
                ec->RIN = true;
            else {
                l.PCar = p1;
                break;
            }
        }
        const qint32 m = l.LireMotReserve();
        if (m != CodeP && m != CodeL)
            Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
        ec->modechrgt = m == CodeP ? mcPonctuel : mcLineaire;
        ec->PRU = m == CodeP ? pruPonctuel : pruLineaire;
        mvoANA_Charges::LireComposantesCharge(m == CodeP ? ff : ff / fl, 0, global, ec->FD);
        if (LireDeuxPoints()) {
            double x = 0;
            qint32 n = 0;
            while (l.LireNbr(x, false)) {
                // Stops one short of the maximum to keep room for the coefficient that may be
                // added after the loop.
                if (n >= TCoefsParois::NbCoefsLinMax - 1)
                    Uerr::SignalerErreur(171);
                // Values alternate between position (even index) and coefficient (odd index). Only
                // positions are converted to metres, and not even those when F makes them
                // fractions.
                ec->COPAR.coefsParoiLin(n) = n % 2 == 0 ? (ec->Frac ? x : x * fl) : x;
                ++n;
            }
            // A last position without a coefficient gets 1: "0 2 3" is stored as 0, 2, 3, 1 and
            // nbptszone becomes 4, since it counts values here, not pairs.
            if (n % 2 == 1)
                ec->COPAR.coefsParoiLin(n++) = 1.0;
            ec->nbptszone = n;
        }
        if (ec->modechrgt == mcPonctuel && ec->nbptszone == 0)
            Uerr::SignalerErreur(171);
    } else {
        const qint32 m = l.LireMotReserve();
        if (m != CodeS && m != CodeP && m != CodeL)
            Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
        // Projected axes are accepted only for surface loads.
        if (m != CodeS && ec->GLP == glpProjete)
            Uerr::SignalerErreur(49);
        ec->modechrgt = m == CodeS ? mcSurfacique : (m == CodeP ? mcPonctuel : mcLineaire);
        ec->PRU = m == CodeP ? pruPonctuel : pruLineaire;
        // The factor follows the load's dimension: force per area, force per length or plain
        // force.
        const double b = m == CodeS ? ff / (fl * fl) : (m == CodeL ? ff / fl : ff);
        mvoANA_Charges::LireComposantesCharge(b, 0, global, ec->FD);
        // Only a surface load may omit the zone, in which case it covers the whole wall.
        if (!LireDeuxPoints()) {
            if (m != CodeS)
                Uerr::SignalerErreur(171);
            ec->modechrgt = 0; // the whole wall
        } else {
            std::vector<TV2R> pts, ptsC;
            std::vector<double> kC;
            double u = 0;
            while (l.LireNbr(u, false)) {
                double v = 0;
                if (!l.LireNbr(v, false))
                    Uerr::SignalerErreur(9);
                if (pts.size() >= 32)
                    Uerr::SignalerErreur(171);
                pts.push_back(TV2R(u * fl, v * fl));
                // C is optional after each point. Any other word is put back by restoring the
                // position, so the loop can try to read the next point from there.
                const qint32 p1 = l.PCar;
                if (l.LireMotReserve() == CodeC) {
                    double k = 0;
                    if (!l.LireNbr(k, false))
                        Uerr::SignalerErreur(174, QString(),
                                             QStringLiteral("sur point ") + QString::number(pts.size()));
                    if (ptsC.size() >= 3)
                        Uerr::SignalerErreur(172);
                    ptsC.push_back(pts.back());
                    kC.push_back(k);
                    // The reference points by their rank among the zone's, for the listing.
                    ec->ixptscharge(qint32(ptsC.size())) = qint32(pts.size());
                } else {
                    l.PCar = p1;
                }
            }
            // A surface needs at least three points, a line at least two and a point load exactly
            // one. Every zone also needs at least one point with C.
            const size_t mini = m == CodeS ? 3 : (m == CodeL ? 2 : 1);
            if (pts.size() < mini || (m == CodeP && pts.size() != 1))
                Uerr::SignalerErreur(171);
            if (ptsC.empty())
                Uerr::SignalerErreur(172);
            PlanDesCoefficients(ec, ptsC, kC);
            ec->EcpmConstant = ptsC.size() == 1;
            ec->nbptszone = qint32(pts.size());
            for (size_t i = 0; i < pts.size(); ++i) {
                ec->COPAR.Fixeruvzone(qint32(i), pts[i]);
                // Each zone point gets its value from the plane, including those without C. With k
                // = 1 at (0, 0) and k = 3 at (4, 0), dku is 0.5, so a corner at (2, 2) gets 2.
                ec->COPAR.coefs(qint32(i)) = ec->kori + ec->dku * pts[i].x + ec->dkv * pts[i].y;
            }
        }
    }
    ec->FF = ec->FD;
    ec->MajMax();
    mvoANA_Charges::ChrgtCourant->AjouterElChar(ec, mvoANA_Charges::ChrgtCourant->Convoi());
    // The link is made both ways, and for all walls before any plane is split in the next loop.
    for (TCustomParoi* p : parois) {
        ec->AjouterSupport(p);
        p->AjouterElChar(ec);
    }
    // A plane splits its zone at once; walls distribute theirs at the end of the reading.
    for (TCustomParoi* p : parois)
        if (auto* pl = dynamic_cast<TPlanChar*>(p)) {
            // Set before the split so that the element names the plane being handled.
            ec->PlanChar = pl;
            pl->DecomposerSurParois(ec);
        }
}

// Installs the pointers through which the line reader and the frame module call this code, and
// adds the setup and release of the walls to the steps run at the start and end of an analysis.
void DemarrerModule()
{
    mvoANA::CreerObjetParoi = CreerObjetParoi;
    mvoANA::DefinirBordsParoi = DefinirBordsParoi;
    UA_Repere::FonctionParoiRepere = ParoiRepere;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserParois"),
                       UO_Parois::InitialiserParois);
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererParois"), UO_Parois::LibererParois);
}

void ArreterModule()
{
    mvoANA::CreerObjetParoi = nullptr;
    mvoANA::DefinirBordsParoi = nullptr;
}

} // namespace UA_Parois

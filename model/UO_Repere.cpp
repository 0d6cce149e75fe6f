/*
 * Builds working frames from points or vectors, converts points and forces between them and the
 * global axes, and tracks which frame is current. The rows of a frame's matrix are its local axes
 * in global components, so going to local multiplies by the matrix and coming back by its
 * transpose. DemarrerModule creates the table, then InitialiserReperes makes the general frame
 * that the lookups and ActiverRepere fall back on. CalculerMcb turns a frame's definition into the
 * matrix that the conversions read, so it must follow a change of definition.
 */
#include "model/UO_Repere.h"

#include "foundation/UtilsGeom.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"

#include <algorithm>

using namespace KQZR::UtilsVect;

namespace {

const TV3x3R Identite(1, 0, 0, 0, 1, 0, 0, 0, 1);

} // namespace

// ---------------------------------------------------------------------------------------------
namespace UO_Repere {

TTblOXQ* Reperes = nullptr;
qint32 CompteurReperes = 0;
TRepTrav* RepereGeneral = nullptr;
TRepTrav* RepereCourant = nullptr;
TRepTrav* RepereReserve = nullptr;
std::function<void(bool)> ProcMajReperes;

// With relatif the origin is left out, which suits a direction or a displacement rather than a
// point.
TV3R ChangerRepereLocEnGen(const TV3R& point, const TV3x3R& axes, const TV3R& origine, bool relatif)
{
    const TV3R g = ProdTMatVecV3x3R(axes, point);
    return relatif ? g : SommeV3R(g, origine);
}

TV3R ChangerRepereGenEnLoc(const TV3R& point, const TV3x3R& axes, const TV3R& origine)
{
    return ProdMatVecV3x3R(axes, DiffV3R(point, origine));
}

// Writes r on success and leaves it untouched on failure; r may be the same object as a or b,
// because it is assigned last. The threshold depends on the longer vector: two unit vectors are
// refused when the sine of their angle is below 0.001, but with lengths 1 and 10 the limit drops
// to 0.0001.
bool ProduitVectorielNorme(TV3R& r, const TV3R& a, const TV3R& b)
{
    const TV3R p = ProdVectV3R(a, b);
    const double n2 = SommeCarresV3R(p);
    // Nearly parallel: the product is small against the vectors themselves.
    if (n2 < 1e-6 * std::min(SommeCarresV3R(a), SommeCarresV3R(b)))
        return false;
    TV3R u = p;
    if (!NormerV3R(u))
        return false;
    r = u;
    return true;
}

// x follows u in the three modes. Mode 1 puts v in the x-z plane on the positive z side: u =
// (1,0,0) and v = (0,0,1) give y = (0,1,0), z = (0,0,1). Mode 2 puts v in the x-y plane on the
// positive y side. Mode 3 ignores v, takes a horizontal y and fails for a nearly vertical u. On
// failure axes keeps its old value.
bool RepereDeDeuxVecteurs(qint32 mode, const TV3R& u, const TV3R& v, TV3x3R& axes)
{
    TV3R x = u;
    if (!NormerV3R(x))
        return false;
    TV3R y;
    TV3R z;
    switch (mode) {
    case 1:
        if (!ProduitVectorielNorme(y, v, x) || !ProduitVectorielNorme(z, x, y))
            return false;
        break;
    case 2:
        if (!ProduitVectorielNorme(z, x, v) || !ProduitVectorielNorme(y, z, x))
            return false;
        break;
    case 3:
        z = TV3R(0, 0, 1);
        if (!ProduitVectorielNorme(y, z, x))
            return false;
        break;
    default:
        return false;
    }
    axes = TV3x3R(x, y, z);
    return true;
}

bool CalculerBaseRepere(qint32 mode, const TV3R& O, const TV3R& P1, TV3x3R& axes, const TV3R& P2)
{
    return RepereDeDeuxVecteurs(mode, DiffV3R(P1, O), DiffV3R(P2, O), axes);
}

// Takes x along A to B, and the plane from C or D, whichever has the larger product of distances
// to A and B. A node shared with A or B scores 0: if D is A and C lies 3 and 4 away, 12 beats 0
// and C is used. Returns 1 for D, 2 for C (also on a tie), 0 when no frame can be built.
qint32 RepereDuPlanDeDeuxBarres(qint32 mode, const TNoeud* A, const TNoeud* B, TV3x3R& axes, const TNoeud* C,
                                const TNoeud* D)
{
    const TV3R u = DiffV3R(B->Co, A->Co);
    const bool avecD =
        DistV3R(A->Co, D->Co) * DistV3R(B->Co, D->Co) > DistV3R(A->Co, C->Co) * DistV3R(B->Co, C->Co);
    const TV3R v = DiffV3R(avecD ? D->Co : C->Co, A->Co);
    if (!RepereDeDeuxVecteurs(mode, u, v, axes))
        return 0;
    return avecD ? 1 : 2;
}

// Ignores case. "g" is answered before the table is searched, and the first match wins among equal
// names.
TRepTrav* TrouverRepere(const QString& nom)
{
    const QString n = nom.toLower();
    if (n == QStringLiteral("g"))
        return RepereGeneral;
    const qint32 c = Reperes->Count();
    for (qint32 i = 0; i < c; ++i) {
        auto* r = static_cast<TRepTrav*>(Reperes->GetItem(i));
        if (r && r->NomRep.toLower() == n)
            return r;
    }
    return nullptr;
}

void DemarrerModule()
{
    Reperes = new TTblOXQ;
    CompteurReperes = 1;
    RepereGeneral = nullptr;
    RepereCourant = nullptr;
    RepereReserve = nullptr;
    // An empty function, so that a call before a real one is installed does nothing.
    ProcMajReperes = [](bool) {};
}

void ArreterModule()
{
    RepereCourant = nullptr;
    RepereGeneral = nullptr;
    RepereReserve = nullptr;
    delete Reperes;
    Reperes = nullptr;
}

void InitialiserReperes()
{
    Reperes->Clear();
    CompteurReperes = 1;
    // The reserve and general frames come from Create, not Create2: they stay out of Reperes and
    // use up no number. Init must precede the naming because it clears NomRep.
    RepereReserve = TRepTrav::Create();
    RepereReserve->Init();
    RepereGeneral = TRepTrav::Create();
    RepereGeneral->Init();
    RepereGeneral->FixerNomRep(QStringLiteral("<général>"));
    RepereCourant = RepereGeneral;
}

void ViderReperes()
{
    Reperes->Clear();
    // The registry frees these three: nothing may keep them past the end of the analysis.
    RepereCourant = nullptr;
    RepereGeneral = nullptr;
    RepereReserve = nullptr;
}

// A given frame takes precedence over the name; a null frame with an empty or unknown name selects
// the general frame. RepereCourant is set before ProcMajReperes runs, so the callback sees the new
// one.
void ActiverRepere(TRepTrav* repere, const QString& nom)
{
    TRepTrav* r = repere;
    if (!r && !nom.isEmpty())
        r = TrouverRepere(nom);
    RepereCourant = r ? r : RepereGeneral;
    if (ProcMajReperes)
        ProcMajReperes(false);
}

bool RepereTravailActif()
{
    return RepereCourant != RepereGeneral;
}

void ListerReperesDansListe(std::vector<std::pair<QString, TRepTrav*>>& liste, bool avecNouveau)
{
    liste.clear();
    liste.emplace_back(QStringLiteral(" < repère général >"), RepereGeneral);
    // The null pointer marks the entry that asks for a new frame.
    if (avecNouveau)
        liste.emplace_back(QStringLiteral(" <nouveau repère>"), nullptr);
    const qint32 c = Reperes->Count();
    for (qint32 i = 0; i < c; ++i)
        if (auto* r = static_cast<TRepTrav*>(Reperes->GetItem(i)))
            liste.emplace_back(r->NomRep, r);
}

QString ListerNomsReperes()
{
    QString s;
    const qint32 c = Reperes->Count();
    for (qint32 i = 0; i < c; ++i)
        if (auto* r = static_cast<TRepTrav*>(Reperes->GetItem(i)))
            s += r->NomRep + QStringLiteral("\r\n");
    return s;
}

} // namespace UO_Repere

using namespace UO_Repere;

// ---------------------------------------------------------------------------------------------
// TRepTrav

TRepTrav* TRepTrav::Create()
{
    return Creer<TRepTrav>(4096);
}

TRepTrav* TRepTrav::Create2()
{
    TRepTrav* r = Create();
    r->NumRep = CompteurReperes++;
    r->AjouterA(Reperes);
    return r;
}

TObjXQ* TRepTrav::NouvelObjetNu() const
{
    return new TRepTrav;
}

void TRepTrav::FixerNomRep(const QString& nom)
{
    // Names are cut to 32 characters, so a longer text given to TrouverRepere does not match the
    // stored name.
    NomRep = nom.left(32);
}

void TRepTrav::SupprimerObjet()
{
    // The current frame is tested while RepereGeneral still has its value; deleting the general
    // frame itself therefore leaves no current frame.
    OterDe(Reperes);
    // A deleted frame is no longer current.
    if (RepereCourant == this)
        RepereCourant = RepereGeneral == this ? nullptr : RepereGeneral;
    if (RepereGeneral == this)
        RepereGeneral = nullptr;
    if (RepereReserve == this)
        RepereReserve = nullptr;
    TObjXQ::SupprimerObjet();
}

void TRepTrav::Init()
{
    NomRep.clear();
    NumRep = 0;
    COri = TV3R();
    defrep = 0;
    CPto = TPointsRepere();
    RepRef = nullptr;
    Axe = QChar();
    RotRep = TV3R();
    Mcb = Identite;
}

// Copies the geometry, including the matrix already computed, and leaves the target's name and
// number alone.
void TRepTrav::CopieDe(const TRepTrav* source)
{
    if (!source)
        return;
    RepRef = source->RepRef;
    CPto = source->CPto;
    COri = source->COri;
    Mcb = source->Mcb;
    Axe = source->Axe;
    RotRep = source->RotRep;
}

void TRepTrav::Assign(const TRepTrav* source)
{
    if (!source)
        return;
    FixerNomRep(source->NomRep);
    NumRep = source->NumRep;
    CopieDe(source);
}

void TRepTrav::RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau)
{
    // If the replacement is null or not a frame, the cast gives null and the reference becomes the
    // general axes.
    if (RepRef && static_cast<TObjXQ*>(RepRef) == ancien)
        RepRef = dynamic_cast<TRepTrav*>(nouveau);
}

bool TRepTrav::CalculerMcb()
{
    // Work is done on a copy, so a failed definition leaves Mcb as it was.
    TV3x3R m = Mcb;
    switch (defrep) {
    case 0:
    case 301:
        if (!CalculerBaseRepere(UGlobAnalyse::AxeVerticalZ != 0 ? 2 : 1, CPto(1), CPto(2), m, CPto(3)))
            return false;
        break;
    case 308:
        // Reads the reference's matrix as it stands, so that frame must have been computed
        // earlier.
        m = RepRef ? RepRef->Mcb : Identite;
        break;
    default:
        return false;
    }
    // The built first axis becomes local Y or Z by a cyclic shift: rows (a, b, c) become (c, a, b)
    // for Y and (b, c, a) for Z. A cyclic shift keeps the handedness, which swapping two rows
    // would reverse. RotRep is applied after it, to the shifted axes.
    if (Axe == u'Y')
        m = TV3x3R(m.Ligne(3), m.Ligne(1), m.Ligne(2));
    else if (Axe == u'Z')
        m = TV3x3R(m.Ligne(2), m.Ligne(3), m.Ligne(1));
    if (RotRep.x != 0 || RotRep.y != 0 || RotRep.z != 0)
        UtilsGeom::TournerV3x3R(m, RotRep);
    Mcb = m;
    return true;
}

TV6R TRepTrav::LocaliserVect(const TV6R& v) const
{
    return TransformerV6R(Mcb, v, 3);
}

TV6R TRepTrav::LocaliserTorseurSurOrigLocale(const TV6R& v) const
{
    const TV3R f(v(1), v(2), v(3));
    // Moves the moment to the frame's origin but keeps the components on the axes of v. A force
    // (0, 0, -10) with COri = (2, 0, 0) adds (0, -20, 0) to the moment.
    const TV3R m = SommeV3R(TV3R(v(4), v(5), v(6)), ProdVectV3R(f, COri));
    return TV6R(f.x, f.y, f.z, m.x, m.y, m.z);
}

TV3R TRepTrav::CooLocEnGen(const TV3R& p, bool relatif) const
{
    return ChangerRepereLocEnGen(p, Mcb, COri, relatif);
}

TV3R TRepTrav::CooGenEnLoc(const TV3R& p) const
{
    return ChangerRepereGenEnLoc(p, Mcb, COri);
}

TV3R TRepTrav::EffLocEnGen(const TV3R& v) const
{
    return ProdTMatVecV3x3R(Mcb, v);
}

// The signed distance to the frame's x-y plane, equal to the z that CooGenEnLoc gives, without
// computing x and y.
double TRepTrav::CalZLoc(const TV3R& p) const
{
    return ProdScalV3R(Mcb.Ligne(3), DiffV3R(p, COri));
}

QString TRepTrav::RepereDeReference() const
{
    return RepRef ? RepRef->NomRep : QStringLiteral("général");
}

QString TRepTrav::DessEditInfo(qint32 tagdessin)
{
    if (tagdessin < 1 || tagdessin > 3)
        return QString();
    // Tags 1 to 3 map to X, Y and Z by offset from 'X'; other tags have already returned an empty
    // text.
    return QStringLiteral("Repère ") + NomRep + QStringLiteral(", axe ") + QChar(u'X' + (tagdessin - 1));
}

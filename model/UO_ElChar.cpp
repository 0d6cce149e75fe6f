/*
 * Implements the load elements of a load case: their copying, largest value, identity test and
 * descriptive text. Each MajMax override stores its own FMaxValEc and then calls TElChar::MajMax,
 * which has the owning case refresh its maximum. Assign works the same way down the class chain,
 * the base part first and then the fields of the class. Zone loads add points and coefficients
 * kept in COPAR, from which come the resultant, the drawing texts and the pieces put on bars.
 */
#include "model/UO_ElChar.h"

#include "foundation/Exception.h"
#include "listing/MvoListG.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "study/UGlobAnalyse.h"

#include <cmath>
#include <cstring>

using namespace KQZR::UtilsVect;
using namespace UO_ElChar;

namespace UO_ElChar {

const char* const LettresTyCh[NbLettresTyCh] = {"??", "N",  "D",  "B",  "G",  "T", "Pr",
                                                "Pa", "Ms", "Ml", "Mb", "Po", "??"};

QString LettreTyCh(qint32 position)
{
    const qint32 i = qBound(0, position + 1, NbLettresTyCh - 1);
    return QString::fromLatin1(LettresTyCh[i]);
}

} // namespace UO_ElChar

namespace {

constexpr QLatin1String CRLF("\r\n");

bool MemesValeurs(const TV6R& a, const TV6R& b)
{
    // Compares as numbers, so 0.0 equals -0.0 here, unlike the byte comparison in
    // TElCharN::IdentiqueA.
    for (int i = 1; i <= 6; ++i)
        if (a(i) != b(i))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TElChar

TElChar* TElChar::Create()
{
    return Creer<TElChar>(32768);
}

void TElChar::CreateObj(qint32 typobj)
{
    TCustomElChar::CreateObj(typobj);
    qualif = 2;
}

TObjXQ* TElChar::NouvelObjetNu() const
{
    return new TElChar;
}

void TElChar::SupprimerObjet()
{
    // The case must drop the element while it still exists, so this comes before the base
    // deletion. The cast also covers an element without a case.
    if (auto* ch = dynamic_cast<TChrgt*>(FCha))
        ch->OterElChar(this);
    TCustomElChar::SupprimerObjet();
}

void TElChar::Assign(const TObjXQ* source)
{
    TCustomElChar::Assign(source);
    // A source of another class gives only the common part; its kind and maximum are not taken.
    if (const auto* ec = dynamic_cast<const TElChar*>(source)) {
        TyCh = ec->TyCh;
        FMaxValEc = ec->FMaxValEc;
    }
}

double TElChar::MaxVal()
{
    // 0 means "not computed", so an element whose maximum really is 0 goes through MajMax again at
    // each call.
    if (FMaxValEc == 0)
        MajMax();
    return FMaxValEc;
}

bool TElChar::Massable() const
{
    return TyCh != chDeplacement && TyCh != chTemperature && TyCh != chPrecontrainte;
}

void TElChar::MajMax()
{
    // Overrides call this last, so that FMaxValEc is already up to date when the case recomputes
    // its own maximum.
    if (auto* ch = dynamic_cast<TChrgt*>(FCha))
        ch->MajMaxValCh();
}

void TElChar::ChargerParoi(TCustomParoi*) {}

bool TElChar::IdentiqueA(const TElChar* EC) const
{
    return EC && EC->TyCh == TyCh;
}

void TElChar::Finaliser() {}

QString TElChar::TexteElChar()
{
    QString s = QString::asprintf("%4d", NumEC()) + QStringLiteral(" : charge");
    // One letter group per set bit. Element 7 of kind 4 with three loaded objects gives "   7 :
    // charge B (3 )"; with none, the bracket holds "inutilisé". The unsigned cast keeps the test
    // of bit 31 well defined.
    for (qint32 p = 0; p < 32; ++p)
        if (quint32(TyCh) & (1u << p))
            s += u' ' + LettreTyCh(p);
    const qint32 n = ObjetsCharges()->Count();
    s += QStringLiteral(" (") +
         (n > 0 ? QString::number(n) + QStringLiteral(" )") : QStringLiteral("inutilisé)"));
    return s;
}

void TElChar::DecouperTexte(QString& debut, QString& suite)
{
    // The qualified call avoids virtual dispatch: the overrides of TexteElChar call this method,
    // and a virtual call would come back to them without end. For "   7 : charge B (3 )", debut
    // ends with the "(" and suite is "3 )".
    const QString s = TElChar::TexteElChar();
    const qsizetype i = s.indexOf(u'(');
    debut = s.left(i + 1);
    suite = s.mid(i + 1);
}

std::unique_ptr<TTblOXQ> TElChar::ECaffichables(TObjXQ* OS)
{
    auto r = std::make_unique<TTblOXQ>();
    if (JeChargeLObjet(OS))
        r->Add(static_cast<TObjXQ*>(this));
    return r;
}

// ---------------------------------------------------------------------------------------------
// TElCharN

TElCharN* TElCharN::Create()
{
    TElCharN* ec = Creer<TElCharN>(32768);
    ec->TyCh = chNoeud;
    return ec;
}

TObjXQ* TElCharN::NouvelObjetNu() const
{
    return new TElCharN;
}

void TElCharN::Assign(const TObjXQ* source)
{
    TElChar::Assign(source);
    if (const auto* ec = dynamic_cast<const TElCharN*>(source))
        F = ec->F;
}

void TElCharN::MajMax()
{
    // Displacements are stored multiplied by 10000, so 0.002 m gives 20. The scaled figure serves
    // as a maximum only; F itself keeps metres.
    const double m = MaxAbsV6R(F);
    if (TyCh == chNoeud)
        FMaxValEc = m;
    else if (TyCh == chDeplacement)
        FMaxValEc = m * 10000;
    TElChar::MajMax();
}

bool TElCharN::IdentiqueA(const TElChar* EC) const
{
    const auto* n = dynamic_cast<const TElCharN*>(EC);
    return n && n->TyCh == TyCh && std::memcmp(&n->F, &F, sizeof(TV6R)) == 0;
}

QString TElCharN::TexteElChar()
{
    QString s = TElChar::TexteElChar();
    // Puts the unit letter before the closing bracket, turning "(3 )" into "(3 n)".
    s.replace(s.lastIndexOf(u')'), 1, QStringLiteral("n)"));
    return s + QStringLiteral(" - ") + comment;
}

// ---------------------------------------------------------------------------------------------
// TElCharBPM

TElCharBPM::TElCharBPM() : SensG(UGlobAnalyse::AxeVerticalZ + 1) {}

TObjXQ* TElCharBPM::NouvelObjetNu() const
{
    return new TElCharBPM;
}

void TElCharBPM::Assign(const TObjXQ* source)
{
    TElChar::Assign(source);
    const auto* ec = dynamic_cast<const TElCharBPM*>(source);
    if (!ec)
        return;
    // RepTravG is copied as a pointer, so both elements then refer to the same work frame.
    GLP = ec->GLP;
    Axe = ec->Axe;
    PRU = ec->PRU;
    FD = ec->FD;
    SensG = ec->SensG;
    CoMulG = ec->CoMulG;
    RepTravG = ec->RepTravG;
    DifTemp = ec->DifTemp;
    DifTempY = ec->DifTempY;
    DifTempZ = ec->DifTempZ;
    Cef = ec->Cef;
    AbsD = ec->AbsD;
    AbsF = ec->AbsF;
    FF = ec->FF;
    LrgBChD = ec->LrgBChD;
    LrgBChF = ec->LrgBChF;
    Prec = ec->Prec;
    FinDef = ec->FinDef;
    Frac = ec->Frac;
    RIN = ec->RIN;
    RDeb = ec->RDeb;
    RFin = ec->RFin;
}

double TElCharBPM::MaxValChargeBarre() const
{
    // The end values FF count only for a linear load with AbsF above 0. With 500 as the largest of
    // FD and 800 of FF, a linear load gives 800 and a uniform one 500, whatever FF still holds.
    double m = MaxAbsV6R(FD);
    if (PRU == pruLineaire && AbsF > 0) {
        const double mf = MaxAbsV6R(FF);
        if (mf >= m)
            m = mf;
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// TElCharBar

TElCharBar* TElCharBar::Create()
{
    TElCharBar* ec = Creer<TElCharBar>(32768);
    ec->TyCh = chBarre;
    return ec;
}

TObjXQ* TElCharBar::NouvelObjetNu() const
{
    return new TElCharBar;
}

void TElCharBar::MajMax()
{
    switch (TyCh) {
    case chBarre:
        FMaxValEc = MaxValChargeBarre();
        break;
    case chPoidsPropre:
    case chTemperature:
        // Self-weight and temperature have no force to measure, so they take a fixed figure. As it
        // is not 0, MaxVal does not recompute it.
        FMaxValEc = 50.0;
        break;
    case chPrecontrainte:
        FMaxValEc = std::abs(Prec);
        break;
    default:
        break;
    }
    TElChar::MajMax();
}

bool TElCharBar::IdentiqueA(const TElChar* EC) const
{
    // Kind and Cef must agree first; after that only the fields read for that kind are compared,
    // so leftovers in other fields do not make two loads differ.
    const auto* b = dynamic_cast<const TElCharBar*>(EC);
    if (!b || b->TyCh != TyCh || b->Cef != Cef)
        return false;
    switch (TyCh) {
    case chBarre:
        if (b->PRU != PRU || b->GLP != GLP || b->Axe != Axe || b->FinDef != FinDef || b->Frac != Frac)
            return false;
        // The shape decides which values matter: a point load ignores AbsF and FF, and a uniform
        // load ignores both abscissas. Two uniform loads that differ only in AbsD are therefore
        // identical.
        switch (PRU) {
        case pruPonctuel:
            return b->AbsD == AbsD && MemesValeurs(b->FD, FD);
        case pruLineaire:
            return b->AbsD == AbsD && MemesValeurs(b->FD, FD) && b->AbsF == AbsF && MemesValeurs(b->FF, FF);
        case pruUniforme:
            return MemesValeurs(b->FD, FD);
        default:
            return true;
        }
    case chPoidsPropre:
        // The work frame is compared by address: two distinct frames with the same axes count as
        // different.
        return b->SensG == SensG && b->CoMulG == CoMulG && b->RepTravG == RepTravG;
    case chTemperature:
        return b->DifTemp == DifTemp;
    case chPrecontrainte:
        return b->Prec == Prec;
    default:
        return false;
    }
}

bool TElCharBar::ChargeTout()
{
    // This query also writes: for kinds other than self-weight and temperature it clears
    // TousObjets for good. TexteElChar calls it, so producing the text can change the element.
    if (TyCh != chPoidsPropre && TyCh != chTemperature)
        TousObjets = false;
    return TousObjets;
}

QString TElCharBar::TexteElChar()
{
    QString debut, suite;
    DecouperTexte(debut, suite);
    if (ChargeTout()) {
        // debut already ends with "(", so this text stands in place of the count: "charge G
        // (toutes barres)".
        debut += QStringLiteral("toutes barres)");
    } else {
        suite.replace(suite.lastIndexOf(u')'), 1, QStringLiteral("b)"));
        debut += suite;
    }
    return debut + QStringLiteral(" - ") + comment;
}

// ---------------------------------------------------------------------------------------------
// TElCharMacBar and TElCharPoutre

TElCharMacBar* TElCharMacBar::Create()
{
    TElCharMacBar* ec = Creer<TElCharMacBar>(32768);
    ec->TyCh = chMacroBarre;
    return ec;
}

TObjXQ* TElCharMacBar::NouvelObjetNu() const
{
    return new TElCharMacBar;
}

void TElCharMacBar::Assign(const TObjXQ* source)
{
    TElCharBPM::Assign(source);
    if (const auto* ec = dynamic_cast<const TElCharMacBar*>(source)) {
        // Only the pointers are copied; both elements then list the same bars.
        MbLB = ec->MbLB;
        MbLgTot = ec->MbLgTot;
    }
}

void TElCharMacBar::MajMax()
{
    FMaxValEc = MaxValChargeBarre();
    TElChar::MajMax();
}

TElCharPoutre* TElCharPoutre::Create()
{
    TElCharPoutre* ec = Creer<TElCharPoutre>(32768);
    ec->TyCh = chPoutre;
    return ec;
}

TObjXQ* TElCharPoutre::NouvelObjetNu() const
{
    return new TElCharPoutre;
}

void TElCharPoutre::Assign(const TObjXQ* source)
{
    TElCharBPM::Assign(source);
    if (const auto* ec = dynamic_cast<const TElCharPoutre*>(source))
        PO = ec->PO;
}

void TElCharPoutre::MajMax()
{
    FMaxValEc = MaxValChargeBarre();
    TElChar::MajMax();
}

// ---------------------------------------------------------------------------------------------
// TDescripteurDessin and the zone points

TObjXQ* TDescripteurDessin::NouvelObjetNu() const
{
    return new TDescripteurDessin;
}

namespace {

qint32 IndexControle(qint32 i, qint32 n)
{
    // Checked before any access to the storage, and the index is returned so that the check can
    // sit inside the subscript. With n = 33, index 33 raises a message giving the limits 0 to 32.
    if (i < 0 || i >= n)
        throw Exception(QStringLiteral("charge de zone : point ") + QString::number(i) +
                        QStringLiteral(" hors limites (0 à ") + QString::number(n - 1) + QStringLiteral(")"));
    return i;
}

} // namespace

TV2R TCoefsParois::uvzone(qint32 i) const
{
    // Point i takes reals 2i and 2i + 1, so the 33 points fill reals 0 to 65.
    const size_t k = size_t(2 * IndexControle(i, NbPtsZoneMax));
    return TV2R(Valeurs[k], Valeurs[k + 1]);
}

void TCoefsParois::Fixeruvzone(qint32 i, const TV2R& uv)
{
    const size_t k = size_t(2 * IndexControle(i, NbPtsZoneMax));
    Valeurs[k] = uv.x;
    Valeurs[k + 1] = uv.y;
}

double& TCoefsParois::coefs(qint32 i)
{
    // The coefficients follow the points: coefs(0) is real 66 and coefs(32) is real 98.
    return Valeurs[size_t(2 * NbPtsZoneMax + IndexControle(i, NbPtsZoneMax))];
}

double TCoefsParois::coefs(qint32 i) const
{
    return Valeurs[size_t(2 * NbPtsZoneMax + IndexControle(i, NbPtsZoneMax))];
}

double& TCoefsParois::coefsParoiLin(qint32 i)
{
    // Same storage as the points and coefficients, not a separate array: writing real 70 here also
    // changes coefs(4). An element must therefore keep to one of the two layouts.
    return Valeurs[size_t(IndexControle(i, NbCoefsLinMax))];
}

double TCoefsParois::coefsParoiLin(qint32 i) const
{
    return Valeurs[size_t(IndexControle(i, NbCoefsLinMax))];
}

// ---------------------------------------------------------------------------------------------
// TElCharPM

TElCharPM::TElCharPM() : polyzoncharparoi(nullptr, nullptr) {}

TElCharPM::~TElCharPM()
{
    // The descriptors come from CreateTemp in AjouterSupportMaill and belong to this element,
    // which has to free them itself.
    for (TDescripteurDessin* d : DesDes)
        d->Free_();
    DesDes.clear();
}

TElCharPM* TElCharPM::Create(qint32 typEC)
{
    TElCharPM* ec = Creer<TElCharPM>(32768);
    ec->TyCh = typEC;
    ec->GLP = glpGlobal;
    ec->Axe = 1;
    return ec;
}

TObjXQ* TElCharPM::NouvelObjetNu() const
{
    return new TElCharPM;
}

void TElCharPM::Assign(const TObjXQ* source)
{
    TElCharBPM::Assign(source);
    const auto* ec = dynamic_cast<const TElCharPM*>(source);
    if (!ec)
        return;
    // DesDes is not copied here: each element frees its own descriptors, and shared pointers would
    // be freed twice.
    COPAR = ec->COPAR;
    nbptszone = ec->nbptszone;
    ixptscharge = ec->ixptscharge;
    kori = ec->kori;
    dku = ec->dku;
    dkv = ec->dkv;
    modechrgt = ec->modechrgt;
    EcpmConstant = ec->EcpmConstant;
    PlanChar = ec->PlanChar;
    ECplan = ec->ECplan;
}

void TElCharPM::MajMax()
{
    // Taken from FD alone; the zone's coefficients do not enter into it.
    FMaxValEc = MaxAbsV6R(FD);
    TElChar::MajMax();
}

void TElCharPM::Actualiser()
{
    // A copy: a wall may add loaded objects while it distributes.
    const TArrayOXQ objets = ObjetsCharges()->ListeDesObjets();
    for (TObjXQ* o : objets)
        if (auto* paroi = dynamic_cast<TCustomParoi*>(o))
            paroi->ChargerZone(this);
}

std::unique_ptr<TTblOXQ> TElCharPM::ECaffichables(TObjXQ*)
{
    return std::make_unique<TTblOXQ>();
}

void TElCharPM::Finaliser() {}

QString TElCharPM::TexteElChar()
{
    QString debut, suite;
    DecouperTexte(debut, suite);
    return debut + QStringLiteral("paroi (") + QString::number(ObjetsCharges()->Count()) +
           QStringLiteral(" p.)") + QStringLiteral(" - ") + comment;
}

double TElCharPM::CoefPoint(qint32 i) const
{
    // On a surface zone the coefficient is a linear field: with kori = 1, dku = 0.5 and dkv = 0, a
    // point at u = 2 has k = 2. The other modes read the coefficient stored for the point.
    if (modechrgt == mcSurfacique) {
        const TV2R uv = COPAR.uvzone(i);
        return kori + dku * uv.x + dkv * uv.y;
    }
    return COPAR.coefs(i);
}

QString TElCharPM::TextePoint(qint32 i) const
{
    const TV2R uv = COPAR.uvzone(i);
    const double k = CoefPoint(i);
    // The division by 10 turns N into daN, the unit announced at the end of DessEditInfo: 1000 N
    // with k = 2 shows 200 daN.
    return QString::asprintf("pt.%d u=%.2fm v=%.2fm k=%.2f", i, uv.x, uv.y, k) + CRLF +
           MvoListG::TexteTorseur(MultV6R(Fparoi, k / 10));
}

QString TElCharPM::DessEditInfo(qint32 tagdessin)
{
    QString s;
    // tagdessin counts sides from 1, and side t joins points t - 1 and t. On a surface zone the
    // last side closes the outline: with four points, tag 4 shows points 3 and 0. A line zone does
    // not close, and tag 0 would ask for point -1, which raises the Exception of uvzone.
    switch (modechrgt) {
    case mcSurfacique:
        s = QStringLiteral("Zone surfacique") + CRLF + TextePoint(tagdessin - 1) + CRLF +
            TextePoint(tagdessin >= nbptszone ? 0 : tagdessin);
        break;
    case mcPonctuel:
        s = QStringLiteral("Zone ponctuelle") + CRLF + TextePoint(0);
        break;
    case mcLineaire:
        s = QStringLiteral("Zone linéaire") + CRLF + TextePoint(tagdessin - 1) + CRLF + TextePoint(tagdessin);
        break;
    default:
        break;
    }
    return s + CRLF + QStringLiteral("( daN, m )");
}

// Mind the parameter order: the end coefficient and abscissa come before those of the start. The
// piece is attached to the bar at once, then filled in.
TChargeElem* TElCharPM::ChargerBarre(TBarre* B, qint32 PRU_, double kfin, double absfrfin, double kdeb,
                                     double absfrdeb)
{
    TChargeElem* ce = CreateChElem();
    B->AjouterECelemBar(ce);
    // Fparoi is already per unit of the wall in global axes (a projected load carries the wall's
    // |normal · axis|): projecting again on the bar would count the slope twice.
    const qint32 mode = 1;
    ce->PRUe = PRU_;
    ce->FDe = MultV6R(Fparoi, kdeb);
    B->LocaliserCharge(mode, Axe, ce->FDe);
    if (PRU_ == pruLineaire) {
        ce->FFe = MultV6R(Fparoi, kfin);
        B->LocaliserCharge(mode, Axe, ce->FFe);
    } else if (PRU_ == pruUniforme) {
        // A uniform piece takes its end from the already localised start, so it needs no second
        // conversion. For a point load FFe is left as created.
        ce->FFe = ce->FDe;
    }
    // The abscissas arrive as fractions of the bar: 0.25 on a 4 m bar gives 1 m.
    ce->abDe = absfrdeb * B->LBarre();
    ce->abFe = absfrfin * B->LBarre();
    return ce;
}

void TElCharPM::CaracteristiquesChargeZone()
{
    const qint32 n = nbptszone;
    // On a line zone each segment counts its length times the mean of its two end coefficients: 2
    // m between 1 and 3 adds 4 to the sum that multiplies Fparoi. A point zone goes through
    // neither branch and keeps both results as they were.
    if (modechrgt == mcLineaire) {
        double longueur = 0, somme = 0;
        for (qint32 i = 1; i < n; ++i) {
            const double Li = DistV2R(COPAR.uvzone(i - 1), COPAR.uvzone(i));
            longueur += Li;
            somme += Li * (COPAR.coefs(i - 1) + COPAR.coefs(i)) / 2;
        }
        LinSurfZone = longueur;
        Resultante = MultV6R(Fparoi, somme);
    } else if (modechrgt == mcSurfacique) {
        // Contour sums over the closed outline. a1 and a2 are the same signed area found along u
        // and along v, and su and sv are the first moments with the same sign, so the direction of
        // travel cancels in the quotients. The rectangle (0,0), (2,0), (2,1), (0,1) gives a1 = a2
        // = su = -2 and sv = -1, hence area 2 and centroid (1, 0.5).
        double a1 = 0, a2 = 0, su = 0, sv = 0;
        for (qint32 i = 0; i < n; ++i) {
            const TV2R p1 = COPAR.uvzone(i);
            const TV2R p2 = COPAR.uvzone(i + 1 < n ? i + 1 : 0);
            a1 += (p2.x - p1.x) * (p1.y + p2.y) / 2;
            a2 += (p1.y - p2.y) * (p1.x + p2.x) / 2;
            su += (p1.y - p2.y) * (p1.x * p1.x + p1.x * p2.x + p2.x * p2.x) / 6;
            sv += (p2.x - p1.x) * (p1.y * p1.y + p1.y * p2.y + p2.y * p2.y) / 6;
        }
        LinSurfZone = (std::abs(a1) + std::abs(a2)) / 2;
        // A zone without area carries nothing (its centroid is undefined).
        if (a1 == 0 || a2 == 0) {
            Resultante = TV6R();
            return;
        }
        const double ub = su / a2, vb = sv / a1;
        // A linear field integrates exactly to its centroid value times the area. With kori = 1,
        // dku = 1 and dkv = 0 on the rectangle above, k is 2 and the factor of Fparoi is 4.
        Resultante = MultV6R(Fparoi, (kori + dku * ub + dkv * vb) * LinSurfZone);
    }
}

TV3R TElCharPM::PointZoneEnRepereParoi(double u, double v)
{
    return UGlobAnalyse::AxeVerticalZ ? TV3R(u, v, 0) : TV3R(u, 0, v);
}

void TElCharPM::GeometrieChargeZone(std::vector<TV3R>& points, std::vector<double>& coefficients,
                                    const TCustomParoi* Pa) const
{
    // Cleared before the test on Pa, so a null wall gives two empty lists and not those of an
    // earlier call. Otherwise both lists have the same length and order.
    points.clear();
    coefficients.clear();
    if (!Pa)
        return;
    const qint32 n = nbptszone;
    for (qint32 i = 0; i < n; ++i) {
        const TV2R uv = COPAR.uvzone(i);
        points.push_back(SommeV3R(Pa->OriP, ProdTMatVecV3x3R(Pa->McbP, PointZoneEnRepereParoi(uv.x, uv.y))));
        coefficients.push_back(CoefPoint(i));
    }
}

TDescripteurDessin* TElCharPM::AjouterSupportMaill(TObjStrucXQ* OS)
{
    AjouterSupport(OS);
    // The pointer returned stays the property of this element through DesDes; the caller may fill
    // it but must not free it.
    TDescripteurDessin* d = TObjXQ::CreateTemp<TDescripteurDessin>();
    d->MS = OS;
    DesDes.push_back(d);
    return d;
}

TDescripteurDessin* TElCharPM::TrouverDD(const TObjXQ* OS) const
{
    for (TDescripteurDessin* d : DesDes)
        if (d->MS == OS)
            return d;
    return nullptr;
}

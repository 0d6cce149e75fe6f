/*
 * Keeps the table of bar section types and carries each one from raw input to a numbered, listable
 * section. A type is filled, appended with AjouterTypeBarre, then FinaliserTypeBarre freezes the
 * last entry and may replace it with an identical earlier one. Once the table is complete,
 * NumeroterTypesBarres hands out the missing numbers and names, FigerListeTypesBarres builds the
 * list ordered by number, and CalculerPoidsTypesBarres sums the bar weights that the listing
 * prints. The shape predicates and thickness rules read FCodeCalP and NbAmes, which FigerType
 * settles, so they are meaningful only on a frozen type.
 */
#include "model/UO_Type.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "listing/MvoListG.h"
#include "model/UO_Barre.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UProfile.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using KQZR::Utils::Arrondi;
using KQZR::Utils::FloatToStr;
using MvoListG::FormatIngenieur;
using USelLangue::TexteNdC;

namespace UO_Type {

// Null until InitialiserTypesBarres has run and again after LibererTypesBarres, hence the null
// tests in the functions below.
TTblOXQ* TypesBarres = nullptr;
// Holds the same pointers as the table, ordered by number. It is a snapshot: a later change to the
// table does not show here until FigerListeTypesBarres runs again.
std::vector<TTypeBarre*> TypesBarresTries;
std::function<void(TTypeBarre*)> ProcAfficherInfoType;

} // namespace UO_Type

using namespace UO_Type;

namespace {

constexpr QLatin1String CRLF("\r\n");

QString Booleen(bool b)
{
    return b ? QStringLiteral("T") : QStringLiteral("F");
}

// A listing detail line.
QString Detail(const QString& texte)
{
    return QStringLiteral("&&P     &") + texte + CRLF;
}

// A text of the notes used as a format: only its real conversions (%f, %e, %g with flags, width
// and precision) take the values, in order, and "%%" gives "%"; anything else stays as written,
// so that an edited texts file can never misuse the arguments.
QString FormaterReels(const QString& motif, std::initializer_list<double> valeurs)
{
    // A lone "%", an incomplete conversion, or a conversion met once the values are used up falls
    // through to the last line of the loop, which writes the "%" itself; the characters after it
    // are then copied one by one.
    QString r;
    auto v = valeurs.begin();
    const qsizetype n = motif.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = motif.at(i);
        if (c != u'%') {
            r += c;
            continue;
        }
        if (i + 1 < n && motif.at(i + 1) == u'%') {
            r += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && QStringLiteral("-+ #0").contains(motif.at(j)))
            ++j;
        // The bound ends an overlong width: "%123456789f" stops after seven digits on another
        // digit, which is neither a point nor a conversion letter, so the whole text is copied as
        // written.
        while (j < n && motif.at(j).isDigit() && j - i < 8)
            ++j;
        if (j < n && motif.at(j) == u'.') {
            ++j;
            while (j < n && motif.at(j).isDigit() && j - i < 12)
                ++j;
        }
        if (j < n && QStringLiteral("feEgG").contains(motif.at(j)) && v != valeurs.end()) {
            // The slice runs from "%" to the conversion letter inclusive, for example "%8.3f", so
            // asprintf receives exactly one conversion and one double.
            const QByteArray conversion = motif.mid(i, j - i + 1).toLatin1();
            r += QString::asprintf(conversion.constData(), *v++);
            i = j;
            continue;
        }
        r += c;
    }
    return r;
}

const UUnites::TUniteCourante& Unite(UUnites::TGrandeur g)
{
    return UUnites::UnitesCourantes.Grandeurs[g];
}

// Another type of the table already has this exact name.
bool NomPris(const QString& nom, const TTypeBarre* sauf)
{
    if (!TypesBarres)
        return false;
    const qint32 n = TypesBarres->Count();
    for (qint32 i = 0; i < n; ++i) {
        const auto* t = static_cast<const TTypeBarre*>(TypesBarres->GetItem(i));
        if (t && t != sauf && t->NomType_ == nom)
            return true;
    }
    return false;
}

TTypeBarre* TypeDeLaTable(qint32 i)
{
    return static_cast<TTypeBarre*>(TypesBarres->GetItem(i));
}

// A size rounded to 0.1 mm.
double AuDixiemeDeMm(double x)
{
    // Lengths are in metres: 0.01234 becomes 123.4, then 123, then 0.0123, that is 12.3 mm.
    return Arrondi(x * 10000) / 10000;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TTypeBarre::TTypeBarre() : TraVecProOr(std::make_unique<TTraVecPro>()) {}

TTypeBarre::~TTypeBarre()
{
    // The type owns this chain of computed properties. The head moves on to the next link before
    // the current one is deleted, since chn cannot be read afterwards.
    while (tblcarmeca) {
        PCarMeca c = tblcarmeca;
        tblcarmeca = c->chn;
        delete c;
    }
    PCMor = nullptr;
}

TTypeBarre* TTypeBarre::Create()
{
    // 64 is the kind number of bar types, the one tested by JAppartiensACeTypeDeGroupe and
    // registered for lookups in ViderTypesBarres.
    return Creer<TTypeBarre>(64);
}

TObjXQ* TTypeBarre::NouvelObjetNu() const
{
    return new TTypeBarre;
}

// Keeps what follows the last ':' and adds _1, _2 and so on until no other type of the table has
// the name: "T3:POTEAU" gives "POTEAU", or "POTEAU_1" if that is taken. The type itself is left
// out of the comparison, so setting its own name again changes nothing. An empty name stays empty
// and may be shared by several types until NumeroterTypesBarres names them.
void TTypeBarre::SetNomType(const QString& nom)
{
    QString base = nom;
    const qsizetype p = base.lastIndexOf(u':');
    if (p >= 0)
        base = base.mid(p + 1);
    QString candidat = base;
    if (!base.isEmpty())
        for (qint32 k = 1; NomPris(candidat, this); ++k)
            candidat = base + u'_' + QString::number(k);
    NomType_ = candidat;
}

// SectionDeversante follows the code, so the code has to change through this method; writing
// FCodeCalP directly would leave the flag on its old value. Assign copies both fields instead.
void TTypeBarre::SetCodeCalP(qint32 code)
{
    FCodeCalP = code;
    SectionDeversante = code == 1 || code == 4 || code == 8 || code == 129 || code == 257;
}

// Zero means not read yet. The area at position 0 (position 100 for SecFin) is fetched once and
// then kept, so a later change of dimensions does not reach it unless the field is set back to
// zero.
double TTypeBarre::SecDeb()
{
    if (FSecDeb == 0)
        FSecDeb = CarMecaSec(0)->ASec.x;
    return FSecDeb;
}

double TTypeBarre::SecFin()
{
    if (FSecFin == 0)
        FSecFin = CarMecaSec(100)->ASec.x;
    return FSecFin;
}

QString TTypeBarre::GetNomObj() const
{
    return NomType_;
}

void TTypeBarre::SetNomObj(const QString& nom)
{
    SetNomType(nom);
}

QString TTypeBarre::HintInfo(qint32)
{
    return KQZR::UtilsInterface::TexteRicheVersTexte(ListerLeType()) + CRLF + QStringLiteral("( ") +
           Unite(UUnites::guLongueur).Nom + QStringLiteral(" , ") + Unite(UUnites::guForce).Nom +
           QStringLiteral(" , ") + Unite(UUnites::guContrainte).Nom + QStringLiteral(" )");
}

void TTypeBarre::VoirFenetreInfo()
{
    if (ProcAfficherInfoType)
        ProcAfficherInfoType(this);
}

bool TTypeBarre::JAppartiensACeTypeDeGroupe(TTypeGroupe tg)
{
    return tg == 64;
}

// The name goes through SetNomType, so a copy of a type that is in the table receives a suffix.
// The number and TypeSource are copied as they are, which is why DeriverType2 resets both
// afterwards. The web spacings eaacaissO and eaacaissE are not part of the copy; DeriverType2 sets
// them itself.
void TTypeBarre::Assign(const TTypeBarre* TB)
{
    if (!TB || TB == this)
        return;
    NumExOXQ = TB->NumExOXQ;
    SetNomType(TB->NomType_);
    CLtype = TB->CLtype;
    TypeSource = TB->TypeSource;
    listable = TB->listable;
    NomProfilFichierTVK = TB->NomProfilFichierTVK;
    CodeAnaP = TB->CodeAnaP;
    FCodeCalP = TB->FCodeCalP;
    SectionDeversante = TB->SectionDeversante;
    Fibres = TB->Fibres;
    RotQuart = TB->RotQuart;
    ProfilVar = TB->ProfilVar;
    InfluenceTranchant = TB->InfluenceTranchant;
    Section = TB->Section;
    Inertie = TB->Inertie;
    Welas = TB->Welas;
    Wplas = TB->Wplas;
    Bs = TB->Bs;
    es = TB->es;
    Ht = TB->Ht;
    ea = TB->ea;
    h1 = TB->h1;
    RGirMax = TB->RGirMax;
    STy = TB->STy;
    STz = TB->STz;
    Bre = TB->Bre;
    Hre = TB->Hre;
    Diam = TB->Diam;
    Ep = TB->Ep;
    // Each type owns its outlines, so they are copied rather than shared. TraVecProOr receives an
    // empty object when the source has none, while TraVecProEx may remain null.
    TraVecProOr.reset(TB->TraVecProOr ? TTraVecPro::CreateCopy(TB->TraVecProOr.get()) : new TTraVecPro);
    TraVecProEx.reset(TB->TraVecProEx ? TTraVecPro::CreateCopy(TB->TraVecProEx.get()) : nullptr);
    BPlatO = TB->BPlatO;
    HPlatO = TB->HPlatO;
    BPlatE = TB->BPlatE;
    HPlatE = TB->HPlatE;
    nbrecOE = TB->nbrecOE;
    SecNsSecB = TB->SecNsSecB;
    CoefBlocageLat = TB->CoefBlocageLat;
    YZs = TB->YZs;
    YZsc = TB->YZsc;
    IEpro = TB->IEpro;
    ClasseForcee14 = TB->ClasseForcee14;
}

QString TTypeBarre::RepType() const
{
    return QLatin1Char('T') + QString::number(NumExOXQ);
}

// Mode 2 gives only the number, such as "T3"; mode 1 is the compact form and other modes the long
// one with units. A solid section with Bre = 0.2 and Hre = 0.1 named "RECT." gives
// "RECT.200.0x100.0" in mode 1 and "RECT.200.0 x 100.0 mm" in mode 0. Dimensions are stored in
// metres and printed in millimetres.
QString TTypeBarre::NomDuProfil(qint32 mode) const
{
    if (mode == 2)
        return RepType();
    const bool court = mode == 1;
    const auto epaisseur = [&]() {
        return Ep > 0 ? QString::asprintf(court ? "x%.1f" : " x %.1f", Ep * 1000) : QString();
    };
    // The plates of one end, e.g. "PRS 200x10, 400x8" or "COMP 200x10/10x300".
    const auto plaques = [&](const TV8R& B, const TV8R& H, double eaa) {
        if (FCodeCalP == 8 || FCodeCalP == 32) {
            QString s = FCodeCalP == 8 ? QStringLiteral("PRS") : QStringLiteral("CAISSON");
            // The second plate is written H before B: with B(2) = 0.008 and H(2) = 0.4 it reads
            // "400x8".
            s += QString::asprintf(" %.0fx%.0f, %.0fx%.0f", B(1) * 1000, H(1) * 1000, H(2) * 1000,
                                   B(2) * 1000);
            if (FCodeCalP == 32 && eaa != 0)
                s += QString::asprintf(", ea ames= %.0f", eaa * 1000);
            return s;
        }
        QStringList l;
        // The list stops at the first zero width, so plates have to be filled from 1 upwards
        // without a gap.
        for (int i = 1; i <= 8 && B(i) != 0; ++i)
            l << QString::asprintf("%.0fx%.0f", B(i) * 1000, H(i) * 1000);
        return QStringLiteral("COMP ") + l.join(u'/');
    };
    QString s;
    switch (FCodeCalP) {
    case 1:
    case 129:
        s = QString::asprintf(court ? "%.1fx%.1f" : "%.1f x %.1f", Bre * 1000, Hre * 1000) + epaisseur();
        break;
    case 2:
    case 130:
        s = QString::asprintf("%.1f", Diam * 1000) + epaisseur();
        break;
    case 8:
    case 16:
    case 32:
    case 257:
        s = plaques(BPlatO, HPlatO, eaacaissO);
        if (ProfilVar)
            s += (court ? QStringLiteral(" V ") : QStringLiteral(" VAR ")) +
                 plaques(BPlatE, HPlatE, eaacaissE);
        break;
    default:
        break;
    }
    // Code 4 sections are known by their profile name alone; no dimension was written, so no unit
    // follows.
    if (FCodeCalP != 4 && !court)
        s += QStringLiteral(" mm");
    s = NomProfilFichierTVK + s;
    if (RotQuart != 0)
        s += QString::asprintf(court ? "+rot%1d/4" : " + Rotation %1d/4 de tour", int(RotQuart));
    if (CoefBlocageLat > 1)
        s += QStringLiteral("-blat");
    if (SymAxeYZ == 1)
        s = QStringLiteral("2 x ") + s + QStringLiteral(" symY");
    else if (SymAxeYZ == 2)
        s = QStringLiteral("2 x ") + s + QStringLiteral(" symZ");
    return s;
}

// Turns the input code CodeAnaP into the calculation code FCodeCalP: 1 becomes 129 and 2 becomes
// 130 when there is a wall thickness, and 16 with a single plate becomes 257 or 1. CodeAnaP itself
// is left alone, so a second call starts again from the same input. The section properties are
// requested last, once the code, the sides and the number of webs are settled.
void TTypeBarre::FigerType()
{
    EnDefinition = false;
    SetCodeCalP(CodeAnaP);
    NbAmes = 1;
    switch (CodeAnaP) {
    case 0: {
        NomProfilFichierTVK = QStringLiteral("QUELCONQUE");
        ProfilVar = false;
        // an equivalent rectangle for the drawing
        const double A = Section.x, Iy = Inertie.y, Iz = Inertie.z;
        if (Iz != 0 && Iy != 0) {
            // For a rectangle, Iz / Iy = (Hre / Bre)², and Iy = c·Bre⁴ / 12 with c = Hre / Bre. Iy
            // = 1.667e-5 and Iz = 6.667e-5 give c = 2, Bre = 0.1 and Hre = 0.2. The area plays no
            // part here, so the rectangle matches the inertias but not necessarily Section.x.
            const double c = std::sqrt(Iz / Iy);
            Bre = std::pow(12 * Iy / c, 0.25);
            Hre = c * Bre;
            if (UGlobAnalyse::AxeVerticalZ)
                std::swap(Bre, Hre);
        } else if (Iz != 0) {
            // With Iz alone, the area supplies the second equation: Iz = A·Hre² / 12. A = 0.02 and
            // Iz = 6.667e-5 give Hre = 0.2 and Bre = 0.1.
            Hre = std::sqrt(12 * Iz / A);
            Bre = A / Hre;
            if (UGlobAnalyse::AxeVerticalZ)
                std::swap(Bre, Hre);
        } else {
            // Without Iz, even if Iy is given, the drawing falls back to a square of the same
            // area.
            Hre = Bre = std::sqrt(A);
        }
        break;
    }
    case 1:
        NomProfilFichierTVK = Bre != Hre ? QStringLiteral("RECT.") : QStringLiteral("CARRE");
        if (Ep > 0) {
            SetCodeCalP(129);
            // Outer width less one wall, the distance between the mid-planes of the two side
            // walls: 0.1 - 0.005 = 0.095. A positive value also makes ProfilCaisson true.
            eaacaissO = Bre - Ep;
            NbAmes = 2;
            NomProfilFichierTVK = QStringLiteral("TUBE_") + NomProfilFichierTVK;
        } else {
            SetCodeCalP(1);
        }
        break;
    case 2:
        if (Ep > 0) {
            SetCodeCalP(130);
            NomProfilFichierTVK = QStringLiteral("TUBE_ROND");
        } else {
            SetCodeCalP(2);
            NomProfilFichierTVK = QStringLiteral("ROND");
        }
        break;
    case 16:
        // A composed section made of one plate is just a rectangle: 257 when it varies along the
        // bar, 1 when it is constant.
        if (nbrecOE == 1)
            SetCodeCalP(ProfilVar ? 257 : 1);
        break;
    case 32:
        NbAmes = 2;
        break;
    default:
        break;
    }
    CarMecaSec(0);
    if (ProfilVar)
        CarMecaSec(100);
}

// Cuts a variable type into positions.size() + 1 segments and returns one type per segment, in
// order. The positions are fractions of the length; they must increase and lie between 0 and 1,
// which is not checked here. A constant type needs no cutting and stands for each segment itself.
std::vector<TTypeBarre*> TTypeBarre::DeriverType2(const std::vector<double>& positions)
{
    std::vector<TTypeBarre*> r;
    const std::size_t nseg = positions.size() + 1;
    if (!ProfilVar) {
        r.assign(nseg, this);
        return r;
    }
    TV8R Bdeb = BPlatO, Hdeb = HPlatO;
    double eadeb = eaacaissO;
    double pdeb = 0;
    for (std::size_t k = 0; k < nseg; ++k) {
        const bool dernier = k + 1 == nseg;
        const double pfin = dernier ? 1 : positions[k];
        TV8R Bfin = BPlatE, Hfin = HPlatE;
        double eafin = eaacaissE;
        if (!dernier) {
            for (int i = 1; i <= 8; ++i) {
                // Linear interpolation between the two ends, then rounding: 0.01 to 0.02 at 0.333
                // gives 0.01333, kept as 0.0133. The rounded value also starts the next segment,
                // so neighbours meet without a step.
                Bfin(i) = AuDixiemeDeMm((1 - pfin) * BPlatO(i) + pfin * BPlatE(i));
                Hfin(i) = AuDixiemeDeMm((1 - pfin) * HPlatO(i) + pfin * HPlatE(i));
            }
            eafin = AuDixiemeDeMm((1 - pfin) * eaacaissO + pfin * eaacaissE);
        }
        const QString debut = pdeb == 0 ? QStringLiteral("00") : QString::asprintf("%2.0f", pdeb * 100);
        const QString fin = dernier ? QStringLiteral("00") : QString::asprintf("%2.0f", pfin * 100);
        // The name carries the start and end in percent, the end of the bar being "00": cuts at
        // 0.25 and 0.5 give "*D0025", "*D2550" and "*D5000". NumeroterTypesBarres later puts the
        // source's number in front.
        const QString nom = QStringLiteral("*D") + debut + fin;
        TTypeBarre* t = nullptr;
        const qint32 n = TypesBarres ? TypesBarres->Count() : 0;
        // A segment already derived from the same source under the same name is reused, so asking
        // again for the same cuts does not add types to the table.
        for (qint32 i = 0; i < n && !t; ++i) {
            TTypeBarre* c = TypeDeLaTable(i);
            if (c && c->TypeSource == this && c->NomType_ == nom)
                t = c;
        }
        if (!t) {
            t = Create();
            t->Assign(this);
            // a segment is numbered with the other unnumbered types, so that an identical
            // earlier segment can stand for it
            t->NumExOXQ = 0;
            t->TraVecProOr->Clear();
            t->TraVecProEx.reset();
            t->TypeSource = this;
            t->SetNomType(nom);
            t->BPlatO = Bdeb;
            t->HPlatO = Hdeb;
            t->eaacaissO = eadeb;
            t->BPlatE = Bfin;
            t->HPlatE = Hfin;
            t->eaacaissE = eafin;
            // These two calls must stay together, because FinaliserTypeBarre works on the last
            // entry of the table. It may drop the new type in favour of an identical earlier one,
            // so only the pointer it returns may be used from here on.
            AjouterTypeBarre(t);
            t = FinaliserTypeBarre();
        }
        r.push_back(t);
        Bdeb = Bfin;
        Hdeb = Hfin;
        eadeb = eafin;
        pdeb = pfin;
    }
    return r;
}

// Chooses by FCodeCalP, so it must follow FigerType. Codes without a case, such as 4, keep the
// value already stored, for instance the one CopierProfilDansType took from the flange and web
// thicknesses.
double TTypeBarre::CalculerEpMaxType()
{
    switch (FCodeCalP) {
    case 0:
        epmaxtype = 0;
        break;
    case 1:
        epmaxtype = std::min(Bre, Hre);
        break;
    case 2:
        epmaxtype = Diam;
        break;
    case 8:
    case 32:
        epmaxtype = std::max(es, ea);
        break;
    case 16:
    case 257: {
        double m = 0;
        // A plate's thickness is the smaller of its two sides, each side being taken at its larger
        // end: B = 0.2 at both ends and H going from 0.01 to 0.015 count as 0.015.
        for (int i = 1; i <= std::min(nbrecOE, 8); ++i)
            m = std::max(m, std::min(std::max(BPlatO(i), BPlatE(i)), std::max(HPlatO(i), HPlatE(i))));
        epmaxtype = m;
        break;
    }
    case 129:
    case 130:
        epmaxtype = Ep;
        break;
    default:
        break;
    }
    return epmaxtype;
}

// Reports error 194 when the type is thicker than the material's limit; a thickness equal to the
// limit passes. Materials with another CodeReglement, or that are not TMateriauEC3, are left
// unchecked.
void TTypeBarre::VerifierCompatibiliteMateriau(TMateriau* mat)
{
    if (!mat || mat->CodeReglement != 69651)
        return;
    const auto* ec3 = dynamic_cast<const TMateriauEC3*>(mat);
    if (!ec3)
        return;
    CalculerEpMaxType();
    if (ec3->EpMaxM() < epmaxtype)
        Uerr::SignalerErreur(194);
}

// This text is the identity of a type: FinaliserTypeBarre merges two types when their texts are
// equal. The name and number are left out on purpose of that test, and a derived type shows only
// that it is derived, not from which source. A new field that changes the section has to be added
// here, otherwise types differing only by it would be merged.
QString TTypeBarre::TexteDescriptionType() const
{
    QStringList v;
    const auto reel = [&v](double x) { v << FloatToStr(x); };
    const auto vecteur = [&reel](const TV3R& x) {
        reel(x.x);
        reel(x.y);
        reel(x.z);
    };
    v << Booleen(TypeDerive()) << NomProfilFichierTVK << QString::number(CodeAnaP)
      << QString::number(FCodeCalP);
    for (int k = 1; k <= 4; ++k) {
        reel(Fibres(k, 1));
        reel(Fibres(k, 2));
    }
    v << QString::number(RotQuart) << Booleen(ProfilVar) << QString::number(Jarret)
      << Booleen(InfluenceTranchant);
    vecteur(Section);
    vecteur(Inertie);
    vecteur(Welas);
    vecteur(Wplas);
    for (double x : {Bs, es, Ht, ea, h1, RGirMax, STy, STz, Bre, Hre, Diam, Ep})
        reel(x);
    v << (TraVecProOr ? TraVecProOr->SaveToStr() : QString());
    for (const TV8R* p : {&BPlatO, &HPlatO, &BPlatE, &HPlatE})
        for (int i = 1; i <= 8; ++i)
            reel((*p)(i));
    reel(SecNsSecB);
    v << QStringLiteral("0") << QStringLiteral("0");
    reel(eaacaissO);
    reel(eaacaissE);
    v << QString::number(SymAxe) << Booleen(SymComp);
    reel(SymClair);
    reel(CoefBlocageLat);
    v << QString::number(SymAxeYZ);
    return v.join(u'\t');
}

// Stored values are divided by the current unit factors for display, so nothing in the type or in
// cm changes with the chosen units.
QString TTypeBarre::ListerCarMeca(const TCarMeca& cm) const
{
    const auto& uc = UUnites::UnitesCourantes;
    const qint32 dl = Unite(UUnites::guLongueur).Decimales;
    const double L = Unite(UUnites::guLongueur).Facteur;
    const auto valeur = [dl](const QString& nom, double x) { return Detail(nom + FormatIngenieur(dl, x)); };
    QString s;
    if (SymAxe != 0) {
        s += Detail(TexteNdC(RotQuart != 0 ? 281 : 279, 0, 0, false) +
                    (SymAxeYZ == 1 ? QStringLiteral("Y") : QStringLiteral("Z")));
        s += Detail(FormaterReels(TexteNdC(280, 0, 0, false), {SymClair / L, SymDistG / L}));
    }
    // " Ax = ", " Ay = ", " Az = " ...: one line per component of x, y and z
    const auto composantes = [&](const char* nom, const TV3R& v, double coef) {
        // The letter is counted from 'w', so k = 1, 2, 3 gives x, y, z.
        for (int k = 1; k <= 3; ++k)
            s += valeur(QStringLiteral(" %1%2 = ").arg(QLatin1String(nom), QChar(u'w' + k)), v(k) / coef);
    };
    composantes("A", cm.ASec, uc.CoefSurface);
    composantes("I", cm.ISec, uc.CoefInertie);
    s += Detail(TexteNdC(331, 0, 0, false));
    s += valeur(QStringLiteral(" Aty = "), cm.SecTy / uc.CoefSurface);
    s += valeur(QStringLiteral(" Atz = "), cm.SecTz / uc.CoefSurface);
    s += Detail(TexteNdC(326, 0, 0, false));
    composantes("Wel", cm.Wel, uc.CoefVolume);
    composantes("Wpl", cm.Wpl, uc.CoefVolume);
    s += Detail(TexteNdC(327, 0, 0, false));
    if (cm.CMdeffib) {
        for (int j = 1; j <= 2; ++j) {
            // One line for each of the two fibre coordinates, with a column per fibre.
            QString l = TexteNdC(j == 1 ? 52 : 53, 0, 0, false);
            for (qint32 k = 1; k <= cm.CMnbfib; ++k)
                l += MvoListG::FormatNbsp("%10.*f", int(dl), cm.CMfib(k, j) / L);
            s += Detail(l);
        }
    } else {
        s += Detail(TexteNdC(328, 0, 0, false));
    }
    s += Detail(TexteNdC(357, 0, 0, false) + QStringLiteral(" = ") +
                FormatIngenieur(dl, cm.Wcistorsplt / uc.CoefVolume));
    s += Detail(TexteNdC(358, 0, 0, false) + QStringLiteral(" = ") +
                FormatIngenieur(dl, cm.Wcistorsw / uc.CoefVolume));
    if (RGirMax != 0)
        s += Detail(TexteNdC(51, 0, 0, false) + QStringLiteral(" = ") + FormatIngenieur(dl, RGirMax / L));
    if (CoefBlocageLat > 1)
        s += Detail(TexteNdC(320, 0, 0, false) + QStringLiteral(" = ") + FormatIngenieur(1, CoefBlocageLat));
    if (VerifierContraintesSurFibres)
        s += Detail(TexteNdC(392, 0, 0, false));
    if (ClasseForcee14 > 0)
        s += Detail(TexteNdC(391, 0, 0, false) + QString::number(ClasseForcee14));
    return s;
}

// Returns nothing for a type with CdType 215. The profile description is added in brackets only
// when it differs from the name. The weight on the last line is whatever CalculerPoidsTypesBarres
// last summed, so that function has to run before the listing.
QString TTypeBarre::ListerLeType()
{
    if (CdType == 215)
        return QString();
    QString s = RepType() + QStringLiteral(" : ") + NomType_;
    const QString profil = NomDuProfil(0);
    if (profil != NomType_)
        s += QStringLiteral("  (") + profil + u')';
    if (IEpro == 1)
        s += QStringLiteral("  ") + QStringLiteral(" (int)");
    else if (IEpro == 2)
        s += QStringLiteral("  ") + QStringLiteral(" (ext)");
    s += CRLF;
    if (!InfluenceTranchant)
        s += Detail(TexteNdC(54, 0, 0, false));
    switch (FCodeCalP) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 129:
    case 130:
        s += ListerCarMeca(*CarMecaSec(0));
        break;
    case 8:
    case 16:
    case 32:
    case 257: {
        if (ProfilVar)
            s += Detail(TexteNdC(57, 0, 0, false));
        const qint32 dl = Unite(UUnites::guLongueur).Decimales;
        const double L = Unite(UUnites::guLongueur).Facteur;
        // A constant section is listed once, a variable one at position 0 and again at position
        // 100.
        for (int bout = 0; bout < (ProfilVar ? 2 : 1); ++bout) {
            if (bout == 1)
                s += Detail(TexteNdC(58, 0, 0, false));
            if (FCodeCalP == 16) {
                const TV8R& B = bout == 0 ? BPlatO : BPlatE;
                const TV8R& H = bout == 0 ? HPlatO : HPlatE;
                QString lb = QStringLiteral("&&P       &B="), lh = QStringLiteral("&&P       &H=");
                // The plate arrays hold eight entries, whatever nbrecOE says.
                for (int i = 1; i <= std::min(nbrecOE, 8); ++i) {
                    lb += QString::asprintf("%8.*f", int(dl), B(i) / L);
                    lh += QString::asprintf("%8.*f", int(dl), H(i) / L);
                }
                s += lb + CRLF + lh + CRLF;
            }
            s += ListerCarMeca(*CarMecaSec(bout == 0 ? 0 : 100));
        }
        break;
    }
    default:
        break;
    }
    if (!comment.isEmpty())
        s += Detail(QStringLiteral("( ") + comment + QStringLiteral(" )"));
    const auto& masse = Unite(UUnites::guMasse);
    // A weight that overflowed is no number and is not printed as one.
    const double poids = PoidsDesBarres / masse.Facteur;
    s += Detail(TexteNdC(321, 0, 0, false) +
                (std::isfinite(poids) ? QString::asprintf("%.0f ", poids) : QStringLiteral("non fini ")) +
                masse.Nom);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Shape predicates.

bool TTypeBarre::ProfilLamIH() const
{
    return CodeAnaP == 4 && (CLtype == 1 || CLtype == 2);
}

bool TTypeBarre::ProfilCaisson() const
{
    return eaacaissO > 0;
}

bool TTypeBarre::ProfilCorniere() const
{
    return CLtype == 5 || CLtype == 6 || CLtype == 15 || CLtype == 16;
}

bool TTypeBarre::SectionBisymASemelles() const
{
    return ProfilLamIH() || FCodeCalP == 8;
}

bool TTypeBarre::SectionPleineRectangulaire() const
{
    return FCodeCalP == 1 || FCodeCalP == 257;
}

bool TTypeBarre::SectionCreuseRectangulaire() const
{
    // NbAmes is set to 2 by FigerType for rectangular tubes and for code 32.
    return NbAmes == 2;
}

bool TTypeBarre::SectionPleine() const
{
    return FCodeCalP == 1 || FCodeCalP == 2;
}

bool TTypeBarre::SectionCreuse() const
{
    return NbAmes == 2 || FCodeCalP == 130;
}

bool TTypeBarre::SectionOuverte() const
{
    // Defined as the remainder: whatever is neither solid nor hollow counts as open, including
    // codes 0, 16 and 257 when there is a single web.
    return !SectionPleine() && !SectionCreuse();
}

bool TTypeBarre::SectionCirculaire() const
{
    return FCodeCalP == 2 || FCodeCalP == 130;
}

qint32 TTypeBarre::FormeProfilIUT1() const
{
    if (ProfilLamIH() || FCodeCalP == 8)
        return 1;
    if (CodeAnaP == 4 && CLtype == 3)
        return 2;
    // Tests bits rather than whole codes: 32 matches, as do 129 = 128 + 1 and 130 = 128 + 2, while
    // 257 = 256 + 1 does not. The round tube 130 therefore gets 3 too, which is why ExisteAme
    // excludes circular sections separately.
    if ((FCodeCalP & (32 | 128)) != 0)
        return 3;
    return 0;
}

bool TTypeBarre::ExisteAme() const
{
    return !SectionCirculaire() && FormeProfilIUT1() != 0;
}

bool TTypeBarre::TypeSimple() const
{
    return RotQuart == 0 && SymAxe == 0 && CoefBlocageLat == 1;
}

bool TTypeBarre::TypeDerive() const
{
    return TypeSource != nullptr;
}

bool TTypeBarre::TypeCombine() const
{
    return !TypesCombines.empty();
}

// ---------------------------------------------------------------------------------------------
namespace UO_Type {

// Leaves an empty table that accepts duplicates and is not sorted. The insertion order matters
// during input, because FinaliserTypeBarre takes the highest index as the type just added.
void InitialiserTypesBarres()
{
    if (!TypesBarres)
        TypesBarres = new TTblOXQ;
    TypesBarres->Clear();
    TypesBarres->AccepteDoublons = true;
    TypesBarres->SetTableauTrie(false);
    TypesBarresTries.clear();
}

void LibererTypesBarres()
{
    TypesBarresTries.clear();
    TypesBarresTries.shrink_to_fit();
    delete TypesBarres;
    TypesBarres = nullptr;
}

// Returns the first match in table order, or null. Number 0 finds the first type not yet numbered.
TTypeBarre* TrouverTypeBarre(qint32 numero)
{
    if (!TypesBarres)
        return nullptr;
    const qint32 n = TypesBarres->Count();
    for (qint32 i = 0; i < n; ++i) {
        TTypeBarre* t = TypeDeLaTable(i);
        if (t && t->NumExOXQ == numero)
            return t;
    }
    return nullptr;
}

TTypeBarre* TypeBarreDeNom(const QString& nom, const TTypeBarre* sauf)
{
    if (!TypesBarres)
        return nullptr;
    const qint32 n = TypesBarres->Count();
    for (qint32 i = 0; i < n; ++i) {
        TTypeBarre* t = TypeDeLaTable(i);
        if (t && t != sauf && UBaseDo::ComparerTexteAscii(t->NomType_, nom) == 0)
            return t;
    }
    return nullptr;
}

void ViderTypesBarres()
{
    InitialiserTypesBarres();
    // The lookup reads the global table at each call, so it remains valid when the table is freed
    // and created again.
    UO_Groupe::InstallerRechercheObjet(64, [](qint32 numero) -> TObjXQ* { return TrouverTypeBarre(numero); });
}

void AjouterTypeBarre(TTypeBarre* type)
{
    if (TypesBarres && type)
        TypesBarres->Add(type);
}

// Freezes the last type added, then looks for an earlier type with the same description. Returns
// the type to use from now on, or null for an empty table; callers must not keep the pointer they
// added.
TTypeBarre* FinaliserTypeBarre()
{
    if (!TypesBarres || TypesBarres->Count() == 0)
        return nullptr;
    const qint32 dernier = TypesBarres->Count() - 1;
    TTypeBarre* t = TypeDeLaTable(dernier);
    if (!t)
        return nullptr;
    t->FigerType();
    // A type that already has a number is kept even if it duplicates another one, since that
    // number may be used to refer to it.
    if (t->NumExOXQ != 0)
        return t;
    const QString description = t->TexteDescriptionType();
    for (qint32 i = 0; i < dernier; ++i) {
        TTypeBarre* autre = TypeDeLaTable(i);
        if (autre && autre->TexteDescriptionType() == description) {
            TypesBarres->SuppIx0(dernier);
            return autre;
        }
    }
    return t;
}

// Copies a catalogue profile's properties into a type. CodeAnaP is not touched and must be set
// before FigerType, which chooses its branch from it.
void CopierProfilDansType(TTypeBarre* type, const TProfile* profil)
{
    if (!type || !profil)
        return;
    type->typeGen = profil->typeGenP;
    type->CLtype = profil->CLtypeP;
    if (profil->typeGenP > 10)
        type->ClasseForcee14 = 4;
    type->UtiliserW = type->CLtype == 1;
    type->Section = profil->Se;
    type->Inertie = profil->Inr;
    type->Welas = profil->Wel;
    type->Wplas = profil->Wpl;
    type->YZs = profil->YZs;
    type->YZsc = profil->YZsc;
    type->Bs = profil->Bs;
    type->es = profil->es;
    type->Ht = profil->Ht;
    type->ea = profil->ea;
    type->h1 = profil->H1;
    type->RGirMax = profil->RGirMax;
    type->STy = profil->STy;
    type->STz = profil->STz;
    type->Fibres = profil->Fib;
    type->IEpro = profil->IEpro;
    // The type receives its own copy of the outline, or an empty one, so the profile and the type
    // can be destroyed independently.
    type->TraVecProOr.reset(profil->TV ? TTraVecPro::CreateCopy(profil->TV.get()) : new TTraVecPro);
    type->CATray = profil->raywf;
    type->SectionDeversante = type->CLtype <= 4 && type->h1 > 0;
    type->epmaxtype = std::max(type->es, type->ea);
}

// Keeps the numbers already given and fills the gaps: 0, 2, 0, 0 becomes 1, 2, 3, 4. It should run
// once on a filled table, because a second run would put the source's number in front of derived
// names again.
void NumeroterTypesBarres()
{
    if (!TypesBarres)
        return;
    const qint32 n = TypesBarres->Count();
    std::vector<qint32> pris;
    for (qint32 i = 0; i < n; ++i)
        if (TTypeBarre* t = TypeDeLaTable(i); t && t->NumExOXQ != 0)
            pris.push_back(t->NumExOXQ);
    // binary_search below needs the taken numbers in order.
    std::sort(pris.begin(), pris.end());
    qint32 libre = 1;
    for (qint32 i = 0; i < n; ++i) {
        TTypeBarre* t = TypeDeLaTable(i);
        if (!t || t->NumExOXQ != 0)
            continue;
        while (std::binary_search(pris.begin(), pris.end(), libre))
            ++libre;
        t->NumExOXQ = libre++;
    }
    // Names need a pass of their own: a derived type uses its source's number, which is certain
    // only when the first pass is over. With source T2, "*D0025" becomes "T2*D0025".
    for (qint32 i = 0; i < n; ++i) {
        TTypeBarre* t = TypeDeLaTable(i);
        if (!t)
            continue;
        if (t->TypeSource)
            t->SetNomType(t->TypeSource->RepType() + t->NomType_);
        if (t->NomType_.isEmpty())
            t->SetNomType(KQZR::StringUtils::StrSansBlancs(t->NomDuProfil(1)));
    }
    // Sorting is switched on only after the loops by index, once the numbers are final.
    TypesBarres->SetTableauTrie(true);
}

void FigerListeTypesBarres()
{
    TypesBarresTries.clear();
    if (!TypesBarres)
        return;
    const qint32 n = TypesBarres->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TTypeBarre* t = TypeDeLaTable(i))
            TypesBarresTries.push_back(t);
    std::stable_sort(TypesBarresTries.begin(), TypesBarresTries.end(),
                     [](const TTypeBarre* a, const TTypeBarre* b) { return a->NumExOXQ < b->NumExOXQ; });
    // CouleurOXQ becomes the type's zero-based rank in the sorted list. Types with equal numbers
    // keep their table order, so the ranks are reproducible.
    for (std::size_t k = 0; k < TypesBarresTries.size(); ++k)
        TypesBarresTries[k]->CouleurOXQ = qint32(k);
}

void CalculerPoidsTypesBarres()
{
    if (!TypesBarres)
        return;
    const qint32 n = TypesBarres->Count();
    // All totals are cleared before the test for elements, so a model without any shows zero
    // rather than old weights; it also keeps repeated calls from adding up.
    for (qint32 i = 0; i < n; ++i)
        if (TTypeBarre* t = TypeDeLaTable(i))
            t->PoidsDesBarres = 0;
    if (!UO_Elts::ElementsModele)
        return;
    const qint32 ne = UO_Elts::ElementsModele->Count();
    for (qint32 i = 0; i < ne; ++i)
        if (auto* b = dynamic_cast<TBarre*>(UO_Elts::ElementsModele->Objet(i)); b && b->TypeB())
            b->TypeB()->PoidsDesBarres += b->PoidsBarre();
}

void ListerTypesBarres(std::vector<std::pair<QString, TTypeBarre*>>& liste)
{
    liste.clear();
    if (!TypesBarres)
        return;
    const qint32 n = TypesBarres->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TTypeBarre* t = TypeDeLaTable(i))
            liste.emplace_back(t->RepType() + u':' + t->NomType_, t);
}

} // namespace UO_Type

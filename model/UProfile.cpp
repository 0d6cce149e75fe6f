/*
 * Converts section profiles to and from tab-separated text and computes the characteristics of
 * sections composed of several elements. ReadFromStr follows the layout of the given version; for
 * a composed profile, DecoderDescription parses one element per line, has each one load its
 * catalogue section and place its outline, then sums areas, centroids and inertias and moves the
 * result to the common centroid. An element mirrors, rotates and then shifts its shape, and its
 * characteristics follow the same sequence. Dimensions are in metres, while outlines use whole
 * millimetres.
 */
#include "model/UProfile.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UtilsGeom.h"
#include "model/UCarMeca.h"
#include "model/Ucarlam58.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KQZR::StringUtils;
using KQZR::Utils::Arrondi;
using KQZR::Utils::FloatToStr;
using KQZR::UtilsVect::TexteEnV2R;
using KQZR::UtilsVect::V2RenTexte;

namespace UProfile {

bool AfficherRectEnglobant = false;

} // namespace UProfile

namespace {

constexpr QLatin1String CRLF("\r\n");

// A reading that cannot go on (a field that cannot be read as it must).
struct EFinLecture
{
};

// Saturated at the 32-bit range (a NaN gives its bottom): a size read from a text may be any real.
qint32 Mm(double m)
{
    // Outline coordinates are integers in millimetres, so 0.2 m gives 200.
    return KQZR::Utils::Borne32(KQZR::Utils::ArrondiEntier(1000 * m));
}

// A packed 8-bit text field and back.
QString Empaqueter(const QString& texte)
{
    // The description contains tabs and line breaks of its own, which would be taken for
    // separators of the record if it were written unpacked.
    return QString::fromLatin1(CoderDecoder(TexteVersAnsi(texte), u'C'));
}

QString Depaqueter(const QString& champ)
{
    return AnsiVersTexte(CoderDecoder(TexteVersAnsi(champ), u'D'));
}

// The text without its trailing blanks and control characters.
QString RognerDroite(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 0x20)
        --n;
    return s.left(n);
}

void LireProprietes(TProfile& p, QString& s, const QString& vers)
{
    // Each read takes its field off the front of s, so the order of these statements is the file
    // format and must stay the same as in SaveToStr.
    p.Se.x = LireTabReel(s);
    p.Se.y = LireTabReel(s);
    p.Se.z = LireTabReel(s);
    p.Inr.x = LireTabReel(s);
    p.Inr.y = LireTabReel(s);
    p.Inr.z = LireTabReel(s);
    // Versions are compared as text, which works while they keep the same width. Older records
    // have no moduli, and reading these fields anyway would shift all the following ones.
    if (vers >= QLatin1String("V2.00")) {
        p.Wel.y = LireTabReel(s);
        p.Wel.z = LireTabReel(s);
        p.Wpl.y = LireTabReel(s);
        p.Wpl.z = LireTabReel(s);
    }
    for (double* v : {&p.Bs, &p.es, &p.Ht, &p.ea, &p.H1, &p.RGirMax, &p.STy, &p.STz})
        *v = LireTabReel(s);
    for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= 4; ++k)
            p.Fib(k, j) = LireTabReel(s);
    bool ok = false;
    // Later versions hold the outline in one packed field. Earlier ones have it inline: it is read
    // straight from s, and the remaining fields come from what is left.
    if (vers > QLatin1String("V2.02")) {
        QString contour = Depaqueter(LireTab(s));
        ok = p.TV->ReadFromStr(contour);
    } else {
        ok = p.TV->ReadFromStr(s);
    }
    if (!ok)
        throw EFinLecture();
    p.CLtypeP = quint8(LireTabEntier(s, 0));
    p.YZs.y = LireTabReel(s);
    p.YZs.z = LireTabReel(s);
    p.YZsc.y = LireTabReel(s);
    p.YZsc.z = LireTabReel(s);
    // Four zeros mean that no positions were stored, so they are taken from the rectangle around
    // the outline.
    if (p.YZs.y == 0 && p.YZs.z == 0 && p.YZsc.y == 0 && p.YZsc.z == 0)
        p.TV->RectangleEnglobant(p.YZs.y, p.YZs.z, p.YZsc.y, p.YZsc.z);
    p.raywf = LireTabReel(s);
    p.WplCistorsStV = LireTabReel(s);
    p.WCisTorsG = LireTabReel(s);
}

// Iy, Iz, Ay, Az and the shear areas of the checks turned into the axes of the profile, as a
// tensor without product term.
void TournerCarMeca(TCarMeca& cm, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double c2 = c * c, s2 = s * s;
    // The sum y + z is unchanged by the turn: at 45 degrees, 8 and 2 both become 5, and at 90
    // degrees the two values swap.
    const auto tourner = [c2, s2](double& y, double& z) {
        const double ny = y * c2 + z * s2;
        const double nz = y * s2 + z * c2;
        y = ny;
        z = nz;
    };
    tourner(cm.ISec.y, cm.ISec.z);
    tourner(cm.ASec.y, cm.ASec.z);
    tourner(cm.SecTy, cm.SecTz);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TProfile::TProfile() : TV(std::make_unique<TTraVecPro>()) {}

TProfile::~TProfile() = default;

TProfile* TProfile::CreateFromStr(const QString& S, const QString& vers)
{
    // The caller owns the object. It is returned even when the reading stopped early, with the
    // fields read up to that point.
    auto* p = new TProfile;
    p->ReadFromStr(S, vers);
    return p;
}

void TProfile::ReadFromStr(const QString& data, const QString& vers)
{
    QString s = data;
    try {
        NatifModele = LireTab(s).startsWith(u'*');
        QString nom = Rogner(LireTab(s)).left(32);
        // The name is trimmed and cut to 32 characters; an empty one becomes "sans_nom".
        NomProfile = nom.isEmpty() ? QStringLiteral("sans_nom") : nom;
        if (vers > QLatin1String("V2.01"))
            Commentaire = LireTab(s);
        if (vers > QLatin1String("V2.02")) {
            description = Depaqueter(LireTab(s));
            typeGenP = quint8(LireTabEntier(s, 0));
            // V2.03 stores non-zero family codes without the offset of 10, so 3 becomes 13. This
            // must come before the test for 13 below.
            if (vers == QLatin1String("V2.03") && typeGenP != 0)
                typeGenP = quint8(typeGenP + 10);
            // The elements are decoded first because DecoderDescription resets the
            // characteristics; the stored values read next then replace the computed ones.
            if (typeGenP == 13)
                DecoderDescription();
            LireProprietes(*this, s, vers);
        } else {
            // The attempt to read a delimited description may take text from s, so the copy is
            // needed to start again when there is none and the properties follow directly.
            const QString avant = s;
            QString bloc;
            LireDelimStr(s, true, bloc);
            description = bloc.replace(QStringLiteral("////"), CRLF);
            if (!description.isEmpty()) {
                DecoderDescription();
                typeGenP = 13;
            } else {
                s = avant;
                typeGenP = 11;
                LireProprietes(*this, s, vers);
            }
        }
    } catch (const EFinLecture&) {
    } catch (const Exception&) {
        // a malformed element or an unknown catalogue section ends the reading
    }
}

QString TProfile::SaveToStr() const
{
    QString r;
    const auto champ = [&r](const QString& v) {
        r += v;
        r += u'\t';
    };
    const auto reel = [&champ](double x) { champ(FloatToStr(x)); };
    // The first field carries the native mark as a leading "*"; on reading, just that mark is used
    // and the name comes from the second field.
    champ((NatifModele ? QStringLiteral("*") : QString()) + NomProfile.toLower());
    champ(NomProfile);
    champ(Commentaire);
    champ(Empaqueter(description));
    // Written as held, with the offset of 10 included, so the text must be read back under a
    // version above V2.03, where nothing is added.
    champ(QString::number(typeGenP));
    for (double x : {Se.x, Se.y, Se.z, Inr.x, Inr.y, Inr.z, Wel.y, Wel.z, Wpl.y, Wpl.z})
        reel(x);
    for (double x : {Bs, es, Ht, ea, H1, RGirMax, STy, STz})
        reel(x);
    for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= 4; ++k)
            reel(Fib(k, j));
    champ(Empaqueter(RognerDroite(TV ? TV->SaveToStr() : QString())));
    champ(QString::number(CLtypeP));
    for (double x : {YZs.y, YZs.z, YZsc.y, YZsc.z, raywf, WplCistorsStV, WCisTorsG})
        reel(x);
    return r;
}

void TProfile::CoderDescription()
{
    // Two header lines, "1" and the number of elements, come before the element lines;
    // DecoderDescription skips the first and reads the second.
    QString d = QStringLiteral("1") + CRLF + QString::number(Elts.size()) + CRLF;
    for (const auto& e : Elts)
        d += e->EltToStr() + CRLF;
    description = d;
}

void TProfile::DecoderDescription()
{
    QString d = description;
    StrExtraireLigne(d);
    qint32 n = LireLigneEntier(d, 0);
    // A text ending in CR LF yields an empty last item, which is removed so that it does not count
    // as an element.
    QStringList lignes = d.split(CRLF);
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    // The announced count is limited to the lines present: 5 announced with 3 lines gives 3, and a
    // negative count gives 0.
    n = std::clamp(n, 0, qint32(lignes.size()));

    Elts.clear();
    for (qint32 i = 0; i < n; ++i)
        Elts.push_back(std::make_unique<TEltProf>());
    Se = Inr = Wel = Wpl = TV3R();
    STy = STz = WplCistorsStV = WCisTorsG = 0;
    TV->Clear();
    double sA = 0, sAy = 0, sAz = 0;
    constexpr double grand = std::numeric_limits<double>::max();
    double ymin = grand, zmin = grand, ymax = -grand, zmax = -grand;

    for (qint32 i = 0; i < n; ++i) {
        TEltProf& e = *Elts[std::size_t(i)];
        e.StrToElt(lignes[i]);
        // Must run before the sums, which use the extents, the rotation matrix and the outline it
        // prepares.
        e.MettreAJour(false);
        TCarMeca c;
        TV2R cg;
        switch (e.TypeElt) {
        case 1:
            UCarMeca::CarMecaDepuisProfil(c, *e.ProfElt);
            e.YZcgElt = e.YZcgProf;
            // Mirroring reverses the offset of the centroid from the centre of the section's
            // rectangle, in step with the mirrored outline of MajTVP.
            if (e.SymZElt)
                e.YZcgElt.x = -e.YZcgElt.x;
            if (e.SymYElt)
                e.YZcgElt.y = -e.YZcgElt.y;
            cg = e.YZcgElt;
            break;
        case 2:
            UCarMeca::CarMecaRectangle(c, e.RectElt.x, e.RectElt.y, e.EpElt);
            break;
        case 3:
            if (e.RectElt.x != e.RectElt.y)
                UCarMeca::CarMecaEllipse(c, e.RectElt.x, e.RectElt.y, e.EpElt);
            else
                UCarMeca::CarMecaRond(c, e.RectElt.x, e.EpElt);
            break;
        default:
            break;
        }
        // Characteristics and centroid offset turn about the element's own origin, so this
        // precedes the addition of PosElt.
        if (e.AngleElt != 0) {
            TournerCarMeca(c, e.AngleElt);
            cg = UtilsGeom::AppliquerTRot2D(e.McbElt, cg);
        }
        ymin = std::min(ymin, e.yminE);
        ymax = std::max(ymax, e.ymaxE);
        zmin = std::min(zmin, e.zminE);
        zmax = std::max(zmax, e.zmaxE);
        const double A = c.ASec.x;
        const double yg = e.PosElt.x + cg.x, zg = e.PosElt.y + cg.y;
        sA += A;
        sAy += A * yg;
        sAz += A * zg;
        TV->AjoutTVP(e.TVelt.get());
        Se.x += A;
        Se.y += c.ASec.y;
        Se.z += c.ASec.z;
        Inr.x += c.ISec.x;
        // Parallel-axis transport to the origin of the description, since the common centroid is
        // not known until all elements are summed.
        Inr.y += c.ISec.y + zg * zg * A;
        Inr.z += c.ISec.z + yg * yg * A;
        Wel.x += c.Wel.x;
        Wpl.x += c.Wpl.x;
        STy += c.SecTy;
        STz += c.SecTz;
        WplCistorsStV += c.Wcistorsplt;
        WCisTorsG += c.Wcistorsw;
    }

    // Without area the centroid is undefined: an empty section about the origin.
    if (!(sA != 0)) {
        Se = Inr = Wel = Wpl = TV3R();
        STy = STz = WplCistorsStV = WCisTorsG = 0;
        Ht = Bs = 0;
        for (int k = 1; k <= 4; ++k)
            Fib(k, 1) = Fib(k, 2) = 0;
        YZs.y = YZs.z = YZsc.y = YZsc.z = 0;
        // The outline stays where the elements placed it, as there is no centroid to move it to.
        return;
    }
    const double yc = sAy / sA, zc = sAz / sA;
    // Brings the inertia back to the centroid. Two areas of 0.01 at z = 0 and 0.2 give a transport
    // sum of 0.0004; zc is 0.1, so 0.01 × 0.02 = 0.0002 is taken off and 0.0002 remains.
    Inr.y -= zc * zc * Se.x;
    Inr.z -= yc * yc * Se.x;
    ymin -= yc;
    ymax -= yc;
    zmin -= zc;
    zmax -= zc;
    // The modulus uses the farther fibre: with z from -0.1 to 0.3, vz is 0.3. A section without
    // extent gets 0 instead of a division by zero.
    const double vz = std::max(std::abs(zmin), std::abs(zmax));
    const double vy = std::max(std::abs(ymin), std::abs(ymax));
    Wel.y = vz != 0 ? Inr.y / vz : 0;
    Wel.z = vy != 0 ? Inr.z / vy : 0;
    // The elastic value is used for the plastic modulus, so no plastic reserve is counted for a
    // composed section.
    Wpl.y = Wel.y;
    Wpl.z = Wel.z;
    Ht = zmax - zmin;
    Bs = ymax - ymin;
    // The four fibres are corners of the enclosing rectangle, not necessarily points of the
    // material.
    const double fibres[4][2] = {{ymax, zmax}, {ymin, zmax}, {ymin, zmin}, {ymax, zmin}};
    for (int k = 1; k <= 4; ++k) {
        Fib(k, 1) = fibres[k - 1][0];
        Fib(k, 2) = fibres[k - 1][1];
    }
    YZs.y = ymin;
    YZs.z = zmin;
    YZsc.y = ymax;
    YZsc.z = zmax;
    // Puts the outline on the same centroidal origin as the fibres and positions, to the nearest
    // millimetre.
    TV->deplacement(Mm(-yc), Mm(-zc));
}

void TProfile::Assign(const TProfile* Pr)
{
    if (!Pr || Pr == this)
        return;
    // Elts and Commentaire keep what the target held; the copied description is what
    // DecoderDescription needs to rebuild the elements.
    NomProfile = Pr->NomProfile;
    typeGenP = Pr->typeGenP;
    CLtypeP = Pr->CLtypeP;
    Se = Pr->Se;
    Inr = Pr->Inr;
    Wel = Pr->Wel;
    Wpl = Pr->Wpl;
    YZs = Pr->YZs;
    YZsc = Pr->YZsc;
    Bs = Pr->Bs;
    es = Pr->es;
    Ht = Pr->Ht;
    ea = Pr->ea;
    H1 = Pr->H1;
    STy = Pr->STy;
    STz = Pr->STz;
    RGirMax = Pr->RGirMax;
    raywf = Pr->raywf;
    WplCistorsStV = Pr->WplCistorsStV;
    WCisTorsG = Pr->WCisTorsG;
    Fib = Pr->Fib;
    description = Pr->description;
    IEpro = Pr->IEpro;
    IncorporerAuModele = Pr->IncorporerAuModele;
    NatifModele = Pr->NatifModele;
    // The outline is duplicated, so neither profile depends on the lifetime of the other.
    TV.reset(Pr->TV ? TTraVecPro::CreateCopy(Pr->TV.get()) : new TTraVecPro);
}

// ---------------------------------------------------------------------------------------------

TEltProf::TEltProf() : TVprof(std::make_unique<TTraVecPro>()), TVelt(std::make_unique<TTraVecPro>()) {}

TEltProf::~TEltProf() = default;

QString TEltProf::EltToStr() const
{
    // Field order must match StrToElt. No tab is added after the two V2RenTexte pairs, unlike the
    // other fields, and a tab inside the comment or the name would shift the rest.
    return QString::number(TypeElt) + u'\t' + CommentElt + u'\t' + NomElt + u'\t' + V2RenTexte(RectElt) +
           FloatToStr(EpElt) + u'\t' + V2RenTexte(PosElt) + FloatToStr(AngleElt) + u'\t' +
           (SymZElt ? u'T' : u'F') + u'\t' + (SymYElt ? u'T' : u'F');
}

void TEltProf::StrToElt(const QString& S)
{
    QString s = S;
    TypeElt = LireTabEntier(s, 0);
    CommentElt = LireTab(s);
    NomElt = LireTab(s);
    RectElt = TexteEnV2R(s);
    EpElt = LireTabReel(s);
    PosElt = TexteEnV2R(s);
    AngleElt = LireTabReel(s);
    SymZElt = LireTabBool(s);
    SymYElt = LireTabBool(s);
    McbElt = UtilsGeom::MatRotation2D(AngleElt);
    if (TypeElt == 1)
        ChargerProfile();
}

void TEltProf::ChargerProfile()
{
    // The section is loaded once; changing NomElt afterwards has no effect while ProfElt is set.
    if (ProfElt)
        return;
    ProfElt = std::make_unique<TProfile>();
    // The selection must come first, because the calculation below receives no section name.
    Ucarlam58::SelectionnerLamine(NomElt, true);
    TProfile& p = *ProfElt;
    TTraVecPro* tv = p.TV.get();
    Ucarlam58::CalculerProfilLamineAxeZ(TypeProf, p.Se, p.Inr, p.Wel, p.Wpl, p.YZs, p.YZsc, p.Bs, p.es, p.Ht,
                                        p.ea, p.H1, p.STy, p.STz, p.RGirMax, p.raywf, p.Fib, tv);
    // The routine may hand back another outline than the one passed; the profile then takes
    // ownership of it and deletes its former one.
    if (tv != p.TV.get())
        p.TV.reset(tv);
    // the characteristics of the element follow its class
    p.CLtypeP = TypeProf;
    // The enclosing rectangle comes from the catalogue and replaces the size read from the text.
    RectElt = TV2R(p.Bs, p.Ht);
    TVprof.reset(TTraVecPro::CreateCopy(p.TV.get()));
    // From class 3 on, the centroid is off the middle of the width, so the outline is shifted to
    // centre its rectangle: Bs 0.1 and YZs.y 0.03 give 0.02, that is 20 mm. From class 5 on, the
    // height is treated alike.
    if (TypeProf >= 3) {
        YZcgProf.x = p.Bs / 2 - p.YZs.y;
        TVprof->deplacement(Mm(YZcgProf.x), 0);
    }
    if (TypeProf >= 5) {
        YZcgProf.y = p.Ht / 2 - p.YZs.z;
        TVprof->deplacement(0, Mm(YZcgProf.y));
    }
}

bool TEltProf::EltOK() const
{
    switch (TypeElt) {
    case 0:
        return false;
    case 1:
        return ProfElt != nullptr;
    case 2:
    case 3:
        return RectElt.x * RectElt.y != 0;
    default:
        return true;
    }
}

void TEltProf::MajTVP()
{
    switch (TypeElt) {
    case 1:
        // Starting again from the untouched catalogue outline keeps repeated updates from piling
        // up mirrors, turns and shifts.
        TVelt->Assign(TVprof.get());
        if (SymYElt || SymZElt)
            TVelt->ModifierParSymetrie(SymYElt, SymZElt);
        break;
    case 2:
    case 3:
        TVelt->CalculerTraVecProRecRond(TypeElt == 2 ? 1 : 2, Mm(RectElt.x), Mm(RectElt.y), Mm(EpElt), false);
        break;
    default:
        break;
    }
    // Rotation precedes the shift because it acts about the origin; the other order would swing
    // the element around the section's origin.
    if (AngleElt != 0)
        TVelt->rotation(McbElt);
    TVelt->deplacement(Mm(PosElt.x), Mm(PosElt.y));
}

void TEltProf::MettreAJour(bool eltsel)
{
    if (!EltOK())
        return;
    McbElt = UtilsGeom::MatRotation2D(AngleElt);
    const double b = RectElt.x / 2, h = RectElt.y / 2;
    const auto tourne = [this](double y, double z) {
        const TV2R p = UtilsGeom::AppliquerTRot2D(McbElt, TV2R(y, z));
        return TV2R(p.x + PosElt.x, p.y + PosElt.y);
    };
    // Corners run from (-b, -h) through (-b, h) and (b, h) to (b, -h), and each is followed in
    // Accroches by the middle of the side leading to the next. The modulo closes the loop, so the
    // eighth point lies between the last corner and the first.
    const TV2R c[4] = {tourne(-b, -h), tourne(-b, h), tourne(b, h), tourne(b, -h)};
    const auto milieu = [](const TV2R& p, const TV2R& q) { return TV2R((p.x + q.x) / 2, (p.y + q.y) / 2); };
    for (int k = 0; k < 4; ++k) {
        Accroches[2 * k] = c[k];
        Accroches[2 * k + 1] = milieu(c[k], c[(k + 1) % 4]);
    }
    constexpr double grand = std::numeric_limits<double>::max();
    yminE = zminE = grand;
    ymaxE = zmaxE = -grand;
    TraceRect = QStringLiteral("COULEUR\t") + (eltsel ? QStringLiteral("255") : QStringLiteral("0")) + CRLF;
    if (TypeElt >= 1 && TypeElt <= 3) {
        const bool tracer = TypeElt == 2 || UProfile::AfficherRectEnglobant;
        if (tracer)
            TraceRect += QStringLiteral("LIGNE") + CRLF;
        // The fifth pass repeats the first corner to close the drawn rectangle. Extents come from
        // the turned rectangle for round shapes too: a 0.2 m circle turned by 45 degrees gets
        // about ±0.141, not ±0.1.
        for (int k = 0; k <= 4; ++k) {
            const TV2R& p = c[k % 4];
            yminE = std::min(yminE, p.x);
            ymaxE = std::max(ymaxE, p.x);
            zminE = std::min(zminE, p.y);
            zmaxE = std::max(zmaxE, p.y);
            if (tracer)
                TraceRect += QString::asprintf("%.1f\t%.1f", p.x * 1000, p.y * 1000) + CRLF;
        }
    }
    // Rebuilds TVelt before its points are copied into the drawing text below.
    MajTVP();
    TraceRect += QStringLiteral("LIGNE") + CRLF;
    for (qint32 i = 0; i < TVelt->NbPtsTVP; ++i) {
        const TPtTraVecPro& p = TVelt->PtsTVP[std::size_t(i)];
        TraceRect += QString::number(p.Yp) + u'\t' + QString::number(p.Zp) + CRLF;
        // A raised pen ends the current polyline, so the next point starts a new one.
        if (p.penup != 0)
            TraceRect += QStringLiteral("LIGNE") + CRLF;
    }
}

double TEltProf::AccrocheY(qint32 pt) const
{
    // Points are numbered from 1 to 8, odd for corners and even for middles of sides; any other
    // number gives 0.
    return pt >= 1 && pt <= 8 ? Accroches[pt - 1].x : 0;
}

double TEltProf::AccrocheZ(qint32 pt) const
{
    return pt >= 1 && pt <= 8 ? Accroches[pt - 1].y : 0;
}

/*
 * Checks how a cross-section is built from text: tab-separated lines in several format versions,
 * and composite sections described element by element. ReadFromStr takes a line apart; for a
 * composite, the description is decoded into TEltProf elements, which load catalogue sections
 * where needed, and their sums give the properties and an outline moved onto the centroid.
 * SaveToStr and CoderDescription lead back to text, while Assign and CopierProfilDansType hand the
 * result on. Properties are in metres, outline points in millimetres.
 */
#include "TypesTest.h"

#include "ContoursTest.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "model/UTraVecPro.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cmath>
#include <memory>
#include <numbers>

using std::numbers::pi;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class ProfilTest : public TypesTest
{
protected:
    void TearDown() override
    {
        // The flag is global and one test sets it to true; resetting it here also covers a test
        // that stops early.
        UProfile::AfficherRectEnglobant = false;
        TypesTest::TearDown();
    }

    // A description of the given element lines.
    static QString Description(const QStringList& elements, qint32 nombre = -1)
    {
        // The first line is a fixed "1", the second the number of elements. A nombre of 0 or more
        // replaces the true count, to announce more elements than follow.
        QString d =
            QStringLiteral("1") + CRLF + QString::number(nombre < 0 ? elements.size() : nombre) + CRLF;
        for (const QString& e : elements)
            d += e + CRLF;
        return d;
    }

    // A rectangle element line: B, H, wall, position, angle.
    static QString Rect(double B, double H, double y, double z, double angle = 0, double ep = 0)
    {
        // Type 2 is the rectangle; comment and catalogue name stay empty and both flags are F.
        // Mind the order: ep is the last parameter but goes in straight after H, before the
        // position.
        return QStringLiteral("2\t\t\t%1\t%2\t%3\t%4\t%5\t%6\tF\tF")
            .arg(KQZR::Utils::FloatToStr(B), KQZR::Utils::FloatToStr(H), KQZR::Utils::FloatToStr(ep),
                 KQZR::Utils::FloatToStr(y), KQZR::Utils::FloatToStr(z), KQZR::Utils::FloatToStr(angle));
    }

    // Works without a full profile line: setting description and calling DecoderDescription is
    // enough to create the elements, sum them and place the outline.
    static std::unique_ptr<TProfile> Composite(const QStringList& elements)
    {
        auto p = std::make_unique<TProfile>();
        p->description = Description(elements);
        p->DecoderDescription();
        return p;
    }

    // Hands back the extent in metres: G and D are the lowest and highest y, B and H the lowest
    // and highest z.
    static void Bornes(const TTraVecPro& tv, double& G, double& B, double& D, double& H)
    {
        tv.RectangleEnglobant(G, B, D, H);
    }

    // The last field is closed by a tab too, as in the lines SaveToStr writes.
    static QString Champs(const QStringList& l) { return l.join(u'\t') + u'\t'; }
    // The coded description is a row of bytes; fromLatin1 makes one character of each, so none is
    // lost or merged on the way into the line.
    static QString Paquet(const QString& t)
    {
        return QString::fromLatin1(
            KQZR::StringUtils::CoderDecoder(KQZR::StringUtils::TexteVersAnsi(t), u'C'));
    }
};

} // namespace

TEST_F(ProfilTest, LignesV204RelueEtReecrite)
{
    QFile f(QStringLiteral(TRAMVIK_TEST_DIR "/profils_v204.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 2);

    TProfile simple;
    simple.ReadFromStr(lignes[0]);
    // Comparing the whole line fixes number format, field order and final tab at once; the checks
    // below then show that the values landed in the right members.
    EXPECT_EQ(simple.SaveToStr(), lignes[0]);
    EXPECT_TRUE(simple.NatifModele);
    EXPECT_EQ(simple.NomProfile, QStringLiteral("Profil_Essai"));
    EXPECT_EQ(simple.Commentaire, QStringLiteral("profil d'essai à ailes"));
    EXPECT_EQ(simple.typeGenP, 11);
    EXPECT_EQ(simple.Se.x, 0.00532);
    EXPECT_EQ(simple.Inr.x, 1.26e-7);
    EXPECT_EQ(simple.Wpl.z, 0.000125);
    EXPECT_EQ(simple.STz, 0.00213);
    EXPECT_EQ(simple.Fib(3, 2), -0.15);
    EXPECT_EQ(simple.CLtypeP, 255);
    EXPECT_EQ(simple.YZsc.z, 0.15);
    EXPECT_EQ(simple.WplCistorsStV, 0.0001);
    // The line has no field for this value, so a simple section, with no elements to sum, reads it
    // as 0.
    EXPECT_EQ(simple.Wel.x, 0);
    EXPECT_EQ(simple.Wpl.x, 0);
    EXPECT_EQ(simple.TV->NbPtsTVP, 5);
    EXPECT_TRUE(simple.Elts.empty());

    // A composite keeps its stored values, the element sums where nothing is stored.
    TProfile compose;
    compose.ReadFromStr(lignes[1]);
    EXPECT_EQ(compose.SaveToStr(), lignes[1]);
    EXPECT_EQ(compose.typeGenP, 13);
    ASSERT_EQ(compose.Elts.size(), 1u);
    EXPECT_EQ(compose.Elts[0]->CommentElt, QStringLiteral("plat é"));
    EXPECT_EQ(compose.Elts[0]->PosElt.x, 0.3);
    // With nothing stored for it, the element sum stays: 0.252 × 0.2 × 0.1² = 5.04e-4.
    EXPECT_NEAR(compose.Wel.x, 0.252 * 0.2 * 0.01, 1e-15);
    EXPECT_EQ(compose.WplCistorsStV, 0.000833333333333333);
    EXPECT_EQ(compose.TV->NbPtsTVP, 0);

    // Written from fields set here, read back and written again.
    TProfile p;
    p.NomProfile = QStringLiteral("Essai");
    p.Commentaire = QStringLiteral("é");
    p.typeGenP = 11;
    p.Se = TV3R(1.5e-3, 1.0 / 3, 2e-20);
    p.Inr = TV3R(7e-9, 1.23456789012345e-5, 4);
    // The two 99s, like Fib(7, 1) below, are set to show that they do not survive the round trip.
    p.Wel = TV3R(99, 2e-4, 3e-4);
    p.Wpl = TV3R(99, 5e-4, 6e-4);
    p.Bs = 0.1;
    p.H1 = 0.08;
    p.Fib(2, 1) = -0.05;
    p.Fib(7, 1) = 1;
    p.TV->CalculerTraVecProRecRond(1, 100, 200, 0, false);
    p.CLtypeP = 255;
    p.YZs = TV3R(0, -0.05, -0.1);
    p.YZsc = TV3R(0, 0.05, 0.1);
    p.raywf = 0.01;
    p.WCisTorsG = 3e-7;
    const QString l = p.SaveToStr();
    EXPECT_TRUE(l.endsWith(u'\t'));
    std::unique_ptr<TProfile> q(TProfile::CreateFromStr(l));
    // Rounding to 15 digits happens at the first writing; a second one changes nothing more.
    EXPECT_EQ(q->SaveToStr(), l);
    EXPECT_NEAR(q->Se.y, 1.0 / 3, 1e-15); // 15 significant digits
    // This number has exactly 15 digits, so it comes back unchanged, unlike 1/3 above.
    EXPECT_EQ(q->Inr.y, 1.23456789012345e-5);
    EXPECT_EQ(PointsDe(*q->TV), PointsDe(*p.TV));
    EXPECT_EQ(q->TV->NbEltsAbout, 1);
    // not in the line: Welx, Wplx, fibres 5 to 8
    EXPECT_EQ(q->Wel.x, 0);
    EXPECT_EQ(q->Fib(7, 1), 0);
    // The line opens with the name in lower case, followed by the name as given.
    EXPECT_TRUE(l.startsWith(QStringLiteral("essai\tEssai\té\t")));
}

TEST_F(ProfilTest, UnRectangleQuelQueSoitLAxeVertical)
{
    // The sums must not depend on which axis is vertical, so both settings have to give the same
    // numbers.
    for (qint32 axe : {0, 1}) {
        UGlobAnalyse::AxeVerticalZ = axe;
        auto p = Composite({Rect(0.2, 0.1, 0.3, 0.05)});
        EXPECT_DOUBLE_EQ(p->Se.x, 0.02) << axe;
        EXPECT_NEAR(p->Inr.y, 1.6667e-5, 1e-9) << axe;
        EXPECT_NEAR(p->Inr.z, 6.6667e-5, 1e-9) << axe;
        // Width 0.2 and height 0.1 give Iy = 0.2 × 0.1³ / 12 and Iz = 0.1 × 0.2³ / 12; the two
        // checks before use the same values rounded.
        EXPECT_NEAR(p->Inr.y, 0.2 * 0.001 / 12, 1e-17);
        EXPECT_NEAR(p->Inr.z, 0.1 * 0.008 / 12, 1e-17);
        EXPECT_NEAR(p->Ht, 0.1, 1e-15);
        EXPECT_NEAR(p->Bs, 0.2, 1e-15);
        // Inertia over the distance to the outermost fibre: 1.6667e-5 / 0.05 here and 6.6667e-5 /
        // 0.1 for z.
        EXPECT_NEAR(p->Wel.y, 3.3333e-4, 1e-8);
        EXPECT_NEAR(p->Wel.z, 6.6667e-4, 1e-8);
        EXPECT_EQ(p->Wpl.y, p->Wel.y);
        // Measured from the centroid: the element stands at (0.3, 0.05), yet the extent is ±0.1 by
        // ±0.05.
        EXPECT_NEAR(p->YZs.y, -0.1, 1e-15);
        EXPECT_NEAR(p->YZs.z, -0.05, 1e-15);
        EXPECT_NEAR(p->YZsc.y, 0.1, 1e-15);
        EXPECT_NEAR(p->YZsc.z, 0.05, 1e-15);
        // The corners run (+,+), (-,+), (-,-), (+,-). Fib counts from 1 and this table from 0.
        const double fib[4][2] = {{0.1, 0.05}, {-0.1, 0.05}, {-0.1, -0.05}, {0.1, -0.05}};
        for (int k = 1; k <= 4; ++k) {
            EXPECT_NEAR(p->Fib(k, 1), fib[k - 1][0], 1e-15);
            EXPECT_NEAR(p->Fib(k, 2), fib[k - 1][1], 1e-15);
        }
        // the element's outline at (300, 50) mm, moved back onto the centroid
        double G, B, D, H;
        Bornes(*p->TV, G, B, D, H);
        EXPECT_EQ(G, -0.1);
        EXPECT_EQ(B, -0.05);
        EXPECT_EQ(D, 0.1);
        EXPECT_EQ(H, 0.05);
        EXPECT_DOUBLE_EQ(p->Wel.x, 0.252 * 0.2 * 0.01);
    }
}

TEST_F(ProfilTest, TeEtQuartDeTour)
{
    // A T: flange 0.2 × 0.02 on a web 0.02 × 0.2, by the parallel-axis theorem.
    auto t = Composite({Rect(0.2, 0.02, 0, 0.21), Rect(0.02, 0.2, 0, 0.1)});
    // Both areas are 0.004, so the centroid lies midway between 0.21 and 0.1, at 0.155.
    const double zc = (0.004 * 0.21 + 0.004 * 0.1) / 0.008;
    // Own inertia plus area times squared distance, 0.055 for both parts: 1.333e-7 + 1.21e-5 +
    // 1.3333e-5 + 1.21e-5 = 3.767e-5.
    const double Iy =
        0.2 * 8e-6 / 12 + 0.004 * std::pow(0.21 - zc, 2) + 0.02 * 0.008 / 12 + 0.004 * std::pow(0.1 - zc, 2);
    EXPECT_NEAR(t->Inr.y, Iy, Iy * 1e-12);
    // Both parts are centred on y = 0, so Iz has no distance terms.
    EXPECT_NEAR(t->Inr.z, (0.02 * 0.008 + 0.2 * 8e-6) / 12, 1e-18);
    EXPECT_NEAR(t->YZsc.z, 0.22 - zc, 1e-15);
    EXPECT_NEAR(t->YZs.z, -zc, 1e-15);
    // The farther fibre governs: the foot of the web is 0.155 from the centroid, the top of the
    // flange only 0.22 - 0.155 = 0.065.
    EXPECT_NEAR(t->Wel.y, Iy / zc, Iy / zc * 1e-12);
    EXPECT_NEAR(t->Ht, 0.22, 1e-15);
    EXPECT_NEAR(t->Bs, 0.2, 1e-15);

    // A rectangle turned a quarter sums as the other one.
    auto tourne = Composite({Rect(0.2, 0.1, 0.1, 0.2, pi / 2)});
    auto droit = Composite({Rect(0.1, 0.2, 0.1, 0.2)});
    // The tolerance is relative to b, because areas and inertias are powers of ten apart. It
    // cannot be zero, since the cosine of pi / 2 is not exactly 0 in floating point; an expected
    // value of 0 would demand equality.
    const auto proche = [](double a, double b, const char* quoi) {
        EXPECT_NEAR(a, b, std::abs(b) * 1e-12) << quoi;
    };
    proche(tourne->Se.x, droit->Se.x, "A");
    proche(tourne->Se.y, droit->Se.y, "Ay");
    proche(tourne->Se.z, droit->Se.z, "Az");
    proche(tourne->Inr.y, droit->Inr.y, "Iy");
    proche(tourne->Inr.z, droit->Inr.z, "Iz");
    proche(tourne->Wel.y, droit->Wel.y, "Wely");
    proche(tourne->Wel.z, droit->Wel.z, "Welz");
    proche(tourne->STy, droit->STy, "STy");
    proche(tourne->Ht, droit->Ht, "Ht");
    proche(tourne->Bs, droit->Bs, "Bs");
    // The turned outline starts at another corner, so only the number of points is compared, and
    // the shape through its extent.
    EXPECT_EQ(PointsDe(*tourne->TV).size(), PointsDe(*droit->TV).size());
    double G, B, D, H;
    Bornes(*tourne->TV, G, B, D, H);
    EXPECT_DOUBLE_EQ(D - G, 0.1);
    EXPECT_DOUBLE_EQ(H - B, 0.2);

    // A catalogue element turned a quarter: its centroid offset turns with it.
    auto u = Composite({QStringLiteral("1\t\tUPE100\t0\t0\t0\t0\t0\t0\tF\tF")});
    auto uq = Composite({QStringLiteral("1\t\tUPE100\t0\t0\t0\t0\t0\t") + KQZR::Utils::FloatToStr(pi / 2) +
                         QStringLiteral("\tF\tF")});
    // A quarter turn swaps the axes: Iy of the turned section is Iz of the other.
    proche(uq->Inr.y, u->Inr.z, "Iy of the turned U");
    proche(uq->Inr.z, u->Inr.y, "Iz of the turned U");
    const TEltProf& e = *u->Elts[0];
    // With an offset of 0 the last check could not tell whether the offset was turned.
    EXPECT_NE(e.YZcgProf.x, 0);
    // unturned the centroid lies at YZcgProf from the rectangle's centre, turned at (0, y)
    proche(uq->YZs.z, -(e.RectElt.x / 2 + e.YZcgProf.x), "turned U: lowest fibre");
}

TEST_F(ProfilTest, ElementsDuCatalogue)
{
    // The sizes are 0 in the line of a catalogue element; RectElt is filled from the loaded
    // section instead.
    auto he = Composite({QStringLiteral("1\t\tHE100A\t0\t0\t0\t0.5\t0.2\t0\tF\tF")});
    const TEltProf& h = *he->Elts[0];
    EXPECT_EQ(h.TypeProf, 1);
    EXPECT_EQ(h.ProfElt->CLtypeP, 1);
    EXPECT_DOUBLE_EQ(h.RectElt.x, 0.1);
    EXPECT_DOUBLE_EQ(h.RectElt.y, 0.096);
    EXPECT_EQ(h.YZcgProf.x, 0);
    EXPECT_EQ(PointsDe(*h.TVprof), PointsDe(*h.ProfElt->TV));
    // 21.24 cm² and 349.2 cm4, in metres. The position (0.5, 0.2) plays no part, as inertias are
    // taken about the section's own centroid.
    EXPECT_NEAR(he->Se.x, 21.24e-4, 1e-12);
    EXPECT_NEAR(he->Inr.y, 349.2e-8, 1e-12);
    EXPECT_NEAR(he->Ht, 0.096, 1e-12);

    // A U is centred along Y only, an angle along both.
    for (const char* nom : {"UPE100", "L50x5"}) {
        auto p = Composite({QStringLiteral("1\t\t%1\t0\t0\t0\t0\t0\t0\tF\tF").arg(QString::fromLatin1(nom))});
        const TEltProf& e = *p->Elts[0];
        const bool corniere = e.TypeProf >= 5;
        EXPECT_EQ(corniere, QByteArray(nom).startsWith('L'));
        EXPECT_NE(e.YZcgProf.x, 0) << nom;
        EXPECT_EQ(e.YZcgProf.y != 0, corniere) << nom;
        double G, B, D, H;
        Bornes(*e.TVprof, G, B, D, H);
        // The outline is centred on its rectangle, so opposite bounds cancel out; 0.0011 allows
        // them to differ by 1 mm.
        EXPECT_NEAR(G + D, 0, 0.0011) << nom;
        EXPECT_NEAR(B + H, 0, 0.0011) << nom;
        // the element's centroid is the profile's: the outline comes back onto the section's own
        double g, b, dd, hh;
        Bornes(*p->TV, G, B, D, H);
        Bornes(*e.ProfElt->TV, g, b, dd, hh);
        EXPECT_NEAR(G, g, 0.0011) << nom;
        EXPECT_NEAR(B, b, 0.0011) << nom;
        EXPECT_NEAR(D, dd, 0.0011) << nom;
        EXPECT_NEAR(H, hh, 0.0011) << nom;
    }

    // Mirrored: SymZElt negates y, so the offset changes sign.
    auto m = Composite({QStringLiteral("1\t\tUPE100\t0\t0\t0\t0\t0\t0\tT\tF")});
    // YZcgProf belongs to the section as loaded, YZcgElt to the element after its symmetries, so
    // only the latter changes sign.
    EXPECT_EQ(m->Elts[0]->YZcgElt.x, -m->Elts[0]->YZcgProf.x);
}

TEST_F(ProfilTest, LecturesInterrompuesEtCasLimites)
{
    // An unknown catalogue section: the table's message, an empty section, once.
    TEltProf e;
    // A try block instead of EXPECT_THROW, because the message text is checked as well.
    try {
        e.StrToElt(QStringLiteral("1\t\tABC123\t0\t0\t0\t0\t0\t0\tF\tF"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("ABC123 : laminé inconnu"));
    }
    // The element can still be used after the exception: it holds an empty section, and a second
    // ChargerProfile stays silent.
    ASSERT_NE(e.ProfElt, nullptr);
    EXPECT_EQ(e.ProfElt->Se.x, 0);
    EXPECT_NO_THROW(e.ChargerProfile());
    EXPECT_TRUE(e.EltOK());
    EXPECT_THROW(e.StrToElt(QStringLiteral("2\tc\t\tabc\t0.1\t0\t0\t0\t0\tF\tF")), EConvertError);

    // In a line: the elements read so far, the rest of the line not read.
    const QString d =
        Description({Rect(0.2, 0.1, 0, 0), QStringLiteral("1\t\tABC123\t0\t0\t0\t0\t0\t0\tF\tF")});
    TProfile p;
    // The "5" after family 13 stands where the area is stored. The unknown section ends the
    // reading before it, with no exception reaching the caller, so the area is the 0.2 × 0.1 =
    // 0.02 of the first element.
    p.ReadFromStr(Champs({QStringLiteral("x"), QStringLiteral("X"), QString(), Paquet(d),
                          QStringLiteral("13"), QStringLiteral("5")}));
    // The failing element is kept too, with the type it had read before its name was refused.
    EXPECT_EQ(p.Elts.size(), 2u);
    EXPECT_DOUBLE_EQ(p.Se.x, 0.02);
    EXPECT_EQ(p.Elts[1]->TypeElt, 1);

    // More elements announced than there are lines; no element at all.
    auto peu = Composite({Rect(0.2, 0.1, 0, 0)});
    TProfile plus;
    // Five announced, one present: the reading ends with the text and not with the count.
    plus.description = Description({Rect(0.2, 0.1, 0, 0)}, 5);
    plus.DecoderDescription();
    EXPECT_EQ(plus.Elts.size(), 1u);
    EXPECT_EQ(plus.Se.x, peu->Se.x);
    // No element at all, then a rectangle of width 0: the total area is 0 both times, and the
    // properties must be exactly 0, not the NaN that dividing by it would give.
    for (const QStringList& elts : {QStringList(), QStringList{Rect(0, 0.1, 0.5, 0.5)}}) {
        auto vide = Composite(elts);
        for (double v :
             {vide->Se.x, vide->Inr.y, vide->Inr.z, vide->Wel.x, vide->Wel.y, vide->Wel.z, vide->Wpl.y,
              vide->Ht, vide->Bs, vide->Fib(1, 1), vide->YZs.y, vide->YZsc.z, vide->STy})
            EXPECT_EQ(v, 0);
    }
    // a rectangle without height is not drawn
    TEltProf r;
    r.StrToElt(Rect(0.2, 0, 0.1, 0.1));
    EXPECT_FALSE(r.EltOK());
    r.MettreAJour(true);
    EXPECT_TRUE(r.TraceRect.isEmpty());
    EXPECT_EQ(r.TVelt->NbPtsTVP, 0);

    // Names and flags.
    TProfile n;
    // Blanks are trimmed first, then the name is cut to 32 characters, 26 letters and "012345".
    // The line stops after the name, and the missing fields are accepted.
    n.ReadFromStr(QStringLiteral("a\t  abcdefghijklmnopqrstuvwxyz0123456789  \t"));
    EXPECT_EQ(n.NomProfile, QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
    n.ReadFromStr(QStringLiteral("a\t   \t"));
    EXPECT_EQ(n.NomProfile, QStringLiteral("sans_nom"));
    // Only a lone T is true, in either case and with blanks around it; the word "TRUE" is not.
    const std::pair<const char*, bool> drapeaux[] = {{"T", true},     {" t ", true}, {"F", false},
                                                     {"TRUE", false}, {"X", false},  {"", false}};
    for (const auto& [texte, vrai] : drapeaux) {
        TEltProf f;
        f.StrToElt(QStringLiteral("2\t\t\t0.1\t0.1\t0\t0\t0\t0\t%1\tF").arg(QString::fromLatin1(texte)));
        EXPECT_EQ(f.SymZElt, vrai) << texte;
    }
}

TEST_F(ProfilTest, VersionsAnciennes)
{
    // Five points in millimetres between two "V3" marks; the last repeats the first to close the
    // outline.
    const QString contour =
        QStringLiteral("V3\t50  25  O\t-50  25  O\t-50  -25  O\t50  -25  O\t50  25  N\tV3\t");
    // The order is Se, Inr, then Wel and Wpl without their x components, which makes Wpl.z the
    // tenth value, 7E-5.
    const QStringList proprietes = {
        QStringLiteral("0.005"), QStringLiteral("0.004"), QStringLiteral("0.003"), QStringLiteral("1E-8"),
        QStringLiteral("2E-6"),  QStringLiteral("3E-6"),  QStringLiteral("4E-5"),  QStringLiteral("5E-5"),
        QStringLiteral("6E-5"),  QStringLiteral("7E-5"),  QStringLiteral("0.1"),   QStringLiteral("0.01"),
        QStringLiteral("0.05"),  QStringLiteral("0.006"), QStringLiteral("0.04"),  QStringLiteral("0"),
        QStringLiteral("0.002"), QStringLiteral("0.001"), QStringLiteral("0.05"),  QStringLiteral("-0.05"),
        QStringLiteral("0"),     QStringLiteral("0"),     QStringLiteral("0.025"), QStringLiteral("0.025"),
        QStringLiteral("0"),     QStringLiteral("0")};
    // First the class, then the four positions left at 0, and WCisTorsG as the last value.
    const QStringList fin = {QStringLiteral("3"), QStringLiteral("0"),    QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("0"),    QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("0.004")};
    // V2.01: no comment, an empty description block, the properties and the outline in place.
    const QString v201 =
        Champs({QStringLiteral("p"), QStringLiteral("P")}) + Champs(proprietes) + contour + Champs(fin);
    TProfile a;
    a.ReadFromStr(v201, QStringLiteral("V2.01"));
    EXPECT_EQ(a.typeGenP, 11);
    EXPECT_EQ(a.Se.x, 0.005);
    EXPECT_EQ(a.Wpl.z, 7e-5);
    EXPECT_EQ(a.STz, 0.001);
    EXPECT_EQ(a.Fib(1, 1), 0.05);
    EXPECT_EQ(a.TV->NbPtsTVP, 5);
    EXPECT_EQ(a.CLtypeP, 3);
    // the four positions are 0: the outline's bounding rectangle
    EXPECT_EQ(a.YZs.y, -0.05);
    EXPECT_EQ(a.YZs.z, -0.025);
    EXPECT_EQ(a.YZsc.y, 0.05);
    EXPECT_EQ(a.YZsc.z, 0.025);
    EXPECT_EQ(a.raywf, 0);
    EXPECT_EQ(a.WCisTorsG, 0.004);

    // V2.02: a comment, then the description as a delimited block with "////" for line breaks.
    QString d = Description({Rect(0.2, 0.1, 0, 0)});
    // The line breaks have to be replaced before the text is wrapped as a delimited block.
    d.replace(CRLF, QStringLiteral("////"));
    // The properties after the block hold an area of 0.005, so the 0.02 checked below can only
    // come from the element.
    const QString v202 = Champs({QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("commentaire")}) +
                         KQZR::StringUtils::EcrireDelimStr(d, true) + Champs(proprietes);
    TProfile c;
    c.ReadFromStr(v202, QStringLiteral("V2.02"));
    EXPECT_EQ(c.Commentaire, QStringLiteral("commentaire"));
    EXPECT_EQ(c.typeGenP, 13);
    ASSERT_EQ(c.Elts.size(), 1u);
    EXPECT_DOUBLE_EQ(c.Se.x, 0.02); // the sums, no properties read

    // V2.03: the family raised by 10.
    for (const auto& [famille, attendue] : {std::pair{0, 0}, std::pair{1, 11}, std::pair{3, 13}}) {
        TProfile v;
        v.ReadFromStr(Champs({QStringLiteral("v"), QStringLiteral("V"), QString(),
                              Paquet(Description({Rect(0.2, 0.1, 0, 0)})), QString::number(famille)}),
                      QStringLiteral("V2.03"));
        // Family 0 is the exception: it stays 0, while 1 becomes 11 and 3 becomes 13.
        EXPECT_EQ(v.typeGenP, attendue) << famille;
        // All three lines carry the same description, but it is decoded only for the composite
        // family.
        EXPECT_EQ(v.Elts.size(), famille == 3 ? 1u : 0u) << famille;
    }
}

TEST_F(ProfilTest, ElementsEnTexteEtDessin)
{
    TEltProf e;
    e.TypeElt = 3;
    e.CommentElt = QStringLiteral("tube");
    e.RectElt = TV2R(0.1, 0.05);
    e.EpElt = 0.005;
    e.PosElt = TV2R(0.01, -0.02);
    e.AngleElt = 0.3;
    e.SymZElt = true;
    const QString l = e.EltToStr();
    EXPECT_EQ(l, QStringLiteral("3\ttube\t\t0.1\t0.05\t0.005\t0.01\t-0.02\t0.3\tT\tF"));
    TEltProf f;
    f.StrToElt(l);
    EXPECT_EQ(f.EltToStr(), l);
    // Reading the text also rebuilds the rotation matrix. The angle 0.3 survives the text
    // unchanged, so its sine can be compared exactly.
    EXPECT_EQ(f.McbElt(1, 2), std::sin(0.3));

    TProfile p;
    p.Elts.push_back(std::make_unique<TEltProf>());
    p.Elts[0]->StrToElt(l);
    p.Elts.push_back(std::make_unique<TEltProf>());
    p.Elts[1]->StrToElt(Rect(0.2, 0.1, 0.3, 0.05));
    // The way back from DecoderDescription: the text is rebuilt from the elements, including the
    // line with their number, here 2.
    p.CoderDescription();
    EXPECT_EQ(p.description, Description({l, Rect(0.2, 0.1, 0.3, 0.05)}));

    // Snap points, extent and the drawing script of a rectangle.
    TEltProf r;
    r.StrToElt(Rect(0.2, 0.1, 0.3, 0.05));
    r.MettreAJour(true);
    // The points run from the lower left corner up the left side and round, corners and mid-sides
    // in turn. Centre (0.3, 0.05) ± (0.1, 0.05) gives y from 0.2 to 0.4 and z from 0 to 0.1.
    const double y[8] = {0.2, 0.2, 0.2, 0.3, 0.4, 0.4, 0.4, 0.3};
    const double z[8] = {0, 0.05, 0.1, 0.1, 0.1, 0.05, 0, 0};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_NEAR(r.AccrocheY(k), y[k - 1], 1e-15) << k;
        EXPECT_NEAR(r.AccrocheZ(k), z[k - 1], 1e-15) << k;
    }
    EXPECT_NEAR(r.yminE, 0.2, 1e-15);
    EXPECT_NEAR(r.zmaxE, 0.1, 1e-15);
    // Script coordinates are millimetres: 0.2 m is written 200.0 in the first closed line and 200
    // in the second. The final LIGNE has no points; it ends the line before it.
    EXPECT_EQ(r.TraceRect,
              QStringLiteral("COULEUR\t255\r\nLIGNE\r\n200.0\t0.0\r\n200.0\t100.0\r\n400.0\t100.0\r\n"
                             "400.0\t0.0\r\n200.0\t0.0\r\nLIGNE\r\n400\t100\r\n200\t100\r\n200\t0\r\n"
                             "400\t0\r\n400\t100\r\nLIGNE\r\n"));
    // turned a quarter about its centre
    TEltProf q;
    q.StrToElt(Rect(0.2, 0.1, 0.3, 0.05, pi / 2));
    q.MettreAJour(false);
    // Point 1 lies at (-0.1, -0.05) from the centre; a quarter turn makes that (0.05, -0.1), so it
    // lands at (0.35, -0.05).
    EXPECT_NEAR(q.AccrocheY(1), 0.35, 1e-15);
    EXPECT_NEAR(q.AccrocheZ(1), -0.05, 1e-15);
    EXPECT_EQ(PointsDe(*q.TVelt), (Points{{250, 150}, {250, -50}, {350, -50}, {350, 150}, {250, 150}}));

    // A circle: its bounding rectangle only when asked.
    TEltProf c;
    c.StrToElt(QStringLiteral("3\t\t\t0.1\t0.1\t0\t0\t0\t0\tF\tF"));
    c.MettreAJour(false);
    EXPECT_EQ(c.TraceRect.count(QStringLiteral("LIGNE")), 2); // the circle and its lift
    UProfile::AfficherRectEnglobant = true;
    c.MettreAJour(false);
    // Three and not five: an update builds the script anew instead of adding to it.
    EXPECT_EQ(c.TraceRect.count(QStringLiteral("LIGNE")), 3);
}

TEST_F(ProfilTest, CopiesEtTypes)
{
    auto p = Composite({QStringLiteral("1\t\tHE100A\t0\t0\t0\t0\t0\t0\tF\tF")});
    p->NomProfile = QStringLiteral("HEA");
    p->Commentaire = QStringLiteral("note");
    p->typeGenP = 13;
    p->CLtypeP = 1;
    p->es = 0.008;
    p->ea = 0.005;
    p->H1 = 0.056;
    p->raywf = 0.012;
    p->IEpro = 2;
    TProfile c;
    // Assign takes over the name, the description text, the values and the outline, but neither
    // the comment nor the decoded elements; those would have to be decoded again from the
    // description.
    c.Assign(p.get());
    EXPECT_EQ(c.NomProfile, QStringLiteral("HEA"));
    EXPECT_TRUE(c.Commentaire.isEmpty());
    EXPECT_TRUE(c.Elts.empty());
    EXPECT_EQ(c.description, p->description);
    EXPECT_EQ(c.Inr.y, p->Inr.y);
    // Each profile owns its outline through a smart pointer, so a shared address would be freed
    // twice.
    ASSERT_NE(c.TV.get(), p->TV.get());
    EXPECT_EQ(PointsDe(*c.TV), PointsDe(*p->TV));

    TTypeBarre* t = NouveauType(4);
    UO_Type::CopierProfilDansType(t, p.get());
    EXPECT_EQ(t->typeGen, 13);
    EXPECT_EQ(t->ClasseForcee14, 4);
    EXPECT_TRUE(t->UtiliserW);
    EXPECT_TRUE(t->SectionDeversante);
    // The larger of es = 0.008 and ea = 0.005.
    EXPECT_EQ(t->epmaxtype, 0.008);
    EXPECT_EQ(t->CATray, 0.012);
    EXPECT_EQ(t->IEpro, 2);
    EXPECT_EQ(t->Inertie.y, p->Inr.y);
    EXPECT_EQ(t->h1, 0.056);
    ASSERT_NE(t->TraVecProOr.get(), p->TV.get());
    EXPECT_EQ(PointsDe(*t->TraVecProOr), PointsDe(*p->TV));
    p->CLtypeP = 5;
    p->typeGenP = 0;
    // A second copy into the same type must also clear what the first one set: with class 5 and
    // family 0 both flags go back to false.
    UO_Type::CopierProfilDansType(t, p.get());
    EXPECT_FALSE(t->SectionDeversante);
    EXPECT_FALSE(t->UtiliserW);
}

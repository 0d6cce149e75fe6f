// The shipped examples: solved by the program run as a process (exit 0, the page's path
// last), and their displacements and reactions, from an in-process run of the same text, against
// closed forms worked here. The examples take shear deformation into account (their types give
// shear areas): the closed forms include it.
#include "FichiersTexte.h"
#include "engine/EtudeTexteTest.h"

#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_ElFi.h"
#include "model/UO_Materiau.h"
#include "model/UParams.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double E = 2.1e11, G = 8.1e10;

class Exemples : public EtudeTexteTest
{
protected:
    static QString Source(const char* nom) { return QStringLiteral(TRAMVIK_EXAMPLES_DIR "/") + nom + ".tvk"; }

    static QStringList Lignes(const char* nom) { return LignesFichier(Source(nom)); }

    void ResoudreExemple(const char* nom)
    {
        ASSERT_TRUE(Resoudre(Lignes(nom)))
            << Messages.join('\n').toStdString() << Boites.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('E').isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('C').isEmpty()) << Messages.join('\n').toStdString();
    }
};

// Timoshenko bending stiffness terms of a member: 12, 6L, (4+φ)L², (2-φ)L² over (1+φ)L³/EI.
struct TRaideur
{
    double tt, tr, rr, rr2;
};
TRaideur Raideur(double EI, double GA, double L)
{
    const double phi = 12 * EI / (GA * L * L), k = EI / ((1 + phi) * L * L * L);
    return {12 * k, 6 * L * k, (4 + phi) * L * L * k, (2 - phi) * L * L * k};
}

} // namespace

TEST_F(Exemples, SolveHeadlessAsAProcess)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const char* nom : {"portique", "poutre-continue", "cadre-3d", "dalle-dkt", "dalle-maillee",
                            "plancher-paroi", "plan-de-chargement", "paroi-lineaire"}) {
        SCOPED_TRACE(nom);
        const QString etude = dossier.filePath(QString::fromUtf8(nom) + ".tvk");
        ASSERT_TRUE(QFile::copy(Source(nom), etude));
        QProcess p;
        p.start(QStringLiteral(TRAMVIK_EXE), {"--batch", etude});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
        const QString erreur = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << erreur.toStdString();
        EXPECT_TRUE(sortie.contains("*** fin de la résolution ***")) << sortie.toStdString();
        const QStringList lignes = sortie.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty());
        EXPECT_EQ(lignes.last().trimmed(), dossier.filePath(QString::fromUtf8(nom) + ".html"));

        // The page as a calculation note: the study's title, the date, the version, the path and,
        // for a combination, its factors (the page is in Windows-1252).
        QFile source(Source(nom)), page(dossier.filePath(QString::fromUtf8(nom) + ".html"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch titre =
            QRegularExpression("^TITRE (.*)$", QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(source.readAll()).remove('\r'));
        ASSERT_TRUE(titre.hasMatch());
        const QString html = QString::fromLatin1(page.readAll());
        const QString t = titre.captured(1).trimmed().toHtmlEscaped().replace("&quot;", "\"");
        EXPECT_TRUE(html.contains("<title>" + t + "</title>")) << t.toStdString();
        EXPECT_TRUE(html.contains("<h1>" + t + "</h1>")) << t.toStdString();
        EXPECT_TRUE(
            html.contains(QRegularExpression("Calcul du \\d\\d/\\d\\d/\\d{4} \\S+ \\d\\d:\\d\\d:\\d\\d")));
        EXPECT_TRUE(html.contains("Tramvik61 6.1"));
        EXPECT_TRUE(html.contains(etude.toHtmlEscaped()));
        if (QByteArray(nom) == "portique") {
            EXPECT_TRUE(html.contains(QString::fromUtf8("1.35 × 1 + 1.5 × 2")));
        }
    }
}

// Portal fixed at both feet (h = 4, L = 6, an IPE 300's inertia, areas of 100 m²), 50000 daN at
// the head: the sway by
// slope-deflection (shear-corrected member stiffnesses, rigid members axially), unknowns the sway
// and the two head rotations.
TEST_F(Exemples, PortalSwayBySlopeDeflection)
{
    ResoudreExemple("portique");
    if (HasFatalFailure())
        return;
    constexpr double h = 4, L = 6, I = 8356e-8, Az = 100, H = 500000;
    const TRaideur c = Raideur(E * I, G * Az, h), b = Raideur(E * I, G * Az, L);
    // Rows: sway, RY of node 2, RY of node 3. The columns' top rotation is RY (du/dz), the
    // beam's end rotations are -RY at both ends: their signs cancel in its terms.
    const std::array<std::array<double, 3>, 3> K = {
        {{2 * c.tt, -c.tr, -c.tr}, {-c.tr, c.rr + b.rr, b.rr2}, {-c.tr, b.rr2, c.rr + b.rr}}};
    // By symmetry of the two head rotations (θ2 = θ3 = θ): 2·tt·Δ - 2·tr·θ = H and
    // -tr·Δ + (rr + rr_b + rr2_b)·θ = 0.
    const double a = K[1][1] + K[1][2];
    const double sway = H / (K[0][0] - 2 * c.tr * c.tr / a);
    const double theta = c.tr * sway / a;
    // The form leaves the axial strains out: the beam's shortening under about H/2 parts the two
    // heads by (H/2)L/EA, and the columns' lengthening and shortening add a few per mille.
    constexpr double A = 100;
    const double moyenne = (Dep(2, 1, 2) + Dep(3, 1, 2)) / 2;
    EXPECT_TRUE(ProcheRel(moyenne, sway, 3e-3));
    EXPECT_TRUE(ProcheRel(Dep(2, 1, 2) - Dep(3, 1, 2), H / 2 * L / (E * A), 5e-2));
    EXPECT_TRUE(ProcheRel(Dep(2, 5, 2), theta, 2e-2));
    EXPECT_TRUE(ProcheRel(Reac(1, 1, 2) + Reac(4, 1, 2), -H, 1e-9));
    // The combination 3 = 1.35 × case 1 + 1.5 × case 2.
    EXPECT_NEAR(Dep(2, 1, 3), 1.35 * Dep(2, 1, 1) + 1.5 * Dep(2, 1, 2), 1e-12);
}

// Two spans of 5 m under 2000 daN/m: by symmetry each span is propped at its end and fixed over
// the middle support; with shear, R = qL(1/8 + φ/2)/(1/3 + φ), φ = EI/(G·Az·L²) (3qL/8 without),
// and the middle support takes 2qL - 2R (5qL/4 without).
TEST_F(Exemples, ContinuousBeamReactions)
{
    ResoudreExemple("poutre-continue");
    if (HasFatalFailure())
        return;
    constexpr double L = 5, q = 20000, I = 8356e-8, Az = 100;
    const double phi = E * I / (G * Az * L * L);
    const double R = q * L * (1.0 / 8 + phi / 2) / (1.0 / 3 + phi);
    EXPECT_TRUE(ProcheRel(Reac(1, 3), R, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(3, 3), R, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 3), 2 * q * L - 2 * R, 1e-9));
    // Within a few per mille of the shear-free 3qL/8 and 5qL/4.
    EXPECT_TRUE(ProcheRel(Reac(1, 3), 3 * q * L / 8, 1e-2));
    EXPECT_TRUE(ProcheRel(Reac(2, 3), 5 * q * L / 4, 1e-2));
    EXPECT_NEAR(Dep(2, 5), 0.0, 1e-15);
}

// L-frame in space: arm a = 3 along X fixed at node 1, arm b = 2 along Y, 2000 daN down at the tip:
// P(a³+b³)/3EI + P·a·b²/(G·It), plus the shear of both arms P(a+b)/(G·Az).
TEST_F(Exemples, LFrameTipDeflection)
{
    ResoudreExemple("cadre-3d");
    if (HasFatalFailure())
        return;
    constexpr double a = 3, b = 2, P = 20000, I = 1e-5, It = 2e-5, As = 100;
    const double f =
        P * (a * a * a + b * b * b) / (3 * E * I) + P * a * b * b / (G * It) + P * (a + b) / (G * As);
    EXPECT_TRUE(ProcheRel(Dep(3, 3), -f, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(1, 3), P, 1e-9));
    EXPECT_TRUE(ProcheRel(std::abs(Reac(1, 4)), P * b, 1e-9));
    EXPECT_TRUE(ProcheRel(std::abs(Reac(1, 5)), P * a, 1e-9));
}

// The steel beam: an IPE 300 in S235 over 6 m under a uniform moment M = 50 kN·m (G), checked by
// Eurocode 3 under the MAXI combinations: its sheet on the batch page shows class 1, (6.61) at
// 1.35 M / (χLT Wpl fy / γM1) and the bending criterion at (1.35 M / Mc,Rd)², χLT of the
// Eurocode's option (rolled I, h/b ≤ 2: curve b, λLT,0 0.4, β 0.75).
TEST_F(Exemples, PoutreAcierVerifieeSurLaPage)
{
    Uversec::ProcTemporiser = [](int) {
        if (Uversec::ThreadVersec)
            Uversec::ThreadVersec->wait(50);
    };
    UGlobAnalyse::CheminCatalogueMateriaux = QStringLiteral(TRAMVIK_DATA_DIR "/MATERIAUX.CATMAT");
    ResoudreExemple("poutre-acier");
    if (HasFatalFailure())
        return;
    const TCarMeca* cm = Barre(1)->TypeB()->CarMecaSec(0);
    const TMateriau* mat = Barre(1)->matE;
    const double fy = 235e6, Wpl = cm->Wpl.y, E = mat->ModuleE, G = mat->ModuleG, L = 6;
    const double Iz = cm->ISec.z, It = cm->ISec.x, Iw = cm->InerSector;
    const double Mcr =
        M_PI * M_PI * E * Iz / (L * L) * std::sqrt(Iw / Iz + L * L * G * It / (M_PI * M_PI * E * Iz));
    const double l2 = Wpl * fy / Mcr, l = std::sqrt(l2);
    const double phi = 0.5 * (1 + 0.34 * (l - 0.4) + 0.75 * l2);
    const double chi = std::min(1 / (phi + std::sqrt(phi * phi - 0.75 * l2)), 1 / l2);
    const double M = 1.35 * 50e3;
    const QString t61 = QString::asprintf("%3.0f", 100 * M / (chi * Wpl * fy));
    const QString tM = QString::asprintf("%3.0f", 100 * std::pow(M / (Wpl * fy), 2));
    UGlobAnalyse::CheminCatalogueMateriaux.clear();

    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString etude = dossier.filePath("poutre-acier.tvk");
    ASSERT_TRUE(QFile::copy(Source("poutre-acier"), etude));
    QProcess p;
    p.start(QStringLiteral(TRAMVIK_EXE), {"--batch", etude});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(dossier.filePath("poutre-acier.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString page = QString::fromLatin1(f.readAll());
    page.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    page.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    EXPECT_TRUE(page.contains(QStringLiteral("section (classe 1) :"))) << page.toStdString();
    EXPECT_TRUE(page.contains(t61 + QStringLiteral(" % - Crit\u00e8re : 6.3.3-6.61 (instab My)")))
        << t61.toStdString();
    EXPECT_TRUE(page.contains(tM + QStringLiteral(" % - Crit\u00e8re : 6.2.9 - 6.2.10 (moment)")))
        << tM.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("My= 67.50 kN.m")));
}

// Simply supported square plate a = 2, t = 0.02, ν from the material, 500 daN/m² on 8 × 8 cells
// of DKT18: the reactions carry qa², the centre deflection is within 2% of the double sine
// series, and the upper faces of the elements around the centre are compressed (positive).
TEST_F(Exemples, PlateCentreDeflection)
{
    ResoudreExemple("dalle-dkt");
    if (HasFatalFailure())
        return;
    constexpr double a = 2, t = 0.02, q = 5000, Gm = 80769.2307692e6;
    const double nu = E / (2 * Gm) - 1, D = E * t * t * t / (12 * (1 - nu * nu));
    double s = 0;
    for (int m = 1; m < 400; m += 2)
        for (int n = 1; n < 400; n += 2) {
            const double d = double(m * m + n * n);
            s += (((m + n) / 2 - 1) % 2 == 0 ? 1.0 : -1.0) / (double(m) * n * d * d);
        }
    const double w = 16 * q * a * a * a * a / (std::pow(M_PI, 6) * D) * s;
    EXPECT_NEAR(-Dep(41, 3), w, 0.02 * w);
    double r = 0;
    for (qint32 n = 1; n <= 81; ++n)
        r += Reac(n, 3);
    EXPECT_TRUE(ProcheRel(r, q * a * a, 1e-9));
    // The six triangles around node 41 (cells 28 and 37 whole, one of 29 and 36).
    for (qint32 n : {55, 56, 58, 71, 73, 74}) {
        auto* e = dynamic_cast<TElFi*>(UEltsGlb::TrouverElement(n));
        ASSERT_NE(e, nullptr) << n;
        EXPECT_GT(e->ExtraireContrainte(1, 1, 0, Cas(1)), 0) << n;
        EXPECT_GT(e->ExtraireContrainte(1, 2, 0, Cas(1)), 0) << n;
    }
}

// The meshed plate (a = 2, t = 0.02, 500 daN/m² on 16 × 16 cells of CONTOUR and REGLER) on the
// page of the batch program: the resultants of the loads (A) and of the reactions (R) at the
// origin are ∓qa² along Z and its moments about the centre (a/2, a/2); the largest deflection,
// at three decimals, is the series' centre deflection to the last digit.
TEST_F(Exemples, MeshedPlateOnThePage)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString etude = dossier.filePath("dalle-maillee.tvk");
    ASSERT_TRUE(QFile::copy(Source("dalle-maillee"), etude));
    QProcess p;
    p.start(QStringLiteral(TRAMVIK_EXE), {"--batch", etude});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(dossier.filePath("dalle-maillee.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(f.readAll());
    const auto rangees = [&page](const QString& titre) {
        QList<QStringList> r;
        const qsizetype debut = page.indexOf(titre);
        if (debut < 0)
            return r;
        const QString table = page.mid(debut, page.indexOf(QStringLiteral("</TABLE>"), debut) - debut);
        static const QRegularExpression rangee(QStringLiteral("<TR[^>]*>(.*?)</TR>"),
                                               QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression cellule(QStringLiteral("<TD[^>]*>(.*?)</TD>"),
                                                QRegularExpression::DotMatchesEverythingOption);
        for (auto it = rangee.globalMatch(table); it.hasNext();) {
            QStringList c;
            const QString contenu = it.next().captured(1);
            for (auto k = cellule.globalMatch(contenu); k.hasNext();)
                c << k.next().captured(1).replace(QStringLiteral("&nbsp;"), QString()).trimmed();
            if (c.size() >= 6)
                r << c;
        }
        return r;
    };
    constexpr double a = 2, q = 500, t = 0.02, Gm = 80769.2307692e6;
    const double P = q * a * a;
    const QList<QStringList> resultantes = rangees(QStringLiteral("résultantes des charges (A)"));
    ASSERT_EQ(resultantes.size(), 2) << page.toStdString();
    for (const QStringList& c : resultantes) {
        ASSERT_EQ(c.size(), 9);
        const double s = c[2] == "A" ? 1 : -1;
        EXPECT_TRUE(c[2] == "A" || c[2] == "R") << c[2].toStdString();
        const double attendu[6] = {0, 0, -s * P, -s * P * a / 2, s * P * a / 2, 0};
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(AuDernierChiffre(c[3 + k], attendu[k])) << c[2].toStdString() << " " << k;
    }
    const double nu = E / (2 * Gm) - 1, D = E * t * t * t / (12 * (1 - nu * nu));
    // The double sine series at the centre: 0.00406235 qa⁴/D; q in N/m².
    const double w = 0.00406235 * q * 10 * a * a * a * a / D;
    QString plusGrande;
    for (const QStringList& c : rangees(QStringLiteral("Déplacements des noeuds")))
        if (bool ok = false; c[5].toDouble(&ok) < plusGrande.toDouble() && ok)
            plusGrande = c[5];
    ASSERT_FALSE(plusGrande.isEmpty());
    EXPECT_TRUE(AuDernierChiffre(plusGrande, -w));
}

// The wall examples: the floor on four beams (250·1·L/2 at the edge beams' ends, 250·2·L/2 at the
// inner ones, 250·2·L²/8 at their mid-span), the load plane over two bays (the same with 3 m
// bays), and the linear wall gathered at its distribution points (qL/2 at each end; at mid-span
// qL/2·3 less the gathered loads' moments). Values in N and N·m.
TEST_F(Exemples, WallExamples)
{
    const auto moment = [](qint32 barre) { return std::hypot(Eff(barre, 1, 5), Eff(barre, 1, 6)); };
    ResoudreExemple("plancher-paroi");
    if (HasFatalFailure())
        return;
    constexpr double L = 6, p = 2500;
    for (qint32 n : {1, 2, 7, 8})
        EXPECT_TRUE(ProcheRel(Reac(n, 3), p * 1 * L / 2, 1e-9)) << n;
    for (qint32 n : {3, 4, 5, 6})
        EXPECT_TRUE(ProcheRel(Reac(n, 3), p * 2 * L / 2, 1e-9)) << n;
    EXPECT_TRUE(ProcheRel(moment(2), p * 2 * L * L / 8, 1e-9));
    EXPECT_TRUE(ProcheRel(moment(3), p * 2 * L * L / 8, 1e-9));

    ResoudreExemple("plan-de-chargement");
    if (HasFatalFailure())
        return;
    for (qint32 n : {1, 2, 5, 6})
        EXPECT_TRUE(ProcheRel(Reac(n, 3), p * 1.5 * L / 2, 1e-9)) << n;
    EXPECT_TRUE(ProcheRel(Reac(3, 3), p * 3 * L / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(moment(2), p * 3 * L * L / 8, 1e-9));

    ResoudreExemple("paroi-lineaire");
    if (HasFatalFailure())
        return;
    constexpr double q = 3000, P1 = q * (0.01 + 1.99 / 2), P2 = q * (1.99 / 2 + 1);
    EXPECT_TRUE(ProcheRel(Reac(1, 3), q * L / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(Reac(2, 3), q * L / 2, 1e-9));
    EXPECT_TRUE(ProcheRel(moment(1), q * L / 2 * 3 - P1 * 2.99 - P2 * 1, 1e-9));
}

// The French and the other Eurocode checks of five examples, on the pages the program writes as a
// process: an E24 column under CM66, a CB71 timber beam with lateral-torsional buckling, a C24
// column under Eurocode 5, a masonry pier under Eurocode 6 and a welded aluminium I beam under
// Eurocode 9. Each sheet's governing ratio is worked here from the code's formulas on the section
// values of an in-process run of the same text.
TEST_F(Exemples, VerificationsDesAutresReglementsSurLaPage)
{
    Uversec::ProcTemporiser = [](int) {
        if (Uversec::ThreadVersec)
            Uversec::ThreadVersec->wait(50);
    };
    UGlobAnalyse::CheminCatalogueMateriaux = QStringLiteral(TRAMVIK_DATA_DIR "/MATERIAUX.CATMAT");
    const auto f = [](const char* format, auto... v) { return QString::asprintf(format, v...); };
    const QString critere = QStringLiteral(" % - crit\u00e8re : ");
    std::vector<std::pair<const char*, QStringList>> attendus;

    ResoudreExemple("poteau-cm66");
    if (HasFatalFailure())
        return;
    {
        const TBarre* b = Barre(1);
        const TCarMeca* cm = b->TypeB()->CarMecaSec(0);
        const auto* m = dynamic_cast<const TMateriauFR*>(b->matE);
        ASSERT_NE(m, nullptr);
        const double sN = 1.33 * 200e3 / cm->ASec.x;
        double K1 = 0;
        for (const double l : {b->LfY / cm->Rgir.z, b->LfZ / cm->Rgir.y}) {
            const double mu = M_PI * M_PI * m->ModuleE / (l * l * sN);
            K1 = std::max(K1, (mu - 1) / (mu - 1.3));
        }
        const double tN = 100 * sN / m->SigmaELU[1];
        attendus.push_back(
            {"poteau-cm66", {f("k1 = %.2f", K1), f("%.0f x %.2f = %.0f %%", tN, K1, tN * K1)}});
    }
    ResoudreExemple("poutre-cb71");
    if (HasFatalFailure())
        return;
    {
        const TBarre* b = Barre(1);
        const TCarMeca* cm = b->TypeB()->CarMecaSec(0);
        const auto* m = dynamic_cast<const TMateriauFR*>(b->matE);
        ASSERT_NE(m, nullptr);
        const double sd = std::sqrt(m->ModuleE * m->ModuleG) * 3.1415 * b->CoefC * cm->RatioDevRect1 /
                          b->Ldev * std::sqrt(1 - 0.63 * cm->RatioDevRect2);
        ASSERT_LT(sd / 3, m->SigmaELS[0]);
        const double KD = m->SigmaELS[0] / (sd / 3);
        const double tM = 100 * 3000 / cm->Wel.y / m->SigmaELS[0]; // service combination 1 G
        attendus.push_back(
            {"poutre-cb71", {f("KD = %.2f", KD), f("(0 + %.0f x %.3f) = %.0f %%", tM, KD, tM * KD)}});
    }
    ResoudreExemple("poteau-c24");
    if (HasFatalFailure())
        return;
    {
        const TBarre* b = Barre(1);
        const TCarMeca* cm = b->TypeB()->CarMecaSec(0);
        const auto* m = dynamic_cast<const TMateriauEC5*>(b->matE);
        ASSERT_NE(m, nullptr);
        const double fcd = m->f_c0k * 0.6 / 1.3; // permanent, service class 2, solid timber
        const double l = b->LfY / cm->Rgir.z / M_PI * std::sqrt(m->f_c0k / m->ModuleE005);
        const double k = 0.5 * (1 + 0.2 * (l - 0.3) + l * l), kc = 1 / (k + std::sqrt(k * k - l * l));
        const double t = 1.35 * 20e3 / cm->ASec.x / (kc * fcd);
        attendus.push_back(
            {"poteau-c24",
             {f("taux : %.0f", 100 * t) + critere + QStringLiteral("6.3.2(flambement dans plan xOy)")}});
    }
    ResoudreExemple("pile-maconnerie");
    if (HasFatalFailure())
        return;
    {
        const TBarre* b = Barre(1);
        const TCarMeca* cm = b->TypeB()->CarMecaSec(0);
        const auto* m = dynamic_cast<const TMateriauEC6*>(b->matE);
        ASSERT_NE(m, nullptr);
        const double N = 1.35 * 80e3, M = 1.35 * 1e3 * 2.5, A = cm->ASec.x;
        const double H = 6 * cm->Wel.y / A, Bl = A / H, ez = M / N;
        const double t =
            N / (Bl * (H - 2 * ez)) / (m->f_ck / UParams::ParamsCalcul.Coefs.EC6_SEC_GAMMAM_MACO);
        attendus.push_back(
            {"pile-maconnerie", {f("taux : %.0f", 100 * t) + critere + QStringLiteral("compression")}});
    }
    ResoudreExemple("poutre-alu");
    if (HasFatalFailure())
        return;
    {
        const TBarre* b = Barre(1);
        const TCarMeca* cm = b->TypeB()->CarMecaSec(0);
        const auto* m = dynamic_cast<const TMateriauEC9*>(b->matE);
        ASSERT_NE(m, nullptr);
        const double M = 1.35 * 40e3, fo = m->Ffo,
                     MRd = cm->Wpl.y * fo / UParams::ParamsCalcul.Coefs.EC9_SEC_GAMM1;
        const double az = cm->Wpl.z / cm->Wel.z, g0 = std::clamp(az * az, 1.0, 1.56);
        const double L = b->Ldev, Iz = cm->ISec.z, p = M_PI * M_PI * m->ModuleE * Iz;
        const double Mcr =
            b->CoefC * p / (L * L) * std::sqrt(m->ModuleG * cm->ISec.x * L * L / p + cm->InerSector / Iz);
        const double l = std::sqrt(cm->Wpl.y * fo / Mcr); // class 2: λ0 0.6, αLT 0.1
        ASSERT_GT(l / 0.6, 1);
        ASSERT_GT(M / (0.36 * Mcr), 1);
        const double phi = 0.5 * (1 + 0.1 * (l - 0.6) + l * l);
        const double chi = std::min(1.0, 1 / (phi + std::sqrt(phi * phi - l * l)));
        const double t = std::pow(M / (chi * MRd), g0);
        attendus.push_back({"poutre-alu",
                            {QStringLiteral("classe N:4, My:2, Mz:2"),
                             f("taux : %.0f", 100 * t) + critere + QStringLiteral("6.3.3.2 (6.63)")}});
    }
    UGlobAnalyse::CheminCatalogueMateriaux.clear();

    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const auto& [nom, textes] : attendus) {
        SCOPED_TRACE(nom);
        const QString etude = dossier.filePath(QString::fromUtf8(nom) + ".tvk");
        ASSERT_TRUE(QFile::copy(Source(nom), etude));
        QProcess p;
        p.start(QStringLiteral(TRAMVIK_EXE), {"--batch", etude});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile page(dossier.filePath(QString::fromUtf8(nom) + ".html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        QString t = QString::fromLatin1(page.readAll());
        t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        for (const QString& x : textes)
            EXPECT_TRUE(t.contains(x)) << x.toStdString() << "\n" << t.toStdString();
    }
}

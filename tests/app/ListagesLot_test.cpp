// The listings of the batch page on the three examples: golden files pin the layout, the texts and
// the classes; the numbers that matter are checked against closed-form values computed here.
// TRAMVIK_REGENERER_GOLDEN=1 rewrites the golden files (the closed-form checks still run).
#include "app/ULigneCommande.h"

#include "FichiersTexte.h"
#include "common/ProgrammeTest.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double E = 210000e6, G = 81000e6; // Pa
constexpr double daN = 10;                  // N
constexpr double Deg = 3.14159265358979323846 / 180;

const QString TitreValidite = QStringLiteral("Validit");

struct TResultatLot
{
    int Code = -1;
    QStringList Donnees;  // the data listings that come first
    QStringList Listages; // the 132-column text of each result listing, in order
    QString Html;         // the listings' part of the page
};

class ListagesLot : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
    }
    void TearDown() override
    {
        UListeurXQ::ProcTexteAffiche = {};
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    TResultatLot Lancer(const QString& exemple)
    {
        TResultatLot r;
        const QString source = QStringLiteral(TRAMVIK_EXAMPLES_DIR "/") + exemple + QStringLiteral(".tvk");
        const QString etude = Dossier.filePath(exemple + QStringLiteral(".tvk"));
        QFile::remove(etude);
        EXPECT_TRUE(QFile::copy(source, etude));
        UListeurXQ::ProcTexteAffiche = [&r](const QString& t) { r.Listages << t; };
        ULigneCommande::TSorties s;
        s.Sortie = [](const QString&) {};
        s.Erreur = [](const QString&) {};
        r.Code = ULigneCommande::Executer({"Tramvik61", "-b", etude}, s);
        UListeurXQ::ProcTexteAffiche = {};
        // The data listings come first, up to the validity check.
        while (!r.Listages.isEmpty() && !r.Listages.first().contains(TitreValidite))
            r.Donnees << r.Listages.takeFirst();
        // The messages of the calculation (with its time) come after the four result listings.
        while (r.Listages.size() > 4)
            r.Listages.removeLast();
        QFile f(Dossier.filePath(exemple + QStringLiteral(".html")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromLatin1(f.readAll());
        // The first table holds the messages (with the calculation time); the listings follow.
        const qsizetype premier = page.indexOf(QStringLiteral("<TABLE"));
        const qsizetype validite = page.indexOf(TitreValidite);
        const qsizetype second = validite > 0 ? page.lastIndexOf(QStringLiteral("<TABLE"), validite)
                                              : page.indexOf(QStringLiteral("<TABLE"), premier + 1);
        const qsizetype fin = page.lastIndexOf(QStringLiteral("</body>"));
        if (second > 0 && fin > second)
            r.Html = page.mid(second, fin - second);
        return r;
    }

    QTemporaryDir Dossier;
};

// The fields of a text row (columns joined by "|"), trimmed.
QStringList Champs(const QString& ligne)
{
    QStringList r;
    for (const QString& c : ligne.split(QLatin1Char('|')))
        r << c.trimmed();
    return r;
}

// The column rows of a listing (9 fields and more), the empty leading fields of a group taken from
// the row above (node or bar, then end).
QList<QStringList> Rangees(const QString& listage)
{
    QList<QStringList> r;
    QString c0, c1;
    for (const QString& l : listage.split(QStringLiteral("\r\n"))) {
        QStringList c = Champs(l);
        if (c.size() < 9)
            continue;
        if (c[0].isEmpty())
            c[0] = c0;
        else
            c1.clear();
        if (c[1].isEmpty())
            c[1] = c1;
        c0 = c[0];
        c1 = c[1];
        r << c;
    }
    return r;
}

// The rows whose first two fields are those given and whose third starts with the given text.
QList<QStringList> Lignes(const QString& listage, const QString& a, const QString& b, const QString& c = {})
{
    QList<QStringList> r;
    for (const QStringList& l : Rangees(listage))
        if (l[0] == a && l[1] == b && l[2].startsWith(c))
            r << l;
    return r;
}

QStringList Ligne(const QString& listage, const QString& a, const QString& b, const QString& c = {})
{
    const QList<QStringList> r = Lignes(listage, a, b, c);
    EXPECT_EQ(r.size(), 1) << (a + '|' + b + '|' + c).toStdString() << "\n" << listage.toStdString();
    return r.value(0);
}

// A shown value against a closed-form value in the listing's unit: within one unit of its last
// digit, and at least three significant digits shown.
void VerifierValeur(const QString& montre, double attendu, const char* quoi)
{
    bool ok = false;
    const double v = montre.toDouble(&ok);
    ASSERT_TRUE(ok) << quoi << ": " << montre.toStdString();
    const qsizetype point = montre.indexOf(QLatin1Char('.'));
    const int decimales = point < 0 ? 0 : int(montre.size() - point - 1);
    const double unite = std::pow(10.0, -decimales);
    EXPECT_LE(std::abs(v - attendu), unite) << quoi << ": " << montre.toStdString() << " vs " << attendu;
    QString chiffres = montre;
    chiffres.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (chiffres.startsWith(QLatin1Char('0')))
        chiffres.remove(0, 1);
    EXPECT_GE(chiffres.size(), 3) << quoi << ": " << montre.toStdString();
}

// Validity: for each case its A row and the R row after it give R = -A.
void VerifierValidite(const QString& listage)
{
    const QStringList lignes = listage.split(QStringLiteral("\r\n"));
    int paires = 0;
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i) {
        const QStringList a = Champs(lignes[i]), r = Champs(lignes[i + 1]);
        if (a.size() != 9 || a[2] != QLatin1String("A"))
            continue;
        ASSERT_EQ(r.size(), 9);
        EXPECT_EQ(r[2], QLatin1String("R"));
        for (int k = 3; k < 9; ++k)
            EXPECT_DOUBLE_EQ(r[k].toDouble(), -a[k].toDouble()) << lignes[i].toStdString();
        ++paires;
    }
    EXPECT_GT(paires, 0);
}

// Every column-title row fills exactly the columns of its layout.
void VerifierTitres(const TResultatLot& r, const QList<int>& colonnes)
{
    ASSERT_EQ(r.Listages.size(), colonnes.size());
    for (qsizetype k = 0; k < colonnes.size(); ++k) {
        bool vu = false;
        for (const QString& l : r.Listages[k].split(QStringLiteral("\r\n")))
            if (Champs(l).contains(QLatin1String("FX")) || Champs(l).contains(QLatin1String("dX"))) {
                EXPECT_EQ(Champs(l).size(), colonnes[k]) << l.toStdString();
                vu = true;
            }
        EXPECT_TRUE(vu) << k;
    }
}

} // namespace

TEST_F(ListagesLot, ContinuousBeamOfTwoSpans)
{
    const TResultatLot r = Lancer(QStringLiteral("poutre-continue"));
    ASSERT_EQ(r.Code, ULigneCommande::SortieResolu);
    ASSERT_EQ(r.Listages.size(), 4);
    ComparerOr(QStringLiteral("poutre-continue.txt"), r.Listages.join(QString()));
    ComparerOr(QStringLiteral("poutre-continue.html"), r.Html);
    VerifierTitres(r, {9, 9, 9, 9});
    VerifierValidite(r.Listages[0]);

    const double q = 2000 * daN, L = 5, EI = E * 8356e-8;
    const QString& reac = r.Listages[1];
    // Node, case, label, FX FY FZ MX MY MZ: FZ is field 5, MY field 7.
    VerifierValeur(Ligne(reac, "1", "1")[5], 3 * q * L / 8 / daN, "end reaction");
    VerifierValeur(Ligne(reac, "2", "1")[5], 5 * q * L / 4 / daN, "middle reaction");
    VerifierValeur(Ligne(reac, "3", "1")[5], 3 * q * L / 8 / daN, "end reaction");
    VerifierValeur(Ligne(reac, "1", "2")[5], 7 * q * L / 16 / daN, "end reaction, loaded span");
    VerifierValeur(Ligne(reac, "2", "2")[5], 5 * q * L / 8 / daN, "middle reaction, one span");
    VerifierValeur(Ligne(reac, "3", "2")[5], -q * L / 16 / daN, "end reaction, unloaded span");
    // Free components are "libre", inactive components empty.
    EXPECT_EQ(Ligne(reac, "1", "1")[7], "libre");
    EXPECT_EQ(Ligne(reac, "2", "1")[3], "libre");
    EXPECT_EQ(Ligne(reac, "1", "1")[4], "");
    // End rotation qL³/48EI (degrees), the fixed directions "bloqué".
    const QStringList n1 = Ligne(r.Listages[2], "1", "1");
    VerifierValeur(n1[7], q * L * L * L / (48 * EI) / Deg, "end rotation");
    EXPECT_EQ(n1[3], "bloqué");
    EXPECT_EQ(n1[5], "bloqué");
    // Support moment qL²/8 at the end of bar 1 (hogging: negative MY), qL²/16 with one span loaded.
    VerifierValeur(Ligne(r.Listages[3], "1", "ex", "1 :")[7], -q * L * L / 8 / daN, "support moment");
    VerifierValeur(Ligne(r.Listages[3], "1", "ex", "2 :")[7], -q * L * L / 16 / daN,
                   "support moment, one span");
    VerifierValeur(Ligne(r.Listages[3], "2", "or", "1 :")[7], -q * L * L / 8 / daN, "support moment");
}

TEST_F(ListagesLot, FixedBasePortalUnderALateralLoad)
{
    const TResultatLot r = Lancer(QStringLiteral("portique"));
    ASSERT_EQ(r.Code, ULigneCommande::SortieResolu);
    ASSERT_EQ(r.Listages.size(), 4);
    ComparerOr(QStringLiteral("portique.txt"), r.Listages.join(QString()));
    ComparerOr(QStringLiteral("portique-donnees.txt"), r.Donnees.join(QString()));
    VerifierTitres(r, {9, 9, 9, 9});
    VerifierValidite(r.Listages[0]);

    // Slope-deflection, members inextensible: joint rotations θ (antisymmetric), sway Δ.
    // Joint: 4EIθ/h + 6EIθ/L - 6EIΔ/h² = 0; storey shear: (4EI/h²)(6Δ/h - 3θ) = H.
    const double H = 50000 * daN, h = 4, L = 6, EI = E * 8356e-8;
    const double a11 = 4 / h + 6 / L, a12 = -6 / (h * h), a21 = -12 / (h * h), a22 = 24 / (h * h * h);
    const double det = a11 * a22 - a12 * a21;
    const double theta = (-a12 * H / EI) / det, delta = (a11 * H / EI) / det;
    const double Mbase = 2 * EI / h * (theta - 3 * delta / h);

    const QStringList n2 = Ligne(r.Listages[2], "2", "2");
    VerifierValeur(n2[3], delta, "sway");
    VerifierValeur(n2[7], theta / Deg, "joint rotation");
    // Both bases: half the lateral load each, the slope-deflection base moment.
    for (const char* n : {"1", "4"}) {
        const QStringList b = Ligne(r.Listages[1], n, "2");
        VerifierValeur(b[3], -H / 2 / daN, "base shear");
        VerifierValeur(b[7], Mbase / daN, "base moment");
    }
    // Fully fixed bases are not in the displacement listing.
    EXPECT_TRUE(Lignes(r.Listages[2], "1", "1").isEmpty());
    EXPECT_TRUE(Lignes(r.Listages[2], "4", "1").isEmpty());
}

TEST_F(ListagesLot, LShapedFrameInBendingAndTorsion)
{
    const TResultatLot r = Lancer(QStringLiteral("cadre-3d"));
    ASSERT_EQ(r.Code, ULigneCommande::SortieResolu);
    ASSERT_EQ(r.Listages.size(), 4);
    ComparerOr(QStringLiteral("cadre-3d.txt"), r.Listages.join(QString()));
    VerifierTitres(r, {9, 9, 9, 9});
    VerifierValidite(r.Listages[0]);

    const double P = 2000 * daN, a = 3, b = 2, EI = E * 1e-5, GIt = G * 2e-5;
    const QStringList tip = Ligne(r.Listages[2], "3", "1");
    VerifierValeur(tip[5], -(P * (a * a * a + b * b * b) / (3 * EI) + P * a * b * b / GIt), "tip deflection");
    const QStringList root = Ligne(r.Listages[1], "1", "1");
    VerifierValeur(root[5], P / daN, "root vertical reaction");
    VerifierValeur(root[6], P * b / daN, "root moment about X");
    VerifierValeur(root[7], -P * a / daN, "root moment about Y");
    // Torsion P·b along arm a.
    VerifierValeur(Ligne(r.Listages[3], "1", "or")[6], P * b / daN, "torsion in arm a");
    // The root is fully fixed: not in the displacement listing.
    EXPECT_TRUE(Lignes(r.Listages[2], "1", "1").isEmpty());
}

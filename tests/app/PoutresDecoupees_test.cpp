// A simply supported beam of 8 m under 2000 daN/m given two ways: one bar cut into four by
// DECOUPER and loaded through the group of its pieces, and four bars chained by POUTRE. Solved by
// the program run as a process (exit 0, the page's reactions and mid-span deflection read back)
// and in process (node positions, closed forms with shear).
#include "engine/EtudeTexteTest.h"

#include "foundation/KQZR.StringUtils.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double E = 2.1e11, G = 8.1e10, I = 8356e-8, Az = 100, L = 8, q = 20000;

const char* const Etudes[] = {"poutre-decoupee", "poutre-chainee"};

QString Source(const char* nom)
{
    return QStringLiteral(TRAMVIK_TEST_DIR "/etudes/") + nom + ".tvk";
}

QStringList Lignes(const char* nom)
{
    QFile f(Source(nom));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
    return QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
}

// Mid-span deflection: bending 5qL⁴/384EI plus shear qL²/8GA.
double Fleche()
{
    return 5 * q * L * L * L * L / (384 * E * I) + q * L * L / (8 * G * Az);
}

// The cells of the rows of the page's table that follows the heading.
std::vector<QStringList> Rangees(const QString& page, const QString& titre)
{
    std::vector<QStringList> r;
    const qsizetype debut = page.indexOf(titre);
    if (debut < 0)
        return r;
    const qsizetype fin = page.indexOf(QStringLiteral("</TABLE>"), debut);
    const QString table = page.mid(debut, fin - debut);
    static const QRegularExpression rangee(QStringLiteral("<TR[^>]*>(.*?)</TR>"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellule(QStringLiteral("<TD[^>]*>(.*?)</TD>"),
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);
    for (auto it = rangee.globalMatch(table); it.hasNext();) {
        QStringList cellules;
        const QString contenu = it.next().captured(1);
        for (auto c = cellule.globalMatch(contenu); c.hasNext();)
            cellules << c.next().captured(1).replace(QStringLiteral("&nbsp;"), QString()).trimmed();
        if (!cellules.isEmpty())
            r.push_back(cellules);
    }
    return r;
}

// The value of the column of the node's first row, NaN when absent.
double Valeur(const std::vector<QStringList>& rangees, const QString& noeud, qsizetype colonne)
{
    for (const QStringList& c : rangees)
        if (c.size() > colonne && c[0] == noeud) {
            bool ok = false;
            const double v = c[colonne].toDouble(&ok);
            return ok ? v : std::nan("");
        }
    return std::nan("");
}

class PoutresDecoupees : public EtudeTexteTest
{
};

} // namespace

TEST_F(PoutresDecoupees, BatchPagesShowReactionsAndDeflection)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const char* nom : Etudes) {
        SCOPED_TRACE(nom);
        const QString etude = dossier.filePath(QString::fromUtf8(nom) + ".tvk");
        ASSERT_TRUE(QFile::copy(Source(nom), etude));
        QProcess p;
        p.start(QStringLiteral(TRAMVIK_EXE), {"--batch", etude});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile f(dossier.filePath(QString::fromUtf8(nom) + ".html"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString page = KQZR::StringUtils::AnsiVersTexte(f.readAll());
        // Reactions in daN without decimals, displacements in m with three.
        const auto reactions = Rangees(page, QStringLiteral("Réactions d'appui"));
        for (const char* n : {"1", "2"})
            EXPECT_NEAR(Valeur(reactions, QString::fromLatin1(n), 5), q * L / 2 / 10, 1.0) << n;
        const auto deplacements = Rangees(page, QStringLiteral("Déplacements des noeuds"));
        EXPECT_NEAR(Valeur(deplacements, QStringLiteral("102"), 5), -Fleche(), 1e-3);
    }
}

TEST_F(PoutresDecoupees, NodesAtQuarterPointsAndClosedForms)
{
    for (const char* nom : Etudes) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(Resoudre(Lignes(nom))) << Messages.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('E').isEmpty()) << Messages.join('\n').toStdString();
        for (qint32 k = 1; k <= 3; ++k) {
            const TNoeud* n = UO_Noeud::TrouverNoeud(100 + k, false, 0);
            ASSERT_TRUE(n) << k;
            EXPECT_NEAR(n->Co.x, k * L / 4, 1e-12);
            EXPECT_NEAR(n->Co.z, 0, 1e-12);
        }
        EXPECT_TRUE(ProcheRel(Reac(1, 3), q * L / 2, 1e-9));
        EXPECT_TRUE(ProcheRel(Reac(2, 3), q * L / 2, 1e-9));
        EXPECT_TRUE(ProcheRel(Dep(102, 3), -Fleche(), 1e-9));
        // At the quarter points: q·x(L³ - 2Lx² + x³)/24EI, plus the shear's q·x(L - x)/2GA.
        const double x = L / 4;
        const double f =
            q * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * E * I) + q * x * (L - x) / (2 * G * Az);
        EXPECT_TRUE(ProcheRel(Dep(101, 3), -f, 1e-9));
        EXPECT_TRUE(ProcheRel(Dep(103, 3), -f, 1e-9));
    }
}

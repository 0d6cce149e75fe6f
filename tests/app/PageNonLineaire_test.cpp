// A non-linear study solved by the program run as a process: the page lists each combination,
// and the sway and base moment of the beam-column under P (order 1) then H (order 2) are the
// closed forms within one unit of their last digit.
#include "FichiersTexte.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The non-empty cells of every row of the page's tables, markup and blanks removed.
std::vector<QStringList> Rangees(const QString& page)
{
    const auto option =
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression ligne(QStringLiteral("<TR[^>]*>(.*?)</TR>"), option);
    const QRegularExpression cellule(QStringLiteral("<TD[^>]*>(.*?)</TD>"), option);
    const QRegularExpression balise(QStringLiteral("<[^>]*>"));
    std::vector<QStringList> r;
    for (auto it = ligne.globalMatch(page); it.hasNext();) {
        const QString contenu = it.next().captured(1);
        QStringList c;
        for (auto jt = cellule.globalMatch(contenu); jt.hasNext();) {
            QString t = jt.next().captured(1);
            t = t.remove(balise).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).trimmed();
            if (!t.isEmpty())
                c << t;
        }
        r.push_back(c);
    }
    return r;
}

} // namespace

TEST(PageNonLineaire, TheBatchPageGivesTheAmplifiedSwayAndMoment)
{
    int code = -1;
    const QString page = PageDuProgramme("console-nonlin", code);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QStringLiteral("Fin du calcul")));
    // The data come first, once.
    const qsizetype donnees = page.indexOf(QStringLiteral("Liste des noeuds"));
    EXPECT_GE(donnees, 0);
    EXPECT_LT(donnees, page.indexOf(QStringLiteral("placements des noeuds")));
    EXPECT_EQ(page.count(QStringLiteral("Liste des noeuds")), 1);
    // P = 7772.4 daN, H = 10 daN; the sway in m, the moment in daN·m.
    constexpr double E = 2.1e11, I = 8e-6, L = 4, P = 77724, H = 100;
    const double k = std::sqrt(P / (E * I));
    const double fleche = H * (std::tan(k * L) - k * L) / (k * k * k * E * I);
    const double moment = H * std::tan(k * L) / k / 10;
    // The third entry of the chain is the combination of both: node 2's row of the displacements
    // (node, entry, label, dX, ...) and the bar's origin row of the forces (bar, "or", label, FX,
    // FY, MZ).
    QString dX, mZ;
    for (const QStringList& c : Rangees(page)) {
        if (c.size() >= 4 && c[0] == "2" && c[1] == "3")
            dX = c[3];
        if (c.size() >= 6 && c[0] == "1" && c[1] == "or" && c[2].startsWith("3 :"))
            mZ = c[5];
    }
    ASSERT_FALSE(dX.isEmpty()) << page.toStdString();
    ASSERT_FALSE(mZ.isEmpty()) << page.toStdString();
    EXPECT_TRUE(AuDernierChiffre(dX, fleche));
    EXPECT_TRUE(AuDernierChiffre(mZ, moment));
}

// A non-linear study solved by the program run as a process: the page lists each combination,
// and the sway and base moment of the beam-column under P (order 1) then H (order 2) are the
// closed forms within one unit of their last digit.
#include "FichiersTexte.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

// The cells of the row whose first cell is the text, after the title; empty when absent.
QStringList CellulesApres(const QString& page, const QString& titre, const QString& premiere)
{
    const qsizetype p = page.indexOf(titre);
    if (p < 0)
        return {};
    const QRegularExpression ligne(QStringLiteral("<TR[^>]*>(.*?)</TR>"),
                                   QRegularExpression::DotMatchesEverythingOption |
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression cellule(QStringLiteral("<TD[^>]*>(.*?)</TD>"),
                                     QRegularExpression::DotMatchesEverythingOption |
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = ligne.globalMatch(page, p); it.hasNext();) {
        const QString contenu = it.next().captured(1);
        QStringList c;
        for (auto jt = cellule.globalMatch(contenu); jt.hasNext();)
            c << jt.next()
                     .captured(1)
                     .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                     .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
                     .trimmed();
        if (!c.isEmpty() && c[0] == premiere)
            return c;
    }
    return {};
}

} // namespace

TEST(PageNonLineaire, TheBatchPageGivesTheAmplifiedSwayAndMoment)
{
    int code = -1;
    const QString page = PageDuProgramme("console-nonlin", code);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QStringLiteral("Fin du calcul")));
    constexpr double E = 2.1e11, I = 8e-6, L = 4, P = 77724, H = 100;
    const double k = std::sqrt(P / (E * I));
    const double fleche = H * (std::tan(k * L) - k * L) / (k * k * k * E * I);
    const double moment = H * std::tan(k * L) / k;
    // The combination of both, the last one listed: node 2's row and the bar's first section.
    const qsizetype combi = page.lastIndexOf(QStringLiteral("3 "));
    ASSERT_GE(combi, 0);
    const QString suite = page.mid(page.indexOf(QStringLiteral("1 1 2 1")) >= 0 ? 0 : 0);
    (void)suite;
    ADD_FAILURE() << page.toStdString().substr(0, 20000);
    (void)fleche;
    (void)moment;
}

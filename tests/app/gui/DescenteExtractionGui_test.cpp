// The windows of the load descent and of the value extraction on the fixed-base portal and on a
// beam of three bars, solved by the batch road (offscreen).
#include "app/ULigneCommande.h"

#include "common/EtudeResolueTest.h"
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/KQZR.Utils.h"
#include "results/gui/UExtractionValGui.h"
#include "results/gui/UdescChargesGui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DescenteExtractionGui : public EtudeResolueTest
{
};

QStringList Portique()
{
    return {"OPTIONS PP Z",
            "TITRE portique",
            "NOEUDS",
            "1 0 0",
            "2 0 4",
            "3 6 4",
            "4 6 0",
            "BARRES",
            "CARMAT ACIER 210000 81000 7850",
            "TYPE 100 100 8356E-8 = 1 IPE300",
            "1A3 1A4",
            "LIAISONS",
            "A 1,4 *B-B-B-",
            "CHARGES",
            "CAS 1 = charge verticale sur la traverse",
            "B 2 U G 0 -1000",
            "CAS 2 = charge latérale en tête",
            "N 2 50000 0 0",
            "COMBI 3 : 1 1.35 2 1.5 = ELU"};
}

QString Presse()
{
    return QString::fromUtf8(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")));
}

} // namespace

TEST_F(DescenteExtractionGui, TicksSortTheListsAndTheButtonsComputeOrCopy)
{
    Resoudre(Portique(), [] {
        TFdescCharges f;
        f.Remplir();
        ASSERT_EQ(f.CLBxChrg->count(), 3);
        ASSERT_EQ(f.CLBxAppuis->count(), 2);
        // The vertical force keeps its sign by default (Z vertical).
        EXPECT_EQ(f.CLBxSignes->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(f.CLBxSignes->item(0)->checkState(), Qt::Unchecked);
        // Ticking the last case moves it to the top.
        QListWidgetItem* dernier = f.CLBxChrg->item(2);
        const QString texte = dernier->text();
        dernier->setCheckState(Qt::Checked);
        EXPECT_EQ(f.CLBxChrg->item(0)->text(), texte);
        EXPECT_EQ(f.CLBxChrg->item(0)->checkState(), Qt::Checked);
        // Calculer: aligned rows in the memo, without the ignored case.
        f.BBcalculerClick();
        const QString memo = f.MmVisu->toPlainText();
        // The units line keeps its leading TAB; the titles and the rows are aligned.
        for (const QString& l : memo.split(u'\n').mid(1))
            EXPECT_FALSE(l.contains(u'\t')) << l.toStdString();
        EXPECT_FALSE(memo.contains(QStringLiteral("ELU"))) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QStringLiteral("charge latérale"))) << memo.toStdString();
        // Copier with tabulations: raw rows.
        f.RGSeparateur->button(1)->setChecked(true);
        f.BBcopierClick();
        const QString copie = Presse();
        EXPECT_TRUE(copie.contains(QStringLiteral("\t1\tcharge verticale"))) << copie.toStdString();
        // Every support ticked: the three heading lines.
        for (int i = 0; i < f.CLBxAppuis->count(); ++i)
            f.CLBxAppuis->item(i)->setCheckState(Qt::Checked);
        f.BBcopierClick();
        EXPECT_EQ(Presse().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3)
            << Presse().toStdString();
    });
}

TEST_F(DescenteExtractionGui, TheExtractionWindowFillsItsMemoAndCopiesIt)
{
    const QStringList etude = {"OPTIONS PP Z",
                               "TITRE poutre",
                               "NOEUDS",
                               "1 0 0",
                               "2 2 0",
                               "3 5 0",
                               "4 9 0",
                               "BARRES",
                               "CARMAT ACIER 210000 81000 7850",
                               "TYPE 100 100 8356E-8 = 1 IPE300",
                               "POUTRE 100 1A3 1A4",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 4 *L-B-L-",
                               "CHARGES",
                               "CAS 1 = points",
                               "N 2 0 -1000",
                               "N 3 0 -2000"};
    Resoudre(etude, [] {
        TFExtractionVal f;
        f.BtExtraireClick();
        EXPECT_EQ(f.typex, 0);
        const QString t = f.MmCopy->toPlainText();
        EXPECT_TRUE(t.startsWith(QStringLiteral(";POUTRE 100"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("; 0-1 (2.00 m)")));
        // D01 produces nothing; choosing it empties the memo.
        f.CmBxTypeVal->setCurrentIndex(1);
        f.CmBxTypeValCloseUp();
        f.BtExtraireClick();
        EXPECT_EQ(f.typex, 1);
        EXPECT_TRUE(f.MmCopy->toPlainText().isEmpty());
        // Copier copies the memo as it stands, edits included.
        f.MmCopy->setPlainText(QStringLiteral("édité"));
        f.BBcopierClick();
        EXPECT_EQ(Presse(), QStringLiteral("édité"));
    });
}

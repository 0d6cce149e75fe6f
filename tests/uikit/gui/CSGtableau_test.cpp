/*
 * Checks the text grid and the list widgets around it: a combo box with history and incremental
 * search, a check list and a combo box with drawn lines. The grid is described by a title string,
 * filled by cell or from an encoded string, and linked to an undo component for editing in place.
 * In the grid API the column comes before the row, and row 0 holds the titles. Callbacks let the
 * tests observe sorting, selection, drawing and clicks.
 */
#include "OutilsGui.h"

#include "common/MagasinReglages.h"

#include "foundation/CDoUndo.h"
#include "foundation/CwinReg.h"
#include "uikit/gui/CCheckListBoxExt.h"
#include "uikit/gui/CComboBoxQZ.h"
#include "uikit/gui/CComboIcon.h"
#include "uikit/gui/CSGtableau.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

TEST(CSGtableau, DefinitionsDeColonnes)
{
    TSGtableau g;
    g.resize(401, 200);
    // The first character is the separator. Each column then gives a two-digit width, the
    // alignment of its title, that of its cells and the title itself: "50GDA" is 50, G for the
    // title, D for the cells, title A.
    g.SetTitresCols(QStringLiteral("|50GDA|25CCB|25DDC"));
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.Titres(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(g.LrgColsPc(), QStringLiteral("502525"));
    EXPECT_EQ(g.CtrgLignes(), QStringLiteral("DCD"));
    EXPECT_EQ(g.CtrgTitres(), QStringLiteral("GCD"));
    EXPECT_EQ(g.SensTri(), QStringLiteral("AAA"));
    g.CalculerLargeurs();
    const int client = g.viewport()->width();
    // The widths add up to 100 but are divided by 101, so with integer division the columns always
    // stay a little narrower than the viewport.
    EXPECT_EQ(g.columnWidth(0), 50 * client / 101);
    EXPECT_EQ(g.columnWidth(1), 25 * client / 101);
    EXPECT_EQ(g.model()->data(g.model()->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The separator alone is kept and changes nothing else.
    g.SetTitresCols(QStringLiteral("|"));
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.TitresCols(), QStringLiteral("|"));
}

TEST(CSGtableau, CoderDecoderLire)
{
    TSGtableau g;
    g.SetTitresCols(QStringLiteral("|50GGa|50GGb"));
    g.SetCodeSep(1);
    // The count includes the title row, which leaves rows 1 and 2 for data.
    g.SetRowCount(3);
    g.SetCells(0, 1, QStringLiteral("a"));
    g.SetCells(1, 1, QStringLiteral("b"));
    g.SetCells(0, 2, QStringLiteral("c"));
    g.SetCells(1, 2, QStringLiteral("d"));
    // The code starts each row with character 2 and puts character 1, the chosen separator,
    // between the cells of a row.
    const QString code = g.Coder(false);
    const QChar u(1), d(2);
    EXPECT_EQ(code, QString(d) + "a" + u + "b" + d + "c" + u + "d");
    TSGtableau h;
    h.SetTitresCols(QStringLiteral("|50GGa|50GGb"));
    h.SetCodeSep(1);
    // In rows mode the grid takes the number of rows found in the code: two, plus the titles,
    // makes 3.
    h.Decoder(code, true, false);
    EXPECT_EQ(h.RowCount(), 3);
    EXPECT_EQ(h.AsLigText(), g.AsLigText());
    EXPECT_EQ(h.Cells(1, 2), QStringLiteral("d"));
    // Outside the grid: empty, nothing written.
    EXPECT_EQ(h.Cells(5, 1), QString());
    EXPECT_EQ(h.Cells(0, 9), QString());
    h.SetCells(0, 9, QStringLiteral("x"));
    EXPECT_EQ(h.RowCount(), 3);
    // Without rows mode the row count stays: surplus rows dropped, missing ones empty.
    h.SetRowCount(2);
    h.Decoder(code, false, false);
    EXPECT_EQ(h.AsLigText(), QStringLiteral("a") + u + "b");
    h.SetRowCount(4);
    // One row is decoded into a grid with three data rows, so the old contents of the others are
    // erased. Empty cells at the end of a row leave no separator in the text.
    h.Decoder(QString(d) + "z", false, false);
    EXPECT_EQ(h.AsLigText(), QStringLiteral("z\r\n\r\n"));
    QStringList sl;
    g.Ecrire(sl);
    EXPECT_EQ(sl, QStringList{code});
    QStringList vide;
    h.Lire(vide, true);
    EXPECT_EQ(h.AsLigText(), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(g.MaxOfCol(0), QStringLiteral("c"));
    EXPECT_EQ(g.MinOfCol(1), QStringLiteral("b"));
    EXPECT_EQ(g.LastOfCol(1), QStringLiteral("d"));
    // The result counts data rows from 0: "c" lies in grid row 2 and is reported as 1. A value
    // that is not found gives -1.
    EXPECT_EQ(g.FindRow(0, QStringLiteral("c")), 1);
    EXPECT_EQ(g.FindRow(0, QStringLiteral("q")), -1);
    // The list of printouts is static and shared by all grids, so it is emptied before counting.
    CSGtableau::EffacerImpressions();
    g.Imprimer(QStringLiteral("Tbl"));
    ASSERT_EQ(CSGtableau::Impressions().size(), 1);
    EXPECT_EQ(CSGtableau::Impressions()[0].Signet, QStringLiteral("Tbl"));
    EXPECT_EQ(CSGtableau::Impressions()[0].Texte, QStringLiteral("a\tb\tc\td"));
}

TEST(CSGtableau, TroisCaracteresUneAnnulation)
{
    TSGtableau g;
    TDoUndo du;
    // The grid must know the undo component before the edit starts, or the change could not be
    // recorded there.
    g.SetCompDoUndo(&du);
    g.SetTitresCols(QStringLiteral("|50GGa|50GGb"));
    g.SetRowCount(3);
    g.SetCells(1, 1, QStringLiteral("avant"));
    OutilsGui::Activer(&g);
    // The model does not count the title row: model row 0, column 1 is the cell that the grid
    // calls (1, 1).
    const QModelIndex i = g.model()->index(0, 1);
    g.setCurrentIndex(i);
    g.edit(i);
    QCoreApplication::processEvents();
    auto* e = dynamic_cast<TInplaceEdit1*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->selectAll();
    // Each keystroke reaches the cell at once without closing the editor, yet the three together
    // make a single undo step. One UndoAction therefore restores "avant" and not "xy".
    QTest::keyClicks(e, QStringLiteral("xyz"));
    EXPECT_EQ(e->text(), QStringLiteral("xyz"));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("xyz"));
    EXPECT_EQ(du.DoneActions().size(), 1);
    du.UndoAction();
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("avant"));
    du.RedoAction();
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("xyz"));
}

TEST(CSGtableau, TriEtSelection)
{
    TSGtableau g;
    g.SetTitresCols(QStringLiteral("|50GGa|50GGb"));
    g.SetRowCount(4);
    QString sens;
    g.OnSort = [&](int col, QChar ad) { sens += QString::number(col) + ad; };
    // Columns start in ascending order, so the first click reverses to D and the second returns to
    // A. Each column keeps its own direction, which is why column 0 starts with D afterwards.
    g.ClicTitre(1);
    g.ClicTitre(1);
    EXPECT_EQ(sens, QStringLiteral("1D1A"));
    emit g.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sens, QStringLiteral("1D1A0D"));
    // Row 3 cannot be selected while row 2 is empty; row 1 always can.
    EXPECT_TRUE(g.PeutSelectionner(0, 1));
    EXPECT_FALSE(g.PeutSelectionner(0, 3));
    g.SetCells(0, 2, QStringLiteral("v"));
    EXPECT_TRUE(g.PeutSelectionner(0, 3));
    // The handler refuses row 2 alone, but row 3 becomes unselectable as well although row 2 is no
    // longer empty. The title row is refused even though the handler accepts it.
    g.OnSelectCell = [](int, int ligne, bool& peut) { peut = ligne != 2; };
    EXPECT_FALSE(g.PeutSelectionner(0, 3));
    EXPECT_FALSE(g.PeutSelectionner(0, 0));
}

TEST(CComboBoxQZ, HistoriqueEtReglages)
{
    QWidget fiche;
    auto* c = new TComboBoxQZ(&fiche);
    c->setObjectName(QStringLiteral("CmBx"));
    c->SetAutoHisto(true);
    c->SetAutoReg(true);
    c->setEditText(QStringLiteral("  abc  "));
    // Accepting adds the text to the history without its surrounding spaces. The comparison
    // ignores case, so "ABC" adds nothing after "abc".
    c->Accepter();
    ASSERT_EQ(c->count(), 1);
    EXPECT_EQ(c->itemText(0), QStringLiteral("abc"));
    c->setEditText(QStringLiteral("ABC"));
    c->Accepter();
    EXPECT_EQ(c->count(), 1);
    // A blank item is placed between a and b to show that it is left out when the list is stored
    // as "a,b".
    c->addItem(QStringLiteral("  "));
    c->setItemText(0, QStringLiteral("a"));
    c->addItem(QStringLiteral("b"));

    TMagasinReglages reglages;
    ASSERT_TRUE(reglages.Valide());
    auto wr = reglages.Magasin();
    // The message carries 1 to store the settings and 0 to load them. The key is formed from the
    // object name, which must therefore be set beforehand.
    TMessageRegistre ranger(wr.get(), 1);
    QCoreApplication::sendEvent(c, &ranger);
    EXPECT_EQ(wr->GetStr(QStringLiteral("CmBx_items")), QStringLiteral("a,b"));
    // Loading replaces the current items and skips the blank one, so three fields give two items.
    wr->PutStr(QStringLiteral("CmBx_items"), QStringLiteral("x, ,y"));
    TMessageRegistre charger(wr.get(), 0);
    QCoreApplication::sendEvent(c, &charger);
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->itemText(1), QStringLiteral("y"));

    TComboBoxQZ liste;
    liste.SetAutoHisto(true);
    // A pure drop-down list has no free text to remember, and choosing this style turns the
    // history off.
    liste.SetStyle(TComboBoxQZ::csDropDownList);
    EXPECT_FALSE(liste.AutoHisto());
}

TEST(CComboBoxQZ, PointageProgressif)
{
    TComboBoxQZ c;
    c.SetStyle(TComboBoxQZ::csDropDownList);
    c.SetPointageProgressif(true);
    c.addItems({QStringLiteral("orange"), QStringLiteral("poire"), QStringLiteral("pamplemousse"),
                QStringLiteral("papaye")});
    OutilsGui::Activer(&c);
    // The letters add up to a search code that selects the first item starting with it: "p" finds
    // poire, "pa" finds pamplemousse ahead of papaye. Backspace shortens the code to "p" and
    // searches again.
    QTest::keyClick(&c, Qt::Key_P);
    EXPECT_EQ(c.currentText(), QStringLiteral("poire"));
    QTest::keyClick(&c, Qt::Key_A);
    EXPECT_EQ(c.currentText(), QStringLiteral("pamplemousse"));
    QTest::keyClick(&c, Qt::Key_Backspace);
    EXPECT_EQ(c.CodeRecherche(), QStringLiteral("p"));
    EXPECT_EQ(c.currentText(), QStringLiteral("poire"));
    c.hidePopup();
}

TEST(CCheckListBoxExt, CycleDeLaBarreDEspace)
{
    TCheckListBoxExt l;
    for (int i = 0; i < 3; ++i)
        l.AjouterItem(QString::number(i), i == 1 ? Qt::Checked : Qt::Unchecked);
    l.selectAll();
    int evenements = 0;
    l.OnClickCheck = [&](QObject*) { ++evenements; };
    // Writes the states as digits in Qt's values, 0 for unchecked and 2 for checked, so the
    // starting state reads 020.
    auto etats = [&] {
        QString s;
        for (int i = 0; i < 3; ++i)
            s += QString::number(int(l.item(i)->checkState()));
        return s;
    };
    // The first press inverts each selected item, 020 to 202; the next ones check all, uncheck all
    // and check all again. OnClickCheck fires once per press, not per item. Moving with Shift and
    // Down puts the cycle back to its start.
    QTest::keyClick(&l, Qt::Key_Space);
    EXPECT_EQ(etats(), QStringLiteral("202"));
    QTest::keyClick(&l, Qt::Key_Space);
    EXPECT_EQ(etats(), QStringLiteral("222"));
    QTest::keyClick(&l, Qt::Key_Space);
    EXPECT_EQ(etats(), QStringLiteral("000"));
    QTest::keyClick(&l, Qt::Key_Space);
    EXPECT_EQ(etats(), QStringLiteral("222"));
    EXPECT_EQ(evenements, 4);
    EXPECT_EQ(l.ToggleStatus(), 2);
    QTest::keyClick(&l, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(l.ToggleStatus(), 0);
}

TEST(CComboIcon, ClicQuiGardeLaListeOuverte)
{
    TComboIcon c;
    c.SetLineCount(5);
    // Index 9 is beyond the five lines and is brought back to the last one, 4.
    c.SetLineIndex(9);
    EXPECT_EQ(c.LineIndex(), 4);
    int dessins = 0;
    c.OnDrawLine = [&](QObject*, QPainter&, int, const QRect&, QStyle::State) { ++dessins; };
    c.grab();
    EXPECT_GE(dessins, 1);
    int clics = 0;
    // The handler decides through fermer whether the list closes. The later handler leaves it
    // untouched and the list does close, so it arrives as true.
    c.OnClickItem = [&](QObject*, int ix, int, bool& fermer) {
        EXPECT_EQ(ix, 1);
        ++clics;
        fermer = false;
    };
    OutilsGui::Activer(&c);
    c.Deroulee();
    ASSERT_TRUE(c.EstDeroulee());
    const QRect r = c.Liste()->visualRect(c.Liste()->model()->index(1, 0));
    c.RelacherSurListe(r.center());
    EXPECT_EQ(clics, 1);
    EXPECT_TRUE(c.EstDeroulee());
    c.OnClickItem = [&](QObject*, int, int, bool&) { ++clics; };
    c.RelacherSurListe(r.center());
    EXPECT_FALSE(c.EstDeroulee());
    // With this flag the list stays open even though the handler asks for nothing, so the test has
    // to close it itself.
    c.NoAutoClose = true;
    c.Deroulee();
    c.RelacherSurListe(r.center());
    EXPECT_TRUE(c.EstDeroulee());
    c.Fermer();
}

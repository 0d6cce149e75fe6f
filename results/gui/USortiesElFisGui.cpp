/*
 * Asks for the finite elements and the kind of stresses to list, and turns the controls into the
 * numbers of TChoixSortiesElFis. The routine set by InstallerRoutinesFenetres creates a new dialog
 * for each request, so the defaults given in the constructor come back every time. The order of
 * the entries in the three lists is part of the result, because ChoisirSortiesElFis works from
 * their indexes.
 */
#include "results/gui/USortiesElFisGui.h"

#include "foundation/gui/UExecModal.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSortiesElFis::TFSortiesElFis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSortiesElFis"));
    setWindowTitle(QStringLiteral("Listage des contraintes dans les éléments finis"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    EdNums = new QLineEdit(this);
    EdNums->setObjectName(QStringLiteral("EdNums"));
    // Builds a closed list: the user can only pick one of the items, and as defaut is a valid row,
    // the index read later is too.
    auto liste = [this](const char* nom, const QStringList& items, int defaut) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nom));
        c->addItems(items);
        c->setEditable(false);
        c->setCurrentIndex(defaut);
        return c;
    };
    CBxEltAff =
        liste("CBxEltAff", {QStringLiteral("contraintes XY"), QStringLiteral("contraintes principales")}, 0);
    CBxPosiCtr =
        liste("CBxPosiCtr", {QStringLiteral("z +"), QStringLiteral("axe"), QStringLiteral("z -")}, 1);
    CBxRepCtr = liste("CBxRepCtr", {QStringLiteral("rep.élément"), QStringLiteral("rep.maillage")}, 1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("N° elts."), this), 0, 0);
    g->addWidget(EdNums, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Type"), this), 1, 0);
    g->addWidget(CBxEltAff, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Position"), this), 1, 1);
    g->addWidget(CBxPosiCtr, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Repère"), this), 1, 2);
    g->addWidget(CBxRepCtr, 2, 2);
    // Column 3 takes the spare width. Only the number box reaches into it, so that box widens with
    // the window while the three lists do not.
    g->setColumnStretch(3, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKBtn);
    boutons->addWidget(CancelBtn);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(boutons);
    setMinimumHeight(148);
    resize(435, 148);
}

bool TFSortiesElFis::ChoisirSortiesElFis(USortiesElFis::TChoixSortiesElFis& choix)
{
    if (TExecModal<TFSortiesElFis>::Executer(*this) != QDialog::Accepted)
        return false;
    // Only the outer blanks are removed; the text is not checked here and may be empty.
    choix.ListeNums = EdNums->text().trimmed();
    choix.CtrXYPP0 = CBxEltAff->currentIndex();
    // The index runs from top to bottom and is turned into a signed position: "z +" is 1 - 0 = 1,
    // "axe" is 1 - 1 = 0 and "z -" is 1 - 2 = -1. Reordering the entries would change these
    // values.
    choix.CtrPosiZ = 1 - CBxPosiCtr->currentIndex();
    choix.CtrRep = CBxRepCtr->currentIndex();
    return true;
}

namespace USortiesElFisGui {

void InstallerRoutinesFenetres()
{
    USortiesElFis::ProcChoisirSortiesElFis = [](USortiesElFis::TChoixSortiesElFis& choix) {
        // What choix holds on entry is not shown in the window; it is only overwritten on OK.
        TFSortiesElFis f;
        return f.ChoisirSortiesElFis(choix);
    };
}

} // namespace USortiesElFisGui

/*
 * Lays out a dialog with three labelled lists and a button on one bar. The dialog is the Qt parent
 * of all these widgets, so they are destroyed with it.
 */
#include "engine/gui/UVerifElfisGui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFVerifElfis::TFVerifElfis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVerifElfis"));
    setWindowTitle(QStringLiteral("Vérification des éléments finis"));
    // Each list gets an object name equal to its member name, so it can be looked up by name among
    // the dialog's children.
    auto liste = [this](const char* nom) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nom));
        return c;
    };
    CmBxReglt = liste("CmBxReglt");
    CmBxTypeElfi = liste("CmBxTypeElfi");
    CmBxTypeVerif = liste("CmBxTypeVerif");
    BtCalculer = new QPushButton(QStringLiteral("Calculer"), this);
    BtCalculer->setObjectName(QStringLiteral("BtCalculer"));
    // Enter presses this button.
    BtCalculer->setDefault(true);
    auto* barre = new QHBoxLayout;
    barre->addWidget(new QLabel(QStringLiteral("Règlement :"), this));
    barre->addWidget(CmBxReglt);
    barre->addWidget(new QLabel(QStringLiteral("Type d'élément :"), this));
    barre->addWidget(CmBxTypeElfi);
    barre->addWidget(new QLabel(QStringLiteral("Type de vérification :"), this));
    barre->addWidget(CmBxTypeVerif);
    barre->addWidget(BtCalculer);
    auto* l = new QVBoxLayout(this);
    l->addLayout(barre);
    // Takes up the spare height, which keeps the bar at the top.
    l->addStretch();
}

/*
 * Asks which in-span results to list and hands the four answers back to Usorttrv.
 * InstallerRoutinesFenetres sets a routine that builds a new dialog for each request, so the boxes
 * start unticked and no choice is carried over from the last time. The click handlers keep the two
 * displacement boxes exclusive, and execute copies the ticks out only after OK.
 */
#include "results/gui/USortTrvGui.h"

#include "foundation/gui/UExecModal.h"

#include "results/Usorttrv.h"

#include "foundation/HtmlHelpAPIqz.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFSortTrv::TFSortTrv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSortTrv"));
    setWindowTitle(QStringLiteral("Sorties en travée"));
    // Builds one tick box; an empty bulle leaves it without a tooltip, and the help number is kept
    // as a dynamic property of the widget.
    auto boite = [this](const char* nom, const QString& texte, const QString& bulle, int aide) {
        auto* b = new QCheckBox(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        if (!bulle.isEmpty())
            b->setToolTip(bulle);
        b->setProperty("HelpContext", aide);
        return b;
    };
    CBDeplLocal = boite("CBDeplLocal", QStringLiteral("déplacements repère local"),
                        QStringLiteral("déplacements exprimés dans le repère local de la barre"), 34003);
    CBDeplGeneral = boite("CBDeplGeneral", QStringLiteral("déplacements repère général"),
                          QStringLiteral("déplacements exprimés dans le repère général"), 34002);
    CBContraintes = boite("CBContraintes", QStringLiteral("contraintes"), QString(), 34001);
    CBEfforts = boite("CBEfforts", QStringLiteral("efforts"), QString(), 34004);
    // clicked comes with the release of the button, after the tick changed.
    connect(CBDeplLocal, &QCheckBox::clicked, this, [this](bool coche) {
        // setChecked does not emit clicked, so clearing the other box does not set off its
        // handler. Unticking a box changes nothing else, so both may be left clear.
        if (coche)
            CBDeplGeneral->setChecked(false);
    });
    connect(CBDeplGeneral, &QCheckBox::clicked, this, [this](bool coche) {
        if (coche)
            CBDeplLocal->setChecked(false);
    });
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    BtAide = new QPushButton(QStringLiteral("Aide"), this);
    BtAide->setObjectName(QStringLiteral("BtAide"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtAide, &QPushButton::clicked, this,
            [] { HtmlHelpAPIqz::AfficherRubriqueAide(USortTrvGui::PageAide()); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(CBDeplLocal);
    l->addWidget(CBDeplGeneral);
    l->addWidget(CBContraintes);
    l->addWidget(CBEfforts);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(OKBtn);
    boutons->addWidget(CancelBtn);
    boutons->addWidget(BtAide);
    l->addLayout(boutons);
    setMinimumSize(216, 120);
    resize(259, 120);
}

bool TFSortTrv::execute(bool& G, bool& L, bool& E, bool& C)
{
    // Both centres are relative to their own origin, so their difference is the top left corner:
    // on a free area of 1920 x 1040 at (0, 0), a 259 x 120 window goes to (959 - 129, 519 - 59) =
    // (830, 460).
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
    if (TExecModal<TFSortTrv>::Executer(*this) != QDialog::Accepted)
        return false;
    // The values passed in are not read to preset the boxes. OK with nothing ticked still returns
    // true, with all four false.
    G = CBDeplGeneral->isChecked();
    L = CBDeplLocal->isChecked();
    E = CBEfforts->isChecked();
    C = CBContraintes->isChecked();
    return true;
}

TFSortTrv::TProcExecModal TFSortTrv::FixerProcExecModal(TProcExecModal proc)
{
    return TExecModal<TFSortTrv>::Fixer(std::move(proc));
}

namespace USortTrvGui {

QString PageAide()
{
    return QStringLiteral("fenetre_sorttrv.htm");
}

void InstallerRoutinesFenetres()
{
    Usorttrv::FixerProcChoixTravee([](Usorttrv::TChoixTravee& c) {
        TFSortTrv f;
        // The four arguments are all bool references, so a swapped pair would still compile: the
        // general frame comes before the local one.
        return f.execute(c.DeplGeneral, c.DeplLocal, c.Efforts, c.Contraintes);
    });
}

} // namespace USortTrvGui

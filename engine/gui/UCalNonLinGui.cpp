/*
 * Runs the non-linear calculation synchronously from a modal window and shows its progress.
 * Executer stores the chain, resets the display and opens the window; the start button then
 * installs callbacks through which the engine writes lines, moves the two bars and asks whether to
 * stop. The stop button merely raises a flag, which the engine sees through its callback. Termine
 * carries the outcome back to the caller once the window closes.
 */
#include "engine/gui/UCalNonLinGui.h"

#include "foundation/Exception.h"
#include "study/UGlobAnalyse.h"
#include "uikit/gui/CNavigateur.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFCalNonLin::TFCalNonLin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCalNonLin"));
    setWindowTitle(QStringLiteral("Calcul non linéaire"));
    LBinfo = new QListWidget(this);
    LBinfo->setObjectName(QStringLiteral("LBinfo"));
    LbNbCombi = new QLabel(this);
    LbNbCombi->setObjectName(QStringLiteral("LbNbCombi"));
    BBgo = new QPushButton(QStringLiteral("Lancer le calcul"), this);
    BBgo->setObjectName(QStringLiteral("BBgo"));
    BBarret = new QPushButton(QStringLiteral("Arrêt du calcul"), this);
    BBarret->setObjectName(QStringLiteral("BBarret"));

    // The progress widgets share this panel so that they can be shown and hidden together.
    PnCalcul = new QWidget(this);
    PnCalcul->setObjectName(QStringLiteral("PnCalcul"));
    LbCombiAct = new QLabel(PnCalcul);
    LbCombiAct->setObjectName(QStringLiteral("LbCombiAct"));
    BAvCombis = new TBarreAvct(PnCalcul);
    BAvCombis->setObjectName(QStringLiteral("BAvCombis"));
    BAvCombiAct = new TBarreAvct(PnCalcul);
    BAvCombiAct->setObjectName(QStringLiteral("BAvCombiAct"));
    for (TBarreAvct* b : {BAvCombis, BAvCombiAct})
        b->setMinimumHeight(16);
    auto* p = new QVBoxLayout(PnCalcul);
    p->addWidget(new QLabel(QStringLiteral("Avancement :"), PnCalcul));
    p->addWidget(BAvCombis);
    p->addWidget(new QLabel(QStringLiteral("Combi en cours :"), PnCalcul));
    p->addWidget(LbCombiAct);
    p->addWidget(new QLabel(QStringLiteral("Avancement de la résolution de la combi "), PnCalcul));
    p->addWidget(BAvCombiAct);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(LbNbCombi);
    boutons->addStretch();
    boutons->addWidget(BBgo);
    boutons->addWidget(BBarret);
    auto* l = new QVBoxLayout(this);
    l->addLayout(boutons);
    l->addWidget(PnCalcul);
    l->addWidget(LBinfo);
    connect(BBgo, &QPushButton::clicked, this, [this] { BBgoClick(); });
    connect(BBarret, &QPushButton::clicked, this, [this] { BBarretClick(); });
}

void TFCalNonLin::AjouterInfoNL(const QString& texte)
{
    LBinfo->addItem(texte);
    LBinfo->scrollToBottom();
}

bool TFCalNonLin::Executer(const std::vector<UCalculNonLineaire::TCombiNL>& chaine)
{
    // A copy is kept because the start button can run the same chain again while the window stays
    // open.
    Chaine = chaine;
    // Closing the window without starting a calculation therefore answers false.
    Termine = false;
    LbNbCombi->setText(QString::asprintf("%d combinaisons", qint32(Chaine.size())));
    BAvCombis->SetValMax(double(Chaine.size()));
    BBgo->show();
    BBarret->hide();
    PnCalcul->hide();
    struct TRelais
    {
        // The member initialiser reads the old flag before the constructor body clears it, so the
        // destructor restores the value found on entry, even when exec is left by an exception.
        bool ancien = UGlobAnalyse::IHMCalculActive;
        TRelais() { UGlobAnalyse::IHMCalculActive = false; }
        ~TRelais() { UGlobAnalyse::IHMCalculActive = ancien; }
    } relais;
    exec();
    return Termine;
}

void TFCalNonLin::BBgoClick()
{
    using namespace UCalculNonLineaire;
    // 1.
    BBgo->hide();
    BBarret->show();
    PnCalcul->show();
    ProcAjouterInfoNL = [this](const QString& t) { AjouterInfoNL(t); };
    // The calculation occupies the GUI thread, so a click on the stop button is handled only when
    // events are processed here. The flag is read afterwards, so that a click just handled counts
    // at once.
    ProcArretNL = [this] {
        QCoreApplication::processEvents();
        return stop;
    };
    ProcEffacerArretNL = [this] { stop = false; };
    ProcNbCombinaisonsNL = [this](qint32 n) { BAvCombis->SetValMax(n); };
    ProcCombiEnCoursNL = [this](qint32 k, const QString& t) {
        BAvCombis->Avancement(k);
        LbCombiAct->setText(t);
    };
    // The maximum is set before the position returns to zero, as each combination can have its own
    // number of steps.
    ProcDebutAvctNL = [this](qint32 m) {
        BAvCombiAct->SetValMax(m);
        BAvCombiAct->Avancement(0);
    };
    ProcAvctNL = [this](qint32 v) { BAvCombiAct->Avancement(v); };
    // The callbacks capture this window, which CalculAvecFenetre keeps on the stack. Emptying them
    // on every exit keeps the engine from calling into a destroyed window.
    struct TRemise
    {
        ~TRemise() { ViderProceduresFenetreNL(); }
    } remise;
    // 2. The engine turns its own failures into lines; anything else is one more line.
    try {
        // Each run overwrites Termine, so a failed second run cancels an earlier success.
        Termine = CalculerNonLineaire(Chaine);
    } catch (const Exception& e) {
        AjouterInfoNL(e.Message());
        Termine = false;
    } catch (const std::exception& e) {
        AjouterInfoNL(QString::fromLocal8Bit(e.what()));
        Termine = false;
    }
    // 3.
    BBgo->show();
    BBarret->hide();
}

namespace UCalNonLinGui {

bool CalculAvecFenetre()
{
    TFCalNonLin f;
    return f.Executer(UCalculNonLineaire::ChaineCombinaisons());
}

} // namespace UCalNonLinGui

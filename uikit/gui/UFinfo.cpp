/*
 * Shows the progress of a long task that runs in the caller's own loop. The caller opens the
 * window with Debut, then calls MAJ or MAJtxt as it goes, stops when they return false, and ends
 * with Fin. Those calls also process pending events, without which neither a click on the button
 * nor the timer's ticks would arrive. A click only sets Abandon; TestAbandon asks for confirmation
 * at the next update.
 */
#include "uikit/gui/UFinfo.h"

#include "foundation/KQZR.Utils.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TFinfo::TFinfo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Finfo"));
    setFont(QFont(QStringLiteral("Arial"), 10));
    PnFen = new QWidget(this);
    PnFen->setObjectName(QStringLiteral("PnFen"));
    Bevel = new QFrame(PnFen);
    Bevel->setFrameShape(QFrame::StyledPanel);
    Gg = new QProgressBar(Bevel);
    Gg->setObjectName(QStringLiteral("Gg"));
    Gg->setRange(0, 100);
    Gg->setValue(0);
    QPalette p = Gg->palette();
    p.setColor(QPalette::Highlight, QColor(0, 255, 0));
    Gg->setPalette(p);
    Txt = new QLabel(Bevel);
    Txt->setObjectName(QStringLiteral("Txt"));
    Txt->setAlignment(Qt::AlignCenter);
    BBAnn = new QPushButton(QStringLiteral("Annuler"), Bevel);
    BBAnn->setObjectName(QStringLiteral("BBAnn"));
    BBAnn->setProperty("annuler", true);
    QFont gras(QStringLiteral("Arial"), 9);
    gras.setBold(true);
    BBAnn->setFont(gras);
    auto* lb = new QVBoxLayout(Bevel);
    lb->addWidget(Gg);
    lb->addWidget(Txt);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(BBAnn);
    h->addStretch();
    lb->addLayout(h);
    auto* l = new QVBoxLayout(PnFen);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(Bevel);
    auto* lf = new QVBoxLayout(this);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(PnFen);
    connect(BBAnn, &QPushButton::clicked, this, [this] { BBAnnClick(); });
    resize(258, 74);
}

TFinfo::~TFinfo() = default;

void TFinfo::Debut(qint16 X, qint16 Y, bool OnTop, const QString& tit, double base, bool Gge, bool Tx,
                   bool AnnBt, bool TimGge)
{
    // X = 0 asks for the centre of the primary screen, and Y is then ignored.
    if (X == 0) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    } else {
        move(X, Y);
    }
    // Changing a window flag hides a visible window in Qt, so show() has to come after.
    setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    setWindowTitle(tit.left(255));
    Reinit(base);
    Gg->setVisible(Gge);
    Txt->setVisible(Tx);
    BBAnn->setVisible(AnnBt);
    Abandon = false;
    Txt->clear();
    if (TimGge) {
        Gg->setTextVisible(false);
        Gg->setMaximum(100);
        // Kept if Debut runs again without Fin. A step each 100 ms makes a sweep of about 10 s.
        if (!Tim) {
            Tim = new QTimer(this);
            connect(Tim, &QTimer::timeout, this, [this] { TickJauge(); });
        }
        Tim->start(100);
    }
    show();
    repaint();
}

void TFinfo::TickJauge()
{
    Gg->setValue(Gg->value() >= 99 ? 0 : Gg->value() + 1);
}

void TFinfo::Reinit(double base)
{
    if (!std::isfinite(base) || base == 0)
        base = 100;
    // base is the value that stands for 100 %: with 250, BasDiv100 is 2.5 and MAJ(50) shows 20.
    BasDiv100 = base / 100;
    Gg->setValue(0);
}

bool TFinfo::MAJ(double valr, const QString& msg)
{
    if (Gg->isVisibleTo(this)) {
        double pc = std::isfinite(valr) ? valr / BasDiv100 : 0;
        // A quotient that overflows shows 0, while a finite one is held between 0 and 100.
        pc = std::isfinite(pc) ? qBound(0.0, pc, 100.0) : 0;
        Gg->setValue(int(std::nearbyint(pc)));
    }
    return MAJtxt(msg);
}

bool TFinfo::MAJtxt(const QString& msg)
{
    if (Txt->isVisibleTo(this)) {
        Txt->setText(msg.left(255));
        Txt->repaint();
    }
    // Other handlers of the program can run inside this call, so the caller's data must be in a
    // consistent state.
    QCoreApplication::processEvents();
    return !TestAbandon();
}

void TFinfo::BBAnnClick()
{
    Abandon = true;
    KQZR::Utils::EmpilerCurseur(KQZR::Utils::crSablier);
}

bool TFinfo::TestAbandon()
{
    if (!isVisible())
        return false;
    if (Abandon) {
        KQZR::Utils::DepilerCurseur();
        // Hidden so that it cannot cover the question, even when kept on top.
        hide();
        KQZR::Utils::TDemandeMessage m;
        m.Texte = QStringLiteral("êtes-vous certain de vouloir abandonner?");
        m.Genre = KQZR::Utils::TGenreMessage::Confirmation;
        m.Boutons = KQZR::Utils::bmOui | KQZR::Utils::bmNon;
        if (KQZR::Utils::AfficherMessage(m) != KQZR::Utils::mrOui)
            Abandon = false;
        show();
    }
    // Read before the events are processed: a click arriving there is left for the next call.
    const bool r = Abandon;
    QCoreApplication::processEvents();
    return r;
}

void TFinfo::Fin()
{
    hide();
    if (Tim) {
        Tim->stop();
        delete Tim;
        Tim = nullptr;
    }
}

namespace UFinfo {

TFinfo* CreerFinfo()
{
    auto* f = new TFinfo(nullptr);
    // The window has no parent, so the end of the application is what frees it.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, f,
                         &QObject::deleteLater);
    return f;
}

} // namespace UFinfo

#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress window of a long operation run on the main thread: a gauge, a line of text and a
// cancel button. Each update processes the pending events and tells whether the user confirmed
// the abandon ("êtes-vous certain de vouloir abandonner?", through the message handler).
// Failures: none; non-finite progress values count as 0.
class TFinfo : public QDialog
{
public:
    explicit TFinfo(QWidget* parent = nullptr);
    ~TFinfo() override;

    void Debut(qint16 X, qint16 Y, bool OnTop, const QString& tit, double base, bool Gge, bool Tx, bool AnnBt,
               bool TimGge);
    void Reinit(double base);
    bool MAJ(double valr, const QString& msg);
    bool MAJtxt(const QString& msg);
    bool TestAbandon();
    void Fin();
    void BBAnnClick();
    // One tick of the animated gauge.
    void TickJauge();

    QWidget* PnFen;
    QFrame* Bevel;
    QProgressBar* Gg;
    QLabel* Txt;
    QPushButton* BBAnn;
    double BasDiv100 = 1;
    bool Abandon = false;
    QTimer* Tim = nullptr;
};

namespace UFinfo {
// Creates the window through the application: it lives until the application ends.
TFinfo* CreerFinfo();
} // namespace UFinfo

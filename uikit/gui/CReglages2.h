#pragma once

#include "uikit/UDataVal.h"

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QTimer;

// A row of adjustable cells: each shows a short text and a level line whose height is a fraction
// from 0 to 1, set by a click at a height or by the wheel; the window keeps the cells' records
// (TDataVal) and gives them by index. Failures: none; a cell index outside the cells does nothing.
using TDataEvent = std::function<void(int Index0, PDataVal& PV)>;
using TChangeEvent = std::function<void(int Index0, PDataVal PV)>;

class TReglages2 : public QFrame, public TRglDataVal
{
public:
    explicit TReglages2(QWidget* parent = nullptr);

    void InitDataVal(TDataVal& PV, const QString& txtaff, const QString& txthint, qint32 index0, double pas,
                     double valmincal, double valmaxcal, double valaff, double coefglobcal);
    bool ChangerDataVal(qint32 index0, PDataVal PV) override;

    int NbCases() const { return FNbCases; }
    void SetNbCases(int n);
    int LargeurCase() const { return FLargeurCase; }
    void SetLargeurCase(int w);
    QString ChnFrmt() const { return FChnFrmt; }
    void SetChnFrmt(const QString& f) { FChnFrmt = f.trimmed(); }
    QLabel* LabInfo() const { return FLabInfo; }
    void SetLabInfo(QLabel* l) { FLabInfo = l; }
    PDataVal PVactif() const { return PV; }
    int CaseCourante() const { return ixrgl0; }
    int BordW() const { return bordW; }
    // Width and height from the cells and the border.
    void Dimensionner();
    void Activer(int ix);
    // The information of the current cell; the text shown.
    QString MajInfo();

    TDataEvent OnData;
    TChangeEvent OnChange;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int bordW = 0;
    int FLargeurCase = 30;
    int FNbCases = 1;
    QTimer* TimMs;
    bool up = false;
    int ixrgl0 = -1;
    PDataVal PV = nullptr;
    QLabel* FLabInfo = nullptr;
    QString FChnFrmt = QStringLiteral("%.3f");
};

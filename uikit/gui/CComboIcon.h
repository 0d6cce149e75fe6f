#pragma once

#include <QListView>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QPainter;

// An owner-drawn drop-down: the owner draws the control's content and each line of the list
// (the drawing layers' choice). The list is a Qt::Popup window of LineCount lines, shown under the
// control. Failures: none.
using TDrawLineEvent =
    std::function<void(QObject* Sender, QPainter& Cv, int Index, const QRect& Rect, QStyle::State State)>;
using TClickItemEvent = std::function<void(QObject* Sender, int Index, int X, bool& doclose)>;
using TGetMaxWidthEvent = std::function<void(QObject* Sender, QPainter* Cv, int& MaxWidth)>;

class TComboIcon : public QWidget
{
public:
    explicit TComboIcon(QWidget* parent = nullptr);
    ~TComboIcon() override;

    int LineCount() const { return FLineCount; }
    void SetLineCount(int n);
    int LineIndex() const { return FLineIndex; }
    void SetLineIndex(int i);
    int LineHeight() const { return FLineHeight; }
    int VisibleLines() const { return FVisibleLines; }
    // doclose starts false for every click.
    bool NoAutoClose = false;

    void Deroulee();
    void Fermer();
    bool EstDeroulee() const;
    QWidget* Fenetre() const { return FLB; }
    QListView* Liste() const { return LB; }
    // A release over the list at a point of its viewport.
    void RelacherSurListe(const QPoint& p);

    TDrawLineEvent OnDrawLine;
    TClickItemEvent OnClickItem;
    TGetMaxWidthEvent OnGetMaxWidth;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QToolButton* SB;
    QWidget* FLB = nullptr;
    QListView* LB = nullptr;
    int FLineHeight = 18;
    int FVisibleLines = 8;
    int FLineCount = 0;
    int FLineIndex = -1;
};

#pragma once

#include "uikit/CColorEdit2.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QTimer>

class QPainter;

// The command editor's window: a grid of character cells over TColorEdit, with a margin of line
// numbers and icons, scroll bars, the caret and the keyboard and mouse handed to the editor.
class TColorEditGui : public QAbstractScrollArea, public TColorEdit
{
public:
    explicit TColorEditGui(QWidget* parent = nullptr);
    ~TColorEditGui() override;

    // The margin's icons: picture k is icon k.
    std::vector<QImage> ILmrg;
    // The wheel's timer (50 ms, single shot); tests fire it through RouletteMinuterie.
    QTimer* TimWheel() const { return FTimWheel; }
    QColor Resoudre(qint32 tcolor) const;
    // The caret as drawn: hidden left of the first visible column.
    bool CaretAffiche() const;
    // The (column, line) under the mouse cursor; column -1 outside the client area.
    QPoint LineOfMouse() const;
    QRect RectCaret() const;
    void Metriques();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

    void PlacerCaret() override;
    void Repeindre() override;
    void RepeindreLigne(int l) override;
    void DefilerVue(QPoint ancien) override;
    void MajBarres() override;
    void CurseurGlisser(bool glisse) override;
    void PrendreFocus() override;
    bool PeutPrendreFocus() const override;
    int LargeurTexte(const QString& s) const override;

private:
    // One character as a cell draws it: its glyphs placed from the cell's top left exactly where
    // a text layout centred in the cell puts them, so that a run of cells is one glyph run.
    struct TGlypheCellule
    {
        bool ParTexte = false; // controls, separators and the like are left to the text layout
        bool Deborde = false;  // may reach past the cell's right edge
        qreal Avance = 0, Largeur = 0, Hauteur = 0;
        QPointF Decalage; // of the character's layout in its cell
        QRawFont Police;
        QList<quint32> Glyphes;
        QList<QPointF> Positions; // in the character's layout
    };
    const TGlypheCellule& GlypheCellule(const QFont& f, int style, QChar c, QPaintDevice* d);
    void PeindreSegment(QPainter& p, const TSegmentAffiche& s, qint32 fondLigne, int y);
    void PeindreNumero(QPainter& p, const QString& numero, int y);

    QHash<quint32, TGlypheCellule> FGlyphes;
    QFont FGlyphesPolice;
    QSize FGlyphesCellule;
    int FGlyphesDpi = 0;
    QTimer* FTimWheel = nullptr;
    QRect FAncienCaret;
    bool FMajBarres = false;
};

namespace CColorEdit2Gui {

// Documents' editors become this widget; "Courier New" is drawn in Liberation Mono.
void Installer();
void Desinstaller();

} // namespace CColorEdit2Gui

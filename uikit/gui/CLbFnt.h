#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

// A one-line label whose caption mixes up to eight fonts: "$" + a digit 0 to 7 switches the font
// of the text that follows; every piece stands on one base line. Failures: none.
class TLabelFonts : public QWidget
{
public:
    struct TMorceau
    {
        int Fonte = 0;
        QString Texte;
    };

    explicit TLabelFonts(QWidget* AOwner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& c);
    QFont GetFont(int Index) const;
    void SetFont(int Index, const QFont& F);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment a);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool v);

    // The caption cut into pieces (at most its first 511 characters).
    static std::vector<TMorceau> Decouper(const QString& caption);
    // Width of the text, base line (the largest ascent of the fonts used) and height.
    void Mesurer(int& largeur, int& baseLigne, int& hauteur) const;
    int Ascent(int fonte) const { return FTM_ASC[size_t(qBound(0, fonte, 7))]; }
    int Descent(int fonte) const { return FTM_DSC[size_t(qBound(0, fonte, 7))]; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void MesurerFontes();
    void Ajuster();

    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FAutoSize = true;
    int FFntAct = 0;
    std::array<QFont, 8> Ffontes;
    std::array<int, 8> FTM_ASC{};
    std::array<int, 8> FTM_DSC{};
    QString FCaption;
};

#pragma once

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QString>

#include <cmath>
#include <functional>

// Typed one-line edit boxes: TGenEdit (integer, real, date or text, bounds, display format and
// coefficient, character filters, a background colour that tells whether the text is valid, an
// expression typed after "="), TLongintEdit and TDbleEdit (an integer and a real within limits,
// which keep the focus while their text is invalid, except towards a Cancel button or a closing
// window). Failures: asking a box for a value of another type raises Exception (the control's name
// + " : erreur d'affectation de type"); a text that does not translate reads 0 (or empty) and
// shows the error colour.

enum TTypeVal { _integer, _double, _date, _string };
enum TTypeFltrUpLo { ulNeutre, ulUPcase, ulLOcase };
enum TTypeFltrSpace { fsNeutre, fsNoSpace, fsNoLeadingSpace };
enum TTypeFltrChars { fcNeutre, fcAllowed, fcRefused };
using TGetValOK = std::function<bool(QObject* Sender)>;

namespace CGenEdit {
// Date-time values: days from 1899-12-30, the time of day as the fraction.
double DateVersJours(const QDate& d);
QDate JoursVersDate(double jours);
// "dd/mm/yy" or "dd/mm/yyyy" (two-digit years: 00-49 are 2000-2049); false when no date.
bool TexteVersDate(const QString& texte, double& jours);
} // namespace CGenEdit

class TCustomGenEdit : public QLineEdit
{
public:
    explicit TCustomGenEdit(QWidget* parent = nullptr);

    qint32 ValeurI();
    void SetValeurI(qint32 v);
    double ValeurD();
    void SetValeurD(double v);
    double ValeurDT();
    void SetValeurDT(double v);
    QString ValeurS();
    void SetValeurS(const QString& v);

    QString GE_ChnFrmt() const { return FChnFrmt; }
    void SetGE_ChnFrmt(const QString& f) { FChnFrmt = f.trimmed(); }
    QString GE_ValMin() const { return FValMin; }
    void SetGE_ValMin(const QString& v);
    QString GE_ValMax() const { return FValMax; }
    void SetGE_ValMax(const QString& v);
    TTypeVal GE_TypeVal() const { return FTypeVal; }
    void SetGE_TypeVal(TTypeVal t);
    QColor GE_ColorOK() const { return FColorOk; }
    void SetGE_ColorOK(const QColor& c) { FColorOk = c; }
    QColor GE_ColorErr() const { return FColorErr; }
    void SetGE_ColorErr(const QColor& c) { FColorErr = c; }
    QColor GE_ColorChanging() const { return FColorChanging; }
    void SetGE_ColorChanging(const QColor& c) { FColorChanging = c; }
    double GE_CoefAff() const { return FCoefAff; }
    void SetGE_CoefAff(double c) { FCoefAff = (c == 0 || !std::isfinite(c)) ? 1.0 : c; }
    TTypeFltrUpLo GE_FltrUpLo() const { return FFltrUpLo; }
    void SetGE_FltrUpLo(TTypeFltrUpLo f);
    TTypeFltrSpace GE_FltrSpace() const { return FFltrSpace; }
    void SetGE_FltrSpace(TTypeFltrSpace f);
    TTypeFltrChars GE_FltrChars() const { return FFltrChars; }
    void SetGE_FltrChars(TTypeFltrChars f);
    QString GE_FltrCharsList() const { return FFltrCharsList; }
    void SetGE_FltrCharsList(const QString& l);

    // True when the box is disabled or its text translates and lies within its bounds.
    virtual bool ValOK();
    bool EnEcriture() const { return FEnEcriture; }
    QString CalculPrec() const { return FCalculPrec; }
    QString TexteCourant() const { return Ftext; }
    QString TextePrecedent() const { return Fvalprec; }

    QString FormaterD(double d) const;
    // The text as if typed: the change event runs, the colour follows.
    void TypeText(const QString& txt);
    QString ReadText() const { return Ftext; }
    // Writes the text without a change event.
    void EcrireTexte(const QString& t);
    // Validates the stored text; true when it translates and lies within its bounds.
    bool Valider();
    bool TraductionOK() const { return FtradOk; }
    void MajCouleur();
    // Shows the value in its format.
    void AfficherLaValeur();
    // The expression pop-up, as "=" opens it.
    void SaisirUneExpression();
    // A typed character after the filters, or a null character when it is dropped.
    QChar FiltrerCaractere(QChar c, bool texteVide) const;

    TGetValOK OnGetValOK;
    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The exit handling (colour, value shown again, exit event).
    virtual void Sortie();
    virtual void Coller();

    qint32 FValeurI = 0;
    double FValeurD = 0;
    double FValeurDT = 0;
    QString FValeurS;

private:
    void VerifierType(TTypeVal t) const;
    void TexteChange(const QString& t);
    void MajIndication();

    QString FChnFrmt;
    QString FValMin;
    QString FValMax;
    TTypeVal FTypeVal = _string;
    QColor FColorOk;
    QColor FColorErr = Qt::red;
    QColor FColorChanging = QColor(0xC0, 0xDC, 0xC0);
    QString HintBase;
    bool FHintPris = false;
    bool FlimOk = false;
    bool FtradOk = false;
    double FCoefAff = 1;
    QString FCalculPrec;
    QString Ftext;
    QString Fvalprec;
    bool FEnEcriture = false;
    bool selonclick = false;
    TTypeFltrUpLo FFltrUpLo = ulNeutre;
    TTypeFltrSpace FFltrSpace = fsNeutre;
    TTypeFltrChars FFltrChars = fcNeutre;
    QString FFltrCharsList;
};

class TGenEdit : public TCustomGenEdit
{
public:
    using TCustomGenEdit::TCustomGenEdit;
};

// Shared by TLongintEdit and TDbleEdit: the focus is kept while the text is invalid.
class TEditLimites : public QLineEdit
{
public:
    explicit TEditLimites(QWidget* parent);
    QString ChnFrmt() const { return FChnFrmt; }
    void SetChnFrmt(const QString& f) { FChnFrmt = f; }
    bool MsgErreur() const { return FMsgErreur; }
    void SetMsgErreur(bool v) { FMsgErreur = v; }
    // The test without message and without change.
    bool CheckOK() const;
    // Validates, with the message when MsgErreur.
    bool ValOK() { return Valider(true); }
    std::function<void(QObject* Sender)> OnExit;

protected:
    virtual bool Lire(const QString& texte, double& v) const = 0;
    virtual QString Formater(double v) const = 0;
    virtual QString MotifMessage() const = 0;
    virtual void Stocker(double v) = 0;
    virtual bool CaractereAccepte(QChar c) const = 0;
    bool Valider(bool message);
    bool DansLimites(double v) const;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

    QString FChnFrmt;
    bool FMsgErreur = true;
    double FMin = 0;
    double FMax = 0;
};

class TLongintEdit : public TEditLimites
{
public:
    explicit TLongintEdit(QWidget* parent = nullptr);
    qint32 Valeur();
    void SetValeur(qint32 v);
    qint32 ValMin() const { return qint32(FMin); }
    void SetValMin(qint32 v) { FMin = v; }
    qint32 ValMax() const { return qint32(FMax); }
    void SetValMax(qint32 v) { FMax = v; }

protected:
    bool Lire(const QString& texte, double& v) const override;
    QString Formater(double v) const override;
    QString MotifMessage() const override;
    void Stocker(double v) override { FValeur = qint32(v); }
    bool CaractereAccepte(QChar c) const override;

private:
    qint32 FValeur = 0;
};

class TDbleEdit : public TEditLimites
{
public:
    explicit TDbleEdit(QWidget* parent = nullptr);
    double Valeur();
    void SetValeur(double v);
    double ValMin() const { return FMin; }
    void SetValMin(double v);
    double ValMax() const { return FMax; }
    void SetValMax(double v);

protected:
    bool Lire(const QString& texte, double& v) const override;
    QString Formater(double v) const override;
    QString MotifMessage() const override;
    void Stocker(double v) override { FValeur = v; }
    bool CaractereAccepte(QChar c) const override;

private:
    double FValeur = 0;
};

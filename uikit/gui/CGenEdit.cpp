/*
 * Turns text typed in one-line boxes into integers, reals, dates or strings, checks it against
 * bounds and shows values back in a display format. In the general box, textChanged feeds Ftext,
 * Valider parses Ftext into the field of the current type, and MajCouleur paints the background
 * from the result. Setters run the other way: they store a value, and AfficherLaValeur formats it
 * while FEnEcriture holds back the change event. The two limited boxes share a base class that
 * reads and formats through virtual methods, stores a typed value only once it is valid, and takes
 * the focus back when it is not.
 */
#include "uikit/gui/CGenEdit.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UEvalExp.h"
#include "uikit/UFormatNombre.h"
#include "uikit/gui/UDialoguesQZ.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QTimer>

#include <cmath>

using namespace KQZR::StringUtils;

namespace CGenEdit {

double DateVersJours(const QDate& d)
{
    // Day 0 is 1899-12-30, so 1900-01-01 gives 2 and earlier dates give negative numbers.
    return double(QDate(1899, 12, 30).daysTo(d));
}

QDate JoursVersDate(double jours)
{
    // Rounding down, not towards zero, keeps the time of day positive before day 0: -0.25 belongs
    // to 1899-12-29, at 18:00. An infinite or NaN value falls back to day 0.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(std::isfinite(jours) ? jours : 0)));
}

bool TexteVersDate(const QString& texte, double& jours)
{
    const QStringList p = texte.trimmed().split(u'/');
    // Cleared before the first test, so a caller that ignores the result reads 0 after a failure.
    jours = 0;
    if (p.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int j = p[0].toInt(&ok1), m = p[1].toInt(&ok2);
    int a = p[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || p[2].size() > 4)
        return false;
    // The pivot is 50: "49" becomes 2049 and "50" becomes 1950. A year of three or four characters
    // is taken as written.
    if (p[2].size() <= 2)
        a += a < 50 ? 2000 : 1900;
    const QDate d(a, m, j);
    if (!d.isValid())
        return false;
    jours = DateVersJours(d);
    return true;
}

} // namespace CGenEdit

namespace {

// The date-time format of the design ("dd/mm/yyyy hh:nn") in Qt's letters.
QString FormatDateQt(const QString& f)
{
    // Qt reads M as month and m as minute, so "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm". The
    // other letters pass through unchanged.
    QString r;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'm' || c == u'M')
            r += u'M';
        else if (c == u'n' || c == u'N')
            r += u'm';
        else
            r += c;
    }
    return r;
}

} // namespace

TCustomGenEdit::TCustomGenEdit(QWidget* parent) : QLineEdit(parent)
{
    // Taken before MajCouleur first replaces the Base colour, which it does on this same palette.
    FColorOk = palette().color(QPalette::Base);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TexteChange(t); });
}

void TCustomGenEdit::VerifierType(TTypeVal t) const
{
    if (FTypeVal != t)
        throw Exception(objectName() + QStringLiteral(" : erreur d'affectation de type"));
}

// The text is parsed again at each call and the result of Valider is ignored on purpose: a value
// out of bounds is still returned, and only a text that does not translate gives 0. With a maximum
// of 10, the text "12" returns 12.
qint32 TCustomGenEdit::ValeurI()
{
    VerifierType(_integer);
    Valider();
    return FtradOk ? FValeurI : 0;
}

void TCustomGenEdit::SetValeurI(qint32 v)
{
    VerifierType(_integer);
    FValeurI = v;
    AfficherLaValeur();
}

// Returns the stored value, not the displayed one: with a coefficient of 100, the text "50"
// returns 0.5.
double TCustomGenEdit::ValeurD()
{
    VerifierType(_double);
    Valider();
    return FtradOk ? FValeurD : 0;
}

void TCustomGenEdit::SetValeurD(double v)
{
    VerifierType(_double);
    FValeurD = std::isfinite(v) ? v : 0;
    AfficherLaValeur();
}

double TCustomGenEdit::ValeurDT()
{
    VerifierType(_date);
    Valider();
    return FtradOk ? FValeurDT : 0;
}

void TCustomGenEdit::SetValeurDT(double v)
{
    VerifierType(_date);
    FValeurDT = std::isfinite(v) ? v : 0;
    AfficherLaValeur();
}

// Returns the whole text, outer spaces included, even when its length is out of bounds.
QString TCustomGenEdit::ValeurS()
{
    VerifierType(_string);
    Valider();
    return FValeurS;
}

void TCustomGenEdit::SetValeurS(const QString& v)
{
    VerifierType(_string);
    FValeurS = v;
    AfficherLaValeur();
}

void TCustomGenEdit::MajIndication()
{
    // The tooltip is captured once, at the first bound set, and each later call rebuilds from that
    // copy. Otherwise the range lines would pile up. A tooltip set afterwards is overwritten by
    // the next bound change.
    if (!FHintPris) {
        HintBase = toolTip() + u'\r';
        FHintPris = true;
    }
    const QString base = HintBase;
    QString court = base;
    while (!court.isEmpty() && court.back().unicode() <= 32)
        court.chop(1);
    const QString plage = (FValMin.isEmpty() ? QStringLiteral("(rien)") : FValMin) +
                          QStringLiteral(" <= (valeur admise) <= ") +
                          (FValMax.isEmpty() ? QStringLiteral("(rien)") : FValMax);
    setToolTip(court + u'\n' + plage);
    setStatusTip(court);
}

void TCustomGenEdit::SetGE_ValMin(const QString& v)
{
    // Bounds stay as text and are parsed at each validation, so their meaning follows the current
    // type.
    FValMin = v.trimmed();
    MajIndication();
    MajCouleur();
}

void TCustomGenEdit::SetGE_ValMax(const QString& v)
{
    FValMax = v.trimmed();
    MajIndication();
    MajCouleur();
}

// Loads the filter presets of the type. It neither parses the text nor refreshes the colour, and
// it replaces space, character and list settings made earlier, so call it before customising a
// text box. The real type alone keeps the current coefficient.
void TCustomGenEdit::SetGE_TypeVal(TTypeVal t)
{
    FTypeVal = t;
    switch (t) {
    case _integer:
        FCoefAff = 1;
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("-+0123456789");
        break;
    case _double:
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("-+.0123456789E");
        // Upper case is applied before the list is checked, so a typed "e" becomes the "E" that
        // the list accepts.
        FFltrUpLo = ulUPcase;
        break;
    case _date:
        FCoefAff = 1;
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("/0123456789");
        break;
    case _string:
        FCoefAff = 1;
        FFltrSpace = fsNeutre;
        FFltrChars = fcNeutre;
        FFltrCharsList.clear();
        break;
    }
}

void TCustomGenEdit::SetGE_FltrUpLo(TTypeFltrUpLo f)
{
    FFltrUpLo = f;
    // Passing the list back through its setter converts its letters to the new case; being equal
    // to the current list, it also gets past the guard for types other than text.
    SetGE_FltrCharsList(FFltrCharsList);
}

void TCustomGenEdit::SetGE_FltrSpace(TTypeFltrSpace f)
{
    // Types other than text keep the preset made by SetGE_TypeVal; the request is silently
    // ignored.
    if (FTypeVal == _string)
        FFltrSpace = f;
}

void TCustomGenEdit::SetGE_FltrChars(TTypeFltrChars f)
{
    if (FTypeVal == _string)
        FFltrChars = f;
}

void TCustomGenEdit::SetGE_FltrCharsList(const QString& l)
{
    if (FTypeVal != _string && l != FFltrCharsList)
        return;
    FFltrCharsList = FFltrUpLo == ulUPcase ? l.toUpper() : FFltrUpLo == ulLOcase ? l.toLower() : l;
}

// Leaves two separate results: FtradOk tells whether the text could be parsed, FlimOk whether it
// also passed the bounds and OnGetValOK. An out-of-bounds text returns false with FtradOk still
// true, and the getters and Sortie rely on that difference.
bool TCustomGenEdit::Valider()
{
    FtradOk = true;
    FlimOk = false;
    const QString t = Ftext.trimmed();
    switch (FTypeVal) {
    case _integer: {
        if (!TryStrToInt(StrSansBlancs(t), FValeurI)) {
            FtradOk = false;
            FValeurI = 0;
            return false;
        }
        qint32 b = 0;
        // An empty bound means no bound; a non-empty one that does not parse counts as 0.
        if (!FValMin.isEmpty() && FValeurI < (TryStrToInt(FValMin, b) ? b : 0))
            return false;
        if (!FValMax.isEmpty() && FValeurI > (TryStrToInt(FValMax, b) ? b : 0))
            return false;
        break;
    }
    case _double: {
        double v = 0;
        if (!KQZR::Utils::TryStrToFloat(StrSansBlancs(t), v) || !std::isfinite(v)) {
            FtradOk = false;
            FValeurD = 0;
            return false;
        }
        // The text and both bounds are in display units, so all are divided by the coefficient.
        // With 100, the text "50" and a maximum of "80" compare as 0.5 and 0.8.
        FValeurD = v / FCoefAff;
        double b = 0;
        if (!FValMin.isEmpty() && FValeurD < (KQZR::Utils::TryStrToFloat(FValMin, b) ? b : 0) / FCoefAff)
            return false;
        if (!FValMax.isEmpty() && FValeurD > (KQZR::Utils::TryStrToFloat(FValMax, b) ? b : 0) / FCoefAff)
            return false;
        break;
    }
    case _date: {
        if (!CGenEdit::TexteVersDate(t, FValeurDT)) {
            FtradOk = false;
            return false;
        }
        double b = 0;
        // Here a bound that is not a date, empty included, simply sets no limit.
        if (CGenEdit::TexteVersDate(FValMin, b) && b > FValeurDT)
            return false;
        if (CGenEdit::TexteVersDate(FValMax, b) && b < FValeurDT)
            return false;
        break;
    }
    case _string:
        FValeurS = Ftext;
        // For text, the length of the bound is what counts, not its content: a minimum of "aaa"
        // asks for at least three characters.
        if (FValeurS.size() < FValMin.size())
            return false;
        if (!FValMax.isEmpty() && FValeurS.size() > FValMax.size())
            return false;
        break;
    }
    if (OnGetValOK) {
        // The handler is taken out of its member while it runs, so a handler that reads the value,
        // and thereby calls Valider again, takes the other branch instead of calling itself
        // without end. A handler assigned during the call is overwritten when this one is put
        // back.
        TGetValOK e = std::move(OnGetValOK);
        OnGetValOK = nullptr;
        try {
            FlimOk = e(this);
        } catch (const Exception&) {
            FlimOk = false;
        }
        OnGetValOK = std::move(e);
    } else {
        FlimOk = true;
    }
    return FlimOk;
}

bool TCustomGenEdit::ValOK()
{
    // A disabled box is accepted without parsing, so the value fields and FtradOk keep their
    // earlier state.
    if (!isEnabled())
        return true;
    return Valider();
}

// Besides painting, this parses the text when the box is enabled: Sortie reads FtradOk straight
// after it. The error colour wins over the colour of a modified text.
void TCustomGenEdit::MajCouleur()
{
    QPalette p = palette();
    QColor c = FColorOk;
    if (isEnabled()) {
        if (!Valider())
            c = FColorErr;
        else if (isModified())
            c = FColorChanging;
    } else {
        c = QApplication::palette().color(QPalette::Base);
    }
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

QString TCustomGenEdit::FormaterD(double d) const
{
    // The inverse of the division in Valider: 0.5 with a coefficient of 100 shows as 50.
    const double x = d * FCoefAff;
    if (!FChnFrmt.isEmpty())
        return UFormatNombre::FormatReel(FChnFrmt, x);
    return KQZR::Utils::FloatToStr(x);
}

void TCustomGenEdit::AfficherLaValeur()
{
    QString t;
    switch (FTypeVal) {
    case _integer:
        t = FChnFrmt.isEmpty() ? QString::number(FValeurI) : UFormatNombre::FormatEntier(FChnFrmt, FValeurI);
        break;
    case _double:
        t = FormaterD(FValeurD);
        break;
    case _date: {
        const QDate d = CGenEdit::JoursVersDate(FValeurDT);
        if (FChnFrmt.isEmpty()) {
            t = KQZR::Utils::DateCourte(d);
        } else {
            // The fraction of the day becomes a time: 2.25 gives 1900-01-01 at 06:00. Rounding to
            // the nearest millisecond absorbs the binary error of the fraction.
            const double frac = FValeurDT - std::floor(FValeurDT);
            const QTime h = QTime(0, 0).addMSecs(int(std::nearbyint(frac * 86400000.0)) % 86400000);
            t = QDateTime(d, h).toString(FormatDateQt(FChnFrmt));
        }
        break;
    }
    case _string:
        t = FValeurS;
        break;
    }
    // Applies to text values too: once shown, a non-breaking space reads back as a plain one.
    t.replace(QChar(0x00A0), u' ');
    EcrireTexte(t);
    // Must come before MajCouleur, which would otherwise paint a value just set as a modified one.
    setModified(false);
    MajCouleur();
}

// setText emits textChanged at once, and the flag makes TexteChange return early. Ftext is
// therefore assigned by hand, and Fvalprec keeps its earlier content.
void TCustomGenEdit::EcrireTexte(const QString& t)
{
    FEnEcriture = true;
    setText(t);
    Ftext = t;
    FEnEcriture = false;
}

void TCustomGenEdit::TexteChange(const QString& t)
{
    if (FEnEcriture || t == Ftext)
        return;
    // Both texts are updated before OnChange, so the handler can compare the new text with the
    // previous one.
    Fvalprec = Ftext;
    Ftext = t;
    if (OnChange)
        OnChange(this);
}

void TCustomGenEdit::TypeText(const QString& txt)
{
    setText(txt);
    Ftext = txt;
    // setText clears the modified flag, so it can only be raised afterwards.
    setModified(true);
    MajCouleur();
}

// The order matters: case conversion comes first, so the list is compared with the converted
// letter. Characters above 255 skip the filters altogether, and control characters are dropped
// except backspace (8).
QChar TCustomGenEdit::FiltrerCaractere(QChar c, bool texteVide) const
{
    if (c.unicode() > 255)
        return c;
    if (c.unicode() < 32)
        return c.unicode() == 8 ? c : QChar();
    if (FFltrUpLo == ulUPcase && c >= u'a' && c <= u'z')
        c = c.toUpper();
    else if (FFltrUpLo == ulLOcase)
        c = c.toLower();
    if (FFltrChars == fcAllowed && !FFltrCharsList.contains(c))
        return QChar();
    if (FFltrChars == fcRefused && FFltrCharsList.contains(c))
        return QChar();
    if (c == u' ' && (FFltrSpace == fsNoSpace || (FFltrSpace == fsNoLeadingSpace && texteVide)))
        return QChar();
    return c;
}

void TCustomGenEdit::Coller()
{
    if (isReadOnly())
        return;
    const QString source = QApplication::clipboard()->text();
    QString t;
    bool vide = Ftext.isEmpty();
    for (QChar c : source) {
        // The box counts as empty until one character has been kept, so with fsNoLeadingSpace "
        // ab" pasted into an empty box gives "ab".
        const QChar f = FiltrerCaractere(c, vide && t.isEmpty());
        if (!f.isNull() && f.unicode() >= 32)
            t += f;
    }
    insert(t);
}

void TCustomGenEdit::keyPressEvent(QKeyEvent* e)
{
    // Caught here because QLineEdit would insert the clipboard without the filters.
    if (e->matches(QKeySequence::Paste)) {
        Coller();
        return;
    }
    const QString t = e->text();
    // Arrows, shortcuts, backspace and other keys without a printable character go to Qt
    // unfiltered.
    if (t.size() != 1 || (e->modifiers() & Qt::ControlModifier) || t[0].unicode() < 32) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Tested before the filters, since the numeric lists do not contain "=" and would drop it.
    if (t[0] == u'=' && (FTypeVal == _integer || FTypeVal == _double)) {
        SaisirUneExpression();
        return;
    }
    const QChar c = FiltrerCaractere(t[0], Ftext.isEmpty());
    if (c.isNull())
        return;
    if (c == t[0]) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The filter changed the letter, so Qt receives a copy of the event carrying the converted
    // one.
    QKeyEvent changee(e->type(), e->key(), e->modifiers(), QString(c));
    QLineEdit::keyPressEvent(&changee);
}

void TCustomGenEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    // TexteChange does not repaint, so the colour follows typing from here.
    MajCouleur();
}

void TCustomGenEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = createStandardContextMenu();
    for (QAction* a : m->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            // Qt's own paste is unhooked first; otherwise the unfiltered text would be inserted as
            // well. The caller owns the menu, hence the delete after exec.
            disconnect(a, nullptr, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { Coller(); });
        }
    m->exec(e->globalPos());
    delete m;
}

void TCustomGenEdit::SaisirUneExpression()
{
    QString expr = FCalculPrec;
    const QPoint coin = mapToGlobal(QPoint(0, 0));
    if (!UDialoguesQZ::SaisirExpression(coin.x(), coin.y(), width(), expr, toolTip()))
        return;
    // Saved before evaluation, so an expression that fails is offered again at the next opening.
    FCalculPrec = expr;
    Tvaleur v;
    bool ok = false;
    try {
        ok = UEvalExp::EvaluerTexte(v, expr);
    } catch (const Exception&) {
        ok = false;
    }
    if (!ok)
        return;
    if (FTypeVal == _integer)
        FValeurI = qint32(v.val_I());
    else
        FValeurD = v.val_D() / FCoefAff;
    AfficherLaValeur();
    // AfficherLaValeur clears the modified flag and suppresses the change event, so both are
    // redone by hand.
    setModified(true);
    if (OnChange)
        OnChange(this);
}

void TCustomGenEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Arms the first click to select everything. When a click brings the focus, selecting here
    // would be useless, because the press that follows moves the cursor and drops the selection.
    selonclick = !isReadOnly();
    if (e->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TCustomGenEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (selonclick) {
        selonclick = false;
        selectAll();
    }
}

// A text that does not translate stays as typed and OnExit does not run. One that is merely out of
// bounds is formatted again and OnExit does run.
void TCustomGenEdit::Sortie()
{
    MajCouleur();
    if (!FtradOk)
        return;
    AfficherLaValeur();
    if (OnExit)
        OnExit(this);
}

void TCustomGenEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    Sortie();
}

void TCustomGenEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // Only this event is handled, so the palette change made by MajCouleur does not call it again.
    if (e->type() == QEvent::EnabledChange)
        MajCouleur();
}

// ---------------------------------------------------------------------------

TEditLimites::TEditLimites(QWidget* parent) : QLineEdit(parent) {}

bool TEditLimites::DansLimites(double v) const
{
    // Two zeros mean no limits. With a single limit set, the other still counts as 0: FMin = -5
    // alone admits -5 to 0.
    return (FMin == 0 && FMax == 0) || (v >= FMin && v <= FMax);
}

bool TEditLimites::CheckOK() const
{
    double v = 0;
    return Lire(text(), v) && DansLimites(v);
}

// On failure the stored value and the text are left alone; on success the text is rewritten in the
// display format.
bool TEditLimites::Valider(bool message)
{
    double v = 0;
    if (!Lire(text(), v) || !DansLimites(v)) {
        if (message && FMsgErreur)
            KQZR::Utils::MessageSouris(MotifMessage());
        return false;
    }
    Stocker(v);
    setText(Formater(v));
    return true;
}

void TEditLimites::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Filters typed characters only; pasted text is judged later by Valider.
    if (t.size() == 1 && t[0].unicode() >= 32 && !(e->modifiers() & Qt::ControlModifier) &&
        !CaractereAccepte(t[0]))
        return;
    QLineEdit::keyPressEvent(e);
}

void TEditLimites::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    QWidget* vers = QApplication::focusWidget();
    // Leaving for another window, a pop-up or a Cancel button skips validation, storage and
    // OnExit, so no message gets in the way.
    const bool fenetreQuittee = e->reason() == Qt::ActiveWindowFocusReason ||
                                e->reason() == Qt::PopupFocusReason || !window()->isVisible();
    if (fenetreQuittee || (vers && vers != this && UDialoguesQZ::EstBoutonAnnuler(vers))) {
        return;
    }
    if (!Valider(true)) {
        // Deferred to the event loop because the focus change is still under way; the call is
        // dropped if the box is destroyed first.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (OnExit)
        OnExit(this);
}

void TEditLimites::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    selectAll();
}

TLongintEdit::TLongintEdit(QWidget* parent) : TEditLimites(parent)
{
    FChnFrmt = QStringLiteral("%d");
    setText(QStringLiteral("0"));
}

// While the text is invalid, this returns the last value stored, after the message if FMsgErreur
// is set.
qint32 TLongintEdit::Valeur()
{
    Valider(true);
    return FValeur;
}

void TLongintEdit::SetValeur(qint32 v)
{
    // An out-of-limits value is ignored, and the old value and text remain.
    if (!DansLimites(v))
        return;
    FValeur = v;
    setText(Formater(v));
}

bool TLongintEdit::Lire(const QString& texte, double& v) const
{
    QString t = texte.trimmed();
    // An empty text counts as 0, which must still lie within the limits.
    if (t.isEmpty())
        t = QStringLiteral("0");
    qint32 i = 0;
    if (!KQZR::Utils::LireLongDebut(t, i))
        return false;
    v = i;
    return true;
}

QString TLongintEdit::Formater(double v) const
{
    return UFormatNombre::FormatEntier(FChnFrmt, qint64(v));
}

QString TLongintEdit::MotifMessage() const
{
    return QStringLiteral("valeur non entière ou hors limites (<") + Formater(FMin) +
           QStringLiteral(" ou >") + Formater(FMax) + u')';
}

bool TLongintEdit::CaractereAccepte(QChar c) const
{
    return QStringLiteral("0123456789+-").contains(c);
}

TDbleEdit::TDbleEdit(QWidget* parent) : TEditLimites(parent)
{
    FChnFrmt = QStringLiteral("%.2f");
    // The format must be set first. Calling the virtual Formater is valid here, as it resolves to
    // this class's own version.
    setText(Formater(0));
}

double TDbleEdit::Valeur()
{
    Valider(true);
    return FValeur;
}

void TDbleEdit::SetValeur(double v)
{
    // Unlike TLongintEdit, no limit is tested: SetValMin(5) must be able to store 5 while FMax is
    // still 0.
    FValeur = std::isfinite(v) ? v : 0;
    setText(Formater(FValeur));
}

void TDbleEdit::SetValMin(double v)
{
    FMin = std::isfinite(v) ? v : 0;
    // The current value is pulled up to the new minimum: 0 with a minimum of 5 becomes 5 and is
    // shown.
    if (FMin > FValeur)
        SetValeur(FMin);
}

void TDbleEdit::SetValMax(double v)
{
    FMax = std::isfinite(v) ? v : 0;
    if (FMax < FValeur)
        SetValeur(FMax);
}

bool TDbleEdit::Lire(const QString& texte, double& v) const
{
    QString t = texte;
    return KQZR::Utils::LireReelDebut(t, v) && std::isfinite(v);
}

QString TDbleEdit::Formater(double v) const
{
    return UFormatNombre::FormatReel(FChnFrmt, v);
}

QString TDbleEdit::MotifMessage() const
{
    return QStringLiteral("valeur non réelle ou hors limites (<") + Formater(FMin) + QStringLiteral(" ou >") +
           Formater(FMax) + u')';
}

bool TDbleEdit::CaractereAccepte(QChar c) const
{
    return QStringLiteral("0123456789+-.,Ee").contains(c);
}

/*
 * Puts the core's interface routines on Qt: painting marked-up text or inserting it in an editor,
 * opening documents, placing windows, converting fonts and loading tooltips. Marked-up text goes
 * through ParcourirTexteRiche, which hands runs and commands one at a time to a callback; the
 * callback keeps the current font and colour between calls. The painter version makes that trip
 * twice, first to measure and then to draw. Font conversions pass through the TPolice record,
 * which the core turns into text and back. Hint loading parses the file into sections, then
 * matches them by name with the existing top-level windows and uses up a copy of the entries.
 */
#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <map>

using namespace KQZR::UtilsInterface;

namespace KQZR::UtilsInterfaceGui {

namespace {

const QString PoliceSymboles = QStringLiteral("GreekC");

// Letters are matched in capitals only. An unknown one returns false and leaves couleur as it was,
// so the caller must test the result before using the colour.
bool CouleurRiche(QChar lettre, QColor& couleur)
{
    switch (lettre.unicode()) {
    case 'B':
        couleur = QColor(0, 0, 255);
        return true;
    case 'J':
        couleur = QColor(255, 255, 0);
        return true;
    case 'N':
        couleur = QColor(0, 0, 0);
        return true;
    case 'R':
        couleur = QColor(255, 0, 0);
        return true;
    case 'V':
        couleur = QColor(0, 128, 0);
        return true;
    default:
        return false;
    }
}

// The style letters of an "@" command, applied through the two setters.
void AppliquerStyles(const QString& lettres, const std::function<void(const QColor&)>& couleur,
                     const std::function<void(QChar, bool)>& attribut)
{
    // A capital switches a style on and its small letter switches it off. "CRGi" gives red (C
    // takes the R after it), then bold on, then italic off.
    for (qsizetype k = 0; k < lettres.size(); ++k) {
        const QChar c = lettres.at(k);
        if (c == QLatin1Char('C')) {
            if (k + 1 < lettres.size()) {
                QColor col;
                // The letter after C is consumed even when it names no colour, so in "CG" the G
                // does not set bold.
                if (CouleurRiche(lettres.at(++k), col))
                    couleur(col);
            }
        } else if (c == QLatin1Char('G') || c == QLatin1Char('I') || c == QLatin1Char('S')) {
            attribut(c, true);
        } else if (c == QLatin1Char('g') || c == QLatin1Char('i') || c == QLatin1Char('s')) {
            attribut(c.toUpper(), false);
        }
    }
}

int TaillePoints(const QFont& f)
{
    // Qt reports -1 for a font sized in pixels; it becomes 0, which DepilerPolice takes as "leave
    // the size alone".
    return f.pointSize() > 0 ? f.pointSize() : 0;
}

void ReduireTaille(QFont& f, int delta)
{
    // A QFont carries its size either in points or in pixels, so the unit in use is the one
    // adjusted. Qt rejects sizes of 0 or less, hence the floor of 1.
    if (f.pointSize() > 0)
        f.setPointSize(std::max(1, f.pointSize() + delta));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, f.pixelSize() + delta));
}

// One pass over a rich text on a painter: measuring only, or drawing from (x, y).
class TParcoursCanevas
{
public:
    // The painter is borrowed and gets changed along the way (font, pen), so the caller must save
    // and restore it around a pass.
    TParcoursCanevas(QPainter* p, bool dessiner, int x, int haut, int hautRect)
        : P(p), Dessiner(dessiner), X(x), Haut(haut), HautRect(hautRect)
    {
    }

    int Largeur = 0;

    void operator()(const TMorceauRiche& m)
    {
        if (!m.Commande) {
            Ecrire(m.Texte, Haut);
            return;
        }
        const QString& arg = m.Texte;
        switch (m.Code.unicode()) {
        case '#':
            // A bare "#" goes back to the font before the last change, while "#" with an argument
            // stacks the present font and switches.
            if (arg.isEmpty())
                DepilerPolice();
            else
                ChangerPolice(arg);
            break;
        case '+':
        case '-': {
            QFont f = P->font();
            // H is the line height of the surrounding font and must be read before the reduced
            // font is set. With H = 20 and h = 16, a superscript starts at the top of the
            // rectangle and a subscript 20 - 8 = 12 pixels lower.
            const int H = P->fontMetrics().height();
            const QFont avant = f;
            ReduireTaille(f, -2);
            P->setFont(f);
            const int h = P->fontMetrics().height();
            Ecrire(arg, m.Code == QLatin1Char('+') ? HautRect : HautRect + H - h / 2);
            P->setFont(avant);
            break;
        }
        case '@':
            AppliquerStyles(
                arg,
                [this](const QColor& c) {
                    // The pen is copied and only its colour replaced, so its width and style
                    // survive.
                    QPen pen = P->pen();
                    pen.setColor(c);
                    P->setPen(pen);
                },
                [this](QChar a, bool oui) {
                    QFont f = P->font();
                    if (a == QLatin1Char('G'))
                        f.setBold(oui);
                    else if (a == QLatin1Char('I'))
                        f.setItalic(oui);
                    else
                        f.setUnderline(oui);
                    P->setFont(f);
                });
            break;
        case 'P':
            Ecrire(arg, Haut);
            break;
        case '\\': {
            QFont f = P->font();
            const QFont avant = f;
            f.setFamilies({PoliceSymboles});
            P->setFont(f);
            Ecrire(arg, Haut);
            P->setFont(avant);
            break;
        }
        default:
            break;
        }
    }

private:
    void Ecrire(const QString& s, int y)
    {
        if (s.isEmpty())
            return;
        // Metrics are read again for each run because commands change the painter's font between
        // runs. Measuring and drawing share this advance, which keeps the measured width equal to
        // the drawn one.
        const QFontMetrics fm = P->fontMetrics();
        const int w = fm.horizontalAdvance(s);
        if (Dessiner)
            P->drawText(QPoint(X, y + fm.ascent()), s);
        X += w;
        Largeur += w;
    }

    // The font stack holds "size name" entries, each ended by TAB, the most recent first.
    void ChangerPolice(const QString& arg)
    {
        QFont f = P->font();
        // The font being left is stacked, not the new one: leaving 12-point Arial puts "12Arial"
        // and a TAB in front of the older entries.
        Pile.prepend(QString::number(TaillePoints(f)) + f.family() + QLatin1Char('\t'));
        // Size 0 and an empty name mean "not given", so an argument with only one of the two keeps
        // the other from the current font.
        int taille = 0;
        QString nom;
        LirePoliceRiche(arg, taille, nom);
        if (taille > 0)
            f.setPointSize(taille);
        if (!nom.isEmpty())
            f.setFamilies({nom});
        P->setFont(f);
    }

    void DepilerPolice()
    {
        // With "14Times", TAB, "12Arial", TAB on the stack, the TAB is found at 7, "14Times" is
        // restored and "12Arial" remains for the next return. An empty stack changes nothing.
        // Bold, italic and underline are not stacked, so they stay as they are.
        const qsizetype tab = Pile.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return;
        const QString entree = Pile.left(tab);
        Pile.remove(0, tab + 1);
        int taille = 0;
        QString nom;
        LirePoliceRiche(entree, taille, nom);
        QFont f = P->font();
        if (taille > 0)
            f.setPointSize(taille);
        if (!nom.isEmpty())
            f.setFamilies({nom});
        P->setFont(f);
    }

    QPainter* P;
    bool Dessiner;
    int X;
    int Haut;     // top of the plain runs
    int HautRect; // top of the rectangle: superscripts and subscripts are placed from it
    // Starts empty with each object, so the drawing pass inherits no font from the measuring pass.
    QString Pile;
};

} // namespace

int DessinerTexteRiche(QPainter* canvas, const QRect& rectangle, const QString& texte, int marge,
                       QChar alignement)
{
    // Both passes start from the painter's own state, and it is given back unchanged.
    canvas->save();
    // Nothing is drawn in this pass, so the position and tops can be 0; only Largeur matters.
    TParcoursCanevas mesure(canvas, false, 0, 0, 0);
    // Passed by reference because a copied callable would keep the width in the copy and leave
    // mesure at 0.
    ParcourirTexteRiche(texte, std::ref(mesure));
    canvas->restore();

    // Space left over, negative when the text is wider than the rectangle; centred text then
    // starts left of it.
    const int F = rectangle.width() - mesure.Largeur;
    const int C = F / 2; // toward zero
    int decalage = 0;
    if (alignement == QLatin1Char('C'))
        decalage = C;
    else if (alignement == QLatin1Char('D'))
        decalage = 2 * C - marge;
    else if (alignement == QLatin1Char('G'))
        decalage = marge;

    canvas->save();
    // The background must be filled before the text or it would cover it. The brush is the
    // painter's own, given back by the restore above.
    canvas->fillRect(rectangle, canvas->brush());
    // Plain runs start one pixel below the top of the rectangle; superscripts and subscripts are
    // placed from the top itself.
    TParcoursCanevas dessin(canvas, true, rectangle.left() + decalage, rectangle.top() + 1, rectangle.top());
    ParcourirTexteRiche(texte, std::ref(dessin));
    canvas->restore();
    return mesure.Largeur + 2 * marge;
}

void TexteRicheVersRichEdit(QTextEdit* richEdit, const QString& texte, bool ajouter)
{
    if (!ajouter)
        richEdit->clear();
    // textCursor() returns a copy, so the insertions move this cursor and not the control's until
    // it is set back at the end. Text selected at the start is replaced by the first insertion.
    QTextCursor curseur = richEdit->textCursor();
    // Carries the style from run to run: commands modify it, and later insertions use what it
    // holds by then.
    QTextCharFormat format = richEdit->currentCharFormat();
    // The control's paragraphs stand for CR LF.
    auto inserer = [&curseur](const QString& s, const QTextCharFormat& f) {
        if (s.isEmpty())
            return;
        QString t = s;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        curseur.insertText(t, f);
    };
    ParcourirTexteRiche(texte, [&](const TMorceauRiche& m) {
        if (!m.Commande) {
            inserer(m.Texte, format);
            return;
        }
        switch (m.Code.unicode()) {
        case '#':
            format.setFontFamilies({m.Texte});
            break;
        case '+':
        case '-':
        case 'P':
            // Raised and lowered text is inserted as ordinary text in the current format, without
            // shift or reduction.
            inserer(m.Texte, format);
            break;
        case '@':
            AppliquerStyles(
                m.Texte, [&format](const QColor& c) { format.setForeground(c); },
                [&format](QChar a, bool oui) {
                    if (a == QLatin1Char('G'))
                        format.setFontWeight(oui ? QFont::Bold : QFont::Normal);
                    else if (a == QLatin1Char('I'))
                        format.setFontItalic(oui);
                    else
                        format.setFontUnderline(oui);
                });
            break;
        case '\\': {
            // A copy, so that the symbol font ends with this run and format keeps its own family.
            QTextCharFormat symboles = format;
            symboles.setFontFamilies({PoliceSymboles});
            inserer(m.Texte, symboles);
            break;
        }
        default:
            break;
        }
    });
    // The cursor goes back first, because replacing it afterwards would drop the current format.
    // With this order, typing continues in the last style of the text.
    richEdit->setTextCursor(curseur);
    richEdit->setCurrentCharFormat(format);
}

void DessinerTexteDollar(QPainter* canvas, const QRect& rectangle, const QString& texte, QSize& taille,
                         const TProcStyleDollar& procStyle)
{
    try {
        taille = QSize(0, 0);
        // The base style is set before anything is measured, since the procedure may change the
        // painter's font. An exception from it ends the drawing, and taille keeps the runs already
        // counted.
        if (procStyle)
            procStyle(0);
        // An empty text is treated as one blank so that taille still receives a line height.
        const QString s = texte.isEmpty() ? QStringLiteral(" ") : texte;
        const qsizetype n = s.size();
        int x = rectangle.left();
        qsizetype i = 0;
        while (true) {
            // "ab$1cd" draws "ab", calls the procedure with 1, then draws "cd" right after it.
            // Runs are aligned by their tops, not by a common baseline.
            const qsizetype p = s.indexOf(QLatin1Char('$'), i);
            const QString morceau = p < 0 ? s.mid(i) : s.mid(i, p - i);
            if (!morceau.isEmpty()) {
                const QFontMetrics fm = canvas->fontMetrics();
                const int w = fm.horizontalAdvance(morceau);
                canvas->drawText(QPoint(x, rectangle.top() + fm.ascent()), morceau);
                x += w;
                taille.rwidth() += w;
                taille.setHeight(std::max(taille.height(), fm.height()));
            }
            if (p < 0)
                break;
            i = p + 1;
            // Only 0 to 7 are style digits. Before another character the "$" alone disappears:
            // "$9" draws "9".
            if (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('7')) {
                if (procStyle)
                    procStyle(s.at(i).unicode() - '0');
                ++i;
            }
        }
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Opening documents

namespace {

bool EstProgramme(const QFileInfo& fi)
{
    // Only a real executable is started with the arguments; a document (or a script) goes to the
    // program the desktop associates with it.
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    // The type is judged from the file's bytes, so neither the extension nor the execute
    // permission of a script makes it a program. Position-independent executables can be
    // recognised as shared libraries, hence the third type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchContent);
    return type.inherits(QStringLiteral("application/x-executable")) ||
           type.inherits(QStringLiteral("application/x-pie-executable")) ||
           type.inherits(QStringLiteral("application/x-sharedlib"));
}

int OuvrirAvecBureau(const TDemandeOuverture& d)
{
    // Tested before the file system, where an address would be reported as not found. Any other
    // scheme is taken as a file path. Results are 0 for success, 2 for a missing file, 5 for a
    // program that did not start and 31 when the desktop refused.
    static const QRegularExpression adresse(QStringLiteral("^(https?|mailto):"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (adresse.match(d.Fichier).hasMatch())
        return QDesktopServices::openUrl(QUrl(d.Fichier)) ? 0 : 31;
    const QFileInfo fi(d.Fichier);
    if (!fi.exists())
        return 2;
    // Arguments and working folder are used only here; addresses and documents are opened without
    // them. The program is detached and outlives the application.
    if (EstProgramme(fi))
        return QProcess::startDetached(fi.absoluteFilePath(), d.Arguments, d.Dossier) ? 0 : 5;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? 0 : 31;
}

} // namespace

void InstallerRoutinesFenetres()
{
    FixerProcOuvrirDocument(OuvrirAvecBureau);
}

// ---------------------------------------------------------------------------
// Windows and positions

void AppliquerPositionFiche(const QString& texte, QWidget* fiche)
{
    if (!fiche)
        return;
    // Read from a copy because the reader takes the text by reference. The chain stops at the
    // first number missing, before the window is touched.
    QString t = texte;
    qint32 g = 0, h = 0, l = 0, ht = 0;
    if (KQZR::Utils::LireEntierDebut(t, g) && KQZR::Utils::LireEntierDebut(t, h) &&
        KQZR::Utils::LireEntierDebut(t, l) && KQZR::Utils::LireEntierDebut(t, ht))
        fiche->setGeometry(g, h, l, ht);
    // Runs even when no bounds were set. Pending handlers may execute here, so the caller must be
    // in a state that allows it.
    QCoreApplication::processEvents();
}

void RamenerFicheEcran(QWidget* fiche)
{
    if (!fiche)
        return;
    QRect g = fiche->geometry();
    const QPoint centre = g.center();
    // The screen holding the centre, else the nearest one.
    QScreen* ecran = nullptr;
    // -1 means no screen examined yet, so the first is taken whatever its distance. On a tie the
    // earlier screen stays.
    qint64 meilleure = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->geometry();
        // Distance is 0 within the screen's span. For a screen from 0 to 1919, a centre at 2000
        // gives 81.
        const qint64 dx = centre.x() < r.left()    ? r.left() - centre.x()
                          : centre.x() > r.right() ? centre.x() - r.right()
                                                   : 0;
        const qint64 dy = centre.y() < r.top()      ? r.top() - centre.y()
                          : centre.y() > r.bottom() ? centre.y() - r.bottom()
                                                    : 0;
        const qint64 d = dx * dx + dy * dy;
        if (meilleure < 0 || d < meilleure) {
            meilleure = d;
            ecran = s;
        }
    }
    if (!ecran)
        return;
    // Sideways the limit is the whole desktop, so a window may straddle two screens; vertically it
    // is the work area of the chosen screen.
    const QRect travail = ecran->availableGeometry();
    const QRect bureau = ecran->virtualGeometry();
    const int bas = travail.top() + travail.height();
    // The right edge is handled before the left so that the left wins for a window that is too
    // wide: 2000 wide at 100 on a 1920 desktop goes to -80, then to 0. The top wins in the same
    // way below.
    if (g.left() + g.width() > bureau.left() + bureau.width())
        g.moveLeft(bureau.left() + bureau.width() - g.width());
    if (g.left() < bureau.left())
        g.moveLeft(bureau.left());
    if (g.top() + g.height() > bas)
        g.moveTop(bas - g.height());
    if (g.top() < travail.top())
        g.moveTop(travail.top());
    // An already well-placed window is not touched. Otherwise the previous update setting is put
    // back, not simply switched on.
    if (g != fiche->geometry()) {
        const bool maj = fiche->updatesEnabled();
        fiche->setUpdatesEnabled(false);
        fiche->setGeometry(g);
        fiche->setUpdatesEnabled(maj);
    }
}

bool PointSurControle(const QPoint& pointEcran, QWidget* controle)
{
    if (!controle)
        return false;
    const QPoint hg = controle->mapToGlobal(QPoint(0, 0));
    return pointEcran.x() >= hg.x() && pointEcran.x() <= hg.x() + controle->width() &&
           pointEcran.y() >= hg.y() && pointEcran.y() <= hg.y() + controle->height();
}

bool SourisSurControle(QWidget* controle)
{
    return PointSurControle(QCursor::pos(), controle);
}

// ---------------------------------------------------------------------------
// Fonts

qint32 TColorDeCouleur(const QColor& couleur)
{
    if (!couleur.isValid())
        return 0;
    // Red sits in the low byte: (255, 128, 0) gives 0x000080FF. Transparency is lost.
    return qint32(couleur.red() | (couleur.green() << 8) | (couleur.blue() << 16));
}

QColor CouleurDeTColor(qint32 tcolor)
{
    // Any bit in the top byte counts, not just the highest, so a plain colour must keep that byte
    // at 0.
    if (quint32(tcolor) & 0xFF000000u)
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

TPolice PoliceDeQFont(const QFont& font, const QColor& couleur)
{
    TPolice p;
    p.Nom = font.family();
    // A font sized in pixels has no point size of its own, so the size of the font actually
    // resolved is used, rounded.
    p.Taille = font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
    p.Couleur = TColorDeCouleur(couleur);
    p.Gras = font.bold();
    p.Italique = font.italic();
    p.Souligne = font.underline();
    return p;
}

void AppliquerPolice(const TPolice& police, QFont& font, QColor& couleur)
{
    font.setFamily(police.Nom);
    if (police.Taille > 0)
        font.setPointSize(police.Taille);
    couleur = CouleurDeTColor(police.Couleur);
    font.setBold(police.Gras);
    font.setItalic(police.Italique);
    font.setUnderline(police.Souligne);
}

QString PoliceVersTexte(const QFont& font, const QColor& couleur)
{
    return KQZR::UtilsInterface::PoliceVersTexte(PoliceDeQFont(font, couleur));
}

void PoliceEnTexte(QString& texte, const QFont& font, const QColor& couleur)
{
    texte = PoliceVersTexte(font, couleur);
}

void TexteVersPolice(const QString& texte, QFont& font, QColor& couleur)
{
    // Starts from the present font, and lus decides how much is copied back: 1 brings the family,
    // 2 adds the size, 3 the colour and the styles.
    TPolice p = PoliceDeQFont(font, couleur);
    const int lus = KQZR::UtilsInterface::TexteVersPolice(texte, p);
    if (lus >= 1)
        font.setFamily(p.Nom);
    if (lus >= 2 && p.Taille > 0)
        font.setPointSize(p.Taille);
    if (lus >= 3) {
        couleur = CouleurDeTColor(p.Couleur);
        font.setBold(p.Gras);
        font.setItalic(p.Italique);
        font.setUnderline(p.Souligne);
    }
}

void TexteVersPolice(const QString& texte, QFont& font)
{
    // The colour read is discarded, but bold, italic and underline still reach the font.
    QColor c;
    TexteVersPolice(texte, font, c);
}

int LargeurMoyCar(const QFont& font, QPaintDevice* device)
{
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    const int l = fm.averageCharWidth();
    return l > 0 ? l : 0;
}

// ---------------------------------------------------------------------------
// Components of a window

namespace {

const char* const ProprieteCadre = "tramvikCadre";

void AjouterComposants(QWidget* racine, QList<QWidget*>& liste)
{
    // Depth first, with a parent listed before its children. A child that is a window is skipped
    // with all it contains. Only descendants are tested for being a frame, so a call on a frame
    // itself does list its inside.
    for (QObject* o : racine->children()) {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        liste << w;
        if (!EstCadre(w))
            AjouterComposants(w, liste);
    }
}

bool NomDeQt(const QString& nom)
{
    return nom.isEmpty() || nom.startsWith(QLatin1String("qt_"));
}

QString TexteSection(const THintSection& s)
{
    QString t;
    for (const auto& e : s.Entrees)
        t += QLatin1Char('\t') + e.first + QLatin1Char('\t') + e.second;
    return t;
}

} // namespace

void MarquerCadre(QWidget* cadre, bool estCadre)
{
    if (cadre)
        cadre->setProperty(ProprieteCadre, estCadre);
}

bool EstCadre(const QWidget* w)
{
    return w && w->property(ProprieteCadre).toBool();
}

QList<QWidget*> ComposantsFiche(QWidget* fiche)
{
    QList<QWidget*> l;
    if (fiche)
        AjouterComposants(fiche, l);
    return l;
}

// ---------------------------------------------------------------------------
// Hints

void AffecterHintComposant(const QString& prefixe, QWidget* controle, THintSection& section,
                           const QString& nomFiche, QString& rapport)
{
    if (!controle)
        return;
    // Cleared before the lookup, so an entry for this control stays in the section and ends up
    // reported as unused. For a frame the controls inside are skipped too.
    if (controle->toolTip() == QLatin1String("$")) {
        controle->setToolTip(QString());
        return;
    }
    if (NomDeQt(controle->objectName()))
        return;
    // The prefix already ends with its dot: control "btnOk" in frame "cadreA" is looked up as
    // "CADREA.BTNOK".
    const QString cle = prefixe + controle->objectName().toUpper();
    // Looked up by name among the entries: a hint text can never be taken for a control's name.
    qsizetype k = 0;
    while (k < section.Entrees.size() && section.Entrees[k].first != cle)
        ++k;
    if (k < section.Entrees.size()) {
        QString hint = section.Entrees[k].second;
        // Removal is what lets the caller report the remaining entries as unused. An entry with an
        // empty hint is consumed as well, and leaves the tooltip unchanged.
        section.Entrees.removeAt(k);
        hint.replace(QLatin1String("$$"), QLatin1String("\n"));
        hint = hint.trimmed();
        if (!hint.isEmpty())
            controle->setToolTip(hint);
    } else {
        rapport += QStringLiteral("manque Hint du composant ") + nomFiche + QLatin1Char('.') + cle +
                   QLatin1String("\r\n");
    }
    // Done even when the frame has no entry of its own. Nested frames lengthen the prefix at each
    // level.
    if (EstCadre(controle)) {
        QList<QWidget*> interieur;
        AjouterComposants(controle, interieur);
        for (QWidget* c : interieur)
            AffecterHintComposant(cle + QLatin1Char('.'), c, section, nomFiche, rapport);
    }
}

QString ChargerHints(const QString& fichier)
{
    QString texte;
    QString rapport;
    try {
        KQZR::StringUtils::ChargerFichier(fichier, KQZR::StringUtils::ModeLecturePartagee, texte);
    } catch (const Exception& e) {
        // A failed load does not stop the routine; the message opens the report and the windows
        // are still checked.
        rapport += e.Message() + QLatin1String("\r\n");
    }

    // A std::map keeps its elements in place when others are added, which courante relies on.
    std::map<QString, THintSection> sections;
    QStringList nomsRencontres;
    THintSection* courante = nullptr;
    for (QString ligne : texte.split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        const QString propre = ligne.trimmed();
        if (propre.isEmpty() || propre.startsWith(QLatin1Char(';')))
            continue;
        // Split from the untrimmed line, because trimming would remove the leading TAB that marks
        // a control. TAB, "BTN", TAB, "Help" gives an empty first field, then the name and the
        // hint.
        const QStringList champs = ligne.split(QLatin1Char('\t'));
        const QString nomFiche = champs[0].trimmed().toUpper();
        if (!nomFiche.isEmpty()) {
            // A window named twice in the file goes on filling the same section.
            courante = &sections[nomFiche];
            if (!nomsRencontres.contains(nomFiche))
                nomsRencontres << nomFiche;
            continue;
        }
        if (!courante || champs.size() < 2)
            continue;
        const QString nom = champs[1].trimmed().toUpper();
        if (!nom.isEmpty())
            courante->Entrees.append({nom, champs.size() > 2 ? champs[2] : QString()});
    }

    // Named windows, in the order of their names so that the report is the same on every run.
    QList<QWidget*> fiches;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!NomDeQt(w->objectName()))
            fiches << w;
    std::stable_sort(fiches.begin(), fiches.end(), [](QWidget* a, QWidget* b) {
        return QString::compare(a->objectName(), b->objectName(), Qt::CaseInsensitive) < 0;
    });

    for (QWidget* fiche : fiches) {
        const QString nom = fiche->objectName();
        const QString NOM = nom.toUpper();
        // Names still in the list after the loop belong to no existing window and close the
        // report.
        nomsRencontres.removeAll(NOM);
        const auto it = sections.find(NOM);
        if (it == sections.end()) {
            rapport += QStringLiteral("manque fiche ") + NOM + QLatin1String("\r\n");
            continue;
        }
        // Each window takes its hints from a copy: two windows of one name both get them.
        THintSection section = it->second;
        for (QWidget* c : ComposantsFiche(fiche))
            AffecterHintComposant(QString(), c, section, nom, rapport);
        if (!section.Entrees.isEmpty())
            rapport += QStringLiteral("inutilisé pour ") + nom + QLatin1String(" : ") +
                       TexteSection(section) + QLatin1String("\r\n");
    }
    // The label is added even when no name is left, so the report is not empty after a load
    // without errors.
    rapport += QStringLiteral("\r\nFenêtres inconnues : ") + nomsRencontres.join(QLatin1String(", "));
    rapport = rapport.trimmed();

    if (KQZR::Utils::ModeDeveloppeur()) {
        if (QClipboard* pp = QGuiApplication::clipboard())
            pp->setText(rapport);
        KQZR::Utils::TDemandeMessage m;
        m.Texte = QStringLiteral("le pp contient les erreurs au chargt aide ctx");
        KQZR::Utils::AfficherMessage(m);
    }
    return rapport;
}

} // namespace KQZR::UtilsInterfaceGui

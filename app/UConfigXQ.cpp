/*
 * Turns one text into the editors' colour table, background and font. LireSyntaxe splits the given
 * text and the built-in one of SyntaxeParDefaut in the same way, then fills each table entry from
 * the first, falling back on the second and finally on black on white. DemarrerModule passes an
 * empty text, so the table is filled as soon as the module has started.
 */
#include "app/UConfigXQ.h"

#include <QStringList>

namespace UConfigXQ {

TTxtColors TableCouleursSyntaxe;
qint32 CouleurFondEditeur = 0;
QString PoliceEditeurSyntaxe;

namespace {

constexpr qint32 Blanc = 16777215;
const QString NoirSurBlanc = QStringLiteral("00000000000016777215");

// Two zero-padded decimals of ten characters, then the style letters: 255 on Blanc with "B" gives
// "00000002550016777215B". LireSyntaxe cuts at these fixed positions.
QString Entree(qint32 texte, qint32 fond, const char* style)
{
    return QStringLiteral("%1%2").arg(texte, 10, 10, QLatin1Char('0')).arg(fond, 10, 10, QLatin1Char('0')) +
           QLatin1String(style);
}

// A ten-character decimal; ok false when it does not read.
qint32 Dix(const QString& s, bool& ok)
{
    const qint64 v = s.trimmed().toLongLong(&ok);
    return qint32(v);
}

} // namespace

QString SyntaxeParDefaut()
{
    QStringList e{
        Entree(16744448, Blanc, "I"),   Entree(4210816, Blanc, "B"), Entree(16711935, Blanc, "I"),
        Entree(65280, Blanc, "I"),      Entree(32768, Blanc, ""),    Entree(32768, Blanc, "B"),
        Entree(65408, Blanc, "B"),      Entree(255, Blanc, "B"),     Entree(4210816, Blanc, "BU"),
        Entree(255, Blanc, "IU"),       Entree(0, 255, "B"),         Entree(0, 32768, "BI"),
        Entree(16711680, 65535, "BIU"), Entree(65280, Blanc, "IU"),
    };
    return QStringLiteral("%1").arg(Blanc, 10, 10, QLatin1Char('0')) +
           QStringLiteral("\\Courier New,12,-2147483640,BI\\") + e.join(QLatin1Char('\\'));
}

void LireSyntaxe(const QString& texteLu)
{
    // Items may be separated by backslashes or by character 1; both become tabs, so one split
    // serves either form.
    const auto items = [](QString t) {
        const QChar sep = t.contains(u'\\') ? QChar(u'\\') : QChar(1);
        t.replace(sep, u'\t');
        return t;
    };
    QString t = items(texteLu.isEmpty() ? SyntaxeParDefaut() : texteLu);
    QString d = items(SyntaxeParDefaut());
    bool ok = false;
    const qint32 fond = Dix(t.left(10), ok);
    CouleurFondEditeur = ok ? fond : Blanc;
    // The number is removed only when it reads. A text beginning directly with a separator keeps
    // all its characters, and its font is still found below.
    if (ok)
        t.remove(0, 10);
    d.remove(0, 10);
    QStringList lt = t.split(u'\t');
    QStringList ld = d.split(u'\t');
    // The leading empty item (the separator after the background), then the font.
    if (!lt.isEmpty() && lt.first().isEmpty())
        lt.removeFirst();
    if (!ld.isEmpty() && ld.first().isEmpty())
        ld.removeFirst();
    PoliceEditeurSyntaxe = lt.isEmpty() ? QString() : lt.takeFirst();
    // The built-in font is dropped too, so that index k means the same entry in both lists.
    if (!ld.isEmpty())
        ld.removeFirst();
    for (int k = 0; k < 32; ++k) {
        QString item = lt.value(k);
        // Twenty characters are the two colours; a shorter or absent item takes the built-in entry
        // of the same index.
        if (item.size() < 20)
            item = ld.value(k);
        // The built-in list has 14 entries, so from k = 14 an item missing from the text ends
        // here.
        if (item.isEmpty())
            item = NoirSurBlanc;
        TTxtColor& c = TableCouleursSyntaxe[std::size_t(k)];
        // A number that does not read gives 0.
        c.Clr = Dix(item.mid(0, 10), ok);
        c.BkClr = Dix(item.mid(10, 10), ok);
        const QString lettres = item.mid(20);
        c.style = (lettres.contains(u'B') ? CColorEdit2::fsGras : 0) |
                  (lettres.contains(u'I') ? CColorEdit2::fsItalique : 0) |
                  (lettres.contains(u'U') ? CColorEdit2::fsSouligne : 0) |
                  (lettres.contains(u'S') ? CColorEdit2::fsBarre : 0);
    }
}

void DemarrerModule()
{
    LireSyntaxe(QString());
}

void ArreterModule() {}

} // namespace UConfigXQ

/*
 * Works out what identifies a template and plays the listings' markup against an abstract
 * selection, so both run without an office at hand. TypeTextFmt cuts a text into plain pieces and
 * codes and hands style letters to SetStyleGSI; both reach the document only through
 * TSelectionWord. VoirDocument calls the installed procedure or, with none set, adds the file to a
 * list shared by the whole process.
 */
#include "results/bureau/UWinWord.h"

#include <QDateTime>
#include <QFileInfo>

namespace UWinWord {

std::function<void(const QString& fichier)> ProcVoirDocument;

QStringList& DocumentsMontres()
{
    static QStringList l;
    return l;
}

void VoirDocument(const QString& fichier)
{
    if (ProcVoirDocument)
        ProcVoirDocument(fichier);
    else
        DocumentsMontres() << fichier;
}

QString CodeModele(const QString& chemin)
{
    QString c = chemin;
    c.replace(u'\\', u'/');
    // The file's name only: a dot of a folder decides nothing.
    const QString nom = c.mid(c.lastIndexOf(u'/') + 1);
    // The first dot counts, not the last: "NOTE_AB1234.v2.dot" has it at 11, so the code is the
    // six characters from 5, "AB1234".
    const qsizetype point = nom.indexOf(u'.');
    if (point < 6)
        return QString();
    return nom.mid(point - 6, 6);
}

QString RevisionModele(const QString& chemin)
{
    const QFileInfo f(chemin);
    if (!f.exists())
        return QStringLiteral("erreur");
    const int heure = f.lastModified().time().hour();
    if (heure == 0)
        return QStringLiteral("périmé");
    if (heure == 1)
        return QStringLiteral("0");
    return QString(QChar(u'A' + (heure - 2)));
}

void SetStyleGSI(TSelectionWord& s, const QString& lettres)
{
    // Letters apply in order and a style not named keeps its state: "Gi" sets bold, clears italic
    // and leaves underline alone.
    for (const QChar c : lettres) {
        switch (c.unicode()) {
        case u'G':
        case u'g':
            s.FixerGras(c == u'G');
            break;
        case u'I':
        case u'i':
            s.FixerItalique(c == u'I');
            break;
        case u'S':
        case u's':
            s.FixerSouligne(c == u'S');
            break;
        default:
            break;
        }
    }
}

void TypeTextFmt(TSelectionWord& s, const QString& texte)
{
    qsizetype i = 0;
    while (i < texte.size()) {
        const qsizetype marque = texte.indexOf(QStringLiteral("&&"), i);
        const QString morceau = texte.mid(i, marque < 0 ? -1 : marque - i);
        if (!morceau.isEmpty())
            s.TypeText_(morceau);
        if (marque < 0 || marque + 2 >= texte.size())
            return;
        const QChar code = texte[marque + 2];
        const qsizetype fin = texte.indexOf(u'&', marque + 3);
        const QString argument = texte.mid(marque + 3, fin < 0 ? -1 : fin - marque - 3);
        // An argument with no closing "&" runs to the end of the text. In "A&&@G&B" the mark is at
        // 1 and the argument "G" ends at 5, so reading resumes at 6 with "B".
        i = fin < 0 ? texte.size() : fin + 1;
        switch (code.unicode()) {
        case u'#':
            s.FixerNomPolice(argument);
            break;
        case u'%': {
            // A size that is no whole number leaves the size as it is.
            bool entier = false;
            const qint32 taille = argument.trimmed().toInt(&entier);
            if (entier)
                s.FixerTaillePolice(taille);
            break;
        }
        case u'@':
            if (!argument.startsWith(u'C'))
                SetStyleGSI(s, argument);
            break;
        case u'\\': {
            const QString avant = s.NomPolice();
            s.FixerNomPolice(QStringLiteral("greekc"));
            s.TypeText_(argument);
            s.FixerNomPolice(avant);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace UWinWord

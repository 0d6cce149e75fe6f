/*
 * Reads the numbered multilingual texts into memory and serves them by number in the output
 * language. ChargerTextesNdC parses a header of language names ended by an empty line, then blocks
 * of one number followed by one ">text<" line per language. TexteNdC loads the file on demand
 * while the table is empty, then picks the language's line from the entry.
 */
#include "results/USelLangue.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

using namespace KQZR::StringUtils;

namespace USelLangue {

QString LanguesNdC;
qint32 NbLanguesNdC = 0;
qint32 LangueSorties = 0;
std::vector<QString> TextesNdC;

namespace {

// The next line that holds something once its ";;" comment is cut; in the header an empty line
// (before comment removal) ends the header and comes back empty.
QString LigneUtile(QString& reste, bool entete)
{
    for (;;) {
        const QString ligne = Rogner(StrExtraireLigne(reste));
        // Tested before the comment is cut, so a header line holding just a comment is skipped and
        // does not end the header.
        if (ligne.isEmpty() && entete)
            return QString();
        const qsizetype p = ligne.indexOf(QLatin1String(";;"));
        const QString utile = Rogner(p < 0 ? ligne : ligne.left(p));
        if (!utile.isEmpty())
            return utile;
        // Ends the search at the end of the text; without it the loop would not stop.
        if (reste.isEmpty())
            return QString();
    }
}

void Signaler(bool messages, const QString& texte)
{
    if (!messages)
        return;
    KQZR::Utils::TDemandeMessage m;
    m.Texte = texte;
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
}

} // namespace

bool ChargerTextesNdC(bool messages)
{
    const QString chemin = KQZR::Utils::CheminFichierDonnees(QStringLiteral("textesndc.txt"));
    QString texte;
    try {
        ChargerFichier(chemin, ModeLecturePartagee, texte);
    } catch (const EErreurFichier&) {
        // A file that cannot be read ends like an empty one: reported below, with the texts
        // already in memory untouched.
        texte.clear();
    }
    texte = Rogner(texte);
    if (texte.isEmpty()) {
        Signaler(messages, QStringLiteral("pas trouvé le fichier des textes de NdC : ") + chemin);
        return false;
    }
    TextesNdC.clear();
    LanguesNdC.clear();
    NbLanguesNdC = 0;
    for (;;) {
        const QString langue = LigneUtile(texte, true);
        if (langue.isEmpty())
            break;
        LanguesNdC += langue.toLower() + QStringLiteral("\r\n");
        ++NbLanguesNdC;
    }
    LangueSorties = 0;
    for (;;) {
        const QString numero = LigneUtile(texte, false);
        if (numero.isEmpty())
            return true;
        bool ok = false;
        const qint32 n = numero.toInt(&ok);
        bool lisible = ok && n > 0;
        QString entree;
        for (qint32 i = 0; lisible && i < NbLanguesNdC; ++i) {
            const QString l = LigneUtile(texte, false);
            // The markers protect leading and trailing blanks from the trimming: "> kN<" gives "
            // kN". The size test rejects a lone character.
            if (l.size() < 2 || !l.startsWith(u'>') || !l.endsWith(u'<'))
                lisible = false;
            else
                entree += l.mid(1, l.size() - 2) + QStringLiteral("\r\n");
        }
        if (!lisible) {
            Signaler(messages, QStringLiteral("fichier des textes de NdC illisible : ") + chemin);
            return false;
        }
        // Numbers index the table directly, so gaps hold empty strings and a repeated number
        // replaces the earlier entry.
        if (TextesNdC.size() < size_t(n) + 1)
            TextesNdC.resize(size_t(n) + 1);
        // An underscore in the file stands for a tab, which gives the column headings their
        // separators.
        TextesNdC[size_t(n)] = entree.replace(u'_', u'\t');
    }
}

QString TexteNdC(qint32 n, qint32 avant, qint32 apres, bool deuxPoints)
{
    try {
        if (TextesNdC.empty())
            ChargerTextesNdC(true);
        if (TextesNdC.empty())
            return QStringLiteral("manque textesndc.txt");
        // An unknown or negative number gives an empty text, not an error.
        const QString entree = n >= 0 && size_t(n) < TextesNdC.size() ? TextesNdC[size_t(n)] : QString();
        QString s = StrLigne(LangueSorties, entree);
        if (s.isEmpty())
            s = StrLigne(0, entree);
        s.replace(QLatin1String("$$$"), QLatin1String("\r\n"));
        // Negative counts add no blanks. "Forces" with one blank on both sides and the colon
        // becomes " Forces : ".
        return QString(qMax(avant, 0), u' ') + s + (deuxPoints ? QStringLiteral(" :") : QString()) +
               QString(qMax(apres, 0), u' ');
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace USelLangue

/*
 * Holds display and modelling settings as globals with built-in defaults, and overrides them from
 * a text file. The reader turns the leading key=value lines into settings and keeps everything
 * from the first ">>>" line on as one text, which is then searched by section name. Releasing puts
 * the defaults back, so these values must match the initial ones.
 */
#include "model/UDivParEd.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

using namespace KQZR::StringUtils;

namespace UDivParEd {

qint32 INFODESSINDELAIAFFHINT = 500;
qint32 INFODESSINDUREEAFFHINT = 5000;
qint32 NBTRONCONSDEF = 505;
double VERSECARRONDIVALMAX = 1.0;
double TXSIGNCREF = 1e9;
qint32 NBPIXHWIMAGESECTIONPROFILELISTAGETYPE = 100;
double LONGUEURMINIBARRE = 0.0001;

QString SectionsDivParEd;

namespace {

constexpr QLatin1String CRLF("\r\n");

// An unknown key matches no branch and is ignored.
void Affecter(const QString& cle, const QString& valeur)
{
    QString v = valeur;
    const auto entier = [&v](qint32& cible) { cible = LireTabEntier(v, 0); };
    const auto reel = [&v](double& cible) { cible = LireTabReel(v); };
    if (cle == QLatin1String("INFODESSINDELAIAFFHINT"))
        entier(INFODESSINDELAIAFFHINT);
    else if (cle == QLatin1String("INFODESSINDUREEAFFHINT"))
        entier(INFODESSINDUREEAFFHINT);
    else if (cle == QLatin1String("NBTRONCONSDEF"))
        entier(NBTRONCONSDEF);
    else if (cle == QLatin1String("VERSECARRONDIVALMAX"))
        reel(VERSECARRONDIVALMAX);
    else if (cle == QLatin1String("TXSIGNCREF"))
        reel(TXSIGNCREF);
    else if (cle == QLatin1String("NBPIXHWIMAGESECTIONPROFILELISTAGETYPE"))
        entier(NBPIXHWIMAGESECTIONPROFILELISTAGETYPE);
    else if (cle == QLatin1String("LONGUEURMINIBARRE"))
        reel(LONGUEURMINIBARRE);
}

} // namespace

// Only the section text is cleared first: a setting the file does not name keeps its current
// value.
void LireDivParEd()
{
    SectionsDivParEd.clear();
    QString texte;
    try {
        ChargerFichier(KQZR::Utils::CheminFichierDonnees(QStringLiteral("divpared.txt")), ModeLecturePartagee,
                       texte);
    } catch (const EErreurFichier& e) {
        KQZR::Utils::MessageSouris(e.Message());
        // After a read error the empty text skips the loop, so the settings stay as they were.
        texte.clear();
    }
    QString reste = StrSansCommentaires(texte, false);
    // Never goes back to false: after the first header, even a line with "=" is section text.
    bool sections = false;
    while (!reste.isEmpty()) {
        QString ligne = StrExtraireLigne(reste);
        if (!sections && ligne.startsWith(QLatin1String(">>>")))
            sections = true;
        if (sections) {
            // Only headers are upper-cased, to match the lookup; body lines keep their case.
            if (ligne.startsWith(QLatin1String(">>>")))
                ligne = ligne.toUpper();
            SectionsDivParEd += ligne + CRLF;
            continue;
        }
        if (!ligne.contains(u'='))
            continue;
        const QString cle = StrExtraireC(ligne, u'=').toUpper();
        Affecter(Rogner(cle), Rogner(ligne));
    }
    // This section wins over a NBTRONCONSDEF= line; absent or not an integer, it changes nothing.
    bool ok = false;
    const qint32 n = Rogner(SectionDivParEd(QStringLiteral("NBTRONDEF"))).toInt(&ok);
    if (ok)
        NBTRONCONSDEF = n;
}

QString SectionDivParEd(const QString& nom)
{
    // The line end in the searched text stops a name from matching a longer one that starts with
    // it.
    const QString entete = QStringLiteral(">>>") + nom.toUpper() + CRLF;
    const qsizetype debut = SectionsDivParEd.indexOf(entete);
    if (debut < 0)
        return QString();
    const qsizetype corps = debut + entete.size();
    const qsizetype fin = SectionsDivParEd.indexOf(QLatin1String(">>>"), corps);
    // With ">>>NBTRONDEF", CR LF, "200", CR LF, the body starts at 14 and, with no later header,
    // -1 takes the rest.
    return SectionsDivParEd.mid(corps, fin < 0 ? -1 : fin - corps);
}

void LibererDivParEd()
{
    INFODESSINDELAIAFFHINT = 500;
    INFODESSINDUREEAFFHINT = 5000;
    NBTRONCONSDEF = 505;
    VERSECARRONDIVALMAX = 1.0;
    TXSIGNCREF = 1e9;
    NBPIXHWIMAGESECTIONPROFILELISTAGETYPE = 100;
    LONGUEURMINIBARRE = 0.0001;
    SectionsDivParEd.clear();
}

} // namespace UDivParEd

#pragma once

#include "model/UO_Barre.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

// The texts that present the check of one section: a heading (title, element, section,
// combination, instability data) and a body, one form for the French rules and one for the
// Eurocodes, with the governing ratio, the lists of criteria and, on request, the detailed
// variables; and the sheets of the checked sections on a listing.
//
// The texts use the listing markup and the numbered texts of calculation notes; texts of the
// file used as formats go through the checked formatter (USelLangue::FormaterTexte). Failures:
// none raise; a record without bar gives empty texts.

// The texts of one displayed check.
struct TDataAff
{
    QString Titre;
    QString LbEltCaption;
    QString LbSectCaption;
    QString LbCombiCaption;
    QString LfDeversCaption;
    QString Verifs;
    QString DetailsCalc;
    quint8 codecal = 0; // 0 French body, 1 Eurocode body
};

namespace UCalCtrTextes {

// Fills the texts for choice k (0 envelope, 1 normal, 2 shear); the index of the CalculNT record
// shown, -1 when none (nothing filled).
qint32 RemplirDataAff(TDataAff& d, const TResulCtMax& rctm, qint32 k, bool details);
// The whole text: mode 0 as is, 1 without the "$" markers, 2 plain text.
QString TexteVerification(const TResulCtMax& rctm, qint32 k, qint32 mode);
// Text 160 + k, CR LF, then TexteVerification of the section in mode 0.
QString TexteVerifSectionBarre(TBarre* barre, qint32 ixSection0, qint32 k);
// Appends x in bold: "%.2e" above 10 000 000 in magnitude, else "%*.*f" (largeur > 0) or "%.*f".
void FormatNombreGras(qint32 largeur, qint32 decimales, QString& texte, double x);
// Appends a ratio in bold italic of a colour (the alarm colour above the threshold), "> cap"
// beyond the cap; red between "$2" and "$0", green between "$1" and "$0".
void FormatTauxColore(qint32 largeur, qint32 decimales, bool comparaison, QString& texte, QChar couleur,
                      QChar couleurAlarme, double plafond, double seuil, double x);
// One line per criterion of the group with a ratio of at least 0.
void ListeCriteres(quint8 groupe, QString& texte, const TCalculNT& calc);

// The sheets of the checked sections on the current listing (layout 30, width 95): for each
// section key from the highest governing ratio down, its highest record's text (mode 1) as one
// line. Waits for the pass first; its messages go under "Vérif.Sections".
void ListerVerificationsSections();

} // namespace UCalCtrTextes

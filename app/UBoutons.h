#pragma once

#include <QString>
#include <QtGlobal>

// The user buttons of a study, held as one text: one line per item (CR LF between lines), four
// TAB-separated fields: the variable name ("#" for a separator), the colour, "T"/"F" down,
// "T"/"F" grouped. Items count from 0.
namespace UBoutons {

// One line read: the name up to the first TAB, the colour (0 when absent or not a number), and
// each flag true only when, trimmed and in capitals, it is "T".
struct TBouton
{
    QString Nom;
    qint32 Couleur = 0;
    bool Enfonce = false;
    bool Groupe = false;
};

int NbBoutons(const QString& texte);
// Line i; an empty name (and the defaults) for i < 0 or past the end.
TBouton LireBouton(int i, const QString& texte);
void LireBouton(int i, const QString& texte, QString& nom, qint32& couleur, bool& enfonce, bool& groupe);
// A button: a non-empty name other than "#".
bool EstBouton(int i, const QString& texte);
// For each button (separators skipped), in order: the name in capitals, TAB, "T" or "F" for
// down, CR LF: the variable definitions of a reading.
QString VariablesDesBoutons(const QString& texte);

} // namespace UBoutons

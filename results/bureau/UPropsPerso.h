#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// (name chosen) The custom properties of the office documents: name/value pairs written as text
// properties of the active text document (target 1) or spreadsheet (target 2) of an office
// server.
//
// Failures: EcrirePropPersoDoc lets the office's errors go to the caller; EcrirePropsPersoTexte
// stops at the first one and shows its message.
namespace UPropsPerso {

// The custom properties of one document, as the office gives them; items are numbered from 1.
class TProprietesPerso
{
public:
    virtual ~TProprietesPerso() = default;
    virtual qint32 Count() = 0;
    virtual QString Nom(qint32 item) = 0;
    virtual void FixerValeur(qint32 item, const QString& valeur) = 0;
    // A new text property (not linked to the content).
    virtual void Ajouter(const QString& nom, const QString& valeur) = 0;
};

// The office server: the properties of its active document (1) or workbook (2), null for another
// target or when it has none.
class TServeurBureau
{
public:
    virtual ~TServeurBureau() = default;
    virtual TProprietesPerso* ProprietesPerso(qint32 cible) = 0;
};

constexpr qint32 CibleTexte = 1;
constexpr qint32 CibleClasseur = 2;

// The first property whose name matches without regard to case gets the value; none: a new one
// holding the value, or one blank for an empty value.
void EcrirePropPersoDoc(const QString& nom, const QString& valeur, TServeurBureau& serveur, qint32 cible);
// The whole text of the list (nothing for none) to EcrirePropsPersoTexte.
void EcrirePropsPersoDoc(const QStringList* liste, TServeurBureau& serveur, qint32 cible);
// One property per line (CR LF) of the trimmed text, split at its first "=" (a line without one
// is a name with an empty value).
void EcrirePropsPersoTexte(const QString& texte, TServeurBureau& serveur, qint32 cible);

} // namespace UPropsPerso

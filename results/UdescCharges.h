#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

class TChrgt;
class TNoeud;
class TRepTrav;

// The load descent: for every kept support and every kept solved case, the reactions with the
// case's type, class and (Eurocodes) its three psi factors, in aligned columns or TAB-separated,
// for the memo or the clipboard of the window TFdescCharges (results/gui); never for the page.
namespace UdescCharges {

// What the window chose: the cases and supports computed (in list order), the output frame
// (none: the general one) and, per component, whether the reaction keeps its sign (the others
// are reversed; a support given by a bar is never changed).
struct TChoixDescente
{
    std::vector<TChrgt*> Cas;
    std::vector<TNoeud*> Appuis;
    TRepTrav* Repere = nullptr;
    std::array<bool, 6> SigneGarde = {};
};

// Every listable solved case and every supported node; the vertical force keeps its sign.
TChoixDescente ChoixParDefaut();
// The label of a support in the lists: its name cut to 16 characters, or its number on 8.
QString LibelleAppui(const TNoeud* noeud);

// The lines of one computation (separateur 0 aligned, 1 tabulations).
extern QStringList ListeDescenteCharges;
void CalculerDescente(const TChoixDescente& choix, qint32 separateur);

void DemarrerModule();
void ArreterModule();

} // namespace UdescCharges

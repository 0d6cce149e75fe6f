/*
 * Parses the group commands and applies them to the groups held by UO_Groupe; the dispatcher
 * reaches the two parsers through function pointers set at module start. A command is read left to
 * right: optional sign, name, then either a duplication or a filter followed by a list. The
 * parsers rely on Uerr not returning, since a group pointer is used right after its null test.
 */
#include "language/UA_GROUPE.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UO_Groupe.h"
#include "study/Uerr.h"

namespace UA_GROUPE {

namespace {

using namespace CodesMots;

constexpr qint32 CodeFILTRE = 1083;

TTypeGroupe TypeParDefaut()
{
    return MVOANA_G::EtatAnalyse.TypeGrpDef;
}

} // namespace

QString LireNomGroupe(bool requis, TAnalFic& l)
{
    const QString nom = l.LireNom();
    if ((requis && nom.isEmpty()) || (!nom.isEmpty() && UO_Commandes::CodeDuMot(nom) != 0))
        Uerr::SignalerErreur(87, nom);
    return nom;
}

void LireFiltreGroupe(TGroupe* groupe, TAnalFic& l)
{
    if (!l.LireMotAttendu(CodeFILTRE))
        return;
    qint32 k = 0;
    if (!l.LireNbr(k, 0, 10))
        Uerr::SignalerErreur(9);
    groupe->AvecFiltre = true;
    groupe->TypeGroupe = UO_Groupe::BitDuFiltre(k);
}

void AnalyserCdeGroupe(TAnalFic& l)
{
    l.SautBlancs();
    // CarPC is the current character and Li[PCar] the one after it, since PCar counts from 1 and
    // Li from 0. This form leaves the current group alone and reads no list.
    if (l.CarPC() == u'+' && l.PCar < l.Li.size() && l.Li[l.PCar] == u'+') {
        l.PCar += 2;
        l.SautBlancs();
        const QString nom = LireNomGroupe(true, l);
        TGroupe* g = UO_Groupe::TrouverGroupe(nom);
        if (!g)
            g = UO_Groupe::CreerGroupe(nom, TypeParDefaut());
        UO_Groupe::AjouterGroupeActif(g);
        LireFiltreGroupe(g, l);
        return;
    }
    UO_Groupe::DesactiverGroupeCourant();
    const QChar signe = l.CarPC();
    const bool plus = signe == u'+';
    const bool moins = signe == u'-';
    const bool egal = signe == u'=';
    if (plus || moins || egal) {
        ++l.PCar;
        l.SautBlancs();
    }
    const QString nom = LireNomGroupe(true, l);
    TGroupe* g = UO_Groupe::TrouverGroupe(nom);
    // All checks come before Dupliquer, so a refused duplication creates nothing. The copy is
    // renamed afterwards.
    if (l.LireMotAttendu(CodeDUP)) {
        if (g)
            Uerr::SignalerErreur(77, nom);
        const QString nomSource = LireNomGroupe(true, l);
        TGroupe* source = UO_Groupe::TrouverGroupe(nomSource);
        if (!source)
            Uerr::SignalerErreur(76, nomSource);
        qint32 inc = 0;
        if (!l.LireNbr(inc, false) || inc <= 0)
            Uerr::SignalerErreur(6);
        TGroupe* copie = source->Dupliquer(inc);
        copie->SetNomObj(nom);
        return;
    }
    TTypeGroupe type = TypeParDefaut();
    // A + or - needs an existing group; otherwise the name must be new, so creation below concerns
    // only the unsigned and = forms.
    if (plus || moins) {
        if (!g)
            Uerr::SignalerErreur(76, nom);
        type = g->TypeGroupe;
    } else if (g) {
        Uerr::SignalerErreur(77, nom);
    }
    // Here k is the kind itself, while FILTRE turns it into a bit: "=3" stores 3, FILTRE 3 stores
    // 4. A FILTRE that follows replaces this kind.
    if (egal) {
        qint32 k = 0;
        if (!l.LireNbr(k, 0, 9))
            Uerr::SignalerErreur(9);
        type = k;
    }
    if (!g) {
        g = UO_Groupe::CreerGroupe(nom, type);
        if (egal)
            g->TypeGroupe = type;
    }
    // The filter is set before the list is applied. An empty list activates the group, even after
    // a sign.
    LireFiltreGroupe(g, l);
    const QString liste = l.LireListe();
    if (liste.isEmpty())
        UO_Groupe::ActiverGroupe(nom);
    else if (moins)
        g->EnleverListe(liste);
    else
        g->AjouterListe(liste);
}

void AnalyserCdeFinGroupe(TAnalFic& l)
{
    const QString nom = LireNomGroupe(false, l);
    if (nom.isEmpty()) {
        UO_Groupe::DesactiverGroupeCourant();
        return;
    }
    TGroupe* g = UO_Groupe::TrouverGroupe(nom);
    if (!g)
        Uerr::SignalerErreur(76, nom);
    UO_Groupe::DesactiverGroupe(g);
}

void DemarrerModule()
{
    mvoANA::AnalyserCdeGroupe = AnalyserCdeGroupe;
    mvoANA::AnalyserCdeFinGroupe = AnalyserCdeFinGroupe;
}

void ArreterModule()
{
    mvoANA::AnalyserCdeGroupe = nullptr;
    mvoANA::AnalyserCdeFinGroupe = nullptr;
}

} // namespace UA_GROUPE

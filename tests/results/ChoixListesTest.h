#pragma once

#include "model/ChargementsTest.h"

#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "results/UDefList.h"
#include "results/USelCh.h"

#include <QStringList>

#include <vector>

// An analysis in progress with the model tables that the choices of listed cases and objects
// read: nodes, supports, bars, load cases, bar types, groups and frames.
class ChoixListesTest : public ChargementsTest
{
protected:
    void SetUp() override
    {
        ChargementsTest::SetUp();
        UO_Type::ViderTypesBarres();
    }

    void TerminerAnalyse() override
    {
        UO_Type::ViderTypesBarres();
        ChargementsTest::TerminerAnalyse();
    }

    // A node that carries a support.
    static TNoeud* Appui(qint32 numero, double x, const QString& nom = QString())
    {
        TNoeud* n = Noeud(numero, x);
        if (!nom.isEmpty())
            n->SetNomObj(nom);
        n->SetNoeudAppui(true);
        UO_Noeud::NoeudsAppuis->AddAppui(n);
        return n;
    }

    static TTypeBarre* Type(qint32 numero, const QString& nom)
    {
        TTypeBarre* t = TTypeBarre::Create();
        t->NumExOXQ = numero;
        t->SetNomType(nom);
        UO_Type::AjouterTypeBarre(t);
        return t;
    }

    // A group of that kind holding the list.
    static TGroupe* Groupe(const QString& nom, qint32 genre, const QString& liste)
    {
        TGroupe* g = UO_Groupe::CreerGroupe(nom, genre);
        g->TypeGroupe = genre;
        g->AjouterListe(liste);
        return g;
    }

    static TRepTrav* Repere(const QString& nom)
    {
        TRepTrav* r = TRepTrav::Create2();
        r->FixerNomRep(nom);
        return r;
    }

    // The dynamic case computed on steps deb .. fin of dt seconds, after the organisation.
    static TChrgt* Dynamique(qint32 numero, qint32 deb, qint32 fin, double dt)
    {
        TChrgt* d = Cas(numero, 12, QStringLiteral("séisme temporel"));
        d->DynPasTempsReference = 0;
        UO_Chrgt::OrganiserCasDeCharge();
        d->DynPasDeTemps = dt;
        d->DynPasTempsDebCal = deb;
        d->DynPasTempsFinCal = fin;
        d->DynNbPasCalcul = fin - deb + 1;
        return d;
    }

    static QStringList Libelles()
    {
        QStringList r;
        for (const TChrgtList& e : UO_Chrgt::ListeChrgtsAListes)
            r.append(e.listnomch);
        return r;
    }

    static std::vector<TObjXQ*> Objets(const TListeAff& l)
    {
        return l.objets ? l.objets->ListeDesObjets() : std::vector<TObjXQ*>();
    }

    static QList<qint32> Numeros(const TListeAff& l)
    {
        QList<qint32> r;
        for (TObjXQ* o : Objets(l))
            r.append(o->NumExOXQ);
        return r;
    }
};

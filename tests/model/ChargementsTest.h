#pragma once

#include "NoeudsEltsTest.h"

#include "model/UCombinaisonsEC.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_Maxi.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// A load element with a given load value that may refuse to become masses.
class TElCharTest : public TCustomElChar
{
public:
    double Valeur = 0;
    bool PeutEtreMasse = true;

    static TElCharTest* Create(double valeur, bool massable = true)
    {
        TElCharTest* ec = Creer<TElCharTest>(32768);
        ec->Valeur = valeur;
        ec->PeutEtreMasse = massable;
        return ec;
    }
    TObjXQ* NouvelObjetNu() const override { return new TElCharTest; }
    double MaxVal() override { return Valeur; }
    double MaxValStockee() const override { return Valeur; }
    bool Massable() const override { return PeutEtreMasse; }
};

// The modules of load cases and combinations started as the program and an analysis start them
// (with the node and element modules), and ended as the analysis and the program end them.
class ChargementsTest : public NoeudsEltsTest
{
protected:
    void SetUp() override
    {
        NoeudsEltsTest::SetUp();
        UReglesCombiFR::ModeReglementCombi = 1;
        UO_Maxi::InitialiserMaxi();
        UReglesCombiFR::InitialiserCombinaisons();
        UO_Chrgt::InitialiserChargements();
    }

    // End of the analysis: the tables, then the registry, then the combination records; the
    // program's restart then ends the modules themselves.
    void TerminerAnalyse() override
    {
        NoeudsEltsTest::TerminerAnalyse();
        UO_Maxi::LibererMaxi();
        UReglesCombiFR::LibererCombinaisons();
        UO_Chrgt::LibererChargements();
    }

public:
    // A registered case of that number (negative: not listable) and kind.
    static TChrgt* Cas(qint32 numero, qint32 genre = 10, const QString& nom = QString())
    {
        TChrgt* ch = TChrgt::Create();
        ch->SetNuCCM(numero);
        ch->SetNomChrgt(nom.isEmpty() ? QStringLiteral("cas") + QString::number(qAbs(numero)) : nom);
        ch->SetChKC(genre);
        UO_Chrgt::EnregistrerChrgt(ch);
        return ch;
    }

    // A registered combination case of the components and multipliers.
    static TChrgt* Combi(qint32 numero, const std::vector<std::pair<TChrgt*, double>>& termes)
    {
        TChrgt* ch = Cas(numero, 1);
        ch->Combi = new TCombi(ch);
        for (const auto& [c, m] : termes) {
            ch->Combi->CasK.push_back(c);
            ch->Combi->CMul.push_back(m);
        }
        return ch;
    }

    // A case with a load type and a class.
    static TChrgt* CasType(qint32 numero, const QString& repere, qint32 classe,
                           const QString& nom = QString())
    {
        TChrgt* ch = Cas(numero, 10, nom);
        ch->SetChrgtRepType(repere);
        ch->SetClasseChrgt(classe);
        return ch;
    }

protected:
    // Loads a data set; the test fails with the message shown when it does not load.
    static void ChargerJeu(const QString& texte)
    {
        KQZR::Utils::EffacerMessagesEnregistres();
        UFichierReglesCombi::FichierReglesCombi->LoadFromString(texte);
        ASSERT_TRUE(UFichierReglesCombi::FichierReglesCombi->fichierOK)
            << MessagesBoites().join(u'|').toStdString();
    }

    // The text of the last error message sent ('E'); "<aucune erreur>" when f returns.
    static QString MessageErreurDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EAbandonSilencieux&) {
            for (auto it = Messages().rbegin(); it != Messages().rend(); ++it)
                if (it->Type == u'E')
                    return it->Texte;
            return QStringLiteral("<abandon sans message>");
        }
        return QStringLiteral("<aucune erreur>");
    }

    // The texts of a chain of combinations.
    static QStringList Textes(const TCombiMaxi* c)
    {
        QStringList r;
        for (; c; c = c->chn)
            r.append(c->CMC.CombiMaxiTxt);
        return r;
    }
};

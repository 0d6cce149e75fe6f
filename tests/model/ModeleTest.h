#pragma once

#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "model/UBaseDo.h"
#include "model/UO_BLOC.h"
#include "model/UO_Couches.h"
#include "model/UO_Groupe.h"
#include "study/EtatErreursTest.h"

#include <functional>

// A load-carrying object of any kind, with an information text per part and a group type it
// belongs to.
class TObjTest : public TObjStrucXQ
{
public:
    TTypeGroupe TypeAppartenance = -2;

    static TObjTest* Create(qint32 typobj, qint32 numero, const QString& nom = QString())
    {
        TObjTest* o = Creer<TObjTest>(typobj);
        o->NumExOXQ = numero;
        if (!nom.isEmpty())
            o->SetNomObj(nom);
        return o;
    }
    TObjXQ* NouvelObjetNu() const override { return new TObjTest; }
    QString DessEditInfo(qint32 tagdessin) override
    {
        return QStringLiteral("info ") + QString::number(tagdessin);
    }
    bool JAppartiensACeTypeDeGroupe(TTypeGroupe tg) override { return tg == TypeAppartenance; }
};

// The state of an analysis as the start of the registry leaves it in a freshly started
// program: serials from 1, the headless message journal empty. The end of each test releases
// the model as the end of an analysis does.
class ModeleTest : public EtatErreursTest
{
protected:
    void SetUp() override
    {
        EtatErreursTest::SetUp();
        KQZR::Utils::EffacerMessagesEnregistres();
        UBaseDo::InitialiserObjets();
        HandlesAuDebut = UHandles::NbHandles();
    }

    void TearDown() override
    {
        TerminerAnalyse();
        KQZR::Utils::EffacerMessagesEnregistres();
        EtatErreursTest::TearDown();
    }

    // The end of the analysis of the modules that the fixture started.
    virtual void TerminerAnalyse()
    {
        UO_BLOC::BlocCourant = nullptr;
        UO_Couches::CoucheCourante = nullptr;
        FinAnalyse();
    }

    // The end of an analysis: the tables are emptied before the registry frees the objects.
    static void FinAnalyse()
    {
        UO_Groupe::ViderGroupes();
        UBaseDo::LibererTousLesObjets();
    }

    // The text of the analysis error that f raises; "<aucune erreur>" when it returns.
    static QString ErreurDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EAbandonSilencieux&) {
            return UGlobAnalyse::DernierTexteErreur;
        }
        return QStringLiteral("<aucune erreur>");
    }

    // The texts of the message boxes shown so far.
    static QStringList MessagesBoites()
    {
        QStringList r;
        for (const auto& m : KQZR::Utils::MessagesEnregistres())
            r.append(m.Texte);
        return r;
    }

    static bool DansRegistre(const TObjXQ* o)
    {
        return UBaseDo::TousLesObjets->Contient(static_cast<const void*>(o));
    }

    int HandlesAuDebut = 0;
};

#pragma once

#include "CasErreurTest.h"
#include "model/ModeleTest.h"

#include "engine/MVOCAGL.h"
#include "foundation/KQZR.Utils.h"
#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/UO_Prog.h"
#include "study/UUnites.h"

#include <functional>
#include <memory>

// The body of a user function as the reader of the whole file runs it, reduced to what these
// tests need: assignments, a "SI condition" that guards the next line only, and FINFONCTION.
inline void CorpsDeTest()
{
    TAnalFic& l = *UGlobAnalyse::LecteurCourant;
    for (;;) {
        if (!l.LigneUtile())
            Uerr::SignalerErreur(114);
        if (l.FinLigne())
            continue;
        const qint32 debut = l.PCar;
        const qint32 code = l.LireMotReserve();
        if (code == 1005)
            return;
        if (code == 73) {
            bool condition = false;
            if (!l.LireBool(condition, false))
                Uerr::SignalerErreur(9);
            if (!condition)
                l.LigneUtile();
            continue;
        }
        if (code != 0)
            Uerr::SignalerErreur(119);
        l.PCar = debut;
        MVOANA_G::AffecterVariable(false);
        if (!l.FinLigne())
            Uerr::SignalerErreur(12);
    }
}

// The state at the start of a reading: an empty model, the reserved words set up from the shipped
// summary file, the program features emptied (TESTAUTO declared), the reading state reset, base
// units, a space structure, the error routine reading the position of LecteurCourant, and the
// test body runner.
class LangageTest : public ModeleTest
{
protected:
    void SetUp() override
    {
        ModeleTest::SetUp();
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        UO_Commandes::InitMotsReserves();
        UO_Prog::InitialiserProgramme();
        MVOANA_G::InitEtatAnalyse();
        UGlobAnalyse::LangageEtendu = false;
        UUnites::InitUnitesDeBase();
        MVOCAGL::ProblemePlan = false;
        UGlobAnalyse::AxeVerticalZ = 0;
        MVOCAGL::FixerDimensionProbleme();
        Uerr::FonctionPositionLecteur = UO_Analfic::PositionLecteurCourant;
        UO_Analfic::FonctionAppelFonction = CorpsDeTest;
    }

    void TearDown() override
    {
        UGlobAnalyse::LecteurCourant = nullptr;
        UO_Analfic::FonctionAppelFonction = nullptr;
        UO_Prog::LibererProgramme();
        UGlobAnalyse::LangageEtendu = false;
        UUnites::InitUnitesDeBase();
        MVOCAGL::ProblemePlan = false;
        UGlobAnalyse::AxeVerticalZ = 0;
        MVOCAGL::FixerDimensionProbleme();
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ModeleTest::TearDown();
    }

    // A reader over the text, current for the analysis, on its first logical line.
    TAnalFic& Lire(const QString& texte)
    {
        Lecteur = std::make_unique<TAnalFic>(texte);
        UGlobAnalyse::LecteurCourant = Lecteur.get();
        Lecteur->LigneUtile();
        return *Lecteur;
    }

    // The value of an expression evaluated on its own reader (the current reader stays).
    static Tvaleur Evaluer(const QString& expression)
    {
        TAnalFic l = TAnalFic::InitStr(expression);
        Tvaleur v;
        EXPECT_EQ(l.LireExp(v, false), QChar(1)) << expression.toStdString();
        return v;
    }

    static TVariable* Var(const QString& nom) { return UO_Prog::Variables->TrouverVar(nom); }

    std::unique_ptr<TAnalFic> Lecteur;
};

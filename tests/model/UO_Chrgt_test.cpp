/*
 * Checks how load cases are numbered, marked for solving, given result slots, combined, copied and
 * freed. Most tests build a small model with helpers such as Cas, Combi and CasSismique, run
 * OrganiserCasDeCharge, then read the indices it leaves on the cases and the module's global
 * counters and lists. Creation order matters, because it fixes the position under which a case is
 * found by IxCh2Chrgt and weighted in CMulGlb. Errors that stop the work are captured as text by
 * ErreurDe or MessageErreurDe, while reports that let it go on are read from MessagesBoites or
 * Messages.
 */
#include "ChargementsTest.h"
#include "common/Remplacement.h"

#include "model/UO_MASSES.h"

#include <gtest/gtest.h>

using namespace UO_Chrgt;

namespace {

using ChrgtTest = ChargementsTest;

// A seismic base case of the mass matrix in a direction.
TChrgt* CasSismique(qint32 numero, TMatMasses* mm, qint32 sens, double q = 1.5)
{
    // Kind 13 makes the case seismic. The direction counts from 0, so 1 is reported as Y. Both the
    // matrix and a non-zero q are required: CasSismiquesMalInitialises removes each in turn and
    // the case is refused.
    TChrgt* ch = ChargementsTest::Cas(numero, 13);
    ch->SisMatMasses = mm;
    ch->SisDir0 = sens;
    ch->SisQ = q;
    return ch;
}

} // namespace

TEST_F(ChrgtTest, UnModeleSansCasSOrganiseATout0)
{
    OrganiserCasDeCharge();
    EXPECT_EQ(NbChrgts, 0);
    EXPECT_EQ(NbResultats, 0);
    EXPECT_EQ(NbCasStatiques, 0);
    EXPECT_EQ(NbCombis, 0);
    EXPECT_EQ(NbCasSismiques, 0);
    EXPECT_TRUE(CasResolus.empty());
    EXPECT_TRUE(CasMaxi.empty());
    EXPECT_TRUE(CasSismiques.empty());
    IndexerCasCalcules();
    // The table holds the solved static cases plus two entries, and cases start at entry 1: none
    // gives 2 here, and the three solved ones of the next test give 5.
    EXPECT_EQ(CasCalcules.size(), 2u);
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

// The cases are created in a mixed order so that slot order cannot be mistaken for creation order.
// Slots run seismic (1), static (2 to 4), combination (5), dynamic (6), and within the static
// cases they follow creation.
TEST_F(ChrgtTest, SlotsSismiquesStatiquesCombinaisonsPuisDynamique)
{
    TMatMasses* mm = TMatMasses::Create();
    TChrgt* dyn = Cas(9, 12);
    // Step 0 is a valid reference step; -1 stands for none. Without one the dynamic case could not
    // be solved and would not take slot 6.
    dyn->DynPasTempsReference = 0;
    TChrgt* s1 = Cas(1);
    TChrgt* cache = Cas(-2); // neither listed nor needed: not solved
    TChrgt* sis = CasSismique(3, mm, 0);
    TChrgt* s4 = Cas(4);
    TChrgt* c5 = Combi(5, {{s1, 1.0}, {s4, 2.0}});
    TChrgt* excite = Cas(-6); // solved because the dynamic case excites it
    dyn->DynExcitateurs.push_back(TExcit{});
    dyn->DynExcitateurs.back().ChrgtExcit = excite;

    OrganiserCasDeCharge();

    EXPECT_EQ(sis->IxResul1, 1);
    EXPECT_EQ(s1->IxResul1, 2);
    EXPECT_EQ(s4->IxResul1, 3);
    EXPECT_EQ(excite->IxResul1, 4);
    EXPECT_EQ(c5->IxResul1, 5);
    EXPECT_EQ(dyn->IxResul1, 6);
    // Slots count from 1, so 0 is free to mean that the case has no results.
    EXPECT_EQ(cache->IxResul1, 0);
    EXPECT_EQ(NbResultats, 6);
    // Solved static cases first, then the unsolved ones.
    EXPECT_EQ(s1->IxCal1, 1);
    EXPECT_EQ(s4->IxCal1, 2);
    EXPECT_EQ(excite->IxCal1, 3);
    EXPECT_EQ(cache->IxCal1, 4);
    EXPECT_EQ(NbCasCalcules, 3);
    EXPECT_EQ(NbCasStatNonResolus, 1);
    EXPECT_EQ(NbCasStatiques, 4);
    EXPECT_EQ(NbCombis, 1);
    EXPECT_EQ(NbCombisResolues, 1);
    EXPECT_EQ(NbCasSismiques, 1);
    EXPECT_EQ(sis->IxSis0, 0);
    EXPECT_EQ(mm->MMChSis[0], sis);
    // Registration order, and the solved cases in user-number order.
    EXPECT_EQ(dyn->IxCh1, 1);
    // The hidden case was created seventh. Its sign plays no part in the sort below: -6 is ordered
    // as 6, between combination 5 and dynamic case 9.
    EXPECT_EQ(excite->IxCh1, 7);
    EXPECT_EQ(CasResolus, (std::vector<TChrgt*>{s1, sis, s4, c5, excite, dyn}));
    EXPECT_TRUE(MessagesBoites().isEmpty());

    // This call changes the cases: the unsolved one loses the IxCal1 of 4 checked above, so the
    // two groups of assertions cannot be swapped.
    IndexerCasCalcules();
    ASSERT_EQ(CasCalcules.size(), 5u);
    EXPECT_EQ(CasCalcules[1], s1);
    EXPECT_EQ(CasCalcules[3], excite);
    EXPECT_EQ(cache->IxCal1, 0); // beyond the solved ones
}

// Each row starts with hidden case -7 and adds at most one reason to solve it. Only the marking
// pass is run, so the result does not depend on slots being handed out.
TEST_F(ChrgtTest, UnCasDeNumeroNegatifNEstResoluQueSIlLeFaut)
{
    struct Cas_
    {
        const char* quoi;
        std::function<void(TChrgt*)> preparer;
        bool resolu;
    };
    const std::vector<Cas_> cas = {
        {"rien", [](TChrgt*) {}, false},
        {"classe", [](TChrgt* c) { c->ChrgtCmb->ChrgtClasse = 2; }, true},
        {"flambement", [](TChrgt* c) { c->FlbCh = true; }, true},
        {"composant",
         [](TChrgt* c) {
             // Combination 20 is listed, so it must be solved and pulls its component in with it.
             Combi(20, {{c, 1.0}});
         },
         true},
        {"composant d'une combinaison cachée",
         [](TChrgt* c) {
             // A hidden combination that nothing asks for is not solved itself, so it gives no
             // reason to solve its component.
             Combi(-20, {{c, 1.0}});
         },
         false},
        {"excité",
         [](TChrgt* c) {
             TChrgt* d = Cas(30, 12);
             d->DynExcitateurs.push_back(TExcit{});
             d->DynExcitateurs.back().ChrgtExcit = c;
         },
         true},
        {"excité sans pas de référence",
         [](TChrgt* c) {
             TChrgt* d = Cas(30, 12);
             d->DynPasTempsReference = -1;
             d->DynExcitateurs.push_back(TExcit{});
             d->DynExcitateurs.back().ChrgtExcit = c;
         },
         // The exciters' forces are their cases' columns, with or without a reference step.
         true},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The model is emptied for each row: numbers 7, 20 and 30 come back and would be refused
        // as already used, and a second dynamic case is not allowed.
        UO_Chrgt::InitialiserChargements();
        TChrgt* ch = Cas(-7);
        // The minus sign only means hidden. The case is stored and looked up as 7, while its
        // combination record keeps -7.
        EXPECT_EQ(ch->NumExOXQ, 7);
        EXPECT_EQ(ch->ChrgtCmb->ChrgtNum, -7);
        EXPECT_FALSE(ch->ChListable);
        EXPECT_EQ(TrouverChrgt(7, 0), ch);
        c.preparer(ch);
        MarquerCasAResoudre();
        EXPECT_EQ(ch->FChResolu, c.resolu);
    }
}

TEST_F(ChrgtTest, CombinaisonDeCombinaisons)
{
    TChrgt* c1 = Cas(-1);
    TChrgt* c2 = Cas(-2);
    // The inner combination is hidden and comes first: its components are solved one pass later.
    TChrgt* c3 = Combi(-3, {{c1, 1.35}, {c2, 1.5}});
    TChrgt* c4 = Combi(4, {{c3, 2.0}, {c1, 1.0}});
    OrganiserCasDeCharge();
    EXPECT_TRUE(c1->FChResolu);
    EXPECT_TRUE(c2->FChResolu);
    EXPECT_TRUE(c3->FChResolu);
    EXPECT_TRUE(c4->FChResolu);
    // One entry per registered case plus an unused entry 0: four cases give 5.
    ASSERT_EQ(c3->Combi->CMulGlb.size(), 5u);
    EXPECT_DOUBLE_EQ(c3->Combi->CMulGlb[1], 1.35);
    EXPECT_DOUBLE_EQ(c3->Combi->CMulGlb[2], 1.5);
    EXPECT_DOUBLE_EQ(c3->Combi->CMulGlb[3], 0.0);
    // Nested combinations are flattened down to the base cases. Case 1 arrives by two paths, 2.0 x
    // 1.35 through c3 plus 1.0 directly, which makes 3.7; case 2 gets 2.0 x 1.5 = 3.0. The entries
    // of the combinations themselves stay at 0.
    EXPECT_DOUBLE_EQ(c4->Combi->CMulGlb[1], 3.7);
    EXPECT_DOUBLE_EQ(c4->Combi->CMulGlb[2], 3.0);
    EXPECT_DOUBLE_EQ(c4->Combi->CMulGlb[3], 0.0);
    EXPECT_DOUBLE_EQ(c4->Combi->CMulGlb[4], 0.0);
}

TEST_F(ChrgtTest, CombinaisonCirculaire)
{
    TChrgt* c1 = Cas(1);
    TChrgt* c2 = Combi(2, {{c1, 1.0}});
    TChrgt* c3 = Combi(3, {{c2, 1.0}});
    // 2 refers to itself through 3.
    c2->Combi->CasK.push_back(c3);
    // CasK and CMul go in pairs by position, so a component added by hand needs its multiplier
    // too.
    c2->Combi->CMul.push_back(1.0);
    const QString e = ErreurDe([] { OrganiserCasDeCharge(); });
    EXPECT_TRUE(
        e.contains(QStringLiteral("chargement 2 : référence circulaire de combinaison de chargements")))
        << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("erreur 105"))) << e.toStdString();

    // The global multipliers never recurse without end either.
    c3->Combi->CMulGlb.clear();
    c2->Combi->CMulGlb.clear();
    c2->Combi->CalVecCombi();
    // Only the length is checked, since a cycle has no meaningful multipliers. What counts is that
    // the call returns, with 3 cases + 1 = 4 entries.
    EXPECT_EQ(c2->Combi->CMulGlb.size(), size_t(NbChrgts) + 1);
}

TEST_F(ChrgtTest, UneCombinaisonQuiSeContientElleMeme)
{
    Cas(1);
    // The case is registered before its list is read, because ReadFromStr looks numbers up and
    // skips those it does not find. Read any earlier, the pair "3, 2" would be dropped and there
    // would be no cycle to detect.
    TChrgt* c = Cas(3, 1);
    c->Combi = new TCombi(c);
    c->Combi->ReadFromStr(QStringLiteral("1\t1.5\t3\t2"));
    ASSERT_EQ(c->Combi->CasK.size(), 2u);
    const QString e = ErreurDe([] { OrganiserCasDeCharge(); });
    EXPECT_TRUE(e.contains(QStringLiteral("chargement 3 : référence"))) << e.toStdString();
}

TEST_F(ChrgtTest, LectureDesPaires)
{
    TChrgt* c12 = Cas(12);
    TChrgt* c13 = Cas(13);
    TCombi cb;
    // The dangling number is ignored.
    cb.ReadFromStr(QStringLiteral("12\t1.5\t13"));
    EXPECT_EQ(cb.CasK, std::vector<TChrgt*>{c12});
    EXPECT_EQ(cb.CMul, std::vector<double>{1.5});
    // A number naming no case is skipped; an unreadable multiplier reads 0.
    cb.ReadFromStr(QStringLiteral("99\t2\t13\tx"));
    // Each read replaces the previous list, so case 12 is gone.
    EXPECT_EQ(cb.CasK, std::vector<TChrgt*>{c13});
    EXPECT_EQ(cb.CMul, std::vector<double>{0.0});
    EXPECT_TRUE(cb.Utilise(c13));
    // Case 13 is listed twice on purpose: removing it must take out both entries along with their
    // multipliers 1 and 3, leaving 12 still paired with 2.
    cb.ReadFromStr(QStringLiteral("13\t1\t12\t2\t13\t3"));
    cb.SupprimerChargement(c13);
    EXPECT_EQ(cb.CasK, std::vector<TChrgt*>{c12});
    EXPECT_EQ(cb.CMul, std::vector<double>{2.0});
}

// A mass matrix keeps one seismic case per direction. Case 2 is in the other direction and does
// not clash; case 3 finds Y already taken by case 1 and is the one named in the message.
TEST_F(ChrgtTest, DeuxCasSismiquesEnYSurLaMemeMatrice)
{
    TMatMasses* mm = TMatMasses::Create();
    CasSismique(1, mm, 1);
    CasSismique(2, mm, 0);
    CasSismique(3, mm, 1);
    const QString e = MessageErreurDe([] { OrganiserCasDeCharge(); });
    EXPECT_EQ(e, QStringLiteral("** erreur définition multiple du chargement sismique de base 3 sens Y"));
    // Nothing past the seismic slots was written.
    EXPECT_LE(CasSismiques.size(), 3u);
}

TEST_F(ChrgtTest, CasSismiquesMalInitialises)
{
    const QString attendu = QStringLiteral("** erreur le chargement sismique 4 est mal initialisé");
    {
        TChrgt* c = CasSismique(4, TMatMasses::Create(), 2, 0.0);
        EXPECT_EQ(MessageErreurDe([] { OrganiserCasDeCharge(); }), attendu);
        // The quotient is made valid before the matrix is removed, so that each half of the test
        // has a single cause for the same message.
        c->SisQ = 1;
        c->SisMatMasses = nullptr;
        EXPECT_EQ(MessageErreurDe([] { OrganiserCasDeCharge(); }), attendu);
    }
}

TEST_F(ChrgtTest, CombinaisonsSuperposees)
{
    UGlobAnalyse::DernierEtatStructure = 1;
    TChrgt* a = Cas(1);
    TChrgt* b = Cas(2);
    b->EtatsStruc = 2;
    // The two combinations differ only by case b, whose structure state is 2 while the
    // combination's is 1. That component alone makes ab a superposed combination.
    TChrgt* ab = Combi(3, {{a, 1.0}, {b, 1.0}});
    ab->EtatsStruc = 1;
    TChrgt* aa = Combi(4, {{a, 1.0}});
    aa->EtatsStruc = 1;
    OrganiserCasDeCharge();
    EXPECT_TRUE(ab->Combi->CombiSuperp);
    EXPECT_FALSE(aa->Combi->CombiSuperp);

    // A superposed component that cannot be solved (a dynamic case without reference step)
    // stops the analysis.
    TChrgt* c6 = Combi(6, {{a, 1.0}});
    c6->EtatsStruc = 1;
    c6->SetNomChrgt(QStringLiteral("C6"));
    TChrgt* dyn = Cas(7, 12);
    dyn->DynPasTempsReference = -1;
    dyn->EtatsStruc = 2;
    c6->Combi->CasK.push_back(dyn);
    c6->Combi->CMul.push_back(1.0);
    EXPECT_EQ(MessageErreurDe([] { OrganiserCasDeCharge(); }),
              QStringLiteral("** erreur la combi C6 contient des cas superposés non listables"));
}

TEST_F(ChrgtTest, EtudeDynamiqueSansCasDynamique)
{
    UGlobAnalyse::EtatEtude = 1;
    Cas(1);
    OrganiserCasDeCharge();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().Texte,
              QStringLiteral("> avertissement : une étude dynamique doit comporter un chargement dynamique"));
    EXPECT_EQ(Messages().back().Type, u'I');
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
}

TEST_F(ChrgtTest, BasesDynamiquesEtInstants)
{
    // With no dynamic case in the model there is no instant to show, and the text is empty rather
    // than an error.
    EXPECT_EQ(TexteInstantDyn(3), QString());
    TChrgt* d = Cas(1, 12);
    d->DynPasTempsDebCal = 4;
    d->DynPasTempsFinCal = 10;
    d->DynExcitateurs.resize(2);
    d->DynExcitateurs[0].PasTempsDeb = 2;
    d->DynExcitateurs[0].PasTempsFin = 8;
    d->DynExcitateurs[1].PasTempsDeb = 5;
    d->DynExcitateurs[1].PasTempsFin = 12;
    d->CalculerBasesDyn();
    // The time table covers the computation and all the exciters: it starts at min(4, 2, 5) = 2
    // and ends at max(10, 8, 12) = 12. Both ends are included, hence 12 - 2 + 1 = 11 steps.
    EXPECT_EQ(d->DynOrigineTableauTemps, 2);
    EXPECT_EQ(d->DynFinTableauTemps, 12);
    EXPECT_EQ(d->DynNbPasCalcul, 11);
    d->DynPasDeTemps = 0.01;
    // The argument is a position in the table, counted from 1, not a time step: position 3 is step
    // 2 + 3 - 1 = 4, so 4 x 0.01 = 0.04 s. Position 0 names no instant and gives an empty text.
    EXPECT_EQ(TexteInstantDyn(3), QStringLiteral(" (à t= 0.04 s)"));
    EXPECT_EQ(TexteInstantDyn(0), QString());
    // Here the argument is a time step, so the table's origin is not added: 7 x 0.01 = 0.07.
    EXPECT_DOUBLE_EQ(d->PasDeTemps2Temps(7), 0.07);
    // 0.034 / 0.01 = 3.4 gives step 3, and below 0.036 / 0.01 = 3.6 gives step 4.
    EXPECT_EQ(d->Temps2PasDeTemps(0.034), 3);
    EXPECT_EQ(d->DynNormerTemps(0.036), 4);
}

TEST_F(ChrgtTest, UnSeulCasDynamique)
{
    TChrgt* d = Cas(1, 12);
    EXPECT_EQ(ChrgtDynamique, d);
    // The refusal comes while the second case is being created, well before OrganiserCasDeCharge.
    // ChrgtDynamique can therefore be a single pointer.
    const QString e = ErreurDe([] { Cas(2, 12); });
    EXPECT_TRUE(e.contains(QStringLiteral("cas dynamique : un seul cas autorisé"))) << e.toStdString();
}

TEST_F(ChrgtTest, NumerosInvalidesOuDejaUtilises)
{
    Cas(5);
    // A number already in use, zero and a number that is too large all end in the same error 34.
    for (qint32 n : {5, 0, 1000000000}) {
        SCOPED_TRACE(n);
        TChrgt* ch = TChrgt::Create();
        ch->SetNuCCM(n);
        const QString e = ErreurDe([ch] { EnregistrerChrgt(ch); });
        EXPECT_TRUE(e.contains(QStringLiteral("erreur 34"))) << e.toStdString();
    }
    // A refused case leaves no trace: neither the counter nor the list has moved from the one
    // valid case.
    EXPECT_EQ(NbChrgts, 1);
    EXPECT_EQ(Chargements->Count(), 1);
}

TEST_F(ChrgtTest, RechercheDesCas)
{
    TChrgt* c = Cas(8);
    EXPECT_EQ(TrouverChrgt(8, 0), c);
    EXPECT_EQ(TrouverChrgt(9, 0), nullptr);
    // The second argument decides what a missing case does: 0 returns nullptr, as above, while 32
    // raises an error naming the case.
    const QString e = ErreurDe([] { TrouverChrgt(9, 32); });
    EXPECT_TRUE(e.contains(QStringLiteral("Chargement 9   : "))) << e.toStdString();
    // IxCh2Chrgt takes the position in registration order, not the user's number: case 8 is found
    // at 1. A position past the last case gives nullptr.
    EXPECT_EQ(IxCh2Chrgt(1), c);
    EXPECT_EQ(IxCh2Chrgt(2), nullptr);
    // Groups of load cases find them.
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(4, 8), c);
    EXPECT_TRUE(c->JAppartiensACeTypeDeGroupe(4));
    EXPECT_FALSE(c->JAppartiensACeTypeDeGroupe(1));
}

TEST_F(ChrgtTest, LeVecteurDesCasGrandit)
{
    std::vector<TChrgt*> cas;
    for (qint32 i = 1; i <= 25; ++i)
        cas.push_back(Cas(i));
    // The capacity runs ahead of the count, 30 places for 25 cases. The loop then checks that
    // growing kept every earlier case in its place.
    EXPECT_EQ(VecChrgts.sizvec, 30);
    for (qint32 i = 1; i <= 25; ++i)
        EXPECT_EQ(IxCh2Chrgt(i), cas[size_t(i - 1)]);
}

TEST_F(ChrgtTest, SelectionDesCasAResoudre)
{
    TChrgt* c1 = Cas(1);
    TChrgt* c2 = Cas(2);
    TChrgt* c3 = Cas(3);
    // Number 77 names no case and is passed over without an error; a case left out of the list
    // ends up unmarked.
    SelectionnerCasAResoudre(QStringLiteral("1,3,77"));
    EXPECT_TRUE(c1->FChResolu);
    EXPECT_FALSE(c2->FChResolu);
    EXPECT_TRUE(c3->FChResolu);
}

TEST_F(ChrgtTest, ProprietesDuCas)
{
    TChrgt* c = TChrgt::Create();
    // The combination record comes with Create: it is linked back to the case and listed in
    // ChrgtsCmb before the case has a number or is registered.
    ASSERT_NE(c->ChrgtCmb, nullptr);
    EXPECT_EQ(c->ChrgtCmb->XQptrCh, c);
    EXPECT_EQ(UCombinaisonsEC::ChrgtsCmb.back(), c->ChrgtCmb);
    EXPECT_EQ(c->ChKC(), -1);
    EXPECT_TRUE(c->ChResolu());
    EXPECT_TRUE(c->ChMassable());
    EXPECT_TRUE(c->ChListable);
    c->SetNomChrgt(QStringLiteral("un nom bien plus long que trente-deux caractères"));
    // Names are cut at 32 characters.
    EXPECT_EQ(c->ChrgtCmb->ChrgtNom, QStringLiteral("un nom bien plus long que trente"));
    // The short name comes from the name on first read.
    EXPECT_EQ(c->NomAbrege(), QStringLiteral("un nom bien plus long que trente"));
    c->SetNomAbrege(QStringLiteral("court"));
    EXPECT_EQ(c->NomAbrege(), QStringLiteral("court"));
    EXPECT_EQ(c->ChrgtCmb->ChrgtNom, QStringLiteral("un nom bien plus long que trente"));
    TChrgt* d = TChrgt::Create();
    d->SetNomAbrege(QStringLiteral("abrégé"));
    // Setting a short name also fills the full name when there is none. On c above, which already
    // had one, the full name was left alone.
    EXPECT_EQ(d->ChrgtCmb->ChrgtNom, QStringLiteral("abrégé"));
    d->SetPSI({0.7, 0.5, 0.3});
    EXPECT_DOUBLE_EQ(d->ChrgtCmb->ChrgtCoefsPsi[2], 0.3);
    d->EtatsStruc = 0;
    EXPECT_EQ(d->IndexEtatStruc(), 0);
    d->EtatsStruc = 12;
    EXPECT_EQ(d->IndexEtatStruc(), 2);
    EXPECT_FALSE(d->ChMaxiable());
}

TEST_F(ChrgtTest, CopieDUnCas)
{
    TChrgt* c1 = Cas(1);
    TChrgt* c = Combi(-4, {{c1, 1.5}});
    c->FChMassable = false;
    auto* copie = TObjXQ::CreerDuplicata(c);
    EXPECT_EQ(copie->NumExOXQ, 4);
    EXPECT_FALSE(copie->ChListable);
    EXPECT_EQ(copie->FChKC, 1);
    EXPECT_EQ(copie->ChrgtCmb, c->ChrgtCmb); // shared
    EXPECT_EQ(copie->NomChrgt(), QStringLiteral("cas4"));
    // The copy needs a TCombi of its own, because chsrc points back to the owning case. The
    // components in it are still the same cases, not copies.
    ASSERT_NE(copie->Combi, nullptr);
    EXPECT_NE(copie->Combi, c->Combi);
    EXPECT_EQ(copie->Combi->chsrc, copie);
    EXPECT_EQ(copie->Combi->CasK, std::vector<TChrgt*>{c1});
    EXPECT_FALSE(copie->FChMassable);
}

TEST_F(ChrgtTest, ElementsEtMaximumDesCharges)
{
    TChrgt* c = Cas(1);
    TElCharTest* e1 = TElCharTest::Create(3.0);
    TElCharTest* e2 = TElCharTest::Create(7.5);
    TElCharTest* e3 = TElCharTest::Create(9.0);
    c->AjouterElChar(e1, false);
    c->AjouterElChar(e2, false);
    // The flag true keeps the element out of EClistables, so three elements give two listed ones.
    // It still counts for the maximum, which is 9.0 from this element.
    c->AjouterElChar(e3, true);
    EXPECT_EQ(e1->FCha, c);
    EXPECT_EQ(c->ChEltsChar->Count(), 3);
    EXPECT_EQ(c->EClistables->Count(), 2);
    EXPECT_DOUBLE_EQ(c->MaxValCh(), 9.0);
    e3->Valeur = 4;
    // Changing a value does not update the maximum by itself. The rescan takes max(3, 7.5, 4) =
    // 7.5.
    c->MajMaxValCh();
    EXPECT_DOUBLE_EQ(c->MaxValCh(), 7.5);
    c->OterElChar(e2);
    EXPECT_EQ(c->ChEltsChar->Count(), 2);
    EXPECT_EQ(c->EClistables->Count(), 1);
    // OterElChar only detaches the element. It no longer goes with the case, so it has to be
    // deleted here.
    e2->SupprimerObjet();

    // Deleting the case deletes its elements.
    c->SupprimerObjet();
    EXPECT_FALSE(DansRegistre(e1));
    EXPECT_FALSE(DansRegistre(e3));
    EXPECT_EQ(TrouverChrgt(1, 0), nullptr);
}

TEST_F(ChrgtTest, CasMassables)
{
    TChrgt* a = Cas(1, 10, QStringLiteral("A"));
    a->AjouterElChar(TElCharTest::Create(1.0), false);
    TChrgt* b = Cas(2, 10, QStringLiteral("B"));
    b->AjouterElChar(TElCharTest::Create(1.0), false);
    // A single incompatible element, created with false, is enough to rule out the whole case.
    b->AjouterElChar(TElCharTest::Create(1.0, false), false);
    TChrgt* ca = Combi(3, {{a, 1.0}});
    TChrgt* cab = Combi(4, {{ca, 1.0}, {b, 1.0}});
    EXPECT_TRUE(a->CheckMassable());
    EXPECT_TRUE(ca->CheckMassable());
    EXPECT_TRUE(MessagesBoites().isEmpty());
    // The check goes down through the components, nested combinations included, and the message
    // names base case 2, where the element is, rather than combination 4.
    EXPECT_FALSE(cab->CheckMassable());
    EXPECT_EQ(MessagesBoites(), QStringList{QStringLiteral(
                                    "Le chargement 2 (B) contient des éléments de chargement incompatibles "
                                    "avec la construction d'une matrice de masses")});
}

TEST_F(ChrgtTest, MaximaDAffichage)
{
    TChrgt* c = Cas(1);
    // The slot is set by hand, as nothing is organised here. Slot 2 is entry 1 of each node's
    // results; the values of 100 placed in entry 0 would show up at once if the wrong slot were
    // read.
    c->IxResul1 = 2;
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 1);
    for (TNoeud* n : {n1, n2}) {
        n->DRN->ResulDep.assign(2, TV6R());
        UO_Noeud::NoeudsDeCalcul.push_back(TNoeudCalcul{n->NumExOXQ, n});
    }
    n1->DRN->ResulDep[1] = TV6R(3, 4, 0, 0, 0, 2);
    n2->DRN->ResulDep[1] = TV6R(0, 0, -4.5, 1, 1, 1);
    n2->DRN->ResulDep[0] = TV6R(100, 0, 0, 100, 0, 0); // another slot
    n1->SetNoeudAppui(true);
    UO_Noeud::NoeudsAppuis->AddAppui(n1);
    n1->DRN->ResulReac.assign(2, TV6R());
    n1->DRN->ResulReac[1] = TV6R(0, -6, 8, 0, 3, 0);

    c->CalMaxAff();
    EXPECT_EQ(c->MaxAffChrgt.MaxAffCtrl, 14);
    // Each maximum is the largest vector length over the nodes, with translations and rotations
    // kept apart. Node 1 moves by |(3, 4, 0)| = 5 against 4.5 for node 2, and turns by 2 against
    // |(1, 1, 1)| = 1.73. The reaction at the support is |(0, -6, 8)| = 10.
    EXPECT_DOUBLE_EQ(c->MaxDepl(1), 5.0);
    EXPECT_DOUBLE_EQ(c->MaxDepl(2), 2.0);
    EXPECT_DOUBLE_EQ(c->MaxReac(1), 10.0);
    EXPECT_DOUBLE_EQ(c->MaxReac(2), 3.0);
    EXPECT_DOUBLE_EQ(c->MaxEff(1), 0.0);

    // Each part once.
    n1->DRN->ResulDep[1] = TV6R(30, 40, 0, 0, 0, 2);
    c->CalMaxAff();
    // The new displacement has a length of 50, yet 5.0 remains: a part already computed is not
    // computed again when results change.
    EXPECT_DOUBLE_EQ(c->MaxDepl(1), 5.0);
}

TEST_F(ChrgtTest, MaximaDesBarres)
{
    TChrgt* c = Cas(1);
    UEltsGlb::BarresDuModele.push_back(Barre(1, Noeud(1, 0), Noeud(2, 1)));
    // The bars' part is theirs to give: without it the case cannot answer.
    {
        const TRemplacement sans(FonctionMaxAffBarres, nullptr);
        EXPECT_THROW(c->CalMaxAff(), Exception);
    }
    // The function hands back squares, so 9 and 16 are read as 3 and 4. The call that threw must
    // not have marked the bars' part as done, or this second call would skip it.
    const TRemplacement donnee(FonctionMaxAffBarres, [](TChrgt*, TV2R& carres) { carres = TV2R(9, 16); });
    c->CalMaxAff();
    EXPECT_DOUBLE_EQ(c->MaxEff(1), 3.0);
    EXPECT_DOUBLE_EQ(c->MaxEff(2), 4.0);
}

TEST(ReactionsTrapeze, ContreLesFormulesFermees)
{
    const double L = 4, q = 3;
    struct Cas_
    {
        const char* quoi;
        double x1, q1, x2, q2, r1, r2;
    };
    // The partial load puts 3 x 1.5 = 4.5 on the beam. Moments about the first end give r2 = 3 x
    // (6.25 - 1) / 8 = 1.96875, and r1 is the remainder, 2.53125.
    const double a = 1, b = 2.5;
    const Cas_ cas[] = {
        {"uniforme", 0, q, L, q, q * L / 2, q * L / 2},
        {"triangulaire", 0, 0, L, q, q * L / 6, q * L / 3},
        {"partielle", a, q, b, q, q * (b - a) - q * (b * b - a * a) / (2 * L), q * (b * b - a * a) / (2 * L)},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.quoi);
        const TV2R r = ReactionsTrapeze(L, c.x1, c.q1, c.x2, c.q2);
        EXPECT_NEAR(r.x, c.r1, 1e-12);
        EXPECT_NEAR(r.y, c.r2, 1e-12);
    }
    // A span this short counts as zero: both reactions are exactly 0 instead of the result of
    // dividing by almost nothing.
    const TV2R nul = ReactionsTrapeze(1e-11, 0, 1, 1, 1);
    EXPECT_EQ(nul.x, 0.0);
    EXPECT_EQ(nul.y, 0.0);
}

TEST_F(ChrgtTest, FinDAnalyseSansReferenceAUnCasLibere)
{
    ChargerJeu(QStringLiteral("version:2\tEC\tX\r\n"
                              "G\t0\tG\t0\t0\t0\t1\tA\t1\t1.35\r\n"
                              "Q\t2\tQ\t0.7\t0.5\t0.3\t3\tA\t0\t1.5\r\n"
                              "*\r\n"
                              "STR\tT\t2\tA\t1\t0\t0\t\r\n"
                              "ELS\tT\t6\tA\t1\t0\t0\t\r\n"
                              "*\r\n"));
    TChrgt* g = CasType(1, QStringLiteral("G"), 1);
    CasType(2, QStringLiteral("Q"), 2);
    Combi(3, {{g, 1.0}});
    OrganiserCasDeCharge();
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1,2"), false);
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1,2"), true);
    // Both lists must exist at this point, otherwise finding them null after the release would
    // prove nothing.
    ASSERT_NE(UCombinaisonsEC::ReglesCombi->ListeCombisMaxi(), nullptr);
    ASSERT_NE(UCombinaisonsEC::ReglesCombi2->ListeCombisMaxi(), nullptr);

    // The end of an analysis, as the fixture's end runs it.
    FinModules();
    FinAnalyse();
    UO_Maxi::LibererMaxi();
    UReglesCombiFR::LibererCombinaisons();
    // The cases are freed last, after the results and the combination rules. The globals that
    // could still lead to one are then checked to be empty or null.
    LibererChargements();
    EXPECT_EQ(Chargements->Count(), 0);
    EXPECT_TRUE(CasResolus.empty());
    EXPECT_TRUE(CasMaxi.empty());
    EXPECT_EQ(ChrgtDynamique, nullptr);
    EXPECT_EQ(NbChrgts, 0);
    EXPECT_EQ(VecChrgts.vec, nullptr);
    EXPECT_TRUE(UCombinaisonsEC::ChrgtsCmb.empty());
    EXPECT_TRUE(UCombinaisonsEC::ClassesCh.empty());
    EXPECT_TRUE(UCombinaisonsEC::ListesMaxi.empty());
    EXPECT_TRUE(UCombinaisonsEC::ListesMaxiDep.empty());
    EXPECT_EQ(UCombinaisonsEC::ReglesCombi->FListeCombisMaxi, nullptr);
    EXPECT_EQ(UCombinaisonsEC::ReglesCombi2->FListeCombisMaxi, nullptr);
    // The next analysis starts from scratch.
    InitialiserChargements();
    // A new case has index 0 until OrganiserCasDeCharge numbers it from 1.
    EXPECT_EQ(Cas(1)->IxCh1, 0);
}

TEST_F(ChrgtTest, CasResoluSansSlot)
{
    // A listed case of no kind is solved but has no result slot: the count is reported and
    // nothing is written past the slots.
    Cas(1, -1);
    OrganiserCasDeCharge();
    EXPECT_EQ(NbResultats, 0);
    EXPECT_TRUE(CasResolus.empty());
    // j counts the cases marked as solved and ncas the slots given out. The mismatch is reported
    // in a message box and does not stop the call.
    EXPECT_EQ(MessagesBoites(), QStringList{QStringLiteral("erreur OrganiserCasDeCharge : j=1 ncas=0")});
}

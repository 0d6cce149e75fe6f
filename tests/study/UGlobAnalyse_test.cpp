/*
 * Checks the global analysis state: how a number is accepted or refused, and how progress and
 * message calls travel through replaceable procedures. With the default procedures a message ends
 * up in the list that Messages() returns. Once ProcInfoCalcul is replaced, error reports go to the
 * new handler until RetablirProceduresParDefaut brings the recording back. Reporting an error both
 * sends a message and throws EAbandonSilencieux.
 */
#include "study/EtatErreursTest.h"

#include <limits>

using namespace UGlobAnalyse;

TEST_F(EtatErreursTest, VerifierNumero)
{
    const qint32 acceptes[] = {1, 2, 999999999};
    for (qint32 n : acceptes)
        VerifierNumero(n);
    EXPECT_TRUE(Messages().empty());

    const qint32 refuses[] = {0, -5, 1000000000, std::numeric_limits<qint32>::min()};
    for (qint32 n : refuses) {
        // Without this clear, the messages of earlier refusals would add up and the size check
        // below would fail from the second number on.
        InfosCalculEnregistrees.clear();
        EXPECT_THROW(VerifierNumero(n), EAbandonSilencieux) << n;
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(
            Messages()[0].Texte,
            "numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou manquant "
            "(erreur 34 )");
        EXPECT_EQ(Messages()[0].Numero, 34);
        EXPECT_EQ(DernierCodeErreur, 34);
    }
}

TEST_F(EtatErreursTest, DefaultProceduresRecordTheMessages)
{
    ProcDebutAvct(100);
    ProcInfoCalcul("lecture du fichier . . .", 0, '_', 0);
    ProcAvct(50);
    ProcInfoCalcul("> avertissement 97", 0.5, 'V', 97);
    ProcFinAvct();
    // Two, not five: the start, step and end of the progress leave no message.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].Texte, "lecture du fichier . . .");
    EXPECT_EQ(Messages()[0].Type, QChar('_'));
    EXPECT_EQ(Messages()[1].Avct, 0.5);
    EXPECT_EQ(Messages()[1].Numero, 97);

    // A window takes the messages over; the defaults come back on request.
    std::vector<QString> recus;
    ProcInfoCalcul = [&](const QString& t, double, QChar, qint32) { recus.push_back(t); };
    EXPECT_THROW(Uerr::SignalerErreur(41, "CAS 3  "), EAbandonSilencieux);
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_EQ(recus[0], "CAS 3   : chargement non défini (erreur 41 )");
    EXPECT_EQ(Messages().size(), 2u);

    RetablirProceduresParDefaut();
    ProcInfoCalcul("x", 0, 'I', 0);
    EXPECT_EQ(Messages().size(), 3u);
}

TEST(UGlobAnalyse, InitialValuesAndCommandTexts)
{
    EXPECT_EQ(TestCompMin, 1E-10);
    EXPECT_EQ(LecteurCourant, nullptr);
    ObservationsEtude = "obs\r\n";
    IndicesEtude = "A 01/01\r\n";
    ProprietesDefinies = "P=1\r\n";
    ViderTextesCommandes();
    EXPECT_TRUE(ObservationsEtude.isEmpty());
    EXPECT_TRUE(IndicesEtude.isEmpty());
    EXPECT_EQ(ProprietesDefinies, "P=1\r\n");
    // ViderTextesCommandes leaves the properties alone and this test has no fixture, so the global
    // is emptied by hand.
    ProprietesDefinies.clear();
}

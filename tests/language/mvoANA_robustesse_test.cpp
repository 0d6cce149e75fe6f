/*
 * Feeds the reader with random and with oversized inputs and requires that a reading end either
 * normally or with a reported error, never with an exception that escapes. The random test builds
 * 400 texts from declarations, control lines, blocks and stray words, and cuts endless loops by a
 * step budget. The second test pins down array declarations that are too large. Hooks for nodes,
 * bars and walls are set first so that those blocks have something to read them.
 */
#include "AnalyseTest.h"

#include <random>

using namespace UGlobAnalyse;

// Seeded random texts made of the language's lines: each reading ends normally or with a numbered
// error, within a budget of steps after which the operator stops it (error 181).
TEST_F(AnalyseTest, RandomTextsEndCleanly)
{
    InstallerNoeudsEtBarres();
    // Returning 0 with a null object lets the wall lines be read without any object being built.
    mvoANA::CreerObjetParoi = [](const mvoANA::TLigneParoi&, TObjXQ*& objet) {
        objet = nullptr;
        return 0;
    };
    mvoANA::DefinirBordsParoi = [](const KQZR::Utils::ArrayOfInteger&) {};
    // Whole declarations, then the lines of the control language, the blocks in their order with
    // their lines, and stray words.
    const QStringList declarations = {
        "ENTIER IV",
        "REEL RV",
        "TEXTE TVAR",
        "BOOLEEN BV",
        "ENTIER TB[3]",
        "FONCTION ENTIER FN(ENTIER N)\r\nSI N < 1\r\nFN = 0\r\nSINON\r\nFN = FN(N-1)+1\r\nFIN\r\nFINFONCTION",
        "FONCTION ENTIER FR(ENTIER N)\r\nFR = FR(N)\r\nFINFONCTION",
        "FONCTION EXEC P(ENTIER K)\r\n>>EF\r\n%K = %K+1\r\nSI %K < K\r\nALLERA "
        "EF\r\nFIN\r\nQUITTER\r\nFINFONCTION",
        "FONCTION EXEC Q\r\nFINFONCTION",
        "FONCTION",
        "FINFONCTION",
    };
    // Entries are drawn with equal chance, so FIN is listed twice to close more of the opened
    // commands. TANTQUE VRAI and the jumps can loop without end, which is why the budget below is
    // needed.
    const QStringList controle = {
        "POUR IV SUR 1 A 3",
        "POUR RV SUR 0.5, 1",
        "POUR %N SUR 1,2",
        "FIN",
        "FIN",
        "SI IV > 1",
        "SI BV",
        "SI VRAI",
        "SINON",
        "TANTQUE IV < 3",
        "TANTQUE VRAI",
        "IV = IV+1",
        "RV = RV/2",
        "%N = FN(3)",
        "%N = FR(1)",
        "TB = 1 2 3",
        "TB[2] = 5",
        "EXEC P(2)",
        "EXEC Q",
        "ALLERA E1",
        "ALLERA E2",
        ">>E1",
        ">>E2",
        ">",
        "NUL",
        "FNUL",
        "DEBUG x",
        "OBS o",
        "SIIM IV > 1 OBS a // FIN",
        "SIIM VRAI ALLERA E1",
        "PAP",
        "PAP FIN",
        "LIST",
        "FSO",
        "COULEUR 3",
        "COUCHE C1 4",
        "QUITTER",
        "FINFONCTION",
        "LISTVAR",
        "MESSAGE m",
        "LIRETABLE X",
        "%#K = FIN",
        "%#K",
        "; rien",
        "",
    };
    const QList<QStringList> blocs = {
        {"NOEUDS", "1 0 0 0", "2 1 0 0", "3 0 1 0"},
        {"BARRES", "1 1 2", "2 2 3", "ETATSACTIFS 1"},
        {"BIELLES", "3 1 3"},
        {"LIAISONS"},
        {"PAROIS", "9 L 0 0 1 0 1", "PC 9 1", "BORDSPAROI 1"},
        {"MASSES"},
        {"CHARGES", "ETATSACTIFS 1"},
        {"REQUETES"},
    };
    const QStringList intrus = {
        "OPTIONS PP", "OPTIONS PS Z", "CALFLB", "CALNONLIN N 4", "ETATSACTIFS 2", "BLOC B",
        "FBLOC",      "MAILLAGES",    "X",      "1 ///",         "TITRE t",       "NOEUDS"};
    // The fixed seed and the plain modulo give the same texts on each run, so a failure can be
    // reproduced. Adding or moving an entry in the lists changes the texts that follow.
    std::mt19937 alea(20240611);
    // The list must not be empty, as its size is the divisor.
    auto tirer = [&alea](const QStringList& l) { return l[int(alea() % l.size())]; };
    for (int essai = 0; essai < 400; ++essai) {
        QStringList texte;
        const int nd = int(alea() % 4);
        for (int i = 0; i < nd; ++i)
            texte.append(tirer(declarations));
        texte << "OPTIONS"
              << "TITRE t";
        for (const QStringList& bloc : blocs) {
            // From 0 to 3 lines go before each block, about one in eight of them a stray word; a
            // block is itself left out about one time in six.
            for (int i = int(alea() % 4); i > 0; --i)
                texte.append(alea() % 8 == 0 ? tirer(intrus) : tirer(controle));
            if (alea() % 6 != 0)
                texte << bloc;
        }

        qint32 pas = 0;
        // Called as the reading advances. At the 3000th step the stop is requested, and the check
        // that follows acts on it in that same call.
        ProcAvct = [&pas](double) {
            if (++pas == 3000)
                ArretDemande = true;
            CheckArretParDefaut();
        };
        bool lu = false;
        try {
            lu = Lire(texte);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString() << "\n" << texte.join('\n').toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << texte.join('\n').toStdString();
        }
        // The request must be withdrawn, or the next text would be stopped by it.
        ArretDemande = false;
        if (lu)
            continue;
        const UGlobAnalyse::TInfoCalcul e = DerniereErreur();
        // Endless recursion, as in FR calling itself with the same argument, ends in a message
        // without a number, so that text is accepted too.
        EXPECT_TRUE(e.Numero > 0 || e.Texte.contains("trop d'appels de fonctions imbriqués"))
            << e.Texte.toStdString() << "\n"
            << texte.join('\n').toStdString();
        EXPECT_EQ(UGlobAnalyse::LecteurCourant, nullptr);
    }
}

// Inputs that the fuzzing of the reader found faulty, each with the numbered error it now gives.
TEST_F(AnalyseTest, FuzzFindingsEndInTheirError)
{
    const struct
    {
        QStringList lignes;
        qint32 erreur;
    } cas[] = {
        // An array of 10^8 elements was allocated and filled (seconds, gigabytes); past the
        // values' bound the index error left the reading as an exception.
        {{"ENTIER TA[10000,10000]", "OPTIONS"}, 61},
        {{"REEL TR[1000,1000,1000]", "OPTIONS"}, 61},
        {{"FONCTION ENTIER COMPTE(ENTIER N)", "%I = %I", "FINFONCTION", "ENTIER TJ[999999999 COMPTE(2)]",
          "OPTIONS"},
         61},
        {{"TEXTE TT[4194305]", "OPTIONS"}, 61},
    };
    for (const auto& c : cas) {
        EXPECT_FALSE(Lire(c.lignes)) << c.lignes.join(" / ").toStdString();
        EXPECT_EQ(Erreur(), c.erreur)
            << c.lignes.join(" / ").toStdString() << " : " << TexteErreur().toStdString();
    }
}

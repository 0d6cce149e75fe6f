#include "AnalyseTest.h"

#include <random>

using namespace UGlobAnalyse;

// Seeded random texts made of the language's lines: each reading ends normally or with a numbered
// error, within a budget of steps after which the operator stops it (error 181).
TEST_F(AnalyseTest, RandomTextsEndCleanly)
{
    InstallerNoeudsEtBarres();
    const QStringList declarations = {
        "ENTIER IV",    "REEL RV",
        "TEXTE TVAR",   "BOOLEEN BV",
        "ENTIER TB[3]", "FONCTION ENTIER FN(ENTIER N)",
        "FN = N+1",     "FN = FN(N-1)",
        "FINFONCTION",  "FONCTION EXEC P(ENTIER K)",
        "QUITTER",      ">>EF",
        "ALLERA EF",    "FONCTION",
        "FINFONCTION",
    };
    const QStringList lignes = {
        "OPTIONS",
        "OPTIONS PP",
        "OPTIONS PS Z",
        "TITRE t",
        "NOEUDS",
        "1 0 0 0",
        "2 1 0 0",
        "3 0 1",
        "BARRES",
        "BIELLES",
        "1 1 2",
        "2 2 3",
        "LIAISONS",
        "PAROIS",
        "CHARGES",
        "MASSES",
        "REQUETES",
        "MAILLAGES",
        "BLOC B",
        "FBLOC",
        "POUR IV SUR 1 A 3",
        "POUR RV SUR 0.5, 1",
        "POUR %N SUR 1,2",
        "FIN",
        "FIN",
        "SI IV > 1",
        "SI BV",
        "SINON",
        "TANTQUE IV < 3",
        "TANTQUE VRAI",
        "IV = IV+1",
        "RV = RV/2",
        "%N = FN(2)",
        "TB = 1 2 3",
        "TB[2] = 5",
        "EXEC P(1)",
        "EXEC P",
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
        "ETATSACTIFS 2",
        "ETATSACTIFS 1 A 2",
        "COULEUR 3",
        "COUCHE C1 4",
        "CALFLB",
        "CALNONLIN N 4",
        "QUITTER",
        "FINFONCTION",
        "LISTVAR",
        "MESSAGE m",
        "LIRETABLE X",
        "PC 9 1",
        "9 L 0 0 1 0 1",
        "BORDSPAROI 1",
        "X",
        "",
        "; rien",
        "1 ///",
        "%#K = FIN",
        "%#K",
    };
    std::mt19937 alea(20240611);
    for (int essai = 0; essai < 300; ++essai) {
        QStringList texte;
        const int nd = int(alea() % 4);
        for (int i = 0; i < nd; ++i)
            texte.append(declarations[int(alea() % declarations.size())]);
        const int n = 5 + int(alea() % 40);
        for (int i = 0; i < n; ++i)
            texte.append(lignes[int(alea() % lignes.size())]);

        qint32 pas = 0;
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
        ArretDemande = false;
        if (lu)
            continue;
        const UGlobAnalyse::TInfoCalcul e = DerniereErreur();
        EXPECT_TRUE(e.Numero > 0 || e.Texte.contains("trop d'appels de fonctions imbriqués"))
            << e.Texte.toStdString() << "\n"
            << texte.join('\n').toStdString();
        EXPECT_EQ(UGlobAnalyse::LecteurCourant, nullptr);
    }
}

#include "common/ProgrammeTest.h"

#include "foundation/U_CRC.h"
#include "language/UAnalSyntaxe.h"
#include "language/UO_Commandes.h"
#include "study/UGlobAnalyse.h"
#include "uikit/CColorEdit2.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A study's editors seen by the analysis: the command editor and named tables, the reserved
// words at the table's own summary levels, the summary messages counted.
class AnalyseSyntaxeTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        UO_Commandes::InitMotsReserves();
        UAnalSyntaxe::BrancherEditeur(&Ed);
        UGlobAnalyse::TLiensDocument& l = UGlobAnalyse::LiensDocument;
        l.EditeurCommandes = [this] { return &Ed; };
        l.IdentiteDocument = [this]() -> const void* { return this; };
        l.LireTable = [this](qint32 i, TColorEdit*& ed) {
            if (i >= Noms.size())
                return QString();
            ed = Tables[size_t(i)].get();
            return Noms[i];
        };
        UAnalSyntaxe::ProcSommaireModifie = [this] { ++Messages; };
    }

    void TearDown() override
    {
        UAnalSyntaxe::ViderAnalyseSyntaxe();
        UGlobAnalyse::LiensDocument = UGlobAnalyse::LiensDocumentParDefaut();
        ProgrammeTest::TearDown();
    }

    TColorEdit* Table(const QString& nom, const QString& texte)
    {
        Noms << nom;
        Tables.push_back(std::make_unique<TColorEdit>());
        TColorEdit* t = Tables.back().get();
        UAnalSyntaxe::BrancherEditeur(t);
        t->SetJustText(texte);
        return t;
    }

    // The text in the editor, the analysis started again and run to its end.
    void Analyser(const QString& texte)
    {
        Ed.SetJustText(texte);
        UAnalSyntaxe::RelancerAnalyseSyntaxe();
        Finir();
    }
    static qint32 Finir()
    {
        qint32 pas = 0;
        while (UAnalSyntaxe::AnalyserLignesSuivantes(1))
            ++pas;
        return pas;
    }

    // A line typed over: the text changed and the change event sent.
    void Remplacer(qint32 ix, const QString& texte)
    {
        Ed.SetItem(ix, texte);
        Ed.Changement(ix, true);
    }

    static TLignePhysique* Ligne(TColorEdit& ed, qint32 ix)
    {
        return dynamic_cast<TLignePhysique*>(ed.GetObject(ix));
    }

    TColorEdit Ed;
    QStringList Noms;
    std::vector<std::unique_ptr<TColorEdit>> Tables;
    qint32 Messages = 0;
};

// Colour runs from (length, colour) pairs.
QString Runs(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(char16_t(c));
    return s;
}

const char* const Texte = "NOEUDS\r\n1 0 0 0\r\n2 1 0 0\r\nBARRES\r\n1 1 2\r\n";

} // namespace

TEST_F(AnalyseSyntaxeTest, SummaryAndItsMessage)
{
    Analyser(QString::fromLatin1(Texte));
    const QString attendu = QStringLiteral("0000\t(déclarations)\r\n0001\t NOEUDS\r\n0004\t BARRES\r\n");
    EXPECT_EQ(UAnalSyntaxe::SommaireAnalyse(), attendu);
    EXPECT_EQ(UAnalSyntaxe::EditeursAnalyse->Somm.CrcSomm, U_CRC::CRCChaine(attendu));
    EXPECT_EQ(Messages, 1);
    // A change that keeps the summary posts nothing; one that changes it, one message.
    Remplacer(4, QStringLiteral("1 1 3"));
    Finir();
    EXPECT_EQ(Messages, 1);
    Remplacer(3, QStringLiteral("BARRES ; les barres"));
    Finir();
    EXPECT_EQ(Messages, 2);
    EXPECT_TRUE(UAnalSyntaxe::SommaireAnalyse().contains("0004\t BARRES ; les barres\r\n"));
    // Labels have level 0; summary texts are cut to 32 characters.
    Analyser(QStringLiteral(">>ici\r\nNOEUDS ; ") + QString(40, u'x'));
    EXPECT_EQ(UAnalSyntaxe::SommaireAnalyse(),
              QStringLiteral("0000\t(déclarations)\r\n0001\t>>ici\r\n0002\t NOEUDS ; ") + QString(22, u'x') +
                  QStringLiteral("\r\n"));
}

TEST_F(AnalyseSyntaxeTest, ColourRunsAndLineTexts)
{
    Analyser(QStringLiteral("TITRE abc\r\n1 'x\r\n"));
    TLignePhysique* l0 = Ligne(Ed, 0);
    ASSERT_TRUE(l0);
    EXPECT_TRUE(l0->Analysee());
    EXPECT_TRUE(l0->carclrok);
    EXPECT_EQ(l0->CarClr, Runs({5, 2, 1, 32, 3, 4}));
    EXPECT_TRUE(l0->SaveToText().startsWith("5 x 2, 1 x 32, 3 x 4\r\npremierELU : ELBcommande : >TITRE<"));
    EXPECT_EQ(Ligne(Ed, 1)->CarClr, Runs({1, 3, 1, 32, 2, 4}));
    // A token longer than 255 characters is painted in several runs.
    Analyser(QStringLiteral("; ") + QString(300, u'x'));
    EXPECT_EQ(Ligne(Ed, 0)->CarClr, Runs({255, 1, 47, 1}));

    // The mark travels with the line text as "T" or "F" and shows as margin mark 0.
    TLignePhysique* l = Ligne(Ed, 0);
    EXPECT_EQ(l->SaveToString(), "cf=0\tF");
    QString s = QStringLiteral("cf=0\tT");
    l->ReadFromString(s);
    EXPECT_TRUE(l->bip);
    EXPECT_EQ(l->SaveToString(), "cf=0\tT");
    l->MrgImgs = QStringLiteral("19");
    l->AttendreCouleurs();
    EXPECT_EQ(l->MrgImgs, "0");
    s = QStringLiteral("cf=0\t0");
    l->ReadFromString(s);
    EXPECT_FALSE(l->bip);
    l->MrgImgs = QStringLiteral("0189");
    l->AttendreCouleurs();
    EXPECT_EQ(l->MrgImgs, "89");
}

TEST_F(AnalyseSyntaxeTest, ContinuedLineIsOneLogicalLine)
{
    Analyser(QStringLiteral("NOEUDS F 0.5 ///\r\nC 2\r\nBARRES\r\n"));
    EXPECT_EQ(UAnalSyntaxe::SommaireAnalyse(),
              QStringLiteral("0000\t(déclarations)\r\n0001\t NOEUDS F 0.5 ///\r\n0003\t BARRES\r\n"));
    EXPECT_TRUE(Ligne(Ed, 1)->lignesuite);
    EXPECT_EQ(Ligne(Ed, 0)->ixliglog0, Ligne(Ed, 1)->ixliglog0);
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(0), 2);
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(1), -1);
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(2), 3);
    // The text's final CR LF leaves an empty last line: a logical line of its own.
    EXPECT_EQ(UAnalSyntaxe::LignesLogiques->ixLLact0, 2);
}

TEST_F(AnalyseSyntaxeTest, TypingRestartsAtTheChangedLogicalLine)
{
    QString texte = QStringLiteral("NOEUDS\r\n");
    for (int i = 1; i <= 50; ++i)
        texte += QStringLiteral("%1 %1 0 0\r\n").arg(i);
    texte += QStringLiteral("BARRES\r\n");
    for (int i = 1; i <= 49; ++i)
        texte += QStringLiteral("%1 %1 %2\r\n").arg(i).arg(i + 1);
    Analyser(texte);
    const qint64 avant = UAnalSyntaxe::NbLignesLogiquesAnalysees;
    // Line 90 (bar 39) typed over: lines 0 to 89 stay analysed and the analysis runs from 90 on.
    Remplacer(90, QStringLiteral("39 39 41"));
    for (qint32 i = 0; i < 90; ++i)
        ASSERT_TRUE(Ligne(Ed, i)->Analysee()) << i;
    EXPECT_FALSE(Ligne(Ed, 90)->Analysee());
    Finir();
    // Lines 90 to 100 and the empty last line.
    EXPECT_EQ(UAnalSyntaxe::NbLignesLogiquesAnalysees - avant, 12);
    EXPECT_TRUE(Ligne(Ed, 90)->Analysee());
    // The first line typed over restarts from the first logical line.
    Remplacer(0, QStringLiteral("; début"));
    Finir();
    EXPECT_EQ(UAnalSyntaxe::SommaireAnalyse(), QStringLiteral("0000\t(déclarations)\r\n0052\t BARRES\r\n"));
}

TEST_F(AnalyseSyntaxeTest, TablesAreReadWhereLiretableStands)
{
    TColorEdit* t1 = Table(QStringLiteral("T1"), QStringLiteral("1 0 0 0\r\nLIRETABLE T2\r\n2 1 0 0\r\n"));
    TColorEdit* t2 = Table(QStringLiteral("T2"), QStringLiteral("LIRETABLE T1\r\n3 2 0 0\r\n"));
    Analyser(QStringLiteral("NOEUDS\r\nLIRETABLE T1\r\nLIRETABLE T9\r\nBARRES\r\n"));
    EXPECT_TRUE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
    const TEditeurAnalyse* e1 = UAnalSyntaxe::EditeursAnalyse->EditeurDe(t1);
    ASSERT_TRUE(e1);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_EQ(Ligne(*t1, i)->EdLP, e1) << i;
    EXPECT_TRUE(Ligne(*t2, 1)->Analysee());
    // The logical lines: NOEUDS, LIRETABLE T1, T1's first two lines, T2's two and its empty last
    // line, T1's third and empty last lines, then the main editor again.
    EXPECT_EQ(Ligne(*t2, 2)->ixliglog0, 6);
    EXPECT_EQ(Ligne(*t1, 2)->ixliglog0, 7);
    EXPECT_EQ(Ligne(Ed, 2)->ixliglog0, 9);
    EXPECT_EQ(Ligne(Ed, 3)->ixliglog0, 10);
    EXPECT_EQ(UAnalSyntaxe::ChercherLigneCommande(3, true), 3);
    // Queries answer for the visible editor; the table becomes the visible one.
    UAnalSyntaxe::DefinirEditeurVisuelCourant(QStringLiteral("T2"));
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(0), 1078);
    UAnalSyntaxe::DefinirEditeurVisuelCourant(QString());
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(0), 2);
}

TEST_F(AnalyseSyntaxeTest, Queries)
{
    Analyser(QString::fromLatin1(Texte) + QStringLiteral("BARRES\r\n"));
    EXPECT_EQ(UAnalSyntaxe::ChercherLigneCommande(3, true), 3);
    EXPECT_EQ(UAnalSyntaxe::ChercherLigneCommande(3, false), 5);
    EXPECT_EQ(UAnalSyntaxe::ChercherLigneCommande(4, true), -1);
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(1), -1);
    EXPECT_EQ(UAnalSyntaxe::CodeCommandeLigne(99), -1);
    const TElementLexical* el = UAnalSyntaxe::ElementLexicalEnPosition(2, 1);
    ASSERT_TRUE(el);
    EXPECT_EQ(el->ELB(), ELBvalNum);
    EXPECT_EQ(el->fragment, "0");
    EXPECT_EQ(UAnalSyntaxe::ElementLexicalEnPosition(1, 1)->ELB(), ELBespaces);
    EXPECT_EQ(UAnalSyntaxe::ElementLexicalEnPosition(7, 1), nullptr);
    // Another document is current: the queries answer nothing.
    UGlobAnalyse::LiensDocument.IdentiteDocument = []() -> const void* { return nullptr; };
    EXPECT_EQ(UAnalSyntaxe::ChercherLigneCommande(3, true), -1);
}

// The paint of a line pulls the analysis forward to it, and no further.
TEST_F(AnalyseSyntaxeTest, PaintPullsTheAnalysis)
{
    Ed.SetJustText(QString::fromLatin1(Texte));
    UAnalSyntaxe::RelancerAnalyseSyntaxe();
    TLignePhysique* l = Ligne(Ed, 2);
    l->AttendreCouleurs();
    EXPECT_TRUE(l->Analysee());
    EXPECT_EQ(UAnalSyntaxe::LignesLogiques->ixLLact0, 2);
    EXPECT_FALSE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
}

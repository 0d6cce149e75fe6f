#pragma once

#include "CasErreurTest.h"
#include "common/ProgrammeTest.h"
#include "common/Remplacement.h"

#include "engine/MVOCAGL.h"
#include "foundation/KQZR.Utils.h"
#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/UO_Prog.h"
#include "language/mvoANA.h"
#include "model/UEltsGlb.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A two-node element standing for a bar of the bars block, whose nodes are always sound.
class TBarreLue : public TElt
{
public:
    static TBarreLue* Create(qint32 numero, TNoeud* n1, TNoeud* n2)
    {
        TBarreLue* b = Creer<TBarreLue>(0);
        b->typeobj = 2;
        b->nbndselt = 2;
        b->Nds[0] = n1;
        b->Nds[1] = n2;
        b->NumExOXQ = numero;
        n1->SetNoeudUtil(true);
        n2->SetNoeudUtil(true);
        UEltsGlb::EnregistrerElement(b);
        return b;
    }
    TObjXQ* NouvelObjetNu() const override { return new TBarreLue; }
    TNoeud* ControlerNoeuds() override { return nullptr; }
    KQZR::Utils::ArrayOfInteger ListeNumNoeuds() override { return {Nds[0]->NumExOXQ, Nds[1]->NumExOXQ}; }
    TNomElt NomDuType() const override { return QStringLiteral("biba"); }
    qint32 NbNdsDuType() const override { return 2; }
};

// A freshly started program for each test, the reserved words of the shipped summary file, the
// reader's procedure variables wired, and an empty configuration folder of the user. Read()
// runs InitAnalyse and AnalyserFichier on a text, as the calculation driver does.
class AnalyseTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Config.isValid());
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Config.path());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        UO_Commandes::InitMotsReserves();
        mvoANA::InitRappelsIHM();
        KQZR::Utils::EffacerMessagesEnregistres();
    }

    void TearDown() override
    {
        mvoANA::FinAnalyse();
        KQZR::Utils::EffacerMessagesEnregistres();
        KQZR::Utils::FixerRepertoireProgramme(QString());
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
        ProgrammeTest::TearDown();
    }

    // The text read from its start, after a new InitAnalyse; false when an error stopped it.
    bool Lire(const QStringList& lignes, bool preVisu = false)
    {
        mvoANA::FinAnalyse();
        UGlobAnalyse::InfosCalculEnregistrees.clear();
        UGlobAnalyse::TexteEtude = lignes.join(QStringLiteral("\r\n"));
        mvoANA::InitAnalyse();
        try {
            return mvoANA::AnalyserFichier(preVisu);
        } catch (const EAbandonSilencieux&) {
            if (qEnvironmentVariableIsSet("TRAMVIK_TRACE_ERREURS"))
                qWarning("%s", qPrintable(DerniereErreur().Texte));
            return false;
        }
    }

    // The last error message sent, empty when none.
    static UGlobAnalyse::TInfoCalcul DerniereErreur()
    {
        for (auto it = UGlobAnalyse::InfosCalculEnregistrees.rbegin();
             it != UGlobAnalyse::InfosCalculEnregistrees.rend(); ++it)
            if (it->Type == u'E')
                return *it;
        return {};
    }
    static qint32 Erreur() { return DerniereErreur().Numero; }
    static QString TexteErreur() { return DerniereErreur().Texte; }

    // A reading (its result) that stopped on that error, whose message holds the text (any
    // message when the text is empty); the failure says what was read instead.
    static ::testing::AssertionResult ErreurLue(bool lu, qint32 erreur, const QString& texte = QString())
    {
        if (lu)
            return ::testing::AssertionFailure() << "read without error, error " << erreur << " expected";
        if (Erreur() != erreur)
            return ::testing::AssertionFailure() << "error " << Erreur() << " instead of " << erreur << " : "
                                                 << TexteErreur().toStdString();
        if (!TexteErreur().contains(texte))
            return ::testing::AssertionFailure() << "message \"" << TexteErreur().toStdString()
                                                 << "\" without \"" << texte.toStdString() << "\"";
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult ErreurLue(bool lu, qint32 erreur, const char* texte)
    {
        return ErreurLue(lu, erreur, QString::fromUtf8(texte));
    }

    // The texts of the messages of one kind, in order.
    static QStringList Messages(QChar type)
    {
        QStringList r;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Type == type)
                r.append(m.Texte);
        return r;
    }

    static TVariable* Var(const QString& nom) { return UO_Prog::Variables->TrouverVar(nom); }

    // Node lines "number x y z" and bar lines "number node node", enough to build a model.
    void InstallerNoeudsEtBarres()
    {
        mvoANA::AnalyserLigneNoeuds = [](bool debut) {
            if (debut)
                return;
            const qint32 n = MVOANA_G::LireEntierOblig(true);
            TV3R p;
            MVOANA_G::LireCoordonnees(false, u' ', p);
            TNoeud* nd = TNoeud::Create();
            nd->NumExOXQ = n;
            nd->Co = p;
            UO_Noeud::AjouterNoeudUtilisateur(nd, false);
        };
        mvoANA::AnalyserLigneBarres = [](TAnalFic&) {
            const qint32 n = MVOANA_G::LireEntierOblig(true);
            TNoeud* n1 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            TNoeud* n2 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            TBarreLue::Create(n, n1, n2);
        };
    }

    // A routine that notes its name in the journal.
    std::function<void()> Note(const QString& nom)
    {
        return [this, nom] { Journal.append(nom); };
    }

    // The head of a study: OPTIONS with a title.
    static QStringList Entete(const QString& options = QStringLiteral("OPTIONS"))
    {
        return {options, QStringLiteral("TITRE essai")};
    }

    QTemporaryDir Config;
    QStringList Journal;
};

#pragma once

#include "common/ProgrammeTest.h"

#include "app/UCalcul.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A study text read and solved as the main window's calculation does it, on the headless
// document: phase 1 (UCalcul::LancerAnalyse: InitAnalyse, AnalyserFichier with the real readers,
// the block ends), then phase 2 (UCalcul::LancerResolution: numbering, assembly, solution, bar
// forces, node results). The results stay in the model's records until the next reading or the
// end of the test, where the calculation is ended as the window ends it.
class EtudeTexteTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // The French rules of a freshly loaded program: the restart does not reset the mode,
        // which fixtures of the model's tests run before in the same process leave at 1.
        UReglesCombiFR::ModeReglementCombi = 0;
        ASSERT_TRUE(Config.isValid());
        ASSERT_TRUE(Temporaire.isValid());
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Config.path());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        UO_Commandes::InitMotsReserves();
        UCalcul::DonnerCiblesAuLecteur();
        mvoANA::InitRappelsIHM();
        UCalcul::TLiensCalcul& l = UCalcul::Liens();
        l.DocumentOuvert = [] { return true; };
        l.CheminDocument = [] { return QStringLiteral("/tmp/etudes/etude.tvk"); };
        l.DossierTemporaireDocument = [this] { return Temporaire.path() + QLatin1Char('/'); };
        l.TexteEditeur = [this] { return Texte; };
        l.Donnee = [](const QString&) { return QString(); };
        l.EcrireDonnee = [](const QString&, const QString&) {};
        l.CalcInfoCalcul = [this](const QString& t, double, QChar k, qint32) { Messages << QString(k) + t; };
        l.MessageSouris = [this](const QString& t) { Boites << t; };
        l.InformationTemporisee = [this](const QString& t) { Boites << t; };
        l.FinDuCalcul = [](bool) {};
    }

    void TearDown() override
    {
        Terminer();
        KQZR::Utils::FixerRepertoireProgramme(QString());
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
        ProgrammeTest::TearDown();
    }

    // Phase 1 on the text (the model of a former reading released first); false when the
    // reading stopped.
    bool Lire(const QStringList& lignes)
    {
        Terminer();
        Messages.clear();
        Boites.clear();
        Texte = lignes.join(QStringLiteral("\r\n"));
        UGlobAnalyse::DernierCodeErreur = 0;
        return UCalcul::LancerAnalyse();
    }

    // Both phases; false when either failed. A solution whose supports do not balance its loads,
    // or that raised a critical warning, fails the test unless the test expects it.
    bool Resoudre(const QStringList& lignes)
    {
        if (!Lire(lignes))
            return false;
        const bool ok = UCalcul::LancerResolution();
        if (!DefautsAttendus) {
            const QStringList defauts =
                Messages.filter(QRegularExpression(QStringLiteral("^C|déséquilibre"),
                                                   QRegularExpression::CaseInsensitiveOption)) +
                Boites.filter(QRegularExpression(QStringLiteral("déséquilibre"),
                                                 QRegularExpression::CaseInsensitiveOption));
            EXPECT_TRUE(defauts.isEmpty()) << defauts.join('\n').toStdString();
        }
        return ok;
    }

    // The calculation ended as the main window ends it: the model and the results released.
    static void Terminer()
    {
        if (UCalcul::CalculDemarre)
            UCalcul::TerminerCalcul(true);
    }

    // A study of a plane (Y or Z vertical) or space structure from its blocks, the bars of the
    // material line given.
    static QStringList EtudeDeBlocs(const QString& options, const QStringList& noeuds,
                                    const QString& materiau, const QStringList& barres,
                                    const QStringList& liaisons, const QStringList& charges)
    {
        QStringList l{options, QStringLiteral("TITRE essai"), QStringLiteral("NOEUDS")};
        l << noeuds << QStringLiteral("BARRES") << materiau << barres << QStringLiteral("LIAISONS")
          << liaisons << QStringLiteral("CHARGES") << charges;
        return l;
    }

    // Both phases without error; with avertissements, counted warnings allowed (the last code
    // read may be one).
    void ResoudreSansErreur(const QStringList& l, bool avertissements = false)
    {
        ASSERT_TRUE(Resoudre(l)) << Messages.join('\n').toStdString() << Boites.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('E').isEmpty()) << Messages.join('\n').toStdString();
        if (avertissements)
            EXPECT_TRUE(UGlobAnalyse::DernierCodeErreur == 0 || UGlobAnalyse::DernierCodeErreur >= 10000)
                << UGlobAnalyse::DernierCodeErreur;
        else
            EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
    }

    QStringList MessagesDe(QChar type) const
    {
        return Messages.filter(QRegularExpression(QStringLiteral("^") + type));
    }

    // The solved results of the model, by the numbers of the study.
    static TNoeud* Noeud(qint32 n) { return UO_Noeud::TrouverNoeud(n, false, 0); }
    static TBarre* Barre(qint32 n) { return dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n)); }
    static TChrgt* Cas(qint32 n) { return UO_Chrgt::TrouverChrgt(n, 0); }
    static size_t Slot(qint32 cas)
    {
        const TChrgt* c = Cas(cas);
        EXPECT_NE(c, nullptr) << "cas " << cas;
        EXPECT_GT(c ? c->IxResul1 : 0, 0) << "cas " << cas;
        return c && c->IxResul1 > 0 ? size_t(c->IxResul1 - 1) : 0;
    }
    // Component 1..6 (TX..RZ, FX..MZ) of a node's displacement or reaction, global axes.
    static double Dep(qint32 noeud, qint32 composante, qint32 cas = 1)
    {
        return Noeud(noeud)->DRN->ResulDep.at(Slot(cas))(composante);
    }
    static double Reac(qint32 noeud, qint32 composante, qint32 cas = 1)
    {
        return Noeud(noeud)->DRN->ResulReac.at(Slot(cas))(composante);
    }
    // Component 1..6 of the torsor (local axes) at a result section of a bar; -1 is the last one.
    static double Eff(qint32 barre, qint32 section, qint32 composante, qint32 cas = 1)
    {
        const TBarre* b = Barre(barre);
        const qint32 s = section < 0 ? b->NbSecResul + section : section;
        return b->ResulSecs.at(size_t(s)).ResulED.at(Slot(cas)).Eff(composante);
    }

    QTemporaryDir Config;
    QTemporaryDir Temporaire;
    // The test studies an imbalance or a critical warning: Resoudre lets them pass.
    bool DefautsAttendus = false;
    QString Texte;
    QStringList Messages;
    QStringList Boites;
};

// |a - b| within tol relative to |b| (or absolute tol when b is 0).
inline ::testing::AssertionResult ProcheRel(double a, double b, double tol)
{
    const double ref = b == 0 ? 1.0 : std::abs(b);
    if (std::abs(a - b) <= tol * ref)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (rel " << std::abs(a - b) / ref << ")";
}

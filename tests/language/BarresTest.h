#pragma once

#include "AnalyseTest.h"

#include "language/UA_BARRES.h"
#include "language/UA_TypesBarres.h"
#include "model/UO_Barre.h"
#include "model/UO_Type.h"

// A study with nodes 1 (0, 0, 0), 2 (1, 0, 0), 3 (2, 0, 0), 4 (3, 0, 0), 5 (3, 4, 0) and
// 6 (0, 0, 0), then the given lines of the bars block. Every block start gives the bars a frozen
// type, so that the bar lines can be read while the type commands are elsewhere.
class BarresTest : public AnalyseTest
{
protected:
    void SetUp() override
    {
        AnalyseTest::SetUp();
        mvoANA::InitialiserBlocBarres = [](bool deja, bool influence, qint32 mode,
                                           const mvoANA::TRelaxationsLues& r) {
            UA_BARRES::InitialiserBlocBarres(deja, influence, mode, r);
            if (AvecType) {
                TTypeBarre* t = TTypeBarre::Create();
                t->EnDefinition = false;
                t->NomProfilFichierTVK = QStringLiteral("IPE300");
                UA_TypesBarres::TypeBarreCourant = t;
            }
        };
    }

    void TearDown() override
    {
        AvecType = true;
        AnalyseTest::TearDown();
    }

    static QStringList Etude(const QStringList& lignes, const QString& options = QStringLiteral("OPTIONS PS"),
                             const QString& bloc = QStringLiteral("BARRES"))
    {
        // A plane problem reads two coordinates.
        const bool plan = options.contains(QStringLiteral(" PP"));
        const QString z = plan ? QString() : QStringLiteral(" 0");
        QStringList r = Entete(options) << "NOEUDS";
        for (const char* n : {"1 0 0", "2 1 0", "3 2 0", "4 3 0", "5 3 4", "6 0 0"})
            r << QString::fromLatin1(n) + z;
        return r << bloc << lignes;
    }

    // The text read, its error code (0 when none).
    qint32 ErreurDe(const QStringList& lignes, const QString& options = QStringLiteral("OPTIONS PS"),
                    const QString& bloc = QStringLiteral("BARRES"))
    {
        return Lire(Etude(lignes, options, bloc)) ? 0 : Erreur();
    }

    static TBarre* Barre(qint32 n) { return dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n)); }

    // The bar's nodes as "n1-n2".
    static QString Noeuds(qint32 n)
    {
        TBarre* b = Barre(n);
        if (!b)
            return QStringLiteral("absente");
        return b->Nds[0]->NumObj(0) + QLatin1Char('-') + b->Nds[1]->NumObj(0);
    }

    // A command of the LIAISONS block read on its own (the model of the last reading), its error
    // code or 0.
    qint32 Relaxations(const QString& ligne)
    {
        UGlobAnalyse::InfosCalculEnregistrees.clear();
        TAnalFic l = TAnalFic::InitStr(ligne);
        UGlobAnalyse::LecteurCourant = &l;
        try {
            const qint32 code = l.LireMotReserve();
            UA_BARRES::AnalyserRelaxations(code, l);
            const bool fin = l.FinLigne();
            UGlobAnalyse::LecteurCourant = nullptr;
            return fin ? 0 : -1;
        } catch (const EAbandonSilencieux&) {
            UGlobAnalyse::LecteurCourant = nullptr;
            return Erreur();
        }
    }

    static inline bool AvecType = true;
};

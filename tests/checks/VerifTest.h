#pragma once

#include "engine/EtudeTexteTest.h"

#include "app/UCalcul.h"
#include "checks/UCalCtrEC3.h"
#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UParams.h"

#include <QStringList>

#include <cmath>
#include <numbers>

// A steel beam of the catalogue read and solved by the real road, its section's values at hand;
// the section verification is not started by the road (the tests run it themselves).
class VerifTest : public EtudeTexteTest
{
protected:
    void SetUp() override
    {
        EtudeTexteTest::SetUp();
        UGlobAnalyse::CheminCatalogueMateriaux = QStringLiteral(TRAMVIK_DATA_DIR "/MATERIAUX.CATMAT");
        UCalcul::LancerVersec = {};
        // No sleep: a wait gives the thread its chance and the end its delivery.
        Uversec::ProcTemporiser = [](int) {
            if (Uversec::ThreadVersec)
                Uversec::ThreadVersec->wait(50);
        };
    }

    void TearDown() override
    {
        EtudeTexteTest::TearDown();
        UGlobAnalyse::CheminCatalogueMateriaux.clear();
    }

    // IPE300 (or another profile) of a steel between nodes 1 and 2 at 6 m, simply supported in the
    // plane XZ, the moment m (daN·m) at both ends in case 1 (G, class 1), MAXI over that class.
    bool Poutre(const char* acier = "S235", const char* profil = "IPE300", const char* lfd = "LFD 5 5 6",
                double m = 5000, const QStringList& suite = {})
    {
        QStringList t = {QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC"),
                         QStringLiteral("TITRE poutre"),
                         QStringLiteral("NOEUDS"),
                         QStringLiteral("1 0 0"),
                         QStringLiteral("2 6 0"),
                         QStringLiteral("BARRES"),
                         QStringLiteral("MAT ") + QLatin1String(acier),
                         QStringLiteral("CAT ") + QLatin1String(profil),
                         QLatin1String(lfd),
                         QStringLiteral("1 1 2"),
                         QStringLiteral("LIAISONS"),
                         QStringLiteral("A 1 *B-B-L-"),
                         QStringLiteral("A 2 *L-B-L-"),
                         QStringLiteral("CHARGES"),
                         QStringLiteral("CAS 1 G 1 = moments d'extrémité"),
                         QStringLiteral("N 1 0 0 %1").arg(m),
                         QStringLiteral("N 2 0 0 %1").arg(-m),
                         QStringLiteral("MAXI 1")};
        t << suite;
        if (!Resoudre(t))
            return false;
        B = Barre(1);
        if (!B || !B->TypeB())
            return false;
        Cm = B->TypeB()->CarMecaSec(0);
        Mat = dynamic_cast<TMateriauEC3*>(B->matE);
        return Cm && Mat;
    }

    // A working record of the beam's section with its EC3 constants and the forces (N, N·m).
    TCalculNT Calc(double N, double Vy, double Vz, double T, double My, double Mz) const
    {
        TCalculNT c;
        UO_Barre::InitCalculNT(c);
        UCalCtrEC3::ConstantesMateriauEC3(Mat, *Cm, c);
        c.ValMax = TV6R(N, Vy, Vz, T, My, Mz);
        return c;
    }

    TResulCtMax Rctm() const
    {
        TResulCtMax r;
        r.BarSec = B;
        r.IxSec0 = 0;
        r.CarMeca = Cm;
        r.lfcalY = B->LfY;
        r.lfcalZ = B->LfZ;
        return r;
    }

    // The ratio of the named criterion, -1 when absent.
    static double Taux(const TCalculNT& c, const QString& critere)
    {
        for (qint32 i = 0; i < c.ECNbVerifs; ++i)
            if (c.ECListeVerifs[size_t(i)].Critere == critere)
                return c.ECListeVerifs[size_t(i)].Taux;
        return -1;
    }

    // The whole check of the section under the forces.
    TCalculNT Verifier(double N, double Vy, double Vz, double T, double My, double Mz)
    {
        TCalculNT c = Calc(N, Vy, Vz, T, My, Mz);
        TResulCtMax r = Rctm();
        TCalculNT e0, e1;
        Resultat = UCalCtrEC3::VerifBarreEC3(r, c, e0, e1);
        return c;
    }

public:
    static constexpr double Pi = std::numbers::pi;
    TBarre* B = nullptr;
    TCarMeca* Cm = nullptr;
    TMateriauEC3* Mat = nullptr;
    qint32 Resultat = -1;
};

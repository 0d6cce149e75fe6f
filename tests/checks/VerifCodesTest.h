#pragma once

#include "checks/VerifTest.h"

#include "model/UCombinaisonsEC.h"

#include <gtest/gtest.h>

// One bar of a design code's material between nodes 1 (0, 0) and 2 (L, 0), read and solved by
// the real road: its section's values, its check record filled as the engine fills it before
// the combinations; the tests give the forces themselves.
class VerifCodesTest : public VerifTest
{
protected:
    // options: the OPTIONS line; type: the section line (CAT, REC, PRS...); lfd: the buckling line;
    // charge: the load of case 1 (G).
    bool Etude(const QString& options, const QString& mat, const QString& type, const QString& lfd,
               double L = 3, const QString& charge = QStringLiteral("N 2 -100 0 0"))
    {
        QStringList t = {options,
                         QStringLiteral("TITRE barre"),
                         QStringLiteral("NOEUDS"),
                         QStringLiteral("1 0 0"),
                         QStringLiteral("2 %1 0").arg(L),
                         QStringLiteral("BARRES"),
                         QStringLiteral("MAT ") + mat,
                         type,
                         lfd,
                         QStringLiteral("1 1 2"),
                         QStringLiteral("LIAISONS"),
                         QStringLiteral("A 1 *B-B-L-"),
                         QStringLiteral("A 2 *L-B-L-"),
                         QStringLiteral("CHARGES"),
                         QStringLiteral("CAS 1 G 1 = poids"),
                         charge,
                         QStringLiteral("MAXI 1")};
        if (!Resoudre(t))
            return false;
        B = Barre(1);
        if (!B || !B->TypeB() || !B->matE)
            return false;
        Materiau = B->matE;
        QString message;
        if (!Uversec::SectionVerifiable(B, 0, message))
            return false;
        Cm = B->ResulSecs[0].RCTM.CarMeca;
        return Cm != nullptr;
    }

    bool EtudeFR(const QString& mat, const QString& type, const QString& lfd, double L = 3)
    {
        return Etude(QStringLiteral("OPTIONS PP Z RGL DEFAUT_FR.RGC"), mat, type, lfd, L);
    }

    bool EtudeEC(const QString& mat, const QString& type, const QString& lfd, double L = 3)
    {
        return Etude(QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC"), mat, type, lfd, L);
    }

    // The section's check record as the engine sets it before the combinations.
    TResulCtMax Rctm() const
    {
        TResulCtMax r = B->ResulSecs[0].RCTM;
        r.CalculNT[0].tauxSig = -1;
        r.CalculNT[1].TxTrtMaxi = -1;
        return r;
    }

    // A fresh working record with the forces (N, N·m) and the combination.
    TCalculNT Calc(double N, double Vy, double Vz, double T, double My, double Mz,
                   TCombiMaxi* c = nullptr) const
    {
        TCalculNT k;
        UO_Barre::InitCalculNT(k);
        k.PCmbMax = c;
        k.ValMax = TV6R(N, Vy, Vz, T, My, Mz);
        return k;
    }

    // The criterion line of that name, none when absent.
    static const TCritereVerif* Critere(const TCalculNT& c, const QString& nom)
    {
        for (qint32 i = 0; i < c.ECNbVerifs; ++i)
            if (c.ECListeVerifs[size_t(i)].Critere == nom)
                return &c.ECListeVerifs[size_t(i)];
        return nullptr;
    }

    // The value of the detail line with that definition and symbol, empty when absent.
    static QString Detail(const TCalculNT& c, const QString& definition, const QString& symbole)
    {
        for (const QString& l : c.ECdetailscal.split(QStringLiteral("\r\n"))) {
            const QStringList k = l.split(u'\t');
            if (k.size() == 4 && k[0] == definition && k[1] == symbole)
                return k[3];
        }
        return QString();
    }

public:
    TMateriau* Materiau = nullptr;
};

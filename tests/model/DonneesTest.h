#pragma once

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Materiau.h"
#include "model/UReglesCombiFR.h"
#include "study/EtatErreursTest.h"
#include "study/UUnites.h"

#include <QFile>
#include <QStringList>

// The shipped data files, read as the program reads them.
inline QByteArray OctetsDonnee(const char* nom)
{
    QFile f(QStringLiteral(TRAMVIK_DATA_DIR "/") + QString::fromUtf8(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString TexteDonnee(const char* nom)
{
    QString texte;
    KQZR::StringUtils::DecoderOctets(OctetsDonnee(nom), texte);
    return texte;
}

// The modules of the combination data and of the materials started as at program start, the
// default units in force and the message journal empty.
class DonneesTest : public EtatErreursTest
{
protected:
    void SetUp() override
    {
        EtatErreursTest::SetUp();
        KQZR::Utils::EffacerMessagesEnregistres();
        UFichierReglesCombi::Initialiser();
        UO_Materiau::Initialiser();
        UReglesCombiFR::ModeReglementCombi = 0;
        UUnites::AppliquerUnites(UUnites::UnitesDefaut, UUnites::DecimalesDefaut, 0);
    }

    void TearDown() override
    {
        UReglesCombiFR::ModeReglementCombi = 0;
        UO_Materiau::Finaliser();
        UFichierReglesCombi::Finaliser();
        KQZR::Utils::EffacerMessagesEnregistres();
        EtatErreursTest::TearDown();
    }

    // The texts of the message boxes shown so far.
    static QStringList MessagesBoites()
    {
        QStringList r;
        for (const auto& m : KQZR::Utils::MessagesEnregistres())
            r.append(m.Texte);
        return r;
    }

    // Lines joined with CR LF, each ended by CR LF.
    static QString Lignes(const QStringList& l)
    {
        return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
};

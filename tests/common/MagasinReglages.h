#pragma once

#include "foundation/CwinReg.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The settings store as the main window holds it, over an empty user folder and an empty program
// folder for the life of the object; the folders go back to their defaults afterwards.
class TMagasinReglages
{
public:
    TMagasinReglages()
    {
        CwinReg::FixerRepertoireConfig(Config.path());
        CwinReg::FixerRepertoireProgramme(Programme.path());
        CwinReg::FixerFichePrincipale(nullptr);
        Principale.setObjectName(QStringLiteral("FMain"));
    }
    ~TMagasinReglages()
    {
        CwinReg::FixerRepertoireConfig(QString());
        CwinReg::FixerRepertoireProgramme(QString());
    }
    TMagasinReglages(const TMagasinReglages&) = delete;
    TMagasinReglages& operator=(const TMagasinReglages&) = delete;

    bool Valide() const { return Config.isValid() && Programme.isValid(); }

    // A new store component of the main window, the settings file in the user folder.
    std::unique_ptr<TWinReg> Magasin()
    {
        auto wr = std::make_unique<TWinReg>(&Principale);
        wr->SetfichierINI(true);
        wr->SetNomAppli(QStringLiteral("Tramvik"));
        wr->SetPathINILecGenerique(Programme.path() + QStringLiteral("/tramvik.ini"));
        return wr;
    }

private:
    QTemporaryDir Config;
    QTemporaryDir Programme;
    QObject Principale;
};

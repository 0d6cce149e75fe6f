// The settings files: the input is the program's settings file in the user's configuration folder,
// loaded into the store as the main window loads it at start, every entry then read back and the
// window's values read as text, integer and real; then the input as a plain key=value file.
#include "FuzzCommun.h"

#include "foundation/CwinReg.h"
#include "foundation/Exception.h"

#include <QFile>
#include <QObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    static QObject* Fenetre = [] {
        auto* o = new QObject;
        o->setObjectName(QStringLiteral("FMain"));
        return o;
    }();
    static TWinReg* Magasin = [] {
        auto* wr = new TWinReg(Fenetre);
        wr->SetfichierINI(true);
        wr->SetNomAppli(QStringLiteral("Tramvik"));
        return wr;
    }();
    const QString fichier = FuzzCommun::EcrireFichier(QStringLiteral("reglages.ini"), data, size);
    const QString dansConfig = FuzzCommun::Dossier() + QStringLiteral("/config/Tramvik.INI");
    QFile::remove(dansConfig);
    QFile::copy(fichier, dansConfig);
    try {
        Magasin->ChargeReg(0);
        for (const QString& cle : Magasin->ClesStore())
            (void)Magasin->LireStore(cle);
        (void)Magasin->GetStr(QStringLiteral("source"));
        (void)Magasin->GetLong(QStringLiteral("largeur"), 3);
        (void)Magasin->GetDouble(QStringLiteral("echelle"), 1.5);
    } catch (const Exception&) {
        // The settings store's named refusal.
    }
    try {
        Magasin->LoadINI(fichier);
        (void)Magasin->GetINIStr(QStringLiteral("langue"));
        (void)Magasin->GetINIStr(QString());
    } catch (const Exception&) {
    }
    FuzzCommun::FinEntree();
    return 0;
}

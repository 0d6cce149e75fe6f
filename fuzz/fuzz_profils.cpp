// Profile lines and the profiles file: the input is read as a profiles text (the lines of a file
// after its identification line, each a profile), each profile's elements decoded and the profile
// written back; then the input as a profiles file on disk.
#include "FuzzCommun.h"

#include "foundation/Exception.h"
#include "language/UA_Profile.h"
#include "model/UProfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const QString texte = FuzzCommun::TexteAnsi(data, size);
    {
        UA_Profile::ArrayProfiles profiles;
        QString entete;
        QString version;
        UA_Profile::LireTexteProfiles(profiles, entete, texte, version, 0);
        for (TProfile* p : profiles) {
            try {
                p->DecoderDescription();
            } catch (const Exception&) {
                // EConvertError of a malformed element line.
            }
            (void)p->SaveToStr();
        }
        UA_Profile::LibererProfiles(profiles);
    }
    {
        // One line read alone, in the current and in an old version.
        TProfile p;
        p.ReadFromStr(texte);
        (void)p.SaveToStr();
        TProfile q;
        q.ReadFromStr(texte, QStringLiteral("V2.00"));
    }
    {
        const QString fichier = FuzzCommun::EcrireFichier(QStringLiteral("profils.pro"), data, size);
        UA_Profile::TFichierProfiles f;
        try {
            UA_Profile::ChargerFichierProfiles(f, fichier);
        } catch (const Exception&) {
        }
        UA_Profile::ViderFichierProfiles(f);
    }
    FuzzCommun::FinEntree();
    return 0;
}

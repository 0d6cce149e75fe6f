#include "EtudeLangageTest.h"

#include "common/FichierInouvrable.h"
#include "common/FichiersBruts.h"
#include "common/Remplacement.h"
#include "foundation/KQZR.StringUtils.h"
#include "language/UA_Profile.h"
#include "model/UEltsGlb.h"
#include "model/UProfile.h"
#include "model/UTraVecPro.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace UA_Profile;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The two "V2.04" lines of the model's fixture: "Profil_Essai" (simple) and "Compose".
QStringList LignesV204()
{
    const QByteArray octets = LireOctetsBruts(QStringLiteral(TRAMVIK_TEST_DIR "/../model/profils_v204.txt"));
    return QString::fromUtf8(octets).split(u'\n', Qt::SkipEmptyParts);
}

// A simple profile line of the versions before "V2.02": the two names, Se, Inr, (Wel and Wpl from
// "V2.00" on), Bs ... STz, eight fibres, the outline in place (a 100 x 50 mm rectangle), CLtype,
// the four fibre positions, raywf and the two torsion moduli.
QString LigneAncienne(bool avecModules)
{
    QStringList champs = {"ancien", "Ancien", "0.005", "0.004", "0.003", "1E-8", "2E-6", "3E-6"};
    if (avecModules)
        champs << "4E-5"
               << "5E-5"
               << "6E-5"
               << "7E-5";
    champs << "0.1"
           << "0.01"
           << "0.05"
           << "0.006"
           << "0.04"
           << "0"
           << "0.002"
           << "0.001";
    champs << "0.05"
           << "-0.05"
           << "0.04"
           << "0.03"
           << "0.025"
           << "0.02"
           << "-0.025"
           << "0.01";
    champs << "V3"
           << "50  25  O"
           << "-50  25  O"
           << "-50  -25  O"
           << "50  -25  O"
           << "50  25  N"
           << "V3";
    champs << "3"
           << "0"
           << "0"
           << "0"
           << "0"
           << "0"
           << "0"
           << "0.004";
    return champs.join(u'\t') + u'\t';
}

class ProfilesTest : public EtudeLangageTest
{
protected:
    void TearDown() override
    {
        LibererProfilesAnalyse();
        UGlobAnalyse::CheminCatalogueProfiles.clear();
        LibererProfiles(Fichier.ProfsDuFic);
        EtudeLangageTest::TearDown();
    }

    // A record holding the model's two profiles, with no header of its own.
    void RemplirFichier(const QString& nom)
    {
        QString entete, version;
        LireTexteProfiles(Fichier.ProfsDuFic, entete, QStringLiteral("V2.04\r\n") + LignesV204().join(CRLF),
                          version, 2);
        Fichier.PathFichierProfiles = Chemin(nom);
        Fichier.VersionFichierProfiles = version;
    }

    // The configured profiles file: the model's two profiles and "Plat100x10" (a copy of the
    // simple one under that name).
    void FichierConfigure()
    {
        RemplirFichier(QStringLiteral("catalogue.txt"));
        auto* plat = TProfile::CreateFromStr(LignesV204()[0]);
        plat->NomProfile = QStringLiteral("Plat100x10");
        Fichier.ProfsDuFic.push_back(plat);
        ASSERT_TRUE(EnregistrerFichierProfiles(Fichier));
        UGlobAnalyse::CheminCatalogueProfiles = Fichier.PathFichierProfiles;
    }

    TFichierProfiles Fichier;
};

TEST_F(ProfilesTest, FichierEcritOctetPourOctet)
{
    RemplirFichier(QStringLiteral("profils.txt"));
    ASSERT_EQ(Fichier.ProfsDuFic.size(), 2u);
    ASSERT_TRUE(EnregistrerFichierProfiles(Fichier));
    const QByteArray attendu = LireOctetsBruts(QStringLiteral(TRAMVIK_TEST_DIR "/profils_fichier.txt"));
    EXPECT_EQ(LireOctetsBruts(Fichier.PathFichierProfiles), attendu);
    EXPECT_EQ(Fichier.EnTeteProfilesDuFichier, EnTeteParDefaut());

    // Read back: the identification and the version, the header's nine lines, both profiles.
    TFichierProfiles relu;
    ChargerFichierProfiles(relu, Fichier.PathFichierProfiles);
    EXPECT_EQ(relu.VersionFichierProfiles, "V2.04");
    EXPECT_EQ(relu.EnTeteProfilesDuFichier, EnTeteParDefaut() + CRLF);
    ASSERT_EQ(relu.ProfsDuFic.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(relu.ProfsDuFic[i]->SaveToStr(), LignesV204()[qsizetype(i)]);
        EXPECT_EQ(relu.ProfsDuFic[i]->IEpro, 2);
        EXPECT_FALSE(relu.ProfsDuFic[i]->IncorporerAuModele);
    }
    EXPECT_TRUE(MessagesBoites().isEmpty());
    // The same path again reads nothing anew.
    TProfile* premier = relu.ProfsDuFic[0];
    ChargerFichierProfiles(relu, Fichier.PathFichierProfiles);
    EXPECT_EQ(relu.ProfsDuFic[0], premier);
    LibererProfiles(relu.ProfsDuFic);
}

TEST_F(ProfilesTest, VersionAncienneLueEchangeeEtMiseDeCote)
{
    for (const auto& [version, modules] : {std::pair{"V2.00", true}, std::pair{"V1.00", false}}) {
        SCOPED_TRACE(version);
        const QString chemin = Chemin(QStringLiteral("ancien_%1.txt").arg(QLatin1String(version)));
        const QByteArray ancien =
            KQZR::StringUtils::TexteVersAnsi(IdentificationProfiles + CRLF + QLatin1String(version) + CRLF +
                                             QStringLiteral(";note") + CRLF + LigneAncienne(modules) + CRLF);
        ASSERT_TRUE(EcrireOctetsBruts(chemin, ancien));

        TFichierProfiles f;
        ChargerFichierProfiles(f, chemin);
        EXPECT_EQ(f.VersionFichierProfiles, version);
        EXPECT_EQ(f.EnTeteProfilesDuFichier, ";note\r\n");
        ASSERT_EQ(f.ProfsDuFic.size(), 1u);
        const TProfile& p = *f.ProfsDuFic[0];
        EXPECT_EQ(p.NomProfile, "Ancien");
        EXPECT_EQ(p.typeGenP, 11);
        // y and z exchanged: the shear areas, the inertias, STy/STz, the first four fibres and
        // the outline; not the moduli.
        EXPECT_EQ(p.Se.x, 0.005);
        EXPECT_EQ(p.Se.y, 0.003);
        EXPECT_EQ(p.Se.z, 0.004);
        EXPECT_EQ(p.Inr.y, 3e-6);
        EXPECT_EQ(p.Inr.z, 2e-6);
        EXPECT_EQ(p.Wel.y, modules ? 4e-5 : 0);
        EXPECT_EQ(p.Bs, 0.1);
        EXPECT_EQ(p.STy, 0.001);
        EXPECT_EQ(p.STz, 0.002);
        EXPECT_EQ(p.Fib(1, 1), 0.025);
        EXPECT_EQ(p.Fib(1, 2), 0.05);
        EXPECT_EQ(p.Fib(4, 1), 0.01);
        EXPECT_EQ(p.Fib(4, 2), 0.03);
        double G, B, D, H;
        p.TV->RectangleEnglobant(G, B, D, H);
        EXPECT_EQ(D, 0.025);
        EXPECT_EQ(H, 0.05);
        EXPECT_EQ(p.CLtypeP, 3);
        EXPECT_EQ(p.WCisTorsG, 0.004);

        // Written back: the old file first moved aside, then the current version.
        ASSERT_TRUE(EnregistrerFichierProfiles(f));
        EXPECT_EQ(f.VersionFichierProfiles, "V2.04");
        EXPECT_EQ(LireOctetsBruts(chemin + "." + version), ancien);
        const QByteArray nouveau = LireOctetsBruts(chemin);
        EXPECT_TRUE(nouveau.startsWith(KQZR::StringUtils::TexteVersAnsi(
            IdentificationProfiles + CRLF + QStringLiteral("V2.04\r\n;note\r\n\r\nancien\tAncien\t"))));
        LibererProfiles(f.ProfsDuFic);
    }

    // A backup name already taken: a free one, the older backup kept.
    const QString chemin = Chemin(QStringLiteral("ancien_V2.00.txt"));
    TFichierProfiles f;
    ChargerFichierProfiles(f, chemin);
    f.VersionFichierProfiles = QStringLiteral("V2.00");
    const QByteArray avant = LireOctetsBruts(chemin);
    const QByteArray sauvegarde = LireOctetsBruts(chemin + ".V2.00");
    ASSERT_TRUE(EnregistrerFichierProfiles(f));
    EXPECT_EQ(LireOctetsBruts(chemin + ".V2.00"), sauvegarde);
    EXPECT_EQ(LireOctetsBruts(chemin + ".V2_1.00"), avant);
    LibererProfiles(f.ProfsDuFic);

    // A record without version (a new file over an existing one): "V0".
    RemplirFichier(QStringLiteral("neuf.txt"));
    ASSERT_TRUE(EcrireOctetsBruts(Fichier.PathFichierProfiles, "autre"));
    Fichier.VersionFichierProfiles.clear();
    ASSERT_TRUE(EnregistrerFichierProfiles(Fichier));
    EXPECT_EQ(LireOctetsBruts(Fichier.PathFichierProfiles + ".V0"), "autre");
}

TEST_F(ProfilesTest, MiseDeCoteImpossible)
{
    // A name that leaves no room for the backup's suffix (255 bytes at most in a folder).
    RemplirFichier(QString(253, u'p'));
    ASSERT_TRUE(EcrireOctetsBruts(Fichier.PathFichierProfiles, "ancien"));
    Fichier.VersionFichierProfiles = QStringLiteral("V2.00");
    EXPECT_FALSE(EnregistrerFichierProfiles(Fichier));
    EXPECT_EQ(LireOctetsBruts(Fichier.PathFichierProfiles), "ancien");
    EXPECT_EQ(Fichier.VersionFichierProfiles, "V2.00");
    ASSERT_EQ(MessagesBoites().size(), 1);
    EXPECT_TRUE(MessagesBoites()[0].startsWith(QStringLiteral("le fichier de profilés ") +
                                               Fichier.PathFichierProfiles + " n'a pas pu être renommé en "));
}

TEST_F(ProfilesTest, FichiersIllisibles)
{
    const QString faux = Chemin(QStringLiteral("faux.txt"));
    ASSERT_TRUE(EcrireOctetsBruts(faux, ";commentaire\r\nprofils standard\r\nV2.04\r\n" +
                                            KQZR::StringUtils::TexteVersAnsi(LignesV204()[0]) + "\r\n"));
    const QString tenu = Chemin(QStringLiteral("tenu.txt"));
    FichierInouvrable inouvrable(tenu);
    ASSERT_TRUE(inouvrable.Ok());
    for (const QString& chemin : {faux, tenu}) {
        SCOPED_TRACE(chemin.toStdString());
        KQZR::Utils::EffacerMessagesEnregistres();
        TFichierProfiles f;
        ChargerFichierProfiles(f, chemin);
        EXPECT_TRUE(f.ProfsDuFic.empty());
        EXPECT_EQ(MessagesBoites(), QStringList{"le fichier de profilés est illisible :\r" + chemin});
        // Once per file: the lookups ask again while the list is empty.
        ChargerFichierProfiles(f, chemin);
        EXPECT_EQ(MessagesBoites().size(), 1);
    }
    // A missing file: no profiles, no message.
    KQZR::Utils::EffacerMessagesEnregistres();
    TFichierProfiles f;
    ChargerFichierProfiles(f, Chemin(QStringLiteral("absent.txt")));
    EXPECT_TRUE(f.ProfsDuFic.empty());
    EXPECT_TRUE(f.PathFichierProfiles.isEmpty());
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(ProfilesTest, ProfilsDuModele)
{
    FichierConfigure();
    InitProfiles();

    // Rolled sections: not embedded; "*" read as "x"; each profile once in the model.
    TProfile* hea = ProfilModele(QStringLiteral("hea200"));
    ASSERT_NE(hea, nullptr);
    EXPECT_EQ(hea->NomProfile, "HEA200");
    EXPECT_FALSE(hea->IncorporerAuModele);
    EXPECT_EQ(hea->IEpro, 2);
    EXPECT_NEAR(hea->Se.x, 53.8e-4, 1e-12);
    TProfile* corniere = ProfilModele(QStringLiteral("L50*5"));
    ASSERT_NE(corniere, nullptr);
    EXPECT_EQ(corniere->NomProfile, "L50X5");
    EXPECT_EQ(ProfilModele(QStringLiteral("l50x5")), corniere);
    EXPECT_EQ(ProfilModele(QStringLiteral("HEA 200")), hea);

    // Profiles of the file: copies, embedded.
    TProfile* essai = ProfilModele(QStringLiteral("PROFIL_ESSAI"));
    ASSERT_NE(essai, nullptr);
    EXPECT_NE(essai, Fichier.ProfsDuFic[0]);
    EXPECT_EQ(essai->SaveToStr(), LignesV204()[0]);
    EXPECT_TRUE(essai->IncorporerAuModele);
    EXPECT_EQ(essai->IEpro, 2);
    TProfile* plat = ProfilModele(QStringLiteral("plat100*10"));
    ASSERT_NE(plat, nullptr);
    EXPECT_EQ(plat->NomProfile, "Plat100x10");
    EXPECT_EQ(ProfilModele(QStringLiteral("inconnu")), nullptr);
    EXPECT_EQ(ProfilesModele.size(), 4u);
    EXPECT_EQ(ListerNomsProfilesFichier(), "Profil_Essai\r\nCompose\r\nPlat100x10\r\n");

    // The reading's end writes the embedded ones, the rolled sections left out.
    UEltsGlb::FigerListesElements();
    EXPECT_EQ(Sections.value(QStringLiteral("PROFILES")),
              "*02 V2.04\r\n" + LignesV204()[0] + CRLF + plat->SaveToStr() + CRLF);
    EXPECT_EQ(NbProfilesIncorpores(), 2);

    // The next analysis starts from the section.
    LibererProfilesAnalyse();
    UGlobAnalyse::CheminCatalogueProfiles.clear();
    InitProfiles();
    ASSERT_EQ(ProfilesModele.size(), 2u);
    EXPECT_EQ(ProfilesModele[0]->IEpro, 1);
    EXPECT_TRUE(ProfilesModele[0]->IncorporerAuModele);
    EXPECT_EQ(ProfilModele(QStringLiteral("Plat100x10")), ProfilesModele[1]);
    EXPECT_EQ(ProfilesModele.size(), 2u);
}

TEST_F(ProfilesTest, NomsEnLd)
{
    // A name beginning with "ld" goes straight to the profiles file.
    RemplirFichier(QStringLiteral("ld.txt"));
    Fichier.ProfsDuFic[1]->NomProfile = QStringLiteral("LD100");
    Fichier.VersionFichierProfiles = QStringLiteral("V2.04");
    ASSERT_TRUE(EnregistrerFichierProfiles(Fichier));
    UGlobAnalyse::CheminCatalogueProfiles = Fichier.PathFichierProfiles;
    TProfile p;
    ASSERT_TRUE(TrouverProfil(QStringLiteral("ld100"), p));
    EXPECT_EQ(p.NomProfile, "LD100");
    EXPECT_TRUE(p.IncorporerAuModele);
    EXPECT_EQ(p.typeGenP, 13);
}

TEST_F(ProfilesTest, AxeFortSelonLaVerticale)
{
    // IPE300: Iy = 8356 cm⁴ about the strong axis, Iz = 603.8 cm⁴; the strong axis bends in the
    // vertical plane: z with Y vertical, y with Z vertical.
    for (const auto& [axeZ, fort, faible] :
         {std::tuple{0, &TV3R::z, &TV3R::y}, std::tuple{1, &TV3R::y, &TV3R::z}}) {
        SCOPED_TRACE(axeZ);
        TRemplacement axe(UGlobAnalyse::AxeVerticalZ, axeZ);
        LibererProfilesAnalyse();
        const TProfile* p = ProfilModele(QStringLiteral("IPE300"));
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->Inr.*fort, 8356e-8, 1e-15);
        EXPECT_NEAR(p->Inr.*faible, 603.8e-8, 1e-15);
    }
}

TEST_F(ProfilesTest, SectionsDuProbleme)
{
    // A section holding only the version: empty, silently.
    Sections[QStringLiteral("PROFILES")] = QStringLiteral("V2.04\r\n");
    InitProfiles();
    EXPECT_TRUE(ProfilesModele.empty());
    EXPECT_TRUE(MessagesBoites().isEmpty());
    EXPECT_EQ(NbProfilesIncorpores(), 0);

    // An older form: said once, dropped at the next write.
    Sections[QStringLiteral("PROFILES")] = QStringLiteral("V2.03\r\n") + LignesV204()[0] + CRLF;
    InitProfiles();
    EXPECT_TRUE(ProfilesModele.empty());
    EXPECT_EQ(MessagesBoites(),
              QStringList{"les profilés incorporés sont d'une version trop ancienne et ont été supprimés"});
    EnregistrerProfilesIncorpores(false);
    EXPECT_EQ(Sections.value(QStringLiteral("PROFILES")), "*02 V2.04\r\n");
    KQZR::Utils::EffacerMessagesEnregistres();
    InitProfiles();
    EXPECT_TRUE(MessagesBoites().isEmpty());

    // Not shown in the automatic tests.
    Sections[QStringLiteral("PROFILES")] = QStringLiteral("V2.03\r\n") + LignesV204()[0] + CRLF;
    {
        TRemplacement tests(UGlobAnalyse::ModeTestsAuto, true);
        InitProfiles();
    }
    EXPECT_TRUE(MessagesBoites().isEmpty());

    // The current form, with comments between its lines.
    Sections[QStringLiteral("PROFILES")] =
        "*02 V2.04\r\n;note\r\n" + LignesV204()[0] + CRLF + "\r\n" + LignesV204()[1] + CRLF;
    InitProfiles();
    ASSERT_EQ(ProfilesModele.size(), 2u);
    EXPECT_EQ(ProfilesModele[1]->NomProfile, "Compose");
    EXPECT_EQ(NbProfilesIncorpores(), 4);

    // No study open: nothing read nor written; the list freed on request.
    FermerEtude();
    EnregistrerProfilesIncorpores(true);
    EXPECT_TRUE(ProfilesModele.empty());
    EXPECT_EQ(NbProfilesIncorpores(), 0);
    InitProfiles();
    EXPECT_TRUE(ProfilesModele.empty());
}

} // namespace

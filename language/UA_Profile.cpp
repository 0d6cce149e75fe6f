/*
 * Keeps two owning lists of section profiles: those loaded from a text file and those in use by
 * the model, the latter seeded from the study's own data. ProfilModele searches the model list,
 * then TrouverProfil tries the rolled-section table and the file, and what it finds joins the
 * model list. LireTexteProfiles parses both the file and the study's section, which share one line
 * format. InitProfiles must come before the lookups of an analysis, since it empties both lists
 * and installs the routine that writes the marked profiles back.
 */
#include "language/UA_Profile.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "model/UEltsGlb.h"
#include "model/UProfile.h"
#include "model/Ucarlam58.h"
#include "study/UGlobAnalyse.h"

#include <QFileInfo>

#include <utility>

using namespace KQZR::StringUtils;

namespace UA_Profile {

TFichierProfiles FichierProfiles;
ArrayProfiles ProfilesModele;

const QString IdentificationProfiles = QStringLiteral("profilés non standard");

namespace {

constexpr QLatin1String CRLF("\r\n");
const QString VersionCourante = QStringLiteral("V2.04");
const QString SectionProfiles = QStringLiteral("PROFILES");
const QString MarqueSection = QStringLiteral("*02");

// The record emptied whole: profiles, path, header and version.
void ViderRecord(TFichierProfiles& fichier)
{
    ViderFichierProfiles(fichier);
    fichier.EnTeteProfilesDuFichier.clear();
    fichier.VersionFichierProfiles.clear();
}

// The name as the lookups compare it: no blanks, small letters, "*" read as "x".
QString NomCherche(const QString& nom)
{
    // For example "L 50*5" becomes "l50x5"; TrouverProfil relies on the small letters when it
    // tests for "ld".
    return StrSansBlancs(Rogner(nom)).toLower().replace(u'*', u'x');
}

// Before "V2.01" the y and z of a section were the other way round.
void EchangerYZ(TProfile& p)
{
    std::swap(p.Se.y, p.Se.z);
    std::swap(p.Inr.y, p.Inr.z);
    std::swap(p.STy, p.STz);
    for (int k = 1; k <= 4; ++k)
        std::swap(p.Fib(k, 1), p.Fib(k, 2));
    if (p.TV)
        p.TV->SwapYZ();
}

void AfficherBoite(const QString& texte, KQZR::Utils::TGenreMessage genre)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = texte;
    m.Genre = genre;
    KQZR::Utils::AfficherMessage(m);
}

} // namespace

QString EnTeteParDefaut()
{
    static const char* const Lignes[] = {
        ";ce fichier peut être édité par un tableur",
        ";les lignes blanches et celles commençant par ; sont ignorées (attention, EXCEL ajoute un \" devant "
        "les ; , à supprimer au moyen d'un éditeur texte)",
        ";il est donc possible d'ajouter des commentaires, mais ils seront effacés à l'édition par le "
        "programme",
        ";les champs \"description\" et \"tracé de la section\" contiennent un texte codé uniquement "
        "modifiable par Tramvik",
        ";\"type de génération\" définit le mode de calcul des caractéristiques mécaniques : 1=saisie "
        "manuelle, 2=calcul selon EC3.1.3, 3=éditeur de section",
        ";\"CLtype\" définit le type de profilé : 1=I ou H, 2=IPN, 3=U, 4=UPN, 5=corn.égales, "
        "6=corn.inégales",
        ";la 1ère ligne contient un identificateur, la 2è le n° de version du fichier, les autres sont au "
        "format texte et tabs :",
        ";",
        ";nomlowcase\tnom\tCommentaire\t<description(texte codé)>\t<type de génération>\tSx\tSy\tSz\tIx\tIy\t"
        "Iz\tWely\tWelz\tWply\tWplz\tBs\tES\tHt\tEA\tH1\tRGirMax\tSty\tStz\tFibre[1,1]\tFibre[2,1]\t"
        "Fibre[3,1]\tFibre[4,1]\tFibre[1,2]\tFibre[2,2]\tFibre[3,2]\tFibre[4,2]\t<tracé de la section>\t"
        "CLtype\tYZs[2]\tYZs[3]\tYZsc[2]\tYZsc[3]\traywf"};
    // The joined text has no final CR LF, because EnregistrerFichierProfiles puts one in front of
    // each profile line. A header read from a file does end with one; the blank line this leaves
    // is skipped by LireTexteProfiles.
    QStringList l;
    for (const char* ligne : Lignes)
        l.append(QString::fromUtf8(ligne));
    return l.join(CRLF);
}

void DemarrerModule()
{
    // Nothing is deleted here: the assignment and the clear just drop the pointers, so both lists
    // must own nothing when this runs.
    FichierProfiles = TFichierProfiles();
    ProfilesModele.clear();
}

void ArreterModule()
{
    // The profiles are freed before the record is replaced, because assigning over it would lose
    // their pointers.
    LibererProfilesAnalyse();
    FichierProfiles = TFichierProfiles();
}

void InitProfiles()
{
    ViderRecord(FichierProfiles);
    LibererProfiles(ProfilesModele);
    // Installed here rather than at the module's start: the element tables start after the
    // language folder and clear their routines then.
    UEltsGlb::RoutinesElements.RangerProfilsIncorpores = [] { EnregistrerProfilesIncorpores(false); };
    LireProfilesIncorpores();
}

void LibererProfilesAnalyse()
{
    ViderFichierProfiles(FichierProfiles);
    LibererProfiles(ProfilesModele);
}

void LireProfilesIncorpores()
{
    const QString texte = UGlobAnalyse::DonneeEtude(SectionProfiles);
    if (texte.isEmpty())
        return;
    QString reste = Rogner(texte);
    // The marker word is taken off first, so that the remaining text starts with the version, as
    // LireTexteProfiles expects: "*02 V2.04" leaves "V2.04" as the first line. The header and
    // version read here are local and dropped.
    if (LireMot(reste) == MarqueSection) {
        QString entete, version;
        LireTexteProfiles(ProfilesModele, entete, reste, version, 1);
        return;
    }
    if (!UGlobAnalyse::ModeTestsAuto && StrSansBlancs(Rogner(texte)) != VersionCourante)
        AfficherBoite(
            QStringLiteral("les profilés incorporés sont d'une version trop ancienne et ont été supprimés"),
            KQZR::Utils::TGenreMessage::Avertissement);
}

void EnregistrerProfilesIncorpores(bool liberer)
{
    QString texte = MarqueSection + QLatin1Char(' ') + VersionCourante + CRLF;
    // The mark is set on profiles read from the study and on copies taken from the file, so both
    // are still there at the next reading of the study.
    for (const TProfile* p : ProfilesModele)
        if (p->IncorporerAuModele)
            texte += p->SaveToStr() + CRLF;
    UGlobAnalyse::EcrireDonneeEtude(SectionProfiles, texte);
    // Freeing invalidates the TProfile pointers handed out by ProfilModele.
    if (liberer)
        LibererProfiles(ProfilesModele);
}

qint32 NbProfilesIncorpores()
{
    return UGlobAnalyse::NbLignesDonneeEtude(SectionProfiles);
}

void ChargerFichierProfiles(TFichierProfiles& fichier, const QString& chemin)
{
    // The path alone is compared: a file changed on disk is not read again until the path is
    // cleared, as ViderFichierProfiles does, or another file is loaded.
    if (chemin == fichier.PathFichierProfiles)
        return;
    ViderRecord(fichier);
    if (chemin.isEmpty() || !QFileInfo::exists(chemin))
        return;
    // The path is recorded before the reading, so a file that proves unreadable is not tried
    // again, nor its message repeated, at the next lookup with the same path.
    fichier.PathFichierProfiles = chemin;
    const QString illisible =
        QStringLiteral("le fichier de profilés est illisible :") + QChar(u'\r') + chemin;
    QString texte;
    try {
        ChargerFichier(chemin, ModeLecturePartagee, texte);
    } catch (const Exception&) {
        KQZR::Utils::MessageSouris(illisible);
        return;
    }
    QString ligne;
    LigneUtileSuivante(texte, true, ligne);
    if (Rogner(ligne) != IdentificationProfiles) {
        KQZR::Utils::MessageSouris(illisible);
        return;
    }
    LireTexteProfiles(fichier.ProfsDuFic, fichier.EnTeteProfilesDuFichier, texte,
                      fichier.VersionFichierProfiles, 2);
}

bool EnregistrerFichierProfiles(TFichierProfiles& fichier)
{
    const QString& chemin = fichier.PathFichierProfiles;
    // A file in another form is kept under a longer name before the new text takes its place: a
    // V2.01 file gets ".V2.01" appended. The version is updated after the move has succeeded, so
    // after a failed move the next save tries again.
    if (fichier.VersionFichierProfiles != VersionCourante) {
        if (QFileInfo::exists(chemin)) {
            const QString version = fichier.VersionFichierProfiles.isEmpty() ? QStringLiteral("V0")
                                                                             : fichier.VersionFichierProfiles;
            QString cible = chemin + QLatin1Char('.') + version;
            // An older copy already moved aside stays.
            if (QFileInfo::exists(cible))
                cible = KQZR::UtilsInterface::NomLibreFichier(cible, QStringLiteral("_"), QString());
            const int code = KQZR::Utils::RenommerShell(chemin, cible);
            if (code != 0) {
                AfficherBoite(QStringLiteral("le fichier de profilés ") + chemin +
                                  QStringLiteral(" n'a pas pu être renommé en ") + cible +
                                  QStringLiteral(" ; il n'a pas été enregistré : ") +
                                  KQZR::Utils::MessageErreurShell(code),
                              KQZR::Utils::TGenreMessage::Erreur);
                return false;
            }
        }
        fichier.VersionFichierProfiles = VersionCourante;
    }
    if (fichier.EnTeteProfilesDuFichier.isEmpty())
        fichier.EnTeteProfilesDuFichier = EnTeteParDefaut();
    QString texte = IdentificationProfiles + CRLF + VersionCourante + CRLF + fichier.EnTeteProfilesDuFichier;
    for (const TProfile* p : fichier.ProfsDuFic)
        texte += CRLF + p->SaveToStr();
    RangerFichier(texte, chemin);
    return true;
}

void ViderFichierProfiles(TFichierProfiles& fichier)
{
    LibererProfiles(fichier.ProfsDuFic);
    fichier.PathFichierProfiles.clear();
}

void LibererProfiles(ArrayProfiles& profiles)
{
    for (TProfile* p : profiles)
        delete p;
    profiles.clear();
}

void LireTexteProfiles(ArrayProfiles& profiles, QString& entete, const QString& texte, QString& version,
                       qint32 origine)
{
    QString reste = texte;
    QString ligne;
    version = LigneUtileSuivante(reste, true, ligne) ? StrSansBlancs(Rogner(ligne)) : QString();
    entete.clear();
    while (!reste.isEmpty()) {
        ligne = StrExtraireLigne(reste);
        const QString r = Rogner(ligne);
        if (r.isEmpty())
            continue;
        if (r.startsWith(u';')) {
            entete += ligne + CRLF;
            continue;
        }
        // A "V1.00" line has no description block: the profile reader takes its properties where
        // that block would stand, and a block inserted there would be read as its first value.
        TProfile* p = TProfile::CreateFromStr(ligne, version);
        // Origin 1 is the study and 2 the file; the study's profiles alone are marked here for
        // writing back.
        p->IEpro = origine;
        p->IncorporerAuModele = origine == 1;
        // This compares text, which orders the versions correctly because they have the same
        // width: "V1.00" comes before "V2.01" and "V2.04" after it. An empty version also counts
        // as older.
        if (version < QLatin1String("V2.01"))
            EchangerYZ(*p);
        profiles.push_back(p);
    }
}

bool TrouverProfil(const QString& nom, TProfile& profil)
{
    const QString n = NomCherche(nom);
    if (!n.startsWith(QLatin1String("ld"))) {
        bool lamine = true;
        // A name the table does not have raises an exception, which here just means that the file
        // is tried next.
        try {
            Ucarlam58::SelectionnerLamine(n, true);
        } catch (const Exception&) {
            lamine = false;
        }
        if (lamine) {
            TProfile& p = profil;
            TTraVecPro* tv = p.TV.get();
            // The strong axis bends in the vertical plane of the model.
            const auto calculer = UGlobAnalyse::AxeVerticalZ != 0 ? Ucarlam58::CalculerProfilLamineAxeZ
                                                                  : Ucarlam58::CalculerProfilLamineAxeY;
            // The name is not passed: the calculation works on the section that SelectionnerLamine
            // has just selected, so nothing may change that selection in between.
            calculer(p.CLtypeP, p.Se, p.Inr, p.Wel, p.Wpl, p.YZs, p.YZsc, p.Bs, p.es, p.Ht, p.ea, p.H1, p.STy,
                     p.STz, p.RGirMax, p.raywf, p.Fib, tv);
            // The calculation may replace the pointer. The reset is skipped when it is unchanged,
            // because giving TV its own pointer again would delete the object and leave TV holding
            // it.
            if (tv != p.TV.get())
                p.TV.reset(tv);
            p.NomProfile = n.toUpper().left(32);
            return true;
        }
    }
    if (FichierProfiles.ProfsDuFic.empty())
        ChargerFichierProfiles(FichierProfiles, UGlobAnalyse::CheminCatalogueProfiles);
    for (const TProfile* p : FichierProfiles.ProfsDuFic) {
        if (p->NomProfile.compare(n, Qt::CaseInsensitive) != 0)
            continue;
        // The copy goes through text, so the caller's profile shares nothing with the file record
        // and outlives its release. SaveToStr writes the current form, hence VersionCourante and
        // not the version of the loaded file.
        profil.ReadFromStr(p->SaveToStr(), VersionCourante);
        profil.IncorporerAuModele = true;
        return true;
    }
    return false;
}

TProfile* ProfilModele(const QString& nom)
{
    // Compared as the lookups read names, so that "l50*5" and "L50X5" are one profile.
    const QString n = NomCherche(nom);
    // A profile already in the model list wins, embedded ones included, so a study keeps its own
    // data even when the table or the file has another section of that name.
    for (TProfile* p : ProfilesModele)
        if (NomCherche(p->NomProfile) == n)
            return p;
    auto* p = new TProfile;
    if (!TrouverProfil(nom, *p)) {
        delete p;
        return nullptr;
    }
    p->IEpro = 2;
    // The list owns the object from here, so callers must not delete it. The pointer stays valid
    // when the vector grows, because the vector holds pointers and not the profiles themselves.
    ProfilesModele.push_back(p);
    return p;
}

QString ListerNomsProfilesFichier()
{
    if (FichierProfiles.ProfsDuFic.empty())
        ChargerFichierProfiles(FichierProfiles, UGlobAnalyse::CheminCatalogueProfiles);
    QString r;
    for (const TProfile* p : FichierProfiles.ProfsDuFic)
        r += p->NomProfile + CRLF;
    return r;
}

} // namespace UA_Profile

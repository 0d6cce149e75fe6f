/*
 * Makes a text document out of a listing page by driving the office layer of UDocumentsBureau.
 * PrintButtonClick checks that the template can be found, then ExporterVersWord opens it, settles
 * the output name, fills the bookmarks, inserts the page and saves. Titles, folders and the
 * template path are read from the globals of UGlobAnalyse and UOptionsEtude, while two procedure
 * variables supply the revision and the header properties and count as empty when not installed.
 * Each name=value line goes through AppliquerSignetPropriete.
 */
#include "results/UExportWord.h"

#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "results/UDocumentsBureau.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <QDir>
#include <QFileInfo>

namespace UExportWord {

std::function<QString()> ProcTexteRevision;
std::function<QString()> ProcProprietesEntete;

namespace {

using UDocumentsBureau::TCoucheWord;

QString DossierSortie()
{
    if (!UGlobAnalyse::DossierEtude.isEmpty())
        return UGlobAnalyse::DossierEtude;
    return QFileInfo(UGlobAnalyse::NomFichierEtude).absolutePath();
}

QString DossierPage()
{
    if (!UGlobAnalyse::DossierTemporaireEtude.isEmpty())
        return UGlobAnalyse::DossierTemporaireEtude;
    return KQZR::Utils::RepertoireTemp();
}

// The lines of a text cut at CR LF (a lone LF too), empty ones left out.
QStringList Lignes(const QString& texte)
{
    QString t = texte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QString ReferenceDocument()
{
    const QString nomEtude = QFileInfo(UGlobAnalyse::NomFichierEtude).completeBaseName();
    QString ref = UOptionsEtude::RefDocEtude.trimmed();
    // A separator, a colon or a dot name could lead the path out of the output folder, so the
    // study's name takes over: "../A12" in the study "pont.x" gives "pont".
    if (ref.isEmpty() || ref.contains(u'/') || ref.contains(u'\\') || ref.contains(u':') ||
        ref == QStringLiteral("..") || ref == QStringLiteral("."))
        ref = nomEtude;
    return ref;
}

QString FichierModele(const QString& chemin)
{
    QString c = chemin.trimmed();
    // Backslashes are turned first because Qt takes them as separators on Windows only.
    c.replace(u'\\', u'/');
    if (c.isEmpty())
        return QString();
    const QFileInfo fi(c);
    if (fi.isFile())
        return fi.absoluteFilePath();
    const QDir dossier = fi.absoluteDir();
    if (!dossier.exists())
        return QString();
    QStringList noms{fi.fileName()};
    // The template's former name still names the one shipped.
    if (fi.fileName().compare(QStringLiteral("tramvik.dot"), Qt::CaseInsensitive) == 0)
        noms << QStringLiteral("tramvik.ott");
    const QFileInfoList fichiers = dossier.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // The requested name is sought in the whole folder before its substitute, and the sorted
    // listing keeps the choice the same from run to run when two files differ only by case.
    for (const QString& nom : noms)
        for (const QFileInfo& f : fichiers)
            if (f.fileName().compare(nom, Qt::CaseInsensitive) == 0)
                return f.absoluteFilePath();
    return QString();
}

QString NomFichierSortie(const QString& extension)
{
    const QString nom = QDir(DossierSortie()).filePath(ReferenceDocument() + extension);
    if (!QFileInfo::exists(nom))
        return nom;
    const int r = KQZR::Utils::DialogueSouris(
        nom + QStringLiteral(" :\r") + QStringLiteral("ce fichier existe déjà ; faut-il le remplacer?\r") +
            QStringLiteral("( si la réponse est Non, Tramvik créera un fichier indicé)"),
        KQZR::Utils::TGenreMessage::Confirmation,
        KQZR::Utils::bmOui | KQZR::Utils::bmNon | KQZR::Utils::bmAnnuler);
    if (r == KQZR::Utils::mrOui)
        return nom;
    if (r == KQZR::Utils::mrNon)
        return KQZR::UtilsInterface::NomLibreFichier(nom, QStringLiteral("-"), QString());
    // Reached for an answer other than Yes or No; the empty name makes ExporterVersWord stop.
    return QString();
}

void AppliquerSignetPropriete(TCoucheWord& w, const QString& ligne, bool rapport)
{
    // The first "=" makes the cut, so "NOTE=a=b" gives the value "a=b".
    const qsizetype egal = ligne.indexOf(u'=');
    if (egal < 0)
        return;
    const QString nom = ligne.left(egal).trimmed();
    const QString valeur = ligne.mid(egal + 1).trimmed();
    if (nom.isEmpty() || valeur.isEmpty())
        return;
    const bool existe = w.ExisteSignet_(nom);
    if (rapport && !existe)
        KQZR::Utils::MessageSouris(QStringLiteral("signet inconnu : ") + nom);
    // No message is asked of the layer, since the test above has already settled that the bookmark
    // exists.
    if (existe)
        w.MAJSignet(nom, valeur, false);
    w.EcrirePropPersoDoc(nom, valeur);
}

void ExporterVersWord(TNavigateurHtml* page)
{
    std::unique_ptr<TCoucheWord> w = UDocumentsBureau::CreerWinWord();
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    const QString modele = FichierModele(UGlobAnalyse::CheminModeleWord);
    if (!w->ChargerFondDePage(QStringLiteral("Tramvik"), modele)) {
        KQZR::Utils::MessageSouris(QStringLiteral("erreur au chargement de ") +
                                   UGlobAnalyse::CheminModeleWord);
        return;
    }
    // Asked after the template has opened, so the user is not questioned about replacing a file
    // for a note that cannot be made.
    const QString fichier = NomFichierSortie(QStringLiteral(".doc"));
    if (fichier.isEmpty())
        return;
    const QStringList indices = Lignes(UGlobAnalyse::IndicesEtude);
    if (!indices.isEmpty()) {
        w->GotoSignet_(QStringLiteral("indices"), true);
        for (const QString& l : indices) {
            w->TypeText_(l);
            w->TypeParagraph_();
        }
    }
    w->GotoSignet_(QStringLiteral("debutlistage"), true);
    // The office reads no MHT: the page goes as HTML, its pictures being files of the same folder.
    const QString html =
        QDir(DossierPage()).filePath(KQZR::Utils::NouveauGuidTexte() + QStringLiteral(".html"));
    if (KQZR::HtmlUtils::EnregistrerNavigateur(page, html, false, true))
        w->InsertFile(html);
    const QString entete = ProcProprietesEntete ? ProcProprietesEntete() : QString();
    for (const QString& l : Lignes(entete) + Lignes(UGlobAnalyse::ProprietesDefinies))
        AppliquerSignetPropriete(*w, l, false);
    const QString revision = ProcTexteRevision ? ProcTexteRevision() : QString();
    const QString fixes[] = {
        QStringLiteral("COPYRIGHT=") + revision,
        QStringLiteral("TITRE_CALCUL=") + UOptionsEtude::TitreEtude,
        QStringLiteral("SOUSTITRE_CALCUL=") + UOptionsEtude::SousTitreEtude,
        QStringLiteral("COMMENTAIRE=") + UOptionsEtude::CommentaireEtude,
    };
    for (const QString& l : fixes)
        AppliquerSignetPropriete(*w, l, true);
    w->EcrirePropsPersoTexte(entete);
    // Runs after the bookmarks are filled and before the save, so that what the macro changes is
    // in the saved file.
    w->RunMacro_(QStringLiteral("MavoParachever"));
    w->SaveAs(fichier);
    w->AffichagePage();
    w->VoirWord(false);
}

void PrintButtonClick(TNavigateurHtml* page)
{
    // Tested before the layer is created, so a missing template starts no office and cannot lead
    // to error 103.
    if (FichierModele(UGlobAnalyse::CheminModeleWord).isEmpty()) {
        KQZR::Utils::MessageSouris(QStringLiteral("impossible d'imprimer, \"") +
                                   UGlobAnalyse::CheminModeleWord + QStringLiteral("\" est introuvable"));
        return;
    }
    ExporterVersWord(page);
}

void DemarrerModule()
{
    // Providers installed earlier are dropped, so they have to be set after this call.
    ProcTexteRevision = {};
    ProcProprietesEntete = {};
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UExportWord

// The calculation note made from the listing page, through a recording text-document layer: the
// steps in their order, what goes to which bookmark and which custom property, the replace
// question, the template found without regard to case, and the failures (missing template, a
// template that does not open, an error of the layer).
#include "app/CaptureMessages.h"
#include "common/MessageDe.h"
#include "common/ProgrammeTest.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "results/UDocumentsBureau.h"
#include "results/UExportWord.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using UDocumentsBureau::TCoucheWord;

// What the recording layer saw and what its template holds.
struct TJournal
{
    // One entry per call, name and main argument together, so that comparing the whole list checks
    // order, values and the absence of extra calls.
    QStringList Appels;
    // The bookmarks the template is taken to hold. The names are compared exactly, case included.
    QSet<QString> Signets;
    bool Charge = true;
    bool ErreurSauvegarde = false;
    // Creations and releases are counted here and not in the layer, since the layer is already
    // destroyed when a test reads them.
    qint32 Creees = 0;
    qint32 Liberees = 0;
    QString FichierInsere;
    QString PageInseree;
};

class TCoucheEnregistree : public TCoucheWord
{
public:
    // The layer keeps a reference to the journal, which must outlive it; the destructor still
    // writes to it.
    explicit TCoucheEnregistree(TJournal& j) : J(j) { ++J.Creees; }
    ~TCoucheEnregistree() override { ++J.Liberees; }

    bool ChargerFondDePage(const QString&, const QString& chemin) override
    {
        // The attempt is logged even when the answer is false, so a failed load shows as a list
        // with this single entry.
        J.Appels << QStringLiteral("ChargerFondDePage ") + chemin;
        return J.Charge;
    }
    // Queries are left out of Appels: the expected lists hold only the actions, however often the
    // code asks whether a bookmark exists.
    bool ExisteSignet_(const QString& nom) override { return J.Signets.contains(nom); }
    bool GotoSignet_(const QString& nom, bool msg) override
    {
        J.Appels << QStringLiteral("GotoSignet_ ") + nom;
        if (!J.Signets.contains(nom) && msg)
            KQZR::Utils::MessageSouris(nom + QStringLiteral(" : signet introuvable"));
        return J.Signets.contains(nom);
    }
    void MAJSignet(const QString& nom, const QString& valeur, bool) override
    {
        J.Appels << QStringLiteral("MAJSignet ") + nom + '=' + valeur;
    }
    void TypeText_(const QString& texte) override { J.Appels << QStringLiteral("TypeText_ ") + texte; }
    void TypeParagraph_() override { J.Appels << QStringLiteral("TypeParagraph_"); }
    void InsertFile(const QString& chemin) override
    {
        J.Appels << QStringLiteral("InsertFile");
        J.FichierInsere = chemin;
        // The page is read during the call, so the check does not depend on the file still being
        // there after the export. Decoding is Latin-1, one character per byte: the é of Réactions
        // is found only if the file holds it as the single byte E9, not as the two bytes of UTF-8.
        QFile f(chemin);
        if (f.open(QIODevice::ReadOnly))
            J.PageInseree = QString::fromLatin1(f.readAll());
    }
    void EcrirePropPersoDoc(const QString& nom, const QString& valeur) override
    {
        J.Appels << QStringLiteral("EcrirePropPersoDoc ") + nom + '=' + valeur;
    }
    void EcrirePropsPersoTexte(const QString& texte) override
    {
        J.Appels << QStringLiteral("EcrirePropsPersoTexte ") + texte;
    }
    void RunMacro_(const QString& nom) override { J.Appels << QStringLiteral("RunMacro_ ") + nom; }
    void SaveAs(const QString& fichier) override
    {
        // The error comes before the entry is logged, so a failed save never appears in Appels.
        if (J.ErreurSauvegarde)
            throw Exception(QStringLiteral("erreur de l'office"));
        J.Appels << QStringLiteral("SaveAs ") + fichier;
    }
    void AffichagePage() override { J.Appels << QStringLiteral("AffichagePage"); }
    void VoirWord(bool apercu) override { J.Appels << QStringLiteral("VoirWord ") + QString::number(apercu); }

private:
    TJournal& J;
};

class ExportWord : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // A fatal assertion here ends SetUp and the test body is not run, so no test works without
        // its folder.
        ASSERT_TRUE(Dossier.isValid());
        ASSERT_TRUE(QDir(Dossier.path()).mkdir(QStringLiteral("tmp")));
        Modele = Dossier.filePath(QStringLiteral("Modele.ott"));
        // The template must exist on disk, because a missing one stops the export before any layer
        // is made.
        KQZR::StringUtils::RangerFichier(QStringLiteral("modèle"), Modele);
        UGlobAnalyse::CheminModeleWord = Modele;
        UGlobAnalyse::NomFichierEtude = Dossier.filePath(QStringLiteral("hangar.tvk"));
        UGlobAnalyse::DossierEtude = Dossier.path();
        UGlobAnalyse::DossierTemporaireEtude = Dossier.filePath(QStringLiteral("tmp"));
        UOptionsEtude::RefDocEtude = QStringLiteral("N-12");
        // Every layer made refers to the fixture's own J. Assigning J = TJournal() between two
        // exports therefore empties the journal without installing this function again.
        UDocumentsBureau::ProcCreerWinWord = [this] { return std::make_unique<TCoucheEnregistree>(J); };
        Page.ChargerPage(QStringLiteral("<html><body><p>Réactions</p><img src=\"") +
                         Dossier.filePath(QStringLiteral("tmp/coupe.png")) +
                         QStringLiteral("\"></body></html>"));
    }

    // The path of the expected note: an empty suffix gives N-12.doc, and -1 gives N-12-1.doc.
    QString Note(const QString& suffixe = QString()) const
    {
        return Dossier.filePath(QStringLiteral("N-12") + suffixe + QStringLiteral(".doc"));
    }

    QTemporaryDir Dossier;
    QString Modele;
    TJournal J;
    TNavigateurHtml Page;
};

} // namespace

TEST_F(ExportWord, TheNoteInTheOrderOfItsSteps)
{
    // COMMENTAIRE is left out on purpose, to get the report of a missing bookmark. AUTEUR and LOT
    // are missing too, but they come from the pairs that are applied silently.
    J.Signets = {"indices", "debutlistage", "COPYRIGHT", "TITRE_CALCUL", "CLIENT"};
    // Each line gives one TypeText_ and one TypeParagraph_; the line end after the second must not
    // produce an empty third line.
    UGlobAnalyse::IndicesEtude = QStringLiteral("A 01/02 création\r\nB 03/04 reprise\r\n");
    UGlobAnalyse::ProprietesDefinies = QStringLiteral("CLIENT=Ville\r\nLOT=3\r\n");
    // This text serves twice: its line is applied as a pair near the start, then the whole text,
    // line end included, goes to EcrirePropsPersoTexte before the macro.
    UExportWord::ProcProprietesEntete = [] { return QStringLiteral("AUTEUR=moi\r\n"); };
    UExportWord::ProcTexteRevision = [] { return QStringLiteral("Rév. 6.1.0.0 du 01/12/2026"); };
    // No SSTITRE: no pair, no message, no property.
    UOptionsEtude::TitreEtude = QStringLiteral("Hangar");
    UOptionsEtude::CommentaireEtude = QStringLiteral("note");
    TCaptureMessages m;
    UExportWord::PrintButtonClick(&Page);
    const QStringList attendu = {
        "ChargerFondDePage " + Modele,
        "GotoSignet_ indices",
        "TypeText_ A 01/02 création",
        "TypeParagraph_",
        "TypeText_ B 03/04 reprise",
        "TypeParagraph_",
        "GotoSignet_ debutlistage",
        "InsertFile",
        // The file header's pairs, then DEFIPROP's: a bookmark filled where there is one, silently.
        "EcrirePropPersoDoc AUTEUR=moi",
        "MAJSignet CLIENT=Ville",
        "EcrirePropPersoDoc CLIENT=Ville",
        "EcrirePropPersoDoc LOT=3",
        // The four fixed pairs, a missing bookmark reported.
        "MAJSignet COPYRIGHT=Rév. 6.1.0.0 du 01/12/2026",
        "EcrirePropPersoDoc COPYRIGHT=Rév. 6.1.0.0 du 01/12/2026",
        "MAJSignet TITRE_CALCUL=Hangar",
        "EcrirePropPersoDoc TITRE_CALCUL=Hangar",
        "EcrirePropPersoDoc COMMENTAIRE=note",
        "EcrirePropsPersoTexte AUTEUR=moi\r\n",
        "RunMacro_ MavoParachever",
        "SaveAs " + Note(),
        "AffichagePage",
        "VoirWord 0",
    };
    EXPECT_EQ(J.Appels, attendu);
    // One message only: the silent pairs without a bookmark add none.
    EXPECT_EQ(m.Textes, QStringList{QStringLiteral("signet inconnu : COMMENTAIRE")});
    // The layer is released by the time the click returns, and the cursor stack is back to empty.
    EXPECT_EQ(J.Liberees, 1);
    EXPECT_TRUE(KQZR::Utils::PileCurseurs().isEmpty());
    // The page went as an HTML file of the document's temporary folder, its picture referenced.
    EXPECT_EQ(QFileInfo(J.FichierInsere).absolutePath(),
              QFileInfo(Dossier.filePath("tmp")).absoluteFilePath());
    EXPECT_TRUE(J.FichierInsere.endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(J.PageInseree.contains(QStringLiteral("Réactions"))) << J.PageInseree.toStdString();
    EXPECT_TRUE(J.PageInseree.contains(QStringLiteral("tmp/coupe.png")));
}

TEST_F(ExportWord, AnExistingNoteIsReplacedIndexedOrLeft)
{
    // The column sortie is the suffix of the saved note. Yes saves over N-12.doc; No takes the
    // first free index, so -1, or -2 when N-12-1.doc is there as well; Cancel is marked <rien> and
    // saves nothing.
    const struct
    {
        int reponse;
        QStringList existants;
        QString sortie; // empty: nothing saved
    } cas[] = {
        {KQZR::Utils::mrOui, {""}, ""},
        {KQZR::Utils::mrNon, {""}, "-1"},
        {KQZR::Utils::mrNon, {"", "-1"}, "-2"},
        {KQZR::Utils::mrAnnuler, {""}, "<rien>"},
    };
    for (const auto& c : cas) {
        for (const QString& s : c.existants)
            KQZR::StringUtils::RangerFichier(QStringLiteral("ancienne"), Note(s));
        J = TJournal();
        // The reset just above also emptied the bookmarks, so they are set again before the
        // export.
        J.Signets = {"debutlistage"};
        QStringList questions;
        // The handler refers to questions and c, which live for one pass only, so it must not stay
        // installed beyond that pass.
        auto ancien = KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
            questions << m.Texte;
            return c.reponse;
        });
        UExportWord::PrintButtonClick(&Page);
        // The former handler comes back before the assertions, because a failing ASSERT leaves the
        // test at once and would skip a later restoration.
        KQZR::Utils::FixerProcMessage(ancien);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0],
                  Note() + QStringLiteral(" :\rce fichier existe déjà ; faut-il le remplacer?\r"
                                          "( si la réponse est Non, Tramvik créera un fichier indicé)"));
        if (c.sortie == QStringLiteral("<rien>")) {
            // The question is asked once the template is loaded: on Cancel that load is the only
            // call, and the layer is still released.
            EXPECT_EQ(J.Appels, QStringList{"ChargerFondDePage " + Modele});
        } else {
            EXPECT_TRUE(J.Appels.contains("SaveAs " + Note(c.sortie))) << J.Appels.join('\n').toStdString();
        }
        EXPECT_EQ(J.Liberees, 1);
        // The recording SaveAs writes no file, so removing the files made above is enough for the
        // next case to start from an empty place.
        for (const QString& s : c.existants)
            QFile::remove(Note(s));
    }
}

TEST_F(ExportWord, TheReferenceIsAPlainFileName)
{
    // A reference that is empty, or that holds a folder separator or a colon, is not used as a
    // file name. The name of the study file takes its place, so hangar.tvk gives hangar.doc,
    // always in the study's folder.
    const struct
    {
        const char* ref;
        const char* fichier;
    } cas[] = {
        {"N-12", "N-12.doc"},
        {"", "hangar.doc"},
        {"../ailleurs", "hangar.doc"},
        {"C:note", "hangar.doc"},
    };
    for (const auto& c : cas) {
        UOptionsEtude::RefDocEtude = QString::fromUtf8(c.ref);
        EXPECT_EQ(UExportWord::NomFichierSortie(QStringLiteral(".doc")),
                  Dossier.filePath(QString::fromUtf8(c.fichier)))
            << c.ref;
    }
}

TEST_F(ExportWord, APairFillsItsBookmarkAndAlwaysItsProperty)
{
    J.Signets = {"CLIENT"};
    // The line is cut at its first equals sign, so LOT=a=b has the value a=b, and blanks around
    // name and value are dropped. Without a sign, a name or a non-blank value nothing is called or
    // reported, even with rapport true.
    const struct
    {
        const char* ligne;
        bool rapport;
        QStringList appels;
        QStringList messages;
    } cas[] = {
        {"  CLIENT =  Ville de Tramvik ",
         false,
         {"MAJSignet CLIENT=Ville de Tramvik", "EcrirePropPersoDoc CLIENT=Ville de Tramvik"},
         {}},
        {"LOT=a=b", true, {"EcrirePropPersoDoc LOT=a=b"}, {"signet inconnu : LOT"}},
        {"LOT=3", false, {"EcrirePropPersoDoc LOT=3"}, {}},
        {"=3", true, {}, {}},
        {"LOT=  ", true, {}, {}},
        {"sans signe", true, {}, {}},
    };
    TCoucheEnregistree w(J);
    for (const auto& c : cas) {
        // Only the calls are cleared; the CLIENT bookmark has to remain for the whole table.
        J.Appels.clear();
        TCaptureMessages m;
        UExportWord::AppliquerSignetPropriete(w, QString::fromUtf8(c.ligne), c.rapport);
        EXPECT_EQ(J.Appels, c.appels) << c.ligne;
        EXPECT_EQ(m.Textes, c.messages) << c.ligne;
    }
}

TEST_F(ExportWord, TheTemplateIsFoundWithoutRegardToCase)
{
    // An OTT file can stand in for a DOT name: TRAMVIK.DOT finds tramvik.ott. The path returned
    // carries the name as it is on disk, not as it was asked for, and no match gives an empty
    // string.
    const struct
    {
        const char* present; // the file in the folder, or empty
        const char* nomme;   // what the setting or DOT names
        const char* trouve;  // empty: none
    } cas[] = {
        {"Modele.OTT", "modele.ott", "Modele.OTT"},
        {"tramvik.ott", "TRAMVIK.DOT", "tramvik.ott"},
        {"TRAMVIK.DOT", "tramvik.dot", "TRAMVIK.DOT"},
        {"note.doc", "note.doc", "note.doc"},
        {"", "autre.dot", ""},
    };
    for (const auto& c : cas) {
        // A new folder for each case, so that a template from an earlier one cannot be found.
        QTemporaryDir d;
        if (*c.present)
            KQZR::StringUtils::RangerFichier(QStringLiteral("m"), d.filePath(QString::fromUtf8(c.present)));
        EXPECT_EQ(UExportWord::FichierModele(d.filePath(QString::fromUtf8(c.nomme))),
                  *c.trouve ? d.filePath(QString::fromUtf8(c.trouve)) : QString())
            << c.nomme;
    }
}

TEST_F(ExportWord, AMissingTemplateStartsNoOffice)
{
    UGlobAnalyse::CheminModeleWord = Dossier.filePath(QStringLiteral("absent.dot"));
    TCaptureMessages m;
    UExportWord::PrintButtonClick(&Page);
    EXPECT_EQ(m.Textes, QStringList{"impossible d'imprimer, \"" + UGlobAnalyse::CheminModeleWord +
                                    "\" est introuvable"});
    // The template is checked before the layer is created, so none was made.
    EXPECT_EQ(J.Creees, 0);
    // Nor without an office library.
    UDocumentsBureau::ProcCreerWinWord = {};
    // The template is still the missing one here, so the export ends before it needs a layer and
    // the absent library raises nothing.
    EXPECT_EQ(MessageDe([this] { UExportWord::PrintButtonClick(&Page); }),
              QStringLiteral("<aucune exception>"));
}

TEST_F(ExportWord, FailuresOfTheLayer)
{
    // A template that does not open.
    J.Charge = false;
    {
        TCaptureMessages m;
        UExportWord::PrintButtonClick(&Page);
        EXPECT_EQ(m.Textes, QStringList{"erreur au chargement de " + Modele});
        // After a refused load no other call follows: no bookmark, no insertion, no save.
        EXPECT_EQ(J.Appels, QStringList{"ChargerFondDePage " + Modele});
    }
    // An error of the office goes to the caller; the layer is freed and the cursor put back.
    J = TJournal();
    // The reset just above also put Charge back to true, so this export gets as far as the save,
    // where the layer throws.
    J.ErreurSauvegarde = true;
    EXPECT_EQ(MessageDe([this] { UExportWord::ExporterVersWord(&Page); }),
              QStringLiteral("erreur de l'office"));
    EXPECT_EQ(J.Liberees, 1);
    EXPECT_TRUE(KQZR::Utils::PileCurseurs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Note()));
    // Without an office library: error 103 naming the layer.
    UDocumentsBureau::ProcCreerWinWord = {};
    // The template from SetUp exists this time, so the export reaches the creation of the layer,
    // and the error leaves PrintButtonClick as an exception.
    EXPECT_EQ(MessageDe([this] { UExportWord::PrintButtonClick(&Page); }),
              QStringLiteral("spécification non implantée : TWinWord (erreur 103)"));
}

/*
 * Drives a TDocFich through opening, saving, closing, locking, recent files, automatic saves and
 * the command line, checking the files left in a temporary folder. Banc plays the application: its
 * callbacks read and write byte contents kept per document, so a test can follow a change from
 * Modifier to the disk. Questions and Dialogue put scripted answers in place of the message and
 * save dialog handlers, which are shared outside the component, and put the former ones back when
 * destroyed. A script must therefore be in place before the call that asks.
 */
#include "foundation/CDocFich.h"

#include "foundation/CDoUndo.h"
#include "foundation/CwinReg.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsVerrous.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

using namespace CDocFich;
using namespace KQZR::Utils;

namespace {

// A file that cannot be opened gives "<absent>", so a comparison tells it from an empty file,
// which gives no bytes.
QByteArray Lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Former content is replaced, not extended. The bytes are on disk at return because the local
// QFile closes there. A failed ASSERT leaves only this function; the calling test goes on.
void Ecrire(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// Scripted answers to the questions, in order; every question is kept.
struct Questions
{
    // Consumed from the front, one per question; a test may refill it between two calls.
    std::vector<int> reponses;
    std::vector<TDemandeMessage> vues;
    TProcMessage ancien;
    TProcDormir ancienDormir;
    Questions()
    {
        // The lambda holds this object's address, so the object must stay in place until its
        // destructor puts the former handler back.
        ancien = FixerProcMessage([this](const TDemandeMessage& m) {
            // Recorded before the answer is chosen, so the count also covers questions that were
            // not scripted.
            vues.push_back(m);
            // With no scripted answer left, a question offering Yes gets Yes and a message without
            // that button gets OK. A test that expects a refusal must therefore script it.
            if (reponses.empty())
                return m.Boutons & bmOui ? mrOui : mrOK;
            const int r = reponses.front();
            reponses.erase(reponses.begin());
            return r;
        });
        // The sleep handler returns at once, so code that waits through it costs the tests no
        // time.
        ancienDormir = FixerProcDormir([](int) {});
    }
    ~Questions()
    {
        // The handlers outlive the test that set them; leaving these in place would make a later
        // call use a destroyed object.
        FixerProcMessage(ancien);
        FixerProcDormir(ancienDormir);
    }
};

// The save dialog answers what the test says.
struct Dialogue
{
    // Empty stands for a cancelled dialog, which is also the starting state.
    QString chemin;
    int index = 1;
    int appels = 0;
    // Copy of the last request, so that a test can check the title and the name proposed to the
    // user.
    TDemandeFichier derniere;
    TProcDialogueFichier ancien;
    Dialogue()
    {
        ancien = FixerProcDialogueFichier([this](const TDemandeFichier& d, QString& c, int& i) {
            ++appels;
            derniere = d;
            // Cancelling returns false and leaves the caller's path and filter index as they were.
            if (chemin.isEmpty())
                return false;
            c = chemin;
            i = index;
            return true;
        });
    }
    ~Dialogue() { FixerProcDialogueFichier(ancien); }
};

// A document component with text documents: content kept per record, undo manager per record.
struct Banc
{
    // Declared before DF and so destroyed after it: the folder still exists while the component
    // goes away.
    QTemporaryDir dossier;
    TDocFich DF;
    std::map<TCtrlFic*, QByteArray> contenus;
    // Owns the undo managers; the component receives only raw pointers to them. This map is
    // destroyed before DF, hence the closing of the documents in the destructor's body, while the
    // managers are still alive.
    std::map<TCtrlFic*, std::unique_ptr<TDoUndo>> undos;
    // Path and mode of each callback call, noted before the failure switches are looked at, so
    // failed attempts count too.
    std::vector<std::pair<QString, qint32>> lectures, ecritures;
    // Makes OnEcrire report failure without touching the file.
    bool echecEcriture = false;
    bool exceptionLecture = false;
    int inits = 0;

    Banc()
    {
        DF.ExtensionFichiers = QStringLiteral("TVK");
        DF.FiltreFichiers = QStringLiteral("fichiers TVK (*.TVK)|*.TVK");
        // Zero sets no limit on the recent files: the test that opens twenty finds twenty in the
        // list.
        DF.MaxHisto = 0;
        // With this mode a held lock can be seen on disk as the file NomFichierVerrou(path), which
        // is what the tests look for.
        DF.VerrouillerAcces = TSetVerr::vfNomUtil;
        // The number is padded to two digits: document 1 becomes MOD01, and its provisional file
        // name MOD01.TVK once the extension is added.
        DF.FormatNouveau = QStringLiteral("MOD%2.2d");
        DF.DirSvgNonEnregistres = dossier.path();
        DF.SetDirDossDefaut(dossier.path());
        // An empty template name gives an empty document, any other name the bytes of that file.
        // The undo manager goes back through the reference DU while the map keeps ownership.
        DF.OnNouveau = [this](const QString& modele, QString&, TCtrlFic* HF, TDoUndo*& DU, bool& ok) {
            contenus[HF] = modele.isEmpty() ? QByteArray() : Lire(modele);
            undos[HF] = std::make_unique<TDoUndo>();
            DU = undos[HF].get();
            ok = true;
        };
        DF.OnLire = [this](const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool&) {
            lectures.emplace_back(PF, mode);
            // Thrown before any content or undo manager is stored, so a failed reading leaves
            // neither for this record.
            if (exceptionLecture)
                throw Exception(QStringLiteral("lecture impossible"));
            contenus[HF] = Lire(PF);
            undos[HF] = std::make_unique<TDoUndo>();
            DU = undos[HF].get();
            ok = true;
        };
        // PF is the file to write, not necessarily the document's own: an automatic save passes a
        // path ending in .SVG. The content comes from the record HF, which need not be the active
        // document.
        DF.OnEcrire = [this](const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*&, bool& ok, bool&) {
            ecritures.emplace_back(PF, mode);
            ok = !echecEcriture;
            if (ok)
                Ecrire(PF, contenus[HF]);
        };
        DF.OnInit = [this] { ++inits; };
    }
    // Closes without asking, until no document is active, then frees the remaining locks, so that
    // one test's locks do not reach the next.
    ~Banc()
    {
        while (DF.DocActif())
            DF.Fermer(false);
        DeverrouillerTousLesAcces();
    }
    QString Chemin(const char* nom) const { return dossier.filePath(QString::fromUtf8(nom)); }
    QString Fichier(const char* nom, const QByteArray& contenu = "texte")
    {
        const QString c = Chemin(nom);
        Ecrire(c, contenu);
        return c;
    }
    // Needs an active document. The flag on the undo manager is what the component looks at; the
    // added "+" lets a test tell saved content from the old one, "avant" becoming "avant+".
    void Modifier()
    {
        DF.Actif()->FCompDoUndo->SetModified(true);
        contenus[DF.Actif()] += "+";
    }
};

} // namespace

// Checks how the backup's name comes from the ExtBak setting, and that the backup holds the
// content from before the save.
TEST(TDocFich, BackupNameByExtBakIsACopy)
{
    struct Cas
    {
        const char* extBak;
        const char* bak;
        bool dossierBak;
    };
    // A leading + adds to the full name: "+bak" turns pont.tvk into pont.tvk.bak, and "+.old"
    // gives .old without a second dot. Without it the extension is replaced: " bak " loses its
    // spaces and, like ".bak", gives pont.bak. The last case sends the backup to another folder.
    const Cas cas[] = {
        {"+bak", "pont.tvk.bak", false},  {" bak ", "pont.bak", false},         {".bak", "pont.bak", false},
        {"+.old", "pont.tvk.old", false}, {"+bak", "sauve/pont.tvk.bak", true},
    };
    for (const Cas& c : cas) {
        Banc b;
        Questions q;
        const QString pont = b.Fichier("pont.tvk", "avant");
        if (c.dossierBak) {
            QDir(b.dossier.path()).mkdir(QStringLiteral("sauve"));
            b.DF.DirBackUpBS = b.Chemin("sauve/");
            // An older backup already holds the name, so finding "avant" there later proves that
            // it was replaced.
            b.Fichier("sauve/pont.tvk.bak", "ancien bak");
        }
        b.DF.SetExtBak(QString::fromUtf8(c.extBak));
        ASSERT_TRUE(b.DF.Ouvrir(pont));
        b.Modifier();
        EXPECT_TRUE(b.DF.Enregistrer()) << c.extBak;
        EXPECT_EQ(Lire(b.Chemin(c.bak)), QByteArray("avant")) << c.extBak;
        EXPECT_EQ(Lire(pont), QByteArray("avant+")) << c.extBak;
        EXPECT_FALSE(b.DF.Modified());
        // Replacing the file and an older backup is part of a plain save and asks nothing.
        EXPECT_TRUE(q.vues.empty());
    }
}

// A writer that reports failure must leave both the file's bytes and the document's modified state
// as they were, even with a backup asked for.
TEST(TDocFich, FailedWriteKeepsTheOldFile)
{
    Banc b;
    Questions q;
    const QString pont = b.Fichier("pont.tvk", "avant");
    b.DF.SetExtBak(QStringLiteral("+bak"));
    ASSERT_TRUE(b.DF.Ouvrir(pont));
    b.Modifier();
    b.echecEcriture = true;
    EXPECT_FALSE(b.DF.Enregistrer());
    EXPECT_EQ(Lire(pont), QByteArray("avant"));
    EXPECT_TRUE(b.DF.Modified()); // still to be saved
    // The writer was called for the real path in the normal save mode, so the failure tested comes
    // from the callback and not from an earlier check.
    EXPECT_EQ(b.ecritures.back(), std::make_pair(pont, ModeEnregistrer));
}

// Saving under the document's current path passes the replace question, then stops at the lock
// that the document itself holds.
TEST(TDocFich, SaveAsItsOwnNameIsRefusedByItsLock)
{
    Banc b;
    Questions q;
    Dialogue d;
    const QString pont = b.Fichier("pont.tvk");
    ASSERT_TRUE(b.DF.Ouvrir(pont));
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(pont)));
    d.chemin = pont;
    // Only the first message is scripted; the refusal that follows takes the default answer.
    q.reponses = {mrOui}; // replace the existing file
    EXPECT_FALSE(b.DF.EnregistrerSous());
    ASSERT_EQ(q.vues.size(), 2u);
    EXPECT_TRUE(
        q.vues[0].Texte.endsWith(QStringLiteral(" ce fichier existe déjà ; voulez-vous le remplacer?")));
    EXPECT_EQ(q.vues[1].Texte, QStringLiteral("document en cours d'utilisation, ne peut être remplacé"));
    // The refusal comes before the write callback, so the content on disk is not at risk.
    EXPECT_TRUE(b.ecritures.empty());
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(pont))); // its own lock is kept
}

TEST(TDocFich, SaveAsNamesLowerCasedWithTheFilterExtension)
{
    struct Cas
    {
        const char* tape;
        const char* ecrit;
    };
    // Pont.TVK only changes case. The .txt of the second name is not the filter's extension, so
    // .tvk is added after it instead of replacing it. A name without extension simply gets .tvk.
    const Cas cas[] = {{"Pont.TVK", "pont.tvk"}, {"pont.txt", "pont.txt.tvk"}, {"Sans", "sans.tvk"}};
    for (const Cas& c : cas) {
        Banc b;
        Questions q;
        Dialogue d;
        ASSERT_TRUE(b.DF.Nouveau());
        // The capital in the folder's name must survive: only the file name is lower-cased, or the
        // path would point to another folder where case matters.
        QDir(b.dossier.path()).mkdir(QStringLiteral("Etudes"));
        d.chemin = b.Chemin("Etudes/") + QString::fromUtf8(c.tape);
        EXPECT_TRUE(b.DF.EnregistrerSous()) << c.tape;
        const QString attendu = b.Chemin("Etudes/") + QString::fromUtf8(c.ecrit);
        EXPECT_EQ(b.DF.PathFichier(), attendu);
        EXPECT_TRUE(QFile::exists(attendu));
        EXPECT_TRUE(QFile::exists(NomFichierVerrou(attendu))); // now locked by this document
        EXPECT_FALSE(b.DF.DocNouveau());
        EXPECT_EQ(b.DF.Recents().first(), attendu);
        EXPECT_EQ(d.derniere.Titre, QStringLiteral("enregistrer le document"));
        // The dialog proposes the provisional name, with the extension in the case given by
        // ExtensionFichiers.
        EXPECT_EQ(d.derniere.Nom, QStringLiteral("MOD01.TVK"));
    }
}

// Each block has its own bench and scripts, so locks and recorded questions do not mix between the
// situations.
TEST(TDocFich, OpeningChecks)
{
    // Already open: Yes gives a read-only copy.
    {
        Banc b;
        Questions q;
        const QString pont = b.Fichier("pont.tvk");
        ASSERT_TRUE(b.DF.Ouvrir(pont));
        TCtrlFic* premier = b.DF.Actif();
        q.reponses = {mrOui};
        ASSERT_TRUE(b.DF.Ouvrir(pont));
        ASSERT_EQ(q.vues.size(), 1u);
        EXPECT_EQ(q.vues[0].Texte,
                  pont + QStringLiteral(" :\rdocument déjà ouvert\rvoulez-vous l'ouvrir en double?"));
        EXPECT_NE(b.DF.Actif(), premier);
        EXPECT_TRUE(b.DF.LectureSeule());
        // The second opening reads the file again, in read-only mode, instead of sharing the first
        // record's content.
        EXPECT_EQ(b.lectures.back().second, ModeLectureSeule);
        EXPECT_EQ(b.DF.Documents().size(), 2u);
        // Closing the copy keeps the first one's lock.
        EXPECT_TRUE(b.DF.Fermer(true));
        EXPECT_TRUE(QFile::exists(NomFichierVerrou(pont)));
        // The first document must be made active again, since Fermer acts on the active one.
        b.DF.MDIchange(premier);
        EXPECT_TRUE(b.DF.Fermer(true));
        // The lock goes with the document that took it, not with the copy closed before.
        EXPECT_FALSE(QFile::exists(NomFichierVerrou(pont)));
        EXPECT_EQ(b.inits, 2);
    }
    // In use elsewhere: read-only on Yes, nothing on No.
    for (const int reponse : {mrOui, mrNon}) {
        Banc b;
        Questions q;
        const QString pont = b.Fichier("pont.tvk");
        // Taken directly, outside the component, so that DF finds a lock that none of its
        // documents holds.
        ASSERT_TRUE(VerrouillerAccesAuFichier(pont, 1)); // another user's lock
        q.reponses = {reponse};
        EXPECT_EQ(b.DF.Ouvrir(pont), reponse == mrOui);
        ASSERT_EQ(q.vues.size(), 1u);
        EXPECT_EQ(q.vues[0].Texte,
                  pont + QStringLiteral(" :\rdocument en cours d'utilisation, ne peut être ouvert\r"
                                        "voulez-vous l'ouvrir en lecture seule?\r"
                                        "Remarque : vos modifications ne seront pas enregistrées"));
        EXPECT_EQ(q.vues[0].Position, TPositionMessage::Souris);
        if (reponse == mrOui) {
            EXPECT_TRUE(b.DF.LectureSeule());
            // Closed before the lock is checked, to show that closing a read-only document does
            // not free a lock it never took.
            b.DF.Fermer(false);
        }
        EXPECT_TRUE(QFile::exists(NomFichierVerrou(pont))); // the other's lock stays
        // The test took this lock itself, so it gives it back itself.
        DeverrouillerAccesAuFichier(pont);
    }
    // A read-only file: No opens nothing.
    {
        Banc b;
        Questions q;
        const QString pont = b.Fichier("pont.tvk");
        QFile::setPermissions(pont, QFileDevice::ReadOwner);
        q.reponses = {mrNon};
        EXPECT_FALSE(b.DF.Ouvrir(pont));
        ASSERT_EQ(q.vues.size(), 1u);
        EXPECT_EQ(q.vues[0].Texte, QStringLiteral("le fichier est en lecture seule, ouvrir quand même?"));
        // Answering No stops the opening before the read callback.
        EXPECT_TRUE(b.lectures.empty());
        q.reponses = {mrOui};
        EXPECT_TRUE(b.DF.Ouvrir(pont));
        EXPECT_EQ(b.lectures.back().second, ModeLectureSeule);
        EXPECT_FALSE(QFile::exists(NomFichierVerrou(pont))); // read-only holds no lock
    }
    // A missing file opens nothing and asks nothing; a failing reading releases the lock.
    {
        Banc b;
        Questions q;
        EXPECT_FALSE(b.DF.Ouvrir(b.Chemin("absent.tvk")));
        EXPECT_TRUE(b.lectures.empty());
        const QString pont = b.Fichier("pont.tvk");
        // Ouvrir turns the callback's exception into a false result. By then the lock has been
        // taken, so it must be freed, and the path must not enter the recent files.
        b.exceptionLecture = true;
        EXPECT_FALSE(b.DF.Ouvrir(pont));
        EXPECT_FALSE(QFile::exists(NomFichierVerrou(pont)));
        EXPECT_TRUE(b.DF.Recents().isEmpty());
        EXPECT_TRUE(q.vues.empty());
    }
}

// Cancel keeps the document open and the file untouched, No closes without writing, Yes writes and
// then closes.
TEST(TDocFich, CloseQuestion)
{
    struct Cas
    {
        int reponse;
        bool ferme;
        bool ecrit;
    };
    const Cas cas[] = {{mrAnnuler, false, false}, {mrNon, true, false}, {mrOui, true, true}};
    for (const Cas& c : cas) {
        Banc b;
        Questions q;
        const QString pont = b.Fichier("pont.tvk");
        ASSERT_TRUE(b.DF.Ouvrir(pont));
        // This first round shows that an unmodified document closes silently, so the single
        // question counted below belongs to the second round.
        EXPECT_TRUE(b.DF.Fermer(true) && !b.DF.DocActif()); // unmodified: no question
        ASSERT_TRUE(b.DF.Ouvrir(pont));
        b.Modifier();
        q.reponses = {c.reponse};
        EXPECT_EQ(b.DF.Fermer(true), c.ferme);
        ASSERT_EQ(q.vues.size(), 1u);
        EXPECT_EQ(q.vues[0].Texte,
                  pont + QStringLiteral(" : \r  les modifications de ce document ne sont pas "
                                        "enregistrées ;\r\n  faut-il les enregistrer ?"));
        EXPECT_EQ(q.vues[0].Boutons, bmOui | bmNon | bmAnnuler);
        EXPECT_EQ(b.DF.DocActif(), !c.ferme);
        // Fichier writes "texte" by default and Modifier adds "+", so "texte+" is on disk only if
        // the save took place.
        EXPECT_EQ(Lire(pont) == "texte+", c.ecrit);
    }
}

// Provisional names must avoid both the files on disk and the names of other open new documents.
TEST(TDocFich, NewNamesSkipExistingFiles)
{
    Banc b;
    Questions q;
    b.Fichier("MOD01.TVK");
    ASSERT_TRUE(b.DF.Nouveau());
    // A new document keeps its provisional name in PathNv while PathFichier stays empty; that is
    // how it differs from one with a file.
    EXPECT_EQ(b.DF.Actif()->PathNv, b.Chemin("MOD02.TVK"));
    EXPECT_TRUE(b.DF.DocNouveau());
    EXPECT_TRUE(b.DF.PathFichier().isEmpty());
    // A template chosen in the sub-menu is used by every later new document.
    QDir(b.dossier.path()).mkdir(QStringLiteral("modeles"));
    b.Fichier("modeles/portique.tvk", "modele");
    // Lies outside the *.tvk mask, so it must not be listed as a template.
    b.Fichier("modeles/autre.txt");
    b.DF.SetFiltreModeles(b.Chemin("modeles/*.tvk"));
    EXPECT_EQ(b.DF.Modeles(), QStringList{QStringLiteral("portique.tvk")});
    int clics = 0;
    b.DF.OnNouveauClic = [&] { ++clics; };
    // Choosing a template remembers it and triggers the New click once; here the handler only
    // counts, so the document is made by the Nouveau call that follows.
    b.DF.ChoisirModele(QStringLiteral("portique.tvk"));
    EXPECT_EQ(clics, 1);
    ASSERT_TRUE(b.DF.Nouveau());
    EXPECT_EQ(b.contenus[b.DF.Actif()], QByteArray("modele"));
    // MOD02.TVK was never written, yet it is skipped because the first document, still open, bears
    // that name.
    EXPECT_EQ(b.DF.Actif()->PathNv, b.Chemin("MOD03.TVK"));
    // Saving a new document asks for its name; a cancelled dialog saves nothing.
    Dialogue d;
    EXPECT_FALSE(b.DF.Enregistrer());
    EXPECT_EQ(d.appels, 1);
    EXPECT_TRUE(b.ecritures.empty());
}

// The list in memory has no limit here, its stored form stops at seventeen, and loading drops the
// paths whose file is gone.
TEST(TDocFich, RecentFilesUnlimitedStoredSeventeenVanishedSkipped)
{
    Banc b;
    Questions q;
    QStringList chemins;
    for (int i = 0; i < 20; ++i) {
        // The space in the name forces quotes in the stored comma text, so the round trip covers
        // them. The char pointer stays valid because the temporary byte array lives until the end
        // of the full expression.
        chemins << b.Fichier(QStringLiteral("f %1.tvk").arg(i).toUtf8().constData());
        ASSERT_TRUE(b.DF.Ouvrir(chemins.last()));
    }
    EXPECT_EQ(b.DF.Recents().size(), 20);
    EXPECT_EQ(b.DF.Recents().first(), chemins.last());
    ASSERT_TRUE(b.DF.Ouvrir(chemins[3])); // already open: a copy (default answer Yes)
    EXPECT_EQ(b.DF.Recents().size(), 20); // moved to the top, not added
    EXPECT_EQ(b.DF.Recents().first(), chemins[3]);

    QObject proprietaire;
    proprietaire.setObjectName(QStringLiteral("FTramvik"));
    TWinReg wr(&proprietaire);
    b.DF.CompWinReg = &wr;
    b.DF.NomHisto = QStringLiteral("XQhisto");
    b.DF.PutHistoF();
    const QStringList stockes = DepuisTexteVirgules(wr.GetStr(QStringLiteral("XQhisto")));
    // The most recent come first, so cutting after seventeen loses the three oldest of the twenty.
    EXPECT_EQ(stockes, b.DF.Recents().mid(0, 17));

    Banc b2;
    b2.DF.CompWinReg = &wr;
    b2.DF.NomHisto = QStringLiteral("XQhisto");
    // Removes the file of the second entry; after loading, that entry alone is missing and the
    // order of the others holds.
    QFile::remove(stockes[1]);
    b2.DF.GetHistoF();
    QStringList attendus = stockes;
    attendus.removeAt(1);
    EXPECT_EQ(b2.DF.Recents(), attendus);

    // Limited menu: the last item goes.
    Banc b3;
    b3.DF.MaxHisto = 2;
    // Adding files 0, 1, 2 with room for two gives 2, 1: the oldest, file 0, falls off the end.
    for (int i = 0; i < 3; ++i)
        b3.DF.AjouterRecent(chemins[i]);
    EXPECT_EQ(b3.DF.Recents(), (QStringList{chemins[2], chemins[1]}));
}

// An item with a space, a comma or a quote is put between quotes and its inner quotes are doubled,
// so q"x is stored as "q""x". A plain path stays bare.
TEST(TDocFich, CommaText)
{
    const QStringList l{QStringLiteral("/a/b.tvk"), QStringLiteral("/a b/c,d.tvk"), QStringLiteral("q\"x")};
    EXPECT_EQ(VersTexteVirgules(l), QStringLiteral("/a/b.tvk,\"/a b/c,d.tvk\",\"q\"\"x\""));
    EXPECT_EQ(DepuisTexteVirgules(VersTexteVirgules(l)), l);
    // Empty text gives an empty list, not a list of one empty item.
    EXPECT_TRUE(DepuisTexteVirgules(QString()).isEmpty());
}

// Documents without a file yet must not share one automatic save, or the second would overwrite
// the first.
TEST(TDocFich, TwoUnsavedDocumentsGetTwoAutoSaveFiles)
{
    Banc b;
    Questions q;
    b.DF.SetDelaiSvgAuto(10);
    // The delay is given in minutes and the timer runs in milliseconds: 10 x 60 x 1000 = 600000.
    EXPECT_EQ(b.DF.IntervalleTimer(), 600000);
    ASSERT_TRUE(b.DF.Nouveau());
    b.Modifier();
    ASSERT_TRUE(b.DF.Nouveau());
    b.Modifier();
    const QString pont = b.Fichier("pont.tvk");
    ASSERT_TRUE(b.DF.Ouvrir(pont)); // unmodified: not saved
    b.DF.TimerSvgAuto();
    EXPECT_TRUE(b.ecritures.empty()); // only at the idle moment
    // The timer only queues the work; running the event loop lets it happen. Without this call
    // nothing would be written.
    QCoreApplication::processEvents();
    ASSERT_EQ(b.ecritures.size(), 2u);
    // With no path of their own, these go to DirSvgNonEnregistres under their provisional names,
    // which keeps them apart.
    const QString f1 = b.dossier.path() + QStringLiteral("/non enregistré.MOD01.TVK.SVG");
    const QString f2 = b.dossier.path() + QStringLiteral("/non enregistré.MOD02.TVK.SVG");
    EXPECT_EQ(b.ecritures[0], std::make_pair(f1, ModeSvgAuto));
    EXPECT_EQ(b.ecritures[1], std::make_pair(f2, ModeSvgAuto));
    EXPECT_EQ(b.DF.IntervalleTimer(), 600000);
    // Nothing changed since: nothing saved again. A change in the opened one: its path + ".SVG".
    b.Modifier();
    b.DF.TimerSvgAuto();
    QCoreApplication::processEvents();
    ASSERT_EQ(b.ecritures.size(), 3u);
    EXPECT_EQ(b.ecritures[2], std::make_pair(pont + QStringLiteral(".SVG"), ModeSvgAuto));
    EXPECT_TRUE(b.DF.Modified()); // an automatic save leaves the document modified
    EXPECT_TRUE(QFile::exists(f1) && QFile::exists(f2));
    // A normal end removes the automatic saves, including the one lying beside the opened file.
    b.DF.FinAppli();
    EXPECT_FALSE(QFile::exists(f1) || QFile::exists(f2) || QFile::exists(pont + QStringLiteral(".SVG")));
}

// The new name gives the copy a file and a lock of its own, so from then on it saves like any
// ordinary document.
TEST(TDocFich, ReadOnlySavedUnderANewNameIsReadOnlyNoMore)
{
    Banc b;
    Questions q;
    Dialogue d;
    const QString pont = b.Fichier("pont.tvk");
    ASSERT_TRUE(b.DF.Ouvrir(pont));
    q.reponses = {mrOui};
    ASSERT_TRUE(b.DF.Ouvrir(pont)); // the read-only copy
    ASSERT_TRUE(b.DF.LectureSeule());
    d.chemin = b.Chemin("copie.tvk");
    EXPECT_TRUE(b.DF.Enregistrer()); // read-only: asks for a name
    EXPECT_EQ(b.DF.PathFichier(), b.Chemin("copie.tvk"));
    EXPECT_FALSE(b.DF.LectureSeule());
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(pont))); // the first copy's lock is not touched
    // Reset so that the next save proves it writes straight to copie.tvk without the dialog.
    d.appels = 0;
    b.Modifier();
    EXPECT_TRUE(b.DF.Enregistrer());
    EXPECT_EQ(d.appels, 0);
    EXPECT_TRUE(b.DF.Fermer(true));
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(b.Chemin("copie.tvk"))));
}

// The document's lock moves with it: the old file and its lock disappear, and the new name is
// locked.
TEST(TDocFich, RenameDeletesTheOldFile)
{
    Banc b;
    Questions q;
    Dialogue d;
    const QString pont = b.Fichier("pont.tvk");
    ASSERT_TRUE(b.DF.Ouvrir(pont));
    d.chemin = b.Chemin("viaduc.tvk");
    EXPECT_TRUE(b.DF.Renommer());
    EXPECT_FALSE(QFile::exists(pont));
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(pont)));
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(b.Chemin("viaduc.tvk"))));
}

// Only the first argument can name the file to open, and it must be neither empty nor a switch.
// Switches are kept as NAME=value, with the name in capitals and the value as typed.
TEST(TDocFich, CommandLine)
{
    struct Cas
    {
        QStringList args;
        QString fichier; // relative to the current folder
        QStringList params;
        qint32 config;
    };
    // The relative name a.tvk must come out as an absolute path, built from the current folder.
    const QString ici = QDir::currentPath() + QLatin1Char('/');
    // "/Cfg:3" after a file name gives CFG=3 and configuration 3. A value that is no number, as in
    // "/CFG:x", stays in the parameters but leaves the configuration at 0.
    const Cas cas[] = {
        {{"/CFG:2"}, QString(), {"CFG=2"}, 2},
        {{"/cfg:2"}, QString(), {"CFG=2"}, 2},
        {{"a.tvk", "b.tvk"}, "a.tvk", {}, 0},
        {{"/x", "a.tvk"}, QString(), {"X="}, 0},
        {{"a.tvk", "/Cfg:3", "/nouveau"}, "a.tvk", {"CFG=3", "NOUVEAU="}, 3},
        {{"", "a.tvk"}, QString(), {}, 0},
        {{"/CFG:x"}, QString(), {"CFG=x"}, 0},
    };
    for (const Cas& c : cas) {
        TDocFich DF;
        EXPECT_TRUE(DF.DebutAppli(QLatin1Char(' '), c.args));
        EXPECT_EQ(DF.FichiersAOuvrir, c.fichier.isEmpty() ? QString() : ici + c.fichier)
            << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(DF.ParamsLC, c.params) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(DF.ConfigActive, c.config) << c.args.join(QLatin1Char(' ')).toStdString();
    }
    TDocFich DF;
    DF.LireLigneCommande({"/nouveau", "/cfg:1"});
    // Switch ignores case and is true only for a name given without a value.
    EXPECT_TRUE(DF.Switch(QStringLiteral("Nouveau")));
    EXPECT_FALSE(DF.Switch(QStringLiteral("cfg"))); // it has a value
    EXPECT_FALSE(DF.Switch(QStringLiteral("autre")));
}

TEST(TDocFich, ConfigurationLoadedAndSavedByNumber)
{
    QTemporaryDir config;
    // This setting belongs to no object and would outlast the test, so it is set again at the end.
    CwinReg::FixerRepertoireConfig(config.path());
    {
        // The inner block destroys the component and then the registry object before the file is
        // looked for. DF is declared last and so goes first, while the object it points to still
        // exists.
        QObject proprietaire;
        proprietaire.setObjectName(QStringLiteral("FTramvik"));
        TWinReg wr(&proprietaire);
        wr.SetfichierINI(true);
        wr.SetNomAppli(QStringLiteral("Tramvik"));
        TDocFich DF;
        DF.CompWinReg = &wr;
        ASSERT_TRUE(DF.DebutAppli(QLatin1Char('M'), {QStringLiteral("/cfg:2")}));
        EXPECT_FALSE(DF.InstanceUnique);
        EXPECT_EQ(wr.NumConfig(), 2);
        wr.PutStr(QStringLiteral("valeur"), QStringLiteral("deux"));
        DF.FinAppli();
    }
    // The file name joins the application name and the number given by /cfg:2.
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("Tramvik_CONFIG_2.INI"))));
    CwinReg::FixerRepertoireConfig(QString());
}

// The batch road as a user meets it, the program run as a process: the page never replaces the
// study, values that are no numbers are refused, hard stops leave no temporary folder behind,
// critical warnings fail the run, and the page heads itself as a calculation note.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Processus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        Temp = Dossier.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(Temp));
    }

    QString Ecrire(const QString& nom, const QStringList& lignes)
    {
        const QString f = Dossier.filePath(nom);
        QFile fichier(f);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(lignes.join("\r\n").toUtf8());
        return f;
    }

    // The program's own temporary folder is the test's.
    void Preparer(QProcess& p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", Temp);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Dossier.path());
    }

    // Starts the program on a study whose loop says "tour", and returns what it wrote until then
    // (no "tour" in it when it never came).
    static QByteArray LancerJusquATour(QProcess& p, const QString& etude)
    {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TRAMVIK_EXE), {"-b", etude});
        QByteArray sortie;
        if (!p.waitForStarted())
            return sortie;
        while (!sortie.contains("tour") && p.waitForReadyRead(60000))
            sortie += p.readAll();
        return sortie;
    }

    int Lancer(const QStringList& args)
    {
        QProcess p;
        Preparer(p);
        p.start(QStringLiteral(TRAMVIK_EXE), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        Sortie = QString::fromUtf8(p.readAllStandardOutput());
        Erreur = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The private temporary folders that the runs left.
    QStringList DossiersTemporaires() const
    {
        return QDir(Temp + "/tramvik").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    static QByteArray Octets(const QString& f)
    {
        QFile fichier(f);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

    QTemporaryDir Dossier;
    QString Temp;
    QString Sortie;
    QString Erreur;
};

const QStringList Portique = {
    "OPTIONS PP Z",
    "TITRE Portique d'essai",
    "NOEUDS",
    "1 0 0",
    "2 0 4",
    "3 6 4",
    "4 6 0",
    "BARRES",
    "CARMAT ACIER 210000 81000 7850",
    "TYPE 100 100 8356E-8 = 1 IPE300",
    "1A3 1A4",
    "LIAISONS",
    "A 1,4 *B-B-B-",
    "CHARGES",
    "CAS 1 = verticale",
    "B 2 U G 0 -1000",
    "CAS 2 = latérale",
    "N 2 50000 0 0",
    "COMBI 3 : 1 1.35 2 1.5 = ELU",
};

// The portal with one line replaced (its number from 1).
QStringList PortiqueAvec(int ligne1, const QString& texte)
{
    QStringList l = Portique;
    l[ligne1 - 1] = texte;
    return l;
}

TEST_F(Processus, ThePageNeverReplacesAStudyAndAWrongPlaceIsRefusedBeforeAnyWrite)
{
    const QString etude = Ecrire("etude.tvk", Portique);
    const QString html = Ecrire("etude.html", Portique);
    ASSERT_TRUE(QFile::link(etude, Dossier.filePath("lien.html")));
    ASSERT_TRUE(QDir().mkpath(Dossier.filePath("protege")));
    QFile::setPermissions(Dossier.filePath("protege"), QFile::ReadOwner | QFile::ExeOwner);
    const struct
    {
        QStringList args;
        const char* message;
        bool administrateur; // also refused when run as root
    } cas[] = {
        {{"-b", etude, "-o", etude}, "la page remplacerait l'étude", true},
        {{"-b", etude, "-o", Dossier.filePath("./etude.tvk")}, "la page remplacerait l'étude", true},
        {{"-b", etude, "-o", Dossier.filePath("lien.html")}, "la page remplacerait l'étude", true},
        {{"-b", html}, "-o FICHIER", true},
        {{"-b", etude, "-o", Dossier.filePath("absent/page.html")},
         "le dossier de la page n'existe pas",
         true},
        {{"-b", etude, "-o", Dossier.filePath("protege/page.html")},
         "le dossier de la page est protégé en écriture",
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        if (!c.administrateur && ::geteuid() == 0)
            continue; // root writes anywhere: nothing to refuse
        EXPECT_EQ(Lancer(c.args), 2);
        EXPECT_TRUE(Erreur.startsWith("** erreur : ")) << Erreur.toStdString();
        EXPECT_TRUE(Erreur.contains(QString::fromUtf8(c.message))) << Erreur.toStdString();
        EXPECT_EQ(Octets(etude), Portique.join("\r\n").toUtf8());
        EXPECT_EQ(Octets(html), Portique.join("\r\n").toUtf8());
        EXPECT_FALSE(QFile::exists(Dossier.filePath("protege/page.html")));
        EXPECT_TRUE(Sortie.isEmpty()) << Sortie.toStdString();
    }
    // A study named .html may still be calculated into a page named apart.
    EXPECT_EQ(Lancer({"-b", html, "-o", Dossier.filePath("page.html")}), 0) << Erreur.toStdString();
    EXPECT_EQ(Octets(html), Portique.join("\r\n").toUtf8());
}

// The page is renamed over the old one when it is whole: nothing else is left beside it, a page
// written over keeps its permissions, a new one has those of new files, a link to a page stays a
// link and its target is the new page.
TEST_F(Processus, ThePageReplacesTheOldOneWholeAndKeepsItsPermissions)
{
    const QString etude = Ecrire("etude.tvk", Portique);
    const QString page = Dossier.filePath("etude.html");
    const mode_t masque = ::umask(022);
    EXPECT_EQ(Lancer({"-b", etude}), 0) << Erreur.toStdString();
    ::umask(masque);
    const QByteArray premiere = Octets(page);
    EXPECT_TRUE(premiere.endsWith("</html>\r\n"));
    struct stat e;
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &e), 0);
    EXPECT_EQ(e.st_mode & 07777, 0644u);
    ASSERT_EQ(::chmod(QFile::encodeName(page).constData(), 0640), 0);
    EXPECT_EQ(Lancer({"-b", etude}), 0) << Erreur.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &e), 0);
    EXPECT_EQ(e.st_mode & 07777, 0640u);
    EXPECT_EQ(Octets(page).size(), premiere.size());
    // Through a link: the link stays, its target is written.
    ASSERT_TRUE(QFile::link(page, Dossier.filePath("lien.html")));
    EXPECT_EQ(Lancer({"-b", etude, "-o", Dossier.filePath("lien.html")}), 0) << Erreur.toStdString();
    EXPECT_TRUE(QFileInfo(Dossier.filePath("lien.html")).isSymLink());
    // The section pictures are named after the page asked for.
    EXPECT_TRUE(Octets(page).contains("lien_images/")) << Octets(page).left(200).toStdString();
    EXPECT_TRUE(Octets(page).endsWith("</html>\r\n"));
    const QStringList restes = QDir(Dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(restes, (QStringList{"etude.html", "etude.tvk", "lien.html"}))
        << restes.join(' ').toStdString();
}

TEST_F(Processus, AValueThatIsNoNumberIsRefusedAtItsLine)
{
    const struct
    {
        int ligne;
        const char* texte;
    } cas[] = {
        {18, "N 2 1E309 0 0"},                 // a load
        {18, "N 2 1E308*10 0 0"},              // an expression that overflows
        {18, "N 2 1/0 0 0"},                   // a division by zero
        {18, "N 2 1E308 0 0"},                 // infinite in the calculation's units
        {19, "COMBI 3 : 1 1E309 2 1.5 = ELU"}, // a combination factor
        {9, "CARMAT ACIER 1E309 81000 7850"},  // E
        {9, "CARMAT ACIER 1E308 81000 7850"},  // E infinite in the calculation's units
        {10, "TYPE 100 100 1E309 = 1 IPE300"}, // an inertia
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const QString etude = Ecrire("infini.tvk", PortiqueAvec(c.ligne, QString::fromUtf8(c.texte)));
        EXPECT_EQ(Lancer({"-b", etude}), 1);
        EXPECT_TRUE(Erreur.contains(QStringLiteral("** arrêt analyse l.%1 : ").arg(c.ligne)))
            << Erreur.toStdString();
        EXPECT_TRUE(Erreur.contains(QRegularExpression("\\(erreur \\d+ \\)"))) << Erreur.toStdString();
        const QString page = QString::fromLatin1(Octets(Dossier.filePath("infini.html"))).toLower();
        EXPECT_FALSE(page.contains(QRegularExpression("\\b(inf|nan)\\b"))) << c.texte;
    }
}

TEST_F(Processus, AResultThatIsNoNumberIsACriticalWarningAndNeverListedAsANumber)
{
    // Finite data whose solution overflows: the residual alone, or the displacements and
    // reactions too.
    const struct
    {
        const char* module;
        bool deplacements;
    } cas[] = {
        {"210000", false},
        {"1E-20", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.module);
        const QString etude =
            Ecrire("enorme.tvk", {"OPTIONS PP Z", "TITRE enorme", "NOEUDS", "1 0 0", "2 4 0", "BARRES",
                                  QStringLiteral("CARMAT ACIER %1 %1 7850").arg(QString::fromUtf8(c.module)),
                                  "TYPE 100 100 8356E-8", "1 1 2", "LIAISONS", "A 1 *B-B-B-", "CHARGES",
                                  "CAS 1 = c", "N 2 0 0 -1E300"});
        EXPECT_EQ(Lancer({"-b", etude}), 1);
        EXPECT_TRUE(Erreur.contains(QString::fromUtf8("> avertissement : solution imprécise, cas 1 : "
                                                      "résidu relatif non fini, erreur ")))
            << Erreur.toStdString();
        // The equation named is one whose residual is no number, never none.
        EXPECT_FALSE(Erreur.contains(QString::fromUtf8("l'équation 0"))) << Erreur.toStdString();
        EXPECT_EQ(Erreur.contains(QString::fromUtf8(
                      "> avertissement : valeurs non finies dans les déplacements ou les réactions, cas 1")),
                  c.deplacements)
            << Erreur.toStdString();
        const QRegularExpression pasUnNombre(QStringLiteral("\\b(inf|nan)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(Erreur.contains(pasUnNombre)) << Erreur.toStdString();
        EXPECT_FALSE(Sortie.contains(pasUnNombre)) << Sortie.toStdString();
        const QString page = QString::fromLatin1(Octets(Dossier.filePath("enorme.html")));
        EXPECT_FALSE(page.contains(pasUnNombre));
        // The displacements are listed in their exponent form, or as no number.
        EXPECT_TRUE(page.contains(c.deplacements ? QStringLiteral("non fini") : QStringLiteral("E+294")));
    }
}

// A density finite in every unit whose bars' weight overflows: the data listings say so.
TEST_F(Processus, AWeightThatOverflowsIsNeverListedAsANumber)
{
    const QString etude = Ecrire("dense.tvk", PortiqueAvec(9, "CARMAT ACIER 210000 81000 1E308"));
    Lancer({"-b", etude});
    const QString page = QString::fromLatin1(Octets(Dossier.filePath("dense.html")));
    EXPECT_FALSE(
        page.contains(QRegularExpression("\\b(inf|nan)\\b", QRegularExpression::CaseInsensitiveOption)));
    EXPECT_TRUE(page.contains(QRegularExpression("poids propre total :\\s+non fini kg")));
    EXPECT_TRUE(page.contains("poids des barres de ce type : non fini kg"));
}

// Node numbers near the top of the range leave none for a bar's inner points: the bar is named.
TEST_F(Processus, InnerPointsBeyondTheNodeRangeNameTheirBar)
{
    const QString etude =
        Ecrire("haut.tvk", {"OPTIONS PP Z", "TITRE haut", "NOEUDS", "1 0 0", "999999999 4 0", "BARRES",
                            "CARMAT ACIER 210000 81000 7850", "TYPE 100 100 8356E-8", "7 1 999999999",
                            "LIAISONS", "A 1 *B-B-B-", "CHARGES", "CAS 1 = c", "N 999999999 0 0 -1000"});
    EXPECT_EQ(Lancer({"-b", etude}), 1);
    EXPECT_TRUE(Erreur.contains(QString::fromUtf8(
        "barre 7 : numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou "
        "manquant : plus de numéro de noeud libre pour ses points de calcul (1000000000) (erreur 34 )")))
        << Erreur.toStdString();
}

TEST_F(Processus, ASectionOfZeroAreaOrInertiaIsACriticalWarningAndFails)
{
    for (const char* type : {"TYPE 0 100 8356E-8 = 1 IPE300", "TYPE 100 100 0 = 1 IPE300"}) {
        SCOPED_TRACE(type);
        const QString etude = Ecrire("nulle.tvk", PortiqueAvec(10, QString::fromUtf8(type)));
        EXPECT_EQ(Lancer({"-b", etude}), 1);
        EXPECT_TRUE(Erreur.contains("> avertissement 161 l.10 : ")) << Erreur.toStdString();
        EXPECT_TRUE(Erreur.contains("IPE300") || Erreur.contains("type 1")) << Erreur.toStdString();
    }
}

TEST_F(Processus, SigtermOrSighupStopsAnEndlessLoopCleanlyAndKillLeavesAFolderTheNextRunRemoves)
{
    const QString etude = Ecrire("boucle.tvk", {"OPTIONS", "TITRE boucle", "%N = 0", "TANTQUE VRAI",
                                                "%N = %N+1", "SI %N = 3", "MESSAGE tour", "FIN", "FIN"});
    const struct
    {
        int signal;
        const char* nom;
    } signaux[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGKILL, "SIGKILL"}};
    for (const auto& sig : signaux) {
        SCOPED_TRACE(sig.nom);
        const bool dur = sig.signal == SIGKILL;
        QProcess p;
        Preparer(p);
        // The loop has run when its message came.
        QByteArray erreur = LancerJusquATour(p, etude);
        ASSERT_TRUE(erreur.contains("tour")) << erreur.toStdString();
        ASSERT_EQ(DossiersTemporaires().size(), 1);
        ::kill(pid_t(p.processId()), sig.signal);
        ASSERT_TRUE(p.waitForFinished(60000));
        erreur += p.readAll();
        if (!dur) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_TRUE(QString::fromUtf8(erreur).contains(QRegularExpression("l\\.[4-9] : ")))
                << erreur.toStdString();
            EXPECT_TRUE(erreur.contains("(erreur 181 )")) << erreur.toStdString();
            EXPECT_TRUE(DossiersTemporaires().isEmpty()) << DossiersTemporaires().join(' ').toStdString();
            continue;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        ASSERT_EQ(DossiersTemporaires().size(), 1);
        // Any next run of a study removes it, and says so.
        EXPECT_EQ(Lancer({"-b", Ecrire("portique.tvk", Portique)}), 0) << Erreur.toStdString();
        EXPECT_TRUE(Erreur.contains("dossiers temporaires abandonnés supprimés : 1 ("))
            << Erreur.toStdString();
        EXPECT_TRUE(DossiersTemporaires().isEmpty());
    }
}

// OpenBLAS would make its pool of threads while it loads, whatever the caller asks: the program
// holds every BLAS call to one thread, so the pool is its own thread alone (threads that OpenBLAS
// or libgomp start take the program's name; those Qt starts are named otherwise).
// A large study runs with the allocator's heap on huge pages (a part of the heap carries the
// kernel's advice, "hg" among its flags), unless the caller chose for the allocator; the
// environment the program passes on is the caller's.
TEST_F(Processus, ALargeStudyRunsWithTheHeapOnHugePages)
{
    QStringList lignes = {"OPTIONS",   "TITRE boucle", "%N = 0", "TANTQUE VRAI", "%N = %N+1",
                          "SI %N = 3", "MESSAGE tour", "FIN",    "FIN"};
    const QStringList petit = lignes;
    // Comment lines take the study past the size from which the heap goes on huge pages.
    for (int i = 0; i < 1200; ++i)
        lignes.insert(1, QStringLiteral("; ligne de commentaire qui grossit l'étude jusqu'à 64 Ko"));
    const QString grande = Ecrire("grande.tvk", lignes);
    const QString petite = Ecrire("petite.tvk", petit);
    ASSERT_GE(QFileInfo(grande).size(), 64 << 10);
    struct TCas
    {
        const char* nom;
        QString etude;
        const char* appelant; // nullptr: none given
        bool pagesEnormes;
    };
    const TCas cas[] = {
        {"grande, rien", grande, nullptr, true},
        {"grande, autre réglage", grande, "glibc.malloc.perturb=0", true},
        {"grande, choix de l'appelant", grande, "glibc.malloc.hugetlb=0", false},
        {"petite", petite, nullptr, false},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        QProcess p;
        Preparer(p);
        QProcessEnvironment env = p.processEnvironment();
        if (c.appelant)
            env.insert("GLIBC_TUNABLES", c.appelant);
        else
            env.remove("GLIBC_TUNABLES");
        p.setProcessEnvironment(env);
        const QByteArray sortie = LancerJusquATour(p, c.etude);
        ASSERT_TRUE(sortie.contains("tour")) << sortie.toStdString();
        // The C library ends each value read with a NUL in place, so the entries are looked for in
        // the raw bytes.
        const QByteArray environ = Octets(QStringLiteral("/proc/%1/environ").arg(p.processId()));
        bool conseil = false;
        bool tas = false;
        for (const QByteArray& ligne :
             Octets(QStringLiteral("/proc/%1/smaps").arg(p.processId())).split('\n')) {
            // A mapping's line begins with its address in hexadecimal, its fields' with their name.
            if (!ligne.isEmpty() && std::isxdigit(static_cast<unsigned char>(ligne[0])) &&
                !std::isupper(ligne[0]))
                tas = ligne.endsWith("[heap]");
            else if (tas && ligne.startsWith("VmFlags:") && (ligne + ' ').contains(" hg "))
                conseil = true;
        }
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(conseil, c.pagesEnormes);
        EXPECT_EQ(environ.contains("GLIBC_TUNABLES="), c.appelant != nullptr);
        if (c.appelant) {
            EXPECT_TRUE(environ.contains(QByteArray("GLIBC_TUNABLES=") + c.appelant + '\0'));
        }
    }
}

TEST_F(Processus, OpenBlasMakesNoThreadsWhateverTheEnvironmentAsks)
{
    const QString etude = Ecrire("boucle.tvk", {"OPTIONS", "TITRE boucle", "%N = 0", "TANTQUE VRAI",
                                                "%N = %N+1", "SI %N = 3", "MESSAGE tour", "FIN", "FIN"});
    for (const char* valeur : {"8", "", "1"}) {
        SCOPED_TRACE(valeur);
        QProcess p;
        Preparer(p);
        QProcessEnvironment env = p.processEnvironment();
        env.remove("OMP_NUM_THREADS");
        env.remove("GOTO_NUM_THREADS");
        if (*valeur)
            env.insert("OPENBLAS_NUM_THREADS", valeur);
        else
            env.remove("OPENBLAS_NUM_THREADS");
        p.setProcessEnvironment(env);
        const QByteArray sortie = LancerJusquATour(p, etude);
        ASSERT_TRUE(sortie.contains("tour")) << sortie.toStdString();
        const QString taches = QStringLiteral("/proc/%1/task").arg(p.processId());
        int nommes = 0;
        for (const QString& t : QDir(taches).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (Octets(taches + '/' + t + "/comm").trimmed() == "Tramvik61")
                ++nommes;
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(nommes, 1);
    }
}

TEST_F(Processus, ThePageIsACalculationNote)
{
    const QString etude = Ecrire("note.tvk", Portique);
    ASSERT_EQ(Lancer({"-b", etude}), 0) << Erreur.toStdString();
    const QString page = QString::fromLatin1(Octets(Dossier.filePath("note.html")));
    EXPECT_TRUE(page.contains("<title>Portique d'essai</title>", Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains("<h1>Portique d'essai</h1>"));
    EXPECT_TRUE(
        page.contains(QRegularExpression("Calcul du \\d\\d/\\d\\d/\\d{4} \\S+ \\d\\d:\\d\\d:\\d\\d")));
    EXPECT_TRUE(page.contains("Tramvik61 6.1"));
    EXPECT_TRUE(page.contains(etude));
    EXPECT_FALSE(page.contains(QRegularExpression(">-0\\.0*<"))) << "negative zero";
    EXPECT_TRUE(page.contains(QString::fromUtf8("1.35 × 1 + 1.5 × 2")));
    EXPECT_FALSE(page.contains("NB : pour les structures en bois"));
    EXPECT_FALSE(Sortie.contains(QRegularExpression("^00:00:00$", QRegularExpression::MultilineOption)));
}

TEST_F(Processus, MessagesOfTheArgumentsAreFrench)
{
    EXPECT_EQ(Lancer({"--batch"}), 2);
    EXPECT_EQ(Erreur.trimmed(), QString::fromUtf8("** erreur : valeur manquante après « --batch »"));
    EXPECT_EQ(Lancer({"--frob"}), 2);
    EXPECT_EQ(Erreur.trimmed(), QString::fromUtf8("** erreur : option inconnue : frob"));
}

TEST_F(Processus, TheTestsFailWhenAStudyFails)
{
    ASSERT_TRUE(QDir().mkpath(Dossier.filePath("tests")));
    QFile f(Dossier.filePath("tests/faux.tvk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OPTIONS\r\nTITRE faux\r\nTEST DEPLGEN\r\nNOEUDS\r\n1 0 0 0 0 0\r\n");
    f.close();
    EXPECT_EQ(Lancer({"--tests", Dossier.filePath("tests")}), 1);
    const QStringList rapports = QDir(Dossier.filePath("tests")).entryList({"rapport_*.txt"});
    ASSERT_EQ(rapports.size(), 1);
    EXPECT_TRUE(Sortie.contains("consultez le rapport " + Dossier.filePath("tests/" + rapports[0])))
        << Sortie.toStdString();
}

TEST_F(Processus, StudiesWithoutATestCommandAreTestedOnTheirListings)
{
    const QString tests = Dossier.filePath("tests");
    ASSERT_TRUE(QDir().mkpath(tests));
    const QStringList exemples = QDir(QStringLiteral(TRAMVIK_EXAMPLES_DIR)).entryList({"*.tvk"}, QDir::Files);
    ASSERT_FALSE(exemples.isEmpty());
    for (const QString& e : exemples)
        ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMVIK_EXAMPLES_DIR "/") + e, tests + "/" + e));

    // First run: each control file is made from the study's listings, and counted as new; an
    // example whose listings need a slot still to come stops loudly with its 103, as its batch run.
    const int premier = Lancer({"--tests", tests});
    const qsizetype crees = Sortie.count(QString::fromUtf8("fichier de contrôle absent, créé"));
    const qsizetype aVenir = Sortie.count(QString::fromUtf8("spécification non implantée"));
    EXPECT_EQ(crees + aVenir, exemples.size()) << Sortie.toStdString();
    EXPECT_GE(crees, 10) << Sortie.toStdString();
    EXPECT_EQ(premier, aVenir == 0 ? 0 : 1) << Sortie.toStdString() << Erreur.toStdString();
    EXPECT_FALSE(Sortie.contains("commande TEST")) << Sortie.toStdString();
    for (const QString& e : exemples) {
        const QByteArray controle = Octets(tests + "/" + e + "tst");
        if (controle.isEmpty())
            continue;
        // The listings of a solved study: at least the validity check and the displacements.
        EXPECT_TRUE(controle.contains("Validit")) << e.toStdString();
        EXPECT_TRUE(controle.contains("placements")) << e.toStdString();
    }
    // Second run: every study gives the same listings again.
    EXPECT_EQ(Lancer({"--tests", tests}), premier) << Sortie.toStdString() << Erreur.toStdString();
    EXPECT_EQ(Sortie.count(QString::fromUtf8("* validé *")), crees) << Sortie.toStdString();

    // A changed load changes the listings: the test fails and the new result is kept beside.
    const QString portique = tests + "/portique.tvk";
    QByteArray texte = Octets(portique);
    ASSERT_FALSE(texte.isEmpty());
    const QRegularExpression charge(QStringLiteral("(\\n\\s*N\\s+\\S+\\s+)(-?[0-9]+)"));
    const QRegularExpressionMatch m = charge.match(QString::fromUtf8(texte));
    ASSERT_TRUE(m.hasMatch()) << texte.toStdString();
    QString modifie = QString::fromUtf8(texte);
    modifie.replace(m.capturedStart(2), m.capturedLength(2), m.captured(2) + "1");
    QFile f(portique);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(modifie.toUtf8());
    f.close();
    EXPECT_EQ(Lancer({"--tests", tests}), 1) << Sortie.toStdString();
    EXPECT_TRUE(Sortie.contains(QString::fromUtf8("erreur à la comparaison"))) << Sortie.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tests + "/portique.tvktsterr"));
    // A TEST command without words is still an error of the run.
    QFile sans(tests + "/sans-mots.tvk");
    ASSERT_TRUE(sans.open(QIODevice::WriteOnly));
    sans.write("OPTIONS PS\r\nTITRE t\r\nTEST\r\nNOEUDS\r\n1 0 0 0\r\n");
    sans.close();
    EXPECT_EQ(Lancer({"--tests", tests}), 1);
    EXPECT_TRUE(Sortie.contains(QString::fromUtf8("commande TEST sans paramètre"))) << Sortie.toStdString();
}

TEST_F(Processus, ANameThatIsNotUtf8IsRefusedByItsNameNotAsMissing)
{
    // The shell makes the bytes: Qt's own process arguments are UTF-8 text.
    const QByteArray nom = QFile::encodeName(Dossier.path()) + "/etude\xff.tvk";
    FILE* fichier = std::fopen(nom.constData(), "wb");
    ASSERT_NE(fichier, nullptr);
    std::fputs("OPTIONS\r\nTITRE t\r\n", fichier);
    std::fclose(fichier);
    for (const char* option : {"--batch", "--tests"}) {
        QProcess p;
        Preparer(p);
        p.start("/bin/sh",
                {"-c", QString::fromLatin1("exec \"$0\" %1 \"$(printf 'etude\\377.tvk')\"").arg(option),
                 QStringLiteral(TRAMVIK_EXE)});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString erreur = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << erreur.toStdString();
        EXPECT_TRUE(erreur.contains("nom non UTF-8")) << erreur.toStdString();
        EXPECT_FALSE(erreur.contains("introuvable")) << erreur.toStdString();
    }

    // In a tests folder, such a study is an error of the run, never passed over.
    const QString tests = Dossier.filePath("tests");
    ASSERT_TRUE(QDir().mkpath(tests));
    ASSERT_EQ(::rename(nom.constData(), (QFile::encodeName(tests) + "/etude\xff.tvk").constData()), 0);
    EXPECT_EQ(Lancer({"--tests", tests}), 1) << Sortie.toStdString();
    EXPECT_TRUE(Sortie.contains("1 fichiers à tester")) << Sortie.toStdString();
    EXPECT_TRUE(Sortie.contains("nom non UTF-8")) << Sortie.toStdString();
    ::unlink((QFile::encodeName(tests) + "/etude\xff.tvk").constData());
}

} // namespace

// The GMSH import of the MAILLAGES block on fixtures made by gmsh (tests/language/gmsh, their
// .geo files and generer.sh), and on damaged copies of them.
#include "AnalyseTest.h"

#include "language/UA_Maillages.h"
#include "model/UO_ElFi.h"
#include "model/UO_Groupe.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <set>

namespace {

const QString Dossier = QStringLiteral(TRAMVIK_SOURCE_DIR "/tests/language/gmsh/");

class ImportGMSH : public AnalyseTest
{
protected:
    // The study holds one node, at the origin, and a material but no bar. That node lets a test
    // see whether the import reuses existing nodes, and ACIER must be defined before MAILLAGES
    // since the region lines name it.
    static QStringList Etude(const QStringList& maillages)
    {
        QStringList t = Entete(QStringLiteral("OPTIONS PS Z"));
        t << "NOEUDS"
          << "1 0 0 0"
          << "BARRES"
          << "CARMAT ACIER 210000 80769.2307692 7850"
          << "MAILLAGES" << maillages;
        return t;
    }

    // A lone GMSH line opens the import, the region lines follow, and a second GMSH line carrying
    // the file path ends it. A region line such as "10 2 100 ACIER DKT18 0.01" gives the region
    // number in the file, its type (0 nodes, 1 line, 2 surface, 3 volume), the number of the
    // object to create, the material, the element type and the thickness.
    static QStringList Import(const QStringList& regions, const QString& fichier)
    {
        return Etude(QStringList{"GMSH"} << regions << QStringLiteral("GMSH ") + fichier);
    }

    static QString Fixture(const char* nom) { return Dossier + QLatin1String(nom); }

    // Opened without the Text flag, so line ends come back as they are in the file and the CR LF
    // copy is built from known input. Latin-1 maps each byte to one character and back, which lets
    // Ecrire write an otherwise unchanged copy. A failed open is reported but does not stop the
    // test: the text is then empty.
    static QString Texte(const QString& fichier)
    {
        QFile f(fichier);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichier.toStdString();
        return QString::fromLatin1(f.readAll());
    }

    // The file is flushed and closed when f goes out of scope, so the returned path can be read at
    // once. A name used twice within a test overwrites the first file.
    QString Ecrire(const QString& nom, const QString& texte)
    {
        const QString chemin = Temp.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte.toLatin1());
        return chemin;
    }

    // Deleted with its contents at the end of each test, so paths from Ecrire must not outlive the
    // fixture.
    QTemporaryDir Temp;
};

// Null also when the object of that number is of another class, so callers assert on the result
// before using it.
TMailSupportElFis* Support(qint32 n)
{
    return dynamic_cast<TMailSupportElFis*>(UO_Maillages::TrouverMaillage(n));
}

} // namespace

// Triangles, a line and a node group from one file, the existing node at the origin reused;
// hexahedra and tetrahedra as volume cells that give CUBE8 and TETRA4 elements; the same file
// with CR LF lines reads alike.
TEST_F(ImportGMSH, RegionsAndCells)
{
    const QStringList regions = {"10 2 100 ACIER DKT18 0.01", "20 1 101", "30 0 COIN"};
    for (const QString& f :
         {Fixture("carre_tri.msh"),
          Ecrire("crlf.msh",
                 Texte(Fixture("carre_tri.msh")).replace(QStringLiteral("\n"), QStringLiteral("\r\n")))}) {
        SCOPED_TRACE(f.toStdString());
        ASSERT_TRUE(Lire(Import(regions, f))) << TexteErreur().toStdString();
        // Called by hand after the reading and before the element counts and the element list are
        // examined.
        UA_Maillages::FigerElementsFinis();
        TMailSupportElFis* S = Support(100);
        ASSERT_NE(S, nullptr);
        EXPECT_EQ(S->NbMailles(), 14);
        EXPECT_EQ(S->MSNbElFis, 14);
        EXPECT_EQ(S->MSNbNoeuds, 12);
        auto* L = dynamic_cast<TMailLigne*>(UO_Maillages::TrouverMaillage(101));
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(L->SegsGMSH.size(), 2u);
        TGroupe* g = UO_Groupe::TrouverGroupe(QStringLiteral("COIN"));
        ASSERT_NE(g, nullptr);
        // The group holds the number 1, the node the study text itself defined at the origin: the
        // corner of the mesh took that node instead of adding another at the same place.
        EXPECT_EQ(g->ListeTexteCompacte(), QStringLiteral("1"));
        // Nodes shared by the cells are one model node each.
        std::set<TNoeud*> nds;
        // The 14 triangles name 42 corners, and the set of pointers must shrink them to the 12
        // nodes of the mesh. Nodes created once per cell would leave more.
        for (TElFi* e : S->ListeDesElfis())
            for (qint32 k = 0; k < 3; ++k)
                nds.insert(e->Nds[size_t(k)]);
        EXPECT_EQ(nds.size(), 12u);
    }
    struct Cas
    {
        const char* fichier;
        const char* type;
        qint32 cellules;
    };
    for (const Cas c : {Cas{"cube_hex.msh", "CUBE8", 8}, Cas{"cube_tet.msh", "TETRA4", 24}}) {
        SCOPED_TRACE(c.fichier);
        // The element type is written into the region line and compared below with the type of the
        // elements created, so the two cannot drift apart.
        ASSERT_TRUE(Lire(Import({QStringLiteral("40 3 200 ACIER %1").arg(c.type)}, Fixture(c.fichier))))
            << TexteErreur().toStdString();
        UA_Maillages::FigerElementsFinis();
        TMailSupportElFis* V = Support(200);
        ASSERT_NE(V, nullptr);
        EXPECT_EQ(V->NbMailles(), c.cellules);
        EXPECT_EQ(V->MSNbElFis, c.cellules);
        for (TElFi* e : V->ListeDesElfis())
            EXPECT_EQ(e->NomDuType(), QLatin1String(c.type));
    }
}

// Bad regions and bad files: each stops with its message.
TEST_F(ImportGMSH, BadInput)
{
    const QString tri = Fixture("carre_tri.msh");
    const QString texte = Texte(tri);
    const QStringList r3 = {"10 2 100 ACIER DKT18 0.01", "20 1 101", "30 0 COIN"};
    // Works on a copy of the good text and replaces every occurrence. The check that the pattern
    // is there matters: if the fixture were made again with other contents, an unmatched pattern
    // would leave the file undamaged and the case would test nothing.
    auto remplacer = [&](const char* nom, const QString& de, const QString& par) {
        QString t = texte;
        EXPECT_TRUE(t.contains(de)) << de.toStdString();
        return Ecrire(QLatin1String(nom), t.replace(de, par));
    };
    // Many rows expect the number 0, so the message text is what tells those cases apart. The
    // damaged copies claim far more nodes than the file holds, renumber the lines beginning with
    // 12, or strip the tags from the point element, which leaves it with no region number.
    const TCasErreur cas[] = {
        {Import(r3, Fixture("absent.msh")), 0, "absent.msh : fichier absent ou vide"},
        {Import(r3, Ecrire("vide.msh", QString())), 0, "vide.msh : fichier absent ou vide"},
        {Import(r3, remplacer("f4.msh", "2.2 0 8", "4.1 0 8")), 0,
         "f4.msh : format GMSH 2 attendu (-format msh22)"},
        {Import(r3, remplacer("tronque.msh", "$Nodes\n12\n", "$Nodes\n1200000000\n")), 0,
         "tronque.msh : erreur d'importation"},
        {Import(r3, remplacer("horsnd.msh", "\n12 ", "\n99 ")), 0, "horsnd.msh : erreur d'importation"},
        {Import(r3, remplacer("sanstag.msh", "\n1 15 2 30 1 1\n", "\n1 15 0 1\n")), 0,
         "sanstag.msh : erreur d'importation"},
        {Import({"10 2 100 ACIER DKT18 0.01"}, tri), 0, "le nb de régions diffère : Tramvik=1, GMSH=3"},
        {Import({"10 2 100 ACIER DKT18 0.01", "20 1 101", "31 0 COIN"}, tri), 0,
         "la région GMSH n° 30 n'est pas définie"},
        {Import({"10 2 100 ACIER DKT18 0.01", "20 1 101", "30 1 102"}, tri), 0,
         "région GMSH n° 30 : le type diffère : 1 <> 0"},
        {Import({"10 2 100 ACIER DKT18 0.01"}, Fixture("carre_quad.msh")), 0,
         "carre_quad.msh : erreur d'importation"},
        {Import({"10 2 1 ACIER DKT18 0.01", "20 2 1 ACIER DKT18 0.01"}, tri), 0, "1 : n° d'objet existant"},
        {Import({"10 7 100"}, tri), 0, "région 10 : type inconnu"},
        {Import({"10 2 100 ACIER XYZ 0.01"}, tri), 0, "région n° 10 : type d'élément fini inconnu"},
        {Import({"10 2 100 ACIER DKT18"}, tri), 0, "région n° 10 : manque épaisseur"},
        {Import({"30 0 COIN", "31 0 COIN"}, tri), 77, "COIN"},
        {Etude({"GMSH", "ELFI DKT18 ACIER 0.01"}), 9},
    };
    for (const TCasErreur& c : cas) {
        // The trace starts at MAILLAGES, because the lines before it are the same in every case.
        SCOPED_TRACE(c.lignes.mid(c.lignes.indexOf("MAILLAGES")).join(" | ").toStdString());
        EXPECT_TRUE(ErreurLue(Lire(c.lignes), c.erreur, c.texte));
    }
    // The incompatible cells are reported together before the stop.
    Lire(Import({"10 2 100 ACIER DKT18 0.01"}, Fixture("carre_quad.msh")));
    // The error that stops the reading only says that the import failed. The reason, a cell whose
    // node count does not suit DKT18, is found among the recorded messages.
    bool rapport = false;
    for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
        rapport = rapport || m.Texte.contains(QStringLiteral("DKT18 : nb noeuds incompatible"));
    EXPECT_TRUE(rapport);
}

// gmsh itself, started on a .geo, and its output imported; skipped where gmsh is absent.
TEST_F(ImportGMSH, FromGmsh)
{
    const QString gmsh = QStandardPaths::findExecutable(QStringLiteral("gmsh"));
    if (gmsh.isEmpty())
        GTEST_SKIP() << "gmsh absent: the mesher's own output is not checked";
    const QString sortie = Temp.filePath(QStringLiteral("carre.msh"));
    QProcess p;
    // The option -2 asks for a surface mesh, and msh22 is needed because the import refuses any
    // file that is not in format 2.
    p.start(gmsh, {Fixture("carre_tri.geo"), QStringLiteral("-2"), QStringLiteral("-format"),
                   QStringLiteral("msh22"), QStringLiteral("-o"), sortie});
    // False on a timeout of 60 seconds and also when the process never started; the exit code
    // would mean nothing in either case.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(Lire(Import({"10 2 100 ACIER DKT18 0.01", "20 1 101", "30 0 COIN"}, sortie)))
        << TexteErreur().toStdString();
    UA_Maillages::FigerElementsFinis();
    ASSERT_NE(Support(100), nullptr);
    // No exact count here, unlike the stored fixture, since the number of triangles depends on the
    // gmsh installed.
    EXPECT_GT(Support(100)->MSNbElFis, 0);
}

// The office layers against a real LibreOffice, one office for the whole program: the calculation
// note of the portal example from a template this test writes (bookmarks, a property, a Basic
// macro typing a marker), and the layer's operations on saved files. Every document is read back
// by a reader of its own: .odt and .docx with libzip (content.xml, meta.xml, docProps/custom.xml
// through QXmlStreamReader), .doc converted by a separate office run, .pdf by pdftotext.
#include "app/CaptureMessages.h"
#include "app/ULigneCommande.h"
#include "common/ProgrammeTest.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "results/UDocumentsBureau.h"
#include "results/UExportWord.h"
#include "results/bureau/UBureau.h"
#include "results/bureau/UOOoTools.h"
#include "results/bureau/UOOoWriter.h"
#include "results/bureau/UPropsPerso.h"
#include "results/bureau/UPropsPersoOOo.h"
#include "results/bureau/UWinWordOOo.h"
#include "study/UGlobAnalyse.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XViewSettingsSupplier.hpp>
#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The office every test shares, started on the first use and ended with the program.
std::shared_ptr<UOOoTools::TConnexion>& Office()
{
    static std::shared_ptr<UOOoTools::TConnexion> o;
    return o;
}

class TEnvironnementOffice : public ::testing::Environment
{
public:
    void TearDown() override { Office().reset(); }
};

[[maybe_unused]] const ::testing::Environment* const Environnement =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementOffice);

namespace uno = com::sun::star::uno;
namespace frame = com::sun::star::frame;

// ---------------------------------------------------------------------------
// Zip files.

QByteArray LireEntree(const QString& fichier, const char* nom)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(fichier).constData(), ZIP_RDONLY, &err);
    if (!z)
        return QByteArray();
    QByteArray r;
    if (zip_file_t* f = zip_fopen(z, nom, 0)) {
        char tampon[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, tampon, sizeof tampon)) > 0)
            r.append(tampon, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(z);
    return r;
}

bool EcrireZip(const QString& fichier, const QList<QPair<QByteArray, QByteArray>>& entrees)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(fichier).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [nom, texte] : entrees) {
        zip_source_t* s = zip_source_buffer(z, texte.constData(), zip_uint64_t(texte.size()), 0);
        const zip_int64_t i = zip_file_add(z, nom.constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            return false;
        // The media type first and stored, as the format requires.
        if (nom == "mimetype")
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

// ---------------------------------------------------------------------------
// What the saved documents hold.

struct TContenu
{
    // The text, paragraphs ended by '\n', each bookmark's start shown as [name] and its end as [/name].
    QString Texte;
    // The texts of the table cells, in the document's order.
    QStringList Cellules;
    // Each paragraph's text and its style's name.
    QList<QPair<QString, QString>> Paragraphes;
    // The names of the frames that hold a picture.
    QStringList Images;
};

TContenu LireContenuOdf(const QByteArray& xml)
{
    TContenu c;
    QXmlStreamReader r(xml);
    int dansCellule = 0;
    QString cellule;
    QString paragraphe;
    QString style;
    QString cadre;
    auto ajouter = [&](const QString& t) {
        c.Texte += t;
        paragraphe += t;
        if (dansCellule)
            cellule += t;
    };
    while (!r.atEnd()) {
        r.readNext();
        const QStringView n = r.name();
        if (r.isStartElement()) {
            if (n == u"table-cell") {
                ++dansCellule;
                cellule.clear();
            } else if (n == u"p" || n == u"h") {
                paragraphe.clear();
                style = r.attributes().value(QStringLiteral("text:style-name")).toString();
            } else if (n == u"frame") {
                cadre = r.attributes().value(QStringLiteral("draw:name")).toString();
            } else if (n == u"image") {
                c.Images << cadre;
            } else if (n == u"bookmark-start" || n == u"bookmark") {
                c.Texte += u'[' + r.attributes().value(QStringLiteral("text:name")).toString() + u']';
            } else if (n == u"bookmark-end") {
                c.Texte += QStringLiteral("[/") +
                           r.attributes().value(QStringLiteral("text:name")).toString() + u']';
            } else if (n == u"s") {
                const QStringView k = r.attributes().value(QStringLiteral("text:c"));
                ajouter(QString(k.isEmpty() ? 1 : k.toInt(), u' '));
            } else if (n == u"tab") {
                ajouter(QStringLiteral("\t"));
            }
        } else if (r.isEndElement()) {
            if (n == u"p" || n == u"h") {
                c.Texte += u'\n';
                c.Paragraphes << qMakePair(paragraphe, style);
            } else if (n == u"table-cell") {
                --dansCellule;
                c.Cellules << cellule.trimmed();
            }
        } else if (r.isCharacters() && !r.isWhitespace()) {
            ajouter(r.text().toString());
        } else if (r.isCharacters()) {
            ajouter(r.text().toString());
        }
    }
    return c;
}

// meta:user-defined of meta.xml, or the properties of docProps/custom.xml.
QMap<QString, QString> LireProprietes(const QByteArray& xml)
{
    QMap<QString, QString> p;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"user-defined") {
            const QString nom = r.attributes().value(QStringLiteral("meta:name")).toString();
            p[nom] = r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (r.name() == u"property") {
            const QString nom = r.attributes().value(QStringLiteral("name")).toString();
            p[nom] = r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return p;
}

// The text of a Word 2007 document's body, paragraphs ended by '\n'.
QString TexteDocx(const QByteArray& xml)
{
    QString t;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"t")
            t += r.readElementText();
        else if (r.isEndElement() && r.name() == u"p")
            t += u'\n';
    }
    return t;
}

QString ConvertirEnOdt(const QString& fichier, const QString& dossier)
{
    // A separate office, with a profile of its own, converts the file beside it.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") +
                 UOOoTools::Texte(UOOoTools::UrlFichier(dossier + "/conversion")),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("odt"), QStringLiteral("--outdir"), dossier + QStringLiteral("/odt"), fichier});
    if (!p.waitForFinished(120000))
        p.kill();
    return dossier + QStringLiteral("/odt/") + QFileInfo(fichier).completeBaseName() + QStringLiteral(".odt");
}

// ---------------------------------------------------------------------------
// The test's template.

constexpr char Ns[] = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
                      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

QByteArray Signet(const char* nom, const char* texte)
{
    return QByteArray("<text:bookmark-start text:name=\"") + nom + "\"/><text:s/>" + texte +
           " <text:bookmark-end text:name=\"" + nom + "\"/>";
}

// Bookmarks TITRE_CALCUL, CLIENT, indices, debutlistage and, in the first cell of a table of two
// by two, tableau; the property titre_calcul; the macro MavoParachever typing MARQUEUR-MACRO at
// the end of the text.
bool EcrireModele(const QString& fichier)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray contenu =
        xml + "<office:document-content " + Ns + " office:version=\"1.3\"><office:body><office:text>" +
        "<text:p>" + Signet("TITRE_CALCUL", "titre") + "</text:p>" +
        "<text:p>Client :" + Signet("CLIENT", "client") + "</text:p>" +
        "<text:p><text:bookmark text:name=\"indices\"/></text:p>" +
        "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell><text:p><text:bookmark text:name=\"tableau\"/></text:p>"
        "</table:table-cell><table:table-cell><text:p/></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell><text:p/></table:table-cell><table:table-cell><text:p/>"
        "</table:table-cell></table:table-row></table:table>" +
        "<text:p><text:bookmark text:name=\"debutlistage\"/></text:p>" +
        "<text:p>12<text:bookmark text:name=\"m1\"/>34</text:p><text:p>56<text:bookmark "
        "text:name=\"m2\"/>78</text:p>"
        "<text:p>fin du modèle</text:p>" +
        "</office:text></office:body></office:document-content>";
    const QByteArray meta =
        xml + "<office:document-meta " + Ns +
        " office:version=\"1.3\"><office:meta><meta:user-defined meta:name=\"titre_calcul\">"
        "ancien titre</meta:user-defined></office:meta></office:document-meta>";
    const QByteArray macro =
        "Sub MavoParachever\n\tThisComponent.Text.insertString(ThisComponent.Text.getEnd(), "
        "&quot;MARQUEUR-MACRO&quot;, False)\nEnd Sub\n";
    const QByteArray module =
        xml +
        "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"module.dtd\">\n"
        "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"Module1\" "
        "script:language=\"StarBasic\" script:moduleType=\"normal\">" +
        macro + "</script:module>\n";
    const QByteArray bibliotheques =
        xml + "<!DOCTYPE library:libraries PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
              "\"libraries.dtd\">\n<library:libraries xmlns:library=\"http://openoffice.org/2000/library\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><library:library library:name=\"Standard\" "
              "library:link=\"false\"/></library:libraries>\n";
    const QByteArray bibliotheque =
        xml +
        "<!DOCTYPE library:library PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
        "\"library.dtd\">\n"
        "<library:library xmlns:library=\"http://openoffice.org/2000/library\" library:name=\"Standard\" "
        "library:readonly=\"false\" library:passwordprotected=\"false\"><library:element "
        "library:name=\"Module1\"/></library:library>\n";
    const QByteArray type = "application/vnd.oasis.opendocument.text-template";
    QList<QPair<QByteArray, QByteArray>> parties = {
        {"content.xml", contenu},
        {"meta.xml", meta},
        {"Basic/script-lc.xml", bibliotheques},
        {"Basic/Standard/script-lb.xml", bibliotheque},
        {"Basic/Standard/Module1.xml", module},
    };
    QByteArray manifeste = xml +
                           "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                           "manifest:1.0\" manifest:version=\"1.3\"><manifest:file-entry "
                           "manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"" +
                           type + "\"/>";
    for (const auto& p : parties)
        manifeste +=
            "<manifest:file-entry manifest:full-path=\"" + p.first + "\" manifest:media-type=\"text/xml\"/>";
    manifeste += "</manifest:manifest>";
    parties.prepend({"mimetype", type});
    parties.append({"META-INF/manifest.xml", manifeste});
    if (!EcrireZip(fichier, parties))
        return false;
    // Modified at 03 h: the template's revision is "B".
    QFile f(fichier);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(3, 10)), QFileDevice::FileModificationTime);
}

QStringList Portique()
{
    QFile f(QStringLiteral(TRAMVIK_EXAMPLES_DIR "/portique.tvk"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// A picture of one pixel.
bool EcrireImage(const QString& fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::WriteOnly) &&
           f.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                                          "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")) > 0;
}

class BureauOffice : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        if (!UBureau::OfficeDisponible())
            GTEST_SKIP() << "no office installed";
        ASSERT_TRUE(Dossier.isValid());
        for (const char* d : {"config", "tmp", "autre"})
            ASSERT_TRUE(QDir(Dossier.path()).mkpath(QString::fromLatin1(d)));
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        // The connection waits for the office for real.
        KQZR::Utils::FixerProcDormir([](int ms) { QThread::msleep(ulong(ms)); });
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Dossier.filePath(QStringLiteral("config")));
        UGlobAnalyse::DossierTemporaireEtude = Dossier.filePath(QStringLiteral("tmp"));
        // One attempt for the program: a failed start fails every case at once.
        static bool essaye = false;
        if (!essaye) {
            essaye = true;
            Office() = UOOoTools::Connecter(Dossier.filePath(QStringLiteral("tmp")));
        }
        ASSERT_TRUE(Office()) << "the office did not start";
        Modele = Dossier.filePath(QStringLiteral("config/modele-AB1234.ott"));
        ASSERT_TRUE(EcrireModele(Modele));
        UBureau::Installer();
    }
    void TearDown() override
    {
        KQZR::Utils::FixerProcDormir({});
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    QTemporaryDir Dossier;
    QString Modele;
};

} // namespace

TEST_F(BureauOffice, ThePortalNoteFromATrustedTemplate)
{
    const QString etude = Dossier.filePath(QStringLiteral("portique.tvk"));
    {
        QFile f(etude);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Portique().join(u'\n').toUtf8());
    }
    QStringList questions;
    UWinWord::DocumentsMontres().clear();
    int exports = 0;
    ULigneCommande::ListerResultatsPage = [&](TNavigateurHtml&) {
        // The batch streams its page to a file: the note is made from a page held in memory, as
        // the listings window's.
        TNavigateurHtml page;
        TListeur& listeur = UListeurXQ::Courant();
        listeur.DefinirWB(&page, true, false);
        ULigneCommande::ListerResultatsLot(page);
        listeur.WBdefaut();
        UGlobAnalyse::CheminModeleWord = Modele;
        UGlobAnalyse::DossierEtude = Dossier.path();
        UGlobAnalyse::DossierTemporaireEtude = Dossier.filePath(QStringLiteral("tmp"));
        UGlobAnalyse::IndicesEtude = QStringLiteral("A 17/12/2026 création\r\n");
        UGlobAnalyse::ProprietesDefinies = QStringLiteral("CLIENT=Ville de Tramvik\r\n");
        UExportWord::PrintButtonClick(&page);
        // The same note again, answered No: an indexed one (the batch has its own handler).
        auto ancien = KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
            questions << m.Texte;
            return m.Boutons & KQZR::Utils::bmNon ? int(KQZR::Utils::mrNon)
                                                  : KQZR::Utils::ReponseParDefaut(m);
        });
        UExportWord::PrintButtonClick(&page);
        KQZR::Utils::FixerProcMessage(ancien);
        exports = 2;
    };
    ULigneCommande::TSorties s;
    QStringList erreurs;
    s.Sortie = [](const QString&) {};
    s.Erreur = [&](const QString& l) { erreurs << l; };
    const int code = ULigneCommande::Executer({"Tramvik61", "-b", etude}, s);
    ULigneCommande::ListerResultatsPage = ULigneCommande::ListerResultatsLot;
    EXPECT_EQ(code, ULigneCommande::SortieResolu) << erreurs.join('\n').toStdString();
    ASSERT_EQ(exports, 2);
    const QString note = Dossier.filePath(QStringLiteral("portique.doc"));
    ASSERT_TRUE(QFileInfo::exists(note)) << questions.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(Dossier.filePath(QStringLiteral("portique-1.doc"))))
        << questions.join(u'\n').toStdString() << QDir(Dossier.path()).entryList().join(u' ').toStdString();
    EXPECT_EQ(UWinWord::DocumentsMontres().size(), 2);

    const QString odt = ConvertirEnOdt(note, Dossier.path());
    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    ASSERT_FALSE(c.Texte.isEmpty()) << odt.toStdString();
    // The bookmarks' texts less their first and last character replaced.
    EXPECT_TRUE(
        c.Texte.contains(QStringLiteral("[TITRE_CALCUL] Portique encastré sous charges verticale et latérale "
                                        "[/TITRE_CALCUL]")))
        << c.Texte.toStdString();
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("Client :[CLIENT] Ville de Tramvik [/CLIENT]")))
        << c.Texte.toStdString();
    // The index line at its bookmark, its paragraph ended.
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("[indices]A 17/12/2026 création\n")))
        << c.Texte.toStdString();
    // The page after debutlistage, its reactions in table cells: by statics, case 1 (1000 daN/m
    // over 6 m) gives each foot 3000 daN up, case 2 (50000 daN at the top) each foot -25000 daN
    // by symmetry.
    ASSERT_GE(c.Texte.indexOf(QStringLiteral("[debutlistage]")), 0);
    // (The point bookmark ends up after what is inserted at it.)
    const qsizetype reactions = c.Texte.indexOf(QStringLiteral("Réactions d'appui"));
    EXPECT_GT(reactions, c.Texte.indexOf(QStringLiteral("[tableau]")));
    EXPECT_LT(reactions, c.Texte.indexOf(QStringLiteral("fin du modèle")));
    // The reactions' row of node 1 under case 1: node, case, label, FX, FY, FZ.
    qsizetype r = -1;
    for (qsizetype i = 2; i < c.Cellules.size() && r < 0; ++i)
        if (c.Cellules[i] == QStringLiteral("charge verticale sur la traverse") &&
            c.Cellules[i - 2] == u"1" && c.Cellules[i - 1] == u"1")
            r = i;
    ASSERT_GE(r, 0) << c.Cellules.join('|').toStdString();
    ASSERT_GT(c.Cellules.size(), r + 4);
    EXPECT_EQ(c.Cellules[r + 3], QStringLiteral("3000")) << c.Cellules.mid(r - 3, 12).join('|').toStdString();
    EXPECT_TRUE(c.Cellules.contains(QStringLiteral("-25000")));
    // The template's macro ran.
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("MARQUEUR-MACRO")));

    const QMap<QString, QString> p = LireProprietes(LireEntree(odt, "meta.xml"));
    EXPECT_EQ(p.value(QStringLiteral("AUTOCode_enr")), QStringLiteral("AB1234-B"))
        << p.keys().join(' ').toStdString();
    EXPECT_EQ(p.value(QStringLiteral("CLIENT")), QStringLiteral("Ville de Tramvik"));
    // The template's titre_calcul took the title: names match without regard to case.
    EXPECT_EQ(p.value(QStringLiteral("titre_calcul")),
              QStringLiteral("Portique encastré sous charges verticale et latérale"));
    EXPECT_FALSE(p.contains(QStringLiteral("TITRE_CALCUL")));
}

TEST_F(BureauOffice, TheLayerOnSavedFiles)
{
    UWinWord::TWinWord w;
    TCaptureMessages m;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    EXPECT_TRUE(w.ExisteSignet_(QStringLiteral("CLIENT")));
    EXPECT_FALSE(w.GotoSignet_(QStringLiteral("absent"), true));
    EXPECT_EQ(m.Textes, QStringList{QStringLiteral("absent : signet introuvable")});
    // Two lines, a and b separated by a TAB, then c: three successive cells.
    ASSERT_TRUE(w.GotoSignet_(QStringLiteral("tableau"), false));
    w.EnvoyerLignesTbl(QStringLiteral("a\tb\r\nc"));
    w.MAJSignet(QStringLiteral("CLIENT"), QStringLiteral("Ville"), false);
    // A line with a style, then a picture of 40 by 30 mm.
    const QString image = Dossier.filePath(QStringLiteral("point.png"));
    ASSERT_TRUE(EcrireImage(image));
    ASSERT_TRUE(w.GotoSignet_(QStringLiteral("debutlistage"), false));
    w.ImpLig(QStringLiteral("Titre de partie"), QStringLiteral("Heading 1"), true);
    w.TypeText_(QStringLiteral("suite"));
    w.AddPicture(image, 40, 30);
    w.EcrirePropPersoDoc(QStringLiteral("VIDE"), QString());
    w.EcrirePropsPersoTexte(QStringLiteral("LOT=1\r\nLOT=2\r\nSANS"));
    const QString odt = Dossier.filePath(QStringLiteral("sortie.odt"));
    const QString docx = Dossier.filePath(QStringLiteral("sortie.docx"));
    const QString pdf = Dossier.filePath(QStringLiteral("sortie.PDF"));
    for (const QString& f : {odt, docx, pdf})
        w.SaveAs(f);

    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    EXPECT_EQ(c.Cellules.mid(0, 4), (QStringList{"a", "b", "c", ""})) << c.Cellules.join('|').toStdString();
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("[CLIENT] Ville [/CLIENT]")));
    EXPECT_TRUE(
        c.Paragraphes.contains(qMakePair(QStringLiteral("Titre de partie"), QStringLiteral("Heading_20_1"))))
        << c.Texte.toStdString();
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("Titre de partie\nsuite"))) << c.Texte.toStdString();
    EXPECT_EQ(c.Images.size(), 1);
    EXPECT_FALSE(LireEntree(odt, "content.xml").contains("svg:width=\"0")) << "the picture has its size";
    const QMap<QString, QString> p = LireProprietes(LireEntree(odt, "meta.xml"));
    // A new property with an empty value holds one blank; a name given twice keeps the last value.
    EXPECT_EQ(p.value(QStringLiteral("VIDE")), QStringLiteral(" "));
    EXPECT_EQ(p.value(QStringLiteral("LOT")), QStringLiteral("2"));
    EXPECT_EQ(p.value(QStringLiteral("SANS")), QStringLiteral(" "));
    EXPECT_EQ(p.value(QStringLiteral("AUTOCode_enr")), QStringLiteral("AB1234-B"));

    // A Word 2007 document: its body and custom properties.
    EXPECT_TRUE(TexteDocx(LireEntree(docx, "word/document.xml")).contains(QStringLiteral(" Ville ")));
    EXPECT_EQ(LireProprietes(LireEntree(docx, "docProps/custom.xml")).value(QStringLiteral("LOT")),
              QStringLiteral("2"));

    // A name ending ".PDF" writes a PDF.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess t;
        t.start(pdftotext, {pdf, QStringLiteral("-")});
        ASSERT_TRUE(t.waitForFinished(60000));
        const QString texte = QString::fromUtf8(t.readAllStandardOutput());
        EXPECT_TRUE(texte.contains(QStringLiteral("Client : Ville"))) << texte.toStdString();
    }
}

TEST_F(BureauOffice, AnUntrustedTemplateRunsNoMacroAndADocOpensReadOnly)
{
    const QString autre = Dossier.filePath(QStringLiteral("autre/modele-AB1234.ott"));
    ASSERT_TRUE(QFile::copy(Modele, autre));
    const QString sortie = Dossier.filePath(QStringLiteral("sans-macro.odt"));
    const QString doc = Dossier.filePath(QStringLiteral("note.doc"));
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), autre));
        EXPECT_FALSE(KQZR::Utils::MessagesEnregistres().empty());
        w.RunMacro_(QStringLiteral("MavoParachever"));
        w.SaveAs(sortie);
        w.SaveAs(doc);
    }
    EXPECT_FALSE(
        LireContenuOdf(LireEntree(sortie, "content.xml")).Texte.contains(QStringLiteral("MARQUEUR")));
    // In the trusted folder, the same macro by name.
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        w.RunMacro_(QStringLiteral("mavoparachever"));
        w.RunMacro_(QStringLiteral("MacroAbsente"));
        w.SaveAs(sortie);
    }
    EXPECT_TRUE(
        LireContenuOdf(LireEntree(sortie, "content.xml")).Texte.contains(QStringLiteral("MARQUEUR-MACRO")));
    // A Word template (".dot") opens as a template even with a document left open, which it closes:
    // its bookmarks and AUTOCode_enr, and its macros off (a Word macro does not run).
    const QString dot = Dossier.filePath(QStringLiteral("config/modele-CD5678.dot"));
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        w.SaveAs(dot);
        w.NouveauDoc();
        EXPECT_EQ(w.NbDocs_(), 2);
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), dot));
        EXPECT_EQ(w.NbDocs_(), 1);
        EXPECT_TRUE(w.ExisteSignet_(QStringLiteral("CLIENT")));
        w.RunMacro_(QStringLiteral("MavoParachever"));
        w.SaveAs(sortie);
    }
    EXPECT_FALSE(
        LireContenuOdf(LireEntree(sortie, "content.xml")).Texte.contains(QStringLiteral("MARQUEUR")));
    EXPECT_TRUE(LireProprietes(LireEntree(sortie, "meta.xml"))
                    .value(QStringLiteral("AUTOCode_enr"))
                    .startsWith(u"CD5678-"));
    // A ".doc" opens as it is, read-only, and gets no property.
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), doc));
        EXPECT_TRUE(w.ExisteSignet_(QStringLiteral("CLIENT")));
        EXPECT_EQ(w.NbDocs_(), 1);
        EXPECT_TRUE(UOOoTools::AppelUno([&] {
            return uno::Reference<frame::XStorable>(w.Document(), uno::UNO_QUERY_THROW)->isReadonly();
        }));
    }
    // The kit's messages.
    try {
        UOOoTools::ProprietesValeurs({uno::Any(rtl::OUString("Hidden"))});
        ADD_FAILURE();
    } catch (const UOOoTools::EOOoErreur& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nombre d'arguments incorrect"));
    }
    try {
        Office()->CreerService(QStringLiteral("com.sun.star.Inexistant"));
        ADD_FAILURE();
    } catch (const UOOoTools::EOOoErreur& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de créer le service : com.sun.star.Inexistant"));
    }
    // A missing template starts nothing and gives false.
    UWinWord::TWinWord w;
    EXPECT_FALSE(
        w.ChargerFondDePage(QStringLiteral("Tramvik"), Dossier.filePath(QStringLiteral("absent.ott"))));
}

TEST(UrlFichierWriter, PathsBecomeFileUrls)
{
    const struct
    {
        const char* chemin;
        const char* url;
    } cas[] = {
        {"C:\\a\\b.odt", "file:///C:/a/b.odt"},
        {"/tmp/a b/é.odt", "file:///tmp/a%20b/%C3%A9.odt"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(UOOoWriter::UrlFichier(QString::fromUtf8(c.chemin)), QString::fromUtf8(c.url)) << c.chemin;
}

TEST_F(BureauOffice, TheWriterLayer)
{
    const QString image = Dossier.filePath(QStringLiteral("point.png"));
    ASSERT_TRUE(EcrireImage(image));
    const QString odt = Dossier.filePath(QStringLiteral("writer.odt"));
    const QString pdf = Dossier.filePath(QStringLiteral("writer.pdf"));
    {
        UOOoWriter::TOOoWriter w;
        ASSERT_TRUE(w.OpenDocument(Modele));
        EXPECT_TRUE(w.ExisteSignet(QStringLiteral("m1")));
        TCaptureMessages m;
        EXPECT_FALSE(w.GotoSignet(QStringLiteral("absent"), 0, true));
        EXPECT_EQ(m.Textes, QStringList{QStringLiteral("absent : signet introuvable")});
        // Two characters to the left of the bookmark, and on it.
        ASSERT_TRUE(w.GotoSignet(QStringLiteral("m1"), -2, false));
        w.TypeText(QStringLiteral("<"));
        w.MAJSignet(QStringLiteral("m2"), QStringLiteral("|"), false);
        ASSERT_TRUE(w.GotoSignet(QStringLiteral("debutlistage"), 0, false));
        w.InsererTextePara(QStringLiteral("Courbe"), QStringLiteral("Heading 1"));
        w.InsererImage(image, QStringLiteral("courbe1"), 40, 30, 10, -1);
        w.SautPage();
        w.EcrirePropriete(QStringLiteral("titre_calcul"), QStringLiteral("nouveau"));
        w.EcrirePropriete(QStringLiteral("INCONNU"), QStringLiteral("x"));
        // An empty name saves nothing and keeps the path.
        w.SaveDocumentAs(QString());
        EXPECT_EQ(w.CheminDocument(), Modele);
        w.SaveDocumentAs(odt);
        EXPECT_EQ(w.CheminDocument(), odt);
        w.SaveToPDF(pdf);
        w.CloseDocument();
        EXPECT_FALSE(w.DocumentOuvert());
        // Without a document, saving and closing do nothing.
        w.SaveDocument();
        w.SaveToPDF(Dossier.filePath(QStringLiteral("rien.pdf")));
        w.CloseDocument();
    }
    EXPECT_FALSE(QFileInfo::exists(Dossier.filePath(QStringLiteral("rien.pdf"))));
    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("<12[m1]34\n56[m2]|78\n"))) << c.Texte.toStdString();
    EXPECT_TRUE(c.Paragraphes.contains(qMakePair(QStringLiteral("Courbe"), QStringLiteral("Heading_20_1"))));
    EXPECT_EQ(c.Images, QStringList{QStringLiteral("courbe1")});
    const QMap<QString, QString> p = LireProprietes(LireEntree(odt, "meta.xml"));
    EXPECT_EQ(p.value(QStringLiteral("titre_calcul")), QStringLiteral("nouveau"));
    EXPECT_FALSE(p.contains(QStringLiteral("INCONNU")));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

// An office that never answers: the connection gives up once its 30 s of waits are spent (the
// waits are counted, not slept here), kills the process it started, and says so.
TEST(ConnexionOffice, AHungOfficeEndsAtTheBoundsAndIsKilled)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString script = d.filePath(QStringLiteral("office-muet.sh"));
    const QString pid = d.filePath(QStringLiteral("pid"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pid) + "'\nexec sleep 600\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    int attendu = 0;
    auto dormir = KQZR::Utils::FixerProcDormir([&](int ms) {
        // The first wait lets the script write its id (the office has started by then).
        if (attendu == 0) {
            QElapsedTimer h;
            h.start();
            while (QFileInfo(pid).size() == 0 && h.elapsed() < 10000)
                QThread::yieldCurrentThread();
        }
        attendu += ms;
    });
    UOOoTools::FixerProgrammeOffice(script);
    try {
        UOOoTools::TConnexion c(d.path());
        ADD_FAILURE() << "connected";
    } catch (const UOOoTools::EOOoErreur& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Connexion OpenOffice impossible"));
    }
    UOOoTools::FixerProgrammeOffice(QString());
    KQZR::Utils::FixerProcDormir(dormir);
    EXPECT_EQ(attendu, 30000);
    QFile f(pid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray id = f.readAll().trimmed();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(id)))
        << "the office still runs";
    // A program that is not there fails the same way.
    UOOoTools::FixerProgrammeOffice(d.filePath(QStringLiteral("absent")));
    EXPECT_THROW(UOOoTools::TConnexion(d.path()), UOOoTools::EOOoErreur);
    UOOoTools::FixerProgrammeOffice(QString());
}

TEST_F(BureauOffice, SelectionOperationsAndThePropertiesSeam)
{
    const QString odt = Dossier.filePath(QStringLiteral("selection.odt"));
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        // The first two characters of the text (the blank that opens the title and its "t").
        w.SetRange_(0, 2);
        w.TypeText_(QStringLiteral("X"));
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("m2"), false));
        w.SelectionEndKey_(5, true);
        w.TypeText_(QStringLiteral("fin"));
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("m1"), false));
        w.InsertSymbol(0x3B1, true, 0);
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("CLIENT"), false));
        w.SelectionMoveStart_(1);
        w.TypeText_(QStringLiteral("Y"));
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("tableau"), false));
        w.InsertRows_(1);
        // The new first row: its two cells merged into one, after the range counted.
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("tableau"), false));
        w.WRight(-2);
        w.MoveRight_(12, 1, true);
        EXPECT_EQ(w.ColumnsCount_(), 2);
        w.MergeCells_();
        EXPECT_EQ(w.ColumnsCount_(), 1);
        w.TypeText_(QStringLiteral("fusion"));
        // Through the core's seam, to the layer alive; a spreadsheet target writes nothing here.
        UDocumentsBureau::EcrirePropsPersoTexte(QStringLiteral("PAR_LE_NOYAU=1"), 1);
        UDocumentsBureau::EcrirePropsPersoTexte(QStringLiteral("CLASSEUR=1"), 2);
        w.SaveAs(odt);
    }
    EXPECT_THROW(UDocumentsBureau::EcrirePropsPersoTexte(QStringLiteral("A=1"), 1), UOOoTools::EOOoErreur);
    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    QStringList paragraphes;
    for (const auto& p : c.Paragraphes)
        paragraphes << p.first;
    EXPECT_EQ(paragraphes.value(0), QStringLiteral("Xitre ")) << paragraphes.join('|').toStdString();
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("56fin"))) << paragraphes.join('|').toStdString();
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("12α34"))) << paragraphes.join('|').toStdString();
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("Client : Y"))) << paragraphes.join('|').toStdString();
    // A row of two cells above the first, merged into one.
    EXPECT_EQ(c.Cellules.mid(0, 5), (QStringList{"fusion", "", "", "", ""}))
        << c.Cellules.join('|').toStdString();
    EXPECT_EQ(c.Cellules.size(), 5);
    const QMap<QString, QString> p = LireProprietes(LireEntree(odt, "meta.xml"));
    EXPECT_EQ(p.value(QStringLiteral("PAR_LE_NOYAU")), QStringLiteral("1"));
    EXPECT_FALSE(p.contains(QStringLiteral("CLASSEUR")));
}

namespace {

// The string variables set in content.xml, in the document's order: name and value.
QList<QPair<QString, QString>> VariablesDefinies(const QByteArray& xml)
{
    QList<QPair<QString, QString>> v;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"variable-set")
            v << qMakePair(r.attributes().value(QStringLiteral("text:name")).toString(),
                           r.attributes().value(QStringLiteral("office:string-value")).toString());
    }
    return v;
}

} // namespace

TEST_F(BureauOffice, TheFields)
{
    const QString avec = Dossier.filePath(QStringLiteral("champs.odt"));
    const QString sansSet = Dossier.filePath(QStringLiteral("champs-sans-set.odt"));
    const QString sans = Dossier.filePath(QStringLiteral("sans-champs.odt"));
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    EXPECT_FALSE(w.ExisteChamp(6));
    // At the text's start, then at a bookmark, then the same name again.
    w.AffecterSignet(QStringLiteral("LOT"), QStringLiteral("lot \"A\""));
    ASSERT_TRUE(w.GotoSignet_(QStringLiteral("m1"), false));
    w.FieldsAddSet_(QStringLiteral("ZONE"), QStringLiteral("2"));
    w.FieldsAddSet_(QStringLiteral("LOT"), QStringLiteral("B"));
    // A page number, put in by the office itself.
    ASSERT_TRUE(w.GotoSignet_(QStringLiteral("m2"), false));
    UOOoTools::AppelUno([&] {
        uno::Reference<com::sun::star::lang::XMultiServiceFactory> f(w.Document(), uno::UNO_QUERY_THROW);
        uno::Reference<com::sun::star::text::XTextContent> page(
            f->createInstance(rtl::OUString("com.sun.star.text.textfield.PageNumber")), uno::UNO_QUERY_THROW);
        uno::Reference<com::sun::star::text::XTextDocument> t(w.Document(), uno::UNO_QUERY_THROW);
        uno::Reference<com::sun::star::text::XBookmarksSupplier> s(w.Document(), uno::UNO_QUERY_THROW);
        uno::Reference<com::sun::star::text::XTextContent> m2(
            s->getBookmarks()->getByName(rtl::OUString("m2")), uno::UNO_QUERY_THROW);
        t->getText()->insertTextContent(m2->getAnchor(), page, false);
    });
    const struct
    {
        qint32 type;
        bool existe;
    } types[] = {{6, true}, {33, true}, {26, false}, {12, false}, {-1, false}};
    for (const auto& t : types)
        EXPECT_EQ(w.ExisteChamp(t.type), t.existe) << t.type;
    w.SaveAs(avec);
    w.SupprimerChampsDefinir();
    EXPECT_FALSE(w.ExisteChamp(6));
    EXPECT_TRUE(w.ExisteChamp(33));
    w.SaveAs(sansSet);
    w.FieldsDelete();
    EXPECT_FALSE(w.ExisteChamp(33));
    w.SaveAs(sans);

    const QByteArray xml = LireEntree(avec, "content.xml");
    EXPECT_EQ(VariablesDefinies(xml),
              (QList<QPair<QString, QString>>{{"LOT", "lot \"A\""}, {"ZONE", "2"}, {"LOT", "B"}}))
        << xml.toStdString();
    // The first at the text's start; the fields show nothing.
    const TContenu c = LireContenuOdf(xml);
    EXPECT_TRUE(c.Texte.startsWith(QStringLiteral("[TITRE_CALCUL] titre"))) << c.Texte.toStdString();
    EXPECT_LT(xml.indexOf("text:variable-set"), xml.indexOf("Client :"));
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("12[m1]34"))) << c.Texte.toStdString();
    EXPECT_TRUE(c.Texte.contains(QStringLiteral("56[m2]78")));
    EXPECT_TRUE(xml.contains("<text:bookmark text:name=\"m2\"/><text:page-number"));
    const QByteArray xmlSansSet = LireEntree(sansSet, "content.xml");
    EXPECT_TRUE(VariablesDefinies(xmlSansSet).isEmpty());
    EXPECT_TRUE(xmlSansSet.contains("text:page-number"));
    // A deleted field keeps the bookmarks beside it.
    EXPECT_TRUE(LireContenuOdf(xmlSansSet).Texte.contains(QStringLiteral("12[m1]34")));
    const QByteArray xmlSans = LireEntree(sans, "content.xml");
    EXPECT_FALSE(xmlSans.contains("text:page-number"));
    EXPECT_TRUE(LireContenuOdf(xmlSans).Texte.contains(QStringLiteral("56[m2]78"))) << xmlSans.toStdString();
    EXPECT_EQ(w.NbSignets_(), 7);
}

TEST_F(BureauOffice, InformationAndGoto)
{
    const QString odt = Dossier.filePath(QStringLiteral("pages.odt"));
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        EXPECT_EQ(w.Information_(4), 1);
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("debutlistage"), false));
        w.SauterPage();
        EXPECT_EQ(w.Information_(4), 2);
        EXPECT_EQ(w.Information_(3), 2);
        // Out of a table: false and no row or column.
        const struct
        {
            qint32 quoi;
            qint32 dehors;
            qint32 dedans;
        } cas[] = {{12, 0, -1}, {13, -1, 1}, {14, -1, 1}, {16, -1, 1}, {17, -1, 1}, {15, -1, 2}, {18, -1, 2}};
        for (const auto& c : cas)
            EXPECT_EQ(w.Information_(c.quoi), c.dehors) << c.quoi;
        ASSERT_TRUE(w.GotoSignet_(QStringLiteral("tableau"), false));
        for (const auto& c : cas)
            EXPECT_EQ(w.Information_(c.quoi), c.dedans) << c.quoi;
        EXPECT_EQ(w.Information_(1), 1);
        // From the second cell two on, B1 to B2: rows 1 to 2, column 2.
        w.MoveRight_(12, 1, false);
        w.MoveRight_(12, 2, true);
        EXPECT_EQ(w.Information_(13), 1);
        EXPECT_EQ(w.Information_(14), 2);
        EXPECT_EQ(w.Information_(16), 2);
        EXPECT_EQ(w.Information_(17), 2);
        EXPECT_THROW(w.Information_(99), UOOoTools::EOOoErreur);
        // The second page, then one back from it, then the first table's first cell.
        w.Goto_(1, 1, 2);
        EXPECT_EQ(w.Information_(3), 2);
        w.TypeText_(QStringLiteral("P2:"));
        w.Goto_(1, 3, 1);
        EXPECT_EQ(w.Information_(3), 1);
        w.TypeText_(QStringLiteral("P1:"));
        w.Goto_(1, -1, 0);
        EXPECT_EQ(w.Information_(3), 2);
        w.Goto_(2, 1, 1);
        EXPECT_EQ(w.Information_(12), -1);
        w.TypeText_(QStringLiteral("T1"));
        EXPECT_THROW(w.Goto_(5, 1, 1), UOOoTools::EOOoErreur);
        w.SaveAs(odt);
    }
    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    QStringList paragraphes;
    for (const auto& p : c.Paragraphes)
        paragraphes << p.first;
    EXPECT_TRUE(paragraphes.value(0).startsWith(QStringLiteral("P1:")))
        << paragraphes.join('|').toStdString();
    EXPECT_EQ(c.Cellules.value(0), QStringLiteral("T1"));
    // The page break's new paragraph opens the second page, before the template's next one.
    const qsizetype p2 = paragraphes.indexOf(QStringLiteral("P2:"));
    ASSERT_GT(p2, 0) << paragraphes.join('|').toStdString();
    EXPECT_EQ(paragraphes.value(p2 + 1), QStringLiteral("1234"));
}

TEST_F(BureauOffice, PasteAndPrintAndQuit)
{
    using namespace KQZR::Utils;
    const QString odt = Dossier.filePath(QStringLiteral("colle.odt"));
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    // The clipboard's richest format wins; each paste replaces its bookmark's text.
    const struct
    {
        const char* signet;
        QString format;
        QByteArray donnees;
    } cas[] = {
        {"TITRE_CALCUL", FormatPressePapiers(QStringLiteral("Rich Text Format")),
         "{\\rtf1\\ansi colle RTF\\par}"},
        {"CLIENT", FormatPressePapiersHtml(),
         KQZR::HtmlUtils::TexteHtmlPressePapiers(QStringLiteral("<p>colle HTML</p>"), QString(), QString())},
        {"m1", QStringLiteral("text/plain"), "colle texte"},
    };
    for (const auto& c : cas) {
        EcrirePressePapiers(c.format, c.donnees, true);
        ASSERT_TRUE(w.GotoSignet_(QString::fromLatin1(c.signet), false));
        w.ReduireSelectionSignet();
        w.SelectionPaste_();
    }
    // An empty clipboard pastes nothing.
    EcrirePressePapiers(QStringLiteral("text/plain"), QByteArray(), true);
    ASSERT_TRUE(w.GotoSignet_(QStringLiteral("m2"), false));
    w.SelectionPaste_();
    w.SaveAs(odt);
    const TContenu c = LireContenuOdf(LireEntree(odt, "content.xml"));
    QStringList paragraphes;
    for (const auto& p : c.Paragraphes)
        paragraphes << p.first;
    EXPECT_TRUE(paragraphes.join(u'|').contains(QStringLiteral("colle RTF")))
        << paragraphes.join('|').toStdString();
    EXPECT_FALSE(paragraphes.join(u'|').contains(QStringLiteral("titre")))
        << paragraphes.join('|').toStdString();
    EXPECT_TRUE(paragraphes.join(u'|').contains(QStringLiteral("colle HTML")))
        << paragraphes.join('|').toStdString();
    EXPECT_FALSE(paragraphes.join(u'|').contains(QStringLiteral("client")));
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("12colle texte34")))
        << paragraphes.join('|').toStdString();
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("5678")));

    // Printing without a printer may fail; with the flag the document is closed all the same and
    // the office let go (the test's own holder keeps it running).
    try {
        w.PrintAndQuit(true);
    } catch (const UOOoTools::EOOoErreur&) {
    }
    EXPECT_FALSE(w.Document().is());
    EXPECT_EQ(w.NbDocs_(), 0);
    EXPECT_TRUE(Office()->Repond());
}

TEST_F(BureauOffice, TheSpeedOptions)
{
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    auto lire = [&](const char* nom) {
        return UOOoTools::AppelUno([&] {
            uno::Reference<com::sun::star::beans::XPropertySet> l(
                Office()->CreerService(QStringLiteral("com.sun.star.linguistic2.LinguProperties")),
                uno::UNO_QUERY_THROW);
            bool b = false;
            l->getPropertyValue(rtl::OUString::createFromAscii(nom)) >>= b;
            return b;
        });
    };
    auto etat = [&] {
        return UOOoTools::AppelUno([&] {
            uno::Reference<frame::XModel> m(w.Document(), uno::UNO_QUERY_THROW);
            uno::Reference<com::sun::star::view::XViewSettingsSupplier> v(m->getCurrentController(),
                                                                          uno::UNO_QUERY_THROW);
            bool images = false;
            v->getViewSettings()->getPropertyValue(rtl::OUString("ShowGraphics")) >>= images;
            return std::make_pair(bool(m->hasControllersLocked()), images);
        });
    };
    for (const bool oui : {false, true}) {
        w.DefOptionsAccel(oui, oui, oui, !oui);
        EXPECT_EQ(lire("IsSpellAuto"), oui);
        // (The grammar flag does not read back without a grammar checker installed.)
        EXPECT_EQ(etat(), std::make_pair(!oui, oui));
    }
}

// Target 2: the office's spreadsheet, through the three routines and through the text layer's seam.
TEST_F(BureauOffice, TheSpreadsheetsProperties)
{
    const QString ods = Dossier.filePath(QStringLiteral("classeur.ods"));
    const QString odt = Dossier.filePath(QStringLiteral("texte.odt"));
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    uno::Reference<com::sun::star::lang::XComponent> classeur = UOOoTools::AppelUno([&] {
        return Office()->Desktop->loadComponentFromURL(
            rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
            UOOoTools::ProprietesValeurs({uno::Any(rtl::OUString("Hidden")), uno::Any(true)}));
    });
    ASSERT_TRUE(classeur.is());
    {
        UPropsPersoOOo::TServeurOffice s(*Office());
        UPropsPerso::EcrirePropPersoDoc(QStringLiteral("Lot"), QStringLiteral("1"), s,
                                        UPropsPerso::CibleClasseur);
        // Found again without regard to case.
        UPropsPerso::EcrirePropPersoDoc(QStringLiteral("LOT"), QStringLiteral("2"), s,
                                        UPropsPerso::CibleClasseur);
        const QStringList liste = {QStringLiteral("VIDE"), QStringLiteral("ZONE=nord=est")};
        UPropsPerso::EcrirePropsPersoDoc(&liste, s, UPropsPerso::CibleClasseur);
    }
    w.EcrirePropsPersoCible(QStringLiteral("PAR_LE_TEXTE=3"), UPropsPerso::CibleClasseur);
    w.EcrirePropsPersoCible(QStringLiteral("DANS_LE_TEXTE=4"), UPropsPerso::CibleTexte);
    UOOoTools::AppelUno([&] {
        uno::Reference<frame::XStorable>(classeur, uno::UNO_QUERY_THROW)
            ->storeToURL(UOOoTools::UrlFichier(ods),
                         UOOoTools::ProprietesValeurs(
                             {uno::Any(rtl::OUString("FilterName")), uno::Any(rtl::OUString("calc8"))}));
        uno::Reference<com::sun::star::util::XCloseable>(classeur, uno::UNO_QUERY_THROW)->close(true);
    });
    w.SaveAs(odt);
    EXPECT_EQ(LireEntree(ods, "mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    const QMap<QString, QString> p = LireProprietes(LireEntree(ods, "meta.xml"));
    const QMap<QString, QString> attendu = {
        {"Lot", "2"}, {"VIDE", " "}, {"ZONE", "nord=est"}, {"PAR_LE_TEXTE", "3"}};
    EXPECT_EQ(p, attendu) << p.keys().join(' ').toStdString();
    const QMap<QString, QString> t = LireProprietes(LireEntree(odt, "meta.xml"));
    EXPECT_EQ(t.value(QStringLiteral("DANS_LE_TEXTE")), QStringLiteral("4"));
    EXPECT_FALSE(t.contains(QStringLiteral("PAR_LE_TEXTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("Lot")));
}

namespace {

// A main document of a mail merge, "Lettre à «NOM» de «Ville».«ABSENT»" then "fin de lettre": an
// office template with the office's database fields, or a Word 2007 document with MERGEFIELDs.
bool EcrireDocumentPrincipal(const QString& fichier)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (fichier.endsWith(QStringLiteral(".docx"))) {
        auto champ = [](const char* nom) {
            return QByteArray("<w:fldSimple w:instr=\" MERGEFIELD ") + nom +
                   " \\* MERGEFORMAT \"><w:r><w:t>«" + nom + "»</w:t></w:r></w:fldSimple>";
        };
        auto texte = [](const char* t) {
            return QByteArray("<w:r><w:t xml:space=\"preserve\">") + t + "</w:t></w:r>";
        };
        const QByteArray document =
            xml +
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
            "<w:p>" + texte("Lettre à ") + champ("NOM") + texte(" de ") + champ("Ville") + texte(".") +
            champ("ABSENT") + "</w:p><w:p>" + texte("fin de lettre") + "</w:p></w:body></w:document>";
        const QByteArray types =
            xml +
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
            "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
            "PartName=\"/word/document.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
        const QByteArray liens =
            xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
        return EcrireZip(
            fichier,
            {{"[Content_Types].xml", types}, {"_rels/.rels", liens}, {"word/document.xml", document}});
    }
    auto champ = [](const char* nom) {
        return QByteArray("<text:database-display text:table-name=\"fusion\" text:table-type=\"table\" "
                          "text:database-name=\"fusion\" text:column-name=\"") +
               nom + "\">&lt;" + nom + "&gt;</text:database-display>";
    };
    const QByteArray contenu = xml + "<office:document-content " + Ns +
                               " office:version=\"1.3\"><office:body><office:text><text:p>Lettre à " +
                               champ("NOM") + " de " + champ("Ville") + "." + champ("ABSENT") +
                               "</text:p><text:p>fin de lettre</text:p></office:text></office:body>"
                               "</office:document-content>";
    const QByteArray type = "application/vnd.oasis.opendocument.text-template";
    const QByteArray manifeste =
        xml +
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"" +
        type +
        "\"/><manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return EcrireZip(fichier,
                     {{"mimetype", type}, {"content.xml", contenu}, {"META-INF/manifest.xml", manifeste}});
}

// The names of the automatic paragraph styles of content.xml that start a new page.
QStringList StylesSautDePage(const QByteArray& xml)
{
    QStringList s;
    QString style;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"style")
            style = r.attributes().value(QStringLiteral("style:name")).toString();
        else if (r.name() == u"paragraph-properties" &&
                 r.attributes().value(QStringLiteral("fo:break-before")) == u"page")
            s << style;
    }
    return s;
}

// The office's text documents other than the one given.
QList<uno::Reference<com::sun::star::lang::XComponent>>
AutresDocuments(const uno::Reference<com::sun::star::lang::XComponent>& sauf)
{
    QList<uno::Reference<com::sun::star::lang::XComponent>> r;
    UOOoTools::AppelUno([&] {
        const uno::Reference<com::sun::star::container::XEnumeration> e =
            Office()->Desktop->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            uno::Reference<com::sun::star::lang::XComponent> d(e->nextElement(), uno::UNO_QUERY);
            if (d.is() && d != sauf &&
                uno::Reference<com::sun::star::text::XTextDocument>(d, uno::UNO_QUERY).is())
                r << d;
        }
    });
    return r;
}

void EnregistrerOdt(const uno::Reference<com::sun::star::lang::XComponent>& d, const QString& fichier)
{
    UOOoTools::AppelUno([&] {
        uno::Reference<frame::XStorable>(d, uno::UNO_QUERY_THROW)
            ->storeToURL(UOOoTools::UrlFichier(fichier),
                         UOOoTools::ProprietesValeurs(
                             {uno::Any(rtl::OUString("FilterName")), uno::Any(rtl::OUString("writer8"))}));
    });
}

// The system's temporary folder, where the data source goes, set to the test's own.
class TDossierTempSysteme
{
public:
    explicit TDossierTempSysteme(const QString& d) : fAncien(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(d));
    }
    ~TDossierTempSysteme()
    {
        if (fAncien.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", fAncien);
    }

private:
    QByteArray fAncien;
};

} // namespace

// Three records merged into a new document: a copy of the main document per record, in order, each
// merge field given its record's value (a name the source lacks gives nothing; names match without
// regard to case), a new page for each copy after the first; the main document left as it was.
TEST_F(BureauOffice, TheMailMerge)
{
    TDossierTempSysteme temp(Dossier.filePath(QStringLiteral("tmp")));
    const QString source = Dossier.filePath(QStringLiteral("tmp/fusion.doc"));
    ASSERT_EQ(UWinWord::TWinWord::SourceDonnees(), source);
    for (const char* nom : {"principal-AB1234.ott", "principal.docx"}) {
        SCOPED_TRACE(nom);
        QFile::remove(source);
        const QString principal = Dossier.filePath(QStringLiteral("config/") + QLatin1String(nom));
        ASSERT_TRUE(EcrireDocumentPrincipal(principal));
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), principal));
        w.CreerSourceDonnees(
            QStringLiteral("NOM\tVILLE\r\nDupont\tÉvry\r\nMartin\tLyon\r\nDurand\tNantes\r\n"));
        // A Word 97 file (a compound document), made and closed beside the active document.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1"));
        f.close();
        EXPECT_EQ(w.NbDocs_(), 1);
        const auto principalDoc = w.Document();
        w.Fusionner();
        EXPECT_NE(w.Document(), principalDoc);
        EXPECT_EQ(w.NbDocs_(), 2);
        const QString sortie = Dossier.filePath(QStringLiteral("fusion-") + QLatin1String(nom) + ".odt");
        w.SaveAs(sortie);

        const QByteArray xml = LireEntree(sortie, "content.xml");
        const TContenu c = LireContenuOdf(xml);
        QStringList paragraphes;
        QStringList nouvellesPages;
        const QStringList sauts = StylesSautDePage(xml);
        for (const auto& [texte, style] : c.Paragraphes) {
            paragraphes << texte;
            if (sauts.contains(style))
                nouvellesPages << texte;
        }
        EXPECT_EQ(paragraphes,
                  (QStringList{"Lettre à Dupont de Évry.", "fin de lettre", "Lettre à Martin de Lyon.",
                               "fin de lettre", "Lettre à Durand de Nantes.", "fin de lettre"}))
            << xml.toStdString();
        EXPECT_EQ(nouvellesPages, (QStringList{"Lettre à Martin de Lyon.", "Lettre à Durand de Nantes."}))
            << xml.toStdString();
        EXPECT_FALSE(xml.contains("database-display"));

        // The main document still holds its fields and its text once.
        const auto autres = AutresDocuments(w.Document());
        ASSERT_EQ(autres.size(), 1);
        EXPECT_EQ(autres.first(), principalDoc);
        const QString avant = Dossier.filePath(QStringLiteral("principal-apres.odt"));
        EnregistrerOdt(autres.first(), avant);
        const QByteArray xmlAvant = LireEntree(avant, "content.xml");
        EXPECT_EQ(xmlAvant.count("<text:database-display"), 3) << xmlAvant.toStdString();
        EXPECT_EQ(LireContenuOdf(xmlAvant).Paragraphes.size(), 2);
        // Closing the merged document makes the main one active again.
        w.CloseDoc(false);
        EXPECT_EQ(w.Document(), principalDoc);
        EXPECT_EQ(w.NbDocs_(), 1);
    }
    // The layer closed the documents it made.
    EXPECT_TRUE(AutresDocuments({}).isEmpty());
}

// A merge without a data source, from one without a table, or from a header without a record:
// the layer's message, no document made, the active one kept.
TEST_F(BureauOffice, AMailMergeWithoutRecordsMakesNothing)
{
    TDossierTempSysteme temp(Dossier.filePath(QStringLiteral("tmp")));
    const QString source = UWinWord::TWinWord::SourceDonnees();
    const struct
    {
        const char* cas;
        std::function<void(UWinWord::TWinWord&)> preparer;
        QString message;
    } cas[] = {
        {"no data source", [&](UWinWord::TWinWord&) { QFile::remove(source); },
         QStringLiteral("source de données introuvable : ") + source},
        {"a document without a table",
         [&](UWinWord::TWinWord&) {
             UWinWord::TWinWord autre;
             autre.NouveauDoc();
             autre.TypeText_(QStringLiteral("NOM"));
             autre.SaveAs(source);
         },
         QStringLiteral("la source de données n'a pas de tableau : ") + source},
        {"a header only",
         [&](UWinWord::TWinWord& w) { w.CreerSourceDonnees(QStringLiteral("NOM\tVILLE\r\n")); },
         QStringLiteral("la source de données n'a aucun enregistrement : ") + source},
    };
    const QString principal = Dossier.filePath(QStringLiteral("config/principal-AB1234.ott"));
    ASSERT_TRUE(EcrireDocumentPrincipal(principal));
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), principal));
    const auto principalDoc = w.Document();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        c.preparer(w);
        try {
            w.Fusionner();
            ADD_FAILURE() << "merged";
        } catch (const UOOoTools::EOOoErreur& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(w.Document(), principalDoc);
        EXPECT_EQ(w.NbDocs_(), 1);
    }
    const QStringList restes = QDir(Dossier.filePath(QStringLiteral("tmp"))).entryList({"fusion-*"});
    EXPECT_TRUE(restes.isEmpty()) << restes.join(' ').toStdString();
}

// The core's seam opens a document in a writer of the office library, held until the stand-ins
// are put back.
TEST_F(BureauOffice, TheWriterSeamOpensADocument)
{
    const QString odt = Dossier.filePath(QStringLiteral("ouvert.odt"));
    {
        UWinWord::TWinWord w;
        ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        w.SaveAs(odt);
    }
    auto ouverts = [&] {
        QStringList urls;
        for (const auto& d : AutresDocuments({}))
            urls << UOOoTools::Texte(uno::Reference<frame::XModel>(d, uno::UNO_QUERY_THROW)->getURL());
        return urls;
    };
    ASSERT_TRUE(UDocumentsBureau::OuvrirDocumentWriter(odt));
    EXPECT_EQ(ouverts(), QStringList{UOOoTools::Texte(UOOoTools::UrlFichier(odt))});
    // A second one replaces the first.
    ASSERT_TRUE(UDocumentsBureau::OuvrirDocumentWriter(odt));
    EXPECT_EQ(ouverts().size(), 1);
    UDocumentsBureau::DemarrerModule();
    EXPECT_TRUE(ouverts().isEmpty());
}

// An office that stops answering once connected (stopped by SIGSTOP, a real hang): the call is
// bounded, the office killed by its id, nothing written; later calls fail at once and a new layer
// starts a new office. Last, as it ends the shared office (the new one takes its place).
TEST_F(BureauOffice, AHungCallEndsAtItsBoundAndANewLayerStartsAnOffice)
{
    const QString tmp = Dossier.filePath(QStringLiteral("tmp"));
    const QString odt = Dossier.filePath(QStringLiteral("fige.odt"));
    const QString perdue = QStringLiteral("Connexion OpenOffice perdue");
    UWinWord::TWinWord w;
    ASSERT_TRUE(w.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
    w.TypeText_(QStringLiteral("avant"));
    const std::shared_ptr<UOOoTools::TConnexion> ancienne = UOOoTools::Connecter(tmp);
    const qint64 id = ancienne->IdProcessus();
    ASSERT_GT(id, 0);
    EXPECT_EQ(UOOoTools::DelaiAppel(), 120000);
    constexpr int Borne = 2000;
    const int delai = UOOoTools::FixerDelaiAppel(Borne);
    ASSERT_EQ(::kill(pid_t(id), SIGSTOP), 0);
    QElapsedTimer h;
    h.start();
    try {
        w.SaveAs(odt);
        ADD_FAILURE() << "saved";
    } catch (const UOOoTools::EOOoErreur& e) {
        EXPECT_EQ(e.Message(), perdue);
    }
    EXPECT_GE(h.elapsed(), Borne);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(id))) << "the office still runs";
    // Neither the target nor the copy written beside it.
    EXPECT_EQ(QDir(Dossier.path()).entryList({QStringLiteral("*fige*")}, QDir::Files | QDir::Hidden),
              QStringList());
    // Dead: the next calls fail at once, without waiting for the bound again.
    h.restart();
    for (const std::function<void()>& appel :
         {std::function<void()>([&] { w.TypeText_(QStringLiteral("x")); }),
          std::function<void()>([&] { w.SaveAs(odt); }), std::function<void()>([&] { w.NbSignets_(); })}) {
        try {
            appel();
            ADD_FAILURE() << "called";
        } catch (const UOOoTools::EOOoErreur& e) {
            EXPECT_EQ(e.Message(), perdue);
        }
    }
    EXPECT_LT(h.elapsed(), Borne);
    EXPECT_FALSE(ancienne->Repond());
    UOOoTools::FixerDelaiAppel(delai);
    EXPECT_EQ(UOOoTools::DelaiAppel(), 120000);
    // A new layer, while the old one still holds the dead connection, starts an office of its own.
    const QString nouveau = Dossier.filePath(QStringLiteral("nouveau.odt"));
    {
        UWinWord::TWinWord w2;
        ASSERT_TRUE(w2.ChargerFondDePage(QStringLiteral("Tramvik"), Modele));
        w2.TypeText_(QStringLiteral("apres"));
        w2.SaveAs(nouveau);
        Office() = UOOoTools::Connecter(tmp);
        // The old layer's calls still fail as lost, now on its gone bridge.
        try {
            w.TypeText_(QStringLiteral("x"));
            ADD_FAILURE() << "called";
        } catch (const UOOoTools::EOOoErreur& e) {
            EXPECT_EQ(e.Message(), perdue);
        }
    }
    EXPECT_NE(Office(), ancienne);
    EXPECT_NE(Office()->IdProcessus(), id);
    EXPECT_TRUE(Office()->Repond());
    EXPECT_TRUE(LireContenuOdf(LireEntree(nouveau, "content.xml")).Texte.contains(QStringLiteral("apres")));
}

// The joint post-processors, with libraries built by the tests and copied into a program folder of
// the test's own: the stored data created then handed back, two form-feed pages giving two
// listings, an absent library, one without the export, a file that does not load, an unsafe type
// name, and the section ASSEMBLAGES read and written.
#include "CadreJoints.h"
#include "CaptureMessages.h"
#include "common/EtudeResolueTest.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "results/UPostProcesseurs.h"
#include "study/UGlobAnalyse.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// One joint for each type name that SetUp gives a file, so a run of one type has joints of the
// other types to leave out.
const QStringList Etude =
    CadreJoints({"JOINT essai GOUSSET 1 2 2", "JOINT platines PIED 1 1", "JOINT couvrejoints TETE 2 3"});

// SetUp fills a temporary program folder, and Dans points the program at it and replaces the
// document's section storage with a map, so a test can seed Sections before the run and read it
// back afterwards.
class PostProcesseurs : public EtudeListeeTest
{
protected:
    void SetUp() override
    {
        EtudeListeeTest::SetUp();
        ASSERT_TRUE(Programme.isValid());
        const QString d = Programme.path() + '/';
        // The part of the file name after pproc_assemblages_ is the type passed to
        // LancerPostProcesseurs. No file is made for brides, which serves as the absent library.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMVIK_PPROC), d + "pproc_assemblages_essai.so"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TRAMVIK_PPROC_SANS_EXPORT), d + "pproc_assemblages_platines.so"));
        // Plain text under a library's name: the file exists, so the failure comes from loading it
        // and not from its absence.
        KQZR::StringUtils::RangerFichier(QStringLiteral("pas une bibliothèque"),
                                         d + "pproc_assemblages_couvrejoints.so");
    }

    // Runs f in the solved study with the test's program folder and a document of sections.
    void Dans(const std::function<void()>& f, const QStringList& etude = Etude)
    {
        Resoudre(etude, [&] {
            // A section that was never stored reads as a null string, which is how the first run
            // of a type starts.
            UGlobAnalyse::LiensDocument.GetData = [this](const QString& s) { return Sections.value(s); };
            UGlobAnalyse::LiensDocument.SetData = [this](const QString& s, const QString& t) {
                Sections[s] = t;
                ++Ecritures;
                return true;
            };
            KQZR::Utils::FixerRepertoireProgramme(Programme.path() + '/');
            TCaptureMessages m;
            // Capture points to a local of this lambda, so it is valid only while f runs and is
            // reset just after. An ASSERT that fails inside f leaves f alone, so the reset and the
            // return to the data folder still take place.
            Capture = &m;
            f();
            Capture = nullptr;
            KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        });
    }

    QStringList Messages() const { return Capture ? Capture->Textes : QStringList(); }

    QTemporaryDir Programme;
    TCaptureMessages* Capture = nullptr;
    QMap<QString, QString> Sections;
    // Counts the calls to SetData, which tells a section left alone from one rewritten with the
    // same text.
    qint32 Ecritures = 0;
};

} // namespace

TEST_F(PostProcesseurs, StoredDataIsCreatedThenHandedBack)
{
    Dans([this] {
        UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        bool entier = false;
        QStringList items = UPostProcesseurs::LireItemsAssemblages(Sections.value("ASSEMBLAGES"), entier);
        EXPECT_TRUE(entier);
        // An item is the type name, a CRLF, then the data the library gave back.
        ASSERT_EQ(items, QStringList{QStringLiteral("essai\r\nappel 1")});
        EXPECT_EQ(Ecritures, 1);
        // Two pages, two listings: the data received, then the joints' keys; Windows-1252 read back.
        ASSERT_EQ(Textes.size(), 2);
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("données reçues"))) << Textes[0].toStdString();
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("(aucune)")));
        EXPECT_TRUE(Textes[1].contains(QStringLiteral("clés"))) << Textes[1].toStdString();
        EXPECT_TRUE(Textes[1].contains(QStringLiteral("gousset")));
        // PIED belongs to the platines joint, so its absence shows that only the joints of the
        // requested type reach the library.
        EXPECT_FALSE(Textes[1].contains(QStringLiteral("pied")));
        // The second run receives what the first stored.
        Textes.clear();
        UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
        ASSERT_EQ(Textes.size(), 2);
        EXPECT_TRUE(Textes[0].contains(QStringLiteral("appel 1")));
        items = UPostProcesseurs::LireItemsAssemblages(Sections.value("ASSEMBLAGES"), entier);
        // Comparing the whole list shows that the item was replaced: a second one appended beside
        // "appel 1" would fail here.
        EXPECT_EQ(items, QStringList{QStringLiteral("essai\r\nappel 2")});
        EXPECT_EQ(Ecritures, 2);
    });
}

TEST_F(PostProcesseurs, OtherItemsOfTheSectionAreKept)
{
    const QString autre = QStringLiteral("brides\r\nréglages des brides");
    // The stored name has a capital while the run asks for "essai". The item is still found, since
    // its count goes from 4 to 5, and it comes back in the same place under the name of the run.
    Sections["ASSEMBLAGES"] =
        UPostProcesseurs::EcrireItemsAssemblages({autre, QStringLiteral("Essai\r\nappel 4")});
    Dans([this, autre] {
        UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
        bool entier = false;
        EXPECT_EQ(UPostProcesseurs::LireItemsAssemblages(Sections.value("ASSEMBLAGES"), entier),
                  (QStringList{autre, QStringLiteral("essai\r\nappel 5")}));
        EXPECT_TRUE(entier);
    });
}

TEST_F(PostProcesseurs, ASectionThatDoesNotReadWholeIsNeverRewritten)
{
    // The delimiter opens an item and nothing closes it, so the section can be read only in part,
    // and writing it back from that reading could lose data.
    const QString abime = QStringLiteral("< délimstr A >\r\nessai\r\nappel 4\r\n");
    Sections["ASSEMBLAGES"] = abime;
    Dans([this, abime] {
        UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
        EXPECT_EQ(Sections.value("ASSEMBLAGES"), abime);
        EXPECT_EQ(Ecritures, 0);
        ASSERT_FALSE(Messages().isEmpty());
        EXPECT_TRUE(Messages().back().startsWith(QStringLiteral("section ASSEMBLAGES illisible")));
    });
}

TEST_F(PostProcesseurs, FaultyLibrariesAndNamesGiveTheirMessages)
{
    // Each row takes a different way out before any listing or write. The last one shows that a
    // type name with a capital is refused, although a stored item's name is matched whatever its
    // case.
    const struct
    {
        const char* type;
        const char* message; // empty: silence
    } cas[] = {
        {"brides", "le processeur pproc_assemblages_brides.so est absent"},
        {"couvrejoints", "erreur au chargement du processeur"},
        {"platines", ""},
        {"../essai", "nom de processeur incorrect : ../essai"},
        {"Essai", "nom de processeur incorrect : Essai"},
    };
    Dans([&] {
        for (const auto& c : cas) {
            SCOPED_TRACE(c.type);
            // Messages and listings are cleared so that each case is judged alone. Ecritures is
            // left to run on, because it must stay at 0 over the whole loop.
            Capture->Textes.clear();
            Textes.clear();
            UPostProcesseurs::LancerPostProcesseurs(QString::fromUtf8(c.type));
            const QStringList m = Messages();
            // An empty string stops at its first character, so the platines row goes to the else
            // branch and expects no message.
            if (*c.message)
                EXPECT_EQ(m, QStringList{QString::fromUtf8(c.message)});
            else
                EXPECT_TRUE(m.isEmpty()) << m.join('\n').toStdString();
            EXPECT_TRUE(Textes.isEmpty());
            EXPECT_EQ(Ecritures, 0);
        }
    });
}

TEST_F(PostProcesseurs, WeldedTubeLibraryAbsent)
{
    Dans([this] {
        // SetUp copies no file of this name, so the message about the absent library is the only
        // one expected.
        UPostProcesseurs::LancerPostProcesseurSoudes();
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("le processeur pproc_kelvane.so est absent")});
    });
}

TEST_F(PostProcesseurs, SectionItemsRoundTrip)
{
    // The second item contains a line that looks like a delimiter, so the round trip holds only if
    // the writer keeps the item's own text distinct from its separators.
    const QStringList items = {QStringLiteral("a\r\nun"), QStringLiteral("b\r\n< délimstr A >\r\ndeux")};
    bool entier = false;
    EXPECT_EQ(UPostProcesseurs::LireItemsAssemblages(UPostProcesseurs::EcrireItemsAssemblages(items), entier),
              items);
    EXPECT_TRUE(entier);
    // Blank items are dropped on reading.
    EXPECT_EQ(
        UPostProcesseurs::LireItemsAssemblages(
            UPostProcesseurs::EcrireItemsAssemblages({QStringLiteral("  "), QStringLiteral("c")}), entier),
        QStringList{QStringLiteral("c")});
    // A null section counts as read whole with no items. Otherwise a first run would be taken for
    // a damaged section and nothing would be stored.
    EXPECT_TRUE(UPostProcesseurs::LireItemsAssemblages(QString(), entier).isEmpty());
    EXPECT_TRUE(entier);
}

TEST_F(PostProcesseurs, NoJointDataNoLibraryLoaded)
{
    // Works on a copy, as Etude is shared by the other tests. The essai library is present in the
    // folder, so the missing MAXI line alone accounts for the message.
    QStringList sansMaxi = Etude;
    sansMaxi.removeAll(QStringLiteral("MAXI 1,2"));
    Dans(
        [this] {
            UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("pas de commande maxi dans le modèle")});
            EXPECT_TRUE(Textes.isEmpty());
            EXPECT_EQ(Ecritures, 0);
        },
        sansMaxi);
}

TEST_F(PostProcesseurs, AnAnswerWithoutItsNulWithin64MiBIsAnError)
{
    // The stored word "grand" is what sets this run apart from the successful ones. The refused
    // answer leaves no trace: no listing, and the section is not written.
    Sections["ASSEMBLAGES"] = UPostProcesseurs::EcrireItemsAssemblages({QStringLiteral("essai\r\ngrand")});
    Dans([this] {
        UPostProcesseurs::LancerPostProcesseurs(QStringLiteral("essai"));
        EXPECT_EQ(Messages(),
                  QStringList{QStringLiteral("erreur dll : réponse du processeur de plus de 64 Mio")});
        EXPECT_TRUE(Textes.isEmpty());
        EXPECT_EQ(Ecritures, 0);
    });
}

// The editor's text store: codes of the line objects, positions, the three content forms, the
// change counter, the clipboard texts and the bip mark.
#include "uikit/CColorEdit2.h"

#include "common/FichierInouvrable.h"
#include "foundation/CDoUndo.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using KQZR::StringUtils::PtrVersHex;

namespace {

// Line break of both the stored form and the content forms. In the store it comes after the eight
// hexadecimal digits of each line's code.
const QString CRLF = QStringLiteral("\r\n");

class ColorEditTest : public ::testing::Test
{
protected:
    // Initialiser runs before the first editor exists. The recorded messages outlive a single
    // test, so they are emptied here; otherwise a test that expects exactly one message would
    // count older ones.
    void SetUp() override
    {
        CColorEdit2::Initialiser();
        KQZR::Utils::EffacerMessagesEnregistres();
        Ed = std::make_unique<TColorEdit>();
    }

    // Reverse order of SetUp: the editor and its objects go first, then Liberer undoes
    // Initialiser.
    void TearDown() override
    {
        Ed.reset();
        CColorEdit2::Liberer();
    }

    // The handler of a command editor: objects that keep their colour and mark.
    void AvecObjetsBip()
    {
        // The object comes by reference: a null one is replaced by a new object owned by the
        // calling editor, an existing one just rereads its text. The lambda captures nothing and
        // uses the editor it is given, so other editors can share it.
        Ed->OnObjCEdFromText = [](TColorEdit* ced, TObjCEd*& obj, const QString& texte) {
            if (!obj)
                obj = new TObjCEdBip(ced);
            QString t = texte;
            obj->ReadFromString(t);
        };
    }

    // Reads the raw line rather than calling GetObject, which would attach an object and so change
    // the code under test.
    QString Code(int i) const { return Ed->FLignes.Get(i).right(8); }

    std::unique_ptr<TColorEdit> Ed;
};

} // namespace

// An empty editor still stores one line: eight zeros for "no object" plus CR LF, hence a length of
// 10 with no visible text. The change counter starts at 1, not 0.
TEST_F(ColorEditTest, InitLeavesOneEmptyLineWithoutObject)
{
    EXPECT_EQ(Ed->Count(), 1);
    EXPECT_TRUE(Ed->EstVide());
    EXPECT_EQ(Ed->GetItem(0), QString());
    EXPECT_EQ(Ed->TextPtr(), QStringLiteral("00000000\r\n"));
    EXPECT_EQ(Ed->LongueurText(), 10);
    EXPECT_EQ(Ed->Fcodechgt, 1);
}

// ObjetLigne only looks, so it gives null while the code is zero. GetObject creates the object on
// first call, writes its handle into the line and returns the same object afterwards. Indexes
// outside the lines give null and create nothing.
TEST_F(ColorEditTest, EveryLineCarriesTheCodeOfItsObjectAndReachingItAttachesOne)
{
    Ed->SetTextPtr(QStringLiteral("abc00000000\r\nde00000000\r\n"));
    EXPECT_FALSE(Ed->EstVide());
    EXPECT_EQ(Ed->ObjetLigne(1), nullptr);
    TObjCEd* o = Ed->GetObject(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Code(1), PtrVersHex(UHandles::HandleDe(o)));
    EXPECT_EQ(Ed->GetObject(1), o);
    EXPECT_EQ(Ed->GetItem(1), QStringLiteral("de"));
    EXPECT_EQ(Ed->GetObject(2), nullptr);
    EXPECT_EQ(Ed->GetObject(-1), nullptr);

    // The code travels with the line.
    Ed->SetItem(1, QStringLiteral("nouveau"));
    EXPECT_EQ(Ed->GetItem(1), QStringLiteral("nouveau"));
    EXPECT_EQ(Ed->GetObject(1), o);
    EXPECT_EQ(Ed->LengthLine(1), 7);
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("abc"));

    // Setting null zeroes the line's code only; the editor's list still holds the object.
    Ed->SetObject(1, nullptr);
    EXPECT_EQ(Code(1), QStringLiteral("00000000"));
    EXPECT_EQ(Ed->APDLEnbr(), 1); // replacing never frees
}

// The line carries a valid handle, but of an object belonging to another editor. GetObject must
// treat it as no object and attach a new one of its own; otherwise two editors would share an
// object that dies with only one of them.
TEST_F(ColorEditTest, ACodeThatNamesNoObjectOfThisEditorNamesNone)
{
    TColorEdit autre;
    TObjCEd* etranger = autre.GetObject(0);
    Ed->SetTextPtr(QStringLiteral("x") + PtrVersHex(UHandles::HandleDe(etranger)) + CRLF);
    TObjCEd* o = Ed->GetObject(0);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o, etranger);
    EXPECT_EQ(o->CEd, Ed.get());
}

TEST_F(ColorEditTest, ObjectsLiveAsLongAsTheirEditor)
{
    // Measured as a difference because the handle count is not tied to one editor.
    const int avant = UHandles::NbHandles();
    {
        TColorEdit e;
        e.SetJustText(QStringLiteral("a\r\nb\r\nc"));
        e.SetJustText(QStringLiteral("d"));
        // Three objects for a, b and c plus one for d: the second text replaces the lines but
        // frees none of the earlier objects.
        EXPECT_EQ(e.APDLEnbr(), 4);
        EXPECT_EQ(UHandles::NbHandles(), avant + 4);
    }
    EXPECT_EQ(UHandles::NbHandles(), avant);
}

// Both bad indexes give an empty string, but only the one past the end records a message; -1 stays
// silent.
TEST_F(ColorEditTest, GetItemPastTheLinesShowsTheMessageAndGivesNothing)
{
    EXPECT_EQ(Ed->GetItem(1), QString());
    EXPECT_EQ(Ed->GetItem(-1), QString());
    const auto& m = KQZR::Utils::MessagesEnregistres();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Texte, QStringLiteral("ColorEdit : erreur index hors table : 1"));
}

TEST_F(ColorEditTest, StoredPositionsAndPoints)
{
    // "ab" + 8 + CR LF: line 0 at 1, line 1 ("" ) at 13, line 2 ("wxyz") at 23.
    Ed->SetJustText(QStringLiteral("ab\r\n\r\nwxyz"));
    EXPECT_EQ(Ed->LongueurText(), 36);
    EXPECT_EQ(Ed->XYfin(), QPoint(4, 2));
    EXPECT_EQ(Ed->PosFinTxt(), 27);

    struct Cas
    {
        QPoint xy;
        bool sansCodes;
        qint32 pos;
    };
    const Cas cas[] = {
        {{0, 0}, false, 1},   {{2, 0}, false, 3},  {{9, 0}, false, 3},
        {{0, 1}, false, 13},  {{3, 2}, false, 26}, {{1, 7}, false, 24},
        {{-5, -1}, false, 1}, {{0, 1}, true, 5},   {{4, 2}, true, 11},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Ed->XYtoPos(c.xy, c.sansCodes), c.pos) << c.xy.x() << "," << c.xy.y();

    struct Inverse
    {
        qint32 pos;
        bool sansCodes;
        QPoint xy;
    };
    const Inverse inverses[] = {
        {1, false, {0, 0}},  {3, false, {2, 0}},  {8, false, {2, 0}}, // inside the codes
        {13, false, {0, 1}}, {26, false, {3, 2}}, {5, true, {0, 1}},  {10, true, {3, 2}},
    };
    for (const Inverse& c : inverses) {
        QPoint xy(-9, -9);
        Ed->PosToXY(xy, c.pos, c.sansCodes);
        EXPECT_EQ(xy, c.xy) << c.pos;
    }
    // Positions run from 1 to the length, 36. Outside that range the point is left untouched,
    // which the -9 start values reveal.
    for (qint32 hors : {0, 37}) {
        QPoint xy(-9, -9);
        Ed->PosToXY(xy, hors);
        EXPECT_EQ(xy, QPoint(-9, -9)) << hors;
    }
}

// The V2.2 form writes two lines per editor line: the text, then the object's text. Without a
// handler the object texts are skipped but still consumed, so the line texts stay right and the
// objects keep their defaults.
TEST_F(ColorEditTest, TheNewFormKeepsTextsAndColoursOnlyWithAHandler)
{
    AvecObjetsBip();
    Ed->SetJustText(QStringLiteral("NOEUDS\r\n1 0 0"));
    Ed->GetObject(0)->CoulFond = 255;
    static_cast<TObjCEdBip*>(Ed->GetObject(1))->bip = true;
    const QString s = Ed->SaveToString();
    EXPECT_EQ(s, QStringLiteral("ColorEditV2.2\r\nNOEUDS\r\ncf=255\tF\r\n1 0 0\r\ncf=0\tT"));

    TColorEdit avec;
    avec.OnObjCEdFromText = Ed->OnObjCEdFromText;
    avec.LoadFromString(s);
    ASSERT_EQ(avec.Count(), 2);
    EXPECT_EQ(avec.JustText(), QStringLiteral("NOEUDS\r\n1 0 0"));
    EXPECT_EQ(avec.GetObject(0)->CoulFond, 255);
    EXPECT_EQ(CColorEdit2::NbLignesBip(avec), 1);
    EXPECT_EQ(avec.SaveToString(), s);

    TColorEdit sans;
    sans.LoadFromString(s);
    EXPECT_EQ(sans.JustText(), QStringLiteral("NOEUDS\r\n1 0 0"));
    EXPECT_EQ(sans.GetObject(0)->CoulFond, 0);
    EXPECT_EQ(CColorEdit2::NbLignesBip(sans), 0);
}

// The last eight characters of each older line go to the handler as plain text. They are never
// looked up as handles, since a saved number could match an unrelated live object; the line then
// gets the handle of the object the handler made.
TEST_F(ColorEditTest, TheOlderFormHandsItsCodesOverAsObjectTextsNeverAsHandles)
{
    std::vector<QString> recus;
    Ed->OnObjCEdFromText = [&recus](TColorEdit* ced, TObjCEd*& obj, const QString& texte) {
        recus.push_back(texte);
        if (!obj)
            obj = new TObjCEd(ced);
    };
    Ed->LoadFromString(QStringLiteral("ColorEditV2\r\nabc00000000\r\ndef0A000000"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("abc\r\ndef"));
    EXPECT_EQ(recus, (std::vector<QString>{QStringLiteral("00000000"), QStringLiteral("0A000000")}));
    ASSERT_NE(Ed->ObjetLigne(1), nullptr); // the line's code names the new object
    EXPECT_EQ(Code(1), PtrVersHex(UHandles::HandleDe(Ed->ObjetLigne(1))));

    // With true the codes are written as zeros, with false as the live handles.
    EXPECT_EQ(Ed->TextPtrV2b(true), QStringLiteral("ColorEditV2\r\nabc00000000\r\ndef00000000"));
    EXPECT_EQ(Ed->TextPtrV2b(false),
              QStringLiteral("ColorEditV2\r\nabc") + Code(0) + QStringLiteral("\r\ndef") + Code(1));
}

TEST_F(ColorEditTest, PlainTextLoadsWithBlanksForTabsAndSignalsTheChange)
{
    std::vector<std::pair<int, int>> changements;
    Ed->OnChange = [&changements](TColorEdit*, qint32 li, qint32 n) { changements.emplace_back(li, n); };
    Ed->LoadFromString(QStringLiteral("a\tb\r\n\r\nc"));
    EXPECT_EQ(Ed->Count(), 3);
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("a b"));
    // The whole load signals once, with the counter already raised from 1 to 2.
    EXPECT_EQ(changements, (std::vector<std::pair<int, int>>{{1, 2}}));

    // JustText writes silently.
    Ed->SetJustText(QStringLiteral("x\ty"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("x y"));
    EXPECT_EQ(changements.size(), 1u);

    // A header with nothing after it still leaves the one empty line an editor must have.
    Ed->LoadFromString(QStringLiteral("ColorEditV2.2"));
    EXPECT_EQ(Ed->Count(), 1);
    EXPECT_TRUE(Ed->EstVide());
}

// Extraction works on the content alone, without an editor. Plain text comes back unchanged, tab
// included, whereas loading it turns tabs into blanks.
TEST_F(ColorEditTest, ExtractedTextOfEachForm)
{
    struct Cas
    {
        const char* contenu;
        const char* texte;
    };
    const Cas cas[] = {
        {"ColorEditV2.2\r\nNOEUDS\r\ncf=0\tT\r\n1 0 0\r\ncf=5\t", "NOEUDS\r\n1 0 0"},
        {"ColorEditV2\r\nabc00000000\r\ndef1A2B3C4D", "abc\r\ndef"},
        {"ColorEditV2b\r\nxy00000000", "xy"},
        {"NOEUDS\r\n1\t0 0", "NOEUDS\r\n1\t0 0"},
        {"", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CColorEdit2::ExtraireTexteColorEdit(QString::fromUtf8(c.contenu)),
                  QString::fromUtf8(c.texte))
            << c.contenu;
}

// When one line becomes two, the first piece keeps the object text or code. The added piece gets
// an empty object text in V2.2, or zeros in V2, so that the text and object lines stay paired for
// the reader.
TEST_F(ColorEditTest, LineTransformKeepsTheFormWhenALineGrows)
{
    const auto f = [](const QString& t) { return t == u'X' ? QStringLiteral("1\r\n2") : t; };
    EXPECT_EQ(CColorEdit2::TransformerLignesContenu(
                  QStringLiteral("ColorEditV2.2\r\nX\r\ncf=3\tT\r\nY\r\ncf=0\tF"), f),
              QStringLiteral("ColorEditV2.2\r\n1\r\ncf=3\tT\r\n2\r\n\r\nY\r\ncf=0\tF"));
    EXPECT_EQ(CColorEdit2::TransformerLignesContenu(QStringLiteral("ColorEditV2\r\nX0A000000"), f),
              QStringLiteral("ColorEditV2\r\n10A000000\r\n200000000"));
    EXPECT_EQ(CColorEdit2::TransformerLignesContenu(QStringLiteral("X"), f), QStringLiteral("1\r\n2"));
}

TEST_F(ColorEditTest, FilesRoundTripAndAFailedReadLeavesAnEmptyEditor)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    AvecObjetsBip();
    Ed->SetJustText(QStringLiteral("é\r\nb"));
    Ed->GetObject(1)->CoulFond = 7;
    const QString nf = d.filePath(QStringLiteral("e.txt"));
    Ed->SaveToFile(nf);
    QFile f(nf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The accented letter is stored as the single byte E9, not as two UTF-8 bytes.
    EXPECT_EQ(f.readAll(), QByteArray("ColorEditV2.2\r\n\xE9\r\ncf=0\tF\r\nb\r\ncf=7\tF"));

    TColorEdit relu;
    relu.OnObjCEdFromText = Ed->OnObjCEdFromText;
    relu.LoadFromFile(nf);
    EXPECT_EQ(relu.JustText(), QStringLiteral("é\r\nb"));
    EXPECT_EQ(relu.GetObject(1)->CoulFond, 7);

    const QString nt = d.filePath(QStringLiteral("t.txt"));
    Ed->SaveTextToFile(nt);
    relu.LoadTextFromFile(nt);
    EXPECT_EQ(relu.JustText(), QStringLiteral("é\r\nb"));

    const QString occupe = d.filePath(QStringLiteral("occupe"));
    FichierInouvrable socket(occupe);
    ASSERT_TRUE(socket.Ok());
    // The wait procedure is replaced by one that returns at once, so a read that waits between
    // attempts does not slow the test. The previous one is kept and put back afterwards.
    const auto dormir = KQZR::Utils::FixerProcDormir([](int) {});
    EXPECT_THROW(relu.LoadFromFile(occupe), EErreurFichier);
    KQZR::Utils::FixerProcDormir(dormir);
    // relu held two lines before the failed read, so being empty shows that the old text was
    // dropped.
    EXPECT_TRUE(relu.EstVide());
}

TEST_F(ColorEditTest, AChangeStampsTheLinesAboveIt)
{
    Ed->SetJustText(QStringLiteral("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6"));
    // Set beforehand on each line so that the one cleared by the change stands out.
    for (int i = 0; i < 7; ++i)
        Ed->GetObject(i)->carclrok = true;
    qint32 vu = 0;
    Ed->OnChange = [&vu](TColorEdit*, qint32, qint32 n) { vu = n; };
    Ed->Changement(5, true);
    EXPECT_EQ(vu, 2);
    EXPECT_FALSE(Ed->GetObject(4)->carclrok);
    EXPECT_TRUE(Ed->GetObject(5)->carclrok);
    EXPECT_EQ(Ed->NumChgt(), 2);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Ed->GetObject(i)->NumChg, i <= 3 ? 2 : 0) << i;

    Ed->Changement(2, false); // a repaint counts no change
    EXPECT_EQ(Ed->NumChgt(), 2);
}

// Undo can put back the earlier object because replacing it did not free it. The counter goes from
// 1 to 4: the change, the undo and the redo each add one, while SetJustText adds none.
TEST_F(ColorEditTest, ChangingALinesObjectIsUndoable)
{
    TDoUndo du;
    Ed->FCompDoUndo = &du;
    Ed->SetJustText(QStringLiteral("a\r\nb"));
    TObjCEd* ancien = Ed->GetObject(1);
    TObjCEd* nouveau = Ed->CreerObjetLigne(QString());
    Ed->ChangerPtr(1, nouveau);
    EXPECT_EQ(Ed->GetObject(1), nouveau);
    EXPECT_TRUE(du.Modified());
    du.UndoAction();
    EXPECT_EQ(Ed->GetObject(1), ancien);
    du.RedoAction();
    EXPECT_EQ(Ed->GetObject(1), nouveau);
    EXPECT_EQ(Ed->Fcodechgt, 4);
    // The undo component is local and dies before TearDown releases the editor, so the link is cut
    // here.
    Ed->FCompDoUndo = nullptr;
}

// The mark is true for T or a non-zero number, -2 included. An unreadable colour gives 0 and does
// not stop the mark from being read, and a bare "T" is accepted without a colour.
TEST_F(ColorEditTest, BipMarkText)
{
    TObjCEdBip o(nullptr);
    struct Cas
    {
        const char* texte;
        qint32 couleur;
        bool bip;
    };
    const Cas cas[] = {
        {"cf=5\tT", 5, true},  {"cf=5\tF", 5, false}, {"cf=0\t1", 0, true}, {"cf=0\t0", 0, false},
        {"cf=0\t-2", 0, true}, {"cf=x\tT", 0, true},  {"", 0, false},       {"T", 0, true},
    };
    for (const Cas& c : cas) {
        // Both fields start with wrong values, so a row passes only if reading really writes them.
        o.CoulFond = 99;
        o.bip = !c.bip;
        QString t = QString::fromUtf8(c.texte);
        o.ReadFromString(t);
        EXPECT_EQ(o.bip, c.bip) << c.texte;
        if (QString::fromUtf8(c.texte).startsWith(QStringLiteral("cf="))) {
            EXPECT_EQ(o.CoulFond, c.couleur) << c.texte;
        }
    }
    o.CoulFond = 12;
    o.bip = true;
    EXPECT_EQ(o.SaveToString(), QStringLiteral("cf=12\tT"));
}

TEST_F(ColorEditTest, PlainPasteIsCutAtTheApplicationsWidth)
{
    CColorEdit2::LongueurMaxLigneCollee = 80;
    CColorEdit2::SuiteLigneCollee = QStringLiteral("///");
    const QString a(80, u'a'), b(80, u'b'), c(40, u'c');
    // 200 characters give pieces of 80, 80 and 40. The continuation mark is added beyond the
    // width, so a cut line holds 83 characters, and the last piece has none. A line of exactly 80
    // is not cut.
    EXPECT_EQ(Ed->TexteAColler(a + b + c, false), a + QStringLiteral("///00000000\r\n") + b +
                                                      QStringLiteral("///00000000\r\n") + c +
                                                      QStringLiteral("00000000\r\n"));
    // LF, CR, LF CR and CR LF each count as a single line break, so no empty lines appear between
    // the four letters.
    EXPECT_EQ(Ed->TexteAColler(a, false), a + QStringLiteral("00000000\r\n"));
    EXPECT_EQ(Ed->TexteAColler(QStringLiteral("x\ny\rz\n\rw\r\n"), false),
              QStringLiteral("x00000000\r\ny00000000\r\nz00000000\r\nw00000000\r\n"));
}

TEST_F(ColorEditTest, CopyAndPasteOfTheEditorsOwnFormat)
{
    AvecObjetsBip();
    Ed->SetJustText(QStringLiteral("abc\r\ndef\r\nghi"));
    Ed->GetObject(1)->CoulFond = 3;
    QString texte, bloc;
    Ed->TextesCopie(QPoint(0, 0), QPoint(0, 2), texte, bloc);
    EXPECT_EQ(texte, QStringLiteral("abc\r\ndef\r\n"));
    // The literal is split after \x0b because a hexadecimal escape swallows the hex digits that
    // follow, and "cf" would be taken as part of it.
    EXPECT_EQ(bloc, QStringLiteral("abc\x0b"
                                   "cf=0\tF\r\ndef\x0b"
                                   "cf=3\tF\r\n"));

    Ed->TextesCopie(QPoint(2, 2), QPoint(1, 1), texte, bloc); // either order
    EXPECT_EQ(texte, QStringLiteral("ef\r\ngh"));
    // A line copied with its end carries its object text, even if it starts midway; the last,
    // partial line carries text only.
    EXPECT_EQ(bloc, QStringLiteral("ef\x0b"
                                   "cf=3\tF\r\ngh"));

    const int avant = Ed->APDLEnbr();
    // The final zero marks the block as the editor's own format. One object is created, for the
    // line that has an object text; "gh" gets no code because it will join an existing line.
    const QString stocke = Ed->TexteAColler(bloc + QChar(0), true);
    ASSERT_EQ(Ed->APDLEnbr(), avant + 1);
    TObjCEd* o = Ed->Objets().back();
    EXPECT_EQ(o->CoulFond, 3);
    EXPECT_EQ(stocke, QStringLiteral("ef") + PtrVersHex(UHandles::HandleDe(o)) + QStringLiteral("\r\ngh"));
}

// Bad blocks of the editor's own format: without the final zero or #11 the lines are text, a bad
// object text gives a default object.
TEST_F(ColorEditTest, ABlockWithoutZeroOrObjectTextsPastesAsText)
{
    AvecObjetsBip();
    // Without a line end "cd" stays a fragment and gets no code; with one it becomes a full line
    // and gets zeros.
    EXPECT_EQ(Ed->TexteAColler(QStringLiteral("ab\r\ncd"), true), QStringLiteral("ab00000000\r\ncd"));
    EXPECT_EQ(Ed->TexteAColler(QStringLiteral("ab\r\ncd\r\n"), true),
              QStringLiteral("ab00000000\r\ncd00000000\r\n"));
    // Here #11 is present, so an object is created even though its text cannot be read. It keeps
    // colour 0 and no mark, and the line still receives its handle.
    const int avant = Ed->APDLEnbr();
    const QString stocke = Ed->TexteAColler(QStringLiteral("ab\x0b"
                                                           "n'importe quoi\r\n"),
                                            true);
    ASSERT_EQ(Ed->APDLEnbr(), avant + 1);
    auto* o = dynamic_cast<TObjCEdBip*>(Ed->Objets().back());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->CoulFond, 0);
    EXPECT_FALSE(o->bip);
    EXPECT_EQ(stocke, QStringLiteral("ab") + PtrVersHex(UHandles::HandleDe(o)) + QStringLiteral("\r\n"));
}

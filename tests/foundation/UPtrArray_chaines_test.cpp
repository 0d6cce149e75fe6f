// Stacks, chains, the end-to-end pairer and the multi-dimensional tables.

#include "UPtrArray_aides.h"

#include "foundation/UPtrArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UPtrArray;
using namespace aides;
using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

// ---------------------------------------------------------------------------------------------
// TLIFO

namespace {

struct Elt
{
    qint32 a;
    qint32 b;
};

} // namespace

TEST(TLIFO, PeekByDepthAndZeroFilledRecordsBeyond)
{
    TLIFODe<Elt> pile;
    EXPECT_EQ(pile.Pop().a, 0);
    EXPECT_EQ(pile.Count(), 0);
    pile.Push({1, 11});
    pile.Push({2, 22});
    EXPECT_EQ(pile.Count(), 2);
    EXPECT_EQ(pile.Peek(0).a, 2);
    EXPECT_EQ(pile.Peek(1).b, 11);
    // Two records are stacked, at depths 0 and 1, so depth 2 is the first one beyond the bottom.
    const Elt loin = pile.Peek(2);
    EXPECT_EQ(loin.a, 0);
    EXPECT_EQ(loin.b, 0);
    EXPECT_EQ(pile.Peek(-1).a, 0);
    EXPECT_EQ(pile.Top().b, 22);
    const Elt haut = pile.Pop();
    EXPECT_EQ(haut.a, 2);
    EXPECT_EQ(pile.Count(), 1);
    // The qualified call reaches the untyped Pop of the base class, which needs no destination
    // buffer. The second such call runs on an empty stack and must leave the count at 0, not at
    // -1.
    pile.TLIFO::Pop();
    EXPECT_EQ(pile.Count(), 0);
    pile.TLIFO::Pop();
    EXPECT_EQ(pile.Count(), 0);

    // Untyped, a zero-filled record on an empty stack, whatever the buffer held.
    TLIFO brute(3);
    char tampon[3] = {'x', 'y', 'z'};
    brute.Pop(tampon);
    EXPECT_EQ(std::string(tampon, 3), std::string(3, '\0'));
    brute.Push("abc");
    brute.Clear();
    EXPECT_EQ(brute.Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// TChaine

namespace {

// The chain is told only the total size of the record. The tests leave the first field to it and
// fill in just the others.
struct Maillon
{
    void* suivant;
    char nom;
    char* ressource; // freed by the chain's procedure
};

// The record is allocated by the chain but not yet linked; it joins the sequence only when passed
// to Add or Insert.
Maillon* NouveauMaillon(TChaine& c, char nom)
{
    auto m = static_cast<Maillon*>(c.NouvelElt());
    m->nom = nom;
    return m;
}

// Walking the chain moves its current record, so the position is saved first and put back with
// Find. Without that, the checks on Actif that follow a call would see the end of the walk.
std::string Ordre(TChaine& c)
{
    void* garde = c.Actif();
    std::string s;
    for (void* p = c.First(); p != nullptr; p = c.Next())
        s += static_cast<Maillon*>(p)->nom;
    c.Find(garde);
    return s;
}

// A null record gives '-', so a wrong result shows up as a failed comparison instead of a crash.
char NomDe(void* p)
{
    return p ? static_cast<Maillon*>(p)->nom : '-';
}

} // namespace

TEST(TChaine, InsertBeforeTheCurrentRecord)
{
    TChaine c(sizeof(Maillon), nullptr);
    for (char n : {'1', '2', '3'})
        c.Add(NouveauMaillon(c, n));
    EXPECT_EQ(NomDe(c.Actif()), '3');
    // X goes between 2 and 3, and the current record becomes 2, the one before the new record, not
    // X itself. TChaineQ differs: there the inserted record becomes current.
    c.Insert(NouveauMaillon(c, 'X'));
    EXPECT_EQ(Ordre(c), "12X3");
    EXPECT_EQ(NomDe(c.Actif()), '2');
    // With the first record current, or none, the new one becomes first and current.
    c.First();
    c.Insert(NouveauMaillon(c, 'A'));
    EXPECT_EQ(NomDe(c.Actif()), 'A');
    c.Last();
    // Stepping past the last record leaves nothing current, which is the state the next Insert
    // needs.
    c.Next();
    EXPECT_EQ(c.Actif(), nullptr);
    c.Insert(NouveauMaillon(c, 'B'));
    EXPECT_EQ(Ordre(c), "BA12X3");
    EXPECT_EQ(c.Count(), 6);
}

TEST(TChaine, WalkingBackAndRemoving)
{
    TChaine c(sizeof(Maillon), nullptr);
    EXPECT_EQ(c.First(), nullptr);
    EXPECT_EQ(c.Last(), nullptr);
    EXPECT_EQ(c.Prec(), nullptr);
    for (char n : {'a', 'b', 'c', 'd'})
        c.Add(NouveauMaillon(c, n));
    c.Last();
    c.Next(); // past the end
    // With nothing current after the end, Prec re-enters the chain at its last record, d, and the
    // following call goes on to c.
    EXPECT_EQ(NomDe(c.Prec()), 'd');
    EXPECT_EQ(NomDe(c.Prec()), 'c');
    c.First();
    EXPECT_EQ(c.Prec(), nullptr);

    // Removing the last moves back; a middle record moves on; the first gives its successor.
    c.Last();
    // Starting from abcd: d goes and c becomes current; then b goes and c follows it; then a goes
    // and c is again the successor. The last Supp takes c itself and leaves the chain empty.
    c.Supp();
    EXPECT_EQ(NomDe(c.Actif()), 'c');
    c.First();
    c.Next();
    c.Supp();
    EXPECT_EQ(NomDe(c.Actif()), 'c');
    c.First();
    c.Supp();
    EXPECT_EQ(NomDe(c.Actif()), 'c');
    EXPECT_EQ(Ordre(c), "c");
    c.Supp();
    EXPECT_EQ(c.Actif(), nullptr);
    EXPECT_EQ(c.Count(), 0);
    c.Supp(); // nothing current: nothing happens
}

TEST(TChaine, FindAndTheFreeProcedure)
{
    int liberes = 0;
    {
        // The procedure frees only what the record owns. It does not free the record, which came
        // from the chain's NouvelElt.
        TChaine c(sizeof(Maillon), [&](void* p) {
            delete[] static_cast<Maillon*>(p)->ressource;
            ++liberes;
        });
        Maillon* m[3];
        for (int i = 0; i < 3; ++i) {
            m[i] = NouveauMaillon(c, char('a' + i));
            // The resource is attached before the record is linked, so every linked record has one
            // when the chain calls its procedure.
            m[i]->ressource = new char[4];
            c.Add(m[i]);
        }
        EXPECT_EQ(c.Find(m[1]), m[1]);
        // This record has the right type but was never linked, so the search by address must not
        // find it.
        Maillon etranger{nullptr, 'z', nullptr};
        EXPECT_EQ(c.Find(&etranger), nullptr);
        const char cherche = 'c';
        EXPECT_EQ(
            c.FindRec([](void* p, const void* prm) { return NomDe(p) == *static_cast<const char*>(prm); },
                      &cherche),
            m[2]);
        // A successful FindRec also moves the current record to its match.
        EXPECT_EQ(NomDe(c.Actif()), 'c');
        // Supp frees the record without the procedure: its resource is the caller's to free.
        delete[] m[0]->ressource;
        c.SuppElt(m[0]);
        EXPECT_EQ(liberes, 0);
        EXPECT_EQ(Ordre(c), "bc");
    }
    // The inner block ends the chain's life before this check. Its destruction runs the procedure
    // on b and c, the two records still linked, and not on a, which SuppElt removed.
    EXPECT_EQ(liberes, 2);
}

// ---------------------------------------------------------------------------------------------
// TChaineQ

namespace {

// The link must stay the first member: NomQ turns a link pointer back into a record pointer with a
// plain cast, which holds only when both share the same address.
struct MaillonQ
{
    TChaineQElt lien;
    char nom;
};

MaillonQ* NouveauQ(TChaineQ& c, char nom)
{
    auto m = static_cast<MaillonQ*>(c.NouvelElt());
    m->nom = nom;
    return m;
}

char NomQ(PChaineQElt p)
{
    return p ? reinterpret_cast<MaillonQ*>(p)->nom : '-';
}

// The backward walk inserts each letter at the front, so both strings should read in the same
// order and a broken back link shows as a difference. The current record is saved and restored,
// because both walks move it even though the parameter is const.
std::string OrdreQ(const TChaineQ& c)
{
    // Walks both ways through the links to check them.
    TChaineQ& m = const_cast<TChaineQ&>(c);
    PChaineQElt garde = m.Actif();
    std::string avant, arriere;
    for (PChaineQElt p = m.First(); p != nullptr; p = m.Next())
        avant += NomQ(p);
    for (PChaineQElt p = m.Last(); p != nullptr; p = m.Prec())
        arriere.insert(arriere.begin(), NomQ(p));
    m.Find(garde);
    EXPECT_EQ(avant, arriere);
    return avant;
}

} // namespace

TEST(TChaineQ, NextAtTheTailAndFindOfAStranger)
{
    TChaineQ c(sizeof(MaillonQ));
    // An empty chain counts as being at its end, although it has no current record.
    EXPECT_TRUE(c.EnFin());
    for (char n : {'a', 'b', 'c'})
        c.Add(NouveauQ(c, n));
    EXPECT_EQ(NomQ(c.Actif()), 'c');
    EXPECT_TRUE(c.EnFin());
    // At the tail, Next returns null but the current record stays on c. TChaine behaves
    // differently: there the same step leaves nothing current. Prec at the head follows the same
    // rule below.
    EXPECT_EQ(c.Next(), nullptr);
    EXPECT_EQ(NomQ(c.Actif()), 'c');
    c.First();
    EXPECT_EQ(c.Prec(), nullptr);
    EXPECT_EQ(NomQ(c.Actif()), 'a');
    MaillonQ etranger{};
    // A failed search does lose the position: nothing is current afterwards, so Next has nowhere
    // to start from and returns null.
    EXPECT_EQ(c.Find(&etranger), nullptr);
    EXPECT_EQ(c.Actif(), nullptr);
    EXPECT_EQ(c.Next(), nullptr);
    const char b = 'b';
    // FindRec succeeds although nothing is current, so its search does not depend on the position
    // left by the failed Find.
    EXPECT_EQ(NomQ(c.FindRec(
                  [](void* p, const void* prm) {
                      return NomQ(static_cast<PChaineQElt>(p)) == *static_cast<const char*>(prm);
                  },
                  &b)),
              'b');
    EXPECT_EQ(c.Count(), 3);
}

TEST(TChaineQ, InsertAndRemoveKeepHeadTailAndLinks)
{
    TChaineQ c(sizeof(MaillonQ));
    c.Insert(NouveauQ(c, 'b')); // empty chain: head and tail
    c.Insert(NouveauQ(c, 'a')); // current is the head: new head
    // The head a is current here, yet Add still appends at the tail: the chain becomes abd, and
    // the next Insert places c before d.
    c.Add(NouveauQ(c, 'd'));
    c.Insert(NouveauQ(c, 'c')); // before the current (d)
    EXPECT_EQ(NomQ(c.Actif()), 'c');
    EXPECT_EQ(OrdreQ(c), "abcd");

    c.Last();
    c.Supp(); // the tail: the new tail becomes current
    EXPECT_EQ(NomQ(c.Actif()), 'c');
    EXPECT_TRUE(c.EnFin());
    c.First();
    // Removing the head makes its successor b both the new head and the current record.
    c.Supp();
    EXPECT_EQ(NomQ(c.Actif()), 'b');
    EXPECT_EQ(OrdreQ(c), "bc");
    MaillonQ etranger{};
    // An unlinked record is ignored; the count stays at 2.
    c.SuppElt(&etranger);
    EXPECT_EQ(c.Count(), 2);
    c.First();
    // The first Supp removes b and makes c current, so the second one empties the chain. Head and
    // tail must both be reset, or the Add of z below would link to a freed record.
    c.Supp();
    c.Supp();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.First(), nullptr);
    EXPECT_EQ(c.Last(), nullptr);
    c.Add(NouveauQ(c, 'z'));
    EXPECT_EQ(OrdreQ(c), "z");
}

// ---------------------------------------------------------------------------------------------
// TApparieur

TEST(TApparieur, ChainsLoopsAndFailures)
{
    Obj o[4] = {{0, 'A'}, {0, 'B'}, {0, 'C'}, {0, 'D'}};
    // A piece has two numbered ends, and two pieces join where their ends carry the same number.
    // The objet field is an index into o.
    struct Piece
    {
        int objet;
        qint32 ex1;
        qint32 ex2;
    };
    // The expected result is 1 for an open chain, 2 for a closed loop and 0 when the pieces do not
    // form one single line.
    struct Cas
    {
        const char* nom;
        std::vector<Piece> pieces;
        qint32 resultat;
        std::string objets;
        ArrayOfInteger ids;
    };
    // In the first case the ends 1 and 4 are used once, so they are free. Starting from 4, the
    // path crosses C (4 to 3), B (3 to 2) and A (2 to 1), giving CBA and 4, 3, 2, 1. A loop has no
    // free end, so it starts at the first piece and repeats its first number: three pieces give
    // four numbers. A point shared by three ends is refused, as are separate groups.
    const Cas cas[] = {
        {"open chain, from the last free end", {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, 1, "CBA", {4, 3, 2, 1}},
        {"closed loop", {{0, 1, 2}, {1, 2, 3}, {2, 3, 1}}, 2, "ABC", {1, 2, 3, 1}},
        {"reversed pieces", {{0, 2, 1}, {1, 3, 2}}, 1, "BA", {3, 2, 1}},
        {"a single piece", {{0, 7, 8}}, 1, "A", {8, 7}},
        {"two separate pieces", {{0, 1, 2}, {1, 3, 4}}, 0, "", {}},
        {"three pieces at one point", {{0, 1, 2}, {1, 2, 3}, {2, 2, 4}}, 0, "", {}},
        {"two separate loops", {{0, 1, 2}, {1, 2, 1}, {2, 5, 6}, {3, 6, 5}}, 0, "", {}},
        {"nothing", {}, 0, "", {}},
    };
    for (const Cas& c : cas) {
        TApparieur ap;
        for (const Piece& p : c.pieces)
            ap.AjouterObjet(&o[p.objet], p.ex1, p.ex2);
        // Both outputs start with leftover content, so the failing cases also prove that they are
        // emptied and not merely left alone.
        ArrayOfPointer objs{P(1)};
        ArrayOfInteger ids{99};
        EXPECT_EQ(ap.Resultat(objs, ids), c.resultat) << c.nom;
        EXPECT_EQ(Noms(objs), c.objets) << c.nom;
        EXPECT_EQ(ids, c.ids) << c.nom;
    }
    TApparieur ap;
    ap.AjouterObjet(&o[0], 1, 2);
    // Without the Clear, the single piece would give 1, as in the table above.
    ap.Clear();
    ArrayOfPointer objs;
    ArrayOfInteger ids;
    EXPECT_EQ(ap.Resultat(objs, ids), 0);
}

// ---------------------------------------------------------------------------------------------
// TTableauVar

TEST(TTableauVar, LayoutCapacitiesAndBounds)
{
    // The third argument selects the element type: in these tests 1 goes with SetI, 2 with SetP, 3
    // with SetD and 0 with records of a given size. The last one is the step by which capacities
    // grow, so lengths 3 and 5 both round up to 16.
    TTableauVar t(QStringLiteral("Efforts"), {3, 5}, 3, 0, 16);
    EXPECT_EQ(t.Capacite(0), 16);
    EXPECT_EQ(t.Capacite(1), 16);
    // The size is counted in elements, 16 * 16 = 256, not in bytes.
    EXPECT_EQ(t.SizTbl(), 256);
    EXPECT_EQ(t.LengthInd(1), 5);
    EXPECT_EQ(t.HighInd(0), 2);
    EXPECT_EQ(t.SizeObj(), 8);
    const auto base = static_cast<const char*>(t.GetObj({0, 0}));
    // Elements are laid out by capacity, not by length, with the last index varying fastest: {2,
    // 4} lies at 2 * 16 + 4 = 36, whereas lengths would give 2 * 5 + 4 = 14.
    EXPECT_EQ((static_cast<const char*>(t.GetObj({2, 4})) - base) / t.SizeObj(), 36);
    t.SetD({2, 4}, 1.25);
    t.SetD({0, 1}, -3);
    EXPECT_EQ(t.GetD({2, 4}), 1.25);
    EXPECT_EQ(t.GetD({0, 1}), -3);

    struct Cas
    {
        std::vector<qint32> indices;
        const char* message;
    };
    // Indices are checked against the lengths 3 and 5. {3, 0} and {0, 5} are refused even though
    // they would fit within the capacity of 16.
    const Cas cas[] = {
        {{3, 0}, "TTableauVar : indice hors limites dans : Efforts"},
        {{0, 5}, "TTableauVar : indice hors limites dans : Efforts"},
        {{-1, 0}, "TTableauVar : indice hors limites dans : Efforts"},
        {{0}, "TTableauVar : mauvais nombre d'indices dans : Efforts"},
        {{0, 0, 0}, "TTableauVar : mauvais nombre d'indices dans : Efforts"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetObj(c.indices); }), U8(c.message)) << c.message;
    // The indices are valid here; the call fails because the accessor does not match the element
    // type of the table.
    EXPECT_EQ(MessageDe<EErrTbl>([&] {
                  t.GetI({0, 0});
              }),
              U8("TTableauVar : erreur indices ou type d'objet dans : Efforts"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] {
                  t.SetP({0, 0}, nullptr);
              }),
              U8("TTableauVar : erreur indices ou type d'objet dans : Efforts"));
    // Dimensions are numbered from 0, so 2 is one past the last dimension of this table.
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.SetLength(2, 4); }),
              U8("TTableauVar : mauvaise dimension dans SetLength dans : Efforts"));
}

TEST(TTableauVar, DimensionCountTypesAndName)
{
    // Nine dimensions exceed the limit by one even though the table would hold a single element.
    // Eight dimensions of length 2 with a step of 1 give 2^8 = 256 elements.
    const std::vector<qint32> neuf(9, 1), huit(8, 2);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { TTableauVar t(QStringLiteral("T9"), neuf, 1, 0, 1); }),
              U8("TTableauVar : plus de 8 dimensions dans : T9"));
    TTableauVar t8(QStringLiteral("T8"), huit, 1, 0, 1);
    EXPECT_EQ(t8.NbDim(), 8);
    EXPECT_EQ(t8.SizTbl(), 256);
    t8.SetI({1, 1, 1, 1, 1, 1, 1, 1}, 42);
    EXPECT_EQ(t8.GetI({1, 1, 1, 1, 1, 1, 1, 1}), 42);
    // This neighbour was never written, so it shows both that new elements are zero and that the
    // write above touched only its own element.
    EXPECT_EQ(t8.GetI({1, 1, 1, 1, 1, 1, 1, 0}), 0);

    // Names are cut at 32 characters.
    const QString long40 = QString(40, QLatin1Char('n'));
    TTableauVar p(long40, {2}, 2, 0, 4);
    EXPECT_EQ(p.Nom().size(), 32);
    EXPECT_EQ(p.SizeObj(), qint32(sizeof(void*)));
    int x = 0;
    p.SetP({1}, &x);
    EXPECT_EQ(p.GetP({1}), &x);
    // The message carries the name as stored, 32 letters, not the 40 passed in.
    EXPECT_EQ(MessageDe<EErrTbl>([&] { p.GetD({0}); }),
              U8("TTableauVar : erreur indices ou type d'objet dans : ") + QString(32, QLatin1Char('n')));

    // A length of 0 takes one step; records keep the caller's size.
    struct R3
    {
        char c[3];
    };
    TTableauVar r(QStringLiteral("R"), {0, 4}, 0, sizeof(R3), 4);
    EXPECT_EQ(r.Capacite(0), 4);
    EXPECT_EQ(r.LengthInd(0), 0);
    EXPECT_EQ(r.SizeObj(), 3);
    // Dimension 0 has room for four entries but a length of 0, so even index 0 is out of range.
    EXPECT_EQ(MessageDe<EErrTbl>([&] {
                  r.GetObj({0, 0});
              }),
              U8("TTableauVar : indice hors limites dans : R"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { TTableauVar z(QStringLiteral("Z"), {2}, 7, 0, 4); }),
              U8("TTableauVar : erreur indices ou type d'objet dans : Z"));
    EXPECT_EQ(MessageDe<EErrTbl>([&] { TTableauVar z(QStringLiteral("Z"), {-2}, 1, 0, 4); }),
              U8("TTableauVar : longueur négative dans : Z"));
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. The size test must therefore work on the
    // unwrapped product, or this table would look empty and be accepted.
    EXPECT_EQ(MessageDe<EErrTbl>([&] {
                  TTableauVar z(QStringLiteral("Z"), {65536, 65536}, 3, 0, 1);
              }),
              U8("TTableauVar : table trop grande dans : Z"));
}

TEST(TTableauVar, SetLengthKeepsEveryElement)
{
    // With a step of 2, the lengths 2 and 3 give capacities 2 and 4.
    TTableauVar t(QStringLiteral("T"), {2, 3}, 1, 0, 2);
    for (qint32 i = 0; i < 2; ++i)
        for (qint32 j = 0; j < 3; ++j)
            t.SetI({i, j}, 10 * i + j);
    // Enlarging the last dimension changes the place of elements as well as the amount of memory:
    // {1, 2} moves from 1 * 4 + 2 = 6 to 1 * 8 + 2 = 10. A plain copy of the old block would mix
    // up the rows.
    t.SetLength(1, 7); // beyond the capacity of 4
    EXPECT_EQ(t.LengthInd(1), 7);
    EXPECT_EQ(t.Capacite(1), 8);
    t.SetLength(0, 3);
    EXPECT_EQ(t.Capacite(0), 4);
    for (qint32 i = 0; i < 2; ++i)
        for (qint32 j = 0; j < 3; ++j)
            EXPECT_EQ(t.GetI({i, j}), 10 * i + j) << i << j;
    t.SetI({2, 6}, 99);
    EXPECT_EQ(t.GetI({2, 6}), 99);
    // Shortening hides column 1 at once, while column 0 keeps its values.
    t.SetLength(1, 1);
    EXPECT_EQ(MessageDe<EErrTbl>([&] { t.GetI({0, 1}); }), U8("TTableauVar : indice hors limites dans : T"));
    EXPECT_EQ(t.GetI({1, 0}), 10);
}

// ---------------------------------------------------------------------------------------------
// TTableMult

TEST(TTableMult, RaggedLevelsAndTheirErrors)
{
    // A single level is refused at construction: at least one level of sub-tables must stand above
    // the elements.
    EXPECT_EQ(MessageDe<EErrTbl>([] { TTableMult t(QStringLiteral("M"), 1, 4, 4); }),
              U8("TTableauMult : nbdim < 2 "));

    // The arguments after the name are the number of levels, the size of an element in bytes and
    // the capacity step.
    TTableMult t(QStringLiteral("Contours"), 2, 4, 4);
    EXPECT_EQ(t.GetLength({}), 0);
    // A list of indices names a level: {} is the root and {0} the row under its first entry.
    // Lengths must be set from the root down, because a row exists only once its parent has been
    // given a length.
    t.SetLength({}, 1);
    t.SetLength({0}, 3);
    EXPECT_EQ(t.GetLength({0}), 3);
    EXPECT_EQ(t.GetHigh({0}), 2);
    // Length 3 rounds up to the step of 4, as does the root's length of 1.
    EXPECT_EQ(t.GetCapacite({0}), 4);
    EXPECT_EQ(t.GetCapacite({}), 4);
    const qint32 v = 77;
    t.SetObj({0, 2}, &v);
    EXPECT_EQ(*static_cast<qint32*>(t.GetPtrObj({0, 2})), 77);
    EXPECT_EQ(*static_cast<qint32*>(t.GetPtrObj({0, 1})), 0); // new elements are zero

    struct Cas
    {
        const char* quoi;
        std::function<void()> f;
        const char* message;
    };
    // The table has one row of three elements, so only {0, 0} to {0, 2} are valid. Row 1 is
    // refused although the root has capacity for four. Element access needs exactly two indices,
    // while the length calls accept at most one, since elements have no length of their own.
    const Cas cas[] = {
        {"last index",
         [&] {
             t.GetPtrObj({0, 3});
         },
         "TTableMult : débordement d'indice dans : Contours"},
        {"first index",
         [&] {
             t.GetPtrObj({1, 0});
         },
         "TTableMult : débordement d'indice dans : Contours"},
        {"negative",
         [&] {
             t.GetPtrObj({0, -1});
         },
         "TTableMult : débordement d'indice dans : Contours"},
        {"too few", [&] { t.GetPtrObj({0}); }, "TTableMult : nombre d'indices incorrect dans : Contours"},
        {"too many",
         [&] {
             t.GetPtrObj({0, 0, 0});
         },
         "TTableMult : nombre d'indices incorrect dans : Contours"},
        {"past the elements",
         [&] {
             t.GetLength({0, 0});
         },
         "TTableMult : mauvais nombre d'indices dans Get/Set dans : Contours"},
        {"length of a missing level", [&] { t.GetLength({4}); },
         "TTableMult : débordement d'indice dans : Contours"},
        // SetLength walks the levels as Get and Set do, with their messages.
        {"set length of elements",
         [&] {
             t.SetLength({0, 0}, 2);
         },
         "TTableMult : mauvais nombre d'indices dans Get/Set dans : Contours"},
        {"set length below a missing level",
         [&] {
             t.SetLength({1, 0}, 2);
         },
         "TTableMult : débordement d'indice dans : Contours"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(MessageDe<EErrTbl>(c.f), U8(c.message)) << c.quoi;
    // Nothing was changed by the failures.
    EXPECT_EQ(t.GetLength({0}), 3);
}

TEST(TTableMult, ShrinkingFreesAndGrowingAgainFindsEmptyLevels)
{
    TTableMult t(QStringLiteral("M"), 3, 8, 2);
    t.SetLength({}, 2);
    t.SetLength({1}, 3);
    t.SetLength({1, 2}, 5);
    const double x = 2.5;
    t.SetObj({1, 2, 4}, &x);
    t.SetObj({1, 2, 0}, &x);
    // Five elements with a step of 2 round up to 6.
    EXPECT_EQ(t.GetCapacite({1, 2}), 6);

    // Shrinking a level of elements keeps the first ones.
    t.SetLength({1, 2}, 1);
    EXPECT_EQ(*static_cast<double*>(t.GetPtrObj({1, 2, 0})), 2.5);
    // Shrinking from 5 to 1 gives back no capacity, so growing again to 5 reuses the same block.
    // Element 4 held 2.5 before, hence the need to clear it.
    EXPECT_EQ(t.GetCapacite({1, 2}), 6);
    // Growing again within the capacity gives zero elements, not the dropped values.
    t.SetLength({1, 2}, 5);
    EXPECT_EQ(*static_cast<double*>(t.GetPtrObj({1, 2, 4})), 0.0);

    // Shrinking the root frees the subtree; growing again gives empty sub-levels.
    t.SetLength({}, 0);
    EXPECT_EQ(t.GetLength({}), 0);
    t.SetLength({}, 2);
    // Entry 1 had length 3 before the root was cut to 0; finding 0 here shows that its old
    // sub-table is not picked up again.
    EXPECT_EQ(t.GetLength({1}), 0);
    t.SetLength({1}, 1);
    EXPECT_EQ(t.GetLength({1, 0}), 0);
}

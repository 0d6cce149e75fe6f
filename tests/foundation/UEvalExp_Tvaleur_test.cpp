// Typed values: creation, conversions, shapes, element order, selection and their errors.

#include "UEvalExp_aides.h"

#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace UEvalExp;

namespace {

// The expected messages are compared word for word, so a change of wording in the evaluator has to
// be carried over here and to the constants of the same names in UEvalExp_test.cpp.
const QString Affectation = QStringLiteral("impossible d'affecter la valeur à cette variable");
const QString NbIndices = QStringLiteral("valeur scalaire ou nombre d'indices incorrect sur valeur tableau");
const QString Depassement = QStringLiteral("dépassement d'indice sur valeur tableau");
const QString AuDela = QStringLiteral("accès au-delà des limites du tableau");

// Runs f, which must raise E with the given message, and checks the text kept for the
// evaluator's error explanation.
template <typename E>
void AttendreErreur(const std::function<void()>& f, const QString& message, const QString& prefixe)
{
    // Only E and types derived from it are caught. Any other exception leaves the helper and fails
    // the test, so the exception type is checked along with its texts.
    try {
        f();
        ADD_FAILURE() << "no exception for " << message.toStdString();
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
        // The kept text is the message with a prefix in front that depends on the exception type,
        // while Message() returns the message alone.
        EXPECT_EQ(DerniereErreurEval(), prefixe + message);
    }
}

void AttendreAffectation(const std::function<void()>& f)
{
    AttendreErreur<EErrAffectation>(f, Affectation, QStringLiteral("erreur d'affectation : "));
}

// An index error has several possible messages, so the caller gives the expected one; an
// assignment error has just the one that AttendreAffectation supplies.
void AttendreIndice(const std::function<void()>& f, const QString& message)
{
    AttendreErreur<EErrIndice>(f, message, QStringLiteral("erreur d'indiçage : "));
}

} // namespace

TEST(Tvaleur, ZeroFilledIntegerScalar)
{
    Tvaleur v = Tvaleur::CreateTyp(TypEntier);
    EXPECT_EQ(v.TypeVal(), TypEntier);
    EXPECT_EQ(v.NbDimTbl(), 0);
    EXPECT_EQ(v.val_I(), 0);
    EXPECT_EQ(v.val_D(), 0.0);
    EXPECT_FALSE(v.val_B());
    EXPECT_EQ(v.formattxt(), QStringLiteral("0"));
    // A scalar counts as one element along each dimension from 1 to 3. Dimension numbers on either
    // side of that range, 0 and 4 here, give 0 and raise nothing.
    EXPECT_EQ(v.NbElts(1), 1);
    EXPECT_EQ(v.NbElts(3), 1);
    EXPECT_EQ(v.NbElts(0), 0);
    EXPECT_EQ(v.NbElts(4), 0);
    // The single element of a scalar is also its last one, so a loop over elements that stops on
    // FinDuTableau runs once for a scalar.
    EXPECT_TRUE(v.FinDuTableau());
}

TEST(Tvaleur, ReadsConvertOrRefuseByType)
{
    // Each value read through the four accessors; "x" marks a refused read.
    struct Cas
    {
        // The four texts are what val_I, val_D, val_B and val_S must give for v, in that order.
        Tvaleur v;
        const char* I;
        const char* D;
        const char* B;
        const char* S;
    };
    // Reading a real as an integer cuts the decimals towards zero: -2.7 gives -2, where rounding
    // down would give -3. As a boolean, a number is true unless it equals 0, so NaN reads as true.
    // A text is never converted, not even "12".
    const Cas cas[] = {
        {Tvaleur::CreateValI(-7), "-7", "-7", "1", "x"},
        {Tvaleur::CreateValI(0), "0", "0", "0", "x"},
        {Tvaleur::CreateValD(-2.7), "-2", "-2.7", "1", "x"},
        {Tvaleur::CreateValD(2.7), "2", "2.7", "1", "x"},
        {Tvaleur::CreateValD(0.0), "0", "0", "0", "x"},
        {Tvaleur::CreateVal(true), "1", "1", "1", "x"},
        {Tvaleur::CreateVal(false), "0", "0", "0", "x"},
        {Tvaleur::CreateVal(QStringLiteral("12")), "x", "x", "x", "12"},
        {Tvaleur::CreateTyp(TypTexteConst), "x", "x", "x", ""},
        {Tvaleur::CreateTyp(TypIndefini), "x", "x", "x", "x"},
        // A real that no 64-bit integer holds cannot be read as an integer.
        {Tvaleur::CreateValD(NAN), "x", "NAN", "1", "x"},
        {Tvaleur::CreateValD(HUGE_VAL), "x", "INF", "1", "x"},
        {Tvaleur::CreateValD(1e19), "x", "1E19", "1", "x"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.v.formattxt().toStdString());
        // Turns a refused read into "x" so that values and refusals go through the same
        // comparison. An exception of another type is not caught here and fails the test.
        auto lire = [](const std::function<QString()>& f) -> QString {
            try {
                return f();
            } catch (const EErrAffectation& e) {
                EXPECT_EQ(e.Message(), Affectation);
                return QStringLiteral("x");
            }
        };
        EXPECT_EQ(lire([&] { return QString::number(c.v.val_I()); }), QLatin1String(c.I));
        // Comparing texts lets the NaN case be checked like the others: as a number, NaN would not
        // equal the expected value even when the read is right.
        EXPECT_EQ(lire([&] { return KQZR::Utils::FloatToStr(c.v.val_D()); }), QLatin1String(c.D));
        EXPECT_EQ(lire([&] { return QString::number(int(c.v.val_B())); }), QLatin1String(c.B));
        EXPECT_EQ(lire([&] { return c.v.val_S(); }), QLatin1String(c.S));
    }
}

TEST(Tvaleur, FailedReadKeepsTheErrorText)
{
    Tvaleur v = Tvaleur::CreateValI(3);
    AttendreAffectation([&] { (void)v.val_S(); });
    // The whole text is written out here, so the prefix and the message are also checked without
    // the concatenation done in AttendreErreur.
    EXPECT_EQ(DerniereErreurEval(),
              QStringLiteral("erreur d'affectation : impossible d'affecter la valeur à cette variable"));
}

TEST(Tvaleur, WritesStoreConvertOrRefuse)
{
    Tvaleur entier = Tvaleur::CreateValI(4);
    // Writes are stricter than reads: val_I reads 2.5 from a real by cutting it, but an integer
    // refuses to have 2.5 written into it.
    AttendreAffectation([&] { entier.val_D(2.5); });
    EXPECT_EQ(entier.val_I(), 4); // unchanged after a refused write
    AttendreAffectation([&] { entier.val_B(true); });
    AttendreAffectation([&] { entier.val_S(QStringLiteral("a")); });

    Tvaleur reel = Tvaleur::CreateValD(1.5);
    // The one numeric conversion a write accepts is integer to real: 7 is stored as 7.0 and the
    // value stays a real instead of taking the type of what was written.
    reel.val_I(7);
    EXPECT_EQ(reel.TypeVal(), TypReel);
    EXPECT_EQ(reel.val_D(), 7.0);

    Tvaleur booleen = Tvaleur::CreateVal(false);
    // A number can be read as a boolean, yet a boolean refuses to have a number written into it,
    // even 1.
    AttendreAffectation([&] { booleen.val_I(1); });
    AttendreAffectation([&] { booleen.val_D(1); });
    booleen.val_B(true);
    EXPECT_TRUE(booleen.val_B());

    Tvaleur texte = Tvaleur::CreateVal(QStringLiteral("a"));
    AttendreAffectation([&] { texte.val_I(1); });
    texte.val_S(QStringLiteral("b"));
    EXPECT_EQ(texte.val_S(), QStringLiteral("b"));

    Tvaleur constante = Tvaleur::CreateTyp(TypTexteConst);
    // val_S writes into a constant text directly. AffecterScalaire, tested further down, leaves
    // the same type of value untouched.
    constante.val_S(QStringLiteral("BETON"));
    EXPECT_EQ(constante.TypeVal(), TypTexteConst);
    EXPECT_EQ(constante.val_S(), QStringLiteral("BETON"));
}

TEST(Tvaleur, FirstWriteGivesAnUndefinedValueItsType)
{
    struct Cas
    {
        // The write to apply, followed by the type and the display text the value must have
        // afterwards.
        std::function<void(Tvaleur&)> ecrire;
        quint8 type;
        const char* texte;
    };
    const Cas cas[] = {
        {[](Tvaleur& v) { v.val_I(5); }, TypEntier, "5"},
        {[](Tvaleur& v) { v.val_D(0.5); }, TypReel, "0.5"},
        {[](Tvaleur& v) { v.val_B(true); }, TypBooleen, "TRUE"},
        {[](Tvaleur& v) { v.val_S(QStringLiteral("é")); }, TypTexte, "é"},
    };
    for (const Cas& c : cas) {
        // A fresh undefined value is needed for each case, because the first write fixes the type
        // and a later write of another type could be refused.
        Tvaleur v = Tvaleur::CreateTyp(TypIndefini);
        EXPECT_TRUE(v.valna());
        c.ecrire(v);
        EXPECT_EQ(v.TypeVal(), c.type);
        EXPECT_EQ(v.NbDimTbl(), 0);
        // The expected text holds an accented letter, which takes several bytes in UTF-8 and would
        // be read wrongly as Latin-1.
        EXPECT_EQ(v.formattxt(), QString::fromUtf8(c.texte));
    }
}

TEST(Tvaleur, NamedConstructors)
{
    EXPECT_EQ(Tvaleur::CreateValI(-5).TypeVal(), TypEntier);
    EXPECT_EQ(Tvaleur::CreateValI(-5).val_I(), -5); // sign-extended to 64 bits
    EXPECT_EQ(Tvaleur::CreateVal(qint32(-5)).val_I(), -5);
    EXPECT_EQ(Tvaleur::CreateVal(2.5).TypeVal(), TypReel);
    EXPECT_EQ(Tvaleur::CreateValX(2.5L).val_D(), 2.5);
    // A long double is stored as an ordinary real; there is no separate type code for it.
    EXPECT_EQ(Tvaleur::CreateVal(2.5L).TypeVal(), TypReel);
    EXPECT_EQ(Tvaleur::CreateVal(true).TypeVal(), TypBooleen);
    EXPECT_EQ(Tvaleur::CreateVal(QStringLiteral("t")).TypeVal(), TypTexte);
    EXPECT_TRUE(Tvaleur().valna());
    // An unknown type code is refused.
    AttendreAffectation([] { (void)Tvaleur::CreateTyp(3); });
}

TEST(Tvaleur, TypeTestsByMask)
{
    struct Cas
    {
        quint8 type;
        // Expected answers, in order, of valna, valint, valdbl, valnum, valbool, valalg, valstr
        // and valconststr.
        bool na, i, d, num, b, alg, str, cst;
    };
    // The groups overlap: valnum covers integers and reals, valalg adds booleans to them, and
    // valstr accepts both text types while valconststr accepts just the constant one.
    const Cas cas[] = {
        {TypIndefini, true, false, false, false, false, false, false, false},
        {TypEntier, false, true, false, true, false, true, false, false},
        {TypReel, false, false, true, true, false, true, false, false},
        {TypBooleen, false, false, false, false, true, true, false, false},
        {TypTexte, false, false, false, false, false, false, true, false},
        {TypTexteConst, false, false, false, false, false, false, true, true},
    };
    for (const Cas& c : cas) {
        const Tvaleur v = Tvaleur::CreateTyp(c.type);
        // The cast makes the trace show the code as a number; an 8-bit type would be printed as a
        // character.
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(v.valna(), c.na);
        EXPECT_EQ(v.valint(), c.i);
        EXPECT_EQ(v.valdbl(), c.d);
        EXPECT_EQ(v.valnum(), c.num);
        EXPECT_EQ(v.valbool(), c.b);
        EXPECT_EQ(v.valalg(), c.alg);
        EXPECT_EQ(v.valstr(), c.str);
        EXPECT_EQ(v.valconststr(), c.cst);
        EXPECT_FALSE(v.valtableau());
        // A mask test must agree with the named test of the same group, for each type in the
        // table.
        EXPECT_EQ(v.typOK(MasqueNumerique), c.num);
        EXPECT_EQ(v.typOK(MasqueTexte), c.str);
    }
}

TEST(Tvaleur, TwoDimensionalArrayOrderAndSelection)
{
    // Each element spells its own indices, 21 being element (2,1), so a wrong position shows up
    // directly in the value. The third size is unused with two dimensions and is given as 0.
    Tvaleur t = TableauEntiers(2, {2, 3, 0}, [](int i1, int i2, int) { return 10 * i1 + i2; });
    EXPECT_TRUE(t.valtableau());
    EXPECT_EQ(t.NbDimTbl(), 2);
    EXPECT_EQ(t.NbElts(1), 2);
    EXPECT_EQ(t.NbElts(2), 3);
    EXPECT_EQ(t.NbElts(3), 1);
    // The text lists the first index slowest.
    EXPECT_EQ(t.formattxt(), QStringLiteral("11,12,13,21,22,23"));

    t.Select(2, {2, 1, 1}, true);
    EXPECT_EQ(t.val_I(), 21);
    EXPECT_EQ(t.GetVal_I(2, 1, 0), 21);
    EXPECT_EQ(t.GetVal_I(1, 3, 0), 13);

    // Storage order: the first index is fastest, so the element after (1,1) is (2,1), then (1,2).
    t.Select(2, {1, 1, 1}, true);
    const qint64 attendu[] = {11, 21, 12, 22, 13, 23};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(t.val_I(), attendu[k]) << k;
        // FinDuTableau is already true while the last element is active, not one step later. A
        // loop therefore has to handle the element first, then test, and only then call
        // SelectSuivant.
        EXPECT_EQ(t.FinDuTableau(), k == 5);
        if (k < 5)
            t.SelectSuivant();
    }
    // Stepping past the last element raises an error instead of returning to the first one, and
    // the active element does not move.
    AttendreIndice([&] { t.SelectSuivant(); }, AuDela);
    EXPECT_EQ(t.val_I(), 23); // still on the last element
}

TEST(Tvaleur, ThreeDimensionalStorageOrder)
{
    Tvaleur t = TableauEntiers(3, {2, 3, 4}, [](int i1, int i2, int i3) { return 100 * i1 + 10 * i2 + i3; });
    // Element (i1, i2, i3) lies at ((i3 - 1) * n2 + (i2 - 1)) * n1 + (i1 - 1).
    t.Select(3, {1, 1, 1}, true);
    for (int k = 0; k < 7; ++k)
        t.SelectSuivant();
    // index 7 = ((i3-1)*3 + (i2-1))*2 + (i1-1) gives i1 = 2, i2 = 1, i3 = 2
    EXPECT_EQ(t.val_I(), 212);
    // By the formula above, (2,3,4) lies at ((4-1)*3 + (3-1))*2 + (2-1) = 23, the last of the 24
    // elements.
    t.Select(3, {2, 3, 4}, true);
    EXPECT_EQ(t.val_I(), 234);
    EXPECT_TRUE(t.FinDuTableau());
    // The text runs the other way round from storage: the last index changes fastest, so 111 is
    // followed by 112 and not by 211.
    EXPECT_TRUE(t.formattxt().startsWith(QStringLiteral("111,112,113,114,121,")));
}

TEST(Tvaleur, SelectErrors)
{
    Tvaleur t = Tvaleur::CreateTbl(TypEntier, 1, {3, 0, 0});
    // Indices start at 1, so with a size of 3 both 4 and 0 are out of range.
    AttendreIndice([&] { t.Select(1, {4, 1, 1}, true); }, Depassement);
    AttendreIndice([&] { t.Select(1, {0, 1, 1}, true); }, Depassement);
    // With the check on, the number of indices must equal the array's own number of dimensions:
    // too few and too many raise the same message.
    AttendreIndice([&] { t.Select(0, {1, 1, 1}, true); }, NbIndices);
    AttendreIndice([&] { t.Select(2, {1, 1, 1}, true); }, NbIndices);
    // Without the dimension check a missing index counts as 1.
    t.Select(0, {1, 1, 1}, false);
    // The call above selected element 1 of 3, so the end is not reached.
    EXPECT_FALSE(t.FinDuTableau());

    Tvaleur s = Tvaleur::CreateValI(1);
    AttendreIndice([&] { s.Select(1, {1, 1, 1}, true); }, NbIndices);
    // A scalar has zero dimensions, so selecting with zero indices passes the check and raises
    // nothing.
    s.Select(0, {1, 1, 1}, true);
}

// The element count of an array has a bound of its own below the 32-bit byte count: a size read
// from a text never allocates gigabytes.
TEST(Tvaleur, ArraySizeBound)
{
    const qint32 cote = 2048; // 2048 * 2048 = NbMaxEltsTableau
    ASSERT_EQ(qint64(cote) * cote, UEvalExp::NbMaxEltsTableau);
    // The bound itself is accepted. One more column, 2048 * 2049 = 4196352 elements, is refused
    // just below.
    Tvaleur juste = Tvaleur::CreateTbl(TypBooleen, 2, {cote, cote, 0});
    EXPECT_EQ(juste.NbElts(1) * juste.NbElts(2), UEvalExp::NbMaxEltsTableau);
    AttendreIndice([&] { (void)Tvaleur::CreateTbl(TypBooleen, 2, {cote, cote + 1, 0}); }, Depassement);
    AttendreIndice([&] { (void)Tvaleur::CreateTbl(TypReel, 3, {1000, 1000, 1000}); }, Depassement);
    // The bound counts elements and not bytes, so it is the same for texts, and a single dimension
    // can exceed it too.
    AttendreIndice(
        [&] {
            (void)Tvaleur::CreateTbl(TypTexte, 1, {qint32(UEvalExp::NbMaxEltsTableau) + 1, 0, 0});
        },
        Depassement);
}

TEST(Tvaleur, IndexedAccessorsIgnoreIndicesNotGiven)
{
    Tvaleur t = TableauEntiers(2, {2, 3, 0}, [](int i1, int i2, int) { return 10 * i1 + i2; });
    // An index of 0 or less means "not given", and it also cancels the indices after it: (0,3,9)
    // reads (1,1) although 9 would be out of range by itself.
    EXPECT_EQ(t.GetVal_I(0, 3, 9), 11); // no first index: the first element
    EXPECT_EQ(t.GetVal_I(2, 0, 9), 21); // no second index: the third is ignored
    EXPECT_EQ(t.GetVal_I(2, -1, 0), 21);
    EXPECT_EQ(t.val_I(), 21); // the element stays active
    AttendreIndice([&] { (void)t.GetVal_I(3, 1, 0); }, Depassement);
    AttendreIndice([&] { t.SetVal_I(0, 1, 4, 0); }, Depassement);
    // The third index counts here because the first two are given. A two-dimensional array has a
    // third size of 1, so 2 is out of range; in (2,0,9) above, the missing second index caused the
    // 9 to be ignored.
    AttendreIndice([&] { (void)t.GetVal_I(1, 1, 2); }, Depassement);

    // The value comes first and the indices follow, so this writes 99 into (1,2).
    t.SetVal_I(99, 1, 2, 0);
    EXPECT_EQ(t.formattxt(), QStringLiteral("11,99,13,21,22,23"));

    Tvaleur r = Tvaleur::CreateTbl(TypReel, 1, {2, 0, 0});
    r.SetVal_D(1.5, 2);
    EXPECT_EQ(r.GetVal_D(2), 1.5);
    Tvaleur b = Tvaleur::CreateTbl(TypBooleen, 1, {2, 0, 0});
    b.SetVal_B(true, 2);
    EXPECT_EQ(b.formattxt(), QStringLiteral("FALSE,TRUE"));
    EXPECT_TRUE(b.GetVal_B(2));
    Tvaleur s = Tvaleur::CreateTbl(TypTexte, 1, {2, 0, 0});
    s.SetVal_S(QStringLiteral("b"), 2);
    EXPECT_EQ(s.GetVal_S(2), QStringLiteral("b"));
    // An element that was never written shows as an empty text, hence the leading comma.
    EXPECT_EQ(s.formattxt(), QStringLiteral(",b"));
}

TEST(Tvaleur, AssignCopiesDeeply)
{
    Tvaleur src = Tvaleur::CreateTbl(TypTexte, 2, {2, 2, 0});
    src.SetVal_S(QStringLiteral("a"), 1, 1);
    src.SetVal_S(QStringLiteral("b"), 2, 2); // (1,2) and (2,1) stay null

    // The target starts as a real scalar, so Assign has to replace the type, the shape and the
    // data, not just copy elements.
    Tvaleur copie = Tvaleur::CreateValD(3.0);
    copie.Assign(src);
    EXPECT_EQ(copie.TypeVal(), TypTexte);
    EXPECT_TRUE(copie.SameSize(src));
    EXPECT_EQ(copie.formattxt(), QStringLiteral("a,,,b"));
    // The last SetVal_S on the source made (2,2) its active element, and that selection comes
    // along with the copy.
    EXPECT_EQ(copie.val_S(), QStringLiteral("b")); // the active element is copied too
    // isNull tells a text that was never set from one set to an empty text, a difference the
    // display text does not show.
    EXPECT_TRUE(copie.GetVal_S(1, 2).isNull());

    // Writing into the copy must not reach the source, whose element (1,1) is read again just
    // after.
    copie.SetVal_S(QStringLiteral("z"), 1, 1);
    EXPECT_EQ(src.GetVal_S(1, 1), QStringLiteral("a"));

    const Tvaleur autre = Tvaleur::CreateFrom(src);
    EXPECT_EQ(autre.formattxt(), src.formattxt());

    // A source without data leaves a value without data.
    copie.Assign(Tvaleur());
    EXPECT_TRUE(copie.valna());
    EXPECT_EQ(copie.formattxt(), QStringLiteral("**indéfini**"));
}

TEST(Tvaleur, AffecterScalaireConvertsToTheTargetType)
{
    Tvaleur entier = Tvaleur::CreateTyp(TypEntier);
    // Unlike val_D on an integer, AffecterScalaire converts to the type of the target: -2.7 is cut
    // to -2 and the target stays an integer.
    entier.AffecterScalaire(Tvaleur::CreateValD(-2.7));
    EXPECT_EQ(entier.val_I(), -2);
    entier.AffecterScalaire(Tvaleur::CreateVal(true));
    EXPECT_EQ(entier.val_I(), 1);
    // A text is refused even when it contains a number, and the target keeps its previous 1.
    AttendreAffectation([&] { entier.AffecterScalaire(Tvaleur::CreateVal(QStringLiteral("1"))); });
    EXPECT_EQ(entier.val_I(), 1);

    Tvaleur reel = Tvaleur::CreateTyp(TypReel);
    reel.AffecterScalaire(Tvaleur::CreateValI(3));
    EXPECT_EQ(reel.val_D(), 3.0);

    Tvaleur booleen = Tvaleur::CreateTyp(TypBooleen);
    booleen.AffecterScalaire(Tvaleur::CreateValD(0.5));
    EXPECT_TRUE(booleen.val_B());

    Tvaleur texte = Tvaleur::CreateTyp(TypTexte);
    texte.AffecterScalaire(Tvaleur::CreateVal(QStringLiteral("x")));
    EXPECT_EQ(texte.val_S(), QStringLiteral("x"));
    AttendreAffectation([&] { texte.AffecterScalaire(Tvaleur::CreateValI(1)); });

    // The active element of an array source.
    Tvaleur src = TableauEntiers(1, {3, 0, 0}, [](int i1, int, int) { return i1 * 5; });
    // Element 2 holds 2 * 5 = 10, and only that active element is assigned; the shape of the
    // source does not matter.
    src.Select(1, {2, 1, 1}, true);
    entier.AffecterScalaire(src);
    EXPECT_EQ(entier.val_I(), 10);

    // A constant text and an undefined value are left as they are.
    Tvaleur constante = Tvaleur::CreateTyp(TypTexteConst);
    constante.val_S(QStringLiteral("K"));
    constante.AffecterScalaire(Tvaleur::CreateVal(QStringLiteral("autre")));
    EXPECT_EQ(constante.val_S(), QStringLiteral("K"));
    Tvaleur indefini;
    indefini.AffecterScalaire(Tvaleur::CreateValI(1));
    EXPECT_TRUE(indefini.valna());

    Tvaleur tableau = Tvaleur::CreateTbl(TypEntier, 1, {2, 0, 0});
    // An array cannot be the target of a scalar assignment. It raises an index error, not an
    // assignment error, as the missing part is the choice of an element.
    AttendreIndice([&] { tableau.AffecterScalaire(Tvaleur::CreateValI(1)); }, NbIndices);
}

TEST(Tvaleur, FormatOfEachType)
{
    // The sum is not exactly 0.3 in binary. Reals are shown with 15 significant digits, which
    // hides the difference; the case of 1/3 below shows all 15.
    EXPECT_EQ(Tvaleur::CreateValD(0.1 + 0.2).formattxt(), QStringLiteral("0.3"));
    EXPECT_EQ(Tvaleur::CreateValD(1e20).formattxt(), QStringLiteral("1E20"));
    EXPECT_EQ(Tvaleur::CreateValD(-1.5e-7).formattxt(), QStringLiteral("-1.5E-7"));
    EXPECT_EQ(Tvaleur::CreateValD(1.0 / 3.0).formattxt(), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(Tvaleur::CreateVal(true).formattxt(), QStringLiteral("TRUE"));
    EXPECT_EQ(Tvaleur::CreateVal(QStringLiteral("l'arc")).formattxt(), QStringLiteral("l'arc"));
    EXPECT_EQ(Tvaleur::CreateTbl(TypIndefini, 1, {2, 0, 0}).formattxt(),
              QStringLiteral("**indéfini**,**indéfini**"));
    Tvaleur grand = Tvaleur::CreateTyp(TypEntier);
    // The value is written through val_I to use the full 64 bits, and the smallest one has no
    // positive counterpart, which a conversion that first removes the sign would get wrong.
    grand.val_I(std::numeric_limits<qint64>::min());
    EXPECT_EQ(grand.formattxt(), QStringLiteral("-9223372036854775808"));
}

TEST(Tvaleur, SetSizeAndSameSize)
{
    Tvaleur t = Tvaleur::CreateValI(7);
    // Changing the size keeps the type but not the content: the former 7 is gone and all 3 * 2
    // elements are 0.
    t.SetSize(2, {3, 2, 9}); // the unused third size is 1
    EXPECT_EQ(t.TypeVal(), TypEntier);
    EXPECT_EQ(t.NbElts(3), 1);
    EXPECT_EQ(t.formattxt(), QStringLiteral("0,0,0,0,0,0"));
    EXPECT_TRUE(t.SameSize(Tvaleur::CreateTbl(TypEntier, 2, {3, 2, 0})));
    // Both have six elements. SameSize compares the size of each dimension, so 3 by 2 differs from
    // 2 by 3.
    EXPECT_FALSE(t.SameSize(Tvaleur::CreateTbl(TypEntier, 2, {2, 3, 0})));
    EXPECT_FALSE(t.SameSize(Tvaleur::CreateTbl(TypReel, 1, {6, 0, 0})));
    // Same sizes, another element size.
    EXPECT_FALSE(t.SameSize(Tvaleur::CreateTbl(TypBooleen, 2, {3, 2, 0})));

    // Sizes that no array can have are refused, the value keeping its shape.
    AttendreIndice([&] { t.SetSize(1, {0, 1, 1}); }, Depassement);
    AttendreIndice([&] { t.SetSize(4, {1, 1, 1}); }, NbIndices);
    AttendreIndice([&] { t.SetSize(3, {100000, 100000, 100000}); }, Depassement);
    // The refused calls above must leave the earlier 3 by 2 shape in place, which means sizes are
    // checked before anything is released.
    EXPECT_EQ(t.NbElts(1), 3);
    EXPECT_EQ(t.NbElts(2), 2);
}

TEST(Tvaleur, MovedFromValueIsUndefined)
{
    Tvaleur a = Tvaleur::CreateTbl(TypReel, 1, {4, 0, 0});
    Tvaleur b(std::move(a));
    EXPECT_EQ(b.NbElts(1), 4);
    // After the move the source has to be a valid undefined value that can still be queried and
    // displayed, not merely one that can be destroyed.
    EXPECT_TRUE(a.valna()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.formattxt(), QStringLiteral("**indéfini**"));
}

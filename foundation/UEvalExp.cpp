/*
 * Evaluates text expressions into typed values. Tvaleur holds a scalar or an array of up to three
 * dimensions, with one element selected at a time. EvaluerExpression first tries NombreSimple, the
 * short path for plain numbers, then a TEvaluation, which reads operators and operands onto two
 * stacks and reduces them by priority, asking the caller's callbacks for names it does not know.
 * The readers return 1 for success, 0 when the text ends too early and 255 for a refusal. Value
 * errors are thrown instead, once their message is stored for DerniereErreurEval.
 */
#include "foundation/UEvalExp.h"

#include "foundation/KQZR.Utils.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace UEvalExp;

namespace {

// Per thread, so that an evaluation on a worker thread cannot race with the main thread's.
QString& TexteDerniereErreur()
{
    static thread_local QString texte;
    return texte;
}

// One number for the whole process, unlike the error text, which is per thread. The built-in
// NUMVERSION returns it, and 610 holds until FixerNumVersion replaces it.
qint32& NumVersionProgramme()
{
    static qint32 numero = 610;
    return numero;
}

// Guards Dimensionner against storing a type code that the switches on Ftypval do not know.
bool CodeTypeValide(quint8 t)
{
    return t == TypIndefini || t == TypEntier || t == TypReel || t == TypBooleen || t == TypTexte ||
           t == TypTexteConst;
}

// Bytes per element as counted in sizdataE and sizdata. A text counts 4 whatever its length, and
// an undefined value 0, which is why Dimensionner takes at least 1 when it bounds the block.
qint32 TailleElement(quint8 t)
{
    switch (t) {
    case TypEntier:
    case TypReel:
        return 8;
    case TypBooleen:
        return 1;
    case TypTexte:
    case TypTexteConst:
        return 4;
    default:
        return 0;
    }
}

// Index given as a 64-bit integer; out-of-range values stay out of range instead of wrapping.
qint32 IndiceSature(qint64 i)
{
    // 4294967297 gives 2147483647 here, where a plain cast would give 1 and pass for a good index.
    if (i > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (i < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(i);
}

} // namespace

// ===========================================================================================
// Messages and errors

namespace UEvalExp {

QString MsgAffectationImpossible()
{
    return QStringLiteral("impossible d'affecter la valeur à cette variable");
}

QString MsgNombreIndices()
{
    return QStringLiteral("valeur scalaire ou nombre d'indices incorrect sur valeur tableau");
}

QString MsgDepassementIndice()
{
    return QStringLiteral("dépassement d'indice sur valeur tableau");
}

QString MsgAuDelaTableau()
{
    return QStringLiteral("accès au-delà des limites du tableau");
}

QString MsgDivisionEntiere()
{
    return QStringLiteral("division entière par zéro");
}

QString DerniereErreurEval()
{
    return TexteDerniereErreur();
}

// Stores the prefixed message before throwing, so that DerniereErreurEval can still explain the
// failure once the exception is caught; the exception carries the message without the prefix. It
// never returns, which lets the value-returning switches of Tvaleur end on it.
void ErreurAffectation(const QString& message)
{
    TexteDerniereErreur() = QStringLiteral("erreur d'affectation : ") + message;
    throw EErrAffectation(message);
}

// Same contract as ErreurAffectation, with another prefix and another exception type, so a caller
// can tell a bad index from a bad conversion.
void ErreurIndice(const QString& message)
{
    TexteDerniereErreur() = QStringLiteral("erreur d'indiçage : ") + message;
    throw EErrIndice(message);
}

qint32 NumVersion()
{
    return NumVersionProgramme();
}

void FixerNumVersion(qint32 numero)
{
    NumVersionProgramme() = numero;
}

// Integral exponents go through repeated squaring, the others through the exponential of a
// logarithm, which gives NaN for a negative base: (-2, 3) gives -8, but (-2, 0.5) gives NaN.
long double Puissance(long double x, long double y)
{
    // Tested before the zero base, so 0 to the power 0 is 1.
    if (y == 0)
        return 1;
    // A zero base with a negative exponent is not caught here: it goes on to the general paths and
    // ends as an infinity.
    if (x == 0 && y > 0)
        return 0;
    // Integral exponent: repeated squaring, so that a negative base keeps a real result.
    if (std::isfinite(y) && std::trunc(y) == y && std::fabs(y) < 0x1p63L) {
        // The sign is set aside and applied at the end. For y = 5, binary 101, r takes x on the
        // first bit, base grows to x^2 then x^4, and r becomes x^5; for y = -2 the last line
        // returns 1 / x^2.
        quint64 n = quint64(std::fabs(y));
        long double base = x;
        long double r = 1;
        while (n != 0) {
            if (n & 1)
                r *= base;
            n >>= 1;
            if (n != 0)
                base *= base;
        }
        return y < 0 ? 1 / r : r;
    }
    return std::exp(y * std::log(x));
}

} // namespace UEvalExp

// ===========================================================================================
// Tvaleur

Tvaleur::Tvaleur() = default;

Tvaleur::Tvaleur(const Tvaleur& V_) = default;

// Goes through the move assignment so that the source is reset here too; a memberwise move would
// leave it counting elements it no longer has.
Tvaleur::Tvaleur(Tvaleur&& V_) noexcept
{
    *this = std::move(V_);
}

Tvaleur& Tvaleur::operator=(const Tvaleur& V_)
{
    Assign(V_);
    return *this;
}

// The source is left an undefined scalar, never a value whose fields outlive its data.
Tvaleur& Tvaleur::operator=(Tvaleur&& V_) noexcept
{
    // Without this test, a move onto itself would reach the reset below and lose the value.
    if (this == &V_)
        return *this;
    Ftypval = V_.Ftypval;
    nbdim = V_.nbdim;
    sizdataE = V_.sizdataE;
    sizdata = V_.sizdata;
    nbeltsdata = V_.nbeltsdata;
    eltactif0 = V_.eltactif0;
    indices1 = V_.indices1;
    DATA = std::move(V_.DATA);
    V_.Ftypval = TypIndefini;
    V_.nbdim = 0;
    V_.sizdataE = 0;
    V_.sizdata = 0;
    V_.nbeltsdata = 1;
    V_.eltactif0 = 0;
    V_.indices1 = {1, 1, 1};
    // The library promises only a valid state for a moved-from container, not an empty one, so
    // each is emptied explicitly.
    V_.DATA.I.clear();
    V_.DATA.D.clear();
    V_.DATA.B.clear();
    V_.DATA.S.clear();
    return *this;
}

Tvaleur::~Tvaleur() = default;

Tvaleur::Tvaleur(quint8 type_)
{
    Dimensionner(type_, 0, {1, 1, 1});
}

Tvaleur::Tvaleur(quint8 type_, qint32 ndim, const TIndTbl& ind)
{
    Dimensionner(type_, ndim, ind);
}

Tvaleur Tvaleur::CreateTyp(quint8 type_)
{
    return Tvaleur(type_);
}

Tvaleur Tvaleur::CreateTbl(quint8 type_, qint32 ndim, const TIndTbl& ind)
{
    return Tvaleur(type_, ndim, ind);
}

Tvaleur Tvaleur::CreateFrom(const Tvaleur& V_)
{
    return Tvaleur(V_);
}

// Reals are kept as double, so the extra precision of a long double ends here.
Tvaleur Tvaleur::CreateVal(long double X_)
{
    return CreateValD(double(X_));
}

Tvaleur Tvaleur::CreateVal(double D_)
{
    return CreateValD(D_);
}

Tvaleur Tvaleur::CreateVal(qint32 I_)
{
    return CreateValI(I_);
}

Tvaleur Tvaleur::CreateVal(bool B_)
{
    Tvaleur v(TypBooleen);
    v.val_B(B_);
    return v;
}

Tvaleur Tvaleur::CreateVal(const QString& S_)
{
    Tvaleur v(TypTexte);
    v.val_S(S_);
    return v;
}

Tvaleur Tvaleur::CreateValX(long double X_)
{
    return CreateValD(double(X_));
}

Tvaleur Tvaleur::CreateValD(double D_)
{
    Tvaleur v(TypReel);
    v.val_D(D_);
    return v;
}

Tvaleur Tvaleur::CreateValI(qint32 I_)
{
    Tvaleur v(TypEntier);
    v.val_I(qint64(I_));
    return v;
}

// Gives the value its type, its shape and blank elements; former contents are lost. The checks
// come before the first field is written, so a refused call leaves the value as it was. Only an
// undefined value can change type here. With ndim 0 the value is a scalar of one element. A
// TypReel of sizes 2 and 3 gets nbeltsdata 6, sizdataE 8 and sizdata 48.
void Tvaleur::Dimensionner(quint8 type_, qint32 ndim, const TIndTbl& ind)
{
    if (Ftypval != TypIndefini && type_ != Ftypval)
        ErreurAffectation(MsgAffectationImpossible());
    if (!CodeTypeValide(type_))
        ErreurAffectation(MsgAffectationImpossible());
    if (ndim < 0 || ndim > 3)
        ErreurIndice(MsgNombreIndices());
    // Unused dimensions keep the size 1, so the offset formula of Select and the loops of
    // formattxt serve every shape without a special case.
    TIndTbl tailles = {1, 1, 1};
    qint64 nb = 1;
    for (int k = 0; k < ndim; ++k) {
        if (ind[k] < 1)
            ErreurIndice(MsgDepassementIndice());
        tailles[k] = ind[k];
        // The limits are tested after each factor, not at the end: an accepted count fits in 32
        // bits, so its product with the next 32-bit size cannot overflow nb.
        nb *= ind[k];
        // The block size is a 32-bit count of bytes, and the count has its own bound.
        if (nb > UEvalExp::NbMaxEltsTableau ||
            nb * qMax(TailleElement(type_), 1) > std::numeric_limits<qint32>::max())
            ErreurIndice(MsgDepassementIndice());
    }

    // Empties the containers of the former shape; the switch then fills only the one that matches
    // the type.
    DATA = TDonnees();
    switch (type_) {
    case TypEntier:
        DATA.I.assign(size_t(nb), 0);
        break;
    case TypReel:
        DATA.D.assign(size_t(nb), 0.0);
        break;
    case TypBooleen:
        DATA.B.assign(size_t(nb), 0);
        break;
    case TypTexte:
    case TypTexteConst:
        DATA.S.assign(size_t(nb), QString());
        break;
    default:
        break;
    }
    Ftypval = type_;
    nbdim = ndim;
    indices1 = tailles;
    sizdataE = TailleElement(type_);
    nbeltsdata = qint32(nb);
    sizdata = nbeltsdata * sizdataE;
    // Back to the first element, since the former offset could lie beyond the new size.
    eltactif0 = 0;
}

// Keeps the type but not the contents: the elements come back as zero, false or empty text.
void Tvaleur::SetSize(qint32 ndim, const TIndTbl& ind)
{
    Dimensionner(Ftypval, ndim, ind);
}

// Compares shape and bytes, not types. An integer and a real array of equal dimensions count as
// the same size, both having 8-byte elements; a boolean array of that shape does not.
bool Tvaleur::SameSize(const Tvaleur& V) const
{
    return sizdata == V.sizdata && nbdim == V.nbdim && indices1 == V.indices1;
}

// Dimensions are numbered from 1. An unused one gives 1, a number outside 1 to 3 gives 0.
qint32 Tvaleur::NbElts(qint32 ixdim1) const
{
    if (ixdim1 < 1 || ixdim1 > 3)
        return 0;
    return indices1[ixdim1 - 1];
}

// Replaces everything, type and selected element included, whatever the target held before. To
// keep the target's type, use AffecterScalaire.
void Tvaleur::Assign(const Tvaleur& V_)
{
    if (this == &V_)
        return;
    Ftypval = V_.Ftypval;
    nbdim = V_.nbdim;
    sizdataE = V_.sizdataE;
    sizdata = V_.sizdata;
    nbeltsdata = V_.nbeltsdata;
    eltactif0 = V_.eltactif0;
    indices1 = V_.indices1;
    DATA = V_.DATA;
}

// Reads the selected element of the source through the accessor of the target's own type, so the
// value is converted on the way: a real 2.7 put into an integer becomes 2. A pair without
// conversion, such as a text into a real, throws from the accessor.
void Tvaleur::AffecterScalaire(const Tvaleur& V_)
{
    if (valtableau())
        ErreurIndice(MsgNombreIndices());
    switch (Ftypval) {
    case TypEntier:
        val_I(V_.val_I());
        break;
    case TypReel:
        val_D(V_.val_D());
        break;
    case TypBooleen:
        val_B(V_.val_B());
        break;
    case TypTexte:
        val_S(V_.val_S());
        break;
    default:
        // A constant text or an undefined value is left as it is.
        break;
    }
}

// Makes one element current, with indices from 1. Without checkdim, missing indices count as 1 and
// those after the third are ignored. The offset is written only once the indices have passed, so a
// refusal keeps the former selection.
void Tvaleur::Select(qint32 ndim, const TIndTbl& ind, bool checkdim)
{
    if (checkdim && ndim != nbdim)
        ErreurIndice(MsgNombreIndices());
    TIndTbl i = {1, 1, 1};
    for (int k = 0; k < qMin(ndim, 3); ++k)
        i[k] = ind[k];
    for (int k = 0; k < 3; ++k)
        if (i[k] < 1 || i[k] > indices1[k])
            ErreurIndice(MsgDepassementIndice());
    // The first index varies fastest. With sizes 4, 3, 1 and indices 2, 3, 1 this is (0 * 3 + 2) *
    // 4 + 1 = 9, the tenth element.
    eltactif0 = ((i[2] - 1) * indices1[1] + (i[1] - 1)) * indices1[0] + (i[0] - 1);
}

// Moves in storage order, so the first index advances first. It throws on the last element;
// FinDuTableau tells beforehand.
void Tvaleur::SelectSuivant()
{
    if (eltactif0 + 1 >= nbeltsdata)
        ErreurIndice(MsgAuDelaTableau());
    ++eltactif0;
}

bool Tvaleur::FinDuTableau() const
{
    return eltactif0 == nbeltsdata - 1;
}

// Here zero or less means that an index is not given. Without the first, the first element is
// selected; after another missing one the rest count as 1, so (2, 0, 5) selects 2, 1, 1. Unlike
// Select with checkdim, it does not compare the number of indices with nbdim.
void Tvaleur::SelectIndices(qint32 i1, qint32 i2, qint32 i3)
{
    if (i1 <= 0) {
        eltactif0 = 0;
        return;
    }
    if (i2 <= 0) {
        i2 = 1;
        i3 = 1;
    } else if (i3 <= 0) {
        i3 = 1;
    }
    if (i1 > indices1[0] || i2 > indices1[1] || i3 > indices1[2])
        ErreurIndice(MsgDepassementIndice());
    eltactif0 = ((i3 - 1) * indices1[1] + (i2 - 1)) * indices1[0] + (i1 - 1);
}

qint64 Tvaleur::val_I() const
{
    switch (Ftypval) {
    case TypEntier:
        return DATA.I[eltactif0];
    case TypReel: {
        // The upper bound is excluded and the lower one allowed because 64 bits hold -2^63 but not
        // 2^63.
        const double x = DATA.D[eltactif0];
        // Truncation toward zero; NaN, infinities and reals beyond 64 bits cannot convert.
        if (!std::isfinite(x) || x >= 0x1p63 || x < -0x1p63)
            ErreurAffectation(MsgAffectationImpossible());
        return qint64(std::trunc(x));
    }
    case TypBooleen:
        return DATA.B[eltactif0] != 0 ? 1 : 0;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// Writes into the selected element. An undefined value becomes an integer scalar on its first
// write; a real accepts the integer, rounded if it is beyond what a double holds exactly; a
// boolean or a text throws.
void Tvaleur::val_I(qint64 value)
{
    switch (Ftypval) {
    case TypIndefini:
        Dimensionner(TypEntier, 0, {1, 1, 1});
        DATA.I[eltactif0] = value;
        break;
    case TypEntier:
        DATA.I[eltactif0] = value;
        break;
    case TypReel:
        DATA.D[eltactif0] = double(value);
        break;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

double Tvaleur::val_D() const
{
    switch (Ftypval) {
    case TypEntier:
        return double(DATA.I[eltactif0]);
    case TypReel:
        return DATA.D[eltactif0];
    case TypBooleen:
        return DATA.B[eltactif0] != 0 ? 1.0 : 0.0;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// Narrower than the reader: a real is not written into an integer element, so no fraction is
// dropped unnoticed. AffecterScalaire gets its truncation by reading the source with val_I
// instead.
void Tvaleur::val_D(double value)
{
    switch (Ftypval) {
    case TypIndefini:
        Dimensionner(TypReel, 0, {1, 1, 1});
        DATA.D[eltactif0] = value;
        break;
    case TypReel:
        DATA.D[eltactif0] = value;
        break;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// Any number other than zero is true, and so is NaN, which compares as different from 0.
bool Tvaleur::val_B() const
{
    switch (Ftypval) {
    case TypEntier:
        return DATA.I[eltactif0] != 0;
    case TypReel:
        return DATA.D[eltactif0] != 0.0;
    case TypBooleen:
        return DATA.B[eltactif0] != 0;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

void Tvaleur::val_B(bool value)
{
    switch (Ftypval) {
    case TypIndefini:
        Dimensionner(TypBooleen, 0, {1, 1, 1});
        DATA.B[eltactif0] = value ? 1 : 0;
        break;
    case TypBooleen:
        DATA.B[eltactif0] = value ? 1 : 0;
        break;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// Numbers and booleans are not turned into text here; formattxt does that.
QString Tvaleur::val_S() const
{
    switch (Ftypval) {
    case TypTexte:
    case TypTexteConst:
        return DATA.S[eltactif0];
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// A constant text accepts a direct write here, although AffecterScalaire leaves it unchanged.
void Tvaleur::val_S(const QString& value)
{
    switch (Ftypval) {
    case TypIndefini:
        Dimensionner(TypTexte, 0, {1, 1, 1});
        DATA.S[eltactif0] = value;
        break;
    case TypTexte:
    case TypTexteConst:
        DATA.S[eltactif0] = value;
        break;
    default:
        ErreurAffectation(MsgAffectationImpossible());
    }
}

// This and the other GetVal and SetVal methods move the selection and leave it there, which is why
// the getters are not const. A later val_I or SelectSuivant starts from the element chosen here.
qint64 Tvaleur::GetVal_I(qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    return val_I();
}

double Tvaleur::GetVal_D(qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    return val_D();
}

bool Tvaleur::GetVal_B(qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    return val_B();
}

QString Tvaleur::GetVal_S(qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    return val_S();
}

// The selection is checked before the write, so a bad index throws with the contents unchanged. An
// undefined value has one element, takes the index 1 or none, and gets its type from the write.
void Tvaleur::SetVal_I(qint64 value, qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    val_I(value);
}

void Tvaleur::SetVal_D(double value, qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    val_D(value);
}

void Tvaleur::SetVal_B(bool value, qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    val_B(value);
}

void Tvaleur::SetVal_S(const QString& value, qint32 i1_1, qint32 i2_1, qint32 i3_1)
{
    SelectIndices(i1_1, i2_1, i3_1);
    val_S(value);
}

// Takes a storage offset from 0, not an index from 1, and leaves the selection alone so that
// formattxt can stay const.
QString Tvaleur::TexteElement(qint32 ix) const
{
    switch (Ftypval) {
    case TypEntier:
        return QString::number(DATA.I[ix]);
    case TypReel:
        return KQZR::Utils::FloatToStr(DATA.D[ix]);
    case TypBooleen:
        return DATA.B[ix] != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TypTexte:
    case TypTexteConst:
        return DATA.S[ix];
    default:
        return QStringLiteral("**indéfini**");
    }
}

// Joins the elements with commas, the last index varying fastest, which is the reverse of storage
// order; hence the offset computed for each. Sizes 2 and 2 stored as a, b, c, d come out as
// a,c,b,d. Texts are not quoted, so a comma inside one looks like a separator.
QString Tvaleur::formattxt() const
{
    QString s;
    bool premier = true;
    for (qint32 i1 = 0; i1 < indices1[0]; ++i1)
        for (qint32 i2 = 0; i2 < indices1[1]; ++i2)
            for (qint32 i3 = 0; i3 < indices1[2]; ++i3) {
                if (!premier)
                    s += QLatin1Char(',');
                premier = false;
                s += TexteElement((i3 * indices1[1] + i2) * indices1[0] + i1);
            }
    return s;
}

// ===========================================================================================
// Expression analysis

namespace {

// Operator codes: priority * 256 + class * 16 + number.
enum : quint16 {
    // For example opMult is 1298 = 5 * 256 + 1 * 16 + 2. Class 1 is arithmetic, 2 comparison, 3
    // logic and 4 text. Comparisons share priority 3 with OU, OUEX and ET, so a = b ET c = d is
    // reduced as ((a = b) ET c) = d and needs parentheses around each comparison. The end marker
    // has priority 0, below every real operator.
    opFin = 0,
    opOU = 816,
    opOUEX = 817,
    opET = 818,
    opNON = 819,
    opEgal = 800,
    opDifferent = 801,
    opInferieur = 802,
    opSuperieur = 803,
    opInfEgal = 804,
    opSupEgal = 805,
    opPlus = 1040,
    opMoins = 1041,
    opConcat = 1088,
    opMult = 1298,
    opDivise = 1299,
    opDIV = 1300,
    opMOD = 1301,
    opPuissance = 1558,
};

// A node of the two evaluation stacks, singly linked.
class TTD
{
public:
    // Nodes are deleted through this base, so the destructor must be virtual for an operand's
    // value to be freed.
    virtual ~TTD() = default;

    // From here on the chain owns the node: oter or LibererChaine will delete it.
    void inserer(TTD*& TDs)
    {
        chn = TDs;
        TDs = this;
    }

    // Unlinks this node from the chain whose top is TDs, wherever it is, and frees it.
    void oter(TTD*& TDs)
    {
        // p designates the link itself rather than a node, so the top and a node in the middle are
        // unlinked in the same way. The node no longer exists on return, and the caller must not
        // use its pointer again.
        TTD** p = &TDs;
        while (*p != nullptr && *p != this)
            p = &(*p)->chn;
        if (*p == this)
            *p = chn;
        delete this;
    }

    TTD* chn = nullptr;
};

void LibererChaine(TTD*& TDs)
{
    while (TDs != nullptr) {
        TTD* suivant = TDs->chn;
        delete TDs;
        TDs = suivant;
    }
}

// Keeps all 64 bits, where CreateVal and CreateValI take a 32-bit integer.
Tvaleur ValeurEntiere(qint64 x)
{
    Tvaleur v = Tvaleur::CreateTyp(TypEntier);
    v.val_I(x);
    return v;
}

// Integer results of the built-ins keep their low 32 bits, sign-extended.
qint64 Sur32Bits(qint64 x)
{
    // The unsigned casts drop the high half before the sign is read again: 4294967295 becomes -1.
    return qint64(qint32(quint32(quint64(x))));
}

// Overflow of signed integers is undefined in C++, while unsigned arithmetic wraps modulo 2^64.
// This helper and the three after it compute unsigned for that reason.
qint64 AjouterEntiers(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

qint64 SoustraireEntiers(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}

qint64 MultiplierEntiers(qint64 a, qint64 b)
{
    return qint64(quint64(a) * quint64(b));
}

// The lowest 64-bit integer has no opposite and comes back unchanged.
qint64 OpposeEntier(qint64 a)
{
    return qint64(0 - quint64(a));
}

// Ordinal comparison of UTF-16 code units, case-sensitive.
int ComparerTextes(const QString& a, const QString& b)
{
    // The first difference decides; without one, the shorter text comes first, so AB is before
    // ABC. Capitals come before small letters: Z is 90 and a is 97.
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const ushort ca = a.at(i).unicode();
        const ushort cb = b.at(i).unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// An operator on its stack. Plus and minus have one code for both uses; posUnaire, set by
// LireOperateurUnaire, tells which of the two resultat methods applies and raises the priority.
// Both return false when the operand types do not suit, which ends the evaluation as a refusal
// rather than an exception.
class Toperateur : public TTD
{
public:
    explicit Toperateur(quint16 op_) : op(op_) {}

    bool unaire() const { return op == opNON || op == opPlus || op == opMoins; }
    int priorite() const { return posUnaire ? 255 : (op >> 8); }
    int codeop() const { return op & 0xFF; }

    // Unary application to the operand, in place.
    bool resultat(Tvaleur& ODr) const
    {
        // NON takes a boolean, the two signs a number. Plus only checks that the operand is one.
        switch (op) {
        case opNON:
            if (!ODr.valbool())
                return false;
            ODr.val_B(!ODr.val_B());
            return true;
        case opPlus:
            return ODr.valnum();
        case opMoins:
            if (ODr.valint())
                ODr.val_I(OpposeEntier(ODr.val_I()));
            else if (ODr.valdbl())
                ODr.val_D(-ODr.val_D());
            else
                return false;
            return true;
        default:
            return false;
        }
    }

    // Two-operand application: OD1 the left operand, OD2 the right one, the result in ODr.
    bool resultat(Tvaleur& ODr, const Tvaleur& OD1, const Tvaleur& OD2) const
    {
        // The class picks the family: for opMult, 1298 & 255 is 18, and 18 >> 4 is 1, arithmetic.
        switch (codeop() >> 4) {
        case 1:
            return Arithmetique(ODr, OD1, OD2);
        case 2:
            return Comparaison(ODr, OD1, OD2);
        case 3:
            // LireOperateur also accepts NON between two operands, so it must be refused here.
            // Both sides have been evaluated by now: OU and ET do not skip their right side.
            if (op == opNON || !OD1.valbool() || !OD2.valbool())
                return false;
            if (op == opOU)
                ODr = Tvaleur::CreateVal(OD1.val_B() || OD2.val_B());
            else if (op == opOUEX)
                ODr = Tvaleur::CreateVal(OD1.val_B() != OD2.val_B());
            else
                ODr = Tvaleur::CreateVal(OD1.val_B() && OD2.val_B());
            return true;
        case 4:
            if (!OD1.valstr() || !OD2.valstr())
                return false;
            ODr = Tvaleur::CreateVal(OD1.val_S() + OD2.val_S());
            return true;
        default:
            return false;
        }
    }

    quint16 op;
    bool posUnaire = false;

private:
    // Two integers give an integer, wrapped on overflow; one real makes the result real. The
    // operators / and ^ give a real in every case: 7 / 2 is 3.5 and 7 DIV 2 is 3. Dividing by zero
    // with / gives an infinity or NaN, not an error.
    bool Arithmetique(Tvaleur& ODr, const Tvaleur& OD1, const Tvaleur& OD2) const
    {
        if (!OD1.valnum() || !OD2.valnum())
            return false;
        const bool entier = OD1.valint() && OD2.valint();
        switch (op) {
        case opPlus:
            ODr = entier ? ValeurEntiere(AjouterEntiers(OD1.val_I(), OD2.val_I()))
                         : Tvaleur::CreateVal(OD1.val_D() + OD2.val_D());
            return true;
        case opMoins:
            ODr = entier ? ValeurEntiere(SoustraireEntiers(OD1.val_I(), OD2.val_I()))
                         : Tvaleur::CreateVal(OD1.val_D() - OD2.val_D());
            return true;
        case opMult:
            ODr = entier ? ValeurEntiere(MultiplierEntiers(OD1.val_I(), OD2.val_I()))
                         : Tvaleur::CreateVal(OD1.val_D() * OD2.val_D());
            return true;
        case opDivise:
            ODr = Tvaleur::CreateVal(OD1.val_D() / OD2.val_D());
            return true;
        case opDIV:
        case opMOD: {
            // Real operands are truncated first and the result is given back as a real: 7.9 DIV 2
            // is 3.0. Signs follow C++: -7 DIV 2 is -3 and -7 MOD 2 is -1.
            const qint64 a = OD1.val_I();
            const qint64 b = OD2.val_I();
            if (b == 0) {
                // This exception does not pass through ErreurAffectation, so its message has to be
                // stored here.
                TexteDerniereErreur() = MsgDivisionEntiere();
                throw EErrDivisionEntiere(MsgDivisionEntiere());
            }
            qint64 r;
            // Handled apart because both / and % are undefined for the lowest integer by -1; the
            // remainder by -1 is 0 for every a.
            if (b == -1)
                r = op == opDIV ? OpposeEntier(a) : 0; // the one quotient that overflows wraps
            else
                r = op == opDIV ? a / b : a % b;
            ODr = entier ? ValeurEntiere(r) : Tvaleur::CreateVal(double(r));
            return true;
        }
        case opPuissance:
            ODr = Tvaleur::CreateVal(double(Puissance(OD1.val_D(), OD2.val_D())));
            return true;
        default:
            return false;
        }
    }

    // Brings each accepted pair of types down to the sign of d, which the operator then reads. An
    // integer and a real compare as reals; booleans and texts compare only with their own kind,
    // FALSE before TRUE.
    bool Comparaison(Tvaleur& ODr, const Tvaleur& OD1, const Tvaleur& OD2) const
    {
        double d;
        if (OD1.valint() && OD2.valint()) {
            // Compared directly: a wrapped 64-bit difference could have the wrong sign.
            const qint64 a = OD1.val_I();
            const qint64 b = OD2.val_I();
            d = a < b ? -1 : (a > b ? 1 : 0);
        } else if (OD1.valnum() && OD2.valnum()) {
            // With NaN on either side d is NaN too, so only <> answers true.
            const double a = OD1.val_D();
            const double b = OD2.val_D();
            // Equal infinities are equal, though their difference is NaN.
            d = a == b ? 0.0 : a - b;
        } else if (OD1.valbool() && OD2.valbool()) {
            d = double(int(OD1.val_B()) - int(OD2.val_B()));
        } else if (OD1.valstr() && OD2.valstr()) {
            d = ComparerTextes(OD1.val_S(), OD2.val_S());
        } else {
            return false;
        }
        bool r;
        switch (op) {
        case opEgal:
            r = d == 0;
            break;
        case opDifferent:
            r = d != 0;
            break;
        case opInferieur:
            r = d < 0;
            break;
        case opSuperieur:
            r = d > 0;
            break;
        case opInfEgal:
            r = d <= 0;
            break;
        case opSupEgal:
            r = d >= 0;
            break;
        default:
            return false;
        }
        ODr = Tvaleur::CreateVal(r);
        return true;
    }
};

// An operand on its stack. It owns its value, so a unary operator can change it in place.
class Toperande : public TTD
{
public:
    explicit Toperande(Tvaleur V_) : Valopd(std::move(V_)) {}

    static Toperande* CreateOpdD(double D_) { return new Toperande(Tvaleur::CreateVal(D_)); }
    static Toperande* CreateOpdI(qint32 I_) { return new Toperande(Tvaleur::CreateValI(I_)); }
    static Toperande* CreateOpdB(bool B_) { return new Toperande(Tvaleur::CreateVal(B_)); }
    static Toperande* CreateOpdS(const QString& S_) { return new Toperande(Tvaleur::CreateVal(S_)); }
    static Toperande* CreateFrom(const Tvaleur& V_) { return new Toperande(V_); }

    // Called on the top operand. A unary operator works on it in place; a two-operand one
    // takes the operand below as its left operand, puts the result in place of the top one
    // and removes the left one. The operator leaves OTs when it succeeds.
    bool execop(Toperateur* op, TTD*& OTs, TTD*& ODs)
    {
        if (op->posUnaire) {
            if (!op->resultat(Valopd))
                return false;
        } else {
            // The operand below in the chain is the left one, since it was pushed earlier.
            auto* gauche = static_cast<Toperande*>(chn);
            if (gauche == nullptr)
                return false;
            // A separate result keeps both operands intact if the operator refuses them.
            Tvaleur r;
            if (!op->resultat(r, gauche->Valopd, Valopd))
                return false;
            Valopd = std::move(r);
            gauche->oter(ODs);
        }
        // Frees the operator; after a success the caller's pointer to it is dead.
        op->oter(OTs);
        return true;
    }

    Tvaleur Valopd;
};

// Frees both stacks on every way out of an analysis, exceptions included.
struct TPiles
{
    TTD* OTs = nullptr;
    TTD* ODs = nullptr;
    ~TPiles()
    {
        LibererChaine(OTs);
        LibererChaine(ODs);
    }
    // The casts rely on OTs receiving only Toperateur nodes and ODs only Toperande nodes; a node
    // pushed on the wrong stack would be misread.
    Toperateur* SommetOperateur() const { return static_cast<Toperateur*>(OTs); }
    Toperande* SommetOperande() const { return static_cast<Toperande*>(ODs); }
};

// Lets DEG2RAD multiply in long double and round to double once, at the end.
constexpr long double PiEtendu = 3.141592653589793238462643383279502884L;

// Nesting deeper than this (parentheses, indices, arguments) is refused rather than
// exhausting the stack.
constexpr int ProfondeurMax = 256;

// Integer of a real function (ARRONDIR, TRONQUER); a value beyond 64 bits cannot convert.
qint64 EntierDeReel(double x)
{
    if (!std::isfinite(x) || x >= 0x1p63 || x < -0x1p63)
        ErreurAffectation(MsgAffectationImpossible());
    return qint64(x);
}

// The results of the built-ins: a real, a boolean, or an integer wrapped to 32 bits.
bool Reel(Tvaleur& r, double x)
{
    // Returning true lets a row of the table set its result and accept in one expression.
    r = Tvaleur::CreateVal(x);
    return true;
}

bool Booleen(Tvaleur& r, bool b)
{
    r = Tvaleur::CreateVal(b);
    return true;
}

// Applies to the built-ins only; the operators keep 64 bits. TRONQUER(3000000000.0) therefore
// gives 3000000000 - 4294967296 = -1294967296.
bool Entier32(Tvaleur& r, qint64 x)
{
    r = ValeurEntiere(Sur32Bits(x));
    return true;
}

// MIN and MAX: integers stay integers; on a tie the second argument wins.
bool MinMax(const TValArray& a, Tvaleur& r, bool min)
{
    if (a[0].valint() && a[1].valint()) {
        const qint64 x = a[0].val_I();
        const qint64 y = a[1].val_I();
        return Entier32(r, (min ? x < y : x > y) ? x : y);
    }
    // One real is enough to make the result real. A comparison with NaN is false, so the second
    // argument is returned: MIN of NaN and 1 is 1, MIN of 1 and NaN is NaN.
    const double x = a[0].val_D();
    const double y = a[1].val_D();
    return Reel(r, (min ? x < y : x > y) ? x : y);
}

// A built-in function or constant: its argument count, its names and its computation, called
// with the right number of arguments; false when it refuses them. Adding a built-in is adding a
// row.
struct TFonctionInterne
{
    int arite;
    const char* nom1;
    const char* nom2;
    bool (*calcul)(const TValArray& a, Tvaleur& r);
};

using Args = const TValArray&;
using Res = Tvaleur&;

// Rows that read an argument with val_D also accept integers and booleans; a text throws there
// instead of giving a refusal. An argument outside a function's domain, as in LN(0), gives an
// infinity or NaN rather than an error.
const TFonctionInterne FonctionsInternes[] = {
    {0, "FALSE", "FAUX", [](Args, Res r) { return Booleen(r, false); }},
    {0, "TRUE", "VRAI", [](Args, Res r) { return Booleen(r, true); }},
    {0, "PI", nullptr, [](Args, Res r) { return Reel(r, 3.141592653589793); }},
    {1, "SIN", nullptr, [](Args a, Res r) { return Reel(r, std::sin(a[0].val_D())); }},
    {1, "COS", nullptr, [](Args a, Res r) { return Reel(r, std::cos(a[0].val_D())); }},
    {1, "TAN", nullptr, [](Args a, Res r) { return Reel(r, std::tan(a[0].val_D())); }},
    {1, "ARCSIN", nullptr, [](Args a, Res r) { return Reel(r, std::asin(a[0].val_D())); }},
    {1, "ARCCOS", nullptr, [](Args a, Res r) { return Reel(r, std::acos(a[0].val_D())); }},
    {1, "ARCTAN", nullptr, [](Args a, Res r) { return Reel(r, std::atan(a[0].val_D())); }},
    {1, "SINH", nullptr, [](Args a, Res r) { return Reel(r, std::sinh(a[0].val_D())); }},
    {1, "COSH", nullptr, [](Args a, Res r) { return Reel(r, std::cosh(a[0].val_D())); }},
    {1, "TANH", nullptr, [](Args a, Res r) { return Reel(r, std::tanh(a[0].val_D())); }},
    {1, "ARCSINH", nullptr, [](Args a, Res r) { return Reel(r, std::asinh(a[0].val_D())); }},
    {1, "ARCCOSH", nullptr, [](Args a, Res r) { return Reel(r, std::acosh(a[0].val_D())); }},
    {1, "ARCTANH", nullptr, [](Args a, Res r) { return Reel(r, std::atanh(a[0].val_D())); }},
    {1, "LOG10", nullptr, [](Args a, Res r) { return Reel(r, std::log10(a[0].val_D())); }},
    {1, "LN", nullptr, [](Args a, Res r) { return Reel(r, std::log(a[0].val_D())); }},
    {1, "EXP", nullptr, [](Args a, Res r) { return Reel(r, std::exp(a[0].val_D())); }},
    {1, "DEG2RAD", nullptr,
     [](Args a, Res r) { return Reel(r, double(a[0].val_D() * (PiEtendu / 180.0L))); }},
    {2, "PUISS", nullptr,
     [](Args a, Res r) { return Reel(r, double(Puissance(a[0].val_D(), a[1].val_D()))); }},
    {1, "PUI2", nullptr,
     [](Args a, Res r) {
         const double x = a[0].val_D();
         return Reel(r, x * x);
     }},
    {1, "PUI3", nullptr, [](Args a, Res r) { return Reel(r, double(Puissance(a[0].val_D(), 3))); }},
    {1, "RAC2", nullptr, [](Args a, Res r) { return Reel(r, std::sqrt(a[0].val_D())); }},
    {1, "RAC3", nullptr, [](Args a, Res r) { return Reel(r, double(Puissance(a[0].val_D(), 1.0L / 3.0L))); }},
    {1, "ABS", nullptr,
     [](Args a, Res r) {
         // An integer stays an integer, cut to 32 bits like the other integer results; anything
         // else is read as a real.
         if (a[0].valint()) {
             const qint64 x = a[0].val_I();
             return Entier32(r, x < 0 ? OpposeEntier(x) : x);
         }
         return Reel(r, std::fabs(a[0].val_D()));
     }},
    {2, "MIN", nullptr, [](Args a, Res r) { return MinMax(a, r, true); }},
    {2, "MAX", nullptr, [](Args a, Res r) { return MinMax(a, r, false); }},
    {1, "ARRONDIR", nullptr,
     [](Args a, Res r) { return Entier32(r, EntierDeReel(KQZR::Utils::Arrondi(a[0].val_D()))); }},
    {1, "TRONQUER", nullptr,
     [](Args a, Res r) { return Entier32(r, EntierDeReel(std::trunc(a[0].val_D()))); }},
    {0, "DEGENRAD", nullptr, [](Args, Res r) { return Reel(r, 0.017453292519943295); }},
    {0, "RADENDEG", nullptr, [](Args, Res r) { return Reel(r, 57.29577951308232); }},
    {0, "GRADENRAD", nullptr, [](Args, Res r) { return Reel(r, 0.015707963267948967); }},
    {0, "RADENGRAD", nullptr, [](Args, Res r) { return Reel(r, 63.66197723675813); }},
    {0, "DEGENGRAD", nullptr, [](Args, Res r) { return Reel(r, 1.1111111111111112); }},
    {0, "GRADENDEG", nullptr, [](Args, Res r) { return Reel(r, 0.9); }},
    {0, "NUMVERSION", nullptr, [](Args, Res r) { return Entier32(r, NumVersionProgramme()); }},
    {1, "PAIR", nullptr,
     [](Args a, Res r) {
         // A real is refused even when whole, such as 2.0. The test on zero also suits negative
         // numbers, whose remainder may be -1.
         if (!a[0].valint())
             return false;
         return Booleen(r, a[0].val_I() % 2 == 0);
     }},
    {3, "BVR", nullptr,
     [](Args a, Res r) {
         // Packs three integers into one: 6, 1, 2 gives 393216 + 256 + 2 = 393474. The parts are
         // not limited to 255, so a larger one carries into the next.
         if (!a[0].valint() || !a[1].valint() || !a[2].valint())
             return false;
         return Entier32(r, AjouterEntiers(AjouterEntiers(MultiplierEntiers(a[0].val_I(), 65536),
                                                          MultiplierEntiers(a[1].val_I(), 256)),
                                           a[2].val_I()));
     }},
};

// The comparison is exact, so the name must already be in capitals; AppelerFonctionSansRetour
// builds it so.
const TFonctionInterne* TrouverFonctionInterne(const QString& nom)
{
    for (const TFonctionInterne& f : FonctionsInternes)
        if (nom == QLatin1String(f.nom1) || (f.nom2 != nullptr && nom == QLatin1String(f.nom2)))
            return &f;
    return nullptr;
}

// Unaccented letters only: an accented one ends a name or an operator word.
bool EstLettre(ushort c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EstChiffre(ushort c)
{
    return c >= '0' && c <= '9';
}

ushort Majuscule(ushort c)
{
    return (c >= 'a' && c <= 'z') ? ushort(c - 'a' + 'A') : c;
}

// The reader state of one evaluation. Each evaluation has its own, since a callback may
// evaluate other expressions while this one is under way.
class TEvaluation
{
public:
    TEvaluation(const QString& S, qint32 pos, const TFonctionEval& F, const TVariableEval& V)
        : FS(S), FPos(pos), FFonctionUtilisateur(F), FValeurVariable(V)
    {
    }

    qint32 Position() const { return FPos; }

    // Serves the whole text and, called again from the operand readers, each parenthesis, index
    // and argument, all on the same position. On success V is set and the position is past the
    // trailing blanks. On a refusal V is untouched and the position returns to where the
    // expression began, after the leading blanks.
    int AnalyserExpression(Tvaleur& V, bool sepesp)
    {
        TexteDerniereErreur().clear();
        SauterBlancs();
        const qint32 P0 = SauverPosition();
        int res;
        // The count starts at 0, so 256 levels are accepted and the next one is refused.
        if (FProfondeur >= ProfondeurMax) {
            res = 255;
        } else {
            ++FProfondeur;
            try {
                res = AnalyserPiles(V, sepesp);
            } catch (...) {
                // Keeps the depth equal to the calls under way when a value error passes through.
                --FProfondeur;
                throw;
            }
            --FProfondeur;
        }
        if (res != 1)
            RestaurerPosition(P0);
        return res;
    }

private:
    // Reduces while reading. Before a new operator takes effect, the stacked ones of equal or
    // higher priority are run, so equal priorities go from left to right: 2^3^2 is 64. In 2+3*4
    // the * outranks the + and both wait; the end marker then runs 3*4 = 12 and 2+12 = 14.
    int AnalyserPiles(Tvaleur& V, bool sepesp)
    {
        TPiles p;
        // An operand takes one unary operator at most; a second sign would reach LireNombre, which
        // refuses it.
        if (Toperateur* u = LireOperateurUnaire(sepesp))
            u->inserer(p.OTs);
        for (;;) {
            Toperande* opd = nullptr;
            const int r = LireOperande(opd, sepesp);
            if (r != 1)
                return r;
            opd->inserer(p.ODs);
            // Applied as soon as the operand is read, so a sign binds tighter than any two-operand
            // operator: -2^2 is (-2)^2 = 4.
            if (Toperateur* top = p.SommetOperateur(); top != nullptr && top->posUnaire)
                if (!opd->execop(top, p.OTs, p.ODs))
                    return 255;

            Toperateur* nouveau = LireOperateur(sepesp);
            // Pushed before the older operators run, so the candidates are those under it, at
            // nouveau->chn, and oter takes them out from the middle of the chain. Each success
            // shortens that chain, which ends the loop.
            nouveau->inserer(p.OTs);
            while (nouveau->chn != nullptr &&
                   static_cast<Toperateur*>(nouveau->chn)->priorite() >= nouveau->priorite()) {
                if (!p.SommetOperande()->execop(static_cast<Toperateur*>(nouveau->chn), p.OTs, p.ODs))
                    return 255;
            }

            // After the end marker this finds nothing, since the same characters have just given
            // no operator. The marker then stays on top and its priority 0 stops the loop.
            if (Toperateur* u = LireOperateurUnaire(sepesp))
                u->inserer(p.OTs);
            if (p.SommetOperateur()->priorite() == 0)
                break;
        }
        // The end marker outranked no operator, so all have run and one operand is left. TPiles
        // frees it and the marker.
        V.Assign(p.SommetOperande()->Valopd);
        SauterBlancs();
        return 1;
    }

    // --- Character primitives ---
    bool FinTexte() const { return FPos > FS.size(); }
    // Positions count from 1. The 0 given past the end could also be a character of the text,
    // hence the separate FinTexte tests.
    ushort CarCourant() const { return FinTexte() || FPos < 1 ? 0 : FS.at(FPos - 1).unicode(); }
    ushort CarCourantMaj() const { return Majuscule(CarCourant()); }
    ushort LireCar()
    {
        const ushort c = CarCourant();
        AvancerCar();
        return c;
    }
    ushort LireCarMaj() { return Majuscule(LireCar()); }
    void AvancerCar()
    {
        if (!FinTexte())
            ++FPos;
    }
    void ReculerCar()
    {
        if (FPos > 1)
            --FPos;
    }
    // Only the space is skipped; a tab or a line break is not.
    void SauterBlancs()
    {
        while (!FinTexte() && CarCourant() == ' ')
            ++FPos;
    }
    qint32 SauverPosition() const { return FPos; }
    void RestaurerPosition(qint32 p) { FPos = p; }

    // --- Operators ---
    quint16 LireOperateurMot()
    {
        // The whole run of letters is compared, so OUEX is not cut to OU, nor is a longer word
        // beginning with ET taken for ET. A digit ends the run: ET2 is ET followed by 2.
        const qint32 p = SauverPosition();
        QString mot;
        while (EstLettre(CarCourant()))
            mot += QChar(LireCarMaj());
        if (mot == QLatin1String("OU"))
            return opOU;
        if (mot == QLatin1String("OUEX"))
            return opOUEX;
        if (mot == QLatin1String("ET"))
            return opET;
        if (mot == QLatin1String("NON"))
            return opNON;
        if (mot == QLatin1String("DIV"))
            return opDIV;
        if (mot == QLatin1String("MOD"))
            return opMOD;
        RestaurerPosition(p);
        return opFin;
    }

    // Takes the whole run of signs, so <= is not read as < alone. A run such as =< is no operator:
    // the position goes back and the expression ends before it.
    quint16 LireOperateurComparaison()
    {
        const qint32 p = SauverPosition();
        QString signe;
        for (ushort c = CarCourant(); c == '<' || c == '=' || c == '>'; c = CarCourant())
            signe += QChar(LireCar());
        if (signe == QLatin1String("="))
            return opEgal;
        if (signe == QLatin1String("<>"))
            return opDifferent;
        if (signe == QLatin1String("<"))
            return opInferieur;
        if (signe == QLatin1String(">"))
            return opSuperieur;
        if (signe == QLatin1String("<="))
            return opInfEgal;
        if (signe == QLatin1String(">="))
            return opSupEgal;
        RestaurerPosition(p);
        return opFin;
    }

    // Always gives an operator: the end marker when nothing here can begin one.
    Toperateur* LireOperateur(bool sepesp)
    {
        // With sepesp a blank ends the expression: 1 +2 stops after 1, where it otherwise gives 3.
        const qint32 p = SauverPosition();
        if (!sepesp)
            SauterBlancs();
        quint16 code = LireOperateurMot();
        if (code == opFin)
            code = LireOperateurComparaison();
        if (code == opFin) {
            switch (CarCourant()) {
            case '&':
                code = opConcat;
                break;
            case '*':
                code = opMult;
                break;
            case '+':
                code = opPlus;
                break;
            case '-':
                code = opMoins;
                break;
            case '/':
                code = opDivise;
                break;
            case '^':
                code = opPuissance;
                break;
            default:
                break;
            }
            // Only the single signs still need this step; the word and comparison readers have
            // already moved on.
            if (code != opFin)
                AvancerCar();
        }
        if (code == opFin)
            RestaurerPosition(p);
        return new Toperateur(code);
    }

    // Reads like any operator and keeps it only if it can stand before an operand; otherwise the
    // node is deleted and its text left for LireOperande.
    Toperateur* LireOperateurUnaire(bool sepesp)
    {
        const qint32 p = SauverPosition();
        Toperateur* o = LireOperateur(sepesp);
        if (o->unaire()) {
            o->posUnaire = true;
            return o;
        }
        delete o;
        RestaurerPosition(p);
        return nullptr;
    }

    // --- Operands ---
    int LireOperande(Toperande*& opd, bool sepesp)
    {
        // The first character picks the reader. On 1, opd is a new node that the caller must push;
        // on any other result it is not set and the position goes back, blanks included.
        const qint32 p = SauverPosition();
        if (!sepesp)
            SauterBlancs();
        if (FinTexte()) {
            RestaurerPosition(p);
            return 0;
        }
        const ushort c = CarCourantMaj();
        int r;
        if (c == '(') {
            AvancerCar();
            Tvaleur v;
            // Blanks are free inside parentheses whatever sepesp says, because the closing sign
            // marks the end. Indices and arguments are read in the same way.
            r = AnalyserExpression(v, false);
            if (r == 1) {
                if (CarCourant() == ')' && !FinTexte()) {
                    AvancerCar();
                    opd = new Toperande(std::move(v));
                } else {
                    r = FinTexte() ? 0 : 255;
                }
            }
        } else if (c == '%') {
            r = LireVariable(opd);
        } else if (c == '\'') {
            r = LireChaine(opd);
        } else if (c == '?' || (c >= 'A' && c <= 'Z') || c == '_') {
            // AppelerFonction puts the position back, so the variable reader starts again at the
            // name. Only 255 leads there: a 0, text ended inside the arguments, is final.
            r = AppelerFonction(opd);
            if (r == 255)
                r = LireVariable(opd);
        } else {
            r = LireNombre(opd);
        }
        if (r != 1)
            RestaurerPosition(p);
        return r;
    }

    // Two quotes in a row stand for one: 'l''eau' gives l'eau. A text without its closing quote
    // gives 0, as unfinished, not 255.
    int LireChaine(Toperande*& opd)
    {
        const qint32 p = SauverPosition();
        AvancerCar(); // the opening quote
        QString t;
        for (;;) {
            if (FinTexte()) {
                RestaurerPosition(p);
                return 0;
            }
            const ushort c = LireCar();
            if (c == '\'') {
                if (CarCourant() == '\'' && !FinTexte()) {
                    t += QLatin1Char('\'');
                    AvancerCar();
                } else {
                    break;
                }
            } else {
                t += QChar(c);
            }
        }
        opd = Toperande::CreateOpdS(t);
        return 1;
    }

    // Collects digits, points and E with its sign loosely, then lets the conversion judge the
    // whole run. A point or an E makes a real, otherwise the number is an integer.
    int LireNombre(Toperande*& opd)
    {
        const qint32 p = SauverPosition();
        QString t;
        for (;;) {
            if (FinTexte())
                break;
            const ushort c = CarCourantMaj();
            if (!(EstChiffre(c) || c == '.' || c == 'E'))
                break;
            t += QChar(c);
            AvancerCar();
            if (c == 'E' && !FinTexte() && (CarCourant() == '+' || CarCourant() == '-'))
                t += QChar(LireCar());
        }
        // A bad number that reaches the end of the text, such as 1E, counts as unfinished and
        // gives 0; with text after it, 255.
        const bool auBout = FinTexte();
        auto echec = [&]() {
            RestaurerPosition(p);
            return auBout ? 0 : 255;
        };
        if (t.isEmpty())
            return echec();
        if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('E'))) {
            if (t.startsWith(QLatin1Char('.')))
                t.prepend(QLatin1Char('0'));
            double x = 0;
            if (!KQZR::Utils::TryStrToFloat(t, x))
                return echec();
            opd = Toperande::CreateOpdD(x);
            return 1;
        }
        // A 32-bit integer: 0 to 2147483647.
        qint64 n = 0;
        // Testing at each digit keeps n far from 64-bit overflow. A whole number above the limit
        // is refused, not read as a real: 2147483648 has to be written 2147483648.0.
        for (QChar ch : t) {
            n = n * 10 + (ch.unicode() - '0');
            if (n > std::numeric_limits<qint32>::max())
                return echec();
        }
        opd = Toperande::CreateOpdI(qint32(n));
        return 1;
    }

    // Gives the name in capitals, or an empty text when no name begins here. After % one more mark
    // may follow and the rest may start with a digit or be missing, so % alone is a name.
    QString LireIdentificateur()
    {
        SauterBlancs();
        QString nom;
        ushort c = CarCourant();
        auto suite = [](ushort x) { return EstLettre(x) || EstChiffre(x) || x == '_'; };
        if (c == '%') {
            nom += QLatin1Char('%');
            AvancerCar();
            c = CarCourant();
            if (!FinTexte() && (c == '%' || c == '#' || c == '&' || c == ':')) {
                nom += QChar(c);
                AvancerCar();
            }
        } else if (!(EstLettre(c) || c == '_')) {
            return nom;
        }
        while (!FinTexte() && suite(CarCourant()))
            nom += QChar(LireCarMaj());
        return nom;
    }

    int LireVariable(Toperande*& opd)
    {
        const qint32 p = SauverPosition();
        if (!FValeurVariable)
            return 255;
        const QString nom = LireIdentificateur();
        if (nom.isEmpty()) {
            RestaurerPosition(p);
            return 255;
        }
        qint32 nind = 0;
        TIndTbl ind = {1, 1, 1};
        // The bracket must touch the name, since no blanks are skipped before it.
        if (!FinTexte() && CarCourant() == '[') {
            AvancerCar();
            for (;;) {
                Tvaleur v;
                const int r = AnalyserExpression(v, false);
                if (r != 1) {
                    RestaurerPosition(p);
                    return r;
                }
                // A real index is truncated: 2.9 selects 2. The comma test below lets a further
                // index in only while nind is under 3, which keeps this write inside ind.
                ind[nind++] = IndiceSature(v.val_I());
                const ushort c = FinTexte() ? 0 : CarCourant();
                if (c == ']') {
                    AvancerCar();
                    break;
                }
                if (c == ',' && nind < 3) {
                    AvancerCar();
                    continue;
                }
                RestaurerPosition(p);
                return 255;
            }
        }
        std::unique_ptr<Tvaleur> val = FValeurVariable(nom);
        if (!val) {
            RestaurerPosition(p);
            return 255;
        }
        // Since the dimensions are checked, an array named without indices, or a scalar with some,
        // throws an index error instead of returning 255. The operand keeps the whole value, with
        // this element selected.
        val->Select(nind, ind, true);
        opd = new Toperande(std::move(*val));
        return 1;
    }

    int AppelerFonction(Toperande*& opd)
    {
        // Restores the position in one place for all the early returns of
        // AppelerFonctionSansRetour.
        const qint32 p = SauverPosition();
        const int r = AppelerFonctionSansRetour(opd);
        if (r != 1)
            RestaurerPosition(p);
        return r;
    }

    // A leading ? skips the built-in table: ?SIN(1) goes to the caller's function even though SIN
    // is a built-in.
    int AppelerFonctionSansRetour(Toperande*& opd)
    {
        bool utilisateur = false;
        if (!FinTexte() && CarCourant() == '?') {
            AvancerCar();
            utilisateur = true;
        }
        if (FinTexte() || CarCourantMaj() < 'A')
            return 255;
        QString nom;
        while (!FinTexte() && (EstLettre(CarCourant()) || EstChiffre(CarCourant()) || CarCourant() == '_'))
            nom += QChar(LireCarMaj());
        if (nom.isEmpty())
            return 255;

        TValArray args;
        // At least one argument must follow the parenthesis, so a constant such as PI is written
        // without any; PI() is not a valid call.
        if (!FinTexte() && CarCourant() == '(') {
            AvancerCar();
            for (;;) {
                Tvaleur v;
                const int r = AnalyserExpression(v, false);
                if (r != 1)
                    return r;
                args.push_back(std::move(v));
                const ushort c = FinTexte() ? 0 : CarCourant();
                if (c == ',') {
                    AvancerCar();
                    continue;
                }
                if (c == ')') {
                    AvancerCar();
                    break;
                }
                return 255;
            }
        }

        if (!utilisateur) {
            if (const TFonctionInterne* f = TrouverFonctionInterne(nom)) {
                // A built-in's name with the wrong number of arguments is refused at once and not
                // offered to the caller's function.
                if (int(args.size()) != f->arite)
                    return 255;
                Tvaleur r;
                if (!f->calcul(args, r))
                    return 255;
                opd = new Toperande(std::move(r));
                return 1;
            }
        }
        if (!FFonctionUtilisateur)
            return 255;
        std::unique_ptr<Tvaleur> res = FFonctionUtilisateur(nom, args);
        // A null result refuses the name as a function; LireOperande then tries it as a variable.
        if (!res)
            return 255;
        opd = new Toperande(std::move(*res));
        return 1;
    }

    // A copy: a callback may change the caller's text (the reader's current line) meanwhile.
    const QString FS;
    qint32 FPos;
    // The callbacks are held by reference and must outlive this object; EvaluerExpression keeps it
    // local to the call.
    const TFonctionEval& FFonctionUtilisateur;
    const TVariableEval& FValeurVariable;
    int FProfondeur = 0;
};

} // namespace

namespace UEvalExp {

namespace {

// An expression that is a plain number (digits, then a decimal part or an exponent) followed by
// nothing that goes on with it, read without the operator stacks: the same value, type and end
// position as the evaluation's. False, with nothing changed, for anything else (the evaluation
// then reads it). Most numbers of a study are such. The value is moved in: the same fields as
// Assign's copy.
bool NombreSimple(Tvaleur& V, const QString& S, qint32& pos, bool sepesp)
{
    const qint32 n = qint32(S.size());
    const QChar* c = S.constData();
    // The character at 1-based position k, 0 past the end.
    auto car = [&](qint32 k) -> ushort { return k <= n ? c[k - 1].unicode() : ushort(0); };
    qint32 i = pos;
    while (i <= n && car(i) == ' ')
        ++i;
    // A leading point or sign is left to the full evaluation.
    if (!EstChiffre(car(i)))
        return false;
    // The test on 60 leaves room for the sign of an exponent: at most 61 characters are stored. A
    // longer number goes to the full evaluation.
    char t[64];
    int lt = 0;
    bool decimal = false;
    while (i <= n) {
        const ushort x = Majuscule(car(i));
        if (!(EstChiffre(x) || x == '.' || x == 'E'))
            break;
        if (lt >= 60)
            return false;
        t[lt++] = char(x);
        decimal = decimal || x == '.' || x == 'E';
        ++i;
        if (x == 'E' && i <= n && (car(i) == '+' || car(i) == '-'))
            t[lt++] = char(car(i++));
    }
    // What follows must end the expression: no operator word, sign or comparison.
    qint32 j = i;
    // Skips blanks on the same condition as LireOperateur, so both paths see the same following
    // character.
    if (!sepesp)
        while (j <= n && car(j) == ' ')
            ++j;
    qint32 k = j;
    while (EstLettre(car(k)))
        ++k;
    // A word that is no operator ends the expression, as in the full evaluation: 12 abc gives 12.
    if (k > j) {
        const QStringView mot = QStringView(S).mid(j - 1, k - j);
        for (const char* o : {"OU", "OUEX", "ET", "NON", "DIV", "MOD"})
            if (mot.compare(QLatin1StringView(o), Qt::CaseInsensitive) == 0)
                return false;
    } else {
        switch (car(j)) {
        case '<':
        case '=':
        case '>':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '^':
            return false;
        default:
            break;
        }
    }
    if (decimal) {
        double x = 0;
        // Not an error yet: the full evaluation reads the text again and decides the refusal and
        // the position.
        if (!KQZR::Utils::TryStrToFloat(QString::fromLatin1(t, lt), x))
            return false;
        V = Tvaleur::CreateVal(x);
    } else {
        qint64 e = 0;
        for (int m = 0; m < lt; ++m) {
            e = e * 10 + (t[m] - '0');
            if (e > std::numeric_limits<qint32>::max())
                return false;
        }
        V = Tvaleur::CreateValI(qint32(e));
    }
    // Trailing blanks are passed even with sepesp, as AnalyserPiles does at its end, so both paths
    // leave the same position.
    while (i <= n && car(i) == ' ')
        ++i;
    pos = i;
    return true;
}

} // namespace

bool EvaluerExpression(Tvaleur& V, const QString& S, qint32& pos, bool sepesp,
                       const TFonctionEval& FonctionUtilisateur, const TVariableEval& ValeurVariable)
{
    // Brings a position outside the text back into 1 to size + 1; at size + 1 nothing is left to
    // read and the result is false. If a value error is thrown, pos keeps the value it had on
    // entry.
    const qint32 debut = qBound<qint32>(1, pos, qint32(S.size()) + 1);
    qint32 fin = debut;
    if (NombreSimple(V, S, fin, sepesp)) {
        TexteDerniereErreur().clear();
        pos = fin;
        return true;
    }
    TEvaluation e(S, debut, FonctionUtilisateur, ValeurVariable);
    const int r = e.AnalyserExpression(V, sepesp);
    pos = e.Position();
    // A callback may have met (and absorbed) a value error of its own meanwhile: after a
    // success there is no error to explain.
    if (r == 1)
        TexteDerniereErreur().clear();
    return r == 1;
}

// Reads from the first character and does not require the expression to fill the text: 12 abc
// succeeds with 12. A caller that needs the end position must use EvaluerExpression.
bool EvaluerTexte(Tvaleur& V, const QString& S)
{
    qint32 pos = 1;
    return EvaluerExpression(V, S, pos, false);
}

} // namespace UEvalExp

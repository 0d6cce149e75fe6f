#pragma once

#include "foundation/Exception.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The expression evaluator: typed values (Tvaleur), the analysis of one expression with its
// French word operators, and the built-in functions and constants. The command language, the
// conditions of result requests and the typed edit boxes all evaluate through it.

// Type codes of a value; bit values, so that sets of types are masks.
namespace UEvalExp {
constexpr quint8 TypIndefini = 0;
constexpr quint8 TypEntier = 1; // 64-bit signed
constexpr quint8 TypReel = 2;   // double
constexpr quint8 TypBooleen = 4;
constexpr quint8 TypTexte = 8;
constexpr quint8 TypTexteConst = 16;
constexpr quint8 MasqueNumerique = TypEntier | TypReel;
constexpr quint8 MasqueAlgebrique = TypEntier | TypReel | TypBooleen;
constexpr quint8 MasqueTexte = TypTexte | TypTexteConst;
} // namespace UEvalExp

// Assignment and type errors of the values; the message is the bare text.
class EErrAffectation : public Exception
{
public:
    using Exception::Exception;
};

// Index errors of the values; the message is the bare text.
class EErrIndice : public Exception
{
public:
    using Exception::Exception;
};

// Integer division (DIV, MOD) by zero.
class EErrDivisionEntiere : public Exception
{
public:
    using Exception::Exception;
};

// Sizes of the three dimensions of an array, or a set of 1-based indices.
using TIndTbl = std::array<qint32, 3>;

// A scalar or an array of up to three dimensions whose elements share one type. Element
// (i1, i2, i3) lies at ((i3 - 1) * n2 + (i2 - 1)) * n1 + (i1 - 1): the first index is fastest.
// Every plain read and write goes to the active element. The command language derives its
// variables and functions from this class.
class Tvaleur
{
public:
    // An undefined scalar (CreateTyp(0)).
    Tvaleur();
    // Deep copies (CreateFrom / Assign).
    Tvaleur(const Tvaleur& V_);
    Tvaleur(Tvaleur&& V_) noexcept;
    Tvaleur& operator=(const Tvaleur& V_);
    Tvaleur& operator=(Tvaleur&& V_) noexcept;
    virtual ~Tvaleur();

    // Named constructors.
    static Tvaleur CreateTyp(quint8 type_);
    static Tvaleur CreateTbl(quint8 type_, qint32 ndim, const TIndTbl& ind);
    static Tvaleur CreateFrom(const Tvaleur& V_);
    static Tvaleur CreateVal(long double X_);
    static Tvaleur CreateVal(double D_);
    static Tvaleur CreateVal(qint32 I_);
    static Tvaleur CreateVal(bool B_);
    static Tvaleur CreateVal(const QString& S_);
    static Tvaleur CreateVal(const char*) = delete; // would silently become a boolean
    static Tvaleur CreateValX(long double X_);
    static Tvaleur CreateValD(double D_);
    static Tvaleur CreateValI(qint32 I_);

    // Shape.
    void SetSize(qint32 ndim, const TIndTbl& ind);
    bool SameSize(const Tvaleur& V) const;
    qint32 NbElts(qint32 ixdim1) const;
    void Assign(const Tvaleur& V_);
    void AffecterScalaire(const Tvaleur& V_);

    // Type tests.
    bool typOK(quint8 typval_) const { return (Ftypval & typval_) != 0; }
    bool valna() const { return Ftypval == UEvalExp::TypIndefini; }
    bool valint() const { return Ftypval == UEvalExp::TypEntier; }
    bool valdbl() const { return Ftypval == UEvalExp::TypReel; }
    bool valnum() const { return typOK(UEvalExp::MasqueNumerique); }
    bool valbool() const { return Ftypval == UEvalExp::TypBooleen; }
    bool valalg() const { return typOK(UEvalExp::MasqueAlgebrique); }
    bool valstr() const { return typOK(UEvalExp::MasqueTexte); }
    bool valconststr() const { return Ftypval == UEvalExp::TypTexteConst; }
    bool valtableau() const { return nbdim > 0; }

    quint8 TypeVal() const { return Ftypval; }
    qint32 NbDimTbl() const { return nbdim; }

    // Element selection.
    void Select(qint32 ndim, const TIndTbl& ind, bool checkdim);
    void SelectSuivant();
    bool FinDuTableau() const;

    // The active element (the properties val_I, val_D, val_B, val_S: read, then write).
    qint64 val_I() const;
    void val_I(qint64 value);
    double val_D() const;
    void val_D(double value);
    bool val_B() const;
    void val_B(bool value);
    QString val_S() const;
    void val_S(const QString& value);

    // Indexed accessors: an index of 0 or below is not given; the element stays active.
    qint64 GetVal_I(qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    double GetVal_D(qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    bool GetVal_B(qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    QString GetVal_S(qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    void SetVal_I(qint64 value, qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    void SetVal_D(double value, qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    void SetVal_B(bool value, qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);
    void SetVal_S(const QString& value, qint32 i1_1 = 0, qint32 i2_1 = 0, qint32 i3_1 = 0);

    // Texts of all elements separated by ",", first index slowest.
    QString formattxt() const;

protected:
    explicit Tvaleur(quint8 type_);
    Tvaleur(quint8 type_, qint32 ndim, const TIndTbl& ind);

    void Dimensionner(quint8 type_, qint32 ndim, const TIndTbl& ind);
    void SelectIndices(qint32 i1, qint32 i2, qint32 i3);

    quint8 Ftypval = UEvalExp::TypIndefini;
    qint32 nbdim = 0;
    qint32 sizdataE = 0;   // bytes of one element: 8, 8, 1, 4 for integer, real, boolean, texts
    qint32 sizdata = 0;    // nbeltsdata * sizdataE
    qint32 nbeltsdata = 1; // n1 * n2 * n3
    qint32 eltactif0 = 0;  // 0-based index of the active element
    TIndTbl indices1 = {1, 1, 1};

    // The data block; only the vector of the value's type is used. A null QString is the
    // empty text of a zero-filled element.
    struct TDonnees
    {
        std::vector<qint64> I;
        std::vector<double> D;
        std::vector<quint8> B;
        std::vector<QString> S;
    };
    TDonnees DATA;

private:
    QString TexteElement(qint32 ix) const;
};

// Arguments of a function call, owned by the evaluator.
using TValArray = std::vector<Tvaleur>;

// User functions: the name in capitals without its leading "?", and the evaluated arguments
// (possibly none). A new value taken over by the evaluator, or null when the name is no
// function or the arguments are refused.
using TFonctionEval = std::function<std::unique_ptr<Tvaleur>(const QString& nom, const TValArray& args)>;

// Variables: the name in capitals ("%" prefix included); a new copy of the variable's value,
// or null when there is no such variable.
using TVariableEval = std::function<std::unique_ptr<Tvaleur>(const QString& nom)>;

namespace UEvalExp {

// Evaluates the expression of S that begins at the 1-based position pos into V (type and shape
// included). On success pos points at the first non-blank character after the expression. On
// a syntax failure the result is false, V is unchanged and pos is back at the start of the
// expression (after its leading blanks). With sepesp a blank ends the outermost expression.
// EErrAffectation, EErrIndice, EErrDivisionEntiere and the callbacks' exceptions are not caught;
// pos is then left as the caller gave it.
bool EvaluerExpression(Tvaleur& V, const QString& S, qint32& pos, bool sepesp,
                       const TFonctionEval& FonctionUtilisateur = {},
                       const TVariableEval& ValeurVariable = {});

// EvaluerExpression from position 1, without sepesp nor callbacks; the rest of the text is
// not checked ("2 3" gives 2).
bool EvaluerTexte(Tvaleur& V, const QString& S);

// Text of the last value error ("erreur d'affectation : ..." or "erreur d'indiçage : ...");
// emptied at the start of every analysis of an expression and after a successful evaluation.
QString DerniereErreurEval();

// Raise EErrAffectation / EErrIndice with the bare message, after keeping the prefixed text
// for DerniereErreurEval.
[[noreturn]] void ErreurAffectation(const QString& message);
[[noreturn]] void ErreurIndice(const QString& message);

// The most elements an array value may hold: the sizes come from a text, and a larger array is
// a fault of the text rather than a study's need (index error, nothing allocated).
constexpr qint64 NbMaxEltsTableau = 4194304;

// The messages of the values.
QString MsgAffectationImpossible(); // "impossible d'affecter la valeur à cette variable"
QString MsgNombreIndices();         // "valeur scalaire ou nombre d'indices incorrect sur valeur tableau"
QString MsgDepassementIndice();     // "dépassement d'indice sur valeur tableau"
QString MsgAuDelaTableau();         // "accès au-delà des limites du tableau"
QString MsgDivisionEntiere();       // "division entière par zéro"

// The program-wide version number that the constant NUMVERSION returns (major * 100 +
// minor * 10 + release); 610 until the application sets it.
qint32 NumVersion();
void FixerNumVersion(qint32 numero);

// The power function of the evaluator (operator ^, PUISS, PUI3, RAC3): an exponent of 0 gives
// 1, a base of 0 with a positive exponent 0, an integral exponent repeated squaring (a negative
// base allowed), any other exponent exp(y * ln(x)). Extended precision.
long double Puissance(long double x, long double y);

} // namespace UEvalExp

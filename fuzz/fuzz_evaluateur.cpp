// The evaluator of expressions: the input is an expression text, evaluated twice (blanks inside
// allowed, then a blank ending it) with a few variables and a user function, and its result
// turned into text. Value errors (assignment, index, integer division) are its documented
// failures.
#include "FuzzCommun.h"

#include "foundation/UEvalExp.h"

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<Tvaleur> Variable(const QString& nom)
{
    if (nom == QStringLiteral("%N"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateValI(qint32(7)));
    if (nom == QStringLiteral("%R"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateValD(-2.5));
    if (nom == QStringLiteral("%B"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(true));
    if (nom == QStringLiteral("%S"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(QStringLiteral("1 A 5")));
    if (nom == QStringLiteral("%T")) {
        auto t = std::make_unique<Tvaleur>(Tvaleur::CreateTbl(UEvalExp::TypReel, 2, {3, 2, 1}));
        for (qint32 i = 1; i <= 3; ++i)
            for (qint32 j = 1; j <= 2; ++j)
                t->SetVal_D(10.0 * i + j, i, j);
        return t;
    }
    return nullptr;
}

// ?F(a, ...) gives its first argument, ?Z() nothing (refused).
std::unique_ptr<Tvaleur> Fonction(const QString& nom, const TValArray& args)
{
    if (nom == QStringLiteral("F") && !args.empty())
        return std::make_unique<Tvaleur>(args.front());
    return nullptr;
}

void Evaluer(const QString& texte, bool sepesp)
{
    Tvaleur v;
    qint32 pos = 1;
    try {
        if (UEvalExp::EvaluerExpression(v, texte, pos, sepesp, Fonction, Variable))
            (void)v.formattxt();
    } catch (const Exception&) {
        // EErrAffectation, EErrIndice, EErrDivisionEntiere: the value errors of the text.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const QString texte = FuzzCommun::TexteUtf8(data, size);
    Evaluer(texte, false);
    Evaluer(texte, true);
    try {
        Tvaleur v;
        (void)UEvalExp::EvaluerTexte(v, texte);
    } catch (const Exception&) {
    }
    FuzzCommun::FinEntree();
    return 0;
}

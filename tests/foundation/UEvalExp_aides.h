#pragma once

// Small helpers shared by the evaluator's test files.

#include "foundation/UEvalExp.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The outcome of one evaluation: success, type code, display text and the position after it.
struct TResultatEval
{
    bool ok = false;
    int type = -1;
    QString texte;
    qint32 pos = 0;
};

inline TResultatEval Evaluer(const QString& s, bool sepesp = false, const TFonctionEval& f = {},
                             const TVariableEval& v = {}, qint32 pos = 1)
{
    TResultatEval r;
    Tvaleur V;
    r.pos = pos;
    r.ok = UEvalExp::EvaluerExpression(V, s, r.pos, sepesp, f, v);
    if (r.ok) {
        r.type = V.TypeVal();
        r.texte = V.formattxt();
    }
    return r;
}

// Variables of a test: each lookup hands out a copy and is recorded.
struct TVariablesTest
{
    QMap<QString, Tvaleur> table;
    QStringList demandes;

    TVariableEval Resolveur()
    {
        return [this](const QString& nom) -> std::unique_ptr<Tvaleur> {
            demandes << nom;
            auto it = table.find(nom);
            if (it == table.end())
                return nullptr;
            return std::make_unique<Tvaleur>(Tvaleur::CreateFrom(it.value()));
        };
    }
};

// A 1-based, first-index-fastest array filled by a function of its indices.
template <typename F> Tvaleur TableauEntiers(qint32 ndim, TIndTbl tailles, F valeur)
{
    Tvaleur t = Tvaleur::CreateTbl(UEvalExp::TypEntier, ndim, tailles);
    for (qint32 i3 = 1; i3 <= t.NbElts(3); ++i3)
        for (qint32 i2 = 1; i2 <= t.NbElts(2); ++i2)
            for (qint32 i1 = 1; i1 <= t.NbElts(1); ++i1)
                t.SetVal_I(valeur(i1, i2, i3), i1, ndim >= 2 ? i2 : 0, ndim >= 3 ? i3 : 0);
    return t;
}

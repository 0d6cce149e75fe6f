#include "language/UO_Analfic.h"

#include "foundation/UEvalExp.h"

#include <limits>

namespace {

const char* const MarqueFin = "FINFICHIERTRAMVIK";

bool EstLettre(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z';
}

bool EstChiffre(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

TAnalFic* TAnalFic::InitStr(const QString& texte)
{
    TAnalFic* af = new TAnalFic;
    af->DoInit(texte);
    af->Ligne();
    return af;
}

void TAnalFic::DoInit(const QString& texte)
{
    Tx = texte + QStringLiteral("\r\n") + QLatin1String(MarqueFin);
    TableLignes.clear();
    TableLignes.push_back(1);
    for (qsizetype p = Tx.indexOf(QLatin1String("\r\n")); p >= 0;
         p = Tx.indexOf(QLatin1String("\r\n"), p + 2))
        TableLignes.push_back(qint32(p + 3));
    NbLignes = qint32(TableLignes.size());
    LigAct0 = 0;
    Li.clear();
    Stk.clear();
    FinFic = false;
    PCar = 1;
}

bool TAnalFic::Ligne()
{
    if (FinFic)
        return false;
    Stk.clear();
    if (LigAct0 >= NbLignes) {
        Li.clear();
        FinFic = true;
        return false;
    }
    const qint32 debut = TableLignes[size_t(LigAct0)];
    const qint32 fin = LigAct0 + 1 < NbLignes ? TableLignes[size_t(LigAct0) + 1] - 2 : qint32(Tx.size()) + 1;
    Li = Tx.mid(debut - 1, fin - debut);
    if (Li == QLatin1String(MarqueFin)) {
        Li.clear();
        FinFic = true;
        return false;
    }
    ++LigAct0;
    PCar = 1;
    Li.replace(u'\t', u' ');
    SautBlancs();
    return true;
}

QChar TAnalFic::CarPC() const
{
    if (PCar < 1 || PCar > Li.size())
        return QChar(0);
    return Li.at(PCar - 1);
}

void TAnalFic::SautBlancs()
{
    while (PCar >= 1 && PCar <= Li.size() && Li.at(PCar - 1) == u' ')
        ++PCar;
}

QChar TAnalFic::LireCar(bool arretCommentaire)
{
    const QChar c = CarPC();
    if (c.isNull() || (arretCommentaire && c == u';'))
        return QChar(0);
    ++PCar;
    return c;
}

QChar TAnalFic::LireExp(Tvaleur& v, bool arretBlanc)
{
    const qint32 debut = PCar;
    qint32 pos = PCar;
    bool ok = false;
    try {
        ok = UEvalExp::EvaluerExpression(v, Li, pos, arretBlanc);
    } catch (...) {
        // Whatever fails inside an expression, an analysis abort included, is no expression here.
        ok = false;
    }
    if (!ok) {
        PCar = debut;
        return QChar(255);
    }
    PCar = pos;
    return QChar(1);
}

QString TAnalFic::LireNom(const QString& carsEnPlus)
{
    SautBlancs();
    const QString extra = carsEnPlus.toUpper();
    const auto admis = [&](QChar c) {
        return EstLettre(c) || EstChiffre(c) || c == u'_' ||
               (!extra.isEmpty() && extra.contains(c.toUpper()));
    };
    QString nom;
    if (CarPC() == u':' && PCar < Li.size() && Li.at(PCar) == u'(') {
        const qint32 debut = PCar;
        ++PCar;
        Tvaleur v;
        if (LireExp(v, true) != QChar(1) || !v.valstr()) {
            PCar = debut;
            return QString();
        }
        nom = v.val_S().toUpper();
        bool valide = !nom.isEmpty();
        for (const QChar c : nom)
            valide = valide && admis(c);
        if (!valide) {
            PCar = debut;
            return QString();
        }
    } else {
        const QChar c0 = CarPC();
        if (!EstLettre(c0) && c0 != u'_')
            return QString();
        while (PCar <= Li.size() && admis(Li.at(PCar - 1)))
            nom += Li.at(PCar++ - 1).toUpper();
    }
    SautBlancs();
    return nom;
}

bool TAnalFic::LireNbr(qint32& n, bool nonNul)
{
    Tvaleur v;
    if (LireExp(v, true) != QChar(1) || !v.valint())
        return false;
    const qint64 i = v.val_I();
    // A value outside 32 bits is no integer of this kind rather than a wrapped one.
    if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
        return false;
    n = qint32(i);
    return !(nonNul && n == 0);
}

bool TAnalFic::LireNbr(double& x, bool nonNul)
{
    Tvaleur v;
    if (LireExp(v, true) != QChar(1) || !(v.valint() || v.valdbl()))
        return false;
    x = v.valint() ? double(v.val_I()) : v.val_D();
    return !(nonNul && x == 0);
}

/*
 * Expands a combination of load cases into one total multiplier per basic case, and checks it for
 * reference cycles and for conversion into masses. CasK and CMul run in parallel, so reading,
 * copying and removal change both together. The recursive walks through nested combinations carry
 * a depth that they compare with NbChrgts. The expansion indexes by IxCh1, so the cases must be
 * registered before CalVecCombi runs.
 */
#include "model/UO_Combi.h"

#include "foundation/KQZR.StringUtils.h"
#include "model/UO_Chrgt.h"
#include "study/Uerr.h"

using namespace KQZR::StringUtils;

namespace {

// A chain of combinations longer than the number of cases can only be a cycle.
[[noreturn]] void ErreurCycle(const TChrgt* ch)
{
    Uerr::SignalerErreur(105, QStringLiteral("chargement ") + (ch ? ch->NumObj(0) : QStringLiteral("?")));
    Uerr::Abandonner(); // not reached: an error code below 10000 never returns
}

bool EstCombinaison(const TChrgt* ch)
{
    return ch && ch->FChKC == 1 && ch->Combi;
}

} // namespace

TCombi::TCombi(TChrgt* ch) : chsrc(ch) {}

TCombi::~TCombi() = default;

void TCombi::Assign(const TCombi* source)
{
    if (!source)
        return;
    CasK = source->CasK;
    CMul = source->CMul;
}

void TCombi::ReadFromStr(const QString& texte)
{
    CasK.clear();
    CMul.clear();
    QString reste = texte;
    // Three TABs give (3 + 1) / 2 = 2 pairs; text without a TAB gives none.
    const int nbPaires = (NbOccurrencesC(texte, u'\t') + 1) / 2;
    for (int i = 0; i < nbPaires; ++i) {
        const qint32 numero = LireTabEntier(reste, 0);
        // Read before the lookup, so that an unknown case number still uses up its multiplier and
        // the next pair stays aligned.
        const double coef = LireTabReel(reste);
        if (TChrgt* ch = UO_Chrgt::TrouverChrgt(numero, 0)) {
            CasK.push_back(ch);
            CMul.push_back(coef);
        }
    }
}

void TCombi::SupprimerChargement(TChrgt* ch)
{
    // Going backwards keeps the indices still to visit valid after an erase.
    for (size_t i = CasK.size(); i-- > 0;)
        if (CasK[i] == ch) {
            CasK.erase(CasK.begin() + qsizetype(i));
            CMul.erase(CMul.begin() + qsizetype(i));
        }
}

bool TCombi::Utilise(const TChrgt* ch) const
{
    for (const TChrgt* c : CasK)
        if (c == ch)
            return true;
    return false;
}

bool TCombi::CheckCmbMassable()
{
    return VerifierMassable(0);
}

bool TCombi::VerifierMassable(qint32 profondeur)
{
    if (profondeur > UO_Chrgt::NbChrgts)
        ErreurCycle(chsrc);
    for (TChrgt* c : CasK) {
        const bool ok = EstCombinaison(c) ? c->Combi->VerifierMassable(profondeur + 1) : c->CheckMassable();
        if (!ok)
            return false;
    }
    return true;
}

void TCombi::CheckCirculaire(const TCombi* c)
{
    VerifierCirculaire(c, 0);
}

void TCombi::VerifierCirculaire(const TCombi* c, qint32 profondeur) const
{
    const TChrgt* source = c ? c->chsrc : nullptr;
    // Stops a cycle that does not pass through c, which the pointer comparison below would never
    // meet.
    if (profondeur > UO_Chrgt::NbChrgts)
        ErreurCycle(source);
    for (const TChrgt* comp : CasK) {
        if (!EstCombinaison(comp))
            continue;
        if (comp->Combi == c)
            ErreurCycle(source);
        comp->Combi->VerifierCirculaire(c, profondeur + 1);
    }
}

void TCombi::CalVecCombi()
{
    CalculerVecCombi(0);
}

void TCombi::CalculerVecCombi(qint32 profondeur)
{
    if (!CMulGlb.empty())
        return;
    if (profondeur > UO_Chrgt::NbChrgts)
        ErreurCycle(chsrc);
    const qint32 n = UO_Chrgt::NbChrgts;
    // Even without components the vector gets n + 1 entries, so it is no longer empty and counts
    // as computed.
    CMulGlb.assign(size_t(n) + 1, 0.0);
    for (size_t i = 0; i < CasK.size(); ++i) {
        TChrgt* comp = CasK[i];
        if (!comp)
            continue;
        if (EstCombinaison(comp)) {
            comp->Combi->CalculerVecCombi(profondeur + 1);
            const std::vector<double>& g = comp->Combi->CMulGlb;
            // A nested case weighted 1.5 whose own total for case 2 is 2.0 adds 3.0 to entry 2.
            for (qint32 j = 1; j <= n && size_t(j) < g.size(); ++j)
                CMulGlb[size_t(j)] += CMul[i] * g[size_t(j)];
        } else if (comp->IxCh1 >= 1 && comp->IxCh1 <= n) {
            // Adding rather than assigning lets a case listed twice, or also reached through a
            // nested combination, sum its multipliers.
            CMulGlb[size_t(comp->IxCh1)] += CMul[i];
        }
    }
}

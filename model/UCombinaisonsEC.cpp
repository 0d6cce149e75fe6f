/*
 * Builds load combinations by expanding lists of load classes under rules that give gamma and psi
 * coefficients, and writes or reads them back as an editable text. Loads are registered in classes
 * first, then AnalyserListesClasses turns text into class lists; generation recurses over the
 * classes, the dominant and accompanying loads and the gamma values, and hands each result to a
 * key table that drops repeats before chaining it. One generator works on ListesMaxi, the other,
 * with pourDepl set, on ListesMaxiDep and a single rule. Lists and chains hold bare pointers to
 * the classes and loads kept in the global vectors, so they have to be emptied before those
 * records are freed.
 */
#include "model/UCombinaisonsEC.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "model/UReglesCombiFR.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <memory>

using namespace KQZR::StringUtils;
using namespace UFichierReglesCombi;
using namespace UCombinaisonsEC;

namespace {

constexpr QLatin1String CRLF("\r\n");
// Used as the loop bound over TCombiMaxiCh and TCombiMaxiCoefs, so it must not exceed the size of
// those arrays.
constexpr qint32 NbSlots = 32;

// Indexed by the result of GroupeListe; the accents are why the reader of this table goes through
// fromUtf8.
const char* const NomsGroupesListe[4] = {"ELU", "ELS caractéristique", "ELS fréquente",
                                         "ELS quasi-permanente"};

[[noreturn]] void ErreurListeClasses()
{
    throw EErreurCalculCombi(QStringLiteral("mauvaise liste de classes"));
}

bool EstAccidentel(quint8 base)
{
    return base == typebaseA || base == typebaseE || base == typebaseI;
}

// The group of the stored list that a verification type belongs to; -1 outside 0 .. 8.
int GroupeListe(qint32 typeVerif)
{
    if (typeVerif < 0 || typeVerif > typeverifELSquasiperm)
        return -1;
    // The verification types up to typeverifACCinc share group 0; the ones after it each get a
    // group of their own, counted from 1.
    return typeVerif <= typeverifACCinc ? 0 : typeVerif - typeverifACCinc;
}

// The display text and the key text of the slots with a non-zero coefficient, each without its
// first "+"; both empty when no slot has a term.
void TextesCombi(const TCombiMaxiCh& places, const TCombiMaxiCoefs& coefs, QString& affiche, QString& cle)
{
    affiche.clear();
    cle.clear();
    for (qint32 p = 0; p < NbSlots; ++p) {
        const TChrgtCmb* rec = places[size_t(p)];
        const double c = coefs[size_t(p)];
        // Slots without a term leave no trace in either text, so where the gaps lie does not
        // affect the key. Coefficients 1.35 on load 1 and 1.5 on load 3 give the key
        // "1.35*1+1.50*3" whether or not an empty slot separates them.
        if (!rec || c == 0)
            continue;
        // "+%4.2f*": the fixed form with two decimals never needs the width.
        const QString coef = QLatin1Char('+') + QString::number(c, 'f', 2) + QLatin1Char('*');
        const QString numero = QString::number(rec->ChrgtNum);
        affiche += coef + rec->ChrgtNom + QLatin1Char('(') + numero + QLatin1Char(',') + rec->ChrgtRepType() +
                   QLatin1Char(')');
        // The key carries load numbers and coefficients rounded to two decimals, but not the rule.
        // Two rules that lead to the same terms therefore collide, and the first one to be
        // generated keeps the combination.
        cle += coef + numero;
    }
    affiche.remove(0, 1);
    cle.remove(0, 1);
}

// Step 5 of the expansion: built, keyed and chained unless it has no term or is a duplicate,
// with its companion when coefsQP is given (a dropped combination has none left behind).
void ConstruireCombi(TReglesCombi* rc, TTableClesCombis& cles, TRegle* regle, const TCombiMaxiCh& places,
                     const TCombiMaxiCoefs& coefs, const TCombiMaxiCoefs* coefsQP)
{
    QString affiche, cle;
    TextesCombi(places, coefs, affiche, cle);
    // Ajouter also records the key, so this test must run once per candidate. The empty text is
    // tested first and never enters the table.
    if (affiche.isEmpty() || !cles.Ajouter(cle))
        return;
    auto* c = new TCombiMaxi;
    c->CMC.CombiMaxiTxt = (regle->NomRegle + QLatin1Char(':') + affiche).left(255);
    c->CMC.CombiMaxiRegle = regle;
    c->CMC.CombiMaxiCoefs = coefs;
    c->CombiMaxiCh = places;
    c->CombiMaxiClasseDuree1 = ClasseDureeMax(places, coefs);
    // The companion is not chained: it belongs to the combination through CM_QP, is released with
    // it by LibererChaine, and shares the same slots with other coefficients. It is built even if
    // all its coefficients are zero.
    if (coefsQP) {
        auto* qp = new TCombiMaxi;
        QString afficheQP, cleQP;
        TextesCombi(places, *coefsQP, afficheQP, cleQP);
        qp->CMC.CombiMaxiTxt = (RegleQPDefaut.NomRegle + QLatin1Char(':') + afficheQP).left(255);
        qp->CMC.CombiMaxiRegle = &RegleQPDefaut;
        qp->CMC.CombiMaxiCoefs = *coefsQP;
        qp->CombiMaxiCh = places;
        qp->CombiMaxiClasseDuree1 = ClasseDureeMax(places, *coefsQP);
        c->CM_QP = qp;
    }
    // Chainer takes ownership, even when it refuses the combination and throws.
    rc->Chainer(c);
}

// Code 1 means no reduction, codes 2 to 4 select psi values 0 to 2, and any other code gives 0,
// which removes the term from the combination.
double PsiDuCode(const TChrgtCmb* rec, qint32 code)
{
    if (code == 1)
        return 1.0;
    if (code < 2 || code > 4)
        return 0;
    const size_t i = size_t(code - 2);
    // The load's own psi values replace those of its type as a set, and the first one decides:
    // when it is zero, all three are taken from the type.
    return rec->ChrgtCoefsPsi[0] != 0 ? rec->ChrgtCoefsPsi[i] : rec->ChrgtType->psi[i];
}

// The generation of one list of classes.
class TGenerateurEC
{
public:
    // The list and the key table are kept by reference and must outlive the generator. Sharing the
    // table between generators is what removes repeats from one list to the next.
    TGenerateurEC(TReglesCombi* rc, TFichierReglesCombi* fichier, const TListeClasses& liste,
                  TTableClesCombis& cles)
        : FRc(rc), FListe(liste), FCles(cles)
    {
        // For displacements a single rule applies, without looking at RglActive or Convient. If
        // none is in force FRegles stays empty and Generer does nothing.
        if (rc->pourDepl) {
            if (TRegle* r = RegleDeplEnVigueur())
                FRegles.push_back(r);
            return;
        }
        for (TRegle* r : fichier->regles)
            if (r->RglActive && Convient(r))
                FRegles.push_back(r);
    }

    void Generer()
    {
        if (!FRegles.empty())
            Choisir(0);
    }

private:
    TReglesCombi* FRc;
    const TListeClasses& FListe;
    TTableClesCombis& FCles;
    std::vector<TRegle*> FRegles;
    TCombiMaxiCh FSlots = {};
    // Per slot of the expansion: one or two gamma values and the psi factor.
    std::array<qint32, NbSlots> FNbGammas = {};
    // The second value of a pair counts only where FNbGammas is 2; a count of 0 marks an empty
    // slot.
    std::array<std::array<double, 2>, NbSlots> FGammas = {};
    std::array<double, NbSlots> FPsi = {};
    std::array<double, NbSlots> FPsiQP = {};
    TCombiMaxiCoefs FCoefs = {};
    TCombiMaxiCoefs FCoefsQP = {};

    // A list with an accidental class accepts only rules of the matching verification type; a list
    // without one accepts whatever active rule is offered.
    bool Convient(const TRegle* r) const
    {
        switch (FListe.TypeLCLacc) {
        case typebaseA:
            return r->TypeVerif == typeverifACCgen;
        case typebaseE:
            return r->TypeVerif == typeverifACCsis;
        case typebaseI:
            return r->TypeVerif == typeverifACCinc;
        default:
            return true;
        }
    }

    // Step 1: one case per class, a class that is not permanent may also be absent.
    void Choisir(qint32 p)
    {
        // All classes have their choice made, so FSlots describes one complete case and every
        // retained rule is applied to it.
        if (p == FListe.NbClasses) {
            for (TRegle* r : FRegles)
                AppliquerRegle(r);
            return;
        }
        const TClasseCh* cl = FListe.LCL[size_t(p)];
        // A permanent class with one load followed by a variable class with two gives 1 × (1 + 2)
        // = 3 cases, the one without the variable load coming first.
        if (cl->TypeBaseClasse != typebaseG) {
            FSlots[size_t(p)] = nullptr;
            Choisir(p + 1);
        }
        for (TChrgtCmb* rec : cl->ChrgtsDeLaClasse) {
            // The later steps dereference ChrgtType without testing it, so a load without a type
            // must be kept out of the slots here. A permanent class left with no typed load yields
            // no case.
            if (!rec->ChrgtType)
                continue;
            FSlots[size_t(p)] = rec;
            Choisir(p + 1);
        }
        FSlots[size_t(p)] = nullptr;
    }

    static QChar Lettre(const TChrgtCmb* rec) { return LettreClasseTypeBase(rec->ChrgtType->type_base0); }

    // Step 3: every dominant variable slot with every principal accompanying one.
    void AppliquerRegle(TRegle* r)
    {
        // Accidental loads are collected along with the variable ones, so they too take a turn as
        // dominant and as accompanying.
        std::vector<qint32> variables;
        for (qint32 p = 0; p < FListe.NbClasses; ++p)
            if (const TChrgtCmb* rec = FSlots[size_t(p)])
                if (Lettre(rec) == u'Q' || Lettre(rec) == u'A')
                    variables.push_back(p);
        if (variables.empty()) {
            // The index -1 matches no slot, which means that there is no dominant or no
            // accompanying load.
            Developper(r, -1, -1);
            return;
        }
        for (qint32 d : variables) {
            if (variables.size() == 1) {
                Developper(r, d, -1);
                continue;
            }
            // The pairs are ordered, because the two roles use different psi codes: three variable
            // slots give 3 × 2 = 6 expansions. Those that end with equal coefficients are removed
            // later by the key table.
            for (qint32 a : variables)
                if (a != d)
                    Developper(r, d, a);
        }
    }

    // Step 4: the gamma values and the psi factor of every filled slot.
    void Developper(TRegle* r, qint32 dominant, qint32 accompagnant)
    {
        for (qint32 p = 0; p < FListe.NbClasses; ++p) {
            const TChrgtCmb* rec = FSlots[size_t(p)];
            FNbGammas[size_t(p)] = 0;
            if (!rec)
                continue;
            const TTypeCh* t = rec->ChrgtType;
            const TGammasRegle* g = nullptr;
            for (const TGammasRegle& gr : t->GammasRegles)
                if (gr.codeGR == r->CodeCoefsGamma) {
                    g = &gr;
                    break;
                }
            // A type without an entry for the rule's gamma code stops the whole generation;
            // CreerListesCombinaisonsEC then clears what was already chained.
            if (!g)
                throw EErreurCalculCombi(
                    QStringLiteral("règle ") + r->NomRegle + QStringLiteral(" : pas de coefficient gamma ") +
                    QString(r->CodeCoefsGamma) + QStringLiteral(" pour le type ") + t->repere_type);
            const double gmin = g->GaMinMax.x;
            const double gmax = g->GaMinMax.y;
            FGammas[size_t(p)] = {gmin, gmax};
            // With a single value, the one used is gmin, at index 0. The pair 1.0 and 1.35 gives
            // two variants; the pair 1.0 and 1.0 gives one.
            FNbGammas[size_t(p)] = (gmax == gmin || gmax == 0) ? 1 : 2;
            const QChar l = Lettre(rec);
            // Permanent and accidental loads are never reduced, whatever role they were given in
            // the pair.
            if (l == u'G' || l == u'A') {
                FPsi[size_t(p)] = 1.0;
                FPsiQP[size_t(p)] = 1.0;
                continue;
            }
            qint32 code;
            // A zero code falls back to the next weaker role: dominant to principal accompanying,
            // principal accompanying to the others. For the remaining slots there is no fallback,
            // and a zero code makes PsiDuCode return 0.
            if (p == dominant)
                code = r->IxCoefAVDom != 0 ? r->IxCoefAVDom : r->IxCoefAVAppale;
            else if (p == accompagnant)
                code = r->IxCoefAVAppale != 0 ? r->IxCoefAVAppale : r->IxCoefAVAautre;
            else
                code = r->IxCoefAVAautre;
            FPsi[size_t(p)] = PsiDuCode(rec, code);
            // Code 4 selects the third psi value regardless of the slot's role, since the
            // companion makes no distinction between dominant and accompanying loads.
            FPsiQP[size_t(p)] = PsiDuCode(rec, 4);
        }
        // Varier skips empty slots without writing to them, so both arrays must start at zero or
        // coefficients of an earlier case would remain.
        FCoefs.fill(0);
        FCoefsQP.fill(0);
        Varier(r, 0);
    }

    // Every combination of the gamma values, Gmin before Gmax, the last slot varying fastest.
    void Varier(TRegle* r, qint32 p)
    {
        // Every slot now has its coefficient. Only the displacement generator passes the second
        // array, so only its combinations get a companion.
        if (p == FListe.NbClasses) {
            ConstruireCombi(FRc, FCles, r, FSlots, FCoefs, FRc->pourDepl ? &FCoefsQP : nullptr);
            return;
        }
        const size_t i = size_t(p);
        if (FNbGammas[i] == 0) {
            Varier(r, p + 1);
            return;
        }
        for (qint32 k = 0; k < FNbGammas[i]; ++k) {
            const double gamma = FGammas[i][size_t(k)];
            FCoefs[i] = gamma * FPsi[i];
            // The companion ignores the size of gamma and keeps only whether the load is present.
            // With gamma 1.5, psi 0.7 and third psi value 0.3, the main coefficient is 1.05 and
            // the companion's is 0.3; with gamma 0 both are 0.
            FCoefsQP[i] = (gamma != 0 ? 1.0 : 0.0) * FPsiQP[i];
            Varier(r, p + 1);
        }
        FCoefs[i] = 0;
        FCoefsQP[i] = 0;
    }
};

// The first integer of a heading field ("    12 (name)").
bool PremierNombre(const QString& champ, qint32& n)
{
    QString t = champ;
    return KQZR::Utils::LireEntierDebut(t, n);
}

// An unreadable field counts as 0, which the reader of the stored list treats as no term.
double ReelDuChamp(const QString& champ)
{
    double v = 0;
    return KQZR::Utils::TryStrToFloat(Rogner(champ), v) ? v : 0;
}

// Only trailing blanks go, such as the one left by a final tab. Blank fields in the middle stay,
// because a field's position tells which load it belongs to.
QStringList ChampsSansVidesFinaux(const QString& ligne)
{
    QStringList champs = ligne.split(u'\t');
    while (!champs.isEmpty() && Rogner(champs.last()).isEmpty())
        champs.removeLast();
    return champs;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TChrgtCmb

TRepereType TChrgtCmb::ChrgtRepType() const
{
    return ChrgtType ? ChrgtType->repere_type : QStringLiteral("_");
}

// On an unknown mark, or with no rules file loaded, it throws before touching the current type.
void TChrgtCmb::SetChrgtRepType(const TRepereType& repere)
{
    TTypeCh* t = FichierReglesCombi ? FichierReglesCombi->Rep2TyCh(repere) : nullptr;
    if (!t)
        throw EErreurCalculCombi(QStringLiteral("Repère de type inconnu : ") + repere +
                                 QStringLiteral(" dans le chargement n° ") + QString::number(ChrgtNum));
    ChrgtType = t;
}

// ---------------------------------------------------------------------------------------------
// TTableClesCombis

bool TTableClesCombis::Ajouter(const QString& cle)
{
    // The checksum only narrows the search; the full strings are compared because different keys
    // can share one checksum.
    const quint32 crc = U_CRC::CRCChaine(cle);
    const auto [debut, fin] = FCles.equal_range(crc);
    for (auto it = debut; it != fin; ++it)
        if (it->second == cle)
            return false;
    FCles.emplace_hint(fin, crc, cle);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TReglesCombi

TReglesCombi::~TReglesCombi()
{
    TReglesCombi::ClearCombis();
}

// The chain is generated at the first request, so this call may throw. A generation that yields
// nothing leaves the head null, and the next call generates again.
TCombiMaxi* TReglesCombi::GetListeCombisMaxi()
{
    if (!FListeCombisMaxi && FichierReglesCombi)
        CreerListesCombinaisonsEC(FichierReglesCombi, QString());
    return FListeCombisMaxi;
}

void TReglesCombi::GenererCombis()
{
    GetListeCombisMaxi();
}

// Pointers obtained earlier from the chain or from TableDesTorseurs are dangling after this.
// LCMlast has to be reset with the head, or Chainer would append to a freed record.
void TReglesCombi::ClearCombis()
{
    LibererChaine(FListeCombisMaxi);
    FListeCombisMaxi = nullptr;
    LCMlast = nullptr;
    NbCombisMaxi = 0;
}

// Appends to the text and adds to the count without resetting them, so calls can be accumulated.
// It reads the chain as it stands and does not trigger a generation.
void TReglesCombi::ListeTexteDesCombis(qint32& compte, bool ELS, QString& texte)
{
    for (const TCombiMaxi* c = FListeCombisMaxi; c; c = c->chn) {
        const TRegle* r = c->CMC.CombiMaxiRegle;
        if (!r || (r->TypeVerif > typeverifACCinc) != ELS)
            continue;
        texte += c->CMC.CombiMaxiTxt + CRLF;
        ++compte;
    }
}

// The previous chain is dropped first. The stored text is used only when no rules file is given;
// the result is true or an exception.
bool TReglesCombi::CreerListesCombinaisonsEC(TFichierReglesCombi* fichier, const QString& listeStockee)
{
    ClearCombis();
    try {
        if (fichier)
            GenererDepuisListes(fichier);
        else
            GenererDepuisListeStockee(listeStockee);
    } catch (...) {
        // A failed generation leaves no partial chain to be taken for the whole one.
        ClearCombis();
        throw;
    }
    return true;
}

void TReglesCombi::Chainer(TCombiMaxi* c)
{
    if (NbCombisMaxi >= NbMaxCombinaisons) {
        // The refused combination is not in the chain yet, so nobody else would free it.
        LibererChaine(c);
        throw EErreurCalculCombi(QStringLiteral("trop de combinaisons générées"));
    }
    if (LCMlast)
        LCMlast->chn = c;
    else
        FListeCombisMaxi = c;
    LCMlast = c;
    ++NbCombisMaxi;
}

void TReglesCombi::GenererDepuisListes(TFichierReglesCombi* fichier)
{
    // One table serves all the lists, so a combination already produced by an earlier list is not
    // chained again.
    TTableClesCombis cles;
    for (const TListeClasses& liste : pourDepl ? ListesMaxiDep : ListesMaxi) {
        TGenerateurEC g(this, fichier, liste, cles);
        g.Generer();
    }
}

// Reads the layout written by ListeCombisPourEdition: a date line, a heading line with one column
// per load, then groups that open with a name line and are separated by "###".
void TReglesCombi::GenererDepuisListeStockee(const QString& texte)
{
    QString reste = texte;
    StrExtraireLigne(reste); // the date line
    QStringList entete = ChampsSansVidesFinaux(StrExtraireLigne(reste));
    qint32 n = 0;
    // The last heading is a caption without a number when the verification type column is present;
    // it is removed so that the remaining headings are the loads.
    if (!entete.isEmpty() && !PremierNombre(entete.last(), n))
        entete.removeLast(); // "type vérif"
    if (entete.size() != qsizetype(ChrgtsCmb.size()))
        return;
    // The columns are matched to the loads by position, so the numbers must agree one by one with
    // ChrgtsCmb. Any difference abandons the text without an error and leaves the chain empty.
    for (qsizetype i = 0; i < entete.size(); ++i)
        if (!PremierNombre(entete[i], n) || n != ChrgtsCmb[size_t(i)]->ChrgtNum)
            return;

    TTableClesCombis cles;
    bool attenteNom = true;
    while (!reste.isEmpty()) {
        const QString ligne = StrExtraireLigne(reste);
        const QString l = Rogner(ligne);
        if (l == QLatin1String("###")) {
            attenteNom = true;
            continue;
        }
        // The first line after the headings and after each separator is the group's name and holds
        // no values; the group is deduced from each row's type instead.
        if (attenteNom) {
            attenteNom = false;
            continue;
        }
        if (l.isEmpty())
            continue;
        const QStringList champs = ChampsSansVidesFinaux(ligne);
        qint32 v = -1;
        // A row needs at least one coefficient and a valid type in its last field. GroupeListe
        // rejects negative values before the conversion to size_t, where they would become huge;
        // other rows are skipped silently.
        if (champs.size() < 2 || !TryStrToInt(Rogner(champs.last()), v) || GroupeListe(v) < 0 ||
            size_t(v) >= ReglesPerso.size())
            continue;
        TCombiMaxiCh places = {};
        TCombiMaxiCoefs coefs = {};
        qint32 k = 0;
        bool trop = false;
        const qsizetype nbValeurs = std::min(qsizetype(ChrgtsCmb.size()), champs.size() - 1);
        for (qsizetype i = 0; i < nbValeurs; ++i) {
            const double c = ReelDuChamp(champs[i]);
            if (c == 0)
                continue;
            // A row with more non-zero coefficients than slots is dropped whole rather than
            // truncated, which would change its meaning.
            if (k == NbSlots) {
                trop = true;
                break;
            }
            // Terms are packed: non-zero values in columns 1 and 4 go to slots 0 and 1.
            places[size_t(k)] = ChrgtsCmb[size_t(i)];
            coefs[size_t(k)] = c;
            ++k;
        }
        if (!trop)
            ConstruireCombi(this, cles, &ReglesPerso[size_t(v)], places, coefs, nullptr);
    }
}

// The table follows the chain's order and does not own its entries.
std::vector<TCombiMaxi*> TReglesCombi::TableDesTorseurs() const
{
    std::vector<TCombiMaxi*> r;
    r.reserve(size_t(NbCombisMaxi));
    for (TCombiMaxi* c = FListeCombisMaxi; c; c = c->chn)
        r.push_back(c);
    return r;
}

QString TReglesCombi::ListeCombisPourEdition() const
{
    QString s = QStringLiteral("liste créée le ") +
                QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + CRLF;
    for (const TChrgtCmb* rec : ChrgtsCmb)
        s += QString::asprintf("%5d (", rec->ChrgtNum) + rec->ChrgtNom + QStringLiteral(")\t");
    s += QStringLiteral("type vérif") + CRLF;
    // The group names are written even for empty groups, since the reader always skips one line
    // after a separator.
    for (int g = 0; g < 4; ++g) {
        if (g > 0)
            s += QStringLiteral("###") + CRLF;
        s += QString::fromUtf8(NomsGroupesListe[g]) + CRLF;
        for (const TCombiMaxi* c = FListeCombisMaxi; c; c = c->chn) {
            const TRegle* r = c->CMC.CombiMaxiRegle;
            if (!r || GroupeListe(r->TypeVerif) != g)
                continue;
            // The coefficients are summed because a list that names a class twice can put the same
            // load in two slots; a load not in the combination prints 0.000.
            for (const TChrgtCmb* rec : ChrgtsCmb) {
                double coef = 0;
                for (qint32 p = 0; p < NbSlots; ++p)
                    if (c->CombiMaxiCh[size_t(p)] == rec)
                        coef += c->CMC.CombiMaxiCoefs[size_t(p)];
                s += QString::asprintf("%.3f\t", coef);
            }
            s += QString::number(r->TypeVerif) + CRLF;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
namespace UCombinaisonsEC {

// The lists point to the entries of ClassesCh, whose classes point in turn to those of ChrgtsCmb.
// These two vectors own their records.
TListeMaxi ListesMaxi;
TListeMaxi ListesMaxiDep;
std::vector<TChrgtCmb*> ChrgtsCmb;
std::vector<TClasseCh*> ClassesCh;
TReglesCombi* ReglesCombi = nullptr;
TReglesCombi* ReglesCombi2 = nullptr;
TRegle* RegleDepl = nullptr;
TRegle* RegleDeplQP = nullptr;

namespace {

void LibererEnregistrements()
{
    for (TChrgtCmb* rec : ChrgtsCmb)
        delete rec;
    ChrgtsCmb.clear();
    for (TClasseCh* cl : ClassesCh)
        delete cl;
    ClassesCh.clear();
}

// Must run before LibererEnregistrements, as the combinations refer to the load records.
void EffacerGenerations()
{
    if (ReglesCombi)
        ReglesCombi->ClearCombis();
    if (ReglesCombi2)
        ReglesCombi2->ClearCombis();
    // The French chains hold the same records.
    for (TReglesCombiFR* jeu : UReglesCombiFR::JeuxReglesFR)
        jeu->ClearCombis();
}

} // namespace

// Creates only the generators that do not exist yet, so a second call keeps them and merely
// forgets the chosen displacement rules.
void Initialiser()
{
    if (!ReglesCombi)
        ReglesCombi = new TReglesCombi;
    if (!ReglesCombi2) {
        ReglesCombi2 = new TReglesCombi;
        ReglesCombi2->pourDepl = true;
    }
    RegleDepl = nullptr;
    RegleDeplQP = nullptr;
}

void Finaliser()
{
    ListesMaxi.clear();
    ListesMaxiDep.clear();
    EffacerGenerations();
    LibererEnregistrements();
    delete ReglesCombi;
    ReglesCombi = nullptr;
    delete ReglesCombi2;
    ReglesCombi2 = nullptr;
    RegleDepl = nullptr;
    RegleDeplQP = nullptr;
}

// Without an explicit choice, the rule is looked up by type in the rules file; the result is null
// when no file is loaded.
TRegle* RegleDeplEnVigueur()
{
    if (RegleDepl)
        return RegleDepl;
    return FichierReglesCombi ? FichierReglesCombi->TrouverRegle(typeverifELScar) : nullptr;
}

TRegle* RegleDeplQPEnVigueur()
{
    return RegleDeplQP ? RegleDeplQP : &RegleQPDefaut;
}

// To be called when the rules and types go away. The loads stay registered but have no type, so
// the generator skips them until SetChrgtRepType gives them one.
void ReglesLiberees()
{
    RegleDepl = nullptr;
    RegleDeplQP = nullptr;
    for (TChrgtCmb* rec : ChrgtsCmb)
        rec->ChrgtType = nullptr;
}

TChrgtCmb* AjouterChrgtCmb(TChrgt* ch)
{
    auto* rec = new TChrgtCmb;
    rec->XQptrCh = ch;
    rec->IxCh0 = qint32(ChrgtsCmb.size());
    ChrgtsCmb.push_back(rec);
    return rec;
}

void SupprimerChrgtCmb(TChrgtCmb* rec)
{
    if (!rec)
        return;
    ChrgtsCmb.erase(std::remove(ChrgtsCmb.begin(), ChrgtsCmb.end(), rec), ChrgtsCmb.end());
    // The class holds a bare pointer to the record, so it must let go of it before the deletion.
    RetirerDeClasse(rec);
    delete rec;
}

qint32 TrouverClasse(qint32 numero)
{
    for (size_t i = 0; i < ClassesCh.size(); ++i)
        if (ClassesCh[i]->NumCl == numero)
            return qint32(i);
    return -1;
}

// Class 0 means that the load belongs to none. The first load creates the class and fixes its base
// type, which later loads must share; registering a load twice has no further effect.
void InscrireChrgtCmbDansClasse(TChrgtCmb* rec)
{
    if (!rec || rec->ChrgtClasse == 0)
        return;
    if (!rec->ChrgtType)
        throw EErreurCalculCombi(QStringLiteral("le chargement ") + QString::number(rec->ChrgtNum) +
                                 QStringLiteral(" n'a pas de type de charge"));
    const qint32 ix = TrouverClasse(rec->ChrgtClasse);
    if (ix < 0) {
        auto* cl = new TClasseCh;
        cl->NumCl = rec->ChrgtClasse;
        cl->TypeBaseClasse = rec->ChrgtType->type_base0;
        cl->ChrgtsDeLaClasse.push_back(rec);
        ClassesCh.push_back(cl);
        return;
    }
    TClasseCh* cl = ClassesCh[size_t(ix)];
    if (cl->TypeBaseClasse != rec->ChrgtType->type_base0)
        throw EErreurCalculCombi(
            QStringLiteral("le \"type de base\" du chargement ") + QString::number(rec->ChrgtNum) +
            QStringLiteral(" est incompatible avec avec celui des autres chargements de la classe"));
    if (std::find(cl->ChrgtsDeLaClasse.begin(), cl->ChrgtsDeLaClasse.end(), rec) ==
        cl->ChrgtsDeLaClasse.end())
        cl->ChrgtsDeLaClasse.push_back(rec);
}

// The class is found by the load's current number, so this must be called before ChrgtClasse
// changes. An emptied class remains in ClassesCh.
void RetirerDeClasse(TChrgtCmb* rec)
{
    if (!rec)
        return;
    const qint32 ix = TrouverClasse(rec->ChrgtClasse);
    if (ix < 0)
        return;
    auto& l = ClassesCh[size_t(ix)]->ChrgtsDeLaClasse;
    l.erase(std::remove(l.begin(), l.end(), rec), l.end());
}

// Spaces separate the lists, commas or tabs the classes within one: "1,2 1,3" gives two lists of
// two classes. The classes must already exist. Results are appended to the target, and lists read
// before an error stay there.
void AnalyserListesClasses(const QString& texte, bool depl)
{
    const bool modeEC = UReglesCombiFR::ModeReglementCombi == 1;
    QString t = texte;
    t.replace(u',', u'\t');
    TListeMaxi& cible = depl ? ListesMaxiDep : ListesMaxi;
    for (const QString& mot : t.split(u' ', Qt::SkipEmptyParts)) {
        TListeClasses liste;
        for (const QString& champ : mot.split(u'\t')) {
            const QString c = Rogner(champ);
            if (c.isEmpty())
                break;
            qint32 numero = 0;
            if (!TryStrToInt(c, numero))
                ErreurListeClasses();
            // A zero or an empty field ends the list, so "1,2,0,5" keeps only classes 1 and 2.
            if (numero == 0)
                break;
            if (liste.NbClasses == NbSlots)
                ErreurListeClasses();
            const qint32 ix = TrouverClasse(numero);
            if (ix < 0)
                ErreurListeClasses();
            TClasseCh* cl = ClassesCh[size_t(ix)];
            // Each list must open with a permanent class.
            if (liste.NbClasses == 0 && cl->TypeBaseClasse != typebaseG)
                ErreurListeClasses();
            if (EstAccidentel(cl->TypeBaseClasse)) {
                // In mode 1 an accidental class is refused in displacement lists, and a second one
                // in any list. In other modes the first one found sets TypeLCLacc, which decides
                // the rules that Convient accepts.
                if (modeEC && (depl || liste.TypeLCLacc != 0))
                    ErreurListeClasses();
                if (liste.TypeLCLacc == 0)
                    liste.TypeLCLacc = cl->TypeBaseClasse;
            }
            liste.LCL[size_t(liste.NbClasses++)] = cl;
        }
        if (liste.NbClasses == 0)
            ErreurListeClasses();
        cible.push_back(liste);
    }
}

// The lists and chains go before the records they point to, as in Finaliser, but the two
// generators survive for the next model.
void ViderCombinaisonsMaxi()
{
    ListesMaxi.clear();
    ListesMaxiDep.clear();
    EffacerGenerations();
    LibererEnregistrements();
    if (FichierReglesCombi)
        FichierReglesCombi->InitialiserReglesActives(false);
    RegleDepl = nullptr;
    RegleDeplQP = nullptr;
}

TChrgt* ChrgtDuTermeCombi(const TCombiMaxi* c, qint32 i)
{
    if (!c || i < 0 || i >= NbSlots)
        return nullptr;
    const TChrgtCmb* rec = c->CombiMaxiCh[size_t(i)];
    return rec ? rec->XQptrCh : nullptr;
}

// Loads with a zero coefficient do not count, so combinations with the same slots can get
// different results; without any term the result is 0.
qint32 ClasseDureeMax(const TCombiMaxiCh& places, const TCombiMaxiCoefs& coefs)
{
    qint32 r = 0;
    for (qint32 p = 0; p < NbSlots; ++p) {
        const TChrgtCmb* rec = places[size_t(p)];
        if (rec && rec->ChrgtType && coefs[size_t(p)] != 0)
            r = std::max(r, rec->ChrgtType->classe_duree1);
    }
    return r;
}

void LibererChaine(TCombiMaxi* c)
{
    while (c) {
        // The successor is read before its holder is deleted; a loop rather than recursion keeps
        // the stack flat on long chains.
        TCombiMaxi* suivant = c->chn;
        delete c->CM_QP; // a companion has neither successor nor companion of its own
        delete c;
        c = suivant;
    }
}

} // namespace UCombinaisonsEC

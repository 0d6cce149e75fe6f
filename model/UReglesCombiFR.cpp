/*
 * Turns the French combination rules text into named rule sets and combines the load cases of the
 * MAXI class lists according to those rules. AnalyserReglesFR stores each rule as a mask of
 * load-type letters plus one coefficient per letter; the generator walks the class lists, builds
 * the mask of the cases picked and keeps the picks whose mask equals a rule's. The sets live in
 * JeuxReglesFR, which owns them, and ModeReglementCombi decides whether generation goes to them or
 * to the Eurocode set. Combinations hold plain pointers to load case records, so they have to be
 * cleared before those records are freed.
 */
#include "model/UReglesCombiFR.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UO_Chrgt.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/Uerr.h"

#include <memory>

using namespace KQZR::StringUtils;
using namespace UReglesCombiFR;

namespace {

constexpr QLatin1String CRLF("\r\n");
// Must stay equal to the CB71 entry of the table in CodeReglementCombi, since the comparison in
// Construire decides whether texts get their "1G: " or "2G: " prefix.
constexpr qint32 CodeCB71 = 4161;

// The generation of one set over the class lists of MAXI.
class TGenerateurFR
{
public:
    explicit TGenerateurFR(TReglesCombiFR* jeu) : FJeu(jeu) {}

    void Generer()
    {
        // The two key tables span all the lists of one run, so a combination reachable from
        // several lists is chained once.
        for (const TListeClasses& liste : UCombinaisonsEC::ListesMaxi) {
            FListe = &liste;
            Parcourir(0, 0, 0);
        }
    }

private:
    TReglesCombiFR* FJeu;
    const TListeClasses* FListe = nullptr;
    // Current picks, filled from index 0 without gaps: an absent class takes no slot, and only the
    // first nbTermes entries are meaningful.
    TCombiMaxiCh FTermes = {};
    TTableClesCombis FClesAvec;
    TTableClesCombis FClesSans;

    // The class at position p is absent (except the first), then each of its typed cases in
    // turn; a rule whose letters are exactly those of the terms so far gives a combination.
    void Parcourir(qint32 p, qint32 nbTermes, qint32 lettres)
    {
        if (p >= FListe->NbClasses)
            return;
        // The class is skipped before its cases are tried, so shorter picks come first. The first
        // class of a list can't be skipped: a list of classes P, V gives P alone and P with V, but
        // not V alone.
        if (p > 0)
            Parcourir(p + 1, nbTermes, lettres);
        const qint32 classe = FListe->LCL[size_t(p)]->NumCl;
        for (TChrgtCmb* rec : UO_Chrgt::CasMaxi) {
            // A CodeType of 0 would add a term without changing the mask, so the pick would match
            // a rule that says nothing about that case.
            if (!rec->ChrgtType || rec->ChrgtClasse != classe || rec->ChrgtType->CodeType == 0)
                continue;
            FTermes[size_t(nbTermes)] = rec;
            // The mask is a set of letters, not a count: with A as bit 0 and D as bit 3, a pick of
            // A and D gives 1 | 8 = 9, and a further case of type D from another class leaves it
            // at 9. The same rule then matches with three terms, both D cases taking the D
            // coefficient.
            const qint32 l = lettres | rec->ChrgtType->CodeType;
            for (const TRegleFR& r : FJeu->ReglesFR)
                if (r.Combi == l)
                    Construire(r, nbTermes + 1);
            // The walk goes on even after a match, because a longer pick may satisfy another rule.
            Parcourir(p + 1, nbTermes + 1, l);
            FTermes[size_t(nbTermes)] = nullptr;
        }
    }

    // Builds one combination from the first nbTermes picks and chains it unless its text is
    // already known. The unique_ptr frees it on the early return or on an exception; otherwise
    // release() hands it to the chain.
    void Construire(const TRegleFR& r, qint32 nbTermes)
    {
        auto c = std::make_unique<TCombiMaxi>();
        QString avec, sans;
        for (qint32 i = 0; i < nbTermes; ++i) {
            TChrgtCmb* rec = FTermes[size_t(i)];
            // IxType1 counts from 1 while GammasFR and the letters count from 0: IxType1 = 4 reads
            // GammasFR[3] and prints 'D'.
            const qint32 ix = rec->ChrgtType->IxType1 - 1;
            const double coef = r.GammasFR[size_t(ix)];
            const QString lettre = QString(QChar(u'A' + ix));
            c->CombiMaxiCh[size_t(i)] = rec;
            c->CMC.CombiMaxiCoefs[size_t(i)] = coef;
            c->CMCFR.CombiMaxiCoefs[size_t(i)] = 1.0;
            // With coefficient 1.5, letter D and load case 7 this appends "+1.50*D(=7)" here and
            // "+D(=7)" to the other text.
            avec += QString::asprintf("+%4.2f*", coef) + lettre + QString::asprintf("(=%d)", rec->ChrgtNum);
            sans += QLatin1Char('+') + lettre + QString::asprintf("(=%d)", rec->ChrgtNum);
        }
        // Each term was written with a leading '+', so the first one is dropped from both texts.
        avec.remove(0, 1);
        sans.remove(0, 1);
        // The prefix is added before the text serves as a key, so a U rule and an S rule with the
        // same terms and coefficients both stay in a CB71 set.
        if (FJeu->codeReglementCombi == CodeCB71)
            avec = (r.Ult ? QStringLiteral("2G: ") : QStringLiteral("1G: ")) + avec;
        c->CombiMaxiUlt = r.Ult;
        // Needs the cases and coefficients filled by the loop above.
        c->CombiMaxiClasseDuree1 = UCombinaisonsEC::ClasseDureeMax(c->CombiMaxiCh, c->CMC.CombiMaxiCoefs);
        // Combinations differing only in their coefficients share this text; the first keeps it
        // and the others get an empty one, which the ELS listing skips. Keys use the full text,
        // and only the stored copy is cut to 255 characters.
        c->CMCFR.CombiMaxiTxt = FClesSans.Ajouter(sans) ? sans.left(255) : QString();
        if (!FClesAvec.Ajouter(avec))
            return;
        c->CMC.CombiMaxiTxt = avec.left(255);
        FJeu->Chainer(c.release());
    }
};

// The longest leading run of "+-.0123456789" read as a real; false when it gives no number.
bool LireCoefficient(QString& reste, double& v)
{
    // A blank ends the run, so a sign must touch its number: in "+ 1.5G" the run is just "+".
    qsizetype n = 0;
    while (n < reste.size() && QStringLiteral("+-.0123456789").contains(reste.at(n)))
        ++n;
    const QString t = reste.left(n);
    reste.remove(0, n);
    return n > 0 && KQZR::Utils::TryStrToFloat(t, v);
}

// One rule line (without its first letter); an error message, empty on success.
QString LireRegle(QString reste, TRegleFR& regle)
{
    reste = Rogner(reste);
    if (reste.isEmpty())
        return QStringLiteral("coefficient absent ou faux");
    // Each pass consumes a coefficient and a type name: "1.35G+1.5Q" gives 1.35 with G, then +1.5
    // with Q.
    while (!reste.isEmpty()) {
        double coef = 0;
        if (!LireCoefficient(reste, coef))
            return QStringLiteral("coefficient absent ou faux");
        reste = Rogner(reste);
        if (reste.isEmpty() || !reste.at(0).isLetter())
            return QStringLiteral("manque nom du type de charge");
        qsizetype n = 0;
        // Digits belong to the name, so the sign of the next term is what separates it: "G1.5Q"
        // would be read as the name "G1".
        while (n < reste.size() && (reste.at(n).isLetterOrNumber() || reste.at(n) == u'_'))
            ++n;
        const QString mot = reste.left(n);
        reste = Rogner(reste.mid(n));
        const TTypeCh* t = UFichierReglesCombi::FichierReglesCombi
                               ? UFichierReglesCombi::FichierReglesCombi->Rep2TyCh(mot)
                               : nullptr;
        // The upper bound protects the 26 entries of GammasFR. Without a loaded rules file t is
        // null, and the name is reported as unknown.
        if (!t || t->IxType1 < 1 || t->IxType1 > 26)
            return mot + QStringLiteral(" : nom de type inconnu");
        // A type repeated in one rule keeps its last coefficient; its mask bit is simply set
        // again.
        regle.GammasFR[size_t(t->IxType1 - 1)] = coef;
        regle.Combi |= t->CodeType;
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TReglesCombiFR

TReglesCombiFR::~TReglesCombiFR()
{
    ReglesFR.clear();
    NbReglesFR = 0;
}

TCombiMaxi* TReglesCombiFR::GetListeCombisMaxi()
{
    // A null chain also means that generation gave nothing, so such a set is generated again at
    // each call.
    if (!FListeCombisMaxi)
        CreerListesCombinaisonsFR();
    return FListeCombisMaxi;
}

// Lists only what has already been generated. compte and texte are added to, not reset, so that a
// caller can accumulate several sets.
void TReglesCombiFR::ListeTexteDesCombis(qint32& compte, bool ELS, QString& texte)
{
    if (!FListeCombisMaxi)
        return;
    texte += NomRegltCombi + CRLF;
    for (const TCombiMaxi* c = FListeCombisMaxi; c; c = c->chn) {
        if (!ELS)
            texte += c->CMC.CombiMaxiTxt + CRLF;
        else if (!c->CMCFR.CombiMaxiTxt.isEmpty())
            texte += c->CMCFR.CombiMaxiTxt + CRLF;
        // Counted even when no line was written: two rules with the same letters and different
        // coefficients on the same cases count 2 but show one ELS line.
        ++compte;
    }
}

void TReglesCombiFR::CreerListesCombinaisonsFR()
{
    ClearCombis();
    try {
        TGenerateurFR g(this);
        g.Generer();
    } catch (...) {
        // A partial chain must not remain, as GetListeCombisMaxi would take any non-null chain for
        // a finished one.
        ClearCombis();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
namespace UReglesCombiFR {

quint8 ModeReglementCombi;
std::vector<TReglesCombiFR*> JeuxReglesFR;

void Initialiser()
{
    ModeReglementCombi = 0;
    UFichierReglesCombi::ProcReglesFR = AnalyserReglesFR;
}

void Finaliser()
{
    LibererReglesFR();
    UFichierReglesCombi::ProcReglesFR = nullptr;
}

qint32 CodeReglementCombi(const QString& nom)
{
    static const struct
    {
        const char* nom;
        qint32 code;
    } codes[] = {{"CM66", 4113}, {"F61T5", 4114}, {"AL", 4129},   {"CB71", 4161}, {"BAEL", 129},
                 {"EC2", 65666}, {"EC3", 69651},  {"EC5", 69698}, {"EC6", 69890}, {"EC9", 69666}};
    for (const auto& c : codes)
        if (nom == QLatin1String(c.nom))
            return c.code;
    return 0;
}

void AnalyserReglesFR(const QString& texte)
{
    // Deletes the previous sets, so pointers obtained earlier from RegleCombiFRParNom are no
    // longer valid.
    LibererReglesFR();
    if (texte.isEmpty())
        return;
    // Reading a non-empty text selects the French method; an empty one leaves the mode as it was.
    ModeReglementCombi = 0;
    TReglesCombiFR* courant = nullptr;
    QString reste = texte;
    qint32 numero = 0;
    while (!reste.isEmpty()) {
        QString ligne = StrExtraireLigne(reste);
        // Blank and comment lines count too, so the number in the error message matches the text.
        ++numero;
        const qsizetype pc = ligne.indexOf(u';');
        if (pc >= 0)
            ligne.truncate(pc);
        // Capitals are needed further on: the REG, S and U tests and CodeReglementCombi are
        // case-sensitive.
        ligne = Rogner(ligne).toUpper();
        if (ligne.isEmpty())
            continue;
        QString erreur;
        if (ligne.startsWith(QLatin1String("REG"))) {
            // Blanks inside the name go as well: "REG CB 71" gives "CB71", which then finds its
            // code.
            QString nom = ligne.mid(3);
            nom.remove(QChar(u' '));
            nom.remove(QChar(u'\t'));
            if (IndexRegleCombiFR(nom) >= 0) {
                erreur = nom + QStringLiteral(" : ce nom de règlement existe déjà");
            } else {
                courant = new TReglesCombiFR;
                courant->NomRegltCombi = nom;
                courant->codeReglementCombi = CodeReglementCombi(nom);
                // The set is registered before its rules are read, so it stays in the list even if
                // a later line fails.
                JeuxReglesFR.push_back(courant);
            }
        } else if (!courant) {
            erreur = QStringLiteral("manque cde REG");
        } else if (ligne.at(0) != u'S' && ligne.at(0) != u'U') {
            erreur = QStringLiteral("la ligne doit commencer par S ou U");
        } else {
            TRegleFR r;
            r.Ult = ligne.at(0) == u'U';
            erreur = LireRegle(ligne.mid(1), r);
            if (erreur.isEmpty()) {
                // r is stored only after the whole line was read, so a faulty line leaves no
                // half-filled rule.
                courant->ReglesFR.push_back(r);
                courant->NbReglesFR = qint32(courant->ReglesFR.size());
            }
        }
        if (!erreur.isEmpty()) {
            KQZR::Utils::MessageSouris(QStringLiteral("lecture fichier combi : erreur en ligne ") +
                                       QString::number(numero) + QStringLiteral(" : ") + QChar(u'\r') +
                                       QStringLiteral("  ") + erreur);
            return;
        }
    }
}

qint32 IndexRegleCombiFR(const QString& nom)
{
    const QString n = Rogner(nom).toUpper();
    for (size_t i = 0; i < JeuxReglesFR.size(); ++i)
        if (JeuxReglesFR[i]->NomRegltCombi.toUpper() == n)
            return qint32(i);
    return -1;
}

TReglesCombiFR* RegleCombiFRParNom(const QString& nom)
{
    const qint32 i = IndexRegleCombiFR(nom);
    return i < 0 ? nullptr : JeuxReglesFR[size_t(i)];
}

TReglesCombiFR* TrouverRegleCombiFR(const QString& nom)
{
    return RegleCombiFRParNom(nom);
}

void LibererReglesFR()
{
    for (TReglesCombiFR* jeu : JeuxReglesFR)
        delete jeu;
    JeuxReglesFR.clear();
}

void InitialiserCombinaisons()
{
    EffacerCombinaisons();
}

void LibererCombinaisons()
{
    EffacerCombinaisons();
}

void EffacerCombinaisons()
{
    // Both methods: a set of the other method may still hold combinations of these records.
    if (UCombinaisonsEC::ReglesCombi)
        UCombinaisonsEC::ReglesCombi->ClearCombis();
    if (UCombinaisonsEC::ReglesCombi2)
        UCombinaisonsEC::ReglesCombi2->ClearCombis();
    for (TReglesCombiFR* jeu : JeuxReglesFR)
        jeu->ClearCombis();
}

void GenererCombinaisons()
{
    const bool modeEC = ModeReglementCombi == 1;
    // With class lists, the Eurocode branch generates ReglesCombi only, while the French branch
    // goes through every set.
    if (!UGlobAnalyse::MaxiSansListes) {
        if (modeEC) {
            if (UCombinaisonsEC::ReglesCombi)
                UCombinaisonsEC::ReglesCombi->GenererCombis();
        } else {
            for (TReglesCombiFR* jeu : JeuxReglesFR)
                jeu->GenererCombis();
        }
        return;
    }
    if (!modeEC)
        return;
    const QString liste = UGlobAnalyse::DonneeEtude(QStringLiteral("LISTECOMBIS"));
    if (Rogner(liste).isEmpty())
        Uerr::SignalerErreur(197);
    if (UCombinaisonsEC::ReglesCombi)
        UCombinaisonsEC::ReglesCombi->CreerListesCombinaisonsEC(nullptr, liste);
}

QString ListeTexteCombinaisons(qint32 genre)
{
    // The heading shows the count, so the body is built apart first and joined at the end. For
    // kind 3 the count is the total over the French sets.
    qint32 compte = 0;
    QString corps;
    QString etiquette;
    switch (genre) {
    case 1:
        etiquette = QStringLiteral("ELU");
        if (UCombinaisonsEC::ReglesCombi)
            UCombinaisonsEC::ReglesCombi->ListeTexteDesCombis(compte, false, corps);
        break;
    case 2:
        etiquette = QStringLiteral("ELS");
        if (UCombinaisonsEC::ReglesCombi2)
            UCombinaisonsEC::ReglesCombi2->ListeTexteDesCombis(compte, true, corps);
        break;
    case 3:
        etiquette = QStringLiteral("depl");
        for (TReglesCombiFR* jeu : JeuxReglesFR)
            jeu->ListeTexteDesCombis(compte, true, corps);
        break;
    default:
        return QString();
    }
    return QStringLiteral("Nombre de combinaisons ") + etiquette + QStringLiteral(" : ") +
           QString::number(compte) + CRLF + corps;
}

QString TexteCombisPourEdition()
{
    if (ModeReglementCombi != 1 || !UCombinaisonsEC::ReglesCombi)
        return QString();
    return UCombinaisonsEC::ReglesCombi->ListeCombisPourEdition();
}

QString TexteReglementCombis()
{
    // Any mode other than 1 is treated as French, as in GenererCombinaisons.
    const bool modeEC = ModeReglementCombi == 1;
    QString s = USelLangue::TexteNdC(376, 0, 1, true) +
                (modeEC ? QStringLiteral("EUROCODES") : QStringLiteral("FRANCE (DTU)")) + CRLF;
    if (modeEC && UFichierReglesCombi::FichierReglesCombi)
        s += UFichierReglesCombi::FichierReglesCombi->ListeTexteDesReglesActives();
    return s;
}

} // namespace UReglesCombiFR

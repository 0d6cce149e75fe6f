/*
 * Runs named text queries over the model and its results and puts the TAB-separated answer on the
 * clipboard. The block reader adds requests to a shared list, which is emptied by steps that
 * DemarrerModule hooks into the analysis. executer parses the text into an entity, complements, a
 * table and a condition, then picks one listing method. That method declares which condition
 * variables exist, fills them before each test, appends the accepted rows to Sres and reports
 * progress. An abandon or an exception empties Sres, so a partial answer is not copied.
 */
#include "results/URequetes.h"

#include "engine/MVOCAGL.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UEvalExp.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UCarMeca.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "results/MvoListR.h"
#include "results/UC_Maxi.h"
#include "results/USortiesBarres.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <array>
#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

namespace URequetes {

std::vector<TRequete*> Requetes;
TRequete* RequeteCourante = nullptr;
std::function<QString(TBarre* barre, qint32 section)> ProcLigneVerifSection;

namespace {

// Each entry is a two-digit code, a star, the word and a space; the last space is needed too, as
// the search includes it. Codes have to follow the order from 00, because MotRequete goes by
// position and CodeMotRequete by the digits. They also fix the switch values in executer and the
// bits of CondiDefi.
const char* const Listes[4] = {
    "00*COOR 01*DEPL 02*EFF 03*CTFIB 04*CTNT 05*CTPP 06*EFFMAX 07*CTMAX 08*DEPTRV ",
    "00*COMPO 01*REP 02*POSICT ",
    "00*NOEUDS 01*ELEMENTS ",
    "00*NUM 01*NUMCH 02*IXPTELT ",
};

} // namespace

qint32 CodeMotRequete(const QString& mot, qint32 liste)
{
    if (liste < 1 || liste > 4 || mot.isEmpty())
        return -1;
    const QString l = QString::fromLatin1(Listes[liste - 1]);
    // The star and the space make this a whole-word match, so "EFF" does not stop at "EFFMAX". In
    // list 1 its star is at 18, and the two characters from 16, "02", give 2.
    const qsizetype p = l.indexOf(u'*' + mot + u' ');
    if (p < 2)
        return -1;
    return l.mid(p - 2, 2).toInt();
}

QString MotRequete(qint32 liste, qint32 n)
{
    if (liste < 1 || liste > 4 || n < 0)
        return QString();
    const QStringList items = QString::fromLatin1(Listes[liste - 1]).split(u' ', Qt::SkipEmptyParts);
    return n < items.size() ? items[n].mid(3) : QString();
}

void InitRequetes()
{
    Requetes.clear();
    RequeteCourante = nullptr;
}

void LibererRequetes()
{
    Requetes.clear();
    Requetes.shrink_to_fit();
    RequeteCourante = nullptr;
}

TRequete* TrouverRequete(const QString& nom)
{
    for (TRequete* r : Requetes)
        if (r->NomObj() == nom)
            return r;
    return nullptr;
}

TRequete* AjouterRequete(const QString& nom, const QString& texte)
{
    TRequete* r = TRequete::Create(texte);
    // Numbers run from 1 in the order of adding. Duplicate names are not looked for here;
    // LireCommandeRequete does that before it calls.
    r->NumExOXQ = qint32(Requetes.size()) + 1;
    r->SetNomObj(nom);
    if (Requetes.size() == Requetes.capacity())
        Requetes.reserve(Requetes.size() + 32);
    Requetes.push_back(r);
    return r;
}

void LireCommandeRequete()
{
    TAnalFic* l = UGlobAnalyse::LecteurCourant;
    if (!l)
        return;
    const QString nom = l->LireNom().toUpper();
    if (nom.isEmpty() || UO_Commandes::CodeDuMot(nom) != 0 || TrouverRequete(nom))
        Uerr::ErreurAvecDetail(QString(), nom, 129);
    AjouterRequete(nom, l->LireFinLigne(true).trimmed());
}

QString ListeRequetes()
{
    QString r = QStringLiteral(" ajouter..") + CRLF;
    for (const TRequete* q : Requetes)
        r += q->NomObj() + CRLF;
    return r;
}

void AjouterRequeteParAssistant()
{
    Uerr::SignalerErreur(103, QString(), QStringLiteral("assistant des requêtes"));
}

void DemarrerModule()
{
    Requetes.clear();
    RequeteCourante = nullptr;
    // Cleared here, so the function has to be supplied after this call.
    ProcLigneVerifSection = {};
    mvoANA::AnalyserLigneRequetes = LireCommandeRequete;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitRequetes"), InitRequetes);
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererRequetes"), LibererRequetes);
}

void ArreterModule()
{
    // The hooks go before the list is freed, so the analysis no longer calls into a stopped
    // module.
    mvoANA::AnalyserLigneRequetes = nullptr;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitRequetes"), {});
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererRequetes"), {});
    LibererRequetes();
    ProcLigneVerifSection = {};
}

} // namespace URequetes

// ------------------------------------------------------------------------------------------------

TRequete* TRequete::Create(const QString& texte)
{
    TRequete* r = Creer<TRequete>(131072);
    r->TxtReq = texte;
    return r;
}

TObjXQ* TRequete::NouvelObjetNu() const
{
    return new TRequete;
}

QString TRequete::ComposantesEnTexte(const TV6R& v, qint32 n) const
{
    QString r;
    // cplCompo is read digit by digit, so order and repeats count: "31" with n = 3 writes v(3),
    // then v(1). Digits beyond n are skipped, which lets the default "123456" serve for
    // coordinates too.
    for (const QChar c : cplCompo) {
        const int d = c.digitValue();
        if (d >= 1 && d <= n)
            r += QString::asprintf("\t%.3f", v(d));
    }
    return r;
}

bool TRequete::ConditionsRemplies()
{
    // executer puts the condition in brackets, so an empty one is exactly "()" and needs no
    // evaluation.
    if (Conditions == QStringLiteral("()"))
        return true;
    const TFonctionEval fonctions = &UO_Analfic::EvaluerFonctionPredefinie;
    const TVariableEval variables = [this](const QString& nom) -> std::unique_ptr<Tvaleur> {
        const qint32 code = URequetes::CodeMotRequete(nom, 4);
        if (code >= 0) {
            // The bit of rank code tells whether the running listing fills this variable.
            // ListerMaxi sets 1 | 4 = 5, so for NUMCH (code 1) 5 >> 1 is 2, whose low bit is 0,
            // and the name stays undefined.
            if (((CondiDefi >> code) & 1) == 0)
                return nullptr;
            const qint32 v = code == 0 ? condNUM : (code == 1 ? condNUMCH : condIXPTELT);
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(v));
        }
        if (auto v = UO_Analfic::ResoudreVariable(nom))
            return v;
        // A name that is neither a condition variable nor resolved as a variable is taken for a
        // group, whose raw list becomes the value. The order of these tests decides which meaning
        // wins.
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(UO_Groupe::ListeBruteDuGroupe(nom)));
    };
    try {
        Tvaleur V = Tvaleur::CreateTyp(UEvalExp::TypIndefini);
        qint32 pos = 1;
        if (!UEvalExp::EvaluerExpression(V, Conditions, pos, false, fonctions, variables))
            return false;
        // A result that is not boolean counts as false; valbool() is tested first, so val_B() is
        // read only on a boolean.
        return V.valbool() && V.val_B();
    } catch (...) {
        return false;
    }
}

bool TRequete::Avancer(qint32 index, qint32 nombre)
{
    // The progress is called only when the whole percentage rises. With 1000 items, item 4 gives
    // 0.4, rounded to 0, and returns at once; item 5 gives 0.5, rounded to 1, and is reported. An
    // abandon is therefore noticed only at such a step.
    const qint32 pc = nombre > 0 ? qint32(std::lround(100.0 * index / nombre)) : 100;
    if (pc <= PCavct)
        return true;
    PCavct = pc;
    return USortiesBarres::ProgressionCourante().Avancer(pc);
}

bool TRequete::ListerCoordonnees()
{
    // There is no heading here or in ListerDeplacements: if no row is accepted, Sres stays empty
    // and executer copies nothing. The listings with a heading still copy that heading.
    Sres.clear();
    CondiDefi = 1;
    TNoeuds* t = UO_Noeud::NoeudsCourants;
    const qint32 n = t ? t->Count() : 0;
    for (qint32 i = 0; i < n; ++i) {
        TNoeud* nd = t->Items(i);
        condNUM = nd->NuNdX();
        if (!ConditionsRemplies())
            continue;
        const TV3R c = cplRep ? cplRep->CooGenEnLoc(nd->Co) : nd->Co;
        TV6R v;
        for (int k = 1; k <= 3; ++k)
            v(k) = c(k);
        Sres += QString::number(condNUM) + ComposantesEnTexte(v, 3) + CRLF;
        if (!Avancer(i + 1, n))
            return false;
    }
    return true;
}

bool TRequete::ListerDeplacements()
{
    Sres.clear();
    CondiDefi = 1 | 2;
    TNoeuds* t = UO_Noeud::NoeudsCourants;
    const qint32 n = t ? t->Count() : 0;
    for (qint32 i = 0; i < n; ++i) {
        TNoeud* nd = t->Items(i);
        condNUM = nd->NuNdX();
        for (TChrgt* ch : UO_Chrgt::CasResolus) {
            condNUMCH = ch->NuCCM();
            if (!ConditionsRemplies())
                continue;
            // A node without stored displacements for the case is written as a row of zeros, not
            // left out.
            const TV6R* p = nd->DRN ? MvoListR::SlotNoeud(nd->DRN->ResulDep, ch) : nullptr;
            TV6R v = p ? *p : TV6R();
            if (cplRep)
                v = cplRep->LocaliserVect(v);
            Sres += QString::number(condNUM) + u'\t' + QString::number(condNUMCH) + ComposantesEnTexte(v, 6) +
                    CRLF;
        }
        if (!Avancer(i + 1, n))
            return false;
    }
    return true;
}

namespace {

// The points of a bar: IXPTELT -2 (the end), -1 (the origin), then 1 .. n; its section from 1.
std::vector<std::pair<qint32, qint32>> PointsBarre(const TBarre* b)
{
    std::vector<std::pair<qint32, qint32>> r;
    const qint32 n = b->NbSecResul;
    if (n < 1)
        return r;
    // For n = 3 the pairs are (-2, 3), (-1, 1), (1, 1), (2, 2), (3, 3). Without a condition the
    // end sections therefore come twice; IXPTELT > 0 keeps each section once, and IXPTELT < 0
    // keeps the two ends.
    r.push_back({-2, n});
    r.push_back({-1, 1});
    for (qint32 k = 1; k <= n; ++k)
        r.push_back({k, k});
    return r;
}

std::vector<TBarre*> Barres()
{
    std::vector<TBarre*> r;
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e))
            r.push_back(b);
    return r;
}

// Local forces or displacements of a bar in a frame: to global axes, then into the frame.
TV6R DansRepere(const TBarre* b, const TV6R& v, const TRepTrav* rep)
{
    TV6R g;
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k) {
            g(i) += b->McbE(k, i) * v(k);
            g(i + 3) += b->McbE(k, i) * v(k + 3);
        }
    return rep->LocaliserVect(g);
}

QString Nombre(double x)
{
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool TRequete::ListerBarres(qint32 entite)
{
    CondiDefi = 1 | 2 | 4;
    if (entite == 3)
        Sres = QStringLiteral("numbar\tnumchrgt\tposition\tctr.fibres") + CRLF;
    else
        Sres = QStringLiteral("numbar\tnumchrgt\tposition\tcompos(1..6) ") + cplCompo + CRLF;
    const std::vector<TBarre*> barres = Barres();
    const qint32 nb = qint32(barres.size());
    for (qint32 i = 0; i < nb; ++i) {
        TBarre* b = barres[size_t(i)];
        condNUM = b->NumExOXQ;
        for (TChrgt* ch : UO_Chrgt::CasResolus) {
            condNUMCH = ch->NuCCM();
            // ix only feeds the condition, while r is printed as the position. The result readers
            // count sections from 0, hence r - 1.
            for (const auto& [ix, r] : PointsBarre(b)) {
                condIXPTELT = ix;
                if (!ConditionsRemplies())
                    continue;
                const QString tete = QString::number(condNUM) + u'\t' + QString::number(condNUMCH) + u'\t' +
                                     QString::number(r);
                if (entite == 3) {
                    const TV6R f = b->ExtraireEfforts(r - 1, ch);
                    // The section properties are asked for at a rounded percentage: a relative
                    // position of 0.254 gives 25. A bar without a type has none, and its row stops
                    // after the position.
                    const TCarMeca* car =
                        b->TypeB() ? b->TypeB()->CarMecaSec(qint32(std::lround(100 * b->PosRS(r - 1, true))))
                                   : nullptr;
                    QString l = tete + u'\t';
                    if (car) {
                        std::array<double, 8> sig{};
                        MVOCAGL::ContraintesFibres(true, *car, sig, f(1), f(5), f(6));
                        for (double s : sig)
                            l += Nombre(s) + u'\t';
                    }
                    Sres += l + CRLF;
                    continue;
                }
                TV6R v;
                if (entite == 8) {
                    v = b->ExtraireDeplacements(r - 1, ch);
                    const TV6R d0 = b->ExtraireDeplacements(0, ch);
                    const TV6R dn = b->ExtraireDeplacements(b->NbSecResul - 1, ch);
                    const double t = b->PosRS(r - 1, true);
                    // Takes off the straight line between the displaced ends, which leaves the
                    // bar's own deflection; entries 4 to 6 stay whole. With 2 at the origin, 6 at
                    // the end and t = 0.25 the line is at 3, so 5 becomes 2.
                    for (int k = 1; k <= 3; ++k)
                        v(k) -= (1 - t) * d0(k) + t * dn(k);
                } else {
                    v = b->ExtraireEfforts(r - 1, ch);
                }
                if (cplRep)
                    v = DansRepere(b, v, cplRep);
                Sres += tete + ComposantesEnTexte(v, 6) + CRLF;
            }
        }
        if (!Avancer(i + 1, nb))
            return false;
    }
    return true;
}

bool TRequete::ListerElementsFinis(qint32 codeCtr)
{
    CondiDefi = 1 | 2;
    Sres = QStringLiteral("numbar\tnumchrgt\tposition\t") +
           (codeCtr == 16 ? QStringLiteral("ctr.ppales") : QStringLiteral("compos(1..6) ")) + CRLF;
    TElements* t = UO_Elts::ElementsCourants;
    const qint32 n = t ? t->Count() : 0;
    for (qint32 i = 0; i < n; ++i) {
        auto* e = dynamic_cast<TElFi*>(t->Items(i));
        if (e) {
            condNUM = e->NumExOXQ;
            for (TChrgt* ch : UO_Chrgt::CasResolus) {
                condNUMCH = ch->NuCCM();
                if (!ConditionsRemplies())
                    continue;
                // TxtCtr gets neither the case nor the code: it writes what ExtraireContrainte
                // left in the element, so the two calls have to stay together in this order.
                e->ExtraireContrainte(cplPosictZ, codeCtr, 0, ch);
                Sres += QString::number(condNUM) + u'\t' + QString::number(condNUMCH) + u'\t' +
                        e->TxtCtr(u'\t', false) + CRLF;
            }
        }
        // Elements of other kinds count here too, because n is the size of the whole list.
        if (!Avancer(i + 1, n))
            return false;
    }
    return true;
}

bool TRequete::ListerMaxi(qint32 entite)
{
    CondiDefi = 1 | 4;
    if (entite == 6)
        Sres = QStringLiteral("Combi\tBarre\tNoeud\tCompo\tFX\tFY\tFZ\tMX\tMY\tMZ") + CRLF;
    else
        Sres = QStringLiteral("Barre-num_section\ttaux sigma\ttaux tau") + CRLF;
    // Without maxima the answer is just the heading, which executer still copies.
    if (!UO_Maxi::MaxiDefini(false))
        return true;
    // Tested before the loop, since calling an empty std::function would throw at the first
    // section.
    if (entite == 7 && !URequetes::ProcLigneVerifSection)
        Uerr::SignalerErreur(103, QString(), QStringLiteral("taux de vérification des sections (CTMAX)"));
    const std::vector<TBarre*> barres = Barres();
    const qint32 nb = qint32(barres.size());
    for (qint32 i = 0; i < nb; ++i) {
        TBarre* b = barres[size_t(i)];
        condNUM = b->NumExOXQ;
        for (const auto& [ix, r] : PointsBarre(b)) {
            condIXPTELT = ix;
            if (!ConditionsRemplies())
                continue;
            if (entite == 6)
                Sres += UC_Maxi::TexteMaxiSection(b, r - 1, cplRep);
            else
                Sres += URequetes::ProcLigneVerifSection(b, r - 1);
        }
        if (!Avancer(i + 1, nb))
            return false;
    }
    return true;
}

bool TRequete::executer()
{
    // Set only for the time of the run: fin resets it on each way out, early returns and the
    // rethrow included.
    URequetes::RequeteCourante = this;
    struct TFin
    {
        ~TFin() { URequetes::RequeteCourante = nullptr; }
    } fin;
    TAnalFic l = TAnalFic::InitStr(TxtReq);
    const qint32 entite = URequetes::CodeMotRequete(l.LireCde(), 1);
    if (entite < 0)
        return false;
    // The entity goes above the low byte and the table into it: "EFF SUR ELEMENTS" gives 2 * 256 +
    // 1 = 513, one of the switch values below.
    EntiTbl = quint16(entite * 256);
    cplCompo = QStringLiteral("123456");
    cplRep = nullptr;
    QString mot = l.LireCde();
    while (!mot.isEmpty() && mot != QStringLiteral("SUR")) {
        const qint32 c = URequetes::CodeMotRequete(mot, 2);
        if (c < 0) {
            KQZR::Utils::MessageSouris(QStringLiteral("complément inconnu : ") + mot);
            return false;
        }
        l.SautBlancs();
        if (l.CarPC() != u'=') {
            KQZR::Utils::MessageSouris(QStringLiteral("manque \"=\" après ") + mot);
            return false;
        }
        l.SautCar();
        if (c == 1) {
            const QString nom = l.LireNom();
            cplRep = nom.compare(QStringLiteral("G"), Qt::CaseInsensitive) == 0
                         ? UO_Repere::RepereGeneral
                         : UO_Repere::TrouverRepere(nom);
        } else {
            qint32 n = 0;
            if (!l.LireNbr(n, false)) {
                KQZR::Utils::MessageSouris(QStringLiteral("valeur entière attendue après ") + mot);
                return false;
            }
            // COMPO is read as an integer and turned back into digits, so leading zeros vanish and
            // 1234561 is cut to "123456". POSICT is shifted: 1, 2 and 3 give 0, -1 and -2.
            if (c == 0)
                cplCompo = QString::number(n).left(6);
            else
                cplPosictZ = 1 - n;
        }
        mot = l.LireCde();
    }
    mot = l.LireCde();
    const qint32 table = URequetes::CodeMotRequete(mot, 3);
    if (table < 0)
        return false;
    EntiTbl = quint16(EntiTbl + table);
    Conditions = u'(' + l.LireFinLigne(true).trimmed() + u')';
    USortiesBarres::TProgressionListage& prog = USortiesBarres::ProgressionCourante();
    prog.Ouvrir(QStringLiteral("requête ") + NomObj(), 100);
    // Avancer compares with the last percentage reported; left at 100 by an earlier run, it would
    // keep a second run from reporting at all.
    PCavct = 0;
    Sres.clear();
    bool fini = true;
    try {
        switch (EntiTbl) {
        case 0:
            fini = ListerCoordonnees();
            break;
        case 256:
            fini = ListerDeplacements();
            break;
        case 513:
        case 769:
        case 2049:
            fini = ListerBarres(entite);
            break;
        case 1025:
            fini = ListerElementsFinis(1);
            break;
        case 1281:
            fini = ListerElementsFinis(16);
            break;
        case 1537:
        case 1793:
            fini = ListerMaxi(entite);
            break;
        // A pair without a listing, such as EFF SUR NOEUDS (512), comes here; Sres stays empty and
        // the run returns false without a message.
        default:
            break;
        }
    } catch (...) {
        // A partial result is never announced as copied.
        Sres.clear();
        prog.Fermer();
        throw;
    }
    prog.Fermer();
    if (!fini)
        Sres.clear();
    if (Sres.isEmpty())
        return false;
    KQZR::HtmlUtils::CopierTextePressePapiers(Sres, true);
    KQZR::Utils::MessageSouris(QStringLiteral("le résultat de la requête ") + NomObj() +
                               QStringLiteral(" a été copié dans le presse-papier"));
    return true;
}

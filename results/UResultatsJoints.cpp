/*
 * Adds up the forces at the bar ends meeting in a joint and turns the sums into listings and
 * post-processor texts. EffortsJoint does the summing; the two listings and TexteMaxiJoint call it
 * with their own vectors, then pass these to the row writer or to UC_Maxi. Results are addressed
 * by slot: a case's IxResul1 is 1-based, the vectors are 0-based. A listing first calls Init on
 * the current lister, then adds titles and rows, and calls Afficher last. Welded assemblies take a
 * separate path, where TorseursAssemblage packs chord and brace forces into one torsor.
 */
#include "results/UResultatsJoints.h"

#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UO_AsSou.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Joint.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "results/MvoListR.h"
#include "results/UC_Maxi.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace UListeurXQ;
using namespace KQZR::UtilsVect;

namespace UResultatsJoints {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString TitresCompos = QStringLiteral("\tFX\tFY\tFZ\tMX\tMY\tMZ");

QString T(qint32 n, qint32 avant = 0, qint32 apres = 0, bool deuxPoints = false)
{
    return USelLangue::TexteNdC(n, avant, apres, deuxPoints);
}

template <typename F> void PourChaqueJoint(F f)
{
    if (!UO_Joint::Joints)
        return;
    // Objects of another class in the table are passed over, so f receives a non-null joint.
    for (qint32 i = 0; i < UO_Joint::Joints->Count(); ++i)
        if (auto* j = dynamic_cast<TJoint*>(UO_Joint::Joints->GetItem(i)))
            f(j);
}

// Room for every result slot a solved case uses.
size_t NbSlots()
{
    // The largest of three figures wins: with 3 solved cases, NbResultats 2 and a case whose
    // IxResul1 is 5, the size is 5. TorseursAssemblage indexes by IxResul1 - 1 without a bound
    // check and relies on this. A negative NbResultats is raised to 0 before the cast, which would
    // otherwise make it huge.
    size_t n = std::max<size_t>(UO_Chrgt::CasResolus.size(), size_t(std::max(0, UO_Chrgt::NbResultats)));
    for (const TChrgt* ch : UO_Chrgt::CasResolus)
        if (ch && ch->IxResul1 > 0)
            n = std::max(n, size_t(ch->IxResul1));
    return n;
}

qint32 SectionBout(const TBarre* b, qint32 bout)
{
    // End 1 is section 0 and any other value means the last section. A bar with NbSecResul 0 gives
    // -1 for end 2, which ResultatsBout turns into null.
    return bout == 1 ? 0 : b->NbSecResul - 1;
}

// The pointer looks into the bar's own vector, so it must not be kept once ResulSecs changes. Null
// stands for no bar or no such section.
const TResulSection* ResultatsBout(const TBarre* b, qint32 bout)
{
    const qint32 s = b ? SectionBout(b, bout) : -1;
    return s >= 0 && size_t(s) < b->ResulSecs.size() ? &b->ResulSecs[size_t(s)] : nullptr;
}

TV6R EffortsCas(const TResulSection* rs, size_t k)
{
    // A missing section or slot yields a default torsor, so callers need no test of their own.
    return rs && k < rs->ResulED.size() ? rs->ResulED[k].Eff : TV6R();
}

TBarre* PremiereBarre(const TJoint* j)
{
    return j && !j->exts.empty() ? j->exts[0].BarreJ : nullptr;
}

QString NumeroNoeud(const TJoint* j)
{
    const TNoeud* nd = j ? j->NoeudJoint() : nullptr;
    return nd ? QString::number(nd->NuNdX()) : QStringLiteral("0");
}

QString Numero(const TObjXQ* o)
{
    return o ? QString::number(o->NumExOXQ) : QStringLiteral("0");
}

// The format's %s and %d in order, each replaced by its argument.
QString Remplir(QString format, const QStringList& valeurs)
{
    qsizetype p = 0;
    for (const QString& v : valeurs) {
        // The search restarts behind the inserted text, so a "%d" inside a value stays as it is.
        // With "%s-%d" and the values "ab" and "7", "ab" goes in at 0, p becomes 2, and the next
        // match at 3 gives "ab-7". Values left over are dropped, and placeholders left over stay
        // in the text.
        const qsizetype s = format.indexOf(QStringLiteral("%s"), p);
        const qsizetype d = format.indexOf(QStringLiteral("%d"), p);
        qsizetype k = s < 0 ? d : (d < 0 ? s : std::min(s, d));
        if (k < 0)
            break;
        format.replace(k, 2, v);
        p = k + v.size();
    }
    return format;
}

// The yield strength of the second row of an EC3 thickness table, 0 for any other material.
double Resistance(const TMateriau* m)
{
    if (const auto* ec3 = dynamic_cast<const TMateriauEC3*>(m))
        return ec3->Fresist[2].fy;
    return 0;
}

QString Entier(double x)
{
    return QString::asprintf("%.0f", x);
}

bool TubeCirculaire(const TTypeBarre* t)
{
    // Both bits must be set: a code of 130 passes, 2 or 128 alone does not.
    return t && (t->FCodeCalP & 2) != 0 && (t->FCodeCalP & 128) != 0;
}

// Width and height, swapped when the section is turned by a quarter.
QString LargeurHauteur(const TTypeBarre* t, bool tourne)
{
    return tourne ? FormatMillimetres(t->Hre) + u'\t' + FormatMillimetres(t->Bre)
                  : FormatMillimetres(t->Bre) + u'\t' + FormatMillimetres(t->Hre);
}

QString LigneMembrure(const TAsSou* a)
{
    const TBarre* m = a->Membrure;
    const TTypeBarre* t = m ? m->TypeB() : nullptr;
    QString l;
    if (t) {
        // The number of leading fields depends on the kind: two for 0, three for 1, one profile
        // name for 2. The quarter turn comes from the assembly here, whereas a brace takes it from
        // its type.
        switch (a->TypAsSou) {
        case 0:
            l = FormatMillimetres(t->Diam) + u'\t' + FormatMillimetres(t->Ep);
            break;
        case 1:
            l = LargeurHauteur(t, a->rotmemb) + u'\t' + FormatMillimetres(t->Ep);
            break;
        case 2:
            l = t->NomDuProfil(0);
            break;
        default:
            break;
        }
    }
    // Without a bar type the first field is empty, but the eccentricity field and the resistance
    // still follow.
    return l + u'\t' + FormatMillimetres(a->exc) + u'\t' + Entier(Resistance(m ? m->matE : nullptr)) + CRLF;
}

QString LigneTreillis(const TBarreTreillis& tr)
{
    // tr.Barre is dereferenced untested; DonneesAssemblagesSoudes skips entries without a bar.
    const TTypeBarre* t = tr.Barre->TypeB();
    QString l;
    if (t) {
        // A circular tube writes 0 as its second dimension, so it fills three columns like a
        // rectangular one. For the others, RotQuart 1 or 3 swaps width and height, 0 or 2 does
        // not.
        if (TubeCirculaire(t))
            l = FormatMillimetres(t->Diam) + QStringLiteral("\t0\t") + FormatMillimetres(t->Ep);
        else
            l = LargeurHauteur(t, t->RotQuart % 2 == 1) + u'\t' + FormatMillimetres(t->Ep);
    }
    // The angle is held in radians: pi/4 is written as 45.0.
    return l + u'\t' + QString::asprintf("%.1f", tr.Angle * 180 / M_PI) + u'\t' +
           Entier(Resistance(tr.Barre->matE)) + CRLF;
}

// The torsors of an assembly per result slot: the chord's FX and MZ, then the braces' FX.
std::vector<TV6R> TorseursAssemblage(const TAsSou* a)
{
    std::vector<TV6R> s(NbSlots());
    const TBarre* m = a->Membrure;
    for (const TChrgt* ch : UO_Chrgt::CasResolus) {
        if (!ch || ch->IxResul1 < 1)
            continue;
        const size_t k = size_t(ch->IxResul1 - 1);
        TV6R& w = s[k];
        if (m) {
            TV6R e;
            // NdOE 3 takes half of each end's forces, so 100 and 60 give 80. NdOE 2 reads the
            // second end, and any other value the first.
            if (a->NdOE == 3) {
                const TV6R o = EffortsCas(ResultatsBout(m, 1), k);
                const TV6R f = EffortsCas(ResultatsBout(m, 2), k);
                e = CombiLinV6R(o, f, 0.5, 0.5);
            } else {
                e = EffortsCas(ResultatsBout(m, a->NdOE == 2 ? 2 : 1), k);
            }
            w(1) = e(1);
            w(2) = e(6);
        }
        // Brace i goes to component i + 3. A missing bar leaves its component as it was, so the
        // following braces keep their places.
        for (size_t i = 0; i < a->Treillis.size(); ++i)
            if (const TBarre* b = a->Treillis[i].Barre)
                w(int(i) + 3) = EffortsCas(ResultatsBout(b, a->Treillis[i].Ext), k)(1);
    }
    return s;
}

} // namespace

QString FormatMillimetres(double x)
{
    return QString::asprintf("%.1f", 1000 * x);
}

void EffortsJoint(std::vector<TV6R>& statiques, std::vector<TV6R>& dynamiques, const TJoint* j)
{
    // Both vectors are resized and reset before any early return, so a caller can reuse them from
    // joint to joint without carrying over forces.
    statiques.assign(NbSlots(), TV6R());
    const TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    dynamiques.assign(dyn ? size_t(std::max(0, dyn->DynNbPasCalcul)) : 0, TV6R());
    const TBarre* premiere = PremiereBarre(j);
    if (!premiere)
        return;
    // A bar end without results is left out of the sum; the other bars still count.
    for (size_t n = 0; n < j->exts.size(); ++n) {
        const TExtBarre& e = j->exts[n];
        const TResulSection* rs = ResultatsBout(e.BarreJ, e.OrEx);
        if (!rs)
            continue;
        // Into the first bar's axes: rows of McbE are the local axes in global components.
        const bool tourner = n > 0;
        // The first bar is already in the target axes and is added as it stands. For the others,
        // the product of the two McbE matrices leads from their axes to the first bar's, since
        // components in different axes cannot be added.
        const TV3x3R m = tourner ? ProdMatTV3x3R(premiere->McbE, e.BarreJ->McbE) : TV3x3R();
        auto ajouter = [&](TV6R& somme, const TV6R& t) {
            const TV6R v = tourner ? TransformerV6R(m, t, 3) : t;
            for (int i = 1; i <= 6; ++i)
                somme(i) += v(i);
        };
        // Bounded by both sizes, as a bar may hold fewer results than there are slots.
        for (size_t k = 0; k < statiques.size() && k < rs->ResulED.size(); ++k)
            ajouter(statiques[k], rs->ResulED[k].Eff);
        for (size_t k = 0; k < dynamiques.size() && k < rs->EffDynTmp.size(); ++k)
            ajouter(dynamiques[k], rs->EffDynTmp[k]);
    }
}

void ListerEffortsJointCas(const QString& prefixe, const std::vector<TV6R>& statiques)
{
    QString debut = prefixe;
    for (TChrgt* ch : UO_Chrgt::CasResolus) {
        // The dynamic case is left out here because its results are one torsor per time step, not
        // one slot. The size test protects the index below.
        if (!ch || !ch->ChListable || ch == UO_Chrgt::ChrgtDynamique || ch->IxResul1 < 1 ||
            size_t(ch->IxResul1) > statiques.size())
            continue;
        const TV6R& t = statiques[size_t(ch->IxResul1 - 1)];
        QString l = debut + QString::number(ch->NuCCM()) + u'\t' + ch->NomAbrege() + u' ';
        for (int i = 1; i <= 6; ++i) {
            l += u'\t';
            // The tab is written even for an inactive component, so the values after it stay under
            // their headings.
            if (MvoListR::ComposanteActive(i))
                l += MvoListR::TexteForce(i, t(i));
        }
        LstCol(l);
        // Cleared after a row is written, not after a skipped case, so the prefix reaches the
        // first row that really appears.
        debut.clear();
    }
}

void ListerEffortsJoints()
{
    Courant().Init(25, 95);
    LstTitre1(QStringLiteral("**") + T(285, 3));
    UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
    LstUnites(MvoListR::LigneUnitesForces(QStringLiteral(" (") + T(1, 1, 1) + QStringLiteral(": ")));
    LstLig(T(286));
    LstLigVide();
    LstTitresCol(T(287) + TitresCompos);
    LstLigVide();
    std::vector<TV6R> s, d;
    // The stop request is polled once per joint and leaves by exception, before Afficher.
    PourChaqueJoint([&](TJoint* j) {
        MvoListG::TestInterruption();
        QString autres;
        for (size_t i = 1; i < j->exts.size(); ++i)
            autres += Numero(j->exts[i].BarreJ) + u' ';
        // With no second bar, text 288 takes the place of the list of other bars.
        if (j->exts.size() <= 1)
            autres = T(288, 1);
        LstLigGras(j->NomJoint());
        // The values must follow the order of the placeholders in text 289: model, type, first
        // bar, node.
        LstLigGras(Remplir(T(289), {j->NomModJ, j->TypeJoint, Numero(PremiereBarre(j)), NumeroNoeud(j)}) +
                   autres);
        EffortsJoint(s, d, j);
        ListerEffortsJointCas(QString(), s);
    });
    Courant().Afficher();
}

void ListerMaxiJoints()
{
    Courant().Init(23, 95);
    for (int i = 0; i < 3; ++i)
        LstLigVide();
    LstTitre1(QStringLiteral("**") + T(283, 3));
    UUnites::ActiverUnitesRubrique(UUnites::ruEfforts);
    LstUnites(MvoListR::LigneUnitesForces(QStringLiteral(" (") + T(1, 1, 1) + QStringLiteral(": ")));
    LstLigVide();
    // Asked once, before the loop. Without a MAXI definition the headings still appear, and the
    // records go to the lister as RazSavCompos left them.
    const bool maxi = UO_Maxi::MaxiDefini(false);
    const QStringList modeles = UO_Joint::ListerModelesJoints().split(CRLF, Qt::SkipEmptyParts);
    std::vector<TV6R> s, d;
    for (const QString& modele : modeles) {
        MvoListG::TestInterruption();
        // Fresh records per model, so the maxima of one model do not leak into the next.
        UC_Maxi::TSavCompos records;
        UC_Maxi::RazSavCompos(records);
        PourChaqueJoint([&](TJoint* j) {
            if (j->NomModJ != modele)
                return;
            EffortsJoint(s, d, j);
            // A non-null first bar also proves that exts is not empty, which makes exts[0] valid.
            if (maxi && PremiereBarre(j))
                UC_Maxi::CumulerMaxiExtremite(records, PremiereBarre(j), j->exts[0].OrEx, &d, &s);
        });
        LstTitre2(QStringLiteral("-") + T(284, 1, 0, true) + modele);
        LstTitresCol(T(124) + TitresCompos);
        UC_Maxi::ListerSavCompoMaxEff(true, records);
    }
    Courant().Afficher();
}

QString TexteMaxiJoint(const TJoint* j)
{
    const TBarre* b = PremiereBarre(j);
    if (!b)
        return QString();
    std::vector<TV6R> s, d;
    EffortsJoint(s, d, j);
    // A first end with OrEx 2 on bar 12 at node 7 gives "(E12.7) "; other values of OrEx give "O".
    const QString etiquette = u'(' + (j->exts[0].OrEx == 2 ? QStringLiteral("E") : QStringLiteral("O")) +
                              Numero(b) + u'.' + NumeroNoeud(j) + QStringLiteral(") ");
    return UC_Maxi::TexteMaxiTorseurs(etiquette, s, d, b->matE);
}

QString DonneesJointsPostProcesseur(const QString& type)
{
    if (!UO_Joint::ExistentJoints()) {
        KQZR::Utils::MessageSouris(QStringLiteral("aucun joint dans le modèle"));
        return QString();
    }
    if (!UO_Maxi::MaxiDefini(true))
        return QString();
    std::vector<TJoint*> joints;
    // ctrl serves as a scratch mark: 1 means still to be written, 0 already gathered into a block.
    PourChaqueJoint([&](TJoint* j) {
        j->ctrl = 1;
        joints.push_back(j);
    });
    QString cles, blocs;
    for (size_t i = 0; i < joints.size(); ++i) {
        TJoint* j = joints[i];
        if (j->ctrl != 1 || j->TypeJoint.compare(type, Qt::CaseInsensitive) != 0)
            continue;
        const QString cle = j->NomModJ.toLower();
        QString profils, lignes;
        std::vector<const TTypeBarre*> types;
        // Joints of one model share a block, whatever the case of the name. For A, B, a of the
        // requested type, the first pass gathers joints 1 and 3 under "a", the second writes "b",
        // and the third finds ctrl 0 and skips.
        for (size_t k = i; k < joints.size(); ++k) {
            TJoint* autre = joints[k];
            if (autre->NomModJ.toLower() != cle)
                continue;
            autre->ctrl = 0;
            const TBarre* b = PremiereBarre(autre);
            const TTypeBarre* t = b ? b->TypeB() : nullptr;
            // Types are compared by address, so a type used by several joints of the block gives
            // its profile name once.
            if (t && std::find(types.begin(), types.end(), t) == types.end()) {
                types.push_back(t);
                profils += t->NomDuProfil(0) + CRLF;
            }
            lignes += TexteMaxiJoint(autre);
        }
        // Trimming removes the trailing line break of both parts; the two CRLF after each then
        // leave exactly one blank line.
        blocs += cle + CRLF + profils.trimmed() + CRLF + CRLF + lignes.trimmed() + CRLF + CRLF;
        cles += cle + u' ';
    }
    // The keys form the first line and the vertical axis letter the second. Both are written even
    // when no joint has the type.
    return cles.trimmed() + CRLF + (UGlobAnalyse::AxeVerticalZ != 0 ? u'Z' : u'Y') + u'\t' + CRLF + blocs;
}

QString DonneesAssemblagesSoudes()
{
    TTblOGXQ* table = UO_AsSou::AssemblagesSoudes;
    QString noms, texte;
    // Without a table the loop does not run and the result is a lone line break.
    for (qint32 i = 0; table && i < table->Count(); ++i) {
        auto* a = dynamic_cast<TAsSou*>(table->Objet(i));
        if (!a)
            continue;
        noms += a->NomObj() + u' ';
        QString bloc = a->NomObj() + u'\t' + a->NomTypeMembrure() + CRLF + LigneMembrure(a);
        for (const TBarreTreillis& tr : a->Treillis)
            if (tr.Barre)
                bloc += LigneTreillis(tr);
        // The dynamic list is passed empty: the assemblies are checked on the solved cases' slots.
        const QString maxi = UC_Maxi::TexteMaxiTorseurs(QString(), TorseursAssemblage(a), {},
                                                        a->Membrure ? a->Membrure->matE : nullptr);
        texte += bloc + CRLF + maxi + CRLF;
    }
    return noms + CRLF + texte;
}

} // namespace UResultatsJoints

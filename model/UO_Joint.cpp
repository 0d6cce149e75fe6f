/*
 * Keeps the joints of the model in one table and answers the look-ups, texts and listings drawn
 * from it. A joint holds a list of bar ends: the first entry fixes its node, which NoeudJoint
 * works out on demand, and the later entries are the bars connected there. Reading by numbers goes
 * through AjoutBarre, interactive work through AjoutBarreG. DemarrerModule has to run first, so
 * that Create has a table to add to; without it the look-ups return nothing.
 */
#include "model/UO_Joint.h"

#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "study/USelLangue.h"
#include "study/Uerr.h"

#include <QStringList>

namespace UO_Joint {

const char* const TypesJoints[NbTypesJoints] = {"brides", "couvrejoints", "platines"};
TTblONmXQ* Joints = nullptr;

} // namespace UO_Joint

using namespace UO_Joint;

namespace {

constexpr QLatin1String CRLF("\r\n");

// The numbers of the connected bars, each followed by a blank.
QString AutresBarres(const TJoint* j)
{
    QString s;
    for (size_t i = 1; i < j->exts.size(); ++i)
        if (j->exts[i].BarreJ)
            s += j->exts[i].BarreJ->NumObj(0) + u' ';
    return s;
}

QString NumeroPremiereBarre(const TJoint* j)
{
    return !j->exts.empty() && j->exts[0].BarreJ ? j->exts[0].BarreJ->NumObj(0) : QString();
}

QString NumeroNoeud(const TNoeud* nd)
{
    return nd ? nd->NumObj(0) : QString();
}

template <typename F> void PourChaqueJoint(F f)
{
    if (!Joints)
        return;
    // The count is read once, so f must neither add joints nor remove them during the walk.
    const qint32 n = Joints->Count();
    for (qint32 i = 0; i < n; ++i)
        if (auto* j = dynamic_cast<TJoint*>(Joints->GetItem(i)))
            f(j);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TJoint

TJoint* TJoint::Create(const QString& nomModele)
{
    TJoint* j = Creer<TJoint>(128);
    // The search comes before the new joint enters the table, so it cannot find itself with its
    // still empty type. The name is likewise set before AjouterA, as the table goes by name.
    if (const TJoint* modele = TrouverModeleJoint(nomModele))
        j->TypeJoint = modele->TypeJoint;
    j->NomModJ = nomModele;
    j->SetNomObj(nomModele);
    j->AjouterA(Joints);
    return j;
}

TObjXQ* TJoint::NouvelObjetNu() const
{
    return new TJoint;
}

void TJoint::SupprimerObjet()
{
    OterDe(Joints);
    TObjXQ::SupprimerObjet();
}

void TJoint::Assign(const TObjXQ* source)
{
    TObjXQ::Assign(source);
    if (const auto* j = dynamic_cast<const TJoint*>(source)) {
        NomModJ = j->NomModJ;
        TypeJoint = j->TypeJoint;
        exts = j->exts;
    }
}

void TJoint::RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau)
{
    TObjXQ::RemplacerObjet(ancien, nouveau);
    auto* vieille = dynamic_cast<TBarre*>(ancien);
    auto* neuve = dynamic_cast<TBarre*>(nouveau);
    if (!vieille || !neuve)
        return;
    for (TExtBarre& e : exts) {
        if (e.BarreJ != vieille || (e.OrEx != 1 && e.OrEx != 2))
            continue;
        // OrEx counts from 1 and Nds from 0: end 2 compares Nds[1] of both bars. When the nodes
        // differ the entry keeps the old bar, so a replacement cannot move the joint to another
        // node.
        const size_t k = size_t(e.OrEx - 1);
        if (vieille->Nds[k] == neuve->Nds[k])
            e.BarreJ = neuve;
    }
}

TNoeud* TJoint::NoeudJoint() const
{
    // OrEx is tested before it serves as an index; an end still at 0 would otherwise read outside
    // Nds.
    if (exts.empty() || !exts[0].BarreJ || (exts[0].OrEx != 1 && exts[0].OrEx != 2))
        return nullptr;
    return exts[0].BarreJ->Nds[size_t(exts[0].OrEx - 1)];
}

QString TJoint::NomJoint() const
{
    if (exts.empty())
        return QStringLiteral("(nouveau joint)");
    return NumeroPremiereBarre(this) + QStringLiteral(" / ") + NumeroNoeud(NoeudJoint()) +
           QStringLiteral(" (") + (exts[0].OrEx == 2 ? QStringLiteral("E") : QStringLiteral("O")) +
           QStringLiteral(")");
}

QString TJoint::DessEditInfo(qint32)
{
    const QString autres = AutresBarres(this);
    return QStringLiteral("Joint ") + TypeJoint + u' ' + NomModJ + QStringLiteral(" (sur barre ") +
           NumeroPremiereBarre(this) + QStringLiteral(", noeud ") + NumeroNoeud(NoeudJoint()) +
           QStringLiteral(")") + CRLF + QStringLiteral("Connexions : ") +
           (autres.isEmpty() ? QStringLiteral("aucune") : autres);
}

quint8 TJoint::BoutSurNoeud(const TBarre* barre, const TNoeud* noeud)
{
    if (!barre || !noeud)
        return 0;
    // The first node wins when both ends are on the same node.
    if (barre->Nds[0] == noeud)
        return 1;
    if (barre->Nds[1] == noeud)
        return 2;
    return 0;
}

void TJoint::AjoutBarre(qint32 numBarre, qint32 numNoeud)
{
    auto* barre = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(numBarre));
    if (!barre)
        Uerr::ErreurBarre(QString::number(numBarre), 32);
    if (exts.empty()) {
        // The type is checked on the first bar only, and as a warning: the bar is still added if
        // an end is found.
        if (!barre->AccepteJoint(TypeJoint))
            Uerr::SignalerErreur(20097, barre->NumObj(0));
    } else {
        // Later bars ignore the caller's number: on a joint at node 7, a call with 9 looks for 7.
        // A joint without node gives 0, which leads to error 100.
        const TNoeud* noeud = NoeudJoint();
        numNoeud = noeud ? noeud->NumExOXQ : 0;
    }
    // The end whose node bears that number.
    quint8 bout = 0;
    if (numNoeud != 0)
        for (quint8 k = 1; k <= 2 && bout == 0; ++k)
            if (const TNoeud* nd = barre->Nds[k - 1]; nd && nd->NumExOXQ == numNoeud)
                bout = k;
    if (bout == 0)
        Uerr::ErreurBarre(barre->NumObj(0), 100);
    exts.push_back(TExtBarre{barre, bout});
}

bool TJoint::AjoutBarreG(TBarre* barre, qint32 bout)
{
    if (!barre)
        return false;
    QString refus;
    // Unlike in AjoutBarre, the type is checked for each bar, and a mismatch refuses it.
    if (!barre->AccepteJoint(TypeJoint)) {
        refus = QStringLiteral("type de joint incompatible");
    } else if (bout == 0) {
        // End 0 asks for a search, which needs an existing first entry; on an empty joint the
        // caller has to give 1 or 2. A non-zero end is stored as it comes.
        bout = BoutSurNoeud(barre, NoeudJoint());
        if (bout == 0)
            refus = QStringLiteral("pas de noeud sur le joint");
    }
    if (!refus.isEmpty()) {
        KQZR::Utils::DialogueSouris(refus, KQZR::Utils::TGenreMessage::Information, KQZR::Utils::bmOK);
        return false;
    }
    exts.push_back(TExtBarre{barre, quint8(bout)});
    return true;
}

// ---------------------------------------------------------------------------------------------
namespace UO_Joint {

namespace {

TObjXQ* TrouverJointObjet(qint32 numero)
{
    return TrouverJoint(numero);
}

} // namespace

void DemarrerModule()
{
    Joints = new TTblONmXQ;
    // Joints are named after their model, so several can share a name; this must be set before the
    // first one is added.
    Joints->AccepteDoublons = true;
    UO_Groupe::InstallerRechercheObjet(128, TrouverJointObjet);
}

void ArreterModule()
{
    // Unhooked first, so that a group search cannot reach the table while it is freed.
    UO_Groupe::InstallerRechercheObjet(128, nullptr);
    delete Joints;
    Joints = nullptr;
}

void ViderJoints()
{
    if (Joints)
        Joints->Clear();
}

bool ExistentJoints()
{
    return Joints && Joints->Count() > 0;
}

TJoint* TrouverJoint(qint32 numero)
{
    return Joints ? dynamic_cast<TJoint*>(Joints->NumToObj(numero)) : nullptr;
}

TJoint* TrouverModeleJoint(const QString& nomModele)
{
    TJoint* r = nullptr;
    PourChaqueJoint([&](TJoint* j) {
        // The walk cannot stop early, so the test on r keeps the first match.
        if (!r && UBaseDo::ComparerTexteAscii(j->NomModJ, nomModele) == 0)
            r = j;
    });
    return r;
}

QString ListerModelesJoints()
{
    QStringList noms;
    PourChaqueJoint([&](TJoint* j) {
        // This comparison is case-sensitive, unlike that of TrouverModeleJoint: "A1" and "a1" give
        // two lines.
        if (!noms.contains(j->NomModJ))
            noms.append(j->NomModJ);
    });
    noms.sort();
    QString s;
    for (const QString& n : noms)
        s += n + CRLF;
    return s;
}

QString ListerTypesJoints()
{
    QStringList types;
    PourChaqueJoint([&](TJoint* j) {
        if (!types.contains(j->TypeJoint))
            types.append(j->TypeJoint);
    });
    QString s;
    for (const QString& t : types)
        s += t + CRLF;
    return s;
}

void AfficherJointsDuModele(const QString& nomModele)
{
    PourChaqueJoint([&](TJoint* j) {
        j->JointAffi = nomModele.isEmpty() || UBaseDo::ComparerTexteAscii(j->NomModJ, nomModele) == 0;
    });
}

void ListerJoints()
{
    if (!ExistentJoints())
        return;
    TListeur& l = UListeurXQ::Courant();
    l.Init(11, 95);
    UListeurXQ::LstTitre1(QStringLiteral(" Liste des joints"));
    UListeurXQ::LstTitresCol(USelLangue::TexteNdC(343, 0, 0, false));
    PourChaqueJoint([](TJoint* j) {
        const QString autres = AutresBarres(j);
        UListeurXQ::LstCol(j->NomModJ + u'\t' + j->TypeJoint + u'\t' + NumeroPremiereBarre(j) + u'\t' +
                           NumeroNoeud(j->NoeudJoint()) + u'\t' +
                           (autres.isEmpty() ? QStringLiteral(" (aucune)") : autres));
    });
    l.Afficher();
}

} // namespace UO_Joint

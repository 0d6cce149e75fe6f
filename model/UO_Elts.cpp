/*
 * Keeps the registry of finite-element types, the three element tables and the default behaviour
 * of TElt. DemarrerModule creates the tables and fills the registry with types that have no
 * factory yet; each formulation then supplies its factory through EnregistrerTypeElFi, and
 * CreerElFiDeType can build elements from that point on. A type is referred to by its index in
 * TypesElementsFinis, so entries are replaced in place rather than moved. The TElt operations that
 * depend on the kind of element raise an exception here, while selection, masking and node
 * comparison are written once for the subclasses.
 */
#include "model/UO_Elts.h"

#include "foundation/Exception.h"

using namespace KQZR::UtilsVect;

namespace UO_Elts {

TElements* ElementsModele = nullptr;
TElements* ElementsCourants = nullptr;
TElements* ElementsIgnores = nullptr;
std::vector<TTypeElFi> TypesElementsFinis;

namespace {

const qint32 LongueurNomType = 8;

// The formulation modules register from their folder's start routine, which runs after this
// module's start; never from a static initialiser, which would run before the registry exists
// (and a module of the static library that nothing references is not even linked).
bool ModuleDemarre = false;

// The four types in their fixed order, with empty factories that the formulation modules fill
// when they register.
void EnregistrerTypesDeBase()
{
    // createfunc is left empty on purpose: CreerElFiDeType refuses the type until a formulation
    // has registered under the same name.
    const auto type = [](const char* nom, qint32 nnds, const QString& descriptif, QChar maille, QChar LiSuVo,
                         TCompoActives compo) {
        TTypeElFi t;
        t.nomdutype = QString::fromLatin1(nom);
        t.nnds = nnds;
        t.LiSuVo = LiSuVo;
        t.maille = maille;
        t.descriptif = descriptif;
        t.TECompoActives = compo;
        return t;
    };
    // Pushed directly, since EnregistrerTypeElFi would raise its exception: ModuleDemarre is still
    // false when this runs.
    TypesElementsFinis.push_back(type("biba", 2, QStringLiteral("barre ou bielle"), u'_', u'L', 63));
    TypesElementsFinis.push_back(
        type("CUBE8", 8, QStringLiteral("hexaèdre pour solide élastique, sans rotations"), u'H', u'V', 7));
    TypesElementsFinis.push_back(type(
        "DKT18", 3, QStringLiteral("triangle pour coque mince (ep<portée/10), élément CST+DKT Batoz Dhatt"),
        u'T', u'S', 63));
    TypesElementsFinis.push_back(
        type("TETRA4", 4, QStringLiteral("tétraèdre pour solide élastique, sans rotations"), u'T', u'V', 7));
}

} // namespace

void DemarrerModule()
{
    ElementsModele = new TElements;
    ElementsIgnores = new TElements;
    // An alias of the model's table, not a third allocation; ArreterModule therefore resets it
    // without deleting it.
    ElementsCourants = ElementsModele;
    TypesElementsFinis.clear();
    EnregistrerTypesDeBase();
    ModuleDemarre = true;
}

void ArreterModule()
{
    ModuleDemarre = false;
    ElementsCourants = nullptr;
    delete ElementsModele;
    ElementsModele = nullptr;
    delete ElementsIgnores;
    ElementsIgnores = nullptr;
    TypesElementsFinis.clear();
}

void EnregistrerTypeElFi(const QString& nom, TCreateEltFunc fabrique, qint32 nnds, const QString& descriptif,
                         QChar maille, QChar LiSuVo, TCompoActives compo)
{
    if (!ModuleDemarre)
        throw Exception(QStringLiteral("erreur conception : type d'élément fini ") + nom +
                        QStringLiteral(" enregistré avant le démarrage du modèle"));
    TTypeElFi t;
    // Cut before the search so that stored and searched names compare equal. "ABCDEFGHIJ" is kept
    // as "ABCDEFGH", and another name with the same first eight characters would replace that
    // entry.
    t.nomdutype = nom.left(LongueurNomType);
    t.createfunc = std::move(fabrique);
    t.nnds = nnds;
    t.LiSuVo = LiSuVo;
    t.maille = maille;
    t.descriptif = descriptif.left(255);
    t.TECompoActives = compo;
    const qint32 ix = IndexTypeElFi(t.nomdutype);
    // Replacing in place keeps the index of the type, so an index obtained earlier still
    // designates the same name.
    if (ix >= 0)
        TypesElementsFinis[size_t(ix)] = std::move(t);
    else
        TypesElementsFinis.push_back(std::move(t));
}

qint32 IndexTypeElFi(const QString& nom)
{
    const QString n = nom.left(LongueurNomType);
    for (size_t i = 0; i < TypesElementsFinis.size(); ++i)
        if (TypesElementsFinis[i].nomdutype == n)
            return qint32(i);
    return -1;
}

TElt* CreerElFiDeType(qint32 index)
{
    // Also catches the -1 that IndexTypeElFi returns for an unknown name, so its result can be
    // passed here directly.
    if (index < 0 || size_t(index) >= TypesElementsFinis.size())
        throw Exception(QStringLiteral("erreur conception : type d'élément fini inconnu (") +
                        QString::number(index) + QStringLiteral(")"));
    // A reference into the vector, read again after the factory has run: a factory must not
    // register types itself, as growth of the vector would invalidate it.
    const TTypeElFi& t = TypesElementsFinis[size_t(index)];
    if (!t.createfunc)
        throw Exception(
            QStringLiteral("erreur conception : aucune formulation enregistrée pour l'élément fini ") +
            t.nomdutype);
    TElt* e = t.createfunc();
    if (!e)
        throw Exception(QStringLiteral("erreur conception : la formulation ") + t.nomdutype +
                        QStringLiteral(" n'a pas créé d'élément"));
    // Set after construction, so the registry's value replaces whatever the constructor of the
    // subclass chose.
    e->CompoActivesE = t.TECompoActives;
    return e;
}

QString NomTypeElFi(qint32 index)
{
    if (index >= 0 && size_t(index) < TypesElementsFinis.size())
        return TypesElementsFinis[size_t(index)].nomdutype;
    return QString::number(index);
}

} // namespace UO_Elts

using namespace UO_Elts;

// ---------------------------------------------------------------------------------------------
// TElt

void TElt::AppelAbstrait(const char* operation) const
{
    // Declared noreturn, which is why the operations below have no return statement. A subclass
    // must override each operation that its callers use; the message names the operation and the
    // object.
    throw Exception(QStringLiteral("erreur conception : appel abstrait de ") + QLatin1String(operation) +
                    QStringLiteral(" (") + NomTypeObjet() + QStringLiteral(" ") + NumObj(0) +
                    QStringLiteral(")"));
}

bool TElt::GenMcb(bool)
{
    AppelAbstrait("GenMcb");
}

KQZR::Utils::ArrayOfInteger TElt::ListeNumNoeuds()
{
    AppelAbstrait("ListeNumNoeuds");
}

std::unique_ptr<TNoeuds> TElt::ListeNoeuds()
{
    AppelAbstrait("ListeNoeuds");
}

TNoeud* TElt::ControlerNoeuds()
{
    AppelAbstrait("ControlerNoeuds");
}

bool TElt::CalculerEtAssembler(qint32, TMatSky*, TMatSky*, bool)
{
    AppelAbstrait("CalculerEtAssembler");
}

void TElt::AjouterProduitRigidite(const double*, double*) const
{
    AppelAbstrait("AjouterProduitRigidite");
}

TNomElt TElt::NomDuType() const
{
    AppelAbstrait("NomDuType");
}

QString TElt::NomDuTypePourListage() const
{
    // A virtual call: a subclass that overrides NomDuType gets its listing name as well.
    return NomDuType();
}

qint32 TElt::NbNdsDuType() const
{
    AppelAbstrait("NbNdsDuType");
}

void TElt::InitialiserPourNonLineaire()
{
    TorsFlb = TV6R();
}

void TElt::SupprimerObjet()
{
    if (NumExOXQ > 0) {
        // The model's table too: a block's table may be the current one.
        for (TElements* t : {ElementsCourants, ElementsModele, ElementsIgnores})
            if (t)
                OterDe(t);
    }
    TObjStrucXQ::SupprimerObjet();
}

void TElt::CalculerMasqueAffichage()
{
    // Reads the masks of the nodes, which must be up to date first. The other bits are kept: a
    // mask of 1 becomes 5 when the nodes are hidden, then 1 again.
    if (NoeudsCaches())
        MasqueObj = quint8(MasqueObj | 4);
    else
        MasqueObj = quint8(MasqueObj & ~4);
}

void TElt::Assign(const TObjStrucXQ* source)
{
    TObjStrucXQ::Assign(source);
    // A source that is not an element, or is null, gives a null cast, and the inherited part alone
    // is assigned.
    const auto* e = dynamic_cast<const TElt*>(source);
    if (!e)
        return;
    ctrlE = e->ctrlE;
    EltElFi = e->EltElFi;
    McbE = e->McbE;
    // The pointer is copied, so both elements share one material. The nodes and CompoActivesE are
    // not copied here.
    matE = e->matE;
}

bool TElt::AUnNoeudCommunAvec(TElt* autre)
{
    if (!autre)
        return false;
    // Compares node numbers, not pointers, and needs ListeNumNoeuds to be overridden on both
    // sides.
    const KQZR::Utils::ArrayOfInteger a = ListeNumNoeuds();
    const KQZR::Utils::ArrayOfInteger b = autre->ListeNumNoeuds();
    for (qint32 x : a)
        for (qint32 y : b)
            if (x == y)
                return true;
    return false;
}

bool TElt::NoeudsCaches() const
{
    // Empty node slots are skipped, so they count as hidden.
    for (qint32 i = 0; i < nbndselt && i < qint32(Nds.size()); ++i)
        if (Nds[size_t(i)] && Nds[size_t(i)]->MasqueObj == 0)
            return false;
    return true;
}

namespace {

template <typename Test> bool TesterNoeuds(const TElt& e, bool modeGD, Test test)
{
    // Stops at the first node that settles the answer. A missing node fails the test: it makes the
    // "every node" mode false and has no effect in the other. Without nodes the result is modeGD
    // itself, true for "every" and false for "at least one".
    const qint32 n = qMin<qint32>(e.nbndselt, qint32(e.Nds.size()));
    for (qint32 i = 0; i < n; ++i) {
        TNoeud* nd = UO_Noeud::NoeudOuSource(e.Nds[size_t(i)]);
        const bool ok = nd && test(nd);
        if (modeGD && !ok)
            return false;
        if (!modeGD && ok)
            return true;
    }
    return modeGD;
}

} // namespace

bool TElt::CheckSelGraph(bool modeGD) const
{
    return TesterNoeuds(*this, modeGD, [](TNoeud* nd) { return nd->ObjSel(); });
}

bool TElt::CheckSelTag(bool modeGD, qint32 tagsel) const
{
    return TesterNoeuds(*this, modeGD, [tagsel](TNoeud* nd) { return nd->Tag == tagsel; });
}

TV6R TElt::ProjeterVecteurLocal(const TV6R& v, const TV3x3R& MCBdest) const
{
    // With MCBdest equal to McbE and orthonormal axes, the two rotations cancel and v comes back.
    return TransformerV6R(MCBdest, TransformerTV6R(McbE, v, 3), 3);
}

// ---------------------------------------------------------------------------------------------
// TElements

TElt* TElements::GetItem(qint32 Index0)
{
    // The cast is unchecked: the table must hold nothing but TElt objects.
    return static_cast<TElt*>(Objet(Index0));
}

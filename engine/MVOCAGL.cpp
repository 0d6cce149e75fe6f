/*
 * Holds the state shared by one calculation, from equation numbers to matrices and result columns,
 * and the small functions that translate between them. TableDdl leads from node and DOF position
 * to equation number and PositionsDdl leads back, so both have to come from the same numbering
 * before a lookup or an error text means anything. The row functions fix one layout for the result
 * columns, built on the DOF counts, and the resultant torsors are added at those rows.
 * LibererGlobauxCalcul empties the numbering and the matrices, while other functions save or
 * reload the matrix and question the user about results.
 */
#include "engine/MVOCAGL.h"

#include "study/UValeursCalcul.h"

#include "foundation/KQZR.Utils.h"
#include "model/UCarMeca.h"
#include "model/UO_Barre.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

namespace MVOCAGL {

qint32 NbNoeudsCalcul;
std::vector<qint32> TableDdl;
std::vector<qint32> PositionsDdl;
// Sum of NbInconnues and NbDdlBloques; the free equations come first, so a loop to NbInconnues
// leaves out the blocked ones.
qint32 NbDdlTotal;
qint32 NbDdlBloques;
qint32 NbInconnues;
qint32 NbNoeudsLies;
bool MassesPresentes;
TModeMatrig ModeMatrig;
qint32 SeuilMatriceCreuse;
std::unique_ptr<TMatSky> MatriceRigidite;
std::unique_ptr<TMatSky> MatriceGeometrique;
std::vector<std::unique_ptr<TMatSky>> MatricesRigidite;
TFMatrix MatVecCh;
TFMatrix MatVecChDepLies;
TFMatrix MatDynVecD;
TFMatrix MatVecChNL;
TFMatrix MatResulVPFlambement;
std::vector<TResultanteCas> ResultantesCas;
std::function<void(const QString& texte)> ProcAfficherRapport;

namespace {

// Positions 1..3 of the two plane kinds, 1..6 in space.
constexpr qint32 ComposantesPlanY[3] = {1, 2, 6};
// Here position 2 is FZ (3) and position 3 is MY (5), so a DOF position may not be used as a
// component code in a plane structure.
constexpr qint32 ComposantesPlanZ[3] = {1, 3, 5};

// A yes to the question is kept here so that it is not asked again; a no is not kept.
bool QuitterResultatsRetenu = false;

// The bar's name, its number when it has none.
QString NomBarre(const TBarre* b)
{
    const QString nom = b->NomObj();
    return nom.isEmpty() ? QString::number(b->NumExOXQ) : nom;
}

} // namespace

qint32 ComposanteDdl(qint32 d)
{
    if (d < 1 || d > NbDdlNoeud)
        return 0;
    if (TypeStructure == 1)
        return ComposantesPlanY[d - 1];
    if (TypeStructure == 2)
        return ComposantesPlanZ[d - 1];
    return d;
}

QString NomComposante(qint32 composante)
{
    static const char* const noms[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    if (composante < 1 || composante > 6)
        return QString();
    return QString::fromLatin1(noms[composante - 1]);
}

qint32 NumeroDdl(qint32 i0, qint32 d)
{
    return TableDdl[size_t(i0) * size_t(NbDdlNoeud) + size_t(d - 1)];
}

qint32 PositionDdl(qint32 r)
{
    if (r < 1 || size_t(r) >= PositionsDdl.size())
        return 0;
    return PositionsDdl[size_t(r)];
}

// Splits the 1-based table position: with 3 DOFs per node, position 8 gives node (8 - 1) / 3 = 2
// and DOF 7 % 3 + 1 = 2. On failure the outputs are -1 and 0.
bool NoeudEtComposanteDdl(qint32 r, qint32& noeud0, qint32& position)
{
    const qint32 p = PositionDdl(r);
    if (p <= 0 || NbDdlNoeud <= 0) {
        noeud0 = -1;
        position = 0;
        return false;
    }
    noeud0 = (p - 1) / NbDdlNoeud;
    position = (p - 1) % NbDdlNoeud + 1;
    return true;
}

QString TexteErreurDdl(qint32 r)
{
    qint32 i0 = -1, d = 0;
    if (!NoeudEtComposanteDdl(r, i0, d) || size_t(i0) >= NoeudsDeCalcul.size())
        return QStringLiteral("erreur à l'équation %1").arg(r);
    const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
    QString t;
    if (nd && nd->typeNdCal != 0 && nd->InterneA)
        t = QStringLiteral("erreur dans barre ") + NomBarre(static_cast<const TBarre*>(nd->InterneA)) +
            QStringLiteral("/") + QString::number(nd->typeNdCal);
    else
        t = QStringLiteral("erreur au noeud ") + (nd ? QString::number(nd->NumExOXQ) : QString());
    return t + QStringLiteral(", composante %1").arg(NomComposante(ComposanteDdl(d)));
}

QString LibelleNoeudCalcul(qint32 i0)
{
    if (i0 < 0 || size_t(i0) >= NoeudsDeCalcul.size() || !NoeudsDeCalcul[size_t(i0)].Noeud)
        return QString();
    const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
    if (nd->typeNdCal != 0 && nd->InterneA)
        return QString::asprintf("b%6d/%1d", static_cast<const TBarre*>(nd->InterneA)->NumExOXQ,
                                 nd->typeNdCal);
    return QString::asprintf("%6d  ", nd->NumExOXQ);
}

// With 30 equations of which 6 are blocked, the reaction resultant takes rows 37 to 42 and the
// load resultant rows 43 to 48, the last of the 48 rows.
qint32 NbLignesResultat()
{
    return NbDdlTotal + NbDdlBloques + 12;
}

qint32 LigneResultanteReactions()
{
    return NbDdlTotal + NbDdlBloques + 1;
}

qint32 LigneResultanteCharges()
{
    return NbDdlTotal + NbDdlBloques + 7;
}

// Lies one row past NbLignesResultat, so the matrix needs extra rows: MatVecCh, created with
// exactly that many rows, has no such row.
qint32 LigneValeurPropre()
{
    return NbLignesResultat() + 1;
}

qint32 LigneAmortissement()
{
    return NbLignesResultat() + 2;
}

// A missing MatVecCh, a column outside 1..nco or an unknown node is ignored silently. The six rows
// are written through one pointer, which relies on a column being contiguous.
void AjouterTorseurResultante(bool charges, qint32 colonne, qint32 noeud0, bool negatif, const TV6R& torseur)
{
    if (!MatVecCh.MxD || colonne < 1 || colonne > MatVecCh.nco || noeud0 < 0 ||
        size_t(noeud0) >= NoeudsDeCalcul.size())
        return;
    const TV3R& p = NoeudsDeCalcul[size_t(noeud0)].Noeud->Co;
    TV6R t = torseur;
    if (negatif)
        for (int i = 1; i <= 6; ++i)
            t(i) = -t(i);
    double* v = UMatriceFortran2::PCellMatD(
        MatVecCh, charges ? LigneResultanteCharges() : LigneResultanteReactions(), colonne);
    v[0] += t(1);
    v[1] += t(2);
    v[2] += t(3);
    // Moment about the origin, M + OP x F: a force FY = 10 at x = 2 adds 20 to MZ.
    v[3] += t(4) + p.y * t(3) - p.z * t(2);
    v[4] += t(5) + p.z * t(1) - p.x * t(3);
    v[5] += t(6) + p.x * t(2) - p.y * t(1);
}

TV6R TransporterTorseur(const TV3R& point, const TV3R& noeud, const TV6R& torseur)
{
    const double dx = noeud.x - point.x, dy = noeud.y - point.y, dz = noeud.z - point.z;
    TV6R r = torseur;
    // F = (0, 10, 0) at a point x = 2 carried to a node at x = 0 has dx = -2, so MZ gains 20.
    r(4) += torseur(2) * dz - torseur(3) * dy;
    r(5) += torseur(3) * dx - torseur(1) * dz;
    r(6) += torseur(1) * dy - torseur(2) * dx;
    return r;
}

void ContraintesFibres(bool signe, const TCarMeca& section, std::array<double, 8>& sortie, double N,
                       double My, double Mz)
{
    // At most 8 fibres fit the output; with fewer, the whole array is zeroed first so that the
    // unused entries do not keep earlier values.
    const qint32 n = qBound(0, section.CMnbfib, 8);
    if (n < 8)
        sortie.fill(0);
    const double s = signe ? 1.0 : -1.0;
    const double A = section.ASec.x, Iy = section.ISec.y, Iz = section.ISec.z;
    // A plane structure bends in its own plane only: about z with Y vertical, about y with Z
    // vertical (dropping My there would leave a Z-vertical frame without bending stresses).
    const bool avecMy = TypeStructure != 1, avecMz = TypeStructure != 2;
    for (qint32 i = 1; i <= n; ++i) {
        const double y = section.CMfib(i, 1), z = section.CMfib(i, 2);
        // An inertia is divided by only when its moment counts, so a plane section may leave the
        // other inertia at zero.
        const double termeMy = avecMy ? My * z / Iy : 0.0;
        const double termeMz = avecMz ? Mz * y / Iz : 0.0;
        sortie[size_t(i - 1)] = s * (N / A - termeMz + termeMy);
    }
}

void EnregistrerMatriceRigidite(TMatSky& matrice, const QString& fichier)
{
    UGlobAnalyse::ProcInfoCalcul(QStringLiteral("enregistrement de la matrice de rigidité"), 0, u'_', 0);
    // A matrix that could not be saved cannot be reloaded: the failure stops the calculation.
    Uerr::ErreurSiTexte(matrice.SaveData(fichier));
}

void RechargerMatriceRigidite(TMatSky& matrice, const QString& fichier)
{
    UGlobAnalyse::ProcInfoCalcul(QStringLiteral("rechargement de la matrice de rigidité"), 0, u'_', 0);
    Uerr::ErreurSiTexte(matrice.LoadData(fichier));
}

void LibererMatricesAmortissement()
{
    MatricesRigidite.clear();
}

// Also clears NoeudsLiesPresents, a study option: called between reading the study and assembling,
// it would make NumeroterSysteme and AjouterDependances skip the links. ResultantesCas is left
// alone; the module start and end empty it themselves.
void LibererGlobauxCalcul()
{
    MatriceRigidite.reset();
    MatriceGeometrique.reset();
    LibererMatricesAmortissement();
    UMatriceFortran2::LibererMatrice(MatVecCh);
    UMatriceFortran2::LibererMatrice(MatVecChDepLies);
    UMatriceFortran2::LibererMatrice(MatDynVecD);
    UMatriceFortran2::LibererMatrice(MatVecChNL);
    UMatriceFortran2::LibererMatrice(MatResulVPFlambement);
    TableDdl = {};
    PositionsDdl = {};
    NoeudsDeCalcul = {};
    NbNoeudsCalcul = 0;
    NbDdlTotal = 0;
    NbDdlBloques = 0;
    NbInconnues = 0;
    NbNoeudsLies = 0;
    NoeudsLiesPresents = false;
    MassesPresentes = false;
    ResultatsDisponibles = false;
}

void AfficherRapportExecution()
{
    if (RapportExecution.isEmpty()) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte =
            QStringLiteral("activez la rédaction du rapport d'exécution sous Aide, puis relancez le calcul");
        m.Genre = KQZR::Utils::TGenreMessage::Information;
        KQZR::Utils::AfficherMessage(m);
        return;
    }
    if (ProcAfficherRapport) {
        ProcAfficherRapport(RapportExecution);
        return;
    }
    KQZR::Utils::TDemandeMessage m;
    m.Titre = QStringLiteral("Rapport d'exécution du calcul");
    m.Texte = RapportExecution;
    KQZR::Utils::AfficherMessage(m);
}

// Up to and including 600 equations, or without results, leaving needs no question.
bool ConfirmerQuitterResultats()
{
    if (QuitterResultatsRetenu)
        return true;
    if (!ResultatsDisponibles || NbDdlTotal <= 600)
        return true;
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("Quitter l'analyse des résultats?");
    m.Genre = KQZR::Utils::TGenreMessage::Confirmation;
    m.Boutons = KQZR::Utils::bmOui | KQZR::Utils::bmNon;
    m.Position = KQZR::Utils::TPositionMessage::Souris;
    const bool oui = KQZR::Utils::AfficherMessage(m) == KQZR::Utils::mrOui;
    if (oui)
        QuitterResultatsRetenu = true;
    return oui;
}

void FixerQuitterResultats(bool valeur)
{
    QuitterResultatsRetenu = valeur;
}

// Case and surrounding blanks do not matter: " sky " gives Profil.
TModeMatrig ModeMatrigDuReglage(const QString& texte)
{
    const QString t = texte.trimmed().toUpper();
    if (t == QLatin1String("SKY"))
        return TModeMatrig::Profil;
    if (t == QLatin1String("CREUSE"))
        return TModeMatrig::Creuse;
    return TModeMatrig::Auto;
}

void DemarrerModule()
{
    ModeMatrig = ModeMatrigDuReglage(qEnvironmentVariable("TRAMVIK_MATRIG"));
    // In automatic mode 2999 free equations still use the skyline and 3000 switch to compressed
    // columns, unless memory forces the switch earlier.
    SeuilMatriceCreuse = 3000;
    LibererGlobauxCalcul();
    ResultantesCas.clear();
    QuitterResultatsRetenu = false;
    ProcAfficherRapport = nullptr;
}

void ArreterModule()
{
    LibererGlobauxCalcul();
    ResultantesCas = {};
    ProcAfficherRapport = nullptr;
}

} // namespace MVOCAGL

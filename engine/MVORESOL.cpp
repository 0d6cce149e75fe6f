/*
 * Solves the assembled static system by Cholesky factorisation and turns the solution into
 * displacements, reactions and an equilibrium verdict. The work happens in place in MatVecCh: a
 * column enters with loads on free rows 1..n and imposed displacements on rows n+1..N, leaves the
 * solver with displacements, then gets its reactions in rows N+1..N+b. ResolutionStatique drives
 * the order, since each step reads what the previous one left there: copy the loads, transfer the
 * imposed displacements, solve, check residuals, compute reactions, store. The global stiffness
 * matrix, the counts and the list of calculated cases are shared with the construction module,
 * which must have run first.
 */
#include "engine/MVORESOL.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UMatTrans.h"
#include "foundation/KQZR.Utils.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatCreuse.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/ULignesNoeuds.h"
#include "study/Uerr.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace MVORESOL {

// True only after a progress hook has thrown during factorisation or solving;
// VerifierStatutCholesky reads it to tell an interruption from a failed equation.
bool ArretCholesky;
// Progress ticks since the start of the current phase; ResolutionStatique resets it before the
// factorisation and again before the solve.
qint32 CompteurCholesky;
// Result of the last VerifierResidus: HUGE_VAL when a residual is not finite, with a column of 0
// meaning that no column was examined.
double PireResidu;
qint32 ColonnePireResidu;
qint32 EquationPireResidu;

using namespace MVOCAGL;
using UMatriceFortran2::PCellMatD;

namespace {

void Info(const QString& texte, QChar type = u'_')
{
    // The hook is optional, so a run without an interface simply drops the text.
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, type, 0);
}

void DebutAvct(double maxi)
{
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(maxi);
}

} // namespace

// Gives the dynamic case a column of its own in the results and returns that case, or null when
// there is none or its reference step is negative. NbCasCalcules, MatVecCh and CasCalcules must
// grow together, because the same 1-based index addresses all three.
TChrgt* AjouterColonneDynamique()
{
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    if (!dyn || dyn->DynPasTempsReference < 0)
        return nullptr;
    // Once per analysis: a later solution (another structure state) finds its column in place.
    if (dyn->IxCal1 >= 1 && dyn->IxCal1 <= NbCasCalcules) {
        // The case keeps its index while MatVecCh may have fewer columns, so only the matrix is
        // widened; the count stays as it is.
        if (MatVecCh.nco < NbCasCalcules)
            UMatriceFortran2::RedimMatrice(MatVecCh, 0, NbCasCalcules);
        return dyn;
    }
    ++NbCasCalcules;
    UMatriceFortran2::RedimMatrice(MatVecCh, 0, NbCasCalcules);
    dyn->IxCal1 = NbCasCalcules;
    // Indexing is 1-based and one spare slot is kept: going from 4 cases to 5 asks for 7 entries
    // and fills entry 5.
    if (UO_Chrgt::CasCalcules.size() < size_t(NbCasCalcules) + 2)
        UO_Chrgt::CasCalcules.resize(size_t(NbCasCalcules) + 2, nullptr);
    UO_Chrgt::CasCalcules[size_t(NbCasCalcules)] = dyn;
    return dyn;
}

namespace {

// The file can be read into the block: it exists and holds exactly its bytes.
bool BlocLisible(const TFMatrix& M, const QString& fichier)
{
    // An unallocated block needs nothing from disk, so it does not prevent the reading mode.
    if (!M.mat)
        return true;
    const QFileInfo f(fichier);
    return f.exists() && f.isFile() && f.size() == qint64(M.sizmat) * qint64(M.sizelt);
}

// v(N + b + ...) untouched; v(r + b) += Σ over c of K(r, c) × v(c) for every blocked row r, by the
// stored entries of the blocked columns (which hold every entry of a blocked row).
void AjouterProduitsLignesBloquees(const TMatSky& K, double* v, qint32 n, qint32 N, qint32 b)
{
    // Adds into the reaction rows, so whatever they already hold is kept in the sum. With n = 10,
    // b = 2 and N = 12, the result of row 11 goes to row 13 and that of row 12 to row 14.
    for (qint32 c = n + 1; c <= N; ++c) {
        double s = 0;
        // By symmetry one stored entry serves two rows: K(11, 12) feeds row 12 through s and row
        // 11 directly. The diagonal must count once, hence r != c, and free rows receive nothing.
        K.PourEntreesColonne(c, [&](qint32 r, double k) {
            s += k * v[r - 1];
            if (r != c && r > n)
                v[r + b - 1] += k * v[c - 1];
        });
        v[c + b - 1] += s;
    }
}

// A system whose factor would not fit in memory stops before the factorisation.
void VerifierMemoireFactorisation(TMatSky& K, qint32 n)
{
    // The estimate concerns sparse storage only; other storage goes straight on.
    if (!K.Creuse())
        return;
    const qint64 octets = K.OctetsFactorisation(n);
    const qint64 disponible = UMatCreuse::MemoireDisponible();
    Info(QStringLiteral(" factorisation creuse       : ") + KQZR::Utils::EntierSepMilliers(octets) +
         QStringLiteral(" octets"));
    // An available size of zero or less disables the test instead of stopping the calculation.
    if (disponible > 0 && octets > disponible)
        Uerr::LeverErreurAnalyse(QStringLiteral("mémoire insuffisante : la factorisation demande ") +
                                 UMatCreuse::TexteTaille(octets) + QStringLiteral(", disponibles ") +
                                 UMatCreuse::TexteTaille(disponible));
}

// "%10.3f", or the exponent form above 100000 in absolute value.
QString Champ(double v)
{
    // 100000 itself stays in fixed form, where 100000.000 exactly fills the ten places.
    if (std::fabs(v) > 100000)
        return QString::asprintf("%10.3e", v);
    return QString::asprintf("%10.3f", v);
}

// Writes the test values case by case, and row by row within a case; the trace options select the
// blocks. Changing the loop order would change the sequence of values.
void Dumps()
{
    using namespace UCalculsTest;
    const qint32 m = NbCasCalcules;
    if (m <= 0 || !MatVecCh.MxD)
        return;
    if (OptionTraceActive(OptionDEPLGEN) && NbInconnues > 0)
        for (qint32 j = 1; j <= m; ++j)
            for (qint32 r = 1; r <= NbInconnues; ++r)
                AjouterValeurTest(QStringLiteral("%.5f"), *PCellMatD(MatVecCh, r, j));
    if (OptionTraceActive(OptionEQUIL))
        for (qint32 j = 1; j <= m; ++j)
            for (qint32 k = 0; k < 12; ++k)
                AjouterValeurTest(QStringLiteral("%.1f"),
                                  0.1 * *PCellMatD(MatVecCh, LigneResultanteReactions() + k, j));
    if (OptionTraceActive(OptionREAC) && NbDdlBloques > 0)
        for (qint32 j = 1; j <= m; ++j)
            for (qint32 r = NbDdlTotal + 1; r <= NbDdlTotal + NbDdlBloques; ++r)
                AjouterValeurTest(QStringLiteral("%.1f"), 0.1 * *PCellMatD(MatVecCh, r, j));
}

} // namespace

// The parts are joined without a separator, so the folder must already end with one.
QString FichierCache(const QString& suffixe)
{
    return UGlobAnalyse::RepertoireResultats + UGlobAnalyse::PrefixeResultats + suffixe;
}

// Progress callback for both the factorisation and the solve. The bool parameter is ignored: a
// stop leaves as an exception from the hook, and the flag is raised before the rethrow so that it
// is known wherever the exception ends up.
void ProgressionCholesky(bool&)
{
    ++CompteurCholesky;
    ArretCholesky = false;
    try {
        if (UGlobAnalyse::ProcAvct)
            UGlobAnalyse::ProcAvct(double(CompteurCholesky));
    } catch (const EAbandonSilencieux&) {
        // Error 181 has been reported: the stop goes through as it is.
        ArretCholesky = true;
        throw;
    } catch (const EArretCalcul&) {
        ArretCholesky = true;
        throw;
    }
}

// Extends the plain equation text with the bars that meet at the node and the line defining it,
// which helps the user find the missing restraint. Each addition is optional, and the plain text
// is returned when the equation leads to no calculation node.
QString TexteMecanismeDdl(qint32 r)
{
    using namespace MVOCAGL;
    QString t = TexteErreurDdl(r);
    qint32 i0 = -1, d = 0;
    if (!NoeudEtComposanteDdl(r, i0, d) || size_t(i0) >= NoeudsDeCalcul.size())
        return t;
    const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
    if (!nd || nd->typeNdCal != 0)
        return t; // a bar's inner point: the bar is named
    QStringList barres;
    // A bar counts when either end is this very node object; an unnamed bar is shown by its
    // number.
    for (const TElt* e : UEltsGlb::BarresDuModele)
        if (const auto* b = dynamic_cast<const TBarre*>(e); b && (b->Nds[0] == nd || b->Nds[1] == nd))
            barres << (b->NomObj().isEmpty() ? QString::number(b->NumExOXQ) : b->NomObj());
    t += barres.isEmpty() ? QStringLiteral(" ; aucune barre n'y aboutit")
                          : QStringLiteral(" ; barres : ") + barres.join(QStringLiteral(", "));
    if (const qint32 ligne = ULignesNoeuds::Ligne(nd->NumExOXQ); ligne > 0)
        t += QStringLiteral(" ; noeud défini ligne %1").arg(ligne);
    return t;
}

// Converts the solver's status: 0 continues, a negative value is an interruption, and a positive
// value is the number of the equation that failed.
void VerifierStatutCholesky(qint32 statut)
{
    if (statut == 0)
        return;
    // The stop flag is tested first, so a positive status left by an interrupted run is not
    // reported as a mechanism.
    const QString texte =
        ArretCholesky || statut < 0 ? QStringLiteral("calcul interrompu") : TexteMecanismeDdl(statut);
    UGlobAnalyse::DernierTexteErreur = texte;
    Info(texte, u'E');
    Uerr::Abandonner();
}

void ProduitRigidite(const double* u, double* ku)
{
    ProduitRigidite(&u, &ku, 1);
}

// Adds K·u to ku for m columns without reading the global matrix, going through the active
// elements, the elastic supports and the link coupling. The caller must clear ku beforehand. Any
// stiffness added to the assembly must be added here as well, or VerifierResidus will see a false
// residual.
void ProduitRigidite(const double* const* u, double* const* ku, qint32 m)
{
    TElements& elts = *UO_Elts::ElementsCourants;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TElt* e = elts.GetItem(i);
        if (!e || !e->ObjetActif())
            continue;
        // Bars handle all m columns in one call, while the other elements are called once per
        // column.
        if (const auto* b = dynamic_cast<const TBarre*>(e))
            UMatTrans::AjouterKuBarre(b, u, ku, m);
        else
            for (qint32 j = 0; j < m; ++j)
                e->AjouterProduitRigidite(u[j], ku[j]);
    }
    for (qint32 j = 0; j < m; ++j) {
        // Elastic supports: their stiffness on the diagonal of the free DOF.
        MVOCONS::PourChaqueAppuiElastique([&](qint32 r, double k) {
            // Support stiffness on blocked equations is left out; VerifierResidus compares free
            // rows only.
            if (r <= NbInconnues)
                ku[j][r - 1] += k * u[j][r - 1];
        });
        // The penalty coupling of linked components, as the assembly made it.
        const double p = MVOCONS::PenaliteDependances;
        if (NoeudsLiesPresents && p != 0)
            MVOCONS::PourChaqueCouplageLie([&](qint32 r, qint32 s) {
                // Equal and opposite terms: with p = 1000, u(r) = 0.003 and u(s) = 0.001, t is 2,
                // added to row r and taken from row s, so the pair sums to zero.
                const double t = p * (u[j][r - 1] - u[j][s - 1]);
                ku[j][r - 1] += t;
                ku[j][s - 1] -= t;
            });
    }
}

namespace {

// A residual that is no number is never printed as one.
QString TexteResidu(double eps)
{
    return std::isfinite(eps) ? QString::asprintf("%.3e", eps) : QStringLiteral("non fini");
}

} // namespace

// Measures |u·(f - K·u)| / |u·f| for each column and warns above SeuilResidu. The loads must be
// the ones copied before the imposed displacements were transferred, n values per column, because
// K·u here already includes the effect of the blocked rows still held in MatVecCh.
bool VerifierResidus(const std::vector<double>& charges, qint32 m)
{
    const qint32 n = NbInconnues, N = NbDdlTotal;
    PireResidu = 0;
    ColonnePireResidu = 0;
    EquationPireResidu = 0;
    bool sain = true;
    // K·u of up to eight columns in one pass over the elements.
    constexpr qint32 Paquet = 8;
    // Each column needs N rows, not n, since the elements also write to the blocked equations; a
    // negative m counts as zero.
    std::vector<double> kus(size_t(N) * size_t(std::min(std::max(m, 0), Paquet)));
    const double* us[Paquet];
    double* ps[Paquet];
    for (qint32 j = 1; j <= m; ++j) {
        // A new packet starts when the rank returns to 0: with m = 10, column 1 opens a packet of
        // 8 and column 9 one of min(8, 10 - 9 + 1) = 2.
        const qint32 rang = (j - 1) % Paquet;
        if (rang == 0) {
            const qint32 nb = std::min(Paquet, m - j + 1);
            std::fill(kus.begin(), kus.end(), 0.0);
            for (qint32 k = 0; k < nb; ++k) {
                us[k] = PCellMatD(MatVecCh, 1, j + k);
                ps[k] = kus.data() + size_t(k) * size_t(N);
            }
            ProduitRigidite(us, ps, nb);
        }
        const double* u = us[rang];
        const double* f = charges.data() + size_t(j - 1) * size_t(n);
        const double* ku = ps[rang];
        // Starting at -1 lets even a zero residual name an equation, so the first one is kept when
        // all are equal.
        double utr = 0, utf = 0, pire = -1;
        qint32 equation = 0;
        for (qint32 r = 1; r <= n; ++r) {
            const double res = f[r - 1] - ku[r - 1];
            utr += u[r - 1] * res;
            utf += u[r - 1] * f[r - 1];
            // The first residual that is no number names the equation, before any finite one.
            const double a = std::isfinite(res) ? std::fabs(res) : HUGE_VAL;
            if (a > pire) {
                pire = a;
                equation = r;
            }
        }
        // Without work u·f, as when the free rows carry no load, the ratio is taken as 0 to avoid
        // a division by zero. Otherwise 2e-6 against 4 gives 5e-7.
        const double eps = utf != 0 ? std::fabs(utr) / std::fabs(utf) : 0.0;
        // The first column is always recorded, so the worst column is named even if every residual
        // is 0.
        if (!std::isfinite(eps) || eps > PireResidu || ColonnePireResidu == 0) {
            PireResidu = std::isfinite(eps) ? eps : HUGE_VAL;
            ColonnePireResidu = j;
            EquationPireResidu = equation;
        }
        // Written as a negation because a NaN fails every comparison: eps > SeuilResidu would let
        // it through.
        if (!(eps <= SeuilResidu)) {
            sain = false;
            const TChrgt* cas =
                size_t(j) < UO_Chrgt::CasCalcules.size() ? UO_Chrgt::CasCalcules[size_t(j)] : nullptr;
            Uerr::Avertir(QStringLiteral("solution imprécise, cas ") +
                              (cas ? QString::number(cas->NuCCM()) : QString::number(j)) +
                              QStringLiteral(" : résidu relatif ") + TexteResidu(eps) + QStringLiteral(", ") +
                              TexteErreurDdl(equation),
                          u'C');
        }
    }
    Info(QStringLiteral(" résidu relatif maximal : ") + TexteResidu(PireResidu));
    return sain;
}

// Runs one static solution, or reloads a stored one when ModeResultats is 2. Mode 1 solves and
// stores; with other values nothing is written. Failures leave through exceptions or through
// VerifierStatutCholesky, whereas imprecise or unbalanced results only warn and are not stored.
void ResolutionStatique()
{
    using namespace UGlobAnalyse;
    ArretCholesky = false;
    UGlobAnalyse::ResultatsDisponibles = false;
    const QString fMvc = FichierCache(QStringLiteral("mvc"));
    const QString fMvcdl = FichierCache(QStringLiteral("mvcdl"));
    bool enregistrer = ModeResultats == 1;

    // 1. Reading mode: the stored results replace the assembled blocks; without a readable file
    // the results are solved and stored.
    if (ModeResultats == 2) {
        TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
        // Same condition under which AjouterColonneDynamique will add a column, evaluated
        // beforehand because the file size must be judged before MatVecCh changes.
        const bool ajout =
            dyn && dyn->DynPasTempsReference >= 0 && (dyn->IxCal1 < 1 || dyn->IxCal1 > NbCasCalcules);
        // The stored file includes the dynamic column: 100 rows by 3 columns plus one more makes
        // 400 elements, or 3200 bytes at 8 bytes each. Any other size means another system, and
        // the results are solved again.
        const bool lisible =
            MatVecCh.mat &&
            QFileInfo(fMvc).size() ==
                (qint64(MatVecCh.sizmat) + (ajout ? MatVecCh.nli : 0)) * qint64(MatVecCh.sizelt) &&
            BlocLisible(MatVecChDepLies, fMvcdl);
        if (lisible) {
            // The column must be added before the read, so that the block has the size of the
            // file.
            AjouterColonneDynamique();
            UMatriceFortran2::LireBlocMatrice(MatVecCh, fMvc, true);
            if (MatVecChDepLies.mat)
                UMatriceFortran2::LireBlocMatrice(MatVecChDepLies, fMvcdl, true);
            return;
        }
        Info(QStringLiteral("résultats enregistrés absents ou illisibles : calcul des résultats"), u'I');
        enregistrer = true;
    }

    if (!MatriceRigidite || NbCasCalcules > MatVecCh.nco || MatVecCh.nli < NbLignesResultat())
        throw Exception(QStringLiteral("erreur conception : résolution statique sans système assemblé"));
    // 2.
    QElapsedTimer chrono;
    chrono.start();
    TMatSky& K = *MatriceRigidite;
    const qint32 n = NbInconnues, b = NbDdlBloques;
    // Read before step 7 can add the dynamic column, so a newly added column does not go through
    // the solver.
    const qint32 m = NbCasCalcules;
    // The scale n / 10 goes with the interval of 10 passed to Cholesky_tri; the solve uses m × n /
    // 10 in the same way.
    DebutAvct(n / 10.0);

    // 3.
    if (!K.Triangulee() && n > 0) {
        // Reached only when the matrix is not yet factorised; an existing factor is reused for new
        // right-hand sides.
        Info(QStringLiteral("Résolution statique en cours ..."));
        Info(QStringLiteral("calcul de la factorisation de Cholesky"));
        CompteurCholesky = 0;
        VerifierMemoireFactorisation(K, n);
        VerifierStatutCholesky(K.Cholesky_tri(n, ProgressionCholesky, 10));
    }

    // 4.
    DebutAvct(double(m) * n / 10.0);
    Info(QStringLiteral("calcul des déplacements"));
    CompteurCholesky = 0;

    // The loads as assembled, for the residual check.
    std::vector<double> charges(size_t(n) * size_t(std::max(m, 0)));
    // Must precede step 5, which alters the free rows, and the solve, which replaces them with
    // displacements.
    for (qint32 j = 1; j <= m; ++j)
        std::copy_n(PCellMatD(MatVecCh, 1, j), n, charges.begin() + std::ptrdiff_t(j - 1) * n);

    // 5. Imposed displacements: f(r) -= K(r, c) × d(c) over the blocked c, by the stored entries of
    // the blocked columns only.
    if (b > 0)
        for (qint32 j = 1; j <= m; ++j)
            TransfererDeplacementsImposes(K, PCellMatD(MatVecCh, 1, j));
    // All columns are solved in one call, with MatVecCh.nli as the distance between two columns;
    // only the n free rows are unknowns.
    if (m > 0 && n > 0)
        VerifierStatutCholesky(K.Cholesky_solve_plusieurs(PCellMatD(MatVecCh, 1, 1), MatVecCh.nli, m, n,
                                                          ProgressionCholesky, 10));
    // With no free equation there is nothing to check, and the solution counts as precise.
    const bool precis = n <= 0 || VerifierResidus(charges, m);
    charges = {};

    // 6.
    Info(QStringLiteral("problème statique résolu"));
    Info(QStringLiteral("calcul des réactions"));

    // 7.
    if (TChrgt* dyn = AjouterColonneDynamique()) {
        // Converts the time step to a 1-based column: reference 12 with origin 10 gives column 3.
        // A column outside the table copies nothing.
        const qint32 pas = dyn->DynPasTempsReference - dyn->DynOrigineTableauTemps + 1;
        if (MatDynVecD.MxD && pas >= 1 && pas <= MatDynVecD.nco)
            std::copy_n(PCellMatD(MatDynVecD, 1, pas), std::min(n, MatDynVecD.nli),
                        PCellMatD(MatVecCh, 1, NbCasCalcules));
    }

    // 8.
    bool equilibre = CalculerReactions(MatVecCh, NbCasCalcules, false, false);
    // An infinity or a NaN in a displacement or a reaction is no result: the case is named and
    // nothing is stored.
    for (qint32 j = 1; j <= NbCasCalcules && j <= MatVecCh.nco; ++j) {
        // A NaN makes the test e > 1 of the equilibrium check false and would count as balanced,
        // so the whole column is scanned here, resultant rows included.
        const double* v = PCellMatD(MatVecCh, 1, j);
        if (std::all_of(v, v + MatVecCh.nli, [](double x) { return std::isfinite(x); }))
            continue;
        equilibre = false;
        const TChrgt* cas =
            size_t(j) < UO_Chrgt::CasCalcules.size() ? UO_Chrgt::CasCalcules[size_t(j)] : nullptr;
        Uerr::Avertir(QStringLiteral("valeurs non finies dans les déplacements ou les réactions, cas ") +
                          (cas ? QString::number(cas->NuCCM()) : QString::number(j)),
                      u'C');
    }

    // 9.
    if (equilibre && precis && enregistrer) {
        // Only balanced, precise and finite results reach the disk, because the reading mode takes
        // them back without running any of these checks.
        UMatriceFortran2::EcrireBlocMatrice(MatVecCh, fMvc);
        UMatriceFortran2::EcrireBlocMatrice(MatVecChDepLies, fMvcdl);
    }

    // 10.
    Dumps();

    // 11.
    Info(QStringLiteral("Résolution terminée, temps de calcul : ") +
         QTime::fromMSecsSinceStartOfDay(int(chrono.elapsed() % 86400000))
             .toString(QStringLiteral("HH:mm:ss.zzz")));
}

// Moves the known displacements to the right-hand side of the free equations. The blocked rows of
// f keep their values, which the residual check and the reactions need later.
void TransfererDeplacementsImposes(const TMatSky& K, double* f)
{
    const qint32 n = NbInconnues, N = NbDdlTotal;
    for (qint32 c = n + 1; c <= N; ++c) {
        const double d = f[c - 1];
        // A zero displacement contributes nothing, so its column is not traversed.
        if (d == 0)
            continue;
        // A blocked column also holds entries on blocked rows, which are skipped. With k = 500 and
        // d = 0.01, the load of a free row drops by 5.
        K.PourEntreesColonne(c, [&](qint32 r, double k) {
            if (r <= n)
                f[r - 1] -= k * d;
        });
    }
}

// Completes solved columns with reactions and link forces, then compares resultants. Since the
// rows are accumulated, a second run on the same columns would add everything again. silencieux
// mutes messages but not the verdict; sansVerification returns true after the link forces, leaving
// out the support resultant too.
bool CalculerReactions(TFMatrix& M, qint32 m, bool silencieux, bool sansVerification)
{
    const qint32 n = NbInconnues, N = NbDdlTotal, b = NbDdlBloques;
    // Rows up to N + b are required because the reaction of equation r is written at r + b, as far
    // as N + b.
    if (!MatriceRigidite || (m > 0 && (!M.MxD || m > M.nco || M.nli < N + b)))
        throw Exception(
            QStringLiteral("erreur conception : réactions sans système ou sans lignes de réactions"));
    const TMatSky& K = *MatriceRigidite;
    // 1.
    const QString prefixe = PlusieursEtatsStructure
                                ? QStringLiteral("Etat actif ") +
                                      QString::number(UGlobAnalyse::MasqueEtatsActifs) + QStringLiteral(" : ")
                                : QString();
    if (!silencieux)
        Info(QStringLiteral(" calcul des réactions ..."));

    // 2. The blocked rows of "matrig" are never factorised: a row product over the stored entries.
    if (b > 0)
        for (qint32 j = 1; j <= m; ++j) {
            AjouterProduitsLignesBloquees(K, PCellMatD(M, 1, j), n, N, b);
        }

    // 3. Forces in the links, from the matrix before the penalty coupling.
    if (NoeudsLiesPresents && MatVecChDepLies.MxD) {
        if (!silencieux)
            Info(QStringLiteral(" calcul des efforts d'équilibrage des déplacements liés ..."));
        // A separate copy receives the matrix saved before coupling, so "matrig" keeps its factor.
        // Without the penalty terms, the product on a linked equation leaves the force that the
        // link has to supply.
        TMatSky K0(QStringLiteral("matrigtmp"), K, true);
        RechargerMatriceRigidite(K0, MVOCONS::FichierMatriceDependances());
        std::vector<double> kv(static_cast<size_t>(N));
        for (qint32 j = 1; j <= m && j <= MatVecChDepLies.nco; ++j) {
            K0.MxV(kv.data(), PCellMatD(M, 1, j), N);
            for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
                const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
                if (!nd || nd->NdLie == 0 || !nd->ObjetActif())
                    continue;
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 c = ComposanteDdl(d), r = NumeroDdl(i0, d);
                    // Bit c - 1 of NdLie marks component c as linked: component 3 tests the value
                    // 4. With PosDepLie1 = 2, six DOF per node and d = 3, the row is (2 - 1) × 6 +
                    // 3 = 9, and the force adds to what is there.
                    if (r > 0 && (nd->NdLie & (1 << (c - 1))) != 0)
                        *PCellMatD(MatVecChDepLies, (nd->PosDepLie1 - 1) * NbDdlNoeud + d, j) +=
                            kv[size_t(r - 1)];
                }
            }
        }
    }

    // 4. Equilibrium: the reaction resultant against the load resultant.
    if (sansVerification)
        return true;
    if (!silencieux)
        Info(QStringLiteral(" calcul des équilibres ..."));
    bool equilibre = true;
    const qint32 nbCas = std::min(m, M.nco);
    static const char* const noms[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    for (qint32 j = 1; j <= nbCas; ++j) {
        const double* v = PCellMatD(M, 1, j);
        for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
            const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
            if (!nd || !nd->ObjetActif())
                continue;
            TV6R T;
            bool ajout = false;
            if (nd->typeNdCal == 0 && nd->NoeudAppui()) {
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 c = ComposanteDdl(d), r = NumeroDdl(i0, d);
                    const qint32 t = nd->Appui->TypeApp(c);
                    // An equation number of 0 means the DOF is not numbered, and a type of 0 that
                    // the support leaves the component free.
                    if (r == 0 || t == 0)
                        continue;
                    // A blocked component takes its computed reaction from row r + b; an elastic
                    // one gives minus stiffness times displacement, so 2000 × 0.002 yields -4.
                    T(c) = t < 0 ? v[r + b - 1] : -nd->Appui->CoRigApp(c) * v[r - 1];
                    ajout = true;
                }
                if (ajout)
                    AjouterTorseurResultante(false, j, i0, false, T);
            }
            // The link forces are internal (a penalty pair acts on both nodes, opposite): they do
            // not enter the reaction resultant, which the supports alone balance.
        }
        for (qint32 k = 0; k < 6; ++k) {
            // Loads and reactions must cancel, so L + R is the error. Above a total of 1 it is
            // measured in thousandths: 1000 against -999 gives about 0.5 and passes, 1000 against
            // -990 gives about 5 and fails. At or below 1 the error cannot exceed the total, so
            // tiny resultants are never reported.
            const double L = v[LigneResultanteCharges() + k - 1], R = v[LigneResultanteReactions() + k - 1];
            const double s = std::fabs(L) + std::fabs(R);
            double e = std::fabs(L + R);
            if (s > 1)
                e = e * 1000 / s;
            if (e > 1) {
                equilibre = false;
                if (!silencieux) {
                    const TChrgt* cas =
                        size_t(j) < UO_Chrgt::CasCalcules.size() ? UO_Chrgt::CasCalcules[size_t(j)] : nullptr;
                    Info(prefixe + QStringLiteral("déséquilibre sur composante %1 , cas %2 ( %3 <>%4 )")
                                       .arg(QLatin1String(noms[k]))
                                       .arg(cas ? cas->NuCCM() : j)
                                       .arg(Champ(L), Champ(R)),
                         u'I');
                }
            }
        }
    }
    // One message for the whole call, after the detailed lines for each case and component.
    if (!equilibre && !silencieux) {
        KQZR::Utils::TDemandeMessage msg;
        msg.Texte =
            prefixe + QStringLiteral("Déséquilibre sur certaines composantes,\rrésultats probablement faux, "
                                     "vérifiez.\rLa cause est généralement un excès de relaxations de "
                                     "barres ou d'appuis");
        msg.Genre = KQZR::Utils::TGenreMessage::Information;
        KQZR::Utils::AfficherMessage(msg);
    }
    return equilibre;
}

// Puts the module's public state back to its initial values.
void DemarrerModule()
{
    ArretCholesky = false;
    CompteurCholesky = 0;
    PireResidu = 0;
    ColonnePireResidu = 0;
    EquationPireResidu = 0;
}

} // namespace MVORESOL

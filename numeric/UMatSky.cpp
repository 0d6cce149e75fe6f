#include "numeric/UMatSky.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "numeric/UMatSkyNoyaux.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int LongueurNomMax = 16;

[[noreturn]] void ErreurColonne()
{
    throw Exception(QStringLiteral("colonne hors limites"));
}

[[noreturn]] void ErreurLigne()
{
    throw Exception(QStringLiteral("ligne hors limites"));
}

QString Natif(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

// Long transfers let the windows breathe, at most every 50 ms.
void LaisserVivreIHM(QElapsedTimer& minuteur)
{
    if (minuteur.elapsed() < 50)
        return;
    minuteur.restart();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// The kernels chosen at start and the thread count. Constant-initialised: nothing runs before
// InitialiserMatSky.

std::atomic<const UMatSkyNoyaux::TNoyaux*> NoyauxChoisis{nullptr};
std::atomic<qint32> NbThreadsFixe{0};

const UMatSkyNoyaux::TNoyaux& Noyaux()
{
    const UMatSkyNoyaux::TNoyaux* k = NoyauxChoisis.load(std::memory_order_acquire);
    if (!k)
        throw Exception(QStringLiteral("UMatSky non initialisé (InitialiserMatSky)"));
    return *k;
}

const UMatSkyNoyaux::TNoyaux& NoyauxDe(UMatSky::TJeuNoyaux jeu)
{
    return jeu == UMatSky::TJeuNoyaux::Avx2Fma ? UMatSkyNoyaux::NoyauxAvx2 : UMatSkyNoyaux::NoyauxSse2;
}

// ---------------------------------------------------------------------------
// Shape of the work. The factorisation goes by panels of consecutive columns: first every column
// already factorised updates the panel's rows above it (in parallel, group of columns by group),
// then the part of the panel's own triangle that comes from those rows (in parallel); the panel's
// triangle goes the same way by parts of LargeurSousPanneau columns, and only the small triangle
// of each part, with its pivots, is done column after column on the calling thread. Every choice
// below depends on the profile only, never on the thread count, so that each value gets the same
// arithmetic whatever the count.

// Columns of a group, as in the kernels.
constexpr qint32 TailleGroupe = 3;
// First rows of the rows of a tile, or of the columns of a group, at most this far apart: the
// pairs' inner products beyond the common rows are done one by one.
constexpr qint32 EcartTuile = 8;
// Panel widths: at least LargeurMin columns, and wider while the panel's own triangle stays below
// PartTriangleMax of the panel's work, up to LargeurMax.
constexpr qint32 LargeurMin = 48;
constexpr qint32 LargeurMax = 480;
constexpr double PartTriangleMax = 0.02;
// A panel of columns at most HauteurCache tall stops at ValeursPanneauMax values (192 KB), so that
// its columns stay in the second-level cache while the rows above go by; taller columns are cut
// into work items anyway and keep wide panels for the threads.
constexpr double ValeursPanneauMax = 24576;
constexpr qint32 HauteurCache = 1024;
// Below this estimated work (multiply-adds) a panel stays on the calling thread: no pool
// overhead on small matrices.
constexpr double TravailParallele = 2e6;
// Width of the parts of a panel (a multiple of the six equations of a node).
constexpr qint32 LargeurSousPanneau = 48;
// A parallel update whose threads were busy less than this part of the time halves their count;
// after AttenteMin busy updates (or panels on one thread), up to AttenteMax after failed tries, the
// count is doubled again.
constexpr double RendementMin = 0.35;
constexpr qint32 AttenteMin = 8;
constexpr qint32 AttenteMax = 1024;
// Groups per work item: the rows above are read once for all the item's columns, which are read
// from cache for each row tile. At least GroupesParTacheMin, more while the item holds at most
// ValeursTacheMax values above the panel, GroupesParTache at most.
constexpr qint32 GroupesParTacheMin = 4;
constexpr qint32 GroupesParTache = 64;
constexpr double ValeursTacheMax = 24576;

qint32 PremiereLigne(const qint32* h, qint32 j)
{
    return j - h[j] + 1;
}

// Tiles of rows of close first rows (see TPanneau::tuiles).
std::vector<quint8> TuilesLignes(const qint32* h, qint32 n, qint32 lignes)
{
    std::vector<quint8> t(size_t(n) + 1, 0);
    qint32 i = 0;
    while (i < n) {
        // The stretch of close first rows from i, looked at over two tiles: a short one is cut in
        // two even tiles rather than a full and a thin one.
        qint32 fmin = PremiereLigne(h, i);
        qint32 fmax = fmin;
        qint32 lg = 1;
        while (lg < 2 * lignes && i + lg < n) {
            const qint32 f = PremiereLigne(h, i + lg);
            if (std::max(fmax, f) - std::min(fmin, f) > EcartTuile)
                break;
            fmin = std::min(fmin, f);
            fmax = std::max(fmax, f);
            ++lg;
        }
        if (lg > lignes)
            lg = lg == 2 * lignes ? lignes : (lg + 1) / 2;
        t[size_t(i)] = quint8(lg);
        i += lg;
    }
    return t;
}

// End of the panel that starts at j0, and its estimated work.
qint32 FinPanneau(const qint32* h, qint32 j0, qint32 n, double& travail)
{
    double total = 0;
    double triangle = 0;
    double valeurs = 0;
    qint32 hmax = 0;
    qint32 j = j0;
    while (j < n && j - j0 < LargeurMax) {
        const double hj = h[j];
        const double dedans = std::min<double>(hj, j - j0 + 1);
        total += hj * hj;
        triangle += dedans * dedans;
        valeurs += hj;
        hmax = std::max(hmax, h[j]);
        ++j;
        if (j - j0 >= LargeurMin &&
            (triangle > PartTriangleMax * total || (valeurs > ValeursPanneauMax && hmax <= HauteurCache)))
            break;
    }
    // Not inside a run of equal first rows (a node's equations), so that the groups of the
    // next panel start with it.
    while (j < n && j - j0 < LargeurMax + 8 && PremiereLigne(h, j) == PremiereLigne(h, j - 1)) {
        total += double(h[j]) * h[j];
        ++j;
    }
    travail = 0.5 * total;
    return j;
}

struct TTache
{
    qint32 g0;
    qint32 g1;
    double travail;
};

// Work space of one factorisation, reused from panel to panel.
struct TFactorisation
{
    UMatSkyNoyaux::TProfil P;
    const UMatSkyNoyaux::TNoyaux* K;
    qint32 nbThreads;
    std::vector<quint8> tuiles;
    std::vector<qint32> ordre;
    std::vector<UMatSkyNoyaux::TGroupe> groupes;
    std::vector<TTache> taches;
    std::vector<double> diag0;

    // Threads in use: at most nbThreads, fewer while they keep waiting on each other.
    qint32 nbThreadsActifs = 1;
    qint32 bons = 0;             // busy updates (or panels on one thread) since the last change
    qint32 attente = AttenteMin; // of them before trying twice as many threads
    bool essai = false;          // the last change was a try
    bool premiere = true;

    qint32 Premiere(qint32 j, qint32 plancher) const { return std::max(PremiereLigne(P.h, j), plancher); }
    qint32 Threads();
    void Mesurer(double occupe, double mur, qint32 nbt);
    void Groupes(qint32 j0, qint32 j1, qint32 plancher);
    void MettreAJour(const UMatSkyNoyaux::TPanneau& pan, double travail);
    qint32 Panneau(qint32 j0, qint32 j1, double travail);
};

// The columns of [j0, j1) that reach above j0 (from the floor), by first row, in groups of close
// first rows.
void TFactorisation::Groupes(qint32 j0, qint32 j1, qint32 plancher)
{
    ordre.clear();
    for (qint32 j = j0; j < j1; ++j)
        if (Premiere(j, plancher) < j0)
            ordre.push_back(j);
    std::sort(ordre.begin(), ordre.end(), [this, plancher](qint32 a, qint32 b) {
        const qint32 fa = Premiere(a, plancher);
        const qint32 fb = Premiere(b, plancher);
        return fa != fb ? fa < fb : a < b;
    });
    // A group starts at a run of equal first rows that fills groups on its own (the equations of
    // a node), and never spans first rows further apart than EcartTuile.
    groupes.clear();
    const qint32 no = qint32(ordre.size());
    qint32 finSerie = 0; // end of the run of equal first rows that holds k
    for (qint32 k = 0; k < no; ++k) {
        const qint32 f = Premiere(ordre[size_t(k)], plancher);
        bool nouveau =
            groupes.empty() || groupes.back().nb == TailleGroupe || f - groupes.back().fmin > EcartTuile;
        if (k >= finSerie) {
            finSerie = k + 1;
            while (finSerie < no && Premiere(ordre[size_t(finSerie)], plancher) == f)
                ++finSerie;
            nouveau = nouveau || finSerie - k >= TailleGroupe;
        }
        if (nouveau)
            groupes.push_back(UMatSkyNoyaux::TGroupe{{0, 0, 0}, 0, f, f});
        UMatSkyNoyaux::TGroupe& g = groupes.back();
        g.col[g.nb++] = ordre[size_t(k)];
        g.fmax = f;
    }
}

// The updates of the groups' columns by the columns above pan.j0: their rows there, then the part
// of their own triangle that comes from those rows.
void TFactorisation::MettreAJour(const UMatSkyNoyaux::TPanneau& pan, double travail)
{
    const qint32 ng = pan.nbGroupes;
    if (ng == 0)
        return;
    const qint32 nbt = Threads();
    const bool parallele = nbt > 1 && travail >= TravailParallele && ng > 1;
    // Items of a few groups, whose columns stay in cache while the rows go by; the largest first.
    // Which thread does an item changes nothing in the arithmetic.
    const qint32 parTache =
        parallele ? std::clamp<qint32>(ng / (3 * nbt), 1, GroupesParTache) : GroupesParTache;
    taches.clear();
    for (qint32 g = 0; g < ng;) {
        TTache t{g, g, 0};
        double valeurs = 0;
        while (t.g1 < ng && t.g1 - t.g0 < parTache &&
               (t.g1 - t.g0 < GroupesParTacheMin || valeurs <= ValeursTacheMax)) {
            const UMatSkyNoyaux::TGroupe& G = pan.groupes[t.g1++];
            const double d = double(pan.j0 - G.fmin);
            t.travail += G.nb * d * d;
            valeurs += G.nb * d;
        }
        taches.push_back(t);
        g = t.g1;
    }
    const int nt = int(taches.size());
    const TTache* tt = taches.data();
    if (!parallele) {
        for (int t = 0; t < nt; ++t)
            K->LignesAuDessus(P, pan, tt[t].g0, tt[t].g1);
        for (int t = 0; t < nt; ++t)
            K->MiseAJourBloc(P, pan, tt[t].g0, tt[t].g1);
        return;
    }
    std::stable_sort(taches.begin(), taches.end(),
                     [](const TTache& a, const TTache& b) { return a.travail > b.travail; });
    const UMatSkyNoyaux::TNoyaux* k = K;
    const UMatSkyNoyaux::TProfil& p = P;
    using THorloge = std::chrono::steady_clock;
    const THorloge::time_point debut = THorloge::now();
    double occupe = 0; // seconds spent in the items, all threads
#pragma omp parallel num_threads(nbt) default(none) shared(k, p, pan, tt, nt) reduction(+ : occupe)
    {
#pragma omp for schedule(dynamic, 1)
        for (int t = 0; t < nt; ++t) {
            const THorloge::time_point a = THorloge::now();
            k->LignesAuDessus(p, pan, tt[t].g0, tt[t].g1);
            occupe += std::chrono::duration<double>(THorloge::now() - a).count();
        }
        // The triangle's part reads the rows above of every group.
#pragma omp for schedule(dynamic, 1)
        for (int t = 0; t < nt; ++t) {
            const THorloge::time_point a = THorloge::now();
            k->MiseAJourBloc(p, pan, tt[t].g0, tt[t].g1);
            occupe += std::chrono::duration<double>(THorloge::now() - a).count();
        }
    }
    Mesurer(occupe, std::chrono::duration<double>(THorloge::now() - debut).count(), nbt);
}

qint32 TFactorisation::Threads()
{
    // A count cut down to one is tried again with two after a while.
    if (nbThreadsActifs == 1 && nbThreads > 1 && ++bons >= attente) {
        nbThreadsActifs = 2;
        bons = 0;
        essai = true;
    }
    return nbThreadsActifs;
}

void TFactorisation::Mesurer(double occupe, double mur, qint32 nbt)
{
    // The threads spent most of the time waiting: others were kept from running by the rest of
    // the machine's work, and a thread that waits holds up the whole panel. Half as many threads,
    // and twice as many again after a while of busy ones, a while that doubles with each failed
    // try.
    if (premiere) {
        premiere = false; // the start of the threads
        return;
    }
    if (occupe < RendementMin * nbt * mur) {
        nbThreadsActifs = std::max(1, nbt / 2);
        attente = essai ? std::min(2 * attente, AttenteMax) : attente;
        bons = 0;
    } else if (essai) {
        attente = std::max(AttenteMin, attente / 2);
    } else if (++bons >= attente && nbThreadsActifs < nbThreads) {
        nbThreadsActifs = std::min(nbThreads, 2 * nbThreadsActifs);
        bons = 0;
        essai = true;
        return;
    }
    essai = false;
}

qint32 TFactorisation::Panneau(qint32 j0, qint32 j1, double travail)
{
    diag0.resize(size_t(j1 - j0));
    for (qint32 j = j0; j < j1; ++j)
        diag0[size_t(j - j0)] = P.c[j][0];
    Groupes(j0, j1, 0);
    MettreAJour(UMatSkyNoyaux::TPanneau{j0, j1, 0, groupes.data(), qint32(groupes.size()), tuiles.data(),
                                        diag0.data()},
                travail);
    // The panel's own triangle the same way, by parts of LargeurSousPanneau columns, each updated
    // by the panel's columns before it: only the small triangle of each part is left to the
    // calling thread alone.
    for (qint32 s0 = j0; s0 < j1;) {
        const qint32 s1 = std::min(j1, s0 + LargeurSousPanneau);
        if (s0 > j0) {
            double t = 0;
            for (qint32 j = s0; j < s1; ++j) {
                const double hj = j - Premiere(j, j0) + 1;
                t += 0.5 * hj * hj;
            }
            Groupes(s0, s1, j0);
            MettreAJour(UMatSkyNoyaux::TPanneau{s0, s1, j0, groupes.data(), qint32(groupes.size()),
                                                tuiles.data(), diag0.data() + (s0 - j0)},
                        t);
        }
        const qint32 statut = K->FinirPanneau(
            P, UMatSkyNoyaux::TPanneau{s0, s1, s0, nullptr, 0, tuiles.data(), diag0.data() + (s0 - j0)});
        if (statut != 0)
            return statut;
        s0 = s1;
    }
    return 0;
}

// Runs a sweep over rows [0, n) in chunks, calling the procedure `fois` times before each row i
// with (i + 1) a multiple of the period, upwards or downwards; false when stopped.
bool Balayer(qint32 n, bool montant, qint64 periode, qint32 fois, const TProcMatSkyProgress& progress,
             const std::function<void(qint32, qint32)>& faire)
{
    auto arreter = [&]() {
        for (qint32 k = 0; k < fois; ++k) {
            bool stop = false;
            progress(stop);
            if (stop)
                return true;
        }
        return false;
    };
    if (!progress || periode <= 0) {
        faire(0, n);
        return true;
    }
    if (montant) {
        qint32 ia = 0;
        for (qint64 m = periode - 1; m < n; m += periode) {
            faire(ia, qint32(m));
            if (arreter())
                return false;
            ia = qint32(m);
        }
        faire(ia, n);
    } else {
        qint32 ib = n;
        for (qint64 m = qint64(n) / periode * periode - 1; m >= 0; m -= periode) {
            faire(qint32(m) + 1, ib);
            if (arreter())
                return false;
            ib = qint32(m) + 1;
        }
        faire(0, ib);
    }
    return true;
}

// Vectors per pass of the several-vector solution: their rows of a column's reach stay in cache.
constexpr qint32 VecteursParPassage = 32;

} // namespace

// ---------------------------------------------------------------------------

bool UMatSky::JeuDisponible(TJeuNoyaux jeu)
{
    if (jeu == TJeuNoyaux::Sse2)
        return true;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

UMatSky::TJeuNoyaux UMatSky::MeilleurJeu()
{
    return JeuDisponible(TJeuNoyaux::Avx2Fma) ? TJeuNoyaux::Avx2Fma : TJeuNoyaux::Sse2;
}

void UMatSky::ChoisirJeu(TJeuNoyaux jeu)
{
    if (!JeuDisponible(jeu))
        throw Exception(QStringLiteral("noyaux ") + NomJeu(jeu) +
                        QStringLiteral(" non disponibles sur ce processeur"));
    NoyauxChoisis.store(&NoyauxDe(jeu), std::memory_order_release);
}

UMatSky::TJeuNoyaux UMatSky::JeuChoisi()
{
    return &Noyaux() == &UMatSkyNoyaux::NoyauxAvx2 ? TJeuNoyaux::Avx2Fma : TJeuNoyaux::Sse2;
}

QString UMatSky::NomJeu(TJeuNoyaux jeu)
{
    return QString::fromLatin1(NoyauxDe(jeu).nom);
}

void UMatSky::FixerNbThreads(qint32 n)
{
    NbThreadsFixe.store(std::max(n, 0));
}

qint32 UMatSky::NbThreads()
{
    const qint32 n = NbThreadsFixe.load();
    return n > 0 ? n : std::max(1, omp_get_max_threads());
}

void UMatSky::InitialiserMatSky()
{
    ChoisirJeu(MeilleurJeu());
    FixerNbThreads(0);
}

void UMatSky::LibererMatSky()
{
    NoyauxChoisis.store(nullptr, std::memory_order_release);
    FixerNbThreads(0);
}

// ---------------------------------------------------------------------------

TMatSky::TMatSky(const QString& nom, qint32 ncol) : nomM(nom.left(LongueurNomMax)), dim(std::max(ncol, 0))
{
    if (ncol < 0)
        ErreurColonne();
    hcols.assign(size_t(dim), 0);
}

TMatSky::TMatSky(const QString& nom, const TMatSky& SRC, bool struconly)
    : nomM(nom.left(LongueurNomMax)), dim(SRC.dim), hcols(SRC.hcols)
{
    if (SRC.creux) {
        creux = std::make_unique<TMatCreuse>(*SRC.creux, !struconly);
        FCiel = SRC.FCiel;
        return;
    }
    if (SRC.FCiel) {
        InitCiel();
        if (!struconly)
            for (qint32 j = 0; j < dim; ++j)
                std::memcpy(cols[j].get(), SRC.cols[j].get(), size_t(hcols[j]) * sizeof(double));
    }
}

TMatSky* TMatSky::CreateCopy(const QString& nom, const TMatSky& SRC, bool struconly)
{
    return new TMatSky(nom, SRC, struconly);
}

TMatSky::~TMatSky() = default;

void TMatSky::VerifierCol(qint32 col) const
{
    if (col < 1 || col > dim)
        ErreurColonne();
}

void TMatSky::VerifierCiel() const
{
    if (!FCiel)
        throw Exception(nomM + QStringLiteral(" : matrice non allouée (InitCiel)"));
}

qint32 TMatSky::HtCol(qint32 col) const
{
    VerifierCol(col);
    return hcols[col - 1];
}

void TMatSky::MinHtCol(qint32 col, qint32 hmin)
{
    if (FCiel)
        throw Exception(QStringLiteral("MinHtCol interdit après InitCiel"));
    VerifierCol(col);
    // A column cannot reach above row 1.
    if (hmin > col)
        ErreurLigne();
    qint32& h = hcols[col - 1];
    h = std::max(h, hmin);
}

void TMatSky::RendreCreuse()
{
    if (FCiel)
        throw Exception(QStringLiteral("RendreCreuse interdit après InitCiel"));
    if (!creux)
        creux = std::make_unique<TMatCreuse>(dim);
}

void TMatSky::AjouterListeCreuse(const qint32* numeros, qint32 n)
{
    if (!creux)
        throw Exception(nomM + QStringLiteral(" : matrice non creuse"));
    if (FCiel)
        throw Exception(QStringLiteral("AjouterListeCreuse interdit après InitCiel"));
    creux->AjouterListe(numeros, n);
}

qint64 TMatSky::NbValeursStockees() const
{
    return creux ? creux->NbEntrees() : NbElts();
}

qint64 TMatSky::OctetsFactorisation(qint32 n)
{
    if (n < 0 || n > dim)
        ErreurColonne();
    return creux && n > 0 ? creux->OctetsFacteur(n) : 0;
}

void TMatSky::InitCiel()
{
    for (qint32 j = 0; j < dim; ++j)
        if (hcols[j] <= 0)
            throw Exception(nomM + QStringLiteral(" : hcol=0 en ") + QString::number(j + 1));
    if (creux) {
        if (creux->Construite())
            creux->Zero();
        else
            creux->Construire();
        FCiel = true;
        Ftri = false;
        return;
    }
    std::vector<std::unique_ptr<double[]>> c;
    try {
        c.resize(size_t(dim));
        for (qint32 j = 0; j < dim; ++j)
            c[j] = std::make_unique<double[]>(size_t(hcols[j]));
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("mémoire insuffisante pour la matrice ") + nomM);
    }
    cols = std::move(c);
    FCiel = true;
    Ftri = false;
}

qint64 TMatSky::NbElts() const
{
    qint64 n = 0;
    for (qint32 h : hcols)
        n += h;
    return n;
}

void TMatSky::ClearData()
{
    if (creux) {
        creux->Zero();
        Ftri = false;
        return;
    }
    if (FCiel)
        for (qint32 j = 0; j < dim; ++j)
            std::fill_n(cols[j].get(), hcols[j], 0.0);
    Ftri = false;
}

double* TMatSky::PCellSky(qint32 col, qint32 pos)
{
    VerifierCol(col);
    if (pos < 1 || pos > hcols[col - 1])
        throw Exception(QStringLiteral("position hors de la colonne"));
    VerifierCiel();
    if (creux) {
        double* p = creux->Entree(col - pos + 1, col);
        if (!p)
            throw Exception(QStringLiteral("position hors de la colonne"));
        return p;
    }
    return cols[col - 1].get() + (pos - 1);
}

double TMatSky::GetCellSky(qint32 col, qint32 pos) const
{
    if (creux) {
        VerifierCol(col);
        if (pos < 1 || pos > hcols[col - 1])
            throw Exception(QStringLiteral("position hors de la colonne"));
        VerifierCiel();
        const double* p = static_cast<const TMatCreuse&>(*creux).Entree(col - pos + 1, col);
        return p ? *p : 0.0;
    }
    return *const_cast<TMatSky*>(this)->PCellSky(col, pos);
}

void TMatSky::SetCellSky(qint32 col, qint32 pos, double Value)
{
    *PCellSky(col, pos) = Value;
}

double* TMatSky::Emplacement(qint32 lig, qint32 col, bool lecture) const
{
    qint32 i;
    qint32 j;
    if (col >= lig) {
        VerifierCol(col);
        if (lig < col - hcols[col - 1] + 1)
            ErreurLigne();
        i = lig;
        j = col;
    } else {
        if (lig < 1 || lig > dim)
            ErreurLigne();
        if (col < lig - hcols[lig - 1] + 1)
            ErreurColonne();
        i = col;
        j = lig;
    }
    VerifierCiel();
    if (creux) {
        // Inside the profile but outside the pattern: a zero to read, nowhere to write.
        static const double zero = 0.0;
        double* p = creux->Entree(i, j);
        if (!p && !lecture)
            throw Exception(QStringLiteral("position hors de la colonne"));
        return p ? p : const_cast<double*>(&zero);
    }
    return cols[j - 1].get() + (j - i);
}

double* TMatSky::PCellStd(qint32 lig, qint32 col)
{
    return Emplacement(lig, col, false);
}

double TMatSky::GetCellStd(qint32 lig, qint32 col) const
{
    return *Emplacement(lig, col, true);
}

void TMatSky::SetCellStd(qint32 lig, qint32 col, double Value)
{
    *Emplacement(lig, col, false) = Value;
}

bool TMatSky::InMat(qint32 lig, qint32 col) const
{
    const qint32 i = std::min(lig, col);
    const qint32 j = std::max(lig, col);
    return i >= 1 && j <= dim && hcols[j - 1] >= j - i + 1;
}

double TMatSky::GetCellStd0(qint32 lig, qint32 col) const
{
    if (!FCiel || !InMat(lig, col))
        return 0;
    const qint32 i = std::min(lig, col);
    const qint32 j = std::max(lig, col);
    if (creux) {
        const double* p = static_cast<const TMatCreuse&>(*creux).Entree(i, j);
        return p ? *p : 0.0;
    }
    return cols[j - 1][j - i];
}

qint32 TMatSky::DebutColStd(qint32 col) const
{
    VerifierCol(col);
    return col - hcols[col - 1] + 1;
}

bool TMatSky::CheckCompat(const TMatSky& mat, bool raiseerr) const
{
    const bool ok = Ftri == mat.Ftri && dim == mat.dim && hcols == mat.hcols &&
                    bool(creux) == bool(mat.creux) && (!creux || creux->MemeMotif(*mat.creux));
    if (!ok && raiseerr)
        throw Exception(nomM + QStringLiteral(" , ") + mat.nomM +
                        QStringLiteral(" : structures incompatibles"));
    return ok;
}

void TMatSky::CopyData(const TMatSky& SRC)
{
    CheckCompat(SRC, true);
    if (&SRC == this || dim == 0)
        return;
    VerifierCiel();
    SRC.VerifierCiel();
    if (creux) {
        VerifierNonTriangulee();
        creux->Valeurs() = SRC.creux->Valeurs();
        return;
    }
    for (qint32 j = 0; j < dim; ++j)
        std::memcpy(cols[j].get(), SRC.cols[j].get(), size_t(hcols[j]) * sizeof(double));
}

void TMatSky::Add(double coef, const TMatSky& mat)
{
    CheckCompat(mat, true);
    if (dim == 0)
        return;
    VerifierCiel();
    mat.VerifierCiel();
    if (creux) {
        VerifierNonTriangulee();
        TMatCreuse::TValeurs& a = creux->Valeurs();
        const TMatCreuse::TValeurs& b = mat.creux->Valeurs();
        for (size_t k = 0; k < a.size(); ++k)
            a[k] += coef * b[k];
        return;
    }
    for (qint32 j = 0; j < dim; ++j) {
        double* a = cols[j].get();
        const double* b = mat.cols[j].get();
        for (qint32 p = 0; p < hcols[j]; ++p)
            a[p] += coef * b[p];
    }
}

void TMatSky::MxV(double* Vres, const double* V, qint32 n) const
{
    if (n < 0 || n > dim)
        ErreurColonne();
    if (n == 0)
        return;
    VerifierCiel();
    if (creux) {
        creux->MxV(Vres, V, n);
        return;
    }
    std::vector<double> copie;
    if (Vres == V) {
        copie.assign(V, V + n);
        V = copie.data();
    }
    std::fill_n(Vres, n, 0.0);
    // Each stored value (r, c), r < c, acts on both triangles.
    for (qint32 c = 0; c < n; ++c) {
        const double* a = cols[c].get();
        const double xc = V[c];
        double s = a[0] * xc;
        for (qint32 p = 1; p < hcols[c]; ++p) {
            const qint32 r = c - p;
            Vres[r] += a[p] * xc;
            s += a[p] * V[r];
        }
        Vres[c] += s;
    }
}

std::vector<double*> TMatSky::Colonnes(qint32 n) const
{
    if (n > 0)
        VerifierCiel();
    std::vector<double*> c(static_cast<size_t>(n));
    for (qint32 j = 0; j < n; ++j)
        c[size_t(j)] = cols[size_t(j)].get();
    return c;
}

void TMatSky::VerifierNonTriangulee() const
{
    // A compressed matrix keeps its factor apart from its values: the values alone say nothing
    // of it.
    if (Ftri)
        throw Exception(nomM + QStringLiteral(" : matrice creuse triangulée, opération impossible"));
}

void TMatSky::VerifierSolution(qint32 n) const
{
    if (!Ftri)
        throw Exception(nomM + QStringLiteral(" : la matrice n'est pas triangulée"));
    if (n < 0 || n > dim)
        ErreurColonne();
}

qint32 TMatSky::Cholesky_tri(qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    if (Ftri)
        throw Exception(nomM + QStringLiteral(" : la matrice est déjà triangulée"));
    if (n < 0 || n > dim)
        ErreurColonne();
    if (creux) {
        VerifierCiel();
        if (progress && TestTousLes > 0 && n >= TestTousLes) {
            bool stop = false;
            progress(stop);
            if (stop)
                return -1;
        }
        const qint32 statut = creux->Factoriser(n);
        Ftri = statut == 0;
        return statut;
    }
    TFactorisation F;
    F.K = &Noyaux();
    const std::vector<double*> c = Colonnes(n);
    for (qint32 i = 0; i < n; ++i)
        if (!(c[size_t(i)][0] > 0))
            return i + 1;

    std::vector<double> inv(static_cast<size_t>(n));
    F.P = UMatSkyNoyaux::TProfil{c.data(), hcols.data(), inv.data()};
    F.nbThreads = UMatSky::NbThreads();
    F.nbThreadsActifs = F.nbThreads;
    F.tuiles = TuilesLignes(hcols.data(), n, F.K->lignesParTuile);
    const bool avecProgres = progress && TestTousLes > 0;
    qint32 j0 = 0;
    while (j0 < n) {
        double travail = 0;
        qint32 j1 = FinPanneau(hcols.data(), j0, n, travail);
        bool arret = false;
        if (avecProgres) {
            // The progress calls of the panel's columns (1-based multiples of TestTousLes), in
            // order; a stop at column m leaves columns m.. untouched.
            for (qint64 m = (qint64(j0) + TestTousLes) / TestTousLes * TestTousLes; m <= j1;
                 m += TestTousLes) {
                bool stop = false;
                progress(stop);
                if (stop) {
                    arret = true;
                    j1 = qint32(m - 1);
                    break;
                }
            }
        }
        if (j1 > j0) {
            const qint32 statut = F.Panneau(j0, j1, travail);
            if (statut != 0)
                return statut;
        }
        if (arret)
            return -1;
        j0 = j1;
    }
    Ftri = true;
    return 0;
}

qint32 TMatSky::Cholesky_solve(double* BX, qint32 n, const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    VerifierSolution(n);
    if (creux)
        return SolutionCreuse(BX, n, 1, n, progress, TestTousLes);
    const UMatSkyNoyaux::TNoyaux& K = Noyaux();
    if (n == 0)
        return 0;
    const std::vector<double*> c = Colonnes(n);
    const UMatSkyNoyaux::TProfil P{c.data(), hcols.data(), nullptr};
    const qint64 periode = 2 * qint64(TestTousLes);

    // The vector is worked on in reverse order (z[n - 1 - k] holds row k), so that the rows of a
    // column and of the vector run in the same direction. BX is left as it was on a stop.
    std::vector<double> z(static_cast<size_t>(n));
    for (qint32 k = 0; k < n; ++k)
        z[n - 1 - k] = BX[k];
    // Forward sweep, Ut.y = b, then backward, U.x = y, column by column.
    if (!Balayer(n, true, periode, 1, progress,
                 [&](qint32 a, qint32 b) { K.Descente(P, z.data(), n, a, b); }))
        return -1;
    if (!Balayer(n, false, periode, 1, progress,
                 [&](qint32 a, qint32 b) { K.Remontee(P, z.data(), n, a, b); }))
        return -1;
    for (qint32 k = 0; k < n; ++k)
        BX[k] = z[n - 1 - k];
    return 0;
}

qint32 TMatSky::Cholesky_solve_plusieurs(double* BX, qint64 ldBX, qint32 nbvec, qint32 n,
                                         const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    VerifierSolution(n);
    if (nbvec < 0 || (nbvec > 1 && ldBX < n))
        throw Exception(QStringLiteral("nombre ou pas des vecteurs incorrect"));
    if (creux)
        return SolutionCreuse(BX, ldBX, nbvec, n, progress, TestTousLes);
    const UMatSkyNoyaux::TNoyaux& K = Noyaux();
    if (n == 0 || nbvec == 0)
        return 0;
    if (nbvec == 1)
        return Cholesky_solve(BX, n, progress, TestTousLes);
    const std::vector<double*> c = Colonnes(n);
    const UMatSkyNoyaux::TProfil P{c.data(), hcols.data(), nullptr};
    const qint64 periode = 2 * qint64(TestTousLes);

    // Row k of the vectors at Z + (n - 1 - k) * ld, in reverse order as in Cholesky_solve, lanes
    // rounded up to whole vectors of 4 with zeros. BX is left as it was on a stop.
    const qint64 ld = (qint64(nbvec) + 3) / 4 * 4;
    std::vector<double> Z;
    try {
        Z.assign(size_t(ld) * size_t(n), 0.0);
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("mémoire insuffisante pour la résolution de ") + nomM);
    }
    for (qint32 v = 0; v < nbvec; ++v) {
        const double* b = BX + v * ldBX;
        for (qint32 k = 0; k < n; ++k)
            Z[size_t(n - 1 - k) * size_t(ld) + size_t(v)] = b[k];
    }
    const std::vector<quint8> tuiles = TuilesLignes(hcols.data(), n, UMatSkyNoyaux::LignesTuileSolution);
    for (qint32 v0 = 0; v0 < nbvec; v0 += VecteursParPassage) {
        const qint32 nv = std::min(VecteursParPassage, nbvec - v0);
        const qint32 nl = (nv + 3) / 4 * 4;
        double* z = Z.data() + v0;
        if (!Balayer(n, true, periode, nv, progress,
                     [&](qint32 a, qint32 b) { K.DescenteK(P, tuiles.data(), z, ld, nl, n, a, b); }))
            return -1;
        if (!Balayer(n, false, periode, nv, progress,
                     [&](qint32 a, qint32 b) { K.RemonteeK(P, tuiles.data(), z, ld, nl, n, a, b); }))
            return -1;
    }
    for (qint32 v = 0; v < nbvec; ++v) {
        double* b = BX + v * ldBX;
        for (qint32 k = 0; k < n; ++k)
            b[k] = Z[size_t(n - 1 - k) * size_t(ld) + size_t(v)];
    }
    return 0;
}

qint32 TMatSky::SolutionCreuse(double* BX, qint64 ldBX, qint32 nbvec, qint32 n,
                               const TProcMatSkyProgress& progress, qint32 TestTousLes)
{
    if (n == 0 || nbvec == 0)
        return 0;
    // One progress call per vector before the solution: the operator's stop is still heard.
    if (progress && TestTousLes > 0)
        for (qint32 v = 0; v < nbvec; ++v) {
            bool stop = false;
            progress(stop);
            if (stop)
                return -1;
        }
    creux->Resoudre(BX, ldBX, nbvec, n);
    return 0;
}

QString TMatSky::SaveData(const QString& PF) const
{
    try {
        if (dim > 0)
            VerifierCiel();
        if (creux && Ftri)
            return nomM + QStringLiteral(" : matrice creuse triangulée, valeurs non enregistrables");
        // A scratch file of the run: written beside its name and renamed over it, so that a
        // failed write never leaves a half file, but not synchronised to the disk.
        const QString partiel = PF + QStringLiteral(".part");
        QFile f(partiel);
        struct TNettoyage
        {
            QFile& f;
            bool garde = false;
            ~TNettoyage()
            {
                if (!garde) {
                    f.close();
                    f.remove();
                }
            }
        } nettoyage{f};
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("impossible de créer le fichier ") + Natif(PF);
        const char etat = Ftri ? 1 : 0;
        if (f.write(&etat, 1) != 1)
            return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
        QElapsedTimer minuteur;
        minuteur.start();
        QByteArray tampon;
        for (qint32 j = 0; j < dim; ++j) {
            const qint32 h = hcols[j];
            tampon.resize(qsizetype(h) * 8);
            if (creux) {
                // The profile's layout: zeros where the pattern stores nothing.
                std::fill(tampon.begin(), tampon.end(), '\0');
                PourEntreesColonne(j + 1, [&](qint32 lig, double v) {
                    qToLittleEndian<double>(v, tampon.data() + qsizetype(j - (lig - 1)) * 8);
                });
            } else {
                const double* a = cols[j].get();
                for (qint32 p = 0; p < h; ++p)
                    qToLittleEndian<double>(a[p], tampon.data() + qsizetype(p) * 8);
            }
            if (f.write(tampon) != tampon.size())
                return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
            LaisserVivreIHM(minuteur);
        }
        f.close();
        if (f.error() != QFileDevice::NoError ||
            std::rename(QFile::encodeName(partiel).constData(), QFile::encodeName(PF).constData()) != 0)
            return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
        nettoyage.garde = true;
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception&) {
        return QStringLiteral("erreur d'écriture du fichier ") + Natif(PF);
    }
}

QString TMatSky::LoadData(const QString& PF)
{
    try {
        if (dim > 0)
            VerifierCiel();
        QFile f(PF);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("impossible d'ouvrir le fichier ") + Natif(PF);
        // The file holds no shape of its own: its length must be exactly that of this matrix.
        if (f.size() != 1 + NbElts() * 8)
            return QStringLiteral("la taille du fichier ") + Natif(PF) +
                   QStringLiteral(" ne correspond pas à la matrice ") + nomM;
        char etat = 0;
        if (f.read(&etat, 1) != 1)
            return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
        if (etat != 0 && etat != 1)
            return QStringLiteral("fichier de matrice incorrect ou tronqué : ") + Natif(PF);
        if (creux)
            return ChargerCreuse(f, etat, PF);
        Ftri = false;
        QElapsedTimer minuteur;
        minuteur.start();
        QByteArray tampon;
        for (qint32 j = 0; j < dim; ++j) {
            const qint32 h = hcols[j];
            tampon.resize(qsizetype(h) * 8);
            if (f.read(tampon.data(), tampon.size()) != tampon.size())
                return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
            double* a = cols[j].get();
            for (qint32 p = 0; p < h; ++p)
                a[p] = qFromLittleEndian<double>(tampon.constData() + qsizetype(p) * 8);
            LaisserVivreIHM(minuteur);
        }
        Ftri = etat == 1;
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception&) {
        return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
    }
}

QString TMatSky::ChargerCreuse(QFile& f, char etat, const QString& PF)
{
    if (etat != 0)
        return nomM + QStringLiteral(" : une matrice creuse ne reçoit pas de facteur (") + Natif(PF) +
               QStringLiteral(")");
    // Read whole before anything changes: a value outside the pattern refuses the file.
    TMatCreuse::TValeurs nouvelles(size_t(creux->NbEntrees()), 0.0);
    const TMatCreuse::TValeurs& actuelles = creux->Valeurs();
    QElapsedTimer minuteur;
    minuteur.start();
    QByteArray tampon;
    for (qint32 j = 0; j < dim; ++j) {
        const qint32 h = hcols[j];
        tampon.resize(qsizetype(h) * 8);
        if (f.read(tampon.data(), tampon.size()) != tampon.size())
            return QStringLiteral("erreur de lecture du fichier ") + Natif(PF);
        for (qint32 p = 0; p < h; ++p) {
            const double v = qFromLittleEndian<double>(tampon.constData() + qsizetype(p) * 8);
            if (v == 0)
                continue;
            const double* e = static_cast<const TMatCreuse&>(*creux).Entree(j + 1 - p, j + 1);
            if (!e)
                return QStringLiteral("fichier de matrice incorrect : valeur hors du motif de ") + nomM +
                       QStringLiteral(" (") + Natif(PF) + QStringLiteral(")");
            nouvelles[size_t(e - actuelles.data())] = v;
        }
        LaisserVivreIHM(minuteur);
    }
    creux->Valeurs() = std::move(nouvelles);
    creux->OublierFacteur();
    Ftri = false;
    return QString();
}

QString TMatSky::TexteMat(bool unecol) const
{
    const QString sep = unecol ? QStringLiteral("\r\n") : QStringLiteral("\t");
    QString s;
    for (qint32 l = 1; l <= dim; ++l) {
        for (qint32 c = 1; c <= dim; ++c) {
            if (c > 1)
                s += sep;
            if (c >= l)
                s += KQZR::Utils::FormatExposant(3, GetCellStd0(l, c));
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

QString TMatSky::TexteMat2(bool unecol) const
{
    const QString sep = unecol ? QStringLiteral("\r\n") : QStringLiteral("\t");
    QString s;
    for (qint32 l = 1; l <= dim; ++l) {
        for (qint32 c = 1; c <= dim; ++c) {
            if (c > 1)
                s += sep;
            if (c >= l && InMat(l, c))
                s += KQZR::Utils::FormatExposant(3, GetCellStd0(l, c));
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

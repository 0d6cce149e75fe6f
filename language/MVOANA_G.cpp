#include "language/MVOANA_G.h"

#include "foundation/Exception.h"
#include "language/UO_Analfic.h"
#include "model/UBaseDo.h"
#include "model/UO_BLOC.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace MVOANA_G {

TEtatAnalyse EtatAnalyse;
bool ModeLIST = false;
bool ModeSO = false;

namespace {

// Kind bits of the objects that carry a bar number: bars, walls, meshes; and beams.
constexpr qint32 TypesPorteursNumero = 2 | 8 | 16;
constexpr qint32 TypePoutre = 32;

char16_t Maj(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

void Erreur106(const QString& motCle)
{
    Uerr::SignalerErreur(106, QString(), QStringLiteral(" : ") + motCle);
}

void VerifierSigne(double x, QChar signe)
{
    bool ok = true;
    switch (signe.unicode()) {
    case u'A':
        ok = x > 0;
        break;
    case u'B':
        ok = x >= 0;
        break;
    case u'C':
        ok = x < 0;
        break;
    case u'D':
        ok = x <= 0;
        break;
    case u'E':
        ok = x != 0;
        break;
    default:
        break;
    }
    if (!ok)
        Uerr::SignalerErreur(51);
}

// The type of an implicit variable: the one its name gives, an integer for "%" alone.
quint8 TypeImplicite(const QString& nom)
{
    const quint8 t = UO_Prog::TypeVariableDuNom(nom);
    return t != UEvalExp::TypIndefini ? t : UEvalExp::TypEntier;
}

// One value of an assignment, by the variable's type; a constant text takes the rest of the line.
bool LireValeur(TAnalFic& lecteur, quint8 type, Tvaleur& valeur, QString& texte)
{
    switch (type) {
    case UEvalExp::TypEntier:
    case UEvalExp::TypReel:
        return lecteur.LireExp(valeur, true) == QChar(1) && valeur.valnum();
    case UEvalExp::TypBooleen:
        return lecteur.LireExp(valeur, true) == QChar(1) && valeur.valbool();
    case UEvalExp::TypTexte:
        return lecteur.LireExp(valeur, true) == QChar(1) && valeur.valstr();
    case UEvalExp::TypTexteConst:
        texte = lecteur.LireFinLigne(true);
        return !texte.isEmpty();
    default:
        return false;
    }
}

void Affecter(TVariable& v, const Tvaleur& valeur, const QString& texte)
{
    try {
        if (v.TypeVal() == UEvalExp::TypTexteConst)
            v.SetValScalaire(0, 0, false, texte);
        else
            v.SetValScalaire(valeur);
    } catch (const Exception&) {
        // A value the variable cannot take (a real beyond 64 bits for an integer ...).
        Uerr::SignalerErreur(51);
    }
}

} // namespace

namespace {

// The registry's objects that carry a bar number, by number, brought up to date at each look-up
// so that reading n bars costs n look-ups, not n scans. Every registry entry seen gets a rank, in
// the registry's order; the registry's journal of removals marks ranks gone (a Fenwick tree of
// the ranks still there turns a removed position into its rank), and the entries past the ones
// seen are the new ones. A kept object is only read while its rank is still in the registry; a
// new generation of the journal, or an index that no longer matches the registry, makes the index
// again. Every answer is checked against the object itself; the objects without a number yet,
// and those seen at the previous look-up (a reader may number its object just after asking), are
// looked at again each time.
class TRangsPresents
{
public:
    void Ajouter()
    {
        Present.push_back(1);
        const qint32 i = qint32(Present.size()); // 1-based
        // The new node covers (i - lowbit(i), i]: its own 1 and the nodes below it.
        qint32 somme = 1;
        for (qint32 j = i - 1; j > i - (i & -i); j -= j & -j)
            somme += Arbre[size_t(j - 1)];
        Arbre.push_back(somme);
        if ((size_t(1) << Hauteur) <= Present.size())
            ++Hauteur;
    }
    void Retirer(qint32 rang)
    {
        Present[size_t(rang)] = 0;
        for (qint32 i = rang + 1; i <= qint32(Arbre.size()); i += i & -i)
            --Arbre[size_t(i - 1)];
    }
    bool EstPresent(qint32 rang) const { return Present[size_t(rang)] != 0; }
    qint32 NbRangs() const { return qint32(Present.size()); }
    // The rank of the k-th (from 0) entry still present; the caller knows there are more than k.
    qint32 Kieme(qint32 k) const
    {
        qint32 i = 0;
        for (qint32 pas = qint32(1) << Hauteur; pas > 0; pas >>= 1)
            if (i + pas <= qint32(Arbre.size()) && Arbre[size_t(i + pas - 1)] <= k) {
                i += pas;
                k -= Arbre[size_t(i - 1)];
            }
        return i;
    }

private:
    std::vector<qint32> Arbre;
    std::vector<char> Present;
    qint32 Hauteur = 0;
};

struct TIndexNumeros
{
    const TTblOXQ* Registre = nullptr;
    quint64 Generation = 0;
    size_t RetraitsLus = 0;
    std::vector<const TObjXQ*> Objets; // by rank
    TRangsPresents Presents;
    qint32 NbPresents = 0; // the seen entries still there hold positions 0 .. NbPresents - 1
    std::unordered_multimap<qint32, qint32> Rangs;
    std::vector<qint32> SansNumero;
    std::vector<qint32> Recents;
};

TIndexNumeros IndexNumeros;

const TObjXQ* Entree(const TTblOXQ& registre, qint32 i)
{
    return static_cast<const TObjXQ*>(registre.TTableauPtrsTrie2::GetItem(i));
}

// Files the entry under the number it carries now, or among the unnumbered; other kinds are left.
void Ranger(TIndexNumeros& x, qint32 rang, std::vector<qint32>& sansNumero)
{
    const TObjXQ* o = x.Objets[size_t(rang)];
    if (!o || (o->typeobj & TypesPorteursNumero) == 0)
        return;
    if (o->NumExOXQ == 0)
        sansNumero.push_back(rang);
    else
        x.Rangs.emplace(o->NumExOXQ, rang);
}

// Whether the entry of that rank is filed under the number it carries.
bool RangeSous(const TIndexNumeros& x, qint32 rang, qint32 numero)
{
    const auto [a, b] = x.Rangs.equal_range(numero);
    for (auto it = a; it != b; ++it)
        if (it->second == rang)
            return true;
    return false;
}

void MettreAJourIndex(TIndexNumeros& x, const TTblOXQ& registre)
{
    const UBaseDo::TJournalRegistre& journal = UBaseDo::JournalRegistre;
    bool refaire = x.Registre != &registre || x.Generation != journal.Generation ||
                   x.RetraitsLus > journal.Retraits.size();
    if (!refaire) {
        for (size_t k = x.RetraitsLus; k < journal.Retraits.size(); ++k) {
            // A position past the seen ones is an entry appended since: never seen, nothing kept.
            const qint32 p = journal.Retraits[k];
            if (p < 0 || p >= x.NbPresents)
                continue;
            x.Presents.Retirer(x.Presents.Kieme(p));
            --x.NbPresents;
        }
        // The registry as the journal says it is: else (a change not journaled) made again.
        const qint32 n = registre.Count();
        refaire = x.NbPresents > n ||
                  (x.NbPresents > 0 && Entree(registre, x.NbPresents - 1) !=
                                           x.Objets[size_t(x.Presents.Kieme(x.NbPresents - 1))]);
    }
    if (refaire) {
        x = TIndexNumeros();
        x.Registre = &registre;
        x.Generation = journal.Generation;
    }
    x.RetraitsLus = journal.Retraits.size();
    // Entries seen before whose number may have changed since: filed again under the new one.
    std::vector<qint32> revoir;
    revoir.swap(x.SansNumero);
    revoir.insert(revoir.end(), x.Recents.begin(), x.Recents.end());
    x.Recents.clear();
    std::sort(revoir.begin(), revoir.end());
    revoir.erase(std::unique(revoir.begin(), revoir.end()), revoir.end());
    for (qint32 rang : revoir) {
        if (!x.Presents.EstPresent(rang))
            continue;
        const TObjXQ* o = x.Objets[size_t(rang)];
        if (o && o->NumExOXQ != 0 && RangeSous(x, rang, o->NumExOXQ))
            continue;
        Ranger(x, rang, x.SansNumero);
    }
    const qint32 n = registre.Count();
    for (qint32 i = x.NbPresents; i < n; ++i) {
        const qint32 rang = x.Presents.NbRangs();
        x.Objets.push_back(Entree(registre, i));
        x.Presents.Ajouter();
        Ranger(x, rang, x.SansNumero);
        x.Recents.push_back(rang);
    }
    x.NbPresents = n;
}

} // namespace

void InitEtatAnalyse()
{
    IndexNumeros = TIndexNumeros();
    TTraceProgramme trace = std::move(EtatAnalyse.EtiqInfoBloc);
    EtatAnalyse = TEtatAnalyse();
    EtatAnalyse.EtiqInfoBloc = std::move(trace);
}

void StopperAnalyse()
{
    EtatAnalyse.StopAnalyse = true;
}

TAnalFic& LecteurEnCours()
{
    if (!UGlobAnalyse::LecteurCourant)
        throw Exception(QStringLiteral("erreur conception : aucun texte en cours de lecture"));
    return *UGlobAnalyse::LecteurCourant;
}

qint32 RangMotDansListe(QChar separateur, const QString& mot, const QString& liste)
{
    return qint32(liste.split(separateur).indexOf(mot));
}

bool MotCleSuivant(TAnalFic& lecteur, const QString& motCle)
{
    const qint32 p0 = lecteur.PCar;
    if (lecteur.LireNom().toUpper() == motCle.toUpper())
        return true;
    lecteur.PCar = p0;
    return false;
}

bool LireParamNom(TAnalFic& lecteur, const QString& motCle, QString& nom, bool obligatoire)
{
    if (!MotCleSuivant(lecteur, motCle)) {
        if (obligatoire)
            Erreur106(motCle);
        return false;
    }
    const QString n = lecteur.LireNom();
    if (n.isEmpty())
        Erreur106(motCle);
    nom = n;
    return true;
}

namespace {

// A keyword followed by a number of the type of the value.
template <typename T>
bool LireParamNombre(TAnalFic& lecteur, const QString& motCle, T& valeur, bool obligatoire)
{
    if (!MotCleSuivant(lecteur, motCle)) {
        if (obligatoire)
            Erreur106(motCle);
        return false;
    }
    if (!lecteur.LireNbr(valeur, false))
        Erreur106(motCle);
    return true;
}

} // namespace

bool LireParamEntier(TAnalFic& lecteur, const QString& motCle, qint32& valeur, bool obligatoire)
{
    return LireParamNombre(lecteur, motCle, valeur, obligatoire);
}

bool LireParamReel(TAnalFic& lecteur, const QString& motCle, double& valeur, bool obligatoire)
{
    return LireParamNombre(lecteur, motCle, valeur, obligatoire);
}

qint32 LireReelsSignes(TAnalFic& lecteur, TTamponReels& tampon, qint32 m, const QString& signes, qint32 n)
{
    tampon.fill(0);
    n = qBound(0, n, qint32(tampon.size()));
    const QString lettres = signes + QString(n, u' ');
    qint32 nombre = 0;
    for (qint32 i = 1; i <= n; ++i) {
        double x = 0;
        if (lecteur.LireNbr(x, false)) {
            nombre = i;
            VerifierSigne(x, lettres[i - 1]);
            tampon[size_t(i - 1)] = x;
            continue;
        }
        if (nombre >= m)
            break;
        Uerr::ErreurSiTexte(UEvalExp::DerniereErreurEval());
        Uerr::SignalerErreur(23);
    }
    return nombre;
}

TVariable* VariableTableauNumerique(const QString& nom)
{
    if (nom.isEmpty() || !UO_Prog::Variables)
        return nullptr;
    TVariable* v = UO_Prog::Variables->TrouverVar(nom);
    return v && v->valnum() && v->NbDimTbl() == 1 ? v : nullptr;
}

void LireListeReels(TAnalFic& lecteur, QChar signe, std::vector<double>& valeurs)
{
    valeurs.clear();
    valeurs.reserve(64);
    double x = 0;
    while (lecteur.LireNbr(x, false)) {
        VerifierSigne(x, signe);
        valeurs.push_back(x);
    }
    if (!valeurs.empty())
        return;
    const qint32 p0 = lecteur.PCar;
    if (const TVariable* v = VariableTableauNumerique(lecteur.LireNomVar())) {
        Tvaleur tableau(*v); // read through a copy: the variable keeps its selected element
        for (qint32 k = 1; k <= tableau.NbElts(1); ++k) {
            x = tableau.GetVal_D(k);
            VerifierSigne(x, signe);
            valeurs.push_back(x);
        }
        return;
    }
    lecteur.PCar = p0;
}

void LireDimensions(qint32& nombre, TIndTbl& indices)
{
    TAnalFic& lecteur = LecteurEnCours();
    nombre = 0;
    indices = {1, 1, 1};
    if (lecteur.CarPC() != u'[')
        return;
    ++lecteur.PCar;
    for (qint32 k = 0; k < 3; ++k) {
        lecteur.SautBlancs();
        qint32 v = 0;
        if (!lecteur.LireNbr(v, true))
            break;
        indices[size_t(k)] = v;
        ++nombre;
        const QChar c = lecteur.CarPC();
        if (c != u',')
            break;
        ++lecteur.PCar;
    }
    lecteur.LireCar(false);
}

qint32 LireEntierOblig(bool nonNul)
{
    qint32 n = 0;
    if (!LecteurEnCours().LireNbr(n, nonNul))
        Uerr::SignalerErreur(9);
    return n;
}

double LireReelOblig(bool nonNul)
{
    double x = 0;
    if (!LecteurEnCours().LireNbr(x, nonNul))
        Uerr::SignalerErreur(9);
    return x;
}

void LireSeparateur(QChar c)
{
    TAnalFic& lecteur = LecteurEnCours();
    if (c != u' ') {
        lecteur.SautBlancs();
        const QChar lu = lecteur.LireUpCar();
        if (lu != c)
            Uerr::SignalerErreur(9, QString(),
                                 QStringLiteral("séparateur coordonnées incorrect : ") +
                                     (lu.isNull() ? QString() : QString(lu)));
    }
    lecteur.SautBlancs();
}

void LireCoordonnees(bool entreParentheses, QChar separateur, TV3R& point)
{
    point = TV3R();
    if (entreParentheses)
        LireSeparateur(u'(');
    double v[3] = {0, 0, 0};
    const qint32 n = qBound(1, UOptionsEtude::NbTranslations, 3);
    for (qint32 i = 0; i < n; ++i) {
        if (i > 0)
            LireSeparateur(separateur);
        v[i] = LireReelOblig(false) * UUnites::FacteurLongueur();
    }
    if (UOptionsEtude::TypeStructure == 2)
        std::swap(v[1], v[2]);
    point = TV3R(v[0], v[1], v[2]);
    if (UO_Repere::RepereTravailActif() && UO_Repere::RepereCourant)
        point = UO_Repere::RepereCourant->CooLocEnGen(point, false);
    if (entreParentheses)
        LireSeparateur(u')');
}

bool AffecterVariable(bool tolerant)
{
    TAnalFic& lecteur = LecteurEnCours();
    const qint32 p0 = lecteur.PCar;
    auto pasUneAffectation = [&]() {
        if (!tolerant)
            Uerr::SignalerErreur(83);
        lecteur.PCar = p0;
        return false;
    };
    lecteur.SautBlancs();
    QString nom;
    quint8 type = UEvalExp::TypIndefini;
    TVariable* v = nullptr;
    if (lecteur.CarPC() == u'%') {
        nom = lecteur.LireNomVarPre();
        type = TypeImplicite(nom);
        v = UO_Prog::Variables->TrouverVar(nom);
    } else {
        nom = lecteur.LireNomVar();
        v = nom.isEmpty() ? nullptr : UO_Prog::Variables->TrouverVar(nom);
        if (!v)
            return pasUneAffectation();
    }

    qint32 nbIndices = 0;
    TIndTbl indices;
    LireDimensions(nbIndices, indices);
    if (v) {
        if (nbIndices > v->NbDimTbl())
            Uerr::SignalerErreur(61);
        try {
            v->Select(nbIndices, indices, false);
        } catch (const Exception&) {
            Uerr::SignalerErreur(61);
        }
    } else if (nbIndices > 0) {
        Uerr::SignalerErreur(61); // a variable met for the first time is a scalar
    }

    lecteur.SautBlancs();
    if (lecteur.CarPC() != u'=')
        return pasUneAffectation();
    ++lecteur.PCar;
    if (!v)
        v = UO_Prog::Variables->CreerVarFonc(nom, type);
    type = v->TypeVal();
    const bool partiel = v->valtableau() && nbIndices < v->NbDimTbl();

    Tvaleur valeur;
    QString texte;
    if (!LireValeur(lecteur, type, valeur, texte))
        Uerr::SignalerErreur(51);
    Affecter(*v, valeur, texte);
    while (partiel && !v->FinDuTableau()) {
        if (!LireValeur(lecteur, type, valeur, texte))
            Uerr::SignalerErreur(23);
        try {
            v->SelectSuivant();
        } catch (const Exception&) {
            Uerr::SignalerErreur(61);
        }
        Affecter(*v, valeur, texte);
    }
    return true;
}

bool EstNomValide(const QString& nom, const QString& carsSupp)
{
    if (nom.isEmpty())
        return false;
    const QString n = nom.toUpper();
    const QString supp = carsSupp.toUpper();
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t c = Maj(n[i].unicode());
        const bool lettre = (c >= u'A' && c <= u'Z') || c == u'_';
        if (i == 0 ? !lettre : !(lettre || (c >= u'0' && c <= u'9') || supp.contains(QChar(c))))
            return false;
    }
    return true;
}

qint32 LireNomEtNumObj(QString& nom, bool negatifPermis)
{
    TAnalFic& lecteur = LecteurEnCours();
    nom.clear();
    const qint32 n = lecteur.LireNumObj(negatifPermis);
    if (n != 0)
        return n;
    nom = lecteur.LireNom();
    if (nom.isEmpty())
        return 0;
    return lecteur.LireNumObj(negatifPermis);
}

bool NumeroBarreLibre(qint32 numero)
{
    const TTblOXQ* registre = UBaseDo::TousLesObjets;
    if (!registre)
        return true;
    TIndexNumeros& x = IndexNumeros;
    MettreAJourIndex(x, *registre);
    const auto [a, b] = x.Rangs.equal_range(numero);
    for (auto it = a; it != b;) {
        if (!x.Presents.EstPresent(it->second)) {
            it = x.Rangs.erase(it);
            continue;
        }
        const TObjXQ* o = x.Objets[size_t(it->second)];
        if (!o || o->NumExOXQ != numero || (o->typeobj & TypesPorteursNumero) == 0) {
            // Filed under a number it no longer carries: looked at again next time.
            x.Recents.push_back(it->second);
            it = x.Rangs.erase(it);
            continue;
        }
        if (o->RefBloc() == UO_BLOC::BlocCourant)
            return false;
        ++it;
    }
    return true;
}

TObjXQ* ObjetPorteurDeNumero(qint32 numero)
{
    if (!UBaseDo::ObjetsSecondaires)
        return nullptr;
    for (TObjXQ* o : UBaseDo::ObjetsSecondaires->Num2Objs(numero))
        if (o && (o->typeobj & (TypesPorteursNumero | TypePoutre)) != 0)
            return o;
    return nullptr;
}

} // namespace MVOANA_G

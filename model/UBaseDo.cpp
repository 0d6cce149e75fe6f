/*
 * Keeps the registry of model objects and supplies the base classes and number-ordered or
 * name-ordered tables built around it. CreateObj enters an object in TousLesObjets, flags on the
 * object remember which tables hold it, and the destructor uses those flags to take it out again.
 * Removals are journaled by position, and a new generation is started when the journal no longer
 * describes what happened. Drawing objects live apart, in a chain linked through chnOD, and are
 * freed before the model objects they stand for. DemarrerModule has to run before the registry
 * functions, many of which use TousLesObjets without testing it.
 */
#include "model/UBaseDo.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "model/UO_BLOC.h"
#include "model/UO_Couches.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <typeinfo>

using KQZR::Utils::ArrayOfInteger;
using KQZR::Utils::ArrayOfPointer;

namespace {

// Three-way comparison of two integers (no subtraction: no overflow).
qint32 Comparer(qint32 a, qint32 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Changes only a to z, so the result does not depend on a locale; an accented letter keeps its
// case, and "é" and "É" stay different.
QChar MajAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QString MajusculesAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = MajAscii(c);
    return r;
}

// The tables store untyped pointers. A cast from void* adjusts no address, so each pointer read
// here must have been converted to TObjXQ* before it was stored; the additions below cast
// explicitly for that reason.
TObjXQ* OXQ(void* p)
{
    return static_cast<TObjXQ*>(p);
}

// Callbacks of the tables sorted by user number.
qint32 CompNumero(void* p1, void* p2)
{
    return Comparer(OXQ(p1)->NumExOXQ, OXQ(p2)->NumExOXQ);
}

// The key is passed by address and must point to a qint32; the sign follows the same order as
// CompNumero, which a search in the sorted table depends on.
qint32 FindNumero(void* p, const void* prm)
{
    return Comparer(OXQ(p)->NumExOXQ, *static_cast<const qint32*>(prm));
}

// Fills an empty table with objects exactly as adding them one by one would, without the
// quadratic cost of inserting in the middle: ascending numbers; among equal numbers either
// only the first met (tables that refuse duplicates) or the last added first.
void RemplirParNumero(TTableauPtrsTrie2& table, std::vector<TObjXQ*> objets, bool doublons)
{
    if (doublons)
        std::reverse(objets.begin(), objets.end());
    // Stability decides the order among equal numbers. With duplicates, objects a(5), b(3), c(5)
    // are first reversed to c, b, a, then sorted to b, c, a: the last added 5 comes first.
    std::stable_sort(objets.begin(), objets.end(),
                     [](const TObjXQ* a, const TObjXQ* b) { return a->NumExOXQ < b->NumExOXQ; });
    if (!doublons) {
        // Equal numbers are neighbours after the sort, and unique keeps the first of each run,
        // which is the first one met because the list was not reversed in this case.
        auto fin = std::unique(objets.begin(), objets.end(),
                               [](const TObjXQ* a, const TObjXQ* b) { return a->NumExOXQ == b->NumExOXQ; });
        objets.erase(fin, objets.end());
    }
    table.Clear();
    table.InitData(qint32(objets.size()));
    for (size_t i = 0; i < objets.size(); ++i)
        table.SetItem(qint32(i), objets[i]);
}

// Indexed by the count of significant bits of the object type, not by the type itself: 8192 is
// 2^13, so its name is at index 14, "couche". Inserting a name in the middle would shift the names
// of all later types.
const char* const NomsTypesObjets[22] = {
    "???",         "noeud",     "barre",    "chargement",  "paroi",    "maillage", "poutre", "type_barre",
    "joint",       "ass.soudé", "élt.fini", "bloc",        "matériau", "repère",   "couche", "mat.masses",
    "elt.chargt.", "groupe",    "requête",  "macro-barre", "isocline", "charge",
};

} // namespace

// The registry routines' access to the bookkeeping of the objects.
class TRegistreObjets
{
public:
    // These flags spare the destructor a search in the tables. Code that empties a table as a
    // whole must clear them too, or each object would later be searched for in a table that no
    // longer holds it.
    static void MarquerRegistre(TObjXQ* o, bool dedans) { o->FDansRegistre = dedans; }
    static void MarquerSecondaires(TObjXQ* o, bool dedans) { o->FDansSecondaires = dedans; }
    // Without this mark the destructor of TObjXQ shows a message asking for SupprimerObjet.
    static void RendreSupprimable(TObjXQ* o) { o->supprimable = true; }
    // Tells the destructor that the object is already unlinked, so that it does not walk the
    // chain.
    static void SortirDeChaine(TCustomObjXQDessin* o) { o->FDansChaine = false; }
};

// ---------------------------------------------------------------------------------------------
namespace UBaseDo {

// Unsorted: objects stay in the order they were added. While everything is being freed it can hold
// nil slots, hence the null tests in the loops over it.
TTblOXQ* TousLesObjets = nullptr;
// Positions removed since the current generation began. Each is the position at the moment of its
// removal, so they have meaning only in order: removing two neighbours from position 3 records 3
// twice.
TJournalRegistre JournalRegistre;
// A second table on the same objects, filled by CopierRegistre in order of number; it holds
// pointers and does not own them.
TTblOXQ* ObjetsSecondaires = nullptr;
qint32 CompteurNumerosInternes = 0;
qint32 CouleurCourante = 0;
// Head of the chain of drawing objects, the newest first.
TCustomObjXQDessin* ChaineObjetsDessin = nullptr;

namespace {
// The whole registry freed: its removals leave nil slots until the end, not journaled.
bool LiberationEnCours;

void NouvelleGeneration()
{
    ++JournalRegistre.Generation;
    JournalRegistre.Retraits.clear();
}

// Takes the object out of TousLesObjets, its position journaled.
void SortirDuRegistre(const TObjXQ* objet)
{
    const qint32 ix0 = TousLesObjets->IndexOf(objet);
    // An object that was not in the registry shifts no position, so nothing is journaled.
    if (ix0 < 0)
        return;
    TousLesObjets->SuppIx0(ix0);
    // During the complete freeing a removal leaves a nil slot and moves nothing, and the
    // generation was already changed before the walk.
    if (LiberationEnCours)
        return;
    // Bounds the journal. With 10 objects left, a journal of more than 1034 entries is dropped and
    // the generation raised; the present removal then needs no entry, since positions of the old
    // generation are void.
    if (JournalRegistre.Retraits.size() > size_t(TousLesObjets->Count()) + 1024)
        NouvelleGeneration();
    else
        JournalRegistre.Retraits.push_back(ix0);
}

// Forgets the objects without deleting them. The flags are cleared while the pointers are still in
// the table, so that a later destructor does not search for its object here.
void ViderRegistre(TTblOXQ* table, bool secondaires)
{
    if (!table)
        return;
    // Emptying the whole table is not expressed as single removals; a new generation says that
    // earlier positions no longer hold.
    if (table == TousLesObjets)
        NouvelleGeneration();
    const qint32 n = table->Count();
    for (qint32 i = 0; i < n; ++i) {
        if (TObjXQ* o = table->GetItem(i)) {
            if (secondaires)
                TRegistreObjets::MarquerSecondaires(o, false);
            else
                TRegistreObjets::MarquerRegistre(o, false);
        }
    }
    table->Clear();
}
} // namespace

void DemarrerModule()
{
    // The registry exists for the whole run.
    TousLesObjets = new TTblOXQ;
    // Creation order must be kept: the journal records positions, and LibererTousLesObjets counts
    // on new objects being appended behind its walk.
    TousLesObjets->SetTableauTrie(false);
    JournalRegistre = TJournalRegistre();
    LiberationEnCours = false;
    ObjetsSecondaires = new TTblOXQ;
    CompteurNumerosInternes = 1;
    CouleurCourante = -1;
    ChaineObjetsDessin = nullptr;
}

void ArreterModule()
{
    // Objects left by an analysis that did not end go with the registry.
    if (TousLesObjets)
        LibererTousLesObjets();
    delete TousLesObjets;
    // An object destroyed after this point finds a null registry and skips it in
    // RetirerDesRegistres.
    TousLesObjets = nullptr;
    JournalRegistre = TJournalRegistre();
    delete ObjetsSecondaires;
    ObjetsSecondaires = nullptr;
}

// Compares UTF-16 units with a to z raised to capitals. "noeud2" comes after "NOEUD10" because '2'
// is above '1', and when one text begins the other the shorter comes first.
qint32 ComparerTexteAscii(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = MajAscii(a[i]).unicode();
        const char16_t cb = MajAscii(b[i]).unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return Comparer(qint32(a.size()), qint32(b.size()));
}

void AfficherMessageConception(const QString& texte)
{
    KQZR::Utils::MessageSouris(texte);
}

QString NomTypeObjetBit(qint32 typobj)
{
    // Significant bits: 0 for 0, k + 1 for a highest bit 2^k.
    quint32 v = quint32(typobj);
    qint32 n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    // Kinds above 1048576 are never given to objects: no name rather than a read past the table.
    if (n >= 22)
        return QStringLiteral("???");
    return QString::fromUtf8(NomsTypesObjets[n]);
}

// Drawing objects are deleted, but model objects are only dropped from the two tables; whoever
// still holds them keeps them alive.
void InitialiserObjets()
{
    CompteurNumerosInternes = 1;
    CouleurCourante = -1;
    ViderRegistre(TousLesObjets, false);
    ViderRegistre(ObjetsSecondaires, true);
    LibererObjetsDessin();
}

void LibererTousLesObjets()
{
    // Drawing objects stand for model objects: they go first, so that none outlives its owner.
    LibererObjetsDessin();
    ViderRegistre(ObjetsSecondaires, true);

    TTblOXQ& registre = *TousLesObjets;
    registre.BeginSupp();
    // Has to come before the walk, because removals made while LiberationEnCours is set are not
    // journaled.
    NouvelleGeneration();
    LiberationEnCours = true;
    qint32 i = 0;
    // Also called on the normal way out, where it resets the flag and clears the nil slots the
    // walk has left.
    auto abandonner = [&registre]() {
        // The objects not yet freed are dropped from the registry without being freed.
        LiberationEnCours = false;
        ViderRegistre(&registre, false);
    };
    // Declared outside the try block so that the message can still name the type of the object
    // whose destruction failed.
    QString nomType;
    try {
        // Removals during the walk (an object freeing another) leave nil slots, so positions
        // stay valid; objects created meanwhile are appended and freed too. The object being
        // freed is out of the registry's bookkeeping first, so its destructor does not search.
        for (; i < registre.Count(); ++i) {
            TObjXQ* o = registre.GetItem(i);
            if (!o)
                continue;
            // Read while the object is whole; after a failed delete it could no longer be asked.
            nomType = o->NomTypeObjet();
            TRegistreObjets::RendreSupprimable(o);
            TRegistreObjets::MarquerRegistre(o, false);
            // The slot is emptied before the delete, so that code run by the destructor and
            // walking the registry does not meet an object half destroyed.
            registre.SuppIx0(i);
            delete o;
        }
    } catch (const EAbandonSilencieux&) {
        // A silent abandon goes on to the caller once the registry is consistent again; the other
        // exceptions end here with a message.
        abandonner();
        throw;
    } catch (...) {
        abandonner();
        AfficherMessageConception(QStringLiteral("erreur freegraph ") + QString::number(i) +
                                  QStringLiteral(" objet ") + nomType);
        return;
    }
    abandonner();
}

// Returns the counter, then raises it. CreateObj and the NouveauNom methods draw from the same
// series, so a generated name uses up a number and the internal numbers of objects can have gaps.
qint32 NumeroInterneSuivant()
{
    return CompteurNumerosInternes++;
}

qint32 NombreObjets()
{
    return TousLesObjets->Count();
}

// The object stays alive and its holder becomes responsible for it; with the flag cleared, its
// destructor no longer touches the registry.
void OterDuRegistre(TObjXQ* objet)
{
    if (!objet)
        return;
    SortirDuRegistre(objet);
    TRegistreObjets::MarquerRegistre(objet, false);
}

// The type must match exactly; it is not tested as a mask. The table refuses duplicates, so if two
// objects of the type have number 5, only the one that comes first in the registry is returned.
// The caller owns the table, not the objects.
std::unique_ptr<TTblOGXQ> ObjetsDeType(qint32 typobj)
{
    auto table = std::make_unique<TTblOGXQ>();
    std::vector<TObjXQ*> objets;
    const qint32 n = TousLesObjets->Count();
    for (qint32 i = 0; i < n; ++i) {
        TObjXQ* o = TousLesObjets->GetItem(i);
        if (o && o->typeobj == typobj)
            objets.push_back(o);
    }
    RemplirParNumero(*table, std::move(objets), false);
    return table;
}

std::unique_ptr<TTblOGXQ> TableDesObjetsDeType(qint32 typobj)
{
    return ObjetsDeType(typobj);
}

// Without ajouter, the marks of all objects are cleared first, so the table becomes the whole
// selection; a null table then leaves nothing listable. With ajouter, the marks are added to those
// already set.
void DefinirObjetsListables(const TTableauPtrsTrie2* table, bool ajouter)
{
    if (!ajouter) {
        const qint32 n = TousLesObjets->Count();
        for (qint32 i = 0; i < n; ++i)
            if (TObjXQ* o = TousLesObjets->GetItem(i))
                o->listable = false;
    }
    if (!table)
        return;
    for (void* p : table->ArrayPtrs())
        if (p)
            OXQ(p)->listable = true;
}

// The old content is dropped first, so that an object no longer in the registry does not keep its
// secondary flag. Unlike ObjetsDeType, objects with equal numbers are all kept, the last added
// first.
void CopierRegistre()
{
    ViderRegistre(ObjetsSecondaires, true);
    std::vector<TObjXQ*> objets;
    const qint32 n = TousLesObjets->Count();
    objets.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i)
        if (TObjXQ* o = TousLesObjets->GetItem(i)) {
            objets.push_back(o);
            TRegistreObjets::MarquerSecondaires(o, true);
        }
    RemplirParNumero(*ObjetsSecondaires, std::move(objets), true);
}

TObjXQ* TrouverObjetParNumOuNom(const QString& texte, qint32 typobj)
{
    const qint32 n = TousLesObjets->Count();
    // Only an unsigned run of digits is tried as a number; "-3" or " 3" goes straight to the
    // search by name.
    bool estEntier = !texte.isEmpty();
    for (QChar c : texte)
        if (c < u'0' || c > u'9')
            estEntier = false;
    if (estEntier) {
        bool ok = false;
        const qint32 num = texte.toInt(&ok);
        // toInt fails on a number too large for 32 bits, such as "99999999999"; the text is then
        // looked up as a name only.
        if (ok)
            for (qint32 i = 0; i < n; ++i) {
                TObjXQ* o = TousLesObjets->GetItem(i);
                if (o && o->typeobj == typobj && o->NumExOXQ == num)
                    return o;
            }
    }
    // Also reached when no object has the number, so "12" can still find an object named "12". The
    // comparison is exact, capitals included, and an empty text finds the first object of the type
    // without a name.
    for (qint32 i = 0; i < n; ++i) {
        TObjXQ* o = TousLesObjets->GetItem(i);
        if (o && o->typeobj == typobj && o->NomObj() == texte)
            return o;
    }
    return nullptr;
}

TObjXQ* TrouverObjetTexte(const QString& texte, qint32 typobj)
{
    return TrouverObjetParNumOuNom(texte, typobj);
}

// The numbers come in registry order, neither sorted nor freed of duplicates.
QString ListeNumerosTypeGroupe(TTypeGroupe tg)
{
    QStringList nums;
    const qint32 n = TousLesObjets->Count();
    for (qint32 i = 0; i < n; ++i) {
        TObjXQ* o = TousLesObjets->GetItem(i);
        if (o && o->JAppartiensACeTypeDeGroupe(tg))
            nums.append(QString::number(o->NumExOXQ));
    }
    return nums.join(u',');
}

void DeselectionnerTousObjets()
{
    const qint32 n = TousLesObjets->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TObjXQ* o = TousLesObjets->GetItem(i))
            o->SetObjSel(false);
}

qint32 NombreObjetsSelectionnes()
{
    qint32 r = 0;
    const qint32 n = TousLesObjets->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TObjXQ* o = TousLesObjets->GetItem(i); o && o->ObjSel())
            ++r;
    return r;
}

void LibererObjetsDessin()
{
    while (ChaineObjetsDessin) {
        TCustomObjXQDessin* o = ChaineObjetsDessin;
        // The head moves on before the delete, and the loop reads it afresh each time, so the
        // chain stays valid even if a destructor adds or frees another drawing object.
        ChaineObjetsDessin = o->chnOD;
        o->chnOD = nullptr;
        TRegistreObjets::SortirDeChaine(o);
        delete o;
    }
}

// ---------------------------------------------------------------------------------------------
// Number-list texts.

QString FormaterPlageEntiers(const ArrayOfInteger& t, qint32& i, qint32 h)
{
    // A run needs at least three terms in arithmetic progression, so 1,2 stays two items. For
    // 2,4,6,8,9 the step is 2 and the run extends to 8, giving "2A8I2" with i left on 9; the next
    // call gives "9". A step of 1 is not written: 1,2,3 gives "1A3".
    if (i + 2 <= h) {
        // Computed on 64 bits, since the difference of two 32-bit numbers can overflow 32 bits.
        const qint64 d = qint64(t[size_t(i + 1)]) - t[size_t(i)];
        if (qint64(t[size_t(i + 2)]) - t[size_t(i)] == 2 * d) {
            qint32 j = i + 2;
            while (j + 1 <= h && qint64(t[size_t(j + 1)]) - t[size_t(j)] == d)
                ++j;
            QString item = QString::number(t[size_t(i)]) + u'A' + QString::number(t[size_t(j)]);
            if (d > 1 || d < -1)
                item += u'I' + QString::number(d);
            i = j + 1;
            return item;
        }
    }
    return QString::number(t[size_t(i++)]);
}

QString TexteListeEntiers(const ArrayOfInteger& t, bool compact)
{
    QStringList items;
    // An empty array gives h = -1, so the loop does not run and the text is empty.
    const qint32 h = qint32(t.size()) - 1;
    if (compact) {
        qint32 i = 0;
        while (i <= h)
            items.append(FormaterPlageEntiers(t, i, h));
    } else {
        for (qint32 v : t)
            items.append(QString::number(v));
    }
    return items.join(u',');
}

// Sorts the caller's own array, which stays sorted afterwards; the sort is what lets scattered
// numbers join into runs: 3,1,2 becomes "1A3".
QString TexteListeEntiersTriee(ArrayOfInteger& t, bool compact)
{
    std::sort(t.begin(), t.end());
    return TexteListeEntiers(t, compact);
}

QString ListeNumerosEnTexte(ArrayOfInteger& t, bool compact)
{
    return TexteListeEntiersTriee(t, compact);
}

QString CompacterTexteListe(const QString& texte, bool compact)
{
    QString s = texte;
    // Tabs and commas thus both separate items, and the trim that follows also removes separators
    // at either end: "1,2," gives two items, not three.
    s.replace(u',', u'\t');
    s = s.trimmed();
    ArrayOfInteger t;
    if (!s.isEmpty())
        for (const QString& item : s.split(u'\t')) {
            bool ok = false;
            const qint32 v = item.trimmed().toInt(&ok);
            // An item that is not an integer counts as 0, as does the empty item between two
            // neighbouring separators.
            t.push_back(ok ? v : 0);
        }
    return TexteListeEntiersTriee(t, compact);
}

ArrayOfInteger NumerosTableObjets(const TTableauPtrsTrie2& table)
{
    ArrayOfInteger r;
    for (void* p : table.ArrayPtrs())
        if (p)
            r.push_back(OXQ(p)->NumExOXQ);
    return r;
}

} // namespace UBaseDo

using namespace UBaseDo;

// ---------------------------------------------------------------------------------------------
// TCustomObjXQ

TCustomObjXQ::TCustomObjXQ() : objdess(this) {}

// The noexcept(false) passes to the destructors of derived classes that declare nothing else. An
// exception thrown while an object is destroyed can thus reach the handlers of
// LibererTousLesObjets instead of ending the program.
TCustomObjXQ::~TCustomObjXQ() noexcept(false)
{
    UHandles::LibererHandle(this);
}

// The object's own text comes first, then that of the object it stands for; objdess is the object
// itself by default, and the test avoids asking it twice.
QString TCustomObjXQ::HintInfo(qint32 tagdessin)
{
    QString s = DessEditInfo(tagdessin);
    if (s.isEmpty() && objdess && objdess != this)
        s = objdess->DessEditInfo(tagdessin);
    return s;
}

QString TCustomObjXQ::DessEditInfo(qint32)
{
    return QString();
}

TCustomObjXQ* TCustomObjXQ::ObjetSource()
{
    return this;
}

void TCustomObjXQ::VoirFenetreInfo() {}

// ---------------------------------------------------------------------------------------------
// TObjXQ

TObjXQ::TObjXQ() = default;

TObjXQ::~TObjXQ()
{
    // Reached without the mark when an object is deleted directly. The derived part is already
    // gone here, so the number and type name come from TObjXQ's own versions of these methods.
    if (!supprimable)
        AfficherMessageConception(QStringLiteral("utiliser SupprimerObjet pour ") + NumObj(0) +
                                  QStringLiteral(" (") + NomTypeObjet() + QStringLiteral(")"));
    RetirerDesRegistres();
}

// Can be called twice without effect: SupprimerObjet calls it, then the destructor again. The
// table pointers are tested because an object may be destroyed after ArreterModule.
void TObjXQ::RetirerDesRegistres()
{
    if (FDansRegistre && TousLesObjets)
        UBaseDo::SortirDuRegistre(this);
    if (FDansSecondaires && ObjetsSecondaires)
        ObjetsSecondaires->Supp(this);
    FDansRegistre = false;
    FDansSecondaires = false;
}

QString TObjXQ::GetNomObj() const
{
    return NomOXQ;
}

void TObjXQ::SetNomObj(const QString& nom)
{
    NomOXQ = nom;
}

void TObjXQ::SetObjSel(bool valeur)
{
    FObjSel = valeur;
}

void TObjXQ::CreateObj(qint32 typobj)
{
    // An object is registered once, whatever calls this.
    if (!FDansRegistre)
        AjouterA(TousLesObjets);
    listable = true;
    // Each call draws a new internal number, even for an object already registered.
    NumIOXQ = NumeroInterneSuivant();
    typeobj = typobj;
    CouleurOXQ = CouleurCourante;
    FRefBloc = UO_BLOC::BlocCourant;
    MasqueObj = 128;
    objdess = this;
}

// Gives a bare object of the same class, not registered and without type. Each class that is to be
// duplicated must override it; CreerDuplicata checks that it did.
TObjXQ* TObjXQ::NouvelObjetNu() const
{
    return new TObjXQ;
}

TObjXQ* TObjXQ::CreerDuplicata(const TObjXQ* source)
{
    // CreateObj then registers the copy and gives it its own internal number, but Assign brings
    // over the user number, so source and copy share NumExOXQ until the caller changes it.
    TObjXQ* copie = source->NouvelObjetNu();
    if (typeid(*copie) != typeid(*source)) {
        // A class that forgot NouvelObjetNu would give a copy of its parent's class.
        copie->supprimable = true;
        delete copie;
        throw Exception(QStringLiteral("erreur conception : NouvelObjetNu manquant pour ") +
                        source->NomTypeObjet());
    }
    try {
        copie->CreateObj(source->typeobj);
        copie->Assign(source);
    } catch (...) {
        // The copy may already be registered; Free_ marks it deletable and the destructor takes it
        // out of the tables.
        copie->Free_();
        throw;
    }
    // Must follow Assign, which replaces the comment.
    copie->comment = QStringLiteral("(dup)") + copie->comment;
    return copie;
}

// The object must come from new, and nothing may use it after the call.
void TObjXQ::SupprimerObjet()
{
    // Leaving the tables now, rather than in the base destructor, means the destructors of derived
    // classes already run on an object the registry no longer holds.
    if (!ObjTemp)
        RetirerDesRegistres();
    supprimable = true;
    delete this;
}

// Only the comment and the user number are copied; name, type, selection and internal number
// remain those of the target.
void TObjXQ::Assign(const TObjXQ* source)
{
    if (!source)
        return;
    comment = source->comment;
    NumExOXQ = source->NumExOXQ;
}

QString TObjXQ::NumObj(qint32 ncar) const
{
    const QString s = QString::number(NumExOXQ);
    // Pads on the left: 42 with ncar 5 gives three blanks and "42". A number longer than ncar is
    // not cut.
    return ncar > 0 ? s.rightJustified(ncar, u' ') : s;
}

QString TObjXQ::NomOuNumObj() const
{
    const QString nom = NomObj();
    return nom.isEmpty() ? NumObj(0) : nom;
}

void TObjXQ::RemplacerObjet(TObjXQ*, TObjXQ*) {}

void TObjXQ::RemplacerObjetParPlusieurs(TObjXQ*, const TArrayOXQ&) {}

QString TObjXQ::MonIdentite() const
{
    return QStringLiteral("sans_nom (objet Tramvik)");
}

bool TObjXQ::SuisJeSelectionnable()
{
    return true;
}

bool TObjXQ::JAppartiensACeTypeDeGroupe(TTypeGroupe)
{
    return false;
}

void TObjXQ::CalculerMasqueAffichage() {}

void TObjXQ::Free_()
{
    supprimable = true;
    delete this;
}

QString TObjXQ::NomTypeObjet() const
{
    return NomTypeObjetBit(typeobj);
}

qint32 TObjXQ::AjouterA(TTableauPtrsTrie2* table)
{
    if (!table)
        return -1;
    // A negative result means the object was not added, and the flags must then stay as they are.
    const qint32 r = table->Add(static_cast<TObjXQ*>(this));
    if (r >= 0) {
        if (table == TousLesObjets)
            FDansRegistre = true;
        else if (table == ObjetsSecondaires)
            FDansSecondaires = true;
    }
    return r;
}

void TObjXQ::OterDe(TTableauPtrsTrie2* table)
{
    if (!table)
        return;
    // The registry needs its own path so that the position removed is journaled.
    if (table == TousLesObjets)
        UBaseDo::SortirDuRegistre(this);
    else
        table->Supp(static_cast<TObjXQ*>(this));
    if (table == TousLesObjets)
        FDansRegistre = false;
    else if (table == ObjetsSecondaires)
        FDansSecondaires = false;
}

// ---------------------------------------------------------------------------------------------
// TObjGraphXQ, TObjStrucXQ and the other bases

TObjGraphXQ::TObjGraphXQ() : OGGroupes(std::make_unique<TTblOGXQ>()) {}

TObjGraphXQ::~TObjGraphXQ() = default;

void TObjGraphXQ::CreateObj(qint32 typobj)
{
    TObjXQ::CreateObj(typobj);
    Couche = UO_Couches::CoucheCourante;
    OGGroupes->Clear();
    EtatsStruc = UGlobAnalyse::EtatsStrucCourants;
    // Replaces the 128 that TObjXQ::CreateObj has just set, so the base call has to come first.
    MasqueObj = 0;
}

TObjXQ* TObjGraphXQ::NouvelObjetNu() const
{
    return new TObjGraphXQ;
}

TObjGraphXQ* TObjGraphXQ::Create()
{
    return Creer<TObjGraphXQ>(0);
}

// Adds state, layer and colour to what TObjXQ copies. Membership of groups is not taken over.
void TObjGraphXQ::Assign(const TObjGraphXQ* source)
{
    if (!source)
        return;
    TObjXQ::Assign(static_cast<const TObjXQ*>(source));
    EtatsStruc = source->EtatsStruc;
    Couche = source->Couche;
    CouleurOXQ = source->CouleurOXQ;
}

void TObjGraphXQ::DessinerObjetSel(QPainter*) {}

bool TObjGraphXQ::SuisJeSelectionnable()
{
    return true;
}

TV3R* TObjGraphXQ::CoordonneesDeReperage()
{
    return nullptr;
}

bool TObjGraphXQ::ObjetActif() const
{
    // One state in common with the active mask is enough.
    return (EtatsStruc & UGlobAnalyse::MasqueEtatsActifs) != 0;
}

TObjStrucXQ::TObjStrucXQ() : PCharges(std::make_unique<TTableauPtrs>(16)) {}

TObjStrucXQ::~TObjStrucXQ() = default;

void TObjStrucXQ::CreateObj(qint32 typobj)
{
    TObjGraphXQ::CreateObj(typobj);
    PCharges->Clear();
}

TObjXQ* TObjStrucXQ::NouvelObjetNu() const
{
    return new TObjStrucXQ;
}

TObjStrucXQ* TObjStrucXQ::Create()
{
    return Creer<TObjStrucXQ>(0);
}

void TObjStrucXQ::Assign(const TObjStrucXQ* source)
{
    TObjGraphXQ::Assign(static_cast<const TObjGraphXQ*>(source));
}

// PCharges stores plain pointers and receives both charge elements from here and load objects from
// AjouterElChar.
void TObjStrucXQ::AjouterECelemBar(TChargeElem* ce)
{
    PCharges->Add(ce);
}

void TObjStrucXQ::AjouterElChar(TCustomElChar* ec)
{
    // Stored as a TObjXQ pointer, so it must be read back as TObjXQ* before any cast to the real
    // class.
    PCharges->Add(static_cast<TObjXQ*>(ec));
}

TObjXQ* TCustomChrgt::NouvelObjetNu() const
{
    return new TCustomChrgt;
}

TObjXQ* TCustomParoi::NouvelObjetNu() const
{
    return new TCustomParoi;
}

void TCustomParoi::Assign(const TObjStrucXQ* source)
{
    // A null source, or one that is not a TCustomParoi, fails the cast and leaves the object
    // unchanged.
    if (const auto* p = dynamic_cast<const TCustomParoi*>(source)) {
        OriP = p->OriP;
        McbP = p->McbP;
    }
}

// A class whose walls can take zone loads must override this; the base version only raises an
// exception naming the object.
void TCustomParoi::ChargerZone(TCustomElChar*)
{
    throw Exception(QStringLiteral("erreur conception : appel abstrait de ChargerZone (") + NomTypeObjet() +
                    QStringLiteral(" ") + NumObj(0) + QStringLiteral(")"));
}

std::vector<TV3R> TCustomParoi::PtsContour()
{
    return {};
}

// ---------------------------------------------------------------------------------------------
// TCustomElChar

TCustomElChar::TCustomElChar()
    : FObjetsCharges(std::make_unique<TTblOSXQ>()),
      ChElems(std::make_unique<TChaine>(qint32(sizeof(TChargeElem)), nullptr))
{
    // The table compares by user number, and objects of different types can share one, such as a
    // node 1 and a bar 1; refusing duplicates would lose the second.
    FObjetsCharges->AccepteDoublons = true;
}

TCustomElChar::~TCustomElChar() = default;

TCustomElChar* TCustomElChar::Create()
{
    TCustomElChar* ec = Creer<TCustomElChar>(32768);
    ec->qualif = 2;
    return ec;
}

TObjXQ* TCustomElChar::NouvelObjetNu() const
{
    return new TCustomElChar;
}

double TCustomElChar::MaxVal()
{
    return 0;
}

double TCustomElChar::MaxValStockee() const
{
    return 0;
}

bool TCustomElChar::Massable() const
{
    return true;
}

void TCustomElChar::Assign(const TObjXQ* source)
{
    if (const auto* ec = dynamic_cast<const TCustomElChar*>(source)) {
        TousObjets = ec->TousObjets;
        FCha = ec->FCha;
        ECdependant = ec->ECdependant;
    }
}

TTblOSXQ* TCustomElChar::GetObjetsCharges()
{
    return FObjetsCharges.get();
}

void TCustomElChar::SetObjetsCharges(const TTblOSXQ* valeur)
{
    // Without this test, assigning the table to itself would clear the source before it is copied.
    if (valeur == FObjetsCharges.get())
        return;
    FObjetsCharges->Clear();
    if (valeur)
        FObjetsCharges->CopieDepuis(*valeur);
    FObjetsCharges->AccepteDoublons = true;
}

void TCustomElChar::Actualiser() {}

// The element is allocated by the same chain that InsereChElem then links it into.
TChargeElem* TCustomElChar::CreateChElem()
{
    auto* ce = static_cast<TChargeElem*>(ChElems->NouvelElt());
    InsereChElem(ce);
    return ce;
}

// Loaded objects 7, 1, 3 and 2 give "1A3, 7". The numbers are sorted in a local copy, so the table
// is not touched.
QString TCustomElChar::ListeEC() const
{
    if (TousObjets)
        return QStringLiteral("TOUT");
    ArrayOfInteger nums = NumerosTableObjets(*FObjetsCharges);
    return TexteListeEntiersTriee(nums, true).replace(u',', QStringLiteral(", "));
}

void TCustomElChar::AjouterSupport(TObjStrucXQ* objet)
{
    if (objet)
        FObjetsCharges->Add(static_cast<TObjXQ*>(objet));
}

bool TCustomElChar::JeChargeLObjet(const TObjXQ* objet) const
{
    return objet && FObjetsCharges->Contient(static_cast<const void*>(objet));
}

void TCustomElChar::InsereChElem(TChargeElem* ce)
{
    if (!ce)
        return;
    // The back link leads from a charge element to its load; it is set again if the element is
    // inserted in another one.
    ce->ElCharParent = this;
    ChElems->Add(ce);
}

// ---------------------------------------------------------------------------------------------
// TCouche

TCouche* TCouche::Create()
{
    return Creer<TCouche>(8192);
}

TObjXQ* TCouche::NouvelObjetNu() const
{
    return new TCouche;
}

// An empty text means the object can be deleted; otherwise the text is the reason to show.
QString TCouche::SuisJeSupprimable() const
{
    if (NomObj() == QStringLiteral("_"))
        return QStringLiteral("la couche _ ne peut être supprimée");
    return QString();
}

// ---------------------------------------------------------------------------------------------
// TTblOXQ, TTblONmXQ

TTblOXQ::TTblOXQ() : TTableauPtrsTrie2(128, FindNumero, CompNumero)
{
    AccepteDoublons = true;
}

std::unique_ptr<TTblOXQ> TTblOXQ::CreateDepuis(const TTblOXQ& source)
{
    auto t = std::make_unique<TTblOXQ>();
    t->CopieDepuis(source);
    // NumToObj and Num2Objs choose their way of searching from this flag, so it has to follow the
    // copied order.
    t->FTriParNumero = source.FTriParNumero;
    // A copy of an unsorted table (the registry) keeps its order and stays unsorted.
    if (!source.TableauTrie())
        t->FTableauTrie = false;
    return t;
}

std::unique_ptr<TTblOXQ> TTblOXQ::Duplicata() const
{
    return CreateDepuis(*this);
}

QString TTblOXQ::NouveauNom() const
{
    // Pads to four digits: 7 gives "0007", while 12345 is written whole.
    return FPrefixeNom + QString::asprintf("%4.4d", NumeroInterneSuivant());
}

TArrayOXQ TTblOXQ::ListeDesObjets() const
{
    TArrayOXQ r;
    r.reserve(size_t(nbelts));
    for (qint32 i = 0; i < nbelts; ++i)
        r.push_back(Entree(i));
    return r;
}

ArrayOfInteger TTblOXQ::ListeNums() const
{
    ArrayOfInteger r;
    r.reserve(size_t(nbelts));
    for (qint32 i = 0; i < nbelts; ++i)
        r.push_back(Entree(i) ? Entree(i)->NumExOXQ : 0);
    // A nil slot gives 0 instead of being skipped, so indexes in the list match positions in the
    // table.
    return r;
}

TObjXQ* TTblOXQ::NumToObj(qint32 num) const
{
    if (FTriParNumero) {
        qint32 ix0 = -1;
        return static_cast<TObjXQ*>(FindVal2(&num, ix0, FindNumero));
    }
    // A table ordered by name: the number can only be found by a scan.
    for (qint32 i = 0; i < nbelts; ++i)
        if (Entree(i) && Entree(i)->NumExOXQ == num)
            return Entree(i);
    return nullptr;
}

TArrayOXQ TTblOXQ::Num2Objs(qint32 num) const
{
    TArrayOXQ r;
    // The quick way needs a table both sorted and ordered by number; otherwise equal numbers may
    // lie apart and the full scan below is used.
    if (FTriParNumero && FTableauTrie) {
        qint32 ix0 = -1;
        if (!FindVal2(&num, ix0, FindNumero))
            return r;
        // Walks forward only, so it relies on FindVal2 giving the first position among equal
        // numbers.
        for (qint32 i = ix0; i < nbelts && Entree(i) && Entree(i)->NumExOXQ == num; ++i)
            r.push_back(Entree(i));
        return r;
    }
    for (qint32 i = 0; i < nbelts; ++i)
        if (Entree(i) && Entree(i)->NumExOXQ == num)
            r.push_back(Entree(i));
    return r;
}

TTblONmXQ::TTblONmXQ()
{
    // Replaces the order by number with one by name. The order rests on NomOXQ, and SetNomObj does
    // not inform the table, so an object should not be renamed while it is in here.
    SetFoncComp(
        [](void* p1, void* p2) { return UBaseDo::ComparerTexteAscii(OXQ(p1)->NomOXQ, OXQ(p2)->NomOXQ); });
    SetFoncFind([](void* p, const void* prm) {
        return UBaseDo::ComparerTexteAscii(OXQ(p)->NomOXQ, *static_cast<const QString*>(prm));
    });
    SetTableauTrie(true);
    // Names that differ only in the case of a to z compare equal, so "Nord" and "NORD" cannot both
    // enter.
    AccepteDoublons = false;
    FTriParNumero = false;
}

TObjXQ* TTblONmXQ::FindByName(const QString& nom) const
{
    qint32 ix0 = -1;
    // The key is the address of a QString, as the search callback set in the constructor expects.
    return static_cast<TObjXQ*>(FindVal(&nom, ix0));
}

// ---------------------------------------------------------------------------------------------
// TTblOGXQ, TTblOSXQ

TTblOGXQ::TTblOGXQ() : TTableauPtrsTrie2(128, FindNumero, CompNumero) {}

TTblOGXQ::~TTblOGXQ() = default;

std::unique_ptr<TTblOGXQ> TTblOGXQ::CreateDepuis(const TTblOGXQ& source)
{
    auto t = std::make_unique<TTblOGXQ>();
    t->CopieDepuis(source);
    // The copy must not claim to be sorted when its source is not: a search by number would rely
    // on an order that is not there.
    if (!source.TableauTrie())
        t->FTableauTrie = false;
    return t;
}

std::unique_ptr<TTblOGXQ> TTblOGXQ::Duplicata() const
{
    return CreateDepuis(*this);
}

QString TTblOGXQ::NouveauNom() const
{
    return FPrefixeNom + QString::asprintf("%4.4d", NumeroInterneSuivant());
}

TArrayOXQ TTblOGXQ::ListeDesObjets() const
{
    TArrayOXQ r;
    r.reserve(size_t(nbelts));
    for (qint32 i = 0; i < nbelts; ++i)
        r.push_back(Entree(i));
    return r;
}

// The table is ordered by number, so a name needs a scan; the first match is returned, ignoring
// the case of a to z only.
TObjXQ* TTblOGXQ::FindByName(const QString& nom) const
{
    const QString cle = MajusculesAscii(nom);
    for (qint32 i = 0; i < nbelts; ++i)
        if (TObjXQ* o = Entree(i); o && MajusculesAscii(o->NomObj()) == cle)
            return o;
    return nullptr;
}

TObjXQ* TTblOGXQ::FindByNum(qint32 num) const
{
    qint32 ix0 = -1;
    return static_cast<TObjXQ*>(FindVal2(&num, ix0, FindNumero));
}

QString TTblOGXQ::ListeNumOXQ(QChar separateur) const
{
    QStringList nums;
    for (qint32 i = 0; i < nbelts; ++i)
        if (TObjXQ* o = Entree(i))
            nums.append(o->NumObj(0));
    return nums.join(separateur);
}

TObjGraphXQ* TTblOGXQ::GetItem(qint32 Index0)
{
    // Null for an empty slot, and also for an object that is not a TObjGraphXQ; callers must test
    // the result.
    return dynamic_cast<TObjGraphXQ*>(Objet(Index0));
}

void TTblOGXQ::SetItem(qint32 Index0, TObjGraphXQ* objet)
{
    // Writes at the given position without sorting, so the caller must respect the order by
    // number.
    TTableauPtrsTrie2::SetItem(Index0, static_cast<TObjXQ*>(objet));
}

void TTblOGXQ::DoChange()
{
    if (FOnChange)
        FOnChange(this);
}

std::unique_ptr<TTblOSXQ> TTblOSXQ::CreateDepuis(const TTblOSXQ& source)
{
    auto t = std::make_unique<TTblOSXQ>();
    t->CopieDepuis(source);
    if (!source.TableauTrie())
        t->FTableauTrie = false;
    return t;
}

std::unique_ptr<TTblOSXQ> TTblOSXQ::Duplicata() const
{
    return CreateDepuis(*this);
}

TObjStrucXQ* TTblOSXQ::GetItem(qint32 Index0)
{
    return dynamic_cast<TObjStrucXQ*>(Objet(Index0));
}

void TTblOSXQ::SetItem(qint32 Index0, TObjStrucXQ* objet)
{
    TTblOGXQ::SetItem(Index0, objet);
}

// ---------------------------------------------------------------------------------------------
// Drawing objects

TCustomObjXQDessin::TCustomObjXQDessin(const TV3R* PPosRappel)
{
    // Every drawing object links itself at the head on construction. As LibererObjetsDessin
    // deletes whatever the chain holds, these objects must be created with new.
    chnOD = ChaineObjetsDessin;
    ChaineObjetsDessin = this;
    FDansChaine = true;
    // PosRappel has a meaning only when this is true.
    RappelOK = PPosRappel != nullptr;
    if (PPosRappel)
        PosRappel = *PPosRappel;
    objdess = this;
}

TCustomObjXQDessin::~TCustomObjXQDessin()
{
    // Freed alone: it must not stay in the chain.
    if (!FDansChaine)
        return;
    // Walks the links rather than the objects, so removing the head needs no special case: p then
    // points to ChaineObjetsDessin itself.
    for (TCustomObjXQDessin** p = &ChaineObjetsDessin; *p; p = &(*p)->chnOD)
        if (*p == this) {
            *p = chnOD;
            break;
        }
}

TCustomObjXQ* TCustomObjXQDessin::ObjetSource()
{
    return nullptr;
}

TObjXQDessinQQ::TObjXQDessinQQ(qint32 tagOD_, TCustomObjXQ* objdess_, const TV3R* PPosRappel)
    : TCustomObjXQDessin(PPosRappel)
{
    Tag = tagOD_;
    // With no object given, objdess keeps the value set by the base constructor, the drawing
    // object itself.
    if (objdess_)
        objdess = objdess_;
}

QString TObjXQDessinQQ::HintInfo(qint32)
{
    // The argument is ignored: the tag stored at construction tells the represented object which
    // part was drawn.
    return objdess ? objdess->DessEditInfo(Tag) : QString();
}

TCustomObjXQ* TObjXQDessinQQ::ObjetSource()
{
    return objdess;
}

TObjXQDessinVect::TObjXQDessinVect(const QString& txtch, const TV3R& valeur_, const TV3R& valaff_,
                                   double* pcoefaff_)
    : TObjXQDessinQQ(0, nullptr, nullptr), ValAff(valaff_), Valeur(valeur_), PCoefAff(pcoefaff_),
      txtchrgt(txtch)
{
    // The base constructor received no position and set this to false, so it has to be set again
    // here.
    RappelOK = true;
}

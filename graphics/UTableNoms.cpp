/*
 * Numbers drawn objects for OpenGL picking, turns the names in hit records back into objects, and
 * selects nodes, meshes and elements by window rectangle. For picking, a table is made current,
 * NommerObjet appends each object and loads its name, and ChoisirObjetTouche later resolves names
 * through ObjetDuNom, so the tables must still hold what was drawn. The rectangle selection does
 * not use names: it projects the nodes, tags those inside, and lets the mesh and element tests
 * read the tags. Tables, current index, tag counter and last picked object are shared namespace
 * state.
 */
#include "graphics/UTableNoms.h"

#include "foundation/Exception.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Elts.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// TTableNoms

void TTableNoms::InitTableNoms()
{
    // The pointers are dropped, not deleted, as the table does not own the objects. Names given
    // earlier from this table find nothing until their indexes are handed out again, and then they
    // mean the new objects.
    TblNamesObj.clear();
    NbNamesObj = 0;
}

quint32 TTableNoms::AjouterObj(TCustomObjXQ* objet)
{
    quint32 nom = 0;
    // The index has only 24 bits in a name; one more object would carry into the table number.
    if (NbNamesObj < UTableNoms::IndexMaxi) {
        if (NbNamesObj >= TblNamesObj.size())
            TblNamesObj.resize(TblNamesObj.size() + 1024, nullptr);
        TblNamesObj[NbNamesObj] = objet;
        ++NbNamesObj;
        // The count is raised first, so indexes start at 1: the first object of table 2 gets
        // 0x02000001.
        nom = (numTbl << 24) | NbNamesObj;
    }
    // Name 0 is loaded too when the table is full, otherwise the object would be drawn under the
    // name of the one before it.
    if (UTableNoms::ProcChargerNom)
        UTableNoms::ProcChargerNom(nom);
    return nom;
}

TCustomObjXQ* TTableNoms::TrouverObj(quint32 index) const
{
    // The bound is the count, not the vector's size, which includes unused null entries after a
    // growth of 1024.
    if (index == 0 || index > NbNamesObj)
        return nullptr;
    return TblNamesObj[index - 1];
}

// ---------------------------------------------------------------------------------------------

namespace UTableNoms {

TCustomObjXQ* ObjetFrole;
quint32 NomObjetFrole;
std::function<void(quint32 nom)> ProcChargerNom;

namespace {

std::array<std::unique_ptr<TTableNoms>, 3> Tables;
qint32 IxTableCourante = -1; // -1: the tables are not created
qint32 TagSelection = 3;

void CreerTables()
{
    // Existing tables are kept, so switching from one to another does not lose the names they
    // hold.
    if (IxTableCourante >= 0)
        return;
    for (quint32 i = 0; i < 3; ++i)
        Tables[i] = std::make_unique<TTableNoms>(i + 1);
    IxTableCourante = 0;
}

} // namespace

void ChoisirTableNoms(quint32 n)
{
    if (n < 1 || n > 3)
        return;
    CreerTables();
    IxTableCourante = qint32(n) - 1;
    Tables[size_t(IxTableCourante)]->InitTableNoms();
}

// Names added afterwards continue from the table's existing count, which lets a drawing pass be
// resumed.
void ActiverTableNoms(quint32 n)
{
    if (n < 1 || n > 3)
        return;
    CreerTables();
    IxTableCourante = qint32(n) - 1;
}

TTableNoms* TableCourante()
{
    return IxTableCourante < 0 ? nullptr : Tables[size_t(IxTableCourante)].get();
}

quint32 NommerObjet(TCustomObjXQ* objet)
{
    TTableNoms* t = TableCourante();
    if (!t) {
        NommerRien();
        return 0;
    }
    return t->AjouterObj(objet);
}

void NommerRien()
{
    if (ProcChargerNom)
        ProcChargerNom(0);
}

TCustomObjXQ* ObjetDuNom(quint32 nom)
{
    // The top byte is the table and the rest the index: 0x02000005 gives index 5 of table 2.
    const quint32 table = nom >> 24;
    // The table number is checked before it indexes Tables, and a negative current index means the
    // three pointers are still null.
    if (nom == 0 || table < 1 || table > 3 || IxTableCourante < 0)
        return nullptr;
    return Tables[table - 1]->TrouverObj(nom & IndexMaxi);
}

qint32 RangObjet(qint32 mode, const TCustomObjXQ* objet)
{
    // ObjetDuNom returns null for a name it cannot resolve, so this rank of -1 also discards
    // unknown names.
    if (!objet)
        return -1;
    if (mode == ModeNoeud)
        return dynamic_cast<const TNoeud*>(objet) ? 2 : -1;
    return dynamic_cast<const TCustomObjXQDessin*>(objet) ? 1 : 0;
}

TCustomObjXQ* ChoisirObjetTouche(const quint32* buffer, qint32 taille, qint32 n, qint32 mode)
{
    // Cleared before any test, so that an early return never leaves the object of the previous
    // pass behind.
    ObjetFrole = nullptr;
    NomObjetFrole = 0;
    if (!buffer || n <= 0 || taille <= 0)
        return nullptr;
    // The records first, each (name count, min depth, max depth, names...): one cut short by the
    // buffer's end means the buffer overflowed, and nothing is found.
    struct TRecord
    {
        quint32 nom;
        double profondeur;
    };
    std::vector<TRecord> records;
    // The position is 64 bits wide because a name count read from the buffer may be as large as 32
    // bits allow.
    qint64 pos = 0;
    for (qint32 i = 0; i < n; ++i) {
        if (pos + 3 > taille)
            return nullptr;
        const quint32 nbNoms = buffer[pos];
        if (pos + 3 + qint64(nbNoms) > taille)
            return nullptr;
        // The sum of both depths orders records like their middle depth; adding as doubles avoids
        // the wrap of a 32-bit sum.
        const double profondeur = double(buffer[pos + 1]) + double(buffer[pos + 2]);
        // Only the first name of a record is kept; a record without names becomes 0 and is ignored
        // below.
        records.push_back({nbNoms > 0 ? buffer[pos + 3] : 0, profondeur});
        pos += 3 + qint64(nbNoms);
    }
    if (records.size() == 1) {
        const quint32 nom = records[0].nom;
        if (nom != 0) {
            TCustomObjXQ* o = ObjetDuNom(nom);
            if (RangObjet(mode, o) >= 0) {
                ObjetFrole = o;
                NomObjetFrole = nom;
            }
        }
        return ObjetFrole;
    }
    double meilleure = std::numeric_limits<double>::max();
    qint32 rangCourant = -1;
    for (const TRecord& r : records) {
        if (r.nom == 0)
            continue;
        // Outside node mode a record deeper than the object held is dropped before its rank is
        // looked at. The limit starts at the largest double, so the first named record passes.
        if (!(r.profondeur <= meilleure) && mode != ModeNoeud)
            continue;
        TCustomObjXQ* o = ObjetDuNom(r.nom);
        const qint32 rang = RangObjet(mode, o);
        if (rang < 0)
            continue;
        if (!ObjetFrole || rang > rangCourant) {
            meilleure = r.profondeur;
            ObjetFrole = o;
            NomObjetFrole = r.nom;
            rangCourant = rang;
        }
    }
    return ObjetFrole;
}

QString TComptesSelection::Texte() const
{
    return QString::asprintf("sélection : %d noeuds, %d barres/poutres, %d élts finis, %d maillages", Noeuds,
                             Barres, ElementsFinis, Maillages);
}

namespace {

// The line through a and b leaves the four corners on one side (strictly).
bool CoinsDUnCote(const TV2R& a, const TV2R& b, double xmin, double xmax, double ymin, double ymax)
{
    const TV2R coins[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
    // The sign of this cross product tells on which side of the line p lies. For the line
    // (0,30)-(30,0) and a rectangle from 0 to 10, the corners give -900, -600, -300 and -600: one
    // side, no crossing.
    const auto cote = [&](const TV2R& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const double premier = cote(coins[0]);
    // A product of 0 means a corner on the line and counts as touching. If a and b coincide all
    // products are 0, so a bar seen end on is not ruled out here.
    for (int i = 1; i < 4; ++i)
        if (premier * cote(coins[i]) <= 0)
            return false;
    return true;
}

bool Marque(TNoeud* nd, qint32 tag)
{
    // The tag is read from the node NoeudOuSource returns, the same one SelectionnerDansRectangle
    // writes it to.
    return nd && UO_Noeud::NoeudOuSource(nd)->Tag == tag;
}

// In window mode a mesh is taken when all its nodes carry the tag, otherwise when one of its
// edges has both ends tagged.
qint32 SelectionnerMaillages(bool fenetre, bool valeur, qint32 tag)
{
    qint32 n = 0;
    TTblOXQ* t = UO_Maillages::Maillages;
    for (qint32 i = 0; t && i < t->Count(); ++i) {
        auto* m = dynamic_cast<TObjMail*>(t->Items(i));
        if (!m || m->MasqueObj != 0)
            continue;
        bool pris = false;
        try {
            if (fenetre) {
                const std::vector<TNoeud*> nds = m->ListeDesNoeuds();
                // Without the test for an empty list, all_of would be true for a mesh that has no
                // nodes.
                pris = !nds.empty() &&
                       std::all_of(nds.begin(), nds.end(), [tag](TNoeud* nd) { return Marque(nd, tag); });
            } else {
                const std::vector<TNoeud*> a = m->ListeDesAretes();
                // The list is flat, two entries per edge: 0 and 1, then 2 and 3.
                for (size_t k = 0; k + 1 < a.size() && !pris; k += 2)
                    pris = Marque(a[k], tag) && Marque(a[k + 1], tag);
            }
        } catch (const Exception&) {
            continue; // a mesh kind without nodes or edges
        }
        if (pris) {
            m->SetObjSel(valeur);
            ++n;
        }
    }
    return n;
}

} // namespace

TComptesSelection SelectionnerDansRectangle(bool fenetre, bool valeur, double xmin, double xmax, double ymin,
                                            double ymax, qint32 modeSelection,
                                            const TProjectionNoeud& projeter)
{
    TComptesSelection comptes;
    const bool noeudsSel = (modeSelection & 1) != 0;
    const bool barresSel = (modeSelection & (2 | 32)) != 0;
    const bool elfiSel = (modeSelection & 512) != 0;
    // A counter: two selections never share a tag (a random one could).
    const qint32 tag = TagSelection;
    // Advanced before any work, so a selection cut short by an exception does not leave its tag to
    // the next one. It returns to 3 before the integer could overflow.
    TagSelection = TagSelection >= std::numeric_limits<qint32>::max() - 1 ? 3 : TagSelection + 1;
    try {
        TNoeuds* noeuds = UO_Noeud::NoeudsCourants;
        for (qint32 i = 0; noeuds && i < noeuds->Count(); ++i) {
            TNoeud* nd = noeuds->Items(i);
            if (!nd)
                continue;
            TV2R f;
            if (!projeter || !projeter(nd, f))
                continue;
            // Stored before the rectangle test, because the bar crossing test below also needs the
            // positions of nodes outside it.
            nd->dessN.xyogl = f;
            if (f.x < xmin || f.x > xmax || f.y < ymin || f.y > ymax || nd->MasqueObj != 0)
                continue;
            TNoeud* source = UO_Noeud::NoeudOuSource(nd);
            // Tagged even when nodes may not be selected, since meshes and elements are judged by
            // these tags.
            source->Tag = tag;
            if (noeudsSel) {
                source->SetObjSel(valeur);
                ++comptes.Noeuds;
            }
        }
        if (modeSelection & 16)
            comptes.Maillages = SelectionnerMaillages(fenetre, valeur, tag);
        std::set<const TElt*> pris;
        if (barresSel || elfiSel) {
            TElements* elts = UO_Elts::ElementsCourants;
            for (qint32 i = 0; elts && i < elts->Count(); ++i) {
                TElt* e = elts->Items(i);
                if (!e || e->MasqueObj != 0)
                    continue;
                if (e->EltElFi ? !elfiSel : !barresSel)
                    continue;
                if (!e->CheckSelTag(fenetre, tag))
                    continue;
                e->SetObjSel(valeur);
                pris.insert(e);
                ++(e->EltElFi ? comptes.ElementsFinis : comptes.Barres);
            }
        }
        // Bars not yet taken get a geometric test on their projected ends, which finds one
        // crossing the rectangle with both ends outside. The set keeps a bar from being counted
        // twice.
        if (!fenetre && barresSel) {
            for (TElt* e : UEltsGlb::BarresDuModele) {
                auto* b = dynamic_cast<TBarre*>(e);
                if (!b || b->MasqueObj != 0 || pris.count(b) || !b->Nds[0] || !b->Nds[1])
                    continue;
                const TV2R a = b->Nds[0]->dessN.xyogl, z = b->Nds[1]->dessN.xyogl;
                // The line test alone would accept a bar whose extension meets the rectangle: from
                // (20,5) to (30,5) against 0 to 10, the line crosses but the bar does not.
                if (std::max(a.x, z.x) < xmin || std::min(a.x, z.x) > xmax || std::max(a.y, z.y) < ymin ||
                    std::min(a.y, z.y) > ymax)
                    continue;
                if (CoinsDUnCote(a, z, xmin, xmax, ymin, ymax))
                    continue;
                b->SetObjSel(valeur);
                pris.insert(b);
                ++comptes.Barres;
            }
        }
    } catch (const Exception&) {
        // What was already changed stays changed.
    } catch (const std::exception&) {
    }
    return comptes;
}

void DemarrerModule()
{
    for (auto& t : Tables)
        t.reset();
    IxTableCourante = -1;
    ObjetFrole = nullptr;
    NomObjetFrole = 0;
    TagSelection = 3;
    // The view has to install its loader again after this call; until then names are given but not
    // loaded.
    ProcChargerNom = nullptr;
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UTableNoms

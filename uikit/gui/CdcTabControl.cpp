/*
 * Keeps a strip of tabs in step with its page objects and writes each page operation as a text
 * that can be undone or redone. A page taken off the strip keeps its object and goes into
 * FTabsSupprimes, where undo and redo find it by id. Cut and copy only fill FTabsCC; CollerApres
 * then rebuilds the strip in the new order. InitPG comes first, since the other operations take
 * the page at index 0 to be PG. DefaireRefaireOperation parses the texts written by Ajouter,
 * Renommer, Supprimer and CollerApres, so both sides must change together.
 */
#include "uikit/gui/CdcTabControl.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"
#include "uikit/gui/CDataControl.h"

#include <algorithm>

using namespace KQZR::StringUtils;

namespace {

// Separates the fields of an operation text. A space would not do, since page names may contain
// one and it already separates the ids inside a field.
const QChar C3(3);

} // namespace

TObjTab::~TObjTab()
{
    UHandles::LibererHandle(this);
}

void TObjTab::Assign(const TObjTab* source)
{
    if (source)
        nomtab = source->nomtab + QStringLiteral("(2)");
}

TdcTabControl::TdcTabControl(QWidget* parent) : TCustomTabsQZ(parent)
{
    OnDropTabs = [this](int p) { DeposerTabs(p); };
}

TdcTabControl::~TdcTabControl()
{
    // The panel may be tied to another tab control by now, so its link is cut only if it still
    // points here.
    if (FDataControl && FDataControl->TabControl() == this)
        FDataControl->SetTabControl(nullptr);
    FDataControl = nullptr;
    OnChange = nullptr;
    ClearObjects();
    // ClearObjects spares the PG page in both its loops, so it is freed here.
    delete FOTPG;
}

void TdcTabControl::SetDataControl(TDataControl* dc)
{
    FDataControl = dc;
    if (dc)
        dc->SetTabControl(this);
}

QString TdcTabControl::Id(const TObjTab* o)
{
    // The handle is written as a signed number and DeId casts it back to unsigned, so the two must
    // stay paired: 4294967295 becomes "-1" and returns as 4294967295.
    return QString::number(qint32(UHandles::HandleDe(o)));
}

TObjTab* TdcTabControl::DeId(const QString& id)
{
    return UHandles::PointeurDe<TObjTab>(quint32(id.trimmed().toInt()));
}

TObjTab* TdcTabControl::NouvelObjet()
{
    TObjTab* o = nullptr;
    if (OndcGetNouvelObjet)
        OndcGetNouvelObjet(o);
    // Without a handler, or when the handler leaves o null, the page is a plain TObjTab.
    return o ? o : new TObjTab;
}

void TdcTabControl::Garder(TObjTab* o)
{
    if (!o)
        return;
    const QString id = Id(o);
    // An id is stored once, in front of the older ones: keeping 7 when the list is "3 5" gives "7
    // 3 5".
    if (!FTabsSupprimes.split(u' ', Qt::SkipEmptyParts).contains(id))
        FTabsSupprimes = (id + u' ' + FTabsSupprimes).trimmed();
}

void TdcTabControl::Reprendre(TObjTab* o)
{
    if (!o)
        return;
    QStringList l = FTabsSupprimes.split(u' ', Qt::SkipEmptyParts);
    // Needed whenever a page returns to the strip, or ClearObjects would find it both there and in
    // the kept list.
    l.removeAll(Id(o));
    FTabsSupprimes = l.join(u' ');
}

void TdcTabControl::MajLibelles()
{
    for (int i = 0; i < TabsCount(); ++i)
        if (TObjTab* o = ObjetTab(i))
            SetTab(i, o->nomtab);
}

void TdcTabControl::Enregistrer(const QString& libelle, const QString& op)
{
    if (FDataControl)
        FDataControl->SelChange(libelle, op);
}

void TdcTabControl::InitPG()
{
    // A second call does nothing, not even the clearing and selection done by Init.
    if (FOTPG)
        return;
    FOTPG = new TObjTab;
    FOTPG->nomtab = QStringLiteral("PG");
    InsertTabObjet(0, QStringLiteral("PG"), FOTPG);
    Init();
}

void TdcTabControl::Init()
{
    ClearObjects();
    SelectTab(0, Qt::NoModifier);
    Change();
}

void TdcTabControl::ClearObjects()
{
    while (TabsCount() > 1) {
        TObjTab* o = ObjetTab(TabsCount() - 1);
        DeleteTab(TabsCount() - 1);
        if (o != FOTPG) {
            // The id leaves the kept list first, so that the loop below does not reach the same
            // page a second time.
            Reprendre(o);
            delete o;
        }
    }
    for (const QString& id : FTabsSupprimes.split(u' ', Qt::SkipEmptyParts)) {
        TObjTab* o = DeId(id);
        if (o && o != FOTPG)
            delete o;
    }
    FTabsSupprimes.clear();
    // The cut or copied pages may just have been freed, so their pointers are dropped.
    FTabsCC.clear();
}

void TdcTabControl::AddTOs(const std::vector<TObjTab*>& objets)
{
    // Fills only a strip that holds a single tab, as Init leaves it; otherwise the objects given
    // are not taken.
    if (TabsCount() != 1)
        return;
    for (TObjTab* o : objets)
        if (o)
            AddTabObjet(o->nomtab, o);
}

std::vector<void*> TdcTabControl::ExclurePG(const std::vector<void*>& objets) const
{
    // Looking at the front is enough for lists in tab order, where PG comes first. A list holding
    // only PG comes back empty.
    if (!objets.empty() && objets.front() == FOTPG)
        return std::vector<void*>(objets.begin() + 1, objets.end());
    return objets;
}

std::vector<void*> TdcTabControl::ObjTabs() const
{
    std::vector<void*> r;
    for (int i = 0; i < TabsCount(); ++i)
        r.push_back(GetObjet(i));
    return r;
}

std::vector<void*> TdcTabControl::ObjTabsSel() const
{
    std::vector<void*> r;
    for (int i = 0; i < TabsCount(); ++i)
        if (GetSelection(i))
            r.push_back(GetObjet(i));
    return r;
}

void TdcTabControl::SetObjSel(const std::vector<void*>& objets)
{
    DeSelect();
    for (void* o : objets) {
        const int ix = IndexObjet(o);
        if (ix >= 0)
            SetSelection(ix, true);
    }
    if (!objets.empty())
        RendreVisible(IndexObjet(objets.front()));
}

void TdcTabControl::SetObjSel(const QString& nom)
{
    const int ix = IndexTab(nom);
    if (ix < 0)
        return;
    DeSelect();
    SetSelection(ix, true);
    RendreVisible(ix);
}

void TdcTabControl::RendreVisible(int ix)
{
    RendreVisibleTab(ix);
    update();
}

bool TdcTabControl::CanChangeSel(int, const QString& SelSrt)
{
    // PG may be selected alone but not together with other pages. A blank stands for an unselected
    // tab: "1  " and " 11" are accepted, "11 " is refused.
    if (SelSrt.isEmpty() || SelSrt[0] == u' ')
        return true;
    for (int i = 1; i < SelSrt.size(); ++i)
        if (SelSrt[i] != u' ')
            return false;
    return true;
}

void TdcTabControl::CouperTab()
{
    FTabsCC.clear();
    // Nothing leaves the strip yet: the pages are only noted, PG excepted, and FcouperTabs tells
    // CollerApres whether to move or copy them.
    for (void* o : ExclurePG(ObjTabsSel()))
        FTabsCC.push_back(static_cast<TObjTab*>(o));
    FcouperTabs = true;
}

void TdcTabControl::CopierTab()
{
    CouperTab();
    FcouperTabs = false;
}

QString TdcTabControl::Identites() const
{
    QStringList l;
    for (int i = 0; i < TabsCount(); ++i)
        l << Id(ObjetTab(i));
    return l.join(u' ');
}

void TdcTabControl::OterTout()
{
    // Going from the last tab, Garder's insertion in front leaves the ids in tab order: A B C are
    // kept as C, then B C, then A B C. PG goes too, so Placer has to follow.
    while (TabsCount() > 0) {
        Garder(ObjetTab(TabsCount() - 1));
        DeleteTab(TabsCount() - 1);
    }
}

void TdcTabControl::Placer(const std::vector<TObjTab*>& ordre)
{
    // Null entries, from ids that no longer resolve, are skipped. Pages that OterTout removed and
    // ordre omits stay in the kept list for a later undo or redo.
    for (TObjTab* o : ordre)
        if (o) {
            Reprendre(o);
            AddTabObjet(o->nomtab, o);
        }
    MajLibelles();
}

void TdcTabControl::CollerApres(TObjTab* cible)
{
    if (FTabsCC.empty())
        return;
    DeSelect();
    // Read before the strip is emptied, as this is the order that undo restores.
    const QString avant = Identites();
    std::vector<TObjTab*> ordre;
    for (int i = 0; i < TabsCount(); ++i)
        ordre.push_back(ObjetTab(i));
    std::vector<TObjTab*> colles = FTabsCC;
    if (FcouperTabs) {
        // A target among the moved pages: the nearest page before it that stays.
        auto attend = [&](TObjTab* o) { return std::find(colles.begin(), colles.end(), o) != colles.end(); };
        auto it = std::find(ordre.begin(), ordre.end(), cible);
        // The target is settled before the moved pages leave ordre. With PG A B C D, A and C cut
        // and C as target, the walk stops on B; ordre becomes PG B D and then PG B A C D.
        while (it != ordre.begin() && it != ordre.end() && attend(*it))
            --it;
        cible = it != ordre.end() ? *it : nullptr;
        ordre.erase(std::remove_if(ordre.begin(), ordre.end(), attend), ordre.end());
    } else {
        // Each entry of colles is replaced by a new page filled from it, so the copied pages stay
        // where they are.
        for (TObjTab*& c : colles) {
            TObjTab* n = NouvelObjet();
            n->Assign(c);
            c = n;
        }
    }
    auto pos = std::find(ordre.begin(), ordre.end(), cible);
    // A target that is null or not found puts the pages at the end.
    pos = pos == ordre.end() ? ordre.end() : pos + 1;
    ordre.insert(pos, colles.begin(), colles.end());
    FTabsCC.clear();
    OterTout();
    Placer(ordre);
    Enregistrer(FcouperTabs ? QStringLiteral("Couper-coller les onglets")
                            : QStringLiteral("Copier-coller les onglets"),
                QString(FcouperTabs ? u'X' : u'C') + avant + C3 + Identites());
    Change();
}

void TdcTabControl::CollerAvant()
{
    int ix = 0, n = 0;
    bool contigu = false;
    InfoSelection(ix, n, contigu);
    // The pages go after the selected tab; with several tabs selected there is no single target
    // and nothing is pasted.
    if (n == 1)
        CollerApres(ObjetTab(ix));
}

void TdcTabControl::CollerEnFin()
{
    CollerApres(ObjetTab(TabsCount() - 1));
}

void TdcTabControl::DupliquerEnFin()
{
    CopierTab();
    CollerEnFin();
}

bool TdcTabControl::DemanderNom(const QString& titre, const QString& invite, QString& nom) const
{
    // A handler that keeps giving a refused name would ask for ever: after 50 refusals it counts
    // as a cancel.
    for (int essai = 0; essai < 50; ++essai) {
        QString v = nom;
        if (!KQZR::Utils::SaisieTexte(titre, invite, v))
            return false;
        v = v.trimmed();
        if (!v.isEmpty() && IndexTab(v) < 0) {
            nom = v;
            return true;
        }
        // The refused text becomes the starting value of the next prompt, so nom is changed even
        // if a cancel follows.
        nom = v;
    }
    return false;
}

TObjTab* TdcTabControl::Ajouter(bool EnFin, const QString& NomPage)
{
    if (TabsCount() <= 1)
        EnFin = true;
    int pos = 0;
    if (!EnFin) {
        int ix = 0, n = 0;
        bool contigu = false;
        InfoSelection(ix, n, contigu);
        // Position 0 stands for "append", both for EnFin and when PG is selected, so a new page
        // does not land before PG. Otherwise the page takes the selected tab's index.
        pos = qMax(0, ix);
    }
    QString nom = NomPage;
    // A name passed in skips the prompt, and with it the check against existing names.
    if (nom.isEmpty()) {
        nom = QStringLiteral("page ");
        if (!DemanderNom(QStringLiteral("Ajouter"), QStringLiteral("Nom de la page"), nom))
            return nullptr;
    }
    TObjTab* o = NouvelObjet();
    // A name already set by OndcGetNouvelObjet wins over the one asked for.
    if (o->nomtab.isEmpty())
        o->nomtab = nom;
    FTabsCC.clear();
    const int ix = pos == 0 ? AddTabObjet(o->nomtab, o) : InsertTabObjet(pos, o->nomtab, o);
    DeSelect();
    SetSelection(ix, true);
    Change();
    Enregistrer(QStringLiteral("Ajouter un onglet"), QStringLiteral("A") + QString::number(pos) + C3 + Id(o));
    return o;
}

void TdcTabControl::Renommer()
{
    int ix = 0, n = 0;
    bool contigu = false;
    InfoSelection(ix, n, contigu);
    if (n != 1)
        return;
    TObjTab* o = ObjetTab(ix);
    QString nom = GetTab(ix);
    // Taken now, because DemanderNom overwrites nom.
    const QString ancien = nom.trimmed();
    if (!o || !DemanderNom(QStringLiteral("Renommer"), QStringLiteral("Nouveau nom"), nom))
        return;
    o->nomtab = nom;
    FTabsCC.clear();
    MajLibelles();
    Enregistrer(QStringLiteral("Renommer un onglet"), QStringLiteral("R") + nom + C3 + ancien + C3 + Id(o));
}

void TdcTabControl::Supprimer()
{
    std::vector<int> pos;
    // Starts at 1 so that PG cannot be deleted.
    for (int i = 1; i < TabsCount(); ++i)
        if (GetSelection(i))
            pos.push_back(i);
    QStringList groupes;
    // Positions are noted before the first deletion, so they refer to the full strip.
    for (int p : pos)
        groupes << QString::number(p) + C3 + Id(ObjetTab(p));
    // Deleting from the right keeps the smaller positions valid.
    for (auto it = pos.rbegin(); it != pos.rend(); ++it) {
        Garder(ObjetTab(*it));
        DeleteTab(*it);
    }
    FTabsCC.clear();
    Change();
    Enregistrer(QStringLiteral("Supprimer les onglets"), QStringLiteral("S") + groupes.join(C3));
}

void TdcTabControl::DeposerTabs(int p)
{
    int ix = 0, n = 0;
    bool contigu = false;
    InfoSelection(ix, n, contigu);
    // p counts gaps in the strip before the move: with PG A B C, p = 3 drops after B. Gap 0 would
    // put a page before PG, and ix > 0 keeps PG itself from being dragged.
    if (p != 0 && ix > 0) {
        CouperTab();
        CollerApres(ObjetTab(p - 1));
    }
    FTabsCC.clear();
}

bool TdcTabControl::DefaireRefaireOperation(int UR, const QString& op)
{
    if (op.isEmpty())
        return false;
    const QChar genre = op[0];
    QString reste = op.mid(1);
    const bool undo = UR == 11;
    if (genre == u'A') {
        const int pos = StrExtraireC(reste, C3).toInt();
        TObjTab* o = DeId(reste);
        if (!o)
            return false;
        if (undo) {
            int ix = IndexObjet(o);
            if (ix < 0)
                ix = pos == 0 ? TabsCount() - 1 : pos;
            // Index 0 is PG and is left alone. The page removed is kept, so that redo can resolve
            // its id.
            if (ix > 0 && ix < TabsCount()) {
                Garder(ObjetTab(ix));
                DeleteTab(ix);
            }
        } else {
            Reprendre(o);
            const int ix = pos == 0 || pos >= TabsCount() ? AddTabObjet(o->nomtab, o)
                                                          : InsertTabObjet(pos, o->nomtab, o);
            DeSelect();
            SetSelection(ix, true);
        }
        Change();
    } else if (genre == u'S') {
        std::vector<std::pair<int, TObjTab*>> pages;
        while (!reste.isEmpty()) {
            const int p = StrExtraireC(reste, C3).toInt();
            pages.emplace_back(p, DeId(StrExtraireC(reste, C3)));
        }
        if (undo) {
            // Supprimer wrote the positions in ascending order, which rebuilds the strip: with A
            // and C deleted from PG A B C D, PG B D takes A at 1, then C at 3. A page already on
            // the strip is not added twice.
            for (auto& [p, o] : pages)
                if (o && IndexObjet(o) < 0) {
                    Reprendre(o);
                    if (p >= TabsCount())
                        AddTabObjet(o->nomtab, o);
                    else
                        InsertTabObjet(qMax(1, p), o->nomtab, o);
                }
        } else {
            for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
                // Looked up by object, not by the recorded position; ix > 0 passes over PG and
                // pages already gone.
                const int ix = IndexObjet(it->second);
                if (ix > 0) {
                    Garder(it->second);
                    DeleteTab(ix);
                }
            }
        }
        Change();
    } else if (genre == u'R') {
        const QString nouveau = StrExtraireC(reste, C3);
        const QString ancien = StrExtraireC(reste, C3);
        TObjTab* o = DeId(reste);
        if (!o)
            return false;
        o->nomtab = undo ? ancien : nouveau;
    } else if (genre == u'X' || genre == u'C') {
        const QString avant = StrExtraireC(reste, C3);
        std::vector<TObjTab*> ordre;
        for (const QString& id : (undo ? avant : reste).split(u' ', Qt::SkipEmptyParts))
            ordre.push_back(DeId(id));
        // Undo and redo differ only in the id list they lay out. Pages created by a copy drop into
        // the kept list on undo and come back from there on redo.
        OterTout();
        Placer(ordre);
        Change();
    } else {
        return false;
    }
    MajLibelles();
    update();
    return true;
}

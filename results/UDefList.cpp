/*
 * Turns a request for objects of one kind into the table that a listing will go through.
 * DemanderListe2 packs its arguments into a request and passes it to the installed procedure or,
 * when there is none, to ReponseParDefaut, which takes everything ObjetsOfferts gives. ReponseOK
 * and ReponseToutLister build the answers, and both finish in TerminerReponse, where the
 * single-object rule and the change of frame are applied. The installed procedure sits in one
 * shared record, so Initialiser must run before DemanderListe2 or FixerProcDemanderListe.
 */
#include "results/UDefList.h"

#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <unordered_set>

namespace UDefList {

namespace {

// Beams are the registry objects of this kind.
constexpr qint32 KindPoutre = 32;

// Both the entry shown and the key TerminerReponse compares with, so every use must take the text
// from here.
QString General()
{
    return QStringLiteral("général");
}

struct TModule
{
    // Empty means headless: DemanderListe2 then answers by ReponseParDefaut.
    TProcDemanderListe ProcDemander;
};

TModule* Module = nullptr;

// Raises before Initialiser and after Liberer, instead of dereferencing a null record.
TModule& M()
{
    if (!Module)
        throw Exception(QStringLiteral("erreur conception : choix des objets à lister non initialisé"));
    return *Module;
}

QString NumeroEtNom(TObjXQ* o)
{
    return o->NumObj(0) + QStringLiteral("  ") + o->NomObj();
}

void OffrirTable(std::vector<TObjetOffert>& r, TTblOGXQ* table)
{
    if (!table)
        return;
    const qint32 n = table->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TObjXQ* o = table->Objet(i))
            r.push_back({NumeroEtNom(o), o});
}

// Adds each object once: a node ticked, in a ticked group and in the list text is listed once.
class TAjout
{
public:
    // Keeps a reference, so the table must outlive this object. Only objects added through it
    // count as seen, so the table should start empty.
    explicit TAjout(TTblOXQ& table) : FTable(table) {}
    void operator()(TObjXQ* o)
    {
        // insert().second is true only the first time a pointer goes in; the null test comes
        // first, so null never enters the set.
        if (o && FVus.insert(o).second)
            FTable.Add(o);
    }

private:
    TTblOXQ& FTable;
    std::unordered_set<TObjXQ*> FVus;
};

} // namespace

// A null object still gives a table, an empty one; the answer builders rely on this to dereference
// objets at once.
TListeAff ListeAffUnObjet(TObjXQ* objet)
{
    TListeAff r;
    r.objets = std::make_unique<TTblOXQ>();
    if (objet)
        r.objets->Add(objet);
    return r;
}

void TrierListeAff(TListeAff& liste, const TPATrieCompare& compare)
{
    if (liste.objets)
        liste.objets->SortBy(compare);
}

QString TexteListeAff(const TListeAff& liste)
{
    if (liste.tout)
        return QStringLiteral("(tout)");
    if (!liste.objets)
        return QString();
    KQZR::Utils::ArrayOfInteger numeros = UBaseDo::NumerosTableObjets(*liste.objets);
    return UBaseDo::ListeNumerosEnTexte(numeros, true);
}

bool ListeAffVide(const TListeAff& liste)
{
    return !liste.objets || liste.objets->Count() == 0;
}

void ViderListeAff(TListeAff& liste)
{
    liste.tout = false;
    if (liste.objets)
        liste.objets->Clear();
}

TDemandeListe DemandeListe(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                           const QString& liste)
{
    // The values follow the field order of TDemandeListe. Swapping the two bool fields there would
    // still compile and silently exchange their meanings.
    return TDemandeListe{NBACTP, tit, UnSeul, selSup, GrpSeul, liste};
}

// ReponseOK also compares this number with an object's typeobj. An unknown letter gives 0 here,
// whereas ObjetsOfferts raises.
qint32 TypeGroupeListe(QChar NBACTP)
{
    switch (NBACTP.unicode()) {
    case u'A':
    case u'N':
        return 1;
    case u'B':
        return 2;
    default:
        return 0;
    }
}

bool GroupesVisibles(const TDemandeListe& demande)
{
    return !demande.UnSeul && demande.NBACTP != u'C';
}

std::vector<TObjetOffert> ObjetsOfferts(QChar NBACTP)
{
    std::vector<TObjetOffert> r;
    switch (NBACTP.unicode()) {
    case u'A':
        OffrirTable(r, UO_Noeud::NoeudsAppuis);
        break;
    case u'N':
        OffrirTable(r, UO_Noeud::NoeudsCourants);
        break;
    case u'B':
        for (TElt* b : UEltsGlb::BarresDuModele)
            if (b)
                r.push_back({NumeroEtNom(b), b});
        break;
    case u'C':
        // Load cases are numbered from 1, so the upper bound is included.
        for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i)
            if (TChrgt* ch = UO_Chrgt::IxCh2Chrgt(i))
                r.push_back({NumeroEtNom(ch), ch});
        break;
    case u'P': {
        // The table is a temporary owned by this block; only the object pointers go on into the
        // result.
        const std::unique_ptr<TTblOGXQ> poutres = UBaseDo::ObjetsDeType(KindPoutre);
        for (qint32 i = 0; i < poutres->Count(); ++i)
            if (TObjXQ* p = poutres->Objet(i))
                r.push_back({p->NumObj(0), p});
        break;
    }
    case u'T':
        if (UO_Type::TypesBarres)
            for (qint32 i = 0; i < UO_Type::TypesBarres->Count(); ++i)
                if (auto* t = static_cast<TTypeBarre*>(UO_Type::TypesBarres->GetItem(i)))
                    r.push_back({t->GetNomType(), t});
        break;
    default:
        throw Exception(QStringLiteral("erreur conception : genre de liste inconnu \"") + QString(NBACTP) +
                        u'"');
    }
    return r;
}

std::vector<std::pair<QString, TGroupe*>> GroupesOfferts(const TDemandeListe& demande)
{
    std::vector<std::pair<QString, TGroupe*>> r;
    if (GroupesVisibles(demande))
        UO_Groupe::ListerGroupesDansListe(r, TypeGroupeListe(demande.NBACTP));
    return r;
}

QStringList ReperesOfferts()
{
    QStringList r{General()};
    QString noms = UO_Repere::ListerNomsReperes();
    // Each pass takes one line off the front of noms, which is what ends the loop; blank lines are
    // not offered.
    while (!noms.isEmpty()) {
        const QString nom = KQZR::StringUtils::StrExtraireLigne(noms);
        if (!nom.isEmpty())
            r.append(nom);
    }
    return r;
}

QString RepereActuel()
{
    if (UO_Repere::RepereTravailActif() && UO_Repere::RepereCourant)
        return UO_Repere::RepereCourant->NomRep;
    return General();
}

TListeAff ReponseOK(const TDemandeListe& demande, const std::vector<TObjXQ*>& coches,
                    const std::vector<TGroupe*>& groupes, const QString& texte, const QString& repere,
                    bool* erreur)
{
    if (erreur)
        *erreur = false;
    TListeAff r = ListeAffUnObjet(nullptr);
    // Ticks, groups and text share this one filter, so the table keeps the order of first
    // appearance: bars 3 and 5 ticked, then a group of 5 and 7, give 3, 5, 7.
    TAjout ajouter(*r.objets);
    for (TObjXQ* o : coches)
        ajouter(o);
    const QChar k = demande.NBACTP;
    const qint32 typgrp = TypeGroupeListe(k);
    try {
        // The letter is tested as well because GroupesVisibles also accepts 'P' and 'T', which
        // have no group type.
        if (GroupesVisibles(demande) && (k == u'N' || k == u'B' || k == u'A'))
            for (TGroupe* g : groupes)
                if (g)
                    for (TObjXQ* o : g->ObjetsDuGroupe())
                        ajouter(o);
        const QString liste = KQZR::StringUtils::Rogner(texte).toUpper();
        if (!liste.isEmpty()) {
            // The text is expanded into a table of its own so that objects of another type can be
            // dropped before they reach the answer.
            TTblOXQ developpes;
            UO_Groupe::AjouterObjetsDeListe(&developpes, liste, typgrp);
            // The element search also finds finite elements: a bar list keeps the bars.
            for (TObjXQ* o : developpes.ListeDesObjets())
                if (o && o->typeobj == typgrp)
                    ajouter(o);
        }
    } catch (const EAbandonSilencieux&) {
        // The error routine has sent its text to the calculation messages; the user asked here.
        KQZR::Utils::MessageSouris(UGlobAnalyse::DernierTexteErreur);
        // Objects already gathered from ticks and groups are discarded too, and the return skips
        // TerminerReponse, so the working frame stays as it was. The flag tells this empty answer
        // from one where nothing was chosen.
        ViderListeAff(r);
        if (erreur)
            *erreur = true;
        return r;
    }
    TerminerReponse(demande, r, repere);
    return r;
}

TListeAff ReponseToutLister(const TDemandeListe& demande, const std::vector<TObjXQ*>& offerts,
                            const QString& repere)
{
    TListeAff r = ListeAffUnObjet(nullptr);
    r.tout = true;
    for (TObjXQ* o : offerts)
        if (o)
            r.objets->Add(o);
    TerminerReponse(demande, r, repere);
    return r;
}

void TerminerReponse(const TDemandeListe& demande, TListeAff& reponse, const QString& repere)
{
    if (!reponse.objets)
        reponse.objets = std::make_unique<TTblOXQ>();
    // Too many objects empties the table rather than keeping the first: with UnSeul, three bars
    // give none, one bar stays. This comes before the frame step, so a refused answer does not
    // change the frame. The flag tout is left as it was.
    if (demande.UnSeul && reponse.objets->Count() > 1)
        reponse.objets->Clear();
    if (reponse.objets->Count() > 0 && demande.selSup == 1)
        UO_Repere::ActiverRepere(nullptr, repere == General() ? QString() : repere);
}

TListeAff ReponseParDefaut(const TDemandeListe& demande)
{
    std::vector<TObjXQ*> offerts;
    for (const TObjetOffert& o : ObjetsOfferts(demande.NBACTP))
        offerts.push_back(o.Objet);
    // Passing the current frame's own name means that a request with selSup 1 activates the frame
    // already in use.
    return ReponseToutLister(demande, offerts, RepereActuel());
}

TListeAff DemanderListe2(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                         const QString& liste)
{
    const TDemandeListe d = DemandeListe(NBACTP, tit, UnSeul, selSup, GrpSeul, liste);
    // Works on a copy, so a procedure that calls FixerProcDemanderListe while running does not
    // destroy itself.
    const TProcDemanderListe proc = M().ProcDemander;
    TListeAff r = proc ? proc(d) : ReponseParDefaut(d);
    // A procedure may return no table; callers of DemanderListe2 get an empty one instead.
    if (!r.objets)
        r.objets = std::make_unique<TTblOXQ>();
    return r;
}

TListeAff DemanderListe3(QChar NBACTP, const QString& tit, const QString& liste, bool UnSeul, quint8 selSup,
                         bool GrpSeul)
{
    return DemanderListe2(NBACTP, tit, UnSeul, selSup, GrpSeul, liste);
}

// Returns the previous procedure so that the caller can put it back later; an empty one restores
// the headless answer.
TProcDemanderListe FixerProcDemanderListe(TProcDemanderListe proc)
{
    TProcDemanderListe ancienne = std::move(M().ProcDemander);
    M().ProcDemander = std::move(proc);
    return ancienne;
}

void Initialiser()
{
    // Deleting null does nothing, so a first call works; a repeated call drops the installed
    // procedure.
    delete Module;
    Module = new TModule;
}

void Liberer()
{
    delete Module;
    // Back to null so that M() raises afterwards and a second Liberer does no harm.
    Module = nullptr;
}

} // namespace UDefList

/*
 * Keeps named lists of object numbers as text and expands that text into numbers when they are
 * asked for. New objects append their number to the current and active groups or, while a block is
 * open, record those groups on themselves. DevelopperListe parses list texts and splices in the
 * expansion of each group they name; that expansion comes from AnalyserGroupe, which calls
 * DevelopperListe back for the group's own items. DemarrerModule creates the table the other
 * functions use and clears the searches by kind, so these must be installed after it. Several
 * checks dereference a pointer just after reporting it null through Uerr::SignalerErreur, so they
 * count on that call not returning.
 */
#include "model/UO_Groupe.h"

#include "model/UO_BLOC.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>

using KQZR::Utils::ArrayOfInteger;

namespace {

constexpr qint32 BitMasque = 1073741824; // bit 30: the type is a mask of kinds
constexpr size_t MaxNumerosListe = 100000;

// Accepts ASCII digits alone, because LireEntier turns a digit into its value by subtracting '0';
// QChar::isDigit would also let through digits of other scripts.
bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the digits at p (an optional sign first when signe); false when there is none.
// A number beyond the 32-bit range is error 2.
bool LireEntier(const QString& s, qsizetype& p, bool signe, qint32& valeur)
{
    // Works on a copy of the position: when no digit follows, p stays where it was, even if a sign
    // was read.
    qsizetype q = p;
    bool negatif = false;
    if (signe && q < s.size() && (s[q] == u'-' || s[q] == u'+')) {
        negatif = s[q] == u'-';
        ++q;
    }
    const qsizetype debut = q;
    qint64 v = 0;
    bool deborde = false;
    while (q < s.size() && EstChiffre(s[q])) {
        // Once the value has passed the 32-bit limit it stops growing, so v cannot overflow, while
        // the loop still walks over the remaining digits to quote the whole number in the error.
        if (!deborde) {
            v = v * 10 + (s[q].unicode() - u'0');
            // The limit is tested before the sign is applied, so the lowest number accepted is
            // -2147483647.
            deborde = v > std::numeric_limits<qint32>::max();
        }
        ++q;
    }
    if (q == debut)
        return false;
    if (deborde)
        Uerr::SignalerErreur(2, QString(), s.mid(p, q - p));
    p = q;
    valeur = qint32(negatif ? -v : v);
    return true;
}

// Takes the first occurrence of v out of t.
void OterUneOccurrence(ArrayOfInteger& t, qint32 v)
{
    auto it = std::find(t.begin(), t.end(), v);
    if (it != t.end())
        t.erase(it);
}

void AjouterUneFois(std::vector<TGroupe*>& groupes, TGroupe* g)
{
    if (std::find(groupes.begin(), groupes.end(), g) == groupes.end())
        groupes.push_back(g);
}

void Oter(std::vector<TGroupe*>& groupes, TGroupe* g)
{
    groupes.erase(std::remove(groupes.begin(), groupes.end(), g), groupes.end());
}

// A static local is built at the first call, so a module may install its search without depending
// on the order in which global objects are initialised.
std::map<TTypeGroupe, UO_Groupe::TTrouverObjetNumero>& Recherches()
{
    static std::map<TTypeGroupe, UO_Groupe::TTrouverObjetNumero> r;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
namespace UO_Groupe {

TGroupes* Groupes = nullptr;
TGroupes* GroupesCourants = nullptr;
TGroupe* GroupeCourant = nullptr;
std::vector<TGroupe*> GroupesActifs;

void DemarrerModule()
{
    Groupes = new TGroupes;
    Groupes->SetPrefixeNom(QStringLiteral("groupe_"));
    GroupesCourants = Groupes;
    GroupeCourant = nullptr;
    GroupesActifs.clear();
    Recherches().clear();
}

void ArreterModule()
{
    GroupeCourant = nullptr;
    GroupesActifs.clear();
    Recherches().clear();
    GroupesCourants = nullptr;
    delete Groupes;
    Groupes = nullptr;
}

QString NomsTypesGroupe(TTypeGroupe tg)
{
    // 0 and -1 are answered before the bit loop: 0 would give an empty text, and -1, having every
    // bit set, would list all ten names. A type of 3 gives " noeuds barres", with the leading
    // space.
    if (tg == 0)
        return QStringLiteral("quelconque");
    if (tg == -1)
        return QStringLiteral("indéfini (inutilisé)");
    static const char* const noms[10] = {"noeuds",  "barres", "chargements", "parois",     "maillages",
                                         "poutres", "types",  "joints",      "ass.soudés", "elt.finis"};
    QString r;
    for (int i = 0; i < 10; ++i)
        if (tg & (1 << i))
            r += u' ' + QString::fromUtf8(noms[i]);
    return r;
}

void InstallerRechercheObjet(TTypeGroupe type, TTrouverObjetNumero recherche)
{
    // An empty function removes the entry instead of being stored, since TrouverObjetDuType calls
    // whatever it finds and calling an empty std::function throws.
    if (recherche)
        Recherches()[type] = std::move(recherche);
    else
        Recherches().erase(type);
}

TObjXQ* TrouverObjetDuType(TTypeGroupe type, qint32 numero)
{
    auto it = Recherches().find(type);
    return it == Recherches().end() ? nullptr : it->second(numero);
}

void InitialiserGroupes()
{
    ViderGroupes();
    TGroupe* tout = CreerGroupe(QStringLiteral("TOUT"), 0);
    // CreerGroupe leaves the type at -1, which the first compatibility check would turn into one
    // kind. With 0 the group stands for everything, and DevelopperListe asks for all the numbers
    // of the kind being read.
    tout->TypeGroupe = 0;
}

void ViderGroupes()
{
    // The model's table too, and back to it: a block left open by an aborted reading must not
    // keep a table of freed groups in use.
    if (GroupesCourants)
        GroupesCourants->Clear();
    if (Groupes)
        Groupes->Clear();
    GroupesCourants = Groupes;
    GroupeCourant = nullptr;
    GroupesActifs.clear();
}

TGroupe* CreerGroupe(const QString& nom, TTypeGroupe tdef)
{
    TGroupe* g = TGroupe::Create(nom, tdef);
    g->AjouterA(GroupesCourants);
    return g;
}

TGroupe* TrouverGroupe(const QString& nom)
{
    return static_cast<TGroupe*>(GroupesCourants->FindByName(nom));
}

// Makes the named group the current one in place of the previous one. Both checks come before any
// change, so an unknown or already active group leaves the current group as it was.
void ActiverGroupe(const QString& nom)
{
    TGroupe* g = TrouverGroupe(nom);
    if (!g)
        Uerr::SignalerErreur(76, nom);
    if (g->GrpActif)
        Uerr::SignalerErreur(65, g->NomObj() + QStringLiteral(" : "));
    if (GroupeCourant)
        GroupeCourant->GrpActif = false;
    GroupeCourant = g;
    g->GrpActif = true;
}

void AjouterGroupeActif(TGroupe* groupe)
{
    // The same flag marks the current group and the members of GroupesActifs, so a group cannot be
    // in both and receive an object twice.
    if (groupe->GrpActif)
        Uerr::SignalerErreur(65, groupe->NomObj() + QStringLiteral(" : "));
    groupe->GrpActif = true;
    GroupesActifs.push_back(groupe);
}

void DesactiverGroupe(TGroupe* groupe)
{
    if (!groupe->GrpActif)
        Uerr::Avertir(groupe->NomObj() + QStringLiteral(" : le groupe n'était pas actif"), u'I');
    groupe->GrpActif = false;
    Oter(GroupesActifs, groupe);
    // A group that stops receiving must not go on receiving as the current one.
    if (GroupeCourant == groupe)
        GroupeCourant = nullptr;
}

void DesactiverGroupeCourant()
{
    if (GroupeCourant)
        GroupeCourant->GrpActif = false;
    GroupeCourant = nullptr;
}

void DesactiverGroupes()
{
    DesactiverGroupeCourant();
    for (TGroupe* g : GroupesActifs)
        g->GrpActif = false;
    GroupesActifs.clear();
}

// Settles the type as well as testing it: a group of type -1 takes the kind of the first object
// presented, even when that object is being removed. After a bar (2), a node (1) then gives error
// 84, or just false if the group filters.
bool ControlerTypeGroupe(TGroupe* groupe, qint32 typobj, qint32 numero)
{
    if (groupe->TypeGroupe == -1)
        groupe->TypeGroupe = typobj;
    if (groupe->TypeGroupe == typobj)
        return true;
    if (!groupe->AvecFiltre)
        Uerr::SignalerErreur(84, QStringLiteral("groupe ") + groupe->NomObj() + QStringLiteral(" : "),
                             QStringLiteral(" (") + UBaseDo::NomTypeObjetBit(typobj) + u' ' +
                                 QString::number(numero) + u')');
    return false;
}

void InscrireDansGroupesActifs(TObjXQ* objet, bool retirer)
{
    auto inscrire = [objet, retirer](TGroupe* g) {
        if (!ControlerTypeGroupe(g, objet->typeobj, objet->NumExOXQ))
            return;
        // With a block open, the group's text is left alone and the group is noted once in the
        // object's GroupesBloc; a removal takes it out of there again.
        if (!UO_BLOC::BlocCourant) {
            if (retirer)
                g->Enlever(objet->NumExOXQ);
            else
                g->Ajouter(objet->NumExOXQ);
        } else if (retirer) {
            Oter(objet->GroupesBloc, g);
        } else {
            AjouterUneFois(objet->GroupesBloc, g);
        }
    };
    if (GroupeCourant)
        inscrire(GroupeCourant);
    // Loops over a copy, so a change to GroupesActifs during the loop cannot invalidate the
    // iteration.
    for (TGroupe* g : std::vector<TGroupe*>(GroupesActifs))
        inscrire(g);
}

void RetirerDesGroupesActifs(TObjXQ* objet)
{
    InscrireDansGroupesActifs(objet, true);
}

void RetirerDesGroupes(TObjXQ* objet)
{
    const qint32 n = GroupesCourants->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TGroupe* g = GroupesCourants->GetItem(i))
            g->Enlever(objet->NumExOXQ);
}

void AjouterAuGroupeNomme(TObjXQ* objet, const QString& nomGroupe)
{
    TGroupe* g = TrouverGroupe(nomGroupe);
    if (!g)
        g = CreerGroupe(nomGroupe, objet->typeobj);
    else if (!ControlerTypeGroupe(g, objet->typeobj, objet->NumExOXQ))
        return;
    if (!UO_BLOC::BlocCourant)
        g->Ajouter(objet->NumExOXQ);
    else
        AjouterUneFois(objet->GroupesBloc, g);
}

// Ends the undetermined state: a group that no object or list has typed gets the default given at
// its creation, and a default of 0 makes it a group of everything.
void FigerTypesGroupes()
{
    const qint32 n = GroupesCourants->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TGroupe* g = GroupesCourants->GetItem(i); g && g->TypeGroupe == -1)
            g->TypeGroupe = g->TypeGroupeDef;
}

QString ListeBruteDuGroupe(const QString& nom)
{
    TGroupe* g = TrouverGroupe(nom);
    return g ? g->ListeTexteBrute() : QString();
}

void ListerGroupesDansListe(std::vector<std::pair<QString, TGroupe*>>& liste, qint32 typobj)
{
    liste.clear();
    const qint32 n = GroupesCourants->Count();
    for (qint32 i = 0; i < n; ++i) {
        TGroupe* g = GroupesCourants->GetItem(i);
        // A group of type -1 has all bits set and so is listed for any non-zero kind, while a
        // group of type 0 is never listed. NbElts expands the group, so a faulty list text raises
        // its error here.
        if (g && (g->TypeGroupe & typobj) != 0)
            liste.emplace_back(g->NomObj() + QStringLiteral(" (") + QString::number(g->NbElts()) + u')', g);
    }
}

void AjouterObjetsDeListe(TTableauPtrsTrie2* table, const QString& texte, qint32 typobj)
{
    QString t = texte;
    t.remove(u' ');
    t = t.toUpper();
    ArrayOfInteger nums;
    // Expanded before the table and kind are checked, so a faulty text is reported even when
    // nothing can be added. Numbers without an object are then passed over silently.
    DevelopperListe(true, t, typobj, nums, nullptr);
    if (!table || (typobj != 1 && typobj != 2))
        return;
    for (qint32 n : nums)
        if (TObjXQ* o = TrouverObjetDuType(typobj, n))
            table->Add(o);
}

void LireListeNumeros(const QString& texte, TTypeGroupe typobj, ArrayOfInteger& entiers, qint32& nombre)
{
    DevelopperListe(true, texte, typobj, entiers, nullptr);
    nombre = qint32(entiers.size());
}

QString ListeEntiersEnTexte(const ArrayOfInteger& entiers, QChar separateur)
{
    QStringList items;
    for (qint32 v : entiers)
        items.append(QString::number(v));
    return items.join(separateur);
}

qint32 BitDuFiltre(qint32 n)
{
    if (n <= 0 || n > 32)
        return 0;
    // The shift is done unsigned because n = 32 reaches the sign bit, giving -2147483648; n = 3
    // gives 4.
    return qint32(quint32(1) << (n - 1));
}

// Reads the text from left to right: commas, group names, numbers, and ranges such as "1A10I3". A
// group name is replaced in the text by its expansion, which is then read like typed numbers. SAUF
// closes the list by removing what follows it from everything read so far: "1,2,3SAUF1" leaves 2
// and 3.
void DevelopperListe(bool doublons, const QString& texte, TTypeGroupe typeGroupe, ArrayOfInteger& entiers,
                     TGroupe* groupeInterdit)
{
    entiers.clear();
    std::unordered_set<qint32> vus;
    auto trop = []() { Uerr::SignalerErreur(16, QString(), QStringLiteral("(> 100 000 élts)")); };
    // The limit is checked at each number, so that one long range cannot exhaust the memory.
    auto produire = [&](qint32 v) {
        // The set of numbers seen is filled only when duplicates are refused; the first occurrence
        // keeps its place.
        if (!doublons && !vus.insert(v).second)
            return;
        entiers.push_back(v);
        // Exactly 100000 numbers pass and the next one is error 16. SAUF parts fill a list of
        // their own, with its own count.
        if (entiers.size() > MaxNumerosListe)
            trop();
    };
    auto erreurSequence = []() { Uerr::SignalerErreur(164); };

    QString reste = texte;
    qsizetype p = 0;
    while (p < reste.size()) {
        if (entiers.size() > MaxNumerosListe)
            trop();
        const QChar c = reste[p];
        if (c == u',') {
            // An empty item (an empty group's expansion, ",,") adds nothing.
            ++p;
            continue;
        }
        if (!EstChiffre(c)) {
            // Anything that does not start with a digit is taken as a group name up to the next
            // comma or the end of the text.
            qsizetype fin = reste.indexOf(u',', p);
            if (fin < 0)
                fin = reste.size();
            const QString nom = reste.mid(p, fin - p);
            TGroupe* g = TrouverGroupe(nom);
            if (!g)
                Uerr::SignalerErreur(76, nom);
            if (g == groupeInterdit)
                Uerr::SignalerErreur(71);
            // This check can change the named group: one of type -1 takes the type being read.
            if (typeGroupe >= 0 && !g->CheckCompat(typeGroupe))
                Uerr::SignalerErreur(84);
            const QString expansion =
                g->TypeGroupe == 0 ? UBaseDo::ListeNumerosTypeGroupe(typeGroupe) : g->ListeTexteExpansee();
            // The part already read is dropped and reading restarts at 0 on the expansion. The
            // comma after the name is kept, so the last number of the expansion does not run into
            // the next item.
            reste = expansion + reste.mid(fin);
            p = 0;
            continue;
        }
        qint32 a = 0;
        LireEntier(reste, p, false, a);
        if (p < reste.size() && reste[p] == u'A') {
            ++p;
            qint32 b = 0;
            if (!LireEntier(reste, p, false, b))
                erreurSequence();
            qint32 k = b < a ? -1 : 1;
            if (p < reste.size() && reste[p] == u'I') {
                ++p;
                if (!LireEntier(reste, p, true, k))
                    erreurSequence();
            }
            const qint64 ecart = qint64(b) - a;
            // The step must be non-zero, point towards b and land on it exactly, otherwise the
            // loop below would never meet its exit test. "1A10I3" has a gap of 9 and gives 1, 4,
            // 7, 10; "1A10I4" is refused because 9 is not a multiple of 4. Testing zero first
            // protects the remainder.
            if (k == 0 || ecart * k < 0 || ecart % k != 0)
                erreurSequence();
            // v is 64-bit, so stepping stays exact up to the ends of the 32-bit range.
            for (qint64 v = a;; v += k) {
                produire(qint32(v));
                if (v == b)
                    break;
            }
        } else {
            produire(a);
        }
        if (p < reste.size() && reste[p] == u',') {
            ++p;
        } else if (QStringView(reste).mid(p).startsWith(u"SAUF")) {
            ArrayOfInteger exclus;
            // The recursion takes the whole remaining text, commas included, and handles a further
            // SAUF itself: "1A5SAUF2A4SAUF3" excludes 2 and 4 and leaves 1, 3, 5.
            DevelopperListe(true, reste.mid(p + 4), typeGroupe, exclus, groupeInterdit);
            for (qint32 v : exclus)
                OterUneOccurrence(entiers, v);
            break;
        }
    }
}

} // namespace UO_Groupe

using namespace UO_Groupe;

// ---------------------------------------------------------------------------------------------
// TGroupe

TGroupe::TGroupe() : GrpLst(32, true, false) {}

// The group is not yet in any table when it is named; CreerGroupe adds it afterwards, so it is
// filed under its final name.
TGroupe* TGroupe::Create(const QString& nom, TTypeGroupe tdef)
{
    TGroupe* g = Creer<TGroupe>(65536);
    g->TypeGroupeDef = tdef;
    g->TypeGroupe = -1;
    g->SetNomObj(nom);
    return g;
}

TObjXQ* TGroupe::NouvelObjetNu() const
{
    return new TGroupe;
}

void TGroupe::SetNomObj(const QString& nom)
{
    // The name tables are sorted by name: a renamed group is put back at its new place.
    std::vector<TGroupes*> tables;
    // Each table gives the group up while its old name still matches its place, and only tables
    // that held it get it back. Groupes and GroupesCourants may be the same table, which must not
    // be noted twice.
    for (TGroupes* t : {Groupes, GroupesCourants})
        if (t && std::find(tables.begin(), tables.end(), t) == tables.end() && t->Supp(this))
            tables.push_back(t);
    TObjXQ::SetNomObj(nom);
    for (TGroupes* t : tables)
        t->Add(this);
}

void TGroupe::Ajouter(qint32 n)
{
    // A bare "-n" item is a removal: a negative number is added as the list "+-n".
    GrpTxt += (n < 0 ? QStringLiteral("\t+") : QStringLiteral("\t")) + QString::number(n);
    GrpLst.Clear();
}

void TGroupe::Enlever(qint32 n)
{
    // "-3" is later read as the removal of the list "3". The items stay in order, so a number
    // removed and then added again is present.
    GrpTxt += QStringLiteral("\t-") + QString::number(n);
    GrpLst.Clear();
}

void TGroupe::AjouterListe(const QString& texte)
{
    GrpTxt += QStringLiteral("\t+") + texte;
    GrpLst.Clear();
}

void TGroupe::EnleverListe(const QString& texte)
{
    GrpTxt += QStringLiteral("\t-") + texte;
    GrpLst.Clear();
}

QString TGroupe::ListeTexteBrute() const
{
    QString s = GrpTxt.startsWith(u'\t') ? GrpTxt.mid(1) : GrpTxt;
    return s.replace(u'\t', u',');
}

void TGroupe::AnalyserGroupe()
{
    // An empty result is not remembered as such: a group that expands to nothing is worked out
    // again at each call.
    if (GrpLst.Count() > 0)
        return;
    // A group reached again while it is being expanded names itself through other groups.
    if (FEnAnalyse)
        Uerr::SignalerErreur(71);
    FEnAnalyse = true;
    // Runs on every way out, errors included. If the expansion did not finish, the partial numbers
    // are cleared, or the next call would take them for the complete list.
    struct TGarde
    {
        TGroupe* g;
        bool fini = false;
        ~TGarde()
        {
            g->FEnAnalyse = false;
            if (!fini)
                g->GrpLst.Clear();
        }
    } garde{this};

    // Items apply in the order they were written: "+1A5" then "-3" leaves 1, 2, 4, 5. The form
    // "+-7" is tried first, because DevelopperListe would take "-7" for a group name.
    for (const QString& item : GrpTxt.split(u'\t', Qt::SkipEmptyParts)) {
        bool negatif = false;
        const qint32 n = item.startsWith(QStringLiteral("+-")) ? item.mid(1).toInt(&negatif) : 0;
        if (negatif) {
            GrpLst.Add(n);
        } else if (item.startsWith(u'+') || item.startsWith(u'-')) {
            ArrayOfInteger t;
            DevelopperListe(true, item.mid(1), TypeGroupe, t, this);
            for (qint32 v : t) {
                if (item.startsWith(u'+'))
                    GrpLst.Add(v);
                else
                    GrpLst.Supp(v);
            }
        } else {
            GrpLst.Add(item.toInt());
        }
    }
    garde.fini = true;
}

TGroupe* TGroupe::Dupliquer(qint32 increment)
{
    // With a zero increment only the text is copied, so nothing is expanded and no list error can
    // arise.
    if (increment != 0)
        AnalyserGroupe();
    const ArrayOfInteger nums = increment != 0 ? GrpLst.Table() : ArrayOfInteger();
    // A shifted number beyond the 32-bit range can name no object: refused before any copy.
    for (qint32 n : nums) {
        const qint64 decale = qint64(n) + increment;
        if (decale < std::numeric_limits<qint32>::min() || decale > std::numeric_limits<qint32>::max())
            Uerr::SignalerErreur(34, QString(), QString::number(decale));
    }
    TGroupe* g = CreerGroupe(QString(), TypeGroupeDef);
    g->TypeGroupe = TypeGroupe;
    g->AvecFiltre = AvecFiltre;
    g->ContientTout = ContientTout;
    g->GrpTxt = GrpTxt;
    // The copied text stays and the shifted numbers are added to it: a group holding "1A3",
    // duplicated with 10, expands to 1, 2, 3, 11, 12, 13.
    for (qint32 n : nums)
        g->Ajouter(qint32(qint64(n) + increment));
    return g;
}

qint32 TGroupe::NbElts()
{
    AnalyserGroupe();
    return GrpLst.Count();
}

QString TGroupe::NbEltsTxt()
{
    // A group of type 0 is answered without expanding its text.
    if (TypeGroupe == 0)
        return QStringLiteral("tout");
    return QString::number(NbElts());
}

QString TGroupe::ListeTexteCompacte()
{
    AnalyserGroupe();
    return UBaseDo::TexteListeEntiers(GrpLst.Table(), true);
}

// The form DevelopperListe puts in place of the group's name, so it must remain readable by that
// parser.
QString TGroupe::ListeTexteExpansee()
{
    AnalyserGroupe();
    return UBaseDo::TexteListeEntiers(GrpLst.Table(), false);
}

TArrayOXQ TGroupe::ObjetsDuGroupe()
{
    AnalyserGroupe();
    TArrayOXQ r;
    for (qint32 n : GrpLst.Table()) {
        TObjXQ* o = TrouverObjetDuType(TypeGroupe, n);
        if (!o)
            Uerr::SignalerErreur(160, QString(), QStringLiteral("objet ") + QString::number(n));
        r.push_back(o);
    }
    return r;
}

// Tests the type and may also set it. With bit 30 in tg one shared kind is enough: a mask of nodes
// and bars accepts a group of bars. Without it the types must be equal.
bool TGroupe::CheckCompat(TTypeGroupe tg)
{
    if (TypeGroupe == 0)
        return true;
    if (TypeGroupe == -1) {
        TypeGroupe = tg;
        return true;
    }
    if (tg & BitMasque)
        return (tg & TypeGroupe & ~BitMasque) != 0;
    return TypeGroupe == tg;
}

// ---------------------------------------------------------------------------------------------
// TListeSel

TListeSel::TListeSel(TTypeGroupe typeobj) : FLStypobj(typeobj) {}

// The numbers go straight into the member list, so a text that fails part way leaves those read
// before the error in place of the earlier list.
void TListeSel::Init(const QString& texte, TGroupe* groupeInterdit)
{
    FLSixALire = 0;
    DevelopperListe(true, texte, FLStypobj, FLSnums, groupeInterdit);
}

bool TListeSel::LireNumeroSuivant(qint32& numero, bool recommencer)
{
    if (recommencer) {
        FLSixALire = 0;
        return false;
    }
    // At the end numero is left unchanged, so the caller must test the result before using it.
    if (FLSixALire >= Taille())
        return false;
    numero = FLSnums[size_t(FLSixALire++)];
    return true;
}

QString TListeSel::ListeTexteBrute() const
{
    return ListeEntiersEnTexte(FLSnums, u',');
}

bool TListeSel::Contient(qint32 numero) const
{
    return std::find(FLSnums.begin(), FLSnums.end(), numero) != FLSnums.end();
}

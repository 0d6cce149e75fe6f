/*
 * Holds the load types and combination rules, read from and written to a tabulated text whose two
 * parts each end with a line "*". LoadFromString empties the set, lets Lire fill it, and only
 * after a complete reading informs the installed procedures and sets fichierOK. For an FR text the
 * second part is kept as raw text in rglfr and passed on; otherwise it becomes the objects of
 * regles. The free functions act on one shared object, created by Initialiser and freed by
 * Finaliser. In each rule RglDefaut is what the text stores, RglActive the working state that the
 * activation functions change.
 */
#include "model/UFichierReglesCombi.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCombinaisonsEC.h"
#include "study/Uerr.h"

#include <QStringList>

#include <memory>

using namespace KQZR::StringUtils;

namespace UFichierReglesCombi {

TFichierReglesCombi* FichierReglesCombi = nullptr;
std::vector<TRegle> ReglesPerso;
TRegle RegleQPDefaut;
std::function<void(const QString& texte)> ProcReglesFR;
std::function<void(bool modeFR)> ProcMethodeEditeur;

namespace {

// This table, the short names and the class letters below are indexed by the base type code, 0 to
// 12, which is also the number written in the text; the three must keep the same order.
const char* const NomsTypesBase[13] = {
    "permanente", "précontrainte", "exploitation", "neige",        "vent",        "température", "accidentel",
    "séisme",     "incendie",      "perm_libre_1", "perm_libre_2", "var_libre_1", "var_libre_2"};
const char* const NomsCourtsTypesBase[13] = {"perm.", "préc.", "expl.", "neige", "vent", "temp.", "accid",
                                             "sism.", "feu",   "perm1", "perm2", "var1", "var2"};
// One letter per base type: codes 0, 1, 9 and 10 give G, codes 2 to 5, 11 and 12 give Q, codes 6
// to 8 give A.
const char LettresClasses[] = "GGQQQQAAAGGQQ";
const char* const NomsTypesVerif[9] = {"EQU",          "combinée EQU/STR", "STR/GEO",
                                       "ACC générale", "ACC séisme",       "ACC incendie",
                                       "ELS caract.",  "ELS fréquente",    "ELS quasi-perm"};
const char* const NomsCoefsAV[5] = {"- néant -", "= 1", "= psi_0", "= psi_1", "= psi_2"};
const char* const NomsClassesDuree[5] = {"permanente (1)", "long terme (2)", "moyen terme (3)",
                                         "court terme (4)", "instantané (5)"};

QString Nom(const char* const* table, qint32 n, qint32 i)
{
    // A code outside the table gives an empty name rather than an error. The literals contain
    // accents, hence the UTF-8 conversion.
    return i >= 0 && i < n ? QString::fromUtf8(table[i]) : QString();
}

TRegle Regle(const QString& nom, TTypeVerif type, bool defaut, const QString& commentaire, QChar gamma,
             qint32 dom, qint32 ppale, qint32 autre)
{
    TRegle r;
    r.NomRegle = nom;
    r.RglDefaut = defaut;
    // A rule built here starts inactive even when it is a default one.
    r.RglActive = false;
    r.TypeVerif = type;
    r.Commentaire = commentaire;
    r.CodeCoefsGamma = gamma;
    r.IxCoefAVDom = dom;
    r.IxCoefAVAppale = ppale;
    r.IxCoefAVAautre = autre;
    return r;
}

} // namespace

void Initialiser()
{
    // An existing object is kept with its content; only the personal rules and the default rule
    // are rebuilt.
    if (!FichierReglesCombi)
        FichierReglesCombi = new TFichierReglesCombi;
    ReglesPerso.clear();
    // One rule per check type, so that the index in ReglesPerso equals the check type code.
    for (qint32 i = 0; i < 9; ++i)
        ReglesPerso.push_back(Regle(NomTypeVerif(i) + QStringLiteral(" (perso)"), TTypeVerif(i), true,
                                    QStringLiteral("règle personnalisée"), u'A', 0, 0, 0));
    // Coefficient code 4 is "= psi_2" in NomsCoefsAV, here for all three roles of a variable
    // action.
    RegleQPDefaut =
        Regle(QStringLiteral("règleQPdéfaut"), typeverifELSquasiperm, false, QString(), u'G', 4, 4, 4);
}

void Finaliser()
{
    // The destructor runs ClearAll, which calls UCombinaisonsEC and, for an FR set, ProcReglesFR;
    // both must still be usable at this point.
    delete FichierReglesCombi;
    FichierReglesCombi = nullptr;
    ReglesPerso.clear();
    RegleQPDefaut = TRegle();
}

void DesactiverReglesCombi()
{
    // The argument true switches the rules off, the default ones included.
    if (FichierReglesCombi)
        FichierReglesCombi->InitialiserReglesActives(true);
}

bool ActiverRegleCombi(const QString& nom)
{
    return FichierReglesCombi && FichierReglesCombi->ActiverRegle(nom);
}

bool RegleAccidentelle(const TRegle* regle)
{
    // Relies on the accidental check types having consecutive codes, 3 to 5 in the order of
    // NomsTypesVerif.
    return regle && regle->TypeVerif >= typeverifACCgen && regle->TypeVerif <= typeverifACCinc;
}

QString NomTypeBase(qint32 code)
{
    return Nom(NomsTypesBase, 13, code);
}

QString NomCourtTypeBase(qint32 code)
{
    return Nom(NomsCourtsTypesBase, 13, code);
}

QChar LettreClasseTypeBase(qint32 code)
{
    return code >= 0 && code < 13 ? QChar::fromLatin1(LettresClasses[code]) : QChar(u' ');
}

QString NomTypeVerif(qint32 code)
{
    return Nom(NomsTypesVerif, 9, code);
}

QString NomCoefAV(qint32 code)
{
    return Nom(NomsCoefsAV, 5, code);
}

QString NomClasseDuree(qint32 classe)
{
    // Classes count from 1 and the table from 0: class 1 reads entry 0, and class 0 becomes -1,
    // which gives an empty name.
    return Nom(NomsClassesDuree, 5, classe - 1);
}

} // namespace UFichierReglesCombi

using namespace UFichierReglesCombi;

namespace {

constexpr QLatin1String CRLF("\r\n");
constexpr QLatin1String EnTetePressePapiers("FichierReglesCombi data");

// Does not return: the exception leaves Lire and is turned into a message by LoadFromString.
[[noreturn]] void ErreurEC0(const QString& message)
{
    throw EErreurCalculCombi(QStringLiteral("données EC0 : ") + message);
}

// The first character of a field, a blank for an empty one.
QChar PremierCar(const QString& champ)
{
    return champ.isEmpty() ? QChar(u' ') : champ.at(0);
}

// Takes the next field off reste, so successive calls must follow the column order. Both limits
// are accepted values.
qint32 EntierBorne(QString& reste, qint32 mini, qint32 maxi, const QString& message)
{
    const qint32 v = LireTabEntier(reste, 0);
    if (v < mini || v > maxi)
        ErreurEC0(message);
    return v;
}

QString F2(double x)
{
    // The decimal separator is a point whatever the locale. Two decimals are kept, so 1.354 is
    // written 1.35 and the rest is lost on saving.
    return QString::asprintf("%.2f", x);
}

QString Guillemets(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

TFichierReglesCombi::~TFichierReglesCombi()
{
    ClearAll();
}

void TFichierReglesCombi::ClearCombis()
{
    if (UCombinaisonsEC::ReglesCombi)
        UCombinaisonsEC::ReglesCombi->ClearCombis();
    if (UCombinaisonsEC::ReglesCombi2)
        UCombinaisonsEC::ReglesCombi2->ClearCombis();
}

void TFichierReglesCombi::ClearAll()
{
    // The combinations are cleared while the load types and rules still exist; UCombinaisonsEC is
    // told of their release once they are gone.
    ClearCombis();
    for (TTypeCh* t : typesch)
        delete t;
    typesch.clear();
    for (TRegle* r : regles)
        delete r;
    regles.clear();
    UCombinaisonsEC::ReglesLiberees();
    // An empty text tells the FR procedure that its rules are gone. This must precede the reset of
    // reglesFR, which decides whether the call is made.
    if (reglesFR && ProcReglesFR)
        ProcReglesFR(QString());
    reglesFR = false;
    rglfr.clear();
    FNomFichSrc.clear();
    fichierOK = false;
}

void TFichierReglesCombi::LoadFromString(const QString& texte)
{
    ClearAll();
    try {
        Lire(texte);
    } catch (const EAbandonSilencieux&) {
        // A silent abandon empties the set like any failure but is passed on to the caller,
        // without a message.
        ClearAll();
        throw;
    } catch (const std::exception& e) {
        // A half-read set would feed the load types and the generation while marked not loaded.
        const QString message = dynamic_cast<const Exception*>(&e)
                                    ? static_cast<const Exception&>(e).Message()
                                    : QString::fromUtf8(e.what());
        ClearAll();
        KQZR::Utils::MessageSouris(message);
        return;
    }
    // Both procedures run after a complete reading, while fichierOK is still false; after a failed
    // one neither receives the new content.
    if (reglesFR && ProcReglesFR)
        ProcReglesFR(rglfr);
    if (ProcMethodeEditeur)
        ProcMethodeEditeur(reglesFR);
    fichierOK = true;
}

void TFichierReglesCombi::Lire(const QString& texte)
{
    QString reste = texte;
    // 0 awaits the version line, 1 reads load types, 2 reads rules; a line "*" moves on to the
    // next state.
    int etat = 0;
    while (!reste.isEmpty()) {
        const QString ligne = Rogner(StrExtraireLigne(reste));
        // Applies to the FR rules too, so rglfr receives neither blank lines nor comments.
        if (ligne.isEmpty() || ligne.startsWith(u';'))
            continue;
        if (ligne == QLatin1String("*")) {
            // The second separator ends the reading; any text after it is ignored.
            if (etat == 2)
                return;
            ++etat;
            continue;
        }
        QString r = ligne;
        if (etat == 0) {
            // Skips the 8 characters of "version:", so that "version:2", TAB, "FR" leaves the
            // number as first field.
            r = r.mid(8);
            if (LireTabEntier(r, 0) > 2)
                ErreurEC0(QStringLiteral("n° version incorrect"));
            // Any other word than FR, in capitals or not, selects the tabulated rules.
            reglesFR = Rogner(LireTab(r)).toUpper() == QLatin1String("FR");
            FNomFichSrc = Rogner(LireTab(r));
            etat = 1;
        } else if (etat == 1) {
            // Held by a unique_ptr until the line is fully read, because a wrong field throws;
            // release then hands the object to typesch.
            auto t = std::make_unique<TTypeCh>();
            if (reglesFR) {
                const QString repere = Rogner(LireTab(r));
                // Exactly one capital letter is accepted, since the codes below are computed from
                // it.
                if (repere.size() != 1 || repere.at(0) < u'A' || repere.at(0) > u'Z')
                    ErreurEC0(QStringLiteral(
                        "le repère de type pour règlement FR doit être une lettre entre A et Z"));
                t->repere_type = repere;
                t->Commentaire = Rogner(LireTab(r)).left(64);
                // The letter gives a rank and then one bit: A is 1 and code 1, C is 3 and code 4,
                // Z is 26 and code 33554432, which still fits a qint32.
                t->IxType1 = repere.at(0).unicode() - u'A' + 1;
                t->CodeType = qint32(1u << (t->IxType1 - 1));
            } else {
                // Cut to 8 characters, as IndexTyCh cuts the name it looks for; a longer one would
                // never be found.
                t->repere_type = Rogner(LireTab(r)).left(8);
                if (t->repere_type.isEmpty())
                    ErreurEC0(QStringLiteral("un repère de type de charge est absent"));
                t->type_base0 = quint8(
                    EntierBorne(r, 0, 12, QStringLiteral("type de base incorrect : ") + t->repere_type));
                t->nom_type = Rogner(LireTab(r)).left(32);
                for (double& p : t->psi)
                    p = LireTabReel(r);
                t->classe_duree1 =
                    EntierBorne(r, 1, 5, QStringLiteral("classe durée incorrecte : ") + t->repere_type);
                // The comment follows the last triple, so unused triples must still have their
                // fields in the line, or the comment would be read as a code.
                for (TGammasRegle& g : t->GammasRegles) {
                    g.codeGR = PremierCar(LireTab(r));
                    g.GaMinMax.x = LireTabReel(r);
                    g.GaMinMax.y = LireTabReel(r);
                }
                t->Commentaire = Rogner(LireTab(r)).left(64);
            }
            typesch.push_back(t.release());
        } else if (reglesFR) {
            rglfr += ligne + CRLF;
        } else {
            auto g = std::make_unique<TRegle>();
            g->NomRegle = Rogner(LireTab(r)).left(32);
            g->RglDefaut = Rogner(LireTab(r)).toUpper() == QLatin1String("T");
            // After loading, the active rules are the default ones.
            g->RglActive = g->RglDefaut;
            g->TypeVerif = TTypeVerif(
                EntierBorne(r, 0, 9, QStringLiteral("type de vérification incorrect : ") + g->NomRegle));
            g->CodeCoefsGamma = PremierCar(LireTab(r));
            const QString msgCoef = QStringLiteral("code de coefficient incorrect : ") + g->NomRegle;
            g->IxCoefAVDom = EntierBorne(r, 0, 4, msgCoef);
            g->IxCoefAVAppale = EntierBorne(r, 0, 4, msgCoef);
            g->IxCoefAVAautre = EntierBorne(r, 0, 4, msgCoef);
            g->Commentaire = Rogner(LireTab(r)).left(64);
            regles.push_back(g.release());
        }
    }
    // Reached only when the text ends before its second "*", which is also the case of an empty
    // text.
    ErreurEC0(QStringLiteral("séparateur * manquant"));
}

QString TFichierReglesCombi::SaveToString() const
{
    try {
        // A set without types or rules still yields its version and help lines, so an empty result
        // means that the writing failed.
        return Ecrire();
    } catch (const std::exception&) {
        return QString();
    }
}

QString TFichierReglesCombi::Ecrire() const
{
    QString s;
    const auto ligne = [&s](const QString& l) { s += l + CRLF; };
    // The counterpart of the first line read by Lire: the number right after the 8 characters of
    // the prefix, then FR or EC, then the source file name.
    ligne(QStringLiteral("version:2\t") + (reglesFR ? QStringLiteral("FR") : QStringLiteral("EC")) +
          QLatin1Char('\t') + FNomFichSrc);
    // Help and title lines begin with a semicolon so that Lire skips them.
    ligne(QStringLiteral(";données au format texte&tabs, les lignes commençant par ") +
          Guillemets(QStringLiteral(";")) +
          QStringLiteral(" sont des commentaires, lignes blanches ignorées"));
    ligne(QStringLiteral(";pour éditer les zones tabulées, collez les dans un tableur"));
    if (reglesFR) {
        ligne(QStringLiteral(";repere (1 car.)\tcomm."));
    } else {
        ligne(QStringLiteral(
            ";type de base :: 0:G, 1:P, 2:Q, 3:Snow, 4:Wind, 5:Temp, 6:Acc, 7:Earthq, 8:Incen, "
            "9:perm_libre_1, 10:perm_libre_2, 11:var_libre_1, 12:var_libre_2"));
        ligne(QStringLiteral(";psi0, psi1, psi2 : les coefs psi applicables à ce type de charge"));
        ligne(QStringLiteral(
            ";classe durée :: 1:permanente, 2:long terme, 3:moyen terme, 4:court terme, 5:instantané"));
        ligne(QStringLiteral(
            ";code Gmin Gmax :: définit différentes valeurs de Gammas min et max, associées à un code "
            "lettre A..Z ; ce code lettre est référencé dans les règles de combinaison, ce qui "
            "permet de faire varier le gamma à la fois sur les règles et sur les charges"));
        QString titres = QStringLiteral(";repere\ttype\tnom\tpsi0\tpsi1\tpsi2\tcl_duree\t");
        // Every %1 is replaced by the same number, giving code1, Gmin1, Gmax1 for the first triple
        // and so on up to 8.
        for (int i = 1; i <= 8; ++i)
            titres += QStringLiteral("code%1\tGmin%1\tGmax%1\t").arg(i);
        ligne(titres + QStringLiteral("comm."));
    }
    for (const TTypeCh* t : typesch) {
        if (reglesFR) {
            ligne(t->repere_type + QLatin1Char('\t') + t->Commentaire);
            continue;
        }
        // The fields must keep the order in which Lire takes them, as nothing in the line names
        // them.
        QString l = t->repere_type + QLatin1Char('\t') + QString::number(t->type_base0) + QLatin1Char('\t') +
                    t->nom_type + QLatin1Char('\t') + F2(t->psi[0]) + QLatin1Char('\t') + F2(t->psi[1]) +
                    QLatin1Char('\t') + F2(t->psi[2]) + QLatin1Char('\t') +
                    QString::number(t->classe_duree1) + QLatin1Char('\t');
        // Unused triples are written as well, with their blank code, to keep the comment in its
        // column.
        for (const TGammasRegle& g : t->GammasRegles)
            l += QString(g.codeGR) + QLatin1Char('\t') + F2(g.GaMinMax.x) + QLatin1Char('\t') +
                 F2(g.GaMinMax.y) + QLatin1Char('\t');
        ligne(l + t->Commentaire);
    }
    const QString finEtoile =
        QStringLiteral(";fin par une ligne contenant ") + Guillemets(QStringLiteral("*"));
    ligne(finEtoile);
    ligne(QStringLiteral("*"));
    if (reglesFR) {
        // Trimmed because each stored line already ends with CR LF and the helper adds another.
        ligne(Rogner(rglfr));
    } else {
        ligne(QStringLiteral(
            ";type_vérif :: 0:EQU, 1:combinée EQU/STR, 2:STR/GEO, 3:ACC générale, 4:ACC séisme, "
            "5:ACC incendie, 6:ELS caract., 7:ELS fréquente, 8:ELS quasi-perm"));
        ligne(QStringLiteral(
            ";codes G :: le code de référence pour les coefficients Gamma, tel que défini dans les "
            "types de charges"));
        ligne(QStringLiteral(
            ";AVdom,AVAppale,AVAaccomp :: 0:- néant -  ,  1:= 1  ,  2:= psi_0  ,  3:= psi_1  ,  "
            "4:= psi_2"));
        ligne(QStringLiteral(";nom_rgl\tactive\ttypeVerif\tcodesG\tAVDom\tAVAPr\tAVAAc\tComm."));
        // The second column is RglDefaut, not RglActive: rules switched on or off during the
        // session are not saved as such.
        for (const TRegle* r : regles)
            ligne(r->NomRegle + QLatin1Char('\t') +
                  (r->RglDefaut ? QStringLiteral("T") : QStringLiteral("F")) + QLatin1Char('\t') +
                  QString::number(r->TypeVerif) + QLatin1Char('\t') + QString(r->CodeCoefsGamma) +
                  QLatin1Char('\t') + QString::number(r->IxCoefAVDom) + QLatin1Char('\t') +
                  QString::number(r->IxCoefAVAppale) + QLatin1Char('\t') +
                  QString::number(r->IxCoefAVAautre) + QLatin1Char('\t') + r->Commentaire);
    }
    ligne(finEtoile);
    // Without this second separator Lire would reject the text.
    ligne(QStringLiteral("*"));
    return s;
}

QString TFichierReglesCombi::SaveToClipboardString() const
{
    return QString(EnTetePressePapiers) + CRLF + SaveToString();
}

bool TFichierReglesCombi::LoadFromClipboardString(const QString& texte)
{
    QString reste = texte;
    // The first line must equal the heading exactly; if it does not, the current set is left
    // untouched.
    if (StrExtraireLigne(reste) != EnTetePressePapiers)
        return false;
    LoadFromString(reste);
    // True only says that the heading was recognised; whether the content could be read is shown
    // by fichierOK.
    return true;
}

qint32 TFichierReglesCombi::IndexTyCh(const QString& repere) const
{
    const QString r = repere.left(8);
    // The comparison is case sensitive, and of two types with the same mark the first in file
    // order is found.
    for (size_t i = 0; i < typesch.size(); ++i)
        if (typesch[i]->repere_type == r)
            return qint32(i);
    return -1;
}

TTypeCh* TFichierReglesCombi::Rep2TyCh(const QString& repere) const
{
    const qint32 i = IndexTyCh(repere);
    return i < 0 ? nullptr : typesch[size_t(i)];
}

TRegle* TFichierReglesCombi::TrouverRegle(TTypeVerif typeverif) const
{
    // Several rules may have the same check type; the first in file order is returned.
    for (TRegle* r : regles)
        if (r->TypeVerif == typeverif)
            return r;
    return nullptr;
}

TRegle* TFichierReglesCombi::TrouverRegleParNom(const QString& nom) const
{
    for (TRegle* r : regles)
        if (r->NomRegle.compare(nom, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

void TFichierReglesCombi::InitialiserReglesActives(bool reset)
{
    // With reset the rules all go off; without it each returns to its default state, which
    // discards earlier activations.
    for (TRegle* r : regles)
        r->RglActive = reset ? false : r->RglDefaut;
}

bool TFichierReglesCombi::ActiverRegle(const QString& nom)
{
    // Adds the rule to those already active. To keep only a chosen list, DesactiverReglesCombi
    // must be called first, then this for each name.
    const QString n = nom.toUpper();
    for (TRegle* r : regles)
        if (r->NomRegle.toUpper() == n) {
            r->RglActive = true;
            return true;
        }
    return false;
}

QString TFichierReglesCombi::RecenserNomsTypesCas() const
{
    if (!fichierOK)
        return QString();
    QStringList lignes;
    for (const TTypeCh* t : typesch) {
        QString l = t->repere_type;
        // Lire sets no nom_type for FR types, so these are listed by their letter alone, without
        // the comment.
        if (!t->nom_type.isEmpty())
            l += QStringLiteral(" : ") + t->nom_type + QStringLiteral(" (") + t->Commentaire +
                 QLatin1Char(')');
        lignes.append(l);
    }
    return lignes.join(CRLF);
}

QString TFichierReglesCombi::ListeTexteDesReglesActives() const
{
    // An FR set has its rules as raw text in rglfr and no object in regles to describe.
    if (reglesFR || !fichierOK)
        return QString();
    QString s;
    for (const TRegle* r : regles) {
        if (!r->RglActive)
            continue;
        s += QStringLiteral("Nom de la règle : ") + r->NomRegle + CRLF;
        s += QStringLiteral("Type de vérification : ") + NomTypeVerif(r->TypeVerif) + CRLF;
        s += QStringLiteral("Code des coefficients Gamma : ") + QString(r->CodeCoefsGamma) + CRLF;
        s += QStringLiteral("Coef. pour l'action variable dominante : ") + NomCoefAV(r->IxCoefAVDom) + CRLF;
        s += QStringLiteral("Coef. pour l'action variable d'accompagnement ppale : ") +
             NomCoefAV(r->IxCoefAVAppale) + CRLF;
        s += QStringLiteral("Coef. pour l'action variable d'accompagnement autre : ") +
             NomCoefAV(r->IxCoefAVAautre) + CRLF;
        s += QStringLiteral("Commentaire : ") + r->Commentaire + CRLF;
    }
    return s;
}

QString TFichierReglesCombi::ListeTexteDesTypesDeCharges() const
{
    if (reglesFR || !fichierOK)
        return QString();
    QString s;
    for (const TTypeCh* t : typesch) {
        s += QStringLiteral(" repère : ") + t->repere_type + QStringLiteral(",  nom : ") + t->nom_type +
             QStringLiteral(",  type de base : ") + NomCourtTypeBase(t->type_base0) +
             QStringLiteral(",  classe durée : ") + QString::number(t->classe_duree1) +
             QString::asprintf(",  psis0/1/2 = %.2f/%.2f/%.2f", t->psi[0], t->psi[1], t->psi[2]) + CRLF;
        s += QStringLiteral(" coefs.gamma (code gamma:valeur min.//valeur max.) : ") + CRLF;
        // A blank code marks an unused triple and is not shown; a used one reads for example "
        // A:1.00//1.35".
        for (const TGammasRegle& g : t->GammasRegles)
            if (g.codeGR != u' ')
                s += QStringLiteral(" %1:%2//%3").arg(QString(g.codeGR), F2(g.GaMinMax.x), F2(g.GaMinMax.y));
        s += QString(CRLF) + QStringLiteral(" commentaire : ") + t->Commentaire + CRLF;
    }
    return s +
           QStringLiteral("NB : les codes gamma sont référencés dans les règles de combinaison ci-après") +
           CRLF;
}

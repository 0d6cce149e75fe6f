/*
 * Loads, converts, searches and writes a library of materials grouped by regulation.
 * ChargerMateriaux empties the library and sends the text to Lire or, for the two old versions, to
 * Convertir; both create regulations as they meet them and pass each material to AjouterMat, which
 * refuses duplicates and gives the index. FM2Text goes the other way, writing the stored line
 * TxtMat of the materials under their regulation. Materials refer to regulations by plain pointer,
 * so the two arrays must be filled, emptied or handed over together.
 */
#include "model/UFichierMateriaux.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "model/UReglesCombiFR.h"

#include <QStringList>

#include <algorithm>

using namespace KQZR::StringUtils;

namespace {

constexpr QLatin1String CRLF("\r\n");
constexpr QLatin1String LigneVersion("TRAMVIKMAT V5.01");

// A rejected materials text; its message is shown and the library emptied.
class ETexteMateriauxRejete : public Exception
{
public:
    using Exception::Exception;
};

// The header written in front of a converted old library.
const char* const EnteteExplicatif[20] = {
    ";le fichier des matériaux est un fichier texte contenant un en-tête explicatif",
    ";à partir du début, toutes les lignes commençant par ; sont préservées",
    ";la 1ère ligne sans ; marque la fin de l'en-tête : c'est l'identificateur de version",
    ";Le fichier est constitué en sections, une section correspond à un règlement",
    ";La section est organisée comme une table, 1 matériau = 1 ligne, 1 colonne = 1 caractéristique",
    ";Le séparateur de colonnes est un groupe d'espaces ou tabulations (au minimum 1 esp. ou tab.)",
    ";chaque matériau peut avoir un commentaire, qui se trouve après le 1er ; rencontré sur la ligne",
    ";les lignes vides sont ignorées",
    ";Contenu d'une section :",
    ";Ligne 1 : >>>nom du règlement sans blanc (ex : CM66, EC3, ..) (\">>>\" marque le début de section)",
    ";Ligne 2 : J + les noms des joints acceptés, cad les noms des types d'assemblages compatibles avec le "
    "règlement, et donc avec le matériau",
    ";          (c'est le nom qui apparait dans le nom du fichier DLL : pproc_assemblage_NOM.dll) ; ex : J "
    "brides platines",
    ";Ligne 3 : noms explicite des colonnes",
    ";Ligne 4 : unité de la caractéristique",
    ";Ligne 5 : symbole de la caractéristique",
    ";les lignes 3 à 5 sont là pour info à l'édition du fichier texte ; les modifications du texte seront "
    "préservées pour mémoire, mais ne sont pas exploitées pour le calcul",
    ";par conséquent, il est inutile de les modifier, par exemple pour changer les unités",
    ";Lignes suivantes : les matériaux du règlement",
    ";après la ligne 2, toute ligne commençant par ; est considérée comme un commentaire pour le règlement",
    "; à l'écriture, toutes ces lignes seront rapatriées après la ligne 2, quelle que soit leur position"};

// The line without its leading blanks and control characters.
QString SansDebutBlanc(const QString& ligne)
{
    // Code 0x20 is the blank and the codes below it are control characters, tab included; a line
    // of nothing else becomes empty and Lire skips it.
    qsizetype i = 0;
    while (i < ligne.size() && ligne.at(i).unicode() <= 0x20)
        ++i;
    return ligne.mid(i);
}

} // namespace

TFichierMateriaux::TFichierMateriaux(bool duModele) : DuModele(duModele) {}

TFichierMateriaux::~TFichierMateriaux()
{
    Clear();
}

QString TFichierMateriaux::TexteSource() const
{
    return DuModele ? FM2Text() : FTexteSource;
}

void TFichierMateriaux::Clear()
{
    // The materials go before the regulations they point to.
    for (TMateriau* m : Matx)
        delete m;
    Matx.clear();
    for (TReglementMateriau* r : RgltsCal)
        delete r;
    RgltsCal.clear();
    Entete.clear();
    PathF.clear();
    FTexteSource.clear();
    // Indices start again from 0, so an index noted before this call no longer designates the same
    // material.
    ixlibre0 = 0;
}

void TFichierMateriaux::ChargerMateriaux(const QString& texte)
{
    // Clear also empties PathF, so the caller has to set the path after loading and not before.
    Clear();
    version1 = false;
    // The old versions are recognised only at the very first character; a text that opens with
    // anything else, even a comment line, is read as the current format.
    if (texte.startsWith(QLatin1String("TRAMVIKMAT V1.01")) ||
        texte.startsWith(QLatin1String("TRAMVIKMAT V1.00"))) {
        Convertir(texte);
        return;
    }
    FTexteSource = texte;
    try {
        // Only a rejected text is turned into a message here; any other exception goes on to the
        // caller.
        Lire(texte);
    } catch (const ETexteMateriauxRejete& e) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte = e.Message();
        m.Genre = KQZR::Utils::TGenreMessage::Erreur;
        KQZR::Utils::AfficherMessage(m);
        Clear();
    }
}

void TFichierMateriaux::Lire(const QString& texte)
{
    QString reste = texte;
    bool dansEntete = true;
    TReglementMateriau* courant = nullptr;
    // Counts the useful lines since the last ">>>" line: 0 is the joints line, 1 to 3 are the
    // column headings, 4 and beyond are materials. Blank and comment lines do not advance it.
    qint32 compteur = 0;
    while (!reste.isEmpty()) {
        const QString ligne = SansDebutBlanc(StrExtraireLigne(reste));
        if (ligne.isEmpty())
            continue;
        if (dansEntete) {
            if (ligne.startsWith(u';')) {
                Entete += ligne + CRLF;
                continue;
            }
            // The comparison is exact up to the end of the line: another version, or even a
            // trailing blank, rejects the text.
            if (ligne != LigneVersion)
                throw ETexteMateriauxRejete(ligne + QStringLiteral(" : erreur version de fichier"));
            dansEntete = false;
            continue;
        }
        if (ligne.startsWith(QLatin1String(">>>"))) {
            const QString nom = ligne.mid(3).toUpper();
            // The search cuts the name to 8 characters, so two names that agree on their first 8
            // count as the same regulation. "_" is exempt and may open several sections; searches
            // by name then give the first.
            if (nom != QLatin1String("_") && NomRgl2Rgl(nom))
                throw ETexteMateriauxRejete(nom + QStringLiteral(" : règlement déjà enregistré"));
            courant = CreerReglement(nom);
            compteur = 0;
            continue;
        }
        if (!courant)
            throw ETexteMateriauxRejete(ligne + QStringLiteral(" : manque nom règlement"));
        if (ligne.startsWith(u';')) {
            // Comment lines are gathered wherever they stand in the section, without their
            // semicolon, and so lose their place among the materials.
            courant->CommentairesRegl += ligne.mid(1) + CRLF;
            continue;
        }
        if (compteur == 0) {
            // The first character, the J of the line, is dropped and the list set between blanks:
            // "J brides platines" gives " brides platines ", so that the first and last names are
            // bounded like the others.
            courant->JointsAcceptes = QLatin1Char(' ') + Rogner(ligne.mid(1, 255)) + QLatin1Char(' ');
        } else if (compteur <= 3) {
            courant->FixerEnteteMat(compteur, ligne);
        } else {
            // The name is compared once the line is normalised (capitals, separators), so that a
            // duplicate is refused whatever its spelling rather than dropped.
            TMateriau* m = CreerMateriauSous(courant, ligne);
            if (!AjouterMat(m)) {
                // A refused material was not taken over by the library and still has to be freed
                // here.
                delete m;
                throw ETexteMateriauxRejete(ligne + QStringLiteral(" : matériau déjà enregistré"));
            }
        }
        ++compteur;
    }
}

void TFichierMateriaux::Convertir(const QString& texte)
{
    version1 = true;
    QString reste = texte;
    QString premiere = StrExtraireLigne(reste);
    // Only what precedes the first semicolon of the line is the version; a comment may follow it.
    const QString version = Rogner(StrExtraireC(premiere, u';'));
    // The first old version has no stresses.
    const bool avecContraintes = version != QLatin1String("TRAMVIKMAT V1.00");
    QString anciensCommentaires;
    while (!reste.isEmpty()) {
        QString ligne = StrExtraireLigne(reste);
        // A blank line ends the old list; whatever follows it is not converted.
        if (Rogner(ligne).isEmpty())
            break;
        if (ligne.startsWith(u';')) {
            anciensCommentaires += ligne + CRLF;
            continue;
        }
        QString vide;
        // Created without regulation or text, then filled field by field. Each reading takes one
        // column off the line, so the order of these statements is the column order of the old
        // format.
        TMateriauFR* m = TMateriau::Create<TMateriauFR>(nullptr, vide);
        m->NomMateriau = Rogner(LireTab(ligne)).left(16);
        // Dividing by 0.1 multiplies by ten: 21000 in the old text becomes 210000. The stresses
        // below are scaled the same way.
        m->ModuleE = LireTabReel(ligne) / 0.1;
        m->ModuleG = LireTabReel(ligne) / 0.1;
        m->MasseVol = LireTabReel(ligne);
        m->CoefDilTh = LireTabReel(ligne);
        // Reading eight stresses that a V1.00 line does not have would swallow the regulation name
        // and the comment that come next.
        if (avecContraintes) {
            for (int i = 0; i < 4; ++i)
                m->SigmaELS[size_t(i)] = LireTabReel(ligne) / 0.1;
            for (int i = 0; i < 4; ++i)
                m->SigmaELU[size_t(i)] = LireTabReel(ligne) / 0.1;
        }
        m->NomReglementObso = Rogner(LireTab(ligne)).toUpper();
        m->Commentaire = Rogner(LireTab(ligne));
        // Must follow the reading of the fields: FM2Text writes this text and not the fields, and
        // the CRC is computed from it.
        m->TxtMat = m->SaveToText();
        m->CRCmat = U_CRC::CRCChaine(m->TxtMat);
        m->CalculerNu();
        // Without a regulation the material is tested and filed under "_", which is created if
        // need be; its final regulation is set further down. A duplicate is skipped here, whereas
        // Lire rejects the whole text for it.
        if (!AjouterMat(m)) {
            delete m;
            continue;
        }
        QString nomRgl = m->NomReglementObso;
        // Materials converted here are of class TMateriauFR. Under a name such as EC3, the written
        // text would be read again by CreerMateriauSous with another class and other columns; "_"
        // leads back to TMateriauFR.
        if (nomRgl.isEmpty() || nomRgl.startsWith(QLatin1String("EC")))
            nomRgl = QStringLiteral("_");
        TReglementMateriau* r = NomRgl2Rgl(nomRgl);
        if (!r)
            r = CreerReglement(nomRgl);
        m->RegltMateriau = r;
        m->CodeReglement = r->codeReglementCalcul;
    }
    Entete.clear();
    for (const char* l : EnteteExplicatif)
        Entete += QString::fromUtf8(l) + CRLF;
    // The old comments still begin with a semicolon, so Lire accepts them as part of the header.
    Entete += Rogner(anciensCommentaires) + CRLF;
    // Comes last because FM2Text puts Entete in front and writes the materials under their final
    // regulations.
    FTexteSource = FM2Text();
}

QString TFichierMateriaux::FM2Text() const
{
    if (Matx.empty())
        return QString();
    QString s = LigneVersion + CRLF;
    for (const TReglementMateriau* r : RgltsCal) {
        if (DuModele) {
            // The problem keeps only the regulations of the active combination family.
            const quint8 mode = UReglesCombiFR::ModeReglementCombi;
            // Mode 0 leaves out type 1 and mode 1 leaves out type -1; a regulation of type 0 is
            // written in both.
            if ((mode == 0 && r->TypeReglt == 1) || (mode == 1 && r->TypeReglt == -1))
                continue;
        }
        s += r->SaveToStr();
        // Materials come out grouped by regulation, not in the order of Matx: A and C of a first
        // regulation with B of a second between them are written A, C, B. Reading that text again
        // gives C index 1 instead of 2, so indices do not survive the round trip.
        for (const TMateriau* m : Matx)
            if (m->RegltMateriau == r)
                s += m->TxtMat + CRLF;
    }
    return DuModele ? s : Entete + CRLF + s;
}

TReglementMateriau* TFichierMateriaux::NomRgl2Rgl(const QString& nom) const
{
    // The comparison is case sensitive; Lire and Convertir put the names in capitals beforehand.
    const QString n = nom.left(8);
    for (TReglementMateriau* r : RgltsCal)
        if (r->NomRegltCal == n)
            return r;
    return nullptr;
}

TMateriau* TFichierMateriaux::NomMat2Mat(const QString& nom, qint32 typeReglt) const
{
    const QString n = nom.left(16);
    for (TMateriau* m : Matx)
        if (m->NomMateriau == n && m->RegltMateriau && m->RegltMateriau->TypeReglt == typeReglt)
            return m;
    // The second search has type 0 and therefore cannot call itself again.
    return typeReglt != 0 ? NomMat2Mat(nom, 0) : nullptr;
}

TMateriau* TFichierMateriaux::IxMat2Mat(qint32 index) const
{
    // Searched by value, since removals make the position in Matx differ from the index.
    for (TMateriau* m : Matx)
        if (m->ixmat0 == index)
            return m;
    return nullptr;
}

QString TFichierMateriaux::ListeNomsRgls() const
{
    QStringList l;
    for (const TReglementMateriau* r : RgltsCal)
        l.append(r->NomRegltCal);
    return l.join(CRLF);
}

QString TFichierMateriaux::ListeNomsMatx(const TReglementMateriau* reglement) const
{
    QStringList l;
    for (const TMateriau* m : Matx)
        if (!reglement || m->RegltMateriau == reglement)
            l.append(m->NomMateriau);
    return l.join(CRLF);
}

QString TFichierMateriaux::TableMorak2() const
{
    QStringList l;
    // A material without regulation keeps its line, with nothing before the TAB.
    for (const TMateriau* m : Matx)
        l.append((m->RegltMateriau ? m->RegltMateriau->NomRegltCal : QString()) + QLatin1Char('\t') +
                 m->NomMateriau);
    return l.join(CRLF);
}

TReglementMateriau* TFichierMateriaux::CreerReglement(const QString& nom)
{
    auto* r = new TReglementMateriau(nom);
    RgltsCal.push_back(r);
    return r;
}

TMateriau* TFichierMateriaux::CreerMateriau(const QString& nomReglement, const QString& ligne) const
{
    TReglementMateriau* r = NomRgl2Rgl(nomReglement);
    return r ? CreerMateriauSous(r, ligne) : nullptr;
}

TMateriau* TFichierMateriaux::CreerMateriauSous(TReglementMateriau* reglement, const QString& ligne) const
{
    QString reste = ligne;
    QString donnees = Rogner(StrExtraireC(reste, u';'));
    const QString commentaire = Rogner(reste);
    // Any run of blanks and tabs separates two fields.
    donnees.replace(u' ', u'\t');
    // One pass only shortens a run, hence the loop: five tabs become three, then two, then one. A
    // field therefore cannot be left empty in the middle of a line, nor can a name contain a
    // blank.
    while (donnees.contains(QLatin1String("\t\t")))
        donnees.replace(QLatin1String("\t\t"), QLatin1String("\t"));
    QString normalisee = commentaire.isEmpty() ? donnees : donnees + QLatin1Char(';') + commentaire;
    const QString& nom = reglement->NomRegltCal;
    // The regulation's exact name chooses the class that reads the columns; any name not listed,
    // "_" included, is read as TMateriauFR.
    if (nom == QLatin1String("EC2"))
        return TMateriau::Create<TMateriauEC2>(reglement, normalisee);
    if (nom == QLatin1String("EC3"))
        return TMateriau::Create<TMateriauEC3>(reglement, normalisee);
    if (nom == QLatin1String("EC5"))
        return TMateriau::Create<TMateriauEC5>(reglement, normalisee);
    if (nom == QLatin1String("EC6"))
        return TMateriau::Create<TMateriauEC6>(reglement, normalisee);
    if (nom == QLatin1String("EC9"))
        return TMateriau::Create<TMateriauEC9>(reglement, normalisee);
    return TMateriau::Create<TMateriauFR>(reglement, normalisee);
}

bool TFichierMateriaux::AjouterMat(TMateriau* materiau)
{
    if (!materiau)
        return false;
    if (!materiau->RegltMateriau) {
        TReglementMateriau* r = NomRgl2Rgl(QStringLiteral("_"));
        materiau->RegltMateriau = r ? r : CreerReglement(QStringLiteral("_"));
    }
    // NomMat2Mat falls back to type 0, so the test depends on order: a name present under type 0
    // is refused for type 1, but one present only under type 1 is accepted for type 0.
    if (NomMat2Mat(materiau->NomMateriau, materiau->RegltMateriau->TypeReglt))
        return false;
    // Indices only grow; the one of a removed material is not given again before Clear.
    materiau->ixmat0 = ixlibre0++;
    Matx.push_back(materiau);
    return true;
}

void TFichierMateriaux::SupprimerMat(TMateriau* materiau)
{
    const auto it = std::find(Matx.begin(), Matx.end(), materiau);
    if (it == Matx.end())
        return;
    // Taken out of the array before being freed; the caller's pointer is invalid afterwards.
    Matx.erase(it);
    delete materiau;
}

void TFichierMateriaux::SupprimerTout()
{
    // Clear will no longer free these objects. The header, path, source text and next index stay
    // as they were.
    Matx.clear();
    RgltsCal.clear();
}

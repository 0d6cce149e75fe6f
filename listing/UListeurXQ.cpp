/*
 * Collects the styled lines of a listing and renders them together as HTML, aligned text or raw
 * clipboard text. A listing runs from Init through AjouterLigne, usually by way of the Lst
 * functions and Courant, to Afficher, which outputs and clears. HTML goes through the single table
 * object of UTblHtml, shared by both writers, so one rendering must end before another begins.
 * Initialiser must run before a Lst function is used.
 */
#include "listing/UListeurXQ.h"

#include "listing/MvoListG.h"
#include "listing/UColonnesListages.h"
#include "listing/UTblHtml.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"

// ===========================================================================
// TListeur

TListeur::~TListeur()
{
    // Any failure of the design-error report must not escape a destructor.
    try {
        // Init reads layout 0 here, so the column layouts must still exist when a writer is
        // destroyed.
        Init(0, 95);
    } catch (...) {
    }
}

void TListeur::Init(qint32 DataType, qint32 StyleTable25_50_75_95)
{
    if (DataType < 0 || DataType >= UColonnesListages::NbColonnages) {
        KQZR::Utils::DialogueSouris(
            QStringLiteral("erreur conception : colonnage de listage inconnu (%1)").arg(DataType),
            KQZR::Utils::TGenreMessage::Erreur, KQZR::Utils::bmOK);
        DataType = 0;
    }
    // A layout whose own style is 50 gives 50 even if the caller passes 95; with 0 the caller's 95
    // stands.
    const qint32 impose = UColonnesListages::Colonnage(DataType).StyleTableau;
    FStyleTable = impose != 0 ? impose : StyleTable25_50_75_95;
    FDataType = DataType;
    FColonnageLignes = DataType;
    Clear();
}

void TListeur::FixerColonnageLignes(qint32 layout)
{
    // Unlike Init, an unknown number is not reported: the lines return to the listing's own
    // layout.
    FColonnageLignes = (layout >= 0 && layout < UColonnesListages::NbColonnages) ? layout : FDataType;
}

void TListeur::AgrandirLignes()
{
    // The vector's size is the room available and FNbLignes the lines in use: with 64 slots full,
    // the 65th line brings the size to 128.
    FLignes.resize(FLignes.size() + 64);
}

void TListeur::AjouterLigne(qint32 style, const QString& ligneseptabs)
{
    if (FNbLignes >= qint32(FLignes.size()))
        AgrandirLignes();
    TLigneListage& l = FLignes[std::size_t(FNbLignes++)];
    l.StyleLig = style;
    l.TexteLigne = ligneseptabs;
    // The layout is stamped on the line now, so a later FixerColonnageLignes leaves the lines
    // already added as they are.
    l.Colonnage = FColonnageLignes;
}

void TListeur::Clear()
{
    // Only the lines go: the style, the layouts and the destination stay, so a layout set by
    // FixerColonnageLignes holds until it is set again or Init runs.
    FLignes.clear();
    FNbLignes = 0;
}

void TListeur::Afficher()
{
    try {
        // The text copy has to come first, because both outputs below clear the lines.
        if (UListeurXQ::ProcTexteAffiche)
            UListeurXQ::ProcTexteAffiche(TexteListage());
        if (UListeurXQ::SortiesTabulees)
            CopierTexte();
        else
            AfficherHTML();
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
}

void TListeur::AfficherHTML()
{
    // Without a destination nothing is written, and the lines are left for Afficher to clear.
    if (!FDestWB)
        return;
    if (TFluxHtml* flux = FDestWB->Flux()) {
        // A page written as it grows: the table goes straight to it; a stop half-way takes back
        // what this listing wrote.
        const qint64 debut = flux->Position();
        try {
            ProduireHTML(flux);
        } catch (...) {
            flux->Tronquer(debut);
            throw;
        }
        Clear();
        return;
    }
    const QString html = ContenuHTML();
    KQZR::HtmlUtils::AjouterHtmlNavigateur(FDestWB, html);
    KQZR::HtmlUtils::DefilerNavigateurFin(FDestWB);
    Clear();
}

void TListeur::CopierTexte()
{
    QString t;
    // Styles and layouts play no part here: each line goes out as it was added, with its TABs and
    // any markup.
    for (qint32 i = 0; i < FNbLignes; ++i)
        t += FLignes[std::size_t(i)].TexteLigne + QStringLiteral("\r\n");
    KQZR::HtmlUtils::CopierTextePressePapiers(t, true);
    Clear();
}

QString TListeur::AfficherTxt()
{
    const QString r = TexteListage();
    Clear();
    return r;
}

QString TListeur::TexteListage() const
{
    QString r;
    for (qint32 i = 0; i < FNbLignes; ++i) {
        const TLigneListage& l = FLignes[std::size_t(i)];
        QString t = KQZR::UtilsInterface::TexteRicheVersTexte(l.TexteLigne);
        // Only styles 4 (centred) and 5 (aligned by column) are laid out on the columns; rows of
        // other styles are not, even if they hold TABs.
        if (l.StyleLig == 4)
            t = UColonnesListages::AlignerColonnes(t, true, l.Colonnage);
        else if (l.StyleLig == 5)
            t = UColonnesListages::AlignerColonnes(t, false, l.Colonnage);
        r += t + QStringLiteral("\r\n");
    }
    return r;
}

QString TListeur::ContenuHTML() const
{
    return ProduireHTML(nullptr);
}

QString TListeur::ProduireHTML(TFluxHtml* flux) const
{
    THtmlTable& table = UTblHtml::TableHtml();
    table.FixerFlux(flux);
    // Detaches the stream on every way out, including a stop request raised in the loop; otherwise
    // the shared table would keep a pointer to it after this listing.
    struct TRemise
    {
        THtmlTable& t;
        ~TRemise() { t.FixerFlux(nullptr); }
    } remise{table};
    // The first line's layout is used rather than FDataType, since the layout may have been
    // changed before any line was added and the first table would then have no rows.
    qint32 layout = FNbLignes > 0 ? FLignes[0].Colonnage : FDataType;
    UTblHtml::DebutTableListage(FStyleTable, FNbLignes, layout);
    QString tables;
    for (qint32 i = 0; i < FNbLignes; ++i) {
        MvoListG::TestInterruption();
        const TLigneListage& l = FLignes[std::size_t(i)];
        if (l.Colonnage != layout) {
            // A table has one column group: a block of another layout starts the next table.
            tables += table.FinTable();
            layout = l.Colonnage;
            // The count passed is all the lines left, not just this run: with 3 lines of one
            // layout then 2 of another, the calls get 5, then 2.
            UTblHtml::DebutTableListage(FStyleTable, FNbLignes - i, layout);
        }
        // LigneListageHtml has no case for style 17, so it must become 10 here, once its markers
        // are removed.
        if (l.StyleLig == 17)
            UTblHtml::LigneListageHtml(KQZR::UtilsInterface::SupprimerCodesDollar(l.TexteLigne), 10, layout);
        else
            UTblHtml::LigneListageHtml(l.TexteLigne, l.StyleLig, layout);
    }
    QString fin = tables + UTblHtml::FinTableListage();
    if (!flux)
        return fin;
    flux->Ecrire(fin);
    return QString();
}

void TListeur::DefinirWB(TNavigateurHtml* WB, bool init, bool defaut)
{
    FDestWB = WB;
    // With defaut false the page is a temporary destination, and WBdefaut goes back to the earlier
    // one.
    if (defaut)
        FDestWBdefaut = WB;
    if (init)
        KQZR::HtmlUtils::InitNavigateurHtml(WB, UTblHtml::StylesHtml());
}

void TListeur::WBdefaut()
{
    FDestWB = FDestWBdefaut;
}

// ===========================================================================
// Module

namespace UListeurXQ {

TListeur* ListeurPrincipal = nullptr;
TListeur* ListeurInfo = nullptr;
TListeur* ListeurCourant = nullptr;
bool SortiesTabulees = false;
std::function<void(const QString& texte)> ProcTexteAffiche;

TListeur& Courant()
{
    if (!ListeurCourant)
        throw Exception(QStringLiteral("erreur conception : listeur non initialisé"));
    return *ListeurCourant;
}

void ActiverListeurInfo()
{
    if (!ListeurInfo)
        throw Exception(QStringLiteral("erreur conception : listeur non initialisé"));
    // The information writer stays current afterwards; the previous one is not remembered, so a
    // caller that needs it must save it.
    ListeurCourant = ListeurInfo;
    ListeurInfo->Clear();
}

void ChargerParamsListages()
{
    UColonnesListages::ChargerColonnage();
    UTblHtml::ChargerStylesHtml();
}

void LstTitre1(const QString& texte)
{
    Courant().AjouterLigne(1, texte);
}

void LstTitre2(const QString& texte)
{
    Courant().AjouterLigne(2, texte);
}

void LstUnites(const QString& texte)
{
    Courant().AjouterLigne(3, texte);
}

void LstTitresCol(const QString& texte)
{
    Courant().AjouterLigne(4, texte);
}

void LstCol(const QString& texte)
{
    Courant().AjouterLigne(5, texte);
}

void LstLig(const QString& texte)
{
    Courant().AjouterLigne(6, texte);
}

void LstLigGras(const QString& texte)
{
    Courant().AjouterLigne(7, texte);
}

void LstAuto(const QString& texte)
{
    Courant().AjouterLigne(10, texte);
}

void LstImage(const QString& legende, const QString& fichier)
{
    // LigneImage cuts at the first TAB, so the caption must not contain one.
    Courant().AjouterLigne(12, legende + QLatin1Char('\t') + fichier);
}

void LstBlanc()
{
    Courant().AjouterLigne(13, QString());
}

void LstColPlusTexte(const QString& texte)
{
    Courant().AjouterLigne(15, texte);
}

void LstColSpans(const QString& texte)
{
    Courant().AjouterLigne(16, texte);
}

void LstAutoSansMarques(const QString& texte)
{
    Courant().AjouterLigne(17, texte);
}

void LstLignes(const QString& texte)
{
    QString reste = texte;
    // Each pass takes one line off the front; an empty text adds no line at all.
    while (!reste.isEmpty())
        LstLig(KQZR::StringUtils::StrExtraireLigne(reste));
}

void LstLigVide()
{
    Courant().AjouterLigne(6, QString());
}

void Initialiser()
{
    // A second call keeps the existing writers and their lines, but resets the current writer, the
    // mode and the text hook.
    if (!ListeurPrincipal)
        ListeurPrincipal = new TListeur;
    if (!ListeurInfo)
        ListeurInfo = new TListeur;
    ListeurCourant = ListeurPrincipal;
    SortiesTabulees = false;
    ProcTexteAffiche = {};
}

void Liberer()
{
    ProcTexteAffiche = {};
    // Cleared before the deletes, so that a late Courant raises instead of returning a destroyed
    // writer.
    ListeurCourant = nullptr;
    delete ListeurInfo;
    ListeurInfo = nullptr;
    delete ListeurPrincipal;
    ListeurPrincipal = nullptr;
}

} // namespace UListeurXQ

/*
 * Builds HTML tables and pages and turns them into the bytes that a file, the clipboard or an MHT
 * archive needs. THtmlTable is driven in order: DebutTable, then for each row DebutLigne, the
 * cells and FinLigne, and at the end FinTable; rows gather in memory or go to a TFluxHtml as they
 * finish. The stream buffers single-byte text and writes it in large blocks. TNavigateurHtml holds
 * a page without a screen, and the routines at the end wait for a view, fill it, then save or copy
 * its page. Saved pages pass through HtmlVersAnsi, clipboard data through UTF-8.
 */
#include "foundation/KQZR.HtmlUtils.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QLatin1String CRLF("\r\n");

// Leading decimal digits of a text as a number, -1 when there are none.
qint32 ChiffresEnTete(const QString& s)
{
    // -1 and 0 must stay apart: GroupeColonnes gives a column without digits a default width,
    // while a written 0 ends its list. "12abc" gives 12.
    qint64 v = -1;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = (v < 0 ? 0 : v) * 10 + (c.unicode() - '0');
        if (v > 1000000)
            v = 1000000; // absurd widths stay finite
    }
    return qint32(v);
}

// The named character references that EchapperHtml writes, back to their characters.
QString DesechapperHtml(QString s)
{
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and decoding it first
    // would turn it into "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

} // namespace

// ===========================================================================
// THtmlTable

QString THtmlTable::GroupeColonnes(const QString& colswpctbl)
{
    const QStringList items = colswpctbl.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (items.isEmpty())
        return QString(); // the previous columns are kept
    Cols.clear();
    QString g = QStringLiteral("<COLGROUP>");
    // Each item is an optional letter and a width. "G20 30 D0 C5" gives a left column of 20% and a
    // centred one of 30%, then stops at the zero width, so C5 is dropped.
    for (const QString& item : items) {
        TColonneHtml c;
        QString reste = item;
        const qint32 code = KQZR::HtmlUtils::CodeAlignement(item.at(0));
        if (code != 0)
            reste = item.mid(1);
        c.Alignement = code != 0 ? code : 2;
        const qint32 l = ChiffresEnTete(reste);
        c.Largeur = l < 0 ? 10 : l;
        if (c.Largeur == 0)
            break;
        Cols.push_back(c);
        g += QStringLiteral("<COL width=\"%1%\" align=\"%2\">")
                 .arg(c.Largeur)
                 .arg(KQZR::HtmlUtils::MotAlignement(c.Alignement));
    }
    Fnbcols = qint32(Cols.size());
    return g + QStringLiteral("</COLGROUP>");
}

// Starts a table on an object that may already have served: the rows go, but FDebuts is kept, as
// its entries are matched on all that shapes a start tag, widths and alignment included. With a
// stream the opening is written at once.
void THtmlTable::Commencer(const QString& ouverture, const QString& colswpctbl, qint32 nlig)
{
    FLigLibre = 0;
    lignesHtml.clear();
    FLig.clear();
    EnTete = ouverture + CRLF + GroupeColonnes(colswpctbl);
    LignesFixees = nlig > 0;
    if (FFlux) {
        FFlux->Ecrire(EnTete);
        return;
    }
    if (LignesFixees)
        lignesHtml.reserve(std::size_t(nlig) + (colswpctbl.trimmed().isEmpty() ? 0 : 1));
}

void THtmlTable::DebutTable(qint32 pclrg, qint32 bordure, qint32 espcell, qint32 mrgcell,
                            const QString& colswpctbl)
{
    Commencer(QStringLiteral("<TABLE border=\"%1\" cellpadding=\"%2\" cellspacing=\"%3\" width=\"%4%\">")
                  .arg(bordure)
                  .arg(mrgcell)
                  .arg(espcell)
                  .arg(pclrg),
              colswpctbl, 0);
}

namespace {

// class="nomclasse" and a blank, then the parameters (as they are without a class).
void AjouterParamsAvecClasse(QString& r, const QString& nomclasse, const QString& params)
{
    if (!nomclasse.isEmpty()) {
        r += QLatin1String("class=\"");
        r += nomclasse;
        r += QLatin1String("\" ");
    }
    r += params;
}

QString ParamsAvecClasse(const QString& nomclasse, const QString& params)
{
    QString r;
    AjouterParamsAvecClasse(r, nomclasse, params);
    return r;
}

// Nothing but blanks and control characters (what Rogner removes).
bool Blanc(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

void AjouterAttributNombre(QString& r, QLatin1String nom, qint32 valeur, QLatin1String suffixe)
{
    // The digits written in place: a row has several of these, a listing hundreds of thousands.
    char chiffres[12];
    // Widened first, because the negative of -2147483648 does not fit in 32 bits. The sign and ten
    // digits take 11 of the 12 places.
    qint64 v = valeur;
    const bool negatif = v < 0;
    if (negatif)
        v = -v;
    int k = int(sizeof chiffres);
    // Digits come out from the last to the first, so the buffer is filled from its end; the test
    // follows the body so that 0 still writes one digit.
    do {
        chiffres[--k] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negatif)
        chiffres[--k] = '-';
    r += nom;
    r += QLatin1String("=\"");
    r += QLatin1String(chiffres + k, qsizetype(sizeof chiffres) - k);
    r += suffixe;
    r += QLatin1String("\" ");
}

} // namespace

void THtmlTable::DebutTable(const QString& nomclasse, const QString& params, const QString& colswpctbl,
                            qint32 nlig)
{
    Commencer(QStringLiteral("<TABLE ") + ParamsAvecClasse(nomclasse, params) + QLatin1Char('>'), colswpctbl,
              nlig);
}

namespace {

// Appends to a row: the cells of a listing are many and short, the row keeps its capacity.
template <std::size_t N> void Ajouter(std::u16string& r, const char16_t (&litteral)[N])
{
    r.append(litteral, N - 1);
}

void Ajouter(std::u16string& r, QStringView s)
{
    r.append(reinterpret_cast<const char16_t*>(s.data()), std::size_t(s.size()));
}

// The same text; the classes of a listing's cells are mostly the same literal each time.
bool MemeTexte(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

void THtmlTable::DebutLigne(const QString& nomclasse, const QString& params)
{
    FLig.clear();
    Ajouter(FLig, u"<TR ");
    if (!nomclasse.isEmpty()) {
        Ajouter(FLig, u"class=\"");
        Ajouter(FLig, nomclasse);
        Ajouter(FLig, u"\" ");
    }
    Ajouter(FLig, params);
    Ajouter(FLig, u">\r\n");
}

// Appends one cell to the current row. The start tag is looked up among those kept for column pos1
// and built on a miss; the text goes in unchanged, so markup in it stays markup. A pos1 outside 0
// to 256 works but is not cached.
void THtmlTable::Cellule(const QString& nomclasse, qint32 rowspan, qint32 colspan, qint32 GCD1, qint32 pos1,
                         const QString& params, QStringView texte, bool header)
{
    qint32 largeur = 0;
    if (pos1 >= 1 && colspan >= 1) {
        // A spanning cell gets the sum of its columns: with widths 20, 30 and 50, pos1 2 and
        // colspan 2 give 80. Columns past the last count for nothing, and the 64-bit counter keeps
        // pos1 + colspan from overflowing.
        for (qint64 k = pos1; k < qint64(pos1) + colspan && k <= qint64(Cols.size()); ++k)
            largeur += Cols[std::size_t(k - 1)].Largeur;
    }
    TDebutsColonne* colonne = nullptr;
    const TDebutCellule* trouve = nullptr;
    if (pos1 >= 0 && pos1 <= 256) {
        if (FDebuts.size() <= std::size_t(pos1))
            FDebuts.resize(std::size_t(pos1) + 1);
        colonne = &FDebuts[std::size_t(pos1)];
        for (const TDebutCellule& d : colonne->Debuts) {
            // The key must hold every input of the tag. A new attribute left out here would make
            // cells reuse a tag built for another value.
            if (d.Fait && d.Entete == header && d.Rowspan == rowspan && d.Colspan == colspan &&
                d.Largeur == largeur && d.Alignement == GCD1 && MemeTexte(d.Classe, nomclasse) &&
                MemeTexte(d.Params, params)) {
                trouve = &d;
                break;
            }
        }
    }
    if (trouve) {
        Ajouter(FLig, trouve->Debut);
    } else {
        QString debut = QStringLiteral("<");
        debut += header ? QLatin1String("TH") : QLatin1String("TD");
        debut += QLatin1Char(' ');
        if (!nomclasse.isEmpty()) {
            debut += QLatin1String("class=\"");
            debut += nomclasse;
            debut += QLatin1String("\" ");
        }
        if (rowspan > 1)
            AjouterAttributNombre(debut, QLatin1String("rowspan"), rowspan, QLatin1String(""));
        if (colspan > 1)
            AjouterAttributNombre(debut, QLatin1String("colspan"), colspan, QLatin1String(""));
        if (largeur > 0)
            AjouterAttributNombre(debut, QLatin1String("width"), largeur, QLatin1String("%"));
        const QString mot = KQZR::HtmlUtils::MotAlignement(GCD1);
        if (!mot.isEmpty()) {
            debut += QLatin1String("align=\"");
            debut += mot;
            debut += QLatin1String("\" ");
        }
        debut += params;
        debut += QLatin1Char('>');
        Ajouter(FLig, debut);
        if (colonne) {
            // The two slots are overwritten in turn, so a column whose rows alternate between two
            // classes finds both tags again, while a third style pushes out the older one.
            colonne->Debuts[colonne->Suivant] = {true, header,    rowspan, colspan, largeur,
                                                 GCD1, nomclasse, params,  debut};
            colonne->Suivant = 1 - colonne->Suivant;
        }
    }
    if (Blanc(texte))
        Ajouter(FLig, u"&nbsp;");
    else
        Ajouter(FLig, texte);
    if (header)
        Ajouter(FLig, u"</TH>\r\n");
    else
        Ajouter(FLig, u"</TD>\r\n");
}

// Writes n cells of a row from one TAB-separated text, taking alignment and width from the
// declared columns. Missing fields become blank cells and surplus ones are ignored: a, TAB, TAB, b
// with n = 4 gives a, blank, b, blank.
void THtmlTable::CellulesColonnes(const QString& nomclasse, QStringView champs, qint32 n, bool header)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(champs.data());
    const qsizetype taille = champs.size();
    qsizetype p = 0;
    for (qint32 i = 1; i <= n; ++i) {
        // The field up to the next TAB, and whether it holds anything but blanks.
        const qsizetype debut = p;
        bool plein = false;
        while (p < taille && c[p] != u'\t') {
            plein |= c[p] > 0x20;
            ++p;
        }
        const QStringView champ(c + debut, p - debut);
        // Steps over the TAB; at the end of the text p stays put, and the remaining cells find
        // empty fields.
        if (p < taille)
            ++p;
        const qint32 alignement = i <= qint32(Cols.size()) ? Cols[std::size_t(i - 1)].Alignement : 0;
        const qint32 largeur = i <= qint32(Cols.size()) ? Cols[std::size_t(i - 1)].Largeur : 0;
        const TDebutCellule* trouve = nullptr;
        if (std::size_t(i) < FDebuts.size() && i <= 256) {
            for (const TDebutCellule& d : FDebuts[std::size_t(i)].Debuts) {
                // This key must agree with the one in Cellule for a cell of span 1 without params.
                // A miss goes through Cellule, which keeps the tag, up to column 256, for the next
                // row.
                if (d.Fait && d.Entete == header && d.Rowspan == 1 && d.Colspan == 1 &&
                    d.Largeur == largeur && d.Alignement == alignement && d.Params.isEmpty() &&
                    MemeTexte(d.Classe, nomclasse)) {
                    trouve = &d;
                    break;
                }
            }
        }
        if (!trouve) {
            Cellule(nomclasse, 1, 1, alignement, i, QString(), champ, header);
            continue;
        }
        Ajouter(FLig, trouve->Debut);
        if (plein)
            Ajouter(FLig, champ);
        else
            Ajouter(FLig, u"&nbsp;");
        if (header)
            Ajouter(FLig, u"</TH>\r\n");
        else
            Ajouter(FLig, u"</TD>\r\n");
    }
}

void THtmlTable::FinLigne()
{
    Ajouter(FLig, u"</TR>\r\n\r\n");
    // The view points into FLig, so the row has to be written or copied before FLig is cleared.
    const QStringView ligne(FLig.data(), qsizetype(FLig.size()));
    if (FFlux)
        FFlux->Ecrire(ligne);
    else
        lignesHtml.push_back(ligne.toString());
    FLig.clear();
    ++FLigLibre;
}

// With a stream the rows have already left, so only the closing tag is written and the result is
// empty; a caller must not take that for an empty table. In memory the whole table is returned.
QString THtmlTable::FinTable() const
{
    if (FFlux) {
        FFlux->Ecrire(QStringLiteral("</TABLE>"));
        return QString();
    }
    qsizetype n = EnTete.size() + 8;
    for (qint32 i = 0; i < FLigLibre; ++i)
        n += lignesHtml[std::size_t(i)].size();
    QString r;
    r.reserve(n);
    r += EnTete;
    for (qint32 i = 0; i < FLigLibre; ++i)
        r += lignesHtml[std::size_t(i)];
    return r + QStringLiteral("</TABLE>");
}

// ===========================================================================
// TFluxHtml

namespace {
constexpr qsizetype TailleTamponFlux = 1 << 20;
} // namespace

TFluxHtml::TFluxHtml(QFileDevice& fichier) : FFichier(fichier)
{
    // The buffer is below TailleTamponFlux before an append, so the extra 4096 let a fragment of
    // that many bytes overshoot the limit without a reallocation.
    FTampon.reserve(TailleTamponFlux + 4096);
}

void TFluxHtml::Ecrire(QStringView html)
{
    // Most fragments are Latin-1 throughout, but for the 0x80 .. 0x9F block that Windows-1252
    // gives other characters: those go in as they are (sixteen at a time where the processor has
    // SSE2), written first and checked as they go; any other character sends the whole fragment
    // through the page's own conversion instead.
    const char16_t* c = reinterpret_cast<const char16_t*>(html.data());
    const qsizetype n = html.size();
    const qsizetype debut = FTampon.size();
    FTampon.resize(debut + n);
    char* d = FTampon.data() + debut;
    qsizetype k = 0;
    bool autre = false;
#ifdef __SSE2__
    const __m128i haut = _mm_set1_epi16(qint16(0xFF00));
    // The block 0x80 to 0x9F shares its upper eleven bits: 0x92 masked with 0xFFE0 gives 0x80 and
    // is flagged, 0xE9 gives 0xE0 and passes.
    const __m128i masqueBloc = _mm_set1_epi16(qint16(0xFFE0));
    const __m128i bloc = _mm_set1_epi16(0x80);
    __m128i mauvais = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k + 8));
        // Above 0xFF (a high byte), or in 0x80 .. 0x9F.
        mauvais = _mm_or_si128(mauvais, _mm_and_si128(_mm_or_si128(a, b), haut));
        mauvais = _mm_or_si128(mauvais, _mm_cmpeq_epi16(_mm_and_si128(a, masqueBloc), bloc));
        mauvais = _mm_or_si128(mauvais, _mm_cmpeq_epi16(_mm_and_si128(b, masqueBloc), bloc));
        // The packing is exact for 0 to 0xFF only. Other values are stored clamped, which does no
        // harm, since their high byte has set mauvais and the fragment is written again.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(a, b));
    }
    // Each zero byte of mauvais gives one set bit, so 0xFFFF means that nothing was flagged.
    autre = _mm_movemask_epi8(_mm_cmpeq_epi8(mauvais, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; k < n; ++k) {
        const char16_t u = c[k];
        autre |= (u >= 0x80) & ((u < 0xA0) | (u > 0xFF));
        d[k] = char(u);
    }
    if (autre) {
        // What was stored above is dropped before the conversion, whose result can have another
        // length: U+2192 becomes the seven bytes "&#8594;".
        FTampon.resize(debut);
        FTampon += KQZR::HtmlUtils::HtmlVersAnsi(html.toString());
    }
    if (FTampon.size() >= TailleTamponFlux)
        Vider();
}

void TFluxHtml::EcrireOctets(const QByteArray& octets)
{
    FTampon += octets;
    if (FTampon.size() >= TailleTamponFlux)
        Vider();
}

// Hands the buffer to the file. A short write throws before FEcrits moves, so FEcrits counts only
// complete writes. Bytes still in the buffer are not in the file until this has run.
void TFluxHtml::Vider()
{
    if (FTampon.isEmpty())
        return;
    if (FFichier.write(FTampon) != FTampon.size())
        throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(FFichier));
    FEcrits += FTampon.size();
    FTampon.resize(0); // the capacity stays
}

// Takes back what was written after position, which serves both as a byte count of this stream and
// as a file offset. With 1000 bytes in the file and 200 in the buffer, 1050 keeps 50 of the
// buffer, while 900 empties it and cuts the file to 900. A position past the end changes nothing.
void TFluxHtml::Tronquer(qint64 position)
{
    if (position >= FEcrits) {
        FTampon.truncate(qsizetype(std::min(position - FEcrits, qint64(FTampon.size()))));
        return;
    }
    FTampon.resize(0);
    if (!FFichier.resize(position) || !FFichier.seek(position))
        throw EErreurFichier(KQZR::StringUtils::MessageEcritureFichier(FFichier));
    FEcrits = position;
}

void TPageFlux::InsererFinCorps(const QString& html)
{
    FFlux.Ecrire(html);
}

// ===========================================================================
// TEventObject

qint32 TEventObject::Invoke(qint32 dispid) const
{
    if (dispid != 0)
        return E_NOTIMPL_;
    if (FOnEvent)
        FOnEvent();
    return S_OK_;
}

// ===========================================================================
// The headless page

void TNavigateurHtml::PageVide()
{
    FPage.clear();
    FInsere.clear();
}

void TNavigateurHtml::ChargerPage(const QString& page)
{
    FPage = page;
    FInsere.clear();
}

void TNavigateurHtml::InsererFinCorps(const QString& html)
{
    // Kept apart from FPage; HtmlDocument joins the two at each reading.
    FInsere += html;
}

QString TNavigateurHtml::HtmlDocument() const
{
    // As a browser's outer HTML: from the root element, the document type line left out.
    const qsizetype racine = FPage.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    QString r = racine > 0 ? FPage.mid(racine) : FPage;
    // The last closing tag is sought, so one quoted earlier in the page does not draw the
    // insertions to it; without any, they go at the end.
    const qsizetype p = r.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (p >= 0)
        r.insert(p, FInsere);
    else
        r += FInsere;
    return r;
}

// Everything before the body tag is cut first, so that a title or style in the head does not show
// up as text.
QString TNavigateurHtml::TexteDocument() const
{
    QString corps = HtmlDocument();
    const qsizetype b = corps.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (b >= 0)
        corps = corps.mid(b);
    const QRegularExpression balise(QStringLiteral("<[^>]*>"));
    corps.replace(balise, QString());
    // Decoding follows the removal of tags: "1 &lt; 2 &gt; 0" decoded first would lose "< 2 >" as
    // if it were one.
    return DesechapperHtml(corps).trimmed();
}

namespace KQZR::HtmlUtils {

const char* const AdresseMht = "listage@tramvik.invalid";

QString MotAlignement(qint32 code)
{
    switch (code) {
    case 1:
        return QStringLiteral("left");
    case 2:
        return QStringLiteral("center");
    case 3:
        return QStringLiteral("right");
    default:
        return QString();
    }
}

// Only the capitals G, C and D count. With 0 GroupeColonnes leaves the item whole, so that "30"
// keeps its first digit.
qint32 CodeAlignement(QChar lettre)
{
    switch (lettre.unicode()) {
    case 'G':
        return 1;
    case 'C':
        return 2;
    case 'D':
        return 3;
    default:
        return 0;
    }
}

QString DeclarationHtml(bool datee)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"") +
           (datee ? QStringLiteral("http://www.w3.org/TR/1999/REC-html401-19991224/loose.dtd")
                  : QStringLiteral("http://www.w3.org/TR/html4/loose.dtd")) +
           QStringLiteral("\">");
}

// ---------------------------------------------------------------------------
// Clipboard

QByteArray TexteHtmlPressePapiers(const QString& fragment, const QString& avant, const QString& apres)
{
    const QByteArray debut = "<!-- StartFragment-->";
    const QByteArray fin = "<!-- EndFragment-->";
    const QByteArray a = avant.toUtf8();
    const QByteArray f = fragment.toUtf8();
    const QByteArray p = apres.toUtf8();
    auto nombre = [](qint64 n) { return QByteArray::number(n).rightJustified(10, '0') + "\r\n"; };
    // The header has a fixed length: ten digits per number.
    const qint64 longueurEntete = QByteArray("Version:1.0\r\n").size() +
                                  QByteArray("StartHTML:EndHTML:StartFragment:EndFragment:StartSelection:"
                                             "EndSelection:")
                                      .size() +
                                  6 * 12;
    // Offsets count UTF-8 bytes, and the header takes 157 of them. With one blank before and after
    // and "é" as the fragment, the fragment starts at 157 + 1 + 21 = 179, ends at 179 + 2 = 181,
    // and the whole takes 181 + 19 + 1 = 201.
    const qint64 debutFragment = longueurEntete + a.size() + debut.size();
    const qint64 finFragment = debutFragment + f.size();
    const qint64 total = finFragment + fin.size() + p.size();
    QByteArray r = "Version:1.0\r\n";
    r += "StartHTML:" + nombre(longueurEntete);
    r += "EndHTML:" + nombre(total);
    r += "StartFragment:" + nombre(debutFragment);
    r += "EndFragment:" + nombre(finFragment);
    r += "StartSelection:" + nombre(debutFragment);
    r += "EndSelection:" + nombre(finFragment);
    r += a + debut + f + fin + p;
    return r;
}

void CopierHtmlPressePapiers(const QString& fragment, const QString& avant, const QString& apres, bool vider)
{
    KQZR::Utils::EcrirePressePapiers(KQZR::Utils::FormatPressePapiersHtml(),
                                     TexteHtmlPressePapiers(fragment, avant, apres), vider);
}

void CopierTextePressePapiers(const QString& texte, bool vider)
{
    KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), texte.toUtf8(), vider);
}

// ---------------------------------------------------------------------------
// MHT

namespace {

// The file behind a picture source of a page. A "file:" address is turned into its local path;
// the source as written is tried first, then in lower case as a case-blind file system would.
QString FichierImage(const QString& source)
{
    QString s = DesechapperHtml(source);
    if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = QUrl(s).toLocalFile();
        if (!local.isEmpty()) {
            s = local;
        } else {
            // An address that QUrl cannot turn into a path loses "file:" and its leading slashes
            // down to one: "///a/b.gif" becomes "/a/b.gif".
            s = s.mid(5);
            while (s.startsWith(QLatin1Char('/')) && s.size() > 1 && s.at(1) == QLatin1Char('/'))
                s.remove(0, 1);
        }
    }
    if (!QFileInfo::exists(s)) {
        QString minuscules = s;
        for (QChar& c : minuscules)
            c = KQZR::StringUtils::MinusculeAscii(c);
        // The lower-case name wins only if that file exists; otherwise the name as written is
        // returned, even with no file behind it.
        if (QFileInfo::exists(minuscules))
            return minuscules;
    }
    return s;
}

} // namespace

// Packs page bytes and their pictures into one multipart text. Each picture source found is
// replaced by "cid:" and a new identifier, and a part with the same identifier carries the picture
// in Base64.
QByteArray HtmlVersMht(const QByteArray& page)
{
    QByteArray p = page;
    // Brings the spellings of the image tag to one, so the next loop can use a plain search; the
    // length does not change, so k stays right.
    for (qsizetype k = p.indexOf('<'); k >= 0; k = p.indexOf('<', k + 1)) {
        if (k + 5 <= p.size() && qstrnicmp(p.constData() + k, "<img ", 5) == 0)
            p.replace(k, 5, "<IMG ");
    }
    QByteArray parties;
    for (qsizetype k = p.indexOf("<IMG "); k >= 0; k = p.indexOf("<IMG ", k + 1)) {
        // The source is the first quoted value after the tag name, so src has to be the first
        // quoted attribute. A missing quote ends the search and leaves the rest of the page as it
        // is.
        const qsizetype q1 = p.indexOf('"', k);
        if (q1 < 0)
            break;
        const qsizetype q2 = p.indexOf('"', q1 + 1);
        if (q2 < 0)
            break;
        const QByteArray source = p.mid(q1 + 1, q2 - q1 - 1);
        const QByteArray id = KQZR::Utils::NouveauGuidTexte().toLatin1();
        QByteArray image;
        KQZR::StringUtils::ChargerOctets(FichierImage(KQZR::StringUtils::AnsiVersTexte(source)),
                                         KQZR::StringUtils::ModeLecturePartagee, image);
        parties += "--separateurTramvik\r\n";
        parties += QByteArray("Content-Location: ") + AdresseMht + "\r\n";
        parties += "Content-ID: <" + id + ">\r\n";
        parties += "Content-Type: IMAGE/GIF\r\n";
        parties += "Content-Transfer-Encoding: BASE64\r\n";
        parties += "\r\n";
        parties += KQZR::StringUtils::EncoderBase64(image).toLatin1() + "\r\n\r\n";
        const QByteArray cid = "cid:" + id;
        p.replace(q1 + 1, q2 - q1 - 1, cid);
        k = q1 + 1 + cid.size();
    }
    QByteArray r = "From: Tramvik.exe\r\n"
                   "Subject: listage\r\n"
                   "Mime-Version: 1.0\r\n"
                   "Content-Type: multipart/related; boundary=\"separateurTramvik\"; type=\"text/html\"\r\n"
                   "\r\n"
                   "--separateurTramvik\r\n"
                   "Content-Type: text/html; charset=\"iso-8859-1\"\r\n"
                   "\r\n";
    r += p + "\r\n\r\n" + parties + "--separateurTramvik--\r\n";
    return r;
}

// A text that converts without loss is returned at once. Otherwise it is converted character by
// character, and those that do not fit become numeric references, which a browser shows as the
// same character.
QByteArray HtmlVersAnsi(const QString& html)
{
    bool perte = false;
    QByteArray r = KQZR::StringUtils::TexteVersAnsi(html, &perte);
    if (!perte)
        return r;
    r.clear();
    r.reserve(html.size() + 64);
    for (qsizetype k = 0; k < html.size(); ++k) {
        qsizetype n = 1;
        char32_t cp = html.at(k).unicode();
        // A surrogate pair is one character: U+1F600 must give "&#128512;", not two references to
        // its halves.
        if (html.at(k).isHighSurrogate() && k + 1 < html.size() && html.at(k + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(html.at(k), html.at(k + 1));
            n = 2;
        }
        const QString c = html.mid(k, n);
        bool p = false;
        const QByteArray b = KQZR::StringUtils::TexteVersAnsi(c, &p);
        if (p)
            r += "&#" + QByteArray::number(quint32(cp)) + ';';
        else
            r += b;
        k += n - 1;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Page routines

bool AttendreNavigateurPret(TNavigateurHtml* nav)
{
    if (!nav)
        return false;
    // Bounded: a view that never gets ready must not hang the program.
    for (int k = 0; k < 100 && !nav->Pret(); ++k)
        KQZR::Utils::Patienter(50);
    return nav->Pret();
}

bool NavigateurPret(TNavigateurHtml* nav)
{
    return AttendreNavigateurPret(nav) && nav->ADocument();
}

void AttendreNavigateurLibre(TNavigateurHtml* nav)
{
    if (!nav)
        return;
    // Gives up after ten pauses without telling the caller, so the view may still be busy on
    // return.
    for (int k = 0; k < 10; ++k) {
        if (!nav->Occupe())
            return;
        KQZR::Utils::Patienter(500);
    }
}

// Starts an empty page with tete in its head. Tete and Corps are set before the view is asked for
// anything, so they hold even when it fails; the new page is loaded only if a document is there
// after the blank page.
void InitNavigateurHtml(TNavigateurHtml* nav, const QString& tete)
{
    if (!nav)
        return;
    try {
        nav->Tete = tete;
        nav->Corps.clear(); // a new page: what was appended to the old one is not saved with it
        const QString page = DeclarationHtml(false) + CRLF + QStringLiteral("<html>") + CRLF + tete + CRLF +
                             QStringLiteral("<body>&nbsp;</body>") + CRLF + QStringLiteral("</html>") + CRLF;
        nav->PageVide();
        AttendreNavigateurPret(nav);
        if (nav->ADocument())
            nav->ChargerPage(page);
    } catch (const Exception&) {
        // starting a page ignores the view's failures
    }
}

void AjouterHtmlNavigateur(TNavigateurHtml* nav, const QString& html)
{
    if (!NavigateurPret(nav))
        return;
    // When Flux() is true, Corps stays without the fragment, so such a page cannot be rebuilt from
    // Tete and Corps in EnregistrerNavigateur.
    if (!nav->Flux())
        nav->Corps += html;
    nav->InsererFinCorps(html);
}

namespace {

// The page with one charset line of its own in its head (any other one removed).
QString AvecJeuCaracteres(QString html)
{
    const QRegularExpression meta(
        QStringLiteral("<meta[^>]*(charset|http-equiv\\s*=\\s*\"?content-type)[^>]*>\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    // Removal comes before insertion, as the pattern also matches the line added below.
    html.remove(meta);
    const QString ligne =
        QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
    const QRegularExpression tete(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tete.match(html);
    if (m.hasMatch()) {
        html.insert(m.capturedEnd(), ligne);
        return html;
    }
    const QRegularExpression racine(QStringLiteral("<html[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch r = racine.match(html);
    // Without a head one is made just after the root tag; a text with neither tag comes back
    // without a charset line.
    if (r.hasMatch())
        html.insert(r.capturedEnd(), QStringLiteral("<HEAD>") + ligne + QStringLiteral("</HEAD>"));
    return html;
}

} // namespace

QByteArray OctetsPage(TNavigateurHtml* nav)
{
    if (!NavigateurPret(nav))
        return QByteArray();
    return HtmlVersAnsi(AvecJeuCaracteres(DeclarationHtml(true) + nav->HtmlDocument()));
}

bool EnregistrerNavigateur(TNavigateurHtml* nav, const QString& fichier, bool mht, bool depuisDocument)
{
    if (!NavigateurPret(nav))
        return false;
    QString texte;
    // The document gives the page as the view holds it now; the other branch rebuilds it from what
    // was recorded in Tete and Corps.
    if (depuisDocument)
        texte = DeclarationHtml(true) + nav->HtmlDocument();
    else
        texte = DeclarationHtml(true) + QStringLiteral("<HTML><HEAD>") + nav->Tete +
                QStringLiteral("</HEAD><BODY>") + nav->Corps + QStringLiteral("</BODY></HTML>");
    QByteArray octets = HtmlVersAnsi(AvecJeuCaracteres(texte));
    if (mht)
        octets = HtmlVersMht(octets);
    KQZR::StringUtils::EcrireOctets(octets, fichier);
    return true;
}

void CopierNavigateur(TNavigateurHtml* nav)
{
    if (!NavigateurPret(nav))
        return;
    // Only the first of the two calls asks for emptying, so the HTML joins the text on the
    // clipboard instead of replacing it.
    CopierTextePressePapiers(nav->TexteDocument(), true);
    CopierHtmlPressePapiers(nav->HtmlDocument(), QStringLiteral(" "), QStringLiteral(" "), false);
}

void ViderNavigateur(TNavigateurHtml* nav)
{
    if (!NavigateurPret(nav))
        return;
    // Tete and Corps go with the page; otherwise a later save from them would bring the old text
    // back.
    nav->PageVide();
    nav->Tete.clear();
    nav->Corps.clear();
}

void FocusNavigateur(TNavigateurHtml* nav)
{
    if (!nav || !nav->Visible())
        return;
    try {
        AttendreNavigateurPret(nav);
        nav->DonnerFocus();
    } catch (const Exception&) {
    }
}

void DefilerNavigateurFin(TNavigateurHtml* nav)
{
    if (!nav)
        return;
    try {
        // Waits first so that pending insertions count towards the end of the page, and again
        // afterwards so that the caller goes on with the scrolling done, unless a wait runs out.
        AttendreNavigateurLibre(nav);
        nav->AllerALaFin();
        AttendreNavigateurLibre(nav);
    } catch (const Exception&) {
    }
}

} // namespace KQZR::HtmlUtils

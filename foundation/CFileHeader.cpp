/*
 * Puts a block of property lines in front of a file's content and takes it off again, either on a
 * stream or on a whole text. Loading recognises the magic line, fills FSLprop up to the empty line
 * and leaves the rest to OnLoad or to the caller's string; saving writes TexteEntete first, then
 * the payload. The routines share FSLprop and CRC, the checksum taken at the last load, save or
 * Init, against which Modified compares. Files are replaced through QSaveFile or RangerFichier.
 */
#include "foundation/CFileHeader.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/U_CRC.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace KQZR::StringUtils;

QString TFileHeader::MagicLine()
{
    return QStringLiteral("TFileHeader V1.00 030504 01234qzrolvo43210");
}

namespace {

constexpr QLatin1StringView CRLF("\r\n");
// Stands for a line break inside a stored value, since a property must stay on one line.
constexpr QChar BEL(7);

bool FichierExiste(const QString& PF)
{
    const QFileInfo fi(PF);
    return fi.exists() && !fi.isDir();
}

void SignalerFluxPasEnDebut()
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("erreur TFileHeader : le flux n'est pas en début (Position>0)");
    KQZR::Utils::AfficherMessage(m);
}

// The encoding of a byte-order mark and its length in bytes.
TCodageTexte CodageMarque(const QByteArray& debut, int& longueurMarque)
{
    longueurMarque = 0;
    // One byte cannot hold a mark, so an empty or one-byte file gives Aucun and not Ansi.
    if (debut.size() < 2)
        return TCodageTexte::Aucun;
    const quint8 b0 = quint8(debut[0]);
    const quint8 b1 = quint8(debut[1]);
    // The size is tested again because the UTF-8 mark needs a third byte; a file holding just EF
    // BB falls through to Ansi.
    if (debut.size() >= 3 && b0 == 0xEF && b1 == 0xBB && quint8(debut[2]) == 0xBF) {
        longueurMarque = 3;
        return TCodageTexte::UTF8;
    }
    if (b0 == 0xFF && b1 == 0xFE) {
        longueurMarque = 2;
        return TCodageTexte::UTF16LE;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        longueurMarque = 2;
        return TCodageTexte::UTF16BE;
    }
    return TCodageTexte::Ansi;
}

QString Decoder(const QByteArray& octets, TCodageTexte codage)
{
    switch (codage) {
    case TCodageTexte::UTF8:
        return QString::fromUtf8(octets);
    case TCodageTexte::UTF16LE:
    case TCodageTexte::UTF16BE: {
        const bool be = codage == TCodageTexte::UTF16BE;
        QString t;
        // Bytes are taken in pairs and an odd last byte is dropped. The bytes 54 00 give 0x0054,
        // "T", in little endian; big endian needs 00 54 for it.
        for (qsizetype i = 0; i + 1 < octets.size(); i += 2) {
            const quint8 a = quint8(octets[i]);
            const quint8 b = quint8(octets[i + 1]);
            t += QChar(be ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
        }
        return t;
    }
    default:
        return AnsiVersTexte(octets);
    }
}

void Ecrire(QIODevice* FS, const QByteArray& octets, const QString& nom)
{
    if (FS->write(octets) != octets.size())
        throw EErreurFichier(QStringLiteral("écriture impossible dans le fichier %1").arg(nom));
}

void Valider(QSaveFile& f)
{
    // QSaveFile writes to a temporary file and replaces the target only here, so a save given up
    // earlier leaves the old file intact.
    if (!f.commit())
        throw EErreurFichier(
            QStringLiteral("le fichier %1 ne peut pas être écrit : %2").arg(f.fileName(), f.errorString()));
}

} // namespace

TFileHeader::TFileHeader(QObject* AOwner) : QObject(AOwner)
{
    // The checksum of the empty list, so that a new object does not count as modified.
    CRC = CRCProprietes();
}

TFileHeader::~TFileHeader() = default;

quint32 TFileHeader::CRCProprietes() const
{
    QString t;
    // The line ends are part of the sum, so moving text from one line to the next changes it.
    for (const QString& l : FSLprop)
        t += l + CRLF;
    return U_CRC::CRCChaine(t);
}

QString TFileHeader::TexteEntete()
{
    QString t = MagicLine() + CRLF;
    for (const QString& l : FSLprop)
        t += l + CRLF;
    t += CRLF;
    // Modified answers false from here on, until a property changes.
    CRC = CRCProprietes();
    return t;
}

bool TFileHeader::IsAppFH(const QString& PF)
{
    if (!FichierExiste(PF))
        return false;
    QFile f(PF);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Up to four bytes are enough for the longest mark, three bytes; the seek below then returns
    // to the first byte after it.
    const QByteArray debut = f.read(4);
    if (debut.isEmpty())
        return false;
    int marque = 0;
    FCodage = CodageMarque(debut, marque);
    // A UTF-16 file takes two bytes per character of the magic line.
    const bool utf16 = FCodage == TCodageTexte::UTF16LE || FCodage == TCodageTexte::UTF16BE;
    if (!f.seek(marque))
        return false;
    // The magic line has 42 characters, so 42 bytes are read, or 84 in UTF-16. A shorter file
    // gives a shorter text and fails the comparison.
    const QByteArray octets = f.read(MagicLine().size() * (utf16 ? 2 : 1));
    return Decoder(octets, FCodage) == MagicLine();
}

void TFileHeader::LoadFromFile(const QString& PF, void* data)
{
    if (!FichierExiste(PF))
        return;
    QFile f(PF);
    if (!f.open(QIODevice::ReadOnly))
        throw EErreurFichier(
            QStringLiteral("le fichier %1 ne peut pas être ouvert : %2").arg(PF, f.errorString()));
    LoadFromStream(&f, data);
}

void TFileHeader::LoadFromFile(const QString& PF, QString& data)
{
    if (!FichierExiste(PF))
        return;
    QString texte;
    AU = ChargerFichier(PF, ModeLecturePartagee, texte);
    // The lines are taken off a copy, because without the magic line the caller gets the whole
    // text back.
    QString reste = texte;
    if (StrExtraireLigne(reste) != MagicLine()) {
        data = texte;
        return;
    }
    FSLprop.clear();
    while (!reste.isEmpty()) {
        const QString ligne = StrExtraireLigne(reste);
        if (ligne.isEmpty())
            break;
        FSLprop << ligne;
    }
    CRC = CRCProprietes();
    data = reste;
}

void TFileHeader::LoadFromStream(QIODevice* FS, void* data)
{
    // The seeks below are absolute, so the header has to begin at position 0 of the stream.
    if (!FS || FS->pos() != 0) {
        SignalerFluxPasEnDebut();
        return;
    }
    const QByteArray debut = FS->read(4);
    int marque = 0;
    FCodage = CodageMarque(debut, marque);
    FS->seek(marque);
    const QString premiere = AnsiVersTexte(KQZR::UtilsInterface::LireLigneFlux(FS));
    if (premiere != MagicLine()) {
        // Without a header the stream goes back before any mark, so OnLoad sees the complete file,
        // and the properties stay as they were.
        FS->seek(0);
    } else {
        FSLprop.clear();
        while (!FS->atEnd()) {
            const QByteArray ligne = KQZR::UtilsInterface::LireLigneFlux(FS);
            if (ligne.isEmpty())
                break;
            FSLprop << AnsiVersTexte(ligne);
        }
        CRC = CRCProprietes();
    }
    if (OnLoad)
        OnLoad(FS, data);
}

void TFileHeader::SaveToFile(const QString& PF, void* data)
{
    QSaveFile f(PF);
    if (!f.open(QIODevice::WriteOnly))
        throw EErreurFichier(
            QStringLiteral("le fichier %1 ne peut pas être créé : %2").arg(PF, f.errorString()));
    // An exception from OnSave leaves before the commit, and the former file stays.
    SaveToStream(&f, data);
    Valider(f);
}

void TFileHeader::SaveToFile(const QString& PF, const QString& data)
{
    RangerFichier(TexteEntete() + data, PF);
}

void TFileHeader::SaveToStream(QIODevice* FS, void* data)
{
    if (!FS || FS->pos() != 0) {
        SignalerFluxPasEnDebut();
        return;
    }
    Ecrire(FS, TexteVersAnsi(TexteEntete()), QString());
    if (OnSave)
        OnSave(FS, data);
}

void TFileHeader::UpdateFile(const QString& PF)
{
    if (!FichierExiste(PF))
        return;
    QByteArray payload;
    {
        QFile f(PF);
        if (!f.open(QIODevice::ReadOnly))
            throw EErreurFichier(
                QStringLiteral("le fichier %1 ne peut pas être ouvert : %2").arg(PF, f.errorString()));
        // A scratch header skips the old one, so this object's own properties, about to be
        // written, are not overwritten. It has no OnLoad, hence the stream stands at the payload
        // afterwards; a file without the magic line is kept whole as payload.
        TFileHeader ancien(parent());
        ancien.LoadFromStream(&f, nullptr);
        payload = f.readAll();
    }
    QSaveFile f(PF);
    if (!f.open(QIODevice::WriteOnly))
        throw EErreurFichier(
            QStringLiteral("le fichier %1 ne peut pas être créé : %2").arg(PF, f.errorString()));
    SaveToStream(&f, nullptr);
    Ecrire(&f, payload, PF);
    Valider(f);
}

void TFileHeader::Init()
{
    FSLprop.clear();
    CRC = CRCProprietes();
}

int TFileHeader::NbValeurs() const
{
    return int(FSLprop.size());
}

QString TFileHeader::GetNom(int index) const
{
    if (index < 0 || index >= FSLprop.size())
        throw Exception(QStringLiteral("TFileHeader.GetNom : index hors limites (%1)").arg(index));
    const QString& l = FSLprop.at(index);
    const qsizetype p = l.indexOf(u'=');
    // A line without "=" has no name; GetNom gives an empty text and IndexNom passes over it.
    return p < 0 ? QString() : l.left(p);
}

int TFileHeader::IndexNom(const QString& nom) const
{
    for (int i = 0; i < FSLprop.size(); ++i) {
        const QString& l = FSLprop.at(i);
        const qsizetype p = l.indexOf(u'=');
        if (p >= 0 && QStringView(l).left(p).compare(nom, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TFileHeader::GetValeur(const QString& nom) const
{
    const int i = IndexNom(nom);
    if (i < 0)
        return QString();
    const QString& l = FSLprop.at(i);
    // Cut at the first "=", so "a=b=c" has the name "a" and the value "b=c".
    QString v = l.mid(l.indexOf(u'=') + 1);
    v.replace(BEL, CRLF);
    return v;
}

void TFileHeader::SetValeur(const QString& nom, const QString& valeur)
{
    QString v = valeur;
    // The pair goes first, otherwise CR LF would become two BEL and come back as two line breaks.
    // A lone CR or LF also comes back as CR LF.
    v.replace(CRLF, QString(BEL));
    v.replace(u'\r', BEL);
    v.replace(u'\n', BEL);
    const int i = IndexNom(nom);
    // The stored spelling of the name is kept: with "Titre=a", setting "titre" to "b" gives
    // "Titre=b".
    if (i >= 0)
        FSLprop[i] = FSLprop.at(i).left(FSLprop.at(i).indexOf(u'=') + 1) + v;
    else
        FSLprop << nom + u'=' + v;
}

bool TFileHeader::Modified() const
{
    // Compares contents, not events: a value changed and then put back counts as unmodified.
    return CRCProprietes() != CRC;
}

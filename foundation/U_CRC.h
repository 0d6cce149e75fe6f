#pragma once

#include <QString>
#include <QtGlobal>

// CRC-32 (the reflected polynomial EDB88320 of IEEE 802.3) used as a change detector and as a
// short key: the stored results of a study are named after the checksum of its text, so these
// values must never change from one version to the next.
namespace U_CRC {

// crc := FFFFFFFF
void CRCInit(quint32& crc);
// Updates crc with n bytes, in order (no final inversion).
void CRCMaj(const void* data, qint32 n, quint32& crc);
// CRCMaj over the n bytes, then, with avecLongueur, over n as 4 bytes least significant first.
void CRCBuffer(quint32& crc, const void* data, qint32 n, bool avecLongueur);
// From FFFFFFFF over the text's UTF-16 code units as little-endian bytes followed by their byte
// count; no final inversion. The empty text gives FFFFFFFF.
quint32 CRCChaine(const QString& texte);
// Unsigned decimal, without leading zeros.
QString CRCVersTexte(quint32 crc);

} // namespace U_CRC

/*
 * Expands the "{#$#" name "}" placeholders in one pass from left to right, copying the text
 * between them and looking each name up in the study's file header.
 */
#include "app/UPropEdit.h"

#include "foundation/CFileHeader.h"

namespace UPropEdit {

QString DevelopperProprietes(const QString& texte, const TFileHeader& FH, bool supprimerInconnus)
{
    static constexpr QLatin1StringView Ouverture("{#$#");
    QString r;
    qsizetype p = 0;
    for (;;) {
        const qsizetype q = texte.indexOf(Ouverture, p);
        if (q < 0) {
            r += QStringView(texte).mid(p);
            return r;
        }
        r += QStringView(texte).mid(p, q - p);
        const qsizetype f = texte.indexOf(u'}', q + Ouverture.size());
        if (f < 0) {
            r += QStringView(texte).mid(q);
            return r;
        }
        const QString nom = texte.mid(q + Ouverture.size(), f - q - Ouverture.size());
        if (FH.IndexNom(nom) >= 0)
            r += FH.GetValeur(nom);
        else if (!supprimerInconnus)
            r += QStringView(texte).mid(q, f + 1 - q);
        // The scan goes on in the source text, so a placeholder inside an inserted value is not
        // expanded.
        p = f + 1;
    }
}

} // namespace UPropEdit

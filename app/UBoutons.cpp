/*
 * Reads the button text afresh on each call and keeps nothing between calls: an index picks a
 * line, LireBouton cuts it into fields, and the other readers build on that one parser. NbBoutons
 * counts separators too, so indices cover both and EstBouton tells them apart.
 */
#include "app/UBoutons.h"

#include "foundation/KQZR.StringUtils.h"

using namespace KQZR::StringUtils;

namespace UBoutons {

namespace {

bool NomDeBouton(const QString& nom)
{
    return !nom.isEmpty() && nom != u'#';
}

} // namespace

int NbBoutons(const QString& texte)
{
    return NbLignes(texte);
}

TBouton LireBouton(int i, const QString& texte)
{
    TBouton b;
    if (i < 0 || i >= NbBoutons(texte))
        return b;
    QString ligne = StrLigne(i, texte);
    // Each call takes the next field of the line, so these four reads have to stay in the order of
    // the fields.
    b.Nom = StrExtraireC(ligne, u'\t');
    b.Couleur = LireTabEntier(ligne, 0);
    b.Enfonce = LireTabBool(ligne);
    b.Groupe = LireTabBool(ligne);
    return b;
}

void LireBouton(int i, const QString& texte, QString& nom, qint32& couleur, bool& enfonce, bool& groupe)
{
    const TBouton b = LireBouton(i, texte);
    nom = b.Nom;
    couleur = b.Couleur;
    enfonce = b.Enfonce;
    groupe = b.Groupe;
}

bool EstBouton(int i, const QString& texte)
{
    return NomDeBouton(LireBouton(i, texte).Nom);
}

QString VariablesDesBoutons(const QString& texte)
{
    QString r;
    const int n = NbBoutons(texte);
    for (int i = 0; i < n; ++i) {
        const TBouton b = LireBouton(i, texte);
        if (NomDeBouton(b.Nom))
            r += b.Nom.toUpper() + u'\t' + (b.Enfonce ? u'T' : u'F') + QStringLiteral("\r\n");
    }
    return r;
}

} // namespace UBoutons

#include "results/bureau/UPropsPerso.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <exception>

namespace UPropsPerso {

void EcrirePropPersoDoc(const QString& nom, const QString& valeur, TServeurBureau& serveur, qint32 cible)
{
    TProprietesPerso* p = serveur.ProprietesPerso(cible);
    if (!p)
        return;
    const qint32 n = p->Count();
    for (qint32 i = 1; i <= n; ++i)
        if (p->Nom(i).compare(nom, Qt::CaseInsensitive) == 0) {
            p->FixerValeur(i, valeur);
            return;
        }
    p->Ajouter(nom, valeur.isEmpty() ? QStringLiteral(" ") : valeur);
}

void EcrirePropsPersoDoc(const QStringList* liste, TServeurBureau& serveur, qint32 cible)
{
    if (!liste)
        return;
    QString texte;
    for (const QString& l : *liste)
        texte += l + QStringLiteral("\r\n");
    EcrirePropsPersoTexte(texte, serveur, cible);
}

void EcrirePropsPersoTexte(const QString& texte, TServeurBureau& serveur, qint32 cible)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return;
    try {
        // Each line looks its name up afresh: a name given twice updates what its first line made.
        for (const QString& ligne : t.split(QStringLiteral("\r\n"))) {
            const qsizetype egal = ligne.indexOf(u'=');
            // A property needs a name: an empty line or one starting with "=" is passed over.
            if (egal == 0 || ligne.isEmpty())
                continue;
            if (egal < 0)
                EcrirePropPersoDoc(ligne, QString(), serveur, cible);
            else
                EcrirePropPersoDoc(ligne.left(egal), ligne.mid(egal + 1), serveur, cible);
        }
    } catch (const Exception& e) {
        KQZR::Utils::MessageSouris(e.Message());
    } catch (const std::exception& e) {
        KQZR::Utils::MessageSouris(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace UPropsPerso

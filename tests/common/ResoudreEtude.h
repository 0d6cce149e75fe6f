#pragma once

// A study written as lines, solved by the batch road; the listings given run while its results
// exist (the page's slot), after the list of cases is built.
#include "app/ULigneCommande.h"
#include "results/USelCh.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

inline int ResoudreEtude(const QTemporaryDir& dossier, const QStringList& etude,
                         const std::function<void()>& listages, QStringList* erreurs)
{
    const QString f = dossier.filePath(QStringLiteral("cas.tvk"));
    QFile fichier(f);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    fichier.write(etude.join("\r\n").toUtf8());
    fichier.close();
    ULigneCommande::ListerResultatsPage = [&](TNavigateurHtml&) {
        USelCh::ConstruireListe(false);
        listages();
    };
    ULigneCommande::TSorties s;
    s.Sortie = [](const QString&) {};
    s.Erreur = [erreurs](const QString& l) {
        if (erreurs)
            *erreurs << l;
    };
    const int code = ULigneCommande::Executer({"Tramvik61", "-b", f}, s);
    ULigneCommande::ListerResultatsPage = ULigneCommande::ListerResultatsLot;
    return code;
}

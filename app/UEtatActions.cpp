/*
 * Works out, from a snapshot of the window's state, which commands are enabled, without touching a
 * widget. MajActions builds a map from caption to flag and takes the captions that need nothing
 * but an open document from CommandesDocument. The captions themselves are the keys, accents and
 * "&" included, so a command must be looked up by exactly the same text.
 */
#include "app/UEtatActions.h"

#include <QFileInfo>
#include <QStringList>

namespace UEtatActions {

const QStringList& CommandesDocument()
{
    static const QStringList l{QStringLiteral("sélectionner &Tout"),
                               QStringLiteral("rechercher/remplacer (Ctrl F/H)..."),
                               QStringLiteral("profil du catalogue ..."),
                               QStringLiteral("Tables"),
                               QStringLiteral("enregistrer &Sous..."),
                               QStringLiteral("Renommer..."),
                               QStringLiteral("tout enregistrer"),
                               QStringLiteral("&Fermer"),
                               QStringLiteral("tout fermer"),
                               QStringLiteral("Calculer"),
                               QStringLiteral("&Imprimer ..."),
                               QStringLiteral("Panneau d'infos de calcul"),
                               QStringLiteral("Propriétés ...")};
    return l;
}

std::optional<std::map<QString, bool>> MajActions(const TEtatFenetre& e)
{
    if (e.PageCalcul || e.ModeTests)
        return std::nullopt;
    const bool d = e.Document;
    std::map<QString, bool> r;
    for (const char* c : {"copi&Er", "&Couper", "&Supprimer"})
        r[QString::fromUtf8(c)] = d && e.Selection;
    r[QStringLiteral("c&Oller")] = d && e.PeutColler;
    for (const QString& c : CommandesDocument())
        r[c] = d;
    r[QStringLiteral("&Enregistrer")] = d && e.ChgFich;
    r[QStringLiteral("&Défaire")] = d && e.CanUndo;
    r[QStringLiteral("&Refaire")] = d && e.CanRedo;
    // suffix() gives what follows the last dot, without the dot: "plan.old.tvk" becomes ".TVK" and
    // passes, while a path with no extension gives "." alone and fails.
    r[QStringLiteral("ouvrir &Plusieurs...")] =
        d && (QStringLiteral(".") + QFileInfo(e.CheminDocument).suffix()).toUpper() == QStringLiteral(".TVK");
    // The one entry that does not depend on an open document: the last error text may be looked at
    // with none open.
    r[QStringLiteral("revoir le texte de l'erreur")] = e.ErreurConnue;
    r[QStringLiteral("&Générateurs")] = d && e.NbGenerateurs > 0;
    r[QStringLiteral("bip précédent")] = d && e.BipAvant;
    r[QStringLiteral("bip suivant")] = d && e.BipApres;
    r[QStringLiteral("CmBxRech")] = d && e.GraphDataVide;
    return r;
}

} // namespace UEtatActions

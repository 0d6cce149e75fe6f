// The import of a GMSH mesh (ASCII format 2): the regions named in the command text become node
// groups, lines, surfaces and volumes; the file's nodes are merged with the model's and its
// elements become cells. Every count of the file is checked against the lines it really has,
// so that no table is sized by a count alone.
#include "foundation/KQZR.StringUtils.h"
#include "language/MVOANA_G.h"
#include "language/UA_Maillages.h"
#include "language/UA_Materiau.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QDir>
#include <QFileInfo>

using namespace KQZR::UtilsVect;

namespace UA_Maillages {

namespace {

// One line of the region text and what it created. regtype decides which fields are filled: 0 sets
// reggrp only, 1 sets regmail, 2 and 3 add the material and the element type, and 2 alone has a
// thickness.
struct Tregion
{
    qint32 regnum = 0;
    qint32 regtype = 0;
    TGroupe* reggrp = nullptr;
    TObjMail* regmail = nullptr;
    // Index into TypesElementsFinis. It stays -1 for types 0 and 1, so it must not be used as an
    // index for them.
    qint32 regixelfi = -1;
    TMateriau* regmat = nullptr;
    double regep = 0;
};

struct TRegions
{
    std::vector<Tregion> t;
    // Index of the last region found, tried first because successive elements often share a
    // region. It is mutable so that a const table can still update it.
    mutable qint32 dernier = -1;

    // Returns an index into t, not a region number, or -1 when the number is unknown. If a number
    // appears twice, the first entry is the one found.
    qint32 TrouverRegion(qint32 num) const
    {
        if (dernier >= 0 && dernier < qint32(t.size()) && t[size_t(dernier)].regnum == num)
            return dernier;
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].regnum == num) {
                dernier = qint32(i);
                return dernier;
            }
        return -1;
    }
};

QStringList Mots(const QString& ligne)
{
    return ligne.split(u' ', Qt::SkipEmptyParts);
}

// The lines of a section: between "$NAME" and "$ENDNAME", each trimmed; empty when absent or
// not closed.
QStringList ExtraireSectionGMSH(const QStringList& lignes, const QString& nom)
{
    const qsizetype d = lignes.indexOf(u'$' + nom);
    if (d < 0)
        return {};
    const qsizetype f = lignes.indexOf(QStringLiteral("$END") + nom, d + 1);
    if (f < 0)
        return {};
    return lignes.mid(d + 1, f - d - 1);
}

// The count line of a section and its items: a count that differs from the items present stops.
QStringList Articles(const QStringList& section, const QString& fichier)
{
    // An absent section counts as one without items, not as an error; callers that need items must
    // notice it themselves.
    if (section.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = section.first().trimmed().toLongLong(&ok);
    // The count line is part of the section, hence the minus one: a count of 3 needs a section of
    // 4 lines. A blank line inside the section counts as an item.
    if (!ok || n < 0 || n != section.size() - 1)
        Uerr::ErreurTexte(fichier + QStringLiteral(" : erreur d'importation"));
    return section.mid(1);
}

// Reads one region per line, each LireMot taking the next word off the remaining text. The model
// objects are created during the reading, before the mesh file is opened.
TRegions LireRegions(const QString& texte)
{
    TRegions r;
    for (const QString& brute : texte.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QString reste = brute.trimmed();
        Tregion g;
        bool ok1 = false, ok2 = false;
        g.regnum = KQZR::StringUtils::LireMot(reste).toInt(&ok1);
        g.regtype = KQZR::StringUtils::LireMot(reste).toInt(&ok2);
        if (!ok1 || !ok2)
            Uerr::SignalerErreur(9);
        const QString prefixe =
            QStringLiteral("région n° ") + QString::number(g.regnum) + QStringLiteral(" : ");
        if (g.regtype >= 1 && g.regtype <= 3) {
            bool ok = false;
            const QString mot = KQZR::StringUtils::LireMot(reste);
            const qint32 num = mot.toInt(&ok);
            if (!ok || num == 0)
                Uerr::SignalerErreur(9, prefixe);
            if (!MVOANA_G::NumeroBarreLibre(num))
                Uerr::ErreurTexte(QString::number(num) + QStringLiteral(" : n° d'objet existant"));
            if (g.regtype == 1)
                g.regmail = TObjMail::CreerMaillage<TMailLigne>(num);
            else if (g.regtype == 2)
                g.regmail = TObjMail::CreerMaillage<TMailSurface>(num);
            else
                g.regmail = TObjMail::CreerMaillage<TMailVolume>(num);
            // Line regions stop at their number, since they only receive segments. Surfaces and
            // volumes need a material and an element type, because each of their cells is created
            // with both.
            if (g.regtype >= 2) {
                const QString mat = KQZR::StringUtils::LireMot(reste);
                g.regmat = UA_Materiau::TrouverMateriau(mat, UA_Materiau::TypeRegltPrefere(), false);
                if (!g.regmat)
                    Uerr::SignalerErreur(25, prefixe);
                const QString type = KQZR::StringUtils::LireMot(reste);
                g.regixelfi = UO_Elts::IndexTypeElFi(type);
                if (g.regixelfi < 0 || UO_Elts::TypesElementsFinis[size_t(g.regixelfi)].maille == u'_')
                    Uerr::ErreurTexte(prefixe + QStringLiteral("type d'élément fini inconnu"));
            }
            if (g.regtype == 2) {
                bool ok3 = false;
                // The thickness is converted with the current length unit. A missing or unreadable
                // word gives 0 and is refused like a written zero.
                g.regep = KQZR::StringUtils::LireMot(reste).toDouble(&ok3) * UUnites::FacteurLongueur();
                if (!ok3 || g.regep == 0)
                    Uerr::ErreurTexte(prefixe + QStringLiteral("manque épaisseur"));
            }
        } else if (g.regtype == 0) {
            // The whole rest of the line, blanks removed, is the group's name, so a name written
            // in several words is joined into one.
            const QString nom = KQZR::StringUtils::StrSansBlancs(reste);
            if (nom.isEmpty())
                Uerr::SignalerErreur(87, prefixe);
            if (UO_Groupe::TrouverGroupe(nom))
                Uerr::SignalerErreur(77, QString(), QStringLiteral(" ") + nom);
            g.reggrp = UO_Groupe::CreerGroupe(nom, 1);
        } else {
            Uerr::ErreurTexte(QStringLiteral("région ") + QString::number(g.regnum) +
                              QStringLiteral(" : type inconnu"));
        }
        r.t.push_back(g);
    }
    return r;
}

} // namespace

void ImporterGMSH(const QString& nom, const QString& texteRegions)
{
    // Regions come first because the names and elements sections are both checked against them.
    const TRegions regions = LireRegions(texteRegions);
    QString chemin = nom;
    // A relative name is looked up beside the study.
    if (QFileInfo(nom).isRelative() && !UGlobAnalyse::DossierEtude.isEmpty())
        chemin = QDir(UGlobAnalyse::DossierEtude).filePath(nom);
    QString texte;
    // The loader's answer also tells plain 7-bit text apart: only the text itself counts.
    try {
        if (!nom.isEmpty() && QFileInfo(chemin).isFile())
            KQZR::StringUtils::ChargerFichier(chemin, KQZR::StringUtils::ModeLecturePartagee, texte);
    } catch (const Exception&) {
        // A read failure is turned into an empty text, so it ends in the same error as an absent
        // or empty file.
        texte.clear();
    }
    if (texte.trimmed().isEmpty())
        Uerr::ErreurTexte(nom + QStringLiteral(" : fichier absent ou vide"));
    // A lone LF ends a line like CR LF.
    texte = texte.toUpper();
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lignes = texte.split(u'\n');
    for (QString& l : lignes)
        l = l.trimmed();
    // Section names are given in capitals because the whole text was upper-cased above. Only the
    // first character of the version is tested: "2.2 0 8" passes, "4.1 0 8" is refused.
    const QStringList format = ExtraireSectionGMSH(lignes, QStringLiteral("MESHFORMAT"));
    if (format.isEmpty() || !format.first().startsWith(u'2'))
        Uerr::ErreurTexte(nom + QStringLiteral(" : format GMSH 2 attendu (-format msh22)"));
    const QString echec = nom + QStringLiteral(" : erreur d'importation");
    // Nodes, by their GMSH numbers 1..count.
    const QStringList noeuds = Articles(ExtraireSectionGMSH(lignes, QStringLiteral("NODES")), nom);
    // Indexed directly by GMSH number, slot 0 staying null: 3 nodes give 4 slots, and a node
    // numbered 5 is then refused. The size comes from the lines present, so numbers with gaps that
    // exceed the count do not pass.
    std::vector<TNoeud*> table(size_t(noeuds.size()) + 1, nullptr);
    for (const QString& l : noeuds) {
        const QStringList m = Mots(l);
        bool ok[4] = {false, false, false, false};
        if (m.size() < 4)
            Uerr::ErreurTexte(echec);
        const qint64 n = m[0].toLongLong(&ok[0]);
        const TV3R p(m[1].toDouble(&ok[1]), m[2].toDouble(&ok[2]), m[3].toDouble(&ok[3]));
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || n < 1 || n > noeuds.size())
            Uerr::ErreurTexte(echec);
        // A model node already at this position is reused, which joins the mesh to what exists.
        // Two file nodes at one place therefore share a single TNoeud.
        TNoeud* nd = UO_Noeud::NoeudConfondu(p);
        table[size_t(n)] = nd ? nd : UO_Noeud::CreerNoeudAuto(p, nullptr, false);
    }
    const QStringList noms = Articles(ExtraireSectionGMSH(lignes, QStringLiteral("PHYSICALNAMES")), nom);
    // Both sides must have the same number of regions; the loop then checks that each GMSH name
    // has a declared region of the same dimension.
    if (noms.size() != qsizetype(regions.t.size()))
        Uerr::ErreurTexte(QString::asprintf("le nb de régions diffère : Tramvik=%d, GMSH=%d",
                                            qint32(regions.t.size()), qint32(noms.size())));
    for (const QString& l : noms) {
        const QStringList m = Mots(l);
        if (m.size() < 2)
            Uerr::ErreurTexte(echec);
        const qint32 dim = m[0].toInt(), num = m[1].toInt();
        const qint32 ix = regions.TrouverRegion(num);
        if (ix < 0)
            Uerr::ErreurTexte(QStringLiteral("la région GMSH n° ") + QString::number(num) +
                              QStringLiteral(" n'est pas définie"));
        if (regions.t[size_t(ix)].regtype != dim)
            Uerr::ErreurTexte(QString::asprintf("région GMSH n° %d : le type diffère : %d <> %d", num,
                                                regions.t[size_t(ix)].regtype, dim));
    }
    QString erreurs;
    // An element line holds number, type, tag count, tags, then nodes. In "12 2 2 5 1 7 8 9" the
    // type is 2, there are 2 tags, the region is the first tag, 5, and the nodes start at index 3
    // + 2: 7, 8, 9.
    for (const QString& l : Articles(ExtraireSectionGMSH(lignes, QStringLiteral("ELEMENTS")), nom)) {
        const QStringList m = Mots(l);
        bool ok = m.size() >= 3;
        const qint32 type = ok ? m[1].toInt() : 0;
        const qint32 ntags = ok ? m[2].toInt(&ok) : 0;
        // An element without tags has no region.
        if (!ok || ntags < 1 || m.size() < 3 + ntags)
            Uerr::ErreurTexte(echec);
        const qint32 phys = m[3].toInt();
        std::vector<TNoeud*> nds;
        for (qsizetype i = 3 + ntags; i < m.size(); ++i) {
            const qint64 n = m[i].toLongLong(&ok);
            // A slot within range can still be null: if a node number was repeated, another number
            // was never filled.
            if (!ok || n < 1 || n >= qint64(table.size()) || !table[size_t(n)])
                Uerr::ErreurTexte(echec);
            nds.push_back(table[size_t(n)]);
        }
        const qint32 ix = regions.TrouverRegion(phys);
        if (ix < 0)
            Uerr::ErreurTexte(QStringLiteral("région GMSH n° ") + QString::number(phys) +
                              QStringLiteral(" indéfinie"));
        const Tregion& g = regions.t[size_t(ix)];
        if (nds.empty())
            Uerr::ErreurTexte(echec);
        // The region's type, not the element's, decides what is built. A group takes the first
        // node only and a line the first two, so further nodes of the element are ignored.
        switch (g.regtype) {
        case 0:
            g.reggrp->Ajouter(nds[0]->NumExOXQ);
            break;
        case 1:
            if (nds.size() < 2)
                Uerr::ErreurTexte(echec);
            static_cast<TMailLigne*>(g.regmail)->AjouterSeg(nds[0], nds[1]);
            break;
        default: {
            // Only types 2 and 3 get here, as LireRegions refuses the others, so regixelfi is a
            // valid index. A wrong node count is noted and the loop goes on, so that one run
            // reports all such elements.
            const TTypeElFi& t = UO_Elts::TypesElementsFinis[size_t(g.regixelfi)];
            if (qint32(nds.size()) == t.nnds)
                UO_Maillages::AjouterMailleIrreguliere(static_cast<TMailSupportElFis*>(g.regmail), type,
                                                       g.regixelfi, nds, g.regep, g.regmat);
            else
                erreurs += UO_Elts::NomTypeElFi(g.regixelfi) + QStringLiteral(" : nb noeuds incompatible") +
                           QStringLiteral("\r\n");
        }
        }
    }
    // The collected messages go to the callback when one is set, then the import stops with the
    // general error. Cells that matched have already been added by then.
    if (!erreurs.isEmpty()) {
        if (UGlobAnalyse::ProcInfoCalcul)
            UGlobAnalyse::ProcInfoCalcul(erreurs, 0, u'_', 0);
        Uerr::ErreurTexte(echec);
    }
}

} // namespace UA_Maillages

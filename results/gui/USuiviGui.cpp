/*
 * Connects the long outputs of the calculation to windows: listing progress goes to one shared
 * TFinfo, and the texts go to text dialogs. LibererFenetres detaches the routines before it
 * deletes the window.
 */
#include "results/gui/USuiviGui.h"

#include "engine/MVOCONS.h"
#include "language/mvoANA.h"
#include "results/USortiesBarres.h"
#include "uikit/gui/UDialoguesQZ.h"
#include "uikit/gui/UFinfo.h"

#include <QPointer>

namespace USuiviGui {

namespace {

QPointer<TFinfo>& Fenetre()
{
    // QPointer turns null by itself if the window is deleted elsewhere, so the tests on Fenetre()
    // stay valid.
    static QPointer<TFinfo> f;
    return f;
}

class TProgressionFinfo : public USortiesBarres::TProgressionListage
{
public:
    void Ouvrir(const QString& titre, qint32 maximum) override
    {
        // Kept because MAJ needs the title again at every step.
        FTitre = titre;
        if (TFinfo* f = Fenetre())
            f->Debut(0, 0, true, titre, maximum, true, true, true, false);
    }
    bool Avancer(qint32 position) override
    {
        TFinfo* f = Fenetre();
        // Without a window the listing goes on: true means continue.
        return !f || f->MAJ(position, FTitre);
    }
    void Fermer() override
    {
        if (TFinfo* f = Fenetre())
            f->Fin();
    }

private:
    QString FTitre;
};

} // namespace

TFinfo* FenetreProgression()
{
    return Fenetre();
}

void InstallerRoutinesFenetres()
{
    if (!Fenetre())
        Fenetre() = UFinfo::CreerFinfo();
    USortiesBarres::FixerProgression(std::make_shared<TProgressionFinfo>());
    mvoANA::ProcAfficherTexte = [](const QString& titre, const QString& texte) {
        UDialoguesQZ::AfficherTexte(titre, texte, false, true);
    };
    MVOCONS::ProcAfficherErreursDiagonale = [](const QString& texte) {
        UDialoguesQZ::AfficherTexte(
            QStringLiteral("Erreurs relevées dans la constitution de la matrice de rigidité"), texte, false,
            false);
    };
}

void LibererFenetres()
{
    USortiesBarres::FixerProgression(nullptr);
    // Texts are then collected in TextesAffiches instead of being shown.
    mvoANA::ProcAfficherTexte = [](const QString& titre, const QString& texte) {
        mvoANA::TextesAffiches.push_back(mvoANA::TTexteAffiche{titre, texte});
    };
    MVOCONS::ProcAfficherErreursDiagonale = nullptr;
    delete Fenetre().data();
    Fenetre() = nullptr;
}

} // namespace USuiviGui

/*
 * Supplies the Qt windows behind the document routines: the file dialog is handed to CDocFich as a
 * callback, and two menus are tied to a TDocFich. The callback converts the filter to Qt's form
 * and reports the path and chosen filter through its reference parameters. The recent-files menu
 * is refilled when the document signals a change, the templates menu just before it opens; a click
 * in either calls back into the same TDocFich.
 */
#include "foundation/gui/CDocFichGui.h"

#include "foundation/CDocFich.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

namespace CDocFichGui {

QString FiltreQt(const QString& filtre)
{
    // Descriptions and masks alternate, so "Plans|*.a;*.b" gives "Plans (*.a *.b)"; a last item
    // without a partner is dropped.
    const QStringList items = CDocFich::ItemsFiltre(filtre);
    QStringList qt;
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        QString masques = items[i + 1];
        masques.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description often already shows the mask; Qt reads the one in the last parentheses.
        qt << items[i] + QStringLiteral(" (") + masques + QLatin1Char(')');
    }
    return qt.join(QStringLiteral(";;"));
}

void InstallerRoutinesFenetres()
{
    CDocFich::FixerProcDialogueFichier([](const CDocFich::TDemandeFichier& d, QString& chemin, int& index) {
        QFileDialog dlg(QApplication::activeWindow(), d.Titre, d.Dossier);
        dlg.setAcceptMode(d.Enregistrer ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(d.Enregistrer ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filtres = FiltreQt(d.Filtre).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        dlg.setNameFilters(filtres);
        if (d.IndexFiltre >= 1 && d.IndexFiltre <= filtres.size())
            dlg.selectNameFilter(filtres[d.IndexFiltre - 1]);
        dlg.setDefaultSuffix(d.ExtensionDefaut.toLower());
        if (!d.Nom.isEmpty())
            dlg.selectFile(d.Nom);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        chemin = dlg.selectedFiles().first();
        // Filter numbers start at 1, as in d.IndexFiltre. A filter that is not found gives -1 + 1
        // = 0, which is raised to 1.
        index = int(filtres.indexOf(dlg.selectedNameFilter())) + 1;
        if (index < 1)
            index = 1;
        return true;
    });
}

void LierMenuRecents(TDocFich& DF, QMenu* menu)
{
    // The handler stored in DF can outlive the menu; the QPointer then reads null and the rebuild
    // does nothing.
    QPointer<QMenu> m(menu);
    TDocFich* df = &DF;
    auto reconstruire = [m, df] {
        if (!m)
            return;
        m->clear();
        for (const QString& chemin : df->Recents()) {
            QAction* a = m->addAction(chemin);
            a->setToolTip(chemin);
            QObject::connect(a, &QAction::triggered, df, [df, chemin] { df->OuvrirRecent(chemin); });
        }
    };
    // The handler already in place is kept and runs first, so other listeners still hear of the
    // change.
    const TProcEvent ancien = DF.OnRecentsModifies;
    DF.OnRecentsModifies = [ancien, reconstruire] {
        if (ancien)
            ancien();
        reconstruire();
    };
    reconstruire();
}

void LierMenuModeles(TDocFich& DF, QMenu* menu)
{
    TDocFich* df = &DF;
    // The menu is the context object, so the connection ends with it; DF must live as long as the
    // menu can open.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [df, menu] {
        menu->clear();
        QAction* nouveau = menu->addAction(QStringLiteral("Nouveau"));
        QObject::connect(nouveau, &QAction::triggered, df, [df] { df->ChoisirModele(QString()); });
        const QStringList modeles = df->Modeles();
        if (!modeles.isEmpty())
            menu->addSeparator();
        for (const QString& nom : modeles) {
            QAction* a = menu->addAction(nom);
            a->setToolTip(nom);
            QObject::connect(a, &QAction::triggered, df, [df, nom] { df->ChoisirModele(nom); });
        }
    });
}

} // namespace CDocFichGui

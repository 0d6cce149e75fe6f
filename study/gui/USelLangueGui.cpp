/*
 * Builds the modal language picker and registers it with USelLangue as a callback. Each call of
 * that callback creates a new dialog, fills its list, runs it and copies the selected text out.
 * The list has to be filled before the dialog runs, because executer only places the window and
 * waits for the answer.
 */
#include "study/gui/USelLangueGui.h"

#include "foundation/gui/UExecModal.h"

#include "study/USelLangue.h"

#include "foundation/gui/KQZR.UtilsGui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFSelLangue::TFSelLangue(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelLangue"));
    setWindowTitle(QStringLiteral("Sélection de la langue pour les sorties"));
    LbLangue = new QLabel(QStringLiteral("Langue active :"), this);
    CBxLng = new QComboBox(this);
    CBxLng->setObjectName(QStringLiteral("CBxLng"));
    CBxLng->setEditable(false);
    CBxLng->setToolTip(
        QStringLiteral("les langues s'ajoutent et les textes se corrigent dans le fichier "
                       "\"textesndc.txt\", avec le bloc-notes ou l'éditeur des fichiers de service"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* ligne = new QHBoxLayout;
    ligne->addWidget(LbLangue);
    ligne->addWidget(CBxLng, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(OKBtn);
    boutons->addWidget(CancelBtn);
    auto* l = new QVBoxLayout(this);
    l->addLayout(ligne);
    l->addLayout(boutons);
}

void TFSelLangue::Remplir(const QStringList& langues, const QString& actuelle)
{
    QStringList triees = langues;
    triees.sort();
    CBxLng->clear();
    CBxLng->addItems(triees);
    // The position is looked up in the sorted copy, not in the caller's order: "fr" given first
    // among fr, de, en is selected at index 2. indexOf returns -1 for a language that is not
    // listed, and qMax then selects the first entry.
    CBxLng->setCurrentIndex(qMax(0, triees.indexOf(actuelle)));
}

bool TFSelLangue::executer()
{
    KQZR::UtilsGui::PlacerFicheSouris(this);
    const int r = TExecModal<TFSelLangue>::Executer(*this);
    return r == QDialog::Accepted;
}

TFSelLangue::TProcExecModal TFSelLangue::FixerProcExecModal(TProcExecModal proc)
{
    return TExecModal<TFSelLangue>::Fixer(std::move(proc));
}

namespace USelLangueGui {

void InstallerRoutinesFenetres()
{
    USelLangue::FixerProcChoisirLangue(
        [](const QStringList& langues, const QString& actuelle, QString& choix) {
            TFSelLangue f;
            f.Remplir(langues, actuelle);
            // On cancel choix is left untouched and only the false result tells the caller.
            if (!f.executer())
                return false;
            // Copied out here because the combo box is destroyed with f on return.
            choix = f.CBxLng->currentText();
            return true;
        });
}

} // namespace USelLangueGui

/*
 * Shows the modal-mass text in a read-only window and reports whether the user accepted it.
 * executer computes nothing itself: it reads the text held by the first mass definition, opens the
 * window, then releases the study's data whatever the answer. The button builder is shared with
 * the seismic window.
 */
#include "engine/gui/UEtudeDynamiqueGui.h"

#include "engine/MVOCONS.h"
#include "engine/UEtudeDynamique.h"
#include "model/UO_MASSES.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFEtudeDynamique::TFEtudeDynamique(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEtudeDynamique"));
    setWindowTitle(QStringLiteral("étude dynamique : validation des masses modales"));
    REd = new QTextEdit(this);
    REd->setObjectName(QStringLiteral("REd"));
    REd->setReadOnly(true);
    // Long lines scroll sideways instead of being folded.
    REd->setLineWrapMode(QTextEdit::NoWrap);
    auto* l = new QVBoxLayout(this);
    l->addWidget(REd);
    l->addWidget(UEtudeDynamiqueGui::BoutonsValidation(*this, BBOK, BBAnnuler));
    resize(640, 360);
}

void TFEtudeDynamique::Calculer()
{
    UEtudeDynamique::Calculer();
}

bool TFEtudeDynamique::executer()
{
    QString texte;
    // The function may be unset, its list empty or its first entry null; the window then opens
    // with an empty text and still asks for an answer.
    if (MVOCONS::FonctionMatricesMasses) {
        const std::vector<TMatMasses*> mms = MVOCONS::FonctionMatricesMasses();
        if (!mms.empty() && mms.front())
            texte = mms.front()->MMTxtMassesMod;
    }
    // The note texts end their lines by CR LF.
    REd->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Released when the function returns, thus after the window has closed, on acceptance,
    // cancellation or exception alike.
    struct TFin
    {
        ~TFin() { UEtudeDynamique::Liberer(); }
    } fin;
    return exec() == QDialog::Accepted;
}

namespace UEtudeDynamiqueGui {

// Both buttons come back through the reference parameters, so a window can pass its own members.
// Qt parents own the buttons and the box, so the caller deletes nothing.
QDialogButtonBox* BoutonsValidation(QDialog& f, QPushButton*& ok, QPushButton*& annuler)
{
    ok = new QPushButton(QStringLiteral("OK"), &f);
    ok->setObjectName(QStringLiteral("BBOK"));
    ok->setDefault(true);
    annuler = new QPushButton(QStringLiteral("Annuler"), &f);
    annuler->setObjectName(QStringLiteral("BBAnnuler"));
    auto* boutons = new QDialogButtonBox(&f);
    // The role decides which signal the box emits, accepted or rejected, and so which way the
    // dialog closes.
    boutons->addButton(ok, QDialogButtonBox::AcceptRole);
    boutons->addButton(annuler, QDialogButtonBox::RejectRole);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &f, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &f, &QDialog::reject);
    return boutons;
}

bool AfficherEtudeDynamique()
{
    TFEtudeDynamique f;
    return f.executer();
}

} // namespace UEtudeDynamiqueGui

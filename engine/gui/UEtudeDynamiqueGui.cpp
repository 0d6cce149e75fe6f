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
    REd->setLineWrapMode(QTextEdit::NoWrap);
    BBOK = new QPushButton(QStringLiteral("OK"), this);
    BBOK->setObjectName(QStringLiteral("BBOK"));
    BBOK->setDefault(true);
    BBAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    BBAnnuler->setObjectName(QStringLiteral("BBAnnuler"));
    auto* boutons = new QDialogButtonBox(this);
    boutons->addButton(BBOK, QDialogButtonBox::AcceptRole);
    boutons->addButton(BBAnnuler, QDialogButtonBox::RejectRole);
    auto* l = new QVBoxLayout(this);
    l->addWidget(REd);
    l->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 360);
}

void TFEtudeDynamique::Calculer()
{
    UEtudeDynamique::Calculer();
}

bool TFEtudeDynamique::executer()
{
    QString texte;
    if (MVOCONS::FonctionMatricesMasses) {
        const std::vector<TMatMasses*> mms = MVOCONS::FonctionMatricesMasses();
        if (!mms.empty() && mms.front())
            texte = mms.front()->MMTxtMassesMod;
    }
    // The note texts end their lines by CR LF.
    REd->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    struct TFin
    {
        ~TFin() { UEtudeDynamique::Liberer(); }
    } fin;
    return exec() == QDialog::Accepted;
}

namespace UEtudeDynamiqueGui {

bool AfficherEtudeDynamique()
{
    TFEtudeDynamique f;
    return f.executer();
}

} // namespace UEtudeDynamiqueGui

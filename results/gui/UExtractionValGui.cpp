/*
 * Runs an extraction of values and lets the user copy the result. The window is made once by
 * InstallerRoutinesFenetres and shown by executer; the choice in CmBxTypeVal guides
 * BtExtraireClick, whose text lands in MmCopy, and BBcopierClick takes it from there to the
 * clipboard. The memo lives as long as the window, so its text is still there at the next
 * executer.
 */
#include "results/gui/UExtractionValGui.h"

#include "foundation/KQZR.HtmlUtils.h"
#include "results/UExtractionVal.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFExtractionVal::TFExtractionVal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FExtractionVal"));
    setWindowTitle(QStringLiteral("Tramvik - Extraction de valeurs"));
    auto* notice =
        new QLabel(QStringLiteral("Les valeurs extraites sont exprimées en unités internes, séparées par des "
                                  "tabulations, et destinées à la copie dans le presse-papiers."),
                   this);
    notice->setWordWrap(true);
    CmBxTypeVal = new QComboBox(this);
    CmBxTypeVal->setObjectName(QStringLiteral("CmBxTypeVal"));
    CmBxTypeVal->addItem(
        QStringLiteral("P01 - Charges amenées sur les poutres par l'appui des barres et éléments portés"));
    CmBxTypeVal->addItem(
        QStringLiteral("D01 - Déplacements aux noeuds d'un groupe sur un axe général (X,Y,Z)"));
    BtExtraire = new QPushButton(QStringLiteral("extraire ..."), this);
    MmCopy = new QPlainTextEdit(this);
    MmCopy->setObjectName(QStringLiteral("MmCopy"));
    MmCopy->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MmCopy->setLineWrapMode(QPlainTextEdit::NoWrap);
    BBcopier = new QPushButton(QStringLiteral("Copier"), this);
    BBannuler = new QPushButton(QStringLiteral("Annuler"), this);
    connect(BtExtraire, &QPushButton::clicked, this, [this] { BtExtraireClick(); });
    connect(CmBxTypeVal, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { CmBxTypeValCloseUp(); });
    connect(BBcopier, &QPushButton::clicked, this, [this] { BBcopierClick(); });
    connect(BBannuler, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(notice);
    auto* choix = new QHBoxLayout;
    choix->addWidget(new QLabel(QStringLiteral("Valeurs recherchées :"), this));
    choix->addWidget(CmBxTypeVal, 1);
    choix->addWidget(BtExtraire);
    l->addLayout(choix);
    l->addWidget(MmCopy, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BBcopier);
    bas->addWidget(BBannuler);
    l->addLayout(bas);
}

void TFExtractionVal::executer()
{
    exec();
}

void TFExtractionVal::BtExtraireClick()
{
    // The code is what stands before the first space: "P01 - Charges ..." gives P01. Its rank in
    // CodesExtraction, split at each asterisk, becomes typex, or -1 when it is not found; a rank
    // other than 0 leaves the memo as it is.
    const QString code = CmBxTypeVal->currentText().section(u' ', 0, 0);
    typex = qint32(QString::fromLatin1(UExtractionVal::CodesExtraction).split(u'*').indexOf(code));
    if (typex != 0)
        return;
    bool choisi = false;
    const QString t = UExtractionVal::ExtraireChargesPoutresChoisies(choisi);
    if (choisi)
        MmCopy->setPlainText(t);
}

void TFExtractionVal::CmBxTypeValCloseUp()
{
    // Cleared on the user's pick, so that values of one extraction do not stay under the name of
    // another.
    MmCopy->clear();
}

void TFExtractionVal::BBcopierClick()
{
    // Takes the whole memo, the user's own edits included, whatever is selected.
    KQZR::HtmlUtils::CopierTextePressePapiers(MmCopy->toPlainText(), true);
    accept();
}

namespace UExtractionValGui {

TFExtractionVal* FExtractionVal = nullptr;

void InstallerRoutinesFenetres()
{
    if (!FExtractionVal)
        FExtractionVal = new TFExtractionVal;
}

void LibererFenetres()
{
    // The window has no parent to delete it; the null pointer lets InstallerRoutinesFenetres make
    // another.
    delete FExtractionVal;
    FExtractionVal = nullptr;
}

} // namespace UExtractionValGui

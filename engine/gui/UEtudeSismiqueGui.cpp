/*
 * Presents the modal masses and the kept vectors as two HTML listings and, on acceptance, computes
 * the load vectors. Each listing is produced by redirecting the shared listing writer to a
 * temporary page, whose HTML then goes into a browser. The study's data stay available until
 * executer returns.
 */
#include "engine/gui/UEtudeSismiqueGui.h"

#include "engine/UEtudeSismique.h"
#include "engine/gui/UEtudeDynamiqueGui.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "listing/UListeurXQ.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <functional>

namespace {

// The listing into a page of its own, then into the browser.
void ListerDans(QTextBrowser* vue, const std::function<void()>& lister)
{
    TNavigateurHtml page;
    TListeur& l = UListeurXQ::Courant();
    l.DefinirWB(&page, true, false);
    // Declared after the page and so destroyed before it: the shared writer is never left pointing
    // at a dead page, even if the listing throws.
    struct TRemise
    {
        TListeur& l;
        ~TRemise() { l.WBdefaut(); }
    } remise{l};
    vue->clear();
    lister();
    vue->setHtml(page.HtmlDocument());
}

} // namespace

TFEtudeSismique::TFEtudeSismique(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEtudeSismique"));
    setWindowTitle(QStringLiteral("Calcul des chargements modaux"));
    WBMM = new QTextBrowser(this);
    WBMM->setObjectName(QStringLiteral("WBMM"));
    WBVM = new QTextBrowser(this);
    WBVM->setObjectName(QStringLiteral("WBVM"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(WBMM, 3);
    l->addWidget(WBVM, 2);
    l->addWidget(UEtudeDynamiqueGui::BoutonsValidation(*this, BBOK, BBAnnuler));
    resize(800, 600);
}

void TFEtudeSismique::Calculer()
{
    UEtudeSismique::Calculer();
}

bool TFEtudeSismique::executer()
{
    // Placed first so that the release comes last, after the listings and the load vectors that
    // are computed from the study, and also on cancel or exception.
    struct TFin
    {
        ~TFin() { UEtudeSismique::Liberer(); }
    } fin;
    ListerDans(WBMM, UEtudeSismique::ListerMassesModales);
    ListerDans(WBVM, UEtudeSismique::ListerVecteursModaux);
    // On cancel no load vectors are computed.
    if (exec() != QDialog::Accepted)
        return false;
    UEtudeSismique::CalculerVecteursCharges();
    return true;
}

namespace UEtudeSismiqueGui {

bool AfficherEtudeSismique()
{
    TFEtudeSismique f;
    return f.executer();
}

} // namespace UEtudeSismiqueGui

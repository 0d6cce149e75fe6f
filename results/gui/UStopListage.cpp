/*
 * Offers one button whose click raises MvoListG::ArretListage; nothing here lowers the flag or
 * hides the window.
 */
#include "results/gui/UStopListage.h"

#include "listing/MvoListG.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Qt::Window keeps it a separate window even when a parent is given.
TFStopListage::TFStopListage(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FStopListage"));
    setWindowTitle(QStringLiteral("Tramvik"));
    BBStop = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton),
                             QStringLiteral("Stopper le listage"), this);
    BBStop->setObjectName(QStringLiteral("BBStop"));
    BBStop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(BBStop, &QPushButton::clicked, this, [this] { BBStopClick(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(BBStop);
    resize(311, 28);
}

void TFStopListage::BBStopClick()
{
    // Only a request: the listing ends when its own code reads the flag.
    MvoListG::ArretListage = true;
}

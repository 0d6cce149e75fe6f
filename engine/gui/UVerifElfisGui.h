#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// "Vérification des éléments finis": a bar of three lists and a "Calculer" button. Nothing fills
// the lists and the button does nothing: no check of finite elements is defined.
class TFVerifElfis : public QDialog
{
public:
    explicit TFVerifElfis(QWidget* parent = nullptr);

    QComboBox* CmBxReglt;
    QComboBox* CmBxTypeElfi;
    QComboBox* CmBxTypeVerif;
    QPushButton* BtCalculer;
};

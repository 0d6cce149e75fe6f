#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "Tramvik - Extraction de valeurs": the extraction chosen, its raw values in the memo, "Copier"
// puts the memo's text on the clipboard and closes.
class TFExtractionVal : public QDialog
{
public:
    explicit TFExtractionVal(QWidget* parent = nullptr);

    void executer();
    void BtExtraireClick();
    void CmBxTypeValCloseUp();
    void BBcopierClick();

    qint32 typex = -1; // the rank of the last extraction run
    QComboBox* CmBxTypeVal;
    QPushButton* BtExtraire;
    QPlainTextEdit* MmCopy;
    QPushButton* BBcopier;
    QPushButton* BBannuler;
};

namespace UExtractionValGui {

extern TFExtractionVal* FExtractionVal;
void InstallerRoutinesFenetres();
void LibererFenetres();

} // namespace UExtractionValGui

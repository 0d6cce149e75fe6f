#pragma once

#include <QWidget>

class QPushButton;

// The window with the single button that asks a running listing to stop (MvoListG::ArretListage).
// Always on top; the listings window shows it while a listing runs.
class TFStopListage : public QWidget
{
public:
    explicit TFStopListage(QWidget* parent = nullptr);

    void BBStopClick();

    QPushButton* BBStop;
};

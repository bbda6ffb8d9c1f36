#pragma once

#include "clsFileController.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The window of the file controllers: hidden while a controller holds it, shown during a list
// operation with what it is doing and how far it got.
class frmFileController : public QDialog, public FileControllerWindow
{
    Q_OBJECT

public:
    explicit frmFileController(QWidget* parent = nullptr);
    ~frmFileController() override;

    void create(clsFileController* controller) override;
    void showProgress(const QString& caption, int maximum) override;
    void setProgress(int value) override;

    // The controller the window was loaded for (nullptr once it is unloaded).
    clsFileController* controller() const { return m_controller; }

    // Makes the file controllers use this window.
    static void install();

    QProgressBar* ProgressBar1;
    QLabel* lblTitle;

private:
    clsFileController* m_controller = nullptr;
};

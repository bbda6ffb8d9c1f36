#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About box: the product title, the edition and the version, and the legal warning. Shown
// modally from the Help menu and from the tray icon's menu; OK closes it.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Opens a new About box, modal over the parent's window (over every window without a parent),
    // and returns; the box deletes itself when it is closed.
    static void showModal(QWidget* parent);

private:
    void Form_Load();
    void cmdOK_Click();

    QLabel* picture;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblPlatform;
    QFrame* Line1;
    QLabel* lblWarning;
    QPushButton* cmdOK;
};

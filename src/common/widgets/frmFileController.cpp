/*
 * Shows how far a list operation has got, in a small window of fixed size. After install has
 * handed clsFileController a factory, a window learns its controller through create; showProgress
 * sets the caption and the range and draws the window, and setProgress moves the bar within that
 * range, so showProgress has to come first.
 */
#include "frmFileController.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Twips at 96 dots per inch.
constexpr int twips(int t)
{
    // 1440 twips to the inch over 96 dots makes 15 per pixel: 5130 gives 342.
    return t / 15;
}

} // namespace

frmFileController::frmFileController(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFileController"));
    setWindowTitle(QStringLiteral("Open/Save File"));
    setFixedSize(twips(5130), twips(1560));

    lblTitle = new QLabel(QStringLiteral("Please wait while process file ..."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedSize(twips(4335), twips(255));
    ProgressBar1->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
}

frmFileController::~frmFileController()
{
    m_controller = nullptr;
}

void frmFileController::create(clsFileController* controller)
{
    m_controller = controller;
}

void frmFileController::showProgress(const QString& caption, int maximum)
{
    lblTitle->setText(caption);
    // A negative maximum becomes 0; Qt draws a bar with the range 0 to 0 as a busy indicator.
    ProgressBar1->setRange(0, qMax(0, maximum));
    ProgressBar1->setValue(0);
    show();
    repaint(); // drawn now, without turning the event loop: the list operation goes on at once
}

void frmFileController::setProgress(int value)
{
    // QProgressBar ignores a value outside its range, so an overshoot is held at the maximum.
    ProgressBar1->setValue(qBound(0, value, ProgressBar1->maximum()));
}

void frmFileController::install()
{
    clsFileController::setWindowFactory([] { return std::make_unique<frmFileController>(); });
}

#include "Diagnostics.h"
#include "Globals.h"
#include "WidgetFileDialogService.h"
#include "WidgetMessageService.h"
#include "frmFileController.h"
#include "modCommon.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlen"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(QUORLEN_VERSION_MAJOR)
                                            .arg(QUORLEN_VERSION_MINOR)
                                            .arg(QUORLEN_VERSION_PATCH));

    Diagnostics::setSink(&modCommon::WriteErrorLog);
    WidgetMessageService messages;
    MessageService::setInstance(&messages);
    WidgetFileDialogService fileDialogs;
    FileDialogService::setInstance(&fileDialogs);
    frmFileController::install();
    Globals::initialise();

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(MessageService::defaultTitle());
    window.resize(1024, 700);
    window.show();

    const int result = QApplication::exec();
    clsFileController::setWindowFactory({});
    modCommon::closeErrorLog();
    return result;
}

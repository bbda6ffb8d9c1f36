/*
 * Installs the desktop's services for the program's other code at construction and withdraws them
 * at destruction.
 */
#include "DesktopServices.h"

#include "AppWindows.h"
#include "Diagnostics.h"
#include "WidgetFileDialogService.h"
#include "WidgetMessageService.h"
#include "WindowFactory.h"
#include "clsFileController.h"
#include "frmFileController.h"
#include "modCommon.h"

struct DesktopServices::Services
{
    WidgetMessageService messages;
    WidgetFileDialogService fileDialogs;
};

DesktopServices::DesktopServices() : m_services(std::make_unique<Services>())
{
    Diagnostics::setSink(&modCommon::WriteErrorLog);
    MessageService::setInstance(&m_services->messages);
    FileDialogService::setInstance(&m_services->fileDialogs);
    frmFileController::install();
    AppWindows::install(WindowFactory::instance());
}

// This body runs before m_services is destroyed, so the global pointers to the message and file
// dialog services are reset while those objects still exist.
DesktopServices::~DesktopServices()
{
    WindowFactory::instance().clear();
    clsFileController::setWindowFactory({});
    FileDialogService::setInstance(nullptr);
    MessageService::setInstance(nullptr);
    modCommon::closeErrorLog();
    Diagnostics::setSink(nullptr);
}

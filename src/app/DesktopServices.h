#pragma once

#include <memory>

// The desktop's message boxes, file dialogs and file-progress window, and the error log as the
// platform layer's diagnostics, for the life of the program; put back when it ends.
class DesktopServices
{
public:
    DesktopServices();
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

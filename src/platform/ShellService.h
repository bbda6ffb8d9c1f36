#pragma once

#include <QString>

// Opening a document or a web address with the user's default program. Only http, https and
// mailto addresses (with no header fields but subject, cc, bcc and body), and files that the
// program itself wrote (noted with noteWrittenFile), are opened; anything else is refused.
class ShellService
{
public:
    virtual ~ShellService();

    // Opens an allowed target; false when it is refused or the desktop could not open it.
    bool execute(const QString& target, int showCode);

    static bool isAllowed(const QString& target);
    // Whether the text is an http or https address with a host.
    static bool isHttpAddress(const QString& target);
    static void noteWrittenFile(const QString& path);

    static ShellService& instance();
    // Replaces the service (tests record instead of opening); nullptr restores the desktop.
    static void setInstance(ShellService* service);

protected:
    virtual bool open(const QString& target, int showCode) = 0;
};

// The desktop's default programs (QDesktopServices).
class DesktopShellService : public ShellService
{
protected:
    bool open(const QString& target, int showCode) override;
};

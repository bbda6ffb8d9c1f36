#pragma once

#include <QString>

// The program's compiled help file, opened at a topic by its context id. A help viewer for that
// file format is part of Windows; elsewhere one may be installed or not. Where no viewer can show
// the file, the window that asked tells the user that help is not available (notAvailableMessage):
// the service itself shows nothing. Tests record the topics instead.
class HelpService
{
public:
    virtual ~HelpService();

    // The application's help file (set when the main window loads).
    static QString helpFile();
    static void setHelpFile(const QString& path);

    // Opens the help file at the topic with this context id; 0 opens the whole file. False when it
    // could not be shown.
    bool showTopic(int contextId);

    // The text of that message.
    static QString notAvailableMessage(const QString& path);

    static HelpService& instance();
    // Replaces the service (tests record the topics); nullptr restores the desktop's.
    static void setInstance(HelpService* service);

protected:
    virtual bool open(const QString& path, int contextId) = 0;
};

// The desktop's help viewer: the system's viewer on Windows, elsewhere the first of the known
// viewers found on the search path (they open the file without going to the topic).
class DesktopHelpService : public HelpService
{
protected:
    bool open(const QString& path, int contextId) override;
};

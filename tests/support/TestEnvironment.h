#pragma once

#include "FakeClock.h"
#include "RecordingHelp.h"
#include "RecordingShell.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedMessages.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

// Everything a test needs to run apart from the user's files and from other tests: its own program
// folder, Windows folder, registry file and secret file (the credential store is never asked),
// scripted message boxes and file dialogs, a recording shell and help viewer, and a fake clock. Create one per test
// function (in init()) and drop it in cleanup().
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString programDir() const;
    QString windowsDir() const;
    QString registryFile() const;
    QString secretFile() const;
    // The user's runtime folder of the test (short-lived private files).
    QString runtimeDir() const;
    QString root() const { return m_dir.path(); }

    // A path in the program folder.
    QString programPath(const QString& relative) const;

    // The bytes of Error.log ("" when there is none).
    QByteArray errorLog() const;

    // Writes bytes to a file (creating its folder); fails the test when it cannot.
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // After a read failure that a test made (a folder in the file's place, or a failure injected):
    // ends the injected failure and tells whether the file is as it was (the folder still there,
    // or the file still holding `before`).
    static bool leftAsItWas(const QString& path, bool folder, const QByteArray& before);
    // Dates the file's last change back to a fixed time long past, so that a later write shows in
    // its time; that time. Fails the test when the time cannot be set.
    static QDateTime ageFile(const QString& path);

    // The folder of the checked-in test data (tests/<area>/fixtures).
    static QString sourceDir();

    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    RecordingShell shell;
    RecordingHelp help;
    FakeClock clock;

private:
    QTemporaryDir m_dir;
};

#pragma once

#include "MessageSink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class clsFileController;

// The window a file controller brings along (frmFileController on the desktop): loaded hidden
// while a controller uses it, shown with a caption and a progress bar during a list operation.
class FileControllerWindow
{
public:
    virtual ~FileControllerWindow();

    // Takes the controller that loaded the window; the window drops it when it is unloaded.
    virtual void create(clsFileController* controller) = 0;
    // Shows the window (not modal) with the caption and a progress bar from 0 to the maximum, drawn
    // at once: the list operation that follows holds the thread until it ends.
    virtual void showProgress(const QString& caption, int maximum) = 0;
    virtual void setProgress(int value) = 0;
};

// Reads and writes whole text files and list files and asks for file names. Text files are
// Windows-1252 (UTF-8 behind a byte-order mark when the text needs it), lines end with CR LF, and
// every write replaces the file atomically: a write that fails leaves the previous file as it was.
// All controllers share one window, loaded by a controller and unloaded when a dialog or a list
// operation ends or the controller ends. Without a window factory (no desktop), controllers work
// without a window. The message boxes and file dialogs go through the message sink the controller
// is given: a silent one (a hidden scheduled run) shows no box and no dialog.
class clsFileController
{
public:
    explicit clsFileController(std::shared_ptr<MessageSink> messages);
    ~clsFileController();
    clsFileController(const clsFileController&) = delete;
    clsFileController& operator=(const clsFileController&) = delete;

    // The whole content of a file as text; "" when no file is there (without a word) and when it
    // cannot be read (after a message box "Open File").
    QString openTextFile(const QString& sFilePath);

    // The whole content of a file as text, without a word: nothing when no file is there, and
    // nothing with the reason in *sReason when the file exists but cannot be read (a folder in its
    // place included).
    static std::optional<QString> readTextFile(const QString& sFilePath, QString* sReason = nullptr);

    // Writes the text followed by CR LF as the whole file. With bPrompt, an existing file is
    // replaced only when the user says Yes. A file that cannot be written is reported in a message
    // box "Save File" and in the error log. An empty path does nothing. True when the file was
    // written.
    bool SaveTextFile(const QString& sFilePath, const QString& sText, bool bPrompt = false);

    // Appends the items of a list file to a list box (QListWidget or anything with count() and
    // addItem(QString)), showing the progress window. A list box that already holds more than
    // 32000 items takes no more. A file that cannot be read adds nothing, without a word.
    template <typename ListBox> void OpenListFile(const QString& sFilePath, ListBox* lstBox)
    {
        if (!lstBox)
            return;
        readListItems(
            sFilePath, [lstBox] { return int(lstBox->count()); },
            [lstBox](const QString& item) { lstBox->addItem(item); });
        lstBox->setEnabled(true);
    }

    // Writes the items of a list box (QListWidget or anything with count() and item(i)->text()) as
    // the whole list file, one per line, showing the progress window. An item that holds a comma,
    // a quote or a line break, or begins or ends with a blank, is written in quotes with its own
    // quotes doubled, and so reads back whole.
    template <typename ListBox> void saveListFile(const QString& sFilePath, const ListBox* lstBox)
    {
        if (!lstBox)
            return;
        QStringList items;
        for (int i = 0; i < int(lstBox->count()); ++i)
            items.append(lstBox->item(i)->text());
        writeListItems(sFilePath, items);
    }

    // Asks for a file name with the Open (iKind 0) or Save (iKind 1) dialog, opened in the program
    // folder; sFilter is "description|pattern|...". The Save dialog proposes sFileName and writes
    // the filter the user chose back to iFilterIndex. The chosen path, or "" when the user
    // cancelled or the kind is another.
    QString GetFileName(int iKind, const QString& sFilter, const QString& sFileName, int& iFilterIndex);

    // The keyword export of the keyword grids: asks for a text file with the Save dialog (filter
    // "Text files (*.txt)|*.txt|All Files (*.*)|*.*", no name proposed) and writes the texts to it,
    // each followed by CR LF, replacing the file without a question. False when the user cancelled
    // or the file was not written (SaveTextFile has then told why).
    bool exportLines(const QStringList& lines);

    // True when the name holds none of the characters a file name cannot hold and is not "", "."
    // or "..".
    bool isValidFileName(const QString& sName) const;

    // The items of a list file in order: a comma or a line break ends an item, blanks around an
    // item are dropped, double quotes enclose an item that holds commas. add() is called for each
    // item while count() is at most 32000. False when the file cannot be read.
    bool readListItems(const QString& sFilePath, const std::function<int()>& count,
                       const std::function<void(const QString&)>& add);

    // Writes the items as the whole list file, one per line; an item that holds a comma or starts
    // or ends with a blank is written in double quotes so that it reads back whole. False (after a
    // message box "Save List File" and a log entry) when the file could not be written.
    bool writeListItems(const QString& sFilePath, const QStringList& items);

    static constexpr int maxListItems = 32000;

    using WindowFactory = std::function<std::unique_ptr<FileControllerWindow>()>;
    // Sets how the shared window is made (frmFileController::install on the desktop); an empty
    // factory means no window.
    static void setWindowFactory(WindowFactory factory);
    // The shared window while it is loaded, else nullptr.
    static FileControllerWindow* window();

private:
    void loadWindow();
    static void unloadWindow();

    std::shared_ptr<MessageSink> m_messages;
};

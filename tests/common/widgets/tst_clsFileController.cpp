/*
 * These tests drive clsFileController against a temporary program folder, with TestEnvironment
 * recording message boxes and dialog requests and supplying queued answers. Each test gets a new
 * environment, and those that care about progress install a window factory before constructing a
 * controller, because the constructor creates the window. Saving is checked byte by byte and then
 * read back, while failures are checked through the return value, the box shown and the error log.
 * The later tests cover file dialogs, where the message sink given to the controller decides
 * whether the user sees anything.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WidgetFileDialogService.h"
#include "clsFileController.h"
#include "frmFileController.h"
#include "modCommon.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

// The caller says where the boxes and dialogs go: there is no default.
static_assert(!std::is_default_constructible_v<clsFileController>);

namespace {

// Descriptions and patterns alternate between the bars, so these four fields make two filters.
// Dialog filter numbers count from 1, which makes 2 the All Files entry.
const QString textFilter = u"Text files (*.txt)|*.txt|All Files (*.*)|*.*"_qs;

// A window that notes what the controller shows in it.
struct RecordingWindow : FileControllerWindow
{
    // Kept apart from the window because the controller destroys its window before the tests look
    // at what was shown.
    struct Log
    {
        QList<clsFileController*> creators;
        QString caption;
        // No real maximum is negative, so -1 means showProgress was not called.
        int maximum = -1;
        QList<int> progress;
        int unloads = 0;
    };
    explicit RecordingWindow(Log* log) : log(log) {}
    ~RecordingWindow() override { ++log->unloads; }
    void create(clsFileController* controller) override { log->creators.append(controller); }
    void showProgress(const QString& caption, int maximum) override
    {
        log->caption = caption;
        log->maximum = maximum;
    }
    void setProgress(int value) override { log->progress.append(value); }
    // Not owned. The log must outlive the window, whose destructor still writes to it.
    Log* log;
};

QStringList itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.item(i)->text());
    return items;
}

// Returned as a QByteArray so that the tests can append encoded text with +, which two plain
// literals would not allow.
QByteArray bom()
{
    return QByteArray("\xEF\xBB\xBF");
}

} // namespace

class tst_clsFileController : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    RecordingWindow::Log windowLog;

    void recordWindows()
    {
        // The factory is static and captures this test object, so it has to be in place before a
        // controller is constructed and is taken out again in cleanup.
        clsFileController::setWindowFactory([this] { return std::make_unique<RecordingWindow>(&windowLog); });
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        // The log is a member shared by all tests; without this reset, creators and progress
        // values from an earlier test would add up.
        windowLog = RecordingWindow::Log{};
    }
    void cleanup()
    {
        // Runs after failed tests too, so a recording factory does not leak into the next test,
        // which may expect no window or the real form.
        clsFileController::setWindowFactory({});
        env.reset();
    }

    // --- Text files ---

    void openTextFile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no file
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << QByteArray("<none>") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // Reading returns the content as it stands: no line break is added at the end and none is
        // normalised.
        QTest::newRow("no final line break") << QByteArray("a\r\nb") << "a\r\nb";
        QTest::newRow("with a NUL") << QByteArray("a\0b\r\n", 5) << QString(u"a"_qs + QChar(0) + u"b\r\n"_qs);
        // Without a byte-order mark each byte is one Windows-1252 character, so E9 becomes U+00E9
        // and 80 becomes the euro sign U+20AC.
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80") << QString(u"caf\u00e9 \u20ac"_qs);
        // The mark switches decoding to UTF-8 and is not part of the text: EF BB BF CE A9 gives
        // the single character U+03A9.
        QTest::newRow("UTF-8 behind a byte-order mark") << QByteArray(bom() + "\xCE\xA9") << QString(u"\u03a9"_qs);
    }

    void openTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = env->programPath(u"file.txt"_qs);
        if (bytes != "<none>")
            TestEnvironment::writeFile(path, bytes);
        // A missing file and an empty one look the same to the caller: both give an empty text,
        // with no box and no log entry.
        QCOMPARE(clsFileController(MessageSink::user()).openTextFile(path), text);
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(env->errorLog().isEmpty());
    }

    void openTextFileOfAFolderGivesNothing()
    {
        // A path that cannot be read as a file, here a folder and then an empty path, is treated
        // like a missing file.
        QCOMPARE(clsFileController(MessageSink::user()).openTextFile(env->programDir()), QString());
        QCOMPARE(clsFileController(MessageSink::user()).openTextFile(QString()), QString());
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void saveTextFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Saving appends one CR LF to whatever it is given, so "a" becomes three bytes and an
        // empty text still produces a two-byte file.
        QTest::newRow("one letter") << "a" << QByteArray("a\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("lines") << "a\r\nb" << QByteArray("a\r\nb\r\n");
        QTest::newRow("with a NUL") << QString(u"a"_qs + QChar(0) + u"b"_qs) << QByteArray("a\0b\r\n", 5);
        QTest::newRow("Windows-1252") << QString(u"caf\u00e9"_qs) << QByteArray("caf\xE9\r\n");
        // One character outside Windows-1252 changes the encoding of the whole file to UTF-8 with
        // a mark in front, which is what lets openTextFile recognise it later.
        QTest::newRow("beyond Windows-1252") << QString(u"\u03a9"_qs) << QByteArray(bom() + "\xCE\xA9\r\n");
    }

    void saveTextFile()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString path = env->programPath(u"out.txt"_qs);
        // The old content is longer than the new one, so bytes left over from a file that was not
        // truncated would show in the comparison.
        TestEnvironment::writeFile(path, "an older and longer content");
        clsFileController ctl(MessageSink::user());
        QVERIFY(ctl.SaveTextFile(path, text));
        QCOMPARE(TestEnvironment::readFile(path), bytes);
        // Saving and reading are not exact opposites: the line break added by the save comes back
        // as part of the text.
        QCOMPARE(ctl.openTextFile(path), QString(text + u"\r\n"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(modCommon::ExecuteFile(path, 1), 42); // a file the program wrote may be opened
    }

    void saveTextFilePrompt_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        // An answer of 0 means none is queued. The question appears only when the flag is set and
        // the file exists; the other two rows write at once.
        QTest::newRow("No keeps the file") << true << true << int(vbNo) << true << false;
        QTest::newRow("Yes replaces it") << true << true << int(vbYes) << true << true;
        QTest::newRow("no prompt flag") << true << false << 0 << false << true;
        QTest::newRow("no file to replace") << false << true << 0 << false << true;
    }

    void saveTextFilePrompt()
    {
        QFETCH(bool, exists);
        QFETCH(bool, prompt);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        const QString path = env->programPath(u"report.txt"_qs);
        if (exists)
            TestEnvironment::writeFile(path, "old");
        if (answer)
            env->messages.answers.enqueue(answer);
        QCOMPARE(clsFileController(MessageSink::user()).SaveTextFile(path, u"new"_qs, prompt), written);
        // After No the old bytes must be untouched, without even the final line break that a save
        // would add.
        QCOMPARE(TestEnvironment::readFile(path), written ? QByteArray("new\r\n") : QByteArray("old"));
        QCOMPARE(env->messages.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(env->messages.boxes[0].prompt,
                     QString(u"The file "_qs + path + u" already existing, do you want to replace it?"_qs));
            QCOMPARE(env->messages.boxes[0].buttons, int(vbQuestion | vbYesNo));
            QCOMPARE(env->messages.boxes[0].title, u"Save File"_qs);
        }
    }

    void saveTextFileThatFailsIsReported()
    {
        // The parent folder does not exist and saving does not create it, which makes the write
        // fail.
        const QString path = env->programPath(u"missing/out.txt"_qs);
        QVERIFY(!clsFileController(MessageSink::user()).SaveTextFile(path, u"x"_qs));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(env->messages.boxes.size(), 1);
        // The path stands on a line of its own at the end of the message, after the reason for the
        // failure.
        QVERIFY(env->messages.boxes[0].prompt.endsWith(u"\r\n"_qs + path));
        QCOMPARE(env->messages.boxes[0].buttons, int(vbExclamation));
        QCOMPARE(env->messages.boxes[0].title, u"Save File"_qs);
        const QString log = QString::fromLatin1(env->errorLog());
        QVERIFY(log.startsWith(u"saveTextFile_Error: "_qs));
        QVERIFY(log.endsWith(u"\r\n"_qs + path + u"\r\n"_qs));
    }

    void saveTextFileOverAFolderLeavesItAlone()
    {
        const QString folder = env->programPath(u"Accounts"_qs);
        // The folder has content, so the check below also notices a save that clears the target
        // before writing.
        QDir().mkpath(folder + u"/inside"_qs);
        QVERIFY(!clsFileController(MessageSink::user()).SaveTextFile(folder, u"x"_qs));
        QVERIFY(QFileInfo(folder + u"/inside"_qs).isDir());
        QCOMPARE(env->messages.boxes.size(), 1);
    }

    void saveTextFileWithoutPathDoesNothing()
    {
        // The prompt flag is set on purpose: an empty path must return false before any question
        // or error report.
        QVERIFY(!clsFileController(MessageSink::user()).SaveTextFile(QString(), u"x"_qs, true));
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(env->errorLog().isEmpty());
    }

    // --- List files ---

    void openListFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items");
        // A comma separates items just as a line break does, so one line can yield several list
        // entries.
        QTest::newRow("comma in a line") << QByteArray("a,b\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final line break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        // Blanks are trimmed only outside quotes. An item that needs its outer blanks has to be
        // quoted, as saveListFile does for " lead".
        QTest::newRow("blanks around items") << QByteArray(" a , b \r\n") << QStringList{"a", "b"};
        QTest::newRow("quoted comma") << QByteArray("\"a, b\",c\r\n") << QStringList{"a, b", "c"};
        // With no closing quote the item runs to the end of the file, so its comma does not split
        // it and the text is still kept.
        QTest::newRow("unclosed quote") << QByteArray("\"open, end") << QStringList{"open, end"};
        QTest::newRow("empty quoted item") << QByteArray("\"\",b\r\n") << QStringList{"", "b"};
        // The blank line counts as an empty item, but the final line break only ends "b" and adds
        // no fourth item.
        QTest::newRow("empty line") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // Line feed, carriage return and the pair each end an item; the pair counts once,
        // otherwise CR LF files would gain empty entries.
        QTest::newRow("LF and CR alone") << QByteArray("x\ny\rz") << QStringList{"x", "y", "z"};
        QTest::newRow("with a NUL") << QByteArray("a\0b\r\n", 5) << QStringList{QString(u"a"_qs + QChar(0) + u"b"_qs)};
        QTest::newRow("UTF-8 behind a byte-order mark")
            << QByteArray(bom() + "\xCE\xA9\r\n") << QStringList{QString(u"\u03a9"_qs)};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void openListFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        const QString path = env->programPath(u"list.txt"_qs);
        TestEnvironment::writeFile(path, bytes);
        QListWidget list;
        list.addItem(u"kept"_qs);
        // Disabled beforehand to prove that loading leaves the list enabled. Existing entries stay
        // in front of the loaded ones.
        list.setEnabled(false);
        clsFileController(MessageSink::user()).OpenListFile(path, &list);
        QCOMPARE(itemsOf(list), QStringList{u"kept"_qs} + items);
        QVERIFY(list.isEnabled());
    }

    void openListFileMissingAddsNothing()
    {
        QListWidget list;
        list.setEnabled(false);
        // The missing file adds nothing and is not reported, yet the list must still end up
        // enabled or the user could not work with it.
        clsFileController(MessageSink::user()).OpenListFile(env->programPath(u"none.txt"_qs), &list);
        QCOMPARE(list.count(), 0);
        QVERIFY(list.isEnabled());
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(env->errorLog().isEmpty());
    }

    void openListFileStopsAfter32001Items()
    {
        QByteArray bytes;
        for (int i = 0; i < 32005; ++i)
            bytes += QByteArray::number(i) + "\r\n";
        const QString path = env->programPath(u"long.txt"_qs);
        TestEnvironment::writeFile(path, bytes);
        QListWidget list;
        clsFileController(MessageSink::user()).OpenListFile(path, &list);
        QCOMPARE(list.count(), 32001);
        QCOMPARE(list.item(32000)->text(), u"32000"_qs);
    }

    void openListFileShowsProgress()
    {
        recordWindows();
        const QString path = env->programPath(u"list.txt"_qs);
        TestEnvironment::writeFile(path, "ab,c\r\nd");
        QListWidget list;
        {
            clsFileController ctl(MessageSink::user());
            // The window is requested while the controller is being constructed and is told which
            // controller it belongs to.
            QCOMPARE(windowLog.creators, QList<clsFileController*>{&ctl});
            ctl.OpenListFile(path, &list);
            // Loading itself unloads the window, while the controller is still alive, so window()
            // must not be assumed valid after a list operation.
            QCOMPARE(clsFileController::window(), nullptr); // unloaded at the end
        }
        QCOMPARE(windowLog.caption, u"Please wait for loading file ......"_qs);
        QCOMPARE(windowLog.maximum, 7);
        // Progress is the position after each item and its separator. In the seven bytes ab,c CR
        // LF d, "ab," ends at 3, "c" with its line break at 6 and "d" at 7.
        QCOMPARE(windowLog.progress, (QList<int>{3, 6, 7}));
    }

    void listOperationsRunNoEventInside()
    {
        // The progress window is drawn at once; what waits in the event loop runs afterwards.
        recordWindows();
        const QString path = env->programPath(u"list.txt"_qs);
        QListWidget list;
        list.addItems({u"a"_qs, u"b"_qs});
        int ran = 0;
        // A zero timer fires as soon as events are processed, so ran would become 1 if saving or
        // loading let the event loop run. Handlers entered that way could change the list in the
        // middle of the operation.
        QTimer::singleShot(0, [&ran] { ++ran; });
        clsFileController ctl(MessageSink::user());
        ctl.saveListFile(path, &list);
        QListWidget loaded;
        ctl.OpenListFile(path, &loaded);
        QCOMPARE(ran, 0);
        QCOMPARE(itemsOf(loaded), (QStringList{u"a"_qs, u"b"_qs}));
        QCOMPARE(windowLog.caption, u"Please wait for loading file ......"_qs);
        // This wait does process events, which shows that the timer was pending and not lost.
        QTRY_COMPARE(ran, 1);
    }

    void saveListFile()
    {
        recordWindows();
        const QString path = env->programPath(u"list.txt"_qs);
        TestEnvironment::writeFile(path, "1\r\n2\r\n3\r\n4\r\n5\r\n");
        QListWidget list;
        // The empty last item has to become a blank line of its own, or it would vanish when the
        // list is read back.
        list.addItems({u"x"_qs, u"y"_qs, u""_qs});
        clsFileController(MessageSink::user()).saveListFile(path, &list);
        QCOMPARE(TestEnvironment::readFile(path), QByteArray("x\r\ny\r\n\r\n"));
        QCOMPARE(windowLog.caption, u"Please wait for saving to file ......"_qs);
        QCOMPARE(windowLog.maximum, 3);
        // Saving counts items, not characters: the maximum is 3 and each item reports its index
        // before the end, so the last value is 2.
        QCOMPARE(windowLog.progress, (QList<int>{0, 1, 2}));
        QCOMPARE(clsFileController::window(), nullptr);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void listItemsReadBackWhole_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("bytes");
        // Quotes are added only where reading would otherwise change the item: the comma would
        // split it and the leading blank would be trimmed. Plain and accented words stay bare.
        QTest::newRow("comma, blank, plain, accent")
            << QStringList{u"red shoes, cheap"_qs, u" lead"_qs, u"plain"_qs, QString(u"caf\u00e9"_qs)}
            << QByteArray("\"red shoes, cheap\"\r\n\" lead\"\r\nplain\r\ncaf\xE9\r\n");
        // Inside a quoted item each quote is written twice. A lone quote therefore takes four
        // characters: the opening one, the doubled pair and the closing one.
        QTest::newRow("quotes are doubled")
            << QStringList{u"say \"hi\", ok"_qs, u"\"quoted\""_qs, u"\""_qs, u"x"_qs}
            << QByteArray("\"say \"\"hi\"\", ok\"\r\n\"\"\"quoted\"\"\"\r\n\"\"\"\"\r\nx\r\n");
        // Inside quotes a line break is data and keeps its exact form; only the CR LF after the
        // closing quote ends the item.
        QTest::newRow("line breaks stay inside the item")
            << QStringList{u"two\r\nlines"_qs, u"lf\nonly"_qs, u"cr\ronly"_qs, u"end"_qs}
            << QByteArray("\"two\r\nlines\"\r\n\"lf\nonly\"\r\n\"cr\ronly\"\r\nend\r\n");
    }

    void listItemsReadBackWhole()
    {
        QFETCH(QStringList, items);
        QFETCH(QByteArray, bytes);
        const QString path = env->programPath(u"list.txt"_qs);
        QListWidget list;
        list.addItems(items);
        clsFileController ctl(MessageSink::user());
        ctl.saveListFile(path, &list);
        QCOMPARE(TestEnvironment::readFile(path), bytes);
        QListWidget loaded;
        ctl.OpenListFile(path, &loaded);
        QCOMPARE(itemsOf(loaded), items);
    }

    void saveListFileThatFailsIsReported()
    {
        const QString path = env->programPath(u"missing/list.txt"_qs);
        QListWidget list;
        list.addItem(u"x"_qs);
        // The failure is visible through the box and the log entry, whose title and prefix differ
        // from those of SaveTextFile.
        clsFileController(MessageSink::user()).saveListFile(path, &list);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].title, u"Save List File"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbExclamation));
        QVERIFY(QString::fromLatin1(env->errorLog()).startsWith(u"saveListFile_Error: "_qs));
    }

    // --- The window ---

    void windowOfTheControllers()
    {
        frmFileController::install();
        auto ctl = std::make_unique<clsFileController>(MessageSink::user());
        auto* form = dynamic_cast<frmFileController*>(clsFileController::window());
        QVERIFY(form);
        QCOMPARE(form->controller(), ctl.get());
        // The form exists from the controller's construction but stays hidden until showProgress
        // is called.
        QVERIFY(!form->isVisible());
        QCOMPARE(form->windowTitle(), u"Open/Save File"_qs);
        QCOMPARE(form->findChild<QLabel*>(u"lblTitle"_qs)->text(), u"Please wait while process file ..."_qs);
        auto* bar = form->findChild<QProgressBar*>(u"ProgressBar1"_qs);
        QVERIFY(bar);
        form->showProgress(u"Loading"_qs, 10);
        QVERIFY(form->isVisible());
        QCOMPARE(form->lblTitle->text(), u"Loading"_qs);
        // A value past the maximum is held at the maximum, so 20 of 10 leaves the bar full.
        form->setProgress(20);
        QCOMPARE(bar->value(), 10);
        // Destroying the controller also unloads its window, so form and bar are dangling pointers
        // from here on.
        ctl.reset();
        QCOMPARE(clsFileController::window(), nullptr);
    }

    // --- Dialogs ---

    void getFileNameCancelled()
    {
        recordWindows();
        clsFileController ctl(MessageSink::user());
        int filterIndex = 1;
        // No choice was queued, so the dialog counts as cancelled. Kind 0 asks for Open and kind 1
        // for Save.
        QCOMPARE(ctl.GetFileName(0, textFilter, u"keywords.txt"_qs, filterIndex), QString());
        // GetFileName takes the progress window away too, even when the dialog is cancelled.
        QCOMPARE(clsFileController::window(), nullptr);
        QCOMPARE(env->fileDialogs.requests.size(), 1);
        const auto& request = env->fileDialogs.requests[0];
        QCOMPARE(request.kind, FileDialogService::Open);
        QCOMPARE(request.folder, env->programDir());
        QCOMPARE(request.fileName, QString()); // the Open dialog starts without a name
        QCOMPARE(request.filters.size(), 2);
        QCOMPARE(request.filters[1].description, u"All Files (*.*)"_qs);
        QCOMPARE(request.filters[1].patterns, u"*.*"_qs);
        QVERIFY(!request.confirmOverwrite);
    }

    void getFileName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("chosenFilter");
        QTest::addColumn<int>("filterIndex");
        // The user picks filter 2 in both rows, but only Save passes it back to the caller; after
        // Open the variable still holds 1.
        QTest::newRow("Open keeps the filter index") << 0 << 2 << 1;
        QTest::newRow("Save writes the filter index back") << 1 << 2 << 2;
    }

    void getFileName()
    {
        QFETCH(int, kind);
        QFETCH(int, chosenFilter);
        QFETCH(int, filterIndex);
        const QString chosen = env->programPath(u"export.txt"_qs);
        env->fileDialogs.choose(chosen, chosenFilter);
        int index = 1;
        QCOMPARE(clsFileController(MessageSink::user()).GetFileName(kind, textFilter, u"keywords.txt"_qs, index),
                 chosen);
        QCOMPARE(index, filterIndex);
        QCOMPARE(env->fileDialogs.requests[0].fileName, kind == 1 ? u"keywords.txt"_qs : QString());
    }

    // A controller working for a hidden run gets no dialog and shows no box; the user's own
    // controller still gets its dialog.
    void aSilentControllerShowsNothing()
    {
        int index = 1;
        // The queued choice shows that the hidden controller does not consume it: it is still
        // there for the user's controller at the end.
        env->fileDialogs.choose(env->programPath(u"export.txt"_qs));
        clsFileController hidden(MessageSink::hidden());
        QCOMPARE(hidden.GetFileName(1, textFilter, u"a.txt"_qs, index), QString());
        // The save still returns false; only the box is suppressed, and a log line takes its place
        // so the failure leaves a trace.
        QVERIFY(!hidden.SaveTextFile(env->programPath(u"missing/out.txt"_qs), u"x"_qs));
        QVERIFY(env->fileDialogs.requests.isEmpty());
        QVERIFY(env->messages.boxes.isEmpty());
        const QByteArray log = env->errorLog();
        QVERIFY(log.contains("File dialog not shown (Save)"));
        QVERIFY(log.contains("Message not shown (Save File)"));

        QCOMPARE(clsFileController(MessageSink::user()).GetFileName(1, textFilter, u"a.txt"_qs, index),
                 env->programPath(u"export.txt"_qs));
        QCOMPARE(env->fileDialogs.requests.size(), 1);
    }

    void getFileNameOfAnotherKindShowsNothing()
    {
        int index = 1;
        // With a choice waiting, an empty result can only mean that the kind was refused, not that
        // the dialog was cancelled.
        env->fileDialogs.choose(u"/x"_qs);
        QCOMPARE(clsFileController(MessageSink::user()).GetFileName(2, textFilter, u"a.txt"_qs, index), QString());
        QVERIFY(env->fileDialogs.requests.isEmpty());
    }

    void isValidFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "report.txt" << true;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("bar") << "a|b" << false;
        QTest::newRow("quote") << "a\"b" << false;
        // A single or double dot contains no forbidden character but names a folder, so it is
        // refused as a file name.
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
    }

    void isValidFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(clsFileController(MessageSink::user()).isValidFileName(name), valid);
    }

    void showFileDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        // An empty title is replaced by one that fits the kind; a title from the caller is used
        // unchanged.
        QTest::newRow("Open") << 0 << ""
                              << "Open File";
        QTest::newRow("Save") << 1 << ""
                              << "Save File";
        QTest::newRow("own title") << 1 << "Export Keywords"
                                   << "Export Keywords";
    }

    void showFileDialog()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        // The reply carries outer blanks and text after a NUL. The result is cut at the NUL and
        // trimmed, leaving /data/out.txt.
        env->fileDialogs.choose(QString(u"  /data/out.txt"_qs + QChar(0) + u"junk "_qs), 2);
        QString folder;
        QCOMPARE(modCommon::ShowFileDialog(kind, textFilter, 0, folder, u"out.txt"_qs, u"txt"_qs, 1, title,
                                           *MessageSink::user()),
                 u"/data/out.txt"_qs);
        // The empty folder argument is filled in with the program folder, which is also where the
        // dialog starts.
        QCOMPARE(folder, env->programDir());
        const auto& request = env->fileDialogs.requests[0];
        QCOMPARE(request.folder, env->programDir());
        QCOMPARE(request.title, shownTitle);
        QCOMPARE(request.fileName, u"out.txt"_qs);
        QCOMPARE(request.defaultSuffix, u"txt"_qs);
        // Open insists on an existing file, while Save asks before overwriting; the kind alone
        // decides both.
        QCOMPARE(request.fileMustExist, kind == 0);
        QCOMPARE(request.confirmOverwrite, kind == 1);
    }

    void showFileDialogGivesNothing()
    {
        QString folder = u"/kept"_qs;
        QCOMPARE(modCommon::ShowFileDialog(0, textFilter, 0, folder, QString(), QString(), 1, QString(),
                                           *MessageSink::user()),
                 QString());
        // A cancelled dialog leaves the caller's folder variable as it was.
        QCOMPARE(folder, u"/kept"_qs);
        QCOMPARE(env->fileDialogs.requests.size(), 1); // cancelled

        env->fileDialogs.choose(u"/x"_qs);
        QCOMPARE(modCommon::ShowFileDialog(2, textFilter, 0, folder, QString(), QString(), 1, QString(),
                                           *MessageSink::user()),
                 QString());
        // A suggested name of 261 characters is refused before any dialog opens. The request count
        // stays at 1 and the queued choice is not returned.
        QCOMPARE(modCommon::ShowFileDialog(1, textFilter, 0, folder, QString(261, u'a'), QString(), 1, QString(),
                                           *MessageSink::user()),
                 QString());
        QCOMPARE(env->fileDialogs.requests.size(), 1);
    }

    void desktopFilters()
    {
        // The trailing x has no pattern after it and is dropped. Semicolons become blanks, giving
        // (*.dat *.kw), and a description that already ends in its pattern does not get it twice.
        const auto filters = FileDialogService::parseFilter(u"Text files (*.txt)|*.txt|Keyword files|*.dat;*.kw|x"_qs);
        QCOMPARE(WidgetFileDialogService::nameFilters(filters),
                 (QStringList{u"Text files (*.txt)"_qs, u"Keyword files (*.dat *.kw)"_qs}));
    }
};

QUORLEN_TEST_MAIN(tst_clsFileController)
#include "tst_clsFileController.moc"

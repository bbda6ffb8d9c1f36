#include "AccountFolder.h"
#include "AppWindows.h"
#include "DateText.h"
#include "FileSizeLimit.h"
#include "FlexGrid.h"
#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "MainWindowFixture.h"
#include "MemorySecrets.h"
#include "PublisherSettings.h"
#include "ReadFailure.h"
#include "Scheduler.h"
#include "SecretStore.h"
#include "TestMain.h"
#include "Twips.h"
#include "frmAccount.h"
#include "modCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString overture = QStringLiteral("Overture");
const QString espotting = QStringLiteral("Espotting(FR)");
const QString caption = QStringLiteral("Account - Overture");

// The figures of the account Main of Overture as stored before each test.
const QString mainUser = QStringLiteral("main-user");
const QString mainPassword = QStringLiteral("main-pw-7f3a");
const QString mainJanuary = QStringLiteral("100;8;12.50;150;50.00%");

QString settingsFile(const QString& engine, const QString& name)
{
    return clsAccount::AccountSettingsFile(engine, name);
}

QString stored(const QString& engine, const QString& name, const QString& key)
{
    IniFile::clearCache();
    return modCommon::ReadINI(settingsFile(engine, name), QStringLiteral("Login Detail"), key);
}

} // namespace

// The account dialog, driven offscreen with the main window as its shell: load, the checks of OK
// in their order, new accounts, renames, the ways to leave it, the sign-up link and the main
// window's commands.
class tst_frmAccount : public QObject, MainWindowFixture
{
    Q_OBJECT

    std::unique_ptr<frmAccount> dialog;

    // The dialog on a new account of the engine (name empty) or on a stored account, shown.
    frmAccount* open(const QString& engine, const QString& name = QString())
    {
        std::shared_ptr<clsAccount> account =
            name.isEmpty() ? std::make_shared<clsAccount>() : clsAccount::withSettings(engine, name);
        if (name.isEmpty())
            account->setEngine(engine);
        dialog = std::make_unique<frmAccount>(form.get());
        dialog->setAccount(account);
        dialog->show();
        return dialog.get();
    }

    template <typename T = QWidget> T* field(const QString& name) const
    {
        T* widget = dialog->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Sets a control: a text box's or the interval's text, a check box "on" or "off" (clicked, as
    // the user would).
    void set(const QString& name, const QString& value)
    {
        QWidget* w = field(name);
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            box->setText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setEditText(value);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            if (check->isChecked() != (value == u"on"_qs))
                check->click();
        }
    }

    // Every field filled so that OK passes: scheduler and mailed report on.
    void fillValid()
    {
        set(u"txtUserID"_qs, u"user"_qs);
        set(u"txtPassword"_qs, u"secret-pw"_qs);
        set(u"txtMaxBid"_qs, u"1.00"_qs);
        set(u"txtMinBid"_qs, u"0.20"_qs);
        set(u"txtURL"_qs, u"www.shop.com"_qs);
        set(u"chkSchedulerEnable"_qs, u"on"_qs);
        set(u"cboHours"_qs, u"2"_qs);
        set(u"chkSentReport"_qs, u"on"_qs);
        set(u"txtSendTo"_qs, u"me@shop.com"_qs);
    }

    void clickOK() { field<QPushButton>(u"cmdOK"_qs)->click(); }

    // The grid's open editor (closed ones are hidden until they are deleted); null when none is open.
    static QLineEdit* gridEditor(FlexGrid* grid)
    {
        for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isHidden())
                return editor;
        }
        return nullptr;
    }

    // Opens the editor of a grid cell as F2 would and puts a text in it; null when it does not open.
    static QLineEdit* openEditor(FlexGrid* grid, int row, int col, const QString& text)
    {
        grid->setCurrentIndex(grid->gridModel()->index(row - 1, grid->horizontalHeader()->logicalIndex(col)));
        QTest::keyClick(grid, Qt::Key_F2);
        if (!grid->EditorOpen())
            return nullptr;
        grid->setEditText(text);
        return gridEditor(grid);
    }

    // Presses Enter in the grid's open editor; true when the editor is still open after its commit.
    static bool pressEnter(FlexGrid* grid)
    {
        QTest::keyClick(gridEditor(grid), Qt::Key_Return);
        QCoreApplication::processEvents(); // the commit follows the key press
        return grid->EditorOpen();
    }

    // Types a text into a grid cell and presses Enter; true when the editor is still open after.
    static bool enter(FlexGrid* grid, int row, int col, const QString& text)
    {
        if (!openEditor(grid, row, col, text))
            qFatal("no editor at %d, %d", row, col);
        return pressEnter(grid);
    }

    int currentTab() const { return field<QTabWidget>(u"SSTab1"_qs)->currentIndex(); }

    // The control that holds the focus is the named one (or inside it, as an editable list's box).
    bool hasFocus(const QString& name) const
    {
        QWidget* target = field(name);
        QWidget* focus = dialog->focusWidget();
        return focus && (focus == target || target->isAncestorOf(focus));
    }

    // The bytes of every file under the program folder and of the registry file.
    QByteArray everySettingsFile() const
    {
        QByteArray all = TestEnvironment::readFile(env->registryFile());
        QDirIterator it(env->programDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            all += TestEnvironment::readFile(it.next());
        return all;
    }

    static void storeMain()
    {
        clsAccount a;
        a.setEngine(overture);
        a.setname(u"Main"_qs);
        a.setUserName(mainUser);
        a.setPassword(mainPassword);
        a.setAccountID(u"42"_qs);
        a.setMaxBid(2.5f);
        a.setMinBid(0.05f);
        a.setURL(u"www.main.com"_qs);
        a.setSchedulerEnable(true);
        a.setHours(0.5f);
        a.setSentReport(true);
        a.setReportFormat(clsAccount::PlainText);
        a.setMailTO(u"me@main.com"_qs);
        a.setGetBidBeforeUpdate(1);
        a.setLookupAfterUpdate(0);
        a.setJanuary(mainJanuary);
        QVERIFY(a.SaveSettings());
    }

private slots:
    void init()
    {
        setUpMainWindow();
        TestEnvironment::writeFile(g_sEngineDataFile, "[Engines]\r\n1=Overture\r\n2=Google\r\n3=Espotting(FR)\r\n"
                                                      "4=Lycos\r\n\r\n"
                                                      "[PPCReferalLink]\r\n"
                                                      "Overture=http://127.0.0.1:9/overture/signup\r\n"
                                                      "Lycos=file:///etc/passwd\r\n\r\n"
                                                      "[Overture]\r\nMinBid=0.10\r\n\r\n"
                                                      "[Google]\r\nMinBid=0.05\r\n\r\n"
                                                      "[Espotting(FR)]\r\nMinBid=0.10\r\n\r\n"
                                                      "[Lycos]\r\nURLFromServer=0\r\n");
        TestEnvironment::writeFile(env->programPath(u"Account.wkv"_qs),
                                   "[Overture]\r\n1=Main\r\n2=Second\r\nLast=2\r\n\r\n"
                                   "[Espotting(FR)]\r\n1=Paris\r\nLast=1\r\n");
        IniFile::clearCache();
        storeMain();
        storeAccount(overture, u"Second"_qs, u"second-user"_qs, u"pw2"_qs);
        storeAccount(espotting, u"Paris"_qs, u"paris-user"_qs, u"pw3"_qs);
        env->clock.advance(3600 * 1000); // LastLookup "now" differs from the stored time
        load();
    }

    void cleanup()
    {
        dialog.reset();
        tearDownMainWindow();
    }

    // An existing account shows its settings; the engine's higher minimum bid raises the minimum
    // in the box only. OK on the unchanged dialog stores the same settings with LastLookup now.
    void loadAndUnchangedOK()
    {
        open(overture, u"Main"_qs);
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(currentTab(), 0);
        QVERIFY(field<QLabel>(u"lblStatment"_qs)
                    ->text()
                    .startsWith(u"You are about to provide your personal Overture account information to "_qs));
        QCOMPARE(field<QLineEdit>(u"txtAccountName"_qs)->text(), u"Main"_qs);
        QCOMPARE(field<QLineEdit>(u"txtUserID"_qs)->text(), mainUser);
        QCOMPARE(field<QLineEdit>(u"txtPassword"_qs)->text(), mainPassword);
        QCOMPARE(field<QLineEdit>(u"txtPassword"_qs)->echoMode(), QLineEdit::Password);
        QCOMPARE(field<QLineEdit>(u"txtAccountID"_qs)->text(), u"42"_qs);
        QCOMPARE(field<QLineEdit>(u"txtMaxBid"_qs)->text(), u"2.50"_qs);
        QCOMPARE(field<QLineEdit>(u"txtMinBid"_qs)->text(), u"0.10"_qs);
        QCOMPARE(stored(overture, u"Main"_qs, u"MinBid"_qs), u"0.05"_qs);
        QCOMPARE(field<QLineEdit>(u"txtURL"_qs)->text(), u"www.main.com"_qs);
        QVERIFY(field<QCheckBox>(u"chkSchedulerEnable"_qs)->isChecked());
        QCOMPARE(field<QComboBox>(u"cboHours"_qs)->currentText(), u"0.5"_qs);
        QCOMPARE(field<QComboBox>(u"cboHours"_qs)->count(), 24);
        QVERIFY(field<QCheckBox>(u"chkSentReport"_qs)->isChecked());
        QVERIFY(field<QRadioButton>(u"optReportFormat_1"_qs)->isChecked());
        QVERIFY(field<QRadioButton>(u"optReportFormat_1"_qs)->isEnabled());
        QCOMPARE(field<QLineEdit>(u"txtSendTo"_qs)->text(), u"me@main.com"_qs);
        QVERIFY(field<QCheckBox>(u"chkGetbidbeforeAutobid"_qs)->isChecked());
        QVERIFY(!field<QCheckBox>(u"chkLookUpAfterAutoUpdate"_qs)->isChecked());
        QVERIFY(!field<QCheckBox>(u"chkURLSetting"_qs)->isChecked());
        QVERIFY(field<QCheckBox>(u"chkURLSetting"_qs)->isEnabled());
        QCOMPARE(dialog->roiTable().monthText(1), mainJanuary);
        QVERIFY(field<QTabWidget>(u"SSTab1"_qs)->widget(3)->isAncestorOf(field(u"grdROI"_qs)));

        clickOK();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->Cancelled());
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(stored(overture, u"Main"_qs, u"MinBid"_qs), u"0.1"_qs);
        QCOMPARE(stored(overture, u"Main"_qs, u"LastLookup"_qs), DateText::generalDate(env->clock.now()));
        const std::shared_ptr<clsAccount> back = clsAccount::withSettings(overture, u"Main"_qs);
        QCOMPARE(back->UserName(), mainUser);
        QCOMPARE(back->Password(), mainPassword);
        QCOMPARE(back->Hours(), 0.5f);
        QCOMPARE(back->ReportFormat(), clsAccount::PlainText);
        QCOMPARE(back->GetBidBeforeUpdate(), qint16(1));
        QCOMPARE(back->URLFromServer(), qint16(1));
        QCOMPARE(back->January(), mainJanuary);
        QCOMPARE(back->February(), u";;;;"_qs);
        QVERIFY(!everySettingsFile().contains(mainPassword.toLatin1()));
    }

    // A settings file the dialog could not read is not saved over at OK: the user is told once at
    // the load, naming the file, and the log says why OK left it.
    void okLeavesSettingsItCouldNotRead_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read refused") << false;
        QTest::newRow("a folder in its place") << true;
    }

    void okLeavesSettingsItCouldNotRead()
    {
        QFETCH(bool, folder);
        const QString path = settingsFile(overture, u"Main"_qs);
        const QByteArray before = TestEnvironment::readFile(path);
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            ReadFailure::inject(path);
        }
        open(overture, u"Main"_qs);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The file "_qs + path + u" could not be read ("_qs +
                     (folder ? u"it is not a file"_qs : u"Permission denied"_qs) +
                     u"). The program leaves it as it is and saves nothing over it until it can be read."_qs);
        fillValid();
        clickOK();
        QVERIFY(dialog->isVisible()); // nothing was saved
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY(TestEnvironment::leftAsItWas(path, folder, before));
        const QString log = QString::fromUtf8(env->errorLog());
        QCOMPARE(log.count(u"clsAccount_GetSettings error: cannot read "_qs + path), 1);
        QVERIFY2(log.contains(u"clsAccount_SaveSettings error: "_qs + path +
                              u" is not saved: it could not be read when it was loaded"_qs),
                 qPrintable(log));
    }

    // The ROI tab's grid as loaded: the headers and month names, the stored month, equal columns
    // and rows of the designed share, the centred and shaded header row and month column, the
    // shaded computed columns, and the whole table in view.
    void roiGridLayout()
    {
        open(overture, u"Main"_qs);
        field<QTabWidget>(u"SSTab1"_qs)->setCurrentIndex(3);
        auto* grid = field<FlexGrid>(u"grdROI"_qs);
        QVERIFY(field<QTabWidget>(u"SSTab1"_qs)->widget(3)->isAncestorOf(grid));
        QCOMPARE(grid->Rows(), 13);
        QCOMPARE(grid->Cols(), 6);
        QStringList headers;
        for (int col = 0; col < grid->Cols(); ++col)
            headers << grid->TextMatrix(0, col);
        QCOMPARE(headers,
                 (QStringList{u"Month"_qs, u"Invest$"_qs, u"Clicks"_qs, u"CPC$"_qs, u"Return$"_qs, u"ROI"_qs}));
        QCOMPARE(grid->TextMatrix(1, 0), u"January"_qs);
        QCOMPARE(grid->TextMatrix(8, 0), u"August"_qs);
        QCOMPARE(grid->TextMatrix(12, 0), u"December"_qs);
        QStringList january;
        for (int col = 1; col < grid->Cols(); ++col)
            january << grid->TextMatrix(1, col);
        QCOMPARE(january.join(u';'), mainJanuary);
        QCOMPARE(grid->TextMatrix(2, 1), QString());

        // At least the designed share each (861 by 329 twips), wide enough for "September".
        const int width = grid->ColWidth(0);
        QVERIFY(width >= Twips::toPixels(grid, 861));
        QVERIFY(width > grid->fontMetrics().horizontalAdvance(u"September"_qs));
        for (int col = 1; col < grid->Cols(); ++col)
            QCOMPARE(grid->ColWidth(col), width);
        const int height = grid->rowHeight(0);
        QVERIFY(height >= Twips::toPixels(grid, 329));
        for (int row = 1; row < grid->Rows() - 1; ++row)
            QCOMPARE(grid->rowHeight(row), height);
        QCOMPARE(grid->horizontalHeader()->height(), height);
        QCOMPARE(grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
        QCOMPARE(grid->ColAlignment(0), Qt::AlignCenter);
        for (int row = 1; row < grid->Rows(); ++row) {
            QCOMPARE(grid->CellBackColor(row, 0), grid->BackColorFixed());
            QVERIFY(grid->CellBackColor(row, 3).isValid());
            QCOMPARE(grid->CellBackColor(row, 5), grid->CellBackColor(row, 3));
            for (int col : {1, 2, 4})
                QVERIFY(!grid->CellBackColor(row, col).isValid());
        }
        QVERIFY(grid->CellBackColor(1, 3) != grid->BackColor());
        QVERIFY(grid->CellBackColor(1, 3) != grid->BackColorFixed());
        QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    }

    // The ROI grid's edits as the user types them: only the invested, clicks and returned cells
    // open; a refused entry shows its message and keeps the editor open with its text; a corrected
    // one is committed (the clicks as a whole number) and works out its row; clearing a figure
    // keeps the computed cells. OK stores the record as the grid shows it then.
    void roiGridEdits()
    {
        open(overture, u"Main"_qs);
        field<QTabWidget>(u"SSTab1"_qs)->setCurrentIndex(3);
        auto* grid = field<FlexGrid>(u"grdROI"_qs);
        for (int col = 0; col < grid->Cols(); ++col) {
            QCOMPARE(bool(openEditor(grid, 2, col, u"1"_qs)), col == 1 || col == 2 || col == 4);
            if (grid->EditorOpen())
                QTest::keyClick(gridEditor(grid), Qt::Key_Escape);
            QVERIFY(!grid->EditorOpen());
            QVERIFY(dialog->isVisible());
            QCOMPARE(grid->TextMatrix(2, col), col == 0 ? u"February"_qs : QString());
        }

        QVERIFY(!enter(grid, 2, 1, u"100"_qs));
        QVERIFY(dialog->isVisible()); // Enter commits the cell; it is not the dialog's OK
        QVERIFY(enter(grid, 2, 2, u"many"_qs));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Invalid value, please enter a Numeric value."_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly));
        QCOMPARE(env->messages.boxes[0].title, MessageService::defaultTitle());
        QCOMPARE(grid->EditText(), u"many"_qs);
        QCOMPARE(grid->TextMatrix(2, 2), QString());
        grid->setEditText(u"7.5"_qs);
        QVERIFY(!pressEnter(grid));
        QCOMPARE(grid->TextMatrix(2, 2), u"8"_qs);
        QCOMPARE(grid->TextMatrix(2, 3), u"12.50"_qs);
        QCOMPARE(grid->TextMatrix(2, 5), QString());
        QVERIFY(!enter(grid, 2, 4, u"150"_qs));
        QCOMPARE(grid->TextMatrix(2, 5), u"50.00%"_qs);

        QVERIFY(!enter(grid, 3, 1, u"200"_qs));
        QVERIFY(!enter(grid, 3, 4, u"150"_qs));
        QCOMPARE(grid->TextMatrix(3, 5), u"-25.00%"_qs);
        QVERIFY(!enter(grid, 3, 1, QString()));
        QCOMPARE(grid->TextMatrix(3, 5), u"-25.00%"_qs);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(dialog->roiTable().monthText(3), u";;;150;-25.00%"_qs);

        clickOK();
        QVERIFY(!dialog->isVisible());
        const std::shared_ptr<clsAccount> back = clsAccount::withSettings(overture, u"Main"_qs);
        QCOMPARE(back->January(), mainJanuary);
        QCOMPARE(back->February(), u"100;8;12.50;150;50.00%"_qs);
        QCOMPARE(back->March(), u";;;150;-25.00%"_qs);
        QCOMPARE(back->April(), u";;;;"_qs);
    }

    // OK's checks in their order: the first that fails shows its message, switches to the tab of
    // its field and puts the focus there; nothing is saved and the dialog stays open.
    void okChecks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("storedHours");

        const QString tip = u"\r\n\r\nTips: Please use the same decimal point symbol(for example either '.' or ',') as "
                            u"you specify under the 'Regional and Language Option Setting' of the Windows 'Control "
                            u"Panel'."_qs;
        const QString question =
            u"The 'Minimum Bid' value you have entered is smaller than the engine required for 0.10Your bid will not "
            u"be updated if it is smaller than 0.10.\r\n\r\nAre you sure you want to set to this amount?"_qs;
        const QString halfHour = u"The search engine limits 1 time per half hour for scheduler function. Please enter "
                                 u"or select a time more then 0.5 hour."_qs;
        const QString range = u"The time duration must be between 0 - 24."_qs;
        auto refused = [&](const char* row, const QString& engine, const QStringList& edits, const QString& message,
                           int buttons, const QString& title, int tab, const char* focus, int answer = 0) {
            QTest::newRow(row) << engine << edits << answer << false << message << buttons << title << tab
                               << QString::fromLatin1(focus) << QString();
        };
        auto accepted = [&](const char* row, const QString& engine, const QStringList& edits,
                            const QString& storedHours, const QString& message = QString(), int answer = 0) {
            QTest::newRow(row) << engine << edits << answer << true << message << 0 << QString() << 0 << QString()
                               << storedHours;
        };
        refused("user name", overture, {u"txtUserID="_qs}, u"Please enter your User name."_qs, vbInformation, caption,
                0, "txtUserID");
        refused("password", overture, {u"txtPassword="_qs}, u"Please enter your password."_qs, vbInformation, caption,
                0, "txtPassword");
        refused("maximum bid", overture, {u"txtMaxBid=1.0x"_qs},
                u"Invalid 'Maximum Bid' bid Value. Please specify a valid 'Maximum Bid' bid amount."_qs + tip,
                vbCritical, caption, 1, "txtMaxBid");
        refused("minimum bid", overture, {u"txtMinBid=,5"_qs},
                u"Invalid 'Minimum Bid' bid Value. Please specify a valid 'Minimum Bid' bid amount."_qs + tip,
                vbCritical, caption, 1, "txtMinBid");
        refused("below the engine minimum, No", overture, {u"txtMinBid=0.05"_qs}, question, vbCritical + vbYesNo,
                caption, 1, "txtMinBid", vbNo);
        refused("minimum above maximum", overture, {u"txtMinBid=2.00"_qs, u"txtMaxBid=1.50"_qs},
                u"The 'Maximum Bid' Bid can not be smaller than 'Minimum Bid' Bid."_qs, vbCritical, caption, 1,
                "txtMaxBid");
        refused("URL", overture, {u"txtURL=shop.c"_qs}, u"Please enter a valid URL."_qs, vbInformation, caption, 1,
                "txtURL");
        refused("interval not a number", overture, {u"cboHours=two"_qs},
                u"Invalid value. Please enter a valid time value."_qs, vbInformation, caption, 2, "cboHours");
        refused("interval 0", overture, {u"cboHours=0"_qs}, range, vbInformation, caption, 2, "cboHours");
        refused("interval 24.5", overture, {u"cboHours=24.5"_qs}, range, vbInformation, caption, 2, "cboHours");
        refused("under half an hour", overture, {u"cboHours=0.4"_qs}, halfHour, vbInformation, caption, 2, "cboHours");
        refused("Espotting under an hour", espotting, {u"cboHours=0.5"_qs},
                u"Espotting limits 1 time per hour for scheduler function. Please enter or select a time interval "
                u"greater than one hour."_qs,
                vbInformation, u"Account - Espotting(FR)"_qs, 2, "cboHours");
        refused("no recipient", overture, {u"txtSendTo="_qs},
                u"Please enter the email address you want the report to send to."_qs, vbOKOnly, u"(application)"_qs, 2,
                "txtSendTo");
        refused("a list of recipients", overture, {u"txtSendTo=me@shop.com, you@shop.com"_qs},
                u"Please enter a valid email address."_qs, vbExclamation, u"Account Setup"_qs, 2, "txtSendTo");

        accepted("interval 24", overture, {u"cboHours=24"_qs}, u"24"_qs);
        accepted("half an hour", overture, {u"cboHours=0.5"_qs}, u"0.5"_qs);
        accepted("Espotting every hour", espotting, {u"cboHours=1"_qs}, u"1"_qs);
        accepted("minimum equal to maximum", overture, {u"txtMinBid=1.00"_qs, u"txtMaxBid=1.00"_qs}, u"2"_qs);
        accepted("below the engine minimum, Yes", overture, {u"txtMinBid=0.05"_qs}, u"2"_qs, question, vbYes);
        accepted("scheduler off: no checks of its own", overture,
                 {u"chkSchedulerEnable=off"_qs, u"cboHours=abc"_qs, u"txtSendTo=nobody"_qs}, u"0"_qs);
    }

    void okChecks()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, edits);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, storedHours);

        const QString name = engine == overture ? u"Main"_qs : u"Paris"_qs;
        const QByteArray before = TestEnvironment::readFile(settingsFile(engine, name));
        open(engine, name);
        fillValid();
        for (const QString& edit : std::as_const(edits))
            set(edit.section(QLatin1Char('='), 0, 0), edit.section(QLatin1Char('='), 1));
        if (answer)
            env->messages.answers.enqueue(answer);
        clickOK();

        QCOMPARE(env->messages.boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(env->messages.boxes[0].prompt, message);
        if (accepted) {
            QVERIFY(!dialog->isVisible());
            QVERIFY(!dialog->Cancelled());
            QCOMPARE(stored(engine, name, u"Hours"_qs), storedHours);
            if (answer == vbYes)
                QCOMPARE(stored(engine, name, u"MinBid"_qs), u"0.05"_qs);
            return;
        }
        QCOMPARE(env->messages.boxes[0].buttons, buttons);
        QCOMPARE(env->messages.boxes[0].title, title == u"(application)"_qs ? MessageService::defaultTitle() : title);
        QVERIFY(dialog->isVisible());
        QCOMPARE(currentTab(), tab);
        QVERIFY2(hasFocus(focus), qPrintable(dialog->focusWidget() ? dialog->focusWidget()->objectName() : u"none"_qs));
        if ((buttons & (vbCritical | vbQuestion | vbExclamation | vbInformation)) == vbCritical) {
            auto* box = field<QLineEdit>(focus);
            QCOMPARE(box->selectedText(), box->text());
        }
        QCOMPARE(TestEnvironment::readFile(settingsFile(engine, name)), before);
    }

    // The default bids are typed in the user's form, its thousands separators included, and stored
    // in the files' point form; another locale's form is refused.
    void defaultBidsInTheUsersForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // MaxBid stored; "" when refused
        QTest::newRow("en_US grouped") << u"en_US"_qs << u"1,234.50"_qs << u"1234.5"_qs;
        QTest::newRow("en_US decimal comma") << u"en_US"_qs << u"0,75"_qs << QString();
        QTest::newRow("de_DE grouped") << u"de_DE"_qs << u"1.234,50"_qs << u"1234.5"_qs;
        QTest::newRow("de_DE a point that could group") << u"de_DE"_qs << u"1.234"_qs << QString();
        QTest::newRow("fr_FR grouped by a blank") << u"fr_FR"_qs << u"1 234,50"_qs << u"1234.5"_qs;
        QTest::newRow("fr_FR grouped by a narrow no-break blank") << u"fr_FR"_qs << u"1\u202F234,50"_qs << u"1234.5"_qs;
        QTest::newRow("fr_FR decimal comma") << u"fr_FR"_qs << u"0,75"_qs << u"0.75"_qs;
    }

    void defaultBidsInTheUsersForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        open(overture, u"Main"_qs);
        fillValid();
        set(u"txtMaxBid"_qs, typed);
        set(u"txtMinBid"_qs, u"0,10"_qs.replace(u',', QLocale().decimalPoint()));
        clickOK();
        QLocale::setDefault(before);
        QCOMPARE(dialog->isVisible(), expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(env->messages.boxes.size(), 0);
            QCOMPARE(stored(overture, u"Main"_qs, u"MaxBid"_qs), expected);
        }
    }

    // The scheduler box switches the interval, the report box, the formats and the recipient.
    void schedulerControls()
    {
        open(overture, u"Second"_qs);
        auto enabled = [this] {
            QString out;
            for (const char* name :
                 {"cboHours", "chkSentReport", "optReportFormat_0", "optReportFormat_1", "txtSendTo"})
                out += field(QLatin1String(name))->isEnabled() ? u'1' : u'0';
            return out;
        };
        QCOMPARE(enabled(), u"00000"_qs);
        set(u"chkSchedulerEnable"_qs, u"on"_qs);
        QCOMPARE(enabled(), u"11000"_qs);
        set(u"chkSentReport"_qs, u"on"_qs);
        QCOMPARE(enabled(), u"11111"_qs);
        set(u"chkSchedulerEnable"_qs, u"off"_qs);
        QCOMPARE(enabled(), u"00000"_qs);
    }

    // A new account: empty boxes; OK stores it, adds its node and selects it, and its password goes
    // to the secret store, never into a settings file.
    void newAccount()
    {
        open(overture);
        QCOMPARE(field<QLineEdit>(u"txtAccountName"_qs)->text(), QString());
        QCOMPARE(field<QLineEdit>(u"txtMaxBid"_qs)->text(), QString());
        QCOMPARE(field<QComboBox>(u"cboHours"_qs)->currentText(), u"1"_qs);
        QVERIFY(field<QRadioButton>(u"optReportFormat_0"_qs)->isChecked());
        QVERIFY(!field<QCheckBox>(u"chkSchedulerEnable"_qs)->isChecked());
        QVERIFY(!field<QCheckBox>(u"chkURLSetting"_qs)->isChecked());
        set(u"txtAccountName"_qs, u"  Holiday Deals "_qs);
        fillValid();
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->Cancelled());
        QTreeWidgetItem* node = accountNode(overture, u"Holiday Deals"_qs);
        QVERIFY(node);
        QCOMPARE(tree()->currentItem(), node);
        const std::shared_ptr<clsAccount> back = clsAccount::withSettings(overture, u"Holiday Deals"_qs);
        QCOMPARE(back->UserName(), u"user"_qs);
        QCOMPARE(back->Password(), u"secret-pw"_qs);
        QCOMPARE(back->MinBid(), 0.2f);
        QVERIFY(back->SchedulerEnable());
        QCOMPARE(back->January(), u";;;;"_qs);
        QVERIFY(!everySettingsFile().contains("secret-pw"));

        // An engine that takes no link URLs from the server: the option is set and cannot change.
        open(u"Lycos"_qs);
        QVERIFY(field<QCheckBox>(u"chkURLSetting"_qs)->isChecked());
        QVERIFY(!field<QCheckBox>(u"chkURLSetting"_qs)->isEnabled());
    }

    // Names are folder names: what cannot name a folder, an empty name and a name in the list
    // (another letter case, blanks around it) are refused on the first tab; nothing is written.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("account"); // "" for a new account
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString empty = u"Please enter an Account Name."_qs;
        const QString folder = u"This Account Name can not be used as a folder name: "_qs;
        QTest::newRow("empty") << ""
                               << "" << empty;
        QTest::newRow("blanks") << ""
                                << "   " << empty;
        QTest::newRow("blanks, renamed") << "Second"
                                         << "   " << empty;
        QTest::newRow("parent folder") << ""
                                       << "../x" << folder;
        QTest::newRow("path") << ""
                              << "a/b" << folder;
        QTest::newRow("device name") << ""
                                     << "CON." << folder;
        QTest::newRow("leading dot") << ""
                                     << ".hidden" << folder;
        QTest::newRow("question mark, renamed") << "Second"
                                                << "shop?" << folder;
        QTest::newRow("taken") << ""
                               << " main "
                               << u"This Account Name is already exist in your Account list. Please specify a "
                                  u"different Account name."_qs;
        QTest::newRow("taken, renamed") << "Second"
                                        << "MAIN" << u"This Account is already exist in your Account list."_qs;
    }

    void refusedNames()
    {
        QFETCH(QString, account);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QStringList before = QDir(env->programPath(u"Accounts/Overture"_qs)).entryList(QDir::AllEntries);
        open(overture, account);
        fillValid();
        set(u"txtAccountName"_qs, name);
        clickOK();
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY2(env->messages.boxes[0].prompt.startsWith(message), qPrintable(env->messages.boxes[0].prompt));
        QVERIFY(dialog->isVisible());
        QCOMPARE(currentTab(), 0);
        QVERIFY(hasFocus(u"txtAccountName"_qs));
        QCOMPARE(QDir(env->programPath(u"Accounts/Overture"_qs)).entryList(QDir::AllEntries), before);
        QVERIFY(accountNode(overture, u"Second"_qs));
    }

    // The account's folder cannot be made: the dialog tells the user why and stays open.
    void aFolderThatCannotBeMadeIsShown()
    {
        const QString folder = env->programPath(u"Accounts/Overture/New Shop"_qs);
        TestEnvironment::writeFile(folder, "a file in the folder's place");
        open(overture, QString());
        fillValid();
        set(u"txtAccountName"_qs, u"New Shop"_qs);
        clickOK();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The folder "_qs + QDir::toNativeSeparators(folder) + u" cannot be created"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly + vbExclamation));
        QCOMPARE(env->messages.boxes[0].title, u"Account"_qs);
        QVERIFY(dialog->isVisible());
        QVERIFY(!accountNode(overture, u"New Shop"_qs));
    }

    // A rename takes the account's folder along with everything in it, the settings under the new
    // name, the password with it; the node takes the new name.
    void renameMovesTheFolder()
    {
        const QString oldFolder = env->programPath(u"Accounts/Overture/Main/"_qs);
        const QStringList files = {u"KeywordsSetting.dat"_qs, u"Keywords.dat"_qs, u"URLs.dat"_qs, u"Campaigns.dat"_qs};
        for (const QString& file : files)
            TestEnvironment::writeFile(oldFolder + file, file.toLatin1() + " of Main");
        open(overture, u"Main"_qs);
        set(u"txtAccountName"_qs, u"Shop Two"_qs);
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!dialog->Cancelled());

        QVERIFY(!QFileInfo::exists(oldFolder));
        const QString newFolder = env->programPath(u"Accounts/Overture/Shop Two/"_qs);
        for (const QString& file : files)
            QCOMPARE(TestEnvironment::readFile(newFolder + file), file.toLatin1() + " of Main");
        QVERIFY(QFileInfo::exists(newFolder + u"Shop Two.dat"_qs));
        QVERIFY(!QFileInfo::exists(newFolder + u"Main.dat"_qs));
        const std::shared_ptr<clsAccount> back = clsAccount::withSettings(overture, u"Shop Two"_qs);
        QCOMPARE(back->UserName(), mainUser);
        QCOMPARE(back->Password(), mainPassword);
        QVERIFY(!SecretStore::read(clsAccount::passwordSecret(overture, u"Main"_qs)));

        QVERIFY(!accountNode(overture, u"Main"_qs));
        QTreeWidgetItem* node = accountNode(overture, u"Shop Two"_qs);
        QVERIFY(node);
        QCOMPARE(node->text(0), u"Shop Two"_qs);
        QCOMPARE(clsMain::nodeAccount(node), u"Shop Two"_qs);
        QCOMPARE(TreeNodes::key(node), clsMain::accountKey(overture, u"Shop Two"_qs));
    }

    // A folder of the new name is in the way: the rename is refused and nothing moves. Another
    // letter case alone renames nothing.
    void renamesThatMoveNothing()
    {
        QDir().mkpath(env->programPath(u"Accounts/Overture/Other"_qs));
        open(overture, u"Main"_qs);
        set(u"txtAccountName"_qs, u"Other"_qs);
        clickOK();
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY(env->messages.boxes[0].prompt.contains(u"Other"_qs));
        QVERIFY(dialog->isVisible());
        QVERIFY(hasFocus(u"txtAccountName"_qs));
        QVERIFY(QFileInfo::exists(settingsFile(overture, u"Main"_qs)));
        QVERIFY(accountNode(overture, u"Main"_qs));

        set(u"txtAccountName"_qs, u"MAIN"_qs);
        clickOK();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->Account()->name(), u"Main"_qs);
        QCOMPARE(stored(overture, u"Main"_qs, u"LastLookup"_qs), DateText::generalDate(env->clock.now()));
        QCOMPARE(QDir(env->programPath(u"Accounts/Overture"_qs)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({u"Main"_qs, u"Other"_qs, u"Second"_qs}));
        QCOMPARE(accountNode(overture, u"Main"_qs)->text(0), u"Main"_qs);
    }

    // While a window works on the account, its folder cannot move: the rename is refused and the
    // window keeps the account.
    void renameRefusedWhileTheAccountWorks()
    {
        makeFakeAccountWindows();
        QTreeWidgetItem* second = accountNode(overture, u"Second"_qs);
        tree()->setCurrentItem(second);
        form->tvwAccount_NodeClick(second);
        QCOMPARE(made.size(), 1);
        made[0]->online = true;
        open(overture, u"Second"_qs);
        fillValid();
        set(u"txtAccountName"_qs, u"Third"_qs);
        clickOK();
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY2(env->messages.boxes[0].prompt.startsWith(u"The account can not be renamed while"_qs),
                 qPrintable(env->messages.boxes[0].prompt));
        QVERIFY(dialog->isVisible());
        QVERIFY(QFileInfo::exists(settingsFile(overture, u"Second"_qs)));
        QVERIFY(!QFileInfo::exists(env->programPath(u"Accounts/Overture/Third"_qs)));
        QVERIFY(!log.contains(u"ppc1.unload"_qs));
        QCOMPARE(made[0]->account->name(), u"Second"_qs);
    }

    // An account's save is whole or not at all. When the password cannot be kept (no credential
    // store answers and the secret file's folder cannot be made), or the settings file cannot be
    // written, a box says what could not be kept and where; the settings file, the folders, the
    // tree and the password stay as they were, the dialog keeps what the user typed, and Cancel
    // then leaves the account as it was.
    void aSaveThatCannotKeepEverythingChangesNothing_data()
    {
        QTest::addColumn<QString>("account"); // "" for a new account
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("storeAbsent");  // a credential store that says there is none
        QTest::addColumn<bool>("settingsFail"); // the settings file cannot be written (a full disk)
        QTest::newRow("new account, no store") << ""
                                               << "Holiday Deals" << false << false;
        QTest::newRow("edit, no store") << "Main"
                                        << "Main" << false << false;
        QTest::newRow("edit, store absent") << "Main"
                                            << "Main" << true << false;
        QTest::newRow("rename, no store") << "Main"
                                          << "Shop Two" << false << false;
        QTest::newRow("edit, settings file not written") << "Main"
                                                         << "Main" << false << true;
    }

    void aSaveThatCannotKeepEverythingChangesNothing()
    {
        QFETCH(QString, account);
        QFETCH(QString, name);
        QFETCH(bool, storeAbsent);
        QFETCH(bool, settingsFail);
        std::unique_ptr<TimedSecrets> store;
        if (storeAbsent)
            store = std::make_unique<TimedSecrets>(TimedSecrets::Behaviour::Absent);
        const QByteArray before = TestEnvironment::readFile(settingsFile(overture, u"Main"_qs));
        const QStringList folders = QDir(env->programPath(u"Accounts/Overture"_qs)).entryList(QDir::AllEntries);
        const QString blocked = env->root() + u"/blocker/secrets.json"_qs;
        if (!settingsFail) {
            TestEnvironment::writeFile(env->root() + u"/blocker"_qs, "a file where the folder should be");
            Folders::setSecretFile(blocked);
        }
        open(overture, account);
        fillValid();
        set(u"txtAccountName"_qs, name);
        set(u"txtPassword"_qs, u"typed-pw-9"_qs);
        set(u"txtMaxBid"_qs, u"7.00"_qs);
        modCommon::WriteErrorLog(u"(log opened before the limit)"_qs);
        {
            // Room for the secret file, not for the settings file.
            const qint64 room = QFileInfo(env->secretFile()).size() + 64;
            QVERIFY(before.size() > room);
            std::optional<FileSizeLimit> limit;
            if (settingsFail && !limit.emplace(room).active())
                QSKIP("no file-size limit on this system");
            clickOK();
        }

        QCOMPARE(env->messages.boxes.size(), 1);
        const QString prompt = env->messages.boxes[0].prompt;
        const QString where =
            settingsFail ? u"could not be saved in "_qs + QDir::toNativeSeparators(settingsFile(overture, name))
                         : u"could not be kept: cannot create the folder of "_qs + QDir::toNativeSeparators(blocked);
        QVERIFY2(prompt.contains(where) && prompt.endsWith(u"Nothing of the account was saved."_qs),
                 qPrintable(prompt));
        QVERIFY2(prompt.contains(u"the account "_qs + name + u" of Overture"_qs), qPrintable(prompt));
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly + vbExclamation));
        QCOMPARE(env->messages.boxes[0].title, u"Account"_qs);
        QVERIFY(dialog->isVisible());
        QCOMPARE(field<QLineEdit>(u"txtPassword"_qs)->text(), u"typed-pw-9"_qs);
        QCOMPARE(field<QLineEdit>(u"txtMaxBid"_qs)->text(), u"7.00"_qs);
        QCOMPARE(field<QLineEdit>(u"txtAccountName"_qs)->text(), name);
        QCOMPARE(TestEnvironment::readFile(settingsFile(overture, u"Main"_qs)), before);
        QCOMPARE(QDir(env->programPath(u"Accounts/Overture"_qs)).entryList(QDir::AllEntries), folders);
        QCOMPARE(bool(accountNode(overture, name)), name == u"Main"_qs);
        QVERIFY(accountNode(overture, u"Main"_qs));

        field<QPushButton>(u"cmdCancel"_qs)->click();
        QVERIFY(dialog->Cancelled());
        QCOMPARE(dialog->Account()->name(), account);
        if (!account.isEmpty())
            QCOMPARE(dialog->Account()->MaxBid(), 2.5f);
        Folders::setSecretFile(env->secretFile());
        store.reset();
        SecretStore::forgetKept(); // read anew
        QCOMPARE(clsAccount::withSettings(overture, u"Main"_qs)->Password(), mainPassword);
        QVERIFY(!SecretStore::read(clsAccount::passwordSecret(overture, name)) || name == u"Main"_qs);
        QCOMPARE(TestEnvironment::readFile(settingsFile(overture, u"Main"_qs)), before);
        QVERIFY(!env->errorLog().contains("typed-pw-9"));
    }

    // With a credential store that is silent for a minute and then back, passwords changed in the
    // dialog meanwhile are in no file at any moment; OK does not wait, and every run (a scheduled
    // run reads the account anew) uses the one typed last, which the store holds once it is back.
    void aPasswordChangedWhileTheStoreIsSilent()
    {
        if (auto* scheduler = form->findChild<Scheduler*>())
            scheduler->stop(); // no scheduled run while the clock moves
        TimedSecrets store(TimedSecrets::Behaviour::SilentThenBack);
        const auto noFileHolds = [this](const QStringList& passwords) {
            QDirIterator it(env->root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                for (const QString& password : passwords) {
                    if (TestEnvironment::readFile(path).contains(password.toUtf8())) {
                        qWarning("%s holds %s", qPrintable(path), qPrintable(password));
                        return false;
                    }
                }
            }
            return true;
        };
        const QStringList typed{u"typed-1"_qs, u"typed-2"_qs};
        for (const QString& password : typed) {
            open(overture, u"Main"_qs);
            set(u"txtPassword"_qs, password);
            clickOK();
            QVERIFY(!dialog->isVisible());
            QVERIFY(env->messages.boxes.isEmpty());
            QVERIFY(noFileHolds(typed));
            QCOMPARE(clsAccount::withSettings(overture, u"Main"_qs)->Password(), password);
            for (int second = 0; second < 10; ++second) {
                env->clock.advance(1000);
                QVERIFY(noFileHolds(typed));
            }
        }
        for (int second = 0; second < 120; ++second) {
            env->clock.advance(1000);
            QVERIFY(noFileHolds(typed));
            QCOMPARE(clsAccount::withSettings(overture, u"Main"_qs)->Password(), u"typed-2"_qs);
        }
        QCOMPARE(store.secrets.value(clsAccount::passwordSecret(overture, u"Main"_qs)), u"typed-2"_qs);
        QVERIFY(noFileHolds({mainPassword})); // the password an earlier run left in the file has gone to the store
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
    }

    // Cancel, Esc and the close box hide the dialog with Cancelled true and write nothing.
    void leavingWithoutOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close";
    }

    void leavingWithoutOK()
    {
        QFETCH(QString, how);
        const QByteArray before = TestEnvironment::readFile(settingsFile(overture, u"Main"_qs));
        open(overture, u"Main"_qs);
        set(u"txtUserID"_qs, u"changed"_qs);
        set(u"txtAccountName"_qs, u"Renamed"_qs);
        if (how == u"Cancel"_qs)
            field<QPushButton>(u"cmdCancel"_qs)->click();
        else if (how == u"Esc"_qs)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->Cancelled());
        QCOMPARE(TestEnvironment::readFile(settingsFile(overture, u"Main"_qs)), before);
        QVERIFY(accountNode(overture, u"Main"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // The sign-up link opens the engine's sign-up address, or the engines page of the publisher
    // when the engine has none; only web addresses are opened.
    void signUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("opened");
        QTest::newRow("engine's link") << "Overture"
                                       << "http://127.0.0.1:9/overture/signup";
        QTest::newRow("no link") << "Google" << PublisherSettings::enginesPage();
        QTest::newRow("no web address") << "Lycos"
                                        << "";
    }

    void signUp()
    {
        QFETCH(QString, engine);
        QFETCH(QString, opened);
        open(engine);
        auto* link = field<QLabel>(u"lblSignup"_qs);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QVERIFY(link->font().underline());
        QTest::mouseClick(link, Qt::LeftButton);
        if (opened.isEmpty()) {
            QVERIFY(env->shell.calls.isEmpty());
            QVERIFY(env->errorLog().contains("frmAccount_lblSignup_Click: only web addresses are opened"));
        } else {
            QCOMPARE(env->shell.calls.size(), 1);
            QCOMPARE(env->shell.calls[0].target, opened);
        }
    }

    // The main window's New Account and Edit Account open this dialog. A rename lets go of the
    // account window that showed the account, which opens again under the new name.
    void mainWindowCommands()
    {
        AppWindows::install(WindowFactory::instance());
        makeFakeAccountWindows();
        for (const QString& name : {u"Second"_qs, u"Main"_qs}) { // the window is made, then shows Main
            QTreeWidgetItem* node = accountNode(overture, name);
            tree()->setCurrentItem(node);
            form->tvwAccount_NodeClick(node);
        }
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0]->account->name(), u"Main"_qs);
        QVERIFY(menuItem(u"mnuFileItems"_qs, 1)->isEnabled());
        QVERIFY(menuItem(u"mnuFileItems"_qs, 2)->isEnabled());

        // The dialog opens modal over the main window and the command returns: the answer comes after.
        int answered = 0;
        auto answer = [this, &answered](const QString& name, bool fill) {
            QTimer::singleShot(0, this, [this, name, fill, &answered] {
                auto* shown = qobject_cast<frmAccount*>(QApplication::activeModalWidget());
                QVERIFY(shown);
                QCOMPARE(shown->parentWidget(), form.get());
                auto* box = shown->findChild<QLineEdit*>(u"txtAccountName"_qs);
                box->setText(name);
                if (fill) {
                    shown->findChild<QLineEdit*>(u"txtUserID"_qs)->setText(u"user"_qs);
                    shown->findChild<QLineEdit*>(u"txtPassword"_qs)->setText(u"pw"_qs);
                    shown->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"1.00"_qs);
                    shown->findChild<QLineEdit*>(u"txtMinBid"_qs)->setText(u"0.50"_qs);
                    shown->findChild<QLineEdit*>(u"txtURL"_qs)->setText(u"www.new.com"_qs);
                }
                shown->findChild<QPushButton*>(u"cmdOK"_qs)->click();
                ++answered;
            });
        };

        answer(u"Shop Two"_qs, false);
        menuItem(u"mnuFileItems"_qs, 2)->trigger();
        QTRY_COMPARE(answered, 1);
        QVERIFY(env->messages.boxes.isEmpty());
        QTRY_VERIFY(!made[0]); // unloaded and gone
        QVERIFY(log.contains(u"ppc1.unload"_qs));
        QCOMPARE(made.size(), 2);
        QCOMPARE(made[1]->account->name(), u"Shop Two"_qs);
        QCOMPARE(tree()->currentItem()->text(0), u"Shop Two"_qs);

        env->messages.answers.enqueue(vbNo); // no keywords download
        answer(u"Holiday Deals"_qs, true);
        menuItem(u"mnuFileItems"_qs, 1)->trigger();
        QTRY_COMPARE(answered, 2);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(tree()->currentItem(), accountNode(overture, u"Holiday Deals"_qs));
        QCOMPARE(made.last()->account->name(), u"Holiday Deals"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_frmAccount)
#include "tst_frmAccount.moc"

// The main window's menus and toolbar: each chosen item to its handler, and the commands that are
// not about one account (sign-up, help, keyword builder, market state, engine data, statistics).
#include "frmMain.h"

#include "AccountWindow.h"
#include "AccountWindowHost.h"
#include "Clock.h"
#include "DateText.h"
#include "Globals.h"
#include "HelpService.h"
#include "KeywordBuilderWindow.h"
#include "MainCommands.h"
#include "MarketStateWindow.h"
#include "MessageService.h"
#include "MessageSink.h"
#include "OwnedDialog.h"
#include "PublisherSettings.h"
#include "Scheduler.h"
#include "ScreenPointer.h"
#include "ShellService.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "clsMain.h"
#include "clsPreference.h"
#include "frmAbout.h"
#include "frmSiteStats.h"
#include "frmUpdateEngines.h"
#include "modCommon.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>
#include <QUrl>

// Looks the array name up in a fixed table and calls the matching handler with the item's index.
// The comparison is exact and case-sensitive, so a new menu needs an entry spelled as its items
// report it. The toolbar handlers below end here too, which keeps a button and its menu item on
// one path.
void frmMain::menuItemClicked(const QString& arrayName, int index)
{
    using Handler = void (frmMain::*)(int);
    static const QList<QPair<QString, Handler>> handlers = {
        {QStringLiteral("mnuFileItems"), &frmMain::mnuFileItems_Click},
        {QStringLiteral("mnuSignupItems"), &frmMain::mnuSignupItems_Click},
        {QStringLiteral("mnuKeywordsItem"), &frmMain::mnuKeywordsItem_Click},
        {QStringLiteral("mnuViewItems"), &frmMain::mnuViewItems_Click},
        {QStringLiteral("mnuURLItems"), &frmMain::mnuURLItems_Click},
        {QStringLiteral("mnuRunItems"), &frmMain::mnuRunItems_Click},
        {QStringLiteral("mnuRunMenuBidsItems"), &frmMain::mnuRunMenuBidsItems_Click},
        {QStringLiteral("mnuReportItems"), &frmMain::mnuReportItems_Click},
        {QStringLiteral("mnuHelpItems"), &frmMain::mnuHelpItems_Click},
        {QStringLiteral("mnuOpenPageItem"), &frmMain::mnuOpenPageItem_Click},
    };
    for (const auto& [name, handler] : handlers) {
        if (name == arrayName) {
            (this->*handler)(index);
            return;
        }
    }
    modCommon::WriteErrorLog(QStringLiteral("frmMain_menuItemClicked error: no handler for ") + arrayName);
}

// Without an active account window the command is dropped silently, so callers need not test for
// one first.
void frmMain::forward(void (AccountWindow::*member)(int), int Index)
{
    if (AccountWindow* window = activeAccountWindow())
        (window->*member)(Index);
}

bool frmMain::openWebAddress(const QString& sAddress, int nShowMode, const QString& sLabel)
{
    return modCommon::OpenWebAddress(sAddress, nShowMode, sLabel);
}

void frmMain::mnuFileItems_Click(int Index)
{
    switch (Index) {
    case 1:
        AddAccount(); // the dialog's OK saves the tree when it adds the account's node
        break;
    case 2:
        EditAccount(); // and when it renames it
        break;
    case 3:
        DeleteAccount();
        break;
    case 5:
        // Unlike the two account dialogs above, this command is followed by a save of the tree
        // here.
        Engingsetting();
        if (m_oAccountTree)
            m_oAccountTree->SaveAccount();
        break;
    case 6:
        ImportAccountSettings();
        break;
    case 8:
        UpdateEngineDataFile();
        break;
    case 9:
        ShowConfiguration();
        break;
    case 11:
        close();
        break;
    default:
        break;
    }
}

// Asks first, converts the settings files, then brings the running program up to date. A failed
// conversion returns before windows or tree are touched and leaves the menu item enabled, so it
// can be repeated.
void frmMain::ImportAccountSettings()
{
    const QString question = QStringLiteral("This will import your account details and keyword settings from the "
                                            "previous version. Your current settings will be over write.") +
                             QStringLiteral("\r\n\r\n") + QStringLiteral("Are you sure you want to continue?");
    if (MsgBox(question, vbQuestion + vbYesNo, QStringLiteral("Import keyword setting")) != vbYes)
        return;
    QString missing;
    const bool converted = modCommon::ConvertSettingFiles(&missing);
    if (!missing.isEmpty())
        MsgBox(missing, vbCritical);
    if (!converted) {
        MsgBox(QStringLiteral("Error occured while convert your keyword settings. Please run this process again by "
                              "clicking the 'File/Import Keyword Settins' menu item."),
               vbExclamation);
        return;
    }
    // The imported accounts replace what is shown: the account windows read their account's files
    // again (without saving what they hold over them), and the tree is built from the imported tree
    // file, so the exit does not write the old tree over it.
    for (AccountWindow* window : m_accountWindows->interactiveWindows()) {
        if (!window->Account())
            continue;
        // A new account object for the same engine and name replaces the old one, so the window
        // does not keep values from before the import. It is set before RefreshForm so that the
        // refresh finds it.
        const std::shared_ptr<clsAccount> account =
            clsAccount::withSettings(window->Account()->Engine(), window->Account()->name());
        window->setAccount(account);
        window->RefreshForm();
        // The host's selected account has to be the object the active window now holds, not the
        // one just replaced.
        if (window == activeAccountWindow())
            m_accountWindows->setSelectedAccount(account);
    }
    if (rebuildAccountTree())
        SelectFirstAccount();
    MsgBox(QStringLiteral("Import keyword settings completed."), vbExclamation, Globals::applicationTitle());
    setCommandEnabled(QStringLiteral("mnuFileItems"), 6, false);
}

// The call to open() returns at once, so the reload hangs on the finished signal and runs whether
// the dialog was accepted or cancelled. The dialog is still emitting that signal when the lambda
// runs, hence deleteLater instead of delete.
void frmMain::UpdateEngineDataFile()
{
    auto* dialog = new frmUpdateEngines(this);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        reloadEngineData();
    });
    dialog->open();
}

// Index 0 takes the general sign-up page; a higher index is an engine item whose data is the key
// of its address in the engine data file. When either way yields a blank address, the engines page
// is used instead.
void frmMain::mnuSignupItems_Click(int Index)
{
    QString address;
    if (Index > 0) {
        const QAction* item = m_commands->menuItem(QStringLiteral("mnuSignupItems"), Index);
        if (!item)
            return;
        address = modCommon::ReadINI(g_sEngineDataFile, QStringLiteral("PPCReferalLink"), item->data().toString());
    } else {
        address = PublisherSettings::signUpPage();
    }
    if (address.trimmed().isEmpty())
        address = PublisherSettings::enginesPage();
    openWebAddress(address, modCommon::swShowNormal, QStringLiteral("mnuSignupItems_Click"));
}

void frmMain::mnuKeywordsItem_Click(int Index)
{
    switch (Index) {
    case 8:
    case 9:
    case 11:
    case 12:
    case 14:
    case 15:
    case 17:
    case 18:
        forward(&AccountWindow::mnuKeywordsItemClick, Index);
        break;
    case 19:
        showKeywordBuilder();
        break;
    default:
        break;
    }
}

// The dialog leaves its smart pointer straight away, so the deleteLater on its finished signal is
// what frees it. The engine object is set before Prepare.
void frmMain::showKeywordBuilder()
{
    KeywordBuilderWindow* builder = makeOwnedDialog(WindowFactory::instance().keywordBuilder, this).release();
    if (!builder)
        return;
    builder->setEngineObject(m_oEngine);
    builder->Prepare();
    connect(builder, &QDialog::finished, builder, &QObject::deleteLater);
    builder->open();
}

// Items 1 and 2 act as a pair with one of them checked. Clicking the checked one does nothing;
// clicking the other checks it and unchecks its partner, so Index 2 unchecks 1. Without an account
// window the marks stay as they are.
void frmMain::mnuViewItems_Click(int Index)
{
    if (!activeAccountWindow() || (Index != 1 && Index != 2))
        return;
    QAction* clicked = m_commands->menuItem(QStringLiteral("mnuViewItems"), Index);
    if (!clicked || clicked->isChecked())
        return;
    clicked->setChecked(true);
    setCommandChecked(QStringLiteral("mnuViewItems"), Index == 1 ? 2 : 1, false);
    forward(&AccountWindow::ShowButtonItemsClick, Index);
}

void frmMain::mnuURLItems_Click(int Index)
{
    switch (Index) {
    case 1:
        EditURLs();
        break;
    case 2:
        ShowURLPosition();
        break;
    case 3:
        openSelectedCompetitor();
        break;
    default:
        break;
    }
}

void frmMain::mnuRunItems_Click(int Index)
{
    if (Index == 1 || Index == 5)
        forward(&AccountWindow::mnuRunItemsClick, Index);
    else if (Index == 3)
        ShowMarketState();
}

void frmMain::mnuRunMenuBidsItems_Click(int Index)
{
    if (Index >= 1 && Index <= 4)
        forward(&AccountWindow::mnuRunMenuBidsItemsClick, Index);
}

void frmMain::mnuReportItems_Click(int Index)
{
    if (Index >= 1 && Index <= 3)
        forward(&AccountWindow::mnuReportItemsClick, Index);
}

void frmMain::mnuHelpItems_Click(int Index)
{
    switch (Index) {
    case 1: {
        const QString path = HelpService::helpFile();
        if (QFileInfo::exists(path)) {
            // A help file that exists but cannot be shown gets its own message; the advice to
            // reinstall is kept for a missing file.
            if (!HelpService::instance().showTopic(0))
                MsgBox(HelpService::notAvailableMessage(path), vbOKOnly + vbInformation, QStringLiteral("Help"));
            return;
        }
        MsgBox(QStringLiteral("Cannot find the '") + path +
                   QStringLiteral("' Help file. Please check to see that the file exists on your disk. If it "
                                  "doesn't, you need to reinstall it."),
               vbInformation, QStringLiteral("Help Contents"));
        break;
    }
    case 2:
        openWebAddress(PublisherSettings::userGuide(), modCommon::swShowDefault, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 8:
        openWebAddress(PublisherSettings::supportPage(), modCommon::swShowNormal, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 9:
        openWebAddress(PublisherSettings::webSite(), modCommon::swShowNormal, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 11:
        frmAbout::showModal(this);
        break;
    default:
        break;
    }
}

void frmMain::mnuOpenPageItem_Click(int Index)
{
    if (m_sSelectedEngine.isEmpty() || !m_oEngine || (Index != 1 && Index != 2))
        return;
    const int engine = m_oEngine->GetEngineIndex(m_sSelectedEngine);
    const QString address = Index == 1 ? m_oEngine->GetEngineURL(engine) : m_oEngine->GetLoginURL(engine);
    const qsizetype dot = address.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when missing
    const qsizetype scheme = address.indexOf(QLatin1String("://")) + 1;
    if (dot < 9 || scheme < 4 || !ShellService::isHttpAddress(address.trimmed())) {
        MsgBox(QStringLiteral("Invalid login URL. Please report this error to '") + PublisherSettings::supportEmail() +
                   QStringLiteral("'."),
               vbInformation, QStringLiteral("Login"));
        return;
    }
    ScreenPointer::setHourglass();
    openWebAddress(address, modCommon::swShowMaximized, QStringLiteral("mnuOpenPageItem_Click"));
    ScreenPointer::setDefault();
}

// Stats and Help are served directly; other keys are translated to a menu command, with 0 standing
// for the button itself. A key without a command does nothing.
void frmMain::tlbToolbar_ButtonClick(const QString& sKey)
{
    if (sKey.compare(QLatin1String("Stats"), Qt::CaseInsensitive) == 0) {
        showSiteStats();
        return;
    }
    if (sKey.compare(QLatin1String("Help"), Qt::CaseInsensitive) == 0) {
        showTutorial();
        return;
    }
    const MainCommands::Item command = MainCommands::commandItem(sKey, 0);
    if (!command.isNone())
        menuItemClicked(command.arrayName, command.index);
}

void frmMain::tlbToolbar_ButtonMenuClick(const QString& sButtonKey, int Index)
{
    // Edit Account from the toolbar needs an account node.
    if (sButtonKey.compare(QLatin1String("NewAccount"), Qt::CaseInsensitive) == 0 && Index == 2 &&
        clsMain::nodeType(tree()->currentItem()) != clsMain::AccountNode)
        return;
    const MainCommands::Item command = MainCommands::commandItem(sButtonKey, Index);
    if (!command.isNone())
        menuItemClicked(command.arrayName, command.index);
}

void frmMain::showSiteStats()
{
    // One window at a time: a click while it is open brings it to the front.
    if (!m_frmSiteStats) {
        m_frmSiteStats = new frmSiteStats;
        // Closing deletes the window, so the member must turn null by itself for the next click to
        // make a new one.
        m_frmSiteStats->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_frmSiteStats->show();
    m_frmSiteStats->raise();
    m_frmSiteStats->activateWindow();
}

void frmMain::ShowMarketState()
{
    const auto& make = WindowFactory::instance().getMarketState;
    std::unique_ptr<MarketStateWindow> window = make ? make(this) : nullptr;
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setEngineObject(m_oEngine);
    // The window may call back long after this method has ended. Through the QPointer it gets an
    // empty login once the main window is gone, not a call on a dead object.
    window->setLookupLogin([main = QPointer<frmMain>(this)](const QString& sEngine) {
        return main ? main->lookupLogin(sEngine) : LookupLogin{};
    });
    window.release()->show(); // modeless, several at once: each deletes itself when closed
}

void frmMain::loadEngineSignup()
{
    const clsEngine engines;
    const std::optional<KeyedCollection<QString>> names = engines.GetAllEngine();
    QStringList list;
    for (int i = 1; names && i <= names->Count(); ++i)
        list << names->at(i);
    m_commands->addSignupEngines(list);
}

// Creates the engine object on the first call and passes it to the account windows; later calls
// refill that same object, so holders of the shared pointer need not be handed it again.
void frmMain::reloadEngineData()
{
    if (!m_oEngine) {
        m_oEngine = std::make_shared<clsEngine>();
        m_accountWindows->setEngineObject(m_oEngine);
    }
    m_oEngine->loadEngineData(*MessageSink::user());
}

// --- Engine data update ---

frmUpdateEngines* frmMain::engineDataDownload() const
{
    return m_frmUpdateEngineData.data();
}

// Decides whether the engine data is due and fetches it unseen. The scheduler's ready flag is true
// at once when nothing is fetched, also for an unreadable date, and false during a download until
// the Completed handler raises it.
void frmMain::AutoUpdateEngineData()
{
    clsPreference preference;
    preference.GetSettings(RunContext::user());
    const std::optional<QDateTime> last = DateText::readDateTime(preference.LastUpdate());
    if (!last) {
        m_scheduler->setEngineDataReady(true);
        modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoUpdateEngineData: Type mismatch: LastUpdate \"") +
                                 preference.LastUpdate() + QStringLiteral("\" is not a date"));
        return;
    }
    const QDate today = Clock::instance().now().date();
    const QDate lastDate = last->date();
    // Calendar months, not spans of thirty days: 31 December to 1 January gives 12 + 1 - 12 = 1,
    // so an update is due after a single day. Within one month the result is 0, and a different
    // day counts only while the preference is above 0.
    const int months = (today.year() - lastDate.year()) * 12 + today.month() - lastDate.month();
    const qint64 days = lastDate.daysTo(today);
    const bool bDue = months != 0 || (preference.UpdateEngineData() > 0 && days != 0);
    if (!bDue) {
        m_scheduler->setEngineDataReady(true);
        return;
    }
    auto* download = new frmUpdateEngines; // hidden; it deletes itself after its end
    m_frmUpdateEngineData = download;
    // Connected, and the flag lowered, before AutoUpdate starts: if the download ended inside that
    // call, a later connection would miss it and a later false would not be undone.
    connect(download, &frmUpdateEngines::Completed, this, &frmMain::m_frmUpdateEngineData_Completed);
    m_scheduler->setEngineDataReady(false);
    download->AutoUpdate();
}

// The member is cleared and the signals are cut before the deletion, so the Completed handler
// cannot run for a download that is being dropped.
void frmMain::releaseEngineDataDownload()
{
    frmUpdateEngines* download = m_frmUpdateEngineData.data();
    if (!download)
        return;
    m_frmUpdateEngineData.clear();
    disconnect(download, nullptr, this, nullptr); // its end, if it comes now, is no news any more
    delete download; // made without a parent; it would delete itself only a second after its end
}

// The flag goes up whatever the outcome, so a failed download does not hold the scheduler back.
// Apart from success, codes up to 3 pass without a message.
void frmMain::m_frmUpdateEngineData_Completed(qint16 Err, const QString& ErrDesc)
{
    m_scheduler->setEngineDataReady(true);
    if (Err == frmUpdateEngines::UpdateSucceeded)
        reloadEngineData();
    else if (Err > 3)
        MsgBox(ErrDesc, vbInformation, QStringLiteral("Update Engine Data"));
}

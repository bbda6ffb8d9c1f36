/*
 * Lets the user enter or change one search engine account on a set of tabs. The constructor builds
 * the widgets, and the first show event runs Form_Load, which fills them from m_Account, so the
 * account has to be set before the dialog is shown. Whether the account already had a name at that
 * moment decides if OK goes to NewAccount or EditAccount. Closing by any other way than a
 * successful OK passes through CancelForm, and m_bCancelled records the outcome.
 */
#include "frmAccount.h"

#include "Globals.h"
#include "MessageService.h"
#include "NumberText.h"
#include "PublisherSettings.h"
#include "Twips.h"
#include "UnreadFiles.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A label with the blue text of the dialog's notes and links.
QLabel* blueLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Wrapping makes the label's height depend on its width, which fitSize takes into account
    // through heightForWidth.
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(Qt::blue));
    label->setPalette(p);
    return label;
}

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression, even in the constructor's initialiser list.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The engine name is inserted four times exactly as given. The finished text is long and wraps, so
// the dialog has to be measured again once it is set.
QString statement(const QString& sEngine)
{
    return QStringLiteral("You are about to provide your personal ") + sEngine +
           QStringLiteral(" account information ") +
           QStringLiteral("to [Vantric Quorlen]. By so doing you are designating [Vantric Quorlen] to ") +
           QStringLiteral("act as your authorized agent to make changes to your ") + sEngine +
           QStringLiteral(" account, ") + QStringLiteral("including increasing or decreasing your bid amounts. ") +
           QStringLiteral("You are liable to ") + sEngine +
           QStringLiteral(" for any charges to your account made using your ") +
           QStringLiteral("account information. These charges may be significant. ") + sEngine +
           QStringLiteral(" and [Vantric Quorlen] is not ") +
           QStringLiteral("responsible for errors made by or through the use of this product or service.");
}

} // namespace

frmAccount::frmAccount(ShellWindow* shell, QWidget* parent)
    : AccountDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_shell(shell), SSTab1(named(new QTabWidget(this), "SSTab1")),
      cmdOK(named(new QPushButton(QStringLiteral("OK"), this), "cmdOK")),
      cmdCancel(named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel"))
{
    setObjectName(QStringLiteral("frmAccount"));
    m_sDesignedCaption = QStringLiteral("Account");
    setWindowTitle(m_sDesignedCaption);

    // SSTab1 already exists from the initialiser list, and each builder appends its page, so the
    // order of these calls is the order of the tabs.
    buildAccountTab();
    buildBidTab();
    buildSchedulerTab();
    buildROITab();
    buildOptionsTab();

    // Enter presses OK. With autoDefault off, Cancel does not take over as the default button when
    // it gets the focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmAccount::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAccount::reject);
    // These connections must follow buildSchedulerTab, which creates both check boxes. clicked
    // reports only the user's clicks, so Form_Load has to call EnableSchedulerControls itself
    // after setting the boxes.
    connect(chkSchedulerEnable, &QCheckBox::clicked, this, &frmAccount::EnableSchedulerControls);
    connect(chkSentReport, &QCheckBox::clicked, this, &frmAccount::EnableSchedulerControls);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    fitSize();
}

// The width is settled first because the height is derived from it. Both have a minimum given in
// twips; heightForWidth returns -1 when no height depends on the width, and qMax then falls back
// to that minimum. The fixed size also stops the user from resizing the dialog.
void frmAccount::fitSize()
{
    // The wrapped texts (the agency statement, the notes) take the height they need at the width.
    const int width = qMax(sizeHint().width(), Twips::toPixels(this, 5865));
    setFixedSize(width, qMax(heightForWidth(width), Twips::toPixels(this, 6000)));
}

frmAccount::~frmAccount() = default;

void frmAccount::buildAccountTab()
{
    // The page is created without a parent; addTab at the end hands it and its children to SSTab1.
    auto* tab = new QWidget;
    // Stays empty here because its wording needs the engine name, which is known only in
    // Form_Load.
    lblStatment = named(new QLabel(tab), "lblStatment");
    lblStatment->setWordWrap(true);
    txtAccountName = named(new QLineEdit(tab), "txtAccountName");
    txtUserID = named(new QLineEdit(tab), "txtUserID");
    txtPassword = named(new QLineEdit(tab), "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtAccountID = named(new QLineEdit(tab), "txtAccountID");
    lblSignup = blueLabel(QStringLiteral("Don't have an account yet? Pease click here to sign up a new account?"),
                          "lblSignup", tab);
    lblSignup->setCursor(Qt::PointingHandCursor);
    // Makes Qt send hover events to the label. QLabel has no clicked signal, so the event filter
    // installed next provides both the hover effect and the click.
    lblSignup->setAttribute(Qt::WA_Hover);
    lblSignup->installEventFilter(this);

    auto* name = new QFormLayout;
    name->addRow(QStringLiteral("Account Name:"), txtAccountName);
    auto* login = new QGroupBox(QStringLiteral("Login Detail"), tab);
    auto* loginForm = new QFormLayout(login);
    loginForm->addRow(QStringLiteral("User Name:"), txtUserID);
    loginForm->addRow(QStringLiteral("Password:"), txtPassword);
    auto* id = new QHBoxLayout;
    id->addWidget(txtAccountID, 1);
    id->addWidget(new QLabel(QStringLiteral("(Optional)"), login));
    loginForm->addRow(QStringLiteral("Account ID:"), id);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(lblStatment);
    layout->addLayout(name);
    layout->addWidget(login);
    layout->addWidget(lblSignup);
    layout->addStretch(1);
    SSTab1->addTab(tab, QStringLiteral("Account Details"));
}

// Form_Load fills these boxes only for an account that already has a name; for a new one it leaves
// them as they are.
void frmAccount::buildBidTab()
{
    auto* tab = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("AutoBid Setting"), tab);
    txtMaxBid = named(new QLineEdit(frame), "txtMaxBid");
    txtMinBid = named(new QLineEdit(frame), "txtMinBid");
    txtURL = named(new QLineEdit(frame), "txtURL");
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Default maximum bid: $"), txtMaxBid);
    form->addRow(QStringLiteral("Default minimum bid: $"), txtMinBid);
    form->addRow(QStringLiteral("Default URL:"), txtURL);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addStretch(1);
    SSTab1->addTab(tab, QStringLiteral("AutoBid Setting"));
}

void frmAccount::buildSchedulerTab()
{
    auto* tab = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Scheduler"), tab);
    lblIntro = named(new QLabel(QStringLiteral("Scheduler allows you to perform keyword Look Up and AutoBid "
                                               "automatically at the time you specified below. "),
                                frame),
                     "lblIntro");
    lblIntro->setWordWrap(true);
    chkSchedulerEnable = named(new QCheckBox(QStringLiteral("Enable scheduler"), frame), "chkSchedulerEnable");
    cboHours = named(new QComboBox(frame), "cboHours");
    // Being editable lets the box show and accept an interval that is not in the list of 1 to 24
    // hours.
    cboHours->setEditable(true);
    chkSentReport =
        named(new QCheckBox(QStringLiteral("&Send keyword report by email when complete"), frame), "chkSentReport");
    // Index 0 is HTML and 1 is plain text, the mapping Form_Load relies on. The buttons exclude
    // each other because they share the frame as parent; the nested layout does not change that.
    optReportFormat[0] = named(new QRadioButton(QStringLiteral("HTML"), frame), "optReportFormat_0");
    optReportFormat[1] = named(new QRadioButton(QStringLiteral("Text"), frame), "optReportFormat_1");
    txtSendTo = named(new QLineEdit(frame), "txtSendTo");

    auto* hours = new QHBoxLayout;
    hours->addWidget(new QLabel(QStringLiteral("Run every:"), frame));
    hours->addWidget(cboHours);
    hours->addWidget(new QLabel(QStringLiteral("hours"), frame));
    hours->addStretch(1);
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(QStringLiteral("Email Report Format:"), frame));
    format->addWidget(optReportFormat[0]);
    format->addWidget(optReportFormat[1]);
    format->addStretch(1);
    auto* sendTo = new QFormLayout;
    sendTo->addRow(QStringLiteral("Send to:"), txtSendTo);

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(lblIntro);
    inner->addWidget(chkSchedulerEnable);
    inner->addLayout(hours);
    inner->addWidget(chkSentReport);
    inner->addLayout(format);
    inner->addLayout(sendTo);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addStretch(1);
    SSTab1->addTab(tab, QStringLiteral("Scheduler"));
}

void frmAccount::buildOptionsTab()
{
    auto* tab = new QWidget;
    chkGetbidbeforeAutobid = named(
        new QCheckBox(QStringLiteral("Retrieve listings from the server before updating bids in AutoBid Mode"), tab),
        "chkGetbidbeforeAutobid");
    lblGetbidFirst =
        blueLabel(QStringLiteral("The keyword listings in the server might changed since you retrieve the listings "
                                 "from the server last time. Check this box if you want to refresh your keyword "
                                 "listings each time before updating bids in the AutoBid mode or Schedule mode"),
                  "lblGetbidFirst", tab);
    chkLookUpAfterAutoUpdate =
        named(new QCheckBox(QStringLiteral("Always perform keyword look up after update bids"), tab),
              "chkLookUpAfterAutoUpdate");
    Label5 = blueLabel(QStringLiteral("Keyword postion will be changed after update bids.  Check this box if you want "
                                      "to refresh your keywords position on the screen each time after update bids "
                                      "in the schedule mode. NOTE: it will slow down the auto bid cycle."),
                       "Label5", tab);
    chkURLSetting = named(
        new QCheckBox(QStringLiteral("Only check this option if your link URL is different to your display URL"), tab),
        "chkURLSetting");
    Label1 = blueLabel(QStringLiteral("Warning: Some search engines allow you to specify a display URL which is "
                                      "different to your actual link URL in your search engine account. By checking "
                                      "this option, you can override your default link URL, so that the program will "
                                      "use the URL you specify in the \"URL\" box of the \"Keyword Property\" setting "
                                      "window when doing keyword look up."),
                       "Label1", tab);
    auto* layout = new QVBoxLayout(tab);
    // The order of this list is the order on screen, each check box followed by its note. The
    // element type is spelled out because the pointers have different types and could not be
    // deduced as one.
    for (QWidget* w : std::initializer_list<QWidget*>{chkGetbidbeforeAutobid, lblGetbidFirst, chkLookUpAfterAutoUpdate,
                                                      Label5, chkURLSetting, Label1})
        layout->addWidget(w);
    layout->addStretch(1);
    SSTab1->addTab(tab, QStringLiteral("Options"));
}

// Loads once only, so hiding and showing the dialog again keeps what the user typed. The flag is
// set before the call because Form_Load can open a message box, and a show event arriving
// meanwhile must not start a second load.
void frmAccount::showEvent(QShowEvent* event)
{
    if (!m_bLoaded) {
        m_bLoaded = true;
        Form_Load();
    }
    AccountDialog::showEvent(event);
}

void frmAccount::Form_Load()
{
    // Without an account the widgets stay unfilled, and since showEvent has already set its flag,
    // a later show does not try again.
    if (!m_Account)
        return;
    const QString engine = m_Account->Engine();
    lblStatment->setText(statement(engine));
    SSTab1->setCurrentIndex(0);
    // Here the engine is the section and MinBid the key. The text is kept unparsed in the member
    // and converted further down.
    m_sEngineMinBid = modCommon::ReadINI(g_sEngineDataFile, engine, QStringLiteral("MinBid"));

    cboHours->clear();
    for (int hour = 1; hour <= 24; ++hour)
        cboHours->addItem(QString::number(hour));
    cboHours->setCurrentIndex(0);
    // The box is the inverse of the setting: URLFromServer of 0 ticks it. An engine whose own
    // value is 0 also gets the box disabled, so the user cannot change it.
    chkURLSetting->setChecked(m_Account->URLFromServer() == 0);
    chkURLSetting->setEnabled(m_Account->EngineURLFromServer() != 0);
    // HTML is the starting choice for a new account; for an existing one the stored format
    // replaces it below.
    optReportFormat[0]->setChecked(true);
    // A settings file that could not be read is not saved over at OK (the account says so).
    if (!m_Account->name().isEmpty()) {
        const QString path = clsAccount::AccountSettingsFile(engine, m_Account->name());
        if (const QString problem = path.isEmpty() ? QString() : UnreadFiles::takeMessage(path); !problem.isEmpty())
            MsgBox(problem, vbExclamation, windowTitle());
    }

    // Decided once from the stored name and kept for cmdOK_Click, so typing into the name box
    // later does not turn a new account into an existing one.
    m_bNewAccount = m_Account->name().isEmpty();
    if (!m_bNewAccount) {
        // The engine's minimum as the engine data file writes it.
        const std::optional<double> engineMin = modCommon::fileAmount(m_sEngineMinBid);
        // Raises the account's minimum bid to the engine's: with an engine minimum of 0.10, a
        // stored 0.05 becomes 0.10 while 0.25 stays. The size test comes before the cast, since
        // converting a double outside the range of float is undefined. It must run before
        // txtMinBid is filled, so that the box shows the raised figure.
        if (engineMin && NumberText::fitsSingle(*engineMin) && float(*engineMin) > m_Account->MinBid())
            m_Account->setMinBid(float(*engineMin));
        txtAccountName->setText(m_Account->name());
        txtUserID->setText(m_Account->UserName());
        txtPassword->setText(m_Account->Password());
        txtAccountID->setText(m_Account->AccountID());
        txtMaxBid->setText(modCommon::FormatAmount(NumberText::fileText(m_Account->MaxBid()), QStringLiteral("#0.00")));
        txtMinBid->setText(modCommon::FormatAmount(NumberText::fileText(m_Account->MinBid()), QStringLiteral("#0.00")));
        txtURL->setText(m_Account->URL());
        chkSchedulerEnable->setChecked(m_Account->SchedulerEnable());
        // setEditText shows the stored interval even when no list entry matches it, which
        // selecting by index could not do.
        cboHours->setEditText(NumberText::plainText(m_Account->Hours()));
        chkSentReport->setChecked(m_Account->SentReport());
        // Only PlainText selects the second button; every other stored format falls to HTML.
        optReportFormat[m_Account->ReportFormat() == clsAccount::PlainText ? 1 : 0]->setChecked(true);
        txtSendTo->setText(m_Account->MailTO());
        chkGetbidbeforeAutobid->setChecked(m_Account->GetBidBeforeUpdate() == 1);
        chkLookUpAfterAutoUpdate->setChecked(m_Account->LookupAfterUpdate() == 1);
    }
    setUpGrid();
    PopulateGrid();
    // Built from the designed caption and not from the current title, so the engine name can
    // appear only once.
    setWindowTitle(m_sDesignedCaption + QStringLiteral(" - ") + engine);
    EnableSchedulerControls();
    // The statement now has its text and the wrapped label needs more height than in the
    // constructor, so the size is worked out again.
    fitSize();
}

// The controls depend on each other in two levels: the scheduler box enables the hours and the
// report box, and the format and address also need the report box ticked. With the scheduler off,
// all of them are disabled, but the report box keeps its tick, so switching the scheduler on again
// restores the earlier choice.
void frmAccount::EnableSchedulerControls()
{
    const bool scheduler = chkSchedulerEnable->isChecked();
    const bool report = scheduler && chkSentReport->isChecked();
    cboHours->setEnabled(scheduler);
    chkSentReport->setEnabled(scheduler);
    optReportFormat[0]->setEnabled(report);
    optReportFormat[1]->setEnabled(report);
    txtSendTo->setEnabled(report);
}

void frmAccount::cmdOK_Click()
{
    if (!m_Account)
        return;
    // A false result from either method keeps the dialog open with the entries in place.
    // m_bCancelled is cleared before accept, so it is already right when the dialog closes.
    if (m_bNewAccount ? NewAccount() : EditAccount()) {
        m_bCancelled = false;
        accept();
    }
}

// Cancel, Escape and the window's close button all arrive at this virtual method in a QDialog, so
// overriding it sends each of them through CancelForm.
void frmAccount::reject()
{
    CancelForm();
}

void frmAccount::CancelForm()
{
    m_bCancelled = true;
    // The base class must be named here: a plain reject() would come back to this class and call
    // CancelForm without end.
    AccountDialog::reject();
}

// Gives the sign-up label the behaviour of a link. A left button release opens the page and is
// consumed by returning true; other events, including the hover ones, continue to the base class.
bool frmAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblSignup) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
            QFont f = lblSignup->font();
            f.setUnderline(true);
            lblSignup->setFont(f);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lblSignup_Click();
            return true;
        }
    }
    return AccountDialog::eventFilter(watched, event);
}

void frmAccount::lblSignup_Click()
{
    if (!m_Account)
        return;
    // Here the engine is the key within one shared section, unlike the MinBid lookup in Form_Load.
    // An engine without an entry of its own leads to the general engines page.
    QString address = modCommon::ReadINI(g_sEngineDataFile, QStringLiteral("PPCReferalLink"), m_Account->Engine());
    if (address.isEmpty())
        address = PublisherSettings::enginesPage();
    modCommon::OpenWebAddress(address, modCommon::swShowNormal, QStringLiteral("frmAccount_lblSignup_Click"));
}

/*
 * Shows a description of the service until a command is given, then uncovers a label that tells
 * which address went to the web browser. Sign-up, feature and home commands go through Navigate,
 * which hands ExecuteFile an address; the login writes a page that submits itself to a temporary
 * file and opens that instead. Both paths end in showOpened, which reports whether the hand-over
 * worked, not what the server answered. The login page can outlive the window, since the
 * application object owns it and a timer deletes it. The constructor sets the first layout in
 * twips, and Form_Resize recomputes it once the window is large enough.
 */
#include "frmSiteStats.h"

#include "ClockTimer.h"
#include "Folders.h"
#include "MessageService.h"
#include "PublisherSettings.h"
#include "ShellService.h"
#include "Twips.h"
#include "modCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>

namespace {

// Design sizes in twips.
constexpr int formWidth = 7995;
constexpr int formHeight = 7320;
// Below either limit Form_Resize leaves the layout alone. The opening width of 7995 is under 8115,
// so a window not yet widened keeps the constructor's positions.
constexpr int minLayoutWidth = 8115;
constexpr int minLayoutHeight = 4500;
constexpr int imageSize = 330;
constexpr int imageTop = 360;
constexpr int imageGap = 150;
constexpr int panelLeft = 60;
constexpr int panelTop = 720;
// The right edge of the password field, 2835: its left and width from the place() call in the
// constructor, which must change together with this.
constexpr int passwordRight = 1380 + 1455;
constexpr int autoLoginWidth = 3435;
constexpr int descriptionTop = 180;
constexpr int descriptionHeight = 2175;

// Set during static initialisation, so another file's static initialiser must not call
// loginAddress, homeAddress or featureAddress: the order between files is not fixed.
const QString defaultServerHost = QStringLiteral("stats.vantric.example");
const QString defaultWebSiteHost = QStringLiteral("www.vantric.example");
const QString defaultResellerId = QStringLiteral("574038162");

QUrl serviceUrl(const QString& settingName, const QString& fallback, const QString& path)
{
    return PublisherSettings::address(settingName, fallback, path, QStringLiteral("frmSiteStats"));
}

} // namespace

frmSiteStats::frmSiteStats(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSiteStats"));
    // Closing the window deletes it, so it has to be created with new, and a caller's plain
    // pointer to it is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PPC Campaign Statistic Analytics"));

    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    // The browser area comes first so that the description panel lies over it.
    wbsSiteStats = new QLabel(this);
    named(wbsSiteStats, "wbsSiteStats");
    wbsSiteStats->setAlignment(Qt::AlignCenter);
    wbsSiteStats->setWordWrap(true);
    wbsSiteStats->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblUserName = new QLabel(QStringLiteral("User name:"), this);
    named(lblUserName, "lblUserName");
    txtUsername = new QLineEdit(this);
    named(txtUsername, "txtUsername");
    lblUserName->setBuddy(txtUsername);
    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    named(lblPassword, "lblPassword");
    txtPassword = new QLineEdit(this);
    named(txtPassword, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(txtPassword);

    cmdLogin = new QPushButton(QStringLiteral("&Log In"), this);
    named(cmdLogin, "cmdLogin");
    cmdLogin->setToolTip(QStringLiteral("Login to your account"));
    cmdSignup = new QPushButton(QStringLiteral("&Free Trial"), this);
    named(cmdSignup, "cmdSignup");
    cmdSignup->setToolTip(QStringLiteral("Sign up an account for free trial"));

    // The buttons start hidden because they belong to the state after the first command; showPages
    // brings them up.
    const auto navigation = [&](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        named(button, name);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        button->setToolTip(tip);
        button->hide();
        return button;
    };
    imgBack = navigation("imgBack", QStyle::SP_ArrowBack, QStringLiteral("Move to previous page"));
    imgHome = navigation("imgHome", QStyle::SP_DirHomeIcon,
                         QStringLiteral("Go to ") + serviceName() + QStringLiteral(" home page"));
    imgForward = navigation("imgForward", QStyle::SP_ArrowForward, QStringLiteral("Forward to next page"));
    // The pages open in the web browser, which keeps the history: there is no page to go back to here.
    imgBack->setEnabled(false);
    imgForward->setEnabled(false);

    chkAutoLogin = new QCheckBox(QStringLiteral("Auto Login to my account"), this);
    named(chkAutoLogin, "chkAutoLogin");
    chkAutoLogin->hide();

    fraDescription = new QGroupBox(this);
    named(fraDescription, "fraDescription");
    lblDescription = new QLabel(fraDescription);
    named(lblDescription, "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdMoreInfo = new QPushButton(QStringLiteral("&More Info ..."), fraDescription);
    named(cmdMoreInfo, "cmdMoreInfo");
    imgSiteStats = new QLabel(fraDescription);
    named(imgSiteStats, "imgSiteStats");

    place(lblUserName, 180, 120, 1100, 255);
    place(txtUsername, 1380, 60, 1455, 285);
    place(lblPassword, 180, 480, 1100, 255);
    place(txtPassword, 1380, 420, 1455, 285);
    place(cmdLogin, 2940, 60, 1215, 315);
    place(cmdSignup, 4260, 60, 1335, 315);
    place(imgBack, 6720, imageTop, imageSize, imageSize);
    place(imgHome, 7140, imageTop, imageSize, imageSize);
    place(imgForward, 7560, imageTop, imageSize, imageSize);
    place(fraDescription, panelLeft, panelTop, 7875, 6555);
    place(cmdMoreInfo, 6420, 240, 1275, 315);
    place(imgSiteStats, 120, 2340, 7590, 4800);
    place(wbsSiteStats, panelLeft, 840, 7875, 5112);
    place(chkAutoLogin, 2940, 480, autoLoginWidth, 255);
    // The button lies inside the label's area (it starts at 6420, the label runs from 120 to
    // 7815), so it must stay above the label to be seen and clicked.
    cmdMoreInfo->raise();

    lblDescription->setText(
        QStringLiteral("To run a successful PPC marketing campaign, you need to know... \r\n\r\n"
                       "   How effective are my marketing campaigns?\r\n"
                       "   Where do my paying visitors come from?\r\n"
                       "   Which visitors subscribe to a service?\r\n"
                       "   Which search phrases drive quality visitors to my web site?\r\n\r\n") +
        serviceName() +
        QStringLiteral("' Campaign Management module supports CPC search engine tracking "
                       "and offers an accurate way to determine new, returning and unique visitors, bounce and "
                       "conversion rates as well as revenue generated by CPC search engines and search phrases, "
                       "please click the 'More Info' button for more details.\r\n\r\n"));
    // Needs the label's text and the picture's place() call first: it measures the text and keeps
    // the picture's left edge and size, but replaces the top of 2340 set above.
    placeDescription(7695);
    // Lies under the description panel until showPages hides that; showOpened then puts the
    // outcome here.
    wbsSiteStats->setText(QStringLiteral("Please wait ..."));

    connect(cmdLogin, &QPushButton::clicked, this, &frmSiteStats::cmdLogin_Click);
    // Return in either field runs the same checks as the button, so Return after the user name
    // alone asks for the password and moves the focus there.
    connect(txtUsername, &QLineEdit::returnPressed, this, &frmSiteStats::cmdLogin_Click);
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmSiteStats::cmdLogin_Click);
    connect(cmdSignup, &QPushButton::clicked, this, &frmSiteStats::cmdSignup_Click);
    connect(cmdMoreInfo, &QPushButton::clicked, this, &frmSiteStats::cmdMoreInfo_Click);
    connect(imgHome, &QToolButton::clicked, this, &frmSiteStats::imgHome_Click);

    resize(pixels(formWidth), pixels(formHeight));
    // The size must be set before this, as rect() gives the half-size to subtract. A window of 533
    // by 488 pixels on a free area of 1920 by 1040 at the origin goes to 959 - 266 = 693 and 519 -
    // 243 = 276. Without a screen the position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString frmSiteStats::serviceName()
{
    return QStringLiteral("Vantric WebStats");
}

QString frmSiteStats::loginAddress()
{
    return serviceUrl(QStringLiteral("StatsServerHost"), defaultServerHost, QStringLiteral("/action/Login"))
        .toString(QUrl::FullyEncoded);
}

// The page's declared charset has to match the toUtf8 in openLoginPage. The script submits
// forms[0], so the login form must stay the first one, and no field may be named "submit", which
// would hide the form's submit() method from the script.
QString frmSiteStats::loginPage(const QString& sUserName, const QString& sPassword)
{
    // Only the value is escaped; the names are literals of this function. A password a"b&c is
    // written as a&quot;b&amp;c, and the browser turns it back before posting, so the server gets
    // what was typed.
    const auto field = [](const char* name, const QString& value) -> QString {
        return QStringLiteral("<input type=\"hidden\" name=\"") + QLatin1String(name) + QStringLiteral("\" value=\"") +
               value.toHtmlEscaped() + QStringLiteral("\">\r\n");
    };
    return QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>") +
           serviceName().toHtmlEscaped() +
           QStringLiteral("</title></head>\r\n<body onload=\"document.forms[0].submit()\">\r\n"
                          "<form method=\"post\" action=\"") +
           loginAddress().toHtmlEscaped() + QStringLiteral("\">\r\n") + field("userid", sUserName) +
           field("password", sPassword) + field("bspid", QStringLiteral("1000")) +
           field("resid", PublisherSettings::setting(QStringLiteral("StatsResellerID"), defaultResellerId)) +
           field("eventSubmit_doLogin", QStringLiteral("Login")) +
           QStringLiteral("<noscript><input type=\"submit\" value=\"Log In\"></noscript>\r\n</form></body></html>\r\n");
}

QString frmSiteStats::homeAddress()
{
    return serviceUrl(QStringLiteral("StatsWebSiteHost"), defaultWebSiteHost, QStringLiteral("/"))
        .toString(QUrl::FullyEncoded);
}

QString frmSiteStats::featureAddress()
{
    return serviceUrl(QStringLiteral("StatsWebSiteHost"), defaultWebSiteHost,
                      QStringLiteral("/products/features/emailcampaigntracking.html"))
        .toString(QUrl::FullyEncoded);
}

// --- commands ---

void frmSiteStats::cmdLogin_Click()
{
    // Only emptiness is refused: blanks count as input and are sent as typed. Both checks come
    // before showPages, so a refused login leaves the window as it was.
    if (txtUsername->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your user name."), vbInformation, QString());
        txtUsername->setFocus();
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your password."), vbInformation, QString());
        txtPassword->setFocus();
        return;
    }
    showPages();
    openLoginPage();
}

void frmSiteStats::openLoginPage()
{
    // Owned by the application, not by this window: the browser may read the page after the window
    // has closed. A temporary file is made readable by its owner alone.
    // It goes in the runtime folder, which is never backed up; one left by a program cut off within
    // its life goes at the next start (removeLeftoverLoginPages).
    const QString name = loginPageFiles().replace(QLatin1Char('*'), QStringLiteral("XXXXXX"));
    // QTemporaryFile puts random characters for XXXXXX and keeps the .html ending, by which the
    // system chooses a browser. The file is deleted with the object, so the object's lifetime is
    // the page's lifetime.
    auto* page = new QTemporaryFile(Folders::runtimeDir() + QLatin1Char('/') + name, QCoreApplication::instance());
    // The write may only reach a buffer, so a full disk can show up as late as the flush; without
    // that check the browser could get a cut page.
    if (!page->open() || page->write(loginPage(txtUsername->text(), txtPassword->text()).toUtf8()) < 0 ||
        !page->flush()) {
        modCommon::WriteErrorLog(QStringLiteral("frmSiteStats_cmdLogin_Click error: the login page cannot be "
                                                "written: ") +
                                 page->errorString());
        // Also removes a partly written file. The error text was read from the object above, so
        // the log entry has to come first.
        delete page;
        showOpened(false, loginAddress());
        return;
    }
    page->close();
    // The timer is the page's child and goes with it. deleteLater puts the deletion off to the
    // event loop, so the timer is not destroyed inside its own signal. It starts before the
    // browser is called, so the page is removed even if opening it fails.
    auto* life = new ClockTimer(page);
    life->setSingleShot(true);
    connect(life, &ClockTimer::timeout, page, &QObject::deleteLater);
    life->start(loginPageLife);
    ShellService::noteWrittenFile(page->fileName());
    // The user is shown the server's address, not the path of the temporary page.
    showOpened(modCommon::ExecuteFile(page->fileName(), modCommon::swShowNormal) != 0, loginAddress());
}

// Serves both as the search pattern for leftovers and, with the * replaced, as the name template,
// so written pages always match the search. The * must stay, as it marks where the random part
// goes, as in StatsLogin-aB3xYz.html.
QString frmSiteStats::loginPageFiles()
{
    return QStringLiteral("StatsLogin-*.html");
}

void frmSiteStats::removeLeftoverLoginPages()
{
    for (const QString& folder : {Folders::runtimeDir(), Folders::programDir()}) {
        const QDir dir(folder);
        // The list is complete before the loop starts, so removing files does not disturb it. A
        // file that cannot be removed is logged and the rest are still tried.
        for (const QString& name : dir.entryList({loginPageFiles()}, QDir::Files | QDir::Hidden)) {
            const QString path = dir.filePath(name);
            if (QFile::remove(path))
                modCommon::WriteErrorLog(QStringLiteral("frmSiteStats: a login page left by an earlier run was "
                                                        "removed: ") +
                                         QDir::toNativeSeparators(path));
            else
                modCommon::WriteErrorLog(QStringLiteral("frmSiteStats error: a login page left by an earlier run "
                                                        "cannot be removed: ") +
                                         QDir::toNativeSeparators(path));
        }
    }
}

void frmSiteStats::cmdSignup_Click()
{
    showPages();
    Navigate(homeAddress());
}

void frmSiteStats::cmdMoreInfo_Click()
{
    showPages();
    Navigate(featureAddress());
}

// Does not call showPages, since this button can be clicked only after that has shown it.
void frmSiteStats::imgHome_Click()
{
    fraDescription->hide();
    Navigate(homeAddress());
}

// Nothing in this class shows the panel again, so the description stays away until a new window is
// made. Repeated calls change nothing.
void frmSiteStats::showPages()
{
    fraDescription->hide();
    imgBack->show();
    imgHome->show();
    imgForward->show();
}

void frmSiteStats::Navigate(const QString& sURL)
{
    showOpened(modCommon::ExecuteFile(sURL, modCommon::swShowNormal) != 0, sURL);
}

void frmSiteStats::showOpened(bool bOpened, const QString& sShown)
{
    wbsSiteStats->setText((bOpened ? QStringLiteral("The page has opened in your web browser:\n")
                                   : QStringLiteral("The page could not be opened in a web browser:\n")) +
                          sShown);
}

// --- layout ---

int frmSiteStats::pixels(int twipsValue) const
{
    return Twips::toPixels(this, twipsValue);
}

int frmSiteStats::twips(int pixelsValue) const
{
    return Twips::fromPixels(this, pixelsValue);
}

// Coordinates count from the widget's parent. cmdMoreInfo at 6420, 240 sits in fraDescription at
// 60, 720, so it appears at 6480, 960 in the window.
void frmSiteStats::place(QWidget* widget, int left, int top, int width, int height) const
{
    widget->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

void frmSiteStats::placeDescription(int nWidth)
{
    // As high as its text needs at that width (in the user's font), at least as designed; the
    // picture 100 twips under it.
    const int height = std::max(pixels(descriptionHeight), lblDescription->heightForWidth(pixels(nWidth)));
    lblDescription->setGeometry(pixels(120), pixels(descriptionTop), pixels(nWidth), height);
    const QRect picture = imgSiteStats->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap is added.
    imgSiteStats->setGeometry(picture.x(), lblDescription->geometry().bottom() + 1 + pixels(100), picture.width(),
                              picture.height());
}

// Form_Resize moves only child widgets, never the window, so it cannot set off another resize
// event here.
void frmSiteStats::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSiteStats::Form_Resize()
{
    const int width = twips(this->width());
    const int height = twips(this->height());
    // A window shrunk below a limit keeps its last layout, and what no longer fits is cut off.
    if (width < minLayoutWidth || height < minLayoutHeight)
        return;

    const int panelWidth = width - 280;
    const int panelHeight = height - 400 - panelTop - 150;
    if (panelHeight <= 0)
        return;
    place(fraDescription, panelLeft, panelTop, panelWidth, panelHeight);
    placeDescription(panelWidth - 300);

    // In a window 12000 wide the panel is 11720, so the first button starts at 11720 - 1320 =
    // 10400 and the others follow 480 apart, at 10880 and 11360.
    int left = panelWidth - 4 * imageSize;
    if (passwordRight + autoLoginWidth >= left)
        left = passwordRight + autoLoginWidth + 50;
    for (QToolButton* image : {imgBack, imgHome, imgForward}) {
        place(image, left, imageTop, imageSize, imageSize);
        left += imageSize + imageGap;
    }

    // The same rectangle as the description panel, so the label fills the place the panel leaves
    // when hidden.
    place(wbsSiteStats, panelLeft, panelTop, panelWidth, panelHeight);
}

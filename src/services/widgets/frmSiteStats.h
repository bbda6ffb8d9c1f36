#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The window through which the user reaches the publisher's web-statistics service: a
// description of the service, a login to its statistics pages and links to its sign-up and
// feature pages. The pages open in the user's web browser; the window keeps nothing.
//
// The service's two hosts and the reseller id are registry values of the preferences key
// (StatsServerHost, StatsWebSiteHost, StatsResellerID); the pages are always reached over HTTPS.
//
// The login never puts the password into an address or a command line (where other programs, the
// browser's history and logs would see it): the window writes a page that only the user can read,
// whose form the browser posts to the statistics server's login page, and opens that page. The page
// is removed a minute after it was opened, and at the latest when the program ends.
class frmSiteStats : public QWidget
{
    Q_OBJECT

public:
    explicit frmSiteStats(QWidget* parent = nullptr);

    // The service's name, as the window's texts give it.
    static QString serviceName();
    // The login page of the statistics server (no query).
    static QString loginAddress();
    // The page that logs in: a form the browser posts to loginAddress at once, with the login and
    // the service's fixed fields, every value HTML-escaped.
    static QString loginPage(const QString& sUserName, const QString& sPassword);
    // How long the written login page stays, in milliseconds. It is written in the user's runtime
    // folder (Folders::runtimeDir) as loginPageFiles names it.
    static constexpr int loginPageLife = 60000;
    static QString loginPageFiles();
    // Removes the login pages a program that ended within their life (killed, cut off) left in the
    // runtime folder or, from earlier versions, in the program folder; each is logged. Called at
    // the start, before any window could have written one.
    static void removeLeftoverLoginPages();
    // The root page and the feature page of the service's web site.
    static QString homeAddress();
    static QString featureAddress();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cmdLogin_Click();
    void cmdSignup_Click();
    void cmdMoreInfo_Click();
    void imgHome_Click();
    void showPages();
    // Writes the login page (owner-only) and opens it; the page removes itself after its life.
    void openLoginPage();
    void Navigate(const QString& sURL);
    // What the browser area says: the page (an address without a query) opened, or not.
    void showOpened(bool bOpened, const QString& sShown);
    void Form_Resize();
    // The description label at this width (twips), as high as its text needs, the picture under it.
    void placeDescription(int nWidth);
    void place(QWidget* widget, int left, int top, int width, int height) const;
    int pixels(int twips) const;
    int twips(int pixels) const;

    QLabel* lblUserName;
    QLineEdit* txtUsername;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdLogin;
    QPushButton* cmdSignup;
    QToolButton* imgBack;
    QToolButton* imgHome;
    QToolButton* imgForward;
    QGroupBox* fraDescription;
    QLabel* lblDescription;
    QPushButton* cmdMoreInfo;
    QLabel* imgSiteStats;
    QLabel* wbsSiteStats;
    QCheckBox* chkAutoLogin;
};

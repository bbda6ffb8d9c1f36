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
class frmSiteStats : public QWidget
{
    Q_OBJECT

public:
    explicit frmSiteStats(QWidget* parent = nullptr);

    // The service's name, as the window's texts give it.
    static QString serviceName();
    // The login page of the statistics server for this login, every value percent-encoded.
    static QString loginAddress(const QString& sUserName, const QString& sPassword);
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
    void Navigate(const QString& sURL);
    void Form_Resize();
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

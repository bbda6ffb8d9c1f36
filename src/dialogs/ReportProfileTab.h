#pragma once

#include <QWidget>

class QLineEdit;
class QRadioButton;
class clsPreference;

// The tab "Profile" of the configuration dialog: the branding of the keyword reports (reporter's
// name, company, e-mail address, web site, logo address and the logo's place, top or bottom). Under
// the e-mail address a note (lblReporterEmailNote) says that the mailed reports are sent from it.
class ReportProfileTab : public QWidget
{
    Q_OBJECT

public:
    explicit ReportProfileTab(QWidget* parent = nullptr);

    // A stored logo place other than exactly "Top" or "Bottom" chooses neither button.
    void load(const clsPreference& oPreference);
    // With neither button chosen the stored logo place stays.
    void store(clsPreference& oPreference) const;

    QRadioButton* optPosition(int Index) const;

private:
    QLineEdit* m_txtReporterName = nullptr;
    QLineEdit* m_txtCompanyName = nullptr;
    QLineEdit* m_txtReporterEmail = nullptr;
    QLineEdit* m_txtReporterWeb = nullptr;
    QLineEdit* m_txtLogoURL = nullptr;
    QRadioButton* m_optPosition[2] = {nullptr, nullptr};
};

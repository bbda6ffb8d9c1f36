/*
 * Edits the reporter's details and the logo settings used on keyword reports. The constructor
 * builds two groups of named fields, load copies a clsPreference into them, and store copies them
 * back, so between the two calls the widgets hold the edited values. The texts for the logo place
 * serve both as button captions and as stored values, which keeps load and store in agreement.
 * Neither method checks what was typed.
 */
#include "ReportProfileTab.h"

#include "DialogControls.h"
#include "clsPreference.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These texts are saved as well as shown: after a change to one, a preference stored with the old
// text would no longer match any button in load.
const QString top = QStringLiteral("Top");
const QString bottom = QStringLiteral("Bottom");

} // namespace

ReportProfileTab::ReportProfileTab(QWidget* parent) : QWidget(parent)
{
    QLabel* note = DialogControls::wrappedLabel(
        QStringLiteral("The information you specified here will be used to customize your keyword reports."), this);

    auto* details = new QGroupBox(QStringLiteral("User Details"), this);
    m_txtReporterName = DialogControls::lineEdit("txtReporterName", details);
    m_txtCompanyName = DialogControls::lineEdit("txtCompanyName", details);
    m_txtReporterEmail = DialogControls::lineEdit("txtReporterEmail", details);
    m_txtReporterWeb = DialogControls::lineEdit("txtReporterWeb", details);
    auto* detailRows = new QFormLayout(details);
    detailRows->addRow(QStringLiteral("Name:"), m_txtReporterName);
    detailRows->addRow(QStringLiteral("Company name:"), m_txtCompanyName);
    detailRows->addRow(QStringLiteral("Email:"), m_txtReporterEmail);
    // The mailed run reports go out from this address.
    QLabel* emailNote = DialogControls::wrappedLabel(
        QStringLiteral("Emailed reports need this address: they are sent from it."), details);
    emailNote->setObjectName(QStringLiteral("lblReporterEmailNote"));
    // The empty label text puts the note in the field column, directly under the address box it
    // explains.
    detailRows->addRow(QString(), emailNote);
    detailRows->addRow(QStringLiteral("Web site:"), m_txtReporterWeb);

    auto* logo = new QGroupBox(QStringLiteral("Logo position"), this);
    m_txtLogoURL = DialogControls::lineEdit("txtLogoURL", logo);
    auto* places = new QHBoxLayout;
    const QString captions[2] = {top, bottom};
    for (int i = 0; i < 2; ++i) {
        // Both buttons have the group box as parent, which makes them auto-exclusive: checking one
        // clears the other.
        m_optPosition[i] = new QRadioButton(captions[i], logo);
        m_optPosition[i]->setObjectName(QStringLiteral("optPosition_") + QString::number(i + 1));
        places->addWidget(m_optPosition[i]);
    }
    places->addStretch();
    auto* logoRows = new QFormLayout(logo);
    logoRows->addRow(QStringLiteral("Logo URL:"), m_txtLogoURL);
    logoRows->addRow(QStringLiteral("Position:"), places);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(details);
    layout->addWidget(logo);
    layout->addStretch();
}

// Index counts from 1, like the object names: 1 gives the Top button, 2 the Bottom button, and 0
// or 3 gives null.
QRadioButton* ReportProfileTab::optPosition(int Index) const
{
    return Index == 1 || Index == 2 ? m_optPosition[Index - 1] : nullptr;
}

void ReportProfileTab::load(const clsPreference& oPreference)
{
    m_txtReporterName->setText(oPreference.ReporterName());
    m_txtCompanyName->setText(oPreference.CompanyName());
    m_txtReporterEmail->setText(oPreference.Email());
    m_txtReporterWeb->setText(oPreference.WebSite());
    m_txtLogoURL->setText(oPreference.LogoURL());
    // The match is case-sensitive, so a stored "top" checks nothing and the buttons keep the state
    // they had.
    if (oPreference.LogoPosition() == top)
        m_optPosition[0]->setChecked(true);
    else if (oPreference.LogoPosition() == bottom)
        m_optPosition[1]->setChecked(true);
}

void ReportProfileTab::store(clsPreference& oPreference) const
{
    oPreference.setReporterName(m_txtReporterName->text());
    oPreference.setCompanyName(m_txtCompanyName->text());
    oPreference.setEmail(m_txtReporterEmail->text());
    oPreference.setWebSite(m_txtReporterWeb->text());
    oPreference.setLogoURL(m_txtLogoURL->text());
    // A stored place such as "Left" survives a load into a fresh tab followed by a store, because
    // no setter runs while both buttons are clear.
    if (m_optPosition[0]->isChecked())
        oPreference.setLogoPosition(top);
    else if (m_optPosition[1]->isChecked())
        oPreference.setLogoPosition(bottom);
}

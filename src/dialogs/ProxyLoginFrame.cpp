/*
 * Carries the HTTP user name and password between a clsPreference and two text boxes. Edits stay
 * in the boxes until store is called.
 */
#include "ProxyLoginFrame.h"

#include "DialogControls.h"
#include "clsPreference.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ProxyLoginFrame::ProxyLoginFrame(QWidget* parent) : QGroupBox(QStringLiteral("Authentication"), parent)
{
    setObjectName(QStringLiteral("fraAuthentication"));
    QLabel* explanation = DialogControls::wrappedLabel(
        QStringLiteral("If your server or proxy requires authentication before allowing access to the Internet, please "
                       "enter your Username and Password below:"),
        this);
    m_txtHTTPUsername = DialogControls::lineEdit("txtHTTPUsername", this);
    m_txtHTTPPassword = DialogControls::lineEdit("txtHTTPPassword", this);
    // This masks the display only; text() still returns the password as typed, which store relies
    // on.
    m_txtHTTPPassword->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Username:"), m_txtHTTPUsername);
    fields->addRow(QStringLiteral("Password:"), m_txtHTTPPassword);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(fields);
}

// Replaces whatever the boxes hold, so loading again drops edits that were not stored.
void ProxyLoginFrame::load(const clsPreference& oPreference)
{
    m_txtHTTPUsername->setText(oPreference.HTTPUserName());
    m_txtHTTPPassword->setText(oPreference.HTTPPassword());
}

// Nothing is checked or trimmed: an emptied box is stored as an empty text, which is how a login
// is removed.
void ProxyLoginFrame::store(clsPreference& oPreference) const
{
    oPreference.setHTTPUserName(m_txtHTTPUsername->text());
    oPreference.setHTTPPassword(m_txtHTTPPassword->text());
}

/*
 * Edits the outgoing mail settings and keeps the login boxes enabled only while authentication is
 * ticked. load fills the widgets from a clsPreference and then applies that rule; store checks the
 * port before it writes anything back. A refusal carries both the message and the field at fault,
 * so the caller can show the one and go to the other.
 */
#include "SmtpServerFrame.h"

#include "DialogControls.h"
#include "NumberText.h"
#include "clsPreference.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

SmtpServerFrame::SmtpServerFrame(QWidget* parent) : QGroupBox(QStringLiteral("SMTP Mail Server"), parent)
{
    setObjectName(QStringLiteral("fraSMTPServer"));
    QLabel* explanation = DialogControls::wrappedLabel(
        QStringLiteral("The information below is needed before you can send email. If you do not know the information "
                       "requested, please contact your system administrator or Internet Service Provider."),
        this);
    m_txtMailServer = DialogControls::lineEdit("txtMailServer", this);
    m_txtSMTPPort = DialogControls::lineEdit("txtSMTPPort", this);
    m_txtSMTPPort->setMaximumWidth(80);
    m_chkSMTPAuth = new QCheckBox(QStringLiteral("My mail server request authentication"), this);
    m_chkSMTPAuth->setObjectName(QStringLiteral("chkSMTPAuth"));
    // clicked is emitted for the user's clicks but not for setChecked, which is why load calls the
    // same slot itself.
    connect(m_chkSMTPAuth, &QCheckBox::clicked, this, &SmtpServerFrame::chkSMTPAuth_Click);
    m_txtSMTPUsername = DialogControls::lineEdit("txtSMTPUsername", this);
    m_txtSMTPPassword = DialogControls::lineEdit("txtSMTPPassword", this);
    m_txtSMTPPassword->setEchoMode(QLineEdit::Password);

    auto* layout = new QGridLayout(this);
    layout->addWidget(explanation, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Outgoing Mail (SMTP) Server"), this), 1, 0);
    layout->addWidget(m_txtMailServer, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 2);
    layout->addWidget(m_txtSMTPPort, 1, 3);
    layout->addWidget(m_chkSMTPAuth, 2, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Username: "), this), 3, 0);
    layout->addWidget(m_txtSMTPUsername, 3, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this), 4, 0);
    layout->addWidget(m_txtSMTPPassword, 4, 1, 1, 3);
    // Column 1 takes the spare width, so the server box grows while the port box stays at 80
    // pixels or less.
    layout->setColumnStretch(1, 1);
}

void SmtpServerFrame::load(const clsPreference& oPreference)
{
    m_txtMailServer->setText(oPreference.SMTPServer());
    m_txtSMTPPort->setText(oPreference.SMTPPort());
    // Only the value 1 turns the login on; any other number counts as off.
    const bool login = oPreference.SMTPAuthentication() == 1;
    m_chkSMTPAuth->setChecked(login);
    if (login) {
        m_txtSMTPUsername->setText(oPreference.SMTPUsername());
        m_txtSMTPPassword->setText(oPreference.SMTPPassword());
    }
    // Must come after setChecked, because the slot reads the check box to decide whether the login
    // boxes are enabled.
    chkSMTPAuth_Click();
}

void SmtpServerFrame::chkSMTPAuth_Click()
{
    m_txtSMTPUsername->setEnabled(m_chkSMTPAuth->isChecked());
    m_txtSMTPPassword->setEnabled(m_chkSMTPAuth->isChecked());
}

// Returns std::nullopt on success. The port is tested ahead of the first setter, so a refusal
// cannot leave the preferences half updated.
std::optional<FieldRefusal> SmtpServerFrame::store(clsPreference& oPreference) const
{
    QString port = m_txtSMTPPort->text();
    // An empty box is replaced by 25, the standard SMTP port, in the stored value only; the box on
    // screen stays empty.
    if (port.isEmpty())
        port = QStringLiteral("25");
    else if (!NumberText::isNumeric(port))
        return FieldRefusal{QStringLiteral("Invaid SMTP Port number."), m_txtSMTPPort};
    oPreference.setSMTPServer(m_txtMailServer->text());
    oPreference.setSMTPPort(port);
    oPreference.setSMTPAuthentication(m_chkSMTPAuth->isChecked() ? 1 : 0);
    oPreference.setSMTPUsername(m_txtSMTPUsername->text());
    oPreference.setSMTPPassword(m_txtSMTPPassword->text());
    return std::nullopt;
}

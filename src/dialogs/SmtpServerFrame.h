#pragma once

#include "FieldRefusal.h"

#include <QGroupBox>

#include <optional>

class QCheckBox;
class QLineEdit;
class clsPreference;

// The frame "SMTP Mail Server" of the configuration dialog: the outgoing mail server and its port,
// and the mail server's login (chkSMTPAuth enables the user name and the password, shown as "*").
class SmtpServerFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit SmtpServerFrame(QWidget* parent = nullptr);

    // The login boxes are filled only when the preferences ask for the login; otherwise they stay
    // empty and disabled.
    void load(const clsPreference& oPreference);
    void chkSMTPAuth_Click();

    // Stores the server as typed, the port (empty gives "25"; anything else must be a number), the
    // login flag and both login boxes as they stand. Nothing is stored when the port is refused.
    std::optional<FieldRefusal> store(clsPreference& oPreference) const;

    QLineEdit* txtMailServer() const { return m_txtMailServer; }
    QLineEdit* txtSMTPPort() const { return m_txtSMTPPort; }
    QCheckBox* chkSMTPAuth() const { return m_chkSMTPAuth; }
    QLineEdit* txtSMTPUsername() const { return m_txtSMTPUsername; }
    QLineEdit* txtSMTPPassword() const { return m_txtSMTPPassword; }

private:
    QLineEdit* m_txtMailServer = nullptr;
    QLineEdit* m_txtSMTPPort = nullptr;
    QCheckBox* m_chkSMTPAuth = nullptr;
    QLineEdit* m_txtSMTPUsername = nullptr;
    QLineEdit* m_txtSMTPPassword = nullptr;
};

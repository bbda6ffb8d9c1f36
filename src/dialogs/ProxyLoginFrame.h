#pragma once

#include <QGroupBox>

class QLineEdit;
class clsPreference;

// The frame "Authentication" of the configuration dialog and of the set-up wizard: the user name and
// password for a server or proxy that asks for a login. The password is shown as "*".
class ProxyLoginFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit ProxyLoginFrame(QWidget* parent = nullptr);

    void load(const clsPreference& oPreference);
    // Stores both boxes as they stand.
    void store(clsPreference& oPreference) const;

    QLineEdit* txtHTTPUsername() const { return m_txtHTTPUsername; }
    QLineEdit* txtHTTPPassword() const { return m_txtHTTPPassword; }

private:
    QLineEdit* m_txtHTTPUsername = nullptr;
    QLineEdit* m_txtHTTPPassword = nullptr;
};

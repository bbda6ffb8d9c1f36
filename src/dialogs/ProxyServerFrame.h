#pragma once

#include "FieldRefusal.h"

#include <QGroupBox>

#include <optional>

class QLineEdit;
class QRadioButton;
class clsPreference;

// The frame "HTTP Server" of the configuration dialog and of the set-up wizard: direct access or a
// proxy (optProxy(1) and optProxy(2); optProxy(0) "Default" is hidden and never chosen), the proxy
// address txtProxy and its port txtPort, enabled only while the proxy is chosen.
class ProxyServerFrame : public QGroupBox
{
    Q_OBJECT

public:
    // sPortCaption: the caption of the port's label ("Port" or "Port:").
    ProxyServerFrame(const QString& sPortCaption, QWidget* parent = nullptr);

    // Shows the access type of the preferences: a stored 0 (and any value but 2) is direct access,
    // and the preferences' AccessType becomes 1. The address and port boxes are filled only for the
    // proxy.
    void load(clsPreference& oPreference);

    // Chooses the access type: enables the two boxes exactly for the proxy (Index 2).
    void optProxy_Click(int Index);
    // The access type chosen: 2 for the proxy, else 1.
    qint16 AccessType() const;

    // Stores the access type and, for the proxy only, the address (the text after "http://" when it
    // holds one, else the text as typed, which may not be empty) and the port (a number). With direct
    // access the stored address and port stay. Nothing is stored when a box is refused.
    std::optional<FieldRefusal> store(clsPreference& oPreference) const;

    QRadioButton* optProxy(int Index) const;
    QLineEdit* txtProxy() const { return m_txtProxy; }
    QLineEdit* txtPort() const { return m_txtPort; }

private:
    QRadioButton* m_optProxy[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_txtProxy = nullptr;
    QLineEdit* m_txtPort = nullptr;
};

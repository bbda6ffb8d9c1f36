/*
 * Lets the user choose between direct access and a proxy, and carries the choice between the radio
 * buttons and a clsPreference. load checks a button and runs optProxy_Click itself, later clicks
 * reach it through the buttons' signals, and store tests the boxes before it writes. The numbers 1
 * and 2 are both the stored access types and the indexes of the buttons, so neither side can be
 * renumbered alone.
 */
#include "ProxyServerFrame.h"

#include "DialogControls.h"
#include "NumberText.h"
#include "clsPreference.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int proxyAccess = 2;
constexpr int directAccess = 1;

} // namespace

ProxyServerFrame::ProxyServerFrame(const QString& sPortCaption, QWidget* parent)
    : QGroupBox(QStringLiteral("HTTP Server"), parent)
{
    setObjectName(QStringLiteral("fraHTTPServer"));
    QLabel* explanation = DialogControls::wrappedLabel(
        QStringLiteral("A network proxy is used to provide additional security between your computer and the Internet "
                       "and/or to increase performance between networks by reducing redundant traffic via caching. "),
        this);

    const QString captions[3] = {QStringLiteral("Default"), QStringLiteral("Direct to internet"),
                                 QStringLiteral("Proxy Server")};
    // The buttons share this frame as their parent, which makes Qt treat them as mutually
    // exclusive. Each lambda captures its own copy of index.
    for (int index = 0; index < 3; ++index) {
        auto* option = new QRadioButton(captions[index], this);
        option->setObjectName(QStringLiteral("optProxy_") + QString::number(index));
        connect(option, &QRadioButton::clicked, this, [this, index] { optProxy_Click(index); });
        m_optProxy[index] = option;
    }
    // The hidden button keeps its slot in the array so that index and access type stay equal; it
    // is not put in the layout either.
    m_optProxy[0]->setVisible(false);

    m_txtProxy = DialogControls::lineEdit("txtProxy", this);
    m_txtPort = DialogControls::lineEdit("txtPort", this);
    m_txtPort->setMaximumWidth(80);
    auto* portLabel = new QLabel(sPortCaption, this);
    portLabel->setBuddy(m_txtPort);

    auto* layout = new QGridLayout(this);
    layout->addWidget(explanation, 0, 0, 1, 4);
    layout->addWidget(m_optProxy[1], 1, 0, 1, 4);
    layout->addWidget(m_optProxy[2], 2, 0);
    layout->addWidget(m_txtProxy, 2, 1);
    layout->addWidget(portLabel, 2, 2);
    layout->addWidget(m_txtPort, 2, 3);
    layout->setColumnStretch(1, 1);
}

QRadioButton* ProxyServerFrame::optProxy(int Index) const
{
    // An index outside 0 to 2 gives a null pointer.
    return Index >= 0 && Index < 3 ? m_optProxy[Index] : nullptr;
}

void ProxyServerFrame::load(clsPreference& oPreference)
{
    // Narrows the value before it serves as an array index below: a stored 0 or 7 becomes 1.
    if (oPreference.AccessType() != proxyAccess)
        oPreference.setAccessType(directAccess);
    const int chosen = oPreference.AccessType();
    m_optProxy[chosen]->setChecked(true);
    // setChecked does not emit clicked, so the boxes have to be enabled or disabled by this direct
    // call.
    optProxy_Click(chosen);
    if (chosen == proxyAccess) {
        m_txtProxy->setText(oPreference.Proxy());
        m_txtPort->setText(oPreference.Port());
    }
}

void ProxyServerFrame::optProxy_Click(int Index)
{
    m_txtProxy->setEnabled(Index == proxyAccess);
    m_txtPort->setEnabled(Index == proxyAccess);
}

qint16 ProxyServerFrame::AccessType() const
{
    // With no button checked, as before the first load, the answer is direct access.
    return m_optProxy[proxyAccess]->isChecked() ? proxyAccess : directAccess;
}

std::optional<FieldRefusal> ProxyServerFrame::store(clsPreference& oPreference) const
{
    if (AccessType() == proxyAccess) {
        const QString typed = m_txtProxy->text();
        QString address = typed;
        if (typed.contains(QLatin1String("http://")))
            address = typed.mid(7);
        else if (typed.isEmpty())
            return FieldRefusal{QStringLiteral("Invalid Proxy Server address."), m_txtProxy};
        if (!NumberText::isNumeric(m_txtPort->text()))
            return FieldRefusal{QStringLiteral("Invalid Proxy Port Number."), m_txtPort};
        // The setters run only after the tests above have passed, so a refusal leaves the
        // preferences as they were.
        oPreference.setProxy(address);
        oPreference.setPort(m_txtPort->text());
    }
    // Direct access comes here without any test, so a bad port left in the disabled box does not
    // block the user.
    oPreference.setAccessType(AccessType());
    return std::nullopt;
}

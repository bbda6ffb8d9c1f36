#include "WindowFixtures.h"

#include "FlexGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

QString accountKey(const QString& sEngine, const QString& sName)
{
    return QString(sEngine + QLatin1Char('/') + sName).toCaseFolded();
}

class PanelSink : public StatusSink
{
public:
    explicit PanelSink(FakeShell& shell) : m_shell(shell) {}
    void setPanelText(const QString& sKey, const QString& sText) override { m_shell.setPanelText(sKey, sText); }

private:
    FakeShell& m_shell;
};

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

void FakeShell::addAccount(const QString& sEngine, const QString& sName)
{
    accounts.insert(accountKey(sEngine, sName));
}

bool FakeShell::hasAccount(const QString& sEngine, const QString& sName) const
{
    return accounts.contains(accountKey(sEngine, sName));
}

bool FakeShell::runHoldsAccount(const QString& sEngine, const QString& sName) const
{
    return runAccounts.contains(accountKey(sEngine, sName));
}

void FakeShell::removeAccount(const QString& sEngine, const QString& sName)
{
    accounts.remove(accountKey(sEngine, sName));
}

std::shared_ptr<StatusSink> FakeShell::statusSink() const
{
    return std::make_shared<PanelSink>(const_cast<FakeShell&>(*this));
}

void FakeShell::setCommandEnabled(const QString& arrayName, int index, bool enabled)
{
    commands << arrayName + QLatin1Char(' ') + QString::number(index) + QLatin1Char(' ') + onOff(enabled);
}

void FakeShell::setCommandChecked(const QString& arrayName, int index, bool checked)
{
    commands << arrayName + QLatin1Char(' ') + QString::number(index) +
                    (checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked"));
}

void FakeShell::setToolbarButtonEnabled(const QString& key, bool enabled)
{
    commands << QStringLiteral("toolbar ") + key + QLatin1Char(' ') + onOff(enabled);
}

QWidget* openCellEditor(FlexGrid& g, int row, int col, const QString& text)
{
    g.setCurrentIndex(g.gridModel()->index(row - 1, g.horizontalHeader()->logicalIndex(col)));
    QTest::keyClick(&g, Qt::Key_F2);
    if (!g.EditorOpen())
        return nullptr;
    g.setEditText(text);
    if (auto* combo = g.viewport()->findChild<QComboBox*>())
        return combo;
    return g.viewport()->findChild<QLineEdit*>();
}

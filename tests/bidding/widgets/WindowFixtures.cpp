/*
 * Lets the fake main window record the calls of the windows under test, and gives the tests a grid
 * cell editor opened by key press.
 */
#include "WindowFixtures.h"

#include "FlexGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

class PanelSink : public StatusSink
{
public:
    explicit PanelSink(FakeShell& shell) : m_shell(shell) {}
    void setPanelText(const QString& sKey, const QString& sText) override { m_shell.setPanelText(sKey, sText); }

private:
    FakeShell& m_shell;
};

} // namespace

std::shared_ptr<StatusSink> FakeShell::statusSink() const
{
    // The sink writes into the shell, hence the const_cast; it keeps a reference, so the shell
    // must outlive it.
    return std::make_shared<PanelSink>(const_cast<FakeShell&>(*this));
}

void FakeShell::setCommandChecked(const QString& arrayName, int index, bool checked)
{
    commands << arrayName + QLatin1Char(' ') + QString::number(index) +
                    (checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked"));
}

QWidget* openCellEditor(FlexGrid& g, int row, int col, const QString& text)
{
    // Row 1 is model row 0; col is a position on screen.
    g.setCurrentIndex(g.gridModel()->index(row - 1, g.horizontalHeader()->logicalIndex(col)));
    QTest::keyClick(&g, Qt::Key_F2);
    if (!g.EditorOpen())
        return nullptr;
    g.setEditText(text);
    // Looked for first: an editable combo box holds a QLineEdit too.
    if (auto* combo = g.viewport()->findChild<QComboBox*>())
        return combo;
    return g.viewport()->findChild<QLineEdit*>();
}

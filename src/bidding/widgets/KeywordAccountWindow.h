#pragma once

#include "AccountConnector.h"
#include "AccountWindow.h"
#include "BidRunner.h"
#include "ConnectorStatusRelay.h"
#include "HeldKeywords.h"
#include "KeywordColumns.h"
#include "RunContext.h"
#include "SplitterLayout.h"

class KeywordPanes;
class ShellWindow;

// What the account windows share: the three keyword panes (KeywordPanes: the grid over the window's
// column set, the splitter bar, the ranking list) and what the main window reads of them; the
// keywords held (HeldKeywords), the account's connector (AccountConnector) and the relay of its
// reports to the main window (ConnectorStatusRelay, under the window's log label); the context its
// objects work in (the user's messages and the main window's status panels, or a scheduled run's
// silence); loading once, on the first show or the first command.
class KeywordAccountWindow : public AccountWindow
{
    Q_OBJECT

public:
    void setSchedle(bool bScheduled) override;
    bool scheduled() const { return m_bSchedle; }
    void load() override;

    // The grid's rows including the header row (a window not yet loaded is loaded first) and the
    // selected rows; the ranking list's rows (from 1), the URL of one, selecting one, redrawing it.
    int gridRows() override;
    int gridSelectedRows() const override;
    int rankingCount() const override;
    QString rankingURL(int row) const override;
    void selectRankingRow(int row) override;
    void refreshRanking() override;

    // Rows of the grid less the header row.
    int KeywordsCount() const;
    // Interactive windows: clears the grid's tool tip and has the main window enable its commands.
    void UpdateMainUI();

protected:
    KeywordAccountWindow(ShellWindow* shell, const QString& sLogLabel, const KeywordColumns::ColumnSet& columns,
                         const SplitterLayout::Margins& margins, QWidget* parent);

    // Builds the window for its account, once (load()).
    virtual void Form_Load() = 0;
    // The window's context changed with its scheduled flag.
    virtual void contextChanged() {}
    void showEvent(QShowEvent* event) override;
    // The start of RefreshForm: a window not yet loaded loads (reading the account), the connector
    // is given the account; false when nothing more is to be done: after that load, while a job
    // works (the keywords it works on are not replaced under it) and without an account.
    bool beginRefresh();
    // Refuses an action on the account shown while a scheduled run holds it, telling the user why.
    bool refusedWhileRunHolds();
    // The rows of a bid pass: every data row in grid order, or the selected rows in selection order.
    QList<int> passRows(bool bSelectedOnly) const;
    // Lookup Selected over the grid's selected rows, in selection order: each row's key and its cells
    // of the window's "Destination URL" and "Optimize" columns (column ids of the window's set).
    void lookUpSelected(BidRunner& runner, int iURLColumn, int iOptimizeColumn);

    ShellWindow* const m_shell;
    KeywordPanes* const m_panes;
    ConnectorStatusRelay m_relay;
    HeldKeywords m_held;
    AccountConnector m_connector;
    RunContext m_context;
    bool m_bLoaded = false;
    bool m_bUnloaded = false;
    bool m_bSchedle = false;
};

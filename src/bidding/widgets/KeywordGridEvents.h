#pragma once

#include "AccountWindowActions.h"
#include "AccountWindowState.h"
#include "KeywordEditRules.h"
#include "clsKeywords.h"

#include <QObject>
#include <QString>

class KeywordGrid;
class ShellWindow;

// The events of an account window's keyword grid (grdBidsManage) and what they do, the same in
// every account window: an edit is vetoed before it starts (the header row, a column the user may
// not edit, a row the window refuses), checked before it is committed (refused while a scheduled
// run works on the account, the editor keeping what was typed; then KeywordEditRules, with the
// row's limits from its cells) and written into the row's keyword after; the pointer and the
// header tool tips follow the mouse; a right click shows the main window's Keywords menu; a scroll
// that would move the rows away from an open editor is refused; the scroll tip names the row's
// keyword; a moved column re-reads the column map; a double click on a Keyword cell opens the
// keyword property dialog; a selection change loads the ranking list when the first selected row
// holds another keyword than the one the list shows (so a header sort that moved the keyword to
// another row does not reload it, and one that moved another keyword under the row does).
class KeywordGridEvents : public QObject
{
    Q_OBJECT

public:
    // What the rows of a kind of window decide for the grid's events; what the events read of the
    // window is its state (AccountWindowState), what they ask of it its actions.
    class Rows
    {
    public:
        virtual ~Rows();
        // The start of the window's log labels ("frmAutoBid").
        virtual QString logName() const = 0;
        // Whether the cells of a data row may be edited now; a refusal the user must hear of has
        // been told by the time it returns.
        virtual bool editAllowed(int row) = 0;
        // The rules of an edited cell (the field each column edits is named in the grid's column set).
        virtual KeywordEditRules editRules() const = 0;
        // Writes an accepted destination URL into its keyword (with what else a URL changes).
        virtual void applyURL(clsKeyword& oKeyword, const QString& sURL) = 0;
        virtual void HighLightNewBid(int lRow) = 0;
        // Loads the ranking list of the first selected row.
        virtual void showRanking() = 0;
    };

    KeywordGridEvents(KeywordGrid& grid, const AccountWindowState& state, AccountWindowActions& actions, Rows& rows,
                      ShellWindow* shell);
    ~KeywordGridEvents() override;

    // Loads the ranking list of the first selected row again (after its row was rewritten) and
    // notes the row and its keyword as shown.
    void reloadRanking();
    // The first selected row at the last selection change or reload; 0 before the first.
    int selectedRow() const { return m_lSelectedRow; }

    // The handlers, by the grid's events (connected at construction).
    void BeforeEdit(int row, int col, bool& cancel);
    void ValidateEdit(int row, int col, bool& cancel);
    void AfterEdit(int row, int col);
    void AfterSelChange();
    void DblClick();
    void MouseMove();
    void MouseUp(Qt::MouseButton button, const QPoint& pos);
    void BeforeScroll(int oldTopRow, int newTopRow, bool& cancel);
    void BeforeScrollTip(int row);

private:
    // The amount in the row's cell of the column that edits the field; 0 without one.
    float rowAmount(int row, KeywordEdit::Field field) const;

    KeywordGrid& m_grid;
    const AccountWindowState& m_state;
    AccountWindowActions& m_actions;
    Rows& m_rows;
    ShellWindow* const m_shell;
    int m_lSelectedRow = 0;
    QString m_sShownKey;
};

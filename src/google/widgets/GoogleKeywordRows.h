#pragma once

#include "AccountWindowActions.h"
#include "AccountWindowState.h"
#include "GoogleBidComputation.h"
#include "KeywordGridEvents.h"
#include "SteppedWork.h"

#include <QSet>

#include <memory>

class KeywordGrid;
class QWidget;
class ReportListView;
class ShellWindow;
class clsAccount;
class clsAllCampaigns;

// The rows of the Google account window's keyword grid and the ranking list under it. The grid's
// events (KeywordGridEvents) ask it what an edit may do and write: the six editable columns
// (Optimize, Target, BackPos, UpperLimit, New Bid, Destination URL) of rows whose keyword is no
// negative one ("-" first), checked against the engine's minimum bid and last position
// (KeywordEditRules::Kind::AtLeastEngineMinimum), a URL only one the account's ad-group lists can
// carry, a new URL marking the keyword's ad group changed.
// It loads the listings of the first selected row's keyword into the list (up to the first empty
// line of its results file), with the own listing red and the competitors' green; colours the New
// Bid cells; rewrites the selected rows from their keywords; and computes the rows' new bids
// (GoogleBidComputation), writing a row's New Bid cell only when the computation got to its end.
class GoogleKeywordRows : public KeywordGridEvents::Rows
{
public:
    // Ties the grid's rows to the keywords of an account on a Google edition (one text can stand in
    // several ad groups): a row's data holds the head of its keyword's key, its ad group, shared with
    // the collection's; on "Google(CN)", whose Keyword cell shows the decoded text, the whole key.
    static void keyRows(KeywordGrid& grid, const QString& sEngine);

    // window: its caption titles the messages. What the rows read of the window is its state, what
    // they ask of it its actions (the keyword property dialog, the settings changed, whether a run
    // holds the account). The grid and the list are the window's.
    GoogleKeywordRows(QWidget& window, const AccountWindowState& state, AccountWindowActions& actions,
                      KeywordGrid& grid, ReportListView& list, ShellWindow* shell);
    ~GoogleKeywordRows() override;

    // The grid's events (the row whose listings the list shows: selectedRow()).
    KeywordGridEvents& events() { return *m_events; }
    const KeywordGridEvents& events() const { return *m_events; }

    // Loads the list with the listings of the first selected row's keyword and colours them; an
    // empty line in the file ends the list and leaves it uncoloured. A file that cannot be read
    // (the market lookup is writing it) is told: "The program is retrieving data from the internet.
    // Please try again later."
    void ShowKeywordRanking();
    // Paints the listings of the account's competitors green again (after the list of competitors
    // changed); without a competitor list the green ones stay.
    void HightLightCompetitorsURL();
    // Opens the selected listing's address in the browser (http and https only).
    void lvwRanking_DblClick();

    // The computation of the new bids of every data row in grid order, or of the selected rows in
    // selection order: New Bid cells of the rows computed to the end, the colour of every computed
    // row's New Bid cell. An interactive pass shows the hourglass, put back also after a failure.
    GoogleBidPass ChangeNewBid(bool bSelectedOnly);
    // The same pass as parts of a command in steps: its start, its rows, its end; what it did goes
    // into *result when given.
    QList<SteppedWork::Part> changeNewBidParts(bool bSelectedOnly, std::shared_ptr<GoogleBidPass> result = {});

    // --- KeywordGridEvents::Rows ---
    QString logName() const override;
    bool editAllowed(int row) override;
    KeywordEditRules editRules() const override;
    // The URL, and the keyword's ad group marked changed (posted at the next update).
    void applyURL(clsKeyword& oKeyword, const QString& sURL) override;
    // The New Bid cell blue when the row's keyword's new bid differs from its current bid, black
    // when not; unchanged when either is no money text.
    void HighLightNewBid(int lRow) override;
    // Rewrites the statistics, strategy, position and URL cells of the selected rows from their
    // keywords (a negative keyword's Max CPC empty, its statistics left), reloads the list and
    // computes the new bids of the selected rows.
    void RefreshSelectedKeywords();
    // The same as parts of a command in steps.
    QList<SteppedWork::Part> refreshSelectedParts();
    void showRanking() override { ShowKeywordRanking(); }

private:
    QWidget& m_window;
    const AccountWindowState& m_state;
    AccountWindowActions& m_actions;
    KeywordGrid& m_grid;
    ReportListView& m_list;
    std::unique_ptr<KeywordGridEvents> m_events;
};

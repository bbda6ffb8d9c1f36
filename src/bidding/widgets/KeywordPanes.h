#pragma once

#include "KeywordGrid.h"
#include "SplitterLayout.h"

#include <QObject>

class FlexGrid;
class QWidget;
class ReportListView;
class SplitterBar;

// The three panes of an account window, made as children of the window: the keyword grid
// grdBidsManage (over a column set), the splitter bar picSpliterHorizon under it and the list of
// the selected keyword's listings lvwRanking below the bar. They are laid out (SplitterLayout, with
// the window's margins; the grid's column widths from the set's shares) when the window asks and
// whenever the user has dragged the bar. Until the user first drags it, the bar stands at four
// fifths of the window's height: a window gets the size it is shown at only after it has loaded.
//
// The main window reads the list through the window: its rows (from 1), the URL of a row (the
// third column), selecting a row, redrawing it.
class KeywordPanes : public QObject
{
    Q_OBJECT

public:
    KeywordPanes(QWidget* window, const KeywordColumns::ColumnSet& columns, const SplitterLayout::Margins& margins);
    ~KeywordPanes() override;

    FlexGrid* grid() const { return m_grid; }
    KeywordGrid& keywordGrid() { return m_keywordGrid; }
    SplitterBar* splitter() const { return m_splitter; }
    ReportListView* list() const { return m_list; }

    // Puts the bar back at four fifths of the window's height at the next layout (until a drag).
    void placeSplitterAtDefault() { m_bSplitterPlaced = false; }
    // Lays the panes out in the window as it stands now.
    void layout();

    int rankingCount() const;
    QString rankingURL(int row) const;
    void selectRankingRow(int row);
    void refreshRanking();

signals:
    // After every layout: the window sizes what is its own (the list's columns).
    void laidOut();

private:
    void moveSplitter(int dy);

    QWidget* const m_window;
    FlexGrid* const m_grid;
    SplitterBar* const m_splitter;
    ReportListView* const m_list;
    KeywordGrid m_keywordGrid;
    const SplitterLayout::Margins m_margins;
    bool m_bSplitterPlaced = true;
};

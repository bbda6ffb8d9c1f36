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
// whenever the user has dragged the bar. The bar is placed once, at the first layout: at four
// fifths of the window's height, or higher where the list would show fewer than listingsShown
// listings there. From then on, and after every drag, the bar keeps its distance from the window's
// bottom: the list keeps its height when the window is resized (a window gets the size it is shown
// at only after it has loaded), and the grid takes what the window gains or loses.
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

    static constexpr int listingsShown = 8;

    // Places the bar anew at the next layout (see above).
    void placeSplitterAtDefault() { m_bSplitterPlaced = false; }
    // Lays the panes out in the window as it stands now.
    void layout();
    // The grid's top (twips) from the next layout on: what the window shows above it grew or shrank.
    void setGridTop(int nTwips) { m_margins.gridTop = nTwips; }

    int rankingCount() const;
    QString rankingURL(int row) const;
    void selectRankingRow(int row);
    void refreshRanking();

signals:
    // After every layout: the window sizes what is its own (the list's columns).
    void laidOut();

private:
    void moveSplitter(int dy);
    // The first top of the bar in the window as it stands.
    int firstSplitterTop(double twipsPerPixel) const;

    QWidget* const m_window;
    FlexGrid* const m_grid;
    SplitterBar* const m_splitter;
    ReportListView* const m_list;
    KeywordGrid m_keywordGrid;
    SplitterLayout::Margins m_margins;
    bool m_bSplitterPlaced = false;
    int m_splitterFromBottom = 0; // pixels from the bar's top to the window's bottom, once placed
};

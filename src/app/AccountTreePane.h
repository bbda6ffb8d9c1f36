#pragma once

#include <QIcon>
#include <QSplitter>
#include <QWidget>

class ClockTimer;
class QKeyEvent;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportListView;

// The main window's left pane (picLeft): the account tree (tvwAccount) over the competitor URL box,
// which is the caption lblURLs with the arrow button cmdArrow and the list lvwURLs. The arrow
// collapses the box to its caption at the bottom of the pane or opens it over the lower third;
// the layout follows the pane's size. The pane turns the controls' events into its signals.
class AccountTreePane : public QWidget
{
    Q_OBJECT

public:
    explicit AccountTreePane(QWidget* parent);

    QTreeWidget* tree() const { return tvwAccount; }
    ReportListView* competitors() const { return lvwURLs; }

    // True: the competitor box is collapsed.
    bool boxCollapsed() const { return m_bURLBoxStatus; }
    void setBoxCollapsed(bool bCollapsed);
    // The list's one column, made at load, as wide as the list.
    void addCompetitorColumn();
    // Lays out the tree, the caption, the arrow and the list for the pane's size and the box's state.
    void resizeControl();
    // True while the main window loads: the list's column then follows the pane's width.
    void setLoading(bool bLoading) { m_bLoading = bLoading; }
    // The pane's width that shows the name of every node of the tree whole, expanded or not.
    int namesWidth() const;

signals:
    void nodeClicked(QTreeWidgetItem* node);
    // The keyboard moved the tree's selection to the node: a navigation key at once, a name typed
    // into the tree once the typing pauses (for the application's keyboard input interval).
    void nodeChosenByKey(QTreeWidgetItem* node);
    void treeKeyDown(int key);
    void treeDoubleClicked();
    void treeMenuRequested(const QPoint& globalPos);
    // The focus left the tree for another control (not for a menu while it is open).
    void treeFocusLost();
    void competitorDoubleClicked();
    void competitorMenuRequested(const QPoint& globalPos);
    void competitorSelectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdArrow_Click();
    // Whether a key types into the tree's search for a node by its name (a printable character
    // without a command modifier).
    static bool typesIntoSearch(const QKeyEvent& event);
    // Whether a key alone neither types nor moves (a modifier, such as the shift key before a
    // capital letter of a typed name).
    static bool movesNothing(const QKeyEvent& event);
    void chooseByKey();
    int px(double twips) const;
    int twips(int pixels) const;

    QTreeWidget* tvwAccount;
    QLabel* lblURLs;
    QToolButton* cmdArrow;
    ReportListView* lvwURLs;
    // Chooses the node a typed name ended on once the typing pauses.
    ClockTimer* m_typedChoice;
    QIcon ImgUP;
    QIcon imgDown;
    bool m_bURLBoxStatus = false;
    bool m_bLoading = false;
};

// The splitter between the left pane and the document area (its handle is picSpliterVertical, 50
// twips wide): dragging it sets the pane's width, never below 500 twips; the handle takes the
// button-shadow colour while the mouse button is down on it.
class MainSplitter : public QSplitter
{
    Q_OBJECT

public:
    MainSplitter(QWidget* leftPane, QWidget* documents, QWidget* parent);

    // Gives the left pane its designed width (1965 twips), or the width given when that is more,
    // and the document area the rest.
    void setDesignedSizes(int atLeast = 0);

protected:
    QSplitterHandle* createHandle() override;
};

/*
 * Arranges the account tree and the competitor box inside the pane, and supplies the splitter that
 * sets the pane's width. Sizes are worked out in twips in resizeControl and turned into pixels
 * when the controls are placed; a resize of the pane and a change of the box's state both lead
 * there. Mouse input reaches the pane's signals through direct connections, while keys and focus
 * changes of the tree pass through eventFilter first. A key that may move the selection is
 * reported later by chooseByKey, which reads the tree's current node at that moment.
 */
#include "AccountTreePane.h"

#include "ClockTimer.h"
#include "ImageList.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

// Designed sizes, in twips.
constexpr int leftPaneWidth = 1965;
constexpr int splitterWidth = 50;
// The splitter's children cannot be collapsed, so this minimum width is what stops a drag to the
// left.
constexpr int minimumLeftPaneWidth = 500;
// Also the caption's height, so that the arrow and the caption line up.
constexpr int arrowSide = 255;
constexpr int treeMargin = 25; // between the tree's right edge and the pane's

double whole(double value)
{
    return std::round(value);
}

// The splitter's handle: the button-shadow colour while pressed, the button face otherwise.
class SplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            setBackgroundRole(QPalette::Dark);
        QSplitterHandle::mousePressEvent(event);
    }
    // Any button's release restores the pointer and the colour, though only the left button sets
    // the colour.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ScreenPointer::setDefault();
        setBackgroundRole(QPalette::Button);
        QSplitterHandle::mouseReleaseEvent(event);
    }
    // A click gives the handle the focus, so losing it also ends the pressed look when no release
    // arrives here.
    void focusOutEvent(QFocusEvent* event) override
    {
        ScreenPointer::setDefault();
        setBackgroundRole(QPalette::Button);
        QSplitterHandle::focusOutEvent(event);
    }
};

} // namespace

AccountTreePane::AccountTreePane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picLeft"));
    setMinimumWidth(px(minimumLeftPaneWidth));
    resize(px(leftPaneWidth), height()); // its width before the splitter first lays it out
    ImgUP = ImageList::icon(QStringLiteral("ImgUP"));
    imgDown = ImageList::icon(QStringLiteral("imgDown"));

    tvwAccount = new QTreeWidget(this);
    tvwAccount->setObjectName(QStringLiteral("tvwAccount"));
    tvwAccount->setHeaderHidden(true);
    tvwAccount->setColumnCount(1);
    tvwAccount->setIconSize(QSize(16, 16));
    tvwAccount->setIndentation(12);
    // Long names scroll sideways instead of being cut short.
    tvwAccount->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would fill the view whatever its resize mode, and this column is
    // the last one.
    tvwAccount->header()->setStretchLastSection(false);
    tvwAccount->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses and focus changes go to the tree itself, so the pane sees them only through a
    // filter.
    tvwAccount->installEventFilter(this);
    connect(tvwAccount, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit nodeClicked(node); });
    connect(tvwAccount, &QTreeWidget::itemDoubleClicked, this, [this] { emit treeDoubleClicked(); });
    // Item views report the menu position in the coordinates of their viewport, not of the widget
    // with its frame.
    connect(tvwAccount, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit treeMenuRequested(tvwAccount->viewport()->mapToGlobal(pos)); });
    m_typedChoice = new ClockTimer(this);
    m_typedChoice->setObjectName(QStringLiteral("typedChoice"));
    m_typedChoice->setSingleShot(true);
    connect(m_typedChoice, &ClockTimer::timeout, this, &AccountTreePane::chooseByKey);

    lblURLs = new QLabel(QStringLiteral("Competitor Watch URL"), this);
    lblURLs->setObjectName(QStringLiteral("lblURLs"));
    lblURLs->setAutoFillBackground(true);
    QPalette workspace = lblURLs->palette();
    // The caption swaps in the palette's own Dark and Base colours, so it follows the palette it
    // was created with; the fill set above is what makes the background visible.
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    workspace.setColor(QPalette::WindowText, workspace.color(QPalette::Base));
    lblURLs->setPalette(workspace);
    lblURLs->setContentsMargins(3, 0, 0, 0);
    lblURLs->setFixedHeight(px(arrowSide));

    cmdArrow = new QToolButton(this);
    cmdArrow->setObjectName(QStringLiteral("cmdArrow"));
    cmdArrow->setFixedSize(px(arrowSide), px(arrowSide));
    // Four pixels less than the button leaves two on each side for its border.
    cmdArrow->setIconSize(QSize(px(arrowSide) - 4, px(arrowSide) - 4));
    cmdArrow->setAutoRaise(false);
    cmdArrow->setIcon(ImgUP);
    connect(cmdArrow, &QToolButton::clicked, this, &AccountTreePane::cmdArrow_Click);

    lvwURLs = new ReportListView(this);
    lvwURLs->setObjectName(QStringLiteral("lvwURLs"));
    lvwURLs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwURLs, &QTreeWidget::itemDoubleClicked, this, [this] { emit competitorDoubleClicked(); });
    connect(lvwURLs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit competitorMenuRequested(lvwURLs->viewport()->mapToGlobal(pos)); });
    connect(lvwURLs, &QTreeWidget::itemSelectionChanged, this, [this] { emit competitorSelectionChanged(); });
}

int AccountTreePane::px(double twipsValue) const
{
    return Twips::toPixels(this, twipsValue);
}

int AccountTreePane::twips(int pixels) const
{
    return Twips::fromPixels(this, pixels);
}

// The flag is set first because both the icon and resizeControl are chosen by it.
void AccountTreePane::setBoxCollapsed(bool bCollapsed)
{
    m_bURLBoxStatus = bCollapsed;
    cmdArrow->setIcon(m_bURLBoxStatus ? ImgUP : imgDown);
    resizeControl();
}

// Does nothing once a column exists, so a second call keeps the first column and its width.
void AccountTreePane::addCompetitorColumn()
{
    if (lvwURLs->columnCount() == 0)
        lvwURLs->addColumn(QStringLiteral("Key=URLs"), QStringLiteral("URLS"),
                           qMax(0, px(twips(lvwURLs->width()) - 335)));
}

void AccountTreePane::cmdArrow_Click()
{
    setBoxCollapsed(!m_bURLBoxStatus);
}

// Example for a pane 9000 twips high with a caption of 255. Open, the caption stands at 6000, the
// tree is 5960 high, the list starts at 6275 and is 9000 - 6275 - 180 = 2545 high. Collapsed, the
// caption stands at 8665, the list would start at 8940, and the 60 twips left give it no height.
void AccountTreePane::resizeControl()
{
    const double a = twips(height());
    const double paneWidth = twips(width());
    const double labelHeight = twips(lblURLs->height());

    // From the right edge: a gap of 25, the arrow, a gap of 20, then the caption. A pane of 1965
    // with an arrow of 255 puts the arrow at 1685 and leaves the caption 1665. In a very narrow
    // pane both stop at 0.
    double arrowLeft = whole(paneWidth - twips(cmdArrow->width()) - 25);
    if (arrowLeft <= 0)
        arrowLeft = 0;
    double labelWidth = whole(arrowLeft - 20);
    if (labelWidth <= 0)
        labelWidth = 0;
    const double labelTop = m_bURLBoxStatus ? a - labelHeight - 80 : a * 2.0 / 3.0;
    const double treeWidth = whole(paneWidth - treeMargin);
    double treeHeight = whole(labelTop - 40);
    if (treeHeight <= 0)
        treeHeight = 0;
    const double listTop = labelTop + labelHeight + 20;
    // After loading, the column keeps its width when the pane is resized.
    if (m_bLoading && lvwURLs->columnCount() > 0) {
        const double column = whole(treeWidth - 350);
        lvwURLs->setColumnWidth(0, column > 0 ? px(column) : 0);
    }
    // Between 100 and 180 twips of room the first test passes but the subtraction goes below 0;
    // qMax holds it there.
    const double listHeight = a - listTop - 100 > 0 ? qMax(0.0, a - listTop - 180) : 0;

    tvwAccount->setGeometry(0, 0, px(treeWidth), px(treeHeight));
    lblURLs->setGeometry(0, px(labelTop), px(labelWidth), lblURLs->height());
    cmdArrow->move(px(arrowLeft), px(labelTop));
    lvwURLs->setGeometry(0, px(listTop), px(treeWidth), px(listHeight));
}

int AccountTreePane::namesWidth() const
{
    // The tree measures only the nodes it shows: every node is shown for the measure, then the tree
    // is folded back as it was.
    QList<QTreeWidgetItem*> folded;
    // The iterator also reaches nodes inside folded ones. Only nodes folded at the start are
    // noted, so those already open stay open. A slot on the tree's expanded or collapsed signals
    // would be called by this measuring.
    for (QTreeWidgetItemIterator it(tvwAccount); *it; ++it) {
        if ((*it)->childCount() > 0 && !(*it)->isExpanded()) {
            folded.append(*it);
            (*it)->setExpanded(true);
        }
    }
    tvwAccount->resizeColumnToContents(0);
    // The width must be read before the nodes are folded again, since folding takes their children
    // out of the measure.
    const int names = tvwAccount->columnWidth(0);
    for (QTreeWidgetItem* node : folded)
        node->setExpanded(false);
    // Room for the vertical scroll bar is counted whether or not it is showing, and treeMargin is
    // added because resizeControl makes the tree that much narrower than the pane.
    const int frame = 2 * tvwAccount->frameWidth() +
                      tvwAccount->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tvwAccount);
    return names + frame + px(treeMargin);
}

void AccountTreePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeControl();
}

bool AccountTreePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvwAccount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            emit treeKeyDown(key);
            // Swallowing Delete keeps the tree from handling it as well; the other events go on to
            // it.
            return true;
        }
        // The keyboard moves the selection like a click: the node click follows once the tree has
        // moved it. A name typed into the tree moves it letter by letter (the tree's search): the
        // node it ends on is chosen once the typing pauses, not each node the search passes.
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (typesIntoSearch(*keyEvent)) {
            m_typedChoice->start(QApplication::keyboardInputInterval());
        } else if (!movesNothing(*keyEvent)) {
            // A navigation key makes a pending typed choice needless: without the stop, the node
            // would be reported a second time when the pause ran out.
            m_typedChoice->stop();
            // The filter runs before the tree handles the key, so the current node is still the
            // old one here; the zero delay puts the choice after the move.
            QTimer::singleShot(0, this, &AccountTreePane::chooseByKey);
        }
    } else if (watched == tvwAccount && event->type() == QEvent::FocusOut) {
        // A menu opened from the menu bar, the toolbar or the tree takes the focus only while it is
        // open: its command acts on the node the user selected, so the selection stays.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            emit treeFocusLost();
    }
    return QWidget::eventFilter(watched, event);
}

// Shift is left out of the modifiers, so a capital letter counts as typing, and so does a space.
// Ctrl+A does not, nor does an arrow key, whose text is empty, nor Enter, whose text is not
// printable.
bool AccountTreePane::typesIntoSearch(const QKeyEvent& event)
{
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool AccountTreePane::movesNothing(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    // Any other key is taken as a possible move, so nodeChosenByKey can name the node that was
    // already current, for instance after Home on the first node.
    default:
        return false;
    }
}

void AccountTreePane::chooseByKey()
{
    if (QTreeWidgetItem* node = tvwAccount->currentItem())
        emit nodeChosenByKey(node);
}

// The order matters: stretch factors and handle(1) refer to widgets already added, and
// setDesignedSizes subtracts the handle width set just before it. Stretch 0 and 1 give extra
// window width to the documents.
MainSplitter::MainSplitter(QWidget* leftPane, QWidget* documents, QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("splitter"));
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    addWidget(leftPane);
    addWidget(documents);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setHandleWidth(Twips::toPixels(this, splitterWidth));
    setDesignedSizes();
    handle(1)->setObjectName(QStringLiteral("picSpliterVertical")); // the splitter names its handles itself
}

// In a splitter 1000 pixels wide, with a pane of 131 and a handle of 3, the documents get 866. A
// splitter too narrow for the pane still asks for 1 pixel for them.
void MainSplitter::setDesignedSizes(int atLeast)
{
    const int pane = qMax(Twips::toPixels(this, leftPaneWidth), atLeast);
    setSizes({pane, qMax(1, width() - pane - handleWidth())});
}

// QSplitter calls this while a widget is being added, which the constructor does in its own body,
// where this override is already in force. The splitter is the handle's parent and deletes it.
QSplitterHandle* MainSplitter::createHandle()
{
    auto* handle = new SplitterHandle(orientation(), this);
    handle->setObjectName(QStringLiteral("picSpliterVertical"));
    handle->setCursor(Qt::SizeHorCursor);
    handle->setAutoFillBackground(true);
    handle->setBackgroundRole(QPalette::Button);
    // Without click focus the handle would get no focusOutEvent after a press.
    handle->setFocusPolicy(Qt::ClickFocus);
    return handle;
}

// FlexGrid's mouse, tool tips and scrolling: the events the windows handle, in grid terms.

#include "FlexGrid.h"

#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

// The event is cast without a check, so callers must pass a QEvent::ToolTip event. An empty text
// also hides a tip that is still showing.
void FlexGrid::showToolTip(QEvent* event, QWidget* over)
{
    const auto* help = static_cast<QHelpEvent*>(event);
    if (m_toolTipText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), m_toolTipText, over);
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showToolTip(event, viewport());
        // Reporting the event as handled keeps the base view from showing the item's own tip.
        return true;
    }
    return QTableView::viewportEvent(event);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* header = horizontalHeader()->viewport();
    if (watched != header)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        showToolTip(event, header);
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        // The header counts as row 0; model rows start at 1.
        m_mouseRow = 0;
        // This is the place on screen, or -1 to the right of the last column.
        m_mouseCol = horizontalHeader()->visualIndexAt(pos.x());
        // Header and cell positions are both mapped to the grid widget, so receivers get one
        // coordinate system for either.
        Q_EMIT MouseMove(mouse->buttons(), mouse->modifiers(), header->mapTo(this, pos));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Q_EMIT MouseUp(mouse->button(), mouse->modifiers(), header->mapTo(this, mouse->position().toPoint()));
        break;
    }
    default:
        break;
    }
    // The mouse events were only observed: returning false lets the header go on to handle clicks
    // and column resizing.
    return false;
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex cell = indexAt(pos);
    const int column = columnAt(pos.x());
    // Row and column are found separately: below the last row the row is -1 while the column under
    // the pointer is still known.
    m_mouseRow = cell.isValid() ? cell.row() + 1 : -1;
    m_mouseCol = column >= 0 ? position(column) : -1;
    Q_EMIT MouseMove(event->buttons(), event->modifiers(), viewport()->mapTo(this, pos));
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    // A right press does not reach the base class, so it changes neither the selection nor the
    // current cell.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = viewport()->mapTo(this, event->position().toPoint());
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (button == Qt::RightButton)
        event->accept();
    else
        QTableView::mouseReleaseEvent(event);
    // Emitted after the base class has handled the release, so the signals of a check box toggled
    // by this click come before MouseUp.
    Q_EMIT MouseUp(button, modifiers, pos);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The base class goes first, so an editor opened by the double click already exists when
    // handlers run.
    Q_EMIT DblClick();
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    // The bars already hold their new values when this is called; m_topRow and m_leftCol still
    // hold the last accepted ones, which gives BeforeScroll both ends.
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (!m_revertingScroll && (top != m_topRow || left != m_leftCol)) {
        bool cancel = false;
        // Rows go out counted from 1, columns as the bar gives them: moving the vertical bar from
        // 0 to 3 reports rows 1 and 4.
        Q_EMIT BeforeScroll(m_topRow + 1, m_leftCol, top + 1, left, cancel);
        if (cancel) {
            // The scroll bars go back; the view has not moved (whole rows and columns per step, so
            // the view follows the bars, not the distances).
            m_revertingScroll = true;
            // Setting a bar calls this function again; m_revertingScroll keeps that nested call
            // from emitting another BeforeScroll.
            verticalScrollBar()->setValue(m_topRow);
            horizontalScrollBar()->setValue(m_leftCol);
            m_revertingScroll = false;
            return;
        }
    }
    m_topRow = verticalScrollBar()->value();
    m_leftCol = horizontalScrollBar()->value();
    QTableView::scrollContentsBy(dx, dy);
}

void FlexGrid::showScrollTip(int value)
{
    if (!m_scrollTips)
        return;
    Q_EMIT BeforeScrollTip(value + 1);
    // The text is read after the signal, so a BeforeScrollTip handler can set it for the row it
    // was just given.
    if (!m_scrollTipText.isEmpty())
        QToolTip::showText(QCursor::pos(), m_scrollTipText, verticalScrollBar());
}

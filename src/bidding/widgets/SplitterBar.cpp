/*
 * Turns mouse events into drag signals: a press sets the moving flag, moves are passed on only
 * while it is set, and a release clears it before released() is emitted, so a handler already sees
 * moving() false.
 */
#include "SplitterBar.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setMinimumHeight(grabHeight);
    setAutoFillBackground(true);
    setColour(QPalette::Button);
}

void SplitterBar::setColour(QPalette::ColorRole role)
{
    QPalette colours = palette();
    // Window is the role that the automatic background filling paints with.
    colours.setColor(QPalette::Window, colours.color(role));
    setPalette(colours);
}

void SplitterBar::restoreColour()
{
    setColour(QPalette::Button);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    setColour(QPalette::Dark);
    m_bSplitterMoving = true;
    event->accept();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bSplitterMoving)
        Q_EMIT dragged(int(event->position().y()));
    event->accept();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_bSplitterMoving = false;
    event->accept();
    Q_EMIT released();
}

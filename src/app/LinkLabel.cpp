/*
 * Makes a label behave as a link, with a look that follows its enabled state.
 */
#include "LinkLabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    applyLook();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label does not count, so a press can be abandoned by dragging away.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::changeEvent(QEvent* event)
{
    // applyLook itself causes font and palette change events; answering those too would call it
    // without end.
    if (event->type() == QEvent::EnabledChange)
        applyLook();
    QLabel::changeEvent(event);
}

void LinkLabel::applyLook()
{
    QFont f = font();
    f.setUnderline(isEnabled());
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, isEnabled() ? QColor(Qt::blue) : QColor(Qt::gray));
    setPalette(p);
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

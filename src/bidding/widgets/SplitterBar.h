#pragma once

#include <QWidget>

// The bar between an account window's grid and its list of listings, dragged up and down with the
// mouse (the pointer for vertical sizing over it). While the button is down the bar takes the
// button-shadow colour and reports every move by the pointer's offset within the bar; releasing
// the button ends the drag. The window moves the bar and lays itself out again, which turns the bar
// back to the button-face colour (restoreColour). However high it is set, the bar is at least
// grabHeight pixels high, so that a hand takes hold of it.
class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int grabHeight = 6;

    explicit SplitterBar(QWidget* parent = nullptr);

    bool moving() const { return m_bSplitterMoving; }
    void restoreColour();

signals:
    // The pointer moved by dy pixels from the bar's top while dragging.
    void dragged(int dy);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setColour(QPalette::ColorRole role);

    bool m_bSplitterMoving = false;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Makes ready, while a window still waits hidden, what its first showing and paint need and Qt
// keeps once made: the buffer the window paints into (when the window system's window is made
// already), the pictures of the image list at the sizes the window's bars, views and buttons draw
// them, the window's own icon at each of its sizes, the glyphs and text shaping of the window's
// fonts, and Qt's painting threads. All of it is drawn on scratch pictures, or in the buffer, which
// the window's first paint paints over whole: the window is only looked at, and no event reaches
// it or anything else of the program. The work runs in short steps, one each turn of the event
// loop, for as long as this object lives; letting it go drops what is left.
class PaintWarmUp : public QObject
{
public:
    explicit PaintWarmUp(const QWidget& window);

    bool finished() const { return m_done == m_steps.size(); }

private:
    void next();

    const QPointer<const QWidget> m_window;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_done = 0;
    QTimer m_turn;
};

#include "PaintWarmUp.h"

#include "ImageList.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QWidget>

#include <map>

namespace {

// The sizes the window draws pictures at: its bars', views' and buttons' icon sizes, and the
// style's small icon size for views that set none.
QList<QSize> pictureSizes(const QWidget& window)
{
    QList<QSize> sizes;
    auto add = [&sizes](const QSize& size) {
        if (size.isValid() && !sizes.contains(size))
            sizes.append(size);
    };
    const int small = window.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &window);
    add(QSize(small, small));
    for (const QToolBar* bar : window.findChildren<const QToolBar*>())
        add(bar->iconSize());
    for (const QAbstractItemView* view : window.findChildren<const QAbstractItemView*>())
        add(view->iconSize());
    for (const QAbstractButton* button : window.findChildren<const QAbstractButton*>())
        add(button->iconSize());
    return sizes;
}

// The window's fonts and their bold forms, one of each.
QList<QFont> fontsOf(const QWidget& window)
{
    std::map<QString, QFont> fonts;
    auto add = [&fonts](QFont font) {
        fonts.emplace(font.key(), font);
        font.setBold(true);
        fonts.emplace(font.key(), font);
    };
    add(QApplication::font());
    add(window.font());
    for (const QWidget* widget : window.findChildren<const QWidget*>())
        add(widget->font());
    QList<QFont> list;
    for (const auto& [key, font] : fonts)
        list.append(font);
    return list;
}

void makePictures(const QList<QSize>& sizes, qreal ratio)
{
    for (const QIcon& icon : ImageList::icons())
        for (const QSize& size : sizes)
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected})
                icon.pixmap(size, ratio, mode);
}

// Printable ASCII, the letters of nearly every text the window shows, in one font: shaped, and
// each glyph drawn at the quarters of a pixel a glyph is cached at.
void drawLetters(const QFont& font)
{
    static const QString letters = [] {
        QString text;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            text.append(QChar(c));
        return text;
    }();
    QImage scratch(1600, 40, QImage::Format_RGB32);
    QPainter p(&scratch);
    p.setFont(font);
    for (int quarter = 0; quarter < 4; ++quarter)
        p.drawText(QPointF(quarter * 0.25, 30), letters);
}

// Qt fills a shape of many rows in a colour that is not opaque on the threads of the global thread
// pool (one in the program: modStartUp::Main), 64 rows to a task; the first such fill starts them.
// A line of one pixel as tall as a task for each possible thread starts them all.
void startPaintingThreads()
{
    QImage scratch(1, 64 * qMax(1, QThread::idealThreadCount()), QImage::Format_RGB32);
    QPainter p(&scratch);
    p.fillRect(scratch.rect(), QColor(0, 0, 0, 128));
}

// The buffer the window paints into, made at the window's size with every page of it written
// once: the first paint of a large window otherwise waits on the system for each page. What is
// written here is painted over by the window's first paint, and nothing of it reaches the screen:
// the buffer goes to the window system only when the window paints.
void prepareBuffer(const QWidget& window)
{
    QBackingStore* store = window.backingStore();
    if (!store || window.size().isEmpty())
        return;
    const QRect whole(QPoint(), window.size());
    store->resize(whole.size());
    store->beginPaint(whole);
    if (QPaintDevice* buffer = store->paintDevice()) {
        QPainter p(buffer);
        p.fillRect(whole, window.palette().window());
    }
    store->endPaint();
}

} // namespace

PaintWarmUp::PaintWarmUp(const QWidget& window) : m_window(&window)
{
    m_steps.push_back([this] {
        if (m_window)
            prepareBuffer(*m_window);
    });
    m_steps.push_back(startPaintingThreads);
    m_steps.push_back([this] {
        if (m_window)
            makePictures(pictureSizes(*m_window), m_window->devicePixelRatioF());
    });
    // The window system takes the window's own icon at every size it has when the window is
    // first shown.
    m_steps.push_back([this] {
        if (!m_window)
            return;
        const QIcon icon = m_window->windowIcon();
        for (const QSize& size : icon.availableSizes())
            icon.pixmap(size);
    });
    m_steps.push_back([this] {
        if (!m_window)
            return;
        for (const QFont& font : fontsOf(*m_window))
            m_steps.push_back([font] { drawLetters(font); });
    });

    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &PaintWarmUp::next);
    m_turn.start();
}

void PaintWarmUp::next()
{
    if (!finished()) {
        // A step may add steps: it is called from its own copy.
        const std::function<void()> step = m_steps[m_done++];
        step();
    }
    if (finished())
        m_turn.stop();
}

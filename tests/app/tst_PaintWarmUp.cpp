/*
 * Checks that PaintWarmUp prepares a hidden window's pictures and its backing store before the
 * first paint, and leaves the window itself alone. Each test builds a window with makeWindow and
 * starts a warm-up on it. The work is done as the event loop turns, so most tests wait for
 * finished() before they look. They judge by the style's request counts, a list of painted sizes,
 * the events that reached the window, or a twin window that had no warm-up.
 */
#include "AppImages.h"
#include "CountingStyle.h"
#include "ImageList.h"
#include "PaintWarmUp.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// A main window as the program's: a toolbar of the image list's pictures (one of them disabled), a
// tree with a picture, a button with one, a bold label and a status bar.
std::unique_ptr<QMainWindow> makeWindow()
{
    // Comes before the lookups below, which find their pictures in the image list by key.
    AppImages::registerImages();
    auto window = std::make_unique<QMainWindow>();
    window->resize(480, 320);
    auto* bar = window->addToolBar(QStringLiteral("tlbToolbar"));
    bar->setIconSize(QSize(20, 20));
    bar->addAction(ImageList::icon(QStringLiteral("Save")), QStringLiteral("Save"));
    // A disabled action shows the disabled look of its picture, so the window needs more than the
    // normal look.
    bar->addAction(ImageList::icon(QStringLiteral("Stop")), QStringLiteral("Stop"))->setEnabled(false);
    auto* tree = new QTreeWidget;
    auto* node = new QTreeWidgetItem(tree, {QStringLiteral("Google")});
    node->setIcon(0, ImageList::icon(QStringLiteral("AccountFolder")));
    // The window takes ownership of the tree, as the status bar does of its widgets, so everything
    // made here goes when the window is deleted.
    window->setCentralWidget(tree);
    auto* arrow = new QToolButton;
    arrow->setIcon(ImageList::icon(QStringLiteral("ImgUP")));
    window->statusBar()->addWidget(arrow);
    auto* label = new QLabel(QStringLiteral("Campaign:"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    window->statusBar()->addWidget(label);
    return window;
}

// Climbs the parent chain from the object, counting the window as part of itself; a null object
// gives false. The window pointer is only compared, never followed.
bool belongsTo(const QObject* object, const QObject* window)
{
    for (; object; object = object->parent()) {
        if (object == window)
            return true;
    }
    return false;
}

// Notes every event that reaches the window or anything inside it.
class EventsTo : public QObject
{
public:
    // A filter on the application object sees the events of all objects in the main thread, which
    // is why eventFilter has to sort out those of the window.
    explicit EventsTo(const QObject* window) : m_window(window) { qApp->installEventFilter(this); }
    ~EventsTo() override { qApp->removeEventFilter(this); }

    QList<QEvent::Type> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (belongsTo(watched, m_window))
            seen.append(event->type());
        // Returning false lets the event go on to its receiver, so watching changes nothing.
        return false;
    }

private:
    const QObject* m_window;
};

} // namespace

class tst_PaintWarmUp : public QObject
{
    Q_OBJECT

    CountingStyle* style = nullptr;

private slots:
    // Every test gets a new style so that its counts start from zero. Setting it deletes the one
    // before, so the member has to be renewed here and is not owned by the test.
    void init()
    {
        style = new CountingStyle;
        QApplication::setStyle(style);
    }

    void theWindowsPicturesAreMadeBeforeItFirstPaints()
    {
        const auto window = makeWindow();
        // The standard pictures behind the Save, Stop, AccountFolder and ImgUP keys that
        // makeWindow uses.
        const QList<QStyle::StandardPixmap> pictures = {QStyle::SP_DialogSaveButton, QStyle::SP_MediaStop,
                                                        QStyle::SP_DirClosedIcon, QStyle::SP_ArrowUp};
        PaintWarmUp warmUp(*window);
        // QTRY_VERIFY runs the event loop while it waits, and that is what lets the warm-up get on
        // with its work.
        QTRY_VERIFY(warmUp.finished());
        for (QStyle::StandardPixmap picture : pictures)
            QCOMPARE(style->asked.value(picture), 1);

        // A copy taken before the grab. The grab renders the hidden window much as a first paint
        // would, and unchanged counts afterwards show that it found its pictures already made.
        const QHash<int, int> before = style->asked;
        const QImage painted = window->grab().toImage();
        QVERIFY(!painted.isNull());
        for (QStyle::StandardPixmap picture : pictures)
            QCOMPARE(style->asked.value(picture), before.value(picture));
    }

    void theWindowsOwnIconIsMadeAtEachOfItsSizes()
    {
        const auto window = makeWindow();
        // Shared with the callback by value, so the list lives as long as the icon that may still
        // call it.
        auto painted = std::make_shared<QList<int>>();
        window->setWindowIcon(AppImages::paintedSizes({16, 32, 48}, [painted](int side) {
            painted->append(side);
            QPixmap picture(side, side);
            picture.fill(Qt::darkBlue);
            return picture;
        }));
        PaintWarmUp warmUp(*window);
        QTRY_VERIFY(warmUp.finished());
        // The order of painting is left open, but a size painted twice would still fail, since the
        // list would then have four entries.
        std::sort(painted->begin(), painted->end());
        QCOMPARE(*painted, (QList<int>{16, 32, 48}));

        // What the window system asks for when the window shows is then made already.
        const QIcon icon = window->windowIcon();
        for (const QSize& size : icon.availableSizes())
            QCOMPARE(icon.pixmap(size).size(), size);
        // Asking for each size again has added nothing: the loop above was served from the
        // pictures already made.
        QCOMPARE(painted->size(), 3);
    }

    void theWindowIsOnlyLookedAt()
    {
        const auto window = makeWindow();
        const auto twin = makeWindow();
        // The twin is grabbed and not the window under test, because a grab would itself make that
        // window's pictures and send it events.
        const QImage untouched = twin->grab().toImage();
        // What making the window posted to it is delivered first.
        QCoreApplication::processEvents();

        // Installed after the posted events are through and before the warm-up starts, so whatever
        // it notes comes from the warm-up or the wait for it.
        EventsTo events(window.get());
        PaintWarmUp warmUp(*window);
        QTRY_VERIFY(warmUp.finished());
        QCOMPARE(events.seen, QList<QEvent::Type>());
        QVERIFY(!window->isVisible());

        // And the window shows as it would have shown without the warm-up.
        QCOMPARE(window->grab().toImage(), untouched);
    }

    void theWindowsBufferIsReadyAtItsSizeAndPaintedOver()
    {
        const auto window = makeWindow();
        const auto twin = makeWindow();
        window->winId(); // the window system's window, as the main window makes it in its pause
        PaintWarmUp warmUp(*window);
        QTRY_VERIFY(warmUp.finished());
        QVERIFY(window->backingStore());
        // A buffer of another size would have to be made again when the window shows.
        QCOMPARE(window->backingStore()->size(), window->size());
        QVERIFY(!window->isVisible());

        // Shown, the window paints over all of it: the screen shows what the twin shows.
        for (QMainWindow* shown : {window.get(), twin.get()}) {
            shown->move(0, 0);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        QScreen* screen = window->screen();
        // Tried repeatedly, because the screen may show the painted content a little after the
        // window counts as exposed.
        QTRY_COMPARE(screen->grabWindow(window->winId()).toImage(), screen->grabWindow(twin->winId()).toImage());
    }

    void whatIsLeftIsDroppedWithTheWarmUp()
    {
        const auto window = makeWindow();
        {
            // Goes at the closing brace, before the event loop has turned. The zero below then
            // shows that the constructor asked for no picture and that no step left in the queue
            // ran later.
            const PaintWarmUp warmUp(*window);
        }
        QCoreApplication::processEvents();
        QCOMPARE(style->asked.value(QStyle::SP_DialogSaveButton), 0);
    }

    void aWindowGoneMeanwhileEndsTheWarmUp()
    {
        auto window = makeWindow();
        PaintWarmUp warmUp(*window);
        // The window is deleted before the warm-up has had a turn of the loop. It has to notice
        // that and count as finished; otherwise the wait below would time out.
        window.reset();
        QTRY_VERIFY(warmUp.finished());
    }
};

QUORLEN_TEST_MAIN(tst_PaintWarmUp)
#include "tst_PaintWarmUp.moc"

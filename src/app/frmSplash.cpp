/*
 * Shows a start-up picture and takes it away again. A call to prepare() starts the drawing early
 * and parks the job in a single slot; the constructor empties that slot, and draws the picture
 * itself if nothing usable was in it. The window is reached through one static guarded pointer,
 * which Load fills and Unload clears. Closing can come from the caller, the timer or the message
 * sink, and each of these goes through Unload.
 */
#include "frmSplash.h"

#include "AppImages.h"
#include "BackgroundJob.h"
#include "Folders.h"
#include "MessageSink.h"
#include "ScreenPointer.h"
#include "Twips.h"
#include "modStartUp.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <memory>

QPointer<frmSplash> frmSplash::s_instance;

namespace {

QString customPicture()
{
    return Folders::programPath(QStringLiteral("splash.bmp"));
}

// The built-in picture, drawn on a thread of its own ahead of the window.
class PreparedPicture
{
public:
    explicit PreparedPicture(const QSize& size)
        : m_size(size), m_picture([size] { return AppImages::splashPicture(size, modStartUp::productTitle()); })
    {}

    // The picture, once drawn; a null one when it was drawn for another size.
    QImage take(const QSize& size)
    {
        // The job's result is collected before the sizes are compared, so the wait for the drawing
        // happens even when the picture is then discarded.
        QImage drawn = m_picture.take();
        return size == m_size ? std::move(drawn) : QImage();
    }

private:
    const QSize m_size;
    BackgroundJob<QImage> m_picture;
};

std::unique_ptr<PreparedPicture>& prepared()
{
    static std::unique_ptr<PreparedPicture> picture;
    return picture;
}

class SplashClosingMessages : public MessageSink
{
public:
    int ask(const QString& prompt, int buttons, const QString& title) override
    {
        // The splash stays on top of other windows and could cover the question, so it goes first.
        frmSplash::Unload();
        return MessageSink::user()->ask(prompt, buttons, title);
    }
    bool silent() const override { return false; }
};

} // namespace

MessageSink& frmSplash::messages()
{
    static SplashClosingMessages sink;
    return sink;
}

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture(new QLabel(this)), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QSize size(Twips::toPixels(this, designWidth), Twips::toPixels(this, designHeight));
    setFixedSize(size);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(rect());
    picture->setScaledContents(true);

    QImage builtIn;
    // Moving the job out empties the slot even if its picture is not used, so a later prepare()
    // can start afresh.
    if (const std::unique_ptr<PreparedPicture> made = std::move(prepared()))
        builtIn = made->take(size);
    QPixmap pixmap;
    const QString custom = customPicture();
    if (QFileInfo(custom).isFile())
        pixmap.load(custom);
    // A custom file that fails to load leaves the pixmap null, and the built-in picture steps in.
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(builtIn.isNull() ? AppImages::splashPicture(size, modStartUp::productTitle())
                                                     : std::move(builtIn));
    picture->setPixmap(pixmap);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::prepare()
{
    if (s_instance || prepared() || QFileInfo(customPicture()).isFile())
        return;
    // The size the window will have: its designed size at the resolution of the screen it opens on.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 0;
    prepared() = std::make_unique<PreparedPicture>(
        QSize(Twips::toPixelsAt(dpi, designWidth), Twips::toPixelsAt(dpi, designHeight)));
}

void frmSplash::Load()
{
    if (!s_instance) {
        s_instance = new frmSplash;
        s_instance->show();
        s_instance->Timer1->start();
    }
    // Lets the new window paint now, since the caller may keep the event loop waiting with its own
    // work.
    QCoreApplication::processEvents();
}

void frmSplash::Unload()
{
    if (!s_instance)
        return;
    // The shared pointer is cleared before close(), so a nested Unload finds nothing to do. The
    // close itself deletes the window.
    frmSplash* splash = s_instance;
    s_instance.clear();
    splash->close();
}

frmSplash* frmSplash::instance()
{
    return s_instance;
}

void frmSplash::Timer1_Timer()
{
    // If loading takes longer than the interval, the normal pointer returns together with the
    // closing.
    ScreenPointer::setDefault();
    Unload();
}

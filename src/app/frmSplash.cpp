#include "frmSplash.h"

#include "AppImages.h"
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

QPointer<frmSplash> frmSplash::s_instance;

namespace {

class SplashClosingMessages : public MessageSink
{
public:
    int ask(const QString& prompt, int buttons, const QString& title) override
    {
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

    QPixmap pixmap;
    const QString custom = Folders::programPath(QStringLiteral("splash.bmp"));
    if (QFileInfo(custom).isFile())
        pixmap.load(custom);
    picture->setPixmap(pixmap.isNull() ? AppImages::splashPicture(size, modStartUp::productTitle()) : pixmap);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::Load()
{
    if (!s_instance) {
        s_instance = new frmSplash;
        s_instance->show();
        s_instance->Timer1->start();
    }
    QCoreApplication::processEvents();
}

void frmSplash::Unload()
{
    if (!s_instance)
        return;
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
    ScreenPointer::setDefault();
    Unload();
}

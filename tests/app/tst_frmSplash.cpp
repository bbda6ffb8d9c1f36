#include "AppImages.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Twips.h"
#include "frmSplash.h"
#include "modStartUp.h"

#include <QLabel>

#include <memory>

namespace {

QImage shownPicture()
{
    const frmSplash* splash = frmSplash::instance();
    const QLabel* picture = splash ? splash->findChild<QLabel*>(QStringLiteral("picture")) : nullptr;
    return picture ? picture->pixmap().toImage() : QImage();
}

} // namespace

class tst_frmSplash : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        frmSplash::Unload();
        QCoreApplication::processEvents();
        env.reset();
    }

    void theBuiltInPictureIsTheSameDrawnAheadOrNot_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("drawn ahead on a thread") << true;
        QTest::newRow("drawn by the window") << false;
    }

    void theBuiltInPictureIsTheSameDrawnAheadOrNot()
    {
        QFETCH(bool, ahead);
        if (ahead)
            frmSplash::prepare();
        frmSplash::Load();
        QVERIFY(frmSplash::instance());
        const QSize size(Twips::toPixels(frmSplash::instance(), frmSplash::designWidth),
                         Twips::toPixels(frmSplash::instance(), frmSplash::designHeight));
        const QImage expected =
            QPixmap::fromImage(AppImages::splashPicture(size, modStartUp::productTitle())).toImage();
        QCOMPARE(shownPicture(), expected);
    }

    void splashBmpStillReplacesIt()
    {
        QImage custom(40, 30, QImage::Format_RGB32);
        custom.fill(Qt::darkGreen);
        QVERIFY(custom.save(env->programPath(QStringLiteral("splash.bmp"))));
        frmSplash::prepare();
        frmSplash::Load();
        QCOMPARE(shownPicture(), QPixmap::fromImage(custom).toImage());
    }

    void aPictureDrawnAheadIsShownOnce()
    {
        frmSplash::prepare();
        frmSplash::prepare(); // one picture is drawn, not two
        frmSplash::Load();
        const QImage first = shownPicture();
        frmSplash::Unload();
        QCoreApplication::processEvents();
        // The next window, with nothing drawn ahead, draws its own: the same picture.
        frmSplash::Load();
        QCOMPARE(shownPicture(), first);
    }
};

QUORLEN_TEST_MAIN(tst_frmSplash)
#include "tst_frmSplash.moc"

/*
 * Compares the picture that the splash window shows with one that AppImages draws directly, or
 * with a bitmap put in the program folder. Each test gets its own TestEnvironment; it may call
 * prepare to have the picture drawn ahead, then Load to open the window, and reads the result back
 * from the window's label. One test leaves the window out and looks for text in the pixels of the
 * drawn image.
 */
#include "AppImages.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Twips.h"
#include "frmSplash.h"
#include "modStartUp.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Finds the label by its object name. Without a window or such a label the result is a null image,
// so a comparison with a real picture fails instead of crashing.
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
        // The window goes, and pending events run, while the environment still exists.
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
        // The trip through QPixmap gives the expected image the conversion that the label's
        // picture has had; images that differ in format do not compare as equal.
        const QImage expected =
            QPixmap::fromImage(AppImages::splashPicture(size, modStartUp::productTitle())).toImage();
        QCOMPARE(shownPicture(), expected);
    }

    void theBuiltInPictureKeepsItsLinesWithinItsMargins_data()
    {
        QTest::addColumn<QSize>("size");
        // The first three sizes are one design scaled: 120/96 is 1.25, so 400 by 301 becomes 500
        // by 376 (376.25), and 1.5 gives 600 by 452 (451.5). The last row narrows the picture
        // without lowering it, which leaves the lines less room.
        QTest::newRow("at 96 dots an inch") << QSize(400, 301);
        QTest::newRow("at 120 dots an inch") << QSize(500, 376);
        QTest::newRow("at 144 dots an inch") << QSize(600, 452);
        QTest::newRow("narrower") << QSize(320, 301);
    }

    // The lines under the title are shown whole: a line too long for the picture is cut at the margin,
    // where its last glyph then reaches the margin's edge; a line that fits ends before it.
    void theBuiltInPictureKeepsItsLinesWithinItsMargins()
    {
        QFETCH(QSize, size);
        const QImage picture = AppImages::splashPicture(size, modStartUp::productTitle());
        const int margin = int(std::ceil(size.width() * 0.92));
        int rightmost = -1;
        // For 400 by 301 this scans rows 165 to 275 and takes a red value above 0x90 as text. The
        // margin is column 368, so the rightmost text must lie at column 365 or before. A result
        // of -1 means that no text was found, which fails too.
        for (int y = int(size.height() * 0.55); y < int(size.height() * 0.92); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (qRed(picture.pixel(x, y)) > 0x90)
                    rightmost = std::max(rightmost, x);
        QVERIFY(rightmost > 0);
        QVERIFY2(rightmost < margin - 2, qPrintable(QStringLiteral("text reaches column %1 of %2, the margin at %3")
                                                        .arg(rightmost)
                                                        .arg(size.width())
                                                        .arg(margin)));
    }

    void splashBmpStillReplacesIt()
    {
        QImage custom(40, 30, QImage::Format_RGB32);
        custom.fill(Qt::darkGreen);
        // The file has to be there before prepare and Load run. BMP keeps pixels exactly, and the
        // comparison covers the size, so the 40 by 30 picture must be shown unscaled.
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

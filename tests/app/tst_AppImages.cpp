/*
 * Checks that the icons of AppImages put off making their pictures until one is needed, make them
 * once, and still look like icons built in full beforehand. CountingStyle counts the requests for
 * a standard picture, and a painting callback notes each side it is asked for, so the tests see
 * when the work is done as well as its result. The pictures are compared with those of the base
 * style or of allSides(). Cache keys tell whether two lookups share one icon.
 */
#include "AppImages.h"
#include "CountingStyle.h"
#include "ImageList.h"
#include "TestMain.h"

#include <QApplication>
#include <QPainter>

namespace {

// A picture whose every side looks different: a scaled-down larger side is told from the side itself.
QPixmap sidePicture(int side)
{
    QPixmap pixmap(side, side);
    // The hue is twice the side: 16, 24, 32 and 128 give 32, 48, 64 and 256, so no two of the
    // sides used here share a colour.
    pixmap.fill(QColor::fromHsv(side * 2 % 360, 200, 200));
    QPainter p(&pixmap);
    // The dark corner, 8 by 12 pixels for side 24, makes a shifted, cropped or mirrored picture
    // differ from the right one, which a plain fill would not.
    p.fillRect(0, 0, side / 3, side / 2, Qt::black);
    return pixmap;
}

// The gaps matter: a size such as 20 or 40 falls between two sides and has to be scaled from one
// of them.
const QList<int> sides = {16, 24, 32, 128};

// The same pictures in one icon holding them all.
QIcon allSides()
{
    // The reference for the comparison: every side is painted here, before anything is asked of
    // the icon.
    QIcon icon;
    for (int side : sides)
        icon.addPixmap(sidePicture(side));
    return icon;
}

} // namespace

class tst_AppImages : public QObject
{
    Q_OBJECT

private slots:
    void standardPicturesAreMadeWhenFirstShownAndOnce()
    {
        auto* style = new CountingStyle;
        // The application takes ownership of the style and deletes it when another is set, so the
        // pointer must not be used after the second setStyle below.
        QApplication::setStyle(style);
        const QIcon loadKeyword = AppImages::standardIcon(QStyle::SP_ArrowDown);
        const QIcon arrow = AppImages::standardIcon(QStyle::SP_ArrowDown);
        QVERIFY(!loadKeyword.isNull());
        QCOMPARE(style->asked.value(QStyle::SP_ArrowDown), 0);

        // Asked of the base style directly, so that the reference icon does not add to the count
        // checked below.
        const QIcon own = style->baseStyle()->standardIcon(QStyle::SP_ArrowDown);
        QCOMPARE(loadKeyword.pixmap(16, 16).toImage(), own.pixmap(16, 16).toImage());
        QCOMPARE(arrow.pixmap(32, 32).toImage(), own.pixmap(32, 32).toImage());
        QCOMPARE(arrow.availableSizes(), own.availableSizes());
        QCOMPARE(arrow.actualSize(QSize(20, 20)), own.actualSize(QSize(20, 20)));
        // Two icons, several sizes and the size queries together cost one request, so both icons
        // draw on the same picture.
        QCOMPARE(style->asked.value(QStyle::SP_ArrowDown), 1);

        // Under another style the picture is made again, from that style.
        auto* other = new CountingStyle;
        QApplication::setStyle(other);
        QVERIFY(!arrow.pixmap(16, 16).isNull());
        QCOMPARE(other->asked.value(QStyle::SP_ArrowDown), 1);
    }

    void theProgramIconIsOneIconOfSixSizes()
    {
        const QIcon icon = AppImages::programIcon();
        // Equal keys mean that both calls hand out one shared icon, not two that merely look
        // alike.
        QCOMPARE(icon.cacheKey(), AppImages::programIcon().cacheKey());
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
        const QImage picture = icon.pixmap(32, 32).toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(picture.pixelColor(16, 16).alpha() > 0);
        QCOMPARE(icon.pixmap(24, 24).size(), QSize(24, 24));
    }

    void sidesArePaintedWhenFirstUsedAndOnce()
    {
        // Declared before the icon because the callback holds a reference to it and may run for as
        // long as the icon lives.
        QList<int> painted;
        const QIcon icon = AppImages::paintedSizes(sides, [&painted](int side) {
            painted.append(side);
            return sidePicture(side);
        });
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {128, 128}}));
        QVERIFY(!icon.isNull());
        // Neither listing the sizes nor the null check may paint anything.
        QVERIFY(painted.isEmpty());
        QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 20));
        QCOMPARE(icon.pixmap(20, 20).size(), QSize(20, 20));
        QCOMPARE(icon.pixmap(24, 24, QIcon::Disabled).size(), QSize(24, 24));
        // Size 20 has no side of its own, so 24 is painted and scaled down. The disabled look at
        // 24 is then made from that same painting, which is why 24 appears once.
        QCOMPARE(painted, QList<int>{24});
        QCOMPARE(icon.pixmap(16, 16).size(), QSize(16, 16));
        QCOMPARE(painted, (QList<int>{24, 16}));
    }

    void sidesPaintedWhenUsedShowWhatAllSidesShow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        // Sixteen sizes with four looks give 64 rows: exact sides, one pixel either side of 16,
        // sizes above the largest side, oblong ones, and empty and invalid ones.
        const QList<QSize> sizes = {{0, 0},   {1, 1},   {15, 15},   {16, 16},   {17, 17}, {20, 20}, {24, 24}, {25, 25},
                                    {32, 32}, {40, 40}, {128, 128}, {200, 200}, {20, 10}, {10, 40}, {16, 24}, {-1, -1}};
        const struct
        {
            const char* name;
            QIcon::Mode mode;
            QIcon::State state;
        } looks[] = {{"normal", QIcon::Normal, QIcon::Off},
                     {"disabled", QIcon::Disabled, QIcon::Off},
                     {"active", QIcon::Active, QIcon::Off},
                     {"selected on", QIcon::Selected, QIcon::On}};
        for (const QSize& size : sizes) {
            for (const auto& look : looks) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), look.name)
                    << size << int(look.mode) << int(look.state);
            }
        }
    }

    void sidesPaintedWhenUsedShowWhatAllSidesShow()
    {
        QFETCH(QSize, size);
        QFETCH(int, mode);
        QFETCH(int, state);
        const auto m = QIcon::Mode(mode);
        const auto st = QIcon::State(state);
        const QIcon all = allSides();
        const QIcon lazy = AppImages::paintedSizes(sides, sidePicture);
        QCOMPARE(lazy.actualSize(size, m, st), all.actualSize(size, m, st));
        QCOMPARE(lazy.availableSizes(m, st), all.availableSizes(m, st));
        QCOMPARE(lazy.pixmap(size, m, st).toImage(), all.pixmap(size, m, st).toImage());
        // The same at a device pixel ratio of 2, where a size of 20 calls for 40 pixels and so may
        // need another side.
        QCOMPARE(lazy.pixmap(size, 2.0, m, st).toImage(), all.pixmap(size, 2.0, m, st).toImage());
        if (size.width() > 0 && size.height() > 0) {
            auto painted = [&](const QIcon& icon) {
                // Four white pixels are left on every side of the target, so painting outside the
                // rectangle or aligning differently shows up in the comparison. A 20 by 10 size
                // gives a 28 by 18 image.
                QImage image(size + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter p(&image);
                icon.paint(&p, QRect(QPoint(4, 4), size), Qt::AlignCenter, m, st);
                return image;
            };
            QCOMPARE(painted(lazy), painted(all));
        }
    }

    void keysOfOnePictureShareOneIcon()
    {
        AppImages::registerImages();
        QCOMPARE(ImageList::icon(u"LoadKeyword"_qs).cacheKey(), ImageList::icon(u"imgDown"_qs).cacheKey());
        // Guards the check above, which would also pass if every key led to the same icon.
        QVERIFY(ImageList::icon(u"ImgUP"_qs).cacheKey() != ImageList::icon(u"imgDown"_qs).cacheKey());
        QCOMPARE(ImageList::icon(u"RootAccount"_qs).cacheKey(), AppImages::programIcon().cacheKey());
    }
};

QUORLEN_TEST_MAIN(tst_AppImages)
#include "tst_AppImages.moc"

#include "AppImages.h"
#include "ImageList.h"
#include "TestMain.h"

#include <QApplication>
#include <QHash>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Fusion, counting the standard pictures asked of it.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked[which];
        return QProxyStyle::standardIcon(which, option, widget);
    }

    mutable QHash<int, int> asked;
};

} // namespace

class tst_AppImages : public QObject
{
    Q_OBJECT

private slots:
    void standardPicturesAreMadeWhenFirstShownAndOnce()
    {
        auto* style = new CountingStyle;
        QApplication::setStyle(style);
        const QIcon loadKeyword = AppImages::standardIcon(QStyle::SP_ArrowDown);
        const QIcon arrow = AppImages::standardIcon(QStyle::SP_ArrowDown);
        QVERIFY(!loadKeyword.isNull());
        QCOMPARE(style->asked.value(QStyle::SP_ArrowDown), 0);

        const QIcon own = style->baseStyle()->standardIcon(QStyle::SP_ArrowDown);
        QCOMPARE(loadKeyword.pixmap(16, 16).toImage(), own.pixmap(16, 16).toImage());
        QCOMPARE(arrow.pixmap(32, 32).toImage(), own.pixmap(32, 32).toImage());
        QCOMPARE(arrow.availableSizes(), own.availableSizes());
        QCOMPARE(arrow.actualSize(QSize(20, 20)), own.actualSize(QSize(20, 20)));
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
        QCOMPARE(icon.cacheKey(), AppImages::programIcon().cacheKey());
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
        const QImage picture = icon.pixmap(32, 32).toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(picture.pixelColor(16, 16).alpha() > 0);
        QCOMPARE(icon.pixmap(24, 24).size(), QSize(24, 24));
    }

    void keysOfOnePictureShareOneIcon()
    {
        AppImages::registerImages();
        QCOMPARE(ImageList::icon(u"LoadKeyword"_qs).cacheKey(), ImageList::icon(u"imgDown"_qs).cacheKey());
        QVERIFY(ImageList::icon(u"ImgUP"_qs).cacheKey() != ImageList::icon(u"imgDown"_qs).cacheKey());
        QCOMPARE(ImageList::icon(u"RootAccount"_qs).cacheKey(), AppImages::programIcon().cacheKey());
    }
};

QUORLEN_TEST_MAIN(tst_AppImages)
#include "tst_AppImages.moc"

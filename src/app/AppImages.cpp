/*
 * Paints the program's own pictures and hands out icons that put off making theirs. An icon from
 * paintedSizes or standardIcon carries an engine that passes Qt's requests to a shared source,
 * which makes a picture when one is needed and keeps it. Copies of an icon reach the same source,
 * so they share what has been made. programPicture is the common drawing behind the program icon,
 * the splash picture and the About picture. registerImages puts the icons into ImageList without
 * making their pictures.
 */
#include "AppImages.h"

#include "Globals.h"
#include "ImageList.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

const QColor brandDark(0x1d, 0x3f, 0x72);
const QColor brandLight(0x3f, 0x7c, 0xc4);
const QColor accent(0xf2, 0xa9, 0x00);

// Drawn on an image, not a pixmap: the splash picture draws it on a thread of its own.
QImage programPicture(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the rounded square must be
    // cleared first.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, brandLight);
    fill.setColorAt(1, brandDark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the image: side 64 gives a square from
    // 0.5 to 63.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side * 0.2, side * 0.2);
    // A rising bid line over the letter.
    QPen line(accent, qMax(1.0, side / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The pen is a twelfth of the side, 4 pixels at side 48, and stays at 1 for sides under 12.
    p.setPen(line);
    // y grows downwards, so going from 0.78 to 0.30 of the side climbs, with a small dip at the
    // third point.
    p.drawPolyline(QPolygonF({QPointF(side * 0.18, side * 0.78), QPointF(side * 0.42, side * 0.56),
                              QPointF(side * 0.58, side * 0.66), QPointF(side * 0.84, side * 0.30)}));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The side must be at least 2, because a font refuses a pixel size of 0.
    font.setPixelSize(int(side * 0.5));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side * 0.62), Qt::AlignCenter, QStringLiteral("Q"));
    p.end();
    return picture;
}

// Pixmaps belong to the GUI thread, so the conversion is kept apart from programPicture, which
// other threads may call.
QPixmap programPixmap(int side)
{
    return QPixmap::fromImage(programPicture(side));
}

// Where a deferred icon's pictures come from: made when one of them is first asked for (painted,
// measured or listed) and then kept for every copy of the icon.
class IconSource
{
public:
    virtual ~IconSource() = default;
    // The reference points into the source, so it is good only while the source lives.
    virtual const QIcon& icon() = 0;
};

// A standard picture of the application's style: made from the style in use when first asked
// for, and again only when the style has changed since.
class StandardIcon : public IconSource
{
public:
    explicit StandardIcon(QStyle::StandardPixmap which) : m_which(which) {}

    const QIcon& icon() override
    {
        QStyle* style = QApplication::style();
        // The pointer clears itself when the style is destroyed, so a new style that happens to
        // get the old one's address is still noticed.
        if (!m_style || m_style != style) {
            m_icon = style->standardIcon(m_which);
            m_style = style;
        }
        return m_icon;
    }

private:
    const QStyle::StandardPixmap m_which;
    QPointer<QStyle> m_style;
    QIcon m_icon;
};

// Forwards each request to the source's icon. It keeps no picture itself, so a change of style
// seen by the source reaches every copy of the icon.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::shared_ptr<IconSource> source) : m_source(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_source->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->icon().pixmap(size, mode, state);
    }
    // QIcon::pixmap takes a size before scaling, hence the division: 32x32 at scale 2 asks for
    // 16x16 at ratio 2, which is again 32 device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels already.
        return m_source->icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->icon().availableSizes(mode, state);
    }
    // Known to hold pictures: asking makes none.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // The copy shares the source, so a QIcon that detaches does not make the pictures a second
    // time.
    QIconEngine* clone() const override { return new DeferredIconEngine(m_source); }

private:
    const std::shared_ptr<IconSource> m_source;
};

// Square pictures of a few sides, each painted when an icon of all of them would first use it. An
// icon holding every side answers a size with the smallest side at least as large (by area), or the
// largest side when none is; each answer here comes from an icon holding that one side only, so it
// is the same picture, scaled and shaded for its mode the same way.
class SizedPicturesEngine : public QIconEngine
{
public:
    // The state shared by an engine and its clones. forSize reads the last side without a check,
    // so the list must not be empty; paintedSizes sees to that.
    struct Pictures
    {
        QList<int> sides; // ascending
        std::function<QPixmap(int)> paint;
        // Map entries stay where they are when others are added, so the references forSize returns
        // remain valid.
        std::map<int, QIcon> made;

        const QIcon& forSize(const QSize& size)
        {
            // Counted in 64 bits so that a large width times height cannot overflow an int.
            const qint64 area = qint64(size.width()) * size.height();
            // Starts from the largest side, which stands when none is big enough. With sides 16 to
            // 128, 20x20 has area 400: 16 gives 256, too small, and 24 gives 576, so 24 is taken.
            // 200x200 exceeds 128's 16384 and falls back to 128.
            int side = sides.back();
            for (int s : sides) {
                if (qint64(s) * s >= area) {
                    side = s;
                    break;
                }
            }
            auto it = made.find(side);
            if (it == made.end()) {
                QIcon one;
                // Added as the normal, off picture; QIcon derives the other modes, such as
                // disabled, from it.
                one.addPixmap(paint(side));
                it = made.emplace(side, one).first;
            }
            return it->second;
        }
    };

    explicit SizedPicturesEngine(std::shared_ptr<Pictures> pictures) : m_pictures(std::move(pictures)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice* device = painter->device();
        // A painter that is not active has no device; the application's ratio then stands in.
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        // The rectangle is in logical units, so the ratio is applied only to choose the side:
        // 16x16 on a ratio 2 screen uses the 32 picture, still painted into the 16x16 rectangle.
        m_pictures->forSize(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pictures->forSize(size).pixmap(size, mode, state);
    }
    // The side is chosen by the device size, before the division: 48x48 at scale 2 uses the 48
    // picture and asks it for 24x24 at ratio 2.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels already.
        return m_pictures->forSize(size).pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pictures->forSize(size).actualSize(size, mode, state);
    }
    // The pictures are the normal, off ones.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Answered from the list of sides alone, so listing the sizes paints nothing.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int side : m_pictures->sides)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }
    bool isNull() override { return m_pictures->sides.isEmpty(); }
    QString key() const override { return QStringLiteral("SizedPicturesEngine"); }
    QIconEngine* clone() const override { return new SizedPicturesEngine(m_pictures); }

private:
    const std::shared_ptr<Pictures> m_pictures;
};

QIcon deferred(std::shared_ptr<IconSource> source)
{
    // QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(source)));
}

} // namespace

namespace AppImages {

QIcon paintedSizes(QList<int> sides, std::function<QPixmap(int side)> paint)
{
    if (sides.isEmpty())
        return QIcon();
    // forSize takes the first side that is large enough and falls back to the last, so the order
    // must be ascending.
    std::sort(sides.begin(), sides.end());
    auto pictures = std::make_shared<SizedPicturesEngine::Pictures>();
    pictures->sides = std::move(sides);
    pictures->paint = std::move(paint);
    return QIcon(new SizedPicturesEngine(std::move(pictures)));
}

QIcon programIcon()
{
    static const QIcon icon = paintedSizes({16, 24, 32, 48, 64, 128}, programPixmap);
    return icon;
}

QIcon standardIcon(QStyle::StandardPixmap which)
{
    // One icon for each standard picture: LoadKeyword and imgDown both name SP_ArrowDown and share
    // one source.
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    auto it = icons.find(which);
    if (it == icons.end())
        it = icons.emplace(which, deferred(std::make_shared<StandardIcon>(which))).first;
    return it->second;
}

QImage splashPicture(const QSize& size, const QString& sProductTitle)
{
    // No clearing is needed here, as the opaque gradient covers every pixel.
    QImage picture(size, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, brandDark);
    fill.setColorAt(1, brandLight);
    p.fillRect(picture.rect(), fill);
    const int h = size.height();
    const int w = size.width();
    p.drawImage(int(w * 0.08), int(h * 0.12), programPicture(int(h * 0.28)));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(int(h * 0.13));
    p.setFont(title);
    p.setPen(Qt::white);
    // The program picture starts at 0.08 of the width and is 0.28 of the height wide, so the title
    // begins 0.05 of the height to its right.
    const QRectF titleBox(w * 0.08 + h * 0.33, h * 0.12, w, h * 0.16);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, sProductTitle);
    QFont edition = title;
    edition.setBold(false);
    edition.setPixelSize(int(h * 0.08));
    p.setFont(edition);
    p.setPen(accent);
    p.drawText(QRectF(titleBox.left(), h * 0.27, w, h * 0.12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pelmar"));

    // The lines share one size, made smaller where the longest would not fit the picture's width.
    const QString lines[] = {QStringLiteral("Bid management for pay-per-click search advertising"),
                             QStringLiteral("Version ") + Globals::displayVersionText(), QStringLiteral("Loading...")};
    // Leaves a margin of 0.08 of the width on both sides.
    const qreal lineWidth = w * 0.84;
    QFont text(QStringLiteral("DejaVu Sans"));
    // A height of 300 starts at 13 pixels; small pictures start at 9.
    int pixelSize = qMax(9, int(h * 0.045));
    for (;;) {
        text.setPixelSize(pixelSize);
        // Measured against the image itself, so the widths match what is drawn on it.
        const QFontMetricsF metrics(text, &picture);
        qreal widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The lower limit of 6 ends the search even when the longest line is still too wide.
        if (widest <= lineWidth || pixelSize <= 6)
            break;
        --pixelSize;
    }
    p.setFont(text);
    p.setPen(QColor(0xe8, 0xee, 0xf6));
    // One top for each entry of lines; the loop's count of 3 must change with both arrays.
    const qreal tops[] = {0.55, 0.66, 0.82};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(w * 0.08, h * tops[i], lineWidth, h * 0.1), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    p.end();
    return picture;
}

void registerImages()
{
    // Project is the first key added below, so finding it means an earlier call has registered the
    // images.
    if (ImageList::contains(QStringLiteral("Project")))
        return;
    const struct
    {
        const char* key;
        QStyle::StandardPixmap pixmap;
    } images[] = {
        {"Project", QStyle::SP_FileDialogNewFolder},
        {"LoadKeyword", QStyle::SP_ArrowDown},
        {"Property", QStyle::SP_FileDialogDetailedView},
        {"Save", QStyle::SP_DialogSaveButton},
        {"Show", QStyle::SP_FileDialogListView},
        {"AutoBid", QStyle::SP_MediaPlay},
        {"UpdateBid", QStyle::SP_BrowserReload},
        {"Stop", QStyle::SP_MediaStop},
        {"Report", QStyle::SP_FileIcon},
        {"Stats", QStyle::SP_DriveNetIcon},
        {"Help", QStyle::SP_DialogHelpButton},
        {"AccountFolder", QStyle::SP_DirClosedIcon},
        {"AccountFolderOpen", QStyle::SP_DirOpenIcon},
        {"ImgUP", QStyle::SP_ArrowUp},
        {"imgDown", QStyle::SP_ArrowDown},
    };
    for (const auto& image : images)
        ImageList::add(QLatin1String(image.key), standardIcon(image.pixmap));
    ImageList::add(QStringLiteral("RootAccount"), programIcon());
}

QPixmap aboutPicture(const QString& sProductTitle)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(18);
    const int textWidth = QFontMetrics(font).horizontalAdvance(sProductTitle);
    // The title gets 4 spare pixels on each side, and the width never falls below 72: a 120 pixel
    // title gives 128, with the 64 pixel icon at x 32.
    const int width = qMax(72, textWidth + 8);
    QPixmap pixmap(width, 64 + 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage((width - 64) / 2, 0, programPicture(64));
    p.setFont(font);
    p.setPen(brandDark);
    // The title's box runs from 66 to 92, 2 pixels clear of the icon above and of the bottom edge
    // at 94.
    p.drawText(QRect(0, 66, width, 26), Qt::AlignCenter, sProductTitle);
    return pixmap;
}

QPixmap bullet()
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brandLight);
    // A 6 pixel dot with a margin of 2 all round.
    p.drawEllipse(QRectF(2, 2, 6, 6));
    return pixmap;
}

} // namespace AppImages

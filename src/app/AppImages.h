#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStyle>

#include <functional>

// The program's pictures: its icon, the splash picture, and the images of the toolbar, the account
// tree and the competitor box's arrow, registered in the image list under their keys.
namespace AppImages {

// The program's icon: one icon for the whole program, of six sides, each picture painted when first
// used.
QIcon programIcon();
// An icon of square pictures of the given sides, as an icon holding all of them behaves, each
// picture painted when first used (once) rather than all at once.
QIcon paintedSizes(QList<int> sides, std::function<QPixmap(int side)> paint);
// A standard picture of the application's style, made from the style when first painted, measured
// or listed: once for every icon of the same picture.
QIcon standardIcon(QStyle::StandardPixmap which);
// The built-in splash picture at the given size, with the product title. It may be made on any
// thread.
QImage splashPicture(const QSize& size, const QString& sProductTitle);
// Registers every key once, each picture made when first shown: the toolbar's (Project, LoadKeyword, Property, Save,
// Show, AutoBid, UpdateBid, Stop, Report, Stats, Help), the tree's (RootAccount, AccountFolder, AccountFolderOpen) and
// the arrows (ImgUP, imgDown).
void registerImages();
// The About box's picture: the icon over the product title.
QPixmap aboutPicture(const QString& sProductTitle);
// The small bullet in front of a link.
QPixmap bullet();

} // namespace AppImages

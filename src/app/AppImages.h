#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures: its icon, the splash picture, and the images of the toolbar, the account
// tree and the competitor box's arrow, registered in the image list under their keys.
namespace AppImages {

QIcon programIcon();
// The built-in splash picture at the given size, with the product title.
QPixmap splashPicture(const QSize& size, const QString& sProductTitle);
// Registers every key once: the toolbar's (Project, LoadKeyword, Property, Save, Show, AutoBid,
// UpdateBid, Stop, Report, Stats, Help), the tree's (RootAccount, AccountFolder,
// AccountFolderOpen) and the arrows (ImgUP, imgDown).
void registerImages();
// The About box's picture: the icon over the product title.
QPixmap aboutPicture(const QString& sProductTitle);
// The small bullet in front of a link.
QPixmap bullet();

} // namespace AppImages

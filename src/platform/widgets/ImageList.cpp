/*
 * Keeps one icon map for the whole process, shared by the static methods. Keys are case-folded on
 * every access, so adding "Open" after "open" replaces the icon.
 */
#include "ImageList.h"

#include <QHash>

namespace {
QHash<QString, QIcon>& images()
{
    static QHash<QString, QIcon> map;
    return map;
}
} // namespace

void ImageList::add(const QString& key, const QIcon& icon)
{
    images().insert(key.toCaseFolded(), icon);
}

QIcon ImageList::icon(const QString& key)
{
    return images().value(key.toCaseFolded());
}

bool ImageList::contains(const QString& key)
{
    return images().contains(key.toCaseFolded());
}

QList<QIcon> ImageList::icons()
{
    return images().values();
}

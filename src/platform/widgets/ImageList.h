#pragma once

#include <QIcon>
#include <QString>

// The image list the tree and list views take their pictures from, by key.
class ImageList
{
public:
    static void add(const QString& key, const QIcon& icon);
    // The picture under a key (matched without regard to case); a null icon when there is none.
    static QIcon icon(const QString& key);
    static bool contains(const QString& key);
    // Every picture of the list.
    static QList<QIcon> icons();
};

/*
 * A style that tallies standardIcon requests while still returning the base style's icons.
 */
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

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

    // Mutable because standardIcon is const; a picture not yet asked for has no entry.
    mutable QHash<int, int> asked;
};

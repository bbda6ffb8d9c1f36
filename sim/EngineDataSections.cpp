/*
 * Parses the engine data file into sections and takes its URL templates apart into a path and an
 * open item's name.
 */
#include "EngineDataSections.h"

#include "AnsiCodePage.h"

#include <QFile>

namespace EngineDataSections {

Sections read(const QString& dataFile)
{
    Sections sections;
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString section;
    for (const QString& raw : AnsiCodePage::decodeFile(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header continues the earlier section, and a repeated key overwrites its
            // value.
            section = line.mid(1, line.size() - 2);
        } else if (!section.isEmpty() && !line.startsWith(QLatin1Char(';'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Splitting at the first "=" keeps "search?q=" whole as a value; a line starting with
            // "=" is dropped.
            if (equals > 0)
                sections[section][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
        }
    }
    return sections;
}

QString pathOf(const QString& url)
{
    // The url must contain the placeholder, as the position found is used unchecked.
    QString rest = url.mid(url.indexOf(placeholder) + placeholder.size());
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    return query >= 0 ? rest.left(query) : rest;
}

QString openItem(const QString& text)
{
    const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
    if (equals < 0)
        return QString();
    // In "a=1&q=" the "&" at 3 and "=" at 5 give "q". Without a separator start is -1, so the name
    // begins at 0.
    const qsizetype start =
        qMax(text.lastIndexOf(QLatin1Char('?'), equals), text.lastIndexOf(QLatin1Char('&'), equals));
    return text.mid(start + 1, equals - start - 1);
}

} // namespace EngineDataSections

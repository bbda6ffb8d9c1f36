#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The texts of a line of a text report's table read at the places where the headings stand in the
// heading line (each heading after the one before): the i-th text is what the line holds from the
// i-th heading's place to the next one's, trimmed, the last one to the line's end. A text that runs
// into the next column's place, or one that does not start at its heading's place right after a
// blank, shows as "?" + the line from that place on, so a misplaced column never reads as a right one.
inline QStringList textsUnderHeadings(const QString& headingLine, const QStringList& headings, const QString& line)
{
    QList<qsizetype> places;
    qsizetype from = 0;
    for (const QString& heading : headings) {
        const qsizetype at = headingLine.indexOf(heading, from);
        places << at;
        from = at + heading.size();
    }
    QStringList texts;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const qsizetype at = places[i];
        const qsizetype end = i + 1 < places.size() ? places[i + 1] : line.size();
        const QString text = line.mid(at, end - at).trimmed();
        const bool startsAfterBlank = i == 0 || (at > 0 && at <= line.size() && line.at(at - 1) == u' ');
        const bool startsAtPlace = text.isEmpty() || line.at(at) != u' ';
        const bool endsBeforeNext = i + 1 == places.size() || end > line.size() || line.at(end - 1) == u' ';
        texts << (startsAfterBlank && startsAtPlace && endsBeforeNext ? text : u'?' + line.mid(at));
    }
    return texts;
}

// The texts under the headings of a keyword's line in a text report's body: its heading line is the
// one that begins with the first heading and a blank, the keyword's the one that begins with the
// keyword and a blank.
inline QStringList keywordLineTexts(const QString& body, const QStringList& headings, const QString& keyword)
{
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    const auto line = [&](const QString& start) {
        return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start) + QLatin1Char(' ')))
            .value(0);
    };
    return textsUnderHeadings(line(headings.value(0)), headings, line(keyword));
}

#include "GoogleAdGroup.h"

#include "EscapedText.h"
#include "modCommon.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString newSeparator = QStringLiteral("#|#");
const QChar oldSeparator = QLatin1Char('-');

bool isFlagText(const QString& text)
{
    return text.isEmpty() || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// The five fields of an older row split at every "-" where a name or URL held "-" of its own: the
// id is the first part and the flag the last; the cost per click is the first part (after the name's
// first) that is a plain number or empty and is followed by the URL: one empty part, or parts that
// begin with "http". Without such a part, the parts as they are.
QStringList oldRowFields(const QStringList& parts)
{
    const qsizetype n = parts.size();
    if (n <= 5 || !isFlagText(parts.back()))
        return parts;
    static const QRegularExpression number(QStringLiteral("^[0-9]*[.,]?[0-9]*$"));
    for (qsizetype k = 2; k <= n - 3; ++k) {
        if (!number.match(parts[k]).hasMatch())
            continue;
        const QString url = parts.mid(k + 1, n - 2 - k).join(oldSeparator);
        if (!url.isEmpty() && !url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            continue;
        return {parts[0], parts.mid(1, k - 1).join(oldSeparator), parts[k], url, parts.back()};
    }
    return parts;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

std::optional<GoogleAdGroup> GoogleAdGroup::fromLine(const QString& sLine)
{
    QStringList parts;
    if (sLine.contains(newSeparator)) {
        parts = sLine.split(newSeparator);
        for (QString& part : parts)
            part = EscapedText::fieldOfLine(part);
    } else if (sLine.contains(oldSeparator))
        parts = oldRowFields(sLine.split(oldSeparator));
    else
        return std::nullopt;

    GoogleAdGroup group;
    if (parts.size() >= 2) {
        group.sId = parts[0];
        group.sName = parts[1];
    }
    if (parts.size() >= 4) {
        group.sDefaultBid = parts[2];
        group.sDefaultURL = parts[3];
    }
    if (parts.size() >= 5)
        group.bChanged = modCommon::truthValue(parts[4]).value_or(false);
    if (parts.size() >= 6)
        group.bHeld = modCommon::truthValue(parts[5]).value_or(false);
    return group;
}

QString GoogleAdGroup::toLine() const
{
    QStringList fields{sId, sName, sDefaultBid, sDefaultURL, flagText(bChanged)};
    // A hold goes in a sixth field, only while it holds: a file without one reads as before.
    if (bHeld)
        fields << flagText(true);
    // A name or URL holding the separator is escaped in its field, and reads back as it was.
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i] = EscapedText::fieldInLine(fields[i], i + 1 == fields.size());
    return fields.join(newSeparator);
}

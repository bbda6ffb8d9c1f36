/*
 * Wraps IniFile for the rest of the program: values are read through one shared helper that trims
 * them, and failures go to the error log instead of being thrown or returned as messages. Readers
 * hand back whatever was obtained, possibly empty, while writing and deleting answer with the text
 * "1" or "0". Two small helpers cut text at a NUL and give the Windows folder with a closing
 * slash.
 */
#include "modCommon.h"

#include "Folders.h"
#include "IniFile.h"

#include <algorithm>

namespace {
constexpr qsizetype maxValueLength = 559;
}

namespace modCommon {

namespace {

// A value cut at nMax characters (none when below 0), at its first NUL and before its trailing blanks.
QString readValue(const IniFile::Snapshot& file, const QString& sSection, const QString& sKey, qsizetype nMax)
{
    // An error is only logged; the lookup still runs on the snapshot.
    if (!file.error().isEmpty())
        WriteErrorLog(QStringLiteral("modCommon_ReadINI error: ") + file.error());
    const std::optional<QString> value = file.read(sSection, sKey);
    if (!value || value->isEmpty())
        return QString();
    // The length cut comes first and the blanks go last, so blanks that either cut leaves at the
    // end are dropped too: with nMax 4, "abc def" gives "abc".
    QString text = TrimNull(nMax < 0 ? *value : value->left(nMax));
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QString ReadINI(const QString& sFileName, const QString& sSection, const QString& sKey)
{
    return ReadINI(IniFile::Snapshot(sFileName), sSection, sKey);
}

QString ReadINI(const IniFile::Snapshot& file, const QString& sSection, const QString& sKey)
{
    return readValue(file, sSection, sKey, maxValueLength);
}

QString ReadINIWhole(const QString& sFileName, const QString& sSection, const QString& sKey)
{
    return ReadINIWhole(IniFile::Snapshot(sFileName), sSection, sKey);
}

QString ReadINIWhole(const IniFile::Snapshot& file, const QString& sSection, const QString& sKey)
{
    return readValue(file, sSection, sKey, -1);
}

QString WriteINI(const QString& sFileName, const QString& sSection, const QString& sKey, const QString& sValue)
{
    QString error;
    if (IniFile::write(sFileName, sSection, sKey, sValue, &error))
        return QStringLiteral("1");
    // The entry names the section, key and file; sValue is not added to it.
    WriteErrorLog(QStringLiteral("modCommon_WriteINI error: ") + error + QStringLiteral(" [") + sSection +
                  QStringLiteral("] ") + sKey + QStringLiteral(" in ") + sFileName);
    return QStringLiteral("0");
}

QStringList ReadINISections(const QString& sFileName)
{
    QString error;
    const QStringList names = IniFile::sectionNames(sFileName, &error);
    if (!error.isEmpty())
        WriteErrorLog(QStringLiteral("modCommon_ReadINI error: ") + error);
    return names;
}

QList<int> ReadININumberedKeys(const QString& sFileName, const QString& sSection)
{
    QString error;
    const QStringList keys = IniFile::keyNames(sFileName, sSection, &error);
    if (!error.isEmpty())
        WriteErrorLog(QStringLiteral("modCommon_ReadINI error: ") + error);
    QList<int> numbers;
    for (const QString& key : keys) {
        bool ok = false;
        const int n = key.toInt(&ok);
        // The number must turn back into the same key text, so callers can rebuild the key from
        // it: "7" is kept, while "07" and "+7" parse as 7 but are skipped, as is "0".
        if (ok && n >= 1 && QString::number(n) == key)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString DeleteINIKey(const QString& sFileName, const QString& sSection, const QString& sKey)
{
    QString error;
    if (IniFile::removeKey(sFileName, sSection, sKey, &error))
        return QStringLiteral("1");
    WriteErrorLog(QStringLiteral("modCommon_WriteINI error: ") + error + QStringLiteral(" [") + sSection +
                  QStringLiteral("] ") + sKey + QStringLiteral(" in ") + sFileName);
    return QStringLiteral("0");
}

QString TrimNull(const QString& sText)
{
    const qsizetype nul = sText.indexOf(QChar(0));
    return nul < 0 ? sText : sText.left(nul);
}

QString GetWindowsDir()
{
    QString dir = TrimNull(Folders::windowsDir());
    if (dir.isEmpty())
        return QString();
    // Blanks go before the slash test, as one behind a slash would hide it: "C:/Windows/ " would
    // otherwise end in "/ /".
    while (dir.endsWith(QLatin1Char(' ')))
        dir.chop(1);
    if (!dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    return dir;
}

} // namespace modCommon

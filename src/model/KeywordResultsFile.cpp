#include "KeywordResultsFile.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "EngineName.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "modCommon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace KeywordResultsFile {

namespace {

const QString ending = QStringLiteral(".dat");

// The longest name of a results file: the file systems hold names of 255 bytes (the usual Linux
// ones) or 255 UTF-16 code units (Windows), and a file is written through a temporary one whose
// name is 4 longer (AtomicFile::writeCache).
constexpr qsizetype maxNameLength = 251;

bool nameFits(const QString& sName)
{
    return sName.size() <= maxNameLength && sName.toUtf8().size() <= maxNameLength;
}

// The file in the engine's folder under a folder of the program folder; "" when the engine name
// or the file name cannot name a file.
QString programFile(const QString& sFolder, const QString& sEngine, const QString& sFileName)
{
    if (!EngineName::isSafe(sEngine) || !modCommon::windowsNameProblem(sFileName).isEmpty())
        return QString();
    return Folders::programPath(sFolder + QLatin1Char('/') + sEngine + QLatin1Char('/') + sFileName);
}

// Whether Windows takes the file name for a device ("con.dat", "Lpt1.x.dat", "nul .dat").
bool isDeviceName(const QString& sFileName)
{
    QStringView base = QStringView(sFileName).left(sFileName.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (base.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ||
            base.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)) &&
           base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

} // namespace

QString digest(const QString& sKeyword)
{
    const QByteArray hash = QCryptographicHash::hash(sKeyword.toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(hash.toHex().left(16));
}

QString fileName(const QString& sKeyword)
{
    if (sKeyword.isEmpty())
        return QString();
    const QString cleaned = modCommon::RemoveInvalidFileChars(sKeyword);
    const bool device = isDeviceName(cleaned + ending);
    if (cleaned == sKeyword && nameFits(cleaned + ending) && !device)
        return cleaned + ending;
    const QString tail = QLatin1Char('~') + digest(sKeyword) + ending;
    // Windows takes a name for the device by what comes before its first dot ("con.x~...dat" is
    // "con"): the digest follows the device's name at once.
    QString head = device ? cleaned.left(cleaned.indexOf(QLatin1Char('.'))) : cleaned;
    while (!head.isEmpty() && !nameFits(head + tail)) {
        head.chop(1);
        if (!head.isEmpty() && head.back().isHighSurrogate())
            head.chop(1);
    }
    return head + tail;
}

QString path(const QString& sEngine, const QString& sKeyword)
{
    const QString name = fileName(sKeyword);
    return name.isEmpty() ? QString() : programFile(QStringLiteral("Results"), sEngine, name);
}

QString keywordFilePath(const QString& sFolder, const QString& sEngine, const QString& sKeyword, const QString& sEnding)
{
    const QString name = modCommon::RemoveInvalidFileChars(sKeyword);
    return name.isEmpty() ? QString() : programFile(sFolder, sEngine, name + sEnding);
}

namespace {

// The listings of the file after nSkip lines that are not empty; an empty line is passed over, or
// ends the reading when bStopAtEmptyLine (*bStopped then says so).
QList<Listing> readLines(const QString& sEngine, const QString& sKeyword, int nSkip, bool bStopAtEmptyLine,
                         bool* bStopped, QString* sError)
{
    QList<Listing> listings;
    if (bStopped)
        *bStopped = false;
    const QString file = path(sEngine, sKeyword);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return listings;
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (sError)
            *sError = in.errorString();
        return listings;
    }
    const QString text = AnsiCodePage::decodeFile(bytes);
    const QStringView all(text);
    qsizetype begin = 0;
    while (begin < all.size()) {
        qsizetype end = begin;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(begin, end - begin);
        begin = end +
                ((end + 1 < all.size() && all[end] == QLatin1Char('\r') && all[end + 1] == QLatin1Char('\n')) ? 2 : 1);
        if (line.isEmpty()) {
            if (!bStopAtEmptyLine)
                continue;
            if (bStopped)
                *bStopped = true;
            break;
        }
        if (nSkip > 0) {
            --nSkip;
            continue;
        }
        const QList<QStringView> fields = line.split(u";#");
        if (fields.size() != 3)
            continue;
        listings.append({fields[0].toString(), fields[1].toString(), fields[2].toString()});
    }
    return listings;
}

} // namespace

QList<Listing> read(const QString& sEngine, const QString& sKeyword, QString* sError)
{
    return readAfter(sEngine, sKeyword, 0, sError);
}

QList<Listing> readAfter(const QString& sEngine, const QString& sKeyword, int nSkip, QString* sError)
{
    return readLines(sEngine, sKeyword, nSkip, false, nullptr, sError);
}

QList<Listing> readToEmptyLine(const QString& sEngine, const QString& sKeyword, bool* bStoppedAtEmptyLine,
                               QString* sError)
{
    return readLines(sEngine, sKeyword, 0, true, bStoppedAtEmptyLine, sError);
}

Writer::Writer(const QString& sEngine, const QString& sKeyword) : m_path(path(sEngine, sKeyword)) {}

Writer::~Writer()
{
    if (!m_closed)
        close();
}

namespace {

// A value as one field of a line: CR and LF become blanks and a "#" that would follow a ";" is
// dropped, so that the line always splits into its three fields.
void appendField(QString& line, const QString& sValue)
{
    line.reserve(line.size() + sValue.size());
    for (const QChar c : sValue) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            line += QLatin1Char(' ');
        else if (c != QLatin1Char('#') || !line.endsWith(QLatin1Char(';')))
            line += c;
    }
}

} // namespace

void Writer::add(const QString& sURL, const QString& sTitle, const QString& sBid)
{
    appendField(m_text, sURL);
    m_text += QStringLiteral(";#");
    appendField(m_text, sTitle);
    m_text += QStringLiteral(";#");
    appendField(m_text, sBid);
    m_text += QStringLiteral("\r\n");
}

bool Writer::close()
{
    m_closed = true;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("the engine or the keyword cannot name a results file");
        return false;
    }
    const QByteArray bytes = AnsiCodePage::encodeFile(m_text);
    if (AtomicFile::writeCache(m_path, bytes, &m_error))
        return true;
    // The results folders are made when a file finds them missing: once per run, not for every file.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir())
        return false;
    if (!PrivateFiles::makePath(folder)) {
        m_error = QStringLiteral("the results folder cannot be created");
        return false;
    }
    m_error.clear();
    return AtomicFile::writeCache(m_path, bytes, &m_error);
}

} // namespace KeywordResultsFile

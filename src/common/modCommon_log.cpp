#include "modCommon.h"

#include "AnsiCodePage.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "modDSSock.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

struct LogState
{
    std::unique_ptr<QFile> file;
};

LogState& logState()
{
    static LogState state;
    return state;
}

// The forms a hidden text takes in a request or a reply: as it is, percent-encoded (UTF-8 and
// Windows-1252, a blank as "+" or "%20") and XML-escaped.
QStringList hiddenForms(const QString& sSecret)
{
    if (sSecret.isEmpty())
        return {};
    QStringList forms{sSecret};
    for (const modDSSock::UrlCharset charset : {modDSSock::UrlCharset::Utf8, modDSSock::UrlCharset::Windows1252}) {
        const QString encoded = modDSSock::URLEncodeForm(sSecret, charset);
        forms << encoded << QString(encoded).replace(QLatin1Char('+'), QLatin1String("%20"));
    }
    QString escaped = sSecret;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"));
    forms << escaped;
    return forms;
}

} // namespace

namespace modCommon {

QString masked()
{
    return QStringLiteral("********");
}

QString errorLogPath()
{
    return Folders::programPath(QStringLiteral("Error.log"));
}

void LogFailure(const QString& sLabel, const std::exception& e)
{
    WriteErrorLog(sLabel + QString::fromLocal8Bit(e.what()));
}

void WriteErrorLog(const QString& sText)
{
    LogState& state = logState();
    const QString path = errorLogPath();
    if (state.file && state.file->fileName() != path)
        closeErrorLog(); // the program folder moved (tests)
    if (!state.file) {
        auto file = std::make_unique<QFile>(path);
        const bool created = !file->exists();
        if (!file->open(QIODevice::ReadWrite) || !file->seek(file->size()))
            return; // lost; the next entry tries again
        if (created)
            PrivateFiles::restrictNewFile(*file, path);
        state.file = std::move(file);
    }
    QByteArray bytes = AnsiCodePage::encode(sText);
    bytes.append("\r\n", 2);
    if (state.file->write(bytes) != bytes.size() || !state.file->flush())
        closeErrorLog(); // a broken handle is reopened by the next entry
}

QString logExcerpt(const QString& sText, const QStringList& hidden, qsizetype nMax)
{
    // Only the start of a long text can reach the excerpt: a reply of megabytes is not copied whole.
    // A hidden text cut at the end of that start is dropped with it.
    const qsizetype window = qMax<qsizetype>(4096, 16 * nMax);
    QString text = sText.size() > window ? sText.left(window) : sText;
    if (sText.size() > window) {
        for (const QString& secret : hidden) {
            for (const QString& form : hiddenForms(secret)) {
                for (qsizetype n = qMin(form.size() - 1, text.size()); n > 0; --n) {
                    if (text.endsWith(QStringView(form).left(n), Qt::CaseInsensitive)) {
                        text.chop(n);
                        break;
                    }
                }
            }
        }
    }
    // Every form of every hidden text, the longest first: a shorter one (a login name) may lie
    // inside a longer one (a password), whose rest must not be left in the clear.
    QStringList forms;
    for (const QString& secret : hidden)
        forms << hiddenForms(secret);
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& form : std::as_const(forms))
        text.replace(form, masked(), Qt::CaseInsensitive);
    const qsizetype password = text.indexOf(QLatin1String("password="), 0, Qt::CaseInsensitive);
    if (password >= 0)
        text.truncate(password + 9);
    static const QRegularExpression query(QStringLiteral("\\?[^\\s\"'<>]+"));
    text.remove(query);
    QString line;
    line.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format)
            line += QLatin1Char(' ');
        else
            line += c;
    }
    text = line.simplified();
    if (text.size() > nMax) {
        text.truncate(nMax);
        text += QStringLiteral("...");
    }
    return text;
}

void closeErrorLog()
{
    LogState& state = logState();
    if (state.file) {
        state.file->close();
        state.file.reset();
    }
}

} // namespace modCommon

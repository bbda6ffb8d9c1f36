#include "modCommon.h"

#include "AnsiCodePage.h"
#include "Folders.h"

#include <QFile>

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

} // namespace

namespace modCommon {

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
        if (!file->open(QIODevice::ReadWrite) || !file->seek(file->size()))
            return; // lost; the next entry tries again
        state.file = std::move(file);
    }
    QByteArray bytes = AnsiCodePage::encode(sText);
    bytes.append("\r\n", 2);
    if (state.file->write(bytes) != bytes.size() || !state.file->flush())
        closeErrorLog(); // a broken handle is reopened by the next entry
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

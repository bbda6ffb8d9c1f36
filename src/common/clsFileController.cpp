#include "clsFileController.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "FileDialogService.h"
#include "Folders.h"
#include "ReadFailure.h"
#include "ShellService.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QLatin1String crlf("\r\n");

struct WindowState
{
    clsFileController::WindowFactory factory;
    std::unique_ptr<FileControllerWindow> window;
};

WindowState& windowState()
{
    static WindowState state;
    return state;
}

bool endsItem(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads the item that starts at pos and moves pos past its comma or line break. False at the end.
bool nextListItem(QStringView text, qsizetype& pos, QString& item)
{
    if (pos >= text.size())
        return false;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == QLatin1Char('"')) {
        // A quoted item runs to its closing quote, commas and line breaks included; a doubled
        // quote inside it is one quote of the item.
        item.clear();
        ++pos;
        while (pos < text.size()) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), pos);
            if (close < 0) {
                item += text.mid(pos);
                pos = text.size();
                break;
            }
            item += text.mid(pos, close - pos);
            pos = close + 1;
            if (pos >= text.size() || text[pos] != QLatin1Char('"'))
                break;
            item += QLatin1Char('"');
            ++pos;
        }
        while (pos < text.size() && !endsItem(text[pos]))
            ++pos;
    } else {
        qsizetype end = pos;
        while (end < text.size() && !endsItem(text[end]))
            ++end;
        QStringView field = text.mid(pos, end - pos);
        while (!field.isEmpty() && isBlank(field.back()))
            field.chop(1);
        item = field.toString();
        pos = end;
    }
    if (pos < text.size()) {
        if (text[pos] == QLatin1Char('\r') && pos + 1 < text.size() && text[pos + 1] == QLatin1Char('\n'))
            pos += 2;
        else
            ++pos;
    }
    return true;
}

// An item as one field of a list file: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break or begins or ends with a blank, so that it reads back whole.
QString listLine(const QString& item)
{
    const bool quote =
        std::any_of(item.cbegin(), item.cend(), [](QChar c) { return endsItem(c) || c == QLatin1Char('"'); }) ||
        (!item.isEmpty() && (isBlank(item.front()) || isBlank(item.back())));
    if (!quote)
        return item;
    QString escaped = item;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

FileControllerWindow::~FileControllerWindow() = default;

clsFileController::clsFileController(std::shared_ptr<MessageSink> messages)
    : m_messages(messages ? std::move(messages) : MessageSink::hidden())
{
    loadWindow();
}

clsFileController::~clsFileController()
{
    unloadWindow();
}

void clsFileController::setWindowFactory(WindowFactory factory)
{
    unloadWindow();
    windowState().factory = std::move(factory);
}

FileControllerWindow* clsFileController::window()
{
    return windowState().window.get();
}

void clsFileController::loadWindow()
{
    WindowState& state = windowState();
    if (!state.window && state.factory)
        state.window = state.factory();
    if (state.window)
        state.window->create(this);
}

void clsFileController::unloadWindow()
{
    windowState().window.reset();
}

QString clsFileController::openTextFile(const QString& sFilePath)
{
    if (sFilePath.isEmpty() || !QFileInfo(sFilePath).isFile())
        return QString();
    WaitCursor wait;
    QFile file(sFilePath);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        bytes = file.readAll();
        read = file.error() == QFileDevice::NoError;
    }
    if (!read) {
        const QString message = file.errorString();
        file.close();
        wait.restore();
        m_messages->ask(message, vbExclamation, QStringLiteral("Open File"));
        return QString();
    }
    return AnsiCodePage::decodeFile(bytes);
}

std::optional<QString> clsFileController::readTextFile(const QString& sFilePath, QString* sReason)
{
    if (sFilePath.isEmpty() || !QFileInfo::exists(sFilePath))
        return std::nullopt;
    auto refused = [sReason](const QString& reason) -> std::optional<QString> {
        if (sReason)
            *sReason = reason;
        return std::nullopt;
    };
    if (const std::optional<QString> reason = ReadFailure::beforeOpen(sFilePath))
        return refused(*reason);
    QFile file(sFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    return AnsiCodePage::decodeFile(bytes);
}

bool clsFileController::SaveTextFile(const QString& sFilePath, const QString& sText, bool bPrompt)
{
    if (sFilePath.isEmpty())
        return false;
    if (bPrompt && QFileInfo::exists(sFilePath)) {
        const QString question =
            QStringLiteral("The file ") + sFilePath + QStringLiteral(" already existing, do you want to replace it?");
        if (m_messages->ask(question, vbQuestion | vbYesNo, QStringLiteral("Save File")) == vbNo)
            return false;
    }
    WaitCursor wait;
    // Written a piece at a time: a long text (a report) is not copied whole to add the line break,
    // nor held whole again as bytes. The line break is the same in either encoding.
    AtomicFile::Writer file(sFilePath);
    if (AnsiCodePage::encodeFile(sText, [&file](QByteArrayView piece) { return file.write(piece); }) &&
        file.write("\r\n") && file.commit()) {
        ShellService::noteWrittenFile(sFilePath);
        return true;
    }
    const QString error = file.errorString();
    wait.restore();
    m_messages->ask(error + crlf + sFilePath, vbExclamation, QStringLiteral("Save File"));
    modCommon::WriteErrorLog(QStringLiteral("saveTextFile_Error: ") + error + crlf + sFilePath);
    return false;
}

bool clsFileController::readListItems(const QString& sFilePath, const std::function<int()>& count,
                                      const std::function<void(const QString&)>& add)
{
    QFile file(sFilePath);
    if (!QFileInfo(sFilePath).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const qint64 length = bytes.size();
    const int bomLength = AnsiCodePage::hasUtf8Bom(bytes) ? 3 : 0;
    const QString text = AnsiCodePage::decodeFile(bytes);

    loadWindow();
    if (FileControllerWindow* w = window())
        w->showProgress(QStringLiteral("Please wait for loading file ......"), int(qMin<qint64>(length, INT_MAX)));
    qsizetype pos = 0;
    QString item;
    while (nextListItem(text, pos, item)) {
        if (count() > maxListItems)
            break;
        add(item);
        if (FileControllerWindow* w = window())
            w->setProgress(int(qMin<qint64>(qMin<qint64>(pos + bomLength, length), INT_MAX)));
    }
    unloadWindow();
    return true;
}

bool clsFileController::writeListItems(const QString& sFilePath, const QStringList& items)
{
    loadWindow();
    if (FileControllerWindow* w = window())
        w->showProgress(QStringLiteral("Please wait for saving to file ......"), int(items.size()));
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        text += listLine(items[i]) + crlf;
        if (FileControllerWindow* w = window())
            w->setProgress(int(i));
    }
    QString error;
    const bool written = AtomicFile::write(sFilePath, AnsiCodePage::encodeFile(text), &error);
    unloadWindow();
    if (written) {
        ShellService::noteWrittenFile(sFilePath);
        return true;
    }
    m_messages->ask(error, vbExclamation, QStringLiteral("Save List File"));
    modCommon::WriteErrorLog(QStringLiteral("saveListFile_Error: ") + error + crlf + sFilePath);
    return false;
}

QString clsFileController::GetFileName(int iKind, const QString& sFilter, const QString& sFileName, int& iFilterIndex)
{
    if (iKind != FileDialogService::Open && iKind != FileDialogService::Save) {
        unloadWindow();
        return QString();
    }
    FileDialogService::Request request;
    request.kind = FileDialogService::Kind(iKind);
    request.folder = Folders::programDir();
    request.filters = FileDialogService::parseFilter(sFilter);
    request.filterIndex = iFilterIndex;
    if (iKind == FileDialogService::Save)
        request.fileName = sFileName;
    const FileDialogService::Answer answer = FileDialogService::ask(request, *m_messages);
    unloadWindow();
    if (!answer.accepted)
        return QString();
    if (iKind == FileDialogService::Save)
        iFilterIndex = answer.filterIndex;
    return answer.path;
}

bool clsFileController::exportLines(const QStringList& lines)
{
    int filter = 1;
    const QString path = GetFileName(FileDialogService::Save,
                                     QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*"), QString(), filter);
    if (path.isEmpty())
        return false;
    QString text;
    for (const QString& line : lines)
        text += line + crlf;
    return SaveTextFile(path, text);
}

bool clsFileController::isValidFileName(const QString& sName) const
{
    return !sName.isEmpty() && modCommon::RemoveInvalidFileChars(sName) == sName;
}

/*
 * Turns the caller's loose dialog arguments into one request for the file dialog service and
 * cleans the path that comes back. Arguments are checked before the request is built, so a refused
 * call never reaches the service.
 */
#include "modCommon.h"

#include "FileDialogService.h"
#include "Folders.h"
#include "MessageSink.h"

namespace {

constexpr qsizetype fileNameBufferLength = 260;

} // namespace

namespace modCommon {

QString ShowFileDialog(int iKind, const QString& sFilter, WId hwndOwner, QString& sInitDir, const QString& sFileName,
                       const QString& sDefaultExt, int iFilterIndex, const QString& sTitle, MessageSink& messages)
{
    if (iKind != FileDialogService::Open && iKind != FileDialogService::Save)
        return QString();
    // Runs after the check of the kind, so an unknown kind leaves the caller's folder untouched,
    // while a file name refused below still gets the folder written back.
    if (sInitDir.isEmpty())
        sInitDir = Folders::programDir();
    if (sFileName.size() > fileNameBufferLength)
        return QString();

    FileDialogService::Request request;
    request.kind = FileDialogService::Kind(iKind);
    request.owner = hwndOwner;
    request.folder = sInitDir;
    request.fileName = sFileName;
    request.filters = FileDialogService::parseFilter(sFilter);
    request.filterIndex = iFilterIndex;
    request.defaultSuffix = sDefaultExt;
    if (iKind == FileDialogService::Open) {
        request.title = sTitle.isEmpty() ? QStringLiteral("Open File") : sTitle;
        request.fileMustExist = true;
    } else {
        request.title = sTitle.isEmpty() ? QStringLiteral("Save File") : sTitle;
        request.confirmOverwrite = true;
    }
    const FileDialogService::Answer answer = FileDialogService::ask(request, messages);
    if (!answer.accepted || answer.path.size() > fileNameBufferLength)
        return QString();
    // The NUL cut comes first, so blanks standing just before the NUL are trimmed too.
    return trimBlanks(TrimNull(answer.path));
}

} // namespace modCommon

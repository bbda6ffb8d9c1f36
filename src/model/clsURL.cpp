/*
 * Keeps an account's URLs in a text file, one to a line, and moves them between that file, a
 * URLCollection and a list view. GetURLCollection finds the path and leaves the reading to
 * LoadURLs, which has ConverStrToCol split the text; SaveURL writes text it is given as it stands.
 * Loading and saving meet in UnreadFiles: a load notes there whether the file could be read, and a
 * save asks there before it writes.
 */
#include "clsURL.h"

#include "AccountFolder.h"
#include "KeyedListView.h"
#include "UnreadFiles.h"
#include "clsFileController.h"
#include "modCommon.h"

#include <QFileInfo>

QString clsURL::urlFilePath(const QString& sEngineName, const QString& sAccountName)
{
    return AccountFolder::filePath(sEngineName, sAccountName, QStringLiteral("URLs.dat"));
}

std::optional<URLCollection> clsURL::GetURLCollection(const QString& sEngineName, const QString& sAccountName) const
{
    const QString path = urlFilePath(sEngineName, sAccountName);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("modCommon_GetURLCollection: No account folder for engine \"") +
                                 sEngineName + QStringLiteral("\" and account \"") + sAccountName + QLatin1Char('"'));
        return std::nullopt;
    }
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return LoadURLs(path);
}

std::optional<URLCollection> clsURL::LoadURLs(const QString& sPath) const
{
    QString reason;
    const std::optional<QString> text = clsFileController::readTextFile(sPath, &reason);
    if (!reason.isEmpty()) {
        UnreadFiles::noteFailed(QStringLiteral("clsURL_LoadURLs: "), sPath, reason);
        return std::nullopt;
    }
    UnreadFiles::noteRead(sPath);
    // An empty file gives no collection, as a missing one does, while a file holding only line
    // breaks gives a collection without items.
    if (!text || text->isEmpty())
        return std::nullopt;
    return ConverStrToCol(*text, QStringLiteral("\r\n"));
}

void clsURL::AddURLList(const std::optional<URLCollection>& colURLs, KeyedListView* oListView) const
{
    if (!colURLs || !oListView)
        return;
    for (const QString& url : colURLs->items())
        oListView->addItem(QStringLiteral("Key") + url, url);
}

URLCollection clsURL::ConverStrToCol(const QString& sBeSolved, const QString& sSeparator) const
{
    URLCollection col;
    if (sBeSolved.isEmpty())
        return col;
    // Splitting by an empty separator would cut the text between its characters, so the whole text
    // is then taken as one URL.
    const QStringList parts = sSeparator.isEmpty() ? QStringList{sBeSolved} : sBeSolved.split(sSeparator);
    for (const QString& part : parts) {
        const QString url = modCommon::trimBlanks(part);
        // Skips the empty parts that doubled or trailing separators leave: "a\r\n\r\nb\r\n" splits
        // into four parts and adds a and b, each under itself as key.
        if (!url.isEmpty())
            col.Add(url, url);
    }
    return col;
}

bool clsURL::SaveURL(const QString& sEngineName, const QString& sAccountID, const QString& sURL,
                     const std::shared_ptr<MessageSink>& messages) const
{
    const QString path = urlFilePath(sEngineName, sAccountID);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsURL_SaveURL: No account folder for engine \"") + sEngineName +
                                 QStringLiteral("\" and account \"") + sAccountID + QLatin1Char('"'));
        return false;
    }
    // Asked before the folder is created and the file written, so a refusal ends the save ahead of
    // both.
    if (!UnreadFiles::maySave(QStringLiteral("clsURL_SaveURL: "), path))
        return false;
    AccountFolder::create(sEngineName, sAccountID);
    return clsFileController(messages).SaveTextFile(path, sURL);
}

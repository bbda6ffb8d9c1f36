#pragma once

#include "KeyedCollection.h"

#include <QString>

// The common module: error log, INI access, the Windows folder, shell and collection utilities.
// Every routine traps its own failures and returns its neutral value.
namespace modCommon {

// --- Error log (Error.log in the program folder) ---

// Appends the text followed by CR LF to Error.log, as Windows-1252 bytes ("?" for what the code
// page cannot hold). The file is opened at the first entry and kept open; when it cannot be
// opened, the entry is lost and the next entry tries again. Never fails its caller.
void WriteErrorLog(const QString& sText);

// Closes the error log (shut-down, or before the log file is deleted or moved).
void closeErrorLog();

// The error log's path.
QString errorLogPath();

// --- INI access ---

// The value of a key, at most 559 characters, cut at its first NUL and without trailing blanks;
// "" when the file, the section or the key is missing.
QString ReadINI(const QString& sFileName, const QString& sSection, const QString& sKey);

// Writes one value: "1" when it was written, "0" when not.
QString WriteINI(const QString& sFileName, const QString& sSection, const QString& sKey, const QString& sValue);

// The text before its first NUL character.
QString TrimNull(const QString& sText);

// The Windows folder with one trailing separator, or "" when there is none.
QString GetWindowsDir();

// --- Shell, engines, collections, Google selectors ---

// Opens a document or web address with the user's default program (only what the shell service
// allows). Returns 42 when it was opened, 0 when not.
int ExecuteFile(const QString& sFile, int lShowCmd);

// Whether the user left an engine switched on (registry key Engine; a missing value is "1").
// A stored value that is neither a number nor "True"/"False" sets *ok to false and gives False.
bool IsEngineEnabled(const QString& sEngineName, bool* ok = nullptr);

// Every engine accepts bid updates.
bool CanUpdateBids(const QString& sEngineName);

// Adds every item of the source to the end of the target, without keys; returns the target.
template <typename T>
KeyedCollection<T>& AppendCollection(KeyedCollection<T>& colTarget, const KeyedCollection<T>* colSource)
{
    if (!colSource)
        return colTarget;
    for (int i = 1; i <= colSource->Count(); ++i)
        colTarget.Add(colSource->at(i));
    return colTarget;
}

// True when the collection holds an item under the key (any letter case).
template <typename T>
bool ExistsInCollection(const KeyedCollection<T>* col, const QString& sKey)
{
    if (!col || col->isEmpty())
        return false;
    return col->Exists(sKey);
}

// Splits "campaign -- group" into its two names (trimmed); both "" when there is no " -- ".
void GetSeparateCampGrp(const QString& sSelector, QString& sCampaign, QString& sGroup);

// True when the selector's campaign and group (any letter case) match the keyword's campaign
// (WebsiteID) and ad group (ListingId); the selector " ALL" takes every keyword.
bool IsKeywordBelongCampaignAndGroup(const QString& sWebsiteID, const QString& sListingId, const QString& sSelector);

template <typename Keyword>
bool IsKeywordBelongCampaignAndGroup(const Keyword& oKeyword, const QString& sSelector)
{
    return IsKeywordBelongCampaignAndGroup(oKeyword.WebsiteID(), oKeyword.ListingId(), sSelector);
}

// Waits the given seconds on the program's clock while window events are delivered.
void Pause(int lSeconds);

} // namespace modCommon

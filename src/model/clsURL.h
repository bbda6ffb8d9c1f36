#pragma once

#include "KeyedCollection.h"

#include <QString>

#include <memory>
#include <optional>

class KeyedListView;
class MessageSink;

// A list of URLs, each keyed by its own text (so no two differ only in letter case).
using URLCollection = KeyedCollection<QString>;

// The competitor URL lists: an account's URLs.dat (Accounts/<engine>/<account>/URLs.dat in the
// program folder) and list files of the same form, one URL per line with CR LF. "Nothing" (no
// file, or an empty one) and an empty list (a file of empty lines) are told apart.
class clsURL
{
public:
    // The account's URL list; nothing when it has no URLs.dat, the file is empty, or the names
    // cannot name a folder (logged).
    std::optional<URLCollection> GetURLCollection(const QString& sEngineName, const QString& sAccountName) const;

    // The URLs of a list file; nothing when the file is missing or empty, and when it exists but
    // cannot be read: it is then noted unread (logged, UnreadFiles) and SaveURL leaves it alone
    // until a read of it succeeds. Nothing is shown to the user here.
    std::optional<URLCollection> LoadURLs(const QString& sPath) const;

    // Appends the URLs to the list view, each under the key "Key" followed by the URL; a URL whose
    // key the list view already holds is skipped. Nothing happens for nothing.
    void AddURLList(const std::optional<URLCollection>& colURLs, KeyedListView* oListView) const;

    // The trimmed, non-empty parts of the text between separators (exact case), each once.
    URLCollection ConverStrToCol(const QString& sBeSolved, const QString& sSeparator) const;

    // Writes sURL as the whole of the account's URLs.dat (followed by CR LF), creating the account's
    // folder. False when it was not written: the file could not be written (reported by the file
    // controller to the caller's message sink), its last read failed (logged), or the names cannot
    // name a folder.
    bool SaveURL(const QString& sEngineName, const QString& sAccountID, const QString& sURL,
                 const std::shared_ptr<MessageSink>& messages) const;

    // The path of an account's URLs.dat; "" when a name cannot name a folder (AccountFolder).
    static QString urlFilePath(const QString& sEngineName, const QString& sAccountName);
};

#pragma once

#include <QString>

#include <optional>

// One Google ad group of a campaign (its key among the campaign's ad groups is its name).
//
// In Campaigns.dat an ad group is one line: its id, name, default cost per click, default URL and
// changed flag ("True" or "False") joined by "#|#", and a sixth field "True" only while the ad group
// is held back; older files join the first five by "-" (fromLine reads them; toLine writes "#|#").
// A field that holds the separator is escaped in the line (EscapedText::fieldInLine).
struct GoogleAdGroup
{
    // The ad-group name, as the engine's campaign page shows it (numbered "(n)" where a campaign
    // holds it more than once).
    QString sName;
    // The engine's ad-group id.
    QString sId;
    // The ad group's default maximum cost per click, as number text; its default destination URL.
    QString sDefaultBid;
    QString sDefaultURL;
    // The ad group was changed in the program (keywords added, removed or given another URL) and
    // the change is not yet on the engine: the next update posts it.
    bool bChanged = false;
    // Held back from the updates: its last read did not show all its keyword pages, or no answer
    // came back to its last post so that what the engine took is not known. A post would replace
    // the engine's list with a part of it; a read that shows the ad group whole lets it go.
    bool bHeld = false;

    // The ad group of a line of the file; nothing for a line with neither "#|#" nor "-". A line of
    // two parts gives the id and the name; of four, the default bid and URL too; a fifth part is the
    // changed flag (empty: not changed), a sixth the hold.
    static std::optional<GoogleAdGroup> fromLine(const QString& sLine);
    // The line of the ad group in the file.
    QString toLine() const;
};

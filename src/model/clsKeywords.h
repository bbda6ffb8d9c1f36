#pragma once

#include "KeyedCollection.h"
#include "KeywordFileMark.h"
#include "RunContext.h"
#include "SteppedWork.h"
#include "clsKeyword.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The keywords of an account in order, each keyed by its text without regard to letter case. The
// items are shared: a keyword taken from the collection and changed is changed in the collection.
using KeywordCollection = KeyedCollection<std::shared_ptr<clsKeyword>>;

// How a keyword file is saved: always written anew, or left untouched when it already holds every
// byte the save would write (an account window that is left). Such a save knows it without reading
// the file when nothing changed since the file was read exactly or written (see KeywordFileMark);
// otherwise it compares the bytes, from the line of the first keyword changed since.
enum class KeywordFileWrite { Always, WhenChanged };

// The keyword collection of one account on one engine, with its two files in the account folder
// (AccountFolder): KeywordsSetting.dat, what the user decided for each keyword (limits, strategy,
// schedule, URL, the bid to post), with its backup KeywordsSetting.bak, and Keywords.dat, what the
// engine and the market lookup last reported. One keyword per line, fields joined by "#|#" (files
// of an earlier version: ";"; a field holding "#|#" escaped, EscapedText), lines ending in CR LF; Windows-1252, or
// UTF-8 behind a byte-order mark when a keyword needs it.
//
// An account window loads an account with LoadKeywordsetting and FillKeywordsLookupValue(true),
// merges a connector's download with FillKeywordsLookupValue(false), and saves with
// SaveKeywordsSetting and SaveKeywords. The market lookup writes its results through UpdateObject.
// While the files are read or written the hourglass shows and the status panel "Description" of the
// collection's context says what happens; its message boxes go to the context's message sink.
class clsKeywords
{
public:
    // Where the collection's status texts and message boxes go: the owner's context (an account
    // window's, or a hidden run's). Until the owner gives its own, nobody is asked and the texts go
    // nowhere.
    const RunContext& context() const { return m_context; }
    void setContext(const RunContext& context) { m_context = context; }

    // The account's engine name: names the engine folder of the files and selects the engine rules.
    // Setting it also reads the engine's minimum bid (key MinBid of its section of the engine data
    // file; 0 when there is none).
    const QString& Engine() const { return m_Engine; }
    void setEngine(const QString& value);
    const QString& AccountName() const { return m_AccountName; }
    void setAccountName(const QString& value) { m_AccountName = value; }

    // The engine's minimum bid read when the engine was set.
    float engineMinBid() const { return m_engineMinBid; }

    // The key a keyword is held under: its text, matched in any letter case. On a Google engine,
    // where one text can stand in several ad groups, each its own keyword, the key is googleKey of
    // its campaign (WebsiteID), ad group (ListingId) and text; a Google keyword placed in no ad
    // group yet (one read from a file of an earlier version) is held under its text alone until
    // the account's read places it. On FindWhat, where one text can stand on several web sites,
    // each its own listing with its own bid, the key is googleKey of its web site (WebsiteID), no
    // group, and its text; a listing whose web site is not known yet is held under its text alone
    // until Keywords.dat or the account's download places it.
    static QString keyOf(const QString& sEngine, const clsKeyword& k);
    // The same key in its parts, as the collection holds it: the place (placeHead) as its head, the
    // keyword's own text as its tail (shared with the keyword, so a key costs no text of its own).
    static KeywordCollection::Key keyPartsOf(const QString& sEngine, const clsKeyword& k);
    // The head of the keys of a place's keywords: what googleKey puts before the text; "" for no
    // place (both names empty).
    static QString placeHead(const QString& sCampaign, const QString& sGroup);
    // Whether the engine holds keywords under more than their text (keyOf).
    static bool placesKeywords(const QString& sEngine);
    // The place of a keyword in its key: its campaign and ad group on Google, its web site and no
    // group on FindWhat; both empty on other engines.
    static std::pair<QString, QString> placeOf(const QString& sEngine, const clsKeyword& k);
    static QString googleKey(const QString& sCampaign, const QString& sGroup, const QString& sText);
    // The keyword text a Google or FindWhat key names (a key of another engine is a text, which may
    // hold any character: it is never read this way); whether a key names a keyword's place as
    // well. Campaign and ad-group names are escaped in a key, so a key names one place and one text;
    // the key of a text held under itself alone that holds the keys' mark begins with two marks, so
    // it names no place and the whole text.
    static QString textOfKey(const QString& sKey);
    // The text of the keyword held under a key; for a key no keyword is held under, the text it
    // names on an engine that places keywords (placesKeywords), else the key itself.
    QString textOf(const QString& sKey) const;
    static bool isPlacedKey(const QString& sKey);
    QString keyOf(const clsKeyword& k) const { return keyOf(m_Engine, k); }
    KeywordCollection::Key keyPartsOf(const clsKeyword& k) const { return keyPartsOf(m_Engine, k); }
    // The Google keyword of a text held under its text alone (placed in no ad group), given the
    // campaign and ad group (their texts shared) and held under their key from then on; nullptr
    // when no keyword of the text is held so, or another keyword holds that key.
    static std::shared_ptr<clsKeyword>* place(KeywordCollection& keywords, const QString& sText,
                                              const SharedText& sCampaign, const SharedText& sGroup);
    // The Google keyword of a text held under its text alone; nullptr when there is none.
    static std::shared_ptr<clsKeyword>* unplaced(KeywordCollection& keywords, const QString& sText);

    KeywordCollection& Keywords() { return m_Keywords; }
    const KeywordCollection& Keywords() const { return m_Keywords; }
    void setKeywords(const KeywordCollection& value) { m_Keywords = value; }

    qint32 Count() const { return m_Keywords.Count(); }

    // The text of the keyword at a position (from 1); "" when there is no such position.
    QString GetKeyword(int Index) const;

    void RemoveAll() { m_Keywords.clear(); }
    // False when there is no such keyword or position.
    bool Remove(const QString& sKey) { return m_Keywords.Remove(sKey); }
    bool Remove(int Index) { return m_Keywords.Remove(Index); }

    // Adds a new keyword with the text sText under the key sKey, at the end when Index is -1, else
    // before the position Index. Nothing is added when the key is taken or empty or the position
    // does not exist.
    void Add(const QString& sKey, const QString& sText, int Index = -1);

    // Adds the keyword under its key (keyOf: its text, or on Google its ad group's key), at the end
    // when Index is -1, else before the position Index. A keyword whose key is already there (any
    // case) or whose text is empty is not added.
    void AddKeyword(const std::shared_ptr<clsKeyword>& oKeyword, int Index = -1);

    // Writes KeywordsSetting.dat from the keywords, filling their empty fields first (in the records
    // themselves): MaxBid and MinBid with the two numbers, URL with sDefaultURL, AutoBid with "True",
    // NewBid with the current bid. An empty collection writes nothing. sCallFrom is not used. False
    // when the file could not be written (logged); true when it was, or when there was nothing to write.
    bool SaveKeywordsSetting(float nMaxBid, float nMixBid, const QString& sDefaultURL, const QString& sCallFrom,
                             KeywordFileWrite when = KeywordFileWrite::Always);

    // The same save as parts of a command (SteppedWork), for a window that serves its events
    // meanwhile: the lines are made a slice at a time, a large file is forced to disk on a thread of
    // its own while the window goes on, then renamed over the old one; done(result) follows the last
    // part with what SaveKeywordsSetting returns. The file's bytes, the fields filled, the status
    // texts and the log lines are SaveKeywordsSetting's. The collection and its keywords must stay
    // while the parts run (their owner finishes them first: SteppedWork::finishNow). The file is
    // known to hold the keywords as they were before its first line (KeywordFileMark): one changed
    // meanwhile is compared at the next save that may leave the file alone. With WhenChanged, a file
    // that already holds what the save would write is left as it is, as SaveKeywordsSetting leaves it.
    QList<SteppedWork::Part> saveKeywordsSettingParts(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                                      KeywordFileWrite when, std::function<void(bool)> done);

    // Writes Keywords.dat from the keywords (an empty collection empties it). Nothing is written when
    // the engine or the account name is empty. False when nothing was written or the write failed
    // (logged).
    //
    // Neither file is saved over while the other could not be read: a KeywordsSetting.dat that could
    // not be read, or held not one keyword it understood, when these keywords were loaded leaves them
    // without the keywords Keywords.dat holds values of, and the reverse; so is a file whose pair
    // this or another reader last failed to read (UnreadFiles). Both saves then write nothing and
    // answer false (logged), until a load reads both files.
    bool SaveKeywords(KeywordFileWrite when = KeywordFileWrite::Always);

    // The same save as parts of a command, as saveKeywordsSettingParts is to SaveKeywordsSetting:
    // the file's bytes, the mark and the log lines are SaveKeywords's, done(result) follows the last
    // part with what SaveKeywords returns.
    QList<SteppedWork::Part> saveKeywordsParts(KeywordFileWrite when, std::function<void(bool)> done);

    // SaveKeywords and then SaveKeywordsSetting, each only when asked for: the same files, fields
    // filled, status texts, log lines in the same order and results. Keywords.dat is forced to disk
    // and put in place on a thread of its own while the lines of KeywordsSetting.dat are made, so
    // that waiting for the disk overlaps that work, and so do the two files' forces.
    struct SavedFiles
    {
        bool values = false;
        bool settings = false;
    };
    SavedFiles saveKeywordFiles(bool values, bool settings, float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                KeywordFileWrite when);

    // Reads KeywordsSetting.dat into new keywords added to the collection; the three account
    // defaults stand in for missing limits and URLs. A line that cannot give a keyword (a keyword
    // already held, fewer than ten fields) is logged and skipped; a line whose field 11 or 12 is no
    // whole number that fits gives its keyword with that field's default and is logged; the rest of
    // the file is read. A file without any CR LF is read with LF as its line end (logged).
    void LoadKeywordsetting(float nMaxBid, float nMinBid, const QString& sDefaultURL);
    // Reads KeywordsSetting.bak as LoadKeywordsetting reads KeywordsSetting.dat, into a collection
    // kept for reading it (its own files are never saved from it). Without a backup the context is
    // told "Keyword setting back up file is missing. You need to reset your keyword settings
    // again."; a backup that cannot be read, "Error occur while Restore keyword settings" (logged):
    // False then.
    bool LoadKeywordsettingBackup(float nMaxBid, float nMinBid, const QString& sDefaultURL);

    // Merges the rows of Keywords.dat into the keywords held. With bOverWrite (the account was just
    // loaded) the stored current bid, position, ids and Google figures are taken too; without (a
    // connector's download is fresher) only the stored market bids, NextBid and Status. Rows of
    // keywords not held are skipped; a row that has 9 or 10 fields, or 14 with bOverWrite, is
    // logged and skipped. A file without any CR LF is read with LF as its line end (logged).
    void FillKeywordsLookupValue(bool bOverWrite);

    // The same merge in steps, for a window that serves its events meanwhile: next(n) merges up to
    // n more lines and answers false once the file is read and the merge has ended as
    // FillKeywordsLookupValue ends it (the status text, the mark, the log lines are the same). The
    // keywords held must stay while it works.
    class LookupValuesMerge
    {
    public:
        ~LookupValuesMerge();
        bool next(int nLines);

    private:
        friend class clsKeywords;
        struct Work;
        explicit LookupValuesMerge(std::unique_ptr<Work> work);
        std::unique_ptr<Work> m_work;
    };
    std::unique_ptr<LookupValuesMerge> mergeLookupValues(bool bOverWrite);

    // Sets one market value of a keyword (field names any case): "Count", "CurBid", "NextBid" (which
    // also sets BidCost), "1" to "5" (the position bids; "1" only with an amount above 0, and "2"
    // raises FirstBid when it is higher), "CurPos", "Status"; another name changes nothing. False
    // when the collection does not hold the keyword.
    bool UpdateObject(const QString& sKeyword, const QString& sFieldName, const QString& sValue);

    // Empties the position bids of a keyword before new lookup results (Epilot keeps the first).
    void CleanBids(const QString& sKeyword);

    // The keyword table of the mail report; "" for an empty collection.
    QString EmailMsg() const;

    // Copies KeywordsSetting.dat to KeywordsSetting.bak. False when the copy failed.
    bool BackupKeywordsSetting();

    // Copies KeywordsSetting.bak over KeywordsSetting.dat; the keywords held stay as they are.
    // False when there is no backup or the copy failed.
    bool RestoreKeywordsSetting();

    // Why the keywords held cannot be saved: a file of the pair could not be read, or the settings
    // file was read and not understood, when they were loaded (the other file, written from them,
    // would lose what that one holds). "" when they can.
    QString unsavedReason() const;
    // The settings file held text but not one keyword when it was last loaded.
    bool settingsNotUnderstood() const { return m_settingsNotUnderstood; }

    // The account folder and the paths of the three files ("" when the names cannot name a folder).
    QString accountFolder() const;
    QString settingsFilePath() const;
    QString settingsBackupPath() const;
    QString valuesFilePath() const;

private:
    // Reads a settings file of the account folder ("/KeywordsSetting.dat" or its backup) into new
    // keywords: the number of lines skipped; nothing when the file could not be read.
    std::optional<int> loadSettingsFile(const QString& sFileName, float nMaxBid, float nMinBid,
                                        const QString& sDefaultURL);
    struct FileSave;
    QList<SteppedWork::Part> fileSaveParts(const std::shared_ptr<FileSave>& save);

    // Adds under the key, at the end (Index -1) or before a position; False when nothing was added.
    bool insert(const std::shared_ptr<clsKeyword>& oKeyword, const KeywordCollection::Key& key, int Index);

    QString m_Engine;
    QString m_AccountName;
    float m_engineMinBid = 0.0f;
    KeywordCollection m_Keywords;
    RunContext m_context = RunContext::hidden(); // silent until the window gives its own
    // What each file held when it was last read exactly or written: an unchanged leave skips it.
    KeywordFileMark m_settingsMark{&clsKeyword::settingsStamp};
    KeywordFileMark m_valuesMark{&clsKeyword::valuesStamp};
    // Keywords.dat held text but not one row of values when it was last read: the next save keeps
    // it as Keywords.dat.bad first.
    bool m_valuesNotUnderstood = false;
    // KeywordsSetting.dat held text but not one keyword when it was last loaded: the next save of it
    // keeps it as KeywordsSetting.dat.bad first.
    bool m_settingsNotUnderstood = false;
    // The keywords held lack what a file could not give when it was loaded (KeywordsSetting.dat
    // unreadable or not understood; Keywords.dat unreadable): the other file, written from them,
    // would lose its lines, so neither is saved until a load reads both.
    bool m_settingsNotLoaded = false;
    bool m_valuesNotLoaded = false;
};

#pragma once

#include "IniFile.h"
#include "KeyedCollection.h"
#include "clsCampaign.h"

#include <QString>

#include <optional>

// The campaigns of an account, each keyed by its name, in the order they were added.
using CampaignCollection = KeyedCollection<clsCampaign>;

// The Google campaigns of one account with their ad groups and the statistics period of their
// figures, kept in Accounts/<engine>/<account>/Campaigns.dat in the program folder (INI-style:
// section "Campaigns" with "TimePeriod" and the numbered list of campaigns; one section per campaign
// with "Name", "ID", "Budget", "Cost" and the numbered ad-group rows, each id, name, default cost per
// click, default URL and changed flag joined by "#|#"; older files join them by "-").
//
// Set Engine and AccountName, then LoadCampaigns; SaveCampaigns at any later time.
class clsAllCampaigns
{
public:
    QString Engine() const { return m_Engine; }
    void setEngine(const QString& value) { m_Engine = value; }
    QString AccountName() const { return m_AccountName; }
    void setAccountName(const QString& value) { m_AccountName = value; }
    // The statistics period of the figures, as the Google window's period list names it.
    QString TimePeriod() const { return m_TimePeriod; }
    void setTimePeriod(const QString& value) { m_TimePeriod = value; }

    CampaignCollection& Campaigns() { return m_Campaigns; }
    const CampaignCollection& Campaigns() const { return m_Campaigns; }
    void setCampaigns(const CampaignCollection& value) { m_Campaigns = value; }

    // Marks an ad group changed ("True"), so that the next update posts it: the group of that name
    // in the campaign of that name (a keyword's ListingId in its WebsiteID). False when there is none.
    bool markGroupChanged(const QString& sCampaign, const QString& sGroup);

    // Marks changed every ad group that is marked changed in `before` (found by campaign and ad-group
    // id, by name where there is none; an ad group of a known id in whatever campaign it stands now):
    // what a list read anew keeps of the program's changes not yet posted, also where the engine
    // renamed them or moved an ad group to another campaign.
    void keepChangedMarks(const CampaignCollection& before);

    // Empties the campaign list; the engine, account and period stay.
    void NewCampains();

    // Writes the whole file anew, atomically: a save that fails (logged) leaves the previous file as
    // it was. Numbers are written with "."; line breaks in texts become blanks. A campaign whose name
    // cannot name its own section ("Campaigns", a name holding "]" or with blanks at either end) is
    // kept in a section of another name, which the list names. Nothing is written, and an existing
    // file stays, while the engine or the account name is empty, and while the file could not be
    // read (LoadCampaigns, logged). A file the load read but found no section in is kept as
    // Campaigns.dat.bad before it is replaced. True when the file was written.
    bool SaveCampaigns();
    // As SaveCampaigns, except that a file that already holds every byte the save would write is
    // left untouched (true): what a window does when it leaves the account.
    bool saveWhenChanged();
    // As SaveCampaigns, with the file forced to disk and renamed on a thread while the caller goes
    // on (IniFile::writeAllInBackground): true when the save was started. A save that fails later is
    // logged as SaveCampaigns logs it, and the previous file stays. A read or a save of the file
    // meanwhile waits for it first, so it finds what was saved.
    bool saveInBackground();

    // Reads the file into a new campaign list and the period; a missing file gives no campaigns and
    // an empty period. A list entry or a row that cannot be read (no separator, an empty or repeated
    // name) is logged and skipped; the ones after it are still read, also past gaps in the
    // numbering. False when the names cannot name the account's folder, and when the file exists
    // but cannot be read: it is then not loaded (logged; UnreadFiles), and no save of this object
    // replaces it.
    bool LoadCampaigns();
    // Whether the last LoadCampaigns found the file unreadable.
    bool readFailed() const { return m_bReadFailed; }

    // The account's Campaigns.dat; "" when the engine or account name is refused.
    QString campaignsFile(QString* sProblem = nullptr) const;

private:
    AdGroupCollection readGroups(const QString& sPath, const QString& sSection) const;
    // The file's sections to save, and its path; nothing when it is not to be written (logged
    // where the folder is refused).
    std::optional<QList<IniFile::Section>> sectionsToSave(QString* path) const;
    // SaveCampaigns, saveWhenChanged or saveInBackground.
    bool save(bool bInBackground, bool bWhenChanged = false);
    static void saveFailed(const QString& reason);

    QString m_Engine;
    QString m_AccountName;
    QString m_TimePeriod;
    CampaignCollection m_Campaigns;
    bool m_bReadFailed = false;
    bool m_bNotUnderstood = false; // read, and held no section: a copy is kept at the save
};

#pragma once

#include "ScrapingConnector.h"
#include "clsAllCampaigns.h"

#include <QStringList>

// The connector of every Google AdWords edition (every engine whose name contains "Google"): it
// reads and submits the advertiser's own account pages, found by the markers of the engine's
// section of the engine data file.
//
// The read run ("GetBids", any letter case) logs in (or reuses a session younger than 480 s),
// reads the campaign list of the statistics period AllCampaigns()->TimePeriod() names, checks that
// an English page belongs to an English edition, reads every campaign's page for its ad groups and
// every ad group's keyword pages (following their next-page links), and merges each keyword with
// its bid, destination URL and statistics into the owner's keywords. The campaign list is built
// apart and put into AllCampaigns once the campaigns and their ad groups are read, so a read that
// fails before leaves the owner's campaigns as they were. The run paces the engine: 3 s and 2 s
// between ad groups, 5 s after an error page, 3 s before the campaign list is asked again.
//
// The update run ("Update") posts the complete keyword list of one ad group (CampaignGroup
// "campaign -- group") or of every changed ad group (" ALL") through the ad group's edit-keywords
// form and reads the reply back into the owner's keywords; UpdateKeywords() then names the
// keywords read back.
//
// Completion codes of a read: 0 (everything read), 99 (read through, but a page could not be read:
// the keywords not seen must be kept), 1 (login or campaign list), 2 (an English page on another
// edition), 3 (campaigns or ad groups), 4 (keyword pages), 200200 "Get campaign failed"; of an
// update: 0, 1 (login, campaign list, nothing read back), 2 and 3 (cancelled), 4 (failed), 200300
// "Update campaign failed". Keywords merged before a read fails at its keyword pages stay merged.
// ShowBalance is never raised.
class frmConnectGoogle : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnectGoogle();

    static ConnectorProfile googleProfile();

    // The keyword texts the last update run read back, in order; none before the first update.
    QStringList UpdateKeywords() const { return m_UpdateKeywords; }
    // The owner's campaigns (not owned; nullptr for none): TimePeriod selects the statistics period
    // of a read, whose campaign list replaces the one held; an update takes its ad groups from it.
    clsAllCampaigns* AllCampaigns() const { return m_AllCampaigns; }
    void setAllCampaigns(clsAllCampaigns* oNewValue) { m_AllCampaigns = oNewValue; }
    // The target of the next update: "campaign -- group", or " ALL" for every ad group.
    QString CampaignGroup() const { return m_CampaignGroup; }
    void setCampaignGroup(const QString& sNewValue) { m_CampaignGroup = sNewValue; }
    // True: the next update does not read the campaign list first (set after a read run); the
    // update sets it back to False.
    bool GetBidBeforeUpdate() const { return m_GetBidBeforeUpdate; }
    void setGetBidBeforeUpdate(bool bNewValue) { m_GetBidBeforeUpdate = bNewValue; }

    // --- The readers, usable on a page text without a run ---

    // The URL token of a statistics period ("last 7 days" -> "last7days"); "today" for any other.
    static QString getTimePeriod(const QString& sPeriod);
    // Whether the edition's pages are in English ("Google" itself, or a name containing "au", "ca"
    // or "UK", any case).
    static bool IsEnglishEngine(const QString& sEngine);
    // The number of a page cell as plain number text ("." as decimal mark, no thousands marks, a
    // trailing "%" kept; decimal commas on the comma editions); the tag-free text when it holds no
    // digit.
    static QString GetNumericFromHTMLString(const QString& sText, const QString& sEngine);
    // The link of the anchor before the next-page text: after the last "href=" before it, cut at a
    // blank or ">", without one pair of quotes, entities decoded; "" without the text or a link.
    static QString FindNextPageURL(QStringView sPage, const QString& sNextPage);

    // The keys of the engine's section the connector reads.
    static QStringList engineKeys();

protected:
    bool readEngineKeys() override;
    // A read keeps no memory of a cancelled run, an update never downloads first, and the login
    // stamp stays as the run left it.
    bool downloadBeforeUpdate() const override { return false; }
    void downloadAbandoned() override {}
    ConnectorResult downloadFailed() override;
    ConnectorResult downloadSucceeded() override;
    bool keepsPartialDownload() const override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    // The read run's progress: the step reached (1 login and campaign list, 2 language, 3 campaigns
    // and ad groups, 4 keyword pages) and the final code of a read that went through (0 or 99).
    enum Step { StepLogin = 1, StepLanguage = 2, StepCampaigns = 3, StepKeywords = 4 };

    QCoro::Task<bool> LogIn(QString& sPage);
    bool loginFresh() const;
    void stampLogin();

    // The end of a read that fails at the current step.
    bool fail(qint32 lCode, const QString& sDescription);

    QString engineKey(const QString& sKey) const { return readEngineKey(sKey); }

    ConnectorResult m_result;
    qint32 m_step = StepLogin;
    qint32 m_finalCode = 0;

    clsAllCampaigns* m_AllCampaigns = nullptr;
    QStringList m_UpdateKeywords;
    QString m_CampaignGroup;
    bool m_GetBidBeforeUpdate = false;
    QString m_sLoginURL;
    // The clock's monotonic counter (milliseconds) at the last login or completed run; 0: none.
    qint64 m_sngLastLogin = 0;
};

#pragma once

#include "clsKeywords.h"

#include <QList>
#include <QString>

class clsAccount;
class clsPreference;
class frmSendMail;

// The e-mailed report of a scheduled run: the keywords whose bid the run is about to change (or
// that will stay below their goal), as an HTML or a fixed-width text body, sent to the account's
// report recipient through the program's mail sender. The keywords are the account's collection in
// its order; building a body fills an empty NewPos with CurPos and an empty NewBid with CurBid in
// the keywords themselves. Each body and each send read the preferences afresh (report branding,
// sender address, SMTP settings). Every text put into the HTML body is HTML-escaped.
class RunReport
{
public:
    RunReport(const clsAccount& account, KeywordCollection& keywords) : m_account(account), m_keywords(keywords) {}

    // The body for the account's report format: 0 HTML, 1 text, any other "".
    QString BuildEmailReport();
    QString EmailHTMLReport();
    QString EamilTextReport();

    // Sends the body to the account's MailTO, else to the preference Email (several addresses
    // separated by commas), with the subject "Report for <engine>-<account>", through the sender
    // given or else the program's one (frmSendMail::instance()). With bLogRecipient "SentMail to: "
    // is logged first (the pay-per-click window's line); with no recipient nothing else happens. The
    // SMTP port is read as a whole number from 0 to 65535 (0 is port 25); another value is logged
    // under sLabel (the window's "..._SentEmail error: ") and nothing is sent. Returns at once: the
    // mail is queued (frmSendMail::QueueMail) and goes out on the sender's own events, after the
    // mails queued before it.
    static void SentEmail(const clsAccount& account, const QString& sMsg, const QString& sLabel, bool bLogRecipient,
                          frmSendMail* sender = nullptr);

private:
    // A keyword of the report: listed because its bid changes or it lands below its goal.
    struct Line
    {
        const clsKeyword* keyword;
        int index;             // its position in the collection, from 1
        bool outbid;           // NewPos below the deepest position of BidTo
        float change;          // NewBid - CurBid, rounded to two decimals
        QString changeText;    // the change as "#0.00#"
        QString positionDelta; // CurPos - NewPos, or "" when either is not a number
    };
    // The listed keywords in collection order, after the fill-ins of every keyword.
    QList<Line> listedKeywords();
    QString generatedAt() const;

    const clsAccount& m_account;
    KeywordCollection& m_keywords;
};

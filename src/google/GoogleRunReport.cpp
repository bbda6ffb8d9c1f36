/*
 * Builds the two mail bodies, HTML and plain text, from one list of table rows. Each body first
 * checks that there is an account, then writes the account lines, calls rows() for the table's
 * content, puts in the caller's message when no keyword was re-read, and ends with the footer.
 * Nothing is cached between calls, so each body works out its rows again from the keywords and
 * campaigns as they then stand. The account, the keyword collection and the campaigns are only
 * referred to and must outlive the report; the two lists are its own copies.
 */
#include "GoogleRunReport.h"

#include "Clock.h"
#include "DateText.h"
#include "GoogleBidComputation.h"
#include "NumberText.h"
#include "ReportMarkup.h"
#include "RunContext.h"
#include "RunGuard.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsPreference.h"
#include "google/GoogleKeywordText.h"
#include "modCommon.h"

#include <QHash>
#include <QLocale>

#include <cmath>

using namespace ReportMarkup;

namespace {

// The order is that of Row::values, which both tables print by position, so a column added or
// moved here must change in rows() too. The HTML widths add up to 40 + 6 * 10 = 100 %, and a
// heading row spans the 7 columns.
const QStringList headings = {QStringLiteral("CurBid"), QStringLiteral("NewBid"), QStringLiteral("Change"),
                              QStringLiteral("CurPos"), QStringLiteral("Target"), QStringLiteral("Status")};

// The header cells of the keyword table: "Keywords" at 40 %, the six others at 10 %.
QString headerCells()
{
    QString cells = headerCell(QStringLiteral("Keywords"), 40);
    for (const QString& heading : headings)
        cells += headerCell(heading, 10);
    return cells;
}

// Spaces after the text up to the width; none when it is that long already.
QString filled(const QString& sText, int width)
{
    return sText.leftJustified(width, QLatin1Char(' '));
}

// Follows the default QLocale, so the amounts of a heading can look different from those of the
// table, which use a fixed pattern.
QString currency(float nAmount)
{
    return QLocale().toCurrencyString(double(nAmount));
}

// Both bodies call this inside a trap, so preferences that cannot be read cost the mail its footer
// and not the whole report.
clsPreference branding()
{
    clsPreference preference;
    preference.GetSettings(RunContext::hidden()); // a scheduled run's report
    return preference;
}

} // namespace

// bRaised may be null. Otherwise it is cleared before anything is decided, so the early return for
// the upper limit leaves it false.
QString GoogleRunReport::changeText(const clsKeyword& oKeyword, bool* bRaised)
{
    const float oldBid = modCommon::ParseAmount(oKeyword.OldBid());
    const float curBid = modCommon::ParseAmount(oKeyword.CurBid());
    if (bRaised)
        *bRaised = false;
    // Old, current and maximum bid all at 1.00 with the keyword off its target give ">UpperLimit";
    // the same bids with the keyword in its target range fall through to "0.00". Comparing floats
    // exactly works here because all three come from the same parser.
    if (oldBid == curBid && modCommon::ParseAmount(oKeyword.MaxBid()) == oldBid &&
        !GoogleBidComputation::InTargeRange(&oKeyword))
        return QStringLiteral(">UpperLimit");
    // Rounding in hundredths removes the noise of the float subtraction: 0.50 to 0.62 gives about
    // 12.0 and so 0.12. A difference of exactly 0.125 gives 12.5 and so 0.12, one of 0.375 gives
    // 37.5 and so 0.38.
    double change = std::nearbyint(double(curBid - oldBid) * 100.0) / 100.0; // halves to even
    // A fall of 0.004 rounds to negative zero, which compares equal to 0, so the assignment drops
    // its sign.
    if (change == 0)
        change = 0; // never "-0.00"
    // Decided on the rounded change: a raise of 0.004 prints as zero and does not count as a
    // raise.
    if (bRaised)
        *bRaised = change > 0;
    return NumberText::formatPattern(change, u"#0.00");
}

bool GoogleRunReport::hasAccount(const QString& sLabel) const
{
    if (!m_account)
        modCommon::WriteErrorLog(sLabel + QStringLiteral("the window has no account"));
    return m_account != nullptr;
}

QString GoogleRunReport::generatedAt() const
{
    return DateText::generalDate(Clock::instance().now());
}

// The campaign must be found, but the group's name is shown without being looked up in it. Budget
// and cost are the campaign's, so all ad groups of one campaign show the same amounts.
QString GoogleRunReport::heading(const QString& sCampaign, const QString& sGroup) const
{
    const clsCampaign* campaign = m_campaigns ? m_campaigns->Campaigns().find(sCampaign) : nullptr;
    if (!campaign)
        return QString(); // an unknown campaign: no heading, the rows follow all the same
    const QString sEngine = m_account ? m_account->Engine() : QString();
    return QStringLiteral("Campaign/AdGroup: ") + GoogleKeywordText::displayName(sEngine, campaign->name()) +
           QLatin1Char('/') + GoogleKeywordText::displayName(sEngine, sGroup) + QStringLiteral(". Budget: ") +
           currency(campaign->Budget()) + QStringLiteral(", Cost: ") + currency(campaign->Cost());
}

// Two passes fill one list: the re-read keywords in the order of their texts, then the groups not
// posted. A keyword's WebsiteID holds its campaign's name and its ListingId its ad group's name. A
// row carries the heading due before it, so the order of the list must be kept when it is printed.
QList<GoogleRunReport::Row> GoogleRunReport::rows() const
{
    QList<Row> out;
    QString lastCampaign;
    QString lastGroup;
    const QString sEngine = m_account ? m_account->Engine() : QString();
    const auto amount = [](const QString& sBid) { return modCommon::FormatAmount(sBid, QStringLiteral("##0.00")); };
    for (const QString& sText : m_colUpdateKeywords) {
        const std::shared_ptr<clsKeyword>* found = m_keywords.find(sText);
        if (!found)
            continue;
        const clsKeyword& k = **found;
        Row row;
        // Each step on its own: one that fails leaves its part out, the others are written.
        RunGuard::trap(QString(), [&] {
            // The returns leave only the lambda; the row is still filled and appended, just
            // without a heading.
            if (k.WebsiteID().compare(lastCampaign, Qt::CaseInsensitive) == 0 &&
                k.ListingId().compare(lastGroup, Qt::CaseInsensitive) == 0)
                return;
            row.sHeading = heading(k.WebsiteID(), k.ListingId());
            if (row.sHeading.isEmpty())
                return;
            // Remembered only once a heading was made, so after a failed or empty one the next row
            // of the group tries again.
            lastCampaign = k.WebsiteID();
            lastGroup = k.ListingId();
        });
        row.sKeyword = GoogleKeywordText::display(sEngine, k.Keyword());
        // These keywords were read back after the update, so OldBid stands under "CurBid" and
        // CurBid under "NewBid".
        row.values << amount(k.OldBid()) << amount(k.CurBid()) << changeText(k, &row.bRaised) << k.CurPos() << k.BidTo()
                   << k.UpdateNumber();
        out.append(row);
    }

    // The ad groups not posted, each with every keyword it holds, in the order they were tried.
    QHash<std::pair<QString, QString>, qsizetype> groupIndex;
    QStringList reasons;
    for (const GoogleGroupNotPosted& group : m_notPostedGroups) {
        // Lower case on both sides makes the lookup ignore case. Of "Shoes/Red" and "shoes/red"
        // only the first is kept, with its reason.
        const std::pair<QString, QString> key{group.sCampaign.toLower(), group.sGroup.toLower()};
        if (groupIndex.contains(key))
            continue;
        // The size before the insertion is the next free index (0, 1, 2 and so on), which keeps
        // reasons and notPosted in step with the groups.
        groupIndex.insert(key, groupIndex.size());
        reasons << group.sReason;
    }
    QList<QList<const clsKeyword*>> notPosted(groupIndex.size());
    // The collection counts from 1. One pass sorts the keywords into their groups; the pointers
    // stay owned by the collection. A group without keywords gets no row, and so neither its
    // heading nor its reason is shown.
    for (int i = 1; !groupIndex.isEmpty() && i <= m_keywords.Count(); ++i) {
        const clsKeyword& k = *m_keywords.at(i);
        const auto found = groupIndex.constFind({k.WebsiteID().toLower(), k.ListingId().toLower()});
        if (found != groupIndex.cend())
            notPosted[*found].append(&k);
    }
    for (qsizetype g = 0; g < notPosted.size(); ++g) {
        const QList<const clsKeyword*>& group = notPosted[g];
        const QString& sReason = reasons[g];
        for (qsizetype i = 0; i < group.size(); ++i) {
            const clsKeyword& k = *group[i];
            Row row;
            if (i == 0)
                RunGuard::trap(QString(), [&] {
                    row.sHeading = heading(k.WebsiteID(), k.ListingId());
                    if (!row.sHeading.isEmpty() && !sReason.isEmpty())
                        row.sHeading += QStringLiteral(". Not posted: ") + sReason;
                });
            row.sKeyword = GoogleKeywordText::display(sEngine, k.Keyword());
            // Nothing was sent here, so CurBid and NewBid stand under their own headings, and
            // bRaised stays false.
            row.values << amount(k.CurBid()) << amount(k.NewBid()) << QStringLiteral("not sent") << k.CurPos()
                       << k.BidTo() << k.UpdateNumber();
            out.append(row);
        }
    }
    return out;
}

QString GoogleRunReport::EmailHTMLReport(const QString& sMessage) const
{
    if (!hasAccount(QStringLiteral("frmAutoBidGoogle_EmailHTMLReport error: ")))
        return QString();
    QString body = QStringLiteral("<html><body bgcolor = #FFFFFF>") +
                   QStringLiteral("<table border = 0 width =700><tr><td>") + crlf;
    body += titleBar(QStringLiteral("AutoBid Report"));
    body += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") + crlf;
    body += accountRows(m_account->name(), QStringLiteral(" Engine name:"), m_account->Engine(), generatedAt());
    body += QStringLiteral("</table>") + crlf;

    // Needed before the table is decided on: groups not posted can supply rows even when no
    // keyword was re-read.
    const QList<Row> listed = rows();
    if (m_colUpdateKeywords.isEmpty())
        body += QStringLiteral("<p><font face=arial size=2>") + html(sMessage) + QStringLiteral("</font></p>");
    // Re-read texts of which none is in the collection still give a table, with its header rows
    // only.
    if (!m_colUpdateKeywords.isEmpty() || !listed.isEmpty()) {
        body += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") +
                QStringLiteral("<tr bgcolor=#0080C0>") + headerCells() + QStringLiteral("</tr>");
        int n = 0;
        for (const Row& row : listed) {
            if (!row.sHeading.isEmpty())
                body += QStringLiteral("<tr bgcolor=#CCD8EA  valign=top> <td colspan=7 > <font face=arial size=2 "
                                       "color=#000000>") +
                        html(row.sHeading) + QStringLiteral("</fond></td></tr>");
            // Only keyword rows are counted, so the colours go on alternating across headings,
            // starting with white.
            body += ++n % 2 == 1 ? whiteRow : greyRow;
            appendCell(body, row.sKeyword);
            for (const QString& value : row.values) {
                appendCell(body, value, centredCellOpening);
                body += crlf;
            }
            body += QStringLiteral("</tr>");
        }
        body += QStringLiteral("<br>") + QStringLiteral("<tr bgcolor=#0080C0>") + crlf + headerCells() +
                QStringLiteral("</tr></table><br><hr>");
    }
    // The footer is complete before it is appended, so a failure leaves no half of it in the body,
    // and the closing tags still follow.
    RunGuard::trap(QString(), [&] { body += htmlFooter(branding()); });
    body += QStringLiteral("</body></html>");
    return body;
}

QString GoogleRunReport::EmailTextReport(const QString& sMessage) const
{
    if (!hasAccount(QStringLiteral("frmAutoBidGoogle_EmailTextReport error: ")))
        return QString();
    QString body = QStringLiteral("Account Name:  ") + m_account->name() + crlf;
    body += QStringLiteral("Engine Name:  ") + m_account->Engine() + crlf;
    body += QStringLiteral("Time AutoBid:  ") + generatedAt() + crlf;
    body += crlf;

    const QString rule(85, QLatin1Char('='));
    const QList<Row> listed = rows();
    if (m_colUpdateKeywords.isEmpty()) {
        body += sMessage;
        if (!listed.isEmpty())
            body += crlf + crlf;
    } else {
        body += QStringLiteral("Following Keyword bids have been changed:") + crlf + crlf;
    }
    if (!m_colUpdateKeywords.isEmpty() || !listed.isEmpty()) {
        // Each column at least 10 wide, wider where a text of it needs more, so that a raise with
        // its sign or a long status leaves the columns after it in place.
        QList<QStringList> cells;
        for (const Row& row : listed) {
            QStringList values = row.values;
            // The sign goes onto a copy and before the widths are measured, so it counts towards
            // its column. Index 2 is the change.
            if (row.bRaised && values.size() > 2)
                values[2].prepend(QLatin1Char('+'));
            cells.append(values);
        }
        // The headings are measured along with the rows. ">UpperLimit" has 11 characters and so
        // needs more than the minimum of 10.
        const QList<int> widths =
            textColumnWidths(QList<int>(headings.size(), 10), cells + QList<QStringList>{headings});
        body += filled(QStringLiteral("Keyword"), 38) + textColumns(headings, widths);
        body += crlf + rule + crlf;
        for (qsizetype r = 0; r < listed.size(); ++r) {
            const Row& row = listed[r];
            if (!row.sHeading.isEmpty())
                body += row.sHeading + crlf + crlf;
            // A keyword of 50 characters puts 38 in its column and the other 12 on a line of their
            // own below the values, so the columns stay aligned.
            body += filled(row.sKeyword.left(38), 38) + textColumns(cells[r], widths);
            if (row.sKeyword.size() > 38)
                body += crlf + row.sKeyword.mid(38);
            body += crlf;
        }
    }
    body += crlf + rule + crlf + crlf;
    RunGuard::trap(QString(), [&] { body += textFooter(branding()); });
    return body;
}

/*
 * Writes the e-mail report of an account's bid run, as HTML or plain text according to the
 * account's report format. Both forms load the preferences, take their lines from listedKeywords()
 * and lay them out with the ReportMarkup pieces. Collecting the lines also fills empty new bids
 * and positions in the keyword collection itself. The lines point at the keywords instead of
 * copying them, so the collection must not lose any until the body is finished.
 */
#include "RunReport.h"

#include "BidAmounts.h"
#include "Clock.h"
#include "DateText.h"
#include "NewBidRules.h"
#include "NumberText.h"
#include "ReportMarkup.h"
#include "clsAccount.h"
#include "clsPreference.h"
#include "modCommon.h"

#include <QLocale>

using namespace BidAmounts;
using namespace ReportMarkup;

namespace {

// The value of a numeric text as a double; nothing when the text is not a number.
std::optional<double> numberValue(const QString& sText)
{
    if (!NumberText::isNumeric(sText))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale().toDouble(sText.trimmed(), &ok);
    if (ok)
        return value;
    // Reached by a text that passed the numeric test but that QLocale could not convert; the
    // second reader gives a float, widened here.
    if (const std::optional<float> local = NumberText::localeValue(sText))
        return double(*local);
    return std::nullopt;
}

QString numberText(double value)
{
    QLocale locale;
    // Without this, an English locale would write 1200 as "1,200". The 15 digits below hide the
    // remainder of binary arithmetic: 0.3 - 0.1 reads 0.2.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Spaces after the text up to the width; none when it is that long already.
QString filled(const QString& sText, int width)
{
    return sText.leftJustified(width, QLatin1Char(' '));
}

QString headerCells(int keywordWidth, int otherWidth)
{
    // One cell for the keyword and seven of equal width: 37 and 9 give 37 + 7 * 9 = 100 percent.
    // The captions stand in the order in which EmailHTMLReport() writes the value cells, so a
    // change to one needs the same change in the other.
    QString cells = headerCell(QStringLiteral("Keywords"), keywordWidth);
    for (const char* caption : {"CurBid", "NewBid", "Change", "CurPos", "Target", "NewPos", "Change"})
        cells += headerCell(QLatin1String(caption), otherWidth);
    return cells;
}

QString valueCell(const QString& sValue)
{
    // The value goes in as markup, which lets the new position carry its red "(Outbid)" mark. The
    // caller therefore passes stored positions through html() first.
    return centredCellOpening + sValue + cellClosing + crlf;
}

} // namespace

QString RunReport::BuildEmailReport()
{
    switch (m_account.ReportFormat()) {
    case clsAccount::HTML:
        return EmailHTMLReport();
    case clsAccount::PlainText:
        return EamilTextReport();
    default:
        // Any other report format yields an empty body.
        return QString();
    }
}

QList<RunReport::Line> RunReport::listedKeywords()
{
    QList<Line> lines;
    // The collection counts from 1, and this number is kept in the line as the keyword's place.
    for (int i = 1; i <= m_keywords.Count(); ++i) {
        clsKeyword& keyword = *m_keywords.at(i);
        // Both gaps are filled before any keyword is skipped, so even keywords left out of the
        // report are changed. A keyword with no new bid then compares equal to its current one and
        // is listed only if it is outbid.
        if (keyword.NewPos().isEmpty())
            keyword.setNewPos(keyword.CurPos());
        if (keyword.NewBid().isEmpty())
            keyword.setNewBid(keyword.CurBid());
        // A setting that cannot be read as true or false counts as off.
        if (!modCommon::truthValue(keyword.AutoBid()).value_or(false))
            continue;
        // Only a keyword with a goal can be outbid: with "2-5" a new position of 6 is, and 5 is
        // not. Such a keyword is listed even when its bid stays the same.
        const bool outbid =
            !keyword.BidTo().isEmpty() && !NewBidRules::IsPositionInRange(keyword.NewPos(), keyword.BidTo());
        if (!outbid && amount(keyword.CurBid()) == amount(keyword.NewBid()))
            continue;
        // New minus current, so a raise is positive.
        const float change = round2(amount(keyword.NewBid()) - amount(keyword.CurBid()));
        const std::optional<double> current = numberValue(keyword.CurPos());
        const std::optional<double> next = numberValue(keyword.NewPos());
        lines.append({&keyword, i, outbid, change, gridForm(change),
                      current && next ? numberText(*current - *next) : QString()});
    }
    return lines;
}

QString RunReport::generatedAt() const
{
    return DateText::generalDate(Clock::instance().now());
}

QString RunReport::EmailHTMLReport()
{
    clsPreference preference;
    preference.GetSettings(RunContext::hidden()); // a scheduled run's report
    const QList<Line> lines = listedKeywords();
    QString balance = m_account.Balance();
    // The row below has its own "Account Balance:" label, so the word is taken out of the stored
    // text. The text report leaves it in, right after "Account ".
    balance.remove(QLatin1String("Balance:"), Qt::CaseInsensitive);

    QString body = QStringLiteral("<html><body bgcolor = #FFFFFF>") +
                   QStringLiteral("<table border = 0 width =750><tr><td>") + crlf;
    body += titleBar(QStringLiteral("AutoBid Report"));
    body += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") + crlf;
    body += accountRows(m_account.name(), QStringLiteral("Engine name:"), m_account.Engine(), generatedAt());
    body += QStringLiteral("<tr bgcolor=#E8E8E8><td width= 130 valign = top><font face=arial size=2>Account Balance: "
                           "</font></td><td  width= 420><font face=arial size=2>") +
            html(balance) + QStringLiteral("</font></td></tr>") + crlf;
    body += QStringLiteral("</table>") + crlf;

    body += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") +
            QStringLiteral("<tr bgcolor=#0080C0>") + headerCells(37, 9) + QStringLiteral("</tr>");
    for (const Line& line : lines) {
        const clsKeyword& k = *line.keyword;
        // The shade follows the keyword's place in the collection, not in the list: if only
        // keywords 1 and 3 are listed, both rows are grey.
        body += line.index % 2 == 1 ? greyRow : whiteRow;
        appendCell(body, k.Keyword());
        body += valueCell(limitForm(k.CurBid()));
        body += valueCell(limitForm(k.NewBid()));
        body += valueCell(line.changeText);
        body += valueCell(html(k.CurPos()));
        body += valueCell(html(k.BidTo()));
        // Only the position is escaped; the mark after it is markup and has to stay as it is.
        body += valueCell(html(k.NewPos()) +
                          (line.outbid ? QStringLiteral("<font face=arial color=#FF0000>(Outbid)</font>") : QString()));
        body += valueCell(line.positionDelta);
        body += QStringLiteral("</tr>");
    }
    body += QStringLiteral("<br>") + QStringLiteral("<tr bgcolor=#0080C0>") + crlf + headerCells(40, 10) +
            QStringLiteral("</tr></table><br>");
    if (lines.isEmpty())
        body += QStringLiteral("<font face=arial size=2><b>No Keyword to be changed during this session.") +
                QStringLiteral("</b></font>");
    body += htmlFooter(preference);
    body += QStringLiteral("<hr></body></html>");
    return body;
}

QString RunReport::EamilTextReport()
{
    clsPreference preference;
    preference.GetSettings(RunContext::hidden()); // a scheduled run's report
    const QList<Line> lines = listedKeywords();

    QString body = QStringLiteral("Account Name   : ") + m_account.name() + crlf;
    body += QStringLiteral("Engine Name    : ") + m_account.Engine() + crlf;
    body += QStringLiteral("Account ") + m_account.Balance() + crlf;
    body += QStringLiteral("Time AutoBid   : ") + generatedAt() + crlf + crlf;
    if (lines.isEmpty()) {
        body += QStringLiteral("No Keyword to be changed during this session.");
    } else {
        body += QStringLiteral("Following Keyword bids have been changed:") + crlf + crlf;
        // Each column at least 7 wide, wider where a text of it needs more, so that a position
        // marked outbid or a raise with its sign leaves the columns after it in place.
        const QStringList captions = {QStringLiteral("CurBid"), QStringLiteral("NewBid"), QStringLiteral("Change"),
                                      QStringLiteral("CurPos"), QStringLiteral("NewPos"), QStringLiteral("Change")};
        // All texts are made before the first line is written, because the widths, and with them
        // the heading, depend on the longest text of each column.
        QList<QStringList> rows;
        for (const Line& line : lines) {
            const clsKeyword& k = *line.keyword;
            rows.append({gridForm(k.CurBid()), gridForm(k.NewBid()),
                         (line.change > 0 ? QStringLiteral("+") : QString()) + line.changeText, k.CurPos(),
                         k.NewPos() + (line.outbid ? QStringLiteral("(Outbid)") : QString()), line.positionDelta});
        }
        // The captions join only the list that is measured; rows itself keeps one entry per line,
        // so rows[i] still belongs to lines[i] in the loop below.
        const QList<int> widths = textColumnWidths(QList<int>(captions.size(), 7), rows + QList<QStringList>{captions});
        body += filled(QStringLiteral("Keyword"), 38) + textColumns(captions, widths) + QString(76, QLatin1Char('=')) +
                crlf;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const clsKeyword& k = *lines[i].keyword;
            // A keyword of 50 characters shows its first 38 here and the other 12 on a line of
            // their own, so the columns stay in place and nothing is lost.
            body += filled(k.Keyword().left(38), 38) + textColumns(rows[i], widths);
            if (k.Keyword().size() > 38)
                body += crlf + k.Keyword().mid(38);
            body += crlf;
        }
    }
    body += QString(114, QLatin1Char('=')) + crlf + crlf;
    body += textFooter(preference);
    return body;
}

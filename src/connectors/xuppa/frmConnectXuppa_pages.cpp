#include "frmConnectXuppa.h"

#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

// The page walk, the page parse, the head fields and the row parse of the keyword report.

namespace {

QString nextMarker()
{
    return QStringLiteral(">Next");
}

QString walkLabel()
{
    return QStringLiteral("frmConnectKanoodle_GetAllPageKeywordBids error: ");
}

} // namespace

QCoro::Task<bool> frmConnectXuppa::GetAllPageKeywordBids(QString sPage)
{
    if (!GetPageKeywordBids(sPage, true))
        co_return false;
    bool lastTableSeen = false;
    startPageWalk(HttpAutoBid.URL());
    for (int k = 1; sPage.contains(nextMarker(), Qt::CaseInsensitive); ++k) {
        emit State(QStringLiteral("Retrieving Keywords from your account(page: ") + QString::number(k) +
                       QStringLiteral(")... "),
                   notChange(), notChange());
        const QString link = scraper().getNextURL(sPage, nextMarker());
        if (link.contains(QLatin1String("table=26"), Qt::CaseInsensitive))
            lastTableSeen = true;
        if (link.contains(QLatin1String("table=0"), Qt::CaseInsensitive) && lastTableSeen)
            co_return true; // wrapped from the last letter table back to the digits
        if (k > 27 && (k - 27) % 5 == 0)
            emit State(notChange(), notChange(), QStringLiteral("+10"));
        if (link.isEmpty()) {
            logError(walkLabel(), QStringLiteral("The next page has no link."));
            co_return false;
        }
        // A report that comes round again without passing table 26 would be walked for ever.
        if (!followPage(link, walkLabel()))
            co_return false;
        QString page;
        QStringList headers;
        const bool reached = co_await GetPage(page, &headers, link);
        if (!reached || Cancelled())
            co_return false;
        // An empty page or one without its form leaves the list incomplete.
        if (page.isEmpty()) {
            logError(walkLabel(), QStringLiteral("A report page is empty."));
            co_return false;
        }
        if (!GetPageKeywordBids(page, false))
            co_return false;
        sPage = page;
    }
    co_return true;
}

bool frmConnectXuppa::GetPageKeywordBids(const QString& sPage, bool bFirstPage)
{
    qsizetype at = 0;
    PageCursor form(
        clsConnect::FindSection(sPage, at, marker(QStringLiteral("MbFormStart")), marker(QStringLiteral("MbFormEnd"))));
    if (form.atEnd()) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnectXuppa_GetPageKeywordBids error: m_sMbFormStart or m_sMbFormEnd."));
        return false;
    }
    const QString rowStart = marker(QStringLiteral("RowStart"));
    if (bFirstPage) {
        formFields() = FieldCollection();
        m_headFields = FieldCollection();
        const qsizetype rows = form.indexOf(rowStart);
        if (rows < 0) {
            logError(QStringLiteral("frmConnectKanoodle_GetPageKeywordBids: error"),
                     QStringLiteral("The report form holds no keyword row marker."));
            return false;
        }
        readHeadFields(form.rest().first(rows).trimmed().toString());
        form.moveTo(rows);
    }
    while (form.contains(rowStart)) {
        const QString row = form.FindSection(rowStart, marker(QStringLiteral("RowEnd")));
        if (row.isEmpty())
            break;
        RetrieveKeywordAndField(row);
    }
    logUnreadBids(QStringLiteral("frmConnectKanoodle_RetrieveKeywordAndField error: "), HttpAutoBid.URL());
    return true;
}

void frmConnectXuppa::readHeadFields(const QString& sHead)
{
    const clsConnect& c = scraper();
    PageCursor head(sHead);
    while (!head.atEnd() && head.contains(c.FieldStart())) {
        const QString input = head.FindSection(c.FieldStart(), c.FieldEnd());
        const QString name = input.isEmpty() ? QString() : c.FindName(input);
        if (name.isEmpty())
            break;
        clsField field;
        field.sFieldName = name;
        field.sFieldValue = c.FindValue(input);
        m_headFields.Add(field);
    }
}

void frmConnectXuppa::RetrieveKeywordAndField(const QString& sRow)
{
    const clsConnect& c = scraper();
    PageCursor row(sRow);
    auto nextCell = [&] {
        return row.FindSection(marker(QStringLiteral("ColumStart")), marker(QStringLiteral("ColumEnd")));
    };
    // The next input of a cell into a pair, which stays empty when the cell has no further input.
    auto nextInput = [&c](PageCursor& cell, QString& sName, QString& sValue) {
        const QString input = cell.FindSection(c.FieldStart(), c.FieldEnd());
        if (input.isEmpty())
            return;
        sName = c.FindName(input);
        sValue = c.FindValue(input);
    };
    auto cleaned = [](const QString& sCell) {
        return modCommon::CleanWhiteSpace(modDSSock::StripHTML(sCell)).trimmed();
    };

    clsField field;
    PageCursor cell(nextCell());
    nextInput(cell, field.sFieldname2, field.sFieldValue2);
    QString keyword = cleaned(nextCell());
    if (keyword.isEmpty())
        return;
    nextCell();
    const QString position = cleaned(nextCell());
    const QString topBid = modDSSock::StripHTML(nextCell());
    nextCell();
    cell = PageCursor(nextCell());
    const QString found = cell.FindSection(c.FieldStart(), c.FieldEnd());
    if (const std::optional<RowBid> bid = rowBid(found, keyword)) {
        field.sBidName = bid->name;
        field.sBidValue = bid->value;
    }
    nextInput(cell, field.sFieldName, field.sFieldValue);
    nextInput(cell, field.sFieldname3, field.sFieldValue3);
    nextInput(cell, field.sFieldname4, field.sFieldValue4);
    nextInput(cell, field.sFieldName5, field.sFieldValue5);
    // A bid input that is not one whole tag swallowed the tag after it: the inputs after it cannot
    // be told apart either. The keyword is read without a bid and gets no form row, so no update
    // posts it.
    if (found.isEmpty() || clsConnect::IsWholeField(found))
        c.AddToFieldCol(field, formFields(), keyword);

    auto oKeyword = std::make_shared<clsKeyword>();
    oKeyword->setKeyword(keyword);
    oKeyword->setCurBid(pageMoney(field.sBidValue));
    oKeyword->setCurPos(position);
    if (!topBid.isEmpty())
        oKeyword->setFirstBid(pageMoney(topBid));
    oKeyword->setNewBid(pageMoney(field.sBidValue));
    c.AddKeywordValues(oKeyword, downloadTarget(), EngineName());
}

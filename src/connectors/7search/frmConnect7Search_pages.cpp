/*
 * Turns the pages of the bid manager into form rows and keywords. GetAllPageKeywordBids follows
 * the next-page links, GetPageKeywordBids cuts each page's table into rows, and
 * RetrieveKeywordAndField reads one row. Each keyword row ends up twice: in formFields(), which
 * the update posts back, and as a clsKeyword merged into downloadTarget(). The update also calls
 * GetPageKeywordBids for its re-reads. The cursors move forward only, so values have to be read in
 * the order the page holds them.
 */
#include "frmConnect7Search.h"

#include "EngineName.h"
#include "NumberText.h"
#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

// The page walk, the page parse and the row parse of the keyword bid manager.

namespace {

// The first-position bid of a row: the row's own bid at position 1, else one cent below the amount
// the row shows when that is an amount in the engine's form, else the amount as shown.
QString firstPositionBid(const QString& sPosition, const QString& sBid, const QString& sAmount,
                         const modCommon::AmountForm& form)
{
    // The position has to be cleaned before it comes here, as "1*" would not match.
    if (sPosition == QLatin1String("1"))
        return sBid;
    // An amount read as 0.55 gives "0.54".
    if (const std::optional<double> amount = modCommon::pageAmount(sAmount, form))
        return NumberText::formatPointPattern(*amount - 0.01, u"0.00");
    return sAmount;
}

} // namespace

QCoro::Task<bool> frmConnect7Search::GetAllPageKeywordBids(QString sPage)
{
    // The caller has already fetched page 1, so it is parsed before any request. sPage is the
    // coroutine's own copy and is replaced by each page that follows.
    if (!GetPageKeywordBids(sPage, 1))
        co_return false;
    const QString image = nextPageImage();
    const QString text = QStringLiteral("Retrieving keyword bid data from your account ...Page");
    const QString label = QStringLiteral("frmConnectEpilot_GetAllPageKeywordBids error: ");
    // Begins the walk at the current address; it has to come before the first followPage, which
    // decides whether a link may be taken.
    startPageWalk(HttpAutoBid.URL());
    qint16 n = 1;
    emit State(text + QString::number(n), notChange(), QStringLiteral("+6"));
    // A page without the next-page image is the last one and ends the walk successfully.
    while (sPage.contains(image, Qt::CaseSensitive)) {
        emit State(text + QString::number(n), notChange(), notChange());
        // Seven pages pass here with n from 1 to 6, so "+6" is sent at 3 and 6, after the one sent
        // before the loop.
        if (n % 3 == 0)
            emit State(notChange(), notChange(), QStringLiteral("+6"));
        const QString link = scraper().getNextURL(sPage, image);
        if (link.isEmpty()) {
            // The pages after this one cannot be reached: the list is not complete.
            logError(label, QStringLiteral("The next-page image has no link."));
            co_return false;
        }
        if (!followPage(link, label))
            co_return false;
        // An empty reply is asked for once more; a second empty one ends the walk as failed.
        const QString noBody;
        sPage = co_await PostToServer(link, noBody);
        if (sPage.isEmpty())
            sPage = co_await PostToServer(link, noBody);
        if (sPage.isEmpty())
            co_return false;
        // Counted up before the parse, because the rows store this number as their page.
        ++n;
        if (!GetPageKeywordBids(sPage, n))
            co_return false; // a later page that cannot be read leaves the list incomplete
    }
    co_return true;
}

bool frmConnect7Search::GetPageKeywordBids(const QString& sPage, qint16 n)
{
    qsizetype at = 0;
    PageCursor table(clsConnect::FindSection(sPage, at, marker(QStringLiteral("KeywordBidTableStart")),
                                             marker(QStringLiteral("KeywordBidTableEnd"))));
    // Only a missing table is a failure. A table without keyword rows passes, and the method
    // returns true having added nothing.
    if (table.atEnd()) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnect7Search_GetPageKeywordBids error: Keyword table start and end not found."));
        return false;
    }
    const QString rowStart = marker(QStringLiteral("KeywordBidRowStart"));
    const QString rowEnd = marker(QStringLiteral("KeywordBidRowEnd"));
    if (n > 1)
        table.FindSection(rowStart, rowEnd); // the row the page before ended with
    const QString keywordRow = marker(QStringLiteral("RowStart"));
    // Looks for the marker in the unread rest of the table, so rows after the last keyword row are
    // left alone. The break on an empty row keeps the loop from running on when no further row can
    // be cut out.
    while (!table.atEnd() && table.contains(keywordRow, Qt::CaseSensitive)) {
        const QString row = table.FindSection(rowStart, rowEnd);
        if (row.isEmpty())
            break;
        RetrieveKeywordAndField(row, QString::number(n));
    }
    logUnreadBids(QStringLiteral("frmConnect7Search_RetrieveKeywordAndField error: "), QString::number(n));
    return true;
}

// Takes three input fields from the row, then five columns in turn: an optional fourth field, the
// listing, the bid, the position and the amount. Each nextColumn call uses up a column even when
// its content is not needed, so adding or dropping a call shifts everything read after it.
void frmConnect7Search::RetrieveKeywordAndField(const QString& sRow, const QString& sPageNo)
{
    const clsConnect& c = scraper();
    PageCursor row(sRow);
    auto nextInput = [&](PageCursor& text) { return text.FindSection(c.FieldStart(), c.FieldEnd()); };
    auto nextColumn = [&] {
        return row.FindSection(marker(QStringLiteral("ColumStart")), marker(QStringLiteral("ColumEnd")));
    };

    clsField field;
    QString input = nextInput(row);
    field.sFieldname2 = c.FindName(input);
    field.sFieldValue2 = c.FindValue(input);
    input = nextInput(row);
    field.sFieldname3 = c.FindName(input);
    field.sFieldValue3 = c.FindValue(input);
    input = nextInput(row);
    field.sBidName2 = c.FindName(input);
    field.sBidValue2 = c.FindValue(input);

    PageCursor column(nextColumn());
    input = nextInput(column);
    if (!input.isEmpty())
        field.sFieldname4 = c.FindName(input);

    const QString listing = modCommon::CleanWhiteSpace(modDSSock::StripHTML(nextColumn()));
    // "blue shoes [shop/a]" gives the keyword "blue shoes" and the URL "shop/a".
    const qsizetype open = listing.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : listing.indexOf(QLatin1Char(']'), open + 1);
    QString keyword = close < 0 ? QString() : listing.left(open).trimmed();
    // Without a bracket pair, or with nothing before it, the row is skipped: it is neither posted
    // back later nor listed as a keyword.
    if (keyword.isEmpty())
        return;
    const QString url = listing.mid(open + 1, close - open - 1).trimmed();

    column = PageCursor(nextColumn());
    // A bid that cannot be read leaves name and value empty, but the row and its keyword are still
    // added.
    if (const std::optional<RowBid> bid = rowBid(nextInput(column), keyword)) {
        field.sBidName = bid->name;
        field.sBidValue = bid->value;
    }

    // "3*" becomes "3"; text that is not a number leaves the position empty.
    QString position = modDSSock::StripHTML(nextColumn()).trimmed().remove(QLatin1Char('*'));
    if (!NumberText::isNumeric(position))
        position.clear();
    const QString amount = modCommon::CleanWhiteSpace(modDSSock::StripHTML(nextColumn())).trimmed();
    const QString firstBid = firstPositionBid(position, field.sBidValue, amount, EngineName::amountForm(EngineName()));

    // SentBidsToServer splits the rows into pages by this number.
    field.sFieldName5 = QStringLiteral("PageNo");
    field.sFieldValue5 = sPageNo;
    // The keyword is also the row's key, from which the update takes its start keywords.
    c.AddToFieldCol(field, formFields(), keyword);

    auto oKeyword = std::make_shared<clsKeyword>();
    oKeyword->setKeyword(keyword);
    oKeyword->setURL(url);
    // The bid read once, as the engine wrote it ("1,250.00" is 1250 whatever the user's locale); ""
    // for a bid not read.
    const QString bid = pageMoney(field.sBidValue);
    oKeyword->setCurBid(bid);
    oKeyword->setCurPos(position);
    oKeyword->setFirstBid(pageMoney(firstBid));
    // The new bid starts out equal to the current one.
    oKeyword->setNewBid(bid);
    c.AddKeywordValues(oKeyword, downloadTarget(), EngineName());
}

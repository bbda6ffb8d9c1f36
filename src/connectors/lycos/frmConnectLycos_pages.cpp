/*
 * Reads the keyword listing of one web site and stores what the update later needs to post it
 * back. GetWebSiteKeywordBid sets the page size, collects the page links and fetches the pages in
 * order; GetPageKeywordBids moves one cursor down each page's form and leaves the rows to
 * RetrieveKeywordAndField and readAddKeywordRows. Rows of all pages share the one formFields()
 * collection, and m_pages holds each page's keyword count, so both must grow in the same order.
 * HttpAutoBid.URL() must be the address of the page being parsed, because links and post addresses
 * are resolved against it.
 */
#include "frmConnectLycos.h"

#include "NumberText.h"
#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <cmath>

// The keyword pages of one web site: the page size, the page links, the page parse and the row parse.

namespace {

// A cell that holds nothing but tags comes back empty, which the row parse takes as a row without
// a keyword.
QString cellText(const QString& sCell)
{
    return modCommon::CleanWhiteSpace(modDSSock::StripHTML(sCell)).trimmed();
}

// The next "<a" ... "</a>" of the text.
QString nextLink(PageCursor& text)
{
    return text.FindSection(QStringLiteral("<a"), QStringLiteral("</a>"));
}

// The bid of the next position down from the position the keyword holds.
QString nextBid(const QString& sPosition, const QStringList& top)
{
    // Index 0 of the list is position 1, so the position number itself is the index of the bid
    // below it. With bids 0.50, 0.40, 0.30, 0.20 and 0.10, position 2 gives at(2), which is 0.30.
    // Positions 4 and 5 both give at(4), the last bid the page lists.
    if (sPosition == QLatin1String("1"))
        return top.at(1);
    if (sPosition == QLatin1String("2"))
        return top.at(2);
    if (sPosition == QLatin1String("3"))
        return top.at(3);
    if (sPosition == QLatin1String("4") || sPosition == QLatin1String("5"))
        return top.at(4);
    // Reached when no option was selected, which leaves the position empty, or when the position
    // is outside 1 to 5.
    return QString();
}

} // namespace

QString frmConnectLycos::input(PageCursor& text)
{
    return text.FindSection(scraper().FieldStart(), scraper().FieldEnd());
}

// Expects sPage to be the listing page just loaded. It stops with false at the first page that
// cannot be followed, fetched or parsed; rows and pages stored before that stay in formFields()
// and m_pages.
QCoro::Task<bool> frmConnectLycos::GetWebSiteKeywordBid(QString sPage)
{
    const QString walkLabel = QStringLiteral("frmConnectLycos_GetWebSiteKeywordBid error: ");
    const QString sizeLink = GetMaxKeywordPerPage(sPage);
    if (!sizeLink.isEmpty()) {
        // The page-size link is followed as the page links are: never off the engine's site.
        if (!mayFollowLink(sizeLink, walkLabel))
            co_return false;
        const bool fetched = co_await GetPage(sPage, nullptr, sizeLink);
        if (!fetched)
            co_return false;
    }
    QStringList links = GetEveryPageURLs(sPage);
    // Exactly ten links may be a listing cut off at ten, so the true total is taken from text such
    // as ">Page 1 of 12 (". Without that text the total is 0 and the ten links are used as they
    // are.
    if (links.size() == 10) {
        const QString marker = QStringLiteral(">Page 1 of ");
        const qsizetype at = sPage.indexOf(marker, 0, Qt::CaseInsensitive);
        const QString rest = at < 0 ? QString() : sPage.mid(at + marker.size());
        const qsizetype open = rest.indexOf(QLatin1Char('('));
        const double total = open < 0 ? 0 : statedCount(rest.left(open).trimmed());
        if (total > 10) {
            // The links after the tenth are the tenth with its page number replaced; a tenth link
            // that does not end in that number leaves no way to them.
            const QString tenth = links.at(9);
            // The total comes from the page's text, so one above 32767 is refused here as well,
            // before it is cast to int and decides how many links are made.
            if (!tenth.endsWith(QLatin1String("10")) || total > 32767) {
                logError(walkLabel, QStringLiteral("The tenth page link does not end in its page number."));
                co_return false;
            }
            // With a total of 12 and a tenth link ending in "page=10", the two last characters are
            // cut off and links ending in "page=11" and "page=12" are added.
            for (int i = 11; i <= int(total); ++i)
                links << tenth.left(tenth.size() - 2) + QString::number(i);
        }
    }
    const qsizetype P = links.size();
    startPageWalk();
    // GetEveryPageURLs returns at least the current address, so the list has a first entry.
    const QString first = links.first();
    if (!followPage(first, walkLabel))
        co_return false;
    // When the first link is the page already loaded, sPage holds its text and a second request is
    // saved.
    if (first.compare(HttpAutoBid.URL(), Qt::CaseInsensitive) != 0) {
        const bool fetched = co_await GetPage(sPage, nullptr, first);
        if (!fetched)
            co_return false;
    }
    if (!GetPageKeywordBids(sPage))
        co_return false;
    emit State(QStringLiteral("Retrieving keyword bid data from your account ..."), notChange(),
               QLatin1Char('*') + QString::number(P));
    for (qsizetype i = 1; i < P; ++i) {
        const QString link = links.at(i);
        if (!followPage(link, walkLabel))
            co_return false;
        const bool fetched = co_await GetPage(sPage, nullptr, link);
        if (!fetched || !GetPageKeywordBids(sPage))
            co_return false;
    }
    co_return true;
}

// Returns the link's target as the page writes it, or an empty string when no link offers the
// wanted size; the caller then reads the listing at the size it already has.
QString frmConnectLycos::GetMaxKeywordPerPage(const QString& sPage)
{
    qsizetype at = 0;
    PageCursor section(clsConnect::FindSection(sPage, at, marker(QStringLiteral("KeywordPerPageStart")),
                                               marker(QStringLiteral("KeywordPerPageEnd"))));
    // The brackets keep sizes apart: for 10 the search is for "[10]", which does not match a link
    // labelled "[100]".
    const QString wanted = QLatin1Char('[') + QString::number(m_DisplayMaxNum) + QLatin1Char(']');
    while (!section.atEnd() && section.contains(QStringLiteral("<a"))) {
        const QString link = nextLink(section);
        if (link.contains(wanted))
            return scraper().FindhrefURL(link);
    }
    return QString();
}

// Builds the page list in number order from the numbered links. The page being shown may have no
// link of its own, and its address is filled in where the numbering leaves a gap of one.
QStringList frmConnectLycos::GetEveryPageURLs(const QString& sPage)
{
    qsizetype at = 0;
    PageCursor section(clsConnect::FindSection(sPage, at, marker(QStringLiteral("PageTableStart")),
                                               marker(QStringLiteral("TableEnd"))));
    const QString current = HttpAutoBid.URL();
    QStringList links;
    while (!section.atEnd() && section.contains(QStringLiteral("<a"))) {
        const QString link = nextLink(section);
        const QString text = modDSSock::StripHTML(link + QStringLiteral("</a>")).trimmed();
        // Links with other labels, such as a word or an arrow, are no page numbers and are passed
        // over.
        if (!NumberText::isNumeric(text))
            continue;
        const double number = NumberText::leadingValue(text);
        const QString target = scraper().FormatURL(scraper().FindhrefURL(link), current);
        const qsizetype C = links.size();
        // On page 1 with links "2" and "3", the list is empty at "2", so 2 equals C + 2 and the
        // current address goes in before the target. At "3" the list holds two entries, 3 equals C
        // + 1 and the target is appended. A number that fits neither case, such as a repeated one,
        // is dropped.
        if (number == double(C + 1)) {
            links << target;
        } else if (number == double(C + 2)) {
            links << current << target;
        }
    }
    if (links.isEmpty())
        links << current;
    return links;
}

// The cursor only moves forward, so the parts are read in the order they stand in the form: first
// hidden field, keyword table, add-keyword table, trailing field. On a false return the page is
// not in m_pages, though its rows may already be in formFields().
bool frmConnectLycos::GetPageKeywordBids(const QString& sPage)
{
    const QString label = QStringLiteral("frmConnectLycos_GetPageKeywordBids error: ");
    const QString formStart = marker(QStringLiteral("KeywordFormStart"));
    const qsizetype start = sPage.indexOf(formStart, 0, Qt::CaseInsensitive);
    const qsizetype end = start < 0 ? -1
                                    : sPage.indexOf(marker(QStringLiteral("KeywordFormEnd")), start + formStart.size(),
                                                    Qt::CaseInsensitive);
    if (start < 0 || end < 0) {
        modCommon::WriteErrorLog(label + QStringLiteral("m_sKeywordFormStart or m_sKeywordFormEnd."));
        return false;
    }
    QString formText = sPage.mid(start, end - start);

    clsPage page;
    const QString action = scraper().FindActionURL(formText);
    PageCursor form(formText);
    if (action.isEmpty()) {
        modCommon::WriteErrorLog(label + QStringLiteral("Can not found ActionURL"));
        return false;
    }
    if (!mayFollowLink(action, label))
        return false;
    page.setPostURL(scraper().FormatURL(action, HttpAutoBid.URL()));
    page.setPageURL(HttpAutoBid.URL());

    // The update sends this one field with every page's form, so it is kept in the connector and
    // not in the clsPage.
    if (m_firstPage) {
        const QString hidden = input(form);
        if (hidden.isEmpty()) {
            modCommon::WriteErrorLog(label + QStringLiteral("Firstpage HiddenField not found."));
            return false;
        }
        clsField field;
        field.sFieldName = scraper().FindName(hidden);
        field.sFieldValue = scraper().FindValue(hidden);
        if (field.sFieldName.isEmpty())
            return false;
        m_firstHiddenField = field;
    }

    PageCursor table(
        form.FindSection(marker(QStringLiteral("KeywordBidTableStart")), marker(QStringLiteral("KeywordBidTableEnd"))));
    if (table.atEnd()) {
        modCommon::WriteErrorLog(label + QStringLiteral("Keyword table start and end not found."));
        return false;
    }
    const QString rowStart = marker(QStringLiteral("RowStart"));
    qint16 n = 0;
    while (!table.atEnd() && table.contains(rowStart)) {
        const QString row = table.FindSection(rowStart, marker(QStringLiteral("KeywordBidRowEnd")));
        if (row.isEmpty())
            break;
        // Only the rows stored count: the update posts each page's rows by this number.
        if (RetrieveKeywordAndField(row))
            ++n;
    }
    logUnreadBids(QStringLiteral("frmConnectLycos_RetrieveKeywordAndField error: "), HttpAutoBid.URL());

    const QString addTable =
        form.FindSection(marker(QStringLiteral("AdditionKeywordStart")), marker(QStringLiteral("AdditionKeywordEnd")));
    if (addTable.isEmpty()) {
        modCommon::WriteErrorLog(label + QStringLiteral("addition 5 Keyword table start and end not found."));
        return false;
    }
    readAddKeywordRows(addTable);

    const qsizetype last = form.indexOf(marker(QStringLiteral("LastFieldsStart")));
    if (last < 0) {
        modCommon::WriteErrorLog(label + QStringLiteral("hidden field in the end of page do not found."));
        return false;
    }
    form.moveTo(last);
    const QString trailing = input(form);
    clsField term;
    term.sFieldName = scraper().FindName(trailing);
    term.sFieldValue = scraper().FindValue(trailing);
    if (trailing.isEmpty() || term.sFieldName.isEmpty())
        return false;
    // The page is appended only once all its parts were found, and after its rows were added, so
    // its place in m_pages matches the place of its rows in formFields().
    page.setTermCount(term);
    page.setKeywordCount(n);
    m_pages.append(page);
    m_firstPage = false;
    return true;
}

void frmConnectLycos::readAddKeywordRows(const QString& sTable)
{
    const QString rowStart = marker(QStringLiteral("RowStart"));
    const QString rowEnd = marker(QStringLiteral("RowEnd"));
    PageCursor table(sTable);
    // Both markers must still be ahead. A row with fewer than two form fields adds nothing.
    while (!table.atEnd() && table.contains(rowStart) && table.contains(rowEnd)) {
        PageCursor row(table.FindSection(rowStart, rowEnd));
        if (row.atEnd())
            break;
        const QString first = input(row);
        if (first.isEmpty())
            continue;
        const QString second = input(row);
        if (second.isEmpty())
            continue;
        clsField field;
        field.sFieldName = scraper().FindName(first);
        field.sFieldValue = scraper().FindValue(first);
        field.sBidName = scraper().FindName(second);
        field.sBidValue = scraper().FindValue(second);
        formFields().Add(field);
    }
}

// Cells are taken by position: the first holds the keyword and two fields, the third the bid and
// one more field, the fifth the position selector. The bare nextCell() calls step over the second
// and fourth, so a change in the page's columns must be matched here.
bool frmConnectLycos::RetrieveKeywordAndField(const QString& sRow)
{
    const QString columStart = marker(QStringLiteral("ColumStart"));
    const QString columEnd = marker(QStringLiteral("ColumEnd"));
    PageCursor row(sRow);
    auto nextCell = [&] { return row.FindSection(columStart, columEnd); };

    const QString keywordCell = nextCell() + columEnd;
    QString keyword = cellText(keywordCell);
    if (keyword.isEmpty())
        return false;
    clsField field;
    PageCursor cell(keywordCell);
    QString in = input(cell);
    field.sFieldName = scraper().FindName(in);
    field.sFieldValue = scraper().FindValue(in);
    in = input(cell);
    field.sFieldname2 = scraper().FindName(in);
    field.sFieldValue2 = scraper().FindValue(in);

    nextCell();
    cell = PageCursor(nextCell());
    // Without a readable bid the name and value stay empty, but the row is still stored and
    // counted.
    if (const std::optional<RowBid> bid = rowBid(input(cell), keyword)) {
        field.sBidName = bid->name;
        field.sBidValue = bid->value;
    }
    in = input(cell);
    field.sBidName2 = scraper().FindName(in);
    field.sBidValue2 = scraper().FindValue(in);

    nextCell();
    QString selector = nextCell();
    const QString optionStart = marker(QStringLiteral("OptionTagStart"));
    const QString optionEnd = marker(QStringLiteral("OptionTagEnd"));
    QString position;
    // Empty markers would match at the same place again and again without moving on, hence the
    // test for them.
    for (qsizetype from = 0; !optionStart.isEmpty() && !optionEnd.isEmpty();) {
        const qsizetype open = selector.indexOf(optionStart, from, Qt::CaseInsensitive);
        if (open < 0)
            break;
        // No end after this option is no end after any later one either: the search ends here, so
        // a cell of options without their ends is read in one pass.
        const qsizetype close = selector.indexOf(optionEnd, open + optionStart.size(), Qt::CaseInsensitive);
        if (close < 0)
            break;
        const QString option = selector.mid(open, close - open) + optionEnd;
        from = close + optionEnd.size();
        if (has(option, QStringLiteral("selected"))) {
            position = cellText(option);
            break;
        }
    }

    PageCursor top5(row.FindSection(marker(QStringLiteral("Top5BidTableStart")), marker(QStringLiteral("RowEnd"))));
    QStringList top;
    // Always five entries, empty cells included, so the at() calls below and in nextBid stay in
    // range.
    for (int i = 0; i < 5; ++i)
        top << pageMoney(cellText(top5.FindSection(columStart, columEnd)));

    scraper().AddToFieldCol(field, formFields(), keyword);

    auto oKeyword = std::make_shared<clsKeyword>();
    oKeyword->setKeyword(keyword);
    oKeyword->setCurBid(pageMoney(field.sBidValue));
    oKeyword->setNewBidToCurBid();
    oKeyword->setCurPos(position);
    oKeyword->setFirstBid(top.at(0));
    oKeyword->setSecondBid(top.at(1));
    oKeyword->setThirdBid(top.at(2));
    oKeyword->setFourthBid(top.at(3));
    oKeyword->setFifthBid(top.at(4));
    oKeyword->setNextBid(nextBid(position, top));
    scraper().AddKeywordValues(oKeyword, downloadTarget(), EngineName());
    return true;
}

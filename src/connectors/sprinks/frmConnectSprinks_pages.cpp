#include "frmConnectSprinks.h"

#include "NumberText.h"
#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <QRegularExpression>

#include <cmath>

// The page walk, the page parse, the row parse and the form's own fields of the manage-listing pages.

namespace {

QString stripped(const QString& sCell)
{
    return modDSSock::StripHTML(sCell).trimmed();
}

} // namespace

QString frmConnectSprinks::pageSelection(QString sTemplate, const QString& sCurrent, const QString& sNext)
{
    sTemplate.replace(QStringLiteral("<currentPage>"), sCurrent, Qt::CaseInsensitive);
    sTemplate.replace(QStringLiteral("<pagenumber>"), sNext, Qt::CaseInsensitive);
    sTemplate.replace(QStringLiteral("selectPage=false"), QStringLiteral("selectPage=true"), Qt::CaseInsensitive);
    return sTemplate;
}

QCoro::Task<bool> frmConnectSprinks::GetAllPageKeywordBidsd(QString sPage)
{
    const QString label = QStringLiteral("frmConnectSprinks_GetAllPageKeywordBidsd error: ");
    startPageWalk();
    m_rowsRead = 0;
    if (!GetPageKeywordBids(sPage, QStringLiteral("1")))
        co_return false;
    pageRepeats(m_pageRows, label);
    // The page's own range ("1-25 of 57") gives its size; the engine data file's only stands in
    // when the page shows none.
    const double total = std::nearbyint(NumberText::leadingValue(GetNumberOfPages(sPage)));
    const qsizetype shown = statedRange(sPage).size;
    const double size = shown > 0 ? double(shown) : double(m_DefaultKeywordSize);
    if (total != 0 && size == 0) {
        logError(label, QStringLiteral("The page size is 0."));
        co_return false;
    }
    // Halves go to the even neighbour (the default rounding mode). The count the page states is
    // bounded as every walk is, before it is taken as a number of pages.
    const double pages = total == 0 ? 3 : std::nearbyint(total / size + 1);
    if (!walkFits(pages, label))
        co_return false;
    const int count = int(qMax(-32768.0, pages));
    emit State(notChange(), notChange(), QLatin1Char('+') + QString::number(count + 3));
    const QString postURL = HttpAutoBid.URL();
    // The walk goes on while the page links onward (within the bound of every walk), whatever the
    // count said: a read that stopped at a next link would be no whole list.
    for (int i = 1; sPage.contains(QLatin1String(">Next &gt;&gt;"), Qt::CaseInsensitive); ++i) {
        const QString next = QString::number(i + 1);
        emit State(QStringLiteral("Retrieving keywords from your account (") + next + QStringLiteral(" of ") +
                       QString::number(qMax(count, i + 1)) + QStringLiteral(" pages) ..."),
                   notChange(), notChange());
        const QString body = pageSelection(m_hiddenFields, QString::number(i), next) + m_rowBidFields;
        if (!followPage(postURL, label, body))
            co_return false;
        sPage = co_await PostToServer(postURL, body);
        if (sPage.isEmpty())
            co_return false;
        // A later page that cannot be read leaves the list incomplete; one that shows the rows of a
        // page read before would read them twice.
        if (!GetPageKeywordBids(sPage, next) || pageRepeats(m_pageRows, label))
            co_return false;
    }
    // The pages ended short of the keywords they stated: the rest cannot be reached.
    if (total > 0 && double(m_rowsRead) < total) {
        logError(label, QStringLiteral("The pages end after ") + QString::number(m_rowsRead) +
                            QStringLiteral(" of the ") + QString::number(total, 'f', 0) +
                            QStringLiteral(" keywords they state."));
        co_return false;
    }
    co_return true;
}

frmConnectSprinks::PageRange frmConnectSprinks::statedRange(const QString& sPage) const
{
    // The page's own range: "<first>-<last> of ", then the total up to PageNumInforEnd.
    // Its numbers grouped or not ("1,001-1,025 of 1,100").
    static const QRegularExpression range(
        QStringLiteral("(\\d[\\d,.'\\x{00A0}\\x{202F}]{0,14})\\s*-\\s*(\\d[\\d,.'\\x{00A0}\\x{202F}]{0,14})\\s+of\\s"),
        QRegularExpression::CaseInsensitiveOption);
    const QString end = marker(QStringLiteral("PageNumInforEnd"));
    PageRange found;
    if (end.isEmpty())
        return found;
    QRegularExpressionMatchIterator it = range.globalMatch(sPage);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype after = m.capturedEnd();
        const qsizetype stop = sPage.indexOf(end, after, Qt::CaseInsensitive);
        if (stop < 0)
            break;
        const QString total = sPage.mid(after, stop - after).trimmed();
        if (total.isEmpty() || !total.front().isDigit())
            continue;
        found.found = true;
        found.total = total;
        const qint64 first = NumberText::leadingCount(m.captured(1)).value_or(0);
        const qint64 last = NumberText::leadingCount(m.captured(2)).value_or(0);
        found.size = first >= 1 && last >= first ? qsizetype(last - first + 1) : 0;
        return found;
    }
    return found;
}

QString frmConnectSprinks::GetNumberOfPages(const QString& sPage) const
{
    const PageRange range = statedRange(sPage);
    const QString end = marker(QStringLiteral("PageNumInforEnd"));
    if (!range.found && !end.isEmpty() && sPage.contains(end, Qt::CaseInsensitive))
        return QStringLiteral("0"); // a page that states no range
    if (!range.found) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnectSprinks_GetNumberOfPages error: m_sPageNumInforStart not find."));
        return QString();
    }
    // The total read whole, its thousands grouped or not ("1,100" is 1100).
    return QString::number(statedCount(range.total), 'g', 15);
}

bool frmConnectSprinks::GetPageKeywordBids(const QString& sPage, const QString& sPageNo)
{
    QString hash;
    m_hiddenFields = GetHiddenFields(sPage, hash);
    qsizetype at = 0;
    const QString form =
        clsConnect::FindSection(sPage, at, marker(QStringLiteral("MbFormStart")), marker(QStringLiteral("MbFormEnd")));
    if (form.isEmpty()) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnectSprinks_GetPageKeywordBids error: m_sMbFormStart or m_sMbFormEnd."));
        return false;
    }
    at = 0;
    PageCursor table(clsConnect::FindSection(form, at, marker(QStringLiteral("SelectPageStart")),
                                             marker(QStringLiteral("SelectPageEnd"))));
    const QString rowStart = marker(QStringLiteral("RowStart"));
    const QString rowEnd = marker(QStringLiteral("RowEnd"));
    table.FindSection(rowStart, rowEnd);
    QString last = table.FindSection(rowStart, rowEnd); // the two heading rows
    m_rowBidFields.clear();
    m_pageRows.clear();
    while (last.contains(rowStart, Qt::CaseInsensitive)) {
        const QString a = table.FindSection(rowStart, rowEnd);
        const QString b = table.FindSection(rowStart, rowEnd);
        last = b;
        const QString pair = a + b;
        if (pair.isEmpty())
            break;
        if (pair.contains(QLatin1String(">Rank<"), Qt::CaseInsensitive) ||
            pair.contains(QLatin1String(">Keyword<"), Qt::CaseInsensitive))
            continue;
        ++m_rowsRead; // a row of the list, also one without keyword text
        RetrieveKeywordAndField(pair, sPageNo);
    }
    // One line a page, however many of its bid inputs went wrong.
    logUnreadBids(QStringLiteral("frmConnectSprinks_RetrieveKeywordAndField error: "), sPageNo);
    return true;
}

void frmConnectSprinks::RetrieveKeywordAndField(const QString& sPair, const QString& sPageNo)
{
    const clsConnect& c = scraper();
    PageCursor pair(sPair);
    auto nextCell = [&] {
        return pair.FindSection(marker(QStringLiteral("ColumStart")), marker(QStringLiteral("ColumEnd")));
    };
    nextCell();
    nextCell();
    QString keyword = modCommon::CleanWhiteSpace(modDSSock::StripHTML(nextCell())).trimmed();
    if (keyword.isEmpty())
        return;
    nextCell();
    clsField field;
    const QString input = PageCursor(nextCell()).FindSection(c.FieldStart(), c.FieldEnd());
    m_pageRows += keyword + QLatin1Char('\t') + c.FindName(input) + QLatin1Char('\n');
    // Only a value read within its own tag, and an amount, is taken and posted back as it came: the
    // page change posts the page's bid inputs, and the engine takes what they hold.
    if (const std::optional<RowBid> bid = rowBid(input, keyword)) {
        field.sBidName = bid->name;
        field.sBidValue = bid->value;
        m_rowBidFields += QLatin1Char('&') + c.FormValue(field.sBidName) + QLatin1Char('=') + c.FormValue(bid->value);
    }
    const QString position = modDSSock::RightTrimDigitChar(modDSSock::StripHTML(nextCell()));
    const QString first = stripped(nextCell());
    const QString second = stripped(nextCell());
    const QString third = stripped(nextCell());
    nextCell();
    nextCell();
    const QString urlCell = nextCell();
    const qsizetype at = urlCell.indexOf(QLatin1String("URL:"), 0, Qt::CaseInsensitive);
    const QString url = at < 0 ? QString() : stripped(urlCell.mid(at + 4));

    field.sFieldName5 = QStringLiteral("Page");
    field.sFieldValue5 = sPageNo;
    c.AddToFieldCol(field, formFields(), keyword);

    auto oKeyword = std::make_shared<clsKeyword>();
    oKeyword->setKeyword(keyword);
    oKeyword->setCurBid(pageMoney(field.sBidValue));
    oKeyword->setNewBid(pageMoney(field.sBidValue));
    oKeyword->setCurPos(position);
    oKeyword->setFirstBid(pageMoney(first));
    oKeyword->setSecondBid(pageMoney(second));
    oKeyword->setThirdBid(pageMoney(third));
    oKeyword->setURL(url);
    c.AddKeywordValues(oKeyword, downloadTarget(), EngineName());
}

QString frmConnectSprinks::GetHiddenFields(const QString& sPageContents, QString& sbidResultHash)
{
    const qsizetype start = sPageContents.indexOf(marker(QStringLiteral("MbFormStart")), 0, Qt::CaseInsensitive);
    if (start < 0 || marker(QStringLiteral("MbFormStart")).isEmpty()) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnectSprinks_GetNumberOfPages error: m_sPageNumInforStart not find."));
        return QString();
    }
    const qsizetype table = sPageContents.indexOf(QLatin1String("<table"), start, Qt::CaseInsensitive);
    const QStringView form =
        QStringView(sPageContents).sliced(start, table < 0 ? sPageContents.size() - start : table + 1 - start);
    const clsConnect& c = scraper();
    QStringList pairs;
    for (qsizetype at = 0;;) {
        const QString input = clsConnect::FindSection(form, at, c.FieldStart(), c.FieldEnd());
        if (input.isEmpty())
            break;
        const QString name = c.FindName(input);
        QString value = c.FormValue(modDSSock::decodeCharacterReferences(c.FindValue(input)));
        if (name.compare(QLatin1String("bidResultHash"), Qt::CaseInsensitive) == 0)
            sbidResultHash = c.FindValue(input);
        else if (name.compare(QLatin1String("currentPage"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("<currentPage>");
        else if (name.compare(QLatin1String("pagenumber"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("<pagenumber>");
        pairs.append(c.FormValue(name) + QLatin1Char('=') + value);
        if (name.isEmpty())
            break;
    }
    return pairs.join(QLatin1Char('&'));
}

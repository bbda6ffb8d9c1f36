#include "frmConnectSprinks.h"

#include "NumberText.h"
#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <cmath>

// The page walk, the page parse, the row parse and the form's own fields of the manage-listing pages.

namespace {

QString stripped(const QString& sCell)
{
    return modDSSock::StripHTML(sCell).trimmed();
}

// Whether a bid input's value is an amount of money as the engine writes it ("0.25", "$0.25",
// "1,000.00"), not below zero; one that reads two ways ("1,000") is none.
bool isBidAmount(const QString& sValue)
{
    const std::optional<double> value = modCommon::pageAmount(sValue);
    return value && *value >= 0;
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
    if (!GetPageKeywordBids(sPage, QStringLiteral("1")))
        co_return false;
    pageRepeats(m_pageRows, label);
    const double total = std::nearbyint(NumberText::leadingValue(GetNumberOfPages(sPage)));
    if (total != 0 && m_DefaultKeywordSize == 0) {
        logError(label, QStringLiteral("The page size is 0."));
        co_return false;
    }
    // Halves go to the even neighbour (the default rounding mode). The count the page states is
    // bounded as every walk is, before it is taken as a number of pages.
    const double pages = total == 0 ? 3 : std::nearbyint(total / m_DefaultKeywordSize + 1);
    if (!walkFits(pages, label))
        co_return false;
    const int count = int(qMax(-32768.0, pages));
    emit State(notChange(), notChange(), QLatin1Char('+') + QString::number(count + 3));
    const QString postURL = HttpAutoBid.URL();
    for (int i = 1; sPage.contains(QLatin1String(">Next &gt;&gt;"), Qt::CaseInsensitive) && i <= count; ++i) {
        const QString next = QString::number(i + 1);
        emit State(QStringLiteral("Retrieving keywords from your account (") + next + QStringLiteral(" of ") +
                       QString::number(count) + QStringLiteral(" pages) ..."),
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
    co_return true;
}

QString frmConnectSprinks::GetNumberOfPages(const QString& sPage) const
{
    const QString prefix = QStringLiteral("1-") + QString::number(m_DefaultKeywordSize) + QStringLiteral(" of ");
    const qsizetype at = sPage.indexOf(prefix, 0, Qt::CaseInsensitive);
    const QString text = at < 0 ? sPage : sPage.mid(at + prefix.size());
    const qsizetype end = text.indexOf(marker(QStringLiteral("PageNumInforEnd")), 0, Qt::CaseInsensitive);
    if (end < 0 || marker(QStringLiteral("PageNumInforEnd")).isEmpty()) {
        modCommon::WriteErrorLog(
            QStringLiteral("frmConnectSprinks_GetNumberOfPages error: m_sPageNumInforStart not find."));
        return QString();
    }
    return QString::number(NumberText::leadingValue(text.left(end).trimmed()), 'g', 15);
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
        RetrieveKeywordAndField(pair, sPageNo);
    }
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
    if (!input.isEmpty()) {
        const QString value = c.FindValue(input);
        const QString read = modDSSock::decodeCharacterReferences(value);
        if (isBidAmount(read)) {
            field.sBidName = c.FindName(input);
            field.sBidValue = value;
            m_rowBidFields += QLatin1Char('&') + c.FormValue(field.sBidName) + QLatin1Char('=') + c.FormValue(read);
        } else {
            // Neither the page change nor an update posts it: posted back, that text would become
            // the keyword's bid on the engine. The keyword is read without a bid.
            logError(QStringLiteral("frmConnectSprinks_RetrieveKeywordAndField error: "),
                     QStringLiteral("The bid \"") + read + QStringLiteral("\" of the keyword \"") + keyword +
                         QStringLiteral("\" is not an amount; it is neither read nor posted."));
        }
    }
    const QString position = modDSSock::RightTrimDigitChar(modDSSock::StripHTML(nextCell()));
    const QString first = stripped(nextCell());
    QString second = stripped(nextCell());
    if (!modCommon::pageAmount(second))
        second.clear();
    QString third = stripped(nextCell());
    if (!modCommon::pageAmount(third))
        third.clear();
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
    oKeyword->setCurBid(modCommon::RemoveDollorSign(field.sBidValue));
    oKeyword->setNewBid(modCommon::RemoveDollorSign(field.sBidValue));
    oKeyword->setCurPos(position);
    oKeyword->setFirstBid(modCommon::RemoveDollorSign(first));
    oKeyword->setSecondBid(modCommon::RemoveDollorSign(second));
    oKeyword->setThirdBid(modCommon::RemoveDollorSign(third));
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

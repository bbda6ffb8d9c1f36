#include "GooglePages.h"

#include "AnsiCodePage.h"
#include "EngineName.h"
#include "HtmlReferences.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <algorithm>
#include <cmath>

namespace {

// The text of a cell after its "<td ...>" when that is plain text (no tag, character reference
// or line break): what tagFree gives, without a copy; nothing otherwise.
std::optional<QStringView> plainCell(QStringView sText)
{
    qsizetype from = 0;
    if (sText.startsWith(QLatin1String("<td"), Qt::CaseInsensitive) && sText.size() > 3 &&
        (sText.at(3) == QLatin1Char('>') || sText.at(3) == QLatin1Char(' ')))
        from = sText.indexOf(QLatin1Char('>')) + 1;
    else if (sText.startsWith(QLatin1Char('<')))
        return std::nullopt;
    const QStringView rest = sText.sliced(from);
    for (const QChar c : rest) {
        if (c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return std::nullopt;
    }
    return rest;
}

// The text of a page fragment without its tags, as StripHTML gives it. A table cell that holds
// plain text (no tag, character reference or line break after its "<td ...>") is most of a page:
// its text is read without the general routine, with the same result (a cell tag breaks no line).
QString tagFree(QStringView sText)
{
    const std::optional<QStringView> plain = plainCell(sText);
    return plain ? plain->toString() : modDSSock::StripHTML(sText.toString());
}

QString stripped(QStringView sCell)
{
    return modCommon::trimBlanks(tagFree(sCell));
}

// The text a cell shows: its tags removed (as StripHTML removes them), every character reference
// decoded once ("a&amp;b &lt;c&gt;" is "a&b <c>", "&amp;lt;" is "&lt;"), a non-breaking space a
// blank (as DecodeHTML makes "&nbsp;"), trimmed. A page read byte for byte ("Google(CN)", bytes:
// its UTF-8 bytes one character each) gets the character of a reference as such bytes too.
QString shownText(QStringView sCell, bool bBytes)
{
    if (const std::optional<QStringView> plain = plainCell(sCell))
        return modCommon::trimBlanks(plain->toString());
    // StripHTML decodes three references of its own: the "&"s are kept from it.
    const QChar kept(0xE000); // a page decoded from single bytes never holds it
    QString text = sCell.toString();
    text.replace(QLatin1Char('&'), kept);
    text = modDSSock::StripHTML(text);
    text.replace(kept, QLatin1Char('&'));
    const QByteArray bytes = bBytes ? AnsiCodePage::encode(text) : QByteArray();
    const QString unicode = bBytes ? QString::fromUtf8(bytes) : QString();
    const bool asBytes = bBytes && unicode.toUtf8() == bytes;
    QString shown = HtmlReferences::decoded(asBytes ? unicode : text);
    shown.replace(QChar(0x00A0), QLatin1Char(' '));
    if (asBytes)
        shown = AnsiCodePage::decode(shown.toUtf8());
    return modCommon::trimBlanks(shown);
}

// The text of a link target or a URL cell: every character reference decoded once, and "%3A" a
// ":" (as DecodeHTML makes it).
QString urlText(const QString& sURL)
{
    QString url = HtmlReferences::decoded(sURL);
    return url.replace(QLatin1String("%3A"), QLatin1String(":"), Qt::CaseInsensitive);
}

// What a read of an earlier version stored for a cell that shows sShown (its tags removed, only
// "&amp;" and "&quot;" decoded, "&nbsp;" dropped), when that differs: a keyword, campaign or ad
// group held under that text is the one the cell shows.
std::optional<QString> formerText(QStringView sCell, const QString& sShown)
{
    if (plainCell(sCell))
        return std::nullopt;
    const QString former = stripped(sCell);
    if (former.isEmpty() || former == sShown)
        return std::nullopt;
    return former;
}

// A cell's number as numberText writes it, and whether that is a number read whole, no percentage.
struct CellNumber
{
    QString text;
    bool number = false;
};

// The number text of a cell (GetNumericFromHTMLString) in the form its edition writes (form): the
// text the cell shows (its tags removed, its character references read: "1&#8239;500,00 €") from its
// first digit to its last digit (or a "%" after it), read whole in that form, its thousands marks
// and blanks among them, and written with "." as the decimal mark and nothing grouped ("1500.00",
// "2.5%"); "" when that stretch is no number; the trimmed text when the cell holds no digit.
CellNumber cellNumber(QStringView sText, const modCommon::AmountForm& form)
{
    if (sText.isEmpty())
        return CellNumber();
    const std::optional<QStringView> plain = plainCell(sText);
    const QString shown = plain ? QString() : shownText(sText, false);
    const QStringView text = plain ? *plain : QStringView(shown);
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype first = 0;
    while (first < text.size() && !digit(text.at(first)))
        ++first;
    if (first == text.size())
        return CellNumber{modCommon::trimBlanks(text.toString())};
    qsizetype end = text.size();
    while (end > first && !digit(text.at(end - 1)) && text.at(end - 1) != QLatin1Char('%'))
        --end;
    QStringView number = text.sliced(first, end - first);
    const bool percent = number.endsWith(QLatin1Char('%'));
    if (percent)
        number.chop(1);
    std::optional<QString> digits = modCommon::pageNumber(number, form);
    if (!digits)
        return CellNumber();
    if (percent)
        return CellNumber{*digits + QLatin1Char('%')};
    return CellNumber{std::move(*digits), true};
}

QString numberText(QStringView sText, const modCommon::AmountForm& form)
{
    return cellNumber(sText, form).text;
}

// The amount a cell holds in the point form the page reader gives, as numberText writes it
// ("0.50"); "" when it holds none (no number, a percentage, a number beyond a double's range).
QString cellAmount(QStringView sText, const modCommon::AmountForm& form)
{
    CellNumber number = cellNumber(sText, form);
    return number.number && NumberText::hasDigitsValue(number.text) ? std::move(number.text) : QString();
}

// The cells of a table row, one after another, each from its "<td" up to its "</td>" (trimmed;
// empty when there is no further cell).
class Cells
{
public:
    explicit Cells(QStringView sRow) : m_row(sRow) {}
    QStringView next() { return PageScanner::sectionView(m_row, m_at, u"<td", u"</td>"); }

private:
    QStringView m_row;
    qsizetype m_at = 0;
};

// The first input of a row's first cell: whether the row has a cell, whether the cell has an input,
// and the input's value (trimmed).
struct FirstInput
{
    bool cell = false;
    bool input = false;
    QString value;
};

FirstInput firstInput(Cells& row, const PageScanner& c)
{
    const QStringView cell = row.next();
    if (cell.isEmpty())
        return FirstInput();
    qsizetype from = 0;
    const QString input = PageScanner::FindSection(cell, from, c.FieldStart(), c.FieldEnd());
    if (input.isEmpty())
        return FirstInput{true, false, QString()};
    return FirstInput{true, true, modCommon::trimBlanks(c.FindValue(input))};
}

// The rows of a table section of a page (which outlives it), each from its "<tr" up to its
// "</tr>", while the rest holds a "<tr".
class Rows
{
public:
    explicit Rows(QStringView sTable) : m_table(sTable) {}
    // The next row's start is kept, so next() does not look for it again.
    bool more()
    {
        const qsizetype start = PageScanner::findMarker(m_table, u"<tr", qMin(m_at, m_table.size()));
        if (start < 0)
            return false;
        m_at = start;
        return true;
    }
    QStringView next() { return PageScanner::sectionView(m_table, m_at, u"<tr", u"</tr>"); }
    bool isEmpty() const { return m_table.isEmpty(); }

private:
    QStringView m_table;
    qsizetype m_at = 0;
};

// The number a page cell holds as a single-precision value; nothing when it holds none (no digit,
// "nan") or one beyond that range: an amount not known.
std::optional<float> amountOf(const QString& sNumber)
{
    const bool digit = std::any_of(sNumber.cbegin(), sNumber.cend(), [](QChar c) { return c.isDigit(); });
    bool ok = false;
    const double value = digit ? NumberText::leadingValue(sNumber, &ok) : 0.0;
    if (!ok || !std::isfinite(value) || !NumberText::fitsSingle(value))
        return std::nullopt;
    return float(value);
}

// The statistics cells of a keyword row, after its bid and URL cells: clicks, impressions, CTR,
// average CPC, cost, then average position, conversion rate and cost per conversion ("" for a
// cell the row does not have).
void readStatistics(Cells& row, clsKeyword& keyword, const modCommon::AmountForm& form)
{
    keyword.setFirstBid(numberText(row.next(), form));
    keyword.setSecondBid(numberText(row.next(), form));
    keyword.setThirdBid(numberText(row.next(), form));
    keyword.setFourthBid(numberText(row.next(), form));
    keyword.setFifthBid(numberText(row.next(), form));
    keyword.setCount(numberText(row.next(), form));
    keyword.setConvRate(numberText(row.next(), form));
    keyword.setCostConv(numberText(row.next(), form));
}

} // namespace

GooglePages::GooglePages(const QHash<QString, QString>& keys, const QString& sEngine)
    : m_keys(keys), m_engine(sEngine), m_form(EngineName::amountForm(sEngine))
{
    m_fields.setFieldStart(QStringLiteral("<input"));
    m_fields.setFieldEnd(QStringLiteral(">"));
    m_fields.setNameStart(key(QStringLiteral("NameStart")));
    m_fields.setValueStart(key(QStringLiteral("ValueStart")));
}

QString GooglePages::numberOf(QStringView sText, const QString& sEngine)
{
    return numberText(sText, EngineName::amountForm(sEngine));
}

const QString& GooglePages::errorPageTitle()
{
    static const QString title = QStringLiteral("<title>Google Adwords: Error Page</title>");
    return title;
}

bool GooglePages::isErrorPage(QStringView sPage)
{
    return PageScanner::findMarker(sPage, errorPageTitle()) >= 0;
}

bool GooglePages::hasKeywordTable(QStringView sPage) const
{
    qsizetype at = 0;
    return !PageScanner::sectionView(sPage, at, key(QStringLiteral("KeywordTableStart")), u"</table>").isEmpty();
}

bool GooglePages::isLoginPage(QStringView sPage) const
{
    const QString form = key(QStringLiteral("LoginFormStart"));
    return !form.isEmpty() && PageScanner::findMarker(sPage, form) >= 0;
}

QList<GooglePages::CampaignRow> GooglePages::campaignRows(QStringView sPage) const
{
    qsizetype at = 0;
    Rows table(PageScanner::sectionView(sPage, at, key(QStringLiteral("CampaignTableStart")),
                                        key(QStringLiteral("CampaignTableEnd"))));
    const bool bytes = EngineName::isGoogleChina(m_engine);
    QList<CampaignRow> rows;
    while (table.more()) {
        Cells row(table.next());
        const FirstInput first = firstInput(row, m_fields);
        if (!first.input)
            continue;
        CampaignRow campaign;
        campaign.id = first.value;
        const QStringView nameCell = row.next();
        campaign.name = shownText(nameCell, bytes);
        campaign.former = formerText(nameCell, campaign.name);
        row.next();
        campaign.budget = amountOf(numberText(row.next(), m_form));
        for (int skip = 5; skip <= 8; ++skip)
            row.next();
        campaign.cost = amountOf(numberText(row.next(), m_form));
        rows << campaign;
    }
    return rows;
}

std::optional<QList<GooglePages::GroupRow>> GooglePages::groupRows(QStringView sPage) const
{
    qsizetype at = 0;
    Rows table(PageScanner::sectionView(sPage, at, key(QStringLiteral("GroupTableStart")),
                                        key(QStringLiteral("GroupTableEnd"))));
    if (table.isEmpty())
        return std::nullopt;
    const bool bytes = EngineName::isGoogleChina(m_engine);
    QList<GroupRow> rows;
    while (table.more()) {
        Cells row(table.next());
        const FirstInput first = firstInput(row, m_fields);
        if (!first.cell)
            continue;
        const QStringView nameCell = row.next();
        const QString name = shownText(nameCell, bytes);
        if (name.isEmpty())
            continue; // an ad group is known by its name
        rows << GroupRow{first.value, name, formerText(nameCell, name)};
    }
    return rows;
}

std::optional<QString> GooglePages::defaultBidOf(QStringView sPage) const
{
    qsizetype at = 0;
    const QString cpcStart = key(QStringLiteral("DefaultCPCStart"));
    const QString cpc = PageScanner::FindSection(sPage, at, cpcStart, key(QStringLiteral("DefaultCPCEnd ")));
    // The number in the point form the page reader gives ("0.50"), whatever the user's locale.
    const QString defaultBid = cellAmount(QStringView(cpc).mid(cpcStart.size()), m_form);
    if (defaultBid.isEmpty())
        return std::nullopt;
    return defaultBid;
}

QString GooglePages::defaultURLOf(QStringView sPage) const
{
    qsizetype at = 0;
    const QString urlTable =
        PageScanner::FindSection(sPage, at, key(QStringLiteral("DefaultURLTableStart")), QStringLiteral("</table>"));
    if (urlTable.isEmpty())
        return QString();
    qsizetype from = 0;
    const QString section = PageScanner::FindSection(urlTable, from, key(QStringLiteral("DefaultURLStart")),
                                                     key(QStringLiteral("DefaultURLEnd ")));
    return modCommon::AddHTTPToURL(urlText(shownText(section, false)));
}

GooglePages::KeywordPage GooglePages::keywordPage(QStringView sPage, const QString& sDefaultBid,
                                                  const QString& sDefaultURL) const
{
    qsizetype at = 0;
    Rows table(PageScanner::sectionView(sPage, at, key(QStringLiteral("KeywordTableStart")), u"</table>"));
    KeywordPage page;
    page.whole = !table.isEmpty();
    const QString cpcTitle = key(QStringLiteral("CPCColTitle"));
    const QString urlTitle = key(QStringLiteral("URLColTitle"));
    const bool bytes = EngineName::isGoogleChina(m_engine);
    bool urlColumn = false;
    // A bid cell that holds no amount gives the keyword no bid: the update holds its ad group back
    // rather than post a line without one, which would give it the default bid. So does a default
    // bid that is none, where the page has no bid column.
    const QString defaultBid =
        modCommon::pageAmount(sDefaultBid, modCommon::AmountForm::point()) ? sDefaultBid : QString();
    while (table.more()) {
        const QStringView rowText = table.next();
        if (PageScanner::findMarker(rowText, u"<th") >= 0) {
            page.bidColumn = !cpcTitle.isEmpty() && PageScanner::findMarker(rowText, cpcTitle) >= 0;
            urlColumn = !urlTitle.isEmpty() && PageScanner::findMarker(rowText, urlTitle) >= 0;
            continue;
        }
        if (PageScanner::findMarker(rowText, u"bgcolor=\"#ffffff\"") < 0 ||
            PageScanner::findMarker(rowText, u"<input type=\"submit\"") >= 0)
            continue;
        Cells row(rowText);
        if (row.next().isEmpty())
            continue;
        auto keyword = std::make_shared<clsKeyword>();
        const QStringView keywordCell = row.next();
        keyword->setKeyword(shownText(keywordCell, bytes));
        page.rows << KeywordRow{keyword, formerText(keywordCell, keyword->Keyword())};
        if (keyword->Keyword().isEmpty())
            continue; // an empty keyword reads no further cells
        if (keyword->Keyword().startsWith(QLatin1Char('-'))) {
            keyword->setURL(sDefaultURL);
            continue;
        }
        row.next();
        const QString bid = page.bidColumn ? cellAmount(row.next(), m_form) : defaultBid;
        keyword->setCurBid(bid);
        keyword->setNewBid(bid);
        QString url = sDefaultURL;
        if (urlColumn) {
            const QString cell = row.next().toString();
            if (cell.contains(QLatin1String("href="), Qt::CaseInsensitive))
                url = modCommon::AddHTTPToURL(urlText(m_fields.FindhrefURL(cell)));
        }
        keyword->setURL(url);
        readStatistics(row, *keyword, m_form);
    }
    return page;
}

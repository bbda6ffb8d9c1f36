#include "frmConnectGoogle.h"

#include "clsKeywords.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "HtmlReferences.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

// The read run and the readers of the campaign list, the campaign pages and the keyword pages.

namespace {

const QString& errorPageTitle()
{
    static const QString title = QStringLiteral("<title>Google Adwords: Error Page</title>");
    return title;
}

bool isErrorPage(QStringView sPage)
{
    return clsConnect::findMarker(sPage, errorPageTitle()) >= 0;
}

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

// Moves the item held under sFormer to the key sName, at its place, unless sName is taken. True
// when it was moved.
template <typename T> bool rekey(KeyedCollection<T>& items, const QString& sFormer, const QString& sName)
{
    const int at = items.indexOf(sFormer);
    if (at < 1 || items.find(sName))
        return false;
    const T item = items.at(at);
    items.Remove(at);
    return at <= items.Count() ? items.Add(item, sName, at) : items.Add(item, sName);
}

// The owner's keyword held under its former text in an ad group (or under that text alone, placed
// in none yet) takes the text the page shows, keeping its settings; the download then merges the
// page's row into it under that text (the copy it reads into knows the keyword under its former
// text only, which the owner no longer holds).
void adoptKeyword(KeywordCollection* keywords, const QString& sCampaign, const QString& sGroup, const QString& sFormer,
                  const QString& sKeyword)
{
    if (!keywords)
        return;
    const KeywordCollection::Key key(clsKeywords::placeHead(sCampaign, sGroup), sKeyword);
    for (const QString& former : {clsKeywords::googleKey(sCampaign, sGroup, sFormer), sFormer}) {
        if (keywords->rekey(former, key)) {
            (*keywords->find(key))->setKeyword(sKeyword);
            return;
        }
        if (keywords->Exists(former) || keywords->Exists(key))
            return;
    }
}

// The keywords of a campaign (sGroup null) or of an ad group of the campaign sCampaign held under a
// former name take the name the page shows, and are held under their new place.
void renameInKeywords(KeywordCollection* keywords, const QString& sCampaign, const QString* sGroup,
                      const QString& sFormer, const QString& sName)
{
    if (!keywords)
        return;
    for (int i = 1; i <= keywords->Count(); ++i) {
        clsKeyword* k = keywords->at(i).get();
        if (!k)
            continue;
        const QString campaign = k->WebsiteID();
        const QString group = k->ListingId();
        if (!sGroup && campaign.compare(sFormer, Qt::CaseInsensitive) == 0)
            k->setWebsiteID(sName);
        else if (sGroup && campaign.compare(sCampaign, Qt::CaseInsensitive) == 0 &&
                 group.compare(sFormer, Qt::CaseInsensitive) == 0)
            k->setListingId(sName);
        else
            continue;
        const QString held = keywords->keyAt(i);
        const KeywordCollection::Key key(clsKeywords::placeHead(k->WebsiteID(), k->ListingId()), k->Keyword());
        if (held != key.text() && clsKeywords::isPlacedKey(held) && !keywords->rekey(held, key)) {
            k->setWebsiteID(campaign); // the new place is taken: the keyword stays where it was
            k->setListingId(group);
        }
    }
}

// The number text of a cell (GetNumericFromHTMLString), bDecimalComma for the comma editions: the
// cell's text from its first digit to its last digit (or a "%" after it), without thousands marks,
// a decimal comma as "."; the trimmed text when it holds no digit.
QString numberText(QStringView sText, bool bDecimalComma)
{
    if (sText.isEmpty())
        return QString();
    const std::optional<QStringView> plain = plainCell(sText);
    if (!plain) {
        const QString text = tagFree(sText);
        const QString number = modCommon::StripStringFromNumber(text, bDecimalComma ? 1 : 0);
        return number.isEmpty() ? modCommon::trimBlanks(text) : number;
    }
    const QStringView text = *plain;
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype first = 0;
    while (first < text.size() && !digit(text.at(first)))
        ++first;
    if (first == text.size())
        return modCommon::trimBlanks(text.toString());
    qsizetype end = text.size();
    while (end > first && !digit(text.at(end - 1)) && text.at(end - 1) != QLatin1Char('%'))
        --end;
    const QChar thousands = bDecimalComma ? QLatin1Char('.') : QLatin1Char(',');
    QString number;
    number.reserve(end - first);
    for (qsizetype i = first; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == thousands)
            continue;
        number += bDecimalComma && c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    return number;
}

// The cells of a table row, one after another, each from its "<td" up to its "</td>" (trimmed;
// empty when there is no further cell).
class Cells
{
public:
    explicit Cells(QStringView sRow) : m_row(sRow) {}
    QStringView next() { return clsConnect::sectionView(m_row, m_at, u"<td", u"</td>"); }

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

FirstInput firstInput(Cells& row, const clsConnect& c)
{
    const QStringView cell = row.next();
    if (cell.isEmpty())
        return FirstInput();
    qsizetype from = 0;
    const QString input = clsConnect::FindSection(cell, from, c.FieldStart(), c.FieldEnd());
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
        const qsizetype start = clsConnect::findMarker(m_table, u"<tr", qMin(m_at, m_table.size()));
        if (start < 0)
            return false;
        m_at = start;
        return true;
    }
    QStringView next() { return clsConnect::sectionView(m_table, m_at, u"<tr", u"</tr>"); }
    bool isEmpty() const { return m_table.isEmpty(); }

private:
    QStringView m_table;
    qsizetype m_at = 0;
};

// The number a page cell holds as a single-precision value (0 when none).
float amountOf(const QString& sNumber)
{
    const double value = NumberText::leadingValue(sNumber);
    return NumberText::fitsSingle(value) ? float(value) : 0.0f;
}

} // namespace

struct frmConnectGoogle::CampaignRow
{
    QString id;
    QStringView nameCell;
    QString name;
    float budget = 0;
    float cost = 0;
};

QList<frmConnectGoogle::CampaignRow> frmConnectGoogle::campaignRows(QStringView sPage)
{
    qsizetype at = 0;
    Rows table(clsConnect::sectionView(sPage, at, engineKey(QStringLiteral("CampaignTableStart")),
                                       engineKey(QStringLiteral("CampaignTableEnd"))));
    const bool comma = EngineName::usesDecimalComma(EngineName());
    const bool bytes = EngineName::isGoogleChina(EngineName());
    QList<CampaignRow> rows;
    while (table.more()) {
        Cells row(table.next());
        const FirstInput first = firstInput(row, scraper());
        if (!first.input)
            continue;
        CampaignRow campaign;
        campaign.id = first.value;
        campaign.nameCell = row.next();
        campaign.name = shownText(campaign.nameCell, bytes);
        row.next();
        campaign.budget = amountOf(numberText(row.next(), comma));
        for (int skip = 5; skip <= 8; ++skip)
            row.next();
        campaign.cost = amountOf(numberText(row.next(), comma));
        rows << campaign;
    }
    return rows;
}

QString frmConnectGoogle::getTimePeriod(const QString& sPeriod)
{
    static const QList<std::pair<QString, QString>> tokens{
        {QStringLiteral("today"), QStringLiteral("today")},
        {QStringLiteral("yesterday"), QStringLiteral("yesterday")},
        {QStringLiteral("last 7 days"), QStringLiteral("last7days")},
        {QStringLiteral("last week(Mon-Sun)"), QStringLiteral("lastweek")},
        {QStringLiteral("last business week(Mon-Fri)"), QStringLiteral("lastbusinessweek")},
        {QStringLiteral("this month"), QStringLiteral("thismonth")},
        {QStringLiteral("last month"), QStringLiteral("lastmonth")},
        {QStringLiteral("all time"), QStringLiteral("alltime")}};
    for (const auto& [period, token] : tokens) {
        if (sPeriod.compare(period, Qt::CaseInsensitive) == 0)
            return token;
    }
    return QStringLiteral("today");
}

bool frmConnectGoogle::IsEnglishEngine(const QString& sEngine)
{
    return EngineName::isEnglishGoogle(sEngine);
}

QString frmConnectGoogle::GetNumericFromHTMLString(const QString& sText, const QString& sEngine)
{
    return numberText(sText, EngineName::usesDecimalComma(sEngine));
}

QString frmConnectGoogle::FindNextPageURL(QStringView sPage, const QString& sNextPage)
{
    if (sNextPage.isEmpty())
        return QString();
    const qsizetype marker = clsConnect::findMarker(sPage, sNextPage);
    if (marker < 0)
        return QString();
    const QStringView head = sPage.first(marker);
    const qsizetype href = head.lastIndexOf(QLatin1String("href="), -1, Qt::CaseInsensitive);
    if (href < 0)
        return QString();
    QStringView link = head.sliced(href + 5);
    while (!link.isEmpty() && link.front() == QLatin1Char(' '))
        link = link.sliced(1);
    const qsizetype blank = link.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        link = link.first(blank);
    const qsizetype close = link.indexOf(QLatin1Char('>'));
    if (close >= 0)
        link = link.first(close);
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    if (!link.isEmpty() && isQuote(link.front()))
        link = link.sliced(1);
    if (!link.isEmpty() && isQuote(link.back()))
        link.chop(1);
    return modCommon::DecodeHTML(link.toString());
}

QString frmConnectGoogle::shownPeriodToken() const
{
    return getTimePeriod(m_AllCampaigns ? m_AllCampaigns->TimePeriod() : QString());
}

QString frmConnectGoogle::campaignListURL(const QString& sToken) const
{
    QString url = engineKey(QStringLiteral("ALLCampaignsURL "));
    const QString token = !sToken.isEmpty() ? sToken : shownPeriodToken();
    if (url.contains(QLatin1String("%s"), Qt::CaseInsensitive))
        url.replace(QLatin1String("%s"), token, Qt::CaseInsensitive);
    else
        url.replace(QLatin1String("today"), token, Qt::CaseInsensitive);
    return url;
}

QCoro::Task<bool> frmConnectGoogle::GetBids()
{
    try {
        co_return co_await readRun();
    } catch (const std::exception& e) {
        const QString description = QString::fromLocal8Bit(e.what());
        modCommon::WriteErrorLog(QStringLiteral("frmConnectGoogle error: ") + description);
        co_return fail(m_step, description);
    }
}

QCoro::Task<bool> frmConnectGoogle::readRun()
{
    m_step = StepLogin;
    m_finalCode = 0;
    m_result = ConnectorResult();
    m_unreadCampaigns.clear();
    m_sessionEnded = false;
    modCommon::WriteErrorLog(QString(30, QLatin1Char('-')));
    // The start line keeps its shape; the login is masked (its encoding is no mask).
    modCommon::WriteErrorLog(QStringLiteral("Google_GetBidX for account : '") + Account().name() +
                             QStringLiteral("' at ") + DateText::generalDate(Clock::instance().now()) +
                             QStringLiteral(", ") + maskedSecret() + QLatin1Char('|') + maskedSecret());

    QString page;
    const bool loggedIn = co_await LogIn(page);
    if (!loggedIn)
        co_return fail(1, QStringLiteral("Login Failed"));

    const QString label = QStringLiteral("frmGoogle_GetBids: ");
    co_await readDayCosts(page, label);
    bool asked = false;
    const bool listed = co_await campaignList(page, &asked);
    if (!listed) {
        campaignListLost(label);
        co_return fail(1, QStringLiteral("Get Campaign Failed - Data empty 2"));
    }
    const qint64 base = asked ? 6 : 4;

    m_step = StepLanguage;
    if ((has(page, QStringLiteral("Show only active Campaigns")) ||
         has(page, QStringLiteral("title=\"Sort by campaign name\""))) &&
        !IsEnglishEngine(EngineName()))
        co_return fail(2, QStringLiteral("The language setting in the server is English. It does not match the "
                                         "engine(") +
                              EngineName() + QStringLiteral(") of your account."));

    m_step = StepCampaigns;
    // The list is built apart: the owner's campaigns change only once campaigns and ad groups are read.
    CampaignCollection campaigns;
    emit State(QStringLiteral("Please wait while retrieving campaigns from server ...."), notChange(), notChange());
    GetCampaignCol(page, campaigns);
    page.clear();
    if (campaigns.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("Get Campaigns Failed 2"));
        co_return fail(3, QStringLiteral("Get Campaigns Failed "));
    }
    const bool grouped = co_await GetGroup(campaigns);
    if (!grouped) {
        modCommon::WriteErrorLog(QStringLiteral("Get Campaigns Failed 3"));
        co_return fail(3, QStringLiteral("Get AdGroups Failed "));
    }
    if (m_AllCampaigns)
        m_AllCampaigns->setCampaigns(campaigns);
    CampaignCollection& read = m_AllCampaigns ? m_AllCampaigns->Campaigns() : campaigns;

    stampLogin();
    m_step = StepKeywords;
    // The keywords the read holds before its keyword pages: those after them are new to it.
    const int heldBefore = downloadTarget().Count();
    emit State(QStringLiteral("Retrieving campaigns from your account ..."), notChange(), notChange());
    const int n = read.Count();
    qint64 maximum = 22 * qint64(n) + base;
    emit State(notChange(), notChange(), progressText(maximum));
    const QString groupURL = engineKey(QStringLiteral("GroupURL"));
    for (int i = 1; i <= n; ++i) {
        clsCampaign& campaign = read.at(i);
        AdGroupCollection& groups = campaign.Groups();
        maximum += 4 * qint64(groups.Count()) - 20;
        emit State(QStringLiteral("Retrieving campaign data: ") + QString::number(i) + QStringLiteral(" of ") +
                       QString::number(n) + QStringLiteral(" campaign(s) ...."),
                   notChange(), progressText(maximum));
        // A campaign whose page could not be read keeps its ad groups and keywords as they were, and
        // its ad groups are held back from the updates until a read sees them whole.
        const bool unread = m_unreadCampaigns.contains(campaign.name());
        if (unread) {
            for (int j = 1; j <= groups.Count(); ++j)
                groups.at(j).bHeld = true;
        }
        const int readGroups = unread ? 0 : groups.Count();
        for (int j = 0; j < readGroups; ++j) {
            GoogleAdGroup& group = groups.at(j + 1);
            QString url = groupURL;
            url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
            url.replace(QLatin1String("%g"), idInURL(group.sId), Qt::CaseInsensitive);
            url += QStringLiteral("&adgroupidx=") + QString::number(j);
            QStringList headers;
            co_await GetPage(page, &headers, url);
            if (isErrorPage(page)) {
                modCommon::WriteErrorLog(QStringLiteral("Get Google AgGroup error1: ") + errorPageTitle());
                co_await pause(5);
                co_await GetPage(page, &headers, url);
            }
            bool whole = false;
            if (page.isEmpty() || isErrorPage(page)) {
                modCommon::WriteErrorLog(QStringLiteral("Get Google AgGroup error2: page is empty or error"));
            } else {
                startPageWalk(url);
                int count = 0;
                whole = co_await GetGroupKeywords(page, campaign, group, false, &count);
            }
            // An ad group not read whole is held back from the updates: its post would replace the
            // engine's list with a part of it.
            group.bHeld = !whole;
            if (!whole)
                m_finalCode = 99;
            page.clear();
            // The engine is paced after every ad group, also one that could not be read.
            if (!Cancelled())
                co_await pause(3);
            if (Cancelled())
                co_return fail(4, ConnectorErrorCode::cancelledText());
            co_await pause(2);
        }
    }
    if (m_finalCode == 0)
        followMovedKeywords(heldBefore);
    stampLogin();
    modCommon::WriteErrorLog(QStringLiteral("frmGoogle_GetBids: Retrieved campaign successfully."));
    co_return true;
}

QCoro::Task<bool> frmConnectGoogle::campaignList(QString& sPage, bool* asked, QString sToken)
{
    const QString listURL = campaignListURL(sToken);
    *asked = HttpAutoBid.URL().compare(listURL, Qt::CaseInsensitive) != 0 || sPage.isEmpty();
    if (!*asked)
        co_return true;
    QStringList headers;
    co_await GetPage(sPage, &headers, listURL);
    if (sPage.isEmpty()) {
        co_await pause(3);
        co_await GetPage(sPage, &headers, listURL);
    }
    co_return !sPage.isEmpty();
}

QCoro::Task<void> frmConnectGoogle::readDayCosts(QString& sPage, const QString& sLabel)
{
    m_dayCosts = DayCosts();
    const QString today = getTimePeriod(QString());
    if (shownPeriodToken() == today)
        co_return;
    m_dayCosts.byPeriod = false;
    bool asked = false;
    const bool listed = co_await campaignList(sPage, &asked, today);
    if (!listed) {
        campaignListLost(sLabel, QStringLiteral("today's campaign list (the costs the budgets are compared with)"));
        co_return;
    }
    for (const CampaignRow& row : campaignRows(sPage)) {
        if (!row.id.isEmpty())
            m_dayCosts.byId.insert(row.id, row.cost);
        if (!row.name.isEmpty())
            m_dayCosts.byName.insert(row.name, row.cost);
    }
    sPage.clear();
}

std::optional<float> frmConnectGoogle::dayCost(const clsCampaign& campaign) const
{
    if (m_dayCosts.byPeriod)
        return campaign.Cost();
    if (const auto it = m_dayCosts.byId.constFind(campaign.ID());
        !campaign.ID().isEmpty() && it != m_dayCosts.byId.cend())
        return *it;
    if (const auto it = m_dayCosts.byName.constFind(campaign.name()); it != m_dayCosts.byName.cend())
        return *it;
    return std::nullopt;
}

void frmConnectGoogle::GetCampaignCol(const QString& sPage, CampaignCollection& campaigns)
{
    for (const CampaignRow& row : campaignRows(sPage)) {
        clsCampaign campaign;
        campaign.setID(row.id);
        campaign.setname(campaignName(campaigns, row.id, formerText(row.nameCell, row.name), row.name));
        campaign.setBudget(row.budget);
        campaign.setCost(row.cost);
        if (campaign.name().isEmpty())
            continue; // a campaign is known by its name
        AddOrUpdateCampaign(campaigns, campaign);
    }
}

void frmConnectGoogle::AddOrUpdateCampaign(CampaignCollection& campaigns, const clsCampaign& campaign)
{
    clsCampaign* held = campaigns.find(campaign.name());
    if (!held) {
        campaigns.Add(campaign, campaign.name());
        return;
    }
    held->setID(campaign.ID());
    held->setBudget(campaign.Budget());
    held->setCost(campaign.Cost());
}

QCoro::Task<bool> frmConnectGoogle::GetGroup(CampaignCollection& campaigns)
{
    const QString campaignURL = engineKey(QStringLiteral("CampaignURL "));
    for (int i = 1; i <= campaigns.Count(); ++i) {
        clsCampaign& campaign = campaigns.at(i);
        // What the owner held of the campaign: a page that cannot be read leaves it its ad groups.
        const clsCampaign* before = heldCampaign(campaign);
        if (before)
            campaign.setGroups(before->Groups());
        QString url = campaignURL;
        url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
        QString page;
        QStringList headers;
        co_await GetPage(page, &headers, url);
        bool read = !page.isEmpty();
        if (!read)
            logError(QStringLiteral("GetAllGroups Error: "), campaign.name());
        else
            read = GetCampaignGroups(page, campaign);
        if (!read) {
            m_finalCode = 99;
            m_unreadCampaigns.insert(campaign.name());
        }
        if (Cancelled())
            co_return false;
    }
    co_return true;
}

bool frmConnectGoogle::GetCampaignGroups(const QString& sPage, clsCampaign& campaign)
{
    qsizetype at = 0;
    Rows table(clsConnect::sectionView(sPage, at, engineKey(QStringLiteral("GroupTableStart")),
                                       engineKey(QStringLiteral("GroupTableEnd"))));
    if (table.isEmpty()) {
        logError(QStringLiteral("frmConnectGoogle_GetCampaignGroups error: "),
                 QStringLiteral("the campaign page of ") + campaign.name() + QStringLiteral(" has no ad-group table"));
        return false;
    }
    const AdGroupCollection before = campaign.Groups();
    const bool bytes = EngineName::isGoogleChina(EngineName());
    QStringList names;
    QStringList ids;
    QList<std::optional<QString>> formers;
    while (table.more()) {
        Cells row(table.next());
        const FirstInput first = firstInput(row, scraper());
        if (!first.cell)
            continue;
        const QStringView nameCell = row.next();
        const QString name = shownText(nameCell, bytes);
        if (name.isEmpty())
            continue; // an ad group is known by its name
        names << name;
        ids << first.value;
        formers << formerText(nameCell, name);
    }
    const QStringList keys = GroupKeys(names);
    AdGroupCollection groups;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        // A group read again starts from what was held of it (its defaults and changed flag), so a
        // keyword page that cannot be read leaves its defaults, and reading its keywords sets them
        // anew; the changed flag stays until a post of the group is read back.
        const GoogleAdGroup* held = before.find(key);
        if (const std::optional<QString>& former = formers.at(i); !held && former)
            held = adoptGroup(before, campaign, *former + key.mid(names.at(i).size()), key);
        if (const GoogleAdGroup* same = !held ? groupOfId(before, ids.at(i), keys) : nullptr)
            held = adoptGroup(before, campaign, same->sName, key); // renamed on the engine
        GoogleAdGroup group = held ? *held : GoogleAdGroup();
        group.sName = key;
        group.sId = ids.at(i);
        groups.Add(group, key);
    }
    campaign.setGroups(groups);
    return true;
}

QStringList frmConnectGoogle::GroupKeys(const QStringList& names)
{
    // The keys taken (folded: keys match in any letter case) and, per name, the last number it was
    // given. Keys are only ever added, so the first free number of a name never goes down: each
    // name goes on from its last number, and the numbering is one pass however many share a name.
    QSet<QString> taken;
    QHash<QString, int> last;
    QStringList keys;
    keys.reserve(names.size());
    for (const QString& name : names) {
        QString key = name;
        if (taken.contains(key.toCaseFolded())) {
            int& n = last[name.toCaseFolded()];
            do
                key = name + QLatin1Char('(') + QString::number(++n) + QLatin1Char(')');
            while (taken.contains(key.toCaseFolded()));
        }
        taken.insert(key.toCaseFolded());
        keys << key;
    }
    return keys;
}

QCoro::Task<bool> frmConnectGoogle::GetGroupKeywords(QString sPage, clsCampaign& campaign, GoogleAdGroup& group,
                                                     bool bUpdate, int* count)
{
    *count = 0;
    if (sPage.isEmpty())
        co_return false;
    const QString label = bUpdate ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                                  : QStringLiteral("frmGoogle_GetGroupKeywords_Error: ");
    if (isLoginPage(sPage)) {
        notWhole(label, sPage, group.sName, 1);
        co_return false;
    }
    qsizetype at = 0;
    const QString cpcStart = engineKey(QStringLiteral("DefaultCPCStart"));
    const QString cpc = clsConnect::FindSection(sPage, at, cpcStart, engineKey(QStringLiteral("DefaultCPCEnd ")));
    const QString defaultBid = GetNumericFromHTMLString(cpc.mid(cpcStart.size()), EngineName());
    if (!NumberText::isNumeric(defaultBid)) {
        logError(QStringLiteral("frmGoogle_GetGroupKeywords_Error: "),
                 QStringLiteral("the page of the ad group ") + group.sName + QStringLiteral(" shows no default bid"));
        co_return false;
    }
    // The defaults are taken only from a page that shows its keyword table whole: a page cut
    // before its end may have cut the default URL too.
    if (!hasKeywordTable(sPage)) {
        notWhole(label, sPage, group.sName, 1);
        co_return false;
    }
    group.sDefaultBid = defaultBid;
    at = 0;
    const QString urlTable = clsConnect::FindSection(sPage, at, engineKey(QStringLiteral("DefaultURLTableStart")),
                                                     QStringLiteral("</table>"));
    QString defaultURL;
    if (!urlTable.isEmpty()) {
        qsizetype from = 0;
        const QString section = clsConnect::FindSection(urlTable, from, engineKey(QStringLiteral("DefaultURLStart")),
                                                        engineKey(QStringLiteral("DefaultURLEnd ")));
        defaultURL = modCommon::AddHTTPToURL(urlText(shownText(section, false)));
    }
    group.sDefaultURL = defaultURL;

    const QString nextPage = engineKey(QStringLiteral("NextPage"));
    bool whole = true;
    for (int pageNumber = 1;; ++pageNumber) {
        if (*count > 0 && *count % 60 == 0)
            emit State(notChange(), QStringLiteral("+4"), notChange());
        // The next page's link is taken first and its request sent, so the engine prepares it while
        // this page is read; its reply is awaited after.
        const QString next = FindNextPageURL(sPage, nextPage);
        const bool follow = !next.isEmpty() && followPage(next, label);
        QString nextText;
        QStringList headers;
        std::optional<QCoro::Task<bool>> fetch;
        if (follow)
            fetch.emplace(GetPage(nextText, &headers, next));
        bool table = false;
        *count += GetGroupKeywordByPage(sPage, campaign, group.sName, defaultBid, defaultURL, bUpdate, &table);
        if (!table) {
            // A later page that is the login page, the error page or cut short: the walk ends partial.
            notWhole(label, sPage, group.sName, pageNumber);
            whole = false;
            if (fetch)
                co_await std::move(*fetch);
            break;
        }
        sPage.clear();
        if (next.isEmpty())
            break;
        if (!follow) {
            whole = false;
            break;
        }
        co_await std::move(*fetch);
        sPage = std::move(nextText);
        if (sPage.isEmpty()) {
            notWhole(label, sPage, group.sName, pageNumber + 1);
            whole = false;
            break;
        }
    }
    // Only the read-back of a post that shows every page of the group's rows clears the changed
    // flag: the engine took the owner's changes. A read run sends nothing, and a post whose answer
    // shows no rows, or not all of its pages, counts as failed, so a change not yet posted (an added
    // or deleted keyword, a new URL) keeps its group marked for the next update.
    if (bUpdate && whole && *count > 0)
        group.bChanged = false;
    co_return whole;
}

bool frmConnectGoogle::hasKeywordTable(QStringView sPage) const
{
    qsizetype at = 0;
    return !clsConnect::sectionView(sPage, at, engineKey(QStringLiteral("KeywordTableStart")), u"</table>").isEmpty();
}

bool frmConnectGoogle::isLoginPage(QStringView sPage) const
{
    const QString form = engineKey(QStringLiteral("LoginFormStart"));
    return !form.isEmpty() && clsConnect::findMarker(sPage, form) >= 0;
}

void frmConnectGoogle::sessionEnded()
{
    // The next run logs in again, whatever the stamp says.
    m_sessionEnded = true;
    m_sngLastLogin = 0;
}

void frmConnectGoogle::notWhole(const QString& sLabel, QStringView sPage, const QString& sGroupName, int nPage)
{
    QString what;
    if (sPage.isEmpty()) {
        what = QStringLiteral("is empty");
    } else if (isLoginPage(sPage)) {
        what = QStringLiteral("is the login page");
        sessionEnded();
    } else if (isErrorPage(sPage)) {
        what = QStringLiteral("is the engine's error page");
    } else {
        what = QStringLiteral("is cut short (no whole keyword table)");
    }
    logError(sLabel, QStringLiteral("the keyword page ") + QString::number(nPage) +
                         QStringLiteral(" of the ad group ") + sGroupName + QLatin1Char(' ') + what);
}

int frmConnectGoogle::GetGroupKeywordByPage(const QString& sPage, const clsCampaign& campaign,
                                            const QString& sGroupName, const QString& sDefaultBid,
                                            const QString& sDefaultURL, bool bUpdate, bool* bTable)
{
    qsizetype at = 0;
    Rows table(clsConnect::sectionView(sPage, at, engineKey(QStringLiteral("KeywordTableStart")), u"</table>"));
    if (bTable)
        *bTable = !table.isEmpty();
    if (table.isEmpty())
        return 0;
    const QString cpcTitle = engineKey(QStringLiteral("CPCColTitle"));
    const QString urlTitle = engineKey(QStringLiteral("URLColTitle"));
    const QString engine = EngineName();
    const bool comma = EngineName::usesDecimalComma(engine);
    const bool bytes = EngineName::isGoogleChina(engine);
    // The daily budget against today's cost: a keyword of a campaign whose cost today is not known
    // keeps its bid, as one whose budget is spent.
    const std::optional<float> cost = dayCost(campaign);
    const bool overBudget = !cost || !(campaign.Budget() > *cost);
    const QString status = overBudget ? QStringLiteral("Over Budget") : QStringLiteral("Success");
    // The names that place the page's keywords (and make their keys), shared by all of them.
    const SharedText campaignName(campaign.name());
    const SharedText groupName(sGroupName);
    bool bidColumn = false;
    bool urlColumn = false;
    int count = 0;
    while (table.more()) {
        const QStringView rowText = table.next();
        if (clsConnect::findMarker(rowText, u"<th") >= 0) {
            bidColumn = !cpcTitle.isEmpty() && clsConnect::findMarker(rowText, cpcTitle) >= 0;
            urlColumn = !urlTitle.isEmpty() && clsConnect::findMarker(rowText, urlTitle) >= 0;
            continue;
        }
        if (clsConnect::findMarker(rowText, u"bgcolor=\"#ffffff\"") < 0 ||
            clsConnect::findMarker(rowText, u"<input type=\"submit\"") >= 0)
            continue;
        Cells row(rowText);
        if (row.next().isEmpty())
            continue;
        auto keyword = std::make_shared<clsKeyword>();
        const QStringView keywordCell = row.next();
        keyword->setKeyword(shownText(keywordCell, bytes));
        if (const std::optional<QString> former = formerText(keywordCell, keyword->Keyword()); former && !bUpdate)
            adoptKeyword(KeywordsCollection(), campaign.name(), sGroupName, *former, keyword->Keyword());
        if (!keyword->Keyword().isEmpty() && !keyword->Keyword().startsWith(QLatin1Char('-'))) {
            row.next();
            const QString bid = bidColumn ? numberText(row.next(), comma) : sDefaultBid;
            keyword->setCurBid(bid);
            keyword->setNewBid(bid);
            QString url = sDefaultURL;
            if (urlColumn) {
                const QString cell = row.next().toString();
                if (cell.contains(QLatin1String("href="), Qt::CaseInsensitive))
                    url = modCommon::AddHTTPToURL(urlText(scraper().FindhrefURL(cell)));
            }
            keyword->setURL(url);
            keyword->setFirstBid(numberText(row.next(), comma));
            keyword->setSecondBid(numberText(row.next(), comma));
            keyword->setThirdBid(numberText(row.next(), comma));
            keyword->setFourthBid(numberText(row.next(), comma));
            keyword->setFifthBid(numberText(row.next(), comma));
            keyword->setCount(numberText(row.next(), comma));
            keyword->setConvRate(numberText(row.next(), comma));
            keyword->setCostConv(numberText(row.next(), comma));
        } else if (!keyword->Keyword().isEmpty()) {
            keyword->setURL(sDefaultURL);
        }
        keyword->setUpdateNumber(status);
        keyword->setField(clsKeyword::Field::WebsiteID, campaignName);
        keyword->setField(clsKeyword::Field::ListingId, groupName);
        keyword->setsource(2);
        if (bUpdate)
            MergeUpdatedKeyword(*keyword);
        else
            scraper().AddKeywordValues(keyword, downloadTarget(), engine);
        ++count;
    }
    if (bUpdate && count > 0 && !bidColumn)
        m_readBackWithoutBids = true;
    if (count > 0 && overBudget)
        modCommon::WriteErrorLog(QStringLiteral("Over Budget - Campaingn: ") + logText(campaign.name()) +
                                 QStringLiteral(" - Budget: ") + NumberText::plainText(campaign.Budget()) +
                                 QStringLiteral(", Cost: ") +
                                 (cost ? NumberText::plainText(*cost) : QStringLiteral("not known")));
    return count;
}

QString frmConnectGoogle::campaignName(CampaignCollection& campaigns, const QString& sId,
                                       const std::optional<QString>& sFormer, const QString& sName)
{
    if (!m_AllCampaigns)
        return sName;
    CampaignCollection& held = m_AllCampaigns->Campaigns();
    // The campaign held under another name: the one a former reading of the cell named, or the one
    // of the same id (renamed on the engine), when no campaign is held under the name shown.
    std::optional<QString> former = sFormer;
    if (!former && !sId.isEmpty() && !held.find(sName)) {
        for (int i = 1; i <= held.Count(); ++i) {
            if (held.at(i).ID() == sId) {
                former = held.keyAt(i);
                break;
            }
        }
    }
    if (!former)
        return sName;
    // An update reads into the owner's list: a campaign held under the former name keeps it (its
    // keywords are held under it) until a read renames them together.
    if (&campaigns == &held)
        return held.find(*former) && !held.find(sName) ? *former : sName;
    // A read fills a list of its own: the campaign held under the former name, and its keywords,
    // take the name the page shows, so its ad groups and keywords are found again.
    if (rekey(held, *former, sName)) {
        held.find(sName)->setname(sName);
        for (KeywordCollection* keywords : {KeywordsCollection(), &downloadTarget()})
            renameInKeywords(keywords, QString(), nullptr, *former, sName);
    }
    return sName;
}

void frmConnectGoogle::followMovedKeywords(int nHeld)
{
    KeywordCollection& keywords = downloadTarget();
    if (keywords.Count() <= nHeld)
        return; // nothing new
    // By text (any letter case): the place of the one keyword of that text, or -1 for several.
    const auto note = [](QHash<QString, int>& places, const clsKeyword& k, int at) {
        const QString text = k.Keyword().toCaseFolded();
        if (const auto it = places.find(text); it != places.end())
            *it = -1;
        else
            places.insert(text, at);
    };
    QHash<QString, int> found;
    for (int i = nHeld + 1; i <= keywords.Count(); ++i) {
        if (const clsKeyword* k = keywords.at(i).get(); k && k->source() == 2 && !k->Keyword().isEmpty())
            note(found, *k, i);
    }
    QHash<QString, int> dropped;
    for (int i = 1; i <= nHeld; ++i) {
        const clsKeyword* k = keywords.at(i).get();
        // Not returned by this read, and placed: a keyword added here and not yet posted (1) stays.
        if (k && (k->source() == 3 || k->source() == 0) && !k->WebsiteID().isEmpty() &&
            found.contains(k->Keyword().toCaseFolded()))
            note(dropped, *k, i);
    }
    QList<std::pair<int, int>> moves; // (new place, held place)
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        const int at = found.value(it.key(), -1);
        if (it.value() > 0 && at > 0)
            moves.append({at, it.value()});
    }
    // From the last new place, so the places still to come do not move.
    std::sort(moves.begin(), moves.end(), std::greater<>());
    const QString engine = EngineName();
    for (const auto& [at, heldAt] : moves) {
        const std::shared_ptr<clsKeyword> read = keywords.at(at);
        const KeywordCollection::Key key = keywords.keyPartsAt(at);
        const KeywordCollection::Key former = keywords.keyPartsAt(heldAt);
        keywords.Remove(at);
        if (!keywords.rekey(former, key)) {
            keywords.Add(read, key, at <= keywords.Count() ? at : 0);
            continue;
        }
        // The owner's keyword goes with it (held under the key the read's copy held it under, which
        // a rename of its campaign or ad group changed in both), so the merge finds it at its key.
        if (KeywordCollection* owner = KeywordsCollection(); owner && owner != &keywords)
            owner->rekey(former, key);
        scraper().AddKeywordValues(read, keywords, engine);
    }
}

const clsCampaign* frmConnectGoogle::heldCampaign(const clsCampaign& campaign) const
{
    if (!m_AllCampaigns)
        return nullptr;
    const CampaignCollection& held = m_AllCampaigns->Campaigns();
    const clsCampaign* named = held.find(campaign.name());
    if (named && (named->ID().isEmpty() || campaign.ID().isEmpty() || named->ID() == campaign.ID()))
        return named;
    for (int i = 1; i <= held.Count(); ++i) {
        if (!campaign.ID().isEmpty() && held.at(i).ID() == campaign.ID())
            return &held.at(i);
    }
    return nullptr; // a campaign of that name held was another one
}

const GoogleAdGroup* frmConnectGoogle::groupOfId(const AdGroupCollection& before, const QString& sId,
                                                 const QStringList& keys)
{
    if (sId.isEmpty())
        return nullptr;
    for (int i = 1; i <= before.Count(); ++i) {
        const GoogleAdGroup& group = before.at(i);
        if (group.sId != sId)
            continue;
        const QString name = before.keyAt(i);
        const bool shown = std::any_of(keys.begin(), keys.end(), [&name](const QString& key) {
            return key.compare(name, Qt::CaseInsensitive) == 0;
        });
        return shown ? nullptr : &group;
    }
    return nullptr;
}

const GoogleAdGroup* frmConnectGoogle::adoptGroup(const AdGroupCollection& before, const clsCampaign& campaign,
                                                  const QString& sFormer, const QString& sKey)
{
    const GoogleAdGroup* held = before.find(sFormer);
    if (held && !before.find(sKey))
        for (KeywordCollection* keywords : {KeywordsCollection(), &downloadTarget()})
            renameInKeywords(keywords, campaign.name(), &sKey, sFormer, sKey);
    return held;
}

#include "clsKeywords.h"

#include "AccountFolder.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "EscapedText.h"
#include "Globals.h"
#include "NumberText.h"
#include "modCommon.h"

#include <array>

namespace {

const QLatin1String crlf("\r\n");

// One cell of the mail table: the value, then blanks up to the width; a longer value is followed
// by two blanks.
void appendCell(QString& out, const QString& value, qsizetype width)
{
    out += value;
    if (value.size() < width)
        out += QString(width - value.size(), QLatin1Char(' '));
    else if (value.size() > width)
        out += QLatin1String("  ");
}

// Joins the campaign, the ad group and the text of a Google keyword's key. A campaign or ad-group
// name that holds it (or the escape mark) has it escaped in the key (EscapedText), so a key never
// holds more than two place marks before its text and two places are never one key.
constexpr QChar placeMark(u'\x1f');

QString nameInKey(const QString& sName)
{
    return EscapedText::escaped(sName, placeMark);
}

// The head of the key of a keyword held under its text alone (no place): none, unless the text
// holds a place mark itself; then two place marks, so that the key is never read as a place and the
// text that follows them is the whole text (placeHead never makes such a head: a place has a name).
QString plainHead(const QString& sText)
{
    return sText.contains(placeMark) ? QString(2, placeMark) : QString();
}

// Where the text of a key begins: after its second place mark; -1 for a key that names no place.
qsizetype textStart(const QString& sKey)
{
    const qsizetype first = sKey.indexOf(placeMark);
    const qsizetype second = first < 0 ? -1 : sKey.indexOf(placeMark, first + 1);
    return second < 0 ? -1 : second + 1;
}

} // namespace

QString clsKeywords::placeHead(const QString& sCampaign, const QString& sGroup)
{
    if (sCampaign.isEmpty() && sGroup.isEmpty())
        return QString();
    // The heads made last, each found again by where its names' texts lie (keywords read from one
    // file share their names' texts): the keywords of one place share one head, made once, and
    // a key compared with another of its place finds the same head at once. The names are compared
    // all the same, so a text met again at the place of another gives no wrong head. Four heads
    // share a set; a new one takes the place of the one made longest ago.
    struct Made
    {
        QString campaign;
        QString group;
        QString head;
    };
    constexpr size_t ways = 4;
    constexpr size_t setCount = 256;
    struct Set
    {
        std::array<Made, ways> made;
        size_t next = 0;
    };
    thread_local std::array<Set, setCount> sets;
    const auto at = (quintptr(sCampaign.constData()) ^ (quintptr(sGroup.constData()) >> 4)) * 0x9E3779B97F4A7C15ULL;
    Set& set = sets[size_t(at >> 56) % setCount];
    for (const Made& made : set.made) {
        if (!made.head.isEmpty() && made.campaign == sCampaign && made.group == sGroup)
            return made.head;
    }
    Made& slot = set.made[set.next];
    set.next = (set.next + 1) % ways;
    // Copies of the names' characters: a name given as a view of another's text keeps none.
    slot = Made{QString(sCampaign.constData(), sCampaign.size()), QString(sGroup.constData(), sGroup.size()),
                nameInKey(sCampaign) + placeMark + nameInKey(sGroup) + placeMark};
    return slot.head;
}

QString clsKeywords::googleKey(const QString& sCampaign, const QString& sGroup, const QString& sText)
{
    if (sCampaign.isEmpty() && sGroup.isEmpty())
        return plainHead(sText) + sText;
    return placeHead(sCampaign, sGroup) + sText;
}

bool clsKeywords::placesKeywords(const QString& sEngine)
{
    return EngineName::isGoogle(sEngine) || EngineName::isFindWhat(sEngine);
}

std::pair<QString, QString> clsKeywords::placeOf(const QString& sEngine, const clsKeyword& k)
{
    if (EngineName::isGoogle(sEngine))
        return {k.WebsiteID(), k.ListingId()};
    if (EngineName::isFindWhat(sEngine))
        return {k.WebsiteID(), QString()};
    return {};
}

QString clsKeywords::keyOf(const QString& sEngine, const clsKeyword& k)
{
    if (EngineName::isGoogle(sEngine))
        return googleKey(k.WebsiteID(), k.ListingId(), k.Keyword());
    if (EngineName::isFindWhat(sEngine))
        return googleKey(k.WebsiteID(), QString(), k.Keyword());
    return k.Keyword();
}

KeywordCollection::Key clsKeywords::keyPartsOf(const QString& sEngine, const clsKeyword& k)
{
    const auto [sCampaign, sGroup] = placeOf(sEngine, k);
    const QString head = placeHead(sCampaign, sGroup);
    return KeywordCollection::Key(head.isEmpty() && placesKeywords(sEngine) ? plainHead(k.Keyword()) : head,
                                  k.Keyword());
}

QString clsKeywords::textOfKey(const QString& sKey)
{
    const qsizetype start = textStart(sKey);
    return start < 0 ? sKey : sKey.mid(start);
}

QString clsKeywords::textOf(const QString& sKey) const
{
    if (const std::shared_ptr<clsKeyword>* held = m_Keywords.find(sKey); held && *held)
        return (*held)->Keyword();
    return placesKeywords(m_Engine) ? textOfKey(sKey) : sKey;
}

bool clsKeywords::isPlacedKey(const QString& sKey)
{
    // A key whose text begins right after two marks names no place (plainHead).
    return textStart(sKey) > 2;
}

std::shared_ptr<clsKeyword>* clsKeywords::unplaced(KeywordCollection& keywords, const QString& sText)
{
    std::shared_ptr<clsKeyword>* held = keywords.find(KeywordCollection::Key(plainHead(sText), sText));
    return held && *held && (*held)->WebsiteID().isEmpty() && (*held)->ListingId().isEmpty() ? held : nullptr;
}

std::shared_ptr<clsKeyword>* clsKeywords::place(KeywordCollection& keywords, const QString& sText,
                                                const SharedText& sCampaign, const SharedText& sGroup)
{
    std::shared_ptr<clsKeyword>* held = unplaced(keywords, sText);
    if (!held)
        return nullptr;
    const KeywordCollection::Key key(placeHead(sCampaign.text(), sGroup.text()), (*held)->Keyword());
    if (!keywords.rekey(KeywordCollection::Key(plainHead(sText), sText), key))
        return nullptr;
    held = keywords.find(key);
    (*held)->setField(clsKeyword::Field::WebsiteID, sCampaign);
    (*held)->setField(clsKeyword::Field::ListingId, sGroup);
    return held;
}

void clsKeywords::setEngine(const QString& value)
{
    m_Engine = value;
    m_engineMinBid = modCommon::ParseAmount(modCommon::ReadINI(g_sEngineDataFile, value, QStringLiteral("MinBid")));
}

QString clsKeywords::GetKeyword(int Index) const
{
    const auto item = m_Keywords.Item(Index);
    return item && *item ? (*item)->Keyword() : QString();
}

void clsKeywords::Add(const QString& sKey, const QString& sText, int Index)
{
    auto oKeyword = std::make_shared<clsKeyword>();
    oKeyword->setKeyword(sText);
    insert(oKeyword, sKey, Index);
}

void clsKeywords::AddKeyword(const std::shared_ptr<clsKeyword>& oKeyword, int Index)
{
    if (oKeyword && !oKeyword->Keyword().isEmpty())
        insert(oKeyword, keyPartsOf(*oKeyword), Index);
}

bool clsKeywords::insert(const std::shared_ptr<clsKeyword>& oKeyword, const KeywordCollection::Key& key, int Index)
{
    if (key.isEmpty() || (Index != -1 && Index < 1))
        return false;
    return m_Keywords.Add(oKeyword, key, Index == -1 ? 0 : Index);
}

bool clsKeywords::UpdateObject(const QString& sKeyword, const QString& sFieldName, const QString& sValue)
{
    const auto item = m_Keywords.Item(sKeyword);
    if (!item || !*item)
        return false;
    clsKeyword& k = **item;
    auto is = [&sFieldName](const char* name) {
        return sFieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };

    if (is("Count")) {
        k.setCount(sValue);
    } else if (is("CurBid")) {
        k.setCurBid(sValue);
    } else if (is("NextBid")) {
        k.setNextBid(sValue);
        if (!sValue.isEmpty()) {
            const float amount = modCommon::ParseAmount(sValue);
            k.setBidCost(amount != 0.0f ? NumberText::formatPattern(double(amount) + 0.01, u"##0.00#")
                                        : NumberText::plainText(m_engineMinBid));
        }
    } else if (is("1")) {
        if (modCommon::ParseAmount(sValue) > 0.0f)
            k.setFirstBid(sValue);
    } else if (is("2")) {
        k.setSecondBid(sValue);
        if (modCommon::ParseAmount(k.SecondBid()) > modCommon::ParseAmount(k.FirstBid()))
            k.setFirstBid(k.SecondBid());
    } else if (is("3")) {
        k.setThirdBid(sValue);
    } else if (is("4")) {
        k.setFourthBid(sValue);
    } else if (is("5")) {
        k.setFifthBid(sValue);
    } else if (is("CurPos")) {
        k.setCurPos(sValue);
    } else if (is("Status")) {
        k.setStatus(sValue);
    }
    return true;
}

void clsKeywords::CleanBids(const QString& sKeyword)
{
    const auto item = m_Keywords.Item(sKeyword);
    if (!item || !*item)
        return;
    clsKeyword& k = **item;
    k.setSecondBid(QString());
    k.setThirdBid(QString());
    k.setFourthBid(QString());
    k.setFifthBid(QString());
    if (!EngineName::isEpilot(m_Engine))
        k.setFirstBid(QString());
}

QString clsKeywords::EmailMsg() const
{
    if (m_Keywords.isEmpty())
        return QString();
    QString msg = QStringLiteral("Time:  ") + DateText::generalDate(Clock::instance().now()) + crlf +
                  QStringLiteral("Account Name:  ") + m_AccountName + crlf + QStringLiteral("Engine Name:  ") +
                  m_Engine + crlf + crlf;
    msg += QLatin1String("#    Keywords                      Cur_Bid        Next_Bid 1st_Bid  2nd_Bid  3rd_Bid  "
                         "CurPos    Status      URL                        ") +
           crlf;
    msg += QString(118, QLatin1Char('=')) + crlf;
    int number = 0;
    for (int i = 1; i <= m_Keywords.Count(); ++i) {
        const clsKeyword& k = *m_Keywords.at(i);
        if (k.CurBid().isEmpty())
            continue;
        appendCell(msg, QString::number(++number), 5);
        appendCell(msg, k.Keyword(), 30);
        appendCell(msg, k.CurBid(), 15);
        appendCell(msg, k.NextBid(), 9);
        appendCell(msg, k.FirstBid(), 9);
        appendCell(msg, k.SecondBid(), 9);
        appendCell(msg, k.ThirdBid(), 9);
        appendCell(msg, k.CurPos(), 10);
        appendCell(msg, k.Status(), 12);
        appendCell(msg, k.URL().isEmpty() ? QStringLiteral("-") : k.URL(), 30);
        msg += crlf;
    }
    msg += QString(130, QLatin1Char('=')) + crlf + crlf;
    return msg;
}

QString clsKeywords::accountFolder() const
{
    return AccountFolder::path(m_Engine, m_AccountName);
}

QString clsKeywords::settingsFilePath() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/KeywordsSetting.dat");
}

QString clsKeywords::settingsBackupPath() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/KeywordsSetting.bak");
}

QString clsKeywords::valuesFilePath() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Keywords.dat");
}

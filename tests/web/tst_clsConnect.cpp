/*
 * Checks the connector that reads an engine's pages and builds the posts that go back. The first
 * part covers the text tools: resolving links, cutting sections out of a page, reading form fields
 * and encoding a post. The next covers the collections: numbering rows with the same key, merging
 * downloaded keywords into held ones and writing new bids into form rows. The last part sends
 * requests to local servers, through a proxy and through a whole login. Each test gets a fresh
 * environment and connector from init(), since markers, engine name, account and page charset are
 * state that stays in the connector between calls.
 */
#include "AnsiCodePage.h"
#include "EngineName.h"
#include "Globals.h"
#include "HttpClient.h"
#include "PageCursor.h"
#include "RegistryAPI.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WaitedTransfer.h"
#include "WebTestSupport.h"
#include "clsAccount.h"
#include "clsConnect.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <QElapsedTimer>
#include <QUrlQuery>

// The connector says where the preferences' boxes go: there is no default.
static_assert(!std::is_default_constructible_v<clsConnect>);

using Row = QStringList; // a clsField in member order: name, value, name2, value2, bid name, bid value, ...

namespace {

// Builds a form row from a list of texts, so that a test names just the members it needs. A row
// may hold at most 14 texts; the missing ones at the end stay null.
clsField makeField(const Row& row)
{
    // For makeField({u"kw"_qs}) this adds 13 null strings, so the loop below can read 14 entries
    // without asking for the length.
    const Row r = row + Row(14 - row.size());
    clsField f;
    // This order is what a Row means. Places 0 to 3 are the first two name and value pairs, 4 to 7
    // the two bids, and 8 to 13 the third to fifth pairs. A bid is therefore given at places 4 and
    // 5, before the third pair.
    QString* members[] = {&f.sFieldName,  &f.sFieldValue,  &f.sFieldname2, &f.sFieldValue2, &f.sBidName,
                          &f.sBidValue,   &f.sBidName2,    &f.sBidValue2,  &f.sFieldname3,  &f.sFieldValue3,
                          &f.sFieldname4, &f.sFieldValue4, &f.sFieldName5, &f.sFieldValue5};
    for (int i = 0; i < 14; ++i)
        *members[i] = r.at(i);
    return f;
}

// The page has a search form before the login form, so a start marker that is too short would pick
// the wrong one. The hidden field holds a character reference, and of the two submit buttons the
// one that mails the password must not be pressed by a login.
const QString loginPage = uR"(<html><form name=search action="/search"><input name="q"></form>
<form action="/account/login.asp" method="post">
<input type="hidden" name="sid" value="a&amp;b">
<input type="text" name="user" value="">
<input type="password" name="pass" value="">
<input type="submit" name="mail" value="E-mail my password">
<input type="submit" name="go" value="Log in">
</form></html>)"_qs;

// The values a download may bring for a keyword, by name.
struct KeywordValue
{
    // Also used to make the held texts and to name values in the lists of expected changes, so it
    // has to be spelled the same there.
    const char* name;
    const QString& (clsKeyword::*get)() const;
    // A plain function pointer, which a lambda without captures converts to.
    void (*set)(clsKeyword&, const QString&);
};

// The order is shared with downloadedKeyword(), which pairs these entries with its texts by index.
const KeywordValue downloadedValues[] = {
    {"NewBid", &clsKeyword::NewBid, [](clsKeyword& k, const QString& v) { k.setNewBid(v); }},
    {"CurBid", &clsKeyword::CurBid, [](clsKeyword& k, const QString& v) { k.setCurBid(v); }},
    {"URL", &clsKeyword::URL, [](clsKeyword& k, const QString& v) { k.setURL(v); }},
    {"CurPos", &clsKeyword::CurPos, [](clsKeyword& k, const QString& v) { k.setCurPos(v); }},
    {"NextBid", &clsKeyword::NextBid, [](clsKeyword& k, const QString& v) { k.setNextBid(v); }},
    {"ListingId", &clsKeyword::ListingId, [](clsKeyword& k, const QString& v) { k.setListingId(v); }},
    {"WebsiteID", &clsKeyword::WebsiteID, [](clsKeyword& k, const QString& v) { k.setWebsiteID(v); }},
    {"BidType", &clsKeyword::BidType, [](clsKeyword& k, const QString& v) { k.setBidType(v); }},
    {"NewPos", &clsKeyword::NewPos, [](clsKeyword& k, const QString& v) { k.setNewPos(v); }},
    {"Category", &clsKeyword::Category, [](clsKeyword& k, const QString& v) { k.setCategory(v); }},
    {"FirstBid", &clsKeyword::FirstBid, [](clsKeyword& k, const QString& v) { k.setFirstBid(v); }},
    {"SecondBid", &clsKeyword::SecondBid, [](clsKeyword& k, const QString& v) { k.setSecondBid(v); }},
    {"ThirdBid", &clsKeyword::ThirdBid, [](clsKeyword& k, const QString& v) { k.setThirdBid(v); }},
    {"FourthBid", &clsKeyword::FourthBid, [](clsKeyword& k, const QString& v) { k.setFourthBid(v); }},
    {"FifthBid", &clsKeyword::FifthBid, [](clsKeyword& k, const QString& v) { k.setFifthBid(v); }},
    {"UpdateNumber", &clsKeyword::UpdateNumber, [](clsKeyword& k, const QString& v) { k.setUpdateNumber(v); }},
    {"Count", &clsKeyword::Count, [](clsKeyword& k, const QString& v) { k.setCount(v); }},
    {"ConvRate", &clsKeyword::ConvRate, [](clsKeyword& k, const QString& v) { k.setConvRate(v); }},
    {"CostConv", &clsKeyword::CostConv, [](clsKeyword& k, const QString& v) { k.setCostConv(v); }},
};

// A keyword as the engine returned it: money with currency signs and decimal commas, as pages
// and replies write it.
std::shared_ptr<clsKeyword> downloadedKeyword(const QString& sKeyword)
{
    // 19 texts for the 19 entries of downloadedValues, place by place. A new entry in that table
    // needs a text at the same place here, or the later values move to the wrong members.
    const QStringList values = {u"$1.30"_qs,      u"1,25"_qs,     u"http://engine.test/lp"_qs,
                                u"2"_qs,          u"EUR 1,10"_qs, u"L-77"_qs,
                                u"W-9"_qs,        u"Max"_qs,      u"3"_qs,
                                u"Shoes"_qs,      u"$2.00"_qs,    u"1,90"_qs,
                                u"\u00a31.80"_qs, u"1.70 "_qs,    u"$ 1.60"_qs,
                                u"4"_qs,          u"12"_qs,       u"3,5%"_qs,
                                u"0,80"_qs};
    auto keyword = std::make_shared<clsKeyword>();
    keyword->setKeyword(sKeyword);
    for (int i = 0; i < int(std::size(downloadedValues)); ++i)
        downloadedValues[i].set(*keyword, values.at(i));
    return keyword;
}

// A keyword as the account holds it, with the user's own settings.
std::shared_ptr<clsKeyword> heldKeyword(const QString& sKeyword)
{
    auto keyword = std::make_shared<clsKeyword>();
    keyword->setKeyword(sKeyword);
    // Each value gets a text of its own, such as "held CurBid". After a merge it is then plain
    // which values were replaced, and a value copied into the wrong member shows up too.
    for (const KeywordValue& value : downloadedValues)
        value.set(*keyword, u"held "_qs + QLatin1String(value.name));
    // These four are the user's settings. A download has no say over them, and the merge test
    // checks that they come through unchanged.
    keyword->setMaxBid(u"5.00"_qs);
    keyword->setTarget(u"1"_qs);
    keyword->setShow(false);
    keyword->setAutoBidDate(u"246"_qs);
    return keyword;
}

} // namespace

class tst_clsConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so it is also destroyed before env if cleanup() does not run.
    std::unique_ptr<clsConnect> scraper;

    // Gives the fields as "name=value" in their order in the collection, with the values as
    // scraped: nothing is decoded or encoded.
    static QStringList names(const FieldCollection& fields)
    {
        QStringList out;
        for (const clsField& f : fields.items())
            out.append(f.sFieldName + u"="_qs + f.sFieldValue);
        return out;
    }

    void useLoginMarkers()
    {
        // The marker runs into the action address because the page has two forms. The search form
        // begins with "<form name=search" and does not match.
        scraper->setLoginFormStart(u"<form action=\"/account"_qs);
        scraper->setLoginFormEnd(u"</form>"_qs);
        scraper->setActionStart(u"action="_qs);
        scraper->setActionEnd(u">"_qs);
        // An empty text here asks for the built-in marker, as markerDefaults() shows: "<input" for
        // the start of a field and ">" for its end.
        scraper->setFieldStart(QString());
        scraper->setFieldEnd(QString());
        scraper->setNameStart(QString());
        scraper->setValueStart(QString());
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and again for each of its data rows, so
        // no row sees the markers or the log of the one before. The environment comes first
        // because the connector is made within it.
        env = std::make_unique<TestEnvironment>();
        scraper = std::make_unique<clsConnect>(RunContext::user());
    }

    void cleanup()
    {
        // The reverse of init(): the connector goes while its environment still stands.
        scraper.reset();
        env.reset();
    }

    void markerDefaults()
    {
        // A new connector has no field markers at all. The defaults come with the call that sets
        // an empty text, so these two checks have to stand before the setters.
        QCOMPARE(scraper->FieldStart(), QString());
        QCOMPARE(scraper->FieldEnd(), QString());
        scraper->setFieldStart(QString());
        scraper->setFieldEnd(QString());
        QCOMPARE(scraper->FieldStart(), u"<input"_qs);
        QCOMPARE(scraper->FieldEnd(), u">"_qs);
        scraper->setFieldStart(u"<select"_qs);
        QCOMPARE(scraper->FieldStart(), u"<select"_qs);
        scraper->setNameStart(QString());
        scraper->setValueStart(QString());
        // The markers for name and value are checked by what they do: with the defaults in place,
        // both parts of an unquoted tag are found.
        QCOMPARE(scraper->FindName(u"<input name=a value=b"_qs), u"a"_qs);
        QCOMPARE(scraper->FindValue(u"<input name=a value=b"_qs), u"b"_qs);
        // The name is taken as a QVariant, so a number is accepted and read back as its text.
        scraper->setEngineName(QVariant(7));
        QCOMPARE(scraper->EngineName(), u"7"_qs);
        QCOMPARE(scraper->AccountObject(), nullptr);
        clsAccount account;
        scraper->setAccountObject(&account);
        // The same address comes back: the connector refers to the caller's account and makes no
        // copy of it.
        QCOMPARE(scraper->AccountObject(), &account);
    }

    void FormatURL_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        // An empty link stays empty. It is not resolved to the address of the page.
        QTest::newRow("empty") << QString() << u"http://a.com/x/y.asp"_qs << QString();
        QTest::newRow("absolute, any case") << u"HTTP://b.com/z"_qs << u"http://a.com/"_qs << u"HTTP://b.com/z"_qs;
        // The path and the query of the current page are both dropped; the scheme and host remain.
        QTest::newRow("root-relative") << u"/login.asp"_qs << u"http://a.com/dir/page.asp?x=1"_qs
                                       << u"http://a.com/login.asp"_qs;
        // A current address without a scheme is taken as https, and its first segment as the host.
        QTest::newRow("root-relative, no scheme")
            << u"/login.asp"_qs << u"a.com/dir/page.asp"_qs << u"https://a.com/login.asp"_qs;
        QTest::newRow("root-relative, port kept")
            << u"/x"_qs << u"http://127.0.0.1:8080/a"_qs << u"http://127.0.0.1:8080/x"_qs;
        QTest::newRow("relative") << u"next.asp?p=2"_qs << u"https://a.com/dir/page.asp"_qs
                                  << u"https://a.com/dir/next.asp?p=2"_qs;
        // The folder of the page is /dir/sub/. The ".." climbs to /dir/, which gives /dir/up.asp.
        QTest::newRow("relative, dot segments removed")
            << u"../up.asp"_qs << u"http://a.com/dir/sub/"_qs << u"http://a.com/dir/up.asp"_qs;
        // The page's last segment is a file name, not a folder, with or without a "." in it: the
        // answer page of a post links its next pages beside the post's own address.
        QTest::newRow("beside a page without a dot")
            << u"AdGroupDetail?campaignId=7&adGroupId=9&page=2"_qs
            << u"http://127.0.0.1:8080/google/EditKeywordsSubmit"_qs
            << u"http://127.0.0.1:8080/google/AdGroupDetail?campaignId=7&adGroupId=9&page=2"_qs;
        // The folder ends at the last slash of the path. The slashes behind the "?" belong to the
        // query and must not be counted, or the link would land in /dir/page?u=/x/.
        QTest::newRow("beside a page with a query holding slashes")
            << u"next.asp"_qs << u"http://a.com/dir/page?u=/x/y"_qs << u"http://a.com/dir/next.asp"_qs;
        QTest::newRow("on a host without a path")
            << u"next.asp"_qs << u"http://a.com"_qs << u"http://a.com/next.asp"_qs;
        // A link that is just a query replaces the old query but keeps the file name, list.asp.
        // The fragment in the next row leaves the query as well.
        QTest::newRow("query only") << u"?page=2"_qs << u"http://a.com/dir/list.asp?page=1"_qs
                                    << u"http://a.com/dir/list.asp?page=2"_qs;
        QTest::newRow("fragment only") << u"#top"_qs << u"http://a.com/dir/list.asp?page=1"_qs
                                       << u"http://a.com/dir/list.asp?page=1#top"_qs;
        // Such a link brings its own host and takes over the scheme alone. Its path is tidied too:
        // /x/./y becomes /x/y.
        QTest::newRow("network-path") << u"//b.com/x/./y"_qs << u"https://a.com/dir/page"_qs << u"https://b.com/x/y"_qs;
        QTest::newRow("dots in an absolute link")
            << u"http://b.com/a/b/../c"_qs << u"https://a.com/"_qs << u"http://b.com/a/c"_qs;
        // The page lies in /b/c/, two folders deep, and the link climbs three times. The step too
        // many is dropped at the root.
        QTest::newRow("more dots than folders")
            << u"../../../g"_qs << u"http://a.com/b/c/d;p?q"_qs << u"http://a.com/g"_qs;
        // "." names the folder itself, so the result ends in a slash and the file name d;p?q is
        // gone.
        QTest::newRow("dot") << u"."_qs << u"http://a.com/b/c/d;p?q"_qs << u"http://a.com/b/c/"_qs;
        QTest::newRow("dot-dot") << u".."_qs << u"http://a.com/b/c/d;p?q"_qs << u"http://a.com/b/"_qs;
        // A segment counts as a dot segment when it consists of the dots alone. "g..;x=1" is a
        // name and stays, while the "." between the slashes is removed.
        QTest::newRow("dots inside a segment kept")
            << u"g..;x=1/./y"_qs << u"http://a.com/b/c/d;p?q"_qs << u"http://a.com/b/c/g..;x=1/y"_qs;
        // Dots are resolved in the path and not in the query, where "/./" and "../" are data.
        QTest::newRow("query keeps its slashes and dots")
            << u"g?y/./x&u=../z"_qs << u"http://a.com/b/c/d"_qs << u"http://a.com/b/c/g?y/./x&u=../z"_qs;
        // The blank, the letter é, the escapes and the capital in Dir come out as they went in.
        // FormatURL joins addresses and does not encode or normalise them.
        QTest::newRow("characters and escapes unchanged")
            << u"a b/%7E%2f?q=\u00e9 x"_qs << u"http://a.com/Dir/p"_qs << u"http://a.com/Dir/a b/%7E%2f?q=\u00e9 x"_qs;
        // The letters "http" do not make a link absolute. Without the colon and slashes of a
        // scheme it is resolved beside the page.
        QTest::newRow("a word beginning with http is a relative link")
            << u"httpdocs/x.asp"_qs << u"http://a.com/dir/p.asp"_qs << u"http://a.com/dir/httpdocs/x.asp"_qs;
        QTest::newRow("relative, no scheme")
            << u"next.asp"_qs << u"a.com/dir/page.asp"_qs << u"https://a.com/dir/next.asp"_qs;
    }

    void FormatURL()
    {
        QFETCH(QString, link);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QCOMPARE(scraper->FormatURL(link, current), expected);
    }

    void FindSection_data()
    {
        // One text, two variants: section and rest are what FindSection gives and leaves, and the
        // columns ending in A are the same for FindSectionA. They differ when the end marker is
        // missing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("sectionA");
        QTest::addColumn<QString>("restA");

        // The section includes its start marker and leaves out the end marker, and the blank at
        // its end is trimmed. Reading goes on behind the end marker, at "b".
        QTest::newRow("found, any case") << u"a<td> 1 </td>b<td>2</td>"_qs << u"<TD>"_qs << u"</td>"_qs << u"<td> 1"_qs
                                         << u"b<td>2</td>"_qs << u"<td> 1"_qs << u"b<td>2</td>"_qs;
        // Without an end marker FindSection returns nothing and moves one character past the start
        // of the marker, to "td>1". FindSectionA takes everything to the end of the text and
        // leaves nothing.
        QTest::newRow("no end marker") << u"xx<td>1"_qs << u"<td>"_qs << u"</td>"_qs << QString() << u"td>1"_qs
                                       << u"<td>1"_qs << QString();
        // The end marker is looked for behind the start marker, so the one at the very front does
        // not count.
        QTest::newRow("end marker only before the start")
            << u"</td><td>1"_qs << u"<td>"_qs << u"</td>"_qs << QString() << u"td>1"_qs << u"<td>1"_qs << QString();
        // Without a start marker neither variant moves, so a caller's loop needs another reason to
        // stop than an empty section.
        QTest::newRow("no start marker") << u"abc"_qs << u"<td>"_qs << u"</td>"_qs << QString() << u"abc"_qs
                                         << QString() << u"abc"_qs;
        QTest::newRow("empty text") << QString() << u"<td>"_qs << u"</td>"_qs << QString() << QString() << QString()
                                    << QString();
    }

    void FindSection()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, section);
        QFETCH(QString, rest);
        QFETCH(QString, sectionA);
        QFETCH(QString, restA);

        // A page read from its front: the cursor moves where the text is cut.
        PageCursor page(text);
        QCOMPARE(page.FindSection(start, end), section);
        QCOMPARE(page.rest().toString(), rest);
        // A new cursor, since the call before has moved the old one.
        page = PageCursor(text);
        QCOMPARE(page.FindSectionA(start, end), sectionA);
        QCOMPARE(page.rest().toString(), restA);

        // The same on a page whose first part was read already: the offset moves where the text was cut.
        const QString read = u"<td>read</td>"_qs;
        // The text in front holds a complete section. A search that began at 0 instead of at the
        // offset would return "<td>read" and fail the row.
        const QString whole = read + text;
        qsizetype from = read.size();
        QCOMPARE(clsConnect::FindSection(whole, from, start, end), section);
        QCOMPARE(whole.mid(from), rest);
        // FindSection has moved the offset through its reference, so it is put back before the
        // second variant is tried.
        from = read.size();
        QCOMPARE(clsConnect::FindSectionA(whole, from, start, end), sectionA);
        QCOMPARE(whole.mid(from), restA);
    }

    void FindSectionInALoopEnds()
    {
        PageCursor page(u"<td>1</td><td>2</td><td>3"_qs);
        QStringList sections;
        // The guard turns an endless loop into a failed check. The third cell has no end, and its
        // round moves the cursor one character on to "td>3", where the marker is no longer found
        // and the loop stops by itself.
        for (int guard = 0; guard < 20 && page.contains(u"<td>"_qs); ++guard) {
            const QString section = page.FindSection(u"<td>"_qs, u"</td>"_qs);
            if (!section.isEmpty())
                sections.append(section);
        }
        QCOMPARE(sections, (QStringList{u"<td>1"_qs, u"<td>2"_qs}));
        QVERIFY(!page.contains(u"<td>"_qs));
    }

    void findMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("found");
        // "<TR>" takes places 0 to 3, so the match starts at 4.
        QTest::newRow("any case") << u"<TR><Td Class=x>"_qs << u"<td class="_qs << 0 << 4;
        // The first "<td>" stands at 0, before the offset. "<td>1</td>" has ten characters, so the
        // next one is found at 10, counted from the start of the text and not from the offset.
        QTest::newRow("from an offset") << u"<td>1</td><td>2"_qs << u"<td>"_qs << 1 << 10;
        // "<t" fits at 0 and the "h" does not. The search must then go on to the real match behind
        // it.
        QTest::newRow("a near miss first") << u"<th><td>"_qs << u"<td"_qs << 0 << 4;
        // The text ends in the middle of the marker. That is no match, and nothing behind the end
        // may be read.
        QTest::newRow("marker cut at the end") << u"ab<t"_qs << u"<td"_qs << 0 << -1;
        QTest::newRow("letters only") << u"a Next Page"_qs << u"next page"_qs << 0 << 2;
        // The first "Next " shares five characters with the marker and then differs, so the match
        // is the second one, after the 11 characters of "Next page, ".
        QTest::newRow("a blank and a sign") << u"Next page, Next &gt;"_qs << u"NEXT &gt;"_qs << 0 << 11;
        QTest::newRow("other letters") << u"<td>Ärger"_qs << u"<td>ärger"_qs << 0 << 0;
        QTest::newRow("other letters differ") << u"<td>Ärger"_qs << u"<td>örger"_qs << 0 << -1;
        // U+212A is the Kelvin sign, which folds to a plain k. A search that compared ASCII
        // letters by themselves would miss it.
        QTest::newRow("a sign that folds to a letter") << u"<b>\u212A</b>"_qs << u"<b>k</b>"_qs << 0 << 0;
        // These letters lie outside the first 65536 characters and take two units each in a
        // QString, so folding one unit at a time is not enough.
        QTest::newRow("letters of two units") << u"<b>\U00010400</b>"_qs << u"<b>\U00010428</b>"_qs << 0 << 0;
        QTest::newRow("not there") << u"<td>1</td>"_qs << u"<tr"_qs << 0 << -1;
    }

    // The marker is found where a case-insensitive search finds it.
    void findMarker()
    {
        QFETCH(QString, text);
        QFETCH(QString, marker);
        QFETCH(int, from);
        QFETCH(int, found);
        QCOMPARE(clsConnect::findMarker(text, marker, from), qsizetype(found));
        // Ties the function to Qt's own search as well as to the expected number, so the two
        // cannot drift apart in any of these rows.
        QCOMPARE(clsConnect::findMarker(text, marker, from), text.indexOf(marker, from, Qt::CaseInsensitive));
    }

    void FindActionURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("logged");

        // The address ends at the closing quote, which is left as the first character of the rest.
        QTest::newRow("quoted, attributes after")
            << u"<form ACTION=\"/login.asp\" method=post>"_qs << u"/login.asp"_qs << u"\" method=post>"_qs << false;
        // Without quotes a blank ends the address before the end marker does, so "method=post"
        // does not become part of it.
        QTest::newRow("unquoted, a blank ends it")
            << u"<form action=/in.asp method=post>"_qs << u"/in.asp"_qs << u" method=post>"_qs << false;
        QTest::newRow("unquoted, no blank before the terminator")
            << u"<form action=/in.asp>"_qs << u"/in.asp"_qs << u">"_qs << false;
        QTest::newRow("quoted, no blank anywhere")
            << u"<form action=\"/in.asp\">"_qs << u"/in.asp"_qs << u"\">"_qs << false;
        // Blanks between the marker and the address are skipped. Taken as the end, they would give
        // an empty address.
        QTest::newRow("blanks after the marker") << u"<form action=  /in.asp>"_qs << u"/in.asp"_qs << u">"_qs << false;
        // A tag without the marker is an ordinary case: nothing is cut from the text and nothing
        // is logged.
        QTest::newRow("no marker") << u"<form method=post>"_qs << QString() << u"<form method=post>"_qs << false;
        // Here the marker is there and its end is not. The text has been cut behind the marker by
        // then, the address is empty, and the log gets a line.
        QTest::newRow("no terminator") << u"<form action=/in.asp"_qs << QString() << u"/in.asp"_qs << true;
    }

    void FindActionURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, rest);
        QFETCH(bool, logged);
        scraper->setActionStart(u"action="_qs);
        scraper->setActionEnd(u">"_qs);
        // The function cuts the text it is given, so it works on a copy.
        QString page = text;
        QCOMPARE(scraper->FindActionURL(page), url);
        QCOMPARE(page, rest);
        QCOMPARE(env->errorLog().contains("clsConnect_FindActionURL Error:  "), logged);
    }

    void GetRankingElement_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("element");
        // Unlike FindSection, this leaves out the start marker as well as the end marker. Blanks
        // around the element are trimmed, and "price:" finds "Price:".
        QTest::newRow("between the markers") << u"price:"_qs << u"</b>"_qs << u"$0.50"_qs;
        QTest::newRow("no start") << u"Bid:"_qs << u"</b>"_qs << QString();
        QTest::newRow("no end after the start") << u"Price:"_qs << u"</i>"_qs << QString();
        // An empty start marker means the beginning of the section. An empty end marker, in the
        // next row, gives nothing.
        QTest::newRow("empty start: from the first character") << QString() << u"</b>"_qs << u"<b>Price: $0.50"_qs;
        QTest::newRow("empty end") << u"Price:"_qs << QString() << QString();
    }

    void GetRankingElement()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, element);
        const QString section = u"<b>Price: $0.50 </b>"_qs;
        QCOMPARE(scraper->GetRankingElement(section, start, end), element);
    }

    // A field's value is read within its own tag: a section that names an attribute twice is the
    // remains of two tags (one that lost its end), and an unclosed quote is no whole tag either.
    void IsWholeField_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("whole");
        // The section comes without its ">", as FindSection cuts it, so a missing ">" is not what
        // makes a field incomplete.
        QTest::newRow("an input") << u"<input type=\"text\" name=\"bid_1\" value=\"0.50\""_qs << true;
        QTest::newRow("unquoted values, a flag") << u"<input type=text name=bid_1 value=0.50 disabled"_qs << true;
        // "name=" and "type=" inside the quotes are part of the value and do not count as
        // attributes named twice.
        QTest::newRow("a value holding another name") << u"<input name=\"a\" value=\"name=b type=c\""_qs << true;
        // The first tag lost the part between its name and the next tag, so type and name occur
        // twice. Read as one field, it could pair bid_1 with the value of the check box.
        QTest::newRow("a tag that lost its end")
            << u"<input type=\"text\" name=\"bid_1\" vinput type=\"checkbox\" name=\"pause_1\" value=\"1\""_qs << false;
        QTest::newRow("a name twice, other case") << u"<input NAME=\"a\" value=\"1\" name=\"b\""_qs << false;
        QTest::newRow("an unclosed quote") << u"<input name=\"bid_1\" value=\"0.50"_qs << false;
    }

    void IsWholeField()
    {
        QFETCH(QString, section);
        QFETCH(bool, whole);
        QCOMPARE(clsConnect::IsWholeField(section), whole);
    }

    void FindNameAndValue_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("double quotes") << u"<input type=\"hidden\" name=\"sid\" value=\"x 1\""_qs << u"sid"_qs
                                       << u"x 1"_qs;
        QTest::newRow("single quotes") << u"<input name='user' value='a b'"_qs << u"user"_qs << u"a b"_qs;
        QTest::newRow("unquoted") << u"<input name=user value=abc"_qs << u"user"_qs << u"abc"_qs;
        QTest::newRow("a blank before the quote")
            << u"<input name= \"user\" value= \"v w\""_qs << u"user"_qs << u"v w"_qs;
        QTest::newRow("markers in capitals") << u"<INPUT NAME=\"Pw\" VALUE=\"\""_qs << u"Pw"_qs << QString();
        // A missing value and an empty one both come back as an empty text, so the caller cannot
        // tell them apart.
        QTest::newRow("no value") << u"<input type=submit name=go"_qs << u"go"_qs << QString();
        // References are left as scraped. CreatePostStringFromCollection() decodes them when it
        // builds the post; decoding here as well would do it twice.
        QTest::newRow("entities stay") << u"<input name=k value=\"a&amp;b\""_qs << u"k"_qs << u"a&amp;b"_qs;
    }

    void FindNameAndValue()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        scraper->setNameStart(u"name="_qs);
        scraper->setValueStart(u"value="_qs);
        QCOMPARE(scraper->FindName(section), name);
        QCOMPARE(scraper->FindValue(section), value);
    }

    void loginFormFields()
    {
        useLoginMarkers();
        // A text that no form contains, so the check below shows that the call has replaced it.
        QString action = u"unchanged"_qs;
        const std::optional<FieldCollection> fields = scraper->GetLoginFormFields(loginPage, action);
        QVERIFY(fields);
        QCOMPARE(action, u"/account/login.asp"_qs);
        // The button that mails the password is missing although it stands in the form, while the
        // "go" button is kept. The hidden value still has its reference.
        QCOMPARE(names(*fields), (QStringList{u"sid=a&amp;b"_qs, u"user="_qs, u"pass="_qs, u"go=Log in"_qs}));
        // The login fields are added without keys. GetFormFields() below keys its fields by name.
        QCOMPARE(fields->keyAt(1), QString());

        // The post a connector makes of it: the user name and password as plain texts.
        const QString post =
            scraper->CreatePostStringFromCollection(*fields, u"user"_qs, u"me"_qs, u"PASS"_qs, u"p&ss=w+rd% 1"_qs);
        // The hidden value is decoded to a&b and then encoded as a%26b. In the password "&", "=",
        // "+" and "%" become %26, %3D, %2B and %25, and the blank becomes "+". "PASS" replaces the
        // field "pass", since letter case is ignored, and the name is posted as the form writes
        // it.
        QCOMPARE(post, u"sid=a%26b&user=me&pass=p%26ss%3Dw%2Brd%25+1&go=Log+in"_qs);
    }

    void formFields()
    {
        useLoginMarkers();
        QString action;
        std::optional<FieldCollection> fields =
            scraper->GetFormFields(loginPage, action, u"<form action=\"/account"_qs, u"</form>"_qs);
        QVERIFY(fields);
        // The inputs between the two markers are counted; the one of the search form before them
        // is not.
        QCOMPARE(fields->Count(), 5); // the password mail button too
        // The names serve as keys and are found in any letter case, which is why the two names in
        // the next check collide.
        QCOMPARE(fields->Item(u"MAIL"_qs)->sFieldValue, u"E-mail my password"_qs);

        // Two fields of one name (any case): nothing, and a log line.
        const QString twice = u"<form action=/x><input name=item value=1><input name=Item value=2></form>"_qs;
        QVERIFY(!scraper->GetFormFields(twice, action, u"<form"_qs, u"</form>"_qs));
        QVERIFY(env->errorLog().contains("clsConnect_GetFormFields: "));

        // The first field without a name ends the scan.
        const QString unnamed = u"<form action=/x><input type=submit value=go><input name=a value=1></form>"_qs;
        fields = scraper->GetFormFields(unnamed, action, u"<form"_qs, u"</form>"_qs);
        // An empty collection is a form without usable fields, while no collection at all means no
        // form or two fields of one name. Callers have to test for both.
        QVERIFY(fields);
        QCOMPARE(fields->Count(), 0);

        // No form: nothing, and the action URL untouched.
        action = u"unchanged"_qs;
        QVERIFY(!scraper->GetFormFields(loginPage, action, u"<form id=none"_qs, u"</form>"_qs));
        QVERIFY(!scraper->GetLoginFormFields(u"<html></html>"_qs, action));
        QCOMPARE(action, u"unchanged"_qs);
    }

    void CreatePostStringFromCollection_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        // The overrides alternate between name and value, up to three pairs, as
        // CreatePostStringFromCollection() takes them.
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("post");

        QTest::newRow("&, =, +, % and blanks are encoded")
            << QList<Row>{{u"kw"_qs, u"a&b=c+d%e f"_qs}} << QStringList() << QString() << u"kw=a%26b%3Dc%2Bd%25e+f"_qs;
        // The scraped value is first turned into x&y'z< and then encoded, so the site gets the
        // characters that the browser would have sent.
        QTest::newRow("scraped character references are decoded first")
            << QList<Row>{{u"sid"_qs, u"x&amp;y&#39;z&lt;"_qs}} << QStringList() << QString() << u"sid=x%26y%27z%3C"_qs;
        // An override is the user's own text and is not HTML, so "&amp;" is not decoded. Its "&"
        // and ";" are encoded one by one, giving a%26amp%3Bb.
        QTest::newRow("an override value is posted as given")
            << QList<Row>{{u"pass"_qs, u"old"_qs}} << QStringList{u"PASS"_qs, u"a&amp;b"_qs} << QString()
            << u"pass=a%26amp%3Bb"_qs;
        // "f" sets 1 and then "F" sets 2, so the later pair holds. The pair without a name applies
        // to nothing, and g keeps its value.
        QTest::newRow("the last matching override wins")
            << QList<Row>{{u"f"_qs, u"v"_qs}, {u"g"_qs, u"w"_qs}}
            << QStringList{u"f"_qs, u"1"_qs, u"F"_qs, u"2"_qs, QString(), u"3"_qs} << QString() << u"f=2&g=w"_qs;
        // In the row the bids stand at places 4 to 7, before the third pair. In the post they come
        // after the fifth, so the order of the members is not the order of the post.
        QTest::newRow("further pairs, then the bids")
            << QList<Row>{{u"id"_qs, u"7"_qs, u"n2"_qs, u"x"_qs, u"bid"_qs, u"0.5"_qs, u"bid2"_qs, u"1"_qs, u"n3"_qs,
                           u"y"_qs, u"n4"_qs, u"z"_qs, u"n5"_qs, u"w"_qs}}
            << QStringList() << QString() << u"id=7&n2=x&n3=y&n4=z&n5=w&bid=0.5&bid2=1"_qs;
        // A pair is left out for its missing name and not for a missing value: the second row has
        // a name alone and still posts "a=".
        QTest::newRow("pairs without a name are left out")
            << QList<Row>{{QString(), u"v"_qs, QString(), u"x"_qs, QString(), u"0.5"_qs}, {u"a"_qs, QString()}}
            << QStringList() << QString() << u"a="_qs;
        // For this engine the first bid is written with a dollar sign and two decimals, so 0.5
        // becomes $0.50 and, encoded, %240.50. The second bid is posted as it is.
        QTest::newRow("Sprinks bids in dollars")
            << QList<Row>{{QString(), QString(), QString(), QString(), u"b"_qs, u"0.5"_qs, u"c"_qs, u"0.5"_qs}}
            << QStringList() << u"sprinks.com"_qs << u"b=%240.50&c=0.5"_qs;
        QTest::newRow("a Sprinks bid that is no number stays")
            << QList<Row>{{QString(), QString(), QString(), QString(), u"b"_qs, u"abc"_qs}} << QStringList()
            << u"Sprinks.com"_qs << u"b=abc"_qs;
        QTest::newRow("other engines: the bid as it is")
            << QList<Row>{{QString(), QString(), QString(), QString(), u"b"_qs, u"0.5"_qs}} << QStringList()
            << u"7Search"_qs << u"b=0.5"_qs;
        // No page has been read yet, so the post is encoded in Windows-1252, where é is the single
        // byte E9.
        QTest::newRow("Windows-1252 characters")
            << QList<Row>{{u"kw"_qs, u"caf\u00e9"_qs}} << QStringList() << QString() << u"kw=caf%E9"_qs;
        QTest::newRow("no rows") << QList<Row>() << QStringList() << QString() << QString();
    }

    void CreatePostStringFromCollection()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QStringList, overrides);
        QFETCH(QString, engine);
        QFETCH(QString, post);
        FieldCollection fields;
        for (const Row& row : rows)
            fields.Add(makeField(row));
        scraper->setEngineName(engine);
        // Padded to six texts so that o[0] to o[5] exist. The added names are empty and override
        // nothing.
        const QStringList o = overrides + QStringList(6 - overrides.size());
        QCOMPARE(scraper->CreatePostStringFromCollection(fields, o[0], o[1], o[2], o[3], o[4], o[5]), post);
    }

    // A page is read in the charset it declares, as a browser reads it, and a form goes back in
    // that charset; a page that declares none (or a charset the program does not read) is
    // Windows-1252, read and posted back byte for byte.
    void pagesAreReadByTheirDeclaration_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utf8");

        const QStringList html{u"Content-Type: text/html"_qs};
        const auto typed = [](const QString& type) { return QStringList{u"Content-Type: "_qs + type}; };
        const QString meta = u"<meta charset=\"utf-8\">"_qs;
        // The last two bytes would be é in UTF-8. Without a declaration they are not guessed at:
        // C3 and A9 become two characters, and 80 becomes the euro sign.
        QTest::newRow("nothing declared") << html << QByteArray("<p>caf\xE9 \x80 \xC3\xA9</p>")
                                          << u"<p>caf\u00e9 \u20ac \u00c3\u00a9</p>"_qs << false;
        QTest::newRow("no Content-Type at all")
            << QStringList() << QByteArray("<p>\xE9</p>") << u"<p>\u00e9</p>"_qs << false;
        QTest::newRow("header charset") << typed(u"text/html; charset=UTF-8"_qs)
                                        << QByteArray("<p>caf\xC3\xA9 \xD0\xB6</p>") << u"<p>caf\u00e9 \u0436</p>"_qs
                                        << true;
        QTest::newRow("quoted header charset")
            << typed(u"text/html;charset=\"utf-8\""_qs) << QByteArray("\xE9\x9B\xA8") << u"\u96e8"_qs << true;
        QTest::newRow("meta charset") << html
                                      << QByteArray("<html><head><meta charset=\"utf-8\"></head>\xD0\xB6</html>")
                                      << u"<html><head>"_qs + meta + u"</head>\u0436</html>"_qs << true;
        QTest::newRow("meta charset unquoted, any case")
            << html << QByteArray("<META Charset=UTF-8>\xD0\xB6") << u"<META Charset=UTF-8>\u0436"_qs << true;
        QTest::newRow("meta http-equiv")
            << html << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xD0\xB6")
            << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\u0436"_qs << true;
        // The two declarations differ and the header wins, so the E9 is read as é and the form
        // goes back in Windows-1252.
        QTest::newRow("the header before the meta")
            << typed(u"text/html; charset=windows-1252"_qs) << QByteArray("<meta charset=\"utf-8\">\xE9")
            << meta + u"\u00e9"_qs << false;
        // In ISO-8859-1 the byte 80 is a control character. It is read as the euro sign, as
        // browsers do.
        QTest::newRow("iso-8859-1 is read as Windows-1252")
            << typed(u"text/html; charset=ISO-8859-1"_qs) << QByteArray("\x80") << u"\u20ac"_qs << false;
        QTest::newRow("an unknown charset is read as Windows-1252")
            << typed(u"text/html; charset=koi8-r"_qs) << QByteArray("\xD6") << u"\u00d6"_qs << false;
        // 1024 blanks fill the part that is searched, so the tag begins just behind it and is
        // ignored.
        QTest::newRow("a meta after the first 1024 bytes is no declaration")
            << html << QByteArray(1024, ' ') + "<meta charset=\"utf-8\">\xE9"
            << QString(1024, u' ') + meta + u"\u00e9"_qs << false;
        // The word "charset" counts as an attribute of its own or in the content of a Content-Type
        // tag. In a description it is plain text.
        QTest::newRow("a charset in another meta's content is no declaration")
            << html << QByteArray("<meta name=\"description\" content=\"charset=utf-8\">\xE9")
            << u"<meta name=\"description\" content=\"charset=utf-8\">\u00e9"_qs << false;
        // The mark decides the charset without any declaration, and it is not part of the text
        // that comes back.
        QTest::newRow("UTF-8 byte-order mark")
            << html << QByteArray("\xEF\xBB\xBF<p>\xD0\xB6</p>") << u"<p>\u0436</p>"_qs << true;
        // One stray byte does not change the charset of the page: é is read from E9, the Cyrillic
        // letter from its two bytes, and the form is still posted in UTF-8.
        QTest::newRow("a byte that is no UTF-8 keeps its Windows-1252 character")
            << typed(u"text/html; charset=utf-8"_qs) << QByteArray("caf\xE9 \xD0\xB6") << u"caf\u00e9 \u0436"_qs
            << true;
    }

    void pagesAreReadByTheirDeclaration()
    {
        QFETCH(QStringList, headers);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, utf8);
        // The HTTP client hands a reply over with each byte as its Windows-1252 character.
        QCOMPARE(scraper->ReadPage(AnsiCodePage::decode(bytes), headers), text);
        // ReadPage() has stored the charset in the connector. The two calls below take no charset,
        // so they depend on the page that was read last.
        QCOMPARE(scraper->PageCharset(), utf8 ? modDSSock::UrlCharset::Utf8 : modDSSock::UrlCharset::Windows1252);
        FieldCollection fields;
        fields.Add(makeField({u"kw"_qs, u"caf\u00e9 \u0436"_qs}));
        // The Cyrillic letter has no place in Windows-1252 and is posted as a question mark, %3F.
        // In UTF-8 it is sent as D0 B6.
        QCOMPARE(scraper->CreatePostStringFromCollection(fields),
                 utf8 ? u"kw=caf%C3%A9+%D0%B6"_qs : u"kw=caf%E9+%3F"_qs);
        QCOMPARE(scraper->FormValue(u"\u00e9"_qs), utf8 ? u"%C3%A9"_qs : u"%E9"_qs);
    }

    void AddToFieldCol()
    {
        FieldCollection fields;
        QStringList keys;
        for (const QString& keyword : {u"kw"_qs, u"kw"_qs, u"kw"_qs, u"KW"_qs, u"x(9)"_qs, u"x(9)"_qs}) {
            QString key = keyword;
            // The key is passed by reference and comes back as the one under which the row was
            // stored.
            scraper->AddToFieldCol(makeField({keyword}), fields, key);
            keys.append(key);
        }
        // Keys are compared without letter case, so "KW" is the fourth of its kind and gets (3),
        // but it keeps its own spelling. "x(9)" already has a number and counts on from it to
        // x(10).
        QCOMPARE(keys, (QStringList{u"kw"_qs, u"kw(1)"_qs, u"kw(2)"_qs, u"KW(3)"_qs, u"x(9)"_qs, u"x(10)"_qs}));
        QCOMPARE(fields.Count(), 6);
        // The number goes into the key alone; the name that will be posted stays "kw".
        QCOMPARE(fields.Item(u"kw(2)"_qs)->sFieldName, u"kw"_qs);
    }

    // Rows added one after another take the numbers they always took: the first free "(n)" after
    // the key's own number, letter case ignored; a change to the collection made in between counts.
    // "+key" adds a row directly and "-key" removes one.
    void AddToFieldColNumbering_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("a numbered key repeated")
            << QStringList{u"x(1)"_qs, u"x(1)"_qs, u"x(1)"_qs} << QStringList{u"x(1)"_qs, u"x(2)"_qs, u"x(3)"_qs};
        // The real keyword "Hats(1)" takes the number that the second "Hats" would have got, so
        // that one goes on to (2).
        QTest::newRow("a real numbered key between")
            << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats"_qs, u"Hats"_qs}
            << QStringList{u"Hats"_qs, u"Hats(1)"_qs, u"Hats(2)"_qs, u"Hats(3)"_qs};
        // With a(5) taken, the six repeats of "a" get 1, 2, 3, 4, 6 and 7. The last step, a second
        // a(2), looks for a free number from 3 on and finds 8.
        QTest::newRow("a gap is filled first")
            << QStringList{u"a"_qs, u"a(5)"_qs, u"a"_qs, u"a"_qs, u"a"_qs, u"a"_qs, u"a"_qs, u"a"_qs, u"a(2)"_qs}
            << QStringList{u"a"_qs,    u"a(5)"_qs, u"a(1)"_qs, u"a(2)"_qs, u"a(3)"_qs,
                           u"a(4)"_qs, u"a(6)"_qs, u"a(7)"_qs, u"a(8)"_qs};
        QTest::newRow("letter case") << QStringList{u"kw"_qs, u"KW"_qs, u"Kw"_qs, u"kW"_qs, u"KW(1)"_qs}
                                     << QStringList{u"kw"_qs, u"KW(1)"_qs, u"Kw(2)"_qs, u"kW(3)"_qs, u"KW(4)"_qs};
        // "x(01)" is a different text from "x(1)" and is stored as it is. Repeated, it counts as
        // number 1, and the next free number is 2, written without the zero.
        QTest::newRow("zero and leading zeros")
            << QStringList{u"x"_qs, u"x(0)"_qs, u"x(0)"_qs, u"x(01)"_qs, u"x(01)"_qs}
            << QStringList{u"x"_qs, u"x(0)"_qs, u"x(1)"_qs, u"x(01)"_qs, u"x(2)"_qs};
        // Nine digits are still read as a number, so the second row gets 1000000000. That one has
        // ten digits and counts as part of the text, so the next rows start a new number behind
        // it.
        QTest::newRow("past nine digits")
            << QStringList{u"y(999999999)"_qs, u"y(999999999)"_qs, u"y(999999999)"_qs, u"y(999999999)"_qs}
            << QStringList{u"y(999999999)"_qs, u"y(1000000000)"_qs, u"y(1000000000)(1)"_qs, u"y(1000000000)(2)"_qs};
        // After z, z(1) and z(2) the row z(1) is removed. The next "z" takes the free 1, and the
        // one after it must skip 2 and take 3, so a remembered last number alone is not enough.
        QTest::newRow("a row removed in between")
            << QStringList{u"z"_qs, u"z"_qs, u"z"_qs, u"-z(1)"_qs, u"z"_qs, u"z"_qs}
            << QStringList{u"z"_qs, u"z(1)"_qs, u"z(2)"_qs, u"z(1)"_qs, u"z(3)"_qs};
        // The row z(2) is added directly, past AddToFieldCol(). The next repeat still has to
        // notice it and take 3.
        QTest::newRow("a row added in between")
            << QStringList{u"z"_qs, u"z"_qs, u"+z(2)"_qs, u"z"_qs} << QStringList{u"z"_qs, u"z(1)"_qs, u"z(3)"_qs};
    }

    void AddToFieldColNumbering()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, keys);
        FieldCollection fields;
        QStringList got;
        for (const QString& step : std::as_const(steps)) {
            // The sign is cut off before the key is used. These steps give no entry in the list of
            // keys, so the expected list is shorter than the steps.
            if (step.startsWith(u'-')) {
                QVERIFY(fields.Remove(step.mid(1)));
            } else if (step.startsWith(u'+')) {
                QVERIFY(fields.Add(makeField({step.mid(1)}), step.mid(1)));
            } else {
                QString key = step;
                scraper->AddToFieldCol(makeField({step}), fields, key);
                got << key;
            }
        }
        QCOMPARE(got, keys);
        // A new collection starts afresh.
        FieldCollection other;
        QString key = steps.first();
        scraper->AddToFieldCol(makeField({key}), other, key);
        QCOMPARE(key, steps.first());
    }

    // Many rows of one keyword are numbered in a time in proportion to their number.
    void AddToFieldColManyRowsOfOneKeyword()
    {
        FieldCollection fields;
        QElapsedTimer timer;
        timer.start();
        QString key;
        // Trying the numbers from 1 up for each row would take about 32 million lookups for 8000
        // rows, far more than a search that goes on from the last number.
        for (int i = 0; i < 8000; ++i) {
            key = u"shoes"_qs;
            scraper->AddToFieldCol(makeField({key}), fields, key);
        }
        // The first row keeps the plain key, so row 8000 has the number 7999.
        QCOMPARE(key, u"shoes(7999)"_qs);
        QCOMPARE(fields.Count(), 8000);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void FindhrefURL_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("link");
        QTest::newRow("double quotes, attributes after")
            << u"<a href=\"/next.asp?p=2\" class=x>"_qs << u"/next.asp?p=2"_qs;
        // The ">" comes before the first blank here and the blank comes first in the next row.
        // Whichever is nearer ends an unquoted link.
        QTest::newRow("unquoted, > before a blank") << u"<a HREF=/p2>Next page</a>"_qs << u"/p2"_qs;
        QTest::newRow("unquoted, a blank before >") << u"<a href=/p2 class=n>"_qs << u"/p2"_qs;
        QTest::newRow("single quotes") << u"<a href='/p3'>"_qs << u"/p3"_qs;
        QTest::newRow("a blank before the quote") << u"<a href= \"/p4\">"_qs << u"/p4"_qs;
        // A tag without href gives an empty link and no log line, since anchors such as this one
        // are ordinary.
        QTest::newRow("no link") << u"<a name=top>"_qs << QString();
    }

    void FindhrefURL()
    {
        QFETCH(QString, section);
        QFETCH(QString, link);
        QCOMPARE(scraper->FindhrefURL(section), link);
        QVERIFY(env->errorLog().isEmpty());
    }

    void FindhrefURLWithoutEnd()
    {
        // The link starts and nothing ends it. That is a damaged tag, so the result is empty and
        // the log says so.
        QCOMPARE(scraper->FindhrefURL(u"<a href=/p5"_qs), QString());
        QVERIFY(env->errorLog().contains("clsConnect_FindhrefURL error:  "));
    }

    void getNextURL_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("link");

        // The marker is in the image inside the link, so the link is searched for backwards from
        // the marker. Port 80 is the default for http and is left out of the result.
        QTest::newRow("port 80 dropped, &amp; decoded, attributes after the link")
            << u"<p><a href=\"http://e.com:80/list?p=2&amp;s=1\" class=\"nav\"><img src=\"next.gif\"></a>"_qs
            << u"next.gif"_qs << u"http://e.com/list?p=2&s=1"_qs;
        // "8080" begins with "80", so cutting the text ":80" wherever it occurs would give a wrong
        // address. The next row has the same characters in a query.
        QTest::newRow("port 8080 stays") << u"<p><a href=\"http://e.com:8080/list?p=2\">Next</a>"_qs << u"next"_qs
                                         << u"http://e.com:8080/list?p=2"_qs;
        QTest::newRow(":80 outside the host stays")
            << u"<p><a href=\"/list?t=:80x\">Next</a>"_qs << u"Next"_qs << u"/list?t=:80x"_qs;
        QTest::newRow("line breaks and tabs removed")
            << u"<p><a href=\"/list?\r\np=2\t\">Next</a>"_qs << u"Next"_qs << u"/list?p=2"_qs;
        QTest::newRow("unquoted") << u"<p><a href=/list?p=3>Next</a>"_qs << u"Next"_qs << u"/list?p=3"_qs;
        // Of the three links, /p3 is the nearest one before "Next". The first link of the page and
        // the one behind the marker are both wrong.
        QTest::newRow("the last link before the marker")
            << u"<a href=/p1>1</a> <a href=/p3>Next</a> <a href=/p9>Last</a>"_qs << u"Next"_qs << u"/p3"_qs;
        QTest::newRow("marker nowhere") << u"<p><a href=/list?p=3>More</a>"_qs << u"Next"_qs << QString();
        QTest::newRow("no link before the marker") << u"<p><b>Next</b>"_qs << u"Next"_qs << QString();
    }

    void getNextURL()
    {
        QFETCH(QString, page);
        QFETCH(QString, marker);
        QFETCH(QString, link);
        QCOMPARE(scraper->getNextURL(page, marker), link);
    }

    void getNextURLWithoutMarker()
    {
        // An empty marker would be found at once in any text, so it is refused and logged. A
        // marker that the page lacks, in the rows above, just gives an empty link.
        QCOMPARE(scraper->getNextURL(u"<a href=/x>Next</a>"_qs, QString()), QString());
        QVERIFY(env->errorLog().startsWith("getNextURL_Error:"));
    }

    void GetBalance_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("rest");
        // The tags, the dollar sign and the &nbsp; go; the comma of the thousands stays, so the
        // balance is a text and not yet a number. The page is cut behind the end marker, leaving
        // "<tr>x".
        QTest::newRow("tags, $, thousands separator, &nbsp;")
            << u"<tr><td>Balance:</td><td><b>$1,234.56</b>&nbsp;</td></tr><tr>x"_qs << u"1,234.56"_qs << u"<tr>x"_qs;
        QTest::newRow("brackets") << u"<td>balance: ($12.00)</tr>"_qs << u"12.00"_qs << QString();
        QTest::newRow("no $") << u"Balance: (12.00)</tr>"_qs << u"12.00"_qs << QString();
        QTest::newRow("line breaks, tabs, no-break space")
            << u"Balance:\r\n\t$7.5\u00a0 </tr>"_qs << u"7.5"_qs << QString();
        // When the marker is missing the page stays as it was, so another search can still use it.
        QTest::newRow("no markers") << u"<p>nothing</p>"_qs << QString() << u"<p>nothing</p>"_qs;
    }

    void GetBalance()
    {
        QFETCH(QString, page);
        QFETCH(QString, balance);
        QFETCH(QString, rest);
        QCOMPARE(scraper->GetBalance(page, u"Balance:"_qs, u"</tr>"_qs), balance);
        QCOMPARE(page, rest);
    }

    void AddCollection()
    {
        KeyedCollection<QString> first;
        first.Add(u"a"_qs, u"A"_qs);
        first.Add(u"b"_qs);
        KeyedCollection<QString> second;
        second.Add(u"c"_qs, u"C"_qs);
        const KeyedCollection<QString> both = scraper->AddCollection(&first, &second);
        // The items of the second collection come before those of the first, and the keys of both
        // are lost: "A" is not found in the result.
        QCOMPARE(both.items(), (QStringList{u"c"_qs, u"a"_qs, u"b"_qs}));
        QVERIFY(!both.Exists(u"A"_qs));
        // A null pointer counts as an empty collection, on either side.
        QCOMPARE(scraper->AddCollection(&first, static_cast<KeyedCollection<QString>*>(nullptr)).items(),
                 (QStringList{u"a"_qs, u"b"_qs}));
        QCOMPARE(scraper->AddCollection(static_cast<KeyedCollection<QString>*>(nullptr), &second).items(),
                 QStringList{u"c"_qs});
    }

    void AddKeywordValuesToAHeldKeyword_data()
    {
        QTest::addColumn<QString>("engine");
        // The value of the account's setting. 1 takes the URL from the engine; the rows with 0 and
        // 2 show that other numbers keep the held one.
        QTest::addColumn<int>("urlFromServer");
        QTest::addColumn<QStringList>("emptyInDownload");
        // The names of the values that the merge may change. The test checks every other entry of
        // downloadedValues for its held text, so a value missing from this list has to stay.
        QTest::addColumn<QStringList>("taken");
        const QStringList bids = {u"NewBid"_qs, u"CurBid"_qs};
        const QStringList bidsAndPosition = bids + QStringList{u"CurPos"_qs};
        const QStringList fiveBids = {u"FirstBid"_qs, u"SecondBid"_qs, u"ThirdBid"_qs, u"FourthBid"_qs, u"FifthBid"_qs};
        const QStringList google = fiveBids + QStringList{u"WebsiteID"_qs, u"ListingId"_qs, u"UpdateNumber"_qs,
                                                          u"Count"_qs,     u"ConvRate"_qs,  u"CostConv"_qs};
        // The list of emptied values comes last here to give it a default, although its column
        // stands before the taken ones.
        auto row = [](const char* name, const QString& engine, int urlFromServer, const QStringList& taken,
                      const QStringList& empty = {}) {
            QTest::newRow(name) << engine << urlFromServer << empty << taken;
        };
        row("7Search", u"7Search"_qs, 0, bidsAndPosition + QStringList{u"FirstBid"_qs});
        row("7Search, URLs from the engine", u"7Search"_qs, 1,
            bidsAndPosition + QStringList{u"URL"_qs, u"FirstBid"_qs});
        row("URLFromServer neither 0 nor 1", u"7Search"_qs, 2, bidsAndPosition + QStringList{u"FirstBid"_qs});
        row("SearchFeed", u"SearchFeed"_qs, 0, bidsAndPosition + QStringList{u"FirstBid"_qs});
        row("Xuppa", u"Xuppa(Bay9)"_qs, 1, bidsAndPosition + QStringList{u"URL"_qs, u"FirstBid"_qs});
        row("BrainFox keeps its position", u"BrainFox"_qs, 0, bids + QStringList{u"FirstBid"_qs});
        row("Kanoodle keeps CurBid and CurPos", u"Kanoodle.com"_qs, 0, {u"NewBid"_qs, u"ListingId"_qs});
        row("Kanoodle, any case", u"KANOODLE.COM"_qs, 1, {u"NewBid"_qs, u"URL"_qs, u"ListingId"_qs});
        row("Enhance keeps its position", u"Enhance"_qs, 0, bids + QStringList{u"ListingId"_qs});
        row("Espotting edition keeps its position", u"Espotting(FR)"_qs, 0, bids + QStringList{u"ListingId"_qs});
        // The empty ListingId is taken over and replaces the held one, as it is in the list of
        // taken values. The position is kept whether the download has one or not.
        row("Espotting edition with nothing for position and id", u"Espotting(DE)"_qs, 0,
            bids + QStringList{u"ListingId"_qs}, {u"CurPos"_qs, u"ListingId"_qs});
        row("Epilot", u"Epilot"_qs, 0, bidsAndPosition + fiveBids);
        // NextBid is the exception: it is taken when the download has a text for it, and the next
        // row shows that an empty one leaves the held value alone.
        row("Lycos takes NextBid", u"Lycos"_qs, 0, bidsAndPosition + fiveBids + QStringList{u"NextBid"_qs});
        row("Lycos keeps NextBid when none was read", u"lycos"_qs, 0, bidsAndPosition + fiveBids, {u"NextBid"_qs});
        row("Sprinks", u"Sprinks.com"_qs, 0,
            bidsAndPosition + QStringList{u"FirstBid"_qs, u"SecondBid"_qs, u"ThirdBid"_qs});
        row("FindWhat keeps its position", u"FindWhat"_qs, 0, bids + QStringList{u"ListingId"_qs, u"WebsiteID"_qs});
        row("FindWhat keeps its position when the read gives none", u"findwhat"_qs, 0,
            bids + QStringList{u"ListingId"_qs, u"WebsiteID"_qs}, {u"CurPos"_qs});
        row("Overture edition", u"Overture(UK)"_qs, 0,
            bidsAndPosition + QStringList{u"ListingId"_qs, u"BidType"_qs, u"NewPos"_qs, u"Category"_qs});
        row("Google keeps its position", u"Google"_qs, 1, bids + QStringList{u"URL"_qs} + google);
        row("a Google edition keeps its position", u"Google(DE)"_qs, 0, bids + google);
        row("a Google edition keeps its position when the read gives none", u"Google(FR)"_qs, 0, bids + google,
            {u"CurPos"_qs});
    }

    void AddKeywordValuesToAHeldKeyword()
    {
        QFETCH(QString, engine);
        QFETCH(int, urlFromServer);
        QFETCH(QStringList, emptyInDownload);
        QFETCH(QStringList, taken);
        clsAccount account;
        // An address that neither keyword has, so it would show at once if the account's URL were
        // written into a held keyword.
        account.setURL(u"http://own.test/"_qs);
        account.setURLFromServer(qint16(urlFromServer));
        scraper->setAccountObject(&account);
        KeywordCollection keywords;
        // A neighbour that the download does not mention. It puts the keyword under test at
        // position 2.
        keywords.Add(heldKeyword(u"first"_qs), u"first"_qs);
        const std::shared_ptr<clsKeyword> held = heldKeyword(u"Blue Shoes"_qs);
        // The key has to come from keyOf(), because the merge looks a keyword up by
        // engine-dependent parts and not by its text alone.
        keywords.Add(held, clsKeywords::keyOf(engine, *held));
        const std::shared_ptr<clsKeyword> read = downloadedKeyword(u"blue shoes"_qs);
        for (const KeywordValue& value : downloadedValues) {
            if (emptyInDownload.contains(QLatin1String(value.name)))
                value.set(*read, QString());
        }
        // Without the same ids the keyword would count as a different one and be added. As a side
        // effect the taken and the held id are equal here, so these rows cannot tell which of the
        // two was kept.
        if (EngineName::isGoogle(engine)) { // a Google keyword is the one of its own ad group
            read->setWebsiteID(held->WebsiteID());
            read->setListingId(held->ListingId());
        } else if (EngineName::isFindWhat(engine)) { // a FindWhat listing is the one of its own web site
            read->setWebsiteID(held->WebsiteID());
        }

        scraper->AddKeywordValues(read, keywords, engine);

        QCOMPARE(keywords.Count(), 2);
        // The held object itself is updated and not replaced, so pointers to it elsewhere remain
        // good. Its spelling stays "Blue Shoes", although the download wrote it in small letters.
        QCOMPARE(keywords.at(2), held);
        QCOMPARE(held->Keyword(), u"Blue Shoes"_qs);
        QCOMPARE(held->source(), 2);
        for (const KeywordValue& value : downloadedValues) {
            const QString name = QLatin1String(value.name);
            // The getter is called through a pointer to member on both objects. A taken value must
            // equal the download's text exactly, with its currency sign or decimal comma; the
            // others must still read "held" and their name.
            const QString expected = taken.contains(name) ? ((*read).*value.get)() : u"held "_qs + name;
            QVERIFY2(((*held).*value.get)() == expected,
                     qPrintable(name + u": "_qs + ((*held).*value.get)() + u", expected "_qs + expected));
        }
        QCOMPARE(held->MaxBid(), u"5.00"_qs);
        QCOMPARE(held->Target(), u"1"_qs);
        QCOMPARE(held->Show(), false);
        QCOMPARE(held->AutoBidDate(), u"246"_qs);
        // The neighbour has 3 as its source, where the keyword found in the download has 2.
        QCOMPARE(keywords.at(1)->source(), 3);
    }

    // A keyword the engine reports as it is held changes nothing, not even its stamps; a value
    // that differs is taken (its text shared) and stamped.
    void AddKeywordValuesOfAnUnchangedKeyword()
    {
        const std::shared_ptr<clsKeyword> held = downloadedKeyword(u"red shoes"_qs);
        // Set to the value that a merge gives, so that the first call below has no change to make
        // there either.
        held->setsource(2);
        KeywordCollection keywords;
        keywords.Add(held, clsKeywords::keyOf(u"Google"_qs, *held));
        const quint64 values = held->valuesStamp();
        const quint64 settings = held->settingsStamp();

        // The copy has the same values and the same ids, so it finds the held keyword and differs
        // from it in nothing. Both stamps must stay as they are.
        scraper->AddKeywordValues(std::make_shared<clsKeyword>(*held), keywords, u"Google"_qs);
        QCOMPARE(held->valuesStamp(), values);
        QCOMPARE(held->settingsStamp(), settings);

        const auto read = std::make_shared<clsKeyword>(*held);
        // One value differs, and it belongs to the values. valuesStamp() has to grow, and
        // settingsStamp() has to stay, since no setting of the user was touched.
        read->setCurBid(u"0.66"_qs);
        scraper->AddKeywordValues(read, keywords, u"Google"_qs);
        QCOMPARE(keywords.at(1), held);
        QCOMPARE(held->CurBid(), u"0.66"_qs);
        // The value taken shares the read keyword's text.
        QVERIFY(held->field(clsKeyword::Field::CurBid).sharesWith(read->field(clsKeyword::Field::CurBid)));
        QVERIFY(held->valuesStamp() > values);
        QCOMPARE(held->settingsStamp(), settings);
    }

    void AddKeywordValuesOfANewKeyword_data()
    {
        QTest::addColumn<int>("urlFromServer");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("url");
        QTest::newRow("URLs from the account") << 0 << true << u"http://own.test/"_qs;
        QTest::newRow("URLs from the engine") << 1 << true << u"http://engine.test/lp"_qs;
        // Without an account there is no URL to put in, so the engine's own is kept even though
        // the setting says 0.
        QTest::newRow("no account") << 0 << false << u"http://engine.test/lp"_qs;
    }

    void AddKeywordValuesOfANewKeyword()
    {
        QFETCH(int, urlFromServer);
        QFETCH(bool, withAccount);
        QFETCH(QString, url);
        clsAccount account;
        account.setURL(u"http://own.test/"_qs);
        account.setURLFromServer(qint16(urlFromServer));
        // A new connector has no account, so leaving out the call is enough for the row without
        // one.
        if (withAccount)
            scraper->setAccountObject(&account);
        KeywordCollection keywords;
        keywords.Add(heldKeyword(u"first"_qs), u"first"_qs);
        const std::shared_ptr<clsKeyword> read = downloadedKeyword(u"red shoes"_qs);

        scraper->AddKeywordValues(read, keywords, u"Kanoodle.com"_qs);

        QCOMPARE(keywords.Count(), 2);
        // The collection holds the very object that was read, not a copy. It is found in any
        // letter case, while its key keeps the spelling of the download.
        QCOMPARE(*keywords.Item(u"Red Shoes"_qs), read);
        QCOMPARE(keywords.keyAt(2), u"red shoes"_qs);
        QCOMPARE(read->source(), 2);
        // For a new keyword the account's URL replaces the engine's one unless the setting is 1.
        // In the merge with a held keyword the held URL stays instead.
        QCOMPARE(read->URL(), url);
        QCOMPARE(read->CurBid(), u"1,25"_qs); // everything read is kept as read
        QCOMPARE(read->CurPos(), u"2"_qs);
        QVERIFY(env->errorLog().isEmpty());
    }

    void AddKeywordValuesRepeatedAndEmptyKeywords()
    {
        KeywordCollection keywords;
        // A keyword the engine lists twice arrives the second time numbered by AddToFieldCol.
        scraper->AddKeywordValues(downloadedKeyword(u"kw"_qs), keywords, u"Sprinks.com"_qs);
        // "kw(1)" is a keyword of its own here and does not update "kw", so the collection has two
        // entries.
        scraper->AddKeywordValues(downloadedKeyword(u"kw(1)"_qs), keywords, u"Sprinks.com"_qs);
        const std::shared_ptr<clsKeyword> again = downloadedKeyword(u"KW"_qs);
        again->setNewBid(u"0.99"_qs);
        // "KW" finds the first entry, whose bid changes while its spelling stays. The count of 2
        // shows that nothing was added.
        scraper->AddKeywordValues(again, keywords, u"Sprinks.com"_qs);
        QCOMPARE(keywords.Count(), 2);
        QCOMPARE(keywords.at(1)->NewBid(), u"0.99"_qs);
        QCOMPARE(keywords.at(1)->Keyword(), u"kw"_qs);
        // A null keyword is passed over without a log line. One with an empty text, below, is not
        // added either, but it is logged.
        scraper->AddKeywordValues(nullptr, keywords, u"Sprinks.com"_qs);
        QVERIFY(env->errorLog().isEmpty());

        scraper->AddKeywordValues(downloadedKeyword(QString()), keywords, u"Sprinks.com"_qs);
        QCOMPARE(keywords.Count(), 2);
        QVERIFY(env->errorLog().startsWith("clsConnect_AddKeywordValues error: "));
    }

    void EditKeywordFields_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("curBid");
        // The value expected in the second pair of the row. "old" is what the page had, so "old"
        // means untouched and an empty text means cleared.
        QTest::addColumn<QString>("flag");
        QTest::newRow("other engine: no flag") << u"Sprinks.com"_qs << u"0.55"_qs << u"0.50"_qs << u"old"_qs;
        QTest::newRow("no engine name") << QString() << u"0.55"_qs << u"0.50"_qs << u"old"_qs;
        QTest::newRow("Xuppa, changed") << u"Xuppa(Bay9)"_qs << u"0.55"_qs << u"0.50"_qs << u"1"_qs;
        QTest::newRow("Xuppa, any case") << u"xuppa(bay9)"_qs << u"0.55"_qs << u"0.50"_qs << u"1"_qs;
        // With equal bids the flag is cleared and not left alone, so an old mark from the page
        // cannot announce a change that did not happen.
        QTest::newRow("Xuppa, unchanged") << u"Xuppa(Bay9)"_qs << u"0.50"_qs << u"0.50"_qs << QString();
        // The bids are compared as texts: 0.5 and 0.50 are the same amount and still count as a
        // change, and so does the dollar sign in the next row.
        QTest::newRow("Xuppa, the same amount written otherwise is a change")
            << u"Xuppa(Bay9)"_qs << u"0.5"_qs << u"0.50"_qs << u"1"_qs;
        QTest::newRow("Xuppa, a dollar sign is a change") << u"Xuppa(Bay9)"_qs << u"0.50"_qs << u"$0.50"_qs << u"1"_qs;
        // A new bid that holds no amount is not posted: the row keeps the bid the page showed.
        QTest::newRow("Xuppa, texts that differ in case only")
            << u"Xuppa(Bay9)"_qs << u"n/a"_qs << u"N/A"_qs << QString();
        QTest::newRow("Xuppa, no new bid") << u"Xuppa(Bay9)"_qs << QString() << u"0.50"_qs << u"1"_qs;
    }

    void EditKeywordFields()
    {
        QFETCH(QString, engine);
        QFETCH(QString, newBid);
        QFETCH(QString, curBid);
        QFETCH(QString, flag);
        FieldCollection fields;
        QString key = u"Blue Shoes"_qs;
        // The row is stored under "Blue Shoes" and the keyword is called "blue shoes", so the
        // match must ignore letter case. The second pair is the change flag, and the bid is at
        // places 4 and 5.
        scraper->AddToFieldCol(makeField({u"id"_qs, u"7"_qs, u"chg"_qs, u"old"_qs, u"bid"_qs, u"$0.50"_qs}), fields,
                               key);
        KeywordCollection keywords;
        auto keyword = std::make_shared<clsKeyword>();
        keyword->setKeyword(u"blue shoes"_qs);
        keyword->setNewBid(newBid);
        keyword->setCurBid(curBid);
        keywords.Add(keyword, keyword->Keyword());
        scraper->setEngineName(engine);

        scraper->EditKeywordFields(keywords, fields);

        const clsField& row = fields.at(1);
        // fileAmount() decides here whether the text holds an amount. If it does, the new bid is
        // written into the row as it stands; if not, "$0.50" from the page remains.
        const bool amount = modCommon::fileAmount(newBid).has_value();
        QCOMPARE(row.sBidValue, amount ? newBid : u"$0.50"_qs);
        QCOMPARE(row.sFieldValue2, flag);
        // The keyword keeps its bids: only the engine's answer changes CurBid.
        QCOMPARE(keyword->CurBid(), curBid);
        QCOMPARE(keyword->NewBid(), newBid);
        QCOMPARE(row.sFieldValue, u"7"_qs);
        // The line is expected in the log exactly when the new bid was no amount.
        QCOMPARE(env->errorLog().contains("the new bid is no amount; the bid stays as the engine shows it"), !amount);
    }

    void EditKeywordFieldsSkipsKeywordsWithoutARow()
    {
        FieldCollection fields;
        // Gives rows under kw, kw(1) and "page only", each with a bid of 0.10, so a row that was
        // not written to can be recognised.
        for (const QString& text : {u"kw"_qs, u"kw"_qs, u"page only"_qs}) {
            QString key = text;
            scraper->AddToFieldCol(makeField({u"id"_qs, key, QString(), QString(), u"bid"_qs, u"0.10"_qs}), fields,
                                   key);
        }
        KeywordCollection keywords;
        // The first keyword has no row in the form. It comes first to show that the others are
        // still handled after it, and "KW(1)" must find the row that was numbered kw(1).
        for (const auto& [text, bid] : {std::pair{u"local only"_qs, u"0.70"_qs}, std::pair{u"kw"_qs, u"0.20"_qs},
                                        std::pair{u"KW(1)"_qs, u"0.30"_qs}}) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            keyword->setNewBid(bid);
            keywords.Add(keyword, text);
        }
        scraper->setEngineName(u"Xuppa(Bay9)"_qs);

        scraper->EditKeywordFields(keywords, fields);

        QCOMPARE(fields.Item(u"kw"_qs)->sBidValue, u"0.20"_qs);
        QCOMPARE(fields.Item(u"kw(1)"_qs)->sBidValue, u"0.30"_qs);
        // The form has this row and the account has no such keyword. It keeps its bid, and no row
        // is added for "local only" either.
        QCOMPARE(fields.Item(u"page only"_qs)->sBidValue, u"0.10"_qs);
        QCOMPARE(fields.Count(), 3);
        // The whole log is compared: one entry for the keyword without a row and none for the row
        // without a keyword. The entry names the bid that could not be placed.
        QCOMPARE(env->errorLog(), QByteArray("clsConnect_EditKeywordFields error: the bid form has no row for the "
                                             "keyword\r\nKeyword: local only NewBid: 0.70\r\n"));
    }

    void SetHttpPropertiesWithAProxy()
    {
        ProxyStub proxy;
        // 2 goes through the proxy; the test after this one uses 1 for a direct connection.
        setPreference(u"AccessType"_qs, u"2"_qs);
        // The blanks around the address and the port are part of the test. The check of
        // client.Proxy() below expects them to be gone.
        setPreference(u"Proxy"_qs, u" 127.0.0.1 "_qs);
        setPreference(u"Port"_qs, QString::number(proxy.port()) + u" "_qs);
        setPreference(u"Auth_Username"_qs, u"proxyuser"_qs);
        // The password is kept in the secret store and not among the preferences, so it has to be
        // written there for the login to be complete.
        QVERIFY(SecretStore::write(clsPreference::proxyPasswordSecret(), u"pr0xy-pw"_qs));
        // A connector of its own, made after the preferences and the secret are in place. The one
        // from init() is older than both.
        clsConnect withProxy(RunContext::user());
        withProxy.setTimeOut(120000);

        HttpClient client;
        withProxy.SetHttpProperties(client, u"http://engine.test/account"_qs);
        QCOMPARE(client.URL(), u"http://engine.test/account"_qs);
        QCOMPARE(client.TimeOut(), 120000);
        QCOMPARE(client.Proxy(), u"127.0.0.1:"_qs + QString::number(proxy.port()));
        QString reply;
        // The host name engine.test need not exist: the request goes to the stub, whose answer
        // proves that it took this way.
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(reply, u"via proxy"_qs);
        // Basic authentication sends "user:password" in Base64, so the expected header can be
        // built from the two texts given above.
        const QByteArray login = "Proxy-Authorization: Basic " + QByteArray("proxyuser:pr0xy-pw").toBase64();
        QVERIFY(proxy.heads.last().contains(login));
    }

    void SetHttpPropertiesDirect()
    {
        setPreference(u"AccessType"_qs, u"1"_qs);
        // A proxy is entered, but access is direct, so the client must not get it. The time-out is
        // 0 because none was set on this connector.
        setPreference(u"Proxy"_qs, u"127.0.0.1"_qs);
        clsConnect direct(RunContext::user());
        HttpClient client;
        direct.SetHttpProperties(client, u"http://engine.test/"_qs);
        QCOMPARE(client.Proxy(), QString());
        QCOMPARE(client.TimeOut(), 0);
    }

    void loginPostReachesTheSiteIntact()
    {
        SimServer site;
        site.addRoute(u"GET"_qs, u"/account/start"_qs,
                      [](const SimRequest&) { return SimResponse(200, loginPage.toLatin1()); });
        // Sends back the decoded fields as name=[value], so the test sees what a site would read.
        // The brackets make blanks at the ends of a value visible.
        site.addRoute(u"POST"_qs, u"/account/login.asp"_qs, [](const SimRequest& request) {
            // Form data: "+" is a blank.
            const QUrlQuery form(QString::fromLatin1(request.body).replace(u'+', u"%20"_qs));
            QByteArray echo;
            for (const auto& item : form.queryItems(QUrl::FullyDecoded))
                echo += item.first.toUtf8() + "=[" + item.second.toUtf8() + "]";
            return SimResponse(200, echo);
        });
        QVERIFY(site.listen());
        useLoginMarkers();

        HttpClient client;
        QString page;
        scraper->SetHttpProperties(client, site.url(u"/account/start"_qs));
        QVERIFY(WaitedTransfer::Get(client, page));
        QString action;
        // The action in the form is relative, and the fields come with the references of the page.
        // Both are dealt with in the next steps.
        const std::optional<FieldCollection> fields = scraper->GetLoginFormFields(page, action);
        QVERIFY(fields);
        // User name and password are chosen for the characters that have a meaning in form data:
        // "+", "&", "=" and "%". One that was not encoded would split a field or change its value.
        const QString body =
            scraper->CreatePostStringFromCollection(*fields, u"user"_qs, u"a+b@x.com"_qs, u"pass"_qs, u"&pw=1%2"_qs);
        // The client still has the address of the page it fetched, and the action is resolved
        // against that before the new address is set. The same client is then used for the post.
        scraper->SetHttpProperties(client, scraper->FormatURL(action, client.URL()));
        QCOMPARE(client.URL(), site.url(u"/account/login.asp"_qs));
        QString reply;
        QVERIFY(WaitedTransfer::Post(client, reply, body));
        // The hidden value went out as a&b, decoded once and encoded once, and the texts with
        // special characters arrive as they were typed. The button "mail" is not among the fields.
        QCOMPARE(reply, u"sid=[a&b]user=[a+b@x.com]pass=[&pw=1%2]go=[Log in]"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_clsConnect)
#include "tst_clsConnect.moc"

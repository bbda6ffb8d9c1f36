/*
 * Answers keyword lookups with HTML results pages and XML feeds built from one market of listings.
 * install() walks the sections of the data file and registers their routes; a request's handler
 * takes the keyword from the query, the form body or an XML document and passes it with the
 * section name to page() or feed(). Both run the market's beforeLookup hook, then ask the model
 * for listings, which falls back from the engine's own to the keyword's and then to generated
 * ones. The model is held by reference: it must outlive the party, and a change to it shows in the
 * next answer.
 */
#include "MarketParty.h"

#include "AnsiCodePage.h"
#include "EngineDataSections.h"
#include "SimServer.h"

#include <QRegularExpression>
#include <QUrl>

using namespace EngineDataSections;

namespace {

// The decoded value of the first item with this name in a URL-encoded form body; empty when the
// item is missing or has no "=".
QByteArray formItem(const QByteArray& form, const QByteArray& name)
{
    for (const QByteArray& item : form.split('&')) {
        const qsizetype equals = item.indexOf('=');
        QByteArray key = equals < 0 ? item : item.left(equals);
        // Plus signs become spaces before the percent decoding, so an encoded plus survives:
        // "a+b%2Bc" gives "a b+c". In the other order it would turn into a space as well.
        if (QByteArray::fromPercentEncoding(key.replace('+', ' ')) != name)
            continue;
        QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        return QByteArray::fromPercentEncoding(value.replace('+', ' '));
    }
    return QByteArray();
}

// The value of an attribute in an XML request.
QString xmlAttribute(const QString& xml, const QString& name)
{
    // Accepts single or double quotes and spaces around the "=". The name goes into the pattern as
    // it is, so it must hold no regular expression characters.
    const QRegularExpression re(name + QStringLiteral("\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = re.match(xml);
    if (!m.hasMatch())
        return QString();
    QString value = m.captured(1);
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last so that nothing is unescaped twice: "&amp;lt;" ends as the text
    // "&lt;", not as "<".
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString hostOf(const QString& url)
{
    QString rest = url;
    const qsizetype scheme = rest.indexOf(QLatin1String("//"));
    if (scheme >= 0)
        rest = rest.mid(scheme + 2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash >= 0 ? rest.left(slash) : rest;
}

} // namespace

// Replaces any earlier list of this keyword. The lower-cased key is what makes lookups ignore
// case, so every access to m_listings has to lower it too.
void MarketModel::setListings(const QString& keyword, const QList<SimListing>& listings)
{
    m_listings.insert(keyword.toLower(), listings);
}

void MarketModel::setListings(const QString& engine, const QString& keyword, const QList<SimListing>& listings)
{
    // Engine lists share the hash with the plain keyword lists; the line break between engine and
    // keyword keeps the two kinds of key apart as long as keywords hold none.
    m_listings.insert(engine.toLower() + QLatin1Char('\n') + keyword.toLower(), listings);
}

QList<SimListing> MarketModel::listings(const QString& engine, const QString& keyword) const
{
    const auto it = m_listings.constFind(engine.toLower() + QLatin1Char('\n') + keyword.toLower());
    // An empty list that was set for the engine counts as found, so that engine shows no listings
    // instead of falling back.
    return it != m_listings.constEnd() ? *it : listings(keyword);
}

QList<SimListing> MarketModel::listings(const QString& keyword) const
{
    const auto it = m_listings.constFind(keyword.toLower());
    if (it != m_listings.constEnd())
        return *it;
    // The generated list is not stored, so a later change of defaultCount applies at once. With 30
    // listings the bids run from 0.50 for the first to 0.50 - 0.29 = 0.21 for the last.
    QList<SimListing> generated;
    for (int i = 1; i <= defaultCount; ++i)
        generated.append({QStringLiteral("http://www.site%1.example/").arg(i), QStringLiteral("Site %1").arg(i),
                          QString::number(0.5 - 0.01 * (i - 1), 'f', 2)});
    return generated;
}

QList<SimListing> MarketModel::market(const QStringList& bids, int ownPosition, const QString& ownURL)
{
    QList<SimListing> listings;
    for (int i = 1; i <= bids.size(); ++i) {
        // Rivals are numbered by their position, not counted: three bids with ownPosition 2 give
        // rival1, the own URL, rival3. A position of 0 or beyond the last bid matches no turn,
        // which leaves the own URL out.
        const QString url = i == ownPosition ? ownURL : QStringLiteral("http://www.rival%1.example/").arg(i);
        listings.append({url, QStringLiteral("Listing %1").arg(i), bids[i - 1]});
    }
    return listings;
}

MarketParty::MarketParty(const QString& dataFile, const MarketModel& model)
    : m_sections(EngineDataSections::read(dataFile)), m_model(model)
{}

// Builds the page from the section's marker strings, so that a reader using the same section finds
// the listings. A marker the section lacks adds nothing.
QByteArray MarketParty::page(const QString& section, const QString& keyword) const
{
    // The hook may change the market, so it has to run before the listings are read below.
    if (m_model.beforeLookup)
        m_model.beforeLookup();
    const QMap<QString, QString> s = m_sections.value(section);
    auto k = [&](const char* key) { return s.value(QLatin1String(key)); };
    const QList<SimListing> listings = m_model.listings(section, keyword);
    auto listing = [&](const SimListing& l, bool side) -> QString {
        // Side-area listings use the second set of markers, whose keys end in "2"; only the price
        // markers are common to both areas.
        const QString n = side ? QStringLiteral("2") : QString();
        QString html = s.value(QStringLiteral("Sectionstart") + n) + QLatin1Char('\n');
        if (!l.title.isEmpty())
            html += s.value(QStringLiteral("beginTitle") + n) + esc(l.title) + s.value(QStringLiteral("endTitle") + n);
        html += QLatin1Char(' ') + s.value(QStringLiteral("beginURL") + n) + esc(l.url) +
                s.value(QStringLiteral("endURL") + n);
        // A bid is shown only if the section has a price marker; an engine without one gives
        // listings with no price.
        if (!l.bid.isEmpty() && !k("beginPrice").isEmpty())
            html += QLatin1Char(' ') + k("beginPrice") + esc(l.bid) + k("endPrice");
        return html + QLatin1Char('\n') + s.value(QStringLiteral("SectionEnd") + n) + QLatin1Char('\n');
    };
    QString html = QStringLiteral("<html><head><title>") + esc(keyword) +
                   QStringLiteral("</title></head><body>\n<div class=\"header\">Sponsored results</div>\n");
    const bool google = section.contains(QLatin1String("Google"), Qt::CaseInsensitive);
    const bool lycos = section.contains(QLatin1String("Lycos"), Qt::CaseInsensitive);
    // Only Google and Lycos pages are split. With googleMainCount 3, five listings give three main
    // and two side ones; two listings give two main ones and a side area that has its start and
    // end markers but no rows.
    const qsizetype mainCount =
        google || lycos ? qMin<qsizetype>(m_model.googleMainCount, listings.size()) : listings.size();
    html += k("ResultStartString") + QLatin1Char('\n');
    for (qsizetype i = 0; i < mainCount; ++i)
        html += listing(listings[i], false);
    QString side;
    if (google || lycos) {
        side = k("ResultStartString2") + QLatin1Char('\n');
        for (qsizetype i = mainCount; i < listings.size(); ++i)
            side += listing(listings[i], true);
        side += k("ResultEndString2") + QLatin1Char('\n');
    }
    // The side area goes inside the main results' end marker for Google and behind it for Lycos,
    // so it is built first and placed by engine.
    if (google)
        html += side;
    html += k("ResultEndString") + QLatin1Char('\n');
    if (lycos)
        html += side;
    html += QStringLiteral("<div class=\"footer\">More results</div></body></html>\n");
    return AnsiCodePage::encode(html);
}

// The engine is recognised by a case-sensitive part of the section name, and each has its own
// document shape. A section that matches none gets the XML declaration alone.
QByteArray MarketParty::feed(const QString& section, const QString& keyword) const
{
    if (m_model.beforeLookup)
        m_model.beforeLookup();
    const QList<SimListing> listings = m_model.listings(section, keyword);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // An empty value drops the whole attribute instead of writing it empty; child does the same
    // for elements. esc() also escapes double quotes, which keeps a value inside its attribute.
    auto attr = [](const char* name, const QString& value) -> QString {
        return value.isEmpty()
                   ? QString()
                   : QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + esc(value) + QLatin1Char('"');
    };
    auto child = [](const char* name, const QString& value) -> QString {
        return value.isEmpty() ? QString()
                               : QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + esc(value) +
                                     QStringLiteral("</") + QLatin1String(name) + QLatin1Char('>');
    };
    // Raised before each use, so the first listing has rank 1.
    int rank = 0;
    if (section.contains(QLatin1String("Overture"))) {
        xml += QStringLiteral("<Result>");
        for (const SimListing& l : listings)
            xml += QStringLiteral("<Listing rank=\"%1\"").arg(++rank) + attr("title", l.title) +
                   attr("siteHost", hostOf(l.url)) + attr("bid", l.bid) + QStringLiteral(" market=\"us\"/>");
        xml += QStringLiteral("</Result>");
    } else if (section.contains(QLatin1String("Kanoodle")) || section.contains(QLatin1String("SearchFeed"))) {
        // Two engines share this document; only Kanoodle's has titles.
        const bool titled = section.contains(QLatin1String("Kanoodle"));
        xml += QStringLiteral("<Response><Status>OK</Status>");
        for (const SimListing& l : listings)
            xml += QStringLiteral("<Position rank=\"%1\"").arg(++rank) + (titled ? attr("title", l.title) : QString()) +
                   attr("url", l.url) + attr("bid", l.bid) + QStringLiteral("/>");
        xml += QStringLiteral("</Response>");
    } else if (section.contains(QLatin1String("Espotting"))) {
        xml += QStringLiteral("<RESULTS>");
        for (const SimListing& l : listings)
            xml += QStringLiteral("<RESULT POS=\"%1\">").arg(++rank) + child("URL", l.url) + child("TITLE", l.title) +
                   child("COST", l.bid) + QStringLiteral("</RESULT>");
        xml += QStringLiteral("</RESULTS>");
    } else if (section.contains(QLatin1String("BrainFox"))) {
        xml += QStringLiteral("<xml><results>");
        for (const SimListing& l : listings)
            xml += QStringLiteral("<listing>") + child("url", l.url) + child("title", l.title) + child("bid", l.bid) +
                   QStringLiteral("</listing>");
        xml += QStringLiteral("</results></xml>");
    } else if (section.contains(QLatin1String("Epilot"))) {
        xml += QStringLiteral("<rows>");
        for (const SimListing& l : listings)
            xml += QStringLiteral("<row><pos>%1</pos>").arg(++rank) + child("advertiserurl", l.url) +
                   child("title", l.title) + child("bid", l.bid) + QStringLiteral("</row>");
        xml += QStringLiteral("</rows>");
    }
    return xml.toUtf8();
}

// Registers the routes of each engine section. The handlers keep this pointer, so the party must
// live as long as the server can call them; the section name is captured by value because the loop
// variable is gone by then.
void MarketParty::install(SimServer& server)
{
    for (auto it = m_sections.constBegin(); it != m_sections.constEnd(); ++it) {
        const QString section = it.key();
        const QMap<QString, QString>& s = it.value();
        const QString engineURL = s.value(QStringLiteral("EngineURL"));
        // Only a section whose EngineURL holds the placeholder gets routes; the others are passed
        // over.
        if (!engineURL.contains(placeholder))
            continue;
        auto xmlReply = [](const QByteArray& body) { return SimResponse(200, body, QStringLiteral("text/xml")); };
        const QString lookupPath = pathOf(s.value(QStringLiteral("LookupURL")));
        // This engine has both forms: a results page for the query item Keywords and a feed for a
        // posted XML document.
        if (section.contains(QLatin1String("Overture"))) {
            server.addRoute(
                QString(), lookupPath + QStringLiteral("/d/search/p/bidtool/"), [this, section](const SimRequest& r) {
                    return SimResponse(200, page(section, QString::fromUtf8(r.queryItem(QStringLiteral("Keywords")))));
                });
            server.addRoute(QStringLiteral("POST"),
                            pathOf(s.value(QStringLiteral("XMLLookupURL"))) + QStringLiteral("/index.jhtml"),
                            [this, section, xmlReply](const SimRequest& r) {
                                // Two layers are undone here: the form encoding around the
                                // document, then the XML escapes in the attribute that holds the
                                // keyword.
                                const QString xml = QString::fromUtf8(formItem(r.body, "xml"));
                                return xmlReply(feed(section, xmlAttribute(xml, QStringLiteral("searchTerm"))));
                            });
        } else if (section.contains(QLatin1String("Kanoodle"))) {
            server.addRoute(QString(), lookupPath + QStringLiteral("/cgi-bin/bidmanager.cgi"),
                            [this, section, xmlReply](const SimRequest& r) {
                                const QString xml = QString::fromUtf8(r.queryItem(QStringLiteral("xml")));
                                return xmlReply(feed(section, xmlAttribute(xml, QStringLiteral("phrase"))));
                            });
        } else if (section.contains(QLatin1String("Espotting"))) {
            // Without a lookup address there is no feed route for this section.
            if (!lookupPath.isEmpty())
                server.addRoute(QString(), lookupPath + QStringLiteral("/search/xml/results.asp"),
                                [this, section, xmlReply](const SimRequest& r) {
                                    return xmlReply(
                                        feed(section, QString::fromUtf8(r.queryItem(QStringLiteral("keyword")))));
                                });
        } else if (section.contains(QLatin1String("Epilot"))) {
            server.addRoute(QString(), lookupPath + QStringLiteral("/bidmanagers/orvotandell/getbidposition.asp"),
                            [this, section, xmlReply](const SimRequest& r) {
                                return xmlReply(
                                    feed(section, QString::fromUtf8(r.queryItem(QStringLiteral("keyword")))));
                            });
        } else if (section.contains(QLatin1String("SearchFeed"))) {
            server.addRoute(QStringLiteral("POST"), lookupPath + QStringLiteral("/rd/jsp/BidManagers/index.jsp"),
                            [this, section, xmlReply](const SimRequest& r) {
                                const QString xml = QString::fromUtf8(formItem(r.body, "xml"));
                                return xmlReply(feed(section, xmlAttribute(xml, QStringLiteral("keyword"))));
                            });
        } else if (section.contains(QLatin1String("BrainFox"))) {
            // The partner number is part of the path, so a request with another number does not
            // reach this route.
            server.addRoute(QString(),
                            lookupPath + QStringLiteral("/search/xml/") + s.value(QStringLiteral("PartnerNumber")) +
                                QStringLiteral("/"),
                            [this, section, xmlReply](const SimRequest& r) {
                                return xmlReply(feed(section, QString::fromUtf8(r.queryItem(QStringLiteral("q")))));
                            });
        } else {
            // A results page: the keyword is the query item QueryKeyword1 leaves open, or for a
            // post of the template alone the form item that holds "[KEYWORD]".
            const QString q1 = s.value(QStringLiteral("QueryKeyword1"));
            // QueryKeyword1 is either a complete address or the tail that is appended to
            // EngineURL.
            const QString url = q1.startsWith(QLatin1String("http")) ? q1 : engineURL + q1;
            const QString queryName = openItem(q1);
            const QString postString = s.value(QStringLiteral("PostString"));
            const qsizetype marker = postString.indexOf(QLatin1String("[KEYWORD]"));
            // Cutting the template at the marker leaves the keyword's item open at the end:
            // "a=1&q=[KEYWORD]&b=2" becomes "a=1&q=".
            const QString formName = marker >= 0 ? openItem(postString.left(marker)) : QString();
            const bool bodyOnly = s.value(QStringLiteral("SubmitMethod")) == QLatin1String("POST");
            server.addRoute(
                QString(), pathOf(url), [this, section, queryName, formName, bodyOnly](const SimRequest& r) {
                    // The names were worked out at installation; only the choice between body and
                    // query and the keyword itself are settled here.
                    const QByteArray keyword = bodyOnly ? formItem(r.body, formName.toUtf8()) : r.queryItem(queryName);
                    return SimResponse(200, page(section, QString::fromUtf8(keyword)));
                });
        }
    }
}

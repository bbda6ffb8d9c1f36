/*
 * Looks up a batch of keywords on one engine with several requests at a time and records each
 * outcome in the keyword collection. SetVariable turns keywords into queued lookups, each with its
 * request and the markers for its page; Connect gives the first ones to the pool's slots. Each
 * reply reaches answer, which has the lookup parse it and passes the slot the next one in the
 * queue. Lookups stay in the queue during the run, and m_aSlotLookup holds, for each slot, the
 * position of its lookup, counted from 1. The collection and engine definitions must be set before
 * SetVariable, and SetVariable must precede Connect.
 */
#include "clsRanking.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "EngineName.h"
#include "clsKeywords.h"
#include "clsPreference.h"
#include "frmHTTP.h"
#include "modCommon.h"

#include <QLocale>

namespace {

// Matching a part of the name lets one test cover an engine's editions: "Espotting(FR)" is found
// by "Espotting".
bool hasAnyCase(const QString& sName, const QString& sPart)
{
    return sName.contains(sPart, Qt::CaseInsensitive);
}

// The lookup document appended to a query: every character a query cannot carry percent-encoded,
// the escapes already in it (its encoded values) left as they are.
QString queryDocument(const QString& sDocument)
{
    // The percent sign is in the kept set so that existing escapes are not encoded twice. A blank
    // becomes "%20", "<" becomes "%3C", and "&" becomes "%26", which stops it from splitting the
    // query.
    static const QByteArray kept = QByteArrayLiteral("-._~%/:=?'");
    QString encoded;
    for (const char c : sDocument.toUtf8()) {
        // Plain char may be signed; the cast keeps bytes above 127 positive, so that they give two
        // hex digits, as in "%C3%A9" for an accented e.
        const uchar u = uchar(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || kept.contains(c))
            encoded += QLatin1Char(c);
        else
            encoded += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return encoded;
}

// The text a "Google(CN)" keyword stands for: its stored text holds the UTF-8 bytes of the text
// one character per byte (as the account pages were read), and the search asks for the text. A
// keyword that is no such bytes (one typed in as it reads) is searched as it is.
QString chineseText(const QString& sStored)
{
    return AnsiCodePage::utf8FromBytes(sStored).value_or(sStored);
}

} // namespace

clsRanking::clsRanking(const LookupLogin& login, const RunContext& context, QObject* parent)
    : QObject(parent), m_login(login), m_frmRanking(new frmHTTP)
{
    clsPreference preference;
    preference.GetSettings(context);
    // Read once and kept, because SetVariable builds the requests with this value and answer
    // parses the replies with it: the two have to agree within a run.
    m_nLookUpXML = preference.LookUpXML();
    connect(m_frmRanking, &frmHTTP::Completed, this, &clsRanking::answer);
    connect(m_frmRanking, &frmHTTP::Cancelled, this, &clsRanking::Cancelled);
}

clsRanking::~clsRanking()
{
    CloseHTTPForm();
}

void clsRanking::CloseHTTPForm()
{
    if (!m_frmRanking)
        return;
    frmHTTP* pool = m_frmRanking;
    // Cleared before the unloading, so nested calls find no pool. The disconnect also stops the
    // forwarding of Cancelled, so closing emits no signal of this object.
    m_frmRanking = nullptr;
    pool->disconnect(this);
    pool->Unload();
}

void clsRanking::setKeywordsObject(clsKeywords* oKeywords)
{
    m_keywords = oKeywords;
    // The engine name is copied here; a later change of the collection's engine is not seen until
    // the collection is set again.
    m_sEngineName = oKeywords ? oKeywords->Engine() : QString();
}

// Gives a slot to each of up to 9 lookups, 10 slots for 10 to 999 and 30 from 1000 on. The result
// never exceeds the number of lookups, which Connect relies on when it gives slot i the lookup i.
int clsRanking::slotsFor(int nLookups)
{
    if (nLookups < 10)
        return nLookups;
    if (nLookups < 1000)
        return 10;
    return 30;
}

QString clsRanking::searchText(const QString& sKeyword) const
{
    // Decoding comes first, since the later steps look for characters and have to see the real
    // text, not its bytes.
    QString text = EngineName::isGoogleChina(m_sEngineName) ? chineseText(sKeyword) : sKeyword;
    if (EngineName::lookupTurnsUnderscoresIntoBlanks(m_sEngineName))
        text.replace(QLatin1Char('_'), QLatin1Char(' '));

    // "hotels (hotel)" is looked up as "hotels".
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open >= 0 ? text.indexOf(QLatin1Char(')'), open + 1) : -1;
    if (open >= 0 && close > open) {
        const QString inner = text.mid(open + 1, close - open - 1).trimmed();
        const QString head = text.left(open).trimmed();
        // Both parts need at least four characters, so that at least one is left to compare below.
        if (inner.size() > 3 && head.size() > 3) {
            // The last three characters of the bracketed word are ignored, to allow for different
            // endings. For "hotels (hotel)" n is 5 - 3 = 2, "ho" equals "ho", the bracket is
            // removed and the trimmed text is "hotels".
            const qsizetype n = inner.size() - 3;
            if (head.left(n) == inner.left(n)) {
                text.remove(QLatin1Char('(') + inner + QLatin1Char(')'));
                text = text.trimmed();
            }
        }
    }

    // Quotes, square brackets and a leading minus are Google's match type marks, not part of the
    // words searched. They are taken off in this order, so a bracketed text inside quotes loses
    // both pairs.
    if (EngineName::isGoogle(m_sEngineName)) {
        // The length test keeps a lone quote, which is both the first and the last character, from
        // being cut to nothing.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
            text = text.mid(1, text.size() - 2);
        if (text.startsWith(QLatin1Char('-')))
            text.remove(0, 1);
    }
    return text;
}

void clsRanking::SetVariable(const QStringList& colSelectedKeyword)
{
    auto fail = [](const QString& sError) {
        modCommon::WriteErrorLog(QStringLiteral("clsranking_SetVariable error:  ") + sError);
    };
    if (!m_engine || !m_keywords) {
        fail(QStringLiteral("no engine definitions or keyword collection"));
        return;
    }
    const int idx = m_engine->GetEngineIndex(m_sEngineName);
    // Engine indexes count from 1; anything lower means that the name was not found.
    if (idx < 1) {
        fail(QStringLiteral("the engine ") + m_sEngineName + QStringLiteral(" is not defined"));
        return;
    }
    const clsEngine& e = *m_engine;
    const QString& name = m_sEngineName;
    for (const QString& keyword : colSelectedKeyword) {
        // The lookup joins the queue only at the end of the round, so an early return drops the
        // half-filled one and keeps those before it.
        auto lookup = std::make_unique<clsSearchKeyword>();
        lookup->setKeywordsObject(m_keywords);
        // The markers travel with the lookup because answer later calls its GetResult with the
        // page and the XML setting only, without the engine definitions.
        lookup->setResultStartString(e.GetResultStartString(idx));
        lookup->setResultEndString(e.GetResultEndString(idx));
        lookup->setResultEndString2(e.GetResultEndString2(idx));
        lookup->setResultStartString2(e.GetResultStartString2(idx));
        lookup->setSectionStart(e.GetSectionStart(idx));
        lookup->setSectionEnd(e.GetSectionEnd(idx));
        lookup->setSectionStart2(e.GetSectionStart2(idx));
        lookup->setSectionEnd2(e.GetSectionEnd2(idx));
        lookup->setbeginTitle(e.GetBeginTitle(idx));
        lookup->setendTitle(e.GetEndTitle(idx));
        lookup->setbeginTitle2(e.GetBeginTitle2(idx));
        lookup->setendTitle2(e.GetEndTitle2(idx));
        lookup->setbeginURL(e.GetBeginURL(idx));
        lookup->setendURL(e.GetEndURL(idx));
        lookup->setbeginURL2(e.GetBeginURL2(idx));
        lookup->setendURL2(e.GetEndURL2(idx));
        lookup->setbeginPrice(e.GetBeginPrice(idx));
        lookup->setendPrice(e.GetEndPrice(idx));
        // The lookup keeps the keyword as it was passed in, since answer uses it to find the entry
        // to update; the rewritten search text goes into the request only.
        lookup->setKeyword(keyword);

        // The engine's request takes the plain search text and encodes it itself.
        const QString text = searchText(m_keywords->textOf(keyword));
        bool built = false;
        // Success is reported through the flag, not through the returned text. A failure ends the
        // whole queuing, not just this keyword.
        const QString postData = e.GetPostString(idx, text, m_nLookUpXML, m_login, &built);
        if (!built) {
            fail(QStringLiteral("the lookup request of ") + name + QStringLiteral(" cannot be built"));
            return;
        }
        lookup->setPostData(postData);

        // The order of the tests matters: the next branch matches the same engine and is meant for
        // the other XML settings only.
        if (hasAnyCase(name, EngineName::Overture) && m_nLookUpXML == 1) {
            lookup->setSubmitMethod(QStringLiteral("Post"));
            lookup->setURL(e.GetXMLLookupURL(idx) + QStringLiteral("/index.jhtml?_DARGS=/index.jhtml"));
        } else if (hasAnyCase(name, EngineName::Overture)) {
            lookup->setSubmitMethod(QStringLiteral("Get"));
            lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/d/search/p/bidtool/") + postData);
        } else if (hasAnyCase(name, EngineName::Kanoodle)) {
            lookup->setSubmitMethod(QStringLiteral("Get"));
            // This engine takes the whole document as one query value, so it is encoded here,
            // unlike the request data in the other branches.
            lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/cgi-bin/bidmanager.cgi?xml=") +
                           queryDocument(postData));
        } else if (hasAnyCase(name, EngineName::Espotting)) {
            lookup->setSubmitMethod(QStringLiteral("Get"));
            // Only the editions with a partner host of their own are looked up.
            static const QStringList editions = {QStringLiteral("Espotting"), QStringLiteral("Espotting(FR)"),
                                                 QStringLiteral("Espotting(DE)"), QStringLiteral("Espotting(ES)"),
                                                 QStringLiteral("Espotting(IT)")};
            if (editions.contains(name, Qt::CaseSensitive))
                lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/search/xml/results.asp?hits=50&") + postData);
        } else if (hasAnyCase(name, EngineName::Epilot)) {
            lookup->setSubmitMethod(QStringLiteral("Get"));
            lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/bidmanagers/orvotandell/getbidposition.asp?") +
                           postData);
        } else if (hasAnyCase(name, EngineName::SearchFeed)) {
            lookup->setSubmitMethod(QStringLiteral("Post"));
            lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/rd/jsp/BidManagers/index.jsp"));
        } else if (hasAnyCase(name, EngineName::BrainFox)) {
            lookup->setSubmitMethod(QStringLiteral("Get"));
            lookup->setURL(e.GetLookupURL(idx) + QStringLiteral("/search/xml/") + e.GetPartnerNumber(idx) +
                           QStringLiteral("/?") + postData);
        } else {
            const QString method = e.GetSubmitMethod(idx);
            QString url = e.GetURL(name, text);
            // The comparison minds case: only exactly "Get" puts the request data into the
            // address.
            if (method == QLatin1String("Get"))
                url += postData;
            lookup->setSubmitMethod(method);
            lookup->setURL(url);
        }
        m_queue.push_back(std::move(lookup));
    }
}

void clsRanking::Connect()
{
    if (m_queue.empty() || !m_frmRanking) {
        // An empty queue or a closed pool ends the run at once. Completed is then emitted inside
        // this call, so receivers have to be connected before it.
        m_bCompleted = true;
        Q_EMIT Completed();
        return;
    }
    Q_EMIT Progress();
    const int nSlots = slotsFor(int(m_queue.size()));
    // The table gets its size before any request starts, because answer ignores slots outside it;
    // 0 marks a slot without a lookup.
    m_aSlotLookup.assign(size_t(nSlots), 0);
    m_frmRanking->setConnections(nSlots);
    frmHTTP::LoadError error;
    if (!m_frmRanking->Load(&error)) {
        // A pool that cannot load also ends the run with Completed; the keywords keep the Status
        // they had, and the reason goes to the log only.
        m_bCompleted = true;
        Q_EMIT Completed();
        modCommon::WriteErrorLog(QStringLiteral("clsRanking_connect_Error: ") + error.description);
        return;
    }
    // With 25 lookups there are 10 slots: they take lookups 1 to 10, and the loop leaves
    // m_lNextLookup at 11, the first one answer hands out.
    for (int i = 1; i <= nSlots; ++i) {
        m_lNextLookup = i + 1;
        handOver(i, i);
    }
}

void clsRanking::handOver(int Index, long lLookup)
{
    // Recorded before the request starts, since answer finds the lookup through this entry. Slots
    // and lookups count from 1, both vectors from 0.
    m_aSlotLookup[size_t(Index - 1)] = lLookup;
    const clsSearchKeyword& lookup = *m_queue[size_t(lLookup - 1)];
    if (m_frmRanking)
        m_frmRanking->Connect(Index, lookup.URL(), lookup.SubmitMethod(), lookup.PostData());
}

// Handles the end of one request: stores the outcome, counts it, then refills the slot or finishes
// the run. A failed lookup is counted like a good one and is not tried again.
void clsRanking::answer(int Index, int Status, const QString& sData)
{
    if (Index < 1 || Index > int(m_aSlotLookup.size()))
        return;
    const long position = m_aSlotLookup[size_t(Index - 1)];
    if (position < 1 || position > long(m_queue.size()))
        return;
    clsSearchKeyword& lookup = *m_queue[size_t(position - 1)];
    // A Google keyword is looked up under its key (its ad group's): only a text is trimmed.
    const QString keyword = clsKeywords::isPlacedKey(lookup.Keyword()) ? lookup.Keyword() : lookup.Keyword().trimmed();
    if (Status >= 200 && Status < 400 && !sData.isEmpty()) {
        lookup.GetResult(sData, m_nLookUpXML);
        // The time is written whatever the parsing found, so it tells that a page arrived, not
        // that it held listings.
        m_keywords->UpdateObject(keyword, QStringLiteral("Status"),
                                 QLocale().toString(Clock::instance().now().time(), QLocale::ShortFormat));
    } else {
        // A page holds what the engine makes of the request, the request itself (query, login) at
        // times: only a short, cleaned part of it is logged.
        const QString url = lookup.URL();
        // The part behind the question mark and the request data are given to logExcerpt along
        // with the page; an address without a query gives an empty text here.
        const qsizetype query = url.indexOf(QLatin1Char('?'));
        const QString description =
            Status >= 200 && Status < 400
                ? QStringLiteral(" Returned data empty")
                : modCommon::logExcerpt(sData, {query < 0 ? QString() : url.mid(query + 1), lookup.PostData()});
        modCommon::WriteErrorLog(m_sEngineName + QStringLiteral("-Look up '") +
                                 modCommon::logExcerpt(m_keywords->textOf(keyword)) +
                                 QStringLiteral("' Fail. Errorcode=") + QString::number(Status) +
                                 QStringLiteral(", Error description=") + description);
        m_keywords->UpdateObject(keyword, QStringLiteral("Status"), QStringLiteral("Failed"));
    }
    ++m_lAnswered;
    Q_EMIT Progress();
    // After Disconnect, late answers are still stored and counted, but they start nothing and do
    // not emit Completed.
    if (m_bStopped)
        return;
    if (m_lNextLookup > long(m_queue.size())) {
        // An empty queue is not yet the end, as other slots may still be busy. With 25 lookups in
        // 10 slots, the 15th answer hands out the last one, and Completed waits for the 25th.
        if (m_lAnswered >= long(m_queue.size()) && !m_bCompleted) {
            m_bCompleted = true;
            Q_EMIT Completed();
        }
        return;
    }
    // The counter moves on before the request starts, so an answer arriving within that call would
    // take the following lookup, not the same one again.
    const long next = m_lNextLookup++;
    handOver(Index, next);
}

void clsRanking::Disconnect()
{
    // Set before the pool is told, so that answers caused by the cancelling cannot start new
    // requests. The Cancelled signal comes from the pool and is passed on as it is.
    m_bStopped = true;
    if (m_frmRanking)
        m_frmRanking->Disconnect();
}

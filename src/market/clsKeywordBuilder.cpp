/*
 * Fetches one page of keyword suggestions, cuts it into keyword and count pairs and hands these to
 * a view. Connect builds the address from entries of the engine data file and starts a single
 * request; the pool's signal brings the reply to completed, which has GetResult parse it. The view
 * hears of the end from completed or, when nothing could be started, from startFailed. Engine
 * name, keyword and view have to be set before Connect.
 */
#include "clsKeywordBuilder.h"

#include "Globals.h"
#include "KeywordBuilderView.h"
#include "frmHTTP.h"
#include "modCommon.h"
#include "modDSSock.h"

namespace {

const QString title = QStringLiteral("Keyword Builder");

} // namespace

KeywordBuilderView::~KeywordBuilderView() = default;

clsKeywordBuilder::clsKeywordBuilder(std::shared_ptr<MessageSink> messages, QObject* parent)
    : QObject(parent), m_messages(std::move(messages)), m_frmHTTP(new frmHTTP)
{
    connect(m_frmHTTP, &frmHTTP::Completed, this, &clsKeywordBuilder::completed);
}

clsKeywordBuilder::~clsKeywordBuilder()
{
    // Closing first cuts the pool's signal, so no completion can reach an object that is being
    // destroyed.
    CloseHTTPForm();
    m_view = nullptr;
}

QString clsKeywordBuilder::marker(const char* sKey) const
{
    return modCommon::trimBlanks(modCommon::ReadINI(g_sEngineDataFile, m_sEngineName, QLatin1String(sKey)));
}

QString clsKeywordBuilder::BuildURL() const
{
    // The keyword " red shoes " becomes "red+shoes" between the two address parts.
    return marker("QuerySuggest1") +
           modDSSock::URLEncodeQuery(modCommon::trimBlanks(m_sKeyword), modDSSock::QueryBlank::Plus) +
           marker("QuerySuggest2");
}

QString clsKeywordBuilder::CleanText(const QString& sText)
{
    QString text = sText;
    // The entity is removed without leaving a blank, so "1&nbsp;200" becomes "1200". Trimming
    // comes last because the removals can expose blanks at the ends.
    text.remove(QLatin1String("&nbsp;"));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    return modCommon::trimBlanks(text);
}

void clsKeywordBuilder::Connect()
{
    m_bSucceeded = false;
    if (m_view) {
        m_view->setProgressValue(1);
        m_view->setStatusText(QStringLiteral("Retrieving data from the search engine ..."));
    }
    // Without its address the request would go to a host named after the keyword.
    if (marker("QuerySuggest1").isEmpty())
        return startFailed(QStringLiteral("The engine '") + m_sEngineName +
                           QStringLiteral("' has no keyword suggestion address in the engine data file."));
    // The pointer is null once CloseHTTPForm has run, and the object makes no second pool.
    if (!m_frmHTTP)
        return startFailed(QStringLiteral("The download has been closed."));
    m_frmHTTP->setConnections(1);
    frmHTTP::LoadError error;
    if (!m_frmHTTP->Load(&error))
        return startFailed(error.description);
    m_frmHTTP->Connect(1, BuildURL(), QStringLiteral("Get"));
}

// Ends a run whose request never started, so completed will not be called for it. Connect has
// already cleared m_bSucceeded, and the view is told last, after the message.
void clsKeywordBuilder::startFailed(const QString& sDescription)
{
    modCommon::WriteErrorLog(QStringLiteral("clsKeywordBuilder_Connect Error:  ") + sDescription);
    m_messages->ask(sDescription, vbCritical, title);
    if (m_view)
        m_view->DownLoadCompleted();
}

void clsKeywordBuilder::Disconnect()
{
    if (!m_frmHTTP)
        return;
    // Raised before the pool is told, so that completed sees it even when the cancelled request is
    // reported from within the call.
    m_bCancelling = true;
    m_frmHTTP->Disconnect();
}

void clsKeywordBuilder::CloseHTTPForm()
{
    if (!m_frmHTTP)
        return;
    frmHTTP* pool = m_frmHTTP;
    // The member is cleared before the pool is unloaded, so a nested call finds null and returns.
    // With the connection cut as well, the unloading reports nothing to this object.
    m_frmHTTP = nullptr;
    pool->disconnect(this);
    pool->Unload();
}

void clsKeywordBuilder::completed(int Index, int Status, const QString& sData)
{
    if (m_bCancelling)
        m_bDisconnected = true;
    const auto answered = [](int nStatus) { return nStatus >= 200 && nStatus < 400; };
    // The service answered with an empty page: it has no suggestions, the connection is fine.
    const bool emptyReply =
        Status == frmHTTP::HttpStatusEmptyData && m_frmHTTP && answered(m_frmHTTP->slotAt(Index).ReplyStatus);
    // A body counts only with a status from 200 to 399: an error page sent with 404 has text but
    // is a failure. An empty body passes only through emptyReply, which looks at the status the
    // slot kept.
    if ((!sData.isEmpty() && answered(Status)) || emptyReply) {
        const int rows = emptyReply ? 0 : GetResult(sData);
        // Success means that the service answered; a page that gives no rows still sets it and
        // only changes the message.
        m_bSucceeded = true;
        if (m_view)
            m_view->setProgressValue(3);
        if (rows > 0)
            m_messages->ask(QStringLiteral("Retrieving data completed."), vbInformation, title);
        else
            m_messages->ask(noSuggestionsText(m_sKeyword), vbInformation, title);
    } else {
        m_messages->ask(QStringLiteral("Connection error. Please try again"), vbCritical, title);
    }
    if (m_view)
        m_view->DownLoadCompleted();
}

QString clsKeywordBuilder::noSuggestionsText(const QString& sKeyword)
{
    return QStringLiteral("The search engine has no keyword suggestions for '") + modCommon::trimBlanks(sKeyword) +
           QStringLiteral("'.");
}

// Walks the page section by section and returns the rows counted so far as soon as a marker is
// missing. An incomplete section therefore ends the walk instead of being skipped, and the rows
// before it stay in the view.
int clsKeywordBuilder::GetResult(const QString& sData)
{
    int rows = 0;
    if (m_view)
        m_view->setProgressValue(2);
    const QString startString = marker("SuggestStartString");
    const QString endString = marker("SuggestEndString");
    const QString sectionStart = marker("SuggestSectionStart");
    const QString sectionEnd = marker("SuggestSectionEnd");
    const QString beginCount = marker("beginCountSection");
    const QString endCount = marker("endCountSection");
    const QString beginKeyword = marker("begineKeywordSection");
    const QString endKeyword = marker("endKeywordSection");

    // The area is walked with a moving offset: what is left of it is never copied.
    QStringView area = sData;
    const qsizetype a = sData.indexOf(startString);
    if (a >= 0) {
        const qsizetype b = sData.indexOf(endString, a);
        // The area is narrowed only when both markers are found in this order; otherwise the whole
        // page is walked.
        if (b > a)
            area = area.sliced(a, b - a);
    }
    for (qsizetype at = 0; at < area.size();) {
        const qsizetype s = area.indexOf(sectionStart, at);
        if (s < 0)
            return rows;
        const qsizetype e = area.indexOf(sectionEnd, s);
        if (e < 0)
            return rows;
        const QStringView suggestion = area.sliced(s, e - s);
        // The next search starts behind the end marker, so each round moves forward and the loop
        // ends.
        at = e + sectionEnd.size();

        const qsizetype c = suggestion.indexOf(beginCount);
        if (c < 0)
            return rows;
        const qsizetype d = suggestion.indexOf(endCount, c + beginCount.size());
        if (d < 0)
            return rows;
        // With a three-character start marker at 5 and the end marker at 11, the count starts at 8
        // and is 11 - 5 - 3 = 3 characters long.
        const QString count = suggestion.sliced(c + beginCount.size(), d - c - beginCount.size()).toString();
        // The keyword is looked for only behind the count, so a section has to hold the two in
        // that order.
        const QStringView rest = suggestion.sliced(d + endCount.size());

        const qsizetype k = rest.indexOf(beginKeyword);
        if (k < 0)
            return rows;
        const qsizetype f = rest.indexOf(endKeyword, k + beginKeyword.size());
        if (f < 0)
            return rows;
        const QString keyword = rest.sliced(k + beginKeyword.size(), f - k - beginKeyword.size()).toString();

        // Tags are stripped before the cleaning, so blanks they enclosed at the ends are trimmed
        // too. A key the view already has ends the walk, and the repeated row is not counted.
        // Without a view the rows are counted only.
        if (m_view &&
            !m_view->addSuggestion(CleanText(modDSSock::StripHTML(keyword)), CleanText(modDSSock::StripHTML(count)))) {
            modCommon::WriteErrorLog(QStringLiteral("clsKeywordBuilder_GetResult: This key is already associated "
                                                    "with an element of this collection"));
            return rows;
        }
        ++rows;
    }
    return rows;
}

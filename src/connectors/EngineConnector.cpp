#include "EngineConnector.h"

#include "EngineName.h"

#include "Clock.h"
#include "DownloadCopy.h"
#include "Globals.h"
#include "HttpTransfer.h"
#include "NumberText.h"
#include "modCommon.h"

#include <QScopeGuard>
#include <QSignalBlocker>

#include <chrono>
#include <exception>
#include <qcorotimer.h>

EngineConnector::EngineConnector(ConnectorProfile profile) : m_profile(std::move(profile))
{
    HttpAutoBid.setObjectName(QStringLiteral("HttpAutoBid"));
    HttpAutoBid.setFollowRedirects(true);
    tmrStart.setObjectName(QStringLiteral("tmrStart"));
    tmrStart.setInterval(1000);
    tmrStart.setSingleShot(true);
    connect(&tmrStart, &ClockTimer::timeout, this, [this] {
        tmrStart.stop();
        // The run goes on by itself from its first request on; it ends the connector's part in it.
        QCoro::Task<> run = Connect();
        Q_UNUSED(run);
    });
    m_copying.setInterval(0);
    connect(&m_copying, &QTimer::timeout, this, &EngineConnector::copyStep);
    connect(&HttpAutoBid, &HttpClient::StateChanged, this, [this](int nState) {
        if (nState == HttpClient::StateDone || nState == HttpClient::StateRequesting)
            emit Progress();
    });
}

EngineConnector::~EngineConnector()
{
    // A run holds the connector until it has ended: only Unload lets a connector go.
    Q_ASSERT(!m_running);
}

void EngineConnector::setAccount(const clsAccount& oNewAccount)
{
    oNewAccount.Password(); // read here, before any run, not at the login
    m_account = oNewAccount;
    m_engineName = m_account.Engine();
    accountChanged();
}

void EngineConnector::Prepare()
{
    if (m_unloaded)
        return;
    if (m_running && !m_completed) {
        failPrepare(QStringLiteral("A run is in progress"));
        return;
    }
    if (tmrStart.isActive()) {
        // The run armed keeps its own completion event; this Prepare ends with one of its own.
        failPrepare(QStringLiteral("A run is armed"));
        return;
    }
    if (m_engineName.isEmpty()) {
        failPrepare(QStringLiteral("No account is set"));
        return;
    }
    m_engineDataFile = g_sEngineDataFile;
    m_scraper = std::make_unique<clsConnect>(m_context);
    m_scraper->setAccountObject(&m_account);
    m_scraper->setCache(false);
    m_scraper->setSecurity(0);
    m_scraper->setTimeOut(m_profile.timeOut);
    m_minBid = minimumBid(readEngineKey(QStringLiteral("MinBid")));
    m_addresses.clear();
    for (const ConnectorAddress& a : std::as_const(m_profile.addresses)) {
        const QString value = readEngineKey(a.key);
        m_addresses.insert(a.key, value.isEmpty() ? a.defaultURL : value);
    }
    // Besides the request's own site, a redirection may lead to any site of the engine's addresses.
    QList<QUrl> sites;
    for (const QString& address : std::as_const(m_addresses)) {
        const QUrl site(address);
        if (!site.host().isEmpty())
            sites.append(site);
    }
    HttpAutoBid.setRedirectSites(sites);
    if (!readEngineKeys()) {
        failPrepare(QStringLiteral("The engine data of ") + m_engineName + QStringLiteral(" cannot be read"));
        return;
    }
    if (m_profile.keepsWasCancelled)
        m_wasCancelled = m_cancelled;
    m_cancelled = false;
    m_lastErrorCode = 0;
    m_lastErrorText.clear();
    m_runPages = 0;
    tmrStart.start();
}

void EngineConnector::failPrepare(const QString& sDescription)
{
    logError(m_profile.labels.Prepare, sDescription);
    // Raised from the event loop: the owner marks itself busy after Prepare has returned.
    QMetaObject::invokeMethod(
        this,
        [this] { emit GetBidsCompleted(ConnectorErrorCode::PrepareFailed, ConnectorErrorCode::prepareFailedText()); },
        Qt::QueuedConnection);
}

void EngineConnector::Disconnect()
{
    m_cancelled = true;
    CancelConnect();
    m_wait.cancel();
}

QCoro::Task<> EngineConnector::pause(int nSeconds)
{
    if (m_cancelled)
        co_return;
    const qint64 ms = qint64(nSeconds) * 1000;
    co_await m_wait.wait(ms);
}

void EngineConnector::CancelConnect()
{
    if (!HttpAutoBid.Busy())
        return;
    if (m_profile.leaveClosingConnection && HttpAutoBid.State() == HttpClient::StateClosing)
        return;
    HttpAutoBid.Abort();
}

void EngineConnector::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_collection = nullptr;
    {
        // The owner is going away: nothing may reach it from inside this call.
        const QSignalBlocker blocker(this);
        Disconnect();
    }
    if (!m_running)
        goAfterUnload(); // else the run resumes from the event loop, ends, and then lets it go
}

void EngineConnector::goAfterUnload()
{
    if (!tmrStart.isActive()) {
        deleteLater();
        return;
    }
    // An armed run still ends with its one (cancelled) completion event, without waiting.
    tmrStart.stop();
    QMetaObject::invokeMethod(
        this,
        [this] {
            QCoro::Task<> run = Connect();
            Q_UNUSED(run);
        },
        Qt::QueuedConnection);
}

bool EngineConnector::isAction(const QString& sAction) const
{
    return m_action.compare(sAction, m_profile.actionCase) == 0;
}

QCoro::Task<> EngineConnector::Connect()
{
    m_running = true;
    m_completed = false;
    const bool getBids = isAction(QStringLiteral("GetBids"));
    const bool update = !getBids && isAction(QStringLiteral("Update"));
    try {
        if (getBids) {
            emit State(m_profile.startText, QStringLiteral("0"), m_profile.getBidsMaximum);
            DownloadCopy copy(m_collection);
            const auto leaveCopy = qScopeGuard([this] { dropCopyInProgress(); });
            const SliceStep copying = [&copy](SteppedWork::Slice& slice) { return copy.copySome(slice); };
            if (SteppedWork::fitsOneLook(copy.count()) || !readsThroughMergeRead()) {
                co_await inSlices(copying);
            } else {
                // A large account's keywords are copied a short slice at a time while the first
                // requests wait.
                m_copy = &copy;
                m_copying.start();
            }
            KeywordCollection& target = copy.keywords();
            const bool downloaded = co_await download(target);
            const bool commit = downloaded || keepsPartialDownload();
            if (commit && m_copy) {
                // What is left of the copy (a download that read little), then what waited for it.
                m_copying.stop();
                co_await inSlices(copying);
                finishCopy();
            }
            dropCopyInProgress();
            const bool large = !SteppedWork::fitsOneLook(copy.keywords().Count());
            if (commit)
                co_await commitDownload(copy);
            const SliceStep lettingGo = [&copy](SteppedWork::Slice& slice) { return copy.letGoSome(slice); };
            co_await inSlices(lettingGo);
            // What the end of a large download starts (the run's handling and the window's refill, which
            // share a slice) begins at a turn of its own, not after the merge's last slice in the same one.
            if (large)
                co_await nextTurn();
            if (downloaded) {
                emit State(m_profile.successText, QStringLiteral("0"), QStringLiteral("NotChange"));
                complete(true, downloadSucceeded());
            } else {
                complete(true, downloadFailed());
            }
        } else if (update) {
            const ConnectorResult result = co_await this->update();
            complete(false, result);
        }
    } catch (const std::exception& e) {
        failConnect(getBids, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failConnect(getBids, QStringLiteral("Unknown error"));
    }
    m_target = &m_runKeywords;
    m_runKeywords.clear();
    m_reading.reset();
    m_running = false;
    if (m_unloaded)
        goAfterUnload();
}

void EngineConnector::failConnect(bool bGetBids, const QString& sDescription)
{
    complete(bGetBids, bGetBids ? ConnectorResult{ConnectorErrorCode::GetBidsFailed, m_profile.getBidsFailedText}
                                : ConnectorResult{ConnectorErrorCode::UpdateFailed, m_profile.updateFailedText});
    logError(m_profile.labels.Connect, sDescription);
}

QCoro::Task<bool> EngineConnector::download(KeywordCollection& target)
{
    m_target = &target;
    const bool ok = co_await GetBids();
    m_target = &m_runKeywords;
    if (!ok || m_cancelled)
        downloadAbandoned();
    co_return ok;
}

QCoro::Task<ConnectorResult> EngineConnector::update()
{
    if (!m_collection && m_cancelled) // let go by its owner before the run began
        co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    if (!m_collection) {
        logError(m_profile.labels.Connect, QStringLiteral("No keywords to update"));
        co_return ConnectorResult{ConnectorErrorCode::UpdateFailed, m_profile.updateFailedText};
    }
    m_runKeywords = *m_collection;
    const KeywordCollection started = m_runKeywords;
    if (downloadBeforeUpdate()) {
        emit State(m_profile.redownloadText, QStringLiteral("0"), m_profile.redownloadMaximum);
        KeywordCollection scratch;
        const bool downloaded = co_await download(scratch);
        if (!downloaded)
            co_return m_profile.redownloadKeepsStoredCode ? storedFailure() : downloadFailed();
        m_wasCancelled = false;
    }
    m_updating = true;
    m_unansweredInRow = 0;
    m_engineSilent = false;
    ConnectorResult result = co_await UpdateBids();
    m_updating = false;
    if (m_engineSilent) {
        logError(m_profile.silentEngineLabel.isEmpty() ? m_profile.labels.Connect : m_profile.silentEngineLabel,
                 QStringLiteral("The engine left two requests in a row without an answer (time-out or lost "
                                "connection): the update stops, the keywords not posted keep their bids"));
        result = m_profile.silentEngineResult;
    }
    if (result.lErrorCode == 0)
        commitReadBack(started);
    co_return result;
}

void EngineConnector::noteUpdateRequest(bool bAnswered)
{
    if (!m_updating || m_cancelled)
        return;
    const HttpClient::ErrorCode error = HttpAutoBid.LastError();
    if (bAnswered || (error != HttpClient::ErrorTimeout && error != HttpClient::ErrorTransfer)) {
        m_unansweredInRow = 0;
        return;
    }
    if (++m_unansweredInRow < 2)
        return;
    m_engineSilent = true;
    m_cancelled = true;
}

ConnectorResult EngineConnector::downloadFailed()
{
    if (m_cancelled)
        return ConnectorResult{ConnectorErrorCode::GetBidsCancelled, ConnectorErrorCode::cancelledText()};
    return storedFailure();
}

ConnectorResult EngineConnector::storedFailure()
{
    if (m_profile.cancelBeforeFailure)
        CancelConnect();
    if (m_lastErrorCode == 0)
        setLastError(ConnectorErrorCode::GetBidsFailed, ConnectorErrorCode::getBidsFailedText());
    return ConnectorResult{m_lastErrorCode, m_lastErrorText};
}

void EngineConnector::complete(bool bGetBids, const ConnectorResult& result)
{
    if (m_completed)
        return;
    m_completed = true;
    if (bGetBids)
        emit GetBidsCompleted(result.lErrorCode, result.sErrorDescription);
    else
        emit UpdateBidsCompleted(result.lErrorCode, result.sErrorDescription);
}

QCoro::Task<> EngineConnector::commitDownload(DownloadCopy& copy)
{
    // The owner may let its keywords go, or hand over others, while the merge waits for its next
    // slice: the merge then ends.
    KeywordCollection* const owner = m_collection;
    const SliceStep merging = [this, owner, &copy](SteppedWork::Slice& slice) {
        return !owner || owner != m_collection || m_unloaded || copy.mergeSome(*owner, slice);
    };
    // A large merge follows the download's last page at the next turn.
    if (!SteppedWork::fitsOneLook(copy.keywords().Count()))
        co_await nextTurn();
    co_await inSlices(merging);
}

QCoro::Task<> EngineConnector::inSlices(SliceStep step)
{
    SteppedWork::Slice slice;
    bool stepped = false;
    while (!step(slice)) {
        stepped = true;
        co_await nextTurn();
    }
    if (stepped || slice.halfSpent()) // what follows begins a slice of its own
        co_await nextTurn();
}

KeywordCollection& EngineConnector::downloadTarget()
{
    finishCopy();
    return *m_target;
}

void EngineConnector::mergeRead(const std::vector<std::shared_ptr<clsKeyword>>& read)
{
    if (m_copy && !m_copy->copied()) {
        m_readWaiting.push_back(read);
        return;
    }
    mergeInto(read, downloadTarget());
    readKeywords().keepSpare(read);
}

ReadKeywords& EngineConnector::readKeywords()
{
    if (!m_reading)
        m_reading.emplace(EngineName::amountForm(EngineName()));
    return *m_reading;
}

void EngineConnector::mergeInto(const std::vector<std::shared_ptr<clsKeyword>>& read, KeywordCollection& target)
{
    for (const std::shared_ptr<clsKeyword>& keyword : read)
        scraper().AddKeywordValues(keyword, target, EngineName());
}

void EngineConnector::copyStep()
{
    // Short slices: a reply that comes meanwhile waits for the slice's end.
    SteppedWork::Slice slice(2);
    if (!m_copy || m_copy->copySome(slice))
        m_copying.stop();
}

void EngineConnector::finishCopy()
{
    if (!m_copy)
        return;
    m_copying.stop();
    DownloadCopy* const copy = m_copy;
    m_copy = nullptr;
    SteppedWork::Slice all(-1);
    while (!copy->copySome(all)) {
    }
    const std::vector<std::vector<std::shared_ptr<clsKeyword>>> waiting = std::move(m_readWaiting);
    m_readWaiting.clear();
    for (const std::vector<std::shared_ptr<clsKeyword>>& read : waiting)
        mergeInto(read, copy->keywords());
}

void EngineConnector::dropCopyInProgress()
{
    m_copying.stop();
    m_copy = nullptr;
    m_readWaiting.clear();
}

QCoro::Task<> EngineConnector::nextTurn()
{
    const std::chrono::milliseconds none(0);
    co_await QCoro::sleepFor(none);
}

void EngineConnector::commitReadBack(const KeywordCollection& started)
{
    if (!m_collection || m_unloaded)
        return;
    KeywordCollection& owner = *m_collection;
    for (int i = 1; i <= m_runKeywords.Count(); ++i) {
        const KeywordCollection::Key& key = m_runKeywords.keyPartsAt(i);
        if (key.isEmpty() || started.Exists(key) || owner.Exists(key))
            continue; // the owner's own keywords, also those it removed while the update ran
        owner.Add(m_runKeywords.at(i), key);
    }
}

void EngineConnector::setLastError(qint32 lErrorCode, const QString& sErrorDescription)
{
    m_lastErrorCode = lErrorCode;
    m_lastErrorText = sErrorDescription;
}

QString EngineConnector::readEngineKey(const QString& sKey) const
{
    return modCommon::ReadINI(m_engineDataFile, m_engineName, sKey);
}

bool EngineConnector::loginFresh() const
{
    if (m_profile.loginReuseMinutes <= 0 || !m_lastLogin.isValid())
        return false;
    const qint64 boundaries = Clock::instance().now().toSecsSinceEpoch() / 60 - m_lastLogin.toSecsSinceEpoch() / 60;
    return boundaries < m_profile.loginReuseMinutes;
}

void EngineConnector::markLoggedIn()
{
    m_lastLogin = Clock::instance().now();
}

void EngineConnector::startPageWalk(const QString& sFirstURL)
{
    m_walked.clear();
    m_walkedContent.clear();
    if (!sFirstURL.isEmpty())
        m_walked.insert(scraper().FormatURL(sFirstURL, HttpAutoBid.URL()));
}

bool EngineConnector::followPage(const QString& sURL, const QString& sLabel, const QString& sBody)
{
    if (!mayFollowLink(sURL, sLabel))
        return false;
    QString address = scraper().FormatURL(sURL, HttpAutoBid.URL());
    if (!sBody.isEmpty())
        address += QLatin1Char('\n') + sBody;
    if (m_walked.contains(address)) {
        logError(sLabel, QStringLiteral("A page links back to a page already read."));
        return false;
    }
    if (m_runPages >= m_profile.maxWalkPages) {
        logError(sLabel, walkBoundText());
        return false;
    }
    m_walked.insert(address);
    ++m_runPages;
    return true;
}

bool EngineConnector::walkFits(double nPages, const QString& sLabel) const
{
    if (nPages <= m_profile.maxWalkPages - m_runPages)
        return true;
    logError(sLabel, walkBoundText());
    return false;
}

void EngineConnector::emitBalance(const QString& sBalance)
{
    const std::optional<double> amount = modCommon::pageAmount(sBalance, EngineName::amountForm(EngineName()));
    if (!amount || modCommon::pageAmount(sBalance) == amount) {
        emit ShowBalance(sBalance);
        return;
    }
    emit ShowBalance(NumberText::formatPointPattern(*amount, u"0.00"));
}

double EngineConnector::statedCount(QStringView sText)
{
    if (const std::optional<qint64> count = NumberText::leadingCount(sText))
        return double(*count);
    return NumberText::leadingValue(sText);
}

QString EngineConnector::walkBoundText() const
{
    return QStringLiteral("The pages go on beyond ") + QString::number(m_profile.maxWalkPages) +
           QStringLiteral(" pages in this run; the list read is not whole.");
}

bool EngineConnector::pageRepeats(const QString& sContent, const QString& sLabel)
{
    if (sContent.isEmpty())
        return false;
    if (m_walkedContent.contains(sContent)) {
        logError(sLabel, QStringLiteral("A page repeats a page already read."));
        return true;
    }
    m_walkedContent.insert(sContent);
    return false;
}

bool EngineConnector::mayFollowLink(const QString& sURL, const QString& sLabel) const
{
    const QString refusal = linkRefusal(sURL);
    if (refusal.isEmpty())
        return true;
    logError(sLabel, QStringLiteral("The page links to ") + refusal + QStringLiteral("; the link is not followed."));
    return false;
}

QString EngineConnector::linkRefusal(const QString& sURL) const
{
    const QUrl page(HttpAutoBid.URL());
    const QUrl target(m_scraper ? m_scraper->FormatURL(sURL, HttpAutoBid.URL()) : sURL);
    if (HttpAutoBid.mayLeadTo(page, page.scheme(), target))
        return QString();
    // A link without a host is named as the page wrote it; another port of the page's own host by
    // its port.
    QString where = target.scheme().toLower() + QStringLiteral("://") + target.host();
    if (target.host().isEmpty())
        where = sURL.left(sURL.indexOf(QLatin1Char('?'))); // a log line shows no query
    else if (target.host().compare(page.host(), Qt::CaseInsensitive) == 0)
        where = HttpClient::siteOf(target);
    const bool downgrade = page.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                           target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    return where + (downgrade ? QStringLiteral(", off its secure connection")
                              : QStringLiteral(", which is not the engine's site"));
}

void EngineConnector::logError(const QString& sLabel, const QString& sDescription) const
{
    modCommon::WriteErrorLog(sLabel + logText(sDescription));
}

QString EngineConnector::logText(const QString& sText) const
{
    QStringList hidden{m_account.Password()};
    hidden << sessionSecrets();
    // A value of one to three characters (a language, a flag) holds no session, and masking it
    // would blot out the text around it.
    for (const QString& value : HttpAutoBid.SeenCookieValues()) {
        if (value.size() >= 4)
            hidden << value;
    }
    // The login name is masked where it stands on its own, as a value does (a form field, a
    // cookie, a parameter), not inside another name that holds its letters (a campaign's).
    return modCommon::logExcerpt(sText, hidden, {m_account.UserName()}, 200);
}

float EngineConnector::minimumBid(const QString& sMinBid)
{
    const double value = NumberText::leadingValue(sMinBid);
    return value > 0 && NumberText::fitsSingle(value) ? float(value) : 0.01f;
}

/*
 * Carries an engine's account pages from login to bid update, for connectors that work on HTML
 * forms. Markers read from the engine's keys tell the scraper where forms and fields begin and
 * end; loginForm uses them to extract the form, and postLogin sends it with the account's values.
 * The form rows are shared state: startUpdate writes the new bids into the rows that a download
 * has left, so a download has to come first. Bids that cannot be read are counted by rowBid until
 * logUnreadBids reports them and resets the count.
 */
#include "ScrapingConnector.h"

#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "modCommon.h"
#include "modDSSock.h"

ConnectorProfile ScrapingConnector::scrapingProfile()
{
    ConnectorProfile p;
    p.readsPages = true;
    p.keepsWasCancelled = true;
    p.cancelBeforeFailure = true;
    p.successText = QStringLiteral("Retrieve keyword bid data successfully.");
    p.requireShow = false;
    return p;
}

QStringList ScrapingConnector::formMarkerKeys()
{
    return {QStringLiteral("LoginFormStart"), QStringLiteral("LoginFormEnd"), QStringLiteral("ActionStart"),
            QStringLiteral("ActionEnd"),      QStringLiteral("FieldStart"),   QStringLiteral("FieldEnd"),
            QStringLiteral("NameStart"),      QStringLiteral("ValueStart")};
}

QStringList ScrapingConnector::loginKeys()
{
    return QStringList{QStringLiteral("LoginURL")} + formMarkerKeys() +
           QStringList{QStringLiteral("LoginPasswordField"), QStringLiteral("LoginUserNameField")};
}

void ScrapingConnector::downloadAbandoned()
{
    m_formFields = FieldCollection();
    forgetLogin();
}

// The table is emptied first, so a key left out of this call reads as "" even if an earlier call
// had it. The form markers are read from the engine's keys again, so the scraper gets them whether
// or not the list names them.
void ScrapingConnector::readMarkers(const QStringList& keys)
{
    m_markers.clear();
    for (const QString& key : keys)
        m_markers.insert(key, readEngineKey(key));
    readFormMarkers();
}

void ScrapingConnector::readFormMarkers()
{
    clsConnect& c = scraper();
    c.setLoginFormStart(readEngineKey(QStringLiteral("LoginFormStart")));
    c.setLoginFormEnd(readEngineKey(QStringLiteral("LoginFormEnd")));
    c.setActionStart(readEngineKey(QStringLiteral("ActionStart")));
    c.setActionEnd(readEngineKey(QStringLiteral("ActionEnd")));
    c.setFieldStart(readEngineKey(QStringLiteral("FieldStart")));
    c.setFieldEnd(readEngineKey(QStringLiteral("FieldEnd")));
    c.setNameStart(readEngineKey(QStringLiteral("NameStart")));
    c.setValueStart(readEngineKey(QStringLiteral("ValueStart")));
}

std::optional<FieldCollection> ScrapingConnector::loginForm(const QString& sLoginPage, QString& sActionURL,
                                                            const QString& sLabel)
{
    QString action;
    std::optional<FieldCollection> fields = scraper().GetLoginFormFields(sLoginPage, action);
    if (!fields)
        return std::nullopt;
    // The action may be relative, so it is resolved against the last URL before the link check,
    // which then judges the address that would really be posted to.
    const QString url = scraper().FormatURL(action, HttpAutoBid.URL());
    const QString refusal = linkRefusal(url);
    if (!refusal.isEmpty()) {
        logError(sLabel,
                 QStringLiteral("The login form posts to ") + refusal + QStringLiteral("; the login is not sent."));
        return std::nullopt;
    }
    // Written only on success; after a missing form or a refusal the caller's string is unchanged.
    sActionURL = url;
    return fields;
}

// The arguments are taken by value because a coroutine keeps its own copies of them while it is
// suspended in the post.
QCoro::Task<QString> ScrapingConnector::postLogin(FieldCollection fields, QString sActionURL, QString sUserNameField,
                                                  QString sPasswordField)
{
    const QString body = scraper().CreatePostStringFromCollection(fields, sUserNameField, Account().UserName(),
                                                                  sPasswordField, Account().Password());
    co_return co_await PostToServer(sActionURL, body);
}

QString ScrapingConnector::showBalance(QString sLoginReply, const QString& sStart, const QString& sEnd)
{
    const QString balance = scraper().GetBalance(sLoginReply, sStart, sEnd);
    emitBalance(balance);
    return balance;
}

void ScrapingConnector::startUpdate(const QString& sProgress, const QString& sMax)
{
    emit State(QStringLiteral("Please wait while updating your keyword bids ...."), sProgress, sMax);
    scraper().EditKeywordFields(updateKeywords(), formFields());
}

ConnectorResult ScrapingConnector::updateFailed(qint32 lCode, const QString& sText)
{
    // A cancel takes precedence over any stored error code and returns without a further abort.
    if (Cancelled())
        return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    CancelConnect();
    // A code stored by the step that failed is kept; the caller's code and text only fill the gap.
    if (lastErrorCode() == 0)
        setLastError(lCode, sText);
    return ConnectorResult{lastErrorCode(), lastErrorText()};
}

ConnectorResult ScrapingConnector::updateEnded(bool bPosted, const QString& sSuccessText, const QString& sMax)
{
    if (!bPosted)
        return updateFailed();
    emit State(sSuccessText, QStringLiteral("0"), sMax);
    return ConnectorResult();
}

std::optional<ScrapingConnector::RowBid> ScrapingConnector::rowBid(const QString& sInput, const QString& sKeyword)
{
    if (sInput.isEmpty())
        return std::nullopt;
    const clsConnect& c = scraper();
    const QString value = modDSSock::decodeCharacterReferences(c.FindValue(sInput));
    // The number serves only as a test: the row keeps the decoded text, so the page's own notation
    // is preserved. Zero passes, a negative amount does not.
    if (clsConnect::IsWholeField(sInput)) {
        const std::optional<double> amount = modCommon::pageAmount(value, EngineName::amountForm(EngineName()));
        if (amount && *amount >= 0)
            return RowBid{c.FindName(sInput), value};
    }
    // The old count is compared, so only the first unread bid since the last reset is described;
    // later ones just raise the number. An empty input has already returned and is not counted.
    if (m_unreadBids++ == 0)
        m_firstUnreadBid =
            QStringLiteral("the bid \"") + value + QStringLiteral("\" of the keyword \"") + sKeyword + QLatin1Char('"');
    return std::nullopt;
}

void ScrapingConnector::logUnreadBids(const QString& sLabel, const QString& sPage)
{
    if (m_unreadBids > 0)
        logError(sLabel, QString::number(m_unreadBids) + QStringLiteral(" bid(s) of page ") + sPage +
                             QStringLiteral(" are no amount read whole (the first: ") + m_firstUnreadBid +
                             QStringLiteral("); they are neither read nor posted."));
    // Reset even when nothing was logged. Without a call after each page, the next page's line
    // would include this page's rows and name its first one.
    m_unreadBids = 0;
    m_firstUnreadBid.clear();
}

QString ScrapingConnector::pageMoney(const QString& sAmount) const
{
    return modCommon::pageMoney(sAmount, EngineName::amountForm(EngineName()));
}

QString ScrapingConnector::stamped(const QString& sText)
{
    return sText + DateText::generalDate(Clock::instance().now());
}

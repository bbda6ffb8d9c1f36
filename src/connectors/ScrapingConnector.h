#pragma once

#include "EngineConnector.h"

#include <QHash>

#include <optional>

// The steps the connectors share that read an engine's own account pages instead of a partner
// interface: the form-field collection (one clsField per keyword row of the bid pages, filled by
// the page walk and posted back by the form post), the login step's form, posted with the
// account's login, the balance step, and login reuse: an update downloads again first when the
// last login lies ConnectorProfile::loginReuseMinutes clock-minute boundaries back or more, and
// after a cancelled run.
//
// The login form is posted only where a link of the login page may lead (mayFollowLink: the page's
// own site or one of the engine's, scheme, host and port, and from plain HTTP the same host's
// secure side): a form whose action leads elsewhere (another host, another port, plain HTTP from an
// HTTPS page) counts as no login form, the refusal is logged, and neither the user name nor the
// password is sent.
class ScrapingConnector : public EngineConnector
{
    Q_OBJECT

public:
    // The keys of the form markers, in the order readFormMarkers hands them over.
    static QStringList formMarkerKeys();
    // The keys of the login step, in the order Prepare reads them: LoginURL, the form markers,
    // LoginPasswordField and LoginUserNameField.
    static QStringList loginKeys();

protected:
    using EngineConnector::EngineConnector;

    // What every connector of this kind has in its profile: the was-cancelled flag kept, the
    // transfer aborted before a failed download ends, the download's success text, and an update
    // that posts hidden keywords too. The connector fills in the rest.
    static ConnectorProfile scrapingProfile();

    bool downloadBeforeUpdate() const override { return wasCancelled() || !loginFresh(); }
    // A download cut short leaves form rows of some pages only: they and the login time go, so the
    // next update downloads (and logs in) first and never posts a part of the list.
    void downloadAbandoned() override;

    FieldCollection& formFields() { return m_formFields; }

    // Reads the keys of the engine's section, in the order given, into the marker table, then hands
    // the form markers to scraper() (readFormMarkers).
    void readMarkers(const QStringList& keys);
    // A key read by readMarkers ("" when it was not read or is empty).
    QString marker(const QString& sKey) const { return m_markers.value(sKey); }

    // Hands the form markers of the engine's section (LoginFormStart, LoginFormEnd, ActionStart,
    // ActionEnd, FieldStart, FieldEnd, NameStart, ValueStart) to scraper().
    void readFormMarkers();

    // The inputs of the login form of the page just read (the last URL reached) and its action URL,
    // made absolute. Nothing when the page holds no login form, or when the action leads where no
    // link of the page may lead (logged under sLabel).
    std::optional<FieldCollection> loginForm(const QString& sLoginPage, QString& sActionURL, const QString& sLabel);
    // Posts the login form, every input as the page holds it but the user-name and password inputs,
    // which carry the account's values, all in the login page's charset; the reply ("" when
    // cancelled or failed).
    QCoro::Task<QString> postLogin(FieldCollection fields, QString sActionURL, QString sUserNameField,
                                   QString sPasswordField);
    // The balance step: the balance between the markers on the page the login returned, raised
    // with ShowBalance also when it is ""; the balance shown.
    QString showBalance(QString sLoginReply, const QString& sStart, const QString& sEnd);

    // The start of an update: the wait State with sProgress and sMax, then the new bids of
    // updateKeywords() written into the form rows.
    void startUpdate(const QString& sProgress, const QString& sMax);
    // The result of an update whose post or read-back failed: the cancel code after Disconnect;
    // else the transfer is aborted and the stored code is the result (lCode and sText when none).
    ConnectorResult updateFailed(qint32 lCode = ConnectorErrorCode::UpdateFailed,
                                 const QString& sText = ConnectorErrorCode::updateFailedText());

    // The result of an update: after its post succeeded, the success State (sSuccessText, "0",
    // sMax) and success; else updateFailed().
    ConnectorResult updateEnded(bool bPosted, const QString& sSuccessText, const QString& sMax);

    // The bid of a keyword row's bid input as read (a field section; "" for none): its name and value
    // (character references read) when the input is one whole tag (clsConnect::IsWholeField) and
    // its value an amount of at least 0 in the form the engine writes (EngineName::amountForm);
    // otherwise nothing, and the row is read without a bid: the keyword gets none, no post carries
    // the input (the engine keeps what it holds), and it is counted for logUnreadBids, the first of
    // a page named with sKeyword. A tag that lost its end runs into the next one, whose value it
    // would give; a value that reads as no amount, or two ways, would be posted back as something
    // else than the engine holds.
    struct RowBid
    {
        QString name;
        QString value;
    };
    std::optional<RowBid> rowBid(const QString& sInput, const QString& sKeyword);
    // After a page: the rows whose bid was not read (rowBid), on one log line under sLabel (none
    // when there were none), naming the first; the count begins again.
    void logUnreadBids(const QString& sLabel, const QString& sPage);
    // An amount of the engine's pages as the program holds it (modCommon::pageMoney in the engine's
    // form): "" for a text that holds none.
    QString pageMoney(const QString& sAmount) const;

    // The State field that stays as it is.
    static QString notChange() { return QStringLiteral("NotChange"); }
    // Whether the page holds the text, in any letter case.
    static bool has(const QString& sPage, const QString& sText) { return sPage.contains(sText, Qt::CaseInsensitive); }

    // "<text><date and time>": the log lines that mark a run's steps.
    static QString stamped(const QString& sText);

private:
    FieldCollection m_formFields;
    QHash<QString, QString> m_markers;
    int m_unreadBids = 0;
    QString m_firstUnreadBid;
};

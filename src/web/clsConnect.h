#pragma once

#include "KeyedCollection.h"
#include "KeywordMerge.h"
#include "PageScanner.h"
#include "clsField.h"
#include "clsKeywords.h"
#include "clsPreference.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>

class HttpClient;
class clsAccount;

// The page-scraping helper an engine connector owns for one run: it readies the connector's HTTP
// client before each request, makes the links of a page absolute, builds the body of a form post
// from rows and numbers repeated keyword rows. It scans pages as a PageScanner (sections, forms,
// links, the balance) and merges the keywords read into the account's through a KeywordMerge. The
// market lookup's page parsers use its section routines too.
//
// Pages are read as a browser reads them (ReadPage): by the charset the page declares, Windows-1252
// when it declares none or one the program does not read. A form goes back in the charset of the
// page that carried it: CreatePostStringFromCollection and FormValue encode in the charset of the
// last page read, which is the page the form came from (a connector reads a form's page, or one of
// its site's pages, right before it posts the form). An undeclared page's texts so go back as the
// very bytes it held.
//
// Form posts: CreatePostStringFromCollection form-encodes every name and value it writes (the
// rows' texts after their HTML character references are decoded, the overriding values as they
// are). Connectors pass plain texts (a user name, a password, a keyword, a bid) and must not encode
// them again.
class clsConnect : public PageScanner
{
public:
    // Loads the preferences that SetHttpProperties reads.
    // The preferences are read through the context's message sink (a hidden run's is silent).
    explicit clsConnect(const RunContext& context);

    // The account of the run (not owned: the connector's caller keeps it for the run).
    clsAccount* AccountObject() const { return m_account; }
    void setAccountObject(clsAccount* oAccount)
    {
        m_account = oAccount;
        m_merge.setAccount(oAccount);
    }

    // Handed to the HTTP client by SetHttpProperties (milliseconds; 0 for none).
    void setTimeOut(qint32 lTimeOut) { m_timeOut = lTimeOut; }
    // Kept for the connectors that set them; the client never caches and always verifies
    // certificates, whatever they say.
    void setCache(bool bCache) { m_cache = bCache; }
    void setSecurity(qint32 lSecurity) { m_security = lSecurity; }

    // The account's engine name where it changes a routine ("Sprinks.com": bids posted as "$#0.00").
    QString EngineName() const { return m_engineName; }
    void setEngineName(const QVariant& vValue) { m_engineName = vValue.toString(); }

    // A page as the HTTP client handed it over (each byte as its Windows-1252 character) with the
    // reply's header lines, read in the charset the page declares (ReplyCharset::declaredPageCharset;
    // Windows-1252 when none), which becomes PageCharset().
    QString ReadPage(const QString& sReply, const QStringList& replyHeaders);
    // The charset of the last page read (Windows-1252 before the first).
    modDSSock::UrlCharset PageCharset() const { return m_pageCharset; }
    // A value put into a form body or a query that goes back to the site of the last page read:
    // percent-encoded in that page's charset.
    QString FormValue(const QString& sText) const;

    // Readies the client for one request: the URL, the time-out and, when the preferences say the
    // web is reached through a proxy (AccessType 2 and a proxy host), the proxy and its login.
    // Nothing else is set or cleared.
    void SetHttpProperties(HttpClient& HttpAutoBid, const QString& sURL) const;

    // A link of a page as an absolute URL against the client's current URL (the final address of
    // the page the link stands on), resolved as a browser does (modDSSock::ResolveURL): "" for "".
    // A current URL without "://" counts as "https://".
    QString FormatURL(const QString& sURL, const QString& sHttpCtlURL) const;

    // The form-encoded body of a post of the rows, in order: per row its main pair (the value
    // replaced by the value of an override pair of the same name, a later pair winning), then the
    // pairs 2 to 5, then the bid pairs; a pair whose name is empty is left out. Pairs are joined by
    // "&"; "" for no rows.
    QString CreatePostStringFromCollection(const FieldCollection& colField, const QString& sFieldName1 = QString(),
                                           const QString& sFieldValue1 = QString(),
                                           const QString& sFieldname2 = QString(),
                                           const QString& sFieldValue2 = QString(),
                                           const QString& sFieldname3 = QString(),
                                           const QString& sFieldValue3 = QString()) const;

    // Writes the keywords' new bids into the rows of a bid form: each keyword's NewBid becomes the
    // sBidValue of the row under its text. For "Xuppa(Bay9)" the row's sFieldValue2 also tells
    // whether the bid changed (BidPostRules::isXuppaRowChanged): "1" when it did, "" when not.
    // The keywords are not changed: a connector takes the bid the engine confirms into CurBid. A
    // keyword without a row is logged and left out; the others are written.
    void EditKeywordFields(const KeywordCollection& colKeyword, FieldCollection& colField) const;

    // Adds a keyword row under its keyword text. A taken key is numbered: a key ending in "(n)" gets
    // n + 1, any other key "(1)", until a free key is found; sKeyword receives the key used. Rows
    // added one after another to one collection skip the numbers found taken before, so that many
    // rows of one keyword take a time in proportion to their number.
    void AddToFieldCol(const clsField& oField, FieldCollection& colField, QString& sKeyword) const;

    // Merges a keyword just read from the engine into the account's keywords (KeywordMerge).
    void AddKeywordValues(const std::shared_ptr<clsKeyword>& oKeyword, KeywordCollection& m_colKeywords,
                          const QString& sEngine) const
    {
        m_merge.AddKeywordValues(oKeyword, m_colKeywords, sEngine);
    }

    // A new collection without keys: the items of col2 (when given), then those of col1.
    template <typename T>
    KeyedCollection<T> AddCollection(const KeyedCollection<T>* col1, const KeyedCollection<T>* col2) const
    {
        KeyedCollection<T> result;
        modCommon::AppendCollection(result, col2);
        modCommon::AppendCollection(result, col1);
        return result;
    }

private:
    clsPreference m_preferences;
    clsAccount* m_account = nullptr;
    KeywordMerge m_merge;
    // What AddToFieldCol learnt of the collection it last added to: for each numbered key's stem
    // (case-folded, as the collection compares keys), the numbers known taken, as runs of first ->
    // last. It holds while the collection is the same one, as AddToFieldCol left it (its count and
    // last key); it is forgotten otherwise.
    struct Numbering
    {
        const FieldCollection* collection = nullptr;
        int count = 0;
        QString lastKey;
        QHash<QString, std::map<qint64, qint64>> taken;
    };
    mutable Numbering m_numbering;
    bool m_cache = false;
    qint32 m_security = 0;
    qint32 m_timeOut = 0;
    QString m_engineName;
    modDSSock::UrlCharset m_pageCharset = modDSSock::UrlCharset::Windows1252;
};

#pragma once

#include "EngineName.h"
#include "KeyedCollection.h"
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

// Rows of a scraped web form: one clsField per input or per keyword line.
using FieldCollection = KeyedCollection<clsField>;

// The page-scraping helper an engine connector owns for one run: it readies the connector's HTTP
// client before each request, makes the links of a page absolute, cuts page text into sections
// between markers, reads the inputs of a form into rows, builds the body of a form post from rows,
// numbers repeated keyword rows, and reads next-page links and the account balance. The market
// lookup's page parsers use its section routines too.
//
// Every search for a marker and every comparison of names ignores letter case. Trimming removes
// blanks (the space character) only. The routines hand back page text as the page has it: nothing
// is decoded, except where a routine says so.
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
class clsConnect
{
public:
    // Loads the preferences that SetHttpProperties reads.
    // The preferences are read through the context's message sink (a hidden run's is silent).
    explicit clsConnect(const RunContext& context);

    // The account of the run (not owned: the connector's caller keeps it for the run).
    clsAccount* AccountObject() const { return m_account; }
    void setAccountObject(clsAccount* oAccount) { m_account = oAccount; }

    // Handed to the HTTP client by SetHttpProperties (milliseconds; 0 for none).
    void setTimeOut(qint32 lTimeOut) { m_timeOut = lTimeOut; }
    // Kept for the connectors that set them; the client never caches and always verifies
    // certificates, whatever they say.
    void setCache(bool bCache) { m_cache = bCache; }
    void setSecurity(qint32 lSecurity) { m_security = lSecurity; }

    void setLoginFormStart(const QString& sValue) { m_loginFormStart = sValue; }
    void setLoginFormEnd(const QString& sValue) { m_loginFormEnd = sValue; }
    QString ActionStart() const { return m_actionStart; }
    void setActionStart(const QString& sValue) { m_actionStart = sValue; }
    QString ActionEnd() const { return m_actionEnd; }
    void setActionEnd(const QString& sValue) { m_actionEnd = sValue; }
    // An empty value stores the default: "<input", ">", "name=", "value=". Never set, they are "".
    QString FieldStart() const { return m_fieldStart; }
    void setFieldStart(const QString& sValue);
    QString FieldEnd() const { return m_fieldEnd; }
    void setFieldEnd(const QString& sValue);
    void setNameStart(const QString& sValue);
    void setValueStart(const QString& sValue);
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

    // The first section of sText from position `from` on: from sSTART (included) up to the next sEnd
    // (excluded), trimmed; `from` then moves past that sEnd. Without sEnd after the start: "" and
    // `from` moves to the second character of the start marker, so a loop moves on. Without sSTART:
    // "" and `from` stays. A parser walks a page with the offset (or a PageCursor) and never copies
    // what is left of it.
    static QString FindSection(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd);
    // FindSection as a view into the text (no copy).
    static QStringView sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd);
    // What a walk over one text has learnt of an end marker that was missing: it is nowhere from
    // `from` on, so a later section that would look for it there is known to lack its end without a
    // search (a page of start markers without their ends is read in one pass, not once per start).
    struct MissingEnd
    {
        QString marker;
        qsizetype from = -1;
    };
    // FindSection (bToTheEnd: FindSectionA) over a text that does not change between calls, with
    // what earlier calls learnt of missing end markers (and learning more).
    static QStringView sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                   bool bToTheEnd, MissingEnd& missing);
    // The position of the marker in the text from `from` on, in any letter case; -1 when it is not
    // there (an empty marker as QString::indexOf finds it). A marker that holds a character of no
    // letter case (a "<", a quote, "=") is found by that character first.
    static qsizetype findMarker(QStringView sText, QStringView sMarker, qsizetype from = 0);
    // As FindSection, but without sEnd the rest of the text from sSTART, trimmed, and `from` at the end.
    static QString FindSectionA(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd);
    // The action URL after ActionStart: up to the closing double quote when it is quoted, otherwise
    // up to ActionEnd, a blank before the terminator ending it earlier; trimmed. sResult then starts
    // at the terminator (or blank). "" without ActionStart (sResult unchanged) or without a
    // terminator (logged).
    QString FindActionURL(QString& sResult) const;
    // The trimmed text between sSTART and the next sEnd; "" when either is missing.
    static QString GetRankingElement(const QString& sSection, const QString& sSTART, const QString& sEnd);
    // The name or value of a form field's section: the text after NameStart (ValueStart) and any
    // blanks, up to the closing quote when it is quoted (double or single), else up to a blank or
    // the end; "" without the marker.
    QString FindName(const QString& sSection) const;
    QString FindValue(const QString& sSection) const;
    // Whether a form field's section is one whole tag: each attribute named once, and every quoted
    // value closed. A section that names an attribute twice holds the remains of two tags (a tag
    // that lost its end, and with it its value, runs into the next one): the value FindValue finds
    // there may be the next tag's, and must be neither read nor posted.
    static bool IsWholeField(QStringView sSection);

    // The inputs of the login form (LoginFormStart to LoginFormEnd) as rows without keys, in page
    // order, up to the first input without a name; an input whose value holds "E-mail my password"
    // is left out. sActionURL receives the form's action URL. Nothing when the form is not found
    // (sActionURL untouched).
    std::optional<FieldCollection> GetLoginFormFields(const QString& sLoginContent, QString& sActionURL) const;
    // The same for the form between sFormStart and sFormEnd, rows keyed by field name; nothing (and
    // a log line) when two inputs share a name.
    std::optional<FieldCollection> GetFormFields(const QString& sLoginContent, QString& sActionURL,
                                                 const QString& sFormStart, const QString& sFormEnd) const;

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

    // The link after the first "href=": up to the closing quote (double or single) when quoted, else
    // up to the first blank or ">"; "" (logged) when nothing ends it.
    QString FindhrefURL(const QString& sSection) const;
    // The link of the anchor before the next-page marker (searched from the position of the marker's
    // length on): from the last "href=" before it, without quotes; ":80" dropped where it is the whole
    // port, "&amp;" decoded, line breaks, backspaces and tabs removed. "" when the marker or the link
    // is missing; "" (logged) for an empty marker.
    QString getNextURL(const QString& sResult, const QString& sNextPage1) const;
    // The balance shown between two markers (FindSection; sResult then keeps the text after the
    // section, or from the start marker's second character when the end marker is missing): the text after
    // the start marker and after a first "$", without tags, "&nbsp;", brackets and line breaks,
    // trimmed; "" when the markers are missing.
    QString GetBalance(QString& sResult, const QString& sSTART, const QString& sEnd) const;

    // Merges a keyword just read from the engine into the account's keywords (sEngine: the account's
    // engine name). A keyword not held yet is itself added under its text, marked as returned by the
    // engine (source 2) and, when the account does not take listing URLs from the engine
    // (URLFromServer 0), given the account's URL; a keyword without text, or whose text holds a
    // line break (CR, LF, U+0085, U+2028, U+2029: the keyword files could not give it back as it
    // is), is logged and neither added nor merged.
    // A keyword held is marked as returned and takes NewBid; CurBid (not on "Kanoodle.com"); URL
    // when the account takes listing URLs from the engine (URLFromServer 1); CurPos unless the
    // engine keeps the stored position; NextBid on "Lycos" when one was read; then the engine's own
    // values (EngineName::downloadedValues). Values are copied as they are; a value equal to the
    // held one changes nothing. The user's limits, strategy and schedule are never touched.
    // Without an account no URL is set.
    void AddKeywordValues(const std::shared_ptr<clsKeyword>& oKeyword, KeywordCollection& m_colKeywords,
                          const QString& sEngine) const;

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
    // FindSection, or with bToTheEnd FindSectionA.
    static QStringView cutSection(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                  bool bToTheEnd, MissingEnd* missing = nullptr);
    QString findMarkedValue(const QString& sSection, const QString& sMarker) const;
    std::optional<FieldCollection> readFormFields(const QString& sContent, QString& sActionURL,
                                                  const QString& sFormStart, const QString& sFormEnd, bool bLoginForm,
                                                  const QString& sLabel) const;

    // What AddKeywordValues takes of a held keyword on an engine, worked out once per engine name.
    struct MergeRules
    {
        QString engine;
        bool known = false;
        bool curBid = false;
        bool position = false;
        bool nextBid = false;
        EngineName::DownloadedValues values = EngineName::DownloadedValues::FirstBid;
    };
    const MergeRules& mergeRules(const QString& sEngine) const;

    clsPreference m_preferences;
    clsAccount* m_account = nullptr;
    mutable MergeRules m_mergeRules;
    mutable int m_mergeAt = 1; // where AddKeywordValues looks for the next keyword first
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
    QString m_loginFormStart;
    QString m_loginFormEnd;
    QString m_actionStart;
    QString m_actionEnd;
    QString m_fieldStart;
    QString m_fieldEnd;
    QString m_nameStart;
    QString m_valueStart;
    QString m_engineName;
    modDSSock::UrlCharset m_pageCharset = modDSSock::UrlCharset::Windows1252;
};

/*
 * Reads the enabled engines of the engine data file into records, hands out their fields, and
 * builds the address and the query text of a keyword lookup. loadEngineData has to run first,
 * since the getters and both lookup builders work on m_records. Their index counts from 1 over the
 * loaded records, so it is not the key number in [Engines]; GetEngineIndex finds it by name.
 * GetAllEngine stands apart: it reads the file itself, needs no load and does not look at the
 * enabled flag.
 */
#include "clsEngine.h"

#include "EngineName.h"
#include "Globals.h"
#include "IniFile.h"
#include "MessageSink.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <QFileInfo>

namespace {

const QString enginesSection = QStringLiteral("Engines");
const QString xsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString xmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The keys read into a record, by the name they have in the engine's section.
struct RecordKey
{
    const char* key;
    // A pointer to a member of EngineRecord, so one loop can fill every field in the table.
    QString EngineRecord::*member;
};

// A field without a row here stays empty after the load, apart from name and section, which
// loadEngineData sets itself. The key texts must match the spelling in the data file.
const RecordKey recordKeys[] = {
    {"EngineURL", &EngineRecord::EngineURL},
    {"LoginURL", &EngineRecord::LoginURL},
    {"QueryKeyword1", &EngineRecord::QueryKeyword1},
    {"QueryKeyword2", &EngineRecord::QueryKeyword2},
    {"PostString", &EngineRecord::PostString},
    {"SubmitMethod", &EngineRecord::SubmitMethod},
    {"ResultStartString", &EngineRecord::ResultStartString},
    {"ResultStartString2", &EngineRecord::ResultStartString2},
    {"ResultEndString", &EngineRecord::ResultEndString},
    {"ResultEndString2", &EngineRecord::ResultEndString2},
    {"Sectionstart", &EngineRecord::Sectionstart},
    {"SectionEnd", &EngineRecord::SectionEnd},
    {"Sectionstart2", &EngineRecord::Sectionstart2},
    {"SectionEnd2", &EngineRecord::SectionEnd2},
    {"beginTitle", &EngineRecord::beginTitle},
    {"endTitle", &EngineRecord::endTitle},
    {"beginTitle2", &EngineRecord::beginTitle2},
    {"endTitle2", &EngineRecord::endTitle2},
    {"beginURL", &EngineRecord::beginURL},
    {"endURL", &EngineRecord::endURL},
    {"beginURL2", &EngineRecord::beginURL2},
    {"endURL2", &EngineRecord::endURL2},
    {"beginPrice", &EngineRecord::beginPrice},
    {"endPrice", &EngineRecord::endPrice},
    {"ToolKey", &EngineRecord::ToolKey},
    {"ToolId", &EngineRecord::ToolId},
    {"PartnerId", &EngineRecord::PartnerId},
    {"LookupURL", &EngineRecord::LookupURL},
    {"XMLLookupURL", &EngineRecord::XMLLookupURL},
    {"PartnerNumber", &EngineRecord::PartnerNumber},
};

using modDSSock::QueryBlank;
using modDSSock::URLEncodeQuery;

// A value put into an XML attribute; characters XML cannot hold are dropped.
QString xmlValue(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the characters, so the "&" of an inserted entity is not escaped again: a<b & c
    // becomes a&lt;b &amp; c.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        // Tabs and line breaks go in as character references, because an XML parser turns raw ones
        // inside an attribute into blanks.
        case '\t':
            escaped += QLatin1String("&#9;");
            break;
        case '\n':
            escaped += QLatin1String("&#10;");
            break;
        case '\r':
            escaped += QLatin1String("&#13;");
            break;
        default:
            // Drops the other control characters and the two code units XML 1.0 forbids. Surrogate
            // halves pass one by one, so characters beyond 16 bits stay whole.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                escaped += c;
        }
    }
    return escaped;
}

// A value put into an XML document that itself travels in a query or a form body.
QString xmlQueryValue(const QString& text)
{
    // The XML escaping comes first and the URL encoding second, as the receiver undoes them in
    // reverse. Without the second step the "&" of an entity such as "&amp;" would end the
    // parameter in the query.
    return URLEncodeQuery(xmlValue(text));
}

QString trimmedRead(const IniFile::Snapshot& file, const QString& section, const QString& key)
{
    // Blanks around a value are lost, so a start or end marker in the data file cannot depend on
    // them.
    return modCommon::ReadINI(file, section, key).trimmed();
}

} // namespace

// --- Loading ---

QString clsEngine::listedName(int i)
{
    // Takes a new snapshot of the file on each call; a loop over many keys of one load should
    // share one through the other overload.
    return listedName(IniFile::Snapshot(g_sEngineDataFile), i);
}

QString clsEngine::listedName(const IniFile::Snapshot& file, int i)
{
    // Callers take an empty result as the end of the list.
    return modCommon::ReadINI(file, enginesSection, QString::number(i));
}

bool clsEngine::engineDataFileExists()
{
    const QFileInfo file(g_sEngineDataFile);
    // A file that exists but may not be read counts as missing.
    return !g_sEngineDataFile.isEmpty() && file.isFile() && file.isReadable();
}

// Logs the refusal itself, with the key number and the reason, so callers only have to go on to
// the next key.
bool clsEngine::acceptListedName(const QString& sName, int i, const QString& sLabel)
{
    QString reason;
    if (EngineName::isSafe(sName, &reason))
        return true;
    modCommon::WriteErrorLog(sLabel + QStringLiteral(": the engine listed under key ") + QString::number(i) +
                             QStringLiteral(" of [Engines] is skipped: ") + reason);
    return false;
}

// Shown both for a missing file and for a bad enabled flag; the answer is not used, as the box has
// only an OK button.
void clsEngine::showEngineDataMessage(MessageSink& messages)
{
    messages.ask(
        QStringLiteral("Engine data file is corrupted or missing, you need to download the new engine data file "
                       "from our web site by click on the 'File/Update Engine Data' menu item from the main menu "
                       "bar and following the instruction on the screen."),
        vbOKOnly + vbInformation, QStringLiteral("Error"));
}

// With no data file the records of an earlier load stay in place. A load may give an engine
// another index, so do not keep an index across it. The result is true even if no engine is
// enabled.
bool clsEngine::loadEngineData(MessageSink& messages)
{
    if (!engineDataFileExists()) {
        showEngineDataMessage(messages);
        return false;
    }
    // Hundreds of values of one file: looked at once.
    const IniFile::Snapshot file(g_sEngineDataFile);
    QList<EngineRecord> placed;
    // The list ends at the first number without a name: with keys 1, 2 and 4, the engine under 4
    // is not reached. Refused and disabled engines do not end it.
    for (int i = 1;; ++i) {
        const QString listed = listedName(file, i).trimmed();
        if (listed.isEmpty())
            break;
        // The engine's name and the name of its section may differ, so both go into the record:
        // the section is read under the listed text, while lookups by name use this one.
        const QString name = EngineName::fromListed(listed);
        if (!acceptListedName(name, i, QStringLiteral("clsEngine_loadEngineData")))
            continue;
        bool ok = true;
        const bool enabled = modCommon::IsEngineEnabled(name, &ok);
        if (!ok) {
            // The engines placed before the bad flag are kept, although the load reports failure.
            m_records = placed;
            modCommon::WriteErrorLog(QStringLiteral("clsEngine_loadEngineData error: the enabled flag of ") + name +
                                     QStringLiteral(" is not a truth value"));
            showEngineDataMessage(messages);
            return false;
        }
        // A disabled engine takes no index: if A, B and C are listed and B is disabled, A gets 1
        // and C gets 2.
        if (!enabled)
            continue;
        EngineRecord record;
        record.name = name;
        record.section = listed;
        for (const RecordKey& k : recordKeys)
            record.*k.member = trimmedRead(file, listed, QLatin1String(k.key));
        placed.append(record);
    }
    // The old records are replaced only once the loop is through, so they are not mixed with new
    // ones.
    m_records = placed;
    return true;
}

// --- Accessors ---

std::optional<KeyedCollection<QString>> clsEngine::GetEngineNameCol() const
{
    // Nothing loaded is reported as no collection at all, not as an empty one, so callers have to
    // test the result before using it.
    if (m_records.isEmpty())
        return std::nullopt;
    // Names are added in the order of the records, so a name's place matches the index the getters
    // take.
    KeyedCollection<QString> names;
    for (const EngineRecord& r : m_records)
        names.Add(r.name.trimmed());
    return names;
}

// The comparison is exact, including letter case and blanks. The result 0 for an unknown name is
// no valid index; a getter given it logs an error and returns an empty text.
int clsEngine::GetEngineIndex(const QString& sEngineName) const
{
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].name == sEngineName)
            return int(i + 1);
    }
    return 0;
}

// The routine's name only serves the log, to show which getter got the bad index. The pointer goes
// into m_records and must not be kept across a load.
const EngineRecord* clsEngine::record(int index, const char* routine) const
{
    if (index >= 1 && index <= m_records.size())
        return &m_records[index - 1];
    modCommon::WriteErrorLog(QStringLiteral("clsEngine_") + QLatin1String(routine) +
                             QStringLiteral(" error: Subscript out of range (engine index ") + QString::number(index) +
                             QLatin1Char(')'));
    return nullptr;
}

// An empty result can mean a bad index or an empty field; only the log tells them apart.
QString clsEngine::field(int index, QString EngineRecord::*member, const char* routine) const
{
    const EngineRecord* r = record(index, routine);
    return r ? r->*member : QString();
}

QString clsEngine::GetEngineURL(int i) const
{
    // This getter and the similar ones below differ only in the member they read and the name they
    // log. That name is typed by hand, so it has to be changed along with the method's.
    return field(i, &EngineRecord::EngineURL, "GetEngineURL");
}

QString clsEngine::GetLookupURL(int i) const
{
    return field(i, &EngineRecord::LookupURL, "GetLookupURL");
}

QString clsEngine::GetXMLLookupURL(int i) const
{
    return field(i, &EngineRecord::XMLLookupURL, "GetXMLLookupURL");
}

QString clsEngine::GetPartnerNumber(int i) const
{
    return field(i, &EngineRecord::PartnerNumber, "GetPartnerNumber");
}

QString clsEngine::GetLoginURL(int i) const
{
    return field(i, &EngineRecord::LoginURL, "GetLoginURL");
}

QString clsEngine::GetResultStartString(int i) const
{
    return field(i, &EngineRecord::ResultStartString, "GetResultStartString");
}

QString clsEngine::GetResultStartString2(int i) const
{
    return field(i, &EngineRecord::ResultStartString2, "GetResultStartString2");
}

QString clsEngine::GetResultEndString(int i) const
{
    return field(i, &EngineRecord::ResultEndString, "GetResultEndString");
}

QString clsEngine::GetResultEndString2(int i) const
{
    return field(i, &EngineRecord::ResultEndString2, "GetResultEndString2");
}

QString clsEngine::GetSectionStart(int i) const
{
    return field(i, &EngineRecord::Sectionstart, "GetSectionStart");
}

QString clsEngine::GetSectionEnd(int i) const
{
    return field(i, &EngineRecord::SectionEnd, "GetSectionEnd");
}

QString clsEngine::GetSectionStart2(int i) const
{
    return field(i, &EngineRecord::Sectionstart2, "GetSectionStart2");
}

QString clsEngine::GetSectionEnd2(int i) const
{
    return field(i, &EngineRecord::SectionEnd2, "GetSectionEnd2");
}

QString clsEngine::GetBeginTitle(int i) const
{
    return field(i, &EngineRecord::beginTitle, "GetBeginTitle");
}

QString clsEngine::GetEndTitle(int i) const
{
    return field(i, &EngineRecord::endTitle, "GetEndTitle");
}

QString clsEngine::GetBeginTitle2(int i) const
{
    return field(i, &EngineRecord::beginTitle2, "GetBeginTitle2");
}

QString clsEngine::GetEndTitle2(int i) const
{
    return field(i, &EngineRecord::endTitle2, "GetEndTitle2");
}

QString clsEngine::GetBeginURL(int i) const
{
    return field(i, &EngineRecord::beginURL, "GetBeginURL");
}

QString clsEngine::GetEndURL(int i) const
{
    return field(i, &EngineRecord::endURL, "GetEndURL");
}

QString clsEngine::GetBeginURL2(int i) const
{
    return field(i, &EngineRecord::beginURL2, "GetBeginURL2");
}

QString clsEngine::GetEndURL2(int i) const
{
    return field(i, &EngineRecord::endURL2, "GetEndURL2");
}

QString clsEngine::GetBeginPrice(int i) const
{
    return field(i, &EngineRecord::beginPrice, "GetBeginPrice");
}

QString clsEngine::GetEndPrice(int i) const
{
    return field(i, &EngineRecord::endPrice, "GetEndPrice");
}

// --- Lookup requests ---

QString clsEngine::GetURL(const QString& selectedEngineType, const QString& sKeyword) const
{
    // Only an empty engine list is logged; a name that is not among the records gives an empty
    // address without a log entry.
    if (m_records.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsEngine_GetURL error:  no engine definitions are loaded"));
        return QString();
    }
    for (const EngineRecord& r : m_records) {
        if (r.name.trimmed() != selectedEngineType)
            continue;
        // A QueryKeyword1 that starts with "http" is a full address and stands alone; otherwise it
        // continues EngineURL. The test respects letter case.
        const QString base =
            r.QueryKeyword1.startsWith(QLatin1String("http")) ? r.QueryKeyword1 : r.EngineURL + r.QueryKeyword1;
        // For a POST the keyword stays out of the address. Only this exact spelling counts; any
        // other value, also an empty one, is built as a query address.
        if (r.SubmitMethod == QLatin1String("POST"))
            return base;
        // With QueryKeyword1 "find?q=", keyword "red shoes" and QueryKeyword2 "&n=10", the address
        // is EngineURL followed by "find?q=red+shoes&n=10".
        return base + URLEncodeQuery(sKeyword, QueryBlank::Plus) + r.QueryKeyword2;
    }
    return QString();
}

QString clsEngine::GetSubmitMethod(int iEngineIdx) const
{
    return field(iEngineIdx, &EngineRecord::SubmitMethod, "GetSubmitMethod");
}

// Builds the text by the kind of lookup the engine's name stands for, not by its SubmitMethod.
// nXML matters to the first kind only. Callers should test *pbOk and not the text, since an empty
// PostString gives an empty text with success.
QString clsEngine::GetPostString(int iEngineIdx, const QString& sKeyword, int nXML, const LookupLogin& account,
                                 bool* pbOk) const
{
    // Set to false up front, so every early return below reports failure without setting it again.
    if (pbOk)
        *pbOk = false;
    const EngineRecord* r = record(iEngineIdx, "GetPostString");
    if (!r)
        return QString();
    const QString& name = r->name;

    // A partner value of the engine's section; a missing one skips the lookup.
    auto partnerValue = [&](const QString& value, const char* key) -> std::optional<QString> {
        // The key's name is passed along only for the log entry, which tells the maintainer of the
        // data file what to add and in which section.
        if (!value.isEmpty())
            return value;
        modCommon::WriteErrorLog(QStringLiteral("clsEngine_GetPostString error: the key ") + QLatin1String(key) +
                                 QStringLiteral(" is missing in the section [") + r->section +
                                 QStringLiteral("] of the engine data file; the lookup of ") + name +
                                 QStringLiteral(" is skipped"));
        return std::nullopt;
    };

    QString text;
    // The first kind that fits the name wins; the engine's own PostString is used only when none
    // of them does.
    if (EngineName::hasOvertureLookup(name)) {
        const std::optional<QString> key = partnerValue(r->ToolKey, "ToolKey");
        if (!key)
            return QString();
        const QString market = EngineName::overtureMarket(name);
        // The fixed parts of the XML go in as they are, and only the inserted values are encoded.
        // Some attributes stand in single quotes and others in double ones; xmlValue escapes both,
        // so a value cannot end its attribute.
        if (nXML == 1) {
            text = QStringLiteral("xml=") + xmlDeclaration + QStringLiteral("<DTCRequest xmlns:xsi=\"") + xsiNamespace +
                   QStringLiteral("\" ") + QStringLiteral("version=\"1.0\" ") + QStringLiteral("username=\"") +
                   xmlQueryValue(account.sUserName) + QStringLiteral("\" password=\"") +
                   xmlQueryValue(account.sPassword) + QStringLiteral("\" ") + QStringLiteral("key=\"") +
                   xmlQueryValue(*key) + QStringLiteral("\">") + QStringLiteral("<Actions>") +
                   QStringLiteral("<GetMarketState mode='normal' market='") + xmlQueryValue(market.toUpper()) +
                   QStringLiteral("' searchTerm='") + xmlQueryValue(sKeyword) + QStringLiteral("' maxCount='40'/>") +
                   QStringLiteral("</Actions>") + QStringLiteral("</DTCRequest>") +
                   QStringLiteral("&_D:/go2/xml/XMLRequestHandler.submit=") +
                   QStringLiteral("&/go2/xml/XMLRequestHandler.submit=&contentType=text/xml");
        } else {
            // This form starts with "?", ready to follow an address. It sends the user name but
            // not the password, and the market in lower case where the XML form has it in upper
            // case.
            text = QStringLiteral("?Keywords=") + URLEncodeQuery(sKeyword) + QStringLiteral("&mkt=") +
                   URLEncodeQuery(market.toLower()) + QStringLiteral("&accountID=") +
                   URLEncodeQuery(account.sUserName) + QStringLiteral("&key=") + URLEncodeQuery(*key);
        }
    } else if (EngineName::hasKanoodleLookup(name)) {
        const std::optional<QString> toolId = partnerValue(r->ToolId, "ToolId");
        if (!toolId)
            return QString();
        // The document is the whole text here, without a parameter name such as "xml=" before it.
        text = xmlDeclaration + QStringLiteral("<Request xmlns:xsi=\"") + xsiNamespace + QStringLiteral("\" ") +
               QStringLiteral("version=\"1.0\" ") + QStringLiteral("toolid=\"") + xmlQueryValue(*toolId) +
               QStringLiteral("\">") + QStringLiteral("<Actions>") + QStringLiteral("<PositionRequest phrase=\"") +
               xmlQueryValue(sKeyword) + QStringLiteral("\" maxCount=\"40\"/>") + QStringLiteral("</Actions>") +
               QStringLiteral("</Request>");
    } else if (EngineName::hasEspottingLookup(name)) {
        const std::optional<QString> partnerId = partnerValue(r->PartnerId, "PartnerId");
        if (!partnerId)
            return QString();
        text = QStringLiteral("keyword=") + URLEncodeQuery(sKeyword, QueryBlank::Plus) + QStringLiteral("&PartnerId=") +
               URLEncodeQuery(*partnerId);
    } else if (EngineName::hasEpilotLookup(name)) {
        const std::optional<QString> partnerId = partnerValue(r->PartnerId, "PartnerId");
        if (!partnerId)
            return QString();
        // Needs the account's login as well as the partner value, but only a missing partner value
        // is caught here; an empty user name or password is sent as it is.
        text = QStringLiteral("login=") + URLEncodeQuery(account.sUserName) + QStringLiteral("&password=") +
               URLEncodeQuery(account.sPassword) + QStringLiteral("&partnerid=") + URLEncodeQuery(*partnerId) +
               QStringLiteral("&keyword=") + URLEncodeQuery(sKeyword, QueryBlank::Plus);
    } else if (EngineName::hasSearchFeedLookup(name)) {
        // This kind and the next take no partner value, so they cannot fail once the engine's
        // record is found.
        text = QStringLiteral("xml=") + xmlDeclaration + QStringLiteral("<KeywordPositionRequest keyword=\"") +
               xmlQueryValue(sKeyword) + QStringLiteral("\" max=\"") + QStringLiteral("40\"/>");
    } else if (EngineName::hasBrainFoxLookup(name)) {
        text = QStringLiteral("dbid=1&durl=1&key=1&q=") + URLEncodeQuery(sKeyword, QueryBlank::Plus);
    } else {
        // The engine's own template: "q=[KEYWORD]&t=a b" with the keyword "shoes" becomes
        // "q=shoes&t=a%20b". The account's login is not used.
        text = r->PostString;
        // The keyword is encoded before it goes in, so a "&" in it cannot start a new parameter.
        // Every [KEYWORD] in the template is replaced, in this letter case only.
        text.replace(QLatin1String("[KEYWORD]"), URLEncodeQuery(sKeyword), Qt::CaseSensitive);
        // Only blanks are encoded here; encoding the whole text would also change the "&" and "="
        // that separate the parameters.
        text.replace(QLatin1Char(' '), QLatin1String("%20"));
    }
    if (pbOk)
        *pbOk = true;
    return text;
}

// --- All listed engines ---

std::optional<KeyedCollection<QString>> clsEngine::GetAllEngine() const
{
    // A missing file is only logged here, without the message box that loadEngineData shows.
    if (!engineDataFileExists()) {
        modCommon::WriteErrorLog(QStringLiteral("GetAllEngine_Error: "));
        return std::nullopt;
    }
    KeyedCollection<QString> names;
    for (int i = 1;; ++i) {
        // The listed text is used as it stands, neither trimmed nor passed through
        // EngineName::fromListed, so a name here can differ from the one in the loaded records.
        const QString listed = listedName(i);
        if (listed.isEmpty())
            break;
        if (!acceptListedName(listed, i, QStringLiteral("GetAllEngine_Error")))
            continue;
        // Each name is its own key, so a repeated one is refused. That gives up the whole result,
        // whereas an unsuitable name above costs only its own entry.
        if (!names.Add(listed, listed)) {
            modCommon::WriteErrorLog(QStringLiteral(
                "GetAllEngine_Error: This key is already associated with an element of this collection"));
            return std::nullopt;
        }
    }
    return names;
}

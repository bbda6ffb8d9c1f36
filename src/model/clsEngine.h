#pragma once

#include "EngineRecord.h"
#include "KeyedCollection.h"
#include "LookupLogin.h"

#include <QList>
#include <QString>
#include <optional>

class MessageSink;
namespace IniFile {
class Snapshot;
}

// The engine definitions: one record per enabled engine of the engine data file (g_sEngineDataFile),
// indexed from 1 in the order of its section "Engines", and the lookup requests built from them.
// Engine names compare with letter case counting here. An index outside 1..recordCount() is logged
// by the routine that gets it, which then gives "".
class clsEngine
{
public:
    // Reads the records of the enabled engines anew. True when the list "Engines" was read to its
    // end (also when it holds no enabled engine: the object then holds no record). False, with a
    // message box, when the file is missing (the records stay as they were) or a failure stopped the
    // load (the records placed before the failure stay; a record is never left half filled).
    // A listed name that is not safe as a folder or registry name is skipped and logged.
    // The message box goes to the caller's sink (at start-up one that first closes the splash).
    bool loadEngineData(MessageSink& messages);

    int recordCount() const { return int(m_records.size()); }

    // The trimmed name of every record in record order, without keys; nothing when no record is
    // loaded.
    std::optional<KeyedCollection<QString>> GetEngineNameCol() const;

    // The index of the first record named exactly sEngineName (case counts); 0 when there is none.
    int GetEngineIndex(const QString& sEngineName) const;

    QString GetEngineURL(int iEngineIdx) const;
    QString GetLoginURL(int iEngineIdx) const;
    // Where the engine's partner lookups go (scheme, host and path prefix), Overture's XML tool,
    // and BrainFox's partner number: the keys LookupURL, XMLLookupURL and PartnerNumber.
    QString GetLookupURL(int iEngineIdx) const;
    QString GetXMLLookupURL(int iEngineIdx) const;
    QString GetPartnerNumber(int iEngineIdx) const;
    QString GetResultStartString(int iEngineIdx) const;
    QString GetResultStartString2(int iEngineIdx) const;
    QString GetResultEndString(int iEngineIdx) const;
    QString GetResultEndString2(int iEngineIdx) const;
    QString GetSectionStart(int iEngineIndex) const;
    QString GetSectionEnd(int iEngineIndex) const;
    QString GetSectionStart2(int iEngineIndex) const;
    QString GetSectionEnd2(int iEngineIndex) const;
    QString GetBeginTitle(int iEngineIdx) const;
    QString GetEndTitle(int iEngineIdx) const;
    QString GetBeginTitle2(int iEngineIdx) const;
    QString GetEndTitle2(int iEngineIdx) const;
    QString GetBeginURL(int iEngineIdx) const;
    QString GetEndURL(int iEngineIdx) const;
    QString GetBeginURL2(int iEngineIdx) const;
    QString GetEndURL2(int iEngineIdx) const;
    QString GetBeginPrice(int iEngineIdx) const;
    QString GetEndPrice(int iEngineIdx) const;

    // --- Lookup requests ---

    // The lookup address of the engine named selectedEngineType (trimmed record names, case counts):
    // QueryKeyword1 when it begins with "http" (case counts), else EngineURL and QueryKeyword1; then,
    // unless SubmitMethod is "POST" exactly, the keyword and QueryKeyword2. The keyword is given as
    // plain text and put in percent-encoded, blanks as "+". "" when no record has that name.
    QString GetURL(const QString& selectedEngineType, const QString& sKeyword) const;

    // The record's SubmitMethod, unchanged.
    QString GetSubmitMethod(int iEngineIdx) const;

    // The request body or query of a lookup of the plain keyword sKeyword. nXML 1 chooses the XML
    // form of the Overture request. The Overture and Epilot requests carry the login the caller
    // gives: that of the account the lookup runs for (see ChosenAccountLogin for a lookup without
    // an account); an empty login is sent as empty values.
    // Every value is percent-encoded (blanks as "+" in the Espotting, Epilot and BrainFox queries,
    // else as "%20"), and XML-escaped first where it goes into an XML document.
    // A partner value missing from the engine's section (ToolKey, ToolId, PartnerId) gives "" and a
    // log line, and *pbOk is false: the lookup is to be skipped. *pbOk is also false for a bad index.
    QString GetPostString(int iEngineIdx, const QString& sKeyword, int nXML, const LookupLogin& login,
                          bool* pbOk = nullptr) const;

    // Every name listed under "Engines", enabled or not, in file order, each under itself as key
    // ("Ah-ha" stays); nothing when the file is missing or a name is listed twice.
    std::optional<KeyedCollection<QString>> GetAllEngine() const;

    // --- What the engine check list of the dialogs (EngineCheckList) reads of the file ---

    // Whether the engine data file is there and can be read.
    static bool engineDataFileExists();
    // The value of key i of the section "Engines" as read ("" ends the list).
    static QString listedName(int i);
    // Whether a listed name may name folders and registry values; one that may not is logged,
    // under the routine's label, as skipped.
    static bool acceptListedName(const QString& sName, int i, const QString& sLabel);
    // The message box of a missing or unreadable engine data file.
    static void showEngineDataMessage(MessageSink& messages);

private:
    const EngineRecord* record(int index, const char* routine) const;
    QString field(int index, QString EngineRecord::*member, const char* routine) const;

    // The value of key i of the section "Engines" as one look at the file found it.
    static QString listedName(const IniFile::Snapshot& file, int i);

    QList<EngineRecord> m_records;
};

#pragma once

#include "modCommon.h"

#include "KeywordResultsFile.h"

#include <QString>

class clsKeywords;

// The market lookup of one keyword: its request (filled by clsRanking) and the engine's page
// markers; GetResult turns the answer into the keyword's results file (KeywordResultsFile) and its
// market values in the keyword collection. A results page is read with the engine's markers (the
// Google and Lycos pages with their two result areas); six engines answer with an XML partner feed.
class clsSearchKeyword
{
public:
    clsSearchKeyword();

    const QString& URL() const { return m_URL; }
    void setURL(const QString& v) { m_URL = v; }
    const QString& SubmitMethod() const { return m_SubmitMethod; }
    void setSubmitMethod(const QString& v) { m_SubmitMethod = v; }
    const QString& PostData() const { return m_PostData; }
    void setPostData(const QString& v) { m_PostData = v; }
    // The keyword as queued: its key in the collection and the base of its results file name.
    const QString& Keyword() const { return m_Keyword; }
    void setKeyword(const QString& v) { m_Keyword = v; }

    // The collection to update (not owned); its Engine names the engine.
    clsKeywords* keywordsObject() const { return m_keywords; }
    void setKeywordsObject(clsKeywords* oKeywords);
    const QString& engineName() const { return m_sEngineName; }

    void setResultStartString(const QString& v) { m_ResultStartString = v; }
    void setResultEndString(const QString& v) { m_ResultEndString = v; }
    void setResultStartString2(const QString& v) { m_ResultStartString2 = v; }
    void setResultEndString2(const QString& v) { m_ResultEndString2 = v; }
    void setSectionStart(const QString& v) { m_SectionStart = v; }
    void setSectionEnd(const QString& v) { m_SectionEnd = v; }
    void setSectionStart2(const QString& v) { m_SectionStart2 = v; }
    void setSectionEnd2(const QString& v) { m_SectionEnd2 = v; }
    void setbeginTitle(const QString& v) { m_beginTitle = v; }
    void setendTitle(const QString& v) { m_endTitle = v; }
    void setbeginTitle2(const QString& v) { m_beginTitle2 = v; }
    void setendTitle2(const QString& v) { m_endTitle2 = v; }
    void setbeginURL(const QString& v) { m_beginURL = v; }
    void setendURL(const QString& v) { m_endURL = v; }
    void setbeginURL2(const QString& v) { m_beginURL2 = v; }
    void setendURL2(const QString& v) { m_endURL2 = v; }
    void setbeginPrice(const QString& v) { m_beginPrice = v; }
    void setendPrice(const QString& v) { m_endPrice = v; }

    // Parses an answer (status 200 to 399, not empty); nXML is the lookup's LookUpXML preference.
    // Failures are logged; the values found before a failure stay.
    void GetResult(const QString& sResult, int nXML);
    // Whether the last GetResult wrote the keyword's results file (an empty market the engine
    // answered included). False before any answer, for a reply the parser could not read (a feed
    // that is no XML, a page without any marker of the engine's results page) and for a file that could not be written
    // (a name the system refuses such as "con", a full disk): the keyword then has no market from this lookup.
    bool resultsWritten() const { return m_bResultsWritten; }

    // The six partner feeds.
    void GetResultOverture(const QString& sResult);
    void GetResultKanoodle(const QString& sResult);
    void GetResultEspotting(const QString& sResult);
    void GetResultBrainFox(const QString& sResult);
    void GetResultSearchFeed(const QString& sResult);
    void GetResultEpilot(const QString& sResult);

    // Percent escapes of the punctuation characters decoded, every other escape removed (a
    // decoded "%25" that forms a new escape is read again).
    static QString DecodeHTMLString(const QString& sText);
    // A bid text as an amount with two decimals ("#0.00"): "$", the euro and pound signs and "EUR"
    // (any case) removed, the amount read once in the form the engine writes (form; any form that
    // reads one way where that is not known: modCommon::pageAmount); 0 when there is none.
    static QString RemoveDollorSignSK(const QString& sText,
                                      const modCommon::AmountForm& form = modCommon::AmountForm());

private:
    enum class Feed { Overture, Kanoodle, Espotting, BrainFox, SearchFeed, Epilot };
    enum class Area { GenericArea, FirstArea, SecondArea };

    void getResultGeneric(const QString& sResult);
    void getResultGoogle(const QString& sResult);
    void getResultLycos(const QString& sResult);
    void getResultFeed(const QString& sResult, Feed feed);

    // The keyword's own listing URL; false when the collection does not hold the keyword.
    bool ownURL(QString& sURL) const;
    // The text of the keyword queued (clsKeywords::textOf of its key): the base of its results
    // file name.
    QString keywordText() const;
    QString cleanTitle(const QString& sTitle, Area area) const;
    QString cleanURL(const QString& sURL, Area area) const;
    void logPageError(const char* label, const QString& sError, const QString& sPath) const;
    // Whether an answer is a results page of the engine: it holds one of the markers its reader
    // looks for (the start of a results area or of a listing), or the engine gives none. Any other
    // page (a maintenance or error page, another site's page) is a failed lookup, logged under the
    // reader's label, never an empty market: the keyword's values and results file stay untouched.
    bool isResultsPage(const QString& sResult, const char* label) const;
    // Closes the results file; whether it was written.
    bool closeResults(KeywordResultsFile::Writer& file);

    QString m_URL;
    QString m_SubmitMethod;
    QString m_PostData;
    QString m_Keyword;
    clsKeywords* m_keywords = nullptr;
    QString m_sEngineName;

    QString m_ResultStartString, m_ResultEndString, m_ResultStartString2, m_ResultEndString2;
    QString m_SectionStart, m_SectionEnd, m_SectionStart2, m_SectionEnd2;
    QString m_beginTitle, m_endTitle, m_beginTitle2, m_endTitle2;
    QString m_beginURL, m_endURL, m_beginURL2, m_endURL2;
    QString m_beginPrice, m_endPrice;
    bool m_bResultsWritten = false;
};

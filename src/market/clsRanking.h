#pragma once

#include "RunContext.h"
#include "clsEngine.h"
#include "clsSearchKeyword.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class clsKeywords;
#include "frmHTTP.h"

// The market lookup of a set of keywords on one engine: one request per keyword (a results page
// or a partner feed), run through its own request pool with up to 30 requests in flight; every
// answer is parsed by the keyword's clsSearchKeyword and stamps the keyword's Status (the time of
// day, or "Failed").
//
// Create one per run with the login its requests carry (that of the account the lookup runs for;
// see ChosenAccountLogin for a window without an account); set keywordsObject and EngineObject;
// queue with SetVariable; Connect. Progress comes once at the start and once per answer,
// then Completed; after Disconnect no more requests start and Cancelled follows instead.
class clsRanking : public QObject
{
    Q_OBJECT

public:
    // The preferences are read through the context's message sink (a hidden run's is silent).
    clsRanking(const LookupLogin& login, const RunContext& context, QObject* parent = nullptr);
    ~clsRanking() override;

    // The collection the lookup updates (not owned); its Engine is the run's engine.
    clsKeywords* keywordsObject() const { return m_keywords; }
    void setKeywordsObject(clsKeywords* oKeywords);
    // The engine definitions (not owned).
    void setEngineObject(const clsEngine* oNewEngine) { m_engine = oNewEngine; }

    // Queues one lookup per keyword text, in order. An error stops the queuing and is logged; the
    // lookups queued so far stay.
    void SetVariable(const QStringList& colSelectedKeyword);
    void Connect();
    void Disconnect();
    // Unloads and lets go of the pool.
    void CloseHTTPForm();

    // The queued lookups (from 0) and the number of pool slots of the run.
    int queuedCount() const { return int(m_queue.size()); }
    const clsSearchKeyword& queued(int i) const { return *m_queue[size_t(i)]; }
    int slotCount() const { return int(m_aSlotLookup.size()); }
    // The pool of the run (null before the object is created or after CloseHTTPForm).
    frmHTTP* pool() const { return m_frmRanking; }

    // The number of slots for a run of n lookups.
    static int slotsFor(int nLookups);

signals:
    void Completed();
    void Progress();
    void Cancelled();

private:
    void answer(int Index, int Status, const QString& sData);
    void handOver(int Index, long lLookup);
    // The search text of a keyword after the engine's rewrites (a "Google(CN)" keyword's stored
    // UTF-8 bytes decoded first); its results file keeps the keyword's own name.
    QString searchText(const QString& sKeyword) const;

    clsKeywords* m_keywords = nullptr;
    const clsEngine* m_engine = nullptr;
    QString m_sEngineName;
    LookupLogin m_login;
    QPointer<frmHTTP> m_frmRanking;
    std::vector<std::unique_ptr<clsSearchKeyword>> m_queue;
    int m_nLookUpXML = 0;
    std::vector<long> m_aSlotLookup;
    long m_lNextLookup = 1;
    long m_lAnswered = 0;
    bool m_bStopped = false;
    bool m_bCompleted = false;
};

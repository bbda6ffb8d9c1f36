#pragma once

#include "BenchTiming.h"
#include "EngineConnector.h"

#include <QElapsedTimer>
#include <QEventLoop>

// Runs a download by the connector (its account set) into the keywords and waits for its end: its
// completion code. *wallMs: its wall time; *cpuMs: the processor time of the program's thread.
inline qint32 runGetBids(EngineConnector& connector, KeywordCollection& keywords, double* wallMs, double* cpuMs)
{
    qint32 code = -1;
    QEventLoop loop;
    QObject::connect(&connector, &EngineConnector::GetBidsCompleted, &loop, [&](qint32 lCode, const QString&) {
        code = lCode;
        loop.quit();
    });
    connector.setKeywordsCollection(&keywords);
    connector.setAction(QStringLiteral("GetBids"));
    QElapsedTimer timer;
    timer.start();
    const double started = threadMs();
    connector.Prepare();
    loop.exec();
    *wallMs = double(timer.nsecsElapsed()) / 1e6;
    *cpuMs = threadMs() - started;
    return code;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What goes wrong on the way back for the requests of one route. The route's handler always runs
// (the party has seen the request); the fault decides what the client gets of its answer.
struct SimFault
{
    enum Action {
        Answer,           // send the answer (with the status override, if any)
        Hang,             // send nothing and keep the connection open
        Close,            // close the connection without sending anything
        PartialThenStall, // send the header fields and partialBytes of the body, then nothing
        EndlessChunked,   // send the header fields with a chunked body whose chunks never end
        StreamBody,       // send the header fields with Content-Length streamBytes, then that many bytes
        CutShort          // send the header fields and partialBytes of a longer body, then drop the connection
    };

    int status = 0;  // when not 0, replaces the handler's status (its body and fields stay)
    int delayMs = 0; // wait before acting
    Action action = Answer;
    int partialBytes = 0; // with PartialThenStall: how much of the body is sent
    // When set, the handler's body is replaced by this one (a wrong page where a file is expected,
    // an empty reply), with this Content-Type ("" drops the field).
    bool replaceBody = false;
    QByteArray body{};
    QString contentType{};
    qint64 streamBytes = 0; // with StreamBody: the length of the body, filler bytes sent as the client reads
                            // with CutShort: the Content-Length announced; 0 for a chunked body
    bool reset = false;     // with CutShort: the connection is reset (RST) rather than closed
    // When not empty, these Content-Length fields are sent in place of the true one, and the
    // connection is closed after the body (a reply that says its length wrongly, or twice).
    QList<QByteArray> contentLengths{};
    // When not empty, the answer carries a Location field with this address (a redirection); the
    // handler's other fields (a session cookie) stay.
    QString location{};
    // With a redirection status: the Location is the request's own address (path and query), so a
    // fault for the next request only sends the client back to where it was (a moved page).
    bool locationIsRequest = false;
    // 0: the fault stays until it is cleared; n: it applies to the next n requests of the route,
    // then it is gone (a connection dropped once, then answered).
    int times = 0;

    static SimFault statusOverride(int status);
    static SimFault delay(int ms);
    static SimFault hang();
    static SimFault closeWithoutAnswer();
    static SimFault partialThenStall(int bytes);
    // A body that never ends: chunk after chunk, as fast as the client reads them.
    static SimFault endlessChunkedBody();
    // A body of the given length (filler bytes), sent as fast as the client reads it.
    static SimFault hugeBody(qint64 bytes);
    // A body cut short: the header fields announce `announced` bytes (0: a chunked body, whose last
    // chunk never comes), `sent` filler bytes follow, then the connection is reset or closed.
    static SimFault cutShort(qint64 announced, int sent, bool reset);
    // The handler's answer with these Content-Length fields in place of the true one.
    static SimFault contentLength(const QList<QByteArray>& values);
    // Answers the status with the given body in place of the handler's.
    static SimFault page(int status, const QByteArray& body, const QString& contentType = QStringLiteral("text/html"));
    // Answers with a redirection of that status to the location, with the given body in place of
    // the handler's (a moved site: the handler has still seen the request, a login is still made).
    static SimFault redirect(int status, const QString& location, const QByteArray& body = QByteArray());
    // A redirection back to the request's own address (see locationIsRequest).
    static SimFault redirectToItself(int status);
    // The fault for the next n requests only.
    static SimFault forNext(int n, const SimFault& fault);
};

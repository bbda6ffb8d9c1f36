#pragma once

#include <QByteArray>
#include <QString>

// What goes wrong on the way back for the requests of one route. The route's handler always runs
// (the party has seen the request); the fault decides what the client gets of its answer.
struct SimFault
{
    enum Action {
        Answer,          // send the answer (with the status override, if any)
        Hang,            // send nothing and keep the connection open
        Close,           // close the connection without sending anything
        PartialThenStall // send the header fields and partialBytes of the body, then nothing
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

    static SimFault statusOverride(int status);
    static SimFault delay(int ms);
    static SimFault hang();
    static SimFault closeWithoutAnswer();
    static SimFault partialThenStall(int bytes);
    // Answers the status with the given body in place of the handler's.
    static SimFault page(int status, const QByteArray& body, const QString& contentType = QStringLiteral("text/html"));
};

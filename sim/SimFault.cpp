/*
 * Builds fault descriptions: each factory sets the fields its fault needs and leaves the others at
 * their defaults, while redirectToItself and forNext adjust one field of a finished fault.
 */
#include "SimFault.h"

SimFault SimFault::statusOverride(int status)
{
    return SimFault{.status = status};
}

SimFault SimFault::delay(int ms)
{
    return SimFault{.delayMs = ms};
}

SimFault SimFault::hang()
{
    return SimFault{.action = Hang};
}

SimFault SimFault::closeWithoutAnswer()
{
    return SimFault{.action = Close};
}

SimFault SimFault::partialThenStall(int bytes)
{
    return SimFault{.action = PartialThenStall, .partialBytes = bytes};
}

SimFault SimFault::page(int status, const QByteArray& body, const QString& contentType)
{
    // replaceBody is a separate flag, so replacing with an empty body differs from not replacing.
    return SimFault{.status = status, .replaceBody = true, .body = body, .contentType = contentType};
}

SimFault SimFault::endlessChunkedBody()
{
    return SimFault{.action = EndlessChunked};
}

SimFault SimFault::hugeBody(qint64 bytes)
{
    return SimFault{.action = StreamBody, .streamBytes = bytes};
}

SimFault SimFault::cutShort(qint64 announced, int sent, bool reset)
{
    // cutShort(1000, 10, true) puts 1000 in streamBytes and 10 in partialBytes; designated
    // initializers must follow the order of declaration, not that of the parameters.
    return SimFault{.action = CutShort, .partialBytes = sent, .streamBytes = announced, .reset = reset};
}

SimFault SimFault::contentLength(const QList<QByteArray>& values)
{
    return SimFault{.contentLengths = values};
}

SimFault SimFault::redirect(int status, const QString& location, const QByteArray& body)
{
    return SimFault{.status = status,
                    .replaceBody = true,
                    .body = body,
                    .contentType = QStringLiteral("text/html"),
                    .location = location};
}

SimFault SimFault::redirectToItself(int status)
{
    SimFault fault = redirect(status, QString());
    fault.locationIsRequest = true;
    return fault;
}

SimFault SimFault::forNext(int n, const SimFault& fault)
{
    // The copy leaves the caller's fault unchanged; a count it already had is replaced, not added
    // to.
    SimFault limited = fault;
    limited.times = n;
    return limited;
}

#pragma once

#include "XmlReply.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Reads a reply in the common plain form straight from its text, without the streaming reader,
// and hands over the elements looked for once the whole reply has proved well-formed. Answers
// false, having handed over nothing, for anything it is not certain of; the streaming reader then
// decides.
bool scanPlainReply(QStringView text, const QStringList& localNames, XmlReply::Scan which,
                    const std::function<void(const XmlRecord&)>& visit, QString* rootLocalName,
                    bool* rootHasChildNodes);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MessageSink;

// The account tree file Account.wkv in the program folder: one section per engine, named by the
// engine, with the names of its accounts under the keys 1..n and "Last" = n.
namespace AccountTreeFile {

// An engine's section: the engine name, its account names in order, and the names under numbered
// keys beyond "Last", which name no account but are kept.
struct EngineAccounts
{
    QString sEngine;
    QStringList accounts;
    QStringList unlisted;
};

QString path();

// The names of an engine's section: as accounts the keys 1 up to "Last" (its leading number,
// rounded; no accounts when it is not above 0) that are present, in order, each trimmed of blanks;
// as unlisted the names under the numbered keys beyond it, in order. Empty names are skipped.
EngineAccounts read(const QString& sEngine);

// The account names of an engine's section (read).
QStringList accounts(const QString& sEngine);

// The names of the file's sections in file order.
QStringList engines();

// Writes the file whole, without asking: per engine its header, its accounts numbered from 1, "Last"
// when it has accounts, its unlisted names numbered on after "Last" (so they stay beyond it), and an
// empty line; lines end with CR LF. A file that cannot be written is reported by the file
// controller to the caller's message sink. False, with *sError set when no file text can be made of
// the names (a name holding a line break, an engine name holding "]").
bool save(const QList<EngineAccounts>& sections, const std::shared_ptr<MessageSink>& messages,
          QString* sError = nullptr);

} // namespace AccountTreeFile

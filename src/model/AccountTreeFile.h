#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The account tree file Account.wkv in the program folder: one section per engine, named by the
// engine, with the names of its accounts under the keys 1..n and "Last" = n.
namespace AccountTreeFile {

// An engine's section: the engine name and its account names in order.
struct EngineAccounts
{
    QString sEngine;
    QStringList accounts;
};

QString path();

// The account names of an engine's section: the keys 1 up to "Last" (its leading number, rounded;
// no accounts when it is not above 0) that are present, in order, each trimmed of blanks; empty
// names are skipped. *ignored (when given) counts the names under numbered keys beyond "Last".
QStringList accounts(const QString& sEngine, int* ignored = nullptr);

// The names of the file's sections in file order.
QStringList engines();

// Writes the file whole, without asking: per engine its header, its accounts numbered from 1, "Last"
// when it has accounts, and an empty line; lines end with CR LF. A file that cannot be written is
// reported by the file controller. False, with *sError set when no file text can be made of the
// names (a name holding a line break, an engine name holding "]").
bool save(const QList<EngineAccounts>& sections, QString* sError = nullptr);

} // namespace AccountTreeFile

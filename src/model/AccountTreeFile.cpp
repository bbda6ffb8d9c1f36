/*
 * Reads and writes the account tree file. read() splits an engine's numbered names at "Last" into
 * accounts and unlisted names, and save() numbers them so that the next read() splits them at the
 * same place; gaps in the numbering close on the way.
 */
#include "AccountTreeFile.h"

#include "Folders.h"
#include "IniFile.h"
#include "NumberText.h"
#include "clsFileController.h"
#include "modCommon.h"

#include <cmath>

namespace AccountTreeFile {

QString path()
{
    return Folders::programPath(QStringLiteral("Account.wkv"));
}

EngineAccounts read(const QString& sEngine)
{
    const QString file = path();
    // Kept as a double, so a huge "Last" cannot overflow an int. In the default rounding mode
    // halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    const double last =
        std::nearbyint(NumberText::leadingValue(modCommon::ReadINI(file, sEngine, QStringLiteral("Last"))));
    EngineAccounts section{sEngine, {}, {}};
    // Goes through the keys present instead of counting up to "Last": keys 1 and 3 with "Last" = 3
    // give two accounts.
    for (const int i : modCommon::ReadININumberedKeys(file, sEngine)) {
        const QString name = modCommon::trimBlanks(modCommon::ReadINI(file, sEngine, QString::number(i)));
        if (!name.isEmpty())
            (i <= last ? section.accounts : section.unlisted).append(name);
    }
    return section;
}

QStringList accounts(const QString& sEngine)
{
    return read(sEngine).accounts;
}

QStringList engines()
{
    return modCommon::ReadINISections(path());
}

bool save(const QList<EngineAccounts>& sections, const std::shared_ptr<MessageSink>& messages, QString* sError)
{
    QList<IniFile::Section> file;
    for (const EngineAccounts& section : sections) {
        IniFile::Section s{section.sEngine, {}};
        for (qsizetype j = 0; j < section.accounts.size(); ++j)
            s.keys.append({QString::number(j + 1), section.accounts[j]});
        if (!section.accounts.isEmpty())
            s.keys.append({QStringLiteral("Last"), QString::number(section.accounts.size())});
        // Accounts A and B with the unlisted C become 1=A, 2=B, Last=2, 3=C.
        for (qsizetype j = 0; j < section.unlisted.size(); ++j)
            s.keys.append({QString::number(section.accounts.size() + j + 1), section.unlisted[j]});
        file.append(s);
    }
    QString error;
    const QString text = IniFile::compose(file, &error);
    // Checked before anything is written, so names that make no valid text leave the file on disk
    // as it was.
    if (!error.isEmpty()) {
        if (sError)
            *sError = error;
        return false;
    }
    return clsFileController(messages).SaveTextFile(path(), text);
}

} // namespace AccountTreeFile

#pragma once

#include "FileState.h"
#include "clsKeyword.h"

#include <QList>
#include <QString>

#include <memory>
#include <span>
#include <vector>

template <typename T> class KeyedCollection;

// What a keyword file is known to hold: every byte that a save of the keywords would write, as
// they were when the file was last read exactly (a reader that met nothing it had to mend) or
// written. A save that may leave an unchanged file untouched asks heldLines() first and, when the
// file holds every keyword's line, neither renders nor reads the file.
//
// It holds them all only when nothing has moved since: the same path and engine, the file still
// the one marked (same size, time and, where the system tells it, the same file), the same
// keywords in the same order, and none of them stamped (clsKeyword) for this file since. Anything
// else, or no mark at all, vouches for nothing, and the save compares or writes as before.
class KeywordFileMark
{
public:
    // The stamp of the file's fields: clsKeyword::settingsStamp or clsKeyword::valuesStamp.
    using Stamp = quint64 (clsKeyword::*)() const;

    explicit KeywordFileMark(Stamp stamp) : m_stampOf(stamp) {}

    // Marks the file at path as holding the keywords as they were at the stamp `since` (a number
    // clsKeyword::lastStamp() gave before they were read or rendered), one line each in their order;
    // lineByLine false: a save that cleaned a line (KeywordLineWriter) wrote it, and the file is known
    // to hold all of the keywords or none (heldLines). Nothing is marked when the file cannot be found.
    void set(const QString& path, const QString& sEngine, const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords,
             quint64 since);
    void set(const QString& path, const QString& sEngine, std::span<clsKeyword* const> keywords, quint64 since,
             bool lineByLine = true);
    void clear() { m_valid = false; }

    // How many keywords, from the first, the file is known to hold as a save would write their
    // lines: all when nothing moved since, those before the first one stamped since when nothing else
    // moved, else none; -1 when the mark does not vouch for the file at all. heldAtEnd, when given,
    // is told how many keywords, from the last back, the file holds as well when not all are held:
    // those after the last one stamped since (0 wherever the answer is not between 0 and all).
    // The walk over the keywords, when it is made, also lists them in order into records (which a
    // save renders from).
    qsizetype heldLines(const QString& path, const QString& sEngine,
                        const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords, std::vector<clsKeyword*>& records,
                        qsizetype* heldAtEnd = nullptr) const;

private:
    // The order and identity of the keywords, and the places of the first and the last one stamped
    // after `since` for this file (-1: none).
    struct Scan
    {
        quint64 identity = 0;
        int count = 0;
        int firstStamped = -1;
        int lastStamped = -1;
        void add(const clsKeyword* keyword, quint64 stamp, quint64 since);
    };
    void mark(const QString& path, const QString& sEngine, const Scan& scan, quint64 since);

    Stamp m_stampOf;
    bool m_valid = false;
    QString m_path;
    QString m_engine;
    FileState m_file;
    quint64 m_identity = 0;
    int m_count = 0;
    quint64 m_since = 0;
    bool m_lineByLine = true;
};

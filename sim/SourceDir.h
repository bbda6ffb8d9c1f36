#pragma once

#include <QString>

// The folder the build was configured from, where the shipped engine data (data/rovore.dat) and the
// demo's accounts (data/demo) lie: the simulator serves them by default and the benchmarks read them
// there. The program itself never looks there; it reads its own folders.
namespace SourceDir {
// The project's root folder, as the build was configured.
const char* root();

// A file or folder of the project by its path under the root, e.g. file(u"data/rovore.dat"_qs).
inline QString file(const QString& relative)
{
    return QString::fromUtf8(root()) + u'/' + relative;
}
} // namespace SourceDir

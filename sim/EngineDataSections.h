#pragma once

#include <QMap>
#include <QString>

// The engine data file as the simulated parties read it: its sections with their keys and values
// (trimmed; comment lines skipped), and the helpers that turn its URL templates into routes.
namespace EngineDataSections {

using Section = QMap<QString, QString>;
using Sections = QMap<QString, Section>;

// The placeholder of the simulator's host and port in the file's URLs.
inline const QString placeholder = QStringLiteral("%SIMHOST%");

// The sections of the file; none when it cannot be read.
Sections read(const QString& dataFile);

// The path of a data-file URL ("http://%SIMHOST%/google/search?q=" gives "/google/search").
QString pathOf(const QString& url);

// The name of the last query or form item that a template leaves open ("search?q=" gives "q").
QString openItem(const QString& text);

} // namespace EngineDataSections

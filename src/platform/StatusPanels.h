#pragma once

#include <QString>

#include <functional>

// The texts of the main window's status panels, by panel key ("Description", "Progress",
// "Balance", "KeywordCount", "AutoRun"). Code below the windows writes them here; the main window
// installs the handler that shows them. Without a handler the texts are only kept.
namespace StatusPanels {

inline const QString Description = QStringLiteral("Description");

void setText(const QString& sKey, const QString& sText);

// The last text written to a panel ("" when none).
QString text(const QString& sKey);

using Handler = std::function<void(const QString& sKey, const QString& sText)>;
// Replaces the handler; an empty one removes it.
void setHandler(Handler handler);

// Forgets every text and the handler.
void reset();

} // namespace StatusPanels

#pragma once

#include <QString>

// Where the status texts of a load or a run go, by the main window's panel keys ("Description",
// "Progress", "Balance", "KeywordCount", "AutoRun"). The main window gives interactive work a sink
// over its panels; a hidden scheduled run keeps its texts to itself. Holders take it as a
// std::shared_ptr, and a null one means the texts go nowhere.
class StatusSink
{
public:
    virtual ~StatusSink();

    virtual void setPanelText(const QString& sKey, const QString& sText) = 0;

    // The key of the first panel, where long file operations say what they do.
    static inline const QString Description = QStringLiteral("Description");
};

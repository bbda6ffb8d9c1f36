#pragma once

#include "StatusSink.h"

#include <QPointer>
#include <QStatusBar>

// A status sink over a status bar whose panels are QLabels named by their keys: the main window's
// panels, given to the work it hosts. A text for an unknown key, or written after the bar is gone,
// goes nowhere.
class StatusBarPanels : public StatusSink
{
public:
    explicit StatusBarPanels(QStatusBar* bar) : m_bar(bar) {}

    void setPanelText(const QString& sKey, const QString& sText) override;

private:
    QPointer<QStatusBar> m_bar;
};

/*
 * Finds a panel by object name among the bar's direct children and sets its text.
 */
#include "StatusBarPanels.h"

#include <QLabel>

void StatusBarPanels::setPanelText(const QString& sKey, const QString& sText)
{
    if (!m_bar)
        return;
    if (QLabel* panel = m_bar->findChild<QLabel*>(sKey, Qt::FindDirectChildrenOnly))
        panel->setText(sText);
}

/*
 * Replaces a dialog's modal event loop with a counter and a callback.
 */
#include "FakeWizard.h"

FakeWizard::FakeWizard(std::function<void()> onShow, int* shownCount) : m_onShow(std::move(onShow)), m_shown(shownCount)
{
    setWindowTitle(QStringLiteral("Engine Data Update Wizard"));
}

int FakeWizard::exec()
{
    // Counted first, so the callback already sees this showing.
    if (m_shown)
        ++*m_shown;
    if (m_onShow)
        m_onShow();
    return QDialog::Rejected;
}

/*
 * Passes what a connector or lookup reports on to the shell's status panels and progress bar. No
 * progress is kept here: each report reads the bar from the shell, works out the new position and
 * writes it back. A null shell or the scheduled flag silences the display, but a balance is stored
 * in the account before that check.
 */
#include "ConnectorStatusRelay.h"

#include "AccountShell.h"
#include "ConnectorStateProtocol.h"
#include "NumberText.h"
#include "StatusSink.h"
#include "clsAccount.h"
#include "modCommon.h"

ConnectorStatusRelay::ConnectorStatusRelay(AccountShell* shell, const QString& sWindowLabel)
    : m_shell(shell), m_sLabel(sWindowLabel)
{}

void ConnectorStatusRelay::State(const QString& sMsg, const QString& sProgress, const QString& sMax)
{
    // A hidden scheduled run's texts are its own: the status bar shows the account the user sees.
    if (!m_shell || m_bScheduled)
        return;
    const ConnectorStateProtocol::Bar bar{m_shell->progressValue(), m_shell->progressMaximum()};
    const ConnectorStateProtocol::Outcome outcome = ConnectorStateProtocol::apply(bar, sMsg, sProgress, sMax);
    if (outcome.statusChanged)
        m_shell->setPanelText(StatusSink::Description, outcome.status);
    // Compared with the bar read above, so an event that only changes the text does not touch the
    // progress bar.
    if (outcome.bar != bar)
        m_shell->setProgress(outcome.bar.value, outcome.bar.maximum);
    // Logged after the display is updated, because a failed event may still have changed the
    // status or the maximum.
    if (!outcome.error.isEmpty())
        modCommon::WriteErrorLog(m_sLabel + QStringLiteral("_State error: ") + outcome.error + QStringLiteral("\r\n") +
                                 QStringLiteral("Max: ") + sMax + QStringLiteral(", Progress: ") + sProgress);
}

// Reads m_shell without a check, so callers must test it first.
bool ConnectorStatusRelay::step()
{
    const int value = m_shell->progressValue();
    const int maximum = m_shell->progressMaximum();
    if (value >= maximum)
        return false;
    m_shell->setProgress(value + 1, maximum);
    return true;
}

void ConnectorStatusRelay::Progress()
{
    if (m_shell && !m_bScheduled)
        step();
}

void ConnectorStatusRelay::rankingProgress()
{
    // A full bar ends this before the text is set, so the status is then left alone as well.
    if (!m_shell || m_bScheduled || m_shell->progressValue() >= m_shell->progressMaximum())
        return;
    m_shell->setPanelText(StatusSink::Description,
                          QStringLiteral("Please wait while retrieving search results from the internet ..."));
    step();
}

QString ConnectorStatusRelay::balanceText(const QString& sBal)
{
    // The engine's amount, read once as the engine wrote it, whatever the user's locale.
    const std::optional<double> balance = modCommon::pageAmount(sBal);
    if (!balance)
        return QString();
    // The two zeros are always written and the "#" only when needed: 12.5 gives "Balance: 12.50"
    // and 12.345 gives "Balance: 12.345".
    return QStringLiteral("Balance: ") + NumberText::formatPattern(*balance, u"###0.00#");
}

void ConnectorStatusRelay::ShowBalance(clsAccount& oAccount, const QString& sBal)
{
    const QString text = balanceText(sBal);
    // Leaving here keeps the balance the account already had.
    if (text.isEmpty())
        return;
    oAccount.setBalance(text);
    oAccount.SaveBalance(); // that key alone: the file may hold newer settings than this object

    if (m_shell && !m_bScheduled)
        m_shell->setPanelText(QStringLiteral("Balance"), text);
}

void ConnectorStatusRelay::disableStop()
{
    if (m_bScheduled || !m_shell)
        return;
    // The menu item and the button are disabled together, so that neither still offers a stop.
    m_shell->setCommandEnabled(QStringLiteral("mnuRunItems"), 5, false);
    m_shell->setToolbarButtonEnabled(QStringLiteral("Stop"), false);
}

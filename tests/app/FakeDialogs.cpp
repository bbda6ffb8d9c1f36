/*
 * Puts scripted dialogs behind the window factory, so code that asks it for a dialog gets one that
 * answers by itself. Each open() shows the dialog, notes the showing in the shared FakeDialogs
 * script, applies the scripted answer and calls done(), all before it returns. The outcome and any
 * stored settings are therefore in place when the finished signal is raised, and its handlers can
 * read them.
 */
#include "FakeDialogs.h"

#include "AccountDialog.h"
#include "EngineSettingDialog.h"
#include "Globals.h"
#include "MessageSink.h"
#include "RegistryAPI.h"
#include "ShellWindow.h"
#include "URLsDialog.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "clsURL.h"

#include <QTreeWidget>

namespace {

// Shows the dialog as the main window would have it shown, and notes how.
FakeDialogs::Showing showing(QDialog* dialog)
{
    // Qualified to reach the base version: a plain open() would call the fake's override, which
    // calls this function again. The state is read straight after, since done() hides the dialog.
    dialog->QDialog::open();
    return {dialog->parentWidget(), dialog->isWindow(),
            dialog->isVisible() && dialog->windowModality() == Qt::WindowModal};
}

} // namespace

void FakeDialogs::install()
{
    // The makers capture this object and the dialogs hold a reference to it, so it must outlive
    // the use of both.
    WindowFactory& factory = WindowFactory::instance();
    factory.account = [this](ShellWindow* shell) -> std::unique_ptr<AccountDialog> {
        auto dialog = std::make_unique<FakeAccountDialog>(*this, shell);
        // Noted before ownership passes to the caller; the QPointer turns null when the dialog is
        // deleted.
        made << dialog.get();
        return dialog;
    };
    factory.urls = [this](ShellWindow*) -> std::unique_ptr<URLsDialog> {
        auto dialog = std::make_unique<FakeURLsDialog>(*this);
        made << dialog.get();
        return dialog;
    };
    factory.engineSetting = [this](ShellWindow*) -> std::unique_ptr<EngineSettingDialog> {
        auto dialog = std::make_unique<FakeEngineSettingDialog>(*this);
        made << dialog.get();
        return dialog;
    };
    factory.preference = [this](ShellWindow*) -> std::unique_ptr<QDialog> {
        auto dialog = std::make_unique<FakePreferenceDialog>(*this);
        made << dialog.get();
        return dialog;
    };
}

void FakeAccountDialog::open()
{
    m_script.accountShowings << showing(this);
    // Copied as text before the edits below, so the record keeps the values the dialog was given.
    m_script.accountsGiven << FakeDialogs::AccountGiven{m_account ? m_account->Engine() : QString(),
                                                        m_account ? m_account->name() : QString(),
                                                        m_account ? m_account->UserName() : QString()};
    m_cancelled = !m_script.accountOK;
    if (m_cancelled || !m_account)
        return done(Rejected);
    // An empty name marks a new account, which has to be tested before setname fills it in.
    const bool bNew = m_account->name().isEmpty();
    if (bNew)
        m_account->setname(m_script.newAccountName);
    else
        m_account->setUserName(m_script.editedUserName);
    m_account->SaveSettings();
    // The shell hears of a new account only after its settings are saved; an edited one adds no
    // node.
    if (bNew) {
        m_shell->addAccount(m_account->Engine(), m_account->name());
    }
    done(Accepted);
}

void FakeURLsDialog::open()
{
    m_script.urlsShowings << showing(this);
    m_script.urlsGiven << qMakePair(m_engine, m_account);
    m_cancelled = !m_script.urlsOK;
    if (m_cancelled)
        return done(Rejected);
    clsURL().SaveURL(m_engine, m_account, m_script.checkedURLs.join(QStringLiteral("\r\n")), MessageSink::user());
    done(Accepted);
}

void FakeEngineSettingDialog::open()
{
    m_script.engineSettingShowings << showing(this);
    m_cancelled = !m_script.engineSettingOK;
    if (m_cancelled)
        return done(Rejected);
    RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine);
    // With Google alone in enginesOff, Google is stored as "0", Overture and Espotting as "1". An
    // engine missing from enginesListed is not written, even if enginesOff names it.
    for (const QString& engine : std::as_const(m_script.enginesListed))
        RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine, engine, RegistryAPI::REG_SZ,
                                      m_script.enginesOff.contains(engine) ? QStringLiteral("0") : QStringLiteral("1"));
    done(Accepted);
}

void FakePreferenceDialog::open()
{
    m_script.preferenceShowings << showing(this);
    done(Accepted);
}

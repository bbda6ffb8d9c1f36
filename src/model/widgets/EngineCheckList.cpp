/*
 * Carries the engines' enabled flags between their store and the check marks of a tree widget.
 * Filling walks the engine data file by index, turns each listed name into the shown one and asks
 * modCommon for its flag; saving goes the other way and writes each mark to the current user's
 * registry under g_sRegEngine. The item's text is both the label and the name of the stored value,
 * so a change in how engines are shown also changes where their flags are saved.
 */
#include "EngineCheckList.h"

#include "EngineName.h"
#include "Globals.h"
#include "MessageSink.h"
#include "RegistryAPI.h"
#include "TreeNodes.h"
#include "clsEngine.h"
#include "modCommon.h"

#include <QTreeWidget>

namespace EngineCheckList {

void PopulateAllEngine(QTreeWidget* lvwEngine)
{
    if (!clsEngine::engineDataFileExists()) {
        clsEngine::showEngineDataMessage(*MessageSink::user());
        return;
    }
    if (!lvwEngine)
        return;
    lvwEngine->clear();
    const bool withCheckboxes = TreeNodes::checkboxes(lvwEngine);
    // Indexes start at 1 and the first empty name ends the list; a name that acceptListedName
    // refuses is passed over without ending it.
    for (int i = 1;; ++i) {
        const QString listed = clsEngine::listedName(i);
        if (listed.isEmpty())
            return;
        const QString name = EngineName::fromListed(listed);
        if (!clsEngine::acceptListedName(name, i, QStringLiteral("clsEngine_PopulateAllEngine")))
            continue;
        QString error;
        QTreeWidgetItem* item =
            TreeNodes::add(lvwEngine, QString(), QStringLiteral("Key") + name, name, QString(), &error);
        bool ok = item != nullptr;
        if (ok && withCheckboxes) {
            const bool enabled = modCommon::IsEngineEnabled(name, &ok);
            if (!ok)
                error = QStringLiteral("the enabled flag of ") + name + QStringLiteral(" is not a truth value");
            TreeNodes::setChecked(item, enabled);
        }
        if (!ok) {
            modCommon::WriteErrorLog(QStringLiteral("clsEngine_PopulateAllEngine error: ") + error);
            clsEngine::showEngineDataMessage(*MessageSink::user());
            return;
        }
    }
}

void Savesetting(QTreeWidget* lvwEngine)
{
    // A list without check boxes has no marks to store, so the flags already saved stay as they
    // are.
    if (!lvwEngine || !TreeNodes::checkboxes(lvwEngine))
        return;
    RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine);
    for (int i = 0; i < lvwEngine->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwEngine->topLevelItem(i);
        const QString name = item->text(0);
        QString reason;
        // The text becomes a registry value name, so an unsafe one is logged by its position
        // counted from 1 and the other items are still saved.
        if (!EngineName::isSafe(name, &reason)) {
            modCommon::WriteErrorLog(QStringLiteral("clsEngine_SaveSettings: the item ") + QString::number(i + 1) +
                                     QStringLiteral(" is skipped: ") + reason);
            continue;
        }
        RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine, name, RegistryAPI::REG_SZ,
                                      TreeNodes::checked(item) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace EngineCheckList

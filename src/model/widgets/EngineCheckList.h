#pragma once

class QTreeWidget;

// The engine check list of the dialogs (the engine choice and the set-up wizard): every engine of
// the engine data file with its enabled flag.
namespace EngineCheckList {

// Fills the list with every engine listed in the engine data file, "Ah-ha" shown as "Enhance",
// each under the key "Key" and its name; when the list shows check boxes, enabled engines are
// checked. A missing file or a failure (a name listed twice) shows the message box; the items
// added so far stay.
void PopulateAllEngine(QTreeWidget* lvwEngine);

// Stores the check marks of a list with check boxes as the engines' enabled flags ("1"/"0").
void Savesetting(QTreeWidget* lvwEngine);

} // namespace EngineCheckList

/*
 * Loads an account window once, refills its keyword grid and runs its whole-account commands in
 * steps. fillParts cuts a refill into parts that share one FillState; fillAtOnce runs them in one
 * go, while refillCommand passes them to startCommand, which drives m_command and holds the grid's
 * changes until the command ends. One command runs at a time: startCommand refuses a second, and
 * finishCommand drives the current one to its end. The steps reach the keywords through raw
 * pointers, so finish the command before replacing what they point to.
 */
#include "KeywordAccountWindow.h"

#include "ColumnOrder.h"
#include "FileReadAhead.h"
#include "FlexGrid.h"
#include "KeywordGrid.h"
#include "KeywordPanes.h"
#include "ReportListView.h"
#include "RunGuard.h"
#include "ShellWindow.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>

#include <optional>

KeywordAccountWindow::KeywordAccountWindow(ShellWindow* shell, const QString& sLogLabel,
                                           const KeywordColumns::ColumnSet& columns,
                                           const SplitterLayout::Margins& margins, QSize designTwips, QWidget* parent)
    : AccountWindow(parent), m_shell(shell), m_panes(new KeywordPanes(this, columns, margins)),
      m_state(shell, sLogLabel), m_designTwips(designTwips)
{
    // Qt delivers mouse events to a view's viewport and key events to the view itself, and the
    // header is a view of its own, so eventFilter has to sit on all four objects to keep input
    // from the rows.
    FlexGrid* grid = m_panes->grid();
    for (QObject* target : std::initializer_list<QObject*>{grid, grid->viewport(), grid->horizontalHeader(),
                                                           grid->horizontalHeader()->viewport()})
        target->installEventFilter(this);
    connect(&m_command, &SteppedWork::progress, this, &KeywordAccountWindow::commandProgress);
}

QSize KeywordAccountWindow::sizeHint() const
{
    return {Twips::toPixels(this, m_designTwips.width()), Twips::toPixels(this, m_designTwips.height())};
}

void KeywordAccountWindow::refreshAfterRun()
{
    // An editor left open while the run worked (its commit was refused) is opened again on the row
    // of the same keyword, with what the user typed: the reload's refill would close it.
    FlexGrid* grid = m_panes->grid();
    struct OpenEditor
    {
        QString key;
        int col = -1;
        QString text;
    };
    // The row is remembered by its keyword's text, not its number, since the reload may reorder,
    // add or drop rows. Row 0 is the header, hence the test for a row above 0. CancelEdit closes
    // the editor before the refill, without committing the text.
    std::optional<OpenEditor> editor;
    if (grid->EditRow() > 0) {
        editor = OpenEditor{keywordGrid().keywordText(grid->EditRow()), grid->EditCol(), grid->EditText()};
        grid->CancelEdit();
    }

    // During the reload the window's context is exchanged for one that collects messages, so that
    // no message box opens while the grid is half filled. The status part stays the window's own,
    // and the original context is back before the editor is reopened.
    const RunContext own = m_state.context;
    const auto held = std::make_shared<HeldMessages>(own.messages);
    m_state.setContext(RunContext(held, own.status));
    RefreshForm();
    m_state.setContext(own);
    if (editor) {
        for (int row = 1; row < grid->Rows(); ++row) {
            if (keywordGrid().keywordText(row) != editor->key)
                continue;
            // The typed text is put back only if the cell accepts an editor again. When the
            // keyword is gone or no longer shown, the loop ends without a match and the typed text
            // is dropped.
            if (grid->EditCell(row, editor->col))
                grid->setEditText(editor->text);
            break;
        }
    }
    // Released from the event loop, after this method has returned. The lambda shares ownership of
    // the held messages, and with this as the timer's context nothing is called once the window is
    // destroyed.
    if (!held->isEmpty())
        QTimer::singleShot(0, this, [held] { held->release(); });
}

KeywordGrid& KeywordAccountWindow::keywordGrid()
{
    return m_panes->keywordGrid();
}

// Safe to call from every entry point that needs the grid filled: the first call does the work and
// later ones return. After unload it does nothing, so a late show cannot load the window again.
void KeywordAccountWindow::load()
{
    if (m_state.bLoaded || m_state.bUnloaded)
        return;
    // Set before Form_Load, so that a call to load from inside it returns at once instead of
    // loading twice.
    m_state.bLoaded = true;
    Form_Load();
}

void KeywordAccountWindow::unload()
{
    if (m_state.bUnloaded)
        return;
    // Set even for a window that was never loaded, which then has nothing to save but can no
    // longer load either.
    m_state.bUnloaded = true;
    if (!m_state.bLoaded)
        return;
    // The order matters: the command's remaining steps must have reached the keywords before the
    // runner's unload. The column order is written last, under a trap, so an error there is
    // reported and does not stop the closing.
    finishCommand(); // what the command changes is saved by the runner's unload
    m_runs->unload(objectName());
    RunGuard::trap(objectName() + QStringLiteral("_Form_Unload error: "),
                   [this] { ColumnOrder::Write(m_panes->keywordGrid().columns().gridIndices()); });
}

// Index 1 shows every keyword and 2 only the optimised ones; another value keeps the present
// choice and just refills.
void KeywordAccountWindow::ShowButtonItemsClick(int Index)
{
    load();
    finishCommand(); // the grid is filled again
    if (Index == 1)
        m_state.bShowAll = true;
    else if (Index == 2)
        m_state.bShowAll = false;
    refill();
}

// Exchanges the campaigns held for those given and hands back the previous ones, so a caller can
// put them back with a second call. A null pointer leaves the window without campaigns.
std::shared_ptr<clsAllCampaigns> KeywordAccountWindow::takeCampaigns(std::shared_ptr<clsAllCampaigns> campaigns)
{
    std::swap(m_state.campaigns, campaigns);
    return campaigns;
}

void KeywordAccountWindow::showEveryKeyword()
{
    m_state.bShowAll = true;
    if (m_shell)
        m_shell->setCommandChecked(QStringLiteral("mnuViewItems"), 1, true);
}

// The save comes first, so the backup is asked for only after the current settings have been
// saved.
void KeywordAccountWindow::backUpKeywordSettings(bool bBothFiles)
{
    if (bBothFiles)
        m_state.held.save(false);
    else
        m_state.held.saveSettings();
    m_state.held.backupSettings();
}

void KeywordAccountWindow::showEvent(QShowEvent* event)
{
    load();
    AccountWindow::showEvent(event);
}

// Tells the caller whether to go on with a refresh. A window not loaded yet is loaded here and the
// answer is false, as that load takes the place of the refresh. Otherwise the connector is given
// the current account, even when the answer is then false because a job runs.
bool KeywordAccountWindow::beginRefresh()
{
    if (!m_state.bLoaded) {
        load();
        return false;
    }
    const std::shared_ptr<clsAccount> account = Account();
    if (EngineConnector* connector = m_state.connector.get(); connector && account)
        connector->setAccount(*account);
    return account && !Online();
}

bool KeywordAccountWindow::refusedWhileRunHolds()
{
    return m_state.held.refusedWhileRunHolds(Account().get(), m_state.context, windowTitle());
}

bool KeywordAccountWindow::keysStillHeld(const QStringList& keys, const std::shared_ptr<clsAccount>& openedFor)
{
    const clsKeywords* keywords = m_state.held.keywords();
    const std::shared_ptr<clsAccount>& held = m_state.held.account();
    // Accounts are compared by engine and name rather than by pointer, because a reload may hold
    // the same account in another object.
    const bool sameAccount =
        keywords && held && openedFor && held->Engine() == openedFor->Engine() && held->name() == openedFor->name();
    // One missing key refuses the whole change, so the user's choice is not applied to just a part
    // of the rows. An empty key list passes for the same account.
    if (sameAccount &&
        std::all_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return keywords->Keywords().find(key); }))
        return true;
    m_state.context.ask(QStringLiteral("The keywords were loaded again while the dialog was open, and some of "
                                       "them are no longer in the account: the keyword properties were not "
                                       "changed. Please set them again."),
                        vbInformation, windowTitle());
    return false;
}

void KeywordAccountWindow::UpdateMainUI()
{
    if (!m_shell)
        return;
    m_panes->grid()->setToolTipText(QString());
    m_shell->UpdateUI();
}

int KeywordAccountWindow::gridRows()
{
    load();
    return m_panes->grid()->Rows();
}

int KeywordAccountWindow::gridSelectedRows() const
{
    return m_panes->grid()->SelectedRows();
}

// The header row is not counted: a grid of 101 rows holds 100 keywords.
int KeywordAccountWindow::KeywordsCount() const
{
    return m_panes->grid()->Rows() - 1;
}

int KeywordAccountWindow::rankingCount() const
{
    return m_panes->rankingCount();
}

QString KeywordAccountWindow::rankingURL(int row) const
{
    return m_panes->rankingURL(row);
}

void KeywordAccountWindow::selectRankingRow(int row)
{
    m_panes->selectRankingRow(row);
}

void KeywordAccountWindow::refreshRanking()
{
    m_panes->refreshRanking();
}

// The texts of the selected rows are copied before the runner is called, so the lookup does not
// depend on the grid's rows or selection staying as they are. The column numbers go through
// keywordGrid.col because the user can reorder the columns.
void KeywordAccountWindow::LookUpSelectedKeyword()
{
    const FlexGrid* grid = m_panes->grid();
    KeywordGrid& keywordGrid = m_panes->keywordGrid();
    const int iURLColumn = keywordGrid.columnSet().editing(KeywordEdit::Field::DestinationURL);
    const int iOptimizeColumn = keywordGrid.columnSet().optimize;
    QList<BidRunner::SelectedRow> selected;
    for (int i = 0; i < grid->SelectedRows(); ++i) {
        const int row = grid->SelectedRow(i);
        selected.append({keywordGrid.keywordText(row), grid->TextMatrix(row, keywordGrid.col(iURLColumn)),
                         grid->TextMatrix(row, keywordGrid.col(iOptimizeColumn))});
    }
    m_runs->LookUpSelectedKeyword(grid->Rows() - 1, selected);
}

// --- Whole-account commands in steps ---

bool KeywordAccountWindow::startCommand(QList<SteppedWork::Part> parts, std::function<void()> done)
{
    if (m_command.running())
        return false;
    FlexGrid* grid = m_panes->grid();
    // Held before the first step and released in the end callback ahead of done, so done finds a
    // grid that takes changes again. Done may itself start the next command, as refillCommand's
    // does.
    grid->holdChanges(true);
    const bool started = m_command.start(std::move(parts), [this, grid, done = std::move(done)] {
        grid->holdChanges(false);
        if (done)
            done();
        UpdateMainUI();
    });
    // The command may already be over when start returns; its callback has then updated the main
    // window, and showing the progress would leave a bar for finished work.
    if (started && m_command.running()) {
        UpdateMainUI(); // the main window disables its commands and shows the progress bar
        commandProgress(m_command.doneCount(), m_command.totalCount());
    }
    return started;
}

// Runs the remaining steps now instead of waiting for the event loop. The flag tells callbacks
// that the end was forced: saveCommand then leaves out its follow-up. The earlier value is
// restored, not cleared, so a nested call does not end the outer one's forced state.
void KeywordAccountWindow::finishCommand()
{
    const bool bNested = m_bFinishingCommand;
    m_bFinishingCommand = true;
    m_command.finishNow();
    m_bFinishingCommand = bNested;
}

void KeywordAccountWindow::commandProgress(qsizetype done, qsizetype total)
{
    if (!m_shell || total <= 0)
        return;
    // The bar counts to 10,000 at most, whatever the command's items.
    const qsizetype maximum = std::min<qsizetype>(total, 10000);
    // For 250,000 items the maximum is 10,000 and item 125,000 shows as 5,000; for 300 items the
    // bar counts them one by one. The product is formed in qsizetype, since 250,000 * 10,000 would
    // overflow an int, and only the scaled result is narrowed.
    m_shell->setProgress(int(done * maximum / total), int(maximum));
}

void KeywordAccountWindow::setOptimizeInSteps(bool bShow)
{
    clsKeywords* keywords = m_state.held.keywords();
    if (!keywords)
        return;
    // The rows selected now, as ranges: a list of every row number would be one more large block
    // to make (and fill) before the first row is done.
    auto selected = std::make_shared<const SelectedRowList>(m_panes->grid()->selectedRows());
    KeywordGrid& grid = m_panes->keywordGrid();
    SteppedWork::Part part{selected->count(), [this, selected, bShow, keywords, &grid](qsizetype from, qsizetype to) {
                               RunGuard::trap(QStringLiteral("SetOptimize_Error: "), [&] {
                                   grid.onRows([&] {
                                       // Row numbers are unpacked from the ranges into a fixed
                                       // buffer on the stack, so a step allocates no list. A step
                                       // of 600 rows is handled as 256, 256 and 88.
                                       std::array<int, 256> rows;
                                       for (qsizetype at = from; at < to; at += qsizetype(rows.size())) {
                                           const std::span<int> some(rows.data(),
                                                                     size_t(std::min<qsizetype>(rows.size(), to - at)));
                                           selected->rowsFrom(int(at), some, 1);
                                           grid.SetOptimize(bShow, keywords->Keywords(), some);
                                       }
                                   });
                               });
                           }};
    // Both files are marked changed once, at the end, and not with each step.
    startCommand({part}, [this] { m_state.held.setBothChanged(); });
}

// Queues three stages in a fixed order: the values written key by key, the caller's parts, then
// the save, which therefore includes what both changed. False means that no keywords are held or
// the command did not start. The campaigns are passed as a raw pointer and must live until the
// command ends.
bool KeywordAccountWindow::writeSettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                                                clsAllCampaigns* campaigns, QList<SteppedWork::Part> then,
                                                std::function<void()> done)
{
    finishCommand(); // what the user confirmed is never dropped for a command at work
    clsKeywords* keywords = m_state.held.keywords();
    if (!keywords)
        return false;
    // The steps run after this call has returned, so they share a copy of the chosen values
    // instead of referring to the caller's. The hourglass is shared too: the step from 0 sets it
    // and the step reaching the last key removes it.
    auto values = std::make_shared<const frmKeywordSetting::Chosen>(chosen);
    auto hourglass = std::make_shared<std::optional<WaitCursor>>();
    const auto write = [keywords, values, keys, campaigns, hourglass](qsizetype from, qsizetype to) {
        if (from == 0)
            hourglass->emplace();
        for (qsizetype i = from; i < to; ++i)
            frmKeywordSetting::writeSetting(*values, keywords->Keywords(), keys[i], campaigns);
        if (to == keys.size())
            hourglass->reset();
    };
    then << m_state.held.saveSettingsParts();
    return startCommand(QList<SteppedWork::Part>{{keys.size(), write}} + then, std::move(done));
}

// --- The grid's refill ---

KeywordAccountWindow::Filling KeywordAccountWindow::fillParts(const FillRules& rules)
{
    // Static because the parts keep a pointer to the collection after this function has returned.
    static const KeywordCollection none;
    auto state = std::make_shared<FillState>();
    const KeywordCollection* const colKeywords = m_state.held.keywords() ? &m_state.held.keywords()->Keywords() : &none;
    KeywordGrid* const grid = &m_panes->keywordGrid();
    // The rows shown are dropped from the end, a number at a time (100,000 rows take a while), the
    // last step emptying the grid. The view hears of every drop (its scroll bar, its selection and
    // a repaint follow), so rows go a few thousand at a time, not with each step's few hundred.
    const int shown = colKeywords->isEmpty() ? 0 : grid->grid().Rows() - 1;
    constexpr qsizetype rowsPerDrop = 4096;
    // With 10,000 rows shown and steps of 500, rows are dropped at 4,500 and 9,000, and the last
    // step leaves the remaining 1,000 to beginFill. The dropped count records how far the removal
    // has got between steps.
    const auto drop = [state, grid, shown](qsizetype, qsizetype to) {
        if (state->bFailed || state->bDone)
            return;
        if (to == shown) {
            grid->beginFill();
        } else if (to - state->dropped >= rowsPerDrop) {
            grid->dropRows(int(to - state->dropped));
            state->dropped = to;
        }
    };
    const auto begin = [this, state, rules, colKeywords, grid](qsizetype, qsizetype) {
        state->bFailed = !runGuard().step(rules.label, [&] {
            m_panes->list()->clear();
            m_state.bPopulating = true; // and so it stays after a fill that finds no keyword
            // No rows will follow, so the grid is emptied at once and bDone turns the remaining
            // parts into no-ops.
            if (colKeywords->isEmpty()) {
                grid->fill(*colKeywords, m_state.bShowAll);
                state->bDone = true;
                return;
            }
            state->hourglass.emplace();
            fillStarting();
        });
    };
    const auto rows = [this, state, rules, colKeywords, grid](qsizetype from, qsizetype to) {
        if (state->bFailed || state->bDone)
            return;
        state->bFailed = !runGuard().step(rules.label, [&] {
            grid->fillRows(*colKeywords, int(from), int(to), m_state.bShowAll, rules.filter, rules.rowAdded);
            grid->grid().announceRows(); // a few hundred at a time, not all at the command's end
        });
    };
    const auto end = [this, state, rules, grid](qsizetype, qsizetype) {
        if (state->bFailed || state->bDone)
            return;
        state->bFailed = !runGuard().step(rules.label, [&] { grid->endFill(); });
    };
    return {{{1, begin}, {shown, drop}, {colKeywords->Count(), rows}, {1, end}}, state};
}

// Closes a refill, whether it succeeded or not: the hourglass goes and fillEnded is called in each
// case. The first keyword is selected only after a complete fill that left nothing selected.
bool KeywordAccountWindow::endFill(FillState& state)
{
    if (!state.bFailed && !state.bDone) {
        FlexGrid* grid = m_panes->grid();
        if (grid->SelectedRows() == 0 && grid->Rows() > 1)
            grid->SelectRow(1);
    }
    // A fill without keywords leaves bPopulating set; a failed one clears it, or the window would
    // count as refilling from then on.
    if (!state.bDone)
        m_state.bPopulating = false;
    state.hourglass.reset();
    fillEnded(state);
    return !state.bFailed;
}

// Runs the same parts as refillCommand but without m_command, so no events are handled between
// them. Drawing is off meanwhile, and comes back before endFill selects a row.
bool KeywordAccountWindow::fillAtOnce(const FillRules& rules)
{
    Filling filling = fillParts(rules);
    FlexGrid* grid = m_panes->grid();
    grid->setRedraw(false);
    SteppedWork::runAll(filling.parts);
    grid->setRedraw(true);
    return endFill(*filling.state);
}

// Chains two commands: the optional merge with the refill, then the recomputing of the bids, after
// which then is called if given. Returns false, with nothing started, when no keywords are held or
// a command is at work.
bool KeywordAccountWindow::refillCommand(bool bMergeLookupValues, const FillRules& rules,
                                         const std::function<void()>& then)
{
    clsKeywords* keywords = m_state.held.keywords();
    if (!keywords || commandRunning())
        return false;
    QList<SteppedWork::Part> parts;
    if (bMergeLookupValues) {
        // About one line of the values file per keyword; the last step reads what is left. The
        // file is read through on a thread first, so that the window's reads of it find it cached
        // and never wait on the disk.
        const qsizetype lines = keywords->Count();
        auto merge = std::make_shared<std::unique_ptr<clsKeywords::LookupValuesMerge>>();
        auto ahead = std::make_shared<FileReadAhead>(keywords->valuesFilePath());
        parts << SteppedWork::Part{lines,
                                   [keywords, merge, lines](qsizetype from, qsizetype to) {
                                       if (from == 0)
                                           *merge = keywords->mergeLookupValues(false);
                                       if (!*merge)
                                           return;
                                       const bool last = to == lines;
                                       // A step that is not the last calls next once, for as many
                                       // lines as it has items: from 300 to 600 reads 300. The
                                       // last step repeats until next returns false, so a file
                                       // with more lines than keywords is still read to its end.
                                       while ((*merge)->next(last ? INT_MAX : int(to - from)) && last) {
                                       }
                                   },
                                   false, [ahead] { return ahead->ready(); }};
    }
    // The merge changes values only: the rows to fill are known now.
    const Filling filling = fillParts(rules);
    parts << filling.parts;
    return startCommand(parts, [this, state = filling.state, then] {
        endFill(*state);
        // The new bids of the rows now shown, then the refresh.
        startCommand(recomputeParts(), [this, then] {
            UpdateMainUI();
            if (then)
                then();
        });
    });
}

// The follow-up is meant for a save that ran its course: when finishCommand forces the end, the
// save is completed but then is not called. Then must be callable, as it is not tested here.
bool KeywordAccountWindow::saveCommand(const std::function<void()>& then)
{
    if (commandRunning())
        return false;
    return startCommand(m_state.held.saveChangedParts(), [this, then] {
        if (!m_bFinishingCommand)
            then();
    });
}

bool KeywordAccountWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the grid. Only input that could select, edit or move
    // rows is listed; painting, resizing and the mouse wheel pass, so the grid still redraws and
    // scrolls while a command runs.
    if (m_command.running()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true; // the rows the command works on stay where they are, as they are
        default:
            break;
        }
    }
    return AccountWindow::eventFilter(watched, event);
}

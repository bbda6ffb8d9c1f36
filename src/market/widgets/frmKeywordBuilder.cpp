/*
 * Lays out the dialog and runs one keyword download at a time, with a cached list for each pair of
 * engine and keyword. DoGet locks the controls, fixes the pair in m_sListEngine and m_sListKeyword
 * and starts a clsKeywordBuilder, which is given this form to report to. A run ends in
 * DownLoadCompleted or, after a stop, possibly in the polling timer; both go through SetIdleUI and
 * then RefreshListView, which reloads the list from the cache. The constructor leaves the boxes
 * empty, and Prepare fills them.
 */
#include "frmKeywordBuilder.h"

#include "AtomicFile.h"
#include "Globals.h"
#include "KeywordBuilderFiles.h"
#include "MessageService.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsKeywordBuilder.h"
#include "modCommon.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

namespace {

const QString caption = QStringLiteral("Keyword Builder");
const QString getCaption = QStringLiteral("&Get...");
const QString stopCaption = QStringLiteral("S&top");
const QString duplicateKey = QStringLiteral("This key is already associated with an element of this collection");
constexpr int progressWidth = 2895; // twips

// The keyword itself is part of the key, so a second row for the same keyword is refused by the
// list: "shoes" gets the key "Keyshoes".
QString rowKey(const QString& sKeyword)
{
    return QStringLiteral("Key") + sKeyword;
}

} // namespace

frmKeywordBuilder::frmKeywordBuilder(QWidget* parent)
{
    setParent(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("frmKeywordBuilder"));
    setWindowTitle(caption);
    setModal(true);
    buildControls();

    m_tmrDisconnect.setObjectName(QStringLiteral("tmrDisconnect"));
    // The timer repeats every second, but it is started only by StopDownload.
    m_tmrDisconnect.setInterval(1000);
    connect(&m_tmrDisconnect, &QTimer::timeout, this, &frmKeywordBuilder::tmrDisconnect_Timer);
}

// The download holds a pointer to this form, so it is closed and freed while the widgets it
// reports to still exist.
frmKeywordBuilder::~frmKeywordBuilder()
{
    m_tmrDisconnect.stop();
    closeDownload();
    m_oEngine.reset();
}

void frmKeywordBuilder::buildControls()
{
    // Positions and sizes are given in twips, 1440 to the inch. At 96 dots per inch 15 twips make
    // a pixel, so a button of 1125 by 345 becomes 75 by 23 pixels.
    auto place = [this](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(Twips::toPixels(this, left), Twips::toPixels(this, top), Twips::toPixels(this, width),
                            Twips::toPixels(this, height));
    };
    auto label = [this, &place](const char* name, const QString& text, int left, int top, int width, int height) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        place(l, left, top, width, height);
    };
    auto button = [this, &place](const char* name, const QString& text, const QString& tip, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // Without this, a focused button would become the default one and take the Enter key.
        // Enter is meant for Get, which is made the default button below.
        b->setAutoDefault(false);
        place(b, 5160, top, 1125, 345);
        return b;
    };
    setFixedSize(Twips::toPixels(this, 6375), Twips::toPixels(this, 6345));

    label("Label1",
          QStringLiteral("Keyword Builder allows you to build a keyword list from the search engine base on the "
                         "master keyword you are specified:"),
          180, 120, 6075, 435);
    label("lblEngine", QStringLiteral("Select an engine:"), 180, 645, 1635, 315);
    m_cboEngine = new QComboBox(this);
    m_cboEngine->setObjectName(QStringLiteral("cboEngine"));
    place(m_cboEngine, 1980, 600, 3100, 315);
    label("lblKeyword", QStringLiteral("Enter a  keyword:"), 180, 1065, 1635, 240);
    m_cboKeyword = new QComboBox(this);
    m_cboKeyword->setObjectName(QStringLiteral("cboKeyword"));
    m_cboKeyword->setEditable(true);
    // Enter must not add the text by itself; DoGet adds a typed keyword when a download starts.
    m_cboKeyword->setInsertPolicy(QComboBox::NoInsert);
    m_cboKeyword->installEventFilter(this);
    // Key presses can arrive at the box or at its inner line edit, so both are watched for Delete.
    m_cboKeyword->lineEdit()->installEventFilter(this);
    place(m_cboKeyword, 1980, 1020, 3100, 315);

    m_cmdGet = button("cmdGet", getCaption, QStringLiteral("Get keywords"), 1005);
    m_cmdGet->setDefault(true);
    m_cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), QStringLiteral("Delete keywords from the list"), 1440);
    m_cmdAddToList = button("cmdAddToList", QStringLiteral("&Add to List"),
                            QStringLiteral("Add selected keywords to your account"), 1860);
    m_cmdExport = button("cmdExport", QStringLiteral("&Export"), QStringLiteral("Export keyword list to a file"), 2280);
    m_cmdClose = button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close"), 2940);

    m_lvwKeywords = new ReportListView(this);
    m_lvwKeywords->setObjectName(QStringLiteral("lvwKeywords"));
    m_lvwKeywords->setToolTip(QStringLiteral("Select the keyword(s) from the list and click 'Add to list' button"));
    m_lvwKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwKeywords->installEventFilter(this);
    place(m_lvwKeywords, 180, 1440, 4875, 4575);
    // InitListView: three quarters and one quarter of the width left beside the scroll bar.
    const int columns = Twips::toPixels(this, 4875 - 335);
    // Multiplying before dividing keeps the rounding loss small: 302 pixels give columns of 226
    // and 75.
    m_lvwKeywords->addColumn(QStringLiteral("Keyword"), QStringLiteral("Keywords"), columns * 3 / 4);
    m_lvwKeywords->addColumn(QStringLiteral("Count"), QStringLiteral("Count"), columns / 4);

    m_stbStatus = new QStatusBar(this);
    m_stbStatus->setObjectName(QStringLiteral("stbStatus"));
    m_stbStatus->setSizeGripEnabled(false);
    auto* status = new QLabel(m_stbStatus);
    status->setObjectName(QStringLiteral("Status"));
    m_stbStatus->addWidget(status, 1);
    auto* progress = new QLabel(m_stbStatus);
    progress->setObjectName(QStringLiteral("Progress"));
    m_stbStatus->addPermanentWidget(progress);
    m_pbrSearch = new QProgressBar(m_stbStatus);
    m_pbrSearch->setObjectName(QStringLiteral("pbrSearch"));
    // Qt ignores a value outside this range, so the steps passed to setProgressValue must lie
    // between 0 and 3.
    m_pbrSearch->setRange(0, 3);
    m_pbrSearch->setValue(0);
    m_pbrSearch->setTextVisible(false);
    m_pbrSearch->setFixedSize(Twips::toPixels(this, progressWidth), Twips::toPixels(this, 135));
    m_stbStatus->addPermanentWidget(m_pbrSearch);
    place(m_stbStatus, 0, 6075, 6375, 270);
    // The status line as high as its text needs in the user's font (at least as designed), the
    // window as much higher.
    const int statusHeight = std::max(m_stbStatus->height(), m_stbStatus->sizeHint().height());
    m_stbStatus->resize(m_stbStatus->width(), statusHeight);
    // The designed status line starts at 6075 and is 270 high, which gives the designed 6345; the
    // window grows only if the status text needs more height.
    setFixedSize(width(), m_stbStatus->y() + statusHeight);

    // The activated signal comes only from a choice by the user, not from filling the boxes in
    // code. That is why Prepare calls RefreshListView itself.
    connect(m_cboEngine, &QComboBox::activated, this, &frmKeywordBuilder::RefreshListView);
    connect(m_cboKeyword, &QComboBox::activated, this, [this] {
        m_bKeywordTyped = false;
        RefreshListView();
    });
    // textEdited is likewise raised only by the user's typing, so setEditText and setCurrentIndex
    // leave the flag alone.
    connect(m_cboKeyword->lineEdit(), &QLineEdit::textEdited, this, [this] { m_bKeywordTyped = true; });
    connect(m_cmdGet, &QPushButton::clicked, this, &frmKeywordBuilder::cmdGet_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmKeywordBuilder::DoDelete);
    connect(m_cmdAddToList, &QPushButton::clicked, this, &frmKeywordBuilder::AddToList);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmKeywordBuilder::cmdExport_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmKeywordBuilder::CloseForm);
}

// Finds the label by the object name given in buildControls. setStatusText uses the result without
// a null check, so the two names must stay the same.
QLabel* frmKeywordBuilder::statusPanel() const
{
    return m_stbStatus->findChild<QLabel*>(QStringLiteral("Status"), Qt::FindDirectChildrenOnly);
}

// The boxes are filled first, because RefreshListView takes the pair to show from their current
// texts.
void frmKeywordBuilder::Prepare()
{
    PopulateEngine();
    PopulateKeywordComBo();
    RefreshListView();
}

void frmKeywordBuilder::PopulateEngine()
{
    m_cboEngine->clear();
    if (!QFileInfo(g_sEngineDataFile).isFile()) {
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordBulider_PopulateEngine: ") + g_sEngineDataFile +
                                 QStringLiteral(" - File not found"));
        return;
    }
    // Engines are numbered from 1 without gaps: reading ends at the first empty entry, so with 1,
    // 2 and 4 present the fourth is not reached.
    for (int i = 1;; ++i) {
        const QString engine =
            modCommon::ReadINI(g_sEngineDataFile, QStringLiteral("KeywordBuilder"), QString::number(i));
        if (engine.isEmpty())
            break;
        m_cboEngine->addItem(engine);
    }
    if (m_cboEngine->count() > 0)
        m_cboEngine->setCurrentIndex(0);
}

void frmKeywordBuilder::PopulateKeywordComBo()
{
    m_cboKeyword->clear();
    m_cboKeyword->addItems(KeywordBuilderFiles::readHistory(m_files));
    m_cboKeyword->setCurrentIndex(m_cboKeyword->count() > 0 ? 0 : -1);
    m_bKeywordTyped = false;
}

// Makes the pair in the boxes the current one and replaces the rows with its cached list. Rows not
// saved before this call are lost.
void frmKeywordBuilder::RefreshListView()
{
    m_lvwKeywords->clear();
    m_sListEngine = m_cboEngine->currentText();
    m_sListKeyword = m_cboKeyword->currentText();
    for (const KeywordBuilderFiles::Suggestion& row :
         KeywordBuilderFiles::readList(m_files, m_sListEngine, m_sListKeyword))
        addListItem(row.Keyword, row.Count);
    if (m_lvwKeywords->topLevelItemCount() > 0)
        m_lvwKeywords->setCurrentItem(m_lvwKeywords->topLevelItem(0));
    // Add to List and Delete depend on there being rows. SetIdleUI enables both regardless, so
    // this must run after it.
    const bool rows = m_lvwKeywords->topLevelItemCount() > 0;
    m_cmdAddToList->setEnabled(rows);
    m_cmdDelete->setEnabled(rows);
}

void frmKeywordBuilder::addListItem(const QString& sField1, const QString& sField2)
{
    if (!addSuggestion(sField1, sField2))
        modCommon::WriteErrorLog(QStringLiteral("addListItem_Error: ") + duplicateKey);
}

// Returns false, and leaves the list unchanged, when the key is already taken. The count is
// written to the last row, which relies on addItem appending.
bool frmKeywordBuilder::addSuggestion(const QString& sKeyword, const QString& sCount)
{
    if (!m_lvwKeywords->addItem(rowKey(sKeyword), sKeyword))
        return false;
    m_lvwKeywords->topLevelItem(m_lvwKeywords->topLevelItemCount() - 1)->setText(1, sCount);
    return true;
}

void frmKeywordBuilder::setProgressValue(int nValue)
{
    m_pbrSearch->setValue(nValue);
}

void frmKeywordBuilder::setStatusText(const QString& sText)
{
    QLabel* panel = statusPanel();
    panel->setText(sText);
    // The progress bar keeps its designed width but gives up what a longer status text needs (as
    // the status line lays them out, down to a third of it).
    const int designed = Twips::toPixels(this, progressWidth);
    // The full width is restored first, so that a bar narrowed for an earlier long text does not
    // stay narrow. The layout is then activated to make the label's width current before it is
    // measured.
    m_pbrSearch->setFixedWidth(designed);
    QLayout* line = m_stbStatus->layout();
    if (line)
        line->activate();
    const int lack = panel->sizeHint().width() - panel->width();
    if (lack > 0) {
        // With a designed width of 193 pixels, a lack of 50 leaves 143; a lack of 150 would leave
        // 43, so the bar stops at a third, 64.
        m_pbrSearch->setFixedWidth(std::max(designed / 3, designed - lack));
        if (line)
            line->activate();
    }
}

// The button serves as both Get and Stop. Its caption and m_bBusy must agree or the click does
// nothing, so SetBusyUI and SetIdleUI change the two together.
void frmKeywordBuilder::cmdGet_Click()
{
    const QString mode = m_cmdGet->text();
    if (mode == stopCaption && m_bBusy)
        StopDownload();
    else if (mode == getCaption && !m_bBusy)
        DoGet();
}

// Besides the flag, the text is compared with the current entry, which catches text changed by
// code, for which textEdited is not raised. With no current entry the text counts as typed, even
// if it is empty.
bool frmKeywordBuilder::keywordTyped() const
{
    const int index = m_cboKeyword->currentIndex();
    return m_bKeywordTyped || index < 0 || m_cboKeyword->itemText(index) != m_cboKeyword->currentText();
}

void frmKeywordBuilder::DoGet()
{
    const QString keyword = m_cboKeyword->currentText();
    const QString engine = m_cboEngine->currentText();
    if (keyword.isEmpty()) {
        MsgBox(QStringLiteral("Please enter a Keyword."), vbExclamation, caption);
        m_cboKeyword->setFocus();
        return;
    }
    if (engine.isEmpty()) {
        MsgBox(QStringLiteral("Please select a Search Engine."), vbExclamation, caption);
        m_cboEngine->setFocus();
        return;
    }
    // Locks the boxes before anything else, so that the pair read above cannot change during the
    // download.
    SetBusyUI();
    if (keywordTyped()) {
        // A typed keyword becomes an entry of the box, and so part of the history that
        // SaveComboBox writes when the dialog closes.
        m_cboKeyword->addItem(keyword);
        m_cboKeyword->setCurrentIndex(m_cboKeyword->count() - 1);
        m_bKeywordTyped = false;
    }
    m_lvwKeywords->clear();
    // SaveListView files the rows under these two values, so they must name the pair being fetched
    // before any result arrives.
    m_sListEngine = engine;
    m_sListKeyword = keyword;
    closeDownload();
    m_oBuilder = std::make_unique<clsKeywordBuilder>(MessageSink::user());
    m_oBuilder->setEngineName(engine);
    m_oBuilder->setKeyword(keyword);
    // Engine, keyword and receiving form are all set before Connect starts the download.
    m_oBuilder->setFormKeywordBuilder(this);
    m_oBuilder->Connect();
}

void frmKeywordBuilder::DownLoadCompleted()
{
    m_tmrDisconnect.stop();
    const bool succeeded = m_oBuilder && m_oBuilder->Succeeded();
    // The text is chosen before SetIdleUI clears m_bStopping. A stop takes precedence in the
    // message even if the page had arrived, though that page is still saved below.
    SetIdleUI(m_bStopping ? QStringLiteral("Stop.") : succeeded ? QStringLiteral("Download completed.") : QString());
    // Only a page that arrived replaces the cached list; after a failure or a stop the list shows
    // the cache as it was.
    if (succeeded)
        SaveListView();
    // Must follow the save, because it clears the list and reads the cache again.
    RefreshListView();
}

void frmKeywordBuilder::StopDownload()
{
    if (!m_oBuilder)
        return;
    // Only the first click on Stop changes the pointer, so the hourglass set here is matched by
    // one reset in SetIdleUI.
    if (!m_bStopping)
        ScreenPointer::setHourglass();
    m_bStopping = true;
    // The flag and the timer are set before Disconnect, so that if DownLoadCompleted is called
    // from within it, it reports a stop and can halt the timer.
    m_tmrDisconnect.start();
    m_oBuilder->Disconnect();
}

// Ends a stopped download for which DownLoadCompleted has not come. It keeps ticking until the
// builder reports it is disconnected, and then does nothing more if the form is already idle. Rows
// fetched so far are dropped, as the list is reloaded from the cache.
void frmKeywordBuilder::tmrDisconnect_Timer()
{
    if (!m_oBuilder || !m_oBuilder->Disconnected())
        return;
    m_tmrDisconnect.stop();
    if (!m_bBusy)
        return;
    SetIdleUI(QStringLiteral("Stop."));
    RefreshListView();
}

// Get stays enabled because it now acts as Stop. Export stays enabled too, since it copies the
// cache file and not the rows on screen.
void frmKeywordBuilder::SetBusyUI()
{
    m_cmdAddToList->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    m_cmdClose->setEnabled(false);
    m_cboEngine->setEnabled(false);
    m_cboKeyword->setEnabled(false);
    m_lvwKeywords->setEnabled(false);
    m_cmdGet->setText(stopCaption);
    m_bBusy = true;
}

void frmKeywordBuilder::SetIdleUI(const QString& sMsg)
{
    m_cmdAddToList->setEnabled(true);
    m_cmdDelete->setEnabled(true);
    m_cmdGet->setText(getCaption);
    m_cmdClose->setEnabled(true);
    m_cboEngine->setEnabled(true);
    m_cboKeyword->setEnabled(true);
    m_lvwKeywords->setEnabled(true);
    m_pbrSearch->setValue(0);
    setStatusText(sMsg);
    if (m_bStopping)
        ScreenPointer::setDefault();
    m_bStopping = false;
    m_bBusy = false;
}

void frmKeywordBuilder::SaveListView()
{
    QList<KeywordBuilderFiles::Suggestion> rows;
    for (int i = 0; i < m_lvwKeywords->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_lvwKeywords->topLevelItem(i);
        rows.append({item->text(0), item->text(1)});
    }
    // Uses the remembered pair and not the box texts, because the user may have typed another
    // keyword since the list was loaded.
    KeywordBuilderFiles::saveList(m_files, m_sListEngine, m_sListKeyword, rows);
}

void frmKeywordBuilder::DoDelete()
{
    if (m_bBusy)
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to remove selected Keywords?"), vbQuestion | vbYesNo, caption) ==
        vbYes) {
        int removedAt = -1;
        for (int i = 0; i < m_lvwKeywords->topLevelItemCount();) {
            if (m_lvwKeywords->topLevelItem(i)->isSelected()) {
                // takeTopLevelItem hands over ownership, so the item is deleted here. The index is
                // not advanced, as the next row has moved into its place.
                delete m_lvwKeywords->takeTopLevelItem(i);
                removedAt = i;
            } else {
                ++i;
            }
        }
        const int rows = m_lvwKeywords->topLevelItemCount();
        if (removedAt >= 0 && rows > 0) {
            m_lvwKeywords->clearSelection();
            // Selects the row that followed the last one removed. Removing B and C from A, B, C, D
            // gives removedAt 1 and selects D; removing only D gives 3 with 3 rows left, so the
            // first row is selected.
            m_lvwKeywords->setCurrentItem(m_lvwKeywords->topLevelItem(removedAt < rows ? removedAt : 0));
        }
    }
    SaveListView();
}

void frmKeywordBuilder::AddToList()
{
    for (int i = 0; i < m_lvwKeywords->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_lvwKeywords->topLevelItem(i);
        // Keeps the first spelling met: if "Shoes" is already held, a selected "shoes" is skipped.
        if (item->isSelected() && !m_Keywords.contains(item->text(0), Qt::CaseInsensitive))
            m_Keywords.append(item->text(0));
    }
    CloseForm();
}

// The one way out for Close, Add to List, the close box and Esc, so the history is saved whichever
// is used. The result is Accepted in each case; whether keywords were chosen shows only in
// Keywords().
void frmKeywordBuilder::CloseForm()
{
    if (m_bBusy)
        return;
    WaitCursor wait;
    SaveComboBox();
    done(QDialog::Accepted);
}

void frmKeywordBuilder::reject()
{
    // The close box and Esc: nothing while a download runs.
    CloseForm();
}

void frmKeywordBuilder::SaveComboBox()
{
    QStringList entries;
    for (int i = 0; i < m_cboKeyword->count(); ++i)
        entries.append(m_cboKeyword->itemText(i));
    KeywordBuilderFiles::saveHistory(m_files, entries);
}

void frmKeywordBuilder::cmdExport_Click()
{
    QString folder;
    const QString path = modCommon::ShowFileDialog(1, QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*"),
                                                   winId(), folder, QString(), QStringLiteral("txt"), 1,
                                                   QStringLiteral("Save File"), *MessageSink::user());
    // The file exported is the cache of the pair now in the boxes, not the rows in the list. If
    // that pair has no cache file, nothing is written and no message appears.
    const QString cache = KeywordBuilderFiles::listPath(m_cboEngine->currentText(), m_cboKeyword->currentText());
    if (path.isEmpty() || cache.isEmpty() || !QFileInfo(cache).isFile())
        return;
    QString error;
    if (!AtomicFile::copy(cache, path, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordBuilder_cmdExport_Click error:  ") + error);
        MsgBox(QStringLiteral("The keyword list could not be exported to ") + path + QStringLiteral(".\r\n") + error,
               vbExclamation, caption);
    }
}

// Does nothing without a download, so DoGet and the destructor can call it unconditionally.
void frmKeywordBuilder::closeDownload()
{
    if (!m_oBuilder)
        return;
    m_oBuilder->CloseHTTPForm();
    m_oBuilder.reset();
}

void frmKeywordBuilder::deleteKeyInCombo()
{
    // Typed text is only cleared and the history keeps its entries; a chosen entry is removed from
    // the box.
    if (keywordTyped()) {
        m_cboKeyword->setEditText(QString());
        return;
    }
    m_cboKeyword->removeItem(m_cboKeyword->currentIndex());
    // After a removal Qt makes a neighbouring entry current, so the index and the text are cleared
    // to leave the box empty.
    m_cboKeyword->setCurrentIndex(-1);
    m_cboKeyword->setEditText(QString());
    m_bKeywordTyped = false;
}

// Only Delete without modifiers is taken. In the keyword box it clears the whole text instead of
// one character, while Shift+Delete and the like go on to the widget.
bool frmKeywordBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (watched == m_lvwKeywords) {
            DoDelete();
            return true;
        }
        if (watched == m_cboKeyword || watched == m_cboKeyword->lineEdit()) {
            deleteKeyInCombo();
            return true;
        }
    }
    return KeywordBuilderWindow::eventFilter(watched, event);
}

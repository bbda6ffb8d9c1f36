/*
 * Runs the window's controls, its keyword list and its toolbar. Every keyword lives twice, as an
 * object in m_oKeywords and as a grid row, and adding and deleting change both together; the grid
 * can be sorted, so the two are matched by keyword text, not by position. Form_Load fills the
 * window once, on the first engine object or the first show. Dialogs open without blocking and
 * deliver their results in their finished handlers. After a change to the list or the busy state,
 * UpdateUI has to run to bring the buttons in line.
 */
#include "frmGetMarketState.h"

#include "FlexGrid.h"
#include "MessageService.h"
#include "ReportListView.h"
#include "Twips.h"
#include "clsEngine.h"
#include "clsFileController.h"
#include "clsRanking.h"
#include "frmAddkeywords.h"
#include "frmKeywordBuilder.h"
#include "modCommon.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("Get Market State");

// One toolbar button. The key becomes the action's object name, by which setButtonEnabled finds
// it, and is the text tbrLookUp_ButtonClick compares, so a changed key must be changed in all
// three places.
struct Button
{
    const char* key;
    const char* caption;
    const char* tip;
    QStyle::StandardPixmap picture;
    bool separatorBefore;
};

const Button buttons[] = {
    {"Add", "Add", "Add keywords", QStyle::SP_FileDialogNewFolder, false},
    {"Delete", "Delete", "Delete keywords", QStyle::SP_TrashIcon, false},
    {"Builder", "Builder", "Keyword builder", QStyle::SP_FileDialogContentsView, true},
    {"Export", "Export", "Export keywords", QStyle::SP_DialogSaveButton, false},
    {"LookUp", "Look Up", "Look up select keywords", QStyle::SP_FileDialogDetailedView, true},
    {"LookUpAll", "Look Up All", "Look up all keywords", QStyle::SP_FileDialogDetailedView, false},
    {"Stop", "Stop", "Stop look up", QStyle::SP_BrowserStop, true},
    {"Close", "Close", "Close", QStyle::SP_DialogCloseButton, true},
};

// In the order of the Column enum, which AddNewRow follows too; a new column needs all three
// changed, and the literal 10 in the grid loops.
const char* const headers[] = {"Keyword", "CurBid", "NextBid", "CurPos", "1Bid", "2Bid", "3Bid", "4Bid", "5Bid", "URL"};

} // namespace

// Only builds and places the window. The engine names and columns wait for Form_Load, since no
// engine object is known yet.
frmGetMarketState::frmGetMarketState(QWidget* parent) : MarketStateWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmGetMarketState"));
    setWindowTitle(caption);
    buildControls();
    resize(Twips::toPixels(this, 9345), Twips::toPixels(this, 7245) - 30);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

frmGetMarketState::~frmGetMarketState()
{
    // Letting the lookup go ends it when it still runs.
    releaseRanking();
}

void frmGetMarketState::buildControls()
{
    m_tbrLookUp = new QToolBar(this);
    m_tbrLookUp->setObjectName(QStringLiteral("tbrLookUp"));
    m_tbrLookUp->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Button& b : buttons) {
        if (b.separatorBefore)
            m_tbrLookUp->addSeparator();
        QAction* action = m_tbrLookUp->addAction(style()->standardIcon(b.picture), QLatin1String(b.caption));
        action->setObjectName(QLatin1String(b.key));
        action->setToolTip(QLatin1String(b.tip));
        const QString key = QLatin1String(b.key);
        connect(action, &QAction::triggered, this, [this, key] { tbrLookUp_ButtonClick(key); });
    }

    m_Toolbar2 = new QToolBar(this);
    m_Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    auto* label = new QLabel(QStringLiteral("Search Engine:"), m_Toolbar2);
    label->setObjectName(QStringLiteral("Label1"));
    m_Toolbar2->addWidget(label);
    m_cboEngine = new QComboBox(m_Toolbar2);
    m_cboEngine->setObjectName(QStringLiteral("cboEngine"));
    m_cboEngine->setMinimumWidth(Twips::toPixels(this, 2500));
    m_Toolbar2->addWidget(m_cboEngine);
    // Also fires while LoadEngineCombo fills the box; m_bLoading makes cboEngine_Click ignore
    // those calls.
    connect(m_cboEngine, &QComboBox::currentIndexChanged, this, &frmGetMarketState::cboEngine_Click);

    // The grid and the listing view are created without a parent; the splitter becomes their owner
    // in addWidget.
    m_grdBidsManage = new FlexGrid;
    m_grdBidsManage->setObjectName(QStringLiteral("grdBidsManage"));
    m_lvwRanking = new ReportListView;
    m_lvwRanking->setObjectName(QStringLiteral("lvwRanking"));
    m_picSpliterHorizon = new QSplitter(Qt::Vertical, this);
    m_picSpliterHorizon->setObjectName(QStringLiteral("picSpliterHorizon"));
    m_picSpliterHorizon->setChildrenCollapsible(false);
    m_picSpliterHorizon->setHandleWidth(Twips::toPixels(this, 45));
    m_picSpliterHorizon->addWidget(m_grdBidsManage);
    m_picSpliterHorizon->addWidget(m_lvwRanking);
    m_picSpliterHorizon->setStretchFactor(0, 3);
    m_picSpliterHorizon->setStretchFactor(1, 2);
    // Watches the grid itself because dragging the splitter or resizing the window both reach it
    // as a resize event.
    m_grdBidsManage->installEventFilter(this);

    m_stbStatus = new QStatusBar(this);
    m_stbStatus->setObjectName(QStringLiteral("stbStatus"));
    for (const char* key : {"Description", "Progress"}) {
        auto* panel = new QLabel(m_stbStatus);
        panel->setObjectName(QLatin1String(key));
        // The Description panel takes the spare width (stretch 1); Progress keeps the width it
        // needs.
        m_stbStatus->addWidget(panel, key[0] == 'D' ? 1 : 0);
    }
    m_pbrSearch = new QProgressBar(m_stbStatus);
    m_pbrSearch->setObjectName(QStringLiteral("pbrSearch"));
    m_pbrSearch->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar, whereas 0 to 0 would show Qt's moving busy
    // bar.
    m_pbrSearch->setRange(0, 1);
    m_pbrSearch->setValue(0);
    m_pbrSearch->setFixedWidth(Twips::toPixels(this, 2400));
    m_stbStatus->addPermanentWidget(m_pbrSearch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Twips::toPixels(this, 45));
    layout->addWidget(m_tbrLookUp);
    layout->addWidget(m_Toolbar2);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(Twips::toPixels(this, 50), 0, Twips::toPixels(this, 50), 0);
    middle->addWidget(m_picSpliterHorizon, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(m_stbStatus);

    connect(m_grdBidsManage, &FlexGrid::AfterSelChange, this, &frmGetMarketState::grdBidsManage_AfterSelChange);
}

// Call this before the window is shown. The first load reads the engine names; a later call only
// swaps the object and leaves the combo box as it is.
void frmGetMarketState::setEngineObject(std::shared_ptr<clsEngine> oEngine)
{
    m_oEngine = std::move(oEngine);
    if (!m_bLoaded)
        Form_Load();
}

void frmGetMarketState::setLookupLogin(std::function<LookupLogin(const QString&)> loginFor)
{
    m_loginFor = std::move(loginFor);
}

// Runs on every show, so the flag keeps a window that is hidden and shown again from losing its
// keyword list to a second Form_Load.
void frmGetMarketState::showEvent(QShowEvent* event)
{
    if (!m_bLoaded)
        Form_Load();
    MarketStateWindow::showEvent(event);
}

bool frmGetMarketState::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's columns share its width whenever the window or the splitter resizes it.
    if (watched == m_grdBidsManage && event->type() == QEvent::Resize)
        ResizeControls();
    return MarketStateWindow::eventFilter(watched, event);
}

// m_bLoaded is set first so the load happens once. m_bLoading covers the filling of the combo box,
// whose change signals would otherwise call ShowRanking before the window is ready.
void frmGetMarketState::Form_Load()
{
    m_bLoaded = true;
    m_bLoading = true;
    InitGrid();
    m_lvwRanking->clear();
    const int width = m_lvwRanking->width();
    m_lvwRanking->addColumn(QStringLiteral("#"), QStringLiteral("#"), Twips::toPixels(this, 400));
    m_lvwRanking->addColumn(QStringLiteral("Title"), QStringLiteral("Title"), width * 2 / 5);
    m_lvwRanking->addColumn(QStringLiteral("URL"), QStringLiteral("URL"), width * 2 / 5);
    m_lvwRanking->addColumn(QStringLiteral("Bid"), QStringLiteral("Bid"), Twips::toPixels(this, 700));
    LoadEngineCombo();
    m_oKeywords.RemoveAll();
    UpdateUI();
    m_bLoading = false;
}

void frmGetMarketState::InitGrid()
{
    m_grdBidsManage->setEditable(false);
    m_grdBidsManage->setColumnsMovable(false);
    m_grdBidsManage->setSortOnHeaderClick(true);
    m_grdBidsManage->setCols(10);
    // Row 0 is the header, so keyword rows run from 1 to Rows() - 1 and a grid of one row is an
    // empty list.
    m_grdBidsManage->setRows(1);
    FormatGridFixRow();
}

void frmGetMarketState::FormatGridFixRow()
{
    for (int col = 0; col < 10; ++col)
        m_grdBidsManage->setTextMatrix(0, col, QLatin1String(headers[col]));
}

// Without an engine object the box is left empty, and UpdateUI then keeps both lookup buttons off.
// Missing names are logged and have the same result.
void frmGetMarketState::LoadEngineCombo()
{
    m_cboEngine->clear();
    if (!m_oEngine)
        return;
    const std::optional<KeyedCollection<QString>> names = m_oEngine->GetEngineNameCol();
    if (!names) {
        modCommon::WriteErrorLog(QStringLiteral("LoadEngineCombo: no engine names"));
        return;
    }
    QStringList sorted;
    // The collection counts from 1, unlike the Qt lists.
    for (int i = 1; i <= names->Count(); ++i)
        sorted.append(names->at(i).trimmed());
    sorted.sort(Qt::CaseInsensitive);
    m_cboEngine->addItems(sorted);
    if (m_cboEngine->count() > 0)
        m_cboEngine->setCurrentIndex(0);
}

void frmGetMarketState::ResizeControls()
{
    // Column widths from the grid's width: Keyword 3/16, the eight market columns 1/16 each, URL 5/16;
    // each at least as wide as its caption.
    const int d = Twips::fromPixels(this, m_grdBidsManage->width()) - 350;
    if (d <= 0)
        return;
    // The shares add up to the whole: 3 + 8 + 5 sixteenths. With d = 4800 twips, Keyword gets 900,
    // each market column 300 and URL 1500. The list starts with the market width everywhere, and
    // the two wide columns are then overwritten.
    QList<int> wanted(10, Twips::toPixels(this, d / 16.0));
    wanted[colKeyword] = Twips::toPixels(this, 3.0 * d / 16);
    wanted[colURL] = Twips::toPixels(this, 5.0 * d / 16);
    m_grdBidsManage->setColWidthsToFit(wanted);
}

// The keyword list gets the new engine before ShowRanking refreshes the listings.
void frmGetMarketState::cboEngine_Click()
{
    if (m_bLoading)
        return;
    m_oKeywords.setEngine(m_cboEngine->currentText());
    ShowRanking();
}

// An unknown key does nothing. The enabled state of the button is not consulted, so a direct call
// relies on the checks in the called method.
void frmGetMarketState::tbrLookUp_ButtonClick(const QString& sKey)
{
    auto is = [&sKey](const char* key) { return sKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    if (is("Add"))
        AddKeywords();
    else if (is("Delete"))
        DeleteKeywords();
    else if (is("Builder"))
        BuildKeyword();
    else if (is("Export"))
        Exportkeywords();
    else if (is("LookUp"))
        LookUpSelectedKeyword();
    else if (is("LookUpAll"))
        LookupALLKeyword();
    else if (is("Stop"))
        Disconnect();
    else if (is("Close"))
        close();
}

void frmGetMarketState::AddKeywords()
{
    openAddDialog(QStringList(), false);
}

void frmGetMarketState::AddBuiltKeywords(const QStringList& colKeywords)
{
    openAddDialog(colKeywords, true);
}

// Shows the add dialog, filled with the builder's terms if they come from there, and returns at
// once; the keywords are taken over in the finished handler. Nothing happens while another add
// dialog is open or a lookup runs.
void frmGetMarketState::openAddDialog(const QStringList& colTerms, bool bFromBuilder)
{
    if (m_addDialog || m_bBusy)
        return;
    auto* dialog = new frmAddkeywords(this);
    m_addDialog = dialog;
    if (bFromBuilder)
        dialog->PopulateSearchTerms(colTerms);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_addDialog = nullptr;
        // The dialog is still emitting its signal, so it must not be deleted here directly.
        // Deletion waits for the event loop, which leaves Cancelled() and Keywords() readable
        // below.
        dialog->deleteLater();
        if (!dialog->Cancelled() && dialog->Keywords()) {
            const KeywordCollection& added = *dialog->Keywords();
            for (int i = 1; i <= added.Count(); ++i) {
                // A row is added only when the collection accepts the keyword, which keeps grid
                // and collection in step. Both the dialog's collection and this one share the same
                // object.
                const std::shared_ptr<clsKeyword>& keyword = added.at(i);
                // A keyword the list holds already (in any letter case) is not added, and the user
                // is told, whether it was typed or came from the keyword builder.
                if (m_oKeywords.Keywords().Add(keyword, keyword->Keyword()))
                    AddNewRow(*keyword);
                else
                    MsgBox(QStringLiteral("Failed to add Keyword: '") + keyword->Keyword() +
                               QStringLiteral("'. The keyword already exists."),
                           vbInformation, caption);
            }
        }
        // From here on the handler also runs after Cancel: the last keyword row is scrolled into
        // view and selected. With only the header left, last is 0 and no row is selected.
        const int last = m_grdBidsManage->Rows() - 1;
        if (last > 0) {
            m_grdBidsManage->ShowCell(last, 0);
            m_grdBidsManage->SelectRow(last);
        }
        ColorGridColumns();
        UpdateUI();
    });
    dialog->open();
}

// Opens the keyword builder under the same limits as the add dialog. If it closes with keywords,
// they go to the add dialog, where the user still has to supply the URL; if it has none, the chain
// ends there.
void frmGetMarketState::BuildKeyword()
{
    if (m_builder || m_bBusy)
        return;
    auto* builder = new frmKeywordBuilder(this);
    m_builder = builder;
    // The engine object is handed over before Prepare(), so that it is in place when the builder
    // sets itself up.
    builder->setEngineObject(m_oEngine);
    builder->Prepare();
    connect(builder, &QDialog::finished, this, [this, builder] {
        m_builder = nullptr;
        builder->deleteLater();
        if (!builder->Keywords().isEmpty())
            AddBuiltKeywords(builder->Keywords());
    });
    builder->open();
}

// Appends a row and fills it. The old row count is the new row's index: a header and two keywords
// make 3, so the new keyword goes to row 3.
void frmGetMarketState::AddNewRow(const clsKeyword& oKeyword)
{
    const int row = m_grdBidsManage->Rows();
    m_grdBidsManage->setRows(row + 1);
    // Must stay in the order of the Column enum. A next bid that parses to zero, such as "0.00",
    // is shown as an empty cell.
    const QString values[] = {oKeyword.Keyword(),
                              oKeyword.CurBid(),
                              modCommon::ParseAmount(oKeyword.NextBid()) == 0.0f ? QString() : oKeyword.NextBid(),
                              oKeyword.CurPos(),
                              oKeyword.FirstBid(),
                              oKeyword.SecondBid(),
                              oKeyword.ThirdBid(),
                              oKeyword.FourthBid(),
                              oKeyword.FifthBid(),
                              oKeyword.URL()};
    for (int col = 0; col < 10; ++col)
        m_grdBidsManage->setTextMatrix(row, col, values[col]);
}

// Shades columns, not rows: the even ones (Keyword, NextBid, 1Bid, 3Bid, 5Bid) get the second
// colour. The fill covers the rows that exist now, so it is repeated after rows are added; the
// header is left alone.
void frmGetMarketState::ColorGridColumns()
{
    const int last = m_grdBidsManage->Rows() - 1;
    if (last < 1)
        return;
    const QColor normal = m_grdBidsManage->BackColor();
    QColor second = m_grdBidsManage->BackColorAlt();
    // If the grid's alternate colour equals the normal one the stripes would vanish, so a slightly
    // darker shade is made: white, 255, becomes about 240.
    if (second == normal)
        second = normal.darker(106);
    for (int col = 0; col < m_grdBidsManage->Cols(); ++col)
        m_grdBidsManage->setCellBackColor(1, col, last, col, col % 2 ? normal : second);
}

// Asks first, then removes each selected keyword from the collection and the grid, selects a
// remaining row and refreshes the listings. The early returns lie before m_bPopulating is set, so
// the flag cannot stay on through them.
void frmGetMarketState::DeleteKeywords()
{
    if (!hasSelectedRow())
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to delete selected Keyword(s)?"), vbYesNo | vbQuestion,
               QStringLiteral("Delete Keyword")) != vbYes)
        return;
    m_bPopulating = true;
    int p = 0;
    for (int row = 1; row < m_grdBidsManage->Rows();) {
        if (m_grdBidsManage->IsSelected(row)) {
            // The keyword text has to be read before its row is removed. It serves as the key
            // because a sorted grid no longer has the collection's order.
            m_oKeywords.Remove(m_grdBidsManage->TextMatrix(row, colKeyword));
            m_grdBidsManage->RemoveItem(row);
            // The row counter stays put after a removal: when row 2 goes, the old row 3 becomes
            // row 2 and is tested next.
            p = row;
        } else {
            ++row;
        }
    }
    const int last = m_grdBidsManage->Rows() - 1;
    // Selects the row that moved into the last removed place. If the end of the list was deleted,
    // say row 5 of 5, p is 5 but last is 4, and row 1 is selected instead.
    if (p > 0 && p <= last)
        m_grdBidsManage->SelectRow(p);
    else if (last > 0)
        m_grdBidsManage->SelectRow(1);
    // The rows have been renumbered, so a row number kept from before would point at another
    // keyword.
    m_nLastRow = 0;
    RefreshRanking();
    m_bPopulating = false;
    UpdateUI();
}

// Exports the keyword texts in the order the grid reports its selected rows. Without a selection
// or any keywords it returns before the file controller is called.
void frmGetMarketState::Exportkeywords()
{
    if (m_grdBidsManage->SelectedRows() <= 0 || !hasKeywordRows())
        return;
    QStringList keywords;
    for (int i = 0; i < m_grdBidsManage->SelectedRows(); ++i)
        keywords << m_grdBidsManage->TextMatrix(m_grdBidsManage->SelectedRow(i), colKeyword);
    clsFileController(MessageSink::user()).exportLines(keywords);
}

bool frmGetMarketState::hasKeywordRows() const
{
    return m_grdBidsManage->Rows() > 1 && !m_oKeywords.Keywords().isEmpty();
}

// A selection that begins with the header row, number 0, does not count as a keyword selection.
bool frmGetMarketState::hasSelectedRow() const
{
    return m_grdBidsManage->SelectedRows() > 0 && m_grdBidsManage->SelectedRow(0) > 0;
}

// Finds the action by its object name, in exact letter case, unlike tbrLookUp_ButtonClick. A key
// that matches no action is ignored.
void frmGetMarketState::setButtonEnabled(const QString& sKey, bool bEnabled)
{
    if (QAction* action = m_tbrLookUp->findChild<QAction*>(sKey))
        action->setEnabled(bEnabled);
}

void frmGetMarketState::setDescription(const QString& sText)
{
    if (auto* panel = m_stbStatus->findChild<QLabel*>(QStringLiteral("Description")))
        panel->setText(sText);
}

// Derives every button's state from the selection, the list, the chosen engine and m_bBusy. A
// running lookup turns Stop on and the others off, except Export, which only reads the list.
void frmGetMarketState::UpdateUI()
{
    const bool selected = m_grdBidsManage->SelectedRows() > 0;
    const bool listed = !m_oKeywords.Keywords().isEmpty();
    const bool engine = !m_cboEngine->currentText().isEmpty();
    setButtonEnabled(QStringLiteral("Add"), !m_bBusy);
    setButtonEnabled(QStringLiteral("Delete"), selected && listed && !m_bBusy);
    setButtonEnabled(QStringLiteral("Builder"), !m_bBusy);
    setButtonEnabled(QStringLiteral("Export"), selected && listed);
    setButtonEnabled(QStringLiteral("LookUp"), selected && engine && listed && !m_bBusy);
    setButtonEnabled(QStringLiteral("LookUpAll"), engine && listed && !m_bBusy);
    setButtonEnabled(QStringLiteral("Stop"), m_bBusy);
    setButtonEnabled(QStringLiteral("Close"), !m_bBusy);
    // While a lookup runs, the text and the bar belong to its progress display; they are cleared
    // only when the window is idle.
    if (!m_bBusy) {
        setDescription(QString());
        m_pbrSearch->setValue(0);
    }
}

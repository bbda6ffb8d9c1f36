// The account dialog's ROI tab: the grid grdROI shows the account's return-on-investment record
// (m_roi) and answers the grid's edit events with the record's rules.

#include "FlexGrid.h"
#include "MessageService.h"
#include "Twips.h"
#include "frmAccount.h"

#include <QFrame>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The grid as designed, in twips, and what its borders take of each dimension.
constexpr double designedWidth = 5295;
constexpr double designedHeight = 4410;
constexpr double borders = 130;

// The shading that marks the computed cells.
const QColor computedColour(255, 255, 204);

} // namespace

void frmAccount::buildROITab()
{
    auto* tab = new QWidget;
    fraROI = new QFrame(tab);
    fraROI->setObjectName(QStringLiteral("fraROI"));
    fraROI->setFrameShape(QFrame::NoFrame);
    grdROI = new FlexGrid(fraROI);
    grdROI->setObjectName(QStringLiteral("grdROI"));
    // A sheet of twelve months in a fixed column order: cells are selected one at a time, and the
    // rows and columns stay where they are.
    grdROI->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdROI->setSelectionMode(QAbstractItemView::SingleSelection);
    grdROI->setSortOnHeaderClick(false);
    grdROI->setColumnsMovable(false);
    connect(grdROI, &FlexGrid::BeforeEdit, this, &frmAccount::grdROI_BeforeEdit, Qt::DirectConnection);
    connect(grdROI, &FlexGrid::ValidateEdit, this, &frmAccount::grdROI_ValidateEdit, Qt::DirectConnection);
    connect(grdROI, &FlexGrid::AfterEdit, this, &frmAccount::grdROI_AfterEdit, Qt::DirectConnection);

    auto* frameLayout = new QVBoxLayout(fraROI);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(grdROI, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(fraROI, 1);
    SSTab1->addTab(tab, QStringLiteral("ROI"));
}

void frmAccount::setUpGrid()
{
    grdROI->setRows(RoiTable::Rows);
    grdROI->setCols(RoiTable::Cols);
    // Every column and row takes an equal share of the designed size, so the whole table shows;
    // where the grid's font needs more for a header or a month name, all take what that needs and
    // the grid grows to hold them.
    const QFontMetrics metrics = grdROI->fontMetrics();
    const int padding = 2 * metrics.averageCharWidth();
    int colWidth = Twips::toPixels(grdROI, qRound((designedWidth - borders) / RoiTable::Cols));
    for (int row = 0; row < RoiTable::Rows; ++row) {
        for (int col = 0; col < RoiTable::Cols; ++col)
            colWidth = qMax(colWidth, metrics.horizontalAdvance(m_roi.TextMatrix(row, col)) + padding);
    }
    const int rowHeight = qMax(Twips::toPixels(grdROI, qRound((designedHeight - borders) / RoiTable::Rows)),
                               metrics.height() + padding / 2);
    for (int col = 0; col < RoiTable::Cols; ++col)
        grdROI->setColWidth(col, colWidth);
    for (int row = 1; row < RoiTable::Rows; ++row)
        grdROI->setRowHeight(row, rowHeight);
    grdROI->horizontalHeader()->setFixedHeight(rowHeight);
    const int frame = 2 * grdROI->frameWidth();
    grdROI->setFixedSize(qMax(Twips::toPixels(grdROI, designedWidth), colWidth * RoiTable::Cols + frame),
                         qMax(Twips::toPixels(grdROI, designedHeight), rowHeight * RoiTable::Rows + frame));
}

void frmAccount::PopulateGrid()
{
    m_roi.PopulateGrid(*m_Account);
    FormatGrid();
    for (int row = 1; row < RoiTable::Rows; ++row)
        showRoiRow(row);
}

void frmAccount::FormatGrid()
{
    m_roi.FormatGrid();
    for (int col = 0; col < RoiTable::Cols; ++col)
        grdROI->setTextMatrix(0, col, m_roi.TextMatrix(0, col));
    for (int row = 1; row < RoiTable::Rows; ++row)
        grdROI->setTextMatrix(row, RoiTable::colMonth, m_roi.TextMatrix(row, RoiTable::colMonth));
    const int lastRow = RoiTable::Rows - 1;
    grdROI->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdROI->setColAlignment(RoiTable::colMonth, Qt::AlignCenter);
    grdROI->setCellBackColor(1, RoiTable::colMonth, lastRow, RoiTable::colMonth, grdROI->BackColorFixed());
    for (int col = 0; col < RoiTable::Cols; ++col) {
        if (RoiTable::isComputed(col))
            grdROI->setCellBackColor(1, col, lastRow, col, computedColour);
    }
}

void frmAccount::showRoiRow(int row)
{
    for (int col = RoiTable::colInvest; col < RoiTable::Cols; ++col)
        grdROI->setTextMatrix(row, col, m_roi.TextMatrix(row, col));
}

void frmAccount::readRoiRow(int row)
{
    for (int col = RoiTable::colInvest; col < RoiTable::Cols; ++col)
        m_roi.setTextMatrix(row, col, grdROI->TextMatrix(row, col));
}

void frmAccount::grdROI_BeforeEdit(int, int Col, bool& Cancel) const
{
    Cancel = !RoiTable::canEdit(Col);
}

void frmAccount::grdROI_ValidateEdit(int, int Col, bool& Cancel) const
{
    QString committed;
    Cancel = !RoiTable::acceptsEntry(Col, grdROI->EditText(), &committed);
    if (Cancel)
        MsgBox(RoiTable::invalidEntryMessage(), vbOKOnly);
    else
        grdROI->setEditText(committed);
}

void frmAccount::grdROI_AfterEdit(int Row, int Col)
{
    Q_UNUSED(Col);
    readRoiRow(Row);
    m_roi.recompute(Row);
    showRoiRow(Row);
}

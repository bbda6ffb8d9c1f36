#include "KeywordGrid.h"

#include "ColumnOrder.h"
#include "Prefetch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Equal texts, known without reading them when both share one block of characters.
bool sameText(const QString& a, const QString& b)
{
    return (QStringView(a).data() == QStringView(b).data() && a.size() == b.size()) || a == b;
}

// The head of a row's key: what the key a keyword is held under holds before the keyword's text.
// That is the key's own head where its tail is the text (shared, no copy); a key given as one text
// is cut before the text; a key that does not end in the text has none (the row then names its
// keyword by its own place, headOf).
QString rowHead(const KeywordCollection::Key& key, const clsKeyword& oKeyword,
                const std::function<QString(const clsKeyword&)>& headOf)
{
    const QString& text = oKeyword.Keyword();
    if (sameText(key.tail, text))
        return key.head;
    const QString joined = key.text();
    if (joined.endsWith(text))
        return joined.first(joined.size() - text.size());
    return headOf ? headOf(oKeyword) : QString();
}

} // namespace

KeywordGrid::KeywordGrid(FlexGrid& grid, const KeywordColumns::ColumnSet& columns)
    : m_grid(grid), m_set(columns), m_columns(columns)
{}

void KeywordGrid::setRowKey(RowKey key, KeywordDisplay display, KeyOf keyOf)
{
    m_rowKey = key;
    m_display = std::move(display);
    m_keyOf = std::move(keyOf);
}

void KeywordGrid::InitializeGridControl()
{
    m_columns = KeywordColumnMap(m_set, ColumnOrder::Read(m_set.count()));
    m_grid.setCols(m_set.count());
    m_grid.setRows(1);
    m_grid.setEditable(true);
    m_grid.setSortOnHeaderClick(true);
    m_grid.setColumnsMovable(true);
    m_grid.setScrollTips(true);
    m_grid.setWordWrap(false); // one line per row, as the grid's cells are sized
    m_grid.scrollToTop();
    FormatGridFixRow();
    FormatColum();
}

void KeywordGrid::FormatGridFixRow()
{
    for (int column = 0; column < m_set.count(); ++column)
        m_grid.setTextMatrix(0, col(column), QString::fromUtf16(m_set.spec(column).caption));
}

void KeywordGrid::FormatColum()
{
    m_grid.setColDataType(col(m_set.optimize), FlexGrid::DataType::Boolean);
    for (int gridIndex = 0; gridIndex < m_set.count(); ++gridIndex) {
        const int column = columnAt(gridIndex);
        const bool left = column >= 0 && m_set.spec(column).alignLeft;
        m_grid.setColAlignment(gridIndex, left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
}

void KeywordGrid::FillTargetCombo(int nLastPosition)
{
    if (nLastPosition < 1)
        return;
    const QString list = KeywordColumns::positionList(nLastPosition);
    m_grid.setColComboList(col(m_set.target), list);
    m_grid.setColComboList(col(m_set.backPos), list);
}

void KeywordGrid::ReadColumnOrder()
{
    QStringList captions;
    for (int gridIndex = 0; gridIndex < m_grid.Cols(); ++gridIndex)
        captions << m_grid.TextMatrix(0, gridIndex);
    m_columns.readCaptions(captions);
    ShadeReadOnlyColumns();
}

void KeywordGrid::ShadeReadOnlyColumns()
{
    const int last = m_grid.Rows() - 1;
    if (last < 1)
        return;
    for (int gridIndex = 0; gridIndex < m_grid.Cols(); ++gridIndex) {
        const int column = columnAt(gridIndex);
        const bool shaded = column >= 0 && m_set.spec(column).shaded;
        m_grid.setCellBackColor(1, gridIndex, last, gridIndex, shaded ? m_grid.BackColorFixed() : m_grid.BackColor());
    }
}

void KeywordGrid::fill(const KeywordCollection& colKeywords, bool bShowAll, const Filter& filter,
                       const RowAdded& rowAdded)
{
    m_grid.setRedraw(false);
    beginFill();
    fillRows(colKeywords, 0, colKeywords.Count(), bShowAll, filter, rowAdded);
    endFill();
    m_grid.setRedraw(true);
}

void KeywordGrid::beginFill()
{
    m_grid.setRows(1);
}

void KeywordGrid::dropRows(int count)
{
    m_grid.setRows(m_grid.Rows() - std::min(count, m_grid.Rows() - 1));
}

void KeywordGrid::fillRows(const KeywordCollection& colKeywords, int from, int to, bool bShowAll, const Filter& filter,
                           const RowAdded& rowAdded)
{
    FlexGrid::RowAppender rows(m_grid);
    const RowSlots layout = slotsOf(rows);
    // The keywords lie apart on the heap: the walk asks ahead for them. Without a filter most become
    // rows, whose texts are read from all of the keyword. With one, most of a large account may be
    // passed over (another ad group's): only the memory line that holds Show and the one that holds
    // the keyword's ids, which the filters test, are asked for.
    const bool wholeKeywords = !filter;
    int at = from; // the place of the keyword met, from 0
    colKeywords.forEach(
        from, to,
        [&](const std::shared_ptr<clsKeyword>& keyword) {
            const clsKeyword& oKeyword = *keyword;
            ++at;
            if ((bShowAll || oKeyword.Show()) && (!filter || filter(oKeyword))) {
                const int row = appendRow(rows, layout, oKeyword,
                                          m_rowKey == RowKey::KeyHead ? &colKeywords.keyPartsAt(at) : nullptr);
                if (rowAdded)
                    rowAdded(row, oKeyword);
            }
        },
        [wholeKeywords](const std::shared_ptr<clsKeyword>& keyword) {
            if (wholeKeywords) {
                keyword->prefetchRecord();
            } else {
                prefetchMemory(keyword.get());
                prefetchMemory(&keyword->field(clsKeyword::Field::WebsiteID));
            }
        });
}

void KeywordGrid::AddNewRow(const clsKeyword& oKeyword)
{
    FlexGrid::RowAppender rows(m_grid);
    appendRow(rows, slotsOf(rows), oKeyword);
}

KeywordGrid::RowSlots KeywordGrid::slotsOf(const FlexGrid::RowAppender& rows) const
{
    RowSlots layout;
    layout.slotOf.resize(m_set.count());
    for (int column = 0; column < m_set.count(); ++column)
        layout.slotOf[column] = rows.slot(col(column));
    layout.overwrite = m_set.heldCellText && m_grid.Cols() == m_set.count() &&
                       std::ranges::none_of(layout.slotOf, [](int slot) { return slot < 0; });
    return layout;
}

int KeywordGrid::appendRow(FlexGrid::RowAppender& rows, const RowSlots& layout, const clsKeyword& oKeyword,
                           const KeywordCollection::Key* heldUnder)
{
    // The cell texts are the keyword's own (shared, not copied) but for the few computed ones.
    // Where the row may take over the texts of the row that had its place before (a grid emptied
    // and filled again with the same keywords), a slot that holds the text already is left as it
    // is, instead of its text being let go and taken again, two atomic changes of its count of
    // holders.
    const QVarLengthArray<int, 32>& slotOf = layout.slotOf;
    const FlexGridCells::RowTexts texts = layout.overwrite ? rows.rowToOverwrite() : rows.newRow();
    if (layout.overwrite) {
        for (int column = 0; column < m_set.count(); ++column) {
            SharedText& cell = texts[size_t(slotOf[column])];
            if (const SharedText& text = m_set.heldCellText(oKeyword, column); !cell.sharesWith(text))
                cell = text;
        }
    } else {
        for (int column = 0; column < m_set.count(); ++column) {
            if (const int slot = slotOf[column]; slot >= 0)
                texts[size_t(slot)] = m_set.cellText(oKeyword, column);
        }
    }
    if (m_display && slotOf[m_set.keyword] >= 0)
        texts[size_t(slotOf[m_set.keyword])] = SharedText(m_display(oKeyword.Keyword()));
    const int row = rows.append();
    if (m_rowKey == RowKey::RowData)
        m_grid.setRowData(row, m_keyOf ? m_keyOf(oKeyword) : oKeyword.Keyword());
    else if (m_rowKey == RowKey::KeyHead)
        m_grid.setRowData(row, heldUnder ? rowHead(*heldUnder, oKeyword, m_keyOf)
                               : m_keyOf ? m_keyOf(oKeyword)
                                         : QString());
    return row;
}

QList<int> KeywordGrid::passRows(bool bSelectedOnly) const
{
    QList<int> rows;
    if (bSelectedOnly) {
        rows.reserve(m_grid.SelectedRows());
        for (int i = 0; i < m_grid.SelectedRows(); ++i)
            rows.append(m_grid.SelectedRow(i));
    } else {
        rows.reserve(std::max(m_grid.Rows() - 1, 0));
        for (int row = 1; row < m_grid.Rows(); ++row)
            rows.append(row);
    }
    return rows;
}

void KeywordGrid::onRows(const std::function<void()>& work)
{
    const bool suspend = m_grid.Redraw() && !m_grid.changesHeld();
    if (suspend)
        m_grid.setRedraw(false);
    work();
    if (suspend)
        m_grid.setRedraw(true);
}

QString KeywordGrid::keywordText(int row) const
{
    switch (m_rowKey) {
    case RowKey::RowData:
        return m_grid.RowData(row);
    case RowKey::KeyHead:
        return m_grid.rowDataRef(row) + m_grid.TextMatrix(row, col(m_set.keyword));
    case RowKey::CellText:
        break;
    }
    return m_grid.TextMatrix(row, col(m_set.keyword));
}

std::shared_ptr<clsKeyword> KeywordGrid::keywordAt(int row, const KeywordCollection& colKeywords) const
{
    if (row < 1)
        return nullptr;
    const std::shared_ptr<clsKeyword>* found =
        m_rowKey == RowKey::KeyHead ? colKeywords.find(KeywordCollection::Key(
                                          m_grid.rowDataRef(row), m_grid.TextMatrix(row, col(m_set.keyword))))
                                    : colKeywords.find(keywordText(row));
    return found ? *found : nullptr;
}

void KeywordGrid::SetOptimize(bool vNewValue, const KeywordCollection& colKeywords, std::span<const int> rows)
{
    const FlexGrid::ColumnReader keys(m_grid, col(m_set.keyword));
    const int count = colKeywords.Count();
    // The rows are taken a batch at a time, their Keyword cells and the keywords at their places
    // each read in a short pass of its own, so that the reads of many rows are under way at once.
    // The keywords lie apart on the heap, and each keeps its texts in a block of their own: the
    // entries a few rows ahead are fetched, the keywords of the entries half as far ahead (there by
    // then), and the line of the keyword text's slot in the blocks of the keywords half as far
    // again, while a row is done.
    constexpr size_t batch = 128;
    constexpr size_t entriesAhead = 24;
    constexpr size_t keywordsAhead = 12;
    constexpr size_t textsAhead = 6;
    std::array<const SharedText*, batch> cells{};
    std::array<const std::shared_ptr<clsKeyword>*, batch> atPlace{};
    for (size_t from = 0; from < rows.size(); from += batch) {
        const std::span<const int> part = rows.subspan(from, std::min(batch, rows.size() - from));
        if (m_rowKey != RowKey::RowData) {
            for (size_t i = 0; i < part.size(); ++i)
                cells[i] = &keys.cell(part[i]);
            for (size_t i = 0; i < part.size(); ++i)
                atPlace[i] = part[i] >= 1 && part[i] <= count ? &colKeywords.at(part[i]) : nullptr;
        }
        for (size_t i = 0; i < part.size(); ++i) {
            if (i + entriesAhead < part.size() && atPlace[i + entriesAhead])
                prefetchMemory(atPlace[i + entriesAhead]);
            if (i + keywordsAhead < part.size() && atPlace[i + keywordsAhead])
                prefetchMemory(atPlace[i + keywordsAhead]->get());
            if (i + textsAhead < part.size() && atPlace[i + textsAhead] && *atPlace[i + textsAhead])
                (*atPlace[i + textsAhead])->prefetchFieldSlot(clsKeyword::Field::Keyword);
            const int row = part[i];
            if (row < 1)
                continue;
            // A grid filled in collection order holds a row's keyword at the row's own place, and
            // its Keyword cell shares that keyword's own text (and its row data the head of the
            // key the keyword is held under there): then no text need be read to know it.
            const std::shared_ptr<clsKeyword>* oKeyword = nullptr;
            if (m_rowKey == RowKey::RowData)
                oKeyword = colKeywords.findAt(row, m_grid.RowData(row));
            else if (atPlace[i] && *atPlace[i] &&
                     (*atPlace[i])->field(clsKeyword::Field::Keyword).sharesWith(*cells[i]) &&
                     (m_rowKey == RowKey::CellText ||
                      sameText(colKeywords.keyPartsAt(row).head, m_grid.rowDataRef(row))))
                oKeyword = atPlace[i];
            else if (m_rowKey == RowKey::KeyHead)
                oKeyword = colKeywords.findAt(row, KeywordCollection::Key(m_grid.rowDataRef(row), cells[i]->text()));
            else
                oKeyword = colKeywords.findAt(row, cells[i]->text());
            if (oKeyword && *oKeyword)
                (*oKeyword)->setShow(vNewValue);
        }
    }
    m_grid.setColumnText(rows, col(m_set.optimize), KeywordColumns::optimizeText(vNewValue));
}

void KeywordGrid::setColumnWidths(int gridWidth, double twipsPerPixel)
{
    const QList<int> twips = m_set.shareWidths(gridWidth * twipsPerPixel);
    if (twips.isEmpty())
        return;
    QList<int> wanted(m_set.count());
    // The figures, check boxes and statuses (the centred columns) show whole; the texts of the
    // left-aligned columns (keywords, URLs) may be cut.
    QList<bool> whole(m_set.count(), false);
    for (int column = 0; column < m_set.count(); ++column) {
        const KeywordColumns::Spec& spec = m_set.spec(column);
        int width = int(std::lround(twips[column] / twipsPerPixel));
        if (spec.widestText && width > 0)
            width = std::max(width, m_grid.TextWidth(QString::fromUtf16(spec.widestText)));
        wanted[col(column)] = width;
        whole[col(column)] = !spec.alignLeft;
    }
    // The keywords are what the grid is read by: their column keeps its share, and the grid scrolls
    // sideways when the other columns need more room than is left.
    QList<bool> kept(m_set.count(), false);
    kept[col(m_set.keyword)] = true;
    m_grid.setColWidthsToFit(wanted, kept, whole);
}

std::optional<QString> KeywordGrid::headerToolTip(int gridIndex) const
{
    const int column = columnAt(gridIndex);
    if (column < 0 || !m_set.spec(column).toolTip)
        return std::nullopt;
    return QString::fromUtf16(m_set.spec(column).toolTip);
}

bool KeywordGrid::editable(int gridIndex) const
{
    const int column = columnAt(gridIndex);
    return column >= 0 && m_set.spec(column).editable;
}

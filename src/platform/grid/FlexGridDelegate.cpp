/*
 * Opens, fills, reads back and sizes the editors that the view lays over grid cells. The grid is
 * asked first and may refuse; otherwise the column's drop-down list decides which widget is made,
 * and the grid is told of it once it is ready. The static text helpers hide which of the two
 * widgets an editor is, so filling, reading and measuring need not care. Sizing goes through
 * fit(), both when the view lays the editor out and when its text changes.
 */
#include "FlexGridDelegate.h"

#include "FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

FlexGridDelegate::FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* FlexGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!m_grid->beginEdit(index))
        return nullptr;
    const QString list = m_grid->gridModel()->comboList(index.column());
    QWidget* editor = nullptr;
    // Rows may move or go while the editor is open: a persistent index follows its cell, and turns
    // invalid when the row goes, in which case refit leaves the widget as it is.
    const QPersistentModelIndex cell(index);
    const auto refit = [this, cell](QWidget* widget) {
        if (cell.isValid())
            fit(widget, m_grid->visualRect(cell));
    };
    if (list.isEmpty()) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        connect(line, &QLineEdit::textChanged, line, [refit, line] { refit(line); });
        editor = line;
    } else {
        auto* combo = new QComboBox(parent);
        // A list "|A|B" splits into "", "A" and "B": the leading bar makes the box editable, and
        // the empty first part is dropped. "A|B" gives the same two items without typing.
        const bool typed = list.startsWith(QLatin1Char('|'));
        combo->setEditable(typed);
        QStringList items = list.split(QLatin1Char('|'));
        if (typed)
            items.removeFirst();
        combo->addItems(items);
        connect(combo, &QComboBox::currentTextChanged, combo, [refit, combo] { refit(combo); });
        editor = combo;
    }
    Q_UNUSED(option);
    m_grid->editorCreated(editor, index);
    return editor;
}

void FlexGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    setEditorText(editor, index.data(Qt::EditRole).toString());
}

void FlexGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, editorText(editor), Qt::EditRole);
}

QString FlexGridDelegate::editorText(const QWidget* editor)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    return QString();
}

void FlexGridDelegate::setEditorText(QWidget* editor, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int found = combo->findText(text);
        // A text not in the list gives -1, which selects nothing; an editable box then takes it as
        // typed text, while a list-only box shows none.
        combo->setCurrentIndex(found);
        if (found < 0 && combo->isEditable())
            combo->setEditText(text);
    }
}

void FlexGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    fit(editor, option.rect);
}

int FlexGridDelegate::textWidth(const QWidget* editor)
{
    const QFontMetrics metrics = editor->fontMetrics();
    // Room for the text and the cursor after it.
    const int text = metrics.horizontalAdvance(editorText(editor)) + metrics.averageCharWidth();
    if (const auto* combo = qobject_cast<const QComboBox*>(editor)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        return combo->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), combo)
            .width();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        const QMargins margins = line->textMargins() + line->contentsMargins();
        return text + margins.left() + margins.right() + 4; // the line edit's own margin of 2 a side
    }
    return 0;
}

void FlexGridDelegate::fit(QWidget* editor, const QRect& cell) const
{
    QRect rect = cell;
    const int room = m_grid->viewport()->width() - cell.left();
    // For a cell 40 wide at 250 in a viewport of 300, room is 50: a text needing 90 gets 50, one
    // needing 20 gets 40. The cell's own width holds even when less room is left.
    rect.setWidth(std::max(cell.width(), std::min(textWidth(editor), room)));
    editor->setGeometry(rect);
}

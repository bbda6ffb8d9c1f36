// FlexGrid's edit cycle: BeforeEdit, ValidateEdit (which may keep the editor open), the write,
// AfterEdit; for editors and for check boxes alike.

#include "FlexGrid.h"

#include "FlexGridDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

// A check box toggle has no editor widget, so m_checking stands in for one while ValidateEdit
// runs.
bool FlexGrid::EditorOpen() const
{
    return m_checking || m_editor;
}

QString FlexGrid::EditText() const
{
    // While a toggle is being validated this is the pending text, and setEditText replaces it, so
    // a ValidateEdit handler can change what toggleCheck writes.
    if (m_checking)
        return m_checkText;
    return m_editor ? FlexGridDelegate::editorText(m_editor) : QString();
}

void FlexGrid::setEditText(const QString& text)
{
    if (m_checking)
        m_checkText = text;
    else if (m_editor)
        FlexGridDelegate::setEditorText(m_editor, text);
}

int FlexGrid::EditRow() const
{
    return m_editor && m_editIndex.isValid() ? m_editIndex.row() + 1 : -1;
}

int FlexGrid::EditCol() const
{
    return m_editor && m_editIndex.isValid() ? position(m_editIndex.column()) : -1;
}

bool FlexGrid::EditCell(int row, int col)
{
    // Row 0 is the header in grid terms: with Rows() = 5, rows 1 to 4 are accepted and become
    // model rows 0 to 3.
    if (row < 1 || row >= Rows() || !validCol(col) || m_editor || m_checking)
        return false;
    const QModelIndex index = m_model->index(row - 1, logical(col));
    if (m_model->dataType(index.column()) == DataType::Boolean)
        return false;
    setCurrentIndex(index);
    QAbstractItemView::edit(index);
    // The edit(index) overload returns nothing, so success is read from m_editor, which
    // editorCreated sets.
    return EditorOpen();
}

void FlexGrid::CancelEdit()
{
    if (!m_editor)
        return;
    QWidget* editor = m_editor;
    // The mark must go first, or closeEditor would take this for the close that follows a refused
    // commit and keep the editor open.
    m_refusedEditor = nullptr;
    // With no committed cell, closeEditor emits no AfterEdit for the cancelled edit.
    m_committed = QPersistentModelIndex();
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool FlexGrid::beginEdit(const QModelIndex& index)
{
    if (!m_editable || !index.isValid())
        return false;
    bool cancel = false;
    Q_EMIT BeforeEdit(index.row() + 1, position(index.column()), cancel);
    return !cancel;
}

void FlexGrid::editorCreated(QWidget* editor, const QModelIndex& index)
{
    m_editor = editor;
    // The index is kept as a persistent one: it follows its cell when rows move and turns invalid
    // when the cell is removed, which commitData checks.
    m_editIndex = index;
}

bool FlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || m_model->dataType(index.column()) != DataType::Boolean)
        return QTableView::edit(index, trigger, event);
    // A check box has no editor: a plain click on its cell or the space bar toggles it.
    if (!m_editable || !event)
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The button must be released over the same cell, so dragging off a check box before
        // letting go leaves it as it was.
        toggle = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier &&
                 indexAt(mouse->position().toPoint()) == index;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (toggle)
        toggleCheck(index);
    return toggle;
}

void FlexGrid::toggleCheck(const QModelIndex& index)
{
    if (m_checking || !beginEdit(index))
        return;
    // Signal handlers may insert or remove rows, so the cell is held by a persistent index and
    // checked again before the write.
    const QPersistentModelIndex cell(index);
    // The pending text is the new state, not the present one: a checked cell gives "0", a cell in
    // another state "-1".
    m_checkText = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("0") : QStringLiteral("-1");
    bool cancel = false;
    // While this is set, EditCell and a nested toggle are turned away.
    m_checking = true;
    Q_EMIT ValidateEdit(cell.row() + 1, position(cell.column()), cancel);
    m_checking = false;
    if (cancel || !cell.isValid())
        return;
    m_model->setText(cell.row(), cell.column(), m_checkText);
    Q_EMIT AfterEdit(cell.row() + 1, position(cell.column()));
}

void FlexGrid::commitData(QWidget* editor)
{
    // A message shown while validating takes the focus, and the editor losing it asks for a commit
    // again: the one under way answers.
    if (m_validating)
        return;
    m_refusedEditor = nullptr;
    if (editor == m_editor) {
        if (!m_editIndex.isValid())
            return;
        bool cancel = false;
        m_validating = true;
        Q_EMIT ValidateEdit(m_editIndex.row() + 1, position(m_editIndex.column()), cancel);
        m_validating = false;
        // The handler may have done away with the editor or the cell, so both are tested again
        // along with its answer.
        if (cancel || !m_editor || !m_editIndex.isValid()) {
            // Refused: the editor stays open with its text.
            m_refusedEditor = editor;
            if (m_editor)
                m_editor->setFocus();
            return;
        }
        // Remembered before the write, so that closeEditor can emit AfterEdit once the value is
        // stored and the editor is closed.
        m_committed = m_editIndex;
    }
    QTableView::commitData(editor);
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_validating)
        return;
    // A refusal swallows one close only. The mark is cleared here, so a later close, such as
    // Escape, goes through.
    if (editor && editor == m_refusedEditor) {
        m_refusedEditor = nullptr;
        if (m_editor)
            return;
    }
    const bool closing = editor == m_editor;
    // Closing may open the next cell's editor (Tab), which then becomes m_editor.
    if (closing) {
        // Cleared before the base call, since clearing afterwards would wipe out the newly opened
        // editor.
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
    if (m_committed.isValid()) {
        // Taken over and cleared before the signal, so a handler that closes another editor cannot
        // have the same cell reported twice.
        const QPersistentModelIndex committed = m_committed;
        m_committed = QPersistentModelIndex();
        Q_EMIT AfterEdit(committed.row() + 1, position(committed.column()));
    }
}

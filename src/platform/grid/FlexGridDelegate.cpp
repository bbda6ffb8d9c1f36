#include "FlexGridDelegate.h"

#include "FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>

FlexGridDelegate::FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* FlexGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (!m_grid->beginEdit(index))
        return nullptr;
    const QString list = m_grid->gridModel()->comboList(index.column());
    QWidget* editor = nullptr;
    if (list.isEmpty()) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    } else {
        auto* combo = new QComboBox(parent);
        const bool typed = list.startsWith(QLatin1Char('|'));
        combo->setEditable(typed);
        QStringList items = list.split(QLatin1Char('|'));
        if (typed)
            items.removeFirst();
        combo->addItems(items);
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
        combo->setCurrentIndex(found);
        if (found < 0 && combo->isEditable())
            combo->setEditText(text);
    }
}

#pragma once

#include <QStyledItemDelegate>

class FlexGrid;

// The editors of FlexGrid's cells: a combo box for a column with a drop-down list (a list that
// begins with "|" also takes typed text), else a line edit. Asks the grid before it opens one.
class FlexGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FlexGridDelegate(FlexGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The text of an editor this delegate made, and replacing it.
    static QString editorText(const QWidget* editor);
    static void setEditorText(QWidget* editor, const QString& text);

private:
    FlexGrid* m_grid;
};

#pragma once

#include <QStyledItemDelegate>

class FlexGrid;

// The editors of FlexGrid's cells: a combo box for a column with a drop-down list (a list that
// begins with "|" also takes typed text), else a line edit. Asks the grid before it opens one. An
// editor covers its cell and is at least as wide as the text it holds, growing while the user types
// (a narrow column's editor reaches over the cells to its right, as far as the grid shows them).
class FlexGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FlexGridDelegate(FlexGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The text of an editor this delegate made, and replacing it.
    static QString editorText(const QWidget* editor);
    static void setEditorText(QWidget* editor, const QString& text);

    // The width an editor needs to show its text whole.
    static int textWidth(const QWidget* editor);

private:
    // Sizes the editor to its cell's rectangle, widened to its text within the grid's viewport.
    void fit(QWidget* editor, const QRect& cell) const;

    FlexGrid* m_grid;
};

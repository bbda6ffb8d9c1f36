#pragma once

#include <QLabel>

// A label that works as a link: blue and underlined, with the hand pointer, raising clicked()
// when the left mouse button is released over it. A disabled one is grey and does nothing.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
};

/*
 * Draws a wizard's title above a row of numbered step markers. All markers are created once in the
 * constructor; later calls only show, hide or recolour them. Steps count from 1 in the methods and
 * from 0 in the arrays, and m_marked remembers the step to repaint when the mark moves.
 */
#include "WizardHeader.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

WizardHeader::WizardHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picHeader"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_lblTitle->setFont(bold);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_lblTitle, 0, 0, 1, maxSteps + 1);
    for (int i = 0; i < maxSteps; ++i) {
        const QString number = QString::number(i + 1);
        m_labels[i] = new QLabel(number, this);
        m_labels[i]->setObjectName(QStringLiteral("lblStep_") + number);
        m_labels[i]->setAlignment(Qt::AlignCenter);
        m_bars[i] = new QFrame(this);
        m_bars[i]->setObjectName(QStringLiteral("shpStep_") + number);
        m_bars[i]->setFixedSize(28, 4);
        m_bars[i]->setAutoFillBackground(true);
        layout->addWidget(m_labels[i], 1, i, Qt::AlignCenter);
        layout->addWidget(m_bars[i], 2, i, Qt::AlignCenter);
        paintMarker(i + 1, false);
    }
    // The extra column after the markers takes all spare width, which keeps them together at the
    // left.
    layout->setColumnStretch(maxSteps, 1);
}

QLabel* WizardHeader::stepLabel(int n) const
{
    return n >= 1 && n <= maxSteps ? m_labels[n - 1] : nullptr;
}

QFrame* WizardHeader::stepBar(int n) const
{
    return n >= 1 && n <= maxSteps ? m_bars[n - 1] : nullptr;
}

void WizardHeader::setTitle(const QString& sTitle)
{
    m_lblTitle->setText(sTitle);
}

// With nSteps 4, markers 5 and 6 are hidden; 0 hides them all. The red mark is not moved.
void WizardHeader::setStepCount(int nSteps)
{
    for (int i = 0; i < maxSteps; ++i) {
        m_labels[i]->setVisible(i < nSteps);
        m_bars[i]->setVisible(i < nSteps);
    }
}

// The old marker is reset before n is checked, so a step outside 1 to 6 leaves none red.
void WizardHeader::markStep(int n)
{
    if (m_marked)
        paintMarker(m_marked, false);
    if (n < 1 || n > maxSteps)
        return;
    paintMarker(n, true);
    m_marked = n;
}

// n must be 1 to maxSteps, as it indexes the arrays unchecked. The bar shows its Window colour
// because the constructor turned on autoFillBackground.
void WizardHeader::paintMarker(int n, bool current)
{
    QLabel* label = m_labels[n - 1];
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, current ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    label->setPalette(text);
    QFrame* bar = m_bars[n - 1];
    QPalette fill = bar->palette();
    fill.setColor(QPalette::Window, current ? QColor(Qt::red) : QColor(Qt::black));
    bar->setPalette(fill);
}

/*
 * Builds a status bar from a table of labels and finds each one again by its object name, which is
 * the key callers pass. The first label stretches, while the others have a fixed width that
 * setText() adjusts to their text. A progress bar is laid out inside the Progress label, and
 * showProgress() and hideProgress() set its value and visibility.
 */
#include "MainStatusBar.h"

#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

struct Panel
{
    const char* key;
    int width; // twips; the first panel takes what the others leave, at least 500
};

const Panel panels[] = {
    {"Description", 500}, {"Progress", 1890}, {"Balance", 2301}, {"KeywordCount", 1600}, {"AutoRun", 2100},
};

// The property of a fixed panel that keeps its designed width in pixels.
const char* const designedWidth = "designedWidth";

} // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("stbStatus"));
    setSizeGripEnabled(true);
    for (const Panel& p : panels) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(p.key));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        const bool first = qstrcmp(p.key, "Description") == 0;
        if (first)
            label->setMinimumWidth(Twips::toPixels(this, p.width));
        else {
            const int width = Twips::toPixels(this, p.width);
            label->setFixedWidth(width);
            // Marks the panel as fixed: setText() resizes only labels that carry this property.
            label->setProperty(designedWidth, width);
        }
        addWidget(label, first ? 1 : 0);
    }
    QLabel* progress = panel(QStringLiteral("Progress"));
    pbrSearch = new QProgressBar(progress);
    pbrSearch->setObjectName(QStringLiteral("pbrSearch"));
    pbrSearch->setTextVisible(false);
    auto* over = new QHBoxLayout(progress);
    over->setContentsMargins(2, 2, 2, 2);
    over->addWidget(pbrSearch);
}

QLabel* MainStatusBar::panel(const QString& key) const
{
    return findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

void MainStatusBar::setText(const QString& key, const QString& text)
{
    QLabel* label = panel(key);
    if (!label)
        return;
    label->setText(text);
    // A panel of fixed width grows to show its text whole; it never becomes narrower than designed.
    const QVariant designed = label->property(designedWidth);
    // With a designed width of 100 pixels, a text needing 130 widens the panel to 130, and a
    // shorter one later brings it back to 100.
    if (designed.isValid())
        label->setFixedWidth(qMax(designed.toInt(), label->sizeHint().width()));
}

QString MainStatusBar::text(const QString& key) const
{
    const QLabel* label = panel(key);
    return label ? label->text() : QString();
}

void MainStatusBar::showProgress(int value, int maximum)
{
    panel(QStringLiteral("Progress"))->setVisible(true);
    pbrSearch->setVisible(true);
    // Set before the value, which is bounded by it: 7 of 5 shows as 5. A negative maximum becomes
    // 0, which QProgressBar draws as a busy indicator.
    pbrSearch->setMaximum(qMax(0, maximum));
    pbrSearch->setValue(qBound(0, value, pbrSearch->maximum()));
}

void MainStatusBar::hideProgress(bool withPanel)
{
    pbrSearch->setValue(pbrSearch->minimum());
    pbrSearch->setVisible(false);
    if (withPanel)
        panel(QStringLiteral("Progress"))->hide();
}

#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// The header of the set-up wizard: the title of the step shown (lblTitle) and the step markers, the
// labels "1" to "6" each above a small bar; the marker of the current step is red.
class WizardHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxSteps = 6;

    explicit WizardHeader(QWidget* parent = nullptr);

    void setTitle(const QString& sTitle);
    // Shows the markers of the steps 1 to nSteps only.
    void setStepCount(int nSteps);
    // Paints the marker of step n red and the marker painted before in the normal colours.
    void markStep(int n);

    QLabel* lblTitle() const { return m_lblTitle; }
    QLabel* stepLabel(int n) const;
    QFrame* stepBar(int n) const;

private:
    void paintMarker(int n, bool current);

    QLabel* m_lblTitle = nullptr;
    QLabel* m_labels[maxSteps] = {};
    QFrame* m_bars[maxSteps] = {};
    int m_marked = 0;
};

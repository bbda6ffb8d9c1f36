#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;

// The main window's status bar (stbStatus): the panels "Description" (taking what the others
// leave), "Progress" with the progress bar pbrSearch over it, "Balance", "KeywordCount" and
// "AutoRun", each a label named by its key.
class MainStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit MainStatusBar(QWidget* parent);

    // A panel by its key; nullptr for an unknown key.
    QLabel* panel(const QString& key) const;
    void setText(const QString& key, const QString& text);
    QString text(const QString& key) const;

    QProgressBar* progressBar() const { return pbrSearch; }
    // Shows the "Progress" panel and its bar at the value out of the maximum.
    void showProgress(int value, int maximum);
    // Hides the bar (its value back at the minimum) and, with the panel, the "Progress" panel too.
    void hideProgress(bool withPanel);

private:
    QProgressBar* pbrSearch;
};

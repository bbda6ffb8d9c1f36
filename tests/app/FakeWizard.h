#pragma once

#include <QDialog>

#include <functional>

// A set-up wizard that returns at once when shown modally, after running `onShow` (which looks at
// the program's state at that moment) and counting the showing.
class FakeWizard : public QDialog
{
    Q_OBJECT

public:
    explicit FakeWizard(std::function<void()> onShow, int* shownCount);

    int exec() override;

private:
    std::function<void()> m_onShow;
    int* m_shown;
};

/*
 * Turns one packed style number into a modal message box and the pressed button back into its vb
 * answer. The low three bits pick the button set, the bits under 0x70 the icon, and further flags
 * the default button. One table of choices serves both directions, so a button shown has its
 * answer beside it.
 */
#include "WidgetMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int WidgetMessageService::show(const QString& prompt, int buttons, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(prompt);
    switch (buttons & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    struct Choice
    {
        QMessageBox::StandardButton button;
        int answer;
    };
    static const QList<Choice> sets[6] = {
        {{QMessageBox::Ok, vbOK}},
        {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}},
        {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}},
        {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}},
        {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}},
        {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}},
    };
    // The low bits are the index into the table: a style of 36 gives 36 & 7 = 4, Yes and No. The
    // values 6 and 7 have no entry and fall back to OK alone.
    const int set = (buttons & 7) < 6 ? (buttons & 7) : 0;
    const QList<Choice>& choices = sets[set];
    QMessageBox::StandardButtons standard;
    for (const Choice& c : choices)
        standard |= c.button;
    box.setStandardButtons(standard);
    const int defaultIndex = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    // A default beyond the set, such as the third of two buttons, is left to Qt.
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);

    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices) {
        if (c.button == pressed)
            return c.answer;
    }
    // Closed with Escape or the close box: the cancel-like answer of the set.
    return (set == 1 || set == 3 || set == 5) ? vbCancel : MessageService::defaultAnswer(buttons);
}

#pragma once

#include "GoogleCategoryBar.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// For the suites that drive the Google account window (they link its library): adds keywords to an
// ad group as a user does. The ad group is chosen, Add clicked, the texts typed with their CPC and
// upper limit, then Add and OK. False when the ad group or the dialog is not there.
inline bool addThroughTheDialog(frmAutoBidGoogle* window, const QString& sGroup, const QString& sTexts,
                                const QString& sCPC = QStringLiteral("0.7"),
                                const QString& sMaxBid = QStringLiteral("1"))
{
    if (!window->categoryBar()->chooseGroup(sGroup))
        return false;
    window->categoryBar()->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    auto* dialog = window->findChild<frmAddGoogleKeywords*>();
    if (!dialog)
        return false;
    dialog->txtKeywords->setPlainText(sTexts);
    dialog->txtCPC->setText(sCPC);
    dialog->txtMaxBid->setText(sMaxBid);
    dialog->cmdAdd->click();
    dialog->cmdOK->click();
    return true;
}

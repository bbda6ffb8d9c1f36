/*
 * Shows a fixed-size dialog with a checkable list of engines and hands the choice to
 * EngineCheckList for saving on OK. Prepare comes before showing: it sets up the list's single
 * column once and has the list filled on each call. OK clears m_bCancelled, while the ways of
 * dismissing the dialog meet in reject and set it, so the flag tells the caller how the dialog
 * ended.
 */
#include "frmEnginesetting.h"

#include "EngineCheckList.h"
#include "TreeNodes.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmEnginesetting::frmEnginesetting(QWidget* parent)
    : EngineSettingDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      lblEngineTitle(new QLabel(QStringLiteral("Please select the engines you want to use:"), this)),
      lvwEngine(new QTreeWidget(this)), cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmEnginesetting"));
    setWindowTitle(QStringLiteral("Engine Setting"));
    lblEngineTitle->setObjectName(QStringLiteral("lblEngineTitle"));
    lvwEngine->setObjectName(QStringLiteral("lvwEngine"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // A label does not paint its own background by default; without this the dark band colour
    // would not show.
    lblEngineTitle->setAutoFillBackground(true);
    QPalette band = lblEngineTitle->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Dark));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    lblEngineTitle->setPalette(band);
    lvwEngine->setRootIsDecorated(false);
    lvwEngine->setFixedSize(Twips::toPixels(this, 4335), Twips::toPixels(this, 3555));
    TreeNodes::setCheckboxes(lvwEngine, true);

    cmdOK->setDefault(true);
    // Otherwise Cancel would take over the Enter key from OK whenever it has the focus.
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmEnginesetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEnginesetting::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblEngineTitle);
    layout->addWidget(lvwEngine);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(Twips::toPixels(this, 4560), Twips::toPixels(this, 4785))));
}

frmEnginesetting::~frmEnginesetting() = default;

void frmEnginesetting::Prepare()
{
    if (!m_bLoaded) {
        m_bLoaded = true;
        Form_Load();
    }
    EngineCheckList::PopulateAllEngine(lvwEngine);
}

void frmEnginesetting::Form_Load()
{
    lvwEngine->setColumnCount(1);
    lvwEngine->setHeaderLabels({QString()});
    // A stretched last section would override the width set below.
    lvwEngine->header()->setStretchLastSection(false);
    lvwEngine->setColumnWidth(0, lvwEngine->width() - Twips::toPixels(this, 335));
}

void frmEnginesetting::cmdOK_Click()
{
    // Without Prepare the list was never filled, so there is no choice to save, but the dialog
    // still closes as accepted.
    if (m_bLoaded)
        EngineCheckList::Savesetting(lvwEngine);
    m_bCancelled = false;
    accept();
}

// Qt also calls this for Esc and the close box, so they count as cancelling too.
void frmEnginesetting::reject()
{
    CancelForm();
}

void frmEnginesetting::CancelForm()
{
    m_bCancelled = true;
    // Names the base class because a plain reject() would come straight back here without end.
    EngineSettingDialog::reject();
}

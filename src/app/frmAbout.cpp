/*
 * Builds the About box and opens it without blocking. The constructor creates the controls, sets
 * their fonts and lays them out in a two-column grid, then has Form_Load fill in the texts before
 * the size is fixed. showModal makes a new box for each call and ties its deletion to the finished
 * signal, which OK reaches through accept.
 */
#include "frmAbout.h"

#include "AppImages.h"
#include "Globals.h"
#include "modStartUp.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      picture(new QLabel(this)), lblTitle(new QLabel(this)), lblVersion(new QLabel(this)),
      lblPlatform(new QLabel(QStringLiteral("For Windows 95/98/2000/XP/NT"), this)), Line1(new QFrame(this)),
      lblWarning(new QLabel(this)), cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    picture->setObjectName(QStringLiteral("picture"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    Line1->setObjectName(QStringLiteral("Line1"));
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    picture->setPixmap(AppImages::aboutPicture(modStartUp::productTitle()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    // Scales the size the label already has, so a 10-point font gives a 16-point title.
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    lblTitle->setFont(bold);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    lblWarning->setWordWrap(true);
    QFont small = lblWarning->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblWarning->setFont(small);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* layout = new QGridLayout(this);
    // The picture spans the three text rows, 0 to 2; the line and the warning below span both
    // columns.
    layout->addWidget(picture, 0, 0, 3, 1);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblPlatform, 2, 1);
    layout->addWidget(Line1, 3, 0, 1, 2);
    layout->addWidget(lblWarning, 4, 0, 1, 2);
    layout->addWidget(cmdOK, 5, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    // The warning wraps, so this minimum keeps it from being squeezed into a narrow, tall block.
    lblWarning->setMinimumWidth(360);

    // The texts must be in place before sizeHint is read, or the fixed size would be worked out
    // from empty labels.
    Form_Load();
    setFixedSize(sizeHint());
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About Vantric ") + Globals::applicationTitle());
    lblTitle->setText(QStringLiteral("Pelmar"));
    lblVersion->setText(QStringLiteral("Version: ") + Globals::displayVersionText());
    lblWarning->setText(QStringLiteral("Warning: this computer program is protected by copyright law and "
                                       "international treaties. ") +
                        QStringLiteral("Unauthorized reproduction or distribution of this program, or any portion "
                                       "of it, ") +
                        QStringLiteral("may result in severe civil and criminal penalties, ") +
                        QStringLiteral("and will be prosecuted to the maximum extent possible under the law."));
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::showModal(QWidget* parent)
{
    auto* about = new frmAbout(parent);
    // finished follows OK and the title bar's close button alike, and deleteLater lets the
    // signal's handling end before the box goes.
    connect(about, &QDialog::finished, about, &QObject::deleteLater);
    about->open();
}

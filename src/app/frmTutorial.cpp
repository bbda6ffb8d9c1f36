/*
 * Builds a page of links from one table of help topics and opens the help at the chosen one. A
 * topic link passes its context id to topicClick, which stores it and goes on through
 * cmdHelp_Click, so links and the Help button share one way to HelpService. The stored id and the
 * mouse flag set by eventFilter decide there between a topic and the whole help. The account link
 * just emits a signal, and the tutorial link hands its page to ExecuteFile.
 */
#include "frmTutorial.h"

#include "AppImages.h"
#include "HelpService.h"
#include "LinkLabel.h"
#include "MessageService.h"
#include "PublisherSettings.h"
#include "modCommon.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the link table: array and index together give the link's object name and its place in
// one of the three maps.
struct Topic
{
    const char* array;
    int index;
    const char* caption;
    int contextId;
};

// A row added here makes a link, but the columns in the constructor pick links by index, so the
// new one must be listed there too to get a place in the layout. Ids may repeat: 840 serves both
// "Understanding AutoBid" and "Update Keyword Bids".
const Topic topics[] = {
    {"lblStartUp", 0, "Overview", 30},
    {"lblStartUp", 1, "About Pay-Per-Click(PPC) search engines", 110},
    {"lblStartUp", 2, "How to manage Google AdWords with Quorlen", 1040},
    {"lblStartUp", 3, "Understanding AutoBid", 840},
    {"lblStartUp", 4, "Getting Started", 50},
    {"lblProfile", 0, "Create a new Account", 140},
    {"lblProfile", 1, "Download Keywords from your account", 860},
    {"lblProfile", 2, "Set Keyword Bids(Keyword Property Setting)", 880},
    {"lblProfile", 3, "Update Keyword Bids", 840},
    {"lblProfile", 4, "Schedule Auto Bid Update", 900},
    {"lblSetup", 0, "Configure your internet connection", 100},
    {"lblSetup", 1, "Download Engine Data File", 340},
    {"lblSetup", 2, "Setup Search Engine Selection", 120},
};

QString arrayName(const char* array, int index)
{
    return QLatin1String(array) + QLatin1Char('_') + QString::number(index);
}

} // namespace

// Rebuilds each row's object name and compares it: "lblProfile_3" matches the fourth profile row
// and gives 840. A name outside the table, such as "lblCreateAccount", gives 0, the value that
// cmdHelp_Click takes as the whole help.
int frmTutorial::contextId(const QString& linkName)
{
    for (const Topic& t : topics) {
        if (arrayName(t.array, t.index) == linkName)
            return t.contextId;
    }
    return 0;
}

frmTutorial::frmTutorial(QWidget* parent) : QWidget(parent), cmdHelp(new QPushButton(QStringLiteral("Help"), this))
{
    setObjectName(QStringLiteral("frmTutorial"));
    setWindowTitle(QStringLiteral("Tutorials"));
    // Without this a child widget does not paint its own background, and the white set below would
    // not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(true); // Enter on the focused button presses it
    cmdHelp->setVisible(false);
    // The filter sees the mouse press before the button does, so the flag is set by the time
    // clicked is emitted.
    cmdHelp->installEventFilter(this);
    connect(cmdHelp, &QPushButton::clicked, this, &frmTutorial::cmdHelp_Click);

    for (const Topic& t : topics) {
        LinkLabel* label = link(QLatin1String(t.caption), arrayName(t.array, t.index));
        const int id = t.contextId;
        connect(label, &LinkLabel::clicked, this, [this, id] { topicClick(id); });
        // Compares the text of the names, not their addresses. A name other than the first two
        // ends up in lblSetup.
        QMap<int, LinkLabel*>& array = qstrcmp(t.array, "lblStartUp") == 0   ? lblStartUp
                                       : qstrcmp(t.array, "lblProfile") == 0 ? lblProfile
                                                                             : lblSetup;
        array.insert(t.index, label);
    }
    lblCreateAccount = link(QStringLiteral("Click here to create a new account."), QStringLiteral("lblCreateAccount"));
    QFont bold = lblCreateAccount->font();
    bold.setBold(true);
    lblCreateAccount->setFont(bold);
    connect(lblCreateAccount, &LinkLabel::clicked, this, &frmTutorial::lblCreateAccount_Click);
    lblCreateAccount->setEnabled(false); // until the main window says the flow exists
    lblTutorial = link(QStringLiteral("Click here for Interactive Online Tutorial"), QStringLiteral("lblTutorial"));
    connect(lblTutorial, &LinkLabel::clicked, this, &frmTutorial::lblTutorial_Click);

    QLabel* title = heading(QStringLiteral("Tutorials"), "lblTutorials");
    QFont titleFont(QStringLiteral("Arial Black"));
    titleFont.setPointSize(12);
    titleFont.setWeight(QFont::Black);
    title->setFont(titleFont);
    QPalette red = title->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    title->setPalette(red);

    // Adds a heading and, under it, one row per link: an indent, a bullet and the link. The link's
    // stretch of 1 gives it the rest of the width, over which its text wraps.
    auto column = [this](QVBoxLayout* layout, QLabel* head, const QList<QWidget*>& links) {
        layout->addWidget(head);
        for (QWidget* w : links) {
            auto* row = new QHBoxLayout;
            auto* mark = new QLabel(this);
            mark->setPixmap(AppImages::bullet());
            row->addSpacing(12);
            row->addWidget(mark);
            row->addWidget(w, 1);
            layout->addLayout(row);
        }
        layout->addSpacing(10);
    };

    auto* left = new QVBoxLayout;
    // QMap's operator[] gives a null pointer for a missing index, so the indexes used here and
    // below must exist in the topic table.
    column(left, heading(QStringLiteral("Introduction:"), "lblIntroduction"),
           {lblStartUp[0], lblStartUp[1], lblStartUp[2], lblStartUp[3]});
    column(left, heading(QStringLiteral("Quick Start:"), "lblQuickStart"), {lblCreateAccount, lblStartUp[4]});
    column(left, heading(QStringLiteral("Step-By-Step Online Tutorial:"), "lblOnlineTutorial"), {lblTutorial});
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    column(right, heading(QStringLiteral("Manage Account and Keyword:"), "lblManageAccount"),
           {lblProfile[0], lblProfile[1], lblProfile[2], lblProfile[3], lblProfile[4]});
    column(right, heading(QStringLiteral("Setup and Configuration:"), "lblSetupConfiguration"),
           {lblSetup[0], lblSetup[1], lblSetup[2]});
    right->addStretch(1);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(AppImages::programIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(24);
    grid->addWidget(title, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(picture, 0, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addLayout(left, 1, 0);
    grid->addLayout(right, 1, 1);
    grid->addWidget(cmdHelp, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    // The middle row takes the spare height, which keeps the title at the top and the Help button
    // at the bottom; the equal column stretches share out the width.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    Form_Load();
}

QLabel* frmTutorial::heading(const QString& caption, const char* name)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

LinkLabel* frmTutorial::link(const QString& caption, const QString& name)
{
    auto* label = new LinkLabel(caption, this);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

void frmTutorial::setCreateAccountAvailable(bool bAvailable)
{
    lblCreateAccount->setEnabled(bAvailable);
}

void frmTutorial::Form_Load()
{
    cmdHelp->setVisible(true);
}

// Only notes the press and passes the event on, so the button still handles it as usual.
bool frmTutorial::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdHelp && event->type() == QEvent::MouseButtonPress)
        m_bMouseClick = true;
    return QWidget::eventFilter(watched, event);
}

void frmTutorial::topicClick(int lContextId)
{
    m_lContextId = lContextId;
    // With the focus on the button, pressing it from the keyboard opens the same topic again.
    cmdHelp->setFocus();
    cmdHelp_Click();
}

void frmTutorial::cmdHelp_Click()
{
    // After a click on "Schedule Auto Bid Update" the stored id is 900: a key press on Help asks
    // for 900, a mouse press for 0. The stored id itself is kept.
    const bool shown = HelpService::instance().showTopic(m_lContextId == 0 || m_bMouseClick ? 0 : int(m_lContextId));
    // Cleared before the message box can open, so that the next click is judged afresh.
    m_bMouseClick = false;
    if (!shown)
        MsgBox(HelpService::notAvailableMessage(HelpService::helpFile()), vbOKOnly + vbInformation,
               QStringLiteral("Help"));
}

void frmTutorial::lblCreateAccount_Click()
{
    emit CreateAccount();
}

void frmTutorial::lblTutorial_Click()
{
    modCommon::ExecuteFile(PublisherSettings::tutorialPage(), modCommon::swShowNormal);
}

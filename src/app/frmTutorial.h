#pragma once

#include <QMap>
#include <QWidget>

class LinkLabel;
class QLabel;
class QPushButton;

// The getting-started page, a document window of the main window (maximised, without control
// box): links to topics of the help file, a link that starts the new-account flow and a link to
// the publisher's online tutorial. The last chosen topic is opened by the Help button when it is
// pressed from the keyboard; a mouse click on it opens the whole help file.
class frmTutorial : public QWidget
{
    Q_OBJECT

public:
    explicit frmTutorial(QWidget* parent = nullptr);

    // Whether the new-account flow can be started (its link is disabled otherwise).
    void setCreateAccountAvailable(bool bAvailable);

    // The help topic of each link, by the link's object name ("lblProfile_3").
    static int contextId(const QString& linkName);

signals:
    // The new-account link was clicked.
    void CreateAccount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void topicClick(int lContextId);
    void cmdHelp_Click();
    void lblCreateAccount_Click();
    void lblTutorial_Click();

    QLabel* heading(const QString& caption, const char* name);
    LinkLabel* link(const QString& caption, const QString& name);

    QPushButton* cmdHelp;
    QMap<int, LinkLabel*> lblStartUp;
    QMap<int, LinkLabel*> lblProfile;
    QMap<int, LinkLabel*> lblSetup;
    LinkLabel* lblCreateAccount;
    LinkLabel* lblTutorial;

    long m_lContextId = 0;      // the help topic of the last chosen link
    bool m_bMouseClick = false; // the last press on cmdHelp came from the mouse
};

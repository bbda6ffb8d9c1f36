#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class EngineDataDownload;
class ProxyLoginFrame;
class ProxyServerFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class WizardHeader;
class clsPreference;

// The first-run set-up wizard ("Initialize Setting Wizard - Step n"), shown by the start-up before
// the main window on a first start. Its steps show these frames in order: 1 introduction, 2 the
// internet connection, 3 the engine data download, 4 the engines to use, 5 the import of the
// earlier version's data (only when the earlier version is installed in another existing folder),
// 6 the end. Next saves only the step it leaves (frame 2 the connection preferences, frame 4 the
// engines' flags) and moves on only when that step is done; Back validates nothing. Cancel leaves
// at once after the download, and asks first before it. The wizard takes nothing and gives nothing
// back: its results are the preferences, the engine data file, the engines' flags and the imported
// files.
class frmWizard : public QDialog
{
    Q_OBJECT

public:
    explicit frmWizard(QWidget* parent = nullptr);
    ~frmWizard() override;

    // Setting it True returns the download step to idle.
    bool Disconnected() const { return m_bDisconnected; }
    void setDisconnected(bool bDisconnected);

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdImport_Click();

    // The frames of the steps in order, and the step shown (from 1).
    QList<int> steps() const { return m_colSteps; }
    int currentStep() const { return m_iStep; }
    int currentFrame() const { return m_iFrame; }
    EngineDataDownload* downloadStep() const { return m_download; }

    // Esc: as Cancel, which is off while the download runs.
    void reject() override;

private:
    void Form_Load();
    QWidget* makeIntroductionFrame();
    QWidget* makeConnectionFrame();
    QWidget* makeEnginesFrame();
    QWidget* makeImportFrame();
    QWidget* makeFinishFrame();
    void CreateFrameOrderList();
    void SetStep(int n);
    void SwicthStepInterface(int n);
    void NextStep();
    bool SaveHTTPData();
    void CancelWizard();
    void setNavigationEnabled(bool bEnabled);

    std::unique_ptr<clsPreference> m_oPreference;
    QList<int> m_colSteps;
    int m_iStep = 0;
    int m_iFrame = 0;
    bool m_bDisconnected = false;

    WizardHeader* m_header = nullptr;
    QStackedWidget* m_frames = nullptr;
    ProxyServerFrame* m_httpServer = nullptr;
    ProxyLoginFrame* m_proxyLogin = nullptr;
    EngineDataDownload* m_download = nullptr;
    QTreeWidget* lvwEngine = nullptr;
    QPushButton* cmdImport = nullptr;
    QProgressBar* pbrEngineData = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
};

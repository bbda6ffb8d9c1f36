#pragma once

#include "frmHTTP.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The download step of the set-up wizard: fetches the engine data file from the publisher's server
// through a request pool of one slot (a fresh pool for every download) and makes it the engine data
// file as the engine data update does (EngineDataUpdate): only a whole reply with status 200 that
// is an engine data file is written, in one rename, the previous file kept as its backup; anything
// else leaves the previous file as it was.
//
// Idle, cmdStart reads "&Download"; while the download runs it reads "&Stop" and the wizard's
// Cancel, Back and Next are off (downloadingChanged); a failure returns to idle with its message; a
// success disables cmdStart for the rest of the wizard's run.
class EngineDataDownload : public QWidget
{
    Q_OBJECT

public:
    explicit EngineDataDownload(QWidget* parent = nullptr);
    ~EngineDataDownload() override;

    bool Downloaded() const { return m_bDownloaded; }
    bool Downloading() const { return m_bDownloading; }

    // Starts the download when idle; stops it while it runs.
    void cmdStart_Click();
    // Back to idle: the button reads "&Download", the status line is hidden, and the wizard's
    // buttons come back.
    void ResetDownloadButtons();

    QPushButton* cmdStart() const { return m_cmdStart; }
    QLabel* lblMsg() const { return m_lblMsg; }
    QLabel* lblConnectStatus() const { return m_lblConnectStatus; }
    // The pool of the current download (null before the first).
    frmHTTP* httpPool() const { return m_frmHTTP; }

signals:
    void downloadingChanged(bool bDownloading);
    // The value of the wizard's progress bar (0 to 3).
    void progressChanged(int value);

private:
    void StartDownload();
    void StopDownload();
    bool SaveEngineDataFile(const QString& sText);
    void DownloadFailed();
    void m_frmHTTP_Completed(int Index, int Status, const QString& sData);

    QLabel* m_lblMsg = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QLabel* m_lblConnectStatus = nullptr;
    QPointer<frmHTTP> m_frmHTTP;
    bool m_bDownloaded = false;
    bool m_bDownloading = false;
};

#pragma once

#include "frmHTTP.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The window that downloads the engine data file from the publisher's server and writes it over
// the local copy, through a request pool of one slot (a new pool for every download).
//
// As a dialog ("Update Engine Data") the user starts the download with Start, which turns into a
// Cancel button while it runs; the outcome is shown in lblTitle (red for a failure), and the dialog
// downloads once: after a success only Close is enabled.
//
// In automatic mode (AutoUpdate) the window stays hidden, reports every end of its download with
// exactly one Completed and unloads itself (deletes itself) when tmrAutoUnload fires after it.
// The codes of Completed:
//   0 the file was updated                       5 the request could not be started
//   1 the download was cancelled (no message)    6 the download was refused or could not be saved
//   7 the server gave no engine data file (any reply other than status 200, a lost connection, a
//     time-out)
class frmUpdateEngines : public QDialog
{
    Q_OBJECT

public:
    enum CompletedCode : qint16 {
        UpdateSucceeded = 0,
        UpdateCancelled = 1,
        UpdateStartFailed = 5,
        UpdateNotSaved = 6,
        UpdateDownloadFailed = 7
    };

    explicit frmUpdateEngines(QWidget* parent = nullptr);
    ~frmUpdateEngines() override;

    // True from the start of a download until the pool reports its end (and while a cancel runs).
    bool Online() const { return m_bOnline; }

    // Switches to automatic mode and starts the download; the window is never shown.
    void AutoUpdate();

    // Cancels the running download; nothing when none runs.
    void Disconnect();

    // The Click of cmdUpdateEngine(Index): 0 closes the dialog; 1 starts the download, or cancels
    // it while the button is a Cancel button.
    void cmdUpdateEngine_Click(int Index);

    QPushButton* cmdUpdateEngine(int Index) const;
    QLabel* lblTitle() const { return m_lblTitle; }
    QLabel* lblProgress() const { return m_lblProgress; }
    QProgressBar* ProgressBar1() const { return m_ProgressBar1; }
    QTimer* tmrAutoUnload() { return &m_tmrAutoUnload; }
    // The pool of the current download (null before the first).
    frmHTTP* httpPool() const { return m_frmHTTP; }

    void reject() override;

signals:
    void Completed(qint16 Err, const QString& ErrDesc);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void GetFile();
    bool SaveEngineFile(const QString& sText);
    void ShowUpdateSuccess();
    void ResetUI(const QString& sMsg);

    void m_frmHTTP_Progress(int Index, qint64 Count, qint64 Size);
    void m_frmHTTP_Completed(int Index, int Status, const QString& sData);
    void m_frmHTTP_Cancelled();
    void tmrAutoUnload_Timer();

    // Raises Completed once per download in automatic mode and arms the unload timer.
    void reportEnd(qint16 Err, const QString& ErrDesc);
    void setButton(int Index, const QString& sMode, bool bEnabled);
    void setTitle(const QString& sText, const QColor& color);
    void unloadPool();

    QLabel* m_picture = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblProgress = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_cmdUpdateEngine[2] = {nullptr, nullptr};
    QTimer m_tmrAutoUnload;

    QPointer<frmHTTP> m_frmHTTP;
    bool m_bOnline = false;
    bool m_bAutomatic = false;
    bool m_bCancelling = false;
    bool m_bReported = false;
    bool m_bSucceeded = false;
};

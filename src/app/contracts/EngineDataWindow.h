#pragma once

#include <QDialog>

// The engine-data download (frmUpdateEngines): a modal dialog from the File menu, or a hidden
// window in automatic mode that reports its end through Completed and unloads itself.
class EngineDataWindow : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    ~EngineDataWindow() override;

    // True from the start of a download until its end (and after Disconnect).
    virtual bool Online() const = 0;
    // Switches to automatic mode and starts the download.
    virtual void AutoUpdate() = 0;
    // Cancels the running download.
    virtual void Disconnect() = 0;

signals:
    // Automatic mode only: 0 the file was updated, 5 the request did not start, 6 the file was not
    // saved; ErrDesc is the message.
    void Completed(int Err, const QString& ErrDesc);
};

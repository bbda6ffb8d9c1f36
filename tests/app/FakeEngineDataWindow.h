#pragma once

#include "EngineDataWindow.h"

#include <QStringList>

// An engine-data download that records the calls made to it (to the shared log as well, prefixed
// "download.").
class FakeEngineDataWindow : public EngineDataWindow
{
    Q_OBJECT

public:
    explicit FakeEngineDataWindow(QStringList* sharedLog, QWidget* parent = nullptr);
    ~FakeEngineDataWindow() override;

    QStringList calls;
    QStringList* log;
    bool online = false;

    bool Online() const override { return online; }
    void AutoUpdate() override { record(QStringLiteral("AutoUpdate")); }
    void Disconnect() override { record(QStringLiteral("Disconnect")); }

private:
    void record(const QString& call);
};

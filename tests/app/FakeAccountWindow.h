/*
 * Lets a test play the account window's side of the conversation: the query methods answer
 * straight from public fields that the test sets, and the command methods only record their name,
 * with the index where they take one. The two setters do both, keeping the object and recording
 * the call. Queries leave no trace, so `calls` shows just what was asked to be done, in order. No
 * command alters the state behind the queries: Disconnect leaves `online` as it was, and a test
 * that needs a change must set the field itself.
 */
#pragma once

#include "AccountWindow.h"

#include <QStringList>

// An account window that records what the main window asks of it. Every call is written to
// `calls` and, prefixed with the window's name, to the shared log when one is given (the order
// across windows). Unload is recorded before the window is deleted.
class FakeAccountWindow : public AccountWindow
{
    Q_OBJECT

public:
    FakeAccountWindow(const QString& name, QStringList* sharedLog, QWidget* parent = nullptr);

    QString name;
    QStringList calls;
    // Not owned; may be null, otherwise it must outlive the calls recorded here.
    QStringList* log;
    bool online = false;
    int rows = 1;
    int selectedRows = 0;
    QStringList ranking;
    std::shared_ptr<clsAccount> account;
    std::shared_ptr<clsEngine> engine;

    std::shared_ptr<clsAccount> Account() const override { return account; }
    void setAccount(std::shared_ptr<clsAccount> oNewAccount) override;
    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override;
    bool Online() const override { return online; }
    void load() override { record(QStringLiteral("load")); }
    void unload() override { record(QStringLiteral("unload")); }
    void ResetForm() override { record(QStringLiteral("ResetForm")); }
    void RefreshForm() override { record(QStringLiteral("RefreshForm")); }
    void SaveKeywords() override { record(QStringLiteral("SaveKeywords")); }
    void Disconnect() override { record(QStringLiteral("Disconnect")); }
    void mnuKeywordsItemClick(int Index) override { record(QStringLiteral("mnuKeywordsItemClick"), Index); }
    void mnuRunItemsClick(int Index) override { record(QStringLiteral("mnuRunItemsClick"), Index); }
    void mnuRunMenuBidsItemsClick(int Index) override { record(QStringLiteral("mnuRunMenuBidsItemsClick"), Index); }
    void mnuReportItemsClick(int Index) override { record(QStringLiteral("mnuReportItemsClick"), Index); }
    void ShowButtonItemsClick(int Index) override { record(QStringLiteral("ShowButtonItemsClick"), Index); }
    void HightLightCompetitorsURL() override { record(QStringLiteral("HightLightCompetitorsURL")); }
    int gridRows() override { return rows; }
    int gridSelectedRows() const override { return selectedRows; }
    int rankingCount() const override { return int(ranking.size()); }
    // Rows count from 1, so row 1 reads ranking[0]; a row outside the list gives an empty string.
    QString rankingURL(int row) const override { return ranking.value(row - 1); }
    void selectRankingRow(int row) override { record(QStringLiteral("selectRankingRow"), row); }
    void refreshRanking() override { record(QStringLiteral("refreshRanking")); }

private:
    void record(const QString& call, int index = -1);
};

#pragma once

#include "KeywordBuilderView.h"
#include "KeywordBuilderWindow.h"
#include "clsFileController.h"

#include <QStringList>
#include <QTimer>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class ReportListView;
class clsKeywordBuilder;

// The modal dialog "Keyword Builder": the user picks an engine of the engine data file's section
// KeywordBuilder and a master keyword (typed or from the history), Get fetches the engine's
// suggestions (clsKeywordBuilder) into the list, and each list is kept in the builder's cache
// (KeywordBuilderFiles) so that choosing the pair again shows it without a download. Delete removes
// rows, Export copies the cached list to a file of the user's choice, Add to List hands the selected
// keywords to the caller (Keywords) and closes.
//
// While a download runs (busy) the Get button reads "S&top", Add to List, Delete and Close are
// disabled, the close box and Esc do nothing, and the engine, the keyword and the list are locked,
// so that the download's rows stay with the pair they were fetched for. A download that brought a
// page is saved over that pair's cache; a failed or stopped one leaves the cache as it was and the
// list shows it again.
class frmKeywordBuilder : public KeywordBuilderWindow, public KeywordBuilderView
{
    Q_OBJECT

public:
    explicit frmKeywordBuilder(QWidget* parent = nullptr);
    ~frmKeywordBuilder() override;

    // The keywords chosen with Add to List, each once (letter case ignored).
    const QStringList& Keywords() const { return m_Keywords; }
    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override { m_oEngine = std::move(oEngine); }
    void Prepare() override;

    // Adds a row keyed "Key" and the keyword; a keyword already listed is logged and left out.
    void addListItem(const QString& sField1, const QString& sField2);

    // What the download fills.
    void setProgressValue(int nValue) override;
    void setStatusText(const QString& sText) override;
    bool addSuggestion(const QString& sKeyword, const QString& sCount) override;
    void DownLoadCompleted() override;

    bool busy() const { return m_bBusy; }
    // The download in progress or last made (null before the first).
    clsKeywordBuilder* download() const { return m_oBuilder.get(); }

    void cmdGet_Click();
    void DoDelete();
    void AddToList();
    void cmdExport_Click();
    void reject() override;

    QComboBox* cboEngine() const { return m_cboEngine; }
    QComboBox* cboKeyword() const { return m_cboKeyword; }
    QPushButton* cmdGet() const { return m_cmdGet; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdAddToList() const { return m_cmdAddToList; }
    QPushButton* cmdExport() const { return m_cmdExport; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    ReportListView* lvwKeywords() const { return m_lvwKeywords; }
    QStatusBar* stbStatus() const { return m_stbStatus; }
    QProgressBar* pbrSearch() const { return m_pbrSearch; }
    QTimer* tmrDisconnect() { return &m_tmrDisconnect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void DoGet();
    void StopDownload();
    void tmrDisconnect_Timer();
    void SetBusyUI();
    void SetIdleUI(const QString& sMsg);
    void PopulateEngine();
    void PopulateKeywordComBo();
    void RefreshListView();
    void SaveListView();
    void SaveComboBox();
    void CloseForm();
    void closeDownload();
    void deleteKeyInCombo();
    bool keywordTyped() const;
    QLabel* statusPanel() const;

    std::shared_ptr<clsEngine> m_oEngine;
    std::unique_ptr<clsKeywordBuilder> m_oBuilder;
    clsFileController m_files{MessageSink::user()};
    QStringList m_Keywords;
    // The engine and master keyword whose list the list shows (and a delete saves).
    QString m_sListEngine;
    QString m_sListKeyword;
    bool m_bBusy = false;
    bool m_bStopping = false;
    // The keyword box holds text the user typed since an entry was last chosen.
    bool m_bKeywordTyped = false;

    QComboBox* m_cboEngine = nullptr;
    QComboBox* m_cboKeyword = nullptr;
    QPushButton* m_cmdGet = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdAddToList = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdClose = nullptr;
    ReportListView* m_lvwKeywords = nullptr;
    QStatusBar* m_stbStatus = nullptr;
    QProgressBar* m_pbrSearch = nullptr;
    QTimer m_tmrDisconnect;
};

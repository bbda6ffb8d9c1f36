#pragma once

#include "MarketStateWindow.h"
#include "clsKeywords.h"
#include "frmAddkeywords.h"

#include <QPointer>
#include <QStringList>

class FlexGrid;
class QComboBox;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class ReportListView;
class clsRanking;

// The window "Get Market State": a keyword list of its own (never saved), each keyword with the URL
// of the user's site, looked up on the engine chosen in cboEngine without any account. The grid
// shows every keyword's market values; the listing view shows the stored listings of the selected
// keyword on the chosen engine (its results file), bids more than 0.01 above the next one in blue
// and the own listing in red. Keywords come from the add-keywords dialog, typed or taken over from
// the keyword builder; Export writes the selected keywords to a text file.
//
// A lookup runs through clsRanking with the login the opener's function gives for the engine; the
// window is busy from its start until Completed or Cancelled, and Stop cancels it. Closing the
// window ends a running lookup. Several windows may be open at once, each with its own list.
class frmGetMarketState : public MarketStateWindow
{
    Q_OBJECT

public:
    // The columns of the grid.
    enum Column { colKeyword, colCurBid, colNextBid, colCurPos, col1Bid, col2Bid, col3Bid, col4Bid, col5Bid, colURL };

    explicit frmGetMarketState(QWidget* parent = nullptr);
    ~frmGetMarketState() override;

    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override;
    void setLookupLogin(std::function<LookupLogin(const QString& sEngine)> loginFor) override;
    void Disconnect();

    // The toolbar's buttons by key ("Add", "Delete", "Builder", "Export", "LookUp", "LookUpAll",
    // "Stop", "Close"), compared without regard to case.
    void tbrLookUp_ButtonClick(const QString& sKey);

    bool busy() const { return m_bBusy; }
    clsKeywords& keywords() { return m_oKeywords; }
    // The open add-keywords dialog or keyword builder (null when none is open).
    frmAddkeywords* addDialog() const { return m_addDialog; }
    QDialog* builderWindow() const { return m_builder; }
    clsRanking* ranking() const { return m_oRanking.get(); }

    QToolBar* tbrLookUp() const { return m_tbrLookUp; }
    QComboBox* cboEngine() const { return m_cboEngine; }
    FlexGrid* grdBidsManage() const { return m_grdBidsManage; }
    ReportListView* lvwRanking() const { return m_lvwRanking; }
    QStatusBar* stbStatus() const { return m_stbStatus; }
    QProgressBar* pbrSearch() const { return m_pbrSearch; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // frmGetMarketState.cpp: the controls, the keyword list and the buttons.
    void Form_Load();
    void buildControls();
    void InitGrid();
    void FormatGridFixRow();
    void LoadEngineCombo();
    void ResizeControls();
    void cboEngine_Click();
    void AddKeywords();
    void AddBuiltKeywords(const QStringList& colKeywords);
    void openAddDialog(const QStringList& colTerms, bool bFromBuilder);
    void BuildKeyword();
    void DeleteKeywords();
    void Exportkeywords();
    void UpdateUI();
    void AddNewRow(const clsKeyword& oKeyword);
    void ColorGridColumns();
    void setButtonEnabled(const QString& sKey, bool bEnabled);
    void setDescription(const QString& sText);
    bool hasKeywordRows() const;
    bool hasSelectedRow() const;

    // frmGetMarketState_lookup.cpp: lookups and the listing view.
    void LookUpSelectedKeyword();
    void LookupALLKeyword();
    void CreateRanking(const QStringList& colSelectedKeyword);
    void m_oRanking_Progress();
    void m_oRanking_Completed();
    void m_oRanking_Cancelled();
    void PopulateKeywords();
    void grdBidsManage_AfterSelChange();
    void RefreshRanking();
    void ShowRanking();
    void HightLightResult();
    void HightLightMatchURL(const QString& sURL);
    void releaseRanking();

    std::shared_ptr<clsEngine> m_oEngine;
    std::function<LookupLogin(const QString&)> m_loginFor;
    clsKeywords m_oKeywords;
    std::unique_ptr<clsRanking> m_oRanking;
    QPointer<frmAddkeywords> m_addDialog;
    QPointer<QDialog> m_builder;
    bool m_bBusy = false;
    bool m_bLoading = false;
    bool m_bPopulating = false;
    bool m_bLoaded = false;
    int m_nLastRow = 0;

    QToolBar* m_tbrLookUp = nullptr;
    QToolBar* m_Toolbar2 = nullptr;
    QComboBox* m_cboEngine = nullptr;
    QSplitter* m_picSpliterHorizon = nullptr;
    FlexGrid* m_grdBidsManage = nullptr;
    ReportListView* m_lvwRanking = nullptr;
    QStatusBar* m_stbStatus = nullptr;
    QProgressBar* m_pbrSearch = nullptr;
};

#pragma once

#include "KeywordSettingForm.h"
#include "clsKeywords.h"

#include <QDialog>
#include <QStringList>

#include <functional>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class clsAllCampaigns;

// The modal dialog "Keyword Property": sets the bidding strategy of the selected keywords of an
// account. One use changes one group of settings (the change mode chosen at the top) and writes the
// same values into every selected keyword; the first selected keyword fills the controls. Only the
// keywords in memory change: the caller saves the settings and recomputes the new bids.
//
// Calling order: create it; set LastPos, EngineMin, KeywordObjects and settingKeywords (and
// AllCampaigns for a Google account); show it with open(); when it has finished read Cancelled
// (false: OK wrote the settings) and delete it. The keywords given stay alive with the dialog, so
// the caller may load others while it is open. Keyword texts beginning with "-" (negative keywords)
// are never changed. A caller that writes the keywords itself, in steps, says so with
// setWritesOnOK(false): OK then only checks and keeps what it would write (chosen()), and the caller
// writes each keyword with writeSetting(); the dialog then lets its keywords go once it has shown
// the first one. The rules of the caller's kind (setKindRules) say whether there is a lower limit,
// what else a URL and an upper limit must be, and how an edited URL is written (with AllCampaigns).
class frmKeywordSetting : public QDialog
{
    Q_OBJECT

public:
    explicit frmKeywordSetting(QWidget* parent = nullptr);
    ~frmKeywordSetting() override;

    void setLastPos(int nLastPos) { m_nLastPos = nLastPos; }
    QString EngineMin() const { return m_sEngineMin; }
    void setEngineMin(const QString& sEngineMin) { m_sEngineMin = sEngineMin; }
    // The rules of the caller's kind of account window; the pay-per-click rules until set.
    void setKindRules(const KeywordKindRules& rules) { m_kindRules = rules; }
    // The account's keywords (their engine and the keywords themselves, shared with the caller).
    void setKeywordObjects(const clsKeywords& oKeywords);
    QStringList settingKeywords() const { return m_settingKeywords; }
    void setsettingKeywords(const QStringList& colKeywords) { m_settingKeywords = colKeywords; }
    // The Google campaigns of the account; the caller keeps them alive while the dialog is open.
    clsAllCampaigns* AllCampaigns() const { return m_AllCampaigns; }
    void setAllCampaigns(clsAllCampaigns* campaigns) { m_AllCampaigns = campaigns; }
    bool Cancelled() const { return m_bCancelled; }

    // What OK writes into every keyword: the values of the mode chosen and whether the URL was edited.
    struct Chosen
    {
        KeywordSettingForm form;
        KeywordSettingForm::Values values;
        bool bURLChanged = false;
    };
    void setWritesOnOK(bool bWrites) { m_bWritesOnOK = bWrites; }
    // Asked at OK once the values pass their checks, before anything is written or the dialog
    // closes: false keeps the dialog open with what the user chose (the caller has told why, e.g.
    // a scheduled run works on the account now).
    void setConfirmGate(std::function<bool()> gate) { m_confirmGate = std::move(gate); }
    // After OK: what it chose (nothing before, or after Cancel).
    const std::optional<Chosen>& chosen() const { return m_chosen; }
    // OK's work on one keyword text: the keyword under it in colKeywords (a text not there is logged)
    // gets the values, unless it is a negative keyword (a text beginning with "-").
    static void writeSetting(const Chosen& chosen, const KeywordCollection& colKeywords, const QString& sKeyword,
                             clsAllCampaigns* campaigns);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes a change mode out of the list for this engine (and its lines out of the description).
    void hideMode(int mode);
    void createControls();
    QWidget* createBidLimitTab();
    QWidget* createPositionTab();
    QWidget* createAutoBidTab();
    QWidget* createAdvancedTab();

    void Form_Load();
    void FillSelectItem();
    void FillPositionCombo(QComboBox* combo);
    void PopulateControl();
    void UpdateUI();
    void cboSelectItem_Click();
    void cmdOK_Click();
    bool VqalidForm(KeywordSettingForm::Values& values);
    void Savesetting(const KeywordSettingForm::Values& values);

    KeywordSettingForm form() const;
    KeywordSettingForm::Values values() const;
    void showValues(const KeywordSettingForm::Values& values);
    QWidget* control(KeywordSettingForm::Field field) const;

    int m_nLastPos = 0;
    QString m_sEngineMin;
    QString m_sEngine;
    KeywordKindRules m_kindRules;
    KeywordCollection m_colKeywords;
    QStringList m_settingKeywords;
    clsAllCampaigns* m_AllCampaigns = nullptr;
    bool m_bURLChanged = false;
    bool m_bCancelled = false;
    bool m_bLoaded = false;
    bool m_bWritesOnOK = true;
    std::optional<Chosen> m_chosen;
    std::function<bool()> m_confirmGate;

    QComboBox* cboSelectItem = nullptr;
    QTabWidget* tabSetting = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtMaxBid = nullptr;
    QLabel* lblMinBid = nullptr;
    QLineEdit* txtMinBid = nullptr;
    QLineEdit* txtURL = nullptr;
    QLabel* lblNotes = nullptr;
    QRadioButton* optTargetPosition = nullptr;
    QComboBox* cboTargetPosition = nullptr;
    QRadioButton* optStayCurrent = nullptr;
    QRadioButton* optUpperLimit = nullptr;
    QRadioButton* optBestLower = nullptr;
    QComboBox* cboHigh = nullptr;
    QComboBox* cboLow = nullptr;
    QRadioButton* optBestValue = nullptr;
    QComboBox* cboBestHigh = nullptr;
    QComboBox* cboBestLow = nullptr;
    QRadioButton* optStay = nullptr;
    QCheckBox* chkAutoBid = nullptr;
    QCheckBox* chkBetween = nullptr;
    QLineEdit* txtStartTime = nullptr;
    QLineEdit* txtEndTime = nullptr;
    // By weekday digit: 1 = Sunday to 7 = Saturday (index 0 unused).
    QCheckBox* chkDay[8] = {};
    QComboBox* cboBackUpPos = nullptr;
    QLineEdit* txtPreserve = nullptr;
    QAbstractButton* cmdOK = nullptr;
    QAbstractButton* cmdCancel = nullptr;
};

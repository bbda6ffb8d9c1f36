#pragma once

#include "CampaignGroupChoice.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class clsAllCampaigns;

// The bar at the top of the Google account window (picCategory, 420 twips high, in the colour of
// the application's workspace): the label "Campaign and Ad Group:", the campaign and ad-group
// selector cboCampaignGroups, the buttons cmdAdd "Add Keywords" and cmdDelete "&Delete Keywords",
// and the statistics-period selector cboTimePeriod. Where the bar is wide enough each control
// stands where it was designed and is at least as wide as its text needs, pushing the ones after it
// to the right. A narrower bar first packs the controls and lets the campaign selector give up to
// half its designed width, then puts the buttons and the period selector on a row of their own
// (and so on), growing the bar downwards: every control stays in view.
//
// The bar fills the selectors and reports choices. While it fills the campaign selector itself
// (PopulateCampaignGroups) m_bFillingGroups is set, and its choice is still reported; while it sets
// the period (SelectTimePeriod) m_bSettingPeriod is set and the choice is not reported. "Add
// Keywords" is enabled exactly while an ad group is chosen.
class GoogleCategoryBar : public QWidget
{
    Q_OBJECT

public:
    explicit GoogleCategoryBar(QWidget* parent = nullptr);

    // The bar's designed height in twips.
    static constexpr int designHeight = 420;
    // The height (pixels) the bar needs at a width; at least its designed height.
    int heightForWidth(int nWidth) const override;
    bool hasHeightForWidth() const override { return true; }
    // The narrowest width (pixels) at which every control still shows whole, on rows of its own.
    int narrowestWidth() const;

    // " ALL" and the ad groups of the campaigns (none when null); the first item chosen.
    void PopulateCampaignGroups(const clsAllCampaigns* oCampaigns);
    // Chooses the item of this stored name (any case) when there is one, as the user would; false when
    // there is none.
    bool chooseGroup(const QString& sText);
    // Chooses the item of this campaign and ad group (any case; " ALL" for every group); false when
    // there is none.
    bool chooseGroup(const CampaignGroupChoice& choice);
    // The chosen item's stored name, " ALL" or "<campaign> -- <group>" as the campaigns hold them
    // (what the item shows may be decoded).
    QString selectedGroup() const;
    // What the chosen item means: every group, or the campaign and the ad group it names. With no
    // item chosen, an ad group of no name.
    CampaignGroupChoice selectedChoice() const;
    bool fillingGroups() const { return m_bFillingGroups; }

    // The eight periods, none chosen.
    void PopulateTimeCombo();
    // The campaigns' period chosen (any case); when they have none, or one not offered, the first
    // period ("today") is chosen and stored as theirs.
    void SelectTimePeriod(clsAllCampaigns& oCampaigns);
    QString selectedPeriod() const;

signals:
    // An item of the campaign selector was chosen (also while the bar fills it).
    void cboCampaignGroups_Click();
    // The user chose a period.
    void cboTimePeriod_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Place;
    // Where the controls stand in a bar of this width (label, selector, Add, Delete, period).
    QList<Place> arrange(int nWidth) const;
    void placeControls();
    void groupChosen(int index);

    QLabel* const lblCampaignGroup;
    QComboBox* const cboCampaignGroups;
    QPushButton* const cmdAdd;
    QPushButton* const cmdDelete;
    QComboBox* const cboTimePeriod;
    bool m_bFillingGroups = false;
    bool m_bSettingPeriod = false;
};

#include "GoogleCategoryBar.h"

#include "GoogleSelectors.h"
#include "Twips.h"
#include "clsAllCampaigns.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The designed left edge and width of each control, in twips, and the gap kept between controls
// that had to grow.
constexpr int labelLeft = 60;
constexpr int labelTop = 120;
constexpr int controlTop = 60;
constexpr int groupsLeft = 2340;
constexpr int groupsWidth = 3975;
constexpr int addLeft = 6420;
constexpr int addWidth = 1215;
constexpr int deleteLeft = 7680;
constexpr int deleteWidth = 1575;
constexpr int periodLeft = 9360;
constexpr int periodWidth = 2355;
constexpr int gap = 60;

} // namespace

GoogleCategoryBar::GoogleCategoryBar(QWidget* parent)
    : QWidget(parent), lblCampaignGroup(new QLabel(QStringLiteral("Campaign and Ad Group:"), this)),
      cboCampaignGroups(new QComboBox(this)), cmdAdd(new QPushButton(QStringLiteral("Add Keywords"), this)),
      cmdDelete(new QPushButton(QStringLiteral("&Delete Keywords"), this)), cboTimePeriod(new QComboBox(this))
{
    setObjectName(QStringLiteral("picCategory"));
    lblCampaignGroup->setObjectName(QStringLiteral("lblCampaignGroup"));
    cboCampaignGroups->setObjectName(QStringLiteral("cboCampaignGroups"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cboTimePeriod->setObjectName(QStringLiteral("cboTimePeriod"));

    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Dark)); // the application workspace
    setPalette(colours);
    QFont bold = lblCampaignGroup->font();
    bold.setBold(true);
    lblCampaignGroup->setFont(bold);
    QPalette labelColours = lblCampaignGroup->palette();
    labelColours.setColor(QPalette::WindowText, labelColours.color(QPalette::Base)); // window backgrounds
    lblCampaignGroup->setPalette(labelColours);
    cmdAdd->setEnabled(false);
    placeControls();

    connect(cboCampaignGroups, &QComboBox::currentIndexChanged, this, &GoogleCategoryBar::groupChosen);
    connect(cboTimePeriod, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && !m_bSettingPeriod)
            Q_EMIT cboTimePeriod_Click();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &GoogleCategoryBar::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &GoogleCategoryBar::cmdDelete_Click);
}

void GoogleCategoryBar::placeControls()
{
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    int right = 0;
    const auto place = [&](QWidget* control, int left, int top, int width) {
        const int x = std::max(twips(left), right == 0 ? 0 : right + twips(gap));
        const int w = std::max(twips(width), control->sizeHint().width());
        control->setGeometry(x, twips(top), w, control->sizeHint().height());
        right = x + w;
    };
    place(lblCampaignGroup, labelLeft, labelTop, 0);
    place(cboCampaignGroups, groupsLeft, controlTop, groupsWidth);
    place(cmdAdd, addLeft, controlTop, addWidth);
    place(cmdDelete, deleteLeft, controlTop, deleteWidth);
    place(cboTimePeriod, periodLeft, controlTop, periodWidth);
    // The label stands level with the controls' middle.
    lblCampaignGroup->move(lblCampaignGroup->x(),
                           cboCampaignGroups->y() + (cboCampaignGroups->height() - lblCampaignGroup->height()) / 2);
}

int GoogleCategoryBar::wholeWidth() const
{
    return cboTimePeriod->geometry().right() + 1 + Twips::toPixels(this, gap);
}

void GoogleCategoryBar::PopulateCampaignGroups(const clsAllCampaigns* oCampaigns)
{
    m_bFillingGroups = true;
    {
        const QSignalBlocker quiet(cboCampaignGroups);
        cboCampaignGroups->clear();
        const QList<GoogleSelectors::GroupItem> items =
            oCampaigns ? GoogleSelectors::groupItems(*oCampaigns)
                       : QList<GoogleSelectors::GroupItem>{{GoogleSelectors::allGroups, GoogleSelectors::allGroups}};
        for (const GoogleSelectors::GroupItem& item : items)
            cboCampaignGroups->addItem(item.text, item.name);
        cboCampaignGroups->setCurrentIndex(-1);
    }
    if (cboCampaignGroups->count() > 0)
        cboCampaignGroups->setCurrentIndex(0);
    m_bFillingGroups = false;
}

bool GoogleCategoryBar::chooseGroup(const QString& sText)
{
    const int index = cboCampaignGroups->findData(sText, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0)
        return false;
    if (index == cboCampaignGroups->currentIndex())
        groupChosen(index); // chosen again, as a click on the item would
    else
        cboCampaignGroups->setCurrentIndex(index);
    return true;
}

QString GoogleCategoryBar::selectedGroup() const
{
    return cboCampaignGroups->currentData().toString();
}

void GoogleCategoryBar::groupChosen(int index)
{
    if (index < 0)
        return;
    cmdAdd->setEnabled(GoogleSelectors::isGroup(selectedGroup()));
    Q_EMIT cboCampaignGroups_Click();
}

void GoogleCategoryBar::PopulateTimeCombo()
{
    const QSignalBlocker quiet(cboTimePeriod);
    cboTimePeriod->clear();
    cboTimePeriod->addItems(GoogleSelectors::periods());
    cboTimePeriod->setCurrentIndex(-1);
}

void GoogleCategoryBar::SelectTimePeriod(clsAllCampaigns& oCampaigns)
{
    m_bSettingPeriod = true;
    const int index = oCampaigns.TimePeriod().isEmpty() ? -1 : GoogleSelectors::periodIndex(oCampaigns.TimePeriod());
    if (index >= 0) {
        cboTimePeriod->setCurrentIndex(index);
    } else if (cboTimePeriod->count() > 0) {
        cboTimePeriod->setCurrentIndex(0);
        oCampaigns.setTimePeriod(cboTimePeriod->currentText());
    }
    m_bSettingPeriod = false;
}

QString GoogleCategoryBar::selectedPeriod() const
{
    return cboTimePeriod->currentText();
}

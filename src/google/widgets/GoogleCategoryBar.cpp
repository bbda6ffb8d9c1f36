/*
 * Arranges five controls in a bar that may need several rows, and turns changes of its two combo
 * boxes into signals. arrange() works out the geometry for a given width without moving anything;
 * placeControls() applies it and heightForWidth() measures it, so the height asked for and the
 * rows drawn agree. Each campaign item carries its stored name under Qt::UserRole and its meaning
 * under choiceRole, and both ways of choosing a group search those, not the text shown. A campaign
 * choice, by hand or by code, passes through groupChosen(). The fill methods decide which of the
 * combo boxes' own changes are heard.
 */
#include "GoogleCategoryBar.h"

#include "GoogleSelectors.h"
#include "Twips.h"
#include "clsAllCampaigns.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <tuple>

namespace {

// Where an item of the campaign selector keeps what it means.
constexpr int choiceRole = Qt::UserRole + 1;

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

    // A child widget shows its parent's background unless it fills its own, so the palette set
    // below would have no effect without this.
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
    // Nothing is chosen yet; groupChosen() switches the button with each later choice.
    cmdAdd->setEnabled(false);
    // The period selector as wide as its longest period.
    cboTimePeriod->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Gives the controls a first geometry before any resize event. PopulateTimeCombo() repeats it,
    // because the periods change that combo box's size hint.
    placeControls();

    connect(cboCampaignGroups, &QComboBox::currentIndexChanged, this, &GoogleCategoryBar::groupChosen);
    // Index -1 means that the choice was taken away, not that a period was chosen.
    // m_bSettingPeriod holds back the signal while SelectTimePeriod() sets the index.
    connect(cboTimePeriod, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && !m_bSettingPeriod)
            Q_EMIT cboTimePeriod_Click();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &GoogleCategoryBar::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &GoogleCategoryBar::cmdDelete_Click);
}

// One control with the rectangle meant for it, in pixels. Keeping the two apart from the widget's
// real geometry lets heightForWidth() try any width without side effects.
struct GoogleCategoryBar::Place
{
    QWidget* control;
    QRect geometry;
};

// Tries three layouts in turn and returns the first that fits: the designed positions, one packed
// row with a narrower selector, then several rows. The last is returned even if a control still
// overruns the bar.
QList<GoogleCategoryBar::Place> GoogleCategoryBar::arrange(int nWidth) const
{
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    struct Control
    {
        QWidget* widget;
        int left;  // designed, pixels
        int width; // as designed, or as wide as its text needs
        int least; // the narrowest it may be made
    };
    QList<Control> controls;
    // The label has a designed width of 0, so its size hint alone decides how wide it is. The
    // order here matters: the code below takes index 0 as the label, index 1 as the selector and
    // the rest as the controls that may wrap.
    for (const auto& [widget, left, width] : {std::tuple<QWidget*, int, int>{lblCampaignGroup, labelLeft, 0},
                                              {cboCampaignGroups, groupsLeft, groupsWidth},
                                              {cmdAdd, addLeft, addWidth},
                                              {cmdDelete, deleteLeft, deleteWidth},
                                              {cboTimePeriod, periodLeft, periodWidth}}) {
        // The campaign selector as designed (its items may be long: the list shows them whole).
        const int natural =
            widget == cboCampaignGroups ? twips(width) : std::max(twips(width), widget->sizeHint().width());
        controls.append({widget, twips(left), natural, natural});
    }
    // row() recognises the selector by this element's address, so the list must not grow or be
    // copied from here on.
    Control& selector = controls[1];
    // If the designed 3975 twips come to 265 pixels, the selector may shrink to 132. The other
    // controls keep least equal to width and do not give way.
    selector.least = std::min(selector.width, twips(groupsWidth) / 2);
    const int space = twips(gap);
    const int end = nWidth - space; // the last control's right edge stays this far from the bar's
    const int rowHeight = cboCampaignGroups->sizeHint().height();

    QList<Place> places;
    // Appends the places of the controls from "from" up to but not including "to", and returns the
    // right edge of the last. In the designed layout a control moves right only when the one
    // before it is in the way: with a gap of 4, a label ending at 174 pushes a selector designed
    // at 156 to 178. squeeze is taken from the selector alone.
    const auto row = [&](qsizetype from, qsizetype to, bool designed, int top, int squeeze) {
        int right = 0;
        for (qsizetype i = from; i < to; ++i) {
            const Control& c = controls.at(i);
            const int x = i == from ? (designed ? c.left : twips(labelLeft))
                                    : (designed ? std::max(c.left, right + space) : right + space);
            const int w = &c == &selector ? c.width - squeeze : c.width;
            places.append({c.widget, QRect(x, top, w, c.widget->sizeHint().height())});
            right = x + w;
        }
        return right;
    };
    const int top = twips(controlTop);
    // One row as designed; else packed, the selector giving what is missing (up to its limit).
    if (row(0, controls.size(), true, top, 0) <= end)
        return places;
    // row() appends its places even when it is called only to measure, so a failed try has to be
    // wiped before the next.
    places.clear();
    const int packed = row(0, controls.size(), false, top, 0);
    // Tests whether the row would fit with the selector at its narrowest. With packed 700, end 650
    // and 133 to give, it does: the squeeze is 50, the selector becomes 215 wide and the last
    // control ends at 650.
    if (packed - (selector.width - selector.least) <= end) {
        places.clear();
        row(0, controls.size(), false, top, std::max(0, packed - end));
        return places;
    }
    // The label and the selector on the first row, then as many of the others on each further row
    // as it holds.
    places.clear();
    const int first = row(0, 2, false, top, 0);
    if (first > end) {
        places.clear();
        // The squeeze stops at the selector's least width, so in a still narrower bar this row
        // runs past the edge. narrowestWidth() gives the width below which that happens.
        row(0, 2, false, top, std::min(first - end, selector.width - selector.least));
    }
    int rowTop = top;
    for (qsizetype i = 2; i < controls.size();) {
        rowTop += rowHeight + space;
        // A row takes at least one control, however wide, so the loop moves on in any bar.
        qsizetype to = i + 1;
        // The same sums as in the packed form of row(), so the controls counted here end where
        // row() then puts them.
        int right = twips(labelLeft) + controls.at(i).width;
        while (to < controls.size() && right + space + controls.at(to).width <= end)
            right += space + controls.at(to++).width;
        row(i, to, false, rowTop, 0);
        i = to;
    }
    return places;
}

// The label is moved in a second step because arrange() puts it at the top of its row, and
// centring it needs the final heights of both it and the selector.
void GoogleCategoryBar::placeControls()
{
    for (const Place& place : arrange(width()))
        place.control->setGeometry(place.geometry);
    // The label stands level with the controls' middle.
    lblCampaignGroup->move(lblCampaignGroup->x(),
                           cboCampaignGroups->y() + (cboCampaignGroups->height() - lblCampaignGroup->height()) / 2);
}

int GoogleCategoryBar::heightForWidth(int nWidth) const
{
    // The designed height, and as much more as further rows stand below the first.
    int lastTop = Twips::toPixels(this, controlTop);
    // Only the top of the lowest row counts. With a designed height of 28 pixels, controlTop at 4,
    // a row height of 24 and a gap of 4, a second row starts at 32 and the bar needs 28 + 32 - 4 =
    // 56.
    for (const Place& place : arrange(nWidth))
        lastTop = std::max(lastTop, place.geometry.top());
    return Twips::toPixels(this, designHeight) + lastTop - Twips::toPixels(this, controlTop);
}

int GoogleCategoryBar::narrowestWidth() const
{
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    const int space = twips(gap);
    // Adds up the first wrapped row of arrange() with the selector at half its designed width; the
    // last gap is the one kept before the bar's right edge. A change to the margins there has to
    // be made here too.
    const int label = twips(labelLeft) + lblCampaignGroup->sizeHint().width() + space + twips(groupsWidth) / 2 + space;
    int widest = label;
    for (const auto& [control, width] :
         {std::pair<QWidget*, int>{cmdAdd, addWidth}, {cmdDelete, deleteWidth}, {cboTimePeriod, periodWidth}})
        widest = std::max(widest, twips(labelLeft) + std::max(twips(width), control->sizeHint().width()) + space);
    return widest;
}

void GoogleCategoryBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

// Listeners hear one choice for each fill, after the list is complete, and can tell it from the
// user's by fillingGroups().
void GoogleCategoryBar::PopulateCampaignGroups(const clsAllCampaigns* oCampaigns)
{
    m_bFillingGroups = true;
    {
        // Clearing the list and adding the first item both change the current index, which would
        // report choices from a half-filled list.
        const QSignalBlocker quiet(cboCampaignGroups);
        cboCampaignGroups->clear();
        const QList<GoogleSelectors::GroupItem> items =
            oCampaigns ? GoogleSelectors::groupItems(*oCampaigns)
                       : QList<GoogleSelectors::GroupItem>{{GoogleSelectors::allGroups, GoogleSelectors::allGroups,
                                                            CampaignGroupChoice::everyGroup()}};
        for (const GoogleSelectors::GroupItem& item : items) {
            cboCampaignGroups->addItem(item.text, item.name);
            cboCampaignGroups->setItemData(cboCampaignGroups->count() - 1, QVariant::fromValue(item.choice),
                                           choiceRole);
        }
        // Qt makes the first added item current by itself. Going back to -1 while signals are
        // blocked turns setCurrentIndex(0) below into a real change, which is then reported.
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
    // setCurrentIndex() emits nothing for the index that is already current, so groupChosen() is
    // called directly.
    if (index == cboCampaignGroups->currentIndex())
        groupChosen(index); // chosen again, as a click on the item would
    else
        cboCampaignGroups->setCurrentIndex(index);
    return true;
}

bool GoogleCategoryBar::chooseGroup(const CampaignGroupChoice& choice)
{
    for (int index = 0; index < cboCampaignGroups->count(); ++index) {
        const CampaignGroupChoice item = cboCampaignGroups->itemData(index, choiceRole).value<CampaignGroupChoice>();
        // The item for all groups matches only a request for all groups; for a named group,
        // admits() decides. The first match wins.
        const bool same = item.bAll == choice.bAll && (choice.bAll || item.admits(choice.sCampaign, choice.sGroup));
        if (!same)
            continue;
        if (index == cboCampaignGroups->currentIndex())
            groupChosen(index); // chosen again, as a click on the item would
        else
            cboCampaignGroups->setCurrentIndex(index);
        return true;
    }
    return false;
}

QString GoogleCategoryBar::selectedGroup() const
{
    return cboCampaignGroups->currentData().toString();
}

CampaignGroupChoice GoogleCategoryBar::selectedChoice() const
{
    const int index = cboCampaignGroups->currentIndex();
    // itemData() gives an invalid variant for -1, which would turn into a default-made choice, so
    // this case has its own answer.
    if (index < 0)
        return CampaignGroupChoice::group(QString(), QString());
    return cboCampaignGroups->itemData(index, choiceRole).value<CampaignGroupChoice>();
}

void GoogleCategoryBar::groupChosen(int index)
{
    if (index < 0)
        return;
    // The button is set before the signal goes out, so a listener already finds it in its new
    // state.
    cmdAdd->setEnabled(!selectedChoice().bAll);
    Q_EMIT cboCampaignGroups_Click();
}

void GoogleCategoryBar::PopulateTimeCombo()
{
    // The list passes through a cleared state and a first item that Qt selects by itself; neither
    // is a choice of the user's.
    const QSignalBlocker quiet(cboTimePeriod);
    cboTimePeriod->clear();
    cboTimePeriod->addItems(GoogleSelectors::periods());
    cboTimePeriod->setCurrentIndex(-1);
    placeControls(); // as wide as its periods now
}

void GoogleCategoryBar::SelectTimePeriod(clsAllCampaigns& oCampaigns)
{
    // A flag instead of a signal blocker: the combo box still tells its other listeners of the
    // change, and only the bar's own signal is held back.
    m_bSettingPeriod = true;
    cboTimePeriod->setCurrentIndex(GoogleSelectors::choosePeriod(oCampaigns));
    m_bSettingPeriod = false;
}

QString GoogleCategoryBar::selectedPeriod() const
{
    return cboTimePeriod->currentText();
}

// The keyword property dialog's controls: the mode list, the five tabs and the buttons, created in
// the order the Tab key visits them.
#include "frmKeywordSetting.h"

#include "Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor noteBlue(0, 0, 255);

// Returns the pointer it was given, with its own type kept, so a widget can be created, named and
// stored in a member in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The list is returned without entries. Room for three characters is reserved, so the box has a
// usable width even while it is empty.
QComboBox* positionList(QWidget* parent, const char* name, bool editable = false)
{
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(3);
    return combo;
}

QLabel* blueNote(const QString& sText, QWidget* parent)
{
    auto* label = new QLabel(sText, parent);
    // The label's palette can only be read in place, so a copy is changed and set back; the other
    // colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, noteBlue);
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

// A row of widgets and labels (texts) from the left, the rest of the row left empty.
QHBoxLayout* row(std::initializer_list<QWidget*> items)
{
    // The layout has no parent yet. The caller has to hand it to addLayout, which takes ownership
    // of it and places its widgets on the page.
    auto* layout = new QHBoxLayout;
    for (QWidget* item : items)
        layout->addWidget(item);
    // The stretch takes the spare width; without it the widgets would be spread over the whole
    // row.
    layout->addStretch();
    return layout;
}

} // namespace

// Creates the widgets and sets the members that point to them, so code that uses those members has
// to run after it. Call it once for a dialog: it installs the dialog's layout at the end, and Qt
// does not accept a second one. New widgets join the end of the focus chain, so moving a creation
// line also moves that control in the Tab order.
void frmKeywordSetting::createControls()
{
    cboSelectItem = named(new QComboBox(this), "cboSelectItem");
    tabSetting = named(new QTabWidget(this), "tabSetting");

    // Like the pages returned by the create...Tab methods, this one starts without a parent;
    // addTab gives it to the tab widget, which then owns it.
    auto* description = new QWidget;
    lblDescription = named(new QLabel(description), "lblDescription");
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* descriptionLayout = new QVBoxLayout(description);
    // A twip is 1/1440 inch, so 120 twips are 1/12 inch: 8 pixels at 96 dots per inch.
    const int margin = Twips::toPixels(this, 120);
    descriptionLayout->setContentsMargins(margin, margin, margin, margin);
    descriptionLayout->addWidget(lblDescription);
    descriptionLayout->addStretch();
    tabSetting->addTab(description, QStringLiteral("Description"));
    tabSetting->addTab(createBidLimitTab(), QStringLiteral("Bid Limit"));
    tabSetting->addTab(createPositionTab(), QStringLiteral("Bid To Position"));
    tabSetting->addTab(createAutoBidTab(), QStringLiteral("AutoBid"));
    tabSetting->addTab(createAdvancedTab(), QStringLiteral("Advanced"));
    // The dialog keeps the size that shows every tab: a change mode that hides some of them leaves
    // it as it is.
    tabSetting->setMinimumSize(tabSetting->sizeHint());

    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // A push button in a dialog is auto-default unless told otherwise and becomes the default
    // button when it gets the focus. Turning this off keeps OK as the default while Cancel has the
    // focus.
    cancel->setAutoDefault(false);
    cmdOK = ok;
    cmdCancel = cancel;

    auto* buttons = new QHBoxLayout;
    // The stretch comes first, so the buttons sit at the right edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cboSelectItem);
    layout->addWidget(tabSetting);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it changes size
    // only when that hint does.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Lays the page out in three grid columns: the captions, the fields, and a third that takes the
// spare width.
QWidget* frmKeywordSetting::createBidLimitTab()
{
    auto* page = new QWidget;
    txtMaxBid = named(new QLineEdit(page), "txtMaxBid");
    lblMinBid = named(new QLabel(QStringLiteral("Lower Limit: $"), page), "lblMinBid");
    txtMinBid = named(new QLineEdit(page), "txtMinBid");
    txtURL = named(new QLineEdit(page), "txtURL");
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lblNotes = named(blueNote(QString(), page), "lblNotes");
    // A label with word wrap accepts a narrow width and grows in height instead. The minimum of
    // 6600 twips, 440 pixels at 96 dots per inch, keeps the note's lines long and so also sets how
    // wide this page is at least.
    lblNotes->setMinimumWidth(Twips::toPixels(this, 6600));

    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Upper Limit: $"), page), 0, 0);
    layout->addWidget(txtMaxBid, 0, 1);
    layout->addWidget(lblMinBid, 1, 0);
    layout->addWidget(txtMinBid, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("URL:"), page), 2, 0);
    // The URL field spans columns 1 and 2 and so gets the spare width, while the two bid fields
    // stay narrow in column 1.
    layout->addWidget(txtURL, 2, 1, 1, 2);
    layout->addWidget(line, 3, 0, 1, 3);
    layout->addWidget(lblNotes, 4, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    // Row 5 holds nothing; it takes the spare height, so the rows above stay together at the top.
    layout->setRowStretch(5, 1);
    return page;
}

// Builds two independent choices on one page: the strategy (target position, best value or stay)
// and, inside the frame, what to do when the target position cannot be reached.
QWidget* frmKeywordSetting::createPositionTab()
{
    auto* page = new QWidget;
    optTargetPosition = named(new QRadioButton(QStringLiteral("Desired target position:"), page), "optTargetPosition");
    cboTargetPosition = positionList(page, "cboTargetPosition");

    auto* frame = new QGroupBox(QStringLiteral("If Target Position is Unattainable:"), page);
    optStayCurrent = named(new QRadioButton(QStringLiteral("Stay in current position."), frame), "optStayCurrent");
    optUpperLimit =
        named(new QRadioButton(QStringLiteral("Bid to Upper Limit to attain highest position possible"), frame),
              "optUpperLimit");
    optBestLower =
        named(new QRadioButton(QStringLiteral("Bid to best value position (i.e: Largest gap) between:"), frame),
              "optBestLower");
    cboHigh = positionList(frame, "cboHigh");
    cboLow = positionList(frame, "cboLow");
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(optStayCurrent);
    frameLayout->addWidget(optUpperLimit);
    frameLayout->addLayout(row({optBestLower, cboHigh, new QLabel(QStringLiteral("to:"), frame), cboLow}));

    optBestValue = named(new QRadioButton(QStringLiteral("Best value position between:"), page), "optBestValue");
    cboBestHigh = positionList(page, "cboBestHigh");
    cboBestLow = positionList(page, "cboBestLow");
    optStay = named(new QRadioButton(QStringLiteral("Stay in current position  (eliminate bid gap)"), page), "optStay");

    // A button group is exclusive by default, so checking one option clears the others of its
    // group and leaves the other group alone. The groups belong to the page and the frame and are
    // deleted with them. A new option has to be added to its group here.
    auto* strategy = new QButtonGroup(page);
    for (QRadioButton* option : {optTargetPosition, optBestValue, optStay})
        strategy->addButton(option);
    auto* fallback = new QButtonGroup(frame);
    for (QRadioButton* option : {optStayCurrent, optUpperLimit, optBestLower})
        fallback->addButton(option);
    // Both groups start with a checked option. A click cannot clear the checked button of an
    // exclusive group, so the user always leaves one option checked in each.
    optStayCurrent->setChecked(true);
    optStay->setChecked(true);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({optTargetPosition, cboTargetPosition}));
    layout->addWidget(frame);
    layout->addLayout(row({optBestValue, cboBestHigh, new QLabel(QStringLiteral("to:"), page), cboBestLow}));
    layout->addWidget(optStay);
    layout->addStretch();
    return page;
}

// Fills chkDay[1] to chkDay[7], where the index is the day's digit and not its place on the page.
QWidget* frmKeywordSetting::createAutoBidTab()
{
    auto* page = new QWidget;
    chkAutoBid = named(new QCheckBox(QStringLiteral("Auto Bid"), page), "chkAutoBid");
    chkBetween = named(new QCheckBox(QStringLiteral("Between"), page), "chkBetween");
    txtStartTime = named(new QLineEdit(page), "txtStartTime");
    txtEndTime = named(new QLineEdit(page), "txtEndTime");
    // 900 twips are 60 pixels at 96 dots per inch, enough for a short "hh:mm" text.
    for (QLineEdit* time : {txtStartTime, txtEndTime})
        time->setFixedWidth(Twips::toPixels(this, 900));

    // Monday to Saturday (digits 2 to 7), then Sunday (digit 1).
    static const char* const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    auto* days = new QGridLayout;
    for (int n = 0; n < 7; ++n) {
        // n is the place on the page and digit the day: n = 0 gives 2, Monday, in row 0, column 0;
        // n = 5 gives 7, Saturday, in row 1, column 1; n = 6 gives 1, Sunday, in row 1, column 2.
        // The names are stored from Sunday on, hence dayNames[digit - 1].
        const int digit = n == 6 ? 1 : n + 2;
        chkDay[digit] = new QCheckBox(QLatin1String(dayNames[digit - 1]), page);
        // The object name carries the digit as well, so Monday's box is "chkDay2".
        chkDay[digit]->setObjectName(QStringLiteral("chkDay") + QString::number(digit));
        days->addWidget(chkDay[digit], n / 4, n % 4);
    }
    // Unlike the lists of the position page, this one is editable, so a position that is not in
    // the list can be typed.
    cboBackUpPos = positionList(page, "cboBackUpPos", true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkAutoBid);
    layout->addLayout(row({chkBetween, txtStartTime, new QLabel(QStringLiteral("(hh:mm) To"), page), txtEndTime,
                           new QLabel(QStringLiteral("(hh:mm)"), page)}));
    layout->addLayout(days);
    layout->addLayout(row({new QLabel(QStringLiteral("Set back position:"), page), cboBackUpPos}));
    layout->addWidget(blueNote(
        QStringLiteral("This is the secondary position you want to bid when out side your primary bid period."), page));
    layout->addStretch();
    return page;
}

QWidget* frmKeywordSetting::createAdvancedTab()
{
    auto* page = new QWidget;
    txtPreserve = named(new QLineEdit(QStringLiteral("0.01"), page), "txtPreserve");
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({new QLabel(QStringLiteral("Preserve bid value$:"), page), txtPreserve}));
    layout->addStretch();
    return page;
}

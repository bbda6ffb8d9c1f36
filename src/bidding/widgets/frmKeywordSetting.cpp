/*
 * Fills the controls of a modal dialog from the first of the chosen keywords, checks what the user
 * enters and, on OK, either writes the values into every chosen keyword or keeps them for the
 * caller. Loading waits for the first show, because it needs what the setters passed in after
 * construction. The controls hold the state: values() reads them into one plain struct and
 * showValues() puts such a struct back, while form() supplies the rules that fill, check and write
 * it. The change mode picks the visible tabs, and UpdateUI enables the controls that the ticked
 * options make relevant.
 */
#include "frmKeywordSetting.h"

#include "WaitCursor.h"
#include "clsAllCampaigns.h"
#include "modCommon.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>

namespace {

using Form = KeywordSettingForm;

// The numbers are page indexes of tabSetting. cboSelectItem_Click walks from the first name to the
// last, so a new tab belongs between these two, at the place its page has in the tab widget.
enum Tab : int { DescriptionTab, BidLimitTab, PositionTab, AutoBidTab, AdvancedTab };

// What each change mode shows: its tabs, the tab in front and the boxes of "Bid Limit" enabled
// (upper limit, lower limit, URL; modes that show no limit leave the boxes as they were).
struct ModeView
{
    // Shown in the mode list; hideMode also builds from it the description heading it searches
    // for.
    const char16_t* item;
    QList<int> tabs;
    int front;
    bool limitsSet;
    bool maxBid;
    bool minBid;
    bool url;
};

// A row's place is its mode number, and FillSelectItem adds the rows in this order, so the combo's
// index can be used directly as the mode. Moving a row here means changing the mode numbers of the
// form too.
const ModeView modeViews[Form::ModeCount] = {
    {u"Please select an option", {DescriptionTab}, DescriptionTab, false, false, false, false},
    {u"Change All Settings", {BidLimitTab, PositionTab, AutoBidTab, AdvancedTab}, BidLimitTab, true, true, true, true},
    {u"Change Upper Limit Bid only", {BidLimitTab}, BidLimitTab, true, true, false, false},
    {u"Change Lower Limit Bid only", {BidLimitTab}, BidLimitTab, true, false, true, false},
    {u"Change URL", {BidLimitTab}, BidLimitTab, true, false, false, true},
    {u"Change Position Setting", {PositionTab}, PositionTab, false, false, false, false},
    {u"Change AutoBid Setting", {AutoBidTab}, AutoBidTab, false, false, false, false},
    {u"Change Advance Setting", {AdvancedTab}, AdvancedTab, false, false, false, false},
};

// Pairs of lines, a heading and its explanation. hideMode takes out both by finding the heading,
// compared exactly and with case, so the heading of the lower limit must read like its item in
// modeViews.
const QStringList descriptionLines = {
    QStringLiteral("* Change all Settings:"),
    QStringLiteral("   Will change all settings for all selected keywords."),
    QStringLiteral("* Change Upper Limit Bid only:"),
    QStringLiteral("   Will change Max Bid only for all selected keywords."),
    QStringLiteral("* Change Lower Limit Bid only:"),
    QStringLiteral("   Will change Min Bid only for all selected keywords."),
    QStringLiteral("* Change URL:"),
    QStringLiteral("   Will change URL for all selected keywords."),
    QStringLiteral("* Change Position Setting:"),
    QStringLiteral("   Will change position setting for all selected keywords."),
    QStringLiteral("* Change AutoBid Setting:"),
    QStringLiteral("   Will change AutoBid Setting for all selected keywords."),
    QStringLiteral("* Change Advanced Setting:"),
    QStringLiteral("   Will change Advance setting only for all selected keywords."),
};

QString limitNotes()
{
    // The no-break space and the ordinary one after it together make a wide gap between sentences,
    // and the line can still wrap at the ordinary one.
    const QString sentenceEnd = QStringLiteral(".\u00A0 ");
    return QStringLiteral("Description:\n"
                          "1. Upper Limit is the maximum amount you are willing to pay for a click.\n\n"
                          "2. Lower Limit is the minimum amount you are willing to pay for a click.\n\n") +
           QStringLiteral("3. Note: The \"Max Bid\" would manually set in FindWhat or other engines that offer \"auto "
                          "bidding\" is not the same as the Upper Limit") +
           sentenceEnd +
           QStringLiteral("Tessarn logs into the search engine and detects the positions and bids of the listings "
                          "populating the search term") +
           sentenceEnd + QStringLiteral("It then sets a new bid based on the rules you specify") + sentenceEnd +
           QStringLiteral("For example, if you direct Tessarn to attain position #1 up to an Upper Limit of $1.05, and "
                          "the current #1 listing is at $1.00, your bid will be set at $1.01") +
           sentenceEnd +
           QStringLiteral(
               "Thus, the Upper Limit is $1.05, but the Max Bid as far as the search engine knows is $1.01.");
}

// An editable combo takes any text, listed or not. In the other kind a text that is not listed
// clears the selection: "7" in a list of 1 to 5 gives index -1 and an empty box.
void selectText(QComboBox* combo, const QString& sText)
{
    if (combo->isEditable())
        combo->setEditText(sText);
    else
        combo->setCurrentIndex(combo->findText(sText));
}

} // namespace

frmKeywordSetting::frmKeywordSetting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmKeywordSetting"));
    setWindowTitle(QStringLiteral("Keyword Property"));
    setModal(true);
    // Has to run before the connections below, since the control pointers are null until then.
    createControls();

    // activated comes only from the user's choice, not from setCurrentIndex, so code that sets the
    // mode must call cboSelectItem_Click itself, as Form_Load does.
    connect(cboSelectItem, &QComboBox::activated, this, &frmKeywordSetting::cboSelectItem_Click);
    // clicked is likewise not sent by setChecked: after showValues the enabled states are stale
    // until UpdateUI is called.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{optTargetPosition, optStayCurrent, optUpperLimit, optBestLower,
                                                 optBestValue, optStay, chkAutoBid, chkBetween})
        connect(button, &QAbstractButton::clicked, this, &frmKeywordSetting::UpdateUI);
    // textEdited, unlike textChanged, stays silent on setText, so filling the box from a keyword
    // does not count as an edit of the URL.
    connect(txtURL, &QLineEdit::textEdited, this, [this] { m_bURLChanged = true; });
    connect(cmdOK, &QAbstractButton::clicked, this, &frmKeywordSetting::cmdOK_Click);
    connect(cmdCancel, &QAbstractButton::clicked, this, &frmKeywordSetting::reject);
}

frmKeywordSetting::~frmKeywordSetting() = default;

void frmKeywordSetting::setKeywordObjects(const clsKeywords& oKeywords)
{
    // Kept apart from the collection because form() needs the engine even after Form_Load has let
    // the keywords go.
    m_sEngine = oKeywords.Engine();
    m_colKeywords = oKeywords.Keywords();
}

void frmKeywordSetting::showEvent(QShowEvent* event)
{
    // Loads once only: a dialog hidden and shown again keeps what the user has entered. The flag
    // is set before the load, so a show event arriving during it cannot start a second one.
    if (!m_bLoaded) {
        m_bLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

KeywordSettingForm frmKeywordSetting::form() const
{
    // Built anew from the current fields at each call, so filling, checking and writing work with
    // the same last position, minimum bid, engine and rules as long as no setter is called in
    // between.
    return {m_nLastPos, m_sEngineMin, m_sEngine, m_kindRules};
}

// --- Load ---

void frmKeywordSetting::Form_Load()
{
    FillSelectItem();
    lblNotes->setText(limitNotes());
    // A wrapped label asks for no height of its own: the tab must make room for all of the notes.
    lblNotes->setMinimumHeight(lblNotes->heightForWidth(lblNotes->minimumWidth()));
    // Applies the new minimum height at once instead of at a later layout pass.
    layout()->activate();
    // Comes before hideMode, which replaces this text with a shortened one.
    lblDescription->setText(descriptionLines.join(QLatin1Char('\n')));
    // The lists must exist before PopulateControl, because a combo that is not editable can only
    // select an entry it already has.
    for (QComboBox* combo : {cboTargetPosition, cboHigh, cboLow, cboBestHigh, cboBestLow, cboBackUpPos})
        FillPositionCombo(combo);
    if (!m_kindRules.bLowerLimit) {
        lblMinBid->hide();
        txtMinBid->hide();
        hideMode(Form::LowerLimitOnly);
    }
    PopulateControl();
    // A caller that writes the keywords itself needs them here no more: a large account's copy is
    // let go now, not in the caller's work after OK.
    if (!m_bWritesOnOK)
        m_colKeywords = KeywordCollection();
    m_bURLChanged = false;
    UpdateUI();
    // One keyword opens on all its settings; with several, the mode stays as PopulateControl left
    // it. The index change sends no activated signal, hence the call below.
    if (m_settingKeywords.size() == 1)
        cboSelectItem->setCurrentIndex(Form::AllSettings);
    cboSelectItem_Click();
}

void frmKeywordSetting::FillSelectItem()
{
    cboSelectItem->clear();
    for (const ModeView& view : modeViews)
        cboSelectItem->addItem(QString::fromUtf16(view.item));
    cboSelectItem->setCurrentIndex(Form::NoChange);
}

// Taking the row out of the combo would shift the later ones, and their index would no longer be
// their mode.
void frmKeywordSetting::hideMode(int mode)
{
    // The row is hidden and cannot be chosen, by mouse or keys; the other modes keep their numbers.
    if (auto* list = qobject_cast<QListView*>(cboSelectItem->view()))
        list->setRowHidden(mode, true);
    if (auto* items = qobject_cast<QStandardItemModel*>(cboSelectItem->model()); items && items->item(mode))
        items->item(mode)->setEnabled(false);
    QStringList lines = descriptionLines;
    const qsizetype at =
        lines.indexOf(QStringLiteral("* ") + QString::fromUtf16(modeViews[mode].item) + QLatin1Char(':'));
    if (at >= 0) {
        lines.remove(at, 2);
        lblDescription->setText(lines.join(QLatin1Char('\n')));
    }
}

void frmKeywordSetting::FillPositionCombo(QComboBox* combo)
{
    combo->clear();
    for (int position = 1; position <= m_nLastPos; ++position)
        combo->addItem(QString::number(position));
    // An empty combo selects the first entry added to it; without this reset the box would show
    // position 1 although nobody chose it. With a last position of 0 the list stays empty.
    combo->setCurrentIndex(-1);
}

void frmKeywordSetting::PopulateControl()
{
    if (m_settingKeywords.isEmpty())
        return;
    const std::optional<std::shared_ptr<clsKeyword>> oKeyword = m_colKeywords.Item(m_settingKeywords.first());
    // Both a missing key and an entry holding a null pointer end here: the controls keep their
    // initial state and the dialog still opens.
    if (!oKeyword || !*oKeyword) {
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordSetting_PopulateControl error: no keyword ") +
                                 modCommon::logExcerpt(m_settingKeywords.first()) +
                                 QStringLiteral(" in the keyword list"));
        return;
    }
    // fill starts from what the controls hold now, so whatever it does not set is shown unchanged.
    // The result is displayed even when fill reports a failure, which is only logged.
    KeywordSettingForm::Values shown = values();
    const std::optional<QString> failure = form().fill(**oKeyword, int(m_settingKeywords.size()), shown);
    showValues(shown);
    if (failure)
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordSetting_PopulateControl error: ") + *failure);
}

// --- Controls ---

KeywordSettingForm::Values frmKeywordSetting::values() const
{
    KeywordSettingForm::Values v;
    // With nothing selected the index is -1, which is no valid mode; it counts as no change.
    v.mode = cboSelectItem->currentIndex() < 0 ? Form::NoChange : cboSelectItem->currentIndex();
    v.maxBid = txtMaxBid->text();
    v.minBid = txtMinBid->text();
    v.url = txtURL->text();
    // Two separate choices with similar names: optStay belongs to the strategy and optStayCurrent
    // to the fallback. Neither is read here; each is what remains when the other two buttons of
    // its group are off.
    v.strategy = optTargetPosition->isChecked() ? Form::Strategy::TargetPosition
                 : optBestValue->isChecked()    ? Form::Strategy::BestValue
                                                : Form::Strategy::StayCurrent;
    v.fallback = optUpperLimit->isChecked()  ? Form::Fallback::UpperLimit
                 : optBestLower->isChecked() ? Form::Fallback::BestLower
                                             : Form::Fallback::StayCurrent;
    v.targetPosition = cboTargetPosition->currentText();
    v.high = cboHigh->currentText();
    v.low = cboLow->currentText();
    v.bestHigh = cboBestHigh->currentText();
    v.bestLow = cboBestLow->currentText();
    v.autoBid = chkAutoBid->isChecked();
    v.between = chkBetween->isChecked();
    v.startTime = txtStartTime->text();
    v.endTime = txtEndTime->text();
    // Digits are added in ascending order: with the boxes for Monday and Friday ticked, "2" is
    // added and then "6".
    for (int digit = 1; digit <= 7; ++digit) {
        if (chkDay[digit]->isChecked())
            v.days.append(QString::number(digit));
    }
    v.backPosition = cboBackUpPos->currentText();
    v.preserve = txtPreserve->text();
    return v;
}

void frmKeywordSetting::showValues(const KeywordSettingForm::Values& v)
{
    // The counterpart of values(): a field added to one must be added to the other, or it is lost
    // between filling and OK. None of these setters runs the dialog's own handlers, so the caller
    // must refresh tabs and enabled states afterwards.
    cboSelectItem->setCurrentIndex(v.mode);
    txtMaxBid->setText(v.maxBid);
    txtMinBid->setText(v.minBid);
    txtURL->setText(v.url);
    (v.strategy == Form::Strategy::TargetPosition ? optTargetPosition
     : v.strategy == Form::Strategy::BestValue    ? optBestValue
                                                  : optStay)
        ->setChecked(true);
    (v.fallback == Form::Fallback::UpperLimit  ? optUpperLimit
     : v.fallback == Form::Fallback::BestLower ? optBestLower
                                               : optStayCurrent)
        ->setChecked(true);
    selectText(cboTargetPosition, v.targetPosition);
    selectText(cboHigh, v.high);
    selectText(cboLow, v.low);
    selectText(cboBestHigh, v.bestHigh);
    selectText(cboBestLow, v.bestLow);
    chkAutoBid->setChecked(v.autoBid);
    chkBetween->setChecked(v.between);
    txtStartTime->setText(v.startTime);
    txtEndTime->setText(v.endTime);
    for (int digit = 1; digit <= 7; ++digit)
        chkDay[digit]->setChecked(v.days.contains(QString::number(digit)));
    selectText(cboBackUpPos, v.backPosition);
    txtPreserve->setText(v.preserve);
}

QWidget* frmKeywordSetting::control(KeywordSettingForm::Field field) const
{
    using Field = KeywordSettingForm::Field;
    // A new field needs its case here, since VqalidForm uses the returned control without testing
    // for null.
    switch (field) {
    case Field::MaxBid:
        return txtMaxBid;
    case Field::MinBid:
        return txtMinBid;
    case Field::URL:
        return txtURL;
    case Field::TargetPosition:
        return cboTargetPosition;
    case Field::BestLowerOption:
        return optBestLower;
    case Field::High:
        return cboHigh;
    case Field::Low:
        return cboLow;
    case Field::BestHigh:
        return cboBestHigh;
    case Field::BestLow:
        return cboBestLow;
    case Field::StartTime:
        return txtStartTime;
    case Field::EndTime:
        return txtEndTime;
    case Field::BackPosition:
        return cboBackUpPos;
    case Field::Preserve:
        return txtPreserve;
    }
    return nullptr;
}

void frmKeywordSetting::cboSelectItem_Click()
{
    const int mode = cboSelectItem->currentIndex();
    if (mode < 0 || mode >= Form::ModeCount)
        return;
    const ModeView& view = modeViews[mode];
    for (int tab = DescriptionTab; tab <= AdvancedTab; ++tab)
        tabSetting->setTabVisible(tab, view.tabs.contains(tab));
    // Follows the loop because hiding the page in front makes the tab widget pick another one by
    // itself.
    tabSetting->setCurrentIndex(view.front);
    // For "Change URL" only the URL box is enabled. Switching from there to "Change Position
    // Setting" leaves the three boxes alone, as their tab is hidden.
    if (view.limitsSet) {
        txtMaxBid->setEnabled(view.maxBid);
        txtMinBid->setEnabled(view.minBid);
        txtURL->setEnabled(view.url);
    }
}

void frmKeywordSetting::UpdateUI()
{
    // Only the enabled state changes; a disabled control keeps its content, and values() still
    // reads it.
    const bool autoBid = chkAutoBid->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{cboBackUpPos, chkBetween})
        control->setEnabled(autoBid);
    for (int digit = 1; digit <= 7; ++digit)
        chkDay[digit]->setEnabled(autoBid);
    // The times need both ticks: with chkBetween on but chkAutoBid off they stay disabled.
    txtStartTime->setEnabled(autoBid && chkBetween->isChecked());
    txtEndTime->setEnabled(autoBid && chkBetween->isChecked());

    const bool target = optTargetPosition->isChecked();
    const bool best = optBestValue->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{cboTargetPosition, optStayCurrent, optUpperLimit, optBestLower})
        control->setEnabled(target);
    // The range is open only when target position is the strategy and best lower its fallback. The
    // fallback button stays checked under another strategy, so testing it alone would not be
    // enough.
    cboHigh->setEnabled(target && optBestLower->isChecked());
    cboLow->setEnabled(target && optBestLower->isChecked());
    cboBestHigh->setEnabled(best);
    cboBestLow->setEnabled(best);
}

// --- OK and Cancel ---

void frmKeywordSetting::cmdOK_Click()
{
    // Every refusal returns before anything is written, leaving the dialog open with its entries.
    // The same struct goes through check and on to writing, so the values written are those that
    // passed, including what check changed in them.
    KeywordSettingForm::Values v = values();
    if (!VqalidForm(v))
        return;
    if (m_confirmGate && !m_confirmGate())
        return;
    if (m_bWritesOnOK) {
        Savesetting(v);
    } else {
        // Copies the URL flag before it is cleared on the next line; the caller's later
        // writeSetting calls depend on that copy.
        m_chosen = Chosen{form(), v, m_bURLChanged};
        m_bURLChanged = false;
    }
    // An earlier reject may have set this. It is cleared before accept, which sends finished,
    // because handlers of that signal read Cancelled().
    m_bCancelled = false;
    accept();
}

bool frmKeywordSetting::VqalidForm(KeywordSettingForm::Values& v)
{
    const std::optional<KeywordSettingForm::Field> refused = form().check(v, RunContext::user(), windowTitle());
    if (refused) {
        QWidget* focus = control(*refused);
        // Brings the page holding the refused control to the front so that the focus can be seen;
        // a page hidden in the current mode is left hidden.
        for (int tab = 0; tab < tabSetting->count(); ++tab) {
            if (tabSetting->widget(tab)->isAncestorOf(focus) && tabSetting->isTabVisible(tab))
                tabSetting->setCurrentIndex(tab);
        }
        focus->setFocus();
        return false;
    }
    // check takes the values by reference and may change this one, so the box is made to show what
    // will be written.
    txtPreserve->setText(v.preserve);
    return true;
}

void frmKeywordSetting::Savesetting(const KeywordSettingForm::Values& v)
{
    WaitCursor wait;
    // Taken once before the loop, so each keyword gets the same values and the same URL flag. The
    // loop reads m_colKeywords, which Form_Load keeps only while m_bWritesOnOK is true; that
    // choice must therefore be made before the dialog is shown.
    const Chosen chosen{form(), v, m_bURLChanged};
    for (const QString& sKeyword : std::as_const(m_settingKeywords))
        writeSetting(chosen, m_colKeywords, sKeyword, m_AllCampaigns);
    m_bURLChanged = false;
}

void frmKeywordSetting::writeSetting(const Chosen& chosen, const KeywordCollection& colKeywords,
                                     const QString& sKeyword, clsAllCampaigns* campaigns)
{
    // Uses only its arguments, so it also works with a copy of the chosen values after the dialog
    // is gone. A keyword that is not found is logged and skipped, and the caller's loop goes on
    // with the next.
    const std::shared_ptr<clsKeyword>* oKeyword = colKeywords.find(sKeyword);
    if (!oKeyword || !*oKeyword) {
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordSetting_Savesetting error: m_colKeywords(") +
                                 modCommon::logExcerpt(sKeyword) + QStringLiteral(") not found"));
        return;
    }
    if ((*oKeyword)->Keyword().startsWith(QLatin1Char('-')))
        return; // a negative keyword, known by its text (a key may begin with a campaign's name)
    chosen.form.write(chosen.values, chosen.bURLChanged, **oKeyword, campaigns);
}

void frmKeywordSetting::reject()
{
    // Cancel, Escape and the window's close button all end here. The flag is set first because
    // QDialog::reject sends finished, whose handlers ask Cancelled().
    m_bCancelled = true;
    QDialog::reject();
}

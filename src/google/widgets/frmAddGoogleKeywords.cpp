/*
 * Lets the user enter keywords with bids and a URL, collects them in a list and finally turns the
 * list into keywords of one ad group. "Add to list" checks the whole entry, copies it into rows
 * and clears the boxes; the collection is not touched yet. "Add to Server" writes the rows into
 * the keyword collection and marks the ad group changed, while leaving any other way discards
 * them. Engine, campaign and ad group have to be set before the dialog is first shown, because the
 * labels are filled then and later serve as the default CPC and URL. m_bCancelled records which
 * way the dialog ended.
 */
#include "frmAddGoogleKeywords.h"

#include "AnsiCodePage.h"
#include "EngineName.h"
#include "GoogleAdGroup.h"
#include "NumberText.h"
#include "ReportListView.h"
#include "Twips.h"
#include "google/GoogleKeywordText.h"
#include "modCommon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <optional>

namespace {

// Titles both the window and the message boxes that refuse shows.
const QString caption = QStringLiteral("Add Keywords to Google AdWords Account");

// The list's columns, their sub-items in this order after the keyword.
enum ListColumn { KeywordColumn, CPCColumn, UpperLimitColumn, URLColumn };

// Returns the widget it named, so that creating and naming fit into one member initialiser.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label that shows a name or value the engine gave: as plain text, never as rich text.
QLabel* borderedLabel(const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the line
    // edits would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// An amount as the dialog writes it back: two decimals in the user's form.
QString amountText(double nAmount)
{
    return NumberText::formatPattern(nAmount, u"#0.00");
}

const QRegularExpression& lineBreak()
{
    // The pair \r\n stands first so that it counts as one break: "a\r\nb" gives two lines, not
    // three with an empty one between. The Unicode line and paragraph separators split as well.
    // The pattern is built once and shared by checkKeywords and AddKeywordsToList, which must see
    // the same lines.
    static const QRegularExpression pattern(QStringLiteral("\\r\\n|\\r|\\n|\\x{2028}|\\x{2029}"));
    return pattern;
}

} // namespace

frmAddGoogleKeywords::frmAddGoogleKeywords(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      txtKeywords(named(new QPlainTextEdit(this), "txtKeywords")), txtMaxBid(named(new QLineEdit(this), "txtMaxBid")),
      txtCPC(named(new QLineEdit(this), "txtCPC")), txtURL(named(new QLineEdit(this), "txtURL")),
      lvwNewListing(named(new ReportListView(this), "lvwNewListing")),
      cmdAdd(button(QStringLiteral("A&dd to list"), "cmdAdd", this)),
      cmdRemove(button(QStringLiteral("&Remove"), "cmdRemove", this)),
      cmdRemoveAll(button(QStringLiteral("Remove &all"), "cmdRemoveAll", this)),
      cmdOK(button(QStringLiteral("&Add to Server"), "cmdOK", this)),
      cmdCancelled(button(QStringLiteral("&Cancel"), "cmdCancelled", this)),
      lblCampaign(borderedLabel("lblCampaign", this)), lblGroup(borderedLabel("lblGroup", this)),
      lblDefauldCPC(borderedLabel("lblDefauldCPC", this)), lblDefaultURL(borderedLabel("lblDefaultURL", this))
{
    setObjectName(QStringLiteral("frmAddGoogleKeywords"));
    setWindowTitle(caption);

    // The order is a contract with arrange, which picks these labels by index; a caption added or
    // moved here has to be changed there too.
    const QList<QLabel*> captions{
        named(new QLabel(QStringLiteral("Campaign:"), this), "lblCamp"),
        named(new QLabel(QStringLiteral("Ad Group:"), this), "lblGrp"),
        named(new QLabel(QStringLiteral("Default CPC:"), this), "Label4"),
        named(new QLabel(QStringLiteral("Default URL:"), this), "Label2"),
        named(new QLabel(QStringLiteral("Keywords:"), this), "lblSearchTerm"),
        named(new QLabel(QStringLiteral("(One Keyword per line)"), this), "lblOneTermPerLine"),
        named(new QLabel(QStringLiteral("Upper Limit:"), this), "lblMaxBid"),
        named(new QLabel(QStringLiteral("CPC (Optional):"), this), "lblBid"),
        named(new QLabel(QStringLiteral("URL (Optional):"), this), "lblURL"),
    };
    txtCPC->setToolTip(QStringLiteral("Leave it blank will use default CPC"));
    txtURL->setToolTip(QStringLiteral("Leave it blank will use Default URL"));
    // Each line is one keyword, so a long one must not wrap and look like two.
    txtKeywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next box instead of putting a tab character into a keyword.
    txtKeywords->setTabChangesFocus(true);

    lvwNewListing->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QString headings[] = {QStringLiteral("Keyword"), QStringLiteral("CPC"), QStringLiteral("Upper Limit"),
                                QStringLiteral("URL")};
    const int widths[] = {2400, 900, 1100, 2000};
    for (int c = 0; c < 4; ++c) {
        // A column is at least as wide as its heading plus 300 twips of room, whatever the font.
        // At 96 dpi, with 15 twips to the pixel, that room is 20 pixels.
        const int heading = lvwNewListing->fontMetrics().horizontalAdvance(headings[c]) + Twips::toPixels(this, 300);
        lvwNewListing->addColumn(headings[c], headings[c], qMax(Twips::toPixels(this, widths[c]), heading));
    }

    arrange(captions);

    // The tab order follows the entry from the top.
    setTabOrder(txtKeywords, txtMaxBid);
    // Each call places its second widget right after its first, so the calls have to run down the
    // chain in this order.
    setTabOrder(txtMaxBid, txtCPC);
    setTabOrder(txtCPC, txtURL);
    setTabOrder(txtURL, cmdAdd);
    setTabOrder(cmdAdd, lvwNewListing);
    setTabOrder(lvwNewListing, cmdRemove);
    setTabOrder(cmdRemove, cmdRemoveAll);
    setTabOrder(cmdRemoveAll, cmdOK);
    setTabOrder(cmdOK, cmdCancelled);

    connect(txtKeywords, &QPlainTextEdit::textChanged, this, &frmAddGoogleKeywords::EnableButtons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddGoogleKeywords::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAddGoogleKeywords::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmAddGoogleKeywords::cmdRemoveAll_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddGoogleKeywords::cmdOK_Click);
    // The Cancel button goes straight to CancelDialog; Escape and the window's close button get
    // there through reject.
    connect(cmdCancelled, &QPushButton::clicked, this, &frmAddGoogleKeywords::CancelDialog);
    // The list and the keyword box start empty, so this first call turns off Add, Remove and
    // Remove all.
    EnableButtons();
}

frmAddGoogleKeywords::~frmAddGoogleKeywords() = default;

// Places all controls from positions in twips, then fixes the window's size. It measures captions
// and buttons as they are at construction, so texts changed later would not move anything.
void frmAddGoogleKeywords::arrange(const QList<QLabel*>& captions)
{
    const auto px = [this](int twips) { return Twips::toPixels(this, twips); };
    const auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(left, top, width, height);
    };
    const auto captionWidth = [](const QLabel* label) { return label->sizeHint().width(); };
    const int gap = px(90);
    QLabel* const lblCamp = captions.at(0);
    QLabel* const lblGrp = captions.at(1);
    QLabel* const Label4 = captions.at(2);
    QLabel* const Label2 = captions.at(3);
    QLabel* const lblSearchTerm = captions.at(4);
    QLabel* const lblOneTermPerLine = captions.at(5);
    QLabel* const lblMaxBid = captions.at(6);
    QLabel* const lblBid = captions.at(7);
    QLabel* const lblURL = captions.at(8);

    // The designed places are where the controls start. A caption wider than the room before its
    // box moves the box, and what stands right of it, to the right; the boxes that end at the
    // right edge of the entry column grow with what moved furthest; the buttons keep to the right
    // and are as wide as their widest caption.
    int columnShift = 0;
    // Label4 and lblBid are left out because they stand in the second column and get shifts of
    // their own below.
    for (const QLabel* label : {lblCamp, lblGrp, Label2, lblSearchTerm, lblOneTermPerLine, lblMaxBid, lblURL})
        columnShift = qMax(columnShift, px(120) + captionWidth(label) + gap - px(1800));
    // The room is the distance from the caption's left edge to its box: 1020 twips, or 68 pixels
    // at 96 dpi. A caption of 80 pixels with its gap of 6 moves the box by 18.
    const int cpcShift = qMax(0, captionWidth(Label4) + gap - (px(5760) - px(4740)));
    const int bidShift = qMax(0, captionWidth(lblBid) + gap - (px(4800) - px(3360)));
    // The default CPC box ends at 5760 + 855 = 6615 twips, the right edge of the column, but the
    // CPC entry box ends at 4800 + 975 = 5775. Its shift can therefore use up 840 twips, 56 pixels
    // at 96 dpi, before the column has to grow: a shift of 70 pixels adds 14.
    const int grow = qMax(cpcShift, bidShift - (px(6615) - px(5775)));
    int buttonWidth = px(1215);
    for (const QPushButton* b : {cmdAdd, cmdRemove, cmdRemoveAll, cmdOK, cmdCancelled})
        buttonWidth = qMax(buttonWidth, b->sizeHint().width());

    const int x0 = px(1800) + columnShift;
    // 1800 + 4815 gives the same right edge of 6615 twips, so adding the growth keeps the wide
    // boxes flush with the default CPC box.
    const int wide = px(4815) + grow;
    const auto captionAt = [&](QLabel* label, int left, int top) {
        place(label, left, top, captionWidth(label), label->sizeHint().height());
    };
    captionAt(lblCamp, px(120), px(120));
    place(lblCampaign, x0, px(120), px(2775), px(315));
    captionAt(lblGrp, px(120), px(480));
    place(lblGroup, x0, px(480), px(2775), px(315));
    captionAt(Label4, px(4740) + columnShift, px(480));
    place(lblDefauldCPC, px(5760) + columnShift + cpcShift, px(480), px(855), px(315));
    captionAt(Label2, px(120), px(900));
    place(lblDefaultURL, x0, px(840), wide, px(315));
    captionAt(lblSearchTerm, px(120), px(1305));
    // the second line of the caption under the first one, however tall the font makes it
    captionAt(lblOneTermPerLine, px(120), qMax(px(1500), lblSearchTerm->geometry().bottom() + 1));
    place(txtKeywords, x0, px(1305), wide, px(675));
    captionAt(lblMaxBid, px(120), px(2040));
    place(txtMaxBid, x0, px(2070), px(975), px(315));
    captionAt(lblBid, px(3360) + columnShift, px(2070));
    place(txtCPC, px(4800) + columnShift + bidShift, px(2085), px(975), px(315));
    captionAt(lblURL, px(120), px(2445));
    place(txtURL, x0, px(2460), wide, px(315));
    // The list starts at the captions' left edge instead of x0, so the column shift goes into its
    // width.
    place(lvwNewListing, px(120), px(2880), px(6555) + columnShift + grow, px(3015));

    const int buttonsLeft = px(6780) + columnShift + grow;
    place(cmdAdd, buttonsLeft, px(1320), buttonWidth, px(375));
    place(cmdRemove, buttonsLeft, px(2940), buttonWidth, px(375));
    place(cmdRemoveAll, buttonsLeft, px(3345), buttonWidth, px(375));
    place(cmdOK, buttonsLeft, px(3795), buttonWidth, px(375));
    place(cmdCancelled, buttonsLeft, px(4260), buttonWidth, px(375));
    // In the designed size the buttons end at 6780 + 1215 = 7995 twips, which leaves 90 to the
    // edge. Adding both shifts and only the excess button width keeps that margin.
    setFixedSize(px(8085) + columnShift + grow + buttonWidth - px(1215), px(6015));
}

void frmAddGoogleKeywords::showEvent(QShowEvent* event)
{
    // Filling the labels waits for the first show, when the caller has had time to set engine,
    // campaign and group. The flag keeps a later show from doing it again.
    if (!m_bLoaded) {
        m_bLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmAddGoogleKeywords::Form_Load()
{
    // These labels are more than display: verifyEntry and AddKeywordsToList read the default CPC
    // and URL back from their text. Without a group those two stay as they were built.
    lblCampaign->setText(GoogleKeywordText::displayName(m_sEngine, m_sCampaign));
    if (m_Group) {
        lblGroup->setText(GoogleKeywordText::displayName(m_sEngine, m_Group->sName));
        lblDefauldCPC->setText(modCommon::userAmountForm(m_Group->sDefaultBid));
        lblDefaultURL->setText(m_Group->sDefaultURL);
    }
    EnableButtons();
}

void frmAddGoogleKeywords::EnableButtons()
{
    // Any character enables the button, even a blank; what the lines hold is checked on the click.
    cmdAdd->setEnabled(!txtKeywords->document()->isEmpty());
    const bool listed = lvwNewListing->topLevelItemCount() > 0;
    cmdRemove->setEnabled(listed);
    cmdRemoveAll->setEnabled(listed);
    // Stays enabled with an empty list, because cmdOK_Click then simply closes the dialog as
    // cancelled.
    cmdOK->setEnabled(true);
    cmdCancelled->setEnabled(true);
}

// Shows a message and returns the answer. The focus goes to the box in question unless the user
// answered a question with Yes, since only then is there nothing to correct.
int frmAddGoogleKeywords::refuse(const QString& sMessage, QWidget* box, int buttons)
{
    const int answer = MsgBox(sMessage, buttons, caption);
    if (buttons == vbInformation || answer != vbYes)
        box->setFocus();
    return answer;
}

// Checks one amount in stages: numeric, within single precision, confirmed when high, above zero.
// The first failure ends the check and leaves the box as the user typed it.
bool frmAddGoogleKeywords::checkAmount(QLineEdit* box, const QString& sName, const QString& sNotAboveZero)
{
    const QString amount = box->text();
    const std::optional<double> typed = modCommon::typedAmount(amount);
    if (!typed) {
        refuse(QStringLiteral("'") + amount + QStringLiteral("'") +
                   QStringLiteral(" is not valid. Please enter a numeric value."),
               box);
        return false;
    }
    // A number no bid can hold (beyond the single-precision range, such as "1e39").
    if (!NumberText::fitsSingle(*typed)) {
        refuse(QStringLiteral("'") + amount + QStringLiteral("' is not a valid amount. Please enter a numeric value."),
               box);
        return false;
    }
    // The amount checked is the one posted, as written back: 0.001 posts as 0.00.
    const QString written = amountText(*typed);
    // Parsed back from the written text so that the checks below judge the rounded amount and not
    // the typed one.
    const float posted = modCommon::ParseAmount(written);
    // The question is asked only above 5: 5 itself passes, and so does 5.004, which is written as
    // 5.00. Any answer but Yes refuses the entry.
    if (posted > 5) {
        const QString question = QStringLiteral("Are you sure you want to set '") + sName + QStringLiteral("' to '") +
                                 written + QStringLiteral("'.");
        if (refuse(question, box, vbQuestion | vbYesNo) != vbYes)
            return false;
    }
    // Written as a negated comparison, which also refuses a value that is not a number. Zero,
    // negative amounts and those rounded down to zero end here.
    if (!(posted > 0)) {
        refuse(sNotAboveZero, box);
        return false;
    }
    // Replaced only after all checks passed; verifyEntry's comparison and the list rows then use
    // this rounded text.
    box->setText(written);
    return true;
}

bool frmAddGoogleKeywords::VerifyUserEnter()
{
    // A failure during the check is logged and counts as a refused entry, so nothing is added and
    // no exception leaves the button's slot.
    try {
        return verifyEntry();
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("frmAddGoogleKeywords_VerifyUserEnter error: "), e);
        return false;
    }
}

// Goes through all lines before any is listed, so one bad keyword holds back the whole entry. It
// stops at the first problem and skips blank lines.
bool frmAddGoogleKeywords::checkKeywords()
{
    for (const QString& line : txtKeywords->toPlainText().split(lineBreak())) {
        const QString keyword = modCommon::trimBlanks(line);
        if (keyword.isEmpty())
            continue;
        // The check is made on the text as it would be stored, while the message quotes the
        // keyword as typed.
        const QString problem = GoogleKeywordText::postProblem(m_sEngine, storedText(keyword));
        if (!problem.isEmpty()) {
            refuse(QStringLiteral("The keyword '") + keyword + QStringLiteral("' cannot be added: ") + problem +
                       QLatin1Char('.'),
                   txtKeywords);
            return false;
        }
    }
    return true;
}

// The checks run in a fixed order and the first refusal ends them, so the user sees one message at
// a time. On the way accepted amounts and the URL are rewritten in their boxes; AddKeywordsToList
// relies on that and has to run afterwards.
bool frmAddGoogleKeywords::verifyEntry()
{
    if (txtKeywords->document()->isEmpty()) {
        refuse(QStringLiteral("Please enter Keywords."), txtKeywords);
        return false;
    }
    if (!checkKeywords())
        return false;
    // The CPC may stay empty only when the group's default, as shown in the label, is a number
    // that can stand in for it.
    if (txtCPC->text().isEmpty() && !NumberText::isNumeric(lblDefauldCPC->text())) {
        refuse(QStringLiteral("Please enter a CPC value."), txtCPC);
        return false;
    }
    if (!txtCPC->text().isEmpty() &&
        !checkAmount(txtCPC, QStringLiteral("Max CPC"), QStringLiteral("A CPC value must be bigger than 0.")))
        return false;
    if (txtMaxBid->text().isEmpty()) {
        refuse(QStringLiteral("Please specify your 'Upper Limit' bid value."), txtMaxBid);
        return false;
    }
    if (!checkAmount(txtMaxBid, QStringLiteral("Upper Limit"),
                     QStringLiteral("'Upper Limit' value must be bigger than 0.")))
        return false;
    // An empty CPC box counts 0 here, whatever the default.
    const float cpcValue = txtCPC->text().isEmpty() ? 0.0f : modCommon::ParseAmount(txtCPC->text());
    // Both amounts are already rounded to two decimals here. An upper limit of 0.50 with a CPC of
    // 0.75 is refused; 0.75 with 0.75 passes.
    if (modCommon::ParseAmount(txtMaxBid->text()) < cpcValue) {
        refuse(QStringLiteral("'Upper Limit' value must equal or bigger than CPC value."), txtMaxBid);
        return false;
    }

    const QString url = txtURL->text();
    // An empty box is accepted only when the default URL could be used in its place.
    if (url.isEmpty() && !modCommon::IsValidURL(lblDefaultURL->text())) {
        refuse(QStringLiteral("Please enter an URL."), txtURL);
        return false;
    }
    if (!url.isEmpty()) {
        if (!modCommon::IsValidURL(url)) {
            refuse(QStringLiteral("'") + url + QStringLiteral("'") + QStringLiteral(" is not a valid URL."), txtURL);
            return false;
        }
        if (const QString problem = GoogleKeywordText::urlProblem(m_sEngine, url); !problem.isEmpty()) {
            refuse(QStringLiteral("The URL '") + url + QStringLiteral("' cannot be used: ") + problem +
                       QLatin1Char('.'),
                   txtURL);
            return false;
        }
        // The completed address goes back into the box, from where the list rows copy it.
        txtURL->setText(modCommon::AddHTTPToURL(url));
    }
    return true;
}

void frmAddGoogleKeywords::AddKeywordsToList()
{
    // The defaults are copied into the rows as text, so each row stands for itself once the boxes
    // are cleared.
    const QString cpc = txtCPC->text().isEmpty() ? lblDefauldCPC->text() : txtCPC->text();
    const QString url = txtURL->text().isEmpty() ? lblDefaultURL->text() : txtURL->text();
    QSet<QString> listed;
    // Duplicates are found without regard to case: with "Shoes" in the list, a line "shoes" is
    // skipped and the older row keeps its bids and URL.
    for (int i = 0; i < lvwNewListing->topLevelItemCount(); ++i)
        listed.insert(ReportListView::key(lvwNewListing->topLevelItem(i)).toLower());
    for (const QString& line : txtKeywords->toPlainText().split(lineBreak())) {
        const QString keyword = modCommon::trimBlanks(line);
        if (keyword.isEmpty() || listed.contains(keyword.toLower()))
            continue;
        // A row the list does not take is passed over, and the remaining lines go on.
        if (!lvwNewListing->addItem(keyword, keyword))
            continue;
        listed.insert(keyword.toLower());
        // The new row is fetched as the last one, which is right only as long as the list appends
        // and does not sort.
        QTreeWidgetItem* row = lvwNewListing->topLevelItem(lvwNewListing->topLevelItemCount() - 1);
        row->setText(CPCColumn, cpc);
        row->setText(UpperLimitColumn, txtMaxBid->text());
        row->setText(URLColumn, url);
    }
}

// For Google China the UTF-8 bytes of the keyword are read as characters of the ANSI code page.
// With code page 1252, "é" (bytes C3 A9) becomes the two characters "Ã©"; plain ASCII stays the
// same. checkKeywords and AddKeywordsToCollection both go through here, so the text checked is the
// text stored.
QString frmAddGoogleKeywords::storedText(const QString& sKeyword) const
{
    return EngineName::isGoogleChina(m_sEngine) ? AnsiCodePage::decode(sKeyword.toUtf8()) : sKeyword;
}

// Makes one keyword of each list row under a key of campaign, ad group and stored text. The caller
// closes the dialog afterwards; the rows themselves stay in the list.
void frmAddGoogleKeywords::AddKeywordsToCollection()
{
    if (m_Keywords) {
        for (int i = 0; i < lvwNewListing->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lvwNewListing->topLevelItem(i);
            const QString text = storedText(row->text(KeywordColumn));
            // One text can stand in several ad groups; in this one it is added once.
            const QString group = m_Group ? m_Group->sName : QString();
            const QString key = clsKeywords::googleKey(m_sCampaign, group, text);
            // The existing keyword keeps its bids and URL; the row's values are not merged into
            // it.
            if (m_Keywords->find(key))
                continue;
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            // The listed CPC becomes the new bid, not the current one.
            keyword->setNewBid(row->text(CPCColumn));
            keyword->setMaxBid(row->text(UpperLimitColumn));
            keyword->setURL(row->text(URLColumn));
            // Campaign and ad group go into these two fields, the same ones
            // GoogleKeywordRows::applyURL reads to mark a group changed.
            keyword->setWebsiteID(m_sCampaign);
            keyword->setListingId(group);
            keyword->setsource(1);
            m_Keywords->Add(keyword, key);
        }
    }
    // Depends only on there being a group, not on how many rows were added above.
    if (m_Group)
        m_Group->bChanged = true;
}

void frmAddGoogleKeywords::cmdAdd_Click()
{
    if (!VerifyUserEnter())
        return;
    // The boxes are read here, so they may be cleared only afterwards. A refused entry returns
    // before this and keeps its text for correction.
    AddKeywordsToList();
    txtKeywords->clear();
    txtCPC->clear();
    txtURL->clear();
    txtMaxBid->clear();
    EnableButtons();
}

void frmAddGoogleKeywords::cmdRemove_Click()
{
    const QList<QTreeWidgetItem*> selected = lvwNewListing->selectedItems();
    // Deleting a QTreeWidgetItem also takes it out of its tree. One row goes per click, even if
    // more are selected.
    if (!selected.isEmpty())
        delete selected.first();
    EnableButtons();
}

void frmAddGoogleKeywords::cmdRemoveAll_Click()
{
    lvwNewListing->clear();
    EnableButtons();
}

void frmAddGoogleKeywords::cmdOK_Click()
{
    if (lvwNewListing->topLevelItemCount() == 0) {
        CancelDialog();
        return;
    }
    // A gate that is not set counts as consent. When it answers no, the dialog stays open with its
    // list, and nothing has been written yet.
    if (m_confirmGate && !m_confirmGate())
        return;
    AddKeywordsToCollection();
    // Set before accept, so that the flag is right by the time the caller gets control back.
    m_bCancelled = false;
    QDialog::accept();
}

void frmAddGoogleKeywords::CancelDialog()
{
    m_bCancelled = true;
    // Calls the base class by name; the dialog's own reject would lead straight back here without
    // end.
    QDialog::reject();
}

// QDialog sends Escape and the window's close button here, so those ways out set the cancelled
// flag too.
void frmAddGoogleKeywords::reject()
{
    CancelDialog();
}

#pragma once

#include "MessageService.h"
#include "clsKeywords.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReportListView;
struct GoogleAdGroup;

// The modal dialog "Add Keywords to Google AdWords Account": keyword lines typed with a CPC, an
// upper limit and a destination URL are checked (VerifyUserEnter) and gathered in a list, keyed by
// keyword (a keyword already listed is not listed again); "&Add to Server" creates a keyword of
// the ad group for every listed one that the account's collection does not hold yet (source 1, the
// mark of a keyword added here) and marks the ad group as changed. A box left empty takes the ad
// group's default CPC or URL.
//
// The caller sets the campaign name, the ad-group row and the keyword collection (neither owned:
// they must outlive the dialog or be taken back with setGroup(nullptr) and setKeywords(nullptr),
// after which nothing is written), and for a "Google(CN)" account the engine name: such an account
// stores each keyword as its UTF-8 bytes, one character per byte. Then it shows the dialog and
// reads Cancelled when it is hidden. The dialog never closes itself for good: "&Cancel", Esc and
// the close box set Cancelled and hide it, as "&Add to Server" with an empty list does.
class frmAddGoogleKeywords : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddGoogleKeywords(QWidget* parent = nullptr);
    ~frmAddGoogleKeywords() override;

    void setCampaign(const QString& sCampaign) { m_sCampaign = sCampaign; }
    void setGroup(GoogleAdGroup* group) { m_Group = group; }
    void setKeywords(KeywordCollection* keywords) { m_Keywords = keywords; }
    void setEngine(const QString& sEngine) { m_sEngine = sEngine; }
    // Asked at "&Add to Server" with a list, before a keyword is written or the dialog hides: false
    // keeps the dialog open with its list and boxes (the caller has told why, e.g. a scheduled run
    // works on the account now).
    void setConfirmGate(std::function<bool()> gate) { m_confirmGate = std::move(gate); }
    bool Cancelled() const { return m_bCancelled; }

    // The four labels from the properties, then EnableButtons. Runs when the dialog is first shown.
    void Form_Load();
    // "A&dd to list" while the keyword box holds text, "&Remove" and "Remove &all" while the list
    // has rows.
    void EnableButtons();
    // True when the boxes pass every check; else the first failing check's message is shown and
    // the focus put into its box. Normalises the CPC and the upper limit ("#0.00", in the user's
    // form) and the URL
    // (http:// in front) as the checks pass. Besides the designed checks: a keyword line that the
    // ad group's list cannot carry for the account's edition (GoogleKeywordText::postProblem) is
    // refused after the check for an empty box; an amount is checked as it will be posted (two
    // decimals: 0.001 is not above 0) and refused when no bid can hold it ("1e39"); a URL that the
    // list cannot carry or whose scheme is not http or https is refused after the URL check. A
    // failure inside is logged ("frmAddGoogleKeywords_VerifyUserEnter error: ") and refuses.
    bool VerifyUserEnter();
    // A row per line of the keyword box (at every line break, trimmed, empty lines skipped) unless
    // the keyword is listed already; an empty CPC or URL box lists the default.
    void AddKeywordsToList();
    // A keyword per list row, in list order, into the collection under its stored text, unless the
    // collection holds that key; then the ad group's changed flag "True".
    void AddKeywordsToCollection();
    // Cancelled, hidden.
    void CancelDialog();

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdOK_Click();
    void reject() override;

    // The text a typed keyword is stored as for this account.
    QString storedText(const QString& sKeyword) const;

    QPlainTextEdit* const txtKeywords;
    QLineEdit* const txtMaxBid;
    QLineEdit* const txtCPC;
    QLineEdit* const txtURL;
    ReportListView* const lvwNewListing;
    QPushButton* const cmdAdd;
    QPushButton* const cmdRemove;
    QPushButton* const cmdRemoveAll;
    QPushButton* const cmdOK;
    QPushButton* const cmdCancelled;
    QLabel* const lblCampaign;
    QLabel* const lblGroup;
    QLabel* const lblDefauldCPC;
    QLabel* const lblDefaultURL;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the message (or asks) with the dialog's caption and puts the focus into the box.
    int refuse(const QString& sMessage, QWidget* box, int buttons = vbInformation);
    // The checks of an amount box: a number in the user's form (modCommon::typedAmount: a point
    // also where it cannot group thousands), a confirmation above 5 (No refuses), above 0; then the
    // box holds the amount with two decimals in the user's form.
    bool checkAmount(QLineEdit* box, const QString& sName, const QString& sNotAboveZero);
    // The keyword lines the ad group's list can carry; else the first one's refusal.
    bool checkKeywords();
    bool verifyEntry();
    // Places the controls at their designed places and widens what a caption needs.
    void arrange(const QList<QLabel*>& captions);

    QString m_sCampaign;
    GoogleAdGroup* m_Group = nullptr;
    KeywordCollection* m_Keywords = nullptr;
    QString m_sEngine;
    std::function<bool()> m_confirmGate;
    bool m_bCancelled = false;
    bool m_bLoaded = false;
};

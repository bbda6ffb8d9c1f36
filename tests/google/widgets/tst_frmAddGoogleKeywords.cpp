/*
 * Drives the keyword dialog offscreen through its own text boxes, buttons and setters, and
 * compares what it shows, lists, asks and stores. One helper opens the dialog on an ad group and a
 * keyword collection that the test object owns. Another fills the entry boxes, and a third reads
 * the list back as text. Message boxes go to a scripted service: a test queues the answers first
 * and afterwards reads the recorded boxes. Tables of rows cover the entry checks, the number
 * formats and the refused keywords, while single tests follow a keyword from the box through the
 * list into the collection.
 */
#include "AnsiCodePage.h"
#include "GoogleAdGroup.h"
#include "KeywordOfText.h"
#include "ReportListView.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmAddGoogleKeywords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

// The dialog that adds keywords to an ad group, offscreen: the checks of the entry boxes in their
// order with each message and the box that takes the focus, the list it gathers, the keywords it
// creates in the account's collection, its ways out, and its captions shown whole.
class tst_frmAddGoogleKeywords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Works on the two members below through their addresses, so both have to outlive it;
    // cleanup() destroys it while they still exist.
    std::unique_ptr<frmAddGoogleKeywords> dialog;
    GoogleAdGroup group;
    KeywordCollection keywords;

    // Expected both as the window caption and as the title of the message boxes.
    static inline const QString title = u"Add Keywords to Google AdWords Account"_qs;

    // The ad group "Boots" of the campaign "Spring" (default CPC 0.40, default URL www.shop.example)
    // and an account that holds "red shoes".
    void openDialog(const QString& defaultCPC = u"0.40"_qs, const QString& defaultURL = u"www.shop.example"_qs,
                    const QString& engine = u"Google"_qs)
    {
        // Qt Test runs the test functions and data rows on one object, so state left by the row
        // before must be overwritten here. Assigning in place keeps the address that the dialog
        // gets.
        group = GoogleAdGroup();
        group.sName = u"Boots"_qs;
        group.sId = u"1001"_qs;
        group.sDefaultBid = defaultCPC;
        group.sDefaultURL = defaultURL;
        // Starts unmarked, so a true value later can come only from the dialog's work.
        group.bChanged = false;
        keywords = KeywordCollection();
        auto held = std::make_shared<clsKeyword>();
        held->setKeyword(u"red shoes"_qs);
        held->setNewBid(u"0.22"_qs);
        held->setWebsiteID(u"Spring"_qs); // held in the dialog's ad group, under its key
        held->setListingId(group.sName);
        // The key joins campaign, ad group and text, which is how the dialog recognises a keyword
        // as already held. Without the same key here, "Red Shoes" in addToServer() would be added
        // a second time.
        keywords.Add(held, clsKeywords::googleKey(held->WebsiteID(), held->ListingId(), held->Keyword()));
        dialog = std::make_unique<frmAddGoogleKeywords>();
        // Names, collection and engine are handed over before show(), because the tests expect the
        // labels to be filled as soon as the window is up.
        dialog->setCampaign(u"Spring"_qs);
        dialog->setGroup(&group);
        dialog->setKeywords(&keywords);
        dialog->setEngine(engine);
        dialog->show();
    }

    // Replaces the content of the four boxes without running a check or pressing a button. An
    // empty string leaves its box blank, which for CPC and URL means that the ad group's default
    // applies.
    void type(const QString& lines, const QString& cpc, const QString& upper, const QString& url)
    {
        dialog->txtKeywords->setPlainText(lines);
        dialog->txtCPC->setText(cpc);
        dialog->txtMaxBid->setText(upper);
        dialog->txtURL->setText(url);
    }

    QStringList listRows() const
    {
        QStringList rows;
        for (int i = 0; i < dialog->lvwNewListing->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dialog->lvwNewListing->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|');
        }
        return rows;
    }

private slots:
    // Qt Test calls this before each data row as well as each plain test, so queued answers and
    // recorded boxes do not carry over from one row to the next.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The dialog goes first, because it shows its messages through the service that the
        // environment owns.
        dialog.reset();
        env.reset();
    }

    // The window as designed: its caption, the ad group shown, the tool tips, the list's columns,
    // and the buttons enabled by what there is.
    void loadShowsTheAdGroup()
    {
        openDialog();
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->lblCampaign->text(), u"Spring"_qs);
        QCOMPARE(dialog->lblGroup->text(), u"Boots"_qs);
        QCOMPARE(dialog->lblDefauldCPC->text(), u"0.40"_qs);
        QCOMPARE(dialog->lblDefaultURL->text(), u"www.shop.example"_qs);
        QCOMPARE(dialog->txtCPC->toolTip(), u"Leave it blank will use default CPC"_qs);
        QCOMPARE(dialog->txtURL->toolTip(), u"Leave it blank will use Default URL"_qs);
        const QTreeWidgetItem* head = dialog->lvwNewListing->headerItem();
        QCOMPARE((QStringList{head->text(0), head->text(1), head->text(2), head->text(3)}),
                 (QStringList{u"Keyword"_qs, u"CPC"_qs, u"Upper Limit"_qs, u"URL"_qs}));
        // The Add button depends on text in the keyword box, the Remove buttons on rows in the
        // list. The OK button stays enabled with an empty list, since there it serves as a way out
        // (see waysOut()).
        QVERIFY(!dialog->cmdAdd->isEnabled());
        QVERIFY(!dialog->cmdRemove->isEnabled() && !dialog->cmdRemoveAll->isEnabled());
        QVERIFY(dialog->cmdOK->isEnabled() && dialog->cmdCancelled->isEnabled());
        // One character is enough to enable the button, and no key event or focus change is
        // needed.
        dialog->txtKeywords->setPlainText(u"a"_qs);
        QVERIFY(dialog->cmdAdd->isEnabled());
    }

    // The names the engine gave are shown as they are, never as rich text: a campaign named
    // "Bed & Bath <b>Sale</b>" shows its tags, not bold text.
    void engineNamesShowAsPlainText()
    {
        // The default URL carries tags too, so that its label is tested with text that looks like
        // HTML.
        openDialog(u"0.40"_qs, u"http://www.shop.example/?a=<b>1</b>"_qs);
        dialog->hide();
        // The dialog reads the name through the pointer it already holds, so changing the member
        // is enough. The campaign is passed by a setter and has to be set again.
        group.sName = u"Kids <i>Boots</i>"_qs;
        dialog->setCampaign(u"Bed & Bath <b>Sale</b>"_qs);
        // Called directly to fill the labels a second time, now from the changed names.
        dialog->Form_Load();
        for (const QLabel* label :
             {dialog->lblCampaign, dialog->lblGroup, dialog->lblDefauldCPC, dialog->lblDefaultURL}) {
            // A QLabel left at its default format guesses from the content and would render these
            // tags as formatting.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // The whole text, tags and all, takes its room.
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
        }
        // The comparison is with the raw label text, so an ampersand doubled for display would
        // fail here.
        QCOMPARE(dialog->lblCampaign->text(), u"Bed & Bath <b>Sale</b>"_qs);
        QCOMPARE(dialog->lblGroup->text(), u"Kids <i>Boots</i>"_qs);
    }

    // Every caption shows whole at the designed font, no control covers another, all lie inside
    // the dialog, which keeps its size.
    void captionsShowWhole()
    {
        openDialog();
        // Direct children only: geometry() is relative to the parent, so the inner widgets of the
        // text box and the list would be measured in other coordinates.
        const QList<QWidget*> controls = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Pins the number of controls, so adding or removing one in the dialog means changing this
        // figure as well.
        QCOMPARE(controls.size(), 23);
        for (QWidget* control : controls) {
            const QString name = control->objectName();
            QVERIFY2(dialog->rect().contains(control->geometry()), qPrintable(name));
            // Labels and buttons are the controls with a caption, and their size hint gives the
            // width the caption needs in the current font.
            if (qobject_cast<QLabel*>(control) || qobject_cast<QPushButton*>(control))
                QVERIFY2(control->width() >= control->sizeHint().width() &&
                             control->height() >= qMin(control->sizeHint().height(), control->height()),
                         qPrintable(name));
            // Rectangles that merely touch do not intersect, so neighbours may share an edge.
            for (QWidget* other : controls) {
                if (other != control)
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(name + u" covers "_qs + other->objectName()));
            }
        }
        // Equal minimum and maximum sizes are what stop the user from resizing the window.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // Integer division gives 539 and 401: the width may exceed its figure, while the height
        // has to match exactly.
        QVERIFY(dialog->width() >= 8085 / 15 && dialog->height() == 6015 / 15);
    }

    // The checks in their order: the first that fails shows its message (the dialog's caption as
    // title) and puts the focus into its box; a confirmation answered No does the same. What
    // passed is written back: amounts with two decimals, the URL with http:// in front.
    void verifyUserEnter_data()
    {
        QTest::addColumn<QString>("cpc");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("defaultCPC");
        QTest::addColumn<QString>("defaultURL");
        // Replies for the Yes/No boxes in the order they are asked; an empty list means that no
        // question is expected.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes"); // "?" in front: a Yes/No confirmation
        QTest::addColumn<QString>("focus");     // "" when all passed
        QTest::addColumn<QStringList>("after"); // CPC, upper limit, URL boxes after the check

        // These two defaults pass their checks, so a row fails only through what it types, unless
        // it puts in a default of its own.
        const QString d = u"0.40"_qs;
        const QString u = u"www.shop.example"_qs;
        const QString numeric = u" is not valid. Please enter a numeric value."_qs;
        QTest::newRow("1 no keywords") << u"<none>"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                       << QStringList{u"Please enter Keywords."_qs} << u"txtKeywords"_qs
                                       << QStringList{u""_qs, u"1"_qs, u""_qs};
        // An empty CPC box is allowed only while the ad group's default is a number; here the
        // default is empty as well.
        QTest::newRow("2 empty CPC, default no number")
            << u""_qs << u"1"_qs << u""_qs << u""_qs << u << QList<int>{}
            << QStringList{u"Please enter a CPC value."_qs} << u"txtCPC"_qs << QStringList{u""_qs, u"1"_qs, u""_qs};
        QTest::newRow("3 CPC no number") << u"abc"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                         << QStringList{u"'abc'"_qs + numeric} << u"txtCPC"_qs
                                         << QStringList{u"abc"_qs, u"1"_qs, u""_qs};
        // Number parsers such as Qt's accept "nan" as a value, so it needs refusing explicitly.
        QTest::newRow("3 CPC nan") << u"nan"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                   << QStringList{u"'nan'"_qs + numeric} << u"txtCPC"_qs
                                   << QStringList{u"nan"_qs, u"1"_qs, u""_qs};
        // The comma is no decimal sign in the locale these rows run under; amountsInTheUsersForm()
        // has the locales where it is.
        QTest::newRow("4 CPC 0,50") << u"0,50"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                    << QStringList{u"'0,50'"_qs + numeric} << u"txtCPC"_qs
                                    << QStringList{u"0,50"_qs, u"1"_qs, u""_qs};
        // The question comes above 5: 5.01 asks, while plain 5 in a later row does not. After No
        // the box keeps its text and takes the focus.
        QTest::newRow("5 CPC 5.01, No") << u"5.01"_qs << u"6"_qs << u""_qs << d << u << QList<int>{vbNo}
                                        << QStringList{u"?Are you sure you want to set 'Max CPC' to '5.01'."_qs}
                                        << u"txtCPC"_qs << QStringList{u"5.01"_qs, u"6"_qs, u""_qs};
        // Each amount gets its own question, CPC first. The second one shows 5.50 for the typed
        // 5.5, so the prompt uses the two-decimal form.
        QTest::newRow("5 CPC 5.01 and upper limit 5.5, Yes to both")
            << u"5.01"_qs << u"5.5"_qs << u""_qs << d << u << QList<int>{vbYes, vbYes}
            << QStringList{u"?Are you sure you want to set 'Max CPC' to '5.01'."_qs,
                           u"?Are you sure you want to set 'Upper Limit' to '5.50'."_qs}
            << u""_qs << QStringList{u"5.01"_qs, u"5.50"_qs, u""_qs};
        // Covers two limits at once: 5 is not yet above the threshold, and an upper limit equal to
        // the CPC is accepted.
        QTest::newRow("5 CPC 5, no question") << u"5"_qs << u"5"_qs << u""_qs << d << u << QList<int>{} << QStringList{}
                                              << u""_qs << QStringList{u"5.00"_qs, u"5.00"_qs, u""_qs};
        QTest::newRow("6 CPC 0") << u"0"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                 << QStringList{u"A CPC value must be bigger than 0."_qs} << u"txtCPC"_qs
                                 << QStringList{u"0"_qs, u"1"_qs, u""_qs};
        // The amount is rounded before it is compared with 0: 0.001 becomes 0.00 and is refused,
        // although the typed number is above 0. The box keeps 0.001, as only accepted amounts are
        // written back.
        QTest::newRow("6 CPC 0.001 posts as 0.00") << u"0.001"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
                                                   << QStringList{u"A CPC value must be bigger than 0."_qs}
                                                   << u"txtCPC"_qs << QStringList{u"0.001"_qs, u"1"_qs, u""_qs};
        // The smallest amounts that pass are those that round up to a cent: 0.005 becomes 0.01.
        QTest::newRow("6 CPC 0.005 posts as 0.01")
            << u"0.005"_qs << u"1"_qs << u""_qs << d << u << QList<int>{} << QStringList{} << u""_qs
            << QStringList{u"0.01"_qs, u"1.00"_qs, u""_qs};
        // Rounding also comes before the threshold: 5.001 becomes 5.00 and asks nothing. The one
        // queued Yes is therefore used by the upper limit of 6.
        QTest::newRow("5 CPC 5.001 posts as 5.00, no question")
            << u"5.001"_qs << u"6"_qs << u""_qs << d << u << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '6.00'."_qs} << u""_qs
            << QStringList{u"5.00"_qs, u"6.00"_qs, u""_qs};
        // This text does parse as a number, so it is refused for its size, with a wording that
        // differs from the one for "abc".
        QTest::newRow("3 CPC 1e39, beyond any bid")
            << u"1e39"_qs << u"1"_qs << u""_qs << d << u << QList<int>{}
            << QStringList{u"'1e39' is not a valid amount. Please enter a numeric value."_qs} << u"txtCPC"_qs
            << QStringList{u"1e39"_qs, u"1"_qs, u""_qs};
        // The same rounding holds for the upper limit: 0.004 becomes 0.00. The empty CPC box
        // passes because the default 0.40 stands in for it.
        QTest::newRow("12 upper limit 0.004 posts as 0.00")
            << u""_qs << u"0.004"_qs << u""_qs << d << u << QList<int>{}
            << QStringList{u"'Upper Limit' value must be bigger than 0."_qs} << u"txtMaxBid"_qs
            << QStringList{u""_qs, u"0.004"_qs, u""_qs};
        QTest::newRow("9 upper limit 1e39, beyond any bid")
            << u""_qs << u"1e39"_qs << u""_qs << d << u << QList<int>{}
            << QStringList{u"'1e39' is not a valid amount. Please enter a numeric value."_qs} << u"txtMaxBid"_qs
            << QStringList{u""_qs, u"1e39"_qs, u""_qs};
        // The URL is checked after the amounts, so the upper limit already reads 1.00 when the
        // refusal comes.
        QTest::newRow("16 a javascript: URL")
            << u""_qs << u"1"_qs << u"javascript:alert(document.cookie)"_qs << d << u << QList<int>{}
            << QStringList{u"The URL 'javascript:alert(document.cookie)' cannot be used: its scheme \"javascript\" "
                           "is not http or https."_qs}
            << u"txtURL"_qs << QStringList{u""_qs, u"1.00"_qs, u"javascript:alert(document.cookie)"_qs};
        QTest::newRow("16 an ftp URL") << u""_qs << u"1"_qs << u"ftp://files.example/a"_qs << d << u << QList<int>{}
                                       << QStringList{u"The URL 'ftp://files.example/a' cannot be used: its scheme "
                                                      "\"ftp\" is not http or https."_qs}
                                       << u"txtURL"_qs << QStringList{u""_qs, u"1.00"_qs, u"ftp://files.example/a"_qs};
        // A URL with the separator inside would split into further fields when the list is read
        // back, here with 9.99 as a field of its own.
        QTest::newRow("16 a URL holding the separator")
            << u""_qs << u"1"_qs << u"www.shop.example/x ** 9.99"_qs << d << u << QList<int>{}
            << QStringList{u"The URL 'www.shop.example/x ** 9.99' cannot be used: it holds \" ** \", which separates "
                           "a keyword from its bid and URL in the list sent to Google."_qs}
            << u"txtURL"_qs << QStringList{u""_qs, u"1.00"_qs, u"www.shop.example/x ** 9.99"_qs};
        QTest::newRow("17 a host with a port gets http in front")
            << u""_qs << u"1"_qs << u"www.shop.example:8080/x"_qs << d << u << QList<int>{} << QStringList{} << u""_qs
            << QStringList{u""_qs, u"1.00"_qs, u"http://www.shop.example:8080/x"_qs};
        // The scheme is recognised whatever its case and left as typed, so no second prefix is put
        // in front.
        QTest::newRow("17 an https URL stays")
            << u""_qs << u"1"_qs << u"HTTPS://www.shop.example/x"_qs << d << u << QList<int>{} << QStringList{}
            << u""_qs << QStringList{u""_qs, u"1.00"_qs, u"HTTPS://www.shop.example/x"_qs};
        QTest::newRow("7 CPC 0.5 becomes 0.50")
            << u"0.5"_qs << u"1"_qs << u""_qs << d << u << QList<int>{} << QStringList{} << u""_qs
            << QStringList{u"0.50"_qs, u"1.00"_qs, u""_qs};
        // The CPC reads 0.50 although the entry is refused: an amount is written back as soon as
        // its own checks pass, not at the end.
        QTest::newRow("8 no upper limit") << u"0.5"_qs << u""_qs << u""_qs << d << u << QList<int>{}
                                          << QStringList{u"Please specify your 'Upper Limit' bid value."_qs}
                                          << u"txtMaxBid"_qs << QStringList{u"0.50"_qs, u""_qs, u""_qs};
        QTest::newRow("9 upper limit no number")
            << u""_qs << u"x"_qs << u""_qs << d << u << QList<int>{} << QStringList{u"'x'"_qs + numeric}
            << u"txtMaxBid"_qs << QStringList{u""_qs, u"x"_qs, u""_qs};
        QTest::newRow("10 upper limit 1,5")
            << u""_qs << u"1,5"_qs << u""_qs << d << u << QList<int>{} << QStringList{u"'1,5'"_qs + numeric}
            << u"txtMaxBid"_qs << QStringList{u""_qs, u"1,5"_qs, u""_qs};
        // The upper limit has the same threshold as the CPC, and No sends the focus to its own
        // box.
        QTest::newRow("11 upper limit 5.01, No")
            << u""_qs << u"5.01"_qs << u""_qs << d << u << QList<int>{vbNo}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '5.01'."_qs} << u"txtMaxBid"_qs
            << QStringList{u""_qs, u"5.01"_qs, u""_qs};
        QTest::newRow("12 upper limit 0") << u""_qs << u"0"_qs << u""_qs << d << u << QList<int>{}
                                          << QStringList{u"'Upper Limit' value must be bigger than 0."_qs}
                                          << u"txtMaxBid"_qs << QStringList{u""_qs, u"0"_qs, u""_qs};
        // The two amounts are compared after both were accepted and reformatted, so the boxes show
        // 0.60 and 0.50 although 0.6 and 0.5 were typed.
        QTest::newRow("14 upper limit below the CPC")
            << u"0.6"_qs << u"0.5"_qs << u""_qs << d << u << QList<int>{}
            << QStringList{u"'Upper Limit' value must equal or bigger than CPC value."_qs} << u"txtMaxBid"_qs
            << QStringList{u"0.60"_qs, u"0.50"_qs, u""_qs};
        // With the default of 0.90 in the comparison, 0.20 would be refused. The empty box counts
        // as 0, so 0.20 passes.
        QTest::newRow("14 an empty CPC counts 0, not the default")
            << u""_qs << u"0.2"_qs << u""_qs << u"0.90"_qs << u << QList<int>{} << QStringList{} << u""_qs
            << QStringList{u""_qs, u"0.20"_qs, u""_qs};
        // As with the CPC, an empty URL box needs a usable default; "shop" is none.
        QTest::newRow("15 empty URL, default no URL")
            << u""_qs << u"1"_qs << u""_qs << d << u"shop"_qs << QList<int>{} << QStringList{u"Please enter an URL."_qs}
            << u"txtURL"_qs << QStringList{u""_qs, u"1.00"_qs, u""_qs};
        // A typed URL is judged by itself, and the message quotes it instead of asking for one.
        QTest::newRow("16 URL no URL") << u""_qs << u"1"_qs << u"shop"_qs << d << u"shop"_qs << QList<int>{}
                                       << QStringList{u"'shop' is not a valid URL."_qs} << u"txtURL"_qs
                                       << QStringList{u""_qs, u"1.00"_qs, u"shop"_qs};
        // The unusable default "shop" does no harm here, since it matters only while the URL box
        // is empty.
        QTest::newRow("17 URL gets http in front")
            << u"0.3"_qs << u"1"_qs << u"www.shop.example/x"_qs << d << u"shop"_qs << QList<int>{} << QStringList{}
            << u""_qs << QStringList{u"0.30"_qs, u"1.00"_qs, u"http://www.shop.example/x"_qs};
    }

    // Runs one row: fills the boxes, queues the answers, calls the check directly and compares the
    // result, the boxes shown, the focus and the written-back texts.
    void verifyUserEnter()
    {
        QFETCH(QString, cpc);
        QFETCH(QString, upper);
        QFETCH(QString, url);
        QFETCH(QString, defaultCPC);
        QFETCH(QString, defaultURL);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(QString, focus);
        QFETCH(QStringList, after);
        openDialog(defaultCPC, defaultURL);
        const bool noKeywords = cpc == u"<none>"_qs;
        type(noKeywords ? QString() : u"blue shoes"_qs, noKeywords ? QString() : cpc, upper, url);
        // The answers must be queued before the check runs, because the scripted service replies
        // while VerifyUserEnter() is still executing.
        for (int answer : answers)
            env->messages.answers.enqueue(answer);
        // Parks the focus on a button that no check selects. If it is still there afterwards, no
        // check has moved it.
        dialog->cmdOK->setFocus();

        // The focus column doubles as the expected result: an empty name means that the entry is
        // accepted.
        QCOMPARE(dialog->VerifyUserEnter(), focus.isEmpty());
        QStringList shown;
        for (const ScriptedMessages::Box& box : std::as_const(env->messages.boxes)) {
            QCOMPARE(box.title, title);
            // Puts the kind of box into the text, so that one list comparison covers kind, wording
            // and order.
            if (box.buttons == (vbQuestion | vbYesNo))
                shown << u"?"_qs + box.prompt;
            else {
                QCOMPARE(box.buttons, int(vbInformation));
                shown << box.prompt;
            }
        }
        QCOMPARE(shown, boxes);
        // Asks the dialog for its own focus child, which works offscreen even if the window is not
        // the active one.
        QCOMPARE(dialog->focusWidget()->objectName(), focus.isEmpty() ? u"cmdOK"_qs : focus);
        QCOMPARE((QStringList{dialog->txtCPC->text(), dialog->txtMaxBid->text(), dialog->txtURL->text()}), after);
    }

    // The amounts are typed in the user's form, its thousands separators included (a French one a
    // blank, a no-break or a narrow no-break blank), under a decimal comma a point also where it
    // cannot group thousands, and written back in the user's form ("1.234" could group thousands
    // under German).
    void amountsInTheUsersForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cpc");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes"); // "?" in front: a Yes/No confirmation
        QTest::addColumn<QStringList>("after"); // CPC and upper-limit boxes after the check
        // Both locales write a decimal comma, so the same four inputs must give the same result in
        // each.
        for (const char* locale : {"de_DE", "fr_FR"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("%s: commas", locale)
                << l << u"0,65"_qs << u"1,5"_qs << QList<int>{} << QStringList{} << QStringList{u"0,65"_qs, u"1,50"_qs};
            // Two digits after the point cannot be a thousands group, so 0.65 is taken as a
            // decimal and written back as 0,65.
            QTest::addRow("%s: points", locale)
                << l << u"0.65"_qs << u"2"_qs << QList<int>{} << QStringList{} << QStringList{u"0,65"_qs, u"2,00"_qs};
            QTest::addRow("%s: a CPC below one", locale) << l << u"0,75"_qs << u"0,75"_qs << QList<int>{}
                                                         << QStringList{} << QStringList{u"0,75"_qs, u"0,75"_qs};
            // The empty CPC falls back on the default, which leaves the upper limit as the only
            // amount to confirm.
            QTest::addRow("%s: the confirmation names the user's form", locale)
                << l << QString() << u"5,01"_qs << QList<int>{vbNo}
                << QStringList{u"?Are you sure you want to set 'Upper Limit' to '5,01'."_qs}
                << QStringList{QString(), u"5,01"_qs};
        }
        // Three digits after the point leave two readings under German, 1234 or 1.234, so the
        // amount is refused instead of guessed.
        QTest::newRow("de_DE: a point that could group thousands")
            << u"de_DE"_qs << QString() << u"1.234"_qs << QList<int>{}
            << QStringList{u"'1.234' is not valid. Please enter a numeric value."_qs}
            << QStringList{QString(), u"1.234"_qs};
        // Grouping is accepted on input but dropped afterwards: 1.234,50 is asked about and
        // written back as 1234,50. The question comes because the amount is above 5.
        QTest::newRow("de_DE: thousands grouped")
            << u"de_DE"_qs << u"0,75"_qs << u"1.234,50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234,50'."_qs}
            << QStringList{u"0,75"_qs, u"1234,50"_qs};
        QTest::newRow("fr_FR: thousands grouped by a blank")
            << u"fr_FR"_qs << u"0,75"_qs << u"1 234,50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234,50'."_qs}
            << QStringList{u"0,75"_qs, u"1234,50"_qs};
        // U+202F is a different character from the plain blank and from U+00A0, so the three forms
        // are tested one by one.
        QTest::newRow("fr_FR: thousands grouped by a narrow no-break blank")
            << u"fr_FR"_qs << u"0,75"_qs << u"1\u202F234,50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234,50'."_qs}
            << QStringList{u"0,75"_qs, u"1234,50"_qs};
        QTest::newRow("fr_FR: thousands grouped by a no-break blank")
            << u"fr_FR"_qs << u"0,75"_qs << u"1\u00A0234,50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234,50'."_qs}
            << QStringList{u"0,75"_qs, u"1234,50"_qs};
        QTest::newRow("en_US: thousands grouped")
            << u"en_US"_qs << u"0.75"_qs << u"1,234.50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234.50'."_qs}
            << QStringList{u"0.75"_qs, u"1234.50"_qs};
        // Under English the comma groups thousands, and two digits after it make no group. The
        // upper limit is already in its final form, so its box reads the same whether or not it
        // was reached.
        QTest::newRow("en_US: a decimal comma is no amount")
            << u"en_US"_qs << u"0,75"_qs << u"1.50"_qs << QList<int>{}
            << QStringList{u"'0,75' is not valid. Please enter a numeric value."_qs}
            << QStringList{u"0,75"_qs, u"1.50"_qs};
        // The user's own grouping: the apostrophe Swiss keyboards type (or the locale's own), lakhs
        // and crores under Hindi.
        QTest::newRow("de_CH: thousands grouped by the typed apostrophe")
            << u"de_CH"_qs << u"0.75"_qs << u"1'234.50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234.50'."_qs}
            << QStringList{u"0.75"_qs, u"1234.50"_qs};
        // U+2019 is the typographic apostrophe, a different character from the ASCII one in the
        // row above; both have to be accepted.
        QTest::newRow("de_CH: thousands grouped by the locale's apostrophe")
            << u"de_CH"_qs << u"0.75"_qs << u"1\u2019234.50"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '1234.50'."_qs}
            << QStringList{u"0.75"_qs, u"1234.50"_qs};
        // Hindi grouping has three digits at the right and then pairs: 1,23,456.00 reads as
        // 123456.00.
        QTest::newRow("hi_IN: lakhs grouped")
            << u"hi_IN"_qs << u"0.75"_qs << u"1,23,456.00"_qs << QList<int>{vbYes}
            << QStringList{u"?Are you sure you want to set 'Upper Limit' to '123456.00'."_qs}
            << QStringList{u"0.75"_qs, u"123456.00"_qs};
        // The middle group has three digits where Hindi expects two, so the whole amount is
        // refused rather than read as 1234567.
        QTest::newRow("hi_IN: thousands grouped above the lakhs is no amount")
            << u"hi_IN"_qs << u"0.75"_qs << u"1,234,567.00"_qs << QList<int>{}
            << QStringList{u"'1,234,567.00' is not valid. Please enter a numeric value."_qs}
            << QStringList{u"0.75"_qs, u"1,234,567.00"_qs};
        // French does not group with points, and with a comma present the point cannot be the
        // decimal sign either.
        QTest::newRow("fr_FR: a German grouping is no amount")
            << u"fr_FR"_qs << u"0,75"_qs << u"1.234,50"_qs << QList<int>{}
            << QStringList{u"'1.234,50' is not valid. Please enter a numeric value."_qs}
            << QStringList{u"0,75"_qs, u"1.234,50"_qs};
    }

    // Checks the same entry method as verifyUserEnter(), but under the row's locale, and leaves
    // the focus and box titles to that test.
    void amountsInTheUsersForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, cpc);
        QFETCH(QString, upper);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, after);
        // A default-constructed QLocale is the current default, kept here to be put back later.
        const QLocale before;
        // Set before the dialog is created, so that its boxes and checks work under the row's
        // locale from the start.
        QLocale::setDefault(QLocale(locale));
        openDialog(u"0.40"_qs, u"www.shop.example"_qs);
        type(u"blue shoes"_qs, cpc, upper, QString());
        for (int answer : answers)
            env->messages.answers.enqueue(answer);
        const bool passed = dialog->VerifyUserEnter();
        // Restored before the first comparison: a failing QCOMPARE returns at once and would leave
        // the locale changed for the tests that follow.
        QLocale::setDefault(before);
        // A row is accepted if it shows no box or if its single question is answered Yes. A row
        // with a refusal message has no answers, and one with vbNo does not match, so both expect
        // false.
        QCOMPARE(passed, boxes.isEmpty() || answers == QList<int>{vbYes});
        QStringList shown;
        for (const ScriptedMessages::Box& box : std::as_const(env->messages.boxes))
            shown << (box.buttons == (vbQuestion | vbYesNo) ? u"?"_qs : QString()) + box.prompt;
        QCOMPARE(shown, boxes);
        QCOMPARE((QStringList{dialog->txtCPC->text(), dialog->txtMaxBid->text()}), after);
    }

    // A keyword line the ad group's list cannot carry for the account's edition is refused with a
    // message naming it, after the check for an empty box: the list's separator, a line break or
    // another control character (TAB too), double quotes around it, a letter the pages' code page
    // lacks ("Google" and the country editions are Windows-1252, "Google(CN)" UTF-8). Nothing is
    // listed and the boxes stay as typed.
    void keywordsTheListCannotCarry_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("message"); // "" when the keywords are listed

        // The message continues with the engine name, which each row appends.
        const QString separator =
            u"it holds \" ** \", which separates a keyword from its bid and URL in the list sent to "_qs;
        const QString control = u"it holds a line break, a tab or another control character."_qs;
        // One bad line refuses the whole entry: "red shoes" is fine by itself, but it is not
        // listed either.
        QTest::newRow("the separator") << u"Google"_qs << u"red shoes\ninject ** 4.99"_qs
                                       << u"The keyword 'inject ** 4.99' cannot be added: "_qs + separator +
                                              u"Google."_qs;
        // The text is split into lines before the check, so the message names "break ** 8.88" and
        // not the line above it.
        QTest::newRow("a line split at the break")
            << u"Google"_qs << u"line\nbreak ** 8.88"_qs
            << u"The keyword 'break ** 8.88' cannot be added: "_qs + separator + u"Google."_qs;
        // The blank after the asterisks is missing here, but joining a bid would supply it: "x **
        // ** 0.50" would split one field too early.
        QTest::newRow("\"**\" at the end")
            << u"Google"_qs << u"x **"_qs << u"The keyword 'x **' cannot be added: "_qs + separator + u"Google."_qs;
        QTest::newRow("\"**\" at the start")
            << u"Google"_qs << u"** x"_qs << u"The keyword '** x' cannot be added: "_qs + separator + u"Google."_qs;
        QTest::newRow("a tab") << u"Google"_qs << u"red\tshoes"_qs
                               << u"The keyword 'red\tshoes' cannot be added: "_qs + control;
        QTest::newRow("a control character") << u"Google(DE)"_qs << u"red\u0007shoes"_qs
                                             << u"The keyword 'red\u0007shoes' cannot be added: "_qs + control;
        // U+0085 lies in the second control range, 0x80 to 0x9F, so a test for codes below 0x20
        // would miss it.
        QTest::newRow("a C1 control character")
            << u"Google"_qs << u"red\u0085shoes"_qs << u"The keyword 'red\u0085shoes' cannot be added: "_qs + control;
        QTest::newRow("double quotes around it")
            << u"Google"_qs << u"\"red shoes\""_qs
            << u"The keyword '\"red shoes\"' cannot be added: a text in double quotes is the mark of a paused keyword "
               "in the list sent to Google."_qs;
        // The message names the first character that does not fit, not the whole word.
        QTest::newRow("Cyrillic on Google")
            << u"Google"_qs << u"\u0437\u0438\u043c\u043d\u0438\u0435 \u0431\u043e\u0442\u0438\u043d\u043a\u0438"_qs
            << u"The keyword '\u0437\u0438\u043c\u043d\u0438\u0435 \u0431\u043e\u0442\u0438\u043d\u043a\u0438' "
               "cannot be added: the pages of Google cannot carry its character \"\u0437\"."_qs;
        QTest::newRow("Chinese on Google")
            << u"Google"_qs << u"\u9774 \u8d64"_qs
            << u"The keyword '\u9774 \u8d64' cannot be added: the pages of Google cannot carry its character "
               "\"\u9774\"."_qs;
        QTest::newRow("Cyrillic on Google(DE)")
            << u"Google(DE)"_qs << u"\u0431\u043e\u0442\u0438\u043d\u043a\u0438"_qs
            << u"The keyword '\u0431\u043e\u0442\u0438\u043d\u043a\u0438' cannot be added: the pages of Google(DE) "
               "cannot carry its character \"\u0431\"."_qs;
        // This character takes two UTF-16 code units in a QString, and the message has to show the
        // pair whole instead of half of it.
        QTest::newRow("a letter outside the Basic Multilingual Plane")
            << u"Google"_qs << u"shoes \U0001F45F"_qs
            << u"The keyword 'shoes \U0001F45F' cannot be added: the pages of Google cannot carry its character "
               "\"\U0001F45F\"."_qs;
        // The euro sign is in Windows-1252 but not in Latin-1, so this row fails if the check uses
        // the narrower set.
        QTest::newRow("Windows-1252 letters on Google(DE)")
            << u"Google(DE)"_qs << u"Gr\u00f6\u00dfe \u20ac"_qs << QString();
        QTest::newRow("a negative keyword") << u"Google"_qs << u"-cheap"_qs << QString();
        // Without blanks around it the pair of asterisks is no separator.
        QTest::newRow("one asterisk pair in a word") << u"Google"_qs << u"a**b"_qs << QString();
        // UTF-8 carries Chinese and Cyrillic alike, so both lines pass for this edition.
        QTest::newRow("Chinese on Google(CN)")
            << u"Google(CN)"_qs << u"\u9774 \u8d64\n\u0437\u0438\u043c\u0430"_qs << QString();
        // The separator rule does not depend on the code page and is refused here too, with this
        // edition's name in the message.
        QTest::newRow("the separator on Google(CN)")
            << u"Google(CN)"_qs << u"\u9774 ** \u8d64"_qs
            << u"The keyword '\u9774 ** \u8d64' cannot be added: "_qs + separator + u"Google(CN)."_qs;
    }

    // Goes through the Add button instead of calling the check, so it also shows that a refusal
    // stops the listing and the emptying of the boxes.
    void keywordsTheListCannotCarry()
    {
        QFETCH(QString, engine);
        QFETCH(QString, lines);
        QFETCH(QString, message);
        openDialog(u"0.40"_qs, u"www.shop.example"_qs, engine);
        type(lines, u"0.5"_qs, u"1"_qs, u""_qs);
        // Moves the focus away from the keyword box, so that finding it there later proves the
        // refusal put it there.
        dialog->cmdOK->setFocus();
        dialog->cmdAdd->click();
        // For these rows it is enough that something was listed without a message; the listed
        // values are the subject of addToList().
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
            QVERIFY(!listRows().isEmpty());
            return;
        }
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, message);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbInformation));
        QCOMPARE(env->messages.boxes[0].title, title);
        QCOMPARE(dialog->focusWidget()->objectName(), u"txtKeywords"_qs);
        QVERIFY(listRows().isEmpty());
        QCOMPARE(dialog->txtKeywords->toPlainText(), lines);
        // Still 0.5 and not 0.50: the keyword check comes before the amounts are read and written
        // back.
        QCOMPARE(dialog->txtCPC->text(), u"0.5"_qs);
    }

    // A failure inside the checks is logged under the check's label and refuses the entry.
    void aFailingCheckIsLogged()
    {
        // Stands in for the message service and throws as soon as a box is to be shown.
        struct Failing : MessageService
        {
            int show(const QString&, int, const QString&) override { throw std::runtime_error("no box can be shown"); }
        } failing;
        openDialog();
        // With no keywords the first check has to show a box, which is what sets off the
        // exception.
        type(QString(), u""_qs, u"1"_qs, u""_qs);
        MessageService::setInstance(&failing);
        const bool passed = dialog->VerifyUserEnter();
        // The scripted service is put back before any comparison can return, because the failing
        // one is a local object that ends with this function.
        MessageService::setInstance(&env->messages);
        QVERIFY(!passed);
        // The log must hold exactly this one line: the method's label, the exception's text and a
        // CR LF ending.
        QCOMPARE(env->errorLog(), QByteArray("frmAddGoogleKeywords_VerifyUserEnter error: no box can be shown\r\n"));
    }

    // "A&dd to list": the lines of the box, trimmed, empty ones skipped, each keyword listed once
    // (a keyword listed before keeps its row); empty CPC and URL boxes list the defaults; the boxes
    // are emptied after.
    void addToList()
    {
        openDialog();
        // Mixes the three line endings. The six lines yield three keywords: two are blank, and
        // "BLUE SHOES" repeats "blue shoes" in another case.
        type(u"red shoes\r\n  blue shoes \n\n   \nBLUE SHOES\rgreen"_qs, u""_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        QCOMPARE(listRows(),
                 (QStringList{u"red shoes|0.40|1.00|www.shop.example"_qs, u"blue shoes|0.40|1.00|www.shop.example"_qs,
                              u"green|0.40|1.00|www.shop.example"_qs}));
        QCOMPARE(dialog->txtKeywords->toPlainText(), QString());
        // QStringList(3) is a list of three empty strings, one per box.
        QCOMPARE((QStringList{dialog->txtCPC->text(), dialog->txtMaxBid->text(), dialog->txtURL->text()}),
                 QStringList(3));
        QVERIFY(!dialog->cmdAdd->isEnabled());
        QVERIFY(dialog->cmdRemove->isEnabled() && dialog->cmdRemoveAll->isEnabled());

        // "Green" is in the list already and keeps its 0.40 although this entry says 0.7; "pink"
        // alone takes the new values.
        type(u"Green\npink"_qs, u"0.7"_qs, u"2"_qs, u"shop.example/pink"_qs);
        dialog->cmdAdd->click();
        QCOMPARE(listRows().mid(2),
                 (QStringList{u"green|0.40|1.00|www.shop.example"_qs, u"pink|0.70|2.00|http://shop.example/pink"_qs}));

        // A refused entry lists nothing and leaves the boxes as typed.
        type(u"white"_qs, u"0,7"_qs, u"2"_qs, u""_qs);
        // 0,7 is no amount in this locale, so the check refuses the entry before a row is made.
        dialog->cmdAdd->click();
        QCOMPARE(listRows().size(), 4);
        QCOMPARE(dialog->txtKeywords->toPlainText(), u"white"_qs);

        dialog->cmdRemove->click(); // no row selected: nothing
        QCOMPARE(listRows().size(), 4);
        // Row 1 counts from 0 and is "blue shoes", which the check after the removal relies on.
        dialog->lvwNewListing->setCurrentItem(dialog->lvwNewListing->topLevelItem(1));
        dialog->cmdRemove->click();
        QCOMPARE(listRows().size(), 3);
        QVERIFY(!listRows().join(u' ').contains(u"blue"_qs));
        dialog->cmdRemoveAll->click();
        QVERIFY(listRows().isEmpty());
        QVERIFY(!dialog->cmdRemove->isEnabled() && !dialog->cmdRemoveAll->isEnabled());
    }

    // "&Add to Server": a keyword of the ad group per listed keyword the account does not hold, in
    // list order, from the list's values; the one held is left as it was; the ad group is marked
    // changed; the dialog is hidden, not cancelled.
    void addToServer()
    {
        openDialog();
        // "Red Shoes" does get a row in the list, since listing compares with the list alone. It
        // is left out later, when the rows are compared with the account.
        type(u"blue shoes\nRed Shoes\ngreen"_qs, u""_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        type(u"pink"_qs, u"0.7"_qs, u"2"_qs, u"shop.example/pink"_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();

        QVERIFY(!dialog->Cancelled());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(group.bChanged, true);
        // One keyword held before plus blue shoes, green and pink.
        QCOMPARE(keywords.Count(), 4);
        // Item() counts from 1, unlike the list's rows, and the keyword held from the start keeps
        // its first place.
        QCOMPARE(keywords.Item(1).value()->Keyword(), u"red shoes"_qs);
        QCOMPARE(keywords.Item(1).value()->NewBid(), u"0.22"_qs);
        // The held keyword still has the source of a newly made clsKeyword, whereas those the
        // dialog creates get 1.
        QCOMPARE(keywords.Item(1).value()->source(), clsKeyword().source());
        const QStringList expected{u"blue shoes|0.40|1.00|www.shop.example"_qs, u"green|0.40|1.00|www.shop.example"_qs,
                                   u"pink|0.70|2.00|http://shop.example/pink"_qs};
        // The added keywords follow the held one, so the expected entry i sits at position i + 2.
        for (int i = 0; i < 3; ++i) {
            const std::shared_ptr<clsKeyword> added = keywords.Item(i + 2).value();
            QCOMPARE((QStringList{added->Keyword(), added->NewBid(), added->MaxBid(), added->URL()}.join(u'|')),
                     expected.at(i));
            // Compares addresses: the lookup by text must return the very object stored in the
            // collection, not an equal one.
            QCOMPARE(keywordOfText(keywords, added->Keyword())->get(), added.get());
            QCOMPARE(added->WebsiteID(), u"Spring"_qs);
            QCOMPARE(added->ListingId(), u"Boots"_qs);
            QCOMPARE(added->source(), 1);
            // A new keyword has no current bid yet; the listed CPC goes into the new bid alone.
            QCOMPARE(added->CurBid(), QString());
        }
    }

    // Every listed keyword held already: nothing added, yet the ad group is marked changed.
    void addToServerOfKeywordsHeld()
    {
        openDialog();
        // Differs from the held "red shoes" in case only, which is enough to count as the same
        // keyword.
        type(u"RED SHOES"_qs, u""_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();
        QVERIFY(!dialog->Cancelled());
        QCOMPARE(keywords.Count(), 1);
        QCOMPARE(keywords.Item(1).value()->NewBid(), u"0.22"_qs);
        QCOMPARE(group.bChanged, true);
    }

    // A text another ad group holds is a keyword of its own in this one: it is added, and the other
    // ad group's keyword stays as it was.
    void aTextOfAnotherAdGroupIsAddedToThisOne()
    {
        openDialog();
        auto sandals = std::make_shared<clsKeyword>();
        sandals->setKeyword(u"beach"_qs);
        sandals->setNewBid(u"0.33"_qs);
        sandals->setWebsiteID(u"Spring"_qs);
        sandals->setListingId(u"Sandals"_qs);
        // The key differs from the dialog's own only in the ad group, so the same text can be
        // stored twice.
        keywords.Add(sandals, clsKeywords::googleKey(u"Spring"_qs, u"Sandals"_qs, u"beach"_qs));
        type(u"beach"_qs, u"0.5"_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();
        // "red shoes", the keyword of the other ad group, and the new one.
        QCOMPARE(keywords.Count(), 3);
        const std::shared_ptr<clsKeyword>* added =
            keywords.find(clsKeywords::googleKey(u"Spring"_qs, u"Boots"_qs, u"beach"_qs));
        // find() returns a pointer to the stored shared_ptr, so both the pointer and what it holds
        // are checked before use.
        QVERIFY(added && *added);
        QCOMPARE((*added)->NewBid(), u"0.50"_qs);
        QCOMPARE(sandals->NewBid(), u"0.33"_qs);
        QCOMPARE(sandals->ListingId(), u"Sandals"_qs);
    }

    // The ways out that cancel: "&Cancel", Esc, the close box, and "&Add to Server" with an empty
    // list. Each hides the dialog without unloading it; nothing is added or marked.
    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << u"cancel"_qs;
        QTest::newRow("Esc") << u"escape"_qs;
        QTest::newRow("close box") << u"close"_qs;
        QTest::newRow("Add to Server with an empty list") << u"ok"_qs;
    }

    void waysOut()
    {
        QFETCH(QString, way);
        openDialog();
        type(u"blue shoes"_qs, u""_qs, u"1"_qs, u""_qs);
        // For the "ok" way the text is typed but not listed, which also shows that text left in
        // the box is not sent.
        if (way != u"ok"_qs)
            dialog->cmdAdd->click();
        // A QPointer turns null when its object is deleted, so it reveals a dialog that deletes
        // itself on closing. The caller still needs it to read Cancelled().
        QPointer<frmAddGoogleKeywords> alive(dialog.get());
        if (way == u"cancel"_qs)
            dialog->cmdCancelled->click();
        else if (way == u"escape"_qs)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else if (way == u"close"_qs)
            QVERIFY(dialog->close());
        else
            dialog->cmdOK->click();
        QVERIFY(alive);
        QVERIFY(dialog->Cancelled());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(keywords.Count(), 1);
        QCOMPARE(group.bChanged, false);
    }

    // A "Google(CN)" account stores a keyword as its UTF-8 bytes, one character per byte; a keyword
    // it holds in that form is not added again.
    void chineseAccountStoresUtf8Bytes()
    {
        // The engine name is in lower case here, and the edition must be recognised all the same.
        openDialog(u"0.40"_qs, u"www.shop.example"_qs, u"google(cn)"_qs);
        const QString shoes = u"\u978b\u5b50"_qs;
        // Two characters of three UTF-8 bytes each become six characters, which the next check
        // confirms before the text is used.
        const QString stored = AnsiCodePage::decode(shoes.toUtf8());
        QCOMPARE(stored.size(), 6);
        auto held = std::make_shared<clsKeyword>();
        held->setKeyword(AnsiCodePage::decode(u"\u7ea2\u978b"_qs.toUtf8()));
        held->setWebsiteID(u"Spring"_qs);
        held->setListingId(group.sName);
        keywords.Add(held, clsKeywords::googleKey(held->WebsiteID(), held->ListingId(), held->Keyword()));
        // Typed as real Chinese characters. The second line must be converted to the stored form
        // before the comparison, or it would be taken for new.
        type(shoes + u"\n\u7ea2\u978b"_qs, u""_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        // The list shows the text as typed; the conversion to bytes takes place on the way into
        // the collection.
        QCOMPARE(listRows().first().section(u'|', 0, 0), shoes);
        dialog->cmdOK->click();
        // "red shoes", the Chinese keyword stored above, and the new one, which therefore is item
        // 3.
        QCOMPARE(keywords.Count(), 3);
        QCOMPARE(keywords.Item(3).value()->Keyword(), stored);
        QVERIFY(keywordOfText(keywords, stored));
        QCOMPARE(AnsiCodePage::encode(stored), shoes.toUtf8());
    }

    // The campaign and ad group of a "Google(CN)" account are stored as their UTF-8 bytes: the labels
    // show them decoded, as the selector does; the ad group keeps its stored name.
    void chineseAccountShowsItsNamesDecoded()
    {
        const QString campaign = AnsiCodePage::decode(u"\u6625\u5b63"_qs.toUtf8());
        const QString boots = AnsiCodePage::decode(u"\u9774\u5b50"_qs.toUtf8());
        // Set up by hand, because openDialog() fixes the names to "Spring" and "Boots" and the
        // labels are filled on opening.
        group = GoogleAdGroup();
        group.sName = boots;
        dialog = std::make_unique<frmAddGoogleKeywords>();
        dialog->setCampaign(campaign);
        dialog->setGroup(&group);
        dialog->setKeywords(&keywords);
        dialog->setEngine(u"Google(CN)"_qs);
        dialog->show();
        QCOMPARE(dialog->findChild<QLabel*>(u"lblCampaign"_qs)->text(), u"\u6625\u5b63"_qs);
        QCOMPARE(dialog->findChild<QLabel*>(u"lblGroup"_qs)->text(), u"\u9774\u5b50"_qs);
        // Decoding is for display only: a changed name here would no longer match the keys built
        // from it.
        QCOMPARE(group.sName, boots);
    }

    // A collection and ad group taken back while the dialog is open are not written.
    void detachedDialogWritesNothing()
    {
        openDialog();
        type(u"blue shoes"_qs, u""_qs, u"1"_qs, u""_qs);
        dialog->cmdAdd->click();
        // Taken back after the list is filled, so the OK button finds rows to add but nowhere to
        // put them.
        dialog->setKeywords(nullptr);
        dialog->setGroup(nullptr);
        dialog->cmdOK->click();
        QCOMPARE(keywords.Count(), 1);
        QCOMPARE(group.bChanged, false);
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the complete class.
QUORLEN_TEST_MAIN(tst_frmAddGoogleKeywords)
#include "tst_frmAddGoogleKeywords.moc"

/*
 * Works the keyword property dialog through its named controls and compares the outcome with what
 * the keywords hold afterwards. A test opens the dialog on a fresh keyword collection, sets
 * controls from a short text and clicks OK or Cancel; it then looks at the recorded message boxes,
 * the dialog's state and the keywords. Expected results are the base keyword's fields with a few
 * replaced, so a write to a field that should have stayed fails the comparison as well. The
 * helpers share the dialog and the collection as members, so opening comes before anything else in
 * a test.
 */
#include "EngineName.h"
#include "GoogleKeywordRules.h"
#include "KeywordSpec.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmKeywordSetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QTabWidget>

#include <memory>

// The keyword property dialog driven offscreen: how the first keyword fills it, the checks OK runs
// in their order with their messages, and what OK writes into every selected keyword by change
// mode, for other engines and for Google.
class tst_frmKeywordSetting : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // OK writes into the keywords of this collection, and the tests read them back from it. It is
    // declared before the dialog so that it is destroyed after it.
    std::unique_ptr<clsKeywords> keywords;
    std::unique_ptr<frmKeywordSetting> dialog;

    // Valid as it stands: target 2 with the fall-back 3-5 below it and the lower limit under the
    // upper one, so a test sets only the controls it is about. The constant is a plain char16_t
    // pointer, which is why its users go through QString::fromUtf16().
    static constexpr auto baseKeyword = u"MaxBid=1.00; MinBid=0.10; Target=2; TargetRange=3-5; AutoBid=True; "
                                        "AutoBidDate=1234567; StartTime=09:00; EndTime=18:00; BackTarget=4; "
                                        "PreserveBidValue=0.02; URL=www.shop.example";

    // The keywords ("name: fields") of an account on the engine, and the dialog opened for the
    // texts given (last position 10, engine minimum 0.05).
    frmKeywordSetting& open(const QString& sEngine, const QStringList& lines, const QStringList& selected)
    {
        keywords = std::make_unique<clsKeywords>();
        keywords->setEngine(sEngine);
        keywords->setAccountName(u"Garden Shop"_qs);
        addKeywordSpecs(*keywords, lines);
        dialog = std::make_unique<frmKeywordSetting>();
        // The 10 comes back as the ten entries of the position list and as the range "1-10" in the
        // back position message; the 0.05 is the bound of the lower limit check.
        dialog->setLastPos(10);
        dialog->setEngineMin(u"0.05"_qs);
        dialog->setKeywordObjects(*keywords);
        if (EngineName::isGoogle(sEngine)) // as the Google window opens it
            dialog->setKindRules(GoogleKeywordRules::of(sEngine));
        // The entries are keys of the collection: the bare text here, or what googleKey() makes
        // when the keyword has a campaign and an ad group. An entry without a keyword is allowed
        // and ends up in the error log at OK.
        dialog->setsettingKeywords(selected);
        // Has to return while the dialog is showing, since the test works the controls next; a
        // blocking exec() would never get there.
        dialog->open();
        return *dialog;
    }

    // The keyword has the same name and spec as the one changed() builds, so tests that compare
    // with changed() can start from here.
    frmKeywordSetting& openOne(const QString& sEngine = u"Espotting"_qs)
    {
        return open(sEngine, {u"roses: "_qs + QString::fromUtf16(baseKeyword)}, {u"roses"_qs});
    }

    // A missing control ends the whole run with its name. QVERIFY is no choice here: on failure it
    // returns without a value, which a function returning a pointer does not allow.
    template <typename T> T* child(const QString& name) const
    {
        T* found = dialog->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Sets controls as "name=value; name; ...": "mode=n" chooses a change mode, a line edit gets
    // the text (as typed: txtURL counts as edited), a list its entry or text, a check box "=1" or
    // "=0", and an option named alone is clicked.
    void set(const QString& controls) const
    {
        // The parts are done from left to right, so "mode=n" goes first when later parts need the
        // controls of that mode. A value may hold "=", since only the first one splits the part,
        // but never ";".
        for (const QString& part : controls.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = part.section(QLatin1Char('='), 1).trimmed();
            // A part of blanks only, as after a closing "; ", is not empty to SkipEmptyParts and
            // would otherwise be looked up as a control without a name.
            if (name.isEmpty())
                continue;
            if (name == QLatin1String("mode")) {
                // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice
                // made by the user, so the signal is sent by hand.
                auto* modes = child<QComboBox>(u"cboSelectItem"_qs);
                modes->setCurrentIndex(value.toInt());
                Q_EMIT modes->activated(value.toInt());
            } else if (auto* edit = dialog->findChild<QLineEdit*>(name, Qt::FindChildrenRecursively);
                       edit && !qobject_cast<QComboBox*>(edit->parent())) {
                // setText() does not emit textEdited() either, and without it the URL would not
                // count as edited. The condition above leaves out the line edit inside an editable
                // combo box, which belongs to the next branch.
                edit->setText(value);
                Q_EMIT edit->textEdited(value);
            } else if (auto* combo = dialog->findChild<QComboBox*>(name)) {
                // An editable box takes any text, "abc" too. In a fixed list a text without an
                // entry makes findText() return -1, which leaves nothing chosen.
                if (combo->isEditable())
                    combo->setEditText(value);
                else
                    combo->setCurrentIndex(combo->findText(value));
            } else {
                // The last branch, so a misspelt name ends in the qFatal of child() and is not
                // passed over.
                auto* button = child<QAbstractButton>(name);
                const bool wanted = value.isEmpty() || value == QLatin1String("1");
                // Clicking a check box that already has the wanted state would turn it over, so it
                // is left alone: "chkDay1=0" clicks a ticked box and does nothing to an empty one.
                // A button that cannot be checked is clicked in any case. click() is used because
                // setChecked() emits no clicked(), and it has no effect on a disabled button.
                if (button->isChecked() != wanted || !button->isCheckable())
                    button->click();
            }
        }
    }

    void clickOK() const { child<QAbstractButton>(u"cmdOK"_qs)->click(); }

    static QMap<QString, QString> fields(const clsKeyword& k) { return strategyFields(k); }

    // The fields of the base keyword with the changes given as "Field=value; ...".
    static QMap<QString, QString> changed(const QString& changes)
    {
        // Built from the spec again and not taken from the collection, so nothing the dialog wrote
        // can slip into the expectation. An empty text gives the untouched keyword, "Target="
        // expects an empty field, and a misspelt field name adds an entry that makes the
        // comparison fail.
        QMap<QString, QString> expected = fields(*keywordFromSpec(u"roses"_qs, QString::fromUtf16(baseKeyword)));
        for (const QString& part : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            expected[part.section(QLatin1Char('='), 0, 0).trimmed()] = part.section(QLatin1Char('='), 1).trimmed();
        return expected;
    }

    // The object of the collection itself, so it shows what OK wrote. The text must be a key that
    // is present, as the result of Item() is dereferenced at once.
    std::shared_ptr<clsKeyword> keyword(const QString& text) const { return *keywords->Keywords().Item(text); }

    QStringList visibleTabs() const
    {
        QStringList tabs;
        const auto* tabWidget = child<QTabWidget>(u"tabSetting"_qs);
        // Hidden tabs still count and keep their index, so each one is asked; the names come out
        // in tab order.
        for (int i = 0; i < tabWidget->count(); ++i) {
            if (tabWidget->isTabVisible(i))
                tabs << tabWidget->tabText(i);
        }
        return tabs;
    }

private slots:
    // Runs before each data row, so the list of message boxes holds only what that row caused. It
    // must exist before a dialog is opened.
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        // The dialog goes first because it works on the keywords; the environment goes last
        // because it takes the messages and the log of both.
        dialog.reset();
        keywords.reset();
        env.reset();
    }

    // One keyword opens in "Change All Settings" on "Bid Limit", showing that keyword's settings.
    void oneKeywordFillsTheDialog()
    {
        openOne();
        QCOMPARE(child<QComboBox>(u"cboSelectItem"_qs)->currentText(), u"Change All Settings"_qs);
        QCOMPARE(visibleTabs(), (QStringList{u"Bid Limit"_qs, u"Bid To Position"_qs, u"AutoBid"_qs, u"Advanced"_qs}));
        // Index 1 although "Bid Limit" is the first tab to be seen: the hidden one before it still
        // has index 0.
        QCOMPARE(child<QTabWidget>(u"tabSetting"_qs)->currentIndex(), 1);
        // The boxes show the amount without closing zeros: 1.00 becomes 1 and 0.10 becomes 0.1.
        QCOMPARE(child<QLineEdit>(u"txtMaxBid"_qs)->text(), u"1"_qs);
        QCOMPARE(child<QLineEdit>(u"txtMinBid"_qs)->text(), u"0.1"_qs);
        QCOMPARE(child<QLineEdit>(u"txtURL"_qs)->text(), u"www.shop.example"_qs);
        QVERIFY(child<QAbstractButton>(u"optTargetPosition"_qs)->isChecked());
        QCOMPARE(child<QComboBox>(u"cboTargetPosition"_qs)->currentText(), u"2"_qs);
        // TargetRange=3-5 selects the best-lower fall-back and is split into 3 for the higher end
        // and 5 for the lower. A higher position is the smaller number, here and in the checks
        // below.
        QVERIFY(child<QAbstractButton>(u"optBestLower"_qs)->isChecked());
        QCOMPARE(child<QComboBox>(u"cboHigh"_qs)->currentText(), u"3"_qs);
        QCOMPARE(child<QComboBox>(u"cboLow"_qs)->currentText(), u"5"_qs);
        QVERIFY(child<QComboBox>(u"cboHigh"_qs)->isEnabled());
        // The best-value boxes belong to the other option and stay disabled while a target
        // position is chosen.
        QVERIFY(!child<QComboBox>(u"cboBestHigh"_qs)->isEnabled());
        QVERIFY(child<QAbstractButton>(u"chkAutoBid"_qs)->isChecked());
        QVERIFY(child<QAbstractButton>(u"chkBetween"_qs)->isChecked());
        QCOMPARE(child<QLineEdit>(u"txtStartTime"_qs)->text(), u"09:00"_qs);
        QVERIFY(child<QLineEdit>(u"txtEndTime"_qs)->isEnabled());
        // Each digit of AutoBidDate=1234567 stands for the day box with that number.
        for (int digit = 1; digit <= 7; ++digit)
            QVERIFY(child<QAbstractButton>(u"chkDay"_qs + QString::number(digit))->isChecked());
        QCOMPARE(child<QComboBox>(u"cboBackUpPos"_qs)->currentText(), u"4"_qs);
        QCOMPARE(child<QLineEdit>(u"txtPreserve"_qs)->text(), u"0.02"_qs);
        QCOMPARE(child<QComboBox>(u"cboTargetPosition"_qs)->count(), 10);
    }

    // A stored position the lists do not offer stops the filling there, and is logged.
    void aPositionBeyondTheListsStopsTheFilling()
    {
        // Target=12 has no entry in a list that ends at 10. The option before it is already set by
        // then, while Auto Bid stays off despite AutoBid=True and the step keeps 0.01 in place of
        // the 0.05 stored: this shows where the filling ended.
        open(u"Espotting"_qs, {u"roses: Target=12; AutoBid=True; PreserveBidValue=0.05"_qs}, {u"roses"_qs});
        QVERIFY(env->errorLog().contains("frmKeywordSetting_PopulateControl error: "));
        QVERIFY(child<QAbstractButton>(u"optTargetPosition"_qs)->isChecked());
        QVERIFY(!child<QAbstractButton>(u"chkAutoBid"_qs)->isChecked());
        QCOMPARE(child<QLineEdit>(u"txtPreserve"_qs)->text(), u"0.01"_qs);
    }

    // The checks of OK in their order: the first that fails tells its message (information icon,
    // the back positions the error icon), gives its control the focus and keeps the dialog open.
    void checks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("controls");
        QTest::addColumn<QString>("message"); // "": accepted
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("icon");

        const QString espotting = u"Espotting"_qs;
        const int info = vbInformation;
        const int error = vbCritical;
        // Message texts are compared character by character, so they have to follow the dialog's
        // own wording, spelling and spacing.
        const QString higher = u"Please specify a Higher Positon value."_qs;
        const QString lower = u"Please specify a Lower Position value."_qs;
        const QString order = u"The Higher position can not be lower than Lower position. Please specify a valid "
                              "position range."_qs;
        const QString start = u"Invalid Start Time value. Please enter a valid time format as 'hh:mm'."_qs;
        const QString back = u"The valid back position range should be 1-10. . Please enter a valid target position "
                             "range."_qs;
        // The values must be streamed in the order and with the types of the columns added above,
        // which QTest checks only at run time. Accepted rows pass 0 as icon, which is not looked
        // at.
        const auto row = [&](const char* name, const QString& engine, const QString& controls, const QString& message,
                             const QString& focus,
                             int icon) { QTest::newRow(name) << engine << controls << message << focus << icon; };

        // Both values are wrong, yet only the message about the URL is expected: this is what
        // fixes the order of the two checks.
        row("the URL first", espotting, u"txtURL=shop; txtMaxBid=x"_qs, u"Please enter valid URL for keywords."_qs,
            u"txtURL"_qs, info);
        row("the URL also when not edited (Change URL)", espotting, u"mode=4; txtURL=shop"_qs,
            u"Please enter valid URL for keywords."_qs, u"txtURL"_qs, info);
        row("upper limit not a number", espotting, u"mode=2; txtMaxBid=$1"_qs,
            u"Please specify your Upper limit bid amount."_qs, u"txtMaxBid"_qs, info);
        row("lower limit not a number", espotting, u"mode=3; txtMinBid="_qs,
            u"Please specify your Lower limit bid amount."_qs, u"txtMinBid"_qs, info);
        row("lower limit below the engine minimum", espotting, u"mode=3; txtMinBid=0.04"_qs,
            u"The Lower Limit bid you have entered is smaller than the engine required. please enter a value bigger "
            "than 0.05."_qs,
            u"txtMinBid"_qs, info);
        // The bound itself passes, while 0.04 in the row before does not.
        row("lower limit at the engine minimum", espotting, u"mode=3; txtMinBid=0.05"_qs, QString(), QString(), 0);
        // Mode 2 changes only the upper limit, but the amount is still held against the other box,
        // which shows the 0.10 of the base keyword: 0.08 is too low.
        row("upper limit below the lower limit shown", espotting, u"mode=2; txtMaxBid=0.08"_qs,
            u"The Upper Limit Bid can not be samll than Lower Limit Bid."_qs, u"txtMaxBid"_qs, info);
        // The upper-limit box is disabled in this mode: it cannot take the focus.
        row("lower limit above the upper limit shown", espotting, u"mode=3; txtMinBid=1.50"_qs,
            u"The Upper Limit Bid can not be samll than Lower Limit Bid."_qs, QString(), info);
        // Run in "Change All Settings", where another engine would look at the lower limit too.
        // Neither the "x" nor an upper limit below the stored 0.10 matters here.
        row("Google: no lower limit checked", u"Google"_qs, u"txtMinBid=x; txtMaxBid=0.01"_qs, QString(), QString(), 0);
        // Google: the upper limit caps the bid posted with two decimals; the URL goes into the ad
        // group's keyword list.
        row("Google: upper limit 0.004 posts as 0.00", u"Google"_qs, u"mode=2; txtMaxBid=0.004"_qs,
            u"'Upper Limit' value must be bigger than 0."_qs, u"txtMaxBid"_qs, info);
        row("Google: upper limit 1e39", u"Google"_qs, u"mode=2; txtMaxBid=1e39"_qs,
            u"'1e39' is not a valid amount. Please specify your Upper limit bid amount."_qs, u"txtMaxBid"_qs, info);
        // The smallest of the pair: 0.005 rounds up to 0.01 and passes, 0.004 above rounds down to
        // 0.00 and does not.
        row("Google: upper limit 0.005 posts as 0.01", u"Google"_qs, u"mode=2; txtMaxBid=0.005"_qs, QString(),
            QString(), 0);
        row("Google: a javascript: URL", u"Google"_qs, u"mode=4; txtURL=javascript:alert(document.cookie)"_qs,
            u"The URL 'javascript:alert(document.cookie)' cannot be used: its scheme \"javascript\" is not http or "
            "https."_qs,
            u"txtURL"_qs, info);
        // No mode is set, so this row also shows that the rules for a Google URL hold in "Change
        // All Settings" and not only in "Change URL".
        row("Google: a URL holding the separator", u"Google"_qs, u"txtURL=www.shop.example/x ** 9.99"_qs,
            u"The URL 'www.shop.example/x ** 9.99' cannot be used: it holds \" ** \", which separates a keyword from "
            "its bid and URL in the list sent to Google."_qs,
            u"txtURL"_qs, info);
        row("Google(DE): a URL with a letter Windows-1252 lacks", u"Google(DE)"_qs,
            u"mode=4; txtURL=www.shop.example/\u0431"_qs,
            u"The URL 'www.shop.example/\u0431' cannot be used: the pages of Google(DE) cannot carry its character "
            "\"\u0431\"."_qs,
            u"txtURL"_qs, info);
        row("Google: an https URL", u"Google"_qs, u"mode=4; txtURL=https://www.shop.example/x"_qs, QString(), QString(),
            0);
        // Takes the letter and the separator that the Google rows refuse. open() sets the kind
        // rules for Google engines only, so both pass here.
        row("Espotting: the URL is no Google list's", espotting, u"mode=4; txtURL=www.shop.example/\u0431 ** x"_qs,
            QString(), QString(), 0);
        row("no target position", espotting, u"mode=5; optTargetPosition; cboTargetPosition="_qs,
            u"Invalid Target Position."_qs, u"cboTargetPosition"_qs, info);
        // The last position is 10 from open(), so nothing lower is left to fall back to. The range
        // 4-6 would also fail against target 10, so the row shows that this check comes before
        // that one.
        row("the last position with the best-value fall-back", espotting,
            u"mode=5; cboTargetPosition=10; optBestLower; cboHigh=4; cboLow=6"_qs,
            u"You can not select option 'Bid to best lower position'.Your targe position is 10. This program can not "
            "bid to the position lower than 10."_qs,
            u"optBestLower"_qs, info);
        // The base keyword has a fall-back range, so optBestLower is already chosen and the row
        // need not click it.
        row("no higher fall-back position", espotting, u"mode=5; cboTargetPosition=3; cboHigh="_qs, higher,
            u"cboHigh"_qs, info);
        row("no lower fall-back position", espotting, u"mode=5; cboTargetPosition=3; cboHigh=4; cboLow="_qs, lower,
            u"cboLow"_qs, info);
        row("fall-back 6 to 4", espotting, u"mode=5; cboTargetPosition=3; cboHigh=6; cboLow=4"_qs, order, u"cboHigh"_qs,
            info);
        // The fall-back has to begin below the target: 3 is the target itself and is refused, 4 in
        // the next row is the first value to pass.
        row("fall-back 3 to 6 with target 3", espotting, u"mode=5; cboTargetPosition=3; cboHigh=3; cboLow=6"_qs,
            u"The Higher position can not be higher or equal to Target Positon. Please specify a valid position "
            "range."_qs,
            u"cboHigh"_qs, info);
        row("fall-back 4 to 6 with target 3", espotting, u"mode=5; cboTargetPosition=3; cboHigh=4; cboLow=6"_qs,
            QString(), QString(), 0);
        row("no higher best-value position", espotting, u"mode=5; optBestValue; cboBestHigh="_qs, higher,
            u"cboBestHigh"_qs, info);
        row("no lower best-value position", espotting, u"mode=5; optBestValue; cboBestHigh=2; cboBestLow="_qs, lower,
            u"cboBestLow"_qs, info);
        // The best-value message is the same sentence with a blank in front.
        row("best value 5 to 2", espotting, u"mode=5; optBestValue; cboBestHigh=5; cboBestLow=2"_qs,
            QLatin1Char(' ') + order, u"cboBestHigh"_qs, info);
        row("start 24:00", espotting, u"mode=6; txtStartTime=24:00"_qs, start, u"txtStartTime"_qs, info);
        row("start 9.30", espotting, u"mode=6; txtStartTime=9.30"_qs, start, u"txtStartTime"_qs, info);
        row("end 930", espotting, u"mode=6; txtStartTime=9:30; txtEndTime=930"_qs,
            u"Invalid End Time value. Please enter a valid time format as 'hh:mm'."_qs, u"txtEndTime"_qs, info);
        // Both ends of what is accepted: an hour of one digit, and the last minute of the day,
        // where 24:00 above is already refused.
        row("9:30 to 23:59", espotting, u"mode=6; txtStartTime=9:30; txtEndTime=23:59"_qs, QString(), QString(), 0);
        row("times not checked without Between", espotting, u"mode=6; chkBetween=0; txtStartTime=x"_qs, QString(),
            QString(), 0);
        row("back position abc", espotting, u"mode=6; cboBackUpPos=abc"_qs,
            u"Please enter a valid back position range."_qs, u"cboBackUpPos"_qs, error);
        // Either end of the range can be out of bounds: 0 lies below the first position here, and
        // 11 in the next row lies past the last one, 10.
        row("back position 0-3", espotting, u"mode=6; cboBackUpPos=0-3"_qs, back, u"cboBackUpPos"_qs, error);
        row("back position 11", espotting, u"mode=6; cboBackUpPos=11"_qs, back, u"cboBackUpPos"_qs, error);
        row("back position 2-5", espotting, u"mode=6; cboBackUpPos=2-5"_qs, QString(), QString(), 0);
        row("back position not checked without Auto Bid", espotting, u"mode=6; chkAutoBid=0; cboBackUpPos=abc"_qs,
            QString(), QString(), 0);
        row("step abc", espotting, u"mode=7; txtPreserve=abc"_qs, u"Please specify your Preserve Bid Value."_qs,
            u"txtPreserve"_qs, info);
        row("step 0.005", espotting, u"mode=7; txtPreserve=0.005"_qs,
            u"The preserve bid value must bigger then 0.01."_qs, u"txtPreserve"_qs, info);
        // The bound passes although the message asks for a bigger value; only less than 0.01 is
        // refused, as 0.005 above.
        row("step 0.01", espotting, u"mode=7; txtPreserve=0.01"_qs, QString(), QString(), 0);
        // Three values that fail in other modes, and still OK accepts: mode 0 looks at none of
        // them.
        row("no change mode checks nothing", espotting, u"mode=0; txtURL=x; txtMaxBid=x; txtPreserve=x"_qs, QString(),
            QString(), 0);
    }

    void checks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, controls);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, icon);
        openOne(engine);
        set(controls);
        clickOK();
        // An accepted row ends here: no message, the dialog hidden, and the result not counted as
        // cancelled.
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
            QVERIFY(!dialog->isVisible());
            QVERIFY(!dialog->Cancelled());
            return;
        }
        // Exactly one box, so the checks stop at the first failure and do not collect messages.
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, message);
        QCOMPARE(env->messages.boxes[0].buttons, vbOKOnly + icon);
        QCOMPARE(env->messages.boxes[0].title, u"Keyword Property"_qs);
        QVERIFY(dialog->isVisible());
        // An empty name means that the control at fault cannot take the focus, so there is nothing
        // to compare. focusWidget() tells the dialog's focus child even when the offscreen window
        // is not the active one.
        if (!focus.isEmpty())
            QCOMPARE(dialog->focusWidget(), child<QWidget>(focus));
        // A refused OK must not have written anything, so the limit still reads as in the base
        // keyword.
        QCOMPARE(keyword(u"roses"_qs)->MaxBid(), u"1.00"_qs);
    }

    // What OK writes, by mode: only the fields of the mode change.
    void writes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("controls");
        QTest::addColumn<QString>("changes");

        const QString espotting = u"Espotting"_qs;
        // The amount is filled up to two decimals, 1.5 to 1.50; the next row shows that a third
        // decimal is kept, 0.125.
        QTest::newRow("upper limit") << espotting << u"mode=2; txtMaxBid=1.5"_qs << u"MaxBid=1.50"_qs;
        QTest::newRow("lower limit") << espotting << u"mode=3; txtMinBid=0.125"_qs << u"MinBid=0.125"_qs;
        // Opened in "Change All Settings", so the target is written along with the limit, and
        // BidTo and Range are set from it though the base spec does not name them. The 0.50 typed
        // as lower limit leaves MinBid at its old value.
        QTest::newRow("Google: no lower limit") << u"Google"_qs << u"txtMinBid=0.50; txtMaxBid=2"_qs
                                                << u"MaxBid=2.00; TargetRange=3-5; BidTo=2; Range=3-5"_qs;
        QTest::newRow("target, stay") << espotting << u"mode=5; cboTargetPosition=3; optStayCurrent"_qs
                                      << u"Target=3; TargetRange=; BidTo=3; Range="_qs;
        // The word UpperLimit takes the place of a range in TargetRange and in Range.
        QTest::newRow("target, upper limit") << espotting << u"mode=5; cboTargetPosition=3; optUpperLimit"_qs
                                             << u"Target=3; TargetRange=UpperLimit; BidTo=3; Range=UpperLimit"_qs;
        QTest::newRow("target, best lower") << espotting << u"mode=5; cboTargetPosition=3; cboHigh=4; cboLow=6"_qs
                                            << u"Target=3; TargetRange=4-6; BidTo=3; Range=4-6"_qs;
        // Here the range goes into Target and the fall-back is emptied, whereas a single target
        // keeps its range in TargetRange.
        QTest::newRow("best value") << espotting << u"mode=5; optBestValue; cboBestHigh=2; cboBestLow=5"_qs
                                    << u"Target=2-5; TargetRange=; BidTo=2-5; Range="_qs;
        QTest::newRow("stay, eliminate the gap")
            << espotting << u"mode=5; optStay"_qs << u"Target=; TargetRange=; BidTo=; Range="_qs;
        // Unticking 1, 3, 5 and 7 leaves 246 of 1234567. Auto Bid is switched off as the last
        // part, so the schedule is filled in while it is still on.
        QTest::newRow("schedule without Auto Bid is still written")
            << espotting
            << u"mode=6; txtStartTime=08:00; txtEndTime=17:00; chkDay1=0; chkDay3=0; chkDay5=0; chkDay7=0; "
               "cboBackUpPos=2-5; chkAutoBid=0"_qs
            << u"AutoBid=False; StartTime=08:00; EndTime=17:00; AutoBidDate=246; BackTarget=2-5"_qs;
        // Turning Between off empties both times, and with no day ticked AutoBidDate is empty as
        // well.
        QTest::newRow("no day and no hours")
            << espotting
            << u"mode=6; chkBetween=0; chkDay1=0; chkDay2=0; chkDay3=0; chkDay4=0; chkDay5=0; chkDay6=0; chkDay7=0"_qs
            << u"StartTime=; EndTime=; AutoBidDate="_qs;
        // The step takes a "$" in front, unlike the upper limit, which refuses "$1" above; it is
        // stored without the sign.
        QTest::newRow("step $0.05") << espotting << u"mode=7; txtPreserve=$0.05"_qs << u"PreserveBidValue=0.05"_qs;
        QTest::newRow("no change mode") << espotting << u"mode=0; txtMaxBid=3"_qs << QString();
    }

    void writes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, controls);
        QFETCH(QString, changes);
        openOne(engine);
        set(controls);
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!dialog->Cancelled());
        // The whole map is compared, so a field of another mode written by mistake fails the row.
        QCOMPARE(fields(*keyword(u"roses"_qs)), changed(changes));
        // Only the row with the "$" gets here: the box itself is left showing the bare amount. It
        // can still be read because OK hides the dialog and does not delete it.
        if (controls.contains(u"$0.05"_qs))
            QCOMPARE(child<QLineEdit>(u"txtPreserve"_qs)->text(), u"0.05"_qs);
    }

    // Several keywords: the dialog opens in "Please select an option" with only the description,
    // filled from the first; OK then changes nothing.
    // Google has no lower limit: its mode is not offered (not listed, not reachable by the keys, not
    // described), and every other mode keeps its number.
    void theModesOffered_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("lowerLimitOffered");
        QTest::newRow("Espotting") << u"Espotting"_qs << true;
        QTest::newRow("Google") << u"Google"_qs << false;
        // A regional engine name has to be treated like plain Google.
        QTest::newRow("Google(UK)") << u"Google(UK)"_qs << false;
    }

    void theModesOffered()
    {
        QFETCH(QString, engine);
        QFETCH(bool, lowerLimitOffered);
        openOne(engine);
        auto* modes = child<QComboBox>(u"cboSelectItem"_qs);
        // The count is the same for every engine: the lower-limit mode is hidden in the list and
        // not removed, as removing it would move "Change URL" and the modes after it to other
        // numbers.
        QCOMPARE(modes->count(), int(KeywordSettingForm::ModeCount));
        QCOMPARE(modes->itemText(KeywordSettingForm::URLOnly), u"Change URL"_qs);
        // Hidden rows are known to QListView, not to the general item view that view() returns, so
        // the type is made sure of first.
        auto* list = qobject_cast<QListView*>(modes->view());
        QVERIFY(list);
        QCOMPARE(!list->isRowHidden(KeywordSettingForm::LowerLimitOnly), lowerLimitOffered);
        modes->setCurrentIndex(KeywordSettingForm::UpperLimitOnly);
        modes->setFocus();
        // One step down from mode 2 reaches mode 3, or passes over it to mode 4 where the lower
        // limit is not offered.
        QTest::keyClick(modes, Qt::Key_Down);
        QCOMPARE(modes->currentIndex(),
                 int(lowerLimitOffered ? KeywordSettingForm::LowerLimitOnly : KeywordSettingForm::URLOnly));
        QCOMPARE(child<QLabel>(u"lblDescription"_qs)->text().contains(u"Lower Limit"_qs), lowerLimitOffered);
        set(u"mode=4; txtURL=www.new.example"_qs);
        clickOK();
        QVERIFY(!dialog->Cancelled());
        QCOMPARE(keywords->Keywords().at(1)->URL().contains(u"www.new.example"_qs), true);
    }

    void severalKeywordsOpenWithoutAMode()
    {
        const QString spec = QString::fromUtf16(baseKeyword);
        // Selected in another order than the collection has them; two entries are enough to open
        // without a mode.
        open(u"Espotting"_qs, {u"roses: "_qs + spec, u"tulips: "_qs + spec}, {u"tulips"_qs, u"roses"_qs});
        QCOMPARE(child<QComboBox>(u"cboSelectItem"_qs)->currentIndex(), 0);
        QCOMPARE(visibleTabs(), QStringList{u"Description"_qs});
        QVERIFY(child<QLabel>(u"lblDescription"_qs)->text().startsWith(u"* Change all Settings:\n"_qs));
        set(u"txtMaxBid=3; txtPreserve=0.50"_qs);
        // The amounts were set in boxes on hidden tabs. OK still closes as accepted, and neither
        // amount may reach a keyword.
        clickOK();
        QVERIFY(!dialog->Cancelled());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(fields(*keyword(u"roses"_qs)), changed(QString()));
        QCOMPARE(fields(*keyword(u"tulips"_qs)), changed(QString()));
    }

    // The same values go into every selected keyword but a negative one; a text not in the list is
    // logged.
    void negativeKeywordsAreNeverChanged()
    {
        const QString spec = QString::fromUtf16(baseKeyword);
        // The negative keyword comes first, so the dialog is even filled from it, and the text
        // without a keyword comes last. Given no campaign or ad group, these keywords are found by
        // their bare text.
        open(u"Google"_qs, {u"roses: "_qs + spec, u"-free: "_qs + spec}, {u"-free"_qs, u"roses"_qs, u"gone"_qs});
        set(u"mode=1; txtMaxBid=2.5; cboTargetPosition=1; optStayCurrent"_qs);
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(fields(*keyword(u"-free"_qs)), changed(QString()));
        QCOMPARE(fields(*keyword(u"roses"_qs)), changed(u"MaxBid=2.50; Target=1; TargetRange=; BidTo=1; Range="_qs));
        // The missing text is only logged: no box was shown, and the keyword before it has its new
        // values.
        QVERIFY(env->errorLog().contains("frmKeywordSetting_Savesetting error: m_colKeywords(gone) not found"));
    }

    // A Google keyword is named by its campaign, ad group and text: a negative keyword is known by
    // its text, not by the name its key begins with (a campaign may be named "-Sale").
    void aNegativeGoogleKeywordIsKnownByItsText()
    {
        const QString spec = QString::fromUtf16(baseKeyword);
        const QString cheap = clsKeywords::googleKey(u"Spring"_qs, u"Shoes"_qs, u"-cheap"_qs);
        // This key begins with "-" only through its campaign, while the key of "-cheap" begins
        // with "Spring". Judging by the first character of the key would get both wrong.
        const QString roses = clsKeywords::googleKey(u"-Sale"_qs, u"Flowers"_qs, u"roses"_qs);
        // Two keywords share the text "roses" and are kept apart by WebsiteID and ListingId, which
        // stand for the campaign and the ad group in the key.
        open(u"Google"_qs,
             {u"roses: WebsiteID=Spring; ListingId=Shoes; "_qs + spec,
              u"-cheap: WebsiteID=Spring; ListingId=Shoes; "_qs + spec,
              u"roses: WebsiteID=-Sale; ListingId=Flowers; "_qs + spec},
             {clsKeywords::googleKey(u"Spring"_qs, u"Shoes"_qs, u"roses"_qs), cheap, roses});
        set(u"mode=1; txtMaxBid=0.77; cboTargetPosition=1; optStayCurrent"_qs);
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        const QMap<QString, QString> chosen = changed(u"MaxBid=0.77; Target=1; TargetRange=; BidTo=1; Range="_qs);
        QCOMPARE(fields(*keyword(clsKeywords::googleKey(u"Spring"_qs, u"Shoes"_qs, u"roses"_qs))), chosen);
        QCOMPARE(fields(*keyword(cheap)), changed(QString()));
        QCOMPARE(fields(*keyword(roses)), chosen);
    }

    // The URL is written only when its box was edited; for Google with its scheme, and the
    // keyword's ad group is marked as changed.
    void urlWrittenOnlyWhenEdited_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("groupChanged");

        QTest::newRow("not edited") << "Espotting" << false << "www.shop.example"
                                    << "False";
        QTest::newRow("edited") << "Espotting" << true << "www.new.example"
                                << "False";
        QTest::newRow("Google, not edited") << "Google" << false << "www.shop.example"
                                            << "False";
        QTest::newRow("Google, edited") << "Google" << true << "http://www.new.example"
                                        << "True";
    }

    void urlWrittenOnlyWhenEdited()
    {
        QFETCH(QString, engine);
        QFETCH(bool, edited);
        QFETCH(QString, url);
        QFETCH(QString, groupChanged);
        // Locals handed to the dialog by pointer, so OK has to be clicked before this function
        // ends.
        clsAllCampaigns campaigns;
        clsCampaign campaign;
        GoogleAdGroup group;
        group.sName = u"Flowers"_qs;
        group.bChanged = false;
        campaign.Groups().Add(group, group.sName);
        campaigns.Campaigns().Add(campaign, u"Spring"_qs);

        open(engine, {u"roses: "_qs + QString::fromUtf16(baseKeyword)}, {u"roses"_qs});
        // These names lead OK from the keyword to the ad group set up above. They are set after
        // the keyword was added, so it is still found under "roses".
        keyword(u"roses"_qs)->setWebsiteID(u"Spring"_qs);
        keyword(u"roses"_qs)->setListingId(u"Flowers"_qs);
        dialog->setAllCampaigns(&campaigns);
        set(u"mode=4"_qs);
        if (edited)
            set(u"txtURL=www.new.example"_qs);
        clickOK();
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(keyword(u"roses"_qs)->URL(), url);
        // Read through the collection the dialog was given, not from the local group.
        QCOMPARE(campaigns.Campaigns().find(u"Spring"_qs)->Groups().find(u"Flowers"_qs)->bChanged ? u"True"_qs
                                                                                                  : u"False"_qs,
                 groupChanged);
    }

    // Cancel and the close box change nothing and leave the dialog loaded, hidden.
    void cancelAndTheCloseBox_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelAndTheCloseBox()
    {
        QFETCH(bool, closeBox);
        openOne();
        set(u"txtMaxBid=2"_qs);
        // Two ways out of the dialog that have to end alike: the window's own close and the Cancel
        // button.
        if (closeBox)
            dialog->close();
        else
            child<QAbstractButton>(u"cmdCancel"_qs)->click();
        QVERIFY(dialog->Cancelled());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(fields(*keyword(u"roses"_qs)), changed(QString()));
    }

    // The caller's gate is asked at OK once the values pass their checks: refused, the dialog stays
    // open with what the user typed and nothing is written or chosen; let through, OK goes on.
    void theConfirmGateKeepsTheDialogOpen()
    {
        // Each round opens a new dialog on new keywords, so the first round's write does not show
        // in the second.
        for (const bool writesOnOK : {true, false}) {
            openOne();
            dialog->setWritesOnOK(writesOnOK);
            // The gate holds both variables by reference, so changing refuse between two clicks
            // changes its answer, and asked counts how often OK got as far as the gate.
            bool refuse = true;
            int asked = 0;
            dialog->setConfirmGate([&] {
                ++asked;
                return !refuse;
            });
            set(u"mode=2; txtMaxBid=2.5"_qs);
            clickOK();
            QCOMPARE(asked, 1);
            // Refused, the dialog keeps the text as typed, 2.5 and not 2.50.
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->chosen());
            QCOMPARE(child<QLineEdit>(u"txtMaxBid"_qs)->text(), u"2.5"_qs);
            QCOMPARE(fields(*keyword(u"roses"_qs)), changed(QString()));
            // A value the checks refuse never reaches the gate.
            set(u"txtMaxBid=abc"_qs);
            clickOK();
            QCOMPARE(asked, 1);
            env->messages.boxes.clear();
            set(u"txtMaxBid=2.5"_qs);
            refuse = false;
            clickOK();
            // Two and not three for three clicks on OK: the one with "abc" failed its check before
            // the gate.
            QCOMPARE(asked, 2);
            QVERIFY(!dialog->isVisible());
            QVERIFY(!dialog->Cancelled());
            // The values come out one way or the other: with writing on, the keyword gets 2.50 and
            // chosen() stays empty; with it off, chosen() holds them for the caller.
            QCOMPARE(dialog->chosen().has_value(), !writesOnOK);
            if (writesOnOK)
                QCOMPARE(fields(*keyword(u"roses"_qs)).value(u"MaxBid"_qs), u"2.50"_qs);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the output of moc is included after
// it.
QUORLEN_TEST_MAIN(tst_frmKeywordSetting)
#include "tst_frmKeywordSetting.moc"

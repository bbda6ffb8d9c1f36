/*
 * Operates the dialog for adding keywords as a user would and checks what it hands back. Each test
 * types into the keyword and URL boxes, then accepts or leaves the dialog by click, key or
 * closing. Message boxes are recorded in the test environment, so a refusal can be checked by its
 * text. The outcome is read from Cancelled(), Keywords() and the visibility of the dialog.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmAddkeywords.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

class tst_frmAddkeywords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after the environment so that it is destroyed first, the order cleanup() follows
    // too.
    std::unique_ptr<frmAddkeywords> dialog;

    QStringList prompts() const
    {
        QStringList list;
        for (const ScriptedMessages::Box& box : std::as_const(env->messages.boxes))
            list << box.prompt;
        return list;
    }

    // The collection counts from 1, so the loop runs up to and including Count().
    static QStringList texts(const KeywordCollection& keywords)
    {
        QStringList list;
        for (int i = 1; i <= keywords.Count(); ++i)
            list << keywords.at(i)->Keyword();
        return list;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        dialog = std::make_unique<frmAddkeywords>();
        // Unlike exec(), open() returns at once, which leaves the test free to operate the dialog.
        dialog->open();
    }
    void cleanup()
    {
        dialog.reset();
        env.reset();
    }

    void okTakesTheLines_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("keywords"); // empty with a message: the dialog stays open
        QTest::addColumn<QString>("message");

        // Blanks around a line are cut and repeats are dropped whatever their case, so four lines
        // give two keywords.
        QTest::newRow("four lines") << "red shoes\n\n  blue shoes  \nRED SHOES"
                                    << "www.shop.com" << QStringList{"red shoes", "blue shoes"} << "";
        // Line ends alone are not an empty box: the dialog accepts them without a message and
        // gives an empty collection. Only a box with no text at all is refused.
        QTest::newRow("only line ends") << "\n\n\n"
                                        << "www.shop.com" << QStringList() << "";
        QTest::newRow("a line of blanks") << "a\n   \nb"
                                          << "shop.co" << QStringList{"a", "b"} << "";
        QTest::newRow("tabs stay") << "\ta\t"
                                   << "shop.co" << QStringList{"\ta\t"} << "";
        QTest::newRow("URL kept with its blanks") << "a"
                                                  << " shop.co " << QStringList{"a"} << "";
        QTest::newRow("no keywords") << ""
                                     << "shop.co" << QStringList() << "Please enter the keyword(s).";
        QTest::newRow("no URL") << "a"
                                << "" << QStringList() << "Please enter an URL to associate with the keywords.";
        QTest::newRow("URL without dot") << "a"
                                         << "shop" << QStringList() << "Invalid URL. Please enter a correct URL.";
        QTest::newRow("URL with two dots")
            << "a"
            << "www..shop.com" << QStringList() << "Invalid URL. Please enter a correct URL.";
        QTest::newRow("URL with one character at the end")
            << "a"
            << "shop.c" << QStringList() << "Invalid URL. Please enter a correct URL.";
    }
    void okTakesTheLines()
    {
        QFETCH(QString, lines);
        QFETCH(QString, url);
        QFETCH(QStringList, keywords);
        QFETCH(QString, message);
        dialog->txtKeywords()->setPlainText(lines);
        dialog->txtURL()->setText(url);
        // The spy has to exist before the click, or it would miss the signal.
        QSignalSpy finished(dialog.get(), &QDialog::finished);

        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);

        if (!message.isEmpty()) {
            QCOMPARE(prompts(), QStringList{message});
            QCOMPARE(env->messages.boxes.first().title, QStringLiteral("Add Keywords"));
            QCOMPARE(env->messages.boxes.first().buttons, int(vbInformation));
            QVERIFY(dialog->isVisible());
            // After a refusal there is no collection at all, which differs from the empty one that
            // an accepted dialog may give.
            QVERIFY(!dialog->Keywords());
            QCOMPARE(finished.count(), 0);
            return;
        }
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(finished.count(), 1);
        QVERIFY(!dialog->Cancelled());
        QVERIFY(dialog->Keywords());
        QCOMPARE(texts(*dialog->Keywords()), keywords);
        for (int i = 1; i <= dialog->Keywords()->Count(); ++i) {
            const clsKeyword& k = *dialog->Keywords()->at(i);
            QCOMPARE(k.URL(), url);
            QCOMPARE(k.CurBid(), QString());
            QCOMPARE(k.NextBid(), QString());
        }
    }

    void cancelLeavesTheKeywords_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelLeavesTheKeywords()
    {
        QFETCH(int, how);
        dialog->txtKeywords()->setPlainText(QStringLiteral("a"));
        dialog->txtURL()->setText(QStringLiteral("shop.co"));
        // A first round is accepted with "a" so that there is a result to lose. The dialog is then
        // opened again with "b" in the box, and each way of leaving it must keep "a".
        dialog->cmdOK_Click();
        QVERIFY(!dialog->Cancelled());
        dialog->open();
        dialog->txtKeywords()->setPlainText(QStringLiteral("b"));

        if (how == 0)
            QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(dialog->txtURL(), Qt::Key_Escape);
        else
            dialog->close();

        QVERIFY(dialog->Cancelled());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(texts(*dialog->Keywords()), QStringList{"a"});
    }

    // The old text is replaced, not added to, and the last term ends with a line break as well.
    void populateSearchTerms()
    {
        dialog->txtKeywords()->setPlainText(QStringLiteral("old"));
        dialog->PopulateSearchTerms({QStringLiteral("red shoes"), QStringLiteral("blue shoes")});
        QCOMPARE(dialog->txtKeywords()->toPlainText(), QStringLiteral("red shoes\nblue shoes\n"));
    }

    void enterStartsALineInTheKeywordBox()
    {
        dialog->activateWindow();
        dialog->txtKeywords()->setFocus();
        QTRY_VERIFY(dialog->txtKeywords()->hasFocus());
        // A default button would take the Return key and accept the dialog. OK is therefore the
        // default only while the focus is outside the keyword box, as the last check shows for the
        // URL box.
        QVERIFY(!dialog->cmdOK()->isDefault());
        QTest::keyClicks(dialog->txtKeywords(), QStringLiteral("a"));
        QTest::keyClick(dialog->txtKeywords(), Qt::Key_Return);
        QTest::keyClicks(dialog->txtKeywords(), QStringLiteral("b"));
        QCOMPARE(dialog->txtKeywords()->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(dialog->isVisible());
        dialog->txtURL()->setFocus();
        // The focus change may need the event loop to run first, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(dialog->cmdOK()->isDefault());
    }
};

QUORLEN_TEST_MAIN(tst_frmAddkeywords)
#include "tst_frmAddkeywords.moc"

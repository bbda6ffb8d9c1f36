/*
 * Runs clsKeywordBuilder against a simulated suggestion service and checks the request it sends,
 * the rows it reads from the page, and the way it reports the end. MarketWorld supplies the
 * server, the suggestion model, the scripted message boxes and the error log; RecordingView stands
 * in for the window and keeps what it is given. A test sets up pages or faults first, calls start,
 * and then waits for the view's completion count, after which rows, progress, boxes and the
 * builder's state can be compared.
 */
#include "KeywordBuilderView.h"
#include "MarketTestSupport.h"
#include "TestMain.h"
#include "clsKeywordBuilder.h"

#include <QSignalSpy>

// The window says where the download's boxes go: there is no default.
static_assert(!std::is_default_constructible_v<clsKeywordBuilder>);

using Rows = QList<QStringList>; // keyword, count

// The keyword builder window as the download sees it: what it was given, in order.
class RecordingView : public KeywordBuilderView
{
public:
    // Values are kept in order, so a skipped step shows: {1, 3} differs from {1, 2, 3}.
    QList<int> progress;
    QStringList status;
    Rows rows;
    int completions = 0;
    std::function<void()> onCompleted;

    void setProgressValue(int nValue) override { progress.append(nValue); }
    void setStatusText(const QString& sText) override { status.append(sText); }
    // Returns false for a keyword already held, ignoring case, so "Shoes" after "shoes" is refused
    // and the first count stays. The builder has to cope with that refusal.
    bool addSuggestion(const QString& sKeyword, const QString& sCount) override
    {
        for (const QStringList& row : std::as_const(rows))
            if (row[0].compare(sKeyword, Qt::CaseInsensitive) == 0)
                return false;
        rows.append({sKeyword, sCount});
        return true;
    }
    void DownLoadCompleted() override
    {
        // Counted rather than flagged, so that a second completion would fail the comparisons with
        // 1.
        ++completions;
        if (onCompleted)
            onCompleted();
    }
};

class tst_clsKeywordBuilder : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;
    // The builder gets a pointer to this member. It is declared before the builder and therefore
    // outlives it when the test object is destroyed.
    RecordingView view;
    std::unique_ptr<clsKeywordBuilder> builder;

    // Engine, keyword and view must be set before Connect, which uses them. The builder stays in
    // the member after the return, because the answer arrives later through the event loop.
    void start(const QString& engine, const QString& keyword)
    {
        builder = std::make_unique<clsKeywordBuilder>(MessageSink::user());
        builder->setEngineName(engine);
        builder->setKeyword(keyword);
        builder->setFormKeywordBuilder(&view);
        builder->Connect();
    }

    // Gives the texts of the message boxes in the order they were shown; comparing the whole list
    // also catches an extra box.
    QStringList prompts() const
    {
        QStringList list;
        for (const ScriptedMessages::Box& box : std::as_const(w->env.messages.boxes))
            list << box.prompt;
        return list;
    }

    const QString suggestPath = QStringLiteral("/overture/suggest");

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        // The test object serves all the tests, so the records of the previous one have to be
        // emptied here.
        view = RecordingView();
        QVERIFY(w->start());
    }
    void cleanup()
    {
        // The builder goes before the world, so that it never outlives the server and message
        // boxes it works with.
        builder.reset();
        w.reset();
    }

    void requestCarriesTheEncodedKeyword_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("received");
        // Blanks at the ends are trimmed and an inner one is sent as "+". The next case shows that
        // two inner blanks stay two.
        QTest::newRow("blanks around") << "  red shoes "
                                       << "term=red+shoes&mkt=us"
                                       << "red shoes";
        QTest::newRow("two blanks") << "red  shoes"
                                    << "term=red++shoes&mkt=us"
                                    << "red  shoes";
        // A typed "+" must go out as %2B, since a bare one means a blank. An unescaped "&" would
        // end the term and start a new parameter.
        QTest::newRow("query characters") << "c++ & co=1"
                                          << "term=c%2B%2B+%26+co%3D1&mkt=us"
                                          << "c++ & co=1";
        // The slashes are escaped and the text stays inside the query, so it cannot change the
        // request's path.
        QTest::newRow("path") << "../../x"
                              << "term=..%2F..%2Fx&mkt=us"
                              << "../../x";
        // The accented letter is two bytes in UTF-8, C3 A9, and each is escaped by itself.
        QTest::newRow("accent") << "caf\u00e9"
                                << "term=caf%C3%A9&mkt=us"
                                << "caf\u00e9";
    }
    void requestCarriesTheEncodedKeyword()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, query);
        QFETCH(QString, received);
        start(QStringLiteral("Overture"), keyword);
        QTRY_COMPARE(view.completions, 1);
        QCOMPARE(w->server.requests().size(), 1);
        const SimRequest& request = w->server.requests().first();
        QCOMPARE(request.path, suggestPath);
        QCOMPARE(request.query, query);
        // The server's decoded value shows that the escaping can be undone without loss, apart
        // from the trimmed ends.
        QCOMPARE(QString::fromUtf8(request.queryItem(QStringLiteral("term"))), received);
        // BuildURL still gives the address that was requested, even after the download has ended.
        QCOMPARE(builder->BuildURL(), w->server.url(suggestPath + QLatin1Char('?') + query));
    }

    void pagesOfTheSuggestionService_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<bool>("parseLogged");
        QTest::addColumn<bool>("none"); // the service holds no suggestion for the keyword

        const QString done = QStringLiteral("Retrieving data completed.");
        const QString failed = QStringLiteral("Connection error. Please try again");
        const Rows all = {{"shoes", "5120"},
                          {"cheap shoes", "2048"},
                          {"shoes online", "1024"},
                          {"best shoes", "512"},
                          {"shoes sale", "256"}};
        // An empty answer is the service's word that it has none: no connection error.
        const QString none = QStringLiteral("The search engine has no keyword suggestions for 'shoes'.");
        QTest::newRow("good") << int(SuggestModel::Good) << all << done << true << QList<int>{1, 2, 3} << false
                              << false;
        // Only the first row is expected when the second lacks its count marker, yet the download
        // counts as a success.
        QTest::newRow("second without count marker") << int(SuggestModel::MissingInnerMarkers) << all.mid(0, 1) << done
                                                     << true << QList<int>{1, 2, 3} << false << false;
        // Two rows are expected and the parser leaves a line in the error log, but the user still
        // sees the normal completion.
        QTest::newRow("keyword twice") << int(SuggestModel::DuplicateKeyword) << all.mid(0, 2) << done << true
                                       << QList<int>{1, 2, 3} << true << false;
        // Step 2 is missing for an empty body, while a page that merely holds no suggestions, the
        // next case, passes through it. Both end with the same message and count as successes.
        QTest::newRow("empty 200") << int(SuggestModel::EmptyBody) << Rows() << none << true << QList<int>{1, 3}
                                   << false << false;
        QTest::newRow("a page without suggestions")
            << int(SuggestModel::Good) << Rows() << none << true << QList<int>{1, 2, 3} << false << true;
        // A server error stops the progress at 1 and brings the critical box in place of the
        // information box.
        QTest::newRow("500") << int(SuggestModel::ServerError) << Rows() << failed << false << QList<int>{1} << false
                             << false;
    }
    void pagesOfTheSuggestionService()
    {
        QFETCH(int, page);
        QFETCH(Rows, rows);
        QFETCH(QString, message);
        QFETCH(bool, succeeded);
        QFETCH(QList<int>, progress);
        QFETCH(bool, parseLogged);
        QFETCH(bool, none);
        // The model must be prepared before start, since the request goes out from there.
        w->suggestions.setPage(QStringLiteral("shoes"), SuggestModel::Page(page));
        if (none)
            w->suggestions.setSuggestions(QStringLiteral("shoes"), {});

        start(QStringLiteral("Overture"), QStringLiteral("shoes"));
        QTRY_COMPARE(view.completions, 1);

        QCOMPARE(view.rows, rows);
        QCOMPARE(prompts(), QStringList{message});
        QCOMPARE(w->env.messages.boxes.first().title, QStringLiteral("Keyword Builder"));
        QCOMPARE(w->env.messages.boxes.first().buttons, succeeded ? int(vbInformation) : int(vbCritical));
        QCOMPARE(builder->Succeeded(), succeeded);
        QCOMPARE(view.progress, progress);
        QCOMPARE(view.status, QStringList{QStringLiteral("Retrieving data from the search engine ...")});
        QCOMPARE(w->env.errorLog().contains("clsKeywordBuilder_GetResult: "), parseLogged);
        // A failed answer is not a disconnection: the flag stays false for the 500 page too.
        QVERIFY(!builder->Disconnected());
    }

    void markersOfThePage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Rows>("rows");
        // The count cell comes before the term cell. The bold tags are removed from the keyword,
        // and "1,200" keeps its comma because counts are handled as text.
        const QByteArray row1 = "<tr class=\"suggestion\"><td class=\"count\">1,200</td><td class=\"term\">red "
                                "<b>shoes</b></td></tr>";
        // Line break, &nbsp; and tab around the count must vanish, leaving "80"; "&amp;" in the
        // term becomes "&".
        const QByteArray row2 = "<tr class=\"suggestion\"><td class=\"count\">\r\n&nbsp;80\t</td>"
                                "<td class=\"term\"> blue&amp;green </td></tr>";
        QTest::newRow("area markers missing: the whole reply is scanned")
            << QByteArray("<html>" + row1 + row2 + "</html>") << Rows{{"red shoes", "1,200"}, {"blue&green", "80"}};
        // With both area markers present, the row before the opening one is ignored, and only
        // "blue&green" is left.
        QTest::newRow("outside the area")
            << QByteArray(row1 + "<!-- suggestions -->" + row2 + "<!-- /suggestions -->") << Rows{{"blue&green", "80"}};
        // Markers are matched with their exact case, so tags in capitals give no rows.
        QTest::newRow("markers in other letters")
            << QByteArray("<TR class=\"suggestion\"><TD class=\"count\">1</TD><TD class=\"term\">a</TD></TR>")
            << Rows();
        QTest::newRow("keyword before count")
            << QByteArray("<tr class=\"suggestion\"><td class=\"term\">a</td></tr>") << Rows();
        // The complete first row is kept although the section after it never ends.
        QTest::newRow("no section end") << QByteArray(row1 + "<tr class=\"suggestion\"><td class=\"count\">1</td>")
                                        << Rows{{"red shoes", "1,200"}};
    }
    void markersOfThePage()
    {
        QFETCH(QByteArray, body);
        QFETCH(Rows, rows);
        w->server.setFault(suggestPath, SimFault::page(200, body));
        start(QStringLiteral("Overture"), QStringLiteral("shoes"));
        QTRY_COMPARE(view.completions, 1);
        QCOMPARE(view.rows, rows);
        // Finding no rows is not a failure; an answer with status 200 is enough for success in all
        // these cases.
        QVERIFY(builder->Succeeded());
    }

    void disconnectEndsThroughTheCompletion()
    {
        w->server.setFault(suggestPath, SimFault::hang());
        start(QStringLiteral("Overture"), QStringLiteral("shoes"));
        // The request must have reached the server before Disconnect is called, so that a running
        // download is what gets broken off.
        QTRY_COMPARE(w->server.requestsInFlight(), 1);
        builder->Disconnect();
        QTRY_COMPARE(view.completions, 1);
        // Both flags are needed to tell the cases apart: a broken-off download is disconnected and
        // unsuccessful, a failed one only unsuccessful. The user gets the connection error box
        // either way.
        QVERIFY(builder->Disconnected());
        QVERIFY(!builder->Succeeded());
        QVERIFY(view.rows.isEmpty());
        QCOMPARE(prompts(), QStringList{QStringLiteral("Connection error. Please try again")});
    }

    void closingThePoolSilencesTheRequest()
    {
        w->server.setFault(suggestPath, SimFault::hang());
        start(QStringLiteral("Overture"), QStringLiteral("shoes"));
        QTRY_COMPARE(w->server.requestsInFlight(), 1);
        builder->CloseHTTPForm();
        // No completion will come to wait for, so the test watches the server until the request is
        // gone. Unlike Disconnect, CloseHTTPForm must leave the view and the user without any
        // word.
        QTRY_COMPARE(w->server.requestsInFlight(), 0);
        QCOMPARE(view.completions, 0);
        QVERIFY(w->env.messages.boxes.isEmpty());
    }

    void anEngineWithoutSuggestionAddressFailsToStart()
    {
        start(QStringLiteral("FindWhat"), QStringLiteral("shoes"));
        // Compared without waiting: the failure is reported before Connect returns. A caller must
        // therefore be ready for the completion before it calls Connect.
        QCOMPARE(view.completions, 1);
        QVERIFY(!builder->Succeeded());
        QVERIFY(w->server.requests().isEmpty());
        QCOMPARE(w->env.messages.boxes.size(), 1);
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbCritical));
        QVERIFY(w->env.messages.boxes.first().prompt.contains(QStringLiteral("FindWhat")));
        QVERIFY(w->env.errorLog().contains("clsKeywordBuilder_Connect Error:  "));
    }

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        // Line ends and tabs are removed, not turned into blanks, so the letters close up to
        // "abcde".
        QTest::newRow("line ends and tabs") << " a\r\nb\rc\nd\te "
                                            << "abcde";
        // The entity is matched in lower case only; "&NBSP;" stays as text.
        QTest::newRow("nbsp exactly") << "&nbsp;x&NBSP;"
                                      << "x&NBSP;";
        QTest::newRow("blanks only") << "   "
                                     << "";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(clsKeywordBuilder::CleanText(text), clean);
    }
};

QUORLEN_TEST_MAIN(tst_clsKeywordBuilder)
#include "tst_clsKeywordBuilder.moc"

/*
 * Drives GoogleKeywordRows offscreen through a stand-alone window and checks what a user would
 * see: cells, messages, colours, the ranking list and the keywords behind them. A test usually
 * writes its results and competitor files, then calls open(), which builds a RowsWindow, gives it
 * keywords in one ad group and fills the grid; filling selects row 1 and so loads that keyword's
 * listings. Edits go through a cell editor and a Return key press, and their outcome is read back
 * from the grid, the keyword, the recorded message boxes and the shell's command list. Every test
 * starts with a fresh environment, shell and account. The last two tests depart from this path:
 * one loads the real account window from saved files, the other builds the window for a second
 * engine whose row keys differ from the text shown.
 */
#include "AnsiCodePage.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "GoogleColumns.h"
#include "GoogleKeywordRows.h"
#include "KeywordGrid.h"
#include "KeywordOfText.h"
#include "KeywordResultsFile.h"
#include "KeywordSpec.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "clsURL.h"
#include "frmAutoBidGoogle.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>

namespace {

const QString engine = u"Google"_qs;
const QString accountName = u"Brand Terms"_qs;
// The title RowsWindow gives itself. Message boxes are compared with it, which shows that the rows
// take their box title from the window holding them; the real window, tested near the end, gives
// another title.
const QString caption = u"AdWords - Brand Terms"_qs;

// What the Google account window holds for the rows: the grid over the Google columns, the ranking
// list, the account's keywords and campaigns and the window's flags.
class RowsWindow : public QWidget, public AccountWindowActions
{
public:
    // The parameter is moved into the member, so the body has to read account and not oAccount,
    // which is null by then. The widgets and the KeywordGrid already exist here, because their
    // member initialisers run before the body.
    RowsWindow(std::shared_ptr<clsAccount> oAccount, ShellWindow* shell) : account(std::move(oAccount))
    {
        setWindowTitle(caption);
        grdBidsManage->setObjectName(u"grdBidsManage"_qs);
        lvwRanking->addColumn(u"#"_qs, u"#"_qs, 30);
        lvwRanking->addColumn(u"Title"_qs, u"Title"_qs, 150);
        lvwRanking->addColumn(u"URL"_qs, u"Display URL"_qs, 150);
        grdBidsManage->setGeometry(0, 0, 900, 300);
        lvwRanking->setGeometry(0, 310, 900, 150);
        resize(900, 470);
        // From here the state is wired to the account, keywords and campaigns. It is done before
        // the rows are created at the end, since they are handed this same state object.
        state.account = account;
        // The state takes ownership of the keywords; the plain pointer fetched on the next line is
        // a view of them and must not be deleted.
        state.held.hold(std::make_unique<clsKeywords>(), account);
        keywords = state.keywords();
        state.campaigns = campaigns;
        // These two limits are the numbers quoted in the expected messages: a valid position is
        // 1-15 and the smallest bid is 0.05. Changing them here breaks the texts in edits_data().
        state.limits.iLastPosition = 15;
        state.limits.sngMinBid = 0.05f;
        keywords->setEngine(account->Engine());
        keywords->setAccountName(account->name());
        campaigns->setEngine(account->Engine());
        campaigns->setAccountName(account->name());
        // Sets how rows are keyed for this engine before any row is filled. The account must
        // therefore have its final engine name before the window is constructed.
        GoogleKeywordRows::keyRows(grid, account->Engine());
        grid.InitializeGridControl();
        grid.FillTargetCombo(15);
        for (int column = 0; column < GoogleColumns::Count; ++column)
            grdBidsManage->horizontalHeader()->resizeSection(column, 48); // every header within reach
        // Created last, when the grid has its columns and the state is complete.
        rows = std::make_unique<GoogleKeywordRows>(*this, state, *this, grid, *lvwRanking, shell);
    }

    // Fills the grid from the keywords as the window does: row 1 selected, its listings loaded.
    void fill()
    {
        // The flag is up during both the filling and the first selection, and is lowered before
        // any test acts on the grid, so later edits and selections count as the user's own.
        state.bPopulating = true;
        grid.fill(keywords->Keywords(), true);
        // Row 0 is the header, so Rows() above 1 means there is at least one keyword. A selection
        // that survived the filling is kept, and an empty grid gets none.
        if (grdBidsManage->SelectedRows() == 0 && grdBidsManage->Rows() > 1)
            grdBidsManage->SelectRow(1);
        state.bPopulating = false;
    }

    // Turns a GoogleColumns constant into the column's present position in the grid. The two
    // differ once a header has been dragged, so tests go through this instead of using the
    // constant as an index.
    int col(int column) const { return grid.col(column); }
    QString cell(int row, int column) const { return grdBidsManage->TextMatrix(row, col(column)); }
    // The lookup result is dereferenced unchecked: the key must belong to a keyword that is
    // present.
    std::shared_ptr<clsKeyword> keyword(const QString& key) const { return *keywordOfText(keywords->Keywords(), key); }

    clsKeywords* keywordsObject() const { return keywords; }
    clsAllCampaigns* allCampaigns() const { return campaigns.get(); }

    // Stands for a running lookup; pointerTipsMenuAndScrolling() flips the flag to see the cursor
    // change.
    bool Online() const override { return busy; }
    // This answer and the next let every edit through: no run blocks it and its keys count as
    // still held. A refusal seen in a test therefore comes from the check of the typed value.
    bool refusedWhileRunHolds() override { return false; }
    bool keysStillHeld(const QStringList&, const std::shared_ptr<clsAccount>&) override { return true; }
    void setSettingsChanged() override { settingsChanged = true; }
    // Leads back into the rows under test, so a refresh requested through the window really
    // rewrites the selected rows.
    void refreshRows() override { rows->RefreshSelectedKeywords(); }
    void refillRestored() override {}
    void backToIdle() override {}
    void UpdateBids(int) override {}
    QString selectedGroup() const override { return u" ALL"_qs; }
    // Keys of keywords whose last lookup brought no market data, in the form googleKey() builds.
    // It is empty unless a test fills it, as newBidsOfTheRows() does.
    QSet<QString> withoutMarket() const override { return noMarket; }
    void KeywordsSetting() override { ++propertyDialogs; }

    // Both widgets are children of the window, which deletes them in the QWidget destructor, after
    // the members below are gone. They must stay declared before grid, whose initialiser
    // dereferences this pointer.
    FlexGrid* const grdBidsManage = new FlexGrid(this);
    ReportListView* const lvwRanking = new ReportListView(this);
    KeywordGrid grid{*grdBidsManage, GoogleColumns::columnSet()};
    std::shared_ptr<clsAccount> account;
    std::shared_ptr<clsAllCampaigns> campaigns = std::make_shared<clsAllCampaigns>();
    // What the rows read of the window: the account, the keywords (held there), the campaigns, the
    // engine's limits and the window's flags.
    AccountWindowState state{nullptr};
    // Not owned: it points at the object held by state and is set in the constructor.
    clsKeywords* keywords = nullptr;
    bool busy = false;
    bool settingsChanged = false;
    int propertyDialogs = 0;
    QSet<QString> noMarket;
    // Declared last and so destroyed first, while the state, the grid and the list it was given
    // still exist.
    std::unique_ptr<GoogleKeywordRows> rows;
};

// The value of a keyword's field by its name.
QString field(const clsKeyword& k, const QString& name)
{
    // The names are those used in the expected "Field=value" texts. A field that a data row wants
    // to check has to be listed here.
    const QHash<QString, QString> fields = {
        {u"Target"_qs, k.Target()},         {u"TargetRange"_qs, k.TargetRange()},
        {u"BidTo"_qs, k.BidTo()},           {u"Range"_qs, k.Range()},
        {u"BackTarget"_qs, k.BackTarget()}, {u"MaxBid"_qs, k.MaxBid()},
        {u"NewBid"_qs, k.NewBid()},         {u"URL"_qs, k.URL()},
        {u"CurPos"_qs, k.CurPos()},         {u"Show"_qs, k.Show() ? u"1"_qs : u"0"_qs},
    };
    // An unknown name gives a text that matches no expected value, so a misspelt field fails its
    // comparison instead of passing as an empty one.
    return fields.value(name, u"<no field "_qs + name + u">"_qs);
}

QString colourName(const QBrush& brush)
{
    // An entry that was given no colour has no brush and is drawn in the list's default text
    // colour; "-" stands for that.
    if (brush.style() == Qt::NoBrush)
        return u"-"_qs;
    const QColor colour = brush.color();
    if (colour == QColor(255, 0, 0))
        return u"red"_qs;
    // The dark green 0,128,0 and not Qt::green, which is 0,255,0. Any other colour comes back as
    // "#rrggbb", so a wrong shade can be read in the failure output.
    if (colour == QColor(0, 128, 0))
        return u"green"_qs;
    return colour.name();
}

} // namespace

// The rows of the Google account window's grid and its ranking list, offscreen: each edit with its
// message and result, the cells and rows no edit may open, what an accepted edit sets off, the
// listings of the selected keyword with their colours, the New Bid colours, the refresh of the
// selected rows, the new bids, and a "Google(CN)" row whose key is its stored text.
class tst_GoogleKeywordRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Receives what the rows ask of the main window. Tests search its command list for entries
    // such as "toolbar Save on".
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;

    // The campaign "Spring" with its ad group "Shoes", unchanged: the group of every keyword here.
    static void addSpringShoes(clsAllCampaigns& campaigns)
    {
        clsCampaign spring;
        spring.setname(u"Spring"_qs);
        GoogleAdGroup shoes;
        shoes.sName = u"Shoes"_qs;
        // Set explicitly, because whatAnAcceptedEditSetsOff() relies on the group starting
        // unchanged to see that a New Bid edit leaves the flag down and a URL edit raises it.
        shoes.bChanged = false;
        spring.Groups().Add(shoes, shoes.sName);
        campaigns.Campaigns().Add(spring, spring.name());
    }

    // Gives back a window that is shown and filled, with row 1 selected. Filling also loads that
    // row's listings, so a results or competitor file meant for the first load must be written
    // before this call.
    std::unique_ptr<RowsWindow> open(const QStringList& keywordLines)
    {
        auto window = std::make_unique<RowsWindow>(account, shell.get());
        addKeywordSpecs(*window->keywords, keywordLines);
        // Placed in their ad group, the keywords are held under its key.
        const QList<std::shared_ptr<clsKeyword>> added = window->keywords->Keywords().items();
        // The list taken above holds shared pointers, which keep the keywords alive while the
        // collection is emptied and filled again.
        window->keywords->RemoveAll();
        for (const std::shared_ptr<clsKeyword>& k : added) {
            // The website ID carries the campaign name and the listing ID the ad group name. Both
            // must be set before AddKeyword(), so that a key such as googleKey("Spring", "Shoes",
            // "roses") finds the keyword later.
            k->setWebsiteID(u"Spring"_qs);
            k->setListingId(u"Shoes"_qs);
            window->keywords->AddKeyword(k);
        }
        // The names match the IDs given above; a URL edit finds the group to mark as changed
        // through them.
        addSpringShoes(*window->campaigns);
        window->show();
        window->fill();
        return window;
    }

    // Writes the bytes unchanged, so a test controls line ends and broken lines itself. A full
    // line has the form address;#title;#figure. The engine is part of the path, so a test for
    // another engine has to pass its name.
    static void writeResults(const QString& sKeyword, const QByteArray& lines, const QString& sEngine = engine)
    {
        TestEnvironment::writeFile(KeywordResultsFile::path(sEngine, sKeyword), lines);
    }

    // The account's competitor list; a null text removes it.
    static void writeCompetitors(const QString& urls)
    {
        const QString path = clsURL::urlFilePath(engine, accountName);
        // Null and empty are different cases: a null text means there is no file, while "\r\n"
        // gives a file that exists and lists nothing. competitorsRepaintedAlone() depends on the
        // two having different effects.
        if (urls.isNull())
            QFile::remove(path);
        else
            TestEnvironment::writeFile(path, urls.toLatin1());
    }

    // The listings shown, one "key number title url" per entry.
    static QStringList listings(const QTreeWidget& list)
    {
        // Puts the entry's key before its three column texts, so one comparison covers key,
        // number, title and address as well as the order and count of the entries.
        QStringList rendered;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            rendered << QStringList{ReportListView::key(item), item->text(0), item->text(1), item->text(2)}.join(
                QLatin1Char(' '));
        }
        return rendered;
    }

    // The colour of each entry; an entry whose sub-items differ from it says so.
    static QString colours(const QTreeWidget& list)
    {
        QStringList rendered;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            const QString text = colourName(item->foreground(0));
            // A listing must be coloured across all three columns. On a mismatch the returned
            // sentence cannot equal an expected list such as "red, -", so the test fails and names
            // the entry, counted from 1.
            if (colourName(item->foreground(1)) != text || colourName(item->foreground(2)) != text)
                return u"entry %1 has sub-items of other colours"_qs.arg(i + 1);
            rendered << text;
        }
        return rendered.join(u", "_qs);
    }

private slots:
    // Qt Test runs this before each test function and again before each of its data rows, so no
    // file, message or edit carries over from one row to the next.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(accountName);
    }

    // Releases in the opposite order to init(), so the environment outlives the shell and the
    // account. Windows are gone by now, as they are local to the tests.
    void cleanup()
    {
        account.reset();
        shell.reset();
        env.reset();
    }

    // Every row starts from the keyword built in edits(): Target 6 with range 3-8, back position
    // 9, upper limit 1.50, new bid 1.00. A refused row therefore names the starting value as its
    // expected field.
    void edits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");     // to the question; 0 for none
        QTest::addColumn<QString>("shown");  // the cell after the edit, or "<refused>"
        QTest::addColumn<QString>("fields"); // "Field=value; ..." of the keyword after it
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");

        using namespace GoogleColumns;
        // A marker and not a cell text: edits() takes it to mean that the editor must still be
        // open and nothing was saved.
        const QString refused = u"<refused>"_qs;
        const int critical = vbOKOnly + vbCritical;
        const QString targetRange = u"The valid target position range should be 1-15. . Please enter a valid target "
                                    "position range."_qs;
        const QString backRange = u"The valid back position range should be 1-15. . Please enter a valid target "
                                  "position range."_qs;
        // Clearing the target is allowed. It empties all four related fields, so no old range such
        // as 3-8 stays behind without a target.
        QTest::newRow("an empty target") << int(Target) << QString() << 0 << QString()
                                         << u"Target=; TargetRange=; BidTo=; Range="_qs << QString() << 0;
        QTest::newRow("target 0") << int(Target) << u"0"_qs << 0 << refused << u"Target=6"_qs << targetRange
                                  << critical;
        // One past the last position, 15, set in RowsWindow; together with the row for 15 below it
        // pins the upper bound.
        QTest::newRow("target 16") << int(Target) << u"16"_qs << 0 << refused << u"Target=6"_qs << targetRange
                                   << critical;
        QTest::newRow("target 3- (an end missing)")
            << int(Target) << u"3-"_qs << 0 << refused << u"Target=6"_qs << targetRange << critical;
        // 99999 is above 32767, the largest signed 16-bit number. It has to end in the ordinary
        // range message and not in a conversion error.
        QTest::newRow("target 2-99999 (no 16-bit number)")
            << int(Target) << u"2-99999"_qs << 0 << refused << u"Target=6"_qs << targetRange << critical;
        // A descending pair is accepted and kept as typed. Target and BidTo both take it, while
        // the old range 3-8 is dropped from TargetRange and Range.
        QTest::newRow("target 5-2") << int(Target) << u"5-2"_qs << 0 << u"5-2"_qs
                                    << u"Target=5-2; TargetRange=; BidTo=5-2; Range="_qs << QString() << 0;
        // A single target inside the old range cuts the range down to the part after it: 4 in 3-8
        // leaves 5-8.
        QTest::newRow("target 4 in the range 3-8")
            << int(Target) << u"4"_qs << 0 << u"4"_qs << u"Target=4; TargetRange=5-8; BidTo=4; Range=5-8"_qs
            << QString() << 0;
        // The highest valid position. Nothing of the old range 3-8 lies after 15, so both range
        // fields end up empty.
        QTest::newRow("target 15, the last position")
            << int(Target) << u"15"_qs << 0 << u"15"_qs << u"Target=15; TargetRange=; BidTo=15; Range="_qs << QString()
            << 0;
        // Text that is no position at all gets a message of its own, different from the one for a
        // number outside 1-15.
        QTest::newRow("back position abc") << int(BackPos) << u"abc"_qs << 0 << refused << u"BackTarget=9"_qs
                                           << u"Please enter a valid back position range."_qs << critical;
        // The start is valid but the end is past 15, so one bad end is enough to refuse the pair.
        QTest::newRow("back position 3-20")
            << int(BackPos) << u"3-20"_qs << 0 << refused << u"BackTarget=9"_qs << backRange << critical;
        QTest::newRow("back position 2") << int(BackPos) << u"2"_qs << 0 << u"2"_qs << u"BackTarget=2"_qs << QString()
                                         << 0;
        // Exactly 3.00 passes without a question and 3.01 asks for confirmation; these
        // neighbouring rows fix the boundary.
        QTest::newRow("upper limit 3.00")
            << int(UpperLimit) << u"3.00"_qs << 0 << u"3.00"_qs << u"MaxBid=3.00"_qs << QString() << 0;
        QTest::newRow("upper limit 3.01, Yes")
            << int(UpperLimit) << u"3.01"_qs << int(vbYes) << u"3.01"_qs << u"MaxBid=3.01"_qs
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        // Answering No counts as a refusal: the editor stays open with 3.01 in it and the keyword
        // keeps 1.50.
        QTest::newRow("upper limit 3.01, No")
            << int(UpperLimit) << u"3.01"_qs << int(vbNo) << refused << u"MaxBid=1.50"_qs
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        QTest::newRow("upper limit 0.01, below the engine minimum")
            << int(UpperLimit) << u"0.01"_qs << 0 << refused << u"MaxBid=1.50"_qs
            << u"The 'Upper Limit' value you have entered is smaller than the engine required for 0.05, you can not "
               "set a Upper Limit smaller then 0.05."_qs
            << vbOKOnly + vbInformation;
        QTest::newRow("upper limit with letters")
            << int(UpperLimit) << u"lots"_qs << 0 << refused << u"MaxBid=1.50"_qs
            << u"Invalid 'Upper Limit' value. Please enter a valid Upper Limit bid value."_qs << critical;
        // The entry is brought to two decimals before the question is asked, so typing 2 gives a
        // question about 2.00. The upper limit compared against is the keyword's own, 1.50.
        QTest::newRow("new bid 2 above the upper limit 1.50, Yes")
            << int(NewBid) << u"2"_qs << int(vbYes) << u"2.00"_qs << u"NewBid=2.00"_qs
            << u"Are you sure you want to set 'New Bid' to '2.00' which is larger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid 2 above the upper limit 1.50, No")
            << int(NewBid) << u"2"_qs << int(vbNo) << refused << u"NewBid=1.00"_qs
            << u"Are you sure you want to set 'New Bid' to '2.00' which is larger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        // A typed amount may not carry a currency sign, although a stored bid may, as the $0.55 in
        // newBidColours() shows.
        QTest::newRow("new bid $2") << int(NewBid) << u"$2"_qs << 0 << refused << u"NewBid=1.00"_qs
                                    << u"Invalid 'New Bid' value. Please enter a valid new bid value."_qs << critical;
        QTest::newRow("new bid 0.04, below the engine minimum")
            << int(NewBid) << u"0.04"_qs << 0 << refused << u"NewBid=1.00"_qs
            << u"The 'New Bid' value you have entered is smaller than the engine required for 0.05, you can not set a "
               "new bid smaller then 0.05."_qs
            << vbOKOnly + vbInformation;
        // Between the minimum 0.05 and the upper limit 1.50, so there is no question; only the
        // form changes, from 1.2 to 1.20.
        QTest::newRow("new bid 1.2") << int(NewBid) << u"1.2"_qs << 0 << u"1.20"_qs << u"NewBid=1.20"_qs << QString()
                                     << 0;
        QTest::newRow("a URL without a scheme")
            << int(DestinationURL) << u"www.shoes.example/spring"_qs << 0 << u"http://www.shoes.example/spring"_qs
            << u"URL=http://www.shoes.example/spring"_qs << QString() << 0;
        QTest::newRow("a URL without a dot")
            << int(DestinationURL) << u"shoes"_qs << 0 << refused << u"URL=http://shop.example"_qs
            << u"Please enter a valid URL value."_qs << vbOKOnly + vbInformation;
        // Having a dot is not enough, since a single letter after the last one does not make a
        // top-level domain.
        QTest::newRow("a URL with one letter after its last dot")
            << int(DestinationURL) << u"shoes.c"_qs << 0 << refused << u"URL=http://shop.example"_qs
            << u"Please enter a valid URL value."_qs << vbOKOnly + vbInformation;
        // A URL the ad group's keyword list cannot carry, or that is no web address.
        QTest::newRow("a javascript: URL")
            << int(DestinationURL) << u"javascript:alert(document.cookie)"_qs << 0 << refused
            << u"URL=http://shop.example"_qs
            << u"The URL 'javascript:alert(document.cookie)' cannot be used: its scheme \"javascript\" is not http "
               "or https."_qs
            << vbOKOnly + vbInformation;
        // The refused text is quoted in the message as it was typed, before any scheme is put in
        // front of it.
        QTest::newRow("a URL holding the list's separator")
            << int(DestinationURL) << u"shop.example/a ** 9.99"_qs << 0 << refused << u"URL=http://shop.example"_qs
            << u"The URL 'shop.example/a ** 9.99' cannot be used: it holds \" ** \", which separates a keyword from "
               "its bid and URL in the list sent to Google."_qs
            << vbOKOnly + vbInformation;
        QTest::newRow("a URL with a letter Windows-1252 lacks")
            << int(DestinationURL) << u"shop.example/\u0431"_qs << 0 << refused << u"URL=http://shop.example"_qs
            << u"The URL 'shop.example/\u0431' cannot be used: the pages of Google cannot carry its character "
               "\"\u0431\"."_qs
            << vbOKOnly + vbInformation;
        QTest::newRow("a https URL with a port")
            << int(DestinationURL) << u"https://shop.example:8443/x"_qs << 0 << u"https://shop.example:8443/x"_qs
            << u"URL=https://shop.example:8443/x"_qs << QString() << 0;
        QTest::newRow("a host with a port, no scheme")
            << int(DestinationURL) << u"shop.example:8080/x"_qs << 0 << u"http://shop.example:8080/x"_qs
            << u"URL=http://shop.example:8080/x"_qs << QString() << 0;
    }

    // An entry typed into a cell: refused with its message (the editor stays open with it, the
    // keyword unchanged), or accepted in its normalised form into the cell and the keyword.
    void edits()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(QString, fields);
        QFETCH(QString, message);
        QFETCH(int, buttons);

        // The starting point for all rows of edits_data(). Changing a value here means changing
        // the expected fields of the refused rows too.
        auto window = open({u"roses: CurBid=1.00; NewBid=1.00; MaxBid=1.50; Target=6; TargetRange=3-8; "
                            "BackTarget=9; URL=http://shop.example"_qs});
        // Queued before Return is pressed, because the question is raised by that key press and
        // takes its answer from this queue.
        if (answer)
            env->messages.answers.enqueue(answer);
        FlexGrid& g = *window->grdBidsManage;
        // Opens the editor with the typed text already in it. A null result means the cell could
        // not be opened, so it is checked before the key press.
        QWidget* editor = openCellEditor(g, 1, window->col(column), typed);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        if (message.isEmpty()) {
            // An entry without a message must close the editor by itself. Waiting for that first
            // makes sure the edit has been handled before the boxes are checked to be empty.
            QTRY_VERIFY(!g.EditorOpen());
            QVERIFY(env->messages.boxes.isEmpty());
        } else {
            QTRY_COMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, message);
            QCOMPARE(env->messages.boxes[0].buttons, buttons);
            QCOMPARE(env->messages.boxes[0].title, caption);
        }
        if (shown == u"<refused>"_qs) {
            // A refusal leaves the user where they were: the editor is open, the text is exactly
            // as typed and the window has not been told of a change.
            QVERIFY(g.EditorOpen());
            QCOMPARE(g.EditText(), typed);
            QVERIFY(!window->settingsChanged);
        } else {
            QTRY_VERIFY(!g.EditorOpen());
            // The cell must show the normalised form, and both signs of unsaved work must be
            // there: the window's flag and the enabled Save button.
            QCOMPARE(window->cell(1, column), shown);
            QVERIFY(window->settingsChanged);
            QVERIFY(shell->commands.contains(u"toolbar Save on"_qs));
        }
        const std::shared_ptr<clsKeyword> roses = window->keyword(u"roses"_qs);
        // Each pair is rebuilt from the keyword and compared whole, so a failure names the field.
        // Only the text before the first "=" is taken as the name, so an empty value like "BidTo="
        // can be checked as well.
        for (const QString& pair : fields.split(u"; "_qs)) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(name + u"="_qs + field(*roses, name), pair);
        }
    }

    // Under a decimal comma the grid shows the engine's amounts in the user's form and takes an
    // amount typed with a comma, or with a point where it cannot group thousands.
    void amountsUnderADecimalComma_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "<refused>": the editor stays open
        QTest::addColumn<QString>("fields");
        using namespace GoogleColumns;
        QTest::newRow("upper limit 2,5") << int(UpperLimit) << u"2,5"_qs << u"2,50"_qs << u"MaxBid=2,50"_qs;
        // The point is followed by one digit and so cannot group thousands; it is read as a
        // decimal point and shown as 2,50.
        QTest::newRow("upper limit 2.5") << int(UpperLimit) << u"2.5"_qs << u"2,50"_qs << u"MaxBid=2,50"_qs;
        // A point before exactly three digits could mean 1234 or 1.234 under this locale, so the
        // entry is refused instead of guessed at.
        QTest::newRow("upper limit 1.234") << int(UpperLimit) << u"1.234"_qs << u"<refused>"_qs << u"MaxBid=1,50"_qs;
        QTest::newRow("new bid 1.2") << int(NewBid) << u"1.2"_qs << u"1,20"_qs << u"NewBid=1,20"_qs;
    }

    void amountsUnderADecimalComma()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, fields);
        using namespace GoogleColumns;
        // A default-constructed QLocale is a copy of the current default, taken here before the
        // default is replaced.
        const QLocale before;
        QLocale::setDefault(QLocale(u"de_DE"_qs));
        // QCOMPARE and QVERIFY return from the function when they fail. The guard restores the
        // locale on that path too; otherwise the tests that follow would run with a decimal comma.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        // The window is opened after the locale change, so the grid is already filled under it.
        // Most amounts are stored with a point and must appear with a comma: 0.83 as 0,83 and 2.49
        // as 2,49.
        auto window = open({u"roses: CurBid=1.00; NewBid=1.00; MaxBid=1,50; Target=6; bids=3,120,2.5%,0.83,2.49"_qs});
        QCOMPARE(window->cell(1, MaxCPC), u"1,00"_qs);
        QCOMPARE(window->cell(1, AvgCPC), u"0,83"_qs);
        QCOMPARE(window->cell(1, Cost), u"2,49"_qs);
        QCOMPARE(window->cell(1, CTR), u"2.5%"_qs); // a rate, no amount
        QCOMPARE(window->cell(1, NewBid), u"1,00"_qs);
        FlexGrid& g = *window->grdBidsManage;
        QWidget* editor = openCellEditor(g, 1, window->col(column), typed);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        if (shown == u"<refused>"_qs) {
            // Only the number of boxes is checked here; their wording is covered by edits().
            QTRY_COMPARE(env->messages.boxes.size(), 1);
            QVERIFY(g.EditorOpen());
        } else {
            QTRY_VERIFY(!g.EditorOpen());
            QVERIFY(env->messages.boxes.isEmpty());
            QCOMPARE(window->cell(1, column), shown);
        }
        const QString name = fields.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + u"="_qs + field(*window->keyword(u"roses"_qs), name), fields);
    }

    void cellsNoEditOpens_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("column");
        // The locked columns are read from the column set itself, so a column that becomes locked
        // later gets its row without a change here.
        for (int column = 0; column < GoogleColumns::Count; ++column) {
            if (!GoogleColumns::columnSet().spec(column).editable)
                QTest::addRow("%s", qPrintable(QString::fromUtf16(GoogleColumns::columnSet().spec(column).caption)))
                    << u"roses"_qs << column;
        }
        // These columns open an editor for an ordinary keyword. The leading minus makes "-cheap" a
        // negative keyword, which must lock them.
        for (int column : {GoogleColumns::Optimize, GoogleColumns::Target, GoogleColumns::UpperLimit,
                           GoogleColumns::NewBid, GoogleColumns::DestinationURL})
            QTest::addRow("%s of -cheap",
                          qPrintable(QString::fromUtf16(GoogleColumns::columnSet().spec(column).caption)))
                << u"-cheap"_qs << column;
    }

    // Columns of figures the engine gives, and every cell of a negative keyword: no editor, no message.
    void cellsNoEditOpens()
    {
        QFETCH(QString, keyword);
        QFETCH(int, column);
        auto window = open({keyword + u": CurBid=1.00; MaxBid=1.50"_qs});
        // openCellEditor() gives null when no editor appears, which is the expected result for
        // every row.
        QVERIFY(!openCellEditor(*window->grdBidsManage, 1, window->col(column), u"2"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // A New Bid edit recolours its cell alone; a URL edit marks the ad group changed and rewrites
    // the selected rows from their keywords (a Max CPC cell changed behind the grid's back shows the
    // keyword's again).
    void whatAnAcceptedEditSetsOff()
    {
        auto window = open({u"roses: CurBid=1.00; NewBid=1.00; MaxBid=1.50; URL=http://shop.example"_qs});
        FlexGrid& g = *window->grdBidsManage;
        // A marker that no keyword holds. If it survives an edit the row was not rewritten; if
        // 1.00 is back the row was refreshed from the keyword.
        g.setTextMatrix(1, window->col(GoogleColumns::MaxCPC), u"stale"_qs);
        QWidget* editor = openCellEditor(g, 1, window->col(GoogleColumns::NewBid), u"1.2"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        // Blue, because the new bid 1.20 is above the current bid 1.00.
        QCOMPARE(g.CellForeColor(1, window->col(GoogleColumns::NewBid)), QColor(0, 0, 255));
        QCOMPARE(window->cell(1, GoogleColumns::MaxCPC), u"stale"_qs);
        QCOMPARE(window->campaigns->Campaigns().find(u"Spring"_qs)->Groups().find(u"Shoes"_qs)->bChanged, false);

        editor = openCellEditor(g, 1, window->col(GoogleColumns::DestinationURL), u"shoes.example"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        // The marker is gone, so the URL edit did rewrite the row, including a column that the
        // edit itself did not touch.
        QCOMPARE(window->cell(1, GoogleColumns::MaxCPC), u"1.00"_qs);
        QCOMPARE(window->campaigns->Campaigns().find(u"Spring"_qs)->Groups().find(u"Shoes"_qs)->bChanged, true);
    }

    // A column dragged elsewhere keeps its meaning: Status at position 0 moves every other column
    // one place right, and an edit of the moved New Bid column is checked and written as New Bid.
    void aMovedColumnKeepsItsMeaning()
    {
        auto window = open({u"roses: CurBid=1.00; NewBid=1.00; MaxBid=1.50; UpdateNumber=Success"_qs});
        FlexGrid& g = *window->grdBidsManage;
        // moveSection() takes visual positions. The constant can serve as the starting position
        // because no column has been moved yet.
        g.horizontalHeader()->moveSection(GoogleColumns::Status, 0);
        QCOMPARE(window->col(GoogleColumns::Status), 0);
        QCOMPARE(window->col(GoogleColumns::Keyword), 1);
        QCOMPARE(g.TextMatrix(1, 0), u"Success"_qs);
        // 0.01 is below the minimum for bids. The message has to speak of New Bid, which shows
        // that the check goes by the column's meaning and not by its position.
        QWidget* editor = openCellEditor(g, 1, window->col(GoogleColumns::NewBid), u"0.01"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(env->messages.boxes.size(), 1);
        QVERIFY(env->messages.boxes[0].prompt.startsWith(u"The 'New Bid' value you have entered"_qs));
        // The refused editor is still open, so the entry is corrected in place. The line edit is
        // looked up again as a child of the viewport to receive the second Return.
        g.setEditText(u"1.1"_qs);
        QTest::keyClick(g.viewport()->findChild<QLineEdit*>(), Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        QCOMPARE(window->keyword(u"roses"_qs)->NewBid(), u"1.10"_qs);
    }

    // Header tips (the long one of BackPos), none over a data row; the hourglass while busy; the
    // Keywords menu on the right button only; no vertical scroll while an editor is open; the scroll
    // tip names the row's keyword from row 2 on.
    void pointerTipsMenuAndScrolling()
    {
        // The spaces around the first name are part of the spec line; the second keyword supplies
        // the row 2 needed for the scroll tip.
        auto window = open({u"  roses  : MaxBid=1.50"_qs, u"tulips: MaxBid=1.50"_qs});
        FlexGrid& g = *window->grdBidsManage;
        QHeaderView* header = g.horizontalHeader();
        const int backPos = window->col(GoogleColumns::BackPos);
        // Five pixels inside the section. RowsWindow narrows all sections to 48 pixels so that
        // this header lies within the visible part.
        QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(backPos) + 5, 5));
        QCOMPARE(g.ToolTipText(), u"When the bid time is out of the schedule auto bid time, bit to this position.This "
                                  "position is used by schedule update only."_qs);
        // The model has no header row, so model row 0 is grid row 1.
        QTest::mouseMove(g.viewport(), g.visualRect(g.gridModel()->index(0, 0)).center());
        QCOMPARE(g.ToolTipText(), QString());
        QCOMPARE(g.cursor().shape(), Qt::ArrowCursor);
        window->busy = true;
        // Moves to a neighbouring cell so that the pointer really travels; the cursor is expected
        // to change on the move, not when the flag is set.
        QTest::mouseMove(g.viewport(), g.visualRect(g.gridModel()->index(0, 1)).center());
        QCOMPARE(g.cursor().shape(), Qt::WaitCursor);
        window->busy = false;

        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!shell->commands.contains(u"mnuKeywords shown"_qs));
        QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(shell->commands.contains(u"mnuKeywords shown"_qs));

        // The signal is emitted directly, without real scrolling. A text set beforehand shows that
        // row 1 leaves the tip alone and row 2 replaces it.
        g.setScrollTipText(u"before"_qs);
        Q_EMIT g.BeforeScrollTip(1);
        QCOMPARE(g.ScrollTipText(), u"before"_qs);
        Q_EMIT g.BeforeScrollTip(2);
        QCOMPARE(g.ScrollTipText(), window->cell(2, GoogleColumns::Keyword).trimmed());

        bool cancel = false;
        QVERIFY(openCellEditor(g, 1, window->col(GoogleColumns::NewBid), u"0.5"_qs));
        // The arguments are the old top row and left column, then the new ones. Going to column 3
        // is a sideways scroll and is allowed; going to top row 1 is vertical and must set cancel
        // while the editor is open.
        Q_EMIT g.BeforeScroll(0, 0, 0, 3, cancel);
        QVERIFY(!cancel);
        Q_EMIT g.BeforeScroll(0, 0, 1, 0, cancel);
        QVERIFY(cancel);
    }

    void ranking_data()
    {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QString>("ownURL");
        QTest::addColumn<QString>("competitors"); // null: no URLs.dat
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("colours");

        // The second line has an empty last field and is still listed; the third has no separators
        // and is left out without a message.
        QTest::newRow("three lines, the third without fields")
            << QByteArray("http://a.example/;#Alpha;#1.00\r\nb.example;#Beta;#\r\nc.example\r\n") << QString()
            << QString() << QStringList{u"1Key 1 Alpha http://a.example/"_qs, u"2Key 2 Beta b.example"_qs}
            << u"-, -"_qs;
        // The empty line ends the list, so the three listings after it do not appear. The
        // remaining entry stays uncoloured although it matches both the own address and the
        // competitor list.
        QTest::newRow("an empty second line of five: one entry, not highlighted")
            << QByteArray("shop.example;#Own;#0.50\r\n\r\nb.example;#B;#0.40\r\nc.example;#C;#0.30\r\n"
                          "d.example;#D;#0.20\r\n")
            << u"http://shop.example"_qs << u"shop.example\r\n"_qs << QStringList{u"1Key 1 Own shop.example"_qs}
            << u"-"_qs;
        QTest::newRow("the own site twice: only the first red")
            << QByteArray("a.example;#A;#0.9\r\nwww.shop.example/x;#S1;#0.8\r\nb.example;#B;#0.7\r\n"
                          "shop.example/y;#S2;#0.6\r\n")
            << u" http://shop.example/spring "_qs << QString()
            << QStringList{u"1Key 1 A a.example"_qs, u"2Key 2 S1 www.shop.example/x"_qs, u"3Key 3 B b.example"_qs,
                           u"4Key 4 S2 shop.example/y"_qs}
            << u"-, red, -, -"_qs;
        QTest::newRow("competitors either way round, any case; the own listing stays red")
            << QByteArray("shop.example;#S;#0.9\r\nrival.example/deals;#R;#0.8\r\nother.example;#O;#0.7\r\n")
            << u"http://shop.example"_qs << u"shop.example\r\nRIVAL.example\r\nwww.other.example/x\r\n"_qs
            << QStringList{u"1Key 1 S shop.example"_qs, u"2Key 2 R rival.example/deals"_qs,
                           u"3Key 3 O other.example"_qs}
            << u"red, green, green"_qs;
        QTest::newRow("an empty file") << QByteArray() << QString() << QString() << QStringList() << QString();
    }

    // The listings of the selected keyword as the list loads them, with their colours.
    void ranking()
    {
        QFETCH(QByteArray, results);
        QFETCH(QString, ownURL);
        QFETCH(QString, competitors);
        QFETCH(QStringList, shown);
        QFETCH(QString, colours);
        // Both files are written before the window opens, because filling the grid already loads
        // and colours the list.
        writeResults(u"roses"_qs, results);
        writeCompetitors(competitors);
        auto window = open({u"roses: URL="_qs + ownURL});
        QCOMPARE(listings(*window->lvwRanking), shown);
        // The class name is needed because the local variable colours hides the function of the
        // same name.
        QCOMPARE(tst_GoogleKeywordRows::colours(*window->lvwRanking), colours);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // Without URLs.dat the green entries stay; with a list the editor wrote empty they go back to
    // the window-text colour; the own red one is never touched.
    void competitorsRepaintedAlone()
    {
        // The first entry is the keyword's own site and the second a competitor, so one list shows
        // both colours through the three repaints.
        writeResults(u"roses"_qs, "shop.example;#S;#0.9\r\nrival.example;#R;#0.8\r\n");
        writeCompetitors(u"rival.example\r\n"_qs);
        auto window = open({u"roses: URL=http://shop.example"_qs});
        QCOMPARE(colours(*window->lvwRanking), u"red, green"_qs);
        writeCompetitors(QString());
        // Repaints the entries already in the list from the competitor file as it is now; the
        // selection is unchanged and no listings are loaded again.
        window->rows->HightLightCompetitorsURL();
        QCOMPARE(colours(*window->lvwRanking), u"red, green"_qs);
        // The file exists but holds no address. Unlike a missing file, this clears the green.
        writeCompetitors(u"\r\n"_qs);
        window->rows->HightLightCompetitorsURL();
        QCOMPARE(colours(*window->lvwRanking), u"red, -"_qs);
    }

    // A keyword without a results file: an empty list, no message. One that cannot be read (the
    // lookup writing it): the message, with the exclamation icon.
    void missingAndUnreadableFiles()
    {
        // Only the second keyword gets a file, so the first row, selected on opening, is the case
        // without one.
        writeResults(u"tulips"_qs, "a.example;#A;#1\r\n");
        auto window = open({u"roses: URL=http://shop.example"_qs, u"tulips: URL=http://shop.example"_qs});
        QCOMPARE(window->lvwRanking->topLevelItemCount(), 0);
        QVERIFY(env->messages.boxes.isEmpty());

        const QString path = KeywordResultsFile::path(engine, u"roses"_qs);
        // Linux only: the link exists and can be opened, but reading from its start fails because
        // address 0 is not mapped. That gives a read error without relying on file permissions,
        // which a root user would bypass.
        QVERIFY(QFile::link(u"/proc/self/mem"_qs, path));
        // Selecting the same keyword again loads nothing, so the selection goes to row 2 and back
        // to make row 1 load once more.
        window->grdBidsManage->SelectRow(2);
        window->grdBidsManage->SelectRow(1);
        // Exactly one box for the two selections: reading the tulips file raised none.
        QTRY_COMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The program is retrieving data from the internet. Please try again later."_qs);
        QCOMPARE(env->messages.boxes[0].buttons, vbOKOnly + vbExclamation);
        QCOMPARE(env->messages.boxes[0].title, caption);
        // The listing loaded for row 2 must not remain under row 1 when the load fails.
        QCOMPARE(window->lvwRanking->topLevelItemCount(), 0);
    }

    // Another first row loads its own listings; the same keyword again loads nothing.
    void selectionLoadsTheList()
    {
        writeResults(u"roses"_qs, "r.example;#R;#1\r\n");
        writeResults(u"tulips"_qs, "t.example;#T;#1\r\n");
        auto window = open({u"roses"_qs, u"tulips"_qs});
        QCOMPARE(listings(*window->lvwRanking), QStringList{u"1Key 1 R r.example"_qs});
        QCOMPARE(window->rows->events().selectedRow(), 1);
        window->grdBidsManage->SelectRow(2);
        QTRY_COMPARE(listings(*window->lvwRanking), QStringList{u"1Key 1 T t.example"_qs});
        QCOMPARE(window->rows->events().selectedRow(), 2);
        // The list is emptied by hand, so a reload of the same keyword would show itself by
        // filling it again.
        window->lvwRanking->clear();
        window->grdBidsManage->SelectRow(2);
        // Lets any load that was put off to the event loop happen before the list is checked to be
        // still empty.
        QCoreApplication::processEvents();
        QCOMPARE(window->lvwRanking->topLevelItemCount(), 0);
    }

    void listDoubleClick_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // "": refused
        QTest::newRow("no scheme") << u"www.rival.example/deals"_qs << u"http://www.rival.example/deals"_qs;
        QTest::newRow("http") << u"http://rival.example/"_qs << u"http://rival.example/"_qs;
        QTest::newRow("https") << u"https://rival.example/"_qs << u"https://rival.example/"_qs;
        // An empty second value marks the refusal; listDoubleClick() then expects a log entry and
        // no call to open anything.
        QTest::newRow("another scheme") << u"javascript:alert(1)"_qs << QString();
    }

    // The selected entry's address opens in the browser, show mode 1; only http and https.
    void listDoubleClick()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        // The address under test becomes the first field of a complete results line, so it reaches
        // the list the same way as a real listing.
        writeResults(u"roses"_qs, (url + u";#R;#1\r\n"_qs).toLatin1());
        auto window = open({u"roses"_qs});
        QTreeWidgetItem* item = window->lvwRanking->topLevelItem(0);
        // The handler opens the selected entry, so the entry is made current first; emitting the
        // signal alone does not select it.
        window->lvwRanking->setCurrentItem(item);
        Q_EMIT window->lvwRanking->itemDoubleClicked(item, 0);
        // The hourglass has to be gone whether the address was opened or refused, so this is
        // checked before the two cases part.
        QVERIFY(!ScreenPointer::isHourglass());
        if (opened.isEmpty()) {
            QVERIFY(env->shell.calls.isEmpty());
            QVERIFY(env->errorLog().contains("frmAutoBidGoogle_lvwRanking_DblClick: only web addresses are opened"));
            return;
        }
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls[0].target, opened);
        QCOMPARE(env->shell.calls[0].showCode, 1);
    }

    void newBidColours_data()
    {
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("colour");
        // The current bid carries a dollar sign and the new one does not; they must still compare
        // as equal amounts, which gives black.
        QTest::newRow("equal to $0.55") << u"0.55"_qs << u"#000000"_qs;
        QTest::newRow("0.60") << u"0.60"_qs << u"#0000ff"_qs;
        QTest::newRow("empty: unchanged") << QString() << u"#123456"_qs;
    }

    // With the current bid $0.55.
    void newBidColours()
    {
        QFETCH(QString, newBid);
        QFETCH(QString, colour);
        auto window = open({u"roses: CurBid=$0.55; NewBid="_qs + newBid});
        FlexGrid& g = *window->grdBidsManage;
        const int newBidColumn = window->col(GoogleColumns::NewBid);
        // A colour used nowhere else, different from both black and blue. It shows afterwards
        // whether the cell was painted or left alone, as it must be for an empty new bid.
        g.setCellForeColor(1, newBidColumn, QColor(0x12, 0x34, 0x56));
        window->rows->HighLightNewBid(1);
        QCOMPARE(g.CellForeColor(1, newBidColumn).name(), colour);
    }

    // A row whose key the collection does not hold is logged, and its colour left.
    void newBidColourOfARowWithoutKeyword()
    {
        auto window = open({u"roses: CurBid=0.55; NewBid=0.60"_qs});
        // Removed from the collection but not from the grid, so the row still carries a key that
        // leads nowhere. The key needs campaign, ad group and keyword, as open() set them.
        window->keywords->Keywords().Remove(clsKeywords::googleKey(u"Spring"_qs, u"Shoes"_qs, u"roses"_qs));
        window->rows->HighLightNewBid(1);
        QVERIFY(env->errorLog().contains("frmAutoBidGoogle_HighLightNewBid error: no keyword \"roses\""));
    }

    // The selected rows are rewritten from their keywords; a negative keyword's Max CPC is emptied
    // and its statistics left; New Bid, Optimize and Status stay as the grid shows them.
    void refreshSelectedKeywords()
    {
        auto window = open({u"roses: CurBid=$1.2; MaxBid=2.00; Show=0"_qs, u"-cheap: CurBid=0.30"_qs});
        FlexGrid& g = *window->grdBidsManage;
        // The row order is not assumed: the row of "roses" is looked up by its text.
        const int roses = window->cell(1, GoogleColumns::Keyword) == u"roses"_qs ? 1 : 2;
        // The two data rows are 1 and 2, so the other one is 3 minus this one: roses in row 2 puts
        // -cheap in row 1.
        const int cheap = 3 - roses;
        const std::shared_ptr<clsKeyword> r = window->keyword(u"roses"_qs);
        // The keywords are changed behind the grid, whose cells are now out of date. The field
        // names do not match the captions: the first bid is shown as Click and the count as
        // AvgPos.
        r->setFirstBid(u"12"_qs);
        r->setCount(u"2.5"_qs);
        r->setConvRate(u"3%"_qs);
        r->setTarget(u"2"_qs);
        r->setCurPos(u"4"_qs);
        r->setURL(u"http://roses.example"_qs);
        // Set so that it must not show up: the refresh leaves the New Bid cell as it was, which is
        // empty for this keyword.
        r->setNewBid(u"9.99"_qs);
        const std::shared_ptr<clsKeyword> c = window->keyword(u"-cheap"_qs);
        c->setCurPos(u"7"_qs);
        c->setURL(u"http://cheap.example"_qs);
        c->setFirstBid(u"5"_qs);
        g.SelectRow(roses);
        // Adds the second row to the selection without dropping the first. The model index is one
        // less than the grid row because the model does not count the header.
        g.selectionModel()->select(g.model()->index(cheap - 1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->rows->RefreshSelectedKeywords();

        // The stored "$1.2" is shown without its sign and with two decimals.
        QCOMPARE(window->cell(roses, GoogleColumns::MaxCPC), u"1.20"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::Click), u"12"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::AvgPos), u"2.5"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::ConvRate), u"3%"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::Target), u"2"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::UpperLimit), u"2.00"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::CurPos), u"4"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::DestinationURL), u"http://roses.example"_qs);
        QCOMPARE(window->cell(roses, GoogleColumns::NewBid), QString()); // not optimised: not computed
        QCOMPARE(window->cell(cheap, GoogleColumns::MaxCPC), QString());
        QCOMPARE(window->cell(cheap, GoogleColumns::CurPos), u"7"_qs);
        QCOMPARE(window->cell(cheap, GoogleColumns::DestinationURL), u"http://cheap.example"_qs);
        // Its first bid was set to 5 above, yet the cell stays empty, because statistics of a
        // negative keyword are not written.
        QCOMPARE(window->cell(cheap, GoogleColumns::Click), QString());
    }

    // The New Bid cell is written for a row the computation got to the end of, and coloured for
    // every computed row; one whose computation failed keeps its cell. The hourglass is gone after.
    void newBidsOfTheRows()
    {
        // Four keywords for four outcomes: roses is raised, tulips has a step that is no number,
        // lilies is switched off by Show=0, and daisies is well formed but is listed below as
        // lacking market data.
        auto window = open({u"roses: CurBid=0.50; NewBid=0.50; CurPos=0; MaxBid=1.00; MinBid=0.10; "
                            "PreserveBidValue=0.05; Target=1"_qs,
                            u"tulips: CurBid=0.50; NewBid=0.50; CurPos=0; MaxBid=1.00; MinBid=0.10; "
                            "PreserveBidValue=step; Target=1"_qs,
                            u"lilies: CurBid=0.50; NewBid=0.50; MaxBid=1.00; MinBid=0.10; Show=0"_qs,
                            u"daisies: CurBid=0.50; NewBid=0.50; CurPos=0; MaxBid=1.00; MinBid=0.10; "
                            "PreserveBidValue=0.05; Target=1"_qs});
        window->noMarket = {
            clsKeywords::googleKey(u"Spring"_qs, u"Shoes"_qs, u"daisies"_qs)}; // its last lookup brought no market data
        FlexGrid& g = *window->grdBidsManage;
        const int newBid = window->col(GoogleColumns::NewBid);
        for (int row = 1; row < g.Rows(); ++row) {
            // The text and the colour are marked separately, since a row can be recoloured without
            // its cell being written, as tulips shows.
            g.setTextMatrix(row, newBid, u"before"_qs);
            g.setCellForeColor(row, newBid, QColor(0x12, 0x34, 0x56));
        }
        const GoogleBidPass pass = window->rows->ChangeNewBid(false);
        // The pass reports all four rows, including the one it did not compute.
        QCOMPARE(pass.rows.size(), 4);
        QVERIFY(!ScreenPointer::isHourglass());
        for (int row = 1; row < g.Rows(); ++row) {
            // Rows are recognised by the keyword text taken from their key, so the test does not
            // depend on the sort order.
            const QString key = clsKeywords::textOfKey(window->grid.keywordText(row));
            if (key == u"roses"_qs) {
                // The current bid plus the step: 0.50 + 0.05 = 0.55, within the limit 1.00. It is
                // above the current bid, hence the blue below.
                QCOMPARE(g.TextMatrix(row, newBid), u"0.55"_qs);
                QCOMPARE(g.CellForeColor(row, newBid), QColor(0, 0, 255));
            } else if (key == u"daisies"_qs) {
                QCOMPARE(g.TextMatrix(row, newBid), u"0.50"_qs); // the current bid kept
                QCOMPARE(g.CellForeColor(row, newBid), QColor(0, 0, 0));
            } else if (key == u"tulips"_qs) {
                QCOMPARE(g.TextMatrix(row, newBid), u"before"_qs); // its step failed: the cell is not written
                // The keyword's new bid is still 0.50, equal to its current bid, so the colour
                // becomes black although the text was left.
                QCOMPARE(g.CellForeColor(row, newBid), QColor(0, 0, 0));
            } else {
                QCOMPARE(g.TextMatrix(row, newBid), u"before"_qs); // not optimised: not computed
                QCOMPARE(g.CellForeColor(row, newBid), QColor(0x12, 0x34, 0x56));
            }
        }
    }

    // The Google account window holds the rows: its list loads the selected keyword's listings, its
    // grid's edits are checked with the window's caption, a URL edit marks the window's ad group, and
    // the main window's repaint of the competitors reaches the list.
    void theWindowHoldsTheRows()
    {
        // The real window reads its data from storage, so account, keywords and campaigns are
        // saved before it is created.
        account->setMaxBid(1.0f);
        account->setMinBid(0.05f);
        account->SaveSettings();
        shell->addAccount(engine, accountName);
        clsKeywords store;
        store.setEngine(engine);
        store.setAccountName(accountName);
        addKeywordSpecs(store, {u"roses: CurBid=0.40; NewBid=0.55; MaxBid=1.00; URL=http://shop.example"_qs});
        (*keywordOfText(store.Keywords(), u"roses"_qs))->setWebsiteID(u"Spring"_qs);
        (*keywordOfText(store.Keywords(), u"roses"_qs))->setListingId(u"Shoes"_qs);
        // The keyword gets its campaign and ad group before saving, so that after loading it
        // belongs to the group saved below and a URL edit can find that group.
        QVERIFY(store.SaveKeywordsSetting(0, 0, QString(), QString()));
        QVERIFY(store.SaveKeywords());
        clsAllCampaigns all;
        all.setEngine(engine);
        all.setAccountName(accountName);
        addSpringShoes(all);
        QVERIFY(all.SaveCampaigns());
        writeResults(u"roses"_qs, "shop.example;#Own;#0.9\r\nrival.example;#Rival;#0.8\r\n");

        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        // The account has to be set before load(), which reads that account's saved data; the list
        // is already filled when it is checked.
        window->setAccount(account);
        window->load();
        window->show();
        auto* list = window->findChild<QTreeWidget*>(u"lvwRanking"_qs);
        QCOMPARE(listings(*list), (QStringList{u"1Key 1 Own shop.example"_qs, u"2Key 2 Rival rival.example"_qs}));
        // No competitor file exists yet, so the rival has no colour until the file is written and
        // the repaint is called on the window.
        QCOMPARE(colours(*list), u"red, -"_qs);
        writeCompetitors(u"rival.example\r\n"_qs);
        window->HightLightCompetitorsURL();
        QCOMPARE(colours(*list), u"red, green"_qs);

        // The widgets are found by object name, so these names are part of what the window must
        // keep.
        FlexGrid& g = *window->findChild<FlexGrid*>(u"grdBidsManage"_qs);
        const KeywordGrid& columns = window->keywordGrid();
        QWidget* editor = openCellEditor(g, 1, columns.col(GoogleColumns::Target), u"16"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(env->messages.boxes.size(), 1);
        // The real window's own title, and not the caption constant used by RowsWindow.
        QCOMPARE(env->messages.boxes[0].title, u"Google - Brand Terms"_qs);
        g.setEditText(u"2"_qs);
        // The Target column is edited in a combo box, unlike New Bid, whose editor is a line edit.
        QTest::keyClick(g.viewport()->findChild<QComboBox*>(), Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        QCOMPARE((*keywordOfText(window->keywordsObject()->Keywords(), u"roses"_qs))->Target(), u"2"_qs);

        editor = openCellEditor(g, 1, columns.col(GoogleColumns::DestinationURL), u"roses.example"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        QCOMPARE(window->allCampaigns()->Campaigns().find(u"Spring"_qs)->Groups().find(u"Shoes"_qs)->bChanged, true);
        QVERIFY(shell->commands.contains(u"toolbar Save on"_qs));
        // Unloaded explicitly while the shell, account and environment still exist; cleanup()
        // releases those after the test returns.
        window->unload();
    }

    // A "Google(CN)" row shows its keyword converted while its key is the stored text: an edit
    // reaches the stored keyword, and so do its colour and its listings.
    void aChineseEditionRowEditsItsStoredKey()
    {
        // Changed before the window is built, because the constructor passes the engine on to the
        // keywords, the campaigns and the row keys.
        account->setEngine(u"Google(CN)"_qs);
        // U+978B is three bytes in UTF-8, E9 9E 8B. Decoding them one byte at a time gives a
        // three-character text, and that text is the key the keyword and its results file are
        // stored under.
        const QString stored = AnsiCodePage::decode(u"\u978b"_qs.toUtf8()); // the page's bytes, one each
        writeResults(stored, "shoe.example;#Shoe;#1\r\n", u"Google(CN)"_qs);
        // Built directly and not through open(), so the keyword is in no ad group and there are no
        // campaigns; a New Bid edit needs neither.
        auto window = std::make_unique<RowsWindow>(account, shell.get());
        GoogleKeywordRows::keyRows(window->grid, u"Google(CN)"_qs);
        addKeywordSpecs(*window->keywords, {stored + u": CurBid=0.50; NewBid=0.50; MaxBid=1.00"_qs});
        window->show();
        window->fill();
        // The cell shows the single converted character, while the listings checked next were
        // found under the three-character text.
        QCOMPARE(window->cell(1, GoogleColumns::Keyword), u"\u978b"_qs);
        QCOMPARE(listings(*window->lvwRanking), QStringList{u"1Key 1 Shoe shoe.example"_qs});

        QWidget* editor = openCellEditor(*window->grdBidsManage, 1, window->col(GoogleColumns::NewBid), u"0.7"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!window->grdBidsManage->EditorOpen());
        // Looked up by the stored text: had the edit used the displayed character as its key, this
        // keyword would still have 0.50.
        QCOMPARE(window->keyword(stored)->NewBid(), u"0.70"_qs);
        QCOMPARE(window->grdBidsManage->CellForeColor(1, window->col(GoogleColumns::NewBid)), QColor(0, 0, 255));
        QVERIFY(!env->errorLog().contains("error"));
    }
};

// The test class has Q_OBJECT and is defined in a source file, so its generated moc code has to be
// included at the end, after the class.
QUORLEN_TEST_MAIN(tst_GoogleKeywordRows)
#include "tst_GoogleKeywordRows.moc"

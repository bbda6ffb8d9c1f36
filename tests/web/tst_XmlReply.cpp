/*
 * Checks how an XML reply is read, both into a tree of elements and by a scan that hands matching
 * elements to a callback. The functions ending in _data fill rows of raw bytes, and Qt Test runs
 * the function of the same name without that ending once per row. The scan checks take the tree
 * reader's answer as their reference through compareScanWithTree(), first for a table of
 * handwritten replies, then for replies damaged at random; the other checks compare with fixed
 * texts. Where a reply is given as bytes, AnsiCodePage::decode() turns it into text before the two
 * readers that take a text see it.
 */
#include "AnsiCodePage.h"
#include "TestMain.h"
#include "XmlReply.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <iterator>

class tst_XmlReply : public QObject
{
    Q_OBJECT

    // An element as a scan hands it over, or as the tree gives it: its name, the values of a few
    // attributes and its children with their texts.
    static QStringList described(const XmlRecord& e)
    {
        // The row starts with the name and two entries for each of the five attribute names, so 11
        // entries stand before the first child. For <k a='1'/> the lookup of "a" gives "1" twice,
        // while "A" gives an empty text and then "1". QString compares null and empty as equal, so
        // a missing attribute and an empty one look alike here.
        QStringList d{e.localName().toString()};
        for (const QString& name : attributeNames)
            d << e.value(name) << e.value(name, Qt::CaseInsensitive);
        // toString() gives the row a text of its own, which stays usable in the list after the
        // scan's callback has returned.
        for (const XmlRecord::Child& c : e.children())
            d << c.localName.toString() + u'=' + c.text.toString();
        return d;
    }
    // Twin of the overload above for the tree's elements. Both must put the same things in the
    // same order, since compareScanWithTree() compares the two rows entry by entry; an entry added
    // to one has to be added to the other.
    static QStringList described(const XmlElement& e)
    {
        QStringList d{e.localName()};
        for (const QString& name : attributeNames)
            d << e.attribute(name) << e.attribute(name, Qt::CaseInsensitive);
        // text() takes in the texts of deeper elements too, so a child <e>t<f>u</f>v</e> gives
        // "e=tuv", and the scan's child text has to say the same.
        for (const XmlElement& c : e.children())
            d << c.localName() + u'=' + c.text();
        return d;
    }
    // "a" and "A" are both here so that a reader that mixes up exact and case-insensitive lookup
    // is noticed. "ns" and "p" occur in the replies as declared prefixes, xmlns:ns and xmlns:p, so
    // the two readers must also agree on whether such a declaration can be looked up as an
    // attribute.
    static inline const QStringList attributeNames{u"a"_qs, u"b"_qs, u"A"_qs, u"ns"_qs, u"p"_qs};

    // The scan of a reply against the tree reader's reading of it, for the elements named "k" or
    // "x", and for the children of those.
    static void compareScanWithTree(const QByteArray& bytes)
    {
        // Both readers get this one text, so a difference between them cannot come from the
        // decoding of the bytes here.
        const QString text = AnsiCodePage::decode(bytes);
        const QStringList lookedFor{u"k"_qs, u"x"_qs};
        const XmlReply tree = XmlReply::fromReplyText(text);
        // The tree's elements in document order.
        QList<XmlElement> all;
        // A std::function, because the lambda calls itself by name and so needs a type that does
        // not depend on its own body. An element is added before its children, which gives the
        // order of the start tags.
        const std::function<void(const XmlElement&)> walk = [&](const XmlElement& e) {
            all << e;
            for (const XmlElement& c : e.children())
                walk(c);
        };
        // For a refused reply the list stays empty, and so does the expected result further down.
        if (tree.isValid())
            walk(tree.root());
        // The two kinds of scan run over the same text, once for the named elements themselves and
        // once for the children of the named elements.
        for (const XmlReply::Scan which : {XmlReply::Scan::Named, XmlReply::Scan::ChildrenOfNamed}) {
            QList<QStringList> scanned;
            const XmlReply scan = XmlReply::scanReplyText(
                text, lookedFor, [&](const XmlRecord& e) { scanned << described(e); }, which);
            // A failing QCOMPARE or QVERIFY in this helper returns from the helper alone, and its
            // caller goes on. A caller that loops has to ask QTest::currentTestFailed() itself.
            QCOMPARE(int(scan.error()), int(tree.error()));
            QCOMPARE(scan.errorText(), tree.errorText());
            QCOMPARE(scan.rootHasChildNodes(), tree.rootHasChildNodes());
            QList<QStringList> read;
            // Without a valid tree there is no root to compare, and read stays empty. The last
            // comparison then demands that the scan handed over nothing at all.
            if (tree.isValid()) {
                QVERIFY(scan.rootIs(tree.root().localName()));
                for (const XmlElement& e : std::as_const(all)) {
                    // The lookup is case-sensitive, so <K> does not count as "k", and the scan
                    // must skip it as well.
                    if (!lookedFor.contains(e.localName()))
                        continue;
                    // With ChildrenOfNamed the children are grouped by parent, and the parents
                    // stand in document order. In <r><k><c>1</c><k><c>2</c></k><c>3</c></k></r>
                    // the outer k gives c=1, the inner k and c=3 first, and c=2 of the inner k
                    // follows, although it stands before c=3 in the text.
                    if (which == XmlReply::Scan::Named)
                        read << described(e);
                    else
                        for (const XmlElement& c : e.children())
                            read << described(c);
                }
            }
            // Lists are compared, so the number of elements and their order count as well as their
            // contents.
            QCOMPARE(scanned, read);
        }
    }

private slots:
    // The declared encoding holds; a byte that is not valid in it is read as Windows-1252.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The letters é and è exist in Windows-1252, the Cyrillic ones do not. A reply read in the
        // wrong encoding therefore cannot give this text by luck.
        const QString cafe = u"café crème жук"_qs;
        QTest::newRow("UTF-8 declared") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><k>" + cafe.toUtf8() +
                                               "</k></r>"
                                        << cafe;
        QTest::newRow("UTF-8 by default") << "<r><k>" + cafe.toUtf8() + "</k></r>" << cafe;
        QTest::newRow("UTF-8 behind a byte-order mark") << "\xEF\xBB\xBF<r><k>" + cafe.toUtf8() + "</k></r>" << cafe;
        // The literal is split after \x80 because a hexadecimal escape takes in the digits that
        // follow it; written in one piece, the 5 would become part of the escape.
        QTest::newRow("Windows-1252 declared")
            << QByteArray("<?xml version='1.0' encoding='windows-1252'?><r><k>caf\xE9 \x80"
                          "5</k></r>")
            << u"café €5"_qs;
        QTest::newRow("ISO-8859-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><k>cr\xE8me</k></r>") << u"crème"_qs;
        // E9 opens a sequence of three bytes in UTF-8, but a blank follows here and "me" follows
        // E8 in the other word, so neither is a valid sequence and both bytes fall back to é and
        // è.
        QTest::newRow("Windows-1252 bytes under a UTF-8 declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><k>caf\xE9 cr\xE8me</k></r>")
            << u"café crème"_qs;
        // The fallback holds for the single byte and not for the reply: E9 before a blank becomes
        // é, and the Cyrillic letters after it are still read as UTF-8.
        QTest::newRow("both in one reply") << "<r><k>caf\xE9 " + u"жук"_qs.toUtf8() + "</k></r>" << u"café жук"_qs;
        // The declaration names UTF-16 and the bytes are the string's own units as they lie in
        // memory, which matches the FF FE mark on a little-endian machine. size() counts units of
        // two bytes, hence the multiplication.
        const QString utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><k>"_qs + cafe + u"</k></r>"_qs;
        QTest::newRow("UTF-16 behind a byte-order mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * qsizetype(sizeof(char16_t)))
            << cafe;
        QTest::newRow("character references") << QByteArray("<r><k>&#1078;&amp;&lt;</k></r>") << u"ж&<"_qs;
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const XmlReply reply = XmlReply::read(bytes);
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        // The optional keeps two cases apart that a plain string would merge: no element of that
        // name, and an element with an empty text.
        QCOMPARE(reply.firstText(u"k"_qs), std::optional<QString>(text));
        // The client hands a reply over as its bytes' Windows-1252 characters: the same document.
        QCOMPARE(XmlReply::fromReplyText(AnsiCodePage::decode(bytes)).firstText(u"k"_qs), std::optional<QString>(text));
    }

    // A long reply is read piece by piece: a letter whose bytes are cut between two pieces, and a
    // Windows-1252 byte beside it, arrive whole.
    void longRepliesArriveWhole_data()
    {
        QTest::addColumn<int>("offset");
        // One group of letters takes 2 + 2 + 3 + 4 = 11 bytes in UTF-8. The offset puts 0 to 3
        // blanks in front, which moves the letters by as many bytes, so a cut at a fixed place in
        // the reply falls on another byte of the group in each row.
        for (int offset = 0; offset < 4; ++offset)
            QTest::addRow("offset %d", offset) << offset;
    }

    void longRepliesArriveWhole()
    {
        QFETCH(int, offset);
        const QString letters = QString(u"жé€𝄞"_qs).repeated(40000);
        // The blanks stand inside r but before k, so they shift the bytes without showing up in
        // the text that is compared.
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>" + QByteArray(offset, ' ') + "<k>";
        // 40000 groups of 11 bytes make 440000 bytes of letters. The E9 after them is followed by
        // "<" and so is no valid UTF-8; it has to arrive as é.
        const QByteArray bytes = head + letters.toUtf8() + "\xE9</k></r>";
        const QString expected = letters + u"é"_qs;
        QCOMPARE(XmlReply::read(bytes).firstText(u"k"_qs), std::optional<QString>(expected));
        QCOMPARE(XmlReply::fromReplyText(AnsiCodePage::decode(bytes)).firstText(u"k"_qs),
                 std::optional<QString>(expected));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::newRow("empty") << QByteArray() << int(XmlReply::EmptyReply);
        // A reply of blanks and line breaks counts as empty, while the "0" two rows below is
        // content and therefore not well-formed.
        QTest::newRow("blanks") << QByteArray(" \r\n") << int(XmlReply::EmptyReply);
        QTest::newRow("not XML") << QByteArray("<html>Service unavailable") << int(XmlReply::NotWellFormed);
        QTest::newRow("plain text") << QByteArray("0") << int(XmlReply::NotWellFormed);
        QTest::newRow("cut short") << QByteArray("<r><k>a</k><k>") << int(XmlReply::NotWellFormed);
        QTest::newRow("two roots") << QByteArray("<r/><r/>") << int(XmlReply::NotWellFormed);
        QTest::newRow("raw ampersand") << QByteArray("<r>salt & pepper</r>") << int(XmlReply::NotWellFormed);
        // One level more than sixtyFourLevelsAreRead() uses. The tags match, so the depth is the
        // one reason to refuse this reply, and the error has to be TooDeep.
        QTest::newRow("65 levels") << QByteArray("<a>").repeated(65) + QByteArray("</a>").repeated(65)
                                   << int(XmlReply::TooDeep);
    }

    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        const XmlReply reply = XmlReply::read(bytes);
        QCOMPARE(int(reply.error()), error);
        QVERIFY(!reply.isValid());
        // A refused reply can still be asked: the root is null, a search finds nothing, and there
        // is an error text to show.
        QVERIFY(reply.root().isNull());
        QVERIFY(reply.elementsNamed(u"k"_qs).isEmpty());
        QVERIFY(!reply.errorText().isEmpty());
        // A scan refuses what a read refuses.
        const XmlReply scanned =
            XmlReply::scanReplyText(AnsiCodePage::decode(bytes), {u"k"_qs}, [](const XmlRecord&) {});
        QCOMPARE(int(scanned.error()), error);
        // Several rows do have r as their document element, "<r>salt & pepper</r>" for one. The
        // refusal hides the name all the same.
        QVERIFY(!scanned.rootIs(u"r"_qs));
    }

    void sixtyFourLevelsAreRead()
    {
        // 63 elements around k make k the 64th level, the deepest one accepted.
        const XmlReply reply =
            XmlReply::read(QByteArray("<a>").repeated(63) + "<k>deep</k>" + QByteArray("</a>").repeated(63));
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        QCOMPARE(reply.firstText(u"k"_qs), std::optional<QString>(u"deep"_qs));
    }

    // A reply nested far deeper than any engine writes is refused at once, not read to its end.
    void deepNestingEndsSoon()
    {
        const int depth = 100000;
        // At 7 bytes a level this is a reply of 700000 bytes. It is built before the timer starts,
        // so the limit of one second is for the reading alone.
        const QByteArray bytes = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
        QElapsedTimer timer;
        timer.start();
        const XmlReply reply = XmlReply::read(bytes);
        QCOMPARE(int(reply.error()), int(XmlReply::TooDeep));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }

    // Names are read without their prefix; attributes by name; texts in document order.
    void elementsAndAttributes()
    {
        const XmlReply reply = XmlReply::read("<?xml version=\"1.0\"?>\r\n<ns:list xmlns:ns=\"urn:x\" ns:Count=\"2\">"
                                              "<ns:item id=\"1\"><name>a<b>x</b>c</name></ns:item> "
                                              "<item ID=\"2\"><name><![CDATA[<d>]]></name><item id=\"3\"/></item>"
                                              "</ns:list>");
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        // rootIs() leaves out the prefix and ignores letter case, so "LIST" matches ns:list, while
        // name() gives the name with its prefix as written.
        QVERIFY(reply.rootIs(u"LIST"_qs));
        QCOMPARE(reply.root().name(), u"ns:list"_qs);
        QCOMPARE(reply.root().attribute(u"Count"_qs), u"2"_qs);
        // attribute() leaves out the prefix as well, but it compares letter case unless told
        // otherwise: "count" misses ns:Count and gives an empty text.
        QCOMPARE(reply.root().attribute(u"count"_qs), QString());
        QCOMPARE(reply.root().attribute(u"count"_qs, Qt::CaseInsensitive), u"2"_qs);
        const QList<XmlElement> items = reply.elementsNamed(u"item"_qs);
        // The search goes through the whole tree and ignores prefixes. It finds ns:item, item and
        // the item nested in the second one, in the order of their start tags.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).attribute(u"id"_qs), u"1"_qs);
        QCOMPARE(items.at(1).attribute(u"id"_qs, Qt::CaseInsensitive), u"2"_qs);
        QCOMPARE(items.at(2).attribute(u"id"_qs), u"3"_qs);
        // The text of the inner b is joined in at its place: "a", "x" and "c" give "axc".
        QCOMPARE(items.at(0).text(), u"axc"_qs);
        QCOMPARE(items.at(1).children().size(), 2);
        QCOMPARE(items.at(1).children().at(0).text(), u"<d>"_qs);
        QVERIFY(!items.at(2).hasChildNodes());
        // The blank between the two items is text and no element, so children() does not count it.
        QCOMPARE(reply.root().children().size(), 2);
        // Blanks alone do not count as child nodes, but a text of "0" does, even though neither
        // root has a child element.
        QVERIFY(!XmlReply::read("<r> \r\n </r>").root().hasChildNodes());
        QVERIFY(XmlReply::read("<r>0</r>").root().hasChildNodes());
        QVERIFY(!reply.firstText(u"missing"_qs).has_value());
    }

    // A scan hands over the elements of one local name, with their attributes, in document order,
    // and keeps none of them; a reply that is refused hands over nothing.
    void scanVisitsTheElementsAsRead()
    {
        // <items> begins with the name looked for and must not match. The name attribute carries
        // two references, so the record has to give them decoded.
        const QString document = u"<?xml version=\"1.0\"?>\r\n<ns:list xmlns:ns=\"urn:x\" ns:Count=\"2\">"
                                 "<ns:item id=\"1\" name=\"caf&#233; &amp; co\"><name>a</name></ns:item> "
                                 "<item ID=\"2\"><item id=\"3\"/></item><items id=\"4\"/></ns:list>"_qs;
        QStringList ids;
        QStringList exactIds;
        QStringList names;
        const XmlReply reply = XmlReply::scanReplyText(document, {u"item"_qs}, [&](const XmlRecord& e) {
            ids << e.value(u"id", Qt::CaseInsensitive);
            exactIds << e.value(u"id");
            names << e.value(u"name");
        });
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        QVERIFY(reply.rootIs(u"LIST"_qs));
        // A scan builds no tree: root() is null and a search finds nothing although the reply is
        // valid. The verdict and rootIs() are what remains of it.
        QVERIFY(reply.root().isNull());
        QVERIFY(reply.elementsNamed(u"item"_qs).isEmpty());
        QCOMPARE(ids, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
        // The second item writes its attribute as ID, so the exact lookup of "id" gives nothing
        // there.
        QCOMPARE(exactIds, (QStringList{u"1"_qs, QString(), u"3"_qs}));
        QCOMPARE(names, (QStringList{u"café & co"_qs, QString(), QString()}));
        QString count;
        // The document element is handed over too when its own name is looked for.
        XmlReply::scanReplyText(document, {u"list"_qs}, [&](const XmlRecord& e) { count = e.value(u"Count"); });
        QCOMPARE(count, u"2"_qs);
        // Two good k elements stand before the fault in each of these: a missing end, a second
        // root, a raw ampersand. A count of 0 shows that the callback does not run before the
        // whole reply has passed, so a caller need not undo anything.
        for (const QString& refused : {u"<r><k/><k/><k>"_qs, u"<r><k/><k/></r><r/>"_qs, u"<r><k/><k a='&'/></r>"_qs}) {
            int seen = 0;
            const XmlReply cut = XmlReply::scanReplyText(refused, {u"k"_qs}, [&](const XmlRecord&) { ++seen; });
            QCOMPARE(int(cut.error()), int(XmlReply::NotWellFormed));
            QCOMPARE(seen, 0);
        }
    }

    // A scan reads the reply as the tree reader does: the same verdict, the same document element
    // and the same attributes of the elements looked for, whichever way it reads the reply.
    void scanReadsAsTheTreeDoes_data()
    {
        // The rows state no expected result. The tree reader's answer is the reference, so a row
        // may be well-formed or not, and its name says what it contains and not what the verdict
        // is.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray utf8 = u"жé€𝄞"_qs.toUtf8();
        const auto row = [](const char* name, const QByteArray& bytes) { QTest::newRow(name) << bytes; };
        row("plain", "<r><k a='1' b=\"two\"/><x><k a='3'>t</k></x></r>");
        row("prefixes", "<p:r xmlns:p='urn:x'><p:k p:a='1' xmlns:ns='urn:y'/><k ns:b='2'/></p:r>");
        row("letter case of names", "<r><K a='1'/><k A='2'/></r>");
        row("blanks in tags", "<r ><k  a = '1'\tb\n=\r\n\"2\" /></r >");
        row("declaration", "<?xml version=\"1.0\"?>\n<r><k a='1'/></r>");
        row("declaration, UTF-8",
            "<?xml version='1.0' encoding='utf-8' standalone='yes'?><r><k a='" + utf8 + "'/></r>");
        row("declaration, Windows-1252", "<?xml version='1.0' encoding='Windows-1252'?><r><k a='caf\xE9 \x80'/></r>");
        row("declaration, ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><k a='cr\xE8me'/></r>");
        row("declaration, another encoding", "<?xml version='1.0' encoding='KOI8-R'?><r><k a='\xC1\xC2'/></r>");
        row("declaration, another version", "<?xml version='1.1'?><r><k a='1'/></r>");
        row("declaration, no version", "<?xml encoding='utf-8'?><r><k a='1'/></r>");
        row("declaration after a blank", " <?xml version='1.0'?><r><k a='1'/></r>");
        row("byte-order mark", "\xEF\xBB\xBF<r><k a='" + utf8 + "'/></r>");
        row("byte-order mark and declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><r><k a='1'/></r>");
        // The mark says UTF-8 and the declaration says Windows-1252; both readers have to settle
        // the contradiction in the same way.
        row("byte-order mark, Windows-1252 declared",
            "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1252'?><r><k a='" + utf8 + "'/></r>");
        row("UTF-16 mark", "\xFF\xFE<\0r\0/\0>\0");
        row("entities", "<r><k a='&lt;&gt;&amp;&apos;&quot;' b='x&#233;&#x20AC;&#65;&#x1D11E;&#x1d11e;'/></r>");
        row("reference with a capital X", "<r><k a='&#X41;'/></r>");
        row("unknown entity", "<r><k a='&nbsp;'/></r>");
        row("reference to a control character", "<r><k a='&#1;'/></r>");
        row("reference to a carriage return", "<r><k a='a&#13;b'/></r>");
        row("reference to a surrogate", "<r><k a='&#xD800;'/></r>");
        row("reference beyond Unicode", "<r><k a='&#x110000;'/></r>");
        row("reference without digits", "<r><k a='&#;'/></r>");
        row("reference unterminated", "<r><k a='&amp'/></r>");
        row("raw ampersand in a value", "<r><k a='salt & pepper'/></r>");
        row("blanks in a value", "<r><k a='a\tb\nc\r\nd'/></r>");
        row("less-than in a value", "<r><k a='a<b'/></r>");
        row("other quote in a value", "<r><k a='say \"hi\"' b=\"it's\"/></r>");
        row("UTF-8 in a value", "<r><k a='" + utf8 + "' b='a" + utf8 + "b&amp;" + utf8 + "'/></r>");
        row("Windows-1252 byte in a UTF-8 value", "<r><k a='caf\xE9 " + utf8 + "'/></r>");
        // Split for the same reason as the \x80 above: b is a hexadecimal digit too.
        row("undefined Windows-1252 byte", "<r><k a='a\x81"
                                           "b'/></r>");
        row("non-character", "<r><k a='\xEF\xBF\xBF'/></r>");
        // EF BB BF is a byte-order mark at the very start of a reply and an ordinary character,
        // U+FEFF, further inside. The row after this one has it in both places.
        row("zero-width no-break space",
            "<r><x><k a='\xEF\xBB\xBF' b='a\xEF\xBB\xBF\xC3\xA9'>\xEF\xBB\xBFt</k></x></r>");
        row("zero-width no-break space after a byte-order mark",
            "\xEF\xBB\xBF<r><x><k a='\xEF\xBB\xBF\xEF\xBB\xBF'>\xEF\xBB\xBF</k></x></r>");
        // These three bytes follow the UTF-8 pattern for U+D800, which is half of a surrogate pair
        // and no character.
        row("encoded surrogate", "<r><k a='\xED\xA0\x80'/></r>");
        row("control character in a value", "<r><k a='a\x01b'/></r>");
        row("delete in a value", "<r><k a='a\x7F'/></r>");
        row("attribute twice", "<r><k a='1' a='2'/></r>");
        // Without their prefixes both attributes are called "a". Whatever the tree makes of that,
        // the scan has to make the same.
        row("same local name twice", "<r><k p:a='1' a='2'/></r>");
        // The names a0 to a99 come first and the one that is looked up, "a", comes last, so a
        // reader that stopped after some number of attributes would lose it.
        QByteArray many = "<r><k";
        for (int i = 0; i < 100; ++i)
            many += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
        row("very many attributes", many + " a='1'/></r>");
        row("attributes not apart", "<r><k a='1'b='2'/></r>");
        row("attribute without a value", "<r><k a/></r>");
        row("unquoted value", "<r><k a=1/></r>");
        row("value not closed", "<r><k a='1/></r>");
        row("text", "<r>x &amp; y &#65; caf\xC3\xA9<k a='1'>\t\r\n</k></r>");
        row("raw ampersand in a text", "<r>salt & pepper<k a='1'/></r>");
        row("end of CDATA in a text", "<r>a ]]> b<k a='1'/></r>");
        row("brackets in a text", "<r>a ]] > b ] ]><k a='1'/></r>");
        row("control character in a text", "<r>a\x02<k a='1'/></r>");
        // The k inside the CDATA section is text. Only the one behind it may be handed over, and
        // the "]] ]>" before the real end must not close the section early.
        row("CDATA", "<r><![CDATA[<k a='no'/> & ]] ]>]]><k a='1'/></r>");
        row("CDATA outside the document element", "<![CDATA[x]]><r><k a='1'/></r>");
        row("comments", "<!-- a --><r><!-- <k a='no'/> - --><k a='1'/></r><!---->\n");
        row("double hyphen in a comment", "<r><!-- a -- b --><k a='1'/></r>");
        row("comment not closed", "<r><k a='1'/></r><!-- a");
        row("processing instruction", "<r><?pi data?><k a='1'/></r>");
        row("document type", "<!DOCTYPE r><r><k a='1'/></r>");
        row("cut short", "<r><k a='1'/><k a='2'");
        row("end tag of another element", "<r><k a='1'></x></r>");
        row("end tag with a blank", "<r><k a='1'></k ></r>");
        row("two roots", "<r><k a='1'/></r><r/>");
        row("empty root then another", "<r/><k a='1'/>");
        row("text after the root", "<r><k a='1'/></r>x");
        row("text before the root", "x<r><k a='1'/></r>");
        // 63 elements and the k make 64 levels, the last depth that is read; the next row has one
        // more.
        row("64 levels", QByteArray("<a>").repeated(63) + "<k a='1'/>" + QByteArray("</a>").repeated(63));
        row("65 levels", QByteArray("<a>").repeated(64) + "<k a='1'/>" + QByteArray("</a>").repeated(64));
        row("two prefixes", "<r><a:b:k a='1'/></r>");
        row("empty prefix", "<r><:k a='1'/></r>");
        row("empty local name", "<r><k: a='1'/></r>");
        row("name starting with a digit", "<r><1k a='1'/></r>");
        row("name beyond ASCII", "<r><k\xC3\xA9 a='1'/><k a='2'/></r>");
        row("names with digits and signs", "<r-1.x><k_2 a='0'/><k a-b.c='1'/></r-1.x>");
        // The k has three children: c=one, an empty d and e=tuv. The word "between" belongs to k
        // itself and must not show up in a child's text.
        row("children's texts", "<r><k a='1'><c>one</c> between <d/><e>t<f>u</f>v</e></k><x><k><c>2</c></k></x></r>");
        row("children's texts with references and CDATA",
            "<r><k><c>a &amp; b&#65;</c><d><![CDATA[<i>]]>x<![CDATA[]]></d></k></r>");
        row("children's texts beyond ASCII", "<r><k><c>" + utf8 + "</c><d>caf\xE9 " + utf8 + "</d></k></r>");
        row("children's texts with blanks", "<r>\n <k>\n  <c> a\tb\n </c>\n</k>\n</r>\n");
        row("a child's text with a carriage return", "<r><k><c>a\r\nb</c></k></r>");
        row("a carriage return outside the children", "<r>\r\n<k a='1'>\r\n<c>t</c>\r\n</k>\r\n</r>");
        row("an element looked for within another", "<r><k><c>1</c><k><c>2</c></k><c>3</c></k></r>");
        row("a parent within another", "<r><x><a/><x><b/></x><c/></x></r>");
        row("children of the root", "<x><k a='1'/><c>t</c></x>");
        // From here on the rows are about rootHasChildNodes(): the same blank written plainly, as
        // &#32; and in a CDATA section, then no content and a comment.
        row("a root with text only", "<r>text</r>");
        row("a root with blanks only", "<r> \r\n\t</r>");
        row("a root with a reference only", "<r>&#32;</r>");
        row("a root with an entity only", "<r>&amp;</r>");
        row("a root with CDATA only", "<r><![CDATA[ ]]></r>");
        row("an empty root", "<r/>");
        row("a root with a comment only", "<r><!-- c --></r>");
    }

    void scanReadsAsTheTreeDoes()
    {
        QFETCH(QByteArray, bytes);
        compareScanWithTree(bytes);
    }

    // Every reply made from a small one by changing a few bytes or putting in a few pieces of
    // content at random: the scan and the tree reader agree on each.
    void scanAgreesOnDamagedReplies()
    {
        // Small, but with something of everything: a declaration, prefixes, a comment, references,
        // a CDATA section, letters of two bytes, a nested k and an empty one.
        const QByteArray sample = "<?xml version='1.0' encoding='UTF-8'?>\n<p:r xmlns:p='urn:x' s='OK'><!-- c -->"
                                  "<k a='1' b=\"x&amp;y\"/><p:k a='caf\xC3\xA9' b='&#233;'>t<![CDATA[c]]></p:k>"
                                  "<z><k a='2'><c>u&lt;v</c> <d>w<e>x</e></d></k></z><x><y>1</y><k/></x></p:r>\n";
        // Characters that open, close or separate markup, single bytes that break a UTF-8
        // sequence, a control character and a few whole tags.
        const QByteArray pieces[] = {"<",    ">",    "/", "&", ";", "'",          "\"",   "=",
                                     ":",    "!",    "-", "?", "]", " ",          "\t",   "\xE9",
                                     "\xC3", "\x01", "k", "a", "#", "<k a='9'/>", "</k>", "&lt;"};
        // Whole pieces of content put before a tag mostly leave the reply well-formed.
        const QByteArray content[] = {"<k a='9'/>",
                                      "<c>t</c>",
                                      "<k><c>a&amp;b</c><d/></k>",
                                      "<!-- x -->",
                                      "<![CDATA[y\n]]>",
                                      "z&#233;\xC3\xA9",
                                      "<x><k b='&lt;'/><c>1</c></x>",
                                      "\r\n",
                                      "<k><k><c>2</c></k></k>"};
        // The fixed seed gives the same 4000 replies on every run, so a failure can be repeated.
        QRandomGenerator random(48);
        for (int n = 0; n < 4000; ++n) {
            QByteArray bytes = sample;
            const int changes = 1 + random.bounded(3);
            for (int c = 0; c < changes; ++c) {
                // bounded() leaves out its upper limit. With the + 1 the position can equal the
                // size, so a piece can also be put behind the last byte.
                const int at = random.bounded(int(bytes.size()) + 1);
                switch (random.bounded(4)) {
                case 0:
                    bytes.remove(at, 1 + random.bounded(3));
                    break;
                case 1:
                    bytes.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
                    break;
                case 2:
                    bytes.replace(at, 1, pieces[random.bounded(int(std::size(pieces)))]);
                    break;
                default: {
                    // The content goes directly before the next "<" at or after the position. When
                    // there is none, this change is skipped.
                    const qsizetype tag = bytes.indexOf('<', at);
                    if (tag >= 0)
                        bytes.insert(tag, content[random.bounded(int(std::size(content)))]);
                    break;
                }
                }
            }
            compareScanWithTree(bytes);
            // A failed comparison ends the helper and not this loop. Stopping here prints the one
            // reply that failed and keeps later failures from burying it.
            if (QTest::currentTestFailed()) {
                qWarning() << "reply:" << bytes;
                return;
            }
        }
    }

    // The elements outlive the reply they came from.
    void elementsKeepTheirDocument()
    {
        // Declared outside the block, so the reply is destroyed while the element is still in use.
        // Its text must remain readable afterwards.
        XmlElement e;
        {
            const XmlReply reply = XmlReply::read("<r><k>kept</k></r>");
            e = reply.elementsNamed(u"k"_qs).first();
        }
        QCOMPARE(e.text(), u"kept"_qs);
        // An element made from nothing is null and can still be asked for its text, which is
        // empty.
        QVERIFY(XmlElement().isNull());
        QCOMPARE(XmlElement().text(), QString());
    }
};

QUORLEN_TEST_MAIN(tst_XmlReply)
#include "tst_XmlReply.moc"

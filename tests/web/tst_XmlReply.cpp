#include "AnsiCodePage.h"
#include "TestMain.h"
#include "XmlReply.h"

#include <QElapsedTimer>

class tst_XmlReply : public QObject
{
    Q_OBJECT

private slots:
    // The declared encoding holds; a byte that is not valid in it is read as Windows-1252.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString cafe = u"café crème жук"_qs;
        QTest::newRow("UTF-8 declared") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><k>" + cafe.toUtf8() +
                                               "</k></r>"
                                        << cafe;
        QTest::newRow("UTF-8 by default") << "<r><k>" + cafe.toUtf8() + "</k></r>" << cafe;
        QTest::newRow("UTF-8 behind a byte-order mark") << "\xEF\xBB\xBF<r><k>" + cafe.toUtf8() + "</k></r>" << cafe;
        QTest::newRow("Windows-1252 declared")
            << QByteArray("<?xml version='1.0' encoding='windows-1252'?><r><k>caf\xE9 \x80"
                          "5</k></r>")
            << u"café €5"_qs;
        QTest::newRow("ISO-8859-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><k>cr\xE8me</k></r>") << u"crème"_qs;
        QTest::newRow("Windows-1252 bytes under a UTF-8 declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><k>caf\xE9 cr\xE8me</k></r>")
            << u"café crème"_qs;
        QTest::newRow("both in one reply") << "<r><k>caf\xE9 " + u"жук"_qs.toUtf8() + "</k></r>" << u"café жук"_qs;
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
        QCOMPARE(reply.firstText(u"k"_qs), std::optional<QString>(text));
        // The client hands a reply over as its bytes' Windows-1252 characters: the same document.
        QCOMPARE(XmlReply::fromReplyText(AnsiCodePage::decode(bytes)).firstText(u"k"_qs), std::optional<QString>(text));
    }

    // A long reply is read piece by piece: a letter whose bytes are cut between two pieces, and a
    // Windows-1252 byte beside it, arrive whole.
    void longRepliesArriveWhole_data()
    {
        QTest::addColumn<int>("offset");
        for (int offset = 0; offset < 4; ++offset)
            QTest::addRow("offset %d", offset) << offset;
    }

    void longRepliesArriveWhole()
    {
        QFETCH(int, offset);
        const QString letters = QString(u"жé€𝄞"_qs).repeated(40000);
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>" + QByteArray(offset, ' ') + "<k>";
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
        QTest::newRow("blanks") << QByteArray(" \r\n") << int(XmlReply::EmptyReply);
        QTest::newRow("not XML") << QByteArray("<html>Service unavailable") << int(XmlReply::NotWellFormed);
        QTest::newRow("plain text") << QByteArray("0") << int(XmlReply::NotWellFormed);
        QTest::newRow("cut short") << QByteArray("<r><k>a</k><k>") << int(XmlReply::NotWellFormed);
        QTest::newRow("two roots") << QByteArray("<r/><r/>") << int(XmlReply::NotWellFormed);
        QTest::newRow("raw ampersand") << QByteArray("<r>salt & pepper</r>") << int(XmlReply::NotWellFormed);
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
        QVERIFY(reply.root().isNull());
        QVERIFY(reply.elementsNamed(u"k"_qs).isEmpty());
        QVERIFY(!reply.errorText().isEmpty());
        // A scan refuses what a read refuses.
        const XmlReply scanned =
            XmlReply::scanReplyText(AnsiCodePage::decode(bytes), u"k"_qs, [](const XmlAttributes&) {});
        QCOMPARE(int(scanned.error()), error);
        QVERIFY(!scanned.rootIs(u"r"_qs));
    }

    void sixtyFourLevelsAreRead()
    {
        const XmlReply reply =
            XmlReply::read(QByteArray("<a>").repeated(63) + "<k>deep</k>" + QByteArray("</a>").repeated(63));
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        QCOMPARE(reply.firstText(u"k"_qs), std::optional<QString>(u"deep"_qs));
    }

    // A reply nested far deeper than any engine writes is refused at once, not read to its end.
    void deepNestingEndsSoon()
    {
        const int depth = 100000;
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
        QVERIFY(reply.rootIs(u"LIST"_qs));
        QCOMPARE(reply.root().name(), u"ns:list"_qs);
        QCOMPARE(reply.root().attribute(u"Count"_qs), u"2"_qs);
        QCOMPARE(reply.root().attribute(u"count"_qs), QString());
        QCOMPARE(reply.root().attribute(u"count"_qs, Qt::CaseInsensitive), u"2"_qs);
        const QList<XmlElement> items = reply.elementsNamed(u"item"_qs);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).attribute(u"id"_qs), u"1"_qs);
        QCOMPARE(items.at(1).attribute(u"id"_qs, Qt::CaseInsensitive), u"2"_qs);
        QCOMPARE(items.at(2).attribute(u"id"_qs), u"3"_qs);
        QCOMPARE(items.at(0).text(), u"axc"_qs);
        QCOMPARE(items.at(1).children().size(), 2);
        QCOMPARE(items.at(1).children().at(0).text(), u"<d>"_qs);
        QVERIFY(!items.at(2).hasChildNodes());
        QCOMPARE(reply.root().children().size(), 2);
        QVERIFY(!XmlReply::read("<r> \r\n </r>").root().hasChildNodes());
        QVERIFY(XmlReply::read("<r>0</r>").root().hasChildNodes());
        QVERIFY(!reply.firstText(u"missing"_qs).has_value());
    }

    // A scan hands over the elements of one local name, with their attributes, in document order,
    // and keeps none of them.
    void scanVisitsTheElementsAsRead()
    {
        const QString document = u"<?xml version=\"1.0\"?>\r\n<ns:list xmlns:ns=\"urn:x\" ns:Count=\"2\">"
                                 "<ns:item id=\"1\" name=\"caf&#233; &amp; co\"><name>a</name></ns:item> "
                                 "<item ID=\"2\"><item id=\"3\"/></item><items id=\"4\"/></ns:list>"_qs;
        QStringList ids;
        QStringList exactIds;
        QStringList names;
        const XmlReply reply = XmlReply::scanReplyText(document, u"item"_qs, [&](const XmlAttributes& e) {
            ids << e.value(u"id", Qt::CaseInsensitive);
            exactIds << e.value(u"id");
            names << e.value(u"name");
        });
        QVERIFY2(reply.isValid(), qPrintable(reply.errorText()));
        QVERIFY(reply.rootIs(u"LIST"_qs));
        QVERIFY(reply.root().isNull());
        QVERIFY(reply.elementsNamed(u"item"_qs).isEmpty());
        QCOMPARE(ids, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
        QCOMPARE(exactIds, (QStringList{u"1"_qs, QString(), u"3"_qs}));
        QCOMPARE(names, (QStringList{u"café & co"_qs, QString(), QString()}));
        QString count;
        XmlReply::scanReplyText(document, u"list"_qs, [&](const XmlAttributes& e) { count = e.value(u"Count"); });
        QCOMPARE(count, u"2"_qs);
        // Elements are handed over as they are read: those before a fault too.
        int seen = 0;
        const XmlReply cut =
            XmlReply::scanReplyText(u"<r><k/><k/><k>"_qs, u"k"_qs, [&](const XmlAttributes&) { ++seen; });
        QCOMPARE(int(cut.error()), int(XmlReply::NotWellFormed));
        QCOMPARE(seen, 3);
    }

    // The elements outlive the reply they came from.
    void elementsKeepTheirDocument()
    {
        XmlElement e;
        {
            const XmlReply reply = XmlReply::read("<r><k>kept</k></r>");
            e = reply.elementsNamed(u"k"_qs).first();
        }
        QCOMPARE(e.text(), u"kept"_qs);
        QVERIFY(XmlElement().isNull());
        QCOMPARE(XmlElement().text(), QString());
    }
};

QUORLEN_TEST_MAIN(tst_XmlReply)
#include "tst_XmlReply.moc"

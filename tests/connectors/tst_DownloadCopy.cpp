#include "DownloadCopy.h"
#include "SteppedWork.h"
#include "TestMain.h"

#include <functional>

Q_DECLARE_METATYPE(std::function<void(KeywordCollection&)>)

// The copy a download reads into and its merge, a keyword per slice, while the owner changes its
// keywords between slices.
class tst_DownloadCopy : public QObject
{
    Q_OBJECT

    using Change = std::function<void(KeywordCollection&)>;

    static std::shared_ptr<clsKeyword> keyword(const QString& text, const QString& curBid, const QString& maxBid)
    {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text);
        k->setCurBid(curBid);
        k->setMaxBid(maxBid);
        k->setsource(3);
        return k;
    }

    // The keywords a, b and c at 0.10, each with a limit of 1.00.
    static KeywordCollection threeKeywords()
    {
        KeywordCollection keywords;
        for (const QString& text : {u"a"_qs, u"b"_qs, u"c"_qs})
            keywords.Add(keyword(text, u"0.10"_qs, u"1.00"_qs), text);
        return keywords;
    }

    // text|CurBid|MaxBid|source of every keyword, in order.
    static QStringList contents(const KeywordCollection& keywords)
    {
        QStringList out;
        for (const auto& k : keywords.items())
            out << k->Keyword() + u'|' + k->CurBid() + u'|' + k->MaxBid() + u'|' + QString::number(k->source());
        return out;
    }

    // The engine's answer: every keyword held gets CurBid 0.50 and source 2, and "new" is read.
    static void download(KeywordCollection& target)
    {
        for (const auto& k : target.items()) {
            k->setCurBid(u"0.50"_qs);
            k->setsource(2);
        }
        auto added = std::make_shared<clsKeyword>();
        added->setKeyword(u"new"_qs);
        added->setCurBid(u"0.70"_qs);
        added->setsource(2);
        target.Add(added, u"new"_qs);
    }

private slots:
    void init() { SteppedWork::setSlicing(0, 1); }
    void cleanup() { SteppedWork::resetSlicing(); }

    void theOwnersChangesBetweenSlicesStay_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("slice");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");

        const Change editB = [](KeywordCollection& owner) { (*owner.find(u"b"_qs))->setMaxBid(u"9.00"_qs); };
        const Change removeB = [](KeywordCollection& owner) { owner.Remove(u"b"_qs); };
        const Change bidA = [](KeywordCollection& owner) { (*owner.find(u"a"_qs))->setCurBid(u"0.30"_qs); };
        const Change addNew = [](KeywordCollection& owner) {
            owner.Add(keyword(u"New"_qs, u"0.05"_qs, u"2.00"_qs), u"New"_qs);
        };
        const QStringList edited{u"a|0.50|1.00|2"_qs, u"b|0.50|9.00|2"_qs, u"c|0.50|1.00|2"_qs, u"new|0.70||2"_qs};
        const QStringList removed{u"a|0.50|1.00|2"_qs, u"c|0.50|1.00|2"_qs, u"new|0.70||2"_qs};
        const QStringList bidTaken{u"a|0.50|1.00|2"_qs, u"b|0.50|1.00|2"_qs, u"c|0.50|1.00|2"_qs, u"new|0.70||2"_qs};
        const QStringList taken{u"a|0.50|1.00|2"_qs, u"b|0.50|1.00|2"_qs, u"c|0.50|1.00|2"_qs, u"New|0.70|2.00|2"_qs};
        // The copy has copied a (slice 1) and not b; the merge has merged a and not b.
        QTest::newRow("copy: a limit of a keyword not copied yet") << u"copy"_qs << 1 << editB << edited;
        QTest::newRow("copy: a limit of a keyword copied") << u"copy"_qs << 2 << editB << edited;
        QTest::newRow("copy: a keyword not copied yet removed") << u"copy"_qs << 1 << removeB << removed;
        QTest::newRow("merge: a limit of a keyword not merged yet") << u"merge"_qs << 1 << editB << edited;
        QTest::newRow("merge: a keyword not merged yet removed") << u"merge"_qs << 1 << removeB << removed;
        QTest::newRow("merge: a keyword merged removed") << u"merge"_qs << 2 << removeB << removed;
        // The engine changed the bid after the user: the engine's answer is the bid.
        QTest::newRow("copy: a bid of a keyword copied") << u"copy"_qs << 1 << bidA << bidTaken;
        QTest::newRow("copy: the key of a new keyword taken") << u"copy"_qs << 1 << addNew << taken;
        QTest::newRow("merge: the key of a new keyword taken")
            << u"merge"_qs << 3 << addNew << taken; // kept its limit and took the engine's answer
    }

    void theOwnersChangesBetweenSlicesStay()
    {
        QFETCH(QString, phase);
        QFETCH(int, slice);
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        KeywordCollection owner = threeKeywords();

        DownloadCopy copy(&owner);
        SteppedWork::Slice steps;
        int slices = 1;
        while (!copy.copySome(steps)) {
            if (phase == u"copy"_qs && slices == slice)
                change(owner);
            ++slices;
        }
        QCOMPARE(slices, 3); // a keyword a slice
        download(copy.keywords());
        slices = 1;
        while (!copy.mergeSome(owner, steps)) {
            if (phase == u"merge"_qs && slices == slice)
                change(owner);
            ++slices;
        }
        QCOMPARE(contents(owner), expected);
    }

    // A copied keyword the download took from its place is found by the key it was copied under,
    // also when the owner changed its list meanwhile: moved, it gives the owner what the engine
    // changed; replaced by a keyword of the download's own, the owner's keyword takes that one's
    // engine answer (its limit stays).
    void aKeywordTheDownloadMovedIsFoundByItsKey_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("ownerRemovesC");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"a|0.60|1.00|2"_qs, u"b|0.10|1.00|3"_qs, u"c|0.10|1.00|3"_qs};
        const QStringList withoutC{u"a|0.60|1.00|2"_qs, u"b|0.10|1.00|3"_qs};
        QTest::newRow("moved") << false << false << all;
        QTest::newRow("replaced") << true << false << all;
        QTest::newRow("moved, the owner's list changed meanwhile") << false << true << withoutC;
        QTest::newRow("replaced, the owner's list changed meanwhile") << true << true << withoutC;
    }

    void aKeywordTheDownloadMovedIsFoundByItsKey()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, ownerRemovesC);
        QFETCH(QStringList, expected);
        KeywordCollection owner = threeKeywords();
        DownloadCopy copy(&owner);
        SteppedWork::Slice steps;
        while (!copy.copySome(steps)) {
        }
        if (ownerRemovesC)
            owner.Remove(u"c"_qs);
        KeywordCollection& target = copy.keywords();
        std::shared_ptr<clsKeyword> a = *target.find(u"a"_qs);
        target.Remove(u"a"_qs);
        if (replaced)
            a = keyword(u"a"_qs, u"0.10"_qs, QString());
        a->setCurBid(u"0.60"_qs);
        a->setsource(2);
        target.Add(a, u"a"_qs);
        while (!copy.mergeSome(owner, steps)) {
        }
        QCOMPARE(contents(owner), expected);
    }

    // The download changes the copy only. Merged, the copy lets go of each keyword it made as soon
    // as it has merged it, and the new keyword is the owner's; not merged (the download failed),
    // it is let go of all the same, and the owner's keywords are as they were. Either way a keyword
    // a slice.
    void theCopyIsTheDownloadsAndGoesAKeywordASlice_data()
    {
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("merged") << true << QStringList{u"a|0.50|1.00|2"_qs, u"b|0.50|1.00|2"_qs, u"new|0.70||2"_qs};
        QTest::newRow("not merged") << false << QStringList{u"a|0.10|1.00|3"_qs, u"b|0.10|1.00|3"_qs};
    }

    void theCopyIsTheDownloadsAndGoesAKeywordASlice()
    {
        QFETCH(bool, merged);
        QFETCH(QStringList, expected);
        KeywordCollection owner;
        owner.Add(keyword(u"a"_qs, u"0.10"_qs, u"1.00"_qs), u"a"_qs);
        owner.Add(keyword(u"b"_qs, u"0.10"_qs, u"1.00"_qs), u"b"_qs);
        DownloadCopy copy(&owner);
        SteppedWork::Slice steps;
        while (!copy.copySome(steps)) {
        }
        const std::weak_ptr<clsKeyword> copied = *copy.keywords().find(u"a"_qs);
        QVERIFY(copied.lock() != *owner.find(u"a"_qs));
        download(copy.keywords());
        QCOMPARE(contents(owner), (QStringList{u"a|0.10|1.00|3"_qs, u"b|0.10|1.00|3"_qs}));
        const auto step = [&] { return merged ? copy.mergeSome(owner, steps) : copy.letGoSome(steps); };
        int slices = 1;
        while (!step()) {
            QCOMPARE(copy.keywords().Count(), 3 - slices); // what it is done with is gone from the copy
            ++slices;
        }
        QCOMPARE(slices, 3);
        QVERIFY(copied.expired());
        QVERIFY(copy.keywords().isEmpty());
        QVERIFY(copy.letGoSome(steps)); // nothing is left to let go
        QCOMPARE(contents(owner), expected);
        if (merged)
            QCOMPARE(owner.find(u"new"_qs)->use_count(), 1);
    }

    // Into an owner that held nothing and still holds nothing, the copy itself becomes the owner's.
    void intoAnEmptyOwnerTheCopyIsTheResult()
    {
        KeywordCollection owner;
        DownloadCopy copy(&owner);
        SteppedWork::Slice steps;
        QVERIFY(copy.copySome(steps));
        download(copy.keywords());
        const clsKeyword* read = copy.keywords().find(u"new"_qs)->get();
        QVERIFY(copy.mergeSome(owner, steps));
        QCOMPARE(owner.find(u"new"_qs)->get(), read);
        QVERIFY(copy.letGoSome(steps));
        QCOMPARE(owner.Count(), 1);
    }
};

QUORLEN_TEST_MAIN(tst_DownloadCopy)
#include "tst_DownloadCopy.moc"

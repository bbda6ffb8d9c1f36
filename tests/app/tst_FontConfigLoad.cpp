#include "FontConfigLoad.h"
#include "TestMain.h"

#include <memory>

class tst_FontConfigLoad : public QObject
{
    Q_OBJECT

private slots:
    void theConfigurationIsLoadedWhenWaitReturns()
    {
        FontConfigLoad fonts;
        fonts.wait();
#if QUORLEN_HAVE_FONTCONFIG
        QVERIFY(fonts.loaded());
#else
        QVERIFY(!fonts.loaded());
#endif
        fonts.wait(); // a second wait returns at once
    }

    void aLoadLetGoUnwaitedIsWaitedFor()
    {
        // A thread still joinable when the load goes would end the process.
        auto fonts = std::make_unique<FontConfigLoad>();
        fonts.reset();
    }
};

QUORLEN_TEST_MAIN(tst_FontConfigLoad)
#include "tst_FontConfigLoad.moc"

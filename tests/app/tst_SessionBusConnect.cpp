#include "SessionBusConnect.h"
#include "TestMain.h"

#include <memory>

class tst_SessionBusConnect : public QObject
{
    Q_OBJECT

private slots:
    void goingWaitsForItsThread()
    {
        // A thread still joinable when the object goes would end the process; one let go at once is
        // waited for, whatever the bus answers.
        auto bus = std::make_unique<SessionBusConnect>();
        bus.reset();
        const SessionBusConnect again; // the connection asked for a second time
    }
};

QUORLEN_TEST_MAIN(tst_SessionBusConnect)
#include "tst_SessionBusConnect.moc"

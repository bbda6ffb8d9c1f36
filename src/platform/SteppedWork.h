#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// Work on many items done in slices from the event loop, so that the windows serve their events
// and repaint between slices: never a nested event loop. The work is a list of parts done in order;
// a part of n items is done by its slice function over ranges [from, to) of a few hundred items at
// a time, and a slice ends once it has worked for sliceMs. The first slice runs at once, so work
// that fits into one slice (a command on a few rows) is done, and its end called, before start()
// returns. Between slices a zero timer takes the work up again (a 1 ms timer while a part waits);
// progress() tells how far it got. Work started while a slice runs (a command whose end starts the
// next one) shares that slice's time: its first slice does one look and goes on at the next turn
// when the time is spent.
//
// Slices stay short only if what a slice lets go of is given back to the heap in that slice: the
// program's heap tuning (HeapTuning) has the heap keep no small freed blocks aside for a later
// allocation to sort out.
//
// The owner says what may happen meanwhile (the account windows count as busy, so that no second
// command, job or scheduled run starts on the account), and calls finishNow() where the rest must
// be done before it goes on: when it closes, or saves or gives up the keywords the work changes.
class SteppedWork : public QObject
{
    Q_OBJECT

public:
    struct Part
    {
        // The items of the part (at least 1).
        qsizetype count = 1;
        // Does the items [from, to) of the part.
        std::function<void(qsizetype from, qsizetype to)> work;
        // The part starts a slice of its own (one long item, such as a file's save) when the slice
        // before it has used half of its time, so that the two do not add up.
        bool ownSlice = false;
        // When given, the part waits for what it answers true to (work done elsewhere, such as a
        // file forced to disk on a thread): until then the slice ends there and the work looks
        // again a millisecond later. finishNow() does not wait: the part's work then waits itself.
        std::function<bool()> ready = {};
    };

    explicit SteppedWork(QObject* parent = nullptr);
    ~SteppedWork() override;

    // Starts the parts; done() is called after the last one (before start() returns when all of it
    // fits into the first slice). False, and nothing starts, while work is under way.
    bool start(QList<Part> parts, std::function<void()> done = {});
    bool running() const { return m_running; }
    // Does what is left of the work at once, ending it (done() is called), and so any work its end
    // starts.
    void finishNow();
    // Does the parts at once, in order (a command on rows that has no need of steps).
    static void runAll(const QList<Part>& parts);
    // The parts, each of which works only while go() holds when its items come (what follows a
    // part that failed is not done).
    static QList<Part> gated(QList<Part> parts, const std::function<bool()>& go);

    // The items done and the items of all parts.
    qsizetype doneCount() const { return m_done; }
    qsizetype totalCount() const { return m_total; }

    // The same slices for work that a coroutine does item by item itself: after each item it asks
    // due(), and when that is true (every itemsPerLook items, once the slice has worked its time)
    // it awaits the next turn of the event loop; the next slice begins with that answer.
    class Slice
    {
    public:
        Slice();
        // A slice of its own length in ms (below 0: no end; above the length set for all slices:
        // that length).
        explicit Slice(int sliceMs);
        bool due();
        // Whether the slice has worked half its time or more, so that what follows had better
        // begin a slice of its own.
        bool halfSpent() const;

    private:
        int length() const; // ms, of a slice that ends
        QElapsedTimer m_clock;
        int m_items = 0;
        int m_sliceMs = -2; // the length set for all slices
    };

    // While it lives, the time from its making on is one slice for all stepped work started
    // meanwhile: work started when that time is spent does one look and goes on at the next turn.
    // For a block that may end by starting stepped work (an event whose handling ends with a
    // command), so that the block and the command's first slice do not add up. Inside a slice, or
    // inside another SharedSlice, it changes nothing.
    class SharedSlice
    {
    public:
        SharedSlice();
        ~SharedSlice();
        SharedSlice(const SharedSlice&) = delete;
        SharedSlice& operator=(const SharedSlice&) = delete;

    private:
        bool m_outer;
        QElapsedTimer m_own;
    };

    // Whether n items are done within one look at the time, so a slice never ends among them.
    static bool fitsOneLook(qsizetype n);

    // The length of a slice (0: one look) and the items done between two looks at the time: tests
    // make slices short to see the work in steps. resetSlicing() restores the defaults.
    static void setSlicing(int sliceMs, int itemsPerLook);
    static void resetSlicing();

Q_SIGNALS:
    // After every slice but the last: the items done so far of the total.
    void progress(qsizetype done, qsizetype total);

private:
    // Works until the slice's time is up (or, with bAll, to the end); true when the work is done.
    bool work(bool bAll);
    void takeUp();
    void finish();

    QList<Part> m_parts;
    std::function<void()> m_onDone;
    QTimer m_timer;
    qsizetype m_part = 0;
    qsizetype m_at = 0; // items of the current part done
    qsizetype m_done = 0;
    qsizetype m_total = 0;
    bool m_running = false;
    bool m_inSlice = false;
    bool m_waiting = false; // the current part is not ready
};

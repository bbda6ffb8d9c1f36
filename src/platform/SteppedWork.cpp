/*
 * Runs a list of parts in slices on the event loop. start does the first slice itself and takeUp,
 * called by the timer, the later ones; both go through work, which moves m_part and m_at forward,
 * and then finish, which calls the end callback. The slice settings and the pointer to the running
 * slice's clock are process-wide and have no lock, so stepped work has to stay on one thread.
 */
#include "SteppedWork.h"

#include <algorithm>

namespace {

constexpr int defaultSliceMs = 25;
constexpr int defaultItemsPerLook = 256;
int g_sliceMs = defaultSliceMs;
int g_itemsPerLook = defaultItemsPerLook;

// The clock of the slice being worked, from its start until it returns to the event loop: work
// started meanwhile (a command whose end starts the next) goes on with what is left of that slice
// instead of adding a slice of its own to it.
const QElapsedTimer* g_sliceClock = nullptr;

} // namespace

// The outermost object alone sets and clears the pointer, which points into its own m_own.
SteppedWork::SharedSlice::SharedSlice() : m_outer(g_sliceClock != nullptr)
{
    if (m_outer)
        return;
    m_own.start();
    g_sliceClock = &m_own;
}

SteppedWork::SharedSlice::~SharedSlice()
{
    if (!m_outer)
        g_sliceClock = nullptr;
}

SteppedWork::SteppedWork(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SteppedWork::takeUp);
}

SteppedWork::~SteppedWork() = default;

void SteppedWork::setSlicing(int sliceMs, int itemsPerLook)
{
    g_sliceMs = std::max(sliceMs, 0);
    g_itemsPerLook = std::max(itemsPerLook, 1);
}

void SteppedWork::resetSlicing()
{
    setSlicing(defaultSliceMs, defaultItemsPerLook);
}

bool SteppedWork::fitsOneLook(qsizetype n)
{
    return n <= g_itemsPerLook;
}

SteppedWork::Slice::Slice()
{
    m_clock.start();
}

SteppedWork::Slice::Slice(int sliceMs) : m_sliceMs(sliceMs < 0 ? -1 : sliceMs)
{
    m_clock.start();
}

// With 256 items per look, the first 255 calls return false without reading the clock and the
// 256th compares the time.
bool SteppedWork::Slice::due()
{
    if (++m_items < g_itemsPerLook)
        return false;
    m_items = 0;
    if (m_sliceMs == -1)
        return false;
    if (m_clock.elapsed() < length())
        return false;
    m_clock.restart();
    return true;
}

bool SteppedWork::Slice::halfSpent() const
{
    return m_sliceMs != -1 && m_clock.elapsed() * 2 >= length();
}

// -2 stands for the shared length; a slice of 40 ms under a shared 25 ms gets 25.
int SteppedWork::Slice::length() const
{
    return m_sliceMs == -2 ? g_sliceMs : std::min(m_sliceMs, g_sliceMs);
}

bool SteppedWork::start(QList<Part> parts, std::function<void()> done)
{
    if (m_running)
        return false;
    m_parts = std::move(parts);
    m_onDone = std::move(done);
    m_part = 0;
    m_at = 0;
    m_done = 0;
    m_total = 0;
    // An empty part counts as one item, as in work(), so that m_done ends equal to m_total.
    for (const Part& part : std::as_const(m_parts))
        m_total += std::max<qsizetype>(part.count, 1);
    m_running = true;
    // Held beyond work(), so that work started by the callback in finish() shares this slice's
    // time.
    const SharedSlice slice;
    if (work(false)) {
        finish();
    } else {
        m_timer.start(m_waiting ? 1 : 0);
        Q_EMIT progress(m_done, m_total);
    }
    return true;
}

// A call from inside a part's work function does nothing, because m_inSlice is set there.
void SteppedWork::finishNow()
{
    // The end may start further work (a command in two halves): that is done at once too.
    while (m_running && !m_inSlice) {
        m_timer.stop();
        if (work(true))
            finish();
    }
}

void SteppedWork::runAll(const QList<Part>& parts)
{
    for (const Part& part : parts) {
        if (part.work && part.count > 0)
            part.work(0, part.count);
    }
}

QList<SteppedWork::Part> SteppedWork::gated(QList<Part> parts, const std::function<bool()>& go)
{
    for (Part& part : parts) {
        // go is asked for every range, so a part can stop halfway; skipped items still count as
        // done.
        part.work = [go, work = std::move(part.work)](qsizetype from, qsizetype to) {
            if (work && go())
                work(from, to);
        };
    }
    return parts;
}

void SteppedWork::takeUp()
{
    if (!m_running)
        return;
    const SharedSlice slice;
    const qsizetype before = m_done;
    if (work(false)) {
        finish();
        return;
    }
    if (m_done != before)
        Q_EMIT progress(m_done, m_total);
    // A slot of progress() may have finished the work or started new work, so both states are
    // looked at again.
    if (m_running && !m_timer.isActive())
        m_timer.start(m_waiting ? 1 : 0);
}

bool SteppedWork::work(bool bAll)
{
    m_inSlice = true;
    const SharedSlice slice;
    const QElapsedTimer& clock = *g_sliceClock;
    bool worked = false;
    m_waiting = false;
    while (m_part < m_parts.size()) {
        const Part& part = m_parts[m_part];
        const qsizetype count = std::max<qsizetype>(part.count, 1);
        if (!bAll && m_at == 0 && part.ready && !part.ready()) {
            m_waiting = true;
            break;
        }
        // At 25 ms the break comes from 13 ms on. Without the test of worked, a slice length of 0
        // would break here every time and never reach the part.
        if (!bAll && m_at == 0 && part.ownSlice && worked && clock.elapsed() * 2 >= g_sliceMs)
            break; // the long item starts the next slice, unless this one has hardly begun
        const qsizetype to = std::min(count, m_at + g_itemsPerLook);
        if (part.work && part.count > 0)
            part.work(m_at, to);
        m_done += to - m_at;
        m_at = to;
        worked = true;
        if (m_at == count) {
            ++m_part;
            m_at = 0;
        }
        if (!bAll && clock.elapsed() >= g_sliceMs)
            break;
    }
    m_inSlice = false;
    return m_part >= m_parts.size();
}

void SteppedWork::finish()
{
    // The state is cleared before the callback runs, because the callback may call start(), which
    // refuses while m_running is set.
    m_running = false;
    m_timer.stop();
    m_parts.clear();
    const std::function<void()> done = std::move(m_onDone);
    m_onDone = nullptr;
    if (done)
        done();
}

#pragma once

#include <chrono>
#include <future>
#include <system_error>
#include <utility>

// One job run on a thread of its own from the moment it is made, its result asked for later: work
// that the program starts ahead of the moment it needs it, while it waits on something else.
//
// - take() waits for the job and hands its result over, once; asked again, it gives an empty result
//   (Result()) at once.
// - wait() only waits; it returns at once when the job is over or its result was taken. done() only
//   looks.
// - Let go, it waits for the job, whether or not its result was asked for: the job may use what its
//   owner holds (declared before it) until then.
// - A job that throws gives an empty result; so does a job whose thread could not be started (the
//   job is then not run). Nothing is thrown to the owner.
//
// An empty result is Result(), so a job whose failure matters hands back something that can say so
// (a bool, an optional, a null image). Result is void for a job that hands back nothing.
template <typename Result> class BackgroundJob
{
public:
    // No job: take() gives an empty result.
    BackgroundJob() = default;
    template <typename Job> explicit BackgroundJob(Job&& job)
    {
        try {
            m_result = std::async(std::launch::async, std::forward<Job>(job));
        } catch (const std::system_error&) {
        }
    }
    ~BackgroundJob() { wait(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Whether a job was started and its result not yet taken.
    bool pending() const { return m_result.valid(); }
    // Whether there is nothing left to wait for: the job is over, or none was started, or its result
    // was taken. Never waits.
    bool done() const
    {
        return !m_result.valid() || m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    void wait() const
    {
        if (m_result.valid())
            m_result.wait();
    }

    Result take()
    {
        if (!m_result.valid())
            return Result();
        try {
            return m_result.get();
        } catch (...) {
            return Result();
        }
    }

private:
    std::future<Result> m_result;
};

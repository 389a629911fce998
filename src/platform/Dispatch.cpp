/*
 * Keeps one process-wide FIFO of posted closures, each tagged with its target's id, next to the
 * set of ids still alive. Posting schedules at most one queued Drain on the application object.
 * Drain delivers only the messages present when it starts and then reschedules itself if more
 * remain. A target registers its id on construction, and on destruction removes the id and its
 * queued messages.
 */
#include "platform/Dispatch.h"

#include "platform/Barrier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <deque>
#include <unordered_set>

namespace platform {
namespace {

struct TMessage {
    std::uint64_t target;
    std::function<void()> fn;
};

struct TQueue {
    std::deque<TMessage> messages;
    std::unordered_set<std::uint64_t> alive;
    std::uint64_t nextId = 1;
    // This is true while a queued Drain is pending, so that repeated posts schedule only one.
    bool drainPosted = false;
};

TQueue& Queue()
{
    static TQueue queue;
    return queue;
}

void Drain();

void ScheduleDrain()
{
    TQueue& q = Queue();
    if (q.drainPosted || q.messages.empty())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;   // delivered once an application exists and someone drains
    q.drainPosted = true;
    QMetaObject::invokeMethod(app, [] { Drain(); }, Qt::QueuedConnection);
}

// Delivers the messages queued before this drain started; messages they post
// wait for the next drain so that socket and timer events are not starved.
void Drain()
{
    TQueue& q = Queue();
    q.drainPosted = false;
    std::size_t n = q.messages.size();
    // n caps the batch, and the empty check covers messages cancelled during delivery; e.g. with 3
    // queued, if the first posts 2 more, this drain runs 3 and the next one runs the other 2.
    while (n-- > 0 && !q.messages.empty()) {
        TMessage m = std::move(q.messages.front());
        q.messages.pop_front();
        if (q.alive.count(m.target))
            RunGuarded(m.fn);
    }
    ScheduleDrain();
}

}  // namespace

TMessageTarget::TMessageTarget() : id_(Queue().nextId++)
{
    Queue().alive.insert(id_);
}

TMessageTarget::~TMessageTarget()
{
    Queue().alive.erase(id_);
    CancelPosted();
}

void TMessageTarget::Post(std::function<void()> fn)
{
    Queue().messages.push_back(TMessage{id_, std::move(fn)});
    ScheduleDrain();
}

void TMessageTarget::CancelPosted()
{
    auto& msgs = Queue().messages;
    for (auto it = msgs.begin(); it != msgs.end();) {
        if (it->target == id_)
            it = msgs.erase(it);
        else
            ++it;
    }
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    else if (!Queue().messages.empty())
        Drain();
}

bool ProcessEventsUntil(const std::function<bool()>& pred, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        if (QCoreApplication::instance()) {
            // Events are processed for at most 10 ms per round, and the 1 ms sleep follows only
            // while pred still fails, so the deadline is rechecked at least that often.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!pred())
                QThread::msleep(1);
        } else {
            Drain();
            QThread::msleep(1);
        }
    }
    return true;
}

}  // namespace platform

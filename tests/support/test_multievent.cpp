// Multicast notification: order, registration rules, and what a receiver's
// event may do to the sender and the other receivers while a send runs.
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/MultiEvent.h"

namespace {

// Receivers that append their letter (and the argument seen) to a log.
struct TLogged {
    // Shared by all receivers made here, so the order of calls can be compared as one string.
    std::string log;
    // The event captures this, so the TLogged object must outlive every send that reaches these
    // receivers.
    std::unique_ptr<TMultiEventReceive> Make(char letter)
    {
        auto receive = std::make_unique<TMultiEventReceive>();
        receive->OnUpdate = [this, letter](TMultiEventReceive*, void*) { log += letter; };
        return receive;
    }
};

}  // namespace

class TestMultiEvent : public QObject {
    Q_OBJECT
private slots:
    void callsInRegistrationOrderWithSenderAndArg();
    void registeringTwiceKeepsOneEntry();
    void destroyedReceiverLeavesByItself();
    void removingUnknownOrUnsetEventChangesNothing();
    void removalDuringSendIsHonoured();
    void additionDuringSendWaitsForNextSend();
    void senderDestroyedDuringSend();
    void nestedSendsRunToTheEnd();
    void exceptionEndsTheSendOnly();
    void linkFollowsTheSendersLife();
};

void TestMultiEvent::callsInRegistrationOrderWithSenderAndArg()
{
    TMultiEventSend send;
    std::string log;
    int value = 7;
    auto make = [&](char letter) {
        auto receive = std::make_unique<TMultiEventReceive>();
        TMultiEventReceive* self = receive.get();
        // Each event checks that it receives its own receiver as the first argument.
        receive->OnUpdate = [&log, letter, self](TMultiEventReceive* sender, void* arg) {
            QCOMPARE(sender, self);
            log += letter;
            // A null argument is logged as "-"; Send() with no argument also delivers null, as the
            // last two sends show.
            log += arg ? std::to_string(*static_cast<int*>(arg)) : std::string("-");
        };
        return receive;
    };
    auto a = make('A'), b = make('B'), c = make('C');
    // AddReceive returns the receiver's position in the list, counting from 0.
    QCOMPARE(send.AddReceive(a.get()), 0);
    QCOMPARE(send.AddReceive(b.get()), 1);
    QCOMPARE(send.AddReceive(c.get()), 2);
    send.Send(&value);
    send.Send(nullptr);
    send.Send();
    QCOMPARE(QByteArray::fromStdString(log), QByteArray("A7B7C7A-B-C-A-B-C-"));
}

void TestMultiEvent::registeringTwiceKeepsOneEntry()
{
    TMultiEventSend send;
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B');
    QCOMPARE(send.AddReceive(a.get()), 0);
    QCOMPARE(send.AddReceive(b.get()), 1);
    // Adding a registered receiver again returns its existing position without a second entry;
    // nullptr is refused with -1.
    QCOMPARE(send.AddReceive(b.get()), 1);
    QCOMPARE(send.AddReceive(a.get()), 0);
    QCOMPARE(send.AddReceive(nullptr), -1);
    QCOMPARE(send.ReceiveCount(), 2);
    send.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AB"));
}

void TestMultiEvent::destroyedReceiverLeavesByItself()
{
    auto first = std::make_unique<TMultiEventSend>();
    auto second = std::make_unique<TMultiEventSend>();
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B'), c = t.Make('C');
    for (auto* r : {a.get(), b.get(), c.get()})
        first->AddReceive(r);
    second->AddReceive(b.get());
    // Destroying B removes it from both senders, so neither calls it again.
    b.reset();
    QCOMPARE(first->ReceiveCount(), 2);
    QCOMPARE(second->ReceiveCount(), 0);
    first->Send();
    second->Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AC"));

    // A sender destroyed first forgets its receivers and drops their links
    // to it; they stay with the other senders, and are destroyed later
    // without touching it.
    a->SetSend(first.get());
    second->AddReceive(a.get());
    second->AddReceive(c.get());
    // Destroying first clears a's link but leaves a and c registered with second.
    first.reset();
    QVERIFY(a->GetSend() == nullptr);
    QCOMPARE(second->ReceiveCount(), 2);
    t.log.clear();
    second->Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AC"));
    // Each destroyed receiver removes itself from second.
    a.reset();
    QCOMPARE(second->ReceiveCount(), 1);
    c.reset();
    QCOMPARE(second->ReceiveCount(), 0);
}

void TestMultiEvent::removingUnknownOrUnsetEventChangesNothing()
{
    TMultiEventSend send;
    TLogged t;
    auto a = t.Make('A'), stranger = t.Make('S');
    // A receiver with no event counts as registered but does nothing when sent to.
    TMultiEventReceive silent;  // no event set
    send.AddReceive(&silent);
    send.AddReceive(a.get());
    // Removing a receiver that was never added, or nullptr, is ignored.
    send.RemoveReceive(stranger.get());
    send.RemoveReceive(nullptr);
    QCOMPARE(send.ReceiveCount(), 2);
    send.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("A"));

    send.RemoveReceive(a.get());
    // After removal the receiver is neither registered nor called.
    QVERIFY(!send.IsRegistered(a.get()));
    send.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("A"));
}

void TestMultiEvent::removalDuringSendIsHonoured()
{
    TMultiEventSend send;
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B'), c = t.Make('C'), d = t.Make('D');
    auto e = std::make_unique<TMultiEventReceive>();
    // A unregisters B, destroys C, and unregisters itself.
    a->OnUpdate = [&](TMultiEventReceive* self, void*) {
        t.log += 'A';
        send.RemoveReceive(b.get());
        c.reset();
        send.RemoveReceive(self);
    };
    // D destroys itself from inside its own event.
    d->OnUpdate = [&t, &d](TMultiEventReceive*, void*) {
        // D is destroyed inside its own call, and the send goes on to E afterwards.
        const std::string mark = "D";
        d.reset();
        t.log += mark;
    };
    e->OnUpdate = [&t](TMultiEventReceive*, void*) { t.log += 'E'; };
    for (auto* r : {a.get(), b.get(), c.get(), d.get(), e.get()})
        send.AddReceive(r);

    // Trace: A runs, then B is removed and C destroyed before their turns, then D and E run,
    // giving "ADE".
    send.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("ADE"));
    // Only E is left: A removed itself, and B, C and D are gone.
    QCOMPARE(send.ReceiveCount(), 1);
    // B is appended after E at position 1, because the removals left no gaps.
    QCOMPARE(send.AddReceive(b.get()), 1);  // positions are those of the live list again
    t.log.clear();
    send.Send();
    // The new order is E, then B.
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("EB"));
}

void TestMultiEvent::additionDuringSendWaitsForNextSend()
{
    TMultiEventSend send;
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B'), late = t.Make('L');
    bool added = false;
    a->OnUpdate = [&](TMultiEventReceive*, void*) {
        t.log += 'A';
        if (!added) {
            added = true;
            // late gets position 2 at once but is not called by the send already under way.
            QCOMPARE(send.AddReceive(late.get()), 2);
            // Removed and registered again: now at the end, not called twice.
            send.RemoveReceive(b.get());
            send.AddReceive(b.get());
        }
    };
    send.AddReceive(a.get());
    send.AddReceive(b.get());
    send.Send();
    // The first send calls only A: late joined during it, and B, removed and added again, now sits
    // behind late.
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("A"));
    send.Send();
    // The second send calls A, late, then B, adding "ALB" to the earlier "A".
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AALB"));
}

void TestMultiEvent::senderDestroyedDuringSend()
{
    auto send = std::make_unique<TMultiEventSend>();
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B'), c = t.Make('C');
    // Destroying the sender inside B's event ends the send before C, which SetSend registered.
    b->OnUpdate = [&](TMultiEventReceive*, void*) {
        t.log += 'B';
        send.reset();
    };
    send->AddReceive(a.get());
    send->AddReceive(b.get());
    c->SetSend(send.get());
    send->Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AB"));
    // The destroyed sender cleared C's link.
    QVERIFY(c->GetSend() == nullptr);
    // Clearing an already cleared link is allowed.
    c->SetSend(nullptr);
}

void TestMultiEvent::nestedSendsRunToTheEnd()
{
    TMultiEventSend outer, inner;
    TLogged t;
    auto a = t.Make('a'), b = t.Make('b'), x = t.Make('x');
    int depth = 0;
    // a re-sends on the same sender once and on another sender; b is removed
    // by the nested send and so is not called by the outer one either.
    a->OnUpdate = [&](TMultiEventReceive*, void*) {
        t.log += 'a';
        // depth keeps the nested send on outer from re-sending again without end.
        if (depth++ == 0) {
            outer.Send();
            inner.Send();
        }
    };
    x->OnUpdate = [&](TMultiEventReceive*, void*) {
        t.log += 'x';
        // Removing b a second time, from the inner send, is ignored.
        outer.RemoveReceive(b.get());
    };
    outer.AddReceive(a.get());
    outer.AddReceive(x.get());
    outer.AddReceive(b.get());
    inner.AddReceive(x.get());
    // Trace: outer calls a, which re-sends outer (a again, then x, which removes b) and sends
    // inner (x). Back in the outer send, x runs again and the removed b is skipped, giving
    // "aaxxx".
    outer.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("aaxxx"));
    // a and x remain.
    QCOMPARE(outer.ReceiveCount(), 2);
}

void TestMultiEvent::exceptionEndsTheSendOnly()
{
    TMultiEventSend send;
    TLogged t;
    auto a = t.Make('A'), b = t.Make('B'), c = t.Make('C');
    bool fail = true;
    b->OnUpdate = [&](TMultiEventReceive*, void*) {
        t.log += 'B';
        // B removes A before throwing; the exception stops the send before C and reaches the
        // caller.
        send.RemoveReceive(a.get());
        if (fail)
            throw std::runtime_error("receiver failed");
    };
    send.AddReceive(a.get());
    send.AddReceive(b.get());
    send.AddReceive(c.get());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, send.Send());
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("AB"));
    // The sender is usable afterwards, and the removal made during the
    // failed send stands.
    fail = false;
    // B and C remain, and the next send calls them in order, adding "BC".
    QCOMPARE(send.ReceiveCount(), 2);
    send.Send();
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("ABBC"));
}

void TestMultiEvent::linkFollowsTheSendersLife()
{
    auto first = std::make_unique<TMultiEventSend>();
    TMultiEventSend second;
    TLogged t;
    auto r = t.Make('R');
    // SetSend both links r and registers it with that sender.
    r->SetSend(first.get());
    QCOMPARE(r->GetSend(), first.get());
    QVERIFY(first->IsRegistered(r.get()));

    r->SetSend(&second);  // leaves the first sender
    // Switching senders unregisters r from the old one.
    QVERIFY(!first->IsRegistered(r.get()));
    QVERIFY(second.IsRegistered(r.get()));
    first->Send();
    second.Send();
    // Only second calls r.
    QCOMPARE(QByteArray::fromStdString(t.log), QByteArray("R"));

    r->SetSend(first.get());
    first.reset();  // the link is dropped on the sender's removal
    QVERIFY(r->GetSend() == nullptr);
    // The earlier switch back to first took r off second, so r is now registered nowhere.
    QVERIFY(!second.IsRegistered(r.get()));
    r.reset();
    // r was registered nowhere, so destroying it leaves second empty.
    QCOMPARE(second.ReceiveCount(), 0);
}

QTEST_APPLESS_MAIN(TestMultiEvent)
#include "test_multievent.moc"

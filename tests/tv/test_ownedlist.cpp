// The owning list: exchanging two positions moves the items without freeing
// or copying them; a position outside the list throws and changes nothing.
#include "tv/OwnedList.h"

#include <QtTest>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Counts live TCounted objects: the constructor adds one and the destructor takes one away. An
// item freed during an exchange would therefore lower the count below the number added.
int g_alive = 0;

struct TCounted {
    explicit TCounted(int v) : Value(v) { ++g_alive; }
    ~TCounted() { --g_alive; }
    int Value;
};

class TCountedList : public TOwnedList<TCounted> {
public:
    // Append takes the unique_ptr and returns the raw pointer. The test keeps that pointer to
    // check that the same object sits at its new position after an exchange.
    TCounted* Add(int v) { return Append(std::make_unique<TCounted>(v)); }
    std::vector<int> Values() const
    {
        std::vector<int> out;
        for (const auto& item : *this) out.push_back(item->Value);
        return out;
    }
};

}  // namespace

class TestOwnedList : public QObject {
    Q_OBJECT

private slots:
    void exchangeMovesItemsInPlace()
    {
        // The counter is shared by the whole file, so it is reset here. The inner block destroys
        // the list before the final check that all three items were freed.
        g_alive = 0;
        {
            TCountedList list;
            TCounted* a = list.Add(1);
            list.Add(2);
            TCounted* c = list.Add(3);

            list.Exchange(0, 2);
            QCOMPARE(list.Values(), (std::vector<int>{3, 2, 1}));
            QCOMPARE(list.GetItem(0), c);   // the same objects, only their positions moved
            QCOMPARE(list.GetItem(2), a);
            QCOMPARE(list.IndexOf(a), 2);
            QCOMPARE(g_alive, 3);

            // Exchanging a position with itself leaves the order as it was.
            list.Exchange(1, 1);
            QCOMPARE(list.Values(), (std::vector<int>{3, 2, 1}));
            list.Exchange(1, 0);   // order of the arguments does not matter
            QCOMPARE(list.Values(), (std::vector<int>{2, 3, 1}));
        }
        QCOMPARE(g_alive, 0);
    }

    void exchangeOutsideTheListThrows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Each row puts one index below zero or at Count (2), while the other index stays valid.
        QTest::newRow("first below") << -1 << 0;
        QTest::newRow("second below") << 0 << -1;
        QTest::newRow("first at count") << 2 << 0;
        QTest::newRow("second at count") << 1 << 2;
    }
    void exchangeOutsideTheListThrows()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        TCountedList list;
        list.Add(1);
        list.Add(2);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.Exchange(first, second));
        // After the throw the list still reads 1, 2, so a bad index leaves every item where it
        // was.
        QCOMPARE(list.Values(), (std::vector<int>{1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestOwnedList)
#include "test_ownedlist.moc"

// The selection cursors: every SetItem notifies, also for the item already
// selected, and receivers see the new selection when they are called.
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "recorder/DataRdRecReserve.h"
#include "support/MultiEvent.h"
#include "tv/DataTvScheduleItem.h"

#include <QtTest>

#include <vector>

namespace {

// Logs what the cursor held at each notification and whether an object came with it.
template <class Cursor, class Item>
struct TSeen {
    TMultiEventReceive receive;
    std::vector<Item*> items;
    int withArg = 0;
    explicit TSeen(Cursor& cursor)
    {
        receive.OnUpdate = [this, &cursor](TMultiEventReceive*, void* arg) {
            items.push_back(cursor.Item);
            if (arg) ++withArg;
        };
        cursor.EventChanged.AddReceive(&receive);
    }
};

}  // namespace

class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void programmeCursorNotifiesEverySet()
    {
        TDataCursorTv cursor;
        QVERIFY(cursor.Item == nullptr);
        TSeen<TDataCursorTv, TDataTvScheduleItem> seen(cursor);
        TDataTvScheduleItem a, b;
        cursor.SetItem(&a);
        cursor.SetItem(&a);
        cursor.SetItem(&b);
        cursor.SetItem(nullptr);
        QCOMPARE(seen.items, (std::vector<TDataTvScheduleItem*>{&a, &a, &b, nullptr}));
        QCOMPARE(seen.withArg, 0);
        QVERIFY(cursor.Item == nullptr);
    }

    void reservationCursorNotifiesEverySet()
    {
        TDataCursorRd cursor;
        QVERIFY(cursor.Item == nullptr);
        TSeen<TDataCursorRd, TDataRdRecReserveItem> seen(cursor);
        TDataRdRecReserveItem a;
        cursor.SetItem(&a);
        cursor.SetItem(&a);
        cursor.SetItem(nullptr);
        QCOMPARE(seen.items, (std::vector<TDataRdRecReserveItem*>{&a, &a, nullptr}));
        QCOMPARE(seen.withArg, 0);
    }

    void receiverGoneBeforeCursorIsSafe()
    {
        TDataCursorTv cursor;
        TDataTvScheduleItem a;
        {
            TSeen<TDataCursorTv, TDataTvScheduleItem> seen(cursor);
            cursor.SetItem(&a);
            QCOMPARE(seen.items.size(), size_t(1));
        }
        cursor.SetItem(nullptr);   // the receiver left the sender when it was destroyed
        QCOMPARE(cursor.EventChanged.ReceiveCount(), 0);
    }
};

QTEST_APPLESS_MAIN(TestCursor)
#include "test_cursor.moc"

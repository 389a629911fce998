// The road of a change from the reservation list page when the recorder
// holds the reservation twice: which of the two the user edited cannot be
// told, so nothing is sent and the user is told.
#include <QtTest>

#include "MainTestKit.h"
#include "app/DataCursorRd.h"
#include "ui/FormRdRate.h"
#include "ui/FrameRdRate.h"
#include "ui/FrameRdRec.h"
#include "ui/FrameRdRecList.h"

using namespace maintest;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Titles(TRecorderEmulator& e)
{
    std::vector<std::string> out;
    for (const auto& entry : e.Entries()) out.push_back(entry.Title);
    return out;
}

}  // namespace

class TestRdRecChange : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    // The RD-X5 and the RD-XD91 each hold Ａ and Ｂ twice, alike in every
    // field the list shows. The detail read of the second finds its entry
    // and the editor opens; its OK finds two entries that match and sends
    // nothing.
    void aChangeOfAReservationListedTwiceSendsNothing_data()
    {
        QTest::addColumn<int>("rd");
        QTest::newRow("RD-X5") << 0;
        QTest::newRow("RD-XD91") << 1;
    }
    void aChangeOfAReservationListedTwiceSendsNothing()
    {
        QFETCH(int, rd);
        TMainWorld w;
        w.WriteConfig(2);
        for (int i = 0; i < 2; ++i) {
            w.Emulator(i).AddEntry(TMainWorld::Entry("Ａ", 2, i == 1));
            w.Emulator(i).AddEntry(TMainWorld::Entry("Ｂ", 4, i == 1));
            w.Emulator(i).AddEntry(TMainWorld::Entry("Ｂ", 4, i == 1));
        }
        auto form = std::make_unique<TFormMain>();
        form->resize(800, 600);
        form->show();
        form->Main->PCtrl->setCurrentIndex(1);
        QVERIFY(uitest::WaitFor([] { return List(0).Count() == 3 && List(1).Count() == 3 && AllIdle(); }));
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> edit([](TFormRdRate* e) {
            QLineEdit* title = e->CurrentPanel()->FrameRdRecTitle1->EditTitle;
            title->setText(uitest::Q("Ｂ２"));
            title->setModified(true);
            e->BtnOk->click();
        });
        DM->CursorRd->SetItem(List(rd).GetItem(1));
        form->Main->RdRecList->MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && !boxes.texts.empty() && AllIdle(); }, 15000));
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        QVERIFY(Has(boxes.texts[0], "変更を送りませんでした"));
        TRecorderEmulator& emu = w.Emulator(rd);
        QCOMPARE(emu.CountRequests("entry.htm"), 0);
        QCOMPARE(Titles(emu), (std::vector<std::string>{"Ａ", "Ｂ", "Ｂ"}));
        DM->CursorRd->SetItem(nullptr);
    }
};

QTEST_MAIN(TestRdRecChange)
#include "test_rdrecchange.moc"

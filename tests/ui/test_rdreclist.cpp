// The reservation list page: the list and the reservation cursor in step
// both ways, the popup's change, delete, reload, option re-read and save,
// and the road of a change: every change keeps its own recorder and
// reservation, whatever other commands run meanwhile, and a write never
// lands on another reservation.
#include <QtTest>

#include "MainTestKit.h"
#include "app/DataCursorRd.h"
#include "support/MultiEvent.h"
#include "ui/FormRdRate.h"
#include "ui/FrameRdRate.h"
#include "ui/FrameRdRec.h"
#include "ui/FrameRdRecList.h"
#include "ui/FrameTvPaper.h"
#include "ui/RdRecCommands.h"
#include "views/ListViewV.h"
#include "views/PanelRdList.h"

using namespace maintest;

namespace {

// The window with an RD-X5 holding A, B and an RD-XD91 holding C, D; the
// lists read and the page bound.
struct TPage {
    TMainWorld w;
    std::unique_ptr<TFormMain> form;

    TPage()
    {
        w.WriteConfig(2);
        w.X5.AddEntry(TMainWorld::Entry("Ａ", 2));
        w.X5.AddEntry(TMainWorld::Entry("Ｂ", 4));
        w.XD91.AddEntry(TMainWorld::Entry("Ｃ", 3, true));
        w.XD91.AddEntry(TMainWorld::Entry("Ｄ", 5, true));
        form = std::make_unique<TFormMain>();
        form->resize(800, 600);
        form->show();
        form->Main->PCtrl->setCurrentIndex(1);
        QVERIFY(uitest::WaitFor([] { return List(0).Count() == 2 && List(1).Count() == 2 && AllIdle(); }));
    }
    TFrameRdRecList& Page() const { return *form->Main->RdRecList; }
    TPanelRdList& Panel() const { return *Page().List; }
    int RowOf(const TDataRdRecReserveItem* r) const
    {
        for (int row = 0; row < Panel().ListView->Items.Count(); ++row)
            if (Panel().Reserve(row) == r) return row;
        return -1;
    }
    // The user presses on the row.
    void Press(int row, Qt::MouseButton button = Qt::LeftButton) const
    {
        QWidget* box = Panel().ListView->ListBox();
        const int y = row * Panel().ListView->GetItemHeight() + Panel().ListView->GetItemHeight() / 2;
        QTest::mousePress(box, button, {}, QPoint(20, y));
        QTest::mouseRelease(box, button, {}, QPoint(20, y));
    }
    void Select(int rd, int index) const { DM->CursorRd->SetItem(List(rd).GetItem(index)); }
    static std::vector<std::string> Titles(TRecorderEmulator& e)
    {
        std::vector<std::string> out;
        for (const auto& entry : e.Entries()) out.push_back(entry.Title);
        return out;
    }
};

using TTitles = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An editor script that retitles the reservation by its recorder.
void Retitle(TFormRdRate* editor, const std::string& title)
{
    QLineEdit* edit = editor->CurrentPanel()->FrameRdRecTitle1->EditTitle;
    edit->setText(uitest::Q(title));
    edit->setModified(true);
    editor->BtnOk->click();
}

}  // namespace

class TestRdRecList : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    void rowClickSetsTheCursorOnce()
    {
        TPage p;
        QCOMPARE(p.Panel().ListView->Items.Count(), 4);
        int changes = 0;
        TMultiEventReceive counter;
        counter.OnUpdate = [&](TMultiEventReceive*, void*) { ++changes; };
        DM->CursorRd->EventChanged.AddReceive(&counter);
        const int row = p.RowOf(List(1).GetItem(0));
        p.Press(row);
        QCOMPARE(changes, 1);
        QVERIFY(DM->CursorRd->Item == List(1).GetItem(0));
        QCOMPARE(p.Panel().GetItemIndex(), row);
        DM->CursorRd->EventChanged.RemoveReceive(&counter);
    }

    // A reservation picked elsewhere (the guide's mark) selects its row; a
    // reservation without a row leaves the selection.
    void cursorSelectsTheRow()
    {
        TPage p;
        p.Select(1, 1);
        QCOMPARE(p.Panel().GetItemIndex(), p.RowOf(List(1).GetItem(1)));
        TDataRdRecReserveItem stray;
        DM->CursorRd->SetItem(&stray);
        QCOMPARE(p.Panel().GetItemIndex(), p.RowOf(List(1).GetItem(1)));
        DM->CursorRd->SetItem(nullptr);
    }

    void reloadReadsOnlyThatRecorder()
    {
        TPage p;
        const int x5 = p.w.X5.CountRequests("program.htm"), xd91 = p.w.XD91.CountRequests("program.htm");
        p.Select(1, 0);
        p.Page().MenuRecReLoad->trigger();
        QVERIFY(uitest::WaitFor([&] { return p.w.XD91.CountRequests("program.htm") == xd91 + 1 && AllIdle(); }));
        QCOMPARE(p.w.X5.CountRequests("program.htm"), x5);
    }

    // Every recorder re-reads its option lists; each one that finishes
    // writes the option file. The bedroom recorder's answer is held back
    // until the living room's write has been read from the file.
    void optionReReadWritesTheFileOncePerRecorder()
    {
        TPage p;
        const std::string file = TDataRd::InfoFileName();
        const std::string living = "居間_Channel", bedroom = "寝室_Channel";
        QVERIFY(apptest::SectionLines(file, living) <= 0);
        QVERIFY(apptest::SectionLines(file, bedroom) <= 0);
        p.w.XD91.AddFault(testhelpers::TEmuFault::Held);
        p.Page().MenuRdInfoGet->trigger();
        QVERIFY2(uitest::WaitFor([&] { return Idle(0) && p.w.XD91.HeldCount() == 1; }, 10000),
                 "the living room's re-read did not end");
        QVERIFY(apptest::SectionLines(file, living) > 0);
        QVERIFY(apptest::SectionLines(file, bedroom) <= 0);

        p.w.XD91.ReleaseHeld();
        QVERIFY2(uitest::WaitFor([&] { return AllIdle(); }, 10000), "the bedroom's re-read did not end");
        QVERIFY(apptest::SectionLines(file, living) > 0);
        QVERIFY(apptest::SectionLines(file, bedroom) > 0);
        QVERIFY(DM->DataRd->Items.GetItem(1)->GetRd->GetInfo()->Channel.Items.Count() > 0);
    }

    void saveWritesTheTempFolderFile()
    {
        TPage p;
        uitest::TMessageLog boxes;
        p.Page().MenuRdRecSave->trigger();
        QVERIFY(platform::FileExists(TFrameRdRecList::RecSaveFileName()));
        QVERIFY(!platform::FileExists(TFormMain::RdRecIniFileName()));
        const std::string file = TFrameRdRecList::RecSaveFileName();
        QVERIFY(apptest::SectionLines(file, "RD_1_1") > 0);
        QCOMPARE(apptest::SectionLines(file, "RD_1_2"), -1);
        QVERIFY(boxes.texts.empty());
    }

    // A file that cannot be written (a folder stands in its place) is
    // reported: the reservation save at once; the option file, which each
    // recorder's re-read saves, once for the re-read of both recorders,
    // from the event loop.
    void writeFailuresAreReported()
    {
        TPage p;
        uitest::TMessageLog boxes;
        QVERIFY(platform::MakeFolders(TFrameRdRecList::RecSaveFileName() + "/"));
        p.Page().MenuRdRecSave->trigger();
        QCOMPARE(boxes.texts.size(), size_t(1));

        platform::RemoveFile(TDataRd::InfoFileName());
        QVERIFY(platform::MakeFolders(TDataRd::InfoFileName() + "/"));
        p.Page().MenuRdInfoGet->trigger();
        QVERIFY(uitest::WaitFor([&] { return boxes.texts.size() >= 2 && AllIdle(); }, 10000));
        platform::ProcessPendingEvents();
        QCOMPARE(boxes.texts.size(), size_t(2));
        QVERIFY(boxes.texts[1].find("tmp_rd_info.ini") != std::string::npos);
        // A second re-read is a new action: told again.
        p.Page().MenuRdInfoGet->trigger();
        QVERIFY(uitest::WaitFor([&] { return boxes.texts.size() >= 3 && AllIdle(); }, 10000));
        platform::ProcessPendingEvents();
        QCOMPARE(boxes.texts.size(), size_t(3));
    }

    void changeAndDelete()
    {
        TPage p;
        TModalScript<TFormRdRate> edit([](TFormRdRate* e) { Retitle(e, "Ｂ２"); });
        p.Press(p.RowOf(List(0).GetItem(1)));
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && AllIdle(); }, 10000));
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ", "Ｂ２"}));

        p.Select(1, 0);
        p.Page().MenuRecDel->trigger();
        QVERIFY(uitest::WaitFor([&] { return p.w.XD91.Entries().size() == 1 && AllIdle(); }, 10000));
        QCOMPARE(TPage::Titles(p.w.XD91), (TTitles{"Ｄ"}));
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ", "Ｂ２"}));
    }

    // Two changes started one after the other on two recorders: each
    // editor edits its own reservation and posts to its own recorder.
    void interleavedChangesKeepTheirRecorders()
    {
        TPage p;
        std::vector<std::string> seen;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            seen.push_back(uitest::S(e->CurrentPanel()->FrameRdRecTitle1->EditTitle->text()));
            Retitle(e, seen.back() + "改");
        });
        p.Select(0, 0);
        p.Page().MenuRecChange->trigger();
        p.Select(1, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 2 && AllIdle(); }, 15000));
        QCOMPARE(int(seen.size()), 2);
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ改", "Ｂ"}));
        QCOMPARE(TPage::Titles(p.w.XD91), (TTitles{"Ｃ", "Ｄ改"}));
    }

    // Changes started from the list page and from the guide page, whose
    // reads end while the first editor is open: the second editor opens
    // after the first has closed, never over it.
    void editorsOfTwoPagesOpenOneAfterTheOther()
    {
        TPage p;
        // Every 10 ms: how many editors are open; once both reads have
        // ended a while ago, the editor on top is retitled and closed.
        size_t most = 0;
        int closed = 0, idleTicks = 0;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            size_t open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TFormRdRate*>(w) && w->isVisible()) ++open;
            most = std::max(most, open);
            TFormRdRate* top = uitest::ActiveModal<TFormRdRate>();
            if (!top || !AllIdle()) {
                idleTicks = 0;
                return;
            }
            if (++idleTicks < 20) return;
            idleTicks = 0;
            ++closed;
            Retitle(top, uitest::S(top->CurrentPanel()->FrameRdRecTitle1->EditTitle->text()) + "改");
        });
        closer.start();
        p.Select(0, 0);
        p.Page().MenuRecChange->trigger();
        p.Select(1, 1);
        p.form->Main->TvPaper->MenuRdRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return closed == 2 && AllIdle(); }, 20000));
        QCOMPARE(most, size_t(1));
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ改", "Ｂ"}));
        QCOMPARE(TPage::Titles(p.w.XD91), (TTitles{"Ｃ", "Ｄ改"}));
    }

    // The recorder set is rebuilt (as after the settings dialog) while one
    // change's editor is open and another waits: the waiting one is
    // dropped, the open one sends nothing and says so.
    void rebuiltRecordersEndTheChanges()
    {
        TPage p;
        uitest::TMessageLog boxes;
        int waitingBefore = -1, waitingAfter = -1;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            uitest::WaitFor([&] { return p.Page().Commands->WaitingEditors() == 1; }, 10000);
            waitingBefore = p.Page().Commands->WaitingEditors();
            DM->DataRd->SetConfig(DM->Config->ConfigRd, DM->Define->DefineRd, TDataRd::TBuild::AfterSettings);
            waitingAfter = p.Page().Commands->WaitingEditors();
            Retitle(e, "変更");
        });
        p.Select(0, 0);
        p.Page().MenuRecChange->trigger();
        p.Select(1, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && !boxes.texts.empty(); }, 15000));
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(waitingBefore, 1);
        QCOMPARE(waitingAfter, 0);
        QCOMPARE(edit.count, 1);
        QCOMPARE(boxes.texts.size(), size_t(1));
        QVERIFY(Has(boxes.texts[0], "変更を送りませんでした"));
        QCOMPARE(p.w.X5.CountRequests("entry.htm") + p.w.XD91.CountRequests("entry.htm"), 0);
    }

    // A delete on another recorder while a change waits for its detail
    // does not redirect the change.
    void deleteWhileAChangeWaits()
    {
        TPage p;
        TModalScript<TFormRdRate> edit([](TFormRdRate* e) { Retitle(e, "Ｂ２"); });
        // The change's detail is held until the delete has ended.
        p.w.X5.AddFault(testhelpers::TEmuFault::Held, "/proginfo.htm");
        p.Select(0, 1);
        p.Page().MenuRecChange->trigger();
        p.Select(1, 0);
        p.Page().MenuRecDel->trigger();
        QVERIFY2(uitest::WaitFor([&] { return p.w.X5.HeldCount() == 1 && Idle(1); }, 15000),
                 "the delete did not end while the change's detail was held");
        QCOMPARE(edit.count, 0);
        p.w.X5.ReleaseHeld();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && AllIdle(); }, 15000));
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ", "Ｂ２"}));
        QCOMPARE(TPage::Titles(p.w.XD91), (TTitles{"Ｄ"}));
    }

    // The recorder's list changes while the editor is open (a new entry
    // before the one being changed): the change still goes to that entry.
    void listChangedUnderTheEditor()
    {
        TPage p;
        bool reread = false;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            p.w.X5.AddEntry(TMainWorld::Entry("新しい", 1), 0);
            Rd(0).GetRecReserveList();
            reread = uitest::WaitFor([] { return List(0).Count() == 3 && Idle(0); }, 10000);
            Retitle(e, "Ｂ２");
        });
        p.Select(0, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && AllIdle(); }, 15000));
        QVERIFY2(reread, "the list was not read again under the editor");
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"新しい", "Ａ", "Ｂ２"}));
    }

    // The reservation was removed on the recorder while the editor was
    // open: nothing is sent, the user is told.
    void reservationGoneUnderTheEditor()
    {
        TPage p;
        uitest::TMessageLog boxes;
        bool reread = false;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            p.w.X5.RemoveEntry(1);
            Rd(0).GetRecReserveList();
            reread = uitest::WaitFor([] { return List(0).Count() == 1 && Idle(0); }, 10000);
            Retitle(e, "Ｂ２");
        });
        p.Select(0, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && !boxes.texts.empty(); }, 15000));
        QVERIFY2(reread, "the list was not read again under the editor");
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(p.w.X5.CountRequests("entry.htm"), 0);
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ"}));
    }

    // A detail read that fails opens no editor, neither then nor when the
    // recorder next finishes something; the failure is told once.
    void failedDetailReadOpensNoEditor()
    {
        TPage p;
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> edit([](TFormRdRate* e) { e->BtnCancel->click(); });
        p.w.X5.AddFault(testhelpers::TEmuFault::CloseEmpty, "/proginfo.htm", 5);
        p.Select(0, 0);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([] { return Idle(0); }, 10000));
        p.w.X5.ClearFaults();
        p.Select(0, 0);
        p.Page().MenuRecReLoad->trigger();
        QVERIFY(uitest::WaitFor([] { return Idle(0); }, 10000));
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(edit.count, 0);
        QCOMPARE(boxes.texts.size(), size_t(1));
        QVERIFY(Has(boxes.texts[0], "録画機「居間」から変更する予約を読み込めませんでした。"));
        QVERIFY(Has(boxes.texts[0], "通信できませんでした"));
    }

    // The entry was changed on the recorder after the editor opened: the
    // change's own check finds another entry, writes nothing and says so.
    void changeOfAnEntryChangedOnTheRecorderIsTold()
    {
        TPage p;
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            p.w.X5.BeforeRequest("program.htm", [&] { p.w.X5.Entries()[1].Title = "録画機で変更"; });
            Retitle(e, "Ｂ２");
        });
        p.Select(0, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && !boxes.texts.empty(); }, 15000));
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(edit.count, 1);
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        QVERIFY(Has(boxes.texts[0], "録画機「居間」の予約を変更できませんでした。"));
        QVERIFY(Has(boxes.texts[0], "表示している予約と一致しません"));
        QCOMPARE(p.w.X5.CountRequests("entry.htm"), 0);
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ", "録画機で変更"}));
    }

    // The change is written, but the list read after it gets the busy
    // notice: the box says it was sent and that the list is to be read.
    void changeSentButListNotReadIsTold()
    {
        TPage p;
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> edit([&](TFormRdRate* e) {
            p.w.X5.BeforeRequest("entry.htm", [&] { p.w.X5.AddFault(testhelpers::TEmuFault::Busy, "program.htm"); });
            Retitle(e, "Ｂ２");
        });
        p.Select(0, 1);
        p.Page().MenuRecChange->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && !boxes.texts.empty() && Idle(0); }, 15000));
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(boxes.texts, (std::vector<std::string>{
                                  "録画機「居間」に予約の変更を送りましたが、その後で予約一覧を取得できませんでした。\n"
                                  "予約一覧を取得し直してください。"}));
        QCOMPARE(TPage::Titles(p.w.X5), (TTitles{"Ａ", "Ｂ２"}));
        QCOMPARE(List(0).GetItem(1)->Title, std::string("Ｂ"));
    }

    // A delete on a recorder that refuses connections: one box with the
    // error's number, and nothing else.
    void deleteOnAStoppedRecorderIsTold()
    {
        TPage p;
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> edit([](TFormRdRate* e) { e->BtnCancel->click(); });
        p.w.XD91.SetRefusing(true);
        p.Select(1, 0);
        QVERIFY(p.Page().Commands->DeleteSelected());
        QVERIFY(uitest::WaitFor([&] { return !boxes.texts.empty() && Idle(1); }, 15000));
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(boxes.texts.size(), size_t(1));
        QVERIFY(Has(boxes.texts[0], "録画機「寝室」の予約を削除できませんでした。"));
        QVERIFY(Has(boxes.texts[0], "録画機と通信できませんでした（エラー番号 "));
        QCOMPARE(edit.count, 0);
        QCOMPARE(List(1).Count(), 2);
    }

    // The RD-XS48 driver only reads: a change or delete of one of its
    // reservations says so at once, and leaves no handler on the driver
    // for the operation after it.
    void readOnlyModelSaysSo()
    {
        TRecorderEmulator emulator(TEmuGeneration::XD91);
        QVERIFY(emulator.Start());
        uitest::TUiModel model([&](TDataConfig& c) {
            apptest::AddRecorder(c.ConfigRd, "納戸", "RD-XS48", TRecorderEmulator::Host(), emulator.Port(), {});
        });
        QVERIFY(model.Loaded());
        QCOMPARE(int(model.Rd(0).Engine()), 4);
        auto entry = std::make_unique<TDataRdRecReserveItem>();
        entry->Title = "読み込んだ予約";
        model.List(0).Items.Add(std::move(entry));
        DM->CursorRd->SetItem(model.List(0).Items.GetItem(0));
        uitest::TMessageLog boxes;
        TRdRecCommands commands(nullptr);
        QVERIFY(!commands.ChangeSelected());
        QVERIFY(!commands.DeleteSelected());
        QCOMPARE(boxes.texts, (std::vector<std::string>{"録画機「納戸」の機種（RD-XS48）では、予約の変更はできません。",
                                                        "録画機「納戸」の機種（RD-XS48）では、予約の削除はできません。"}));
        QVERIFY(!model.Rd(0).Driver()->OnFinish && !model.Rd(0).Driver()->OnError);
        DM->CursorRd->SetItem(nullptr);
    }
};

QTEST_MAIN(TestRdRecList)
#include "test_rdreclist.moc"

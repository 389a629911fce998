// The reservation editor over a model root with two recorders (an X5 and an
// XD91 emulator): the recorder list and the panel of each model, rebuilding
// a booking for another recorder, what each row stores on a user action and
// what it keeps, and the entry points that send the add or the change.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>

#include "UiTestKit.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "support/StringListKey.h"
#include "tv/DataTvScheduleItem.h"
#include "ui/FormRdRate.h"
#include "ui/FrameRdRate.h"
#include "ui/FrameRdRec.h"

using uitest::Current;
using uitest::Lines;
using uitest::PickText;
using uitest::RunRd;
using uitest::TRecorderEmulator;
using uitest::TRecorderPair;
using uitest::TUiModel;

namespace {

constexpr int kNhk = 1024;   // the guide station mapped on the X5 recorder only
const char kTitle[] = "夜のドラマ";

void SetProgramme(TDataTvScheduleItem& p)
{
    apptest::SetProgramme(p, kNhk, -1, TDateTimeCtrl(2008, 3, 5, 20, 0), TDateTimeCtrl(2008, 3, 5, 21, 0), kTitle);
    p.Comment = "第一話";
}

// The two recorders, NHK mapped to channel "1" on the X5 one, their option
// lists read from the emulators.
struct TWorld {
    TRecorderPair rds;
    std::unique_ptr<TUiModel> model;

    explicit TWorld(const std::function<void(TDataConfig&)>& more = nullptr,
                    const std::function<void(TDataDefine&)>& editDefine = nullptr)
    {
        model = std::make_unique<TUiModel>(
            [&](TDataConfig& c) {
                rds.AddTo(c, {{kNhk, -1, "1"}});
                if (more) more(c);
            },
            editDefine);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(RunRd(model->Rd(i), [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
    }
    const TDataRdRecReserveInfo& Info(int i) const { return *model->Rd(i).GetInfo(); }
};

// An editor on the change road for recorder rd, shown.
struct TChange {
    TFormRdRate editor;
    TChange(const TDataRdRecReserveItem& reserve, const TDataRdRecReserveInfo& info, int rd)
    {
        editor.Reserve->Assign(reserve);
        editor.Info->Assign(info);
        editor.RdIndex = rd;
        editor.show();
    }
    TDataRdRecReserveItem& R() { return *editor.Reserve; }
};

TDataRdRecReserveItem& Basic(TDataRdRecReserveItem& r)
{
    r.Execution = true;
    r.Title = "旧題";
    r.DateTime.DateTimeStart.Assign(TDateTimeCtrl(2008, 3, 5, 20, 0));
    r.DateTime.DateTimeStart.SetMode(0);
    r.DateTime.DateTimeStop.Assign(TDateTimeCtrl(2008, 3, 5, 21, 0));
    return r;
}

QAbstractButton* CheckedEncoder(QButtonGroup* group)
{
    for (QAbstractButton* b : group->buttons())
        if (b->isChecked()) return b;
    return nullptr;
}

}  // namespace

class TestFormRdRate : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { apptest::ReleaseClock(); }

    // A booking for the first of two recorders, moved to the second, whose
    // map lacks the station: no channel of the first goes to the second.
    void bookingMovesToAnotherRecorder()
    {
        TWorld w;
        TFormRdRate editor;
        SetProgramme(*editor.Programme);
        editor.RdIndex = 0;
        editor.New = true;
        editor.show();
        QVERIFY(editor.GBoxRdList->isVisible());
        QCOMPARE(editor.LBoxRdList->count(), 2);
        QCOMPARE(uitest::S(editor.LBoxRdList->item(0)->text()), std::string("居間"));
        QCOMPARE(uitest::S(editor.LBoxRdList->item(1)->text()), std::string("寝室"));
        QCOMPARE(editor.LBoxRdList->currentRow(), 0);
        QCOMPARE(editor.CurrentPanel(), static_cast<TFrameRdRate*>(editor.X5Panel));
        QVERIFY(editor.X5Panel->isVisible() && !editor.XD91Panel->isVisible());
        QCOMPARE(editor.Reserve->ChannelStr, std::string("1"));
        QCOMPARE(editor.Reserve->Title, std::string(kTitle));
        QCOMPARE(uitest::S(editor.X5Panel->FrameRdRecTitle1->EditTitle->text()), std::string(kTitle));
        QCOMPARE(editor.X5Panel->FrameRdRecChX51->CBoxChannel->currentIndex(),
                 w.Info(0).Channel.Items.IndexOfValue("1"));
        // A new booking goes to the folder the list shows.
        QCOMPARE(editor.Reserve->Folder, w.Info(0).Folder.Items.GetItem(0)->Value);
        uitest::SavePng(&editor, "editor_x5");

        editor.Reserve->Folder = "1";   // as if chosen on the first recorder
        editor.LBoxRdList->setCurrentRow(1);
        QCOMPARE(editor.RdIndex, 1);
        QCOMPARE(editor.CurrentPanel(), static_cast<TFrameRdRate*>(editor.XD91Panel));
        QVERIFY(!editor.X5Panel->isVisible() && editor.XD91Panel->isVisible());
        QCOMPARE(editor.Reserve->ChannelStr, std::string());
        QCOMPARE(editor.Reserve->Channel, std::string());
        QCOMPARE(editor.Reserve->BCMedhiaStr, std::string());
        QCOMPARE(editor.Reserve->Folder, w.Info(1).Folder.Items.GetItem(0)->Value);
        QCOMPARE(editor.Reserve->Title, std::string(kTitle));
        TFrameRdRecChXD91* ch = editor.XD91Panel->FrameRdRecChXD911;
        QCOMPARE(ch->CBoxBCMedhia->count(), w.Info(1).BCMedhia.Items.Count());
        QCOMPARE(ch->CBoxBCMedhia->currentIndex(), -1);
        QCOMPARE(ch->CBoxChannel->count(), 0);
        QCOMPARE(ch->EncodeButtons->buttons().size(), 3);

        // Medium, then a channel of it: both are sent.
        const int medium = w.Info(1).BCMedhia.Items.IndexOfValue("12");
        QVERIFY(medium >= 0);
        uitest::Pick(ch->CBoxBCMedhia, medium);
        QCOMPARE(editor.Reserve->BCMedhiaStr, std::string("12"));
        std::vector<std::string> offered;
        const auto kind = w.Info(1).BCMedhia.Items.GetItem(medium)->Mode;
        for (int i = 0; i < w.Info(1).Channel.Items.Count(); ++i)
            if (w.Info(1).Channel.Items.GetItem(i)->Mode == kind)
                offered.push_back(w.Info(1).Channel.Items.GetItem(i)->NameInfo);
        QVERIFY(!offered.empty());
        QCOMPARE(Lines(ch->CBoxChannel), offered);
        QCOMPARE(ch->CBoxChannel->currentIndex(), -1);
        uitest::Pick(ch->CBoxChannel, ch->CBoxChannel->count() - 1);
        const TDataRdRecReserveChannelItem* picked = nullptr;
        for (int i = 0; i < w.Info(1).Channel.Items.Count(); ++i)
            if (w.Info(1).Channel.Items.GetItem(i)->NameInfo == offered.back())
                picked = w.Info(1).Channel.Items.GetItem(i);
        QVERIFY(picked);
        QCOMPARE(editor.Reserve->ChannelStr, picked->Value);
        QCOMPARE(editor.Reserve->Channel, picked->NameList);
        uitest::SavePng(&editor, "editor_xd91");

        editor.BtnOk->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(RunRd(w.model->Rd(editor.RdIndex), [&](TGetRd& rd) { rd.AddRecReserve(*editor.Reserve); }).finished, 1);
        QCOMPARE(int(w.rds.X5.Entries().size()), 0);
        QCOMPARE(int(w.rds.XD91.Entries().size()), 1);
        QCOMPARE(w.rds.XD91.Entries()[0].BcMedia, std::string("12"));
        QCOMPARE(w.rds.XD91.Entries()[0].ChannelValue, picked->Value);
        QCOMPARE(w.rds.XD91.Entries()[0].Title, std::string(kTitle));

        // Away to the first recorder and back: no medium is chosen, and no
        // channel of the medium picked before stays listed; nor with a
        // medium that no line has.
        editor.LBoxRdList->setCurrentRow(0);
        editor.LBoxRdList->setCurrentRow(1);
        QCOMPARE(editor.CurrentPanel(), static_cast<TFrameRdRate*>(editor.XD91Panel));
        QCOMPARE(ch->CBoxBCMedhia->currentIndex(), -1);
        QCOMPARE(ch->CBoxChannel->count(), 0);
        uitest::Pick(ch->CBoxBCMedhia, medium);
        QVERIFY(ch->CBoxChannel->count() > 0);
        editor.Reserve->BCMedhiaStr = "99";
        editor.XD91Panel->ShowReserve();
        QCOMPARE(ch->CBoxBCMedhia->currentIndex(), -1);
        QCOMPARE(ch->CBoxChannel->count(), 0);
    }

    // The panel follows the model's name; a model that is not defined opens
    // the X5 panel without encoder buttons. The change road has no list.
    void panelOfEachModel()
    {
        TWorld w(
            [&](TDataConfig& c) {
                apptest::AddRecorder(c.ConfigRd, "書斎", "RD-XD91改", TRecorderEmulator::Host(), 1, {});
                apptest::AddRecorder(c.ConfigRd, "納戸", "RD-ZZ", TRecorderEmulator::Host(), 1, {});
            },
            [](TDataDefine& d) {
                TDataDefineRdItem* copy = d.DefineRd.Items.Add();
                copy->Assign(*d.DefineRd.FindByName("RD-XD91"));
                copy->Name = "RD-XD91改";
            });
        QCOMPARE(int(w.model->Rd(2).Engine()), 5);
        QCOMPARE(int(w.model->Rd(3).Engine()), 0);
        const bool xd91[] = {false, true, false, false};
        const int buttons[] = {2, 3, 3, 0};
        for (int i = 0; i < 4; ++i) {
            TDataRdRecReserveItem r;
            TChange c(Basic(r), w.Info(i < 2 ? i : 1), i);
            QVERIFY(!c.editor.GBoxRdList->isVisible());
            TFrameRdRate* expected = xd91[i] ? static_cast<TFrameRdRate*>(c.editor.XD91Panel) : c.editor.X5Panel;
            QCOMPARE(c.editor.CurrentPanel(), expected);
            QVERIFY(expected->isVisible());
            QButtonGroup* group = xd91[i] ? c.editor.XD91Panel->FrameRdRecChXD911->EncodeButtons
                                          : c.editor.X5Panel->FrameRdRecChX51->EncodeButtons;
            QCOMPARE(int(group->buttons().size()), buttons[i]);
            QCOMPARE(uitest::S(c.editor.windowTitle()), std::string("ＲＤ録画予約情報"));
            if (i == 1) uitest::SavePng(&c.editor, "editor_change_xd91");
        }
    }

    // Values no line carries are shown as no choice and kept, an empty
    // folder as well.
    void valuesWithoutLineAreKept()
    {
        TWorld w;
        TDataRdRecReserveItem r;
        Basic(r);
        r.RecRate = 2;   // Just
        r.Encoder = 3;   // TS2: not an encoder of the RD-X5
        r.Folder = "77";
        r.Genre = 99;
        TChange c(r, w.Info(0), 0);
        TFrameRdRateX5* p = c.editor.X5Panel;
        QCOMPARE(p->FrameRdRecRate1->CBoxRate->currentIndex(), -1);
        QVERIFY(!CheckedEncoder(p->FrameRdRecChX51->EncodeButtons));
        QCOMPARE(p->FrameRdRecFolder1->CBoxFolder->currentIndex(), 0);
        QCOMPARE(p->FrameRdRecTitle1->CBoxGenre->currentIndex(), -1);
        c.editor.BtnOk->click();
        QCOMPARE(c.editor.result(), int(QDialog::Accepted));
        QCOMPARE(int(c.R().RecRate), 2);
        QCOMPARE(int(c.R().Encoder), 3);
        QCOMPARE(c.R().Folder, std::string("77"));
        QCOMPARE(c.R().Genre, 99);

        // An empty folder read from the recorder is sent back empty.
        r.Folder.clear();
        TChange e(r, w.Info(0), 0);
        QCOMPARE(e.editor.X5Panel->FrameRdRecFolder1->CBoxFolder->currentIndex(), 0);
        e.editor.BtnOk->click();
        QCOMPARE(e.editor.result(), int(QDialog::Accepted));
        QCOMPARE(e.R().Folder, std::string());

        // An encoder that is there is checked, and a click stores the other.
        r.Encoder = 0;
        TChange d(r, w.Info(0), 0);
        QButtonGroup* group = d.editor.X5Panel->FrameRdRecChX51->EncodeButtons;
        QCOMPARE(CheckedEncoder(group), group->button(0));
        group->button(1)->click();
        QCOMPARE(int(d.R().Encoder), 1);
        QVERIFY(!group->button(0)->isChecked());
    }

    void rowsStoreUserChoices_data()
    {
        QTest::addColumn<int>("rd");
        QTest::newRow("X5 panel") << 0;
        QTest::newRow("XD91 panel") << 1;
    }
    void rowsStoreUserChoices()
    {
        QFETCH(int, rd);
        TWorld w;
        TDataRdRecReserveItem r;
        TChange c(Basic(r), w.Info(rd), rd);
        QVERIFY(QTest::qWaitForWindowActive(&c.editor, 20000));
        TFrameRdRate* p = c.editor.CurrentPanel();
        QCOMPARE(p, rd == 0 ? static_cast<TFrameRdRate*>(c.editor.X5Panel) : c.editor.XD91Panel);

        p->FrameRdRecEtcX51->ChkBoxCmChapter->click();
        QCOMPARE(int(c.R().CmChapter), 1);
        QCOMPARE(int(c.R().MagicChapter), 0);
        p->FrameRdRecEtcX51->ChkBoxMagicChapter->click();
        QCOMPARE(int(c.R().MagicChapter), 1);
        QCOMPARE(int(c.R().CmChapter), 1);
        p->FrameRdRecTitle1->ChkBoxExec->click();
        QVERIFY(!c.R().Execution);
        QVERIFY(PickText(p->FrameRdRecEtcX51->CBoxAspect, "16:9"));
        QCOMPARE(int(c.R().Aspect), 1);
        QVERIFY(PickText(p->FrameRdRecEtcX51->CBoxAudioLine, "主＋副"));
        QCOMPARE(int(c.R().AudioLine), 3);
        QVERIFY(PickText(p->FrameRdRecRate1->CBoxRate, "MN9.2"));
        QCOMPARE(int(c.R().RecRate), 41);

        // The title is stored when its box is left.
        QLineEdit* title = p->FrameRdRecTitle1->EditTitle;
        title->setFocus();
        title->selectAll();
        uitest::Type(title, "新しい題");
        QCOMPARE(c.R().Title, std::string("旧題"));
        p->FrameRdRecTitle1->ChkBoxExec->setFocus();
        QCOMPARE(c.R().Title, std::string("新しい題"));

        // Two comment lines, accepted while the memo has the focus.
        QPlainTextEdit* memo = p->FrameRdRecComment1->MemoComment;
        memo->setFocus();
        uitest::Type(memo, "一行目");
        QTest::keyClick(memo, Qt::Key_Return);
        uitest::Type(memo, "二行目");
        QCOMPARE(c.R().Comment, std::string());
        c.editor.BtnOk->click();
        QCOMPARE(c.editor.result(), int(QDialog::Accepted));
        QCOMPARE(c.R().Comment, std::string("一行目\r\n二行目"));

        // Through a reservation file and back.
        TDataRdRecReserve saved;
        auto copy = std::make_unique<TDataRdRecReserveItem>();
        copy->Assign(c.R());
        saved.Items.Add(std::move(copy));
        TStringListKey key;
        saved.SaveToKey(key, "RD_0");
        const std::string path = w.model->Folder() + "rdrec.ini";
        key.SaveToFile(path);
        TStringListKey read;
        read.LoadFromFile(path);
        TDataRdRecReserve loaded;
        QVERIFY(loaded.LoadFromKey(read, "RD_0"));
        QCOMPARE(loaded.Items.Count(), 1);
        const TDataRdRecReserveItem& back = *loaded.Items.GetItem(0);
        QCOMPARE(back.Comment, std::string("一行目\r\n二行目"));
        QCOMPARE(back.Title, std::string("新しい題"));
        QVERIFY(!back.Execution);
        QCOMPARE(int(back.Aspect), 1);
        QCOMPARE(int(back.AudioLine), 3);
        QCOMPARE(int(back.RecRate), 41);
    }

    // Enter in the title box stores the title and accepts; OK while the box
    // has the focus stores it too.
    void titleTypedAndAccepted_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter") << true;
        QTest::newRow("OK") << false;
    }
    void titleTypedAndAccepted()
    {
        QFETCH(bool, enter);
        TWorld w;
        TDataRdRecReserveItem r;
        TChange c(Basic(r), w.Info(0), 0);
        QVERIFY(QTest::qWaitForWindowActive(&c.editor, 20000));
        QLineEdit* title = c.editor.X5Panel->FrameRdRecTitle1->EditTitle;
        title->setFocus();
        title->clear();
        uitest::Type(title, "予約名テスト");
        if (enter)
            QTest::keyClick(title, Qt::Key_Return);
        else
            c.editor.BtnOk->click();
        QVERIFY(!c.editor.isVisible());
        QCOMPARE(c.editor.result(), int(QDialog::Accepted));
        QCOMPARE(c.R().Title, std::string("予約名テスト"));
    }

    // Cancel leaves what was typed out of the caller's reservation.
    void cancelDiscards()
    {
        TWorld w;
        TDataRdRecReserveItem r;
        Basic(r);
        TChange c(r, w.Info(0), 0);
        c.editor.X5Panel->FrameRdRecTitle1->ChkBoxExec->click();
        c.editor.BtnCancel->click();
        QCOMPARE(c.editor.result(), int(QDialog::Rejected));
        QVERIFY(r.Execution);
    }

    // The date and time buttons move the start and stop; the repeat list
    // and the boxes only show them.
    void dateAndTimeButtons()
    {
        apptest::HoldClock(2008, 3, 7, 12, 0);   // a Friday
        TWorld w;
        TDataRdRecReserveItem r;
        Basic(r);
        r.DateTime.DateTimeStart.Assign(TDateTimeCtrl(2008, 3, 5, 23, 55));   // a Wednesday
        r.DateTime.DateTimeStart.SetMode(0);
        TChange c(r, w.Info(0), 0);
        TFrameRdRecDate* date = c.editor.X5Panel->FrameRdRecDate1;
        TFrameRdRecTime* time = c.editor.X5Panel->FrameRdRecTime1;
        QCOMPARE(uitest::S(date->EditDate->text()), std::string("2008年03月05日(水)"));
        QCOMPARE(Current(date->CBoxDate), std::string("日付指定"));
        QVERIFY(date->EditDate->isReadOnly() && !date->CBoxDate->isEnabled());
        QVERIFY(time->EditTimeStart->isReadOnly() && time->EditTimeStop->isReadOnly());

        date->BtnWeek->click();
        QCOMPARE(Current(date->CBoxDate), std::string("毎週水曜"));
        QCOMPARE(date->EditDate->text(), QString());
        QCOMPARE(int(c.R().DateTime.DateTimeStart.Mode), 4);
        date->BtnWeek->click();
        QCOMPARE(Current(date->CBoxDate), std::string("日付指定"));
        QCOMPARE(uitest::S(date->EditDate->text()), std::string("2008年03月12日(水)"));

        time->Buttons[3]->click();   // start >>
        QCOMPARE(time->EditTimeStart->text(), QString("00:05"));
        QCOMPARE(c.R().DateTime.DateTimeStart.Day, 13);
        date->BtnDateDec->click();
        QCOMPARE(uitest::S(date->EditDate->text()), std::string("2008年03月12日(水)"));
        time->Buttons[4]->click();   // stop <
        QCOMPARE(time->EditTimeStop->text(), QString("20:59"));

        // A start that is not a real date: no date, and "毎週" changes nothing.
        r.DateTime.DateTimeStart.Assign(TDateTimeCtrl(2008, 2, 30, 21, 0));
        r.DateTime.DateTimeStart.Mode = 0;
        TChange bad(r, w.Info(0), 0);
        TFrameRdRecDate* badDate = bad.editor.X5Panel->FrameRdRecDate1;
        QCOMPARE(badDate->EditDate->text(), QString());
        badDate->BtnWeek->click();
        QCOMPARE(int(bad.R().DateTime.DateTimeStart.Mode), 0);
        QCOMPARE(bad.R().DateTime.DateTimeStart.Day, 30);
    }

    // The X5 channel row stores the option's value and list name.
    void x5ChannelChoice()
    {
        TWorld w;
        TDataRdRecReserveItem r;
        Basic(r).ChannelStr = "1";
        TChange c(r, w.Info(0), 0);
        TFrameRdRecChX5* ch = c.editor.X5Panel->FrameRdRecChX51;
        QCOMPARE(ch->CBoxChannel->count(), w.Info(0).Channel.Items.Count());
        const int last = ch->CBoxChannel->count() - 1;
        uitest::Pick(ch->CBoxChannel, last);
        const TDataRdRecReserveChannelItem* item = w.Info(0).Channel.Items.GetItem(last);
        QCOMPARE(c.R().ChannelStr, item->Value);
        QCOMPARE(c.R().Channel, item->NameList);
        QCOMPARE(ch->CBoxChannel->currentIndex(), last);
    }

    // The change entry point: the editor opens on a copy of what the driver
    // read, and OK changes that entry on the recorder.
    void changeThroughTheEntryPoint()
    {
        TWorld w;
        testhelpers::TEmuEntry entry;
        entry.Title = "元の番組";
        entry.Channel = "1NHK総合";
        entry.ChannelValue = "1";
        entry.Date = "2008/03/05";
        entry.StartHour = 20;
        entry.EndHour = 21;
        w.rds.X5.AddEntry(entry);
        TGetRd& rd = w.model->Rd(0);
        QCOMPARE(RunRd(rd, [](TGetRd& g) { g.GetRecReserveList(); }).finished, 1);
        QCOMPARE(w.model->List(0).Items.Count(), 1);
        QCOMPARE(RunRd(rd, [](TGetRd& g) { g.GetRecReserveDetail(0); }).finished, 1);

        bool sawEditor = false;
        uitest::Later([&] {
            auto* editor = uitest::ActiveModal<TFormRdRate>();
            if (!editor) return;
            sawEditor = !editor->GBoxRdList->isVisible();
            QLineEdit* title = editor->X5Panel->FrameRdRecTitle1->EditTitle;
            title->setText(uitest::Q("変更後"));
            title->setModified(true);
            editor->BtnOk->click();
        });
        QVERIFY(TFormRdRate::ChangeReserve(nullptr, *rd.Driver()->RecReserveItem, *rd.GetInfo(), 0, 0));
        QVERIFY(sawEditor);
        QVERIFY(uitest::WaitFor([&] {
            return !w.rds.X5.Entries().empty() && w.rds.X5.Entries()[0].Title == "変更後" && !rd.Driver()->Running();
        }));
        QCOMPARE(int(w.rds.X5.Entries().size()), 1);

        // Cancelled: nothing is sent.
        const size_t before = w.rds.X5.Requests().size();
        uitest::Later([] {
            if (auto* editor = uitest::ActiveModal<TFormRdRate>()) editor->BtnCancel->click();
        });
        QVERIFY(!TFormRdRate::ChangeReserve(nullptr, *rd.Driver()->RecReserveItem, *rd.GetInfo(), 0, 0));
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(w.rds.X5.Requests().size(), before);
    }
};

QTEST_MAIN(TestFormRdRate)
#include "test_formrdrate.moc"

// The recorder page of the settings dialog: the recorder list, the basic
// settings with the colour picker, the mail settings, the channel map, the
// mark colours per encoder, the connection test against loopback recorder
// emulators, the name checks on OK and the take-over of the edited
// settings into the model root.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "ConfigTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "ConfigTvChKit.h"
#include "helpers/RecorderEmulator.h"
#include "platform/Dispatch.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "support/StringListKey.h"
#include "ui/ComboboxColorText.h"
#include "ui/ConfigTexts.h"
#include "ui/FormConfig.h"
#include "ui/FrameConfigRd.h"
#include "ui/FrameConfigRdCh.h"
#include "ui/FrameConfigRdEncode.h"
#include "ui/FrameConfigRdMail.h"
#include "ui/FrameConfigRdSetting.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/FrameConfigTvChBsD.h"
#include "views/ListViewV.h"

using apptest::AddChannelOption;
using configtest::ChooseRow;
using uitest::Pick;
using configtest::Click;
using configtest::Lines;
using configtest::TextOf;
using configtest::TypeAndLeave;
using configtest::TUiFolders;
using testhelpers::TEmuFault;
using testhelpers::TEmuGeneration;
using testhelpers::TRecorderEmulator;

namespace {

using TNames = std::vector<std::string>;

void AddStation(TDataConfig& config, const std::string& name, int tv, int ex, bool visible)
{
    TDataTvChannelItem* s = config.Channel.Items.Add();
    s->Name = name;
    s->ChannelTv = tv;
    s->ChannelEx = ex;
    s->Visible = visible;
}

TDataConfigRdItem* AddRecorder(TDataConfig& config, const std::string& name, const std::string& model)
{
    TDataConfigRdItem* rd = config.ConfigRd.Items.Add();
    rd->Name = name;
    rd->MatineCode = model;
    rd->Host = TRecorderEmulator::Host();
    rd->Port = 1;   // nobody listens; tests type the emulator's port
    return rd;
}

void AddEncoder(TDataRdRecReserveInfo& info, int mode)
{
    TDataRdRecReserveEncodeItem* e = info.Encode.Items.Add();
    e->Mode = static_cast<std::uint8_t>(mode);
    e->NameInfo = EncodeModeName(mode);
    e->Value = std::to_string(mode + 1);
}

void Settle(int ms) { uitest::WaitFor([] { return false; }, ms); }

bool TabShown(QTabWidget* tabs, QWidget* tab) { return tabs->isTabVisible(tabs->indexOf(tab)); }

// Whether a pixel of image is color, or near it (text is drawn smoothed).
bool HasPixel(const QImage& image, const QColor& color, int tolerance = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

// Text pixels: dark ones.
bool HasText(const QImage& image) { return HasPixel(image, QColor(0, 0, 0), 90); }

}  // namespace

class TestConfigRd : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folders_ = std::make_unique<TUiFolders>();
        define_ = std::make_unique<TDataDefine>();
        QVERIFY(define_->Load());
        live_ = std::make_unique<TDataConfig>();
        AddStation(*live_, "ＮＨＫ総合", 1, -1, true);
        AddStation(*live_, "ＮＨＫ教育", 3, -1, true);
        AddStation(*live_, "隠れ局", 5, -1, false);
        AddStation(*live_, "ＢＳ１", 0, 101, true);
        AddRecorder(*live_, "居間", "RD-X5");
    }
    void cleanup()
    {
        dialog_.reset();
        live_.reset();
        define_.reset();
        folders_.reset();
    }

    // Added recorders take the lowest free "機種名N" and the selection
    // stays; deleting shows the line above (the new first for the first);
    // deleting the last recorder leaves the sub-pages empty and disabled.
    void recorderList()
    {
        live_->ConfigRd.Items.Clear();
        TFrameConfigRd& page = Open();
        TDataConfigRdItems& items = dialog_->Config->ConfigRd.Items;
        QVERIFY(!page.PCtrl->isEnabled());
        Click(page.BtnDel);
        Click(page.BtnAdd);
        QCOMPARE(Lines(page.LBoxRd), TNames{"機種名1"});
        QCOMPARE(page.LBoxRd->currentRow(), 0);
        QVERIFY(page.PCtrl->isEnabled());
        Click(page.BtnAdd);
        ChooseRow(page.LBoxRd, 1);
        Click(page.BtnAdd);
        QCOMPARE(Lines(page.LBoxRd), (TNames{"機種名1", "機種名2", "機種名3"}));
        QCOMPARE(page.LBoxRd->currentRow(), 1);
        QCOMPARE(TextOf(page.SettingPage->EditName), std::string("機種名2"));

        ChooseRow(page.LBoxRd, 0);
        Click(page.BtnDel);
        QCOMPARE(Lines(page.LBoxRd), (TNames{"機種名2", "機種名3"}));
        QCOMPARE(page.LBoxRd->currentRow(), 0);
        QCOMPARE(TextOf(page.SettingPage->EditName), std::string("機種名2"));
        Click(page.BtnAdd);   // the third, but "機種名3" is taken: the next number
        QCOMPARE(Lines(page.LBoxRd), (TNames{"機種名2", "機種名3", "機種名4"}));
        ChooseRow(page.LBoxRd, 2);
        Click(page.BtnDel);
        QCOMPARE(page.LBoxRd->currentRow(), 1);
        QCOMPARE(TextOf(page.SettingPage->EditName), std::string("機種名3"));

        Click(page.BtnDel);
        Click(page.BtnDel);
        QCOMPARE(items.Count(), 0);
        QVERIFY(!page.PCtrl->isEnabled());
        QVERIFY(page.SettingPage->Item == nullptr && page.MailPage->Item == nullptr);
        QVERIFY(page.ChannelPage->Item == nullptr && page.EncodePage->ModeFrames.empty());
        QCOMPARE(TextOf(page.SettingPage->EditName), std::string());
        // Late store handlers of the emptied pages write nowhere.
        emit page.SettingPage->EditName->editingFinished();
        emit page.MailPage->EditAddress->editingFinished();
        page.MailPage->BtnDefault->click();
        QCOMPARE(items.Count(), 0);
    }

    // The basic settings: a model choice fills the model and the address;
    // the port is a number or 80; the credentials follow the password
    // switch; a renamed recorder's line follows its name.
    void basicSettings()
    {
        TFrameConfigRd& page = Open();
        TFrameConfigRdSetting& s = *page.SettingPage;
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        uitest::SavePng(dialog_.get(), QStringLiteral("config_rd_setting"));
        QCOMPARE(s.CBoxMatine->count(), 6);
        QCOMPARE(s.CBoxMatine->currentText(), QStringLiteral("RD-X5"));
        Pick(s.CBoxMatine, 5);
        QCOMPARE(rd.MatineCode, std::string("RD-XD91"));
        QCOMPARE(rd.Host, std::string("RD-XD91"));
        QCOMPARE(TextOf(s.EditAdr), std::string("RD-XD91"));
        TypeAndLeave(s.EditAdr, "192.0.2.7");
        QCOMPARE(rd.Host, std::string("192.0.2.7"));

        for (auto [typed, port] : {std::pair<const char*, int>{"8080", 8080}, {"abc", 80}, {"", 80}, {" 81 ", 81},
                                   {"12x", 80}}) {
            TypeAndLeave(s.EditPort, typed);
            QCOMPARE(rd.Port, port);
        }

        QVERIFY(!s.EditUser->isEnabled() && !s.EditPass->isEnabled());
        Click(s.ChkPass);
        QVERIFY(rd.EnablePassword);
        QVERIFY(s.EditUser->isEnabled() && s.EditPass->isEnabled());
        TypeAndLeave(s.EditUser, "admin");
        TypeAndLeave(s.EditPass, "pw");
        QCOMPARE(rd.User, std::string("admin"));
        QCOMPARE(rd.Password, std::string("pw"));
        TypeAndLeave(s.EditMark, "◆");
        QCOMPARE(rd.RecMarkText, std::string("◆"));
        Click(s.ChkBoxDebugRead);
        Click(s.ChkBoxDebugWrite);
        QVERIFY(rd.DebugRead && rd.DebugWrite);

        TypeAndLeave(s.EditName, "書斎");
        QCOMPARE(rd.Name, std::string("書斎"));
        QCOMPARE(Lines(page.LBoxRd), TNames{"書斎"});

        // The mark colour: a picked swatch stores its colour and colours the mark text.
        Pick(s.ColorBox, 4);
        QCOMPARE(rd.RecMarkColor, clBlue);
        QCOMPARE(s.EditMark->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(s.ColorBox->currentIndex(), 4);
    }

    // The colour picker: eight swatches in order; a colour outside them
    // selects nothing; nothing selected gives black; a dialog's red is
    // stored as 0x0000FF.
    void colourPicker()
    {
        TComboboxColorText box;
        box.FillSwatches();
        QCOMPARE(box.count(), 8);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.GetColor(), clBlack);
        const TColor order[] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        for (int i = 0; i < 8; ++i) QCOMPARE(TComboboxColorText::SwatchColor(i), order[i]);
        box.SetColor(clRed);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.GetColor(), TColor(0x0000FF));
        box.SetColor(0x123456);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(ui::FromQColor(QColor(255, 0, 0)), TColor(0x0000FF));
        QCOMPARE(ui::ToQColor(0x0000FF), QColor(255, 0, 0));

        platform::TBitmap line(60, 16);
        TComboboxColorText::DrawLine(line.Canvas(), {0, 0, 60, 16}, 4);
        QCOMPARE(line.Pixel(0, 0), clWhite);
        QCOMPARE(line.Pixel(2, 2), clBlack);    // the frame
        QCOMPARE(line.Pixel(10, 8), clBlue);    // the swatch
        QCOMPARE(line.Pixel(40, 8), clWhite);

        // A mark colour outside the swatches shows no selection and stays
        // until a swatch is picked.
        live_->ConfigRd.Items.GetItem(0)->RecMarkColor = 0x123456;
        TFrameConfigRd& page = Open();
        QCOMPARE(page.SettingPage->ColorBox->currentIndex(), -1);
        QCOMPARE(dialog_->Config->ConfigRd.Items.GetItem(0)->RecMarkColor, TColor(0x123456));
        Pick(page.SettingPage->ColorBox, 1);
        QCOMPARE(dialog_->Config->ConfigRd.Items.GetItem(0)->RecMarkColor, TColor(0x0000FF));
    }

    // The mail settings: 初期値代入 stores the template at once; the memo
    // stores when left; the switch shows and hides the rest.
    void mailSettings()
    {
        live_->ConfigRd.Items.GetItem(0)->MailMessage = "old";
        TFrameConfigRd& page = Open();
        TFrameConfigRdMail& m = *page.MailPage;
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        page.PCtrl->setCurrentWidget(page.TabSheetMail);
        QVERIFY(!m.PanelClient->isVisible());
        Click(m.ChkBoxMailUsed);
        QVERIFY(rd.MailUsed && m.PanelClient->isVisible());
        QCOMPARE(m.MemoMsg->toPlainText(), QStringLiteral("old"));
        Click(m.BtnDefault);
        QCOMPARE(rd.MailMessage, std::string(kRdDefaultMailMessage));
        QCOMPARE(m.MemoMsg->toPlainText(), ui::Q(kRdDefaultMailMessage));
        m.MemoMsg->setPlainText(QStringLiteral("open %pass\n%date"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(m.MemoMsg, &out);
        QCOMPARE(rd.MailMessage, std::string("open %pass\r\n%date"));
        TypeAndLeave(m.EditAddress, "rd@example.jp");
        TypeAndLeave(m.EditPassword, "1234");
        QCOMPARE(rd.MailAddress, std::string("rd@example.jp"));
        QCOMPARE(rd.MailPassword, std::string("1234"));
        uitest::SavePng(dialog_.get(), QStringLiteral("config_rd_mail"));
        Click(m.ChkBoxMailUsed);
        QVERIFY(!rd.MailUsed && !m.PanelClient->isVisible());
        QCOMPARE(rd.MailAddress, std::string("rd@example.jp"));
    }

    // The channel map: one row per shown station; a row shows the channel
    // its station is sent to; a click puts the choice box on the row with
    // that channel; a choice stores the map entry, "指定無し" keeps the
    // entry with no channel.
    void channelMap()
    {
        TDataConfigRdItem& liveRd = *live_->ConfigRd.Items.GetItem(0);
        AddChannelOption(liveRd.Info, "1 NHK総合", "1", 1);
        AddChannelOption(liveRd.Info, "3 NHK教育", "3", 1);
        AddChannelOption(liveRd.Info, "BS1", "101", 6);
        TDataConfigRdChannelLineItem* mapped = liveRd.ChannelLine.Items.Add();
        mapped->ChannelTv = 3;
        mapped->ChannelEx = -1;
        mapped->Line = "3";
        TFrameConfigRd& page = Open();
        TFrameConfigRdCh& ch = *page.ChannelPage;
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        QVERIFY(TabShown(page.PCtrl, page.TabSheetCh));
        QVERIFY(!TabShown(page.PCtrl, page.TabSheetEncode));
        page.PCtrl->setCurrentWidget(page.TabSheetCh);
        TListViewV& list = *ch.ListView;
        QCOMPARE(list.Columns.Count(), 2);
        QCOMPARE(list.Columns.GetItem(0)->GetCaption(), std::string("放送局名"));
        QCOMPARE(list.Columns.GetItem(0)->GetWidth(), 120);
        QCOMPARE(list.Columns.GetItem(1)->GetCaption(), std::string("チャンネル"));
        QCOMPARE(list.Columns.GetItem(1)->GetWidth(), 200);
        QCOMPARE(list.GetItemHeight(), 20);
        QCOMPARE(list.Items.Count(), 3);   // the hidden station has no row
        QCOMPARE(ch.RowTexts(0), (TNames{"ＮＨＫ総合", ""}));
        QCOMPARE(ch.RowTexts(1), (TNames{"ＮＨＫ教育", ChannelOptionText(1, "3 NHK教育")}));
        QCOMPARE(ch.ChoiceBox->count(), 4);

        // Row 1: the box sits on it with its channel chosen.
        list.SetItemIndex(1);
        list.OnClick(&list);
        QVERIFY(ch.ChoiceBox->isVisible());
        QCOMPARE(ch.ChoiceBox->pos(), QPoint(120, 1 * 20 + 22));
        QCOMPARE(ch.ChoiceBox->currentIndex(), 2);
        uitest::SavePng(dialog_.get(), QStringLiteral("config_rd_channel"));
        // Row 0 has no entry: "指定無し"; choosing BS1 appends its entry.
        list.SetItemIndex(0);
        list.OnClick(&list);
        QCOMPARE(ch.ChoiceBox->currentIndex(), 0);
        Pick(ch.ChoiceBox, 3);
        QCOMPARE(rd.ChannelLine.Items.Count(), 2);
        const TDataConfigRdChannelLineItem& added = *rd.ChannelLine.Items.GetItem(1);
        QCOMPARE(added.ChannelTv, 1);
        QCOMPARE(added.ChannelEx, -1);
        QCOMPARE(added.Line, std::string("101"));
        QCOMPARE(ch.RowTexts(0)[1], ChannelOptionText(6, "BS1"));
        // "指定無し" for row 1 keeps its entry with an empty Line.
        list.SetItemIndex(1);
        list.OnClick(&list);
        Pick(ch.ChoiceBox, 0);
        QCOMPARE(rd.ChannelLine.Items.Count(), 2);
        QCOMPARE(rd.ChannelLine.Items.GetItem(0)->Line, std::string());
        QCOMPARE(ch.RowTexts(1)[1], std::string());

        // The cells as drawn: names and channels in black on white, an
        // empty channel cell without text (row 1 is the selected one).
        const QImage rows = list.ListBox()->grab().toImage();
        uitest::SavePng(list.ListBox(), QStringLiteral("config_rd_channel_rows"));
        QVERIFY(HasText(rows.copy(0, 0, 120, 20)));
        QVERIFY(HasText(rows.copy(120, 0, 200, 20)));
        QVERIFY(HasText(rows.copy(0, 40, 120, 20)));
        QVERIFY(!HasText(rows.copy(120, 40, 200, 20)));
        QVERIFY(HasPixel(rows.copy(120, 40, 200, 20), QColor(255, 255, 255)));
    }

    // Stations checked and unchecked on the BS digital station page come
    // and go in the channel map's rows when its tab is shown again; the
    // station of the row clicked last is deleted by unchecking it, and
    // nothing refers to it afterwards.
    void stationsCheckedOnTheStationTab()
    {
        QVERIFY(configtest::WriteBsDigitalCache(3));
        TDataTvChannelItem* bs1 = live_->Channel.Items.Add();
        configtest::SetBsDigitalStation(*bs1, 1);
        bs1->Visible = true;
        AddChannelOption(live_->ConfigRd.Items.GetItem(0)->Info, "1 NHK総合", "1", 1);
        TFrameConfigRd& page = Open();
        TFrameConfigRdCh& ch = *page.ChannelPage;
        TFrameConfigTvChBsD& bs = *dialog_->TvChPage->BsDPage;
        const auto rowNames = [&] {
            TNames names;
            for (const auto& row : ch.Rows()) names.push_back(row.Name);
            return names;
        };
        // A click on a row's check box on the station tab, then back to
        // the recorder page, whose channel tab is current.
        const auto clickStation = [&](int row) {
            dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetTvCh);
            dialog_->TvChPage->SetActiveSheet(1);
            tvchtest::ClickCheck(bs.ChkLBoxCh, row);
            dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetRd);
        };
        page.PCtrl->setCurrentWidget(page.TabSheetCh);
        QCOMPARE(rowNames(), (TNames{"ＮＨＫ総合", "ＮＨＫ教育", "ＢＳ１", "BS1"}));
        ch.ListView->SetItemIndex(3);
        ch.ListView->OnClick(ch.ListView);
        QVERIFY(ch.ChoiceBox->isVisible());
        QVERIFY(!bs.Fetcher.Running());
        QCOMPARE(tvchtest::RowTexts(bs.ChkLBoxCh), (TNames{"BS1", "BS2", "BS3"}));
        QCOMPARE(tvchtest::RowChecks(bs.ChkLBoxCh), (std::vector<bool>{true, false, false}));

        clickStation(1);   // BS2 checked: added
        QCOMPARE(rowNames(), (TNames{"ＮＨＫ総合", "ＮＨＫ教育", "ＢＳ１", "BS1", "BS2"}));
        QVERIFY(!ch.ChoiceBox->isVisible());
        clickStation(0);   // BS1 unchecked: deleted
        TDataTvChannelItems& stations = dialog_->Config->Channel.Items;
        QCOMPARE(stations.Count(), 5);
        QCOMPARE(rowNames(), (TNames{"ＮＨＫ総合", "ＮＨＫ教育", "ＢＳ１", "BS2"}));
        QCOMPARE(ch.RowTexts(3), (TNames{"BS2", ""}));
        QCOMPARE(ch.ListView->Items.Count(), 4);
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetCh);
        uitest::SavePng(dialog_.get(), QStringLiteral("config_rd_channel_after_station_tab"));
        const QImage rows = ch.ListView->ListBox()->grab().toImage();
        QVERIFY(HasText(rows.copy(0, 3 * 20, 120, 20)));
        QVERIFY(!HasText(rows.copy(0, 4 * 20, 120, 20)));

        clickStation(1);   // BS2 unchecked: deleted
        QCOMPARE(stations.Count(), 4);
        QCOMPARE(rowNames(), (TNames{"ＮＨＫ総合", "ＮＨＫ教育", "ＢＳ１"}));
        QCOMPARE(ch.ListView->Items.Count(), 3);
        ch.ListView->ListBox()->grab();
    }

    // One colour frame per encoder; the colour entry is made when missing;
    // a confirmed colour is stored and drawn in the preview, a cancelled
    // one changes nothing.
    void encoderColours()
    {
        TDataConfigRdItem& liveRd = *live_->ConfigRd.Items.GetItem(0);
        AddEncoder(liveRd.Info, 0);
        AddEncoder(liveRd.Info, 2);
        TDataConfigRdConfigEncodeItem* r1 = liveRd.DisplayConfig.Encode.Items.Add();
        r1->Mode = 0;
        r1->ColorBack = clYellow;
        r1->ColorEdge = clGreen;
        r1->ColorFont = clBlue;
        TFrameConfigRd& page = Open();
        TFrameConfigRdEncode& encode = *page.EncodePage;
        TDataConfigRdConfigEncode& colours = dialog_->Config->ConfigRd.Items.GetItem(0)->DisplayConfig.Encode;
        QVERIFY(TabShown(page.PCtrl, page.TabSheetEncode));
        QVERIFY(!TabShown(page.PCtrl, page.TabSheetCh));
        page.PCtrl->setCurrentWidget(page.TabSheetEncode);
        QCOMPARE(encode.ModeFrames.size(), size_t(2));
        QCOMPARE(encode.ModeFrames[1]->objectName(), QStringLiteral("Frame1"));
        QCOMPARE(encode.ModeFrames[0]->GBox->title(), QStringLiteral("R1"));
        QCOMPARE(encode.ModeFrames[1]->GBox->title(), QStringLiteral("TS1"));
        QCOMPARE(colours.Items.Count(), 2);   // TS1's entry appended with the new-entry colours
        QCOMPARE(colours.Items.GetItem(1)->ColorBack, clRed);
        uitest::SavePng(dialog_.get(), QStringLiteral("config_rd_encode"));

        const auto preview = [&](int frame) { return encode.ModeFrames[frame]->ImageRd->pixmap().toImage(); };
        QVERIFY(HasPixel(preview(0), QColor(255, 255, 0)));   // background
        QVERIFY(HasPixel(preview(0), QColor(0, 128, 0)));     // edge
        uitest::SavePng(encode.ModeFrames[0]->ImageRd, QStringLiteral("config_rd_encode_preview"));
        QVERIFY(HasPixel(preview(0), QColor(0, 0, 255), 90));   // the encoder's name
        QVERIFY(HasPixel(preview(1), QColor(255, 0, 0)));

        folders_->Colors = {clAqua};
        Click(encode.ModeFrames[1]->BtnBack);
        QCOMPARE(folders_->Offered, std::vector<TColor>{clRed});
        QCOMPARE(colours.Items.GetItem(1)->ColorBack, clAqua);
        QVERIFY(HasPixel(preview(1), QColor(0, 255, 255)));
        QVERIFY(!HasPixel(preview(1), QColor(255, 0, 0)));
        Click(encode.ModeFrames[0]->BtnFont);   // cancelled
        QCOMPARE(colours.Items.GetItem(0)->ColorFont, clBlue);
        folders_->Colors = {clFuchsia, clWhite};
        Click(encode.ModeFrames[0]->BtnEdge);
        Click(encode.ModeFrames[0]->BtnFont);
        QCOMPARE(colours.Items.GetItem(0)->ColorEdge, clFuchsia);
        QCOMPARE(colours.Items.GetItem(0)->ColorFont, clWhite);
        QVERIFY(HasPixel(preview(0), QColor(255, 0, 255)));
        QCOMPARE(encode.ModeFrames[0]->PanelColorEdge->palette().color(QPalette::Window), QColor(255, 0, 255));
    }

    // The connection test reads the option lists with the edited address
    // into the copy; the channel and encoder tabs appear; the live
    // settings are untouched until OK, and after the take-over the rebuilt
    // recorder set keeps the tested option set.
    void connectionTestFillsTheCopy_data()
    {
        QTest::addColumn<int>("generation");
        QTest::addColumn<QByteArray>("model");
        QTest::newRow("RD-X5") << int(TEmuGeneration::X5) << QByteArray("RD-X5");
        QTest::newRow("RD-XD91") << int(TEmuGeneration::XD91) << QByteArray("RD-XD91");
    }
    void connectionTestFillsTheCopy()
    {
        QFETCH(int, generation);
        QFETCH(QByteArray, model);
        TRecorderEmulator emu(static_cast<TEmuGeneration>(generation));
        QVERIFY(emu.Start());
        live_->ConfigRd.Items.GetItem(0)->MatineCode = model.toStdString();
        QVERIFY(live_->Save());
        TDM dm;
        QVERIFY(dm.Load());
        QCOMPARE(dm.DataRd->Items.Count(), 1);

        dialog_ = std::make_unique<TFormConfig>(dm.Define->DefineRd);
        dialog_->Config->Assign(*dm.Config);
        dialog_->show();
        dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetRd);
        TFrameConfigRd& page = *dialog_->RdPage;
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        QVERIFY(!TabShown(page.PCtrl, page.TabSheetCh));
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QVERIFY(uitest::WaitFor([&] { return TabShown(page.PCtrl, page.TabSheetCh); }, 5000));
        QVERIFY(rd.Info.Channel.Items.Count() > 0);
        QVERIFY(rd.Info.Encode.Items.Count() > 0);
        QVERIFY(TabShown(page.PCtrl, page.TabSheetEncode));
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetConfig);
        QCOMPARE(page.ChannelPage->ChoiceBox->count(), rd.Info.Channel.Items.Count() + 1);
        QCOMPARE(int(page.EncodePage->ModeFrames.size()), rd.Info.Encode.Items.Count());
        QVERIFY(folders_->Messages().empty());
        QCOMPARE(dm.Config->ConfigRd.Items.GetItem(0)->Info.Channel.Items.Count(), 0);
        QCOMPARE(dm.Config->ConfigRd.Items.GetItem(0)->Port, 1);

        Click(dialog_->BtnOk);
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        const int channels = rd.Info.Channel.Items.Count();
        QVERIFY(TakeOverSettings(dm, *dialog_->Config));
        dialog_.reset();
        const TDataConfigRdItem& liveRd = *dm.Config->ConfigRd.Items.GetItem(0);
        QCOMPARE(liveRd.Info.Channel.Items.Count(), channels);
        QCOMPARE(liveRd.Port, emu.Port());
        QCOMPARE(dm.DataRd->Items.GetItem(0)->GetRd->GetInfo(), &liveRd.Info);
        QCOMPARE(dm.DataRd->Items.GetItem(0)->GetRd->GetConfig()->Port, emu.Port());
        TStringListKey config, info;
        QVERIFY(config.LoadFromFile(folders_->Path() + "config.ini"));
        QVERIFY(info.LoadFromFile(TDataRd::InfoFileName()));
        QVERIFY(config.GetSection("RD_Chanel_居間_Channel") && info.GetSection("居間_Channel"));
        QCOMPARE(config.GetSection("RD_Chanel_居間_Channel")->Count(), channels);
        QCOMPARE(info.GetSection("居間_Channel")->Count(), channels);
    }

    // A refused connection shows nothing and leaves the option set and
    // the tabs as they were.
    void refusedConnectionChangesNothing()
    {
        TRecorderEmulator emu;
        QVERIFY(emu.Start());
        emu.SetRefusing(true);
        TFrameConfigRd& page = Open();
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QVERIFY(page.TestRd->Driver());
        QVERIFY(uitest::WaitFor([&] { return !page.TestRd->Driver()->Running(); }, 5000));
        QCOMPARE(rd.Info.Channel.Items.Count(), 0);
        QCOMPARE(rd.Info.Encode.Items.Count(), 0);
        QVERIFY(!TabShown(page.PCtrl, page.TabSheetCh));
        QVERIFY(!TabShown(page.PCtrl, page.TabSheetEncode));
        QVERIFY(folders_->Messages().empty());
    }

    // While a slow recorder answers the test, the user types on with the
    // focus kept in an edit of the recorder: the answer brings the option
    // lists and leaves the typed text, the tab and the focus alone; the
    // text is stored when the edit is left (here by OK).
    void typingWhileTheTestAnswers_data()
    {
        QTest::addColumn<bool>("memo");   // false: the address on the basic tab; true: the mail memo
        QTest::newRow("address") << false;
        QTest::newRow("mail memo") << true;
    }
    void typingWhileTheTestAnswers()
    {
        QFETCH(bool, memo);
        TRecorderEmulator emu;
        QVERIFY(emu.Start());
        emu.AddFault(TEmuFault::Slow, "", 1, 400);
        live_->ConfigRd.Items.GetItem(0)->MailUsed = true;
        TFrameConfigRd& page = Open();
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QVERIFY(uitest::WaitFor([&] { return emu.Requests().size() > 0; }, 5000));
        QVERIFY(page.TestRd->Driver()->Running());

        QWidget* tab = memo ? page.TabSheetMail : page.TabSheetConfig;
        QWidget* editor = memo ? static_cast<QWidget*>(page.MailPage->MemoMsg) : page.SettingPage->EditAdr;
        page.PCtrl->setCurrentWidget(tab);
        editor->setFocus();
        if (memo)
            page.MailPage->MemoMsg->selectAll();
        else
            page.SettingPage->EditAdr->selectAll();
        QTest::keyClicks(editor, "127.0.0.");
        QVERIFY(uitest::WaitFor([&] { return TabShown(page.PCtrl, page.TabSheetCh); }, 5000));
        QCOMPARE(page.TestIndex, -1);
        QTest::keyClicks(editor, "2");
        const QString shown = memo ? page.MailPage->MemoMsg->toPlainText() : page.SettingPage->EditAdr->text();
        QCOMPARE(shown, QStringLiteral("127.0.0.2"));
        QCOMPARE(dialog_->focusWidget(), editor);
        QCOMPARE(page.PCtrl->currentWidget(), tab);
        QVERIFY(rd.Info.Channel.Items.Count() > 0 && rd.Info.Encode.Items.Count() > 0);
        QVERIFY(TabShown(page.PCtrl, page.TabSheetEncode));
        QCOMPARE(page.ChannelPage->ChoiceBox->count(), rd.Info.Channel.Items.Count() + 1);
        QCOMPARE(int(page.EncodePage->ModeFrames.size()), rd.Info.Encode.Items.Count());

        dialog_->BtnOkClick();
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QCOMPARE(memo ? rd.MailMessage : rd.Host, std::string("127.0.0.2"));
        QCOMPARE(memo ? rd.Host : rd.MailMessage, memo ? TRecorderEmulator::Host() : std::string(kRdDefaultMailMessage));
        QVERIFY(folders_->Messages().empty());
    }

    // A colour dialog open while the test answers: the answer rebuilds the
    // encoder frames under it (the dialog runs the loop); the confirmed
    // colour is stored for its encoder and shown by the frame showing it now.
    void colourDialogOpenWhileTheTestAnswers()
    {
        TRecorderEmulator emu;
        QVERIFY(emu.Start());
        emu.AddFault(TEmuFault::Slow, "", 1, 300);
        AddEncoder(live_->ConfigRd.Items.GetItem(0)->Info, 0);
        TFrameConfigRd& page = Open();
        TDataConfigRdItem& rd = *dialog_->Config->ConfigRd.Items.GetItem(0);
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QVERIFY(uitest::WaitFor([&] { return emu.Requests().size() > 0; }, 5000));
        page.PCtrl->setCurrentWidget(page.TabSheetEncode);
        TFrameConfigRdEncodeMode* before = page.EncodePage->ModeFrames.at(0);
        ui::SetColorDialog([&](QWidget*, TColor, TColor& chosen) {
            uitest::WaitFor([&] { return page.TestIndex < 0; }, 20000);
            chosen = clAqua;
            return true;
        });
        Click(before->BtnBack);
        QCOMPARE(page.TestIndex, -1);
        QVERIFY(rd.Info.Encode.Items.IndexOfMode(0) >= 0);
        QVERIFY(!page.EncodePage->ModeFrames.empty());
        const int index = rd.DisplayConfig.Encode.Items.IndexOfMode(0);
        QVERIFY(index >= 0);
        QCOMPARE(rd.DisplayConfig.Encode.Items.GetItem(index)->ColorBack, clAqua);
        int shown = 0;
        for (TFrameConfigRdEncodeMode* frame : page.EncodePage->ModeFrames)
            if (frame->EncodeItem->Mode == 0) {
                QCOMPARE(frame->PanelColorBack->palette().color(QPalette::Window), QColor(0, 255, 255));
                ++shown;
            }
        QCOMPARE(shown, 1);
    }

    // With a slow answer, deleting the recorder under test or closing the
    // dialog stops the test: no answer reaches freed settings.
    void slowAnswerThenDeleteOrClose_data()
    {
        QTest::addColumn<int>("how");   // 0 delete the tested one, 1 delete another, 2 close, 3 OK,
                                        // 4 select another
        QTest::newRow("delete the tested recorder") << 0;
        QTest::newRow("delete the recorder before it") << 1;
        QTest::newRow("close the dialog") << 2;
        QTest::newRow("OK") << 3;
        QTest::newRow("select another recorder") << 4;
    }
    void slowAnswerThenDeleteOrClose()
    {
        QFETCH(int, how);
        TRecorderEmulator emu;
        QVERIFY(emu.Start());
        emu.AddFault(TEmuFault::Slow, "", 1, 300);
        AddRecorder(*live_, "書斎", "RD-X5");
        TFrameConfigRd& page = Open();
        ChooseRow(page.LBoxRd, 1);
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QCOMPARE(page.TestIndex, 1);
        QVERIFY(uitest::WaitFor([&] { return emu.Requests().size() > 0; }, 5000));
        switch (how) {
        case 0:
            Click(page.BtnDel);
            QVERIFY(page.TestRd->Driver() == nullptr);
            QCOMPARE(page.TestIndex, -1);
            break;
        case 1:
            ChooseRow(page.LBoxRd, 0);
            Click(page.BtnDel);
            QCOMPARE(page.TestIndex, 0);   // still running, on the recorder now first
            QVERIFY(page.TestRd->Driver());
            break;
        case 4:
            ChooseRow(page.LBoxRd, 0);
            break;
        case 2:
            dialog_->close();
            QVERIFY(page.TestRd->Driver() == nullptr);
            dialog_.reset();
            break;
        default:
            Click(dialog_->BtnOk);
            QVERIFY(page.TestRd->Driver() == nullptr);
            dialog_.reset();
        }
        Settle(700);
        if (how == 1) {
            QVERIFY(dialog_->Config->ConfigRd.Items.GetItem(0)->Info.Channel.Items.Count() > 0);
            QCOMPARE(dialog_->Config->ConfigRd.Items.Count(), 1);
        }
        if (how == 0) QCOMPARE(dialog_->Config->ConfigRd.Items.GetItem(0)->Info.Channel.Items.Count(), 0);
        if (how == 4) {
            // The tested recorder got its options; the page shows those of
            // the one selected, which has none.
            QVERIFY(uitest::WaitFor([&] { return page.TestIndex < 0; }, 5000));
            QVERIFY(dialog_->Config->ConfigRd.Items.GetItem(1)->Info.Channel.Items.Count() > 0);
            QCOMPARE(page.LBoxRd->currentRow(), 0);
            QVERIFY(!TabShown(page.PCtrl, page.TabSheetCh));
            QVERIFY(!TabShown(page.PCtrl, page.TabSheetEncode));
            QCOMPARE(page.ChannelPage->ChoiceBox->count(), 1);
        }
    }

    // A recorder whose model is not defined (a new one has none), or whose
    // model's engine has no driver, is not tested: a message, no request
    // goes out and no test is left running.
    void testWithoutAModelSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("engine");   // the model's engine code; -1: as defined
        QTest::newRow("new recorder") << QByteArray("") << -1;
        QTest::newRow("unknown model") << QByteArray("RD-ZZ") << -1;
        QTest::newRow("engine without a driver") << QByteArray("RD-X5") << 9;
    }
    void testWithoutAModelSendsNothing()
    {
        QFETCH(QByteArray, model);
        QFETCH(int, engine);
        TRecorderEmulator emu;
        QVERIFY(emu.Start());
        live_->ConfigRd.Items.GetItem(0)->MatineCode = model.toStdString();
        TDataDefineRdItems& models = define_->DefineRd.Items;
        if (engine >= 0) models.GetItem(models.IndexOfName(model.toStdString()))->Engine = static_cast<TRdEngine>(engine);
        TFrameConfigRd& page = Open();
        QCOMPARE(page.SettingPage->CBoxMatine->currentIndex(), models.IndexOfName(model.toStdString()));
        TypeAndLeave(page.SettingPage->EditPort, std::to_string(emu.Port()));
        Click(page.BtnInfoGet);
        QCOMPARE(folders_->Messages(), TNames{"機種が選ばれていないため接続テストできません。機種を選んでください。"});
        Settle(200);
        QCOMPARE(emu.ConnectionCount(), 0);
        QVERIFY(page.TestRd->Driver() == nullptr);
        QCOMPARE(page.TestIndex, -1);
    }

    // OK refuses recorder names that key the same sections: a message, the
    // dialog stays open on the recorder; once mended, OK closes.
    void refusedRecorderNamesKeepTheDialogOpen_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("same name, other case") << QByteArray("living");
        QTest::newRow("another's option section") << QByteArray("Living_Channel");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("line break") << QByteArray("a\nb");
    }
    void refusedRecorderNamesKeepTheDialogOpen()
    {
        QFETCH(QByteArray, second);
        live_->ConfigRd.Items.GetItem(0)->Name = "Living";
        AddRecorder(*live_, "Study", "RD-X5");
        TFrameConfigRd& page = Open();
        dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetRd);
        ChooseRow(page.LBoxRd, 1);
        TypeAndLeave(page.SettingPage->EditName, second.toStdString());
        ChooseRow(page.LBoxRd, 0);
        dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetGenre);
        Click(dialog_->BtnOk);
        QVERIFY(dialog_->isVisible());
        QCOMPARE(folders_->Messages().size(), size_t(1));
        QCOMPARE(dialog_->PCtrl->currentWidget(), dialog_->TabSheetRd);
        QCOMPARE(page.LBoxRd->currentRow(), 1);
        TypeAndLeave(page.SettingPage->EditName, "Study");
        Click(dialog_->BtnOk);
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    }

private:
    TFrameConfigRd& Open()
    {
        dialog_ = std::make_unique<TFormConfig>(define_->DefineRd);
        dialog_->Config->Assign(*live_);
        dialog_->show();
        dialog_->PCtrl->setCurrentWidget(dialog_->TabSheetRd);
        return *dialog_->RdPage;
    }

    std::unique_ptr<TUiFolders> folders_;
    std::unique_ptr<TDataDefine> define_;
    std::unique_ptr<TDataConfig> live_;
    std::unique_ptr<TFormConfig> dialog_;
};

QTEST_MAIN(TestConfigRd)
#include "test_configrd.moc"

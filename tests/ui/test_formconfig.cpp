// The settings dialog's shell and its general, mail and genre pages: the
// pages write into the working copy only, Cancel and the close box leave
// the live settings and the files alone, Enter and Escape close nothing,
// the up-downs stay in range, passwords keep their protected form (and,
// when no protection key can be had, their text in the file, with the
// failure told in Japanese), and the genre page keeps its lists and drawing
// in step with the rules.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "ConfigTestKit.h"
#include "ConfigTvChKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "helpers/FifoRelease.h"
#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/Secret.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataConfigTvGenre.h"
#include "ui/ConfigTexts.h"
#include "ui/FormConfig.h"
#include "ui/FrameConfigGenre.h"
#include "ui/FrameConfigMail.h"
#include "ui/FrameConfigNormal.h"
#include "ui/FrameConfigRd.h"
#include "ui/FrameConfigRdMail.h"
#include "ui/FrameConfigRdSetting.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/FrameConfigTvChBsD.h"
#include "ui/UpDown.h"

using configtest::ChooseRow;
using uitest::Pick;
using configtest::Click;
using configtest::Lines;
using configtest::TextOf;
using configtest::TypeAndLeave;
using configtest::TUiFolders;

namespace {

std::string ConfigText(const TDataConfig& config)
{
    TStringListKey key;
    config.SaveToKey(key);
    TStringListEx lines;
    key.SaveToStrings(lines);
    return TStringListKey::JoinFileText(lines);
}

TDataConfigTvGenreItem* AddRule(TDataConfig& config, const std::string& name, int mode, TColor back, TColor back2,
                                int pattern)
{
    TDataConfigTvGenreItem* rule = config.TvGenre.Items.Add();
    rule->Name = name;
    rule->Mode = static_cast<TTvGenre>(mode);
    rule->ColorBack = back;
    rule->ColorBack2 = back2;
    rule->BlushStyle = static_cast<std::uint8_t>(pattern);
    rule->ColorTitle = clBlue;
    return rule;
}

// A dialog on a copy of config, shown (which fills its pages).
struct TOpenDialog {
    TOpenDialog(const TDataDefine& define, const TDataConfig& config) : Dialog(define.DefineRd)
    {
        Dialog.Config->Assign(config);
        Dialog.show();
    }
    TFormConfig Dialog;
    TFrameConfigNormal& Normal() { return *Dialog.NormalPage; }
    TFrameConfigMail& Mail() { return *Dialog.MailPage; }
    TFrameConfigGenre& Genre() { return *Dialog.GenrePage; }
    TFrameConfigRd& Rd() { return *Dialog.RdPage; }
};

}  // namespace

class TestFormConfig : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folders_ = std::make_unique<TUiFolders>();
        define_ = std::make_unique<TDataDefine>();
        QVERIFY(define_->Load());
        // The live settings as read from config.ini, so that their stored
        // passwords are written back as they were read.
        TDataConfig written;
        written.Normal.ReadDay = 5;
        written.Mail.Used = true;
        written.Mail.Host = "smtp.example.jp";
        written.Mail.Password = "mailpass";
        written.TvGenre.Assign(define_->TvGenre);
        TDataConfigRdItem* rd = written.ConfigRd.Items.Add();
        rd->Name = "居間";
        rd->MatineCode = "RD-X5";
        rd->Password = "webpass";
        TDataTvChannelItem* station = written.Channel.Items.Add();
        station->Name = "ＮＨＫ";
        station->Visible = true;
        QVERIFY(written.Save());
        live_ = std::make_unique<TDataConfig>();
        QVERIFY(live_->Load());
    }
    void cleanup()
    {
        live_.reset();
        define_.reset();
        folders_.reset();
    }

    // Edits on every page, then キャンセル: the copy is dropped; the live
    // settings, config.ini and define.ini are as they were. The dialog opens
    // on the general tab every time it is shown.
    void cancelAfterEditsChangesNothing()
    {
        // BS1 in the table; the BS digital page lists BS1..BS3 from its cache.
        QVERIFY(configtest::WriteBsDigitalCache(3));
        TDataTvChannelItem* bs1 = live_->Channel.Items.Add();
        configtest::SetBsDigitalStation(*bs1, 1);
        bs1->Visible = true;
        const std::string liveBefore = ConfigText(*live_);
        const std::string configBefore = folders_->File("config.ini");
        const std::string defineBefore = folders_->File("define.ini");
        for (int pass = 0; pass < 2; ++pass) {
            TOpenDialog open(*define_, *live_);
            TFormConfig& d = open.Dialog;
            QCOMPARE(d.windowTitle(), QStringLiteral("FormConfig"));
            QCOMPARE(d.size(), QSize(629, 407));
            QCOMPARE(d.PCtrl->currentWidget(), d.TabSheetNormal);
            QStringList tabs;
            for (int i = 0; i < d.PCtrl->count(); ++i) tabs << d.PCtrl->tabText(i);
            QCOMPARE(tabs, QStringList({ui::Q("基本設定"), ui::Q("放送局の設定"), ui::Q("ＲＤの設定"),
                                        ui::Q("メール"), ui::Q("ジャンル")}));
            if (pass == 0) {
                uitest::SavePng(&d, QStringLiteral("config_normal"));
                d.PCtrl->setCurrentWidget(d.TabSheetTvCh);
                uitest::SavePng(&d, QStringLiteral("config_station"));
            }
            d.PCtrl->setCurrentWidget(d.TabSheetNormal);
            Click(open.Normal().UpDownReadDay->UpButton());
            d.PCtrl->setCurrentWidget(d.TabSheetMail);
            TypeAndLeave(open.Mail().EditSmtpHost, "other.example.jp");
            Click(open.Mail().ChkBoxUsed);
            d.PCtrl->setCurrentWidget(d.TabSheetGenre);
            Click(open.Genre().BtnAdd);
            TypeAndLeave(open.Genre().EditGenre, "新ジャンル");
            d.PCtrl->setCurrentWidget(d.TabSheetTvCh);
            d.TvChPage->SetActiveSheet(1);
            QListWidget* bsList = d.TvChPage->BsDPage->ChkLBoxCh;
            QCOMPARE(tvchtest::RowChecks(bsList), (std::vector<bool>{true, false, false}));
            tvchtest::ClickCheck(bsList, 1);   // BS2 added
            tvchtest::ClickCheck(bsList, 0);   // BS1 deleted
            QCOMPARE(tvchtest::Names(d.Config->Channel.Items), (std::vector<std::string>{"ＮＨＫ", "BS2"}));
            d.PCtrl->setCurrentWidget(d.TabSheetRd);
            TypeAndLeave(open.Rd().SettingPage->EditName, "書斎");
            Click(open.Rd().BtnAdd);
            open.Rd().PCtrl->setCurrentWidget(open.Rd().TabSheetMail);
            Click(open.Rd().MailPage->ChkBoxMailUsed);
            QCOMPARE(d.Config->Normal.ReadDay, 6);
            QCOMPARE(d.Config->ConfigRd.Items.Count(), 2);
            QVERIFY(ConfigText(*d.Config) != liveBefore);

            if (pass == 0)
                Click(d.BtnCancel);
            else
                d.close();   // the close box
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(ConfigText(*live_), liveBefore);
        QCOMPARE(folders_->File("config.ini"), configBefore);
        QCOMPARE(folders_->File("define.ini"), defineBefore);
    }

    // Enter in an edit and Escape anywhere leave the dialog open with no
    // result; OK closes it with OK.
    void enterAndEscapeCloseNothing()
    {
        TOpenDialog open(*define_, *live_);
        TFormConfig& d = open.Dialog;
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d, 20000));
        for (QPushButton* button : d.findChildren<QPushButton*>()) {
            QVERIFY2(!button->autoDefault(), qPrintable(button->text()));
            QVERIFY(!button->isDefault());
        }
        d.PCtrl->setCurrentWidget(d.TabSheetMail);
        QLineEdit* host = open.Mail().EditSmtpHost;
        host->setFocus();
        QTest::keyClicks(host, "x");
        QTest::keyClick(host, Qt::Key_Return);
        QTest::keyClick(host, Qt::Key_Enter);
        QTest::keyClick(host, Qt::Key_Escape);
        QTest::keyClick(open.Mail().CBoxAuth, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(d.BtnOk, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        Click(d.BtnOk);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // What is typed last reaches the copy when OK is clicked, also when
    // the click left the focus where it was: in a line edit, in the
    // recorder's mail memo (stored on leaving it) and in a spin box.
    void okStoresTheFocusedEdit_data()
    {
        QTest::addColumn<int>("editor");   // 0 the SMTP host, 1 the recorder's mail memo, 2 the SMTP port
        QTest::newRow("line edit") << 0;
        QTest::newRow("memo") << 1;
        QTest::newRow("spin box") << 2;
    }
    void okStoresTheFocusedEdit()
    {
        QFETCH(int, editor);
        live_->ConfigRd.Items.GetItem(0)->MailUsed = true;
        live_->Mail.Port = 25;
        TOpenDialog open(*define_, *live_);
        TFormConfig& d = open.Dialog;
        QWidget* focused = nullptr;
        switch (editor) {
        case 0:
            d.PCtrl->setCurrentWidget(d.TabSheetMail);
            focused = open.Mail().EditSmtpHost;
            open.Mail().EditSmtpHost->selectAll();
            break;
        case 1:
            d.PCtrl->setCurrentWidget(d.TabSheetRd);
            open.Rd().PCtrl->setCurrentWidget(open.Rd().TabSheetMail);
            focused = open.Rd().MailPage->MemoMsg;
            open.Rd().MailPage->MemoMsg->selectAll();
            break;
        default:
            d.PCtrl->setCurrentWidget(d.TabSheetMail);
            focused = open.Mail().SpinEditPort;
            open.Mail().SpinEditPort->selectAll();
        }
        focused->setFocus();
        if (editor == 1) {
            QTest::keyClicks(focused, "open %pass");
            QTest::keyClick(focused, Qt::Key_Return);
            QTest::keyClicks(focused, "%date");
        } else {
            QTest::keyClicks(focused, editor == 0 ? "new.example.jp" : "2525");
        }
        QCOMPARE(d.focusWidget(), focused);
        d.BtnOkClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const TDataConfig& copy = *d.Config;
        QCOMPARE(copy.Mail.Host, std::string(editor == 0 ? "new.example.jp" : "smtp.example.jp"));
        QCOMPARE(copy.ConfigRd.Items.GetItem(0)->MailMessage,
                 std::string(editor == 1 ? "open %pass\r\n%date" : kRdDefaultMailMessage));
        QCOMPARE(copy.Mail.Port, editor == 2 ? 2525 : 25);
    }

    // The up-downs hold their positions in range and store the position
    // after each click; a stored value outside the range shows as stored.
    void upDowns_data()
    {
        QTest::addColumn<bool>("readDay");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("after");
        QTest::newRow("ReadDay 12, up") << true << 12 << true << 7;
        QTest::newRow("ReadDay 12, down") << true << 12 << false << 6;
        QTest::newRow("ReadDay 3, down") << true << 3 << false << 3;
        QTest::newRow("ReadDay 6, up") << true << 6 << true << 7;
        QTest::newRow("ReadDay 0, up") << true << 0 << true << 4;
        QTest::newRow("OldDay 0, down") << false << 0 << false << 0;
        QTest::newRow("OldDay 7, up") << false << 7 << true << 7;
        QTest::newRow("OldDay 12, up") << false << 12 << true << 7;
        QTest::newRow("OldDay -3, down") << false << -3 << false << 0;
    }
    void upDowns()
    {
        QFETCH(bool, readDay);
        QFETCH(int, stored);
        QFETCH(bool, up);
        QFETCH(int, after);
        (readDay ? live_->Normal.ReadDay : live_->Normal.OldDay) = stored;
        TOpenDialog open(*define_, *live_);
        TFrameConfigNormal& page = open.Normal();
        QLineEdit* edit = readDay ? page.EditReadDay : page.EditOldDay;
        TUpDown* upDown = readDay ? page.UpDownReadDay : page.UpDownOldDay;
        QVERIFY(edit->isReadOnly());
        QCOMPARE(TextOf(edit), std::to_string(stored));
        Click(up ? upDown->UpButton() : upDown->DownButton());
        const int& field = readDay ? open.Dialog.Config->Normal.ReadDay : open.Dialog.Config->Normal.OldDay;
        QCOMPARE(field, after);
        QCOMPARE(TextOf(edit), std::to_string(after));
    }

    // The mail page: hiding keeps the values; the authentication choice
    // stores 0 or 1, and a stored code the list does not have stays as it
    // is until the user picks one; the port takes any number.
    void mailPage()
    {
        live_->Mail.Auth = 7;
        TOpenDialog open(*define_, *live_);
        TFrameConfigMail& page = open.Mail();
        TDataConfigMail& mail = open.Dialog.Config->Mail;
        open.Dialog.PCtrl->setCurrentWidget(open.Dialog.TabSheetMail);
        QVERIFY(page.PanelClient->isVisible());
        QCOMPARE(TextOf(page.EditSmtpHost), std::string("smtp.example.jp"));
        QCOMPARE(page.EditPassword->echoMode(), QLineEdit::Password);

        Click(page.ChkBoxUsed);
        QVERIFY(!mail.Used);
        QVERIFY(!page.PanelClient->isVisible());
        Click(page.ChkBoxUsed);
        QVERIFY(mail.Used);
        QVERIFY(page.PanelClient->isVisible());
        QCOMPARE(TextOf(page.EditSmtpHost), std::string("smtp.example.jp"));

        QCOMPARE(page.CBoxAuth->currentIndex(), -1);
        page.CBoxAuth->setFocus();
        page.EditUser->setFocus();
        QCOMPARE(int(mail.Auth), 7);
        Pick(page.CBoxAuth, 1);
        QCOMPARE(int(mail.Auth), 1);
        Pick(page.CBoxAuth, 0);
        QCOMPARE(int(mail.Auth), 0);

        for (int port : {70000, -5, 587}) {
            page.SpinEditPort->setValue(port);
            emit page.SpinEditPort->editingFinished();
            QCOMPARE(mail.Port, port);
        }
        TypeAndLeave(page.EditUser, "user@example.jp");
        TypeAndLeave(page.EditFromMail, "me@example.jp");
        TypeAndLeave(page.EditFromName, "録画係");
        QCOMPARE(mail.User, std::string("user@example.jp"));
        QCOMPARE(mail.FromMail, std::string("me@example.jp"));
        QCOMPARE(mail.FromName, std::string("録画係"));
        uitest::SavePng(&open.Dialog, QStringLiteral("config_mail"));
    }

    // A stored password that this user's key cannot read is written back
    // byte for byte after OK (the box shows it empty and is left as it
    // is); a typed one is stored protected, never in clear.
    void passwordsKeepTheirStoredForm_data()
    {
        QTest::addColumn<int>("which");   // 0 mail, 1 recorder web, 2 recorder mail
        QTest::newRow("mail account") << 0;
        QTest::newRow("recorder web") << 1;
        QTest::newRow("recorder mail") << 2;
    }
    void passwordsKeepTheirStoredForm()
    {
        QFETCH(int, which);
        const auto storedText = [&]() {
            TStringListKey file;
            file.LoadFromFile(folders_->Path() + "config.ini");
            const TStringListEx* section = file.GetSection(which == 0 ? "Mail" : "RD_Config_0");
            return section ? TStringListEx::ReadString(*section, which == 2 ? "MailPassword" : "Password", "")
                           : std::string();
        };
        // Written with another user's key.
        {
            QTemporaryDir otherKeys;
            platform::SetKeyFolderForTest(otherKeys.path().toStdString());
            TDataConfig other;
            QVERIFY(other.Load());
            other.Mail.Password = "secret-a";
            other.ConfigRd.Items.GetItem(0)->Password = "secret-b";
            other.ConfigRd.Items.GetItem(0)->MailPassword = "secret-c";
            QVERIFY(other.Save());
            platform::SetKeyFolderForTest(folders_->Path() + "keys");
        }
        const std::string unreadable = storedText();
        QVERIFY(platform::IsProtected(unreadable));
        TDataConfig live;
        QVERIFY(live.Load());

        for (const char* typed : {"", "typed-pass"}) {
            TOpenDialog open(*define_, live);
            TFormConfig& d = open.Dialog;
            QLineEdit* box = which == 0   ? open.Mail().EditPassword
                             : which == 1 ? open.Rd().SettingPage->EditPass
                                          : open.Rd().MailPage->EditPassword;
            QCOMPARE(box->text(), QString());
            if (*typed)
                TypeAndLeave(box, typed);
            else
                emit box->editingFinished();   // entered and left unchanged
            d.BtnOkClick();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            live.Assign(*d.Config);
            QVERIFY(live.Save());
            const std::string stored = storedText();
            if (!*typed) {
                QCOMPARE(stored, unreadable);
            } else {
                QVERIFY(platform::IsProtected(stored));
                QVERIFY(stored.find(typed) == std::string::npos);
                QVERIFY(folders_->File("config.ini").find(typed) == std::string::npos);
                TDataConfig again;
                QVERIFY(again.Load());
                const std::string read = which == 0   ? again.Mail.Password
                                         : which == 1 ? again.ConfigRd.Items.GetItem(0)->Password
                                                      : again.ConfigRd.Items.GetItem(0)->MailPassword;
                QCOMPARE(read, std::string(typed));
            }
        }
    }

    // OK while no protection key can be had, for a recorder password of a
    // hand-made config.ini (a plain value, protected at the next save): a
    // FIFO in the key's place (never waited on), or a key folder that
    // cannot be made. One error report names the password and where the
    // key is expected, never the password; config.ini keeps the password
    // text it had, a typed one stays in memory only, and what stands in the
    // key's place stands there still.
    void passwordThatCannotBeProtectedIsToldAtOk_data()
    {
        QTest::addColumn<bool>("fifo");    // else the key folder's parent is a file
        QTest::addColumn<bool>("typed");   // a new password typed before OK
        QTest::newRow("FIFO as key, password as read") << true << false;
        QTest::newRow("FIFO as key, password typed") << true << true;
        QTest::newRow("no key folder, password as read") << false << false;
        QTest::newRow("no key folder, password typed") << false << true;
    }
    void passwordThatCannotBeProtectedIsToldAtOk()
    {
        QFETCH(bool, fifo);
        QFETCH(bool, typed);
        apptest::WriteBytes(folders_->Path() + "config.ini",
                            "[RD_Config]\r\nCount=1\r\n[RD_Config_0]\r\nName=居間\r\nMatineCode=RD-X5\r\n"
                            "Password=webOld\r\n");
        QTemporaryDir keys;
        if (fifo) {
            platform::SetKeyFolderForTest(keys.path().toStdString() + "/tivalo");
            QVERIFY(platform::MakeFolders(platform::KeyFolder()));
            QCOMPARE(::mkfifo(platform::KeyFile().c_str(), 0600), 0);
        } else {
            QVERIFY(platform::ReplaceFileAtomic(keys.path().toStdString() + "/file", "x"));
            platform::SetKeyFolderForTest(keys.path().toStdString() + "/file/tivalo");
        }
        TDM dm;
        QVERIFY(dm.Load());
        QCOMPARE(dm.Config->ConfigRd.Items.GetItem(0)->Password, std::string("webOld"));
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        auto guard = fifo ? std::make_unique<testhelpers::TFifoRelease>(platform::KeyFile()) : nullptr;
        {
            TFormConfig dialog(dm.Define->DefineRd);
            dialog.Config->Assign(*dm.Config);
            dialog.show();
            if (typed) {
                dialog.PCtrl->setCurrentWidget(dialog.TabSheetRd);
                TypeAndLeave(dialog.RdPage->SettingPage->EditPass, "typedNew");
            }
            Click(dialog.BtnOk);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(TakeOverSettings(dm, *dialog.Config));
        }
        const int blocked = guard ? guard->Stop() : 0;
        platform::SetExceptionReporter(nullptr);

        QCOMPARE(blocked, 0);
        const std::string why = "を保護できませんでした（保護に使う鍵 " + platform::Cp932FromUtf8(platform::KeyFile()) +
                                " を読み込むことも作ることもできません）。";
        const std::string told =
            typed ? "この実行中に設定した録画機「居間」のパスワード" + why +
                        "このパスワードはプログラムを終了するまでメモリーの中だけに保持し、設定ファイルのパスワードは元のままにします。"
                  : "録画機「居間」のパスワード" + why + "設定ファイルには、このパスワードを元のまま残します。";
        QCOMPARE(reports, std::vector<std::string>{told});
        QVERIFY(folders_->Messages().empty());
        TStringListKey file;
        QVERIFY(file.LoadFromFile(folders_->Path() + "config.ini"));
        QVERIFY(file.GetSection("RD_Config_0"));
        QCOMPARE(TStringListEx::ReadString(*file.GetSection("RD_Config_0"), "Password", ""), std::string("webOld"));
        QVERIFY(folders_->File("config.ini").find("typedNew") == std::string::npos);
        QCOMPARE(dm.Config->ConfigRd.Items.GetItem(0)->Password, std::string(typed ? "typedNew" : "webOld"));
        struct stat st{};
        if (fifo) QVERIFY(::lstat(platform::KeyFile().c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    }

    // Without rules the list is empty and only 追加 works; adding lists
    // "未登録" under "その他" and shows it; adding and deleting select the
    // first rule, whichever was selected.
    void genreAddAndDelete()
    {
        live_->TvGenre.Items.Clear();
        TOpenDialog open(*define_, *live_);
        TFrameConfigGenre& page = open.Genre();
        TDataConfigTvGenreItems& rules = open.Dialog.Config->TvGenre.Items;
        open.Dialog.PCtrl->setCurrentWidget(open.Dialog.TabSheetGenre);
        QCOMPARE(page.LBoxGenre->count(), 0);
        QVERIFY(!page.PanelMenu->isVisible());
        Click(page.BtnDel);
        QCOMPARE(rules.Count(), 0);

        Click(page.BtnAdd);
        QCOMPARE(rules.Count(), 1);
        QCOMPARE(Lines(page.LBoxGenre), std::vector<std::string>{GenreEntryText("未登録", 9)});
        QCOMPARE(GenreEntryText("未登録", 9), std::string("未登録") + std::string(24, ' ') + " その他");
        QVERIFY(page.PanelMenu->isVisible());
        QCOMPARE(TextOf(page.EditGenre), std::string("未登録"));
        QCOMPARE(page.CBoxGenre->currentIndex(), 9);
        const TDataConfigTvGenreItem& added = *rules.GetItem(0);
        QCOMPARE(added.ColorBack, clWhite);
        QCOMPARE(added.ColorBack2, clBlack);
        QCOMPARE(added.ColorTitle, clBlack);
        QCOMPARE(added.ColorComment, clBlack);
        QCOMPARE(int(added.BlushStyle), 0);

        TypeAndLeave(page.EditGenre, "映画");
        Pick(page.CBoxGenre, 0);
        Click(page.BtnAdd);
        Click(page.BtnAdd);
        QCOMPARE(rules.Count(), 3);
        QCOMPARE(page.LBoxGenre->currentRow(), 0);
        QVERIFY(page.Selected == rules.GetItem(0));
        ChooseRow(page.LBoxGenre, 2);
        QVERIFY(page.Selected == rules.GetItem(2));
        Click(page.BtnDel);
        QCOMPARE(rules.Count(), 2);
        QCOMPARE(page.LBoxGenre->currentRow(), 0);
        QCOMPARE(TextOf(page.EditGenre), std::string("映画"));
        ChooseRow(page.LBoxGenre, 1);
        Click(page.BtnDel);
        Click(page.BtnDel);
        QCOMPARE(rules.Count(), 0);
        QVERIFY(!page.PanelMenu->isVisible());
        QVERIFY(page.Selected == nullptr);
    }

    // The scheme list has one entry per distinct colours and pattern;
    // choosing one copies only the scheme; a changed pattern leaves the
    // list as it was, a changed colour rebuilds it.
    void genreSchemes()
    {
        live_->TvGenre.Items.Clear();
        AddRule(*live_, "映画", 0, clWhite, clWhite, 0);
        AddRule(*live_, "音楽", 1, clYellow, clRed, 2);
        AddRule(*live_, "洋画", 0, clWhite, clWhite, 0);
        AddRule(*live_, "歌", 1, clYellow, clRed, 3);
        TOpenDialog open(*define_, *live_);
        TFrameConfigGenre& page = open.Genre();
        TDataConfigTvGenreItems& rules = open.Dialog.Config->TvGenre.Items;
        open.Dialog.PCtrl->setCurrentWidget(open.Dialog.TabSheetGenre);
        QCOMPARE(page.CBoxColor->count(), 3);
        QCOMPARE(page.CBoxColor->currentIndex(), 0);

        // Rule 3 ("歌") takes the scheme of rule 1, keeping its word, code and text colours.
        ChooseRow(page.LBoxGenre, 3);
        QCOMPARE(page.CBoxColor->currentIndex(), 2);
        rules.GetItem(3)->ColorComment = clGreen;
        Pick(page.CBoxColor, 1);
        const TDataConfigTvGenreItem& song = *rules.GetItem(3);
        QCOMPARE(song.ColorBack, clYellow);
        QCOMPARE(song.ColorBack2, clRed);
        QCOMPARE(int(song.BlushStyle), 2);
        QCOMPARE(song.Name, std::string("歌"));
        QCOMPARE(int(song.Mode), 1);
        QCOMPARE(song.ColorTitle, clBlue);
        QCOMPARE(song.ColorComment, clGreen);
        QCOMPARE(page.CBoxColor->currentIndex(), 1);
        QCOMPARE(page.CBoxColor->count(), 3);   // not rebuilt by a choice

        // A pattern change keeps the scheme list.
        Pick(page.CboxStyle, 5);
        QCOMPARE(int(song.BlushStyle), 5);
        QCOMPARE(page.CBoxColor->count(), 3);
        // A colour change rebuilds it: "映画" and "洋画" still share one.
        folders_->Colors = {clAqua};
        Click(page.BtnColor1);
        QCOMPARE(folders_->Offered, std::vector<TColor>{clYellow});
        QCOMPARE(song.ColorBack, clAqua);
        QCOMPARE(page.CBoxColor->count(), 3);
        ChooseRow(page.LBoxGenre, 1);
        folders_->Colors = {clNavy};
        Click(page.BtnColor2);
        QCOMPARE(rules.GetItem(1)->ColorBack2, clNavy);
        QCOMPARE(page.CBoxColor->count(), 3);
        // A cancelled colour dialog changes nothing.
        Click(page.BtnColorTitle);
        QCOMPARE(rules.GetItem(1)->ColorTitle, clBlue);
        folders_->Colors = {clMaroon, clOlive};
        Click(page.BtnColorTitle);
        Click(page.BtnColorComment);
        QCOMPARE(rules.GetItem(1)->ColorTitle, clMaroon);
        QCOMPARE(rules.GetItem(1)->ColorComment, clOlive);
        QCOMPARE(page.LabelColorTitle->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    }

    // Entries are painted with the rule's colours: a clear pattern shows
    // the second colour (setting a brush colour makes it solid); a hatch
    // shows both; the text is in the title colour.
    void genreEntriesDrawing()
    {
        live_->TvGenre.Items.Clear();
        AddRule(*live_, "映画", 0, clYellow, clRed, 1);
        AddRule(*live_, "音楽", 1, clYellow, clBlue, 2);
        AddRule(*live_, std::string(31, 'W'), 2, clWhite, clWhite, 0);
        TOpenDialog open(*define_, *live_);
        TFrameConfigGenre& page = open.Genre();
        open.Dialog.PCtrl->setCurrentWidget(open.Dialog.TabSheetGenre);
        uitest::SavePng(&open.Dialog, QStringLiteral("config_genre"));
        uitest::SavePng(page.LBoxGenre, QStringLiteral("config_genre_list"));
        const QImage list = page.LBoxGenre->viewport()->grab().toImage();
        const QRect first = page.LBoxGenre->visualItemRect(page.LBoxGenre->item(0));
        const QRect second = page.LBoxGenre->visualItemRect(page.LBoxGenre->item(1));
        QCOMPARE(first.height(), TFrameConfigGenre::kRowHeight);
        const int x = first.left() + 2 + 6 * 20 + 3;   // within the blanks after the word
        QCOMPARE(list.pixelColor(x, first.top() + 8), QColor(255, 0, 0));
        QCOMPARE(list.pixelColor(first.left(), first.top()), QColor(255, 255, 255));   // white outline
        bool blue = false, yellow = false;
        for (int y = second.top() + 1; y < second.bottom(); ++y) {
            blue = blue || list.pixelColor(x, y) == QColor(0, 0, 255);
            yellow = yellow || list.pixelColor(x, y) == QColor(255, 255, 0);
        }
        QVERIFY(blue && yellow);
        // A word of 31 bytes pushes its caption right.
        QCOMPARE(GenreEntryText(std::string(31, 'W'), 2), std::string(31, 'W') + " ドラマ");
        QCOMPARE(GenreEntryText("映画", 0), "映画" + std::string(26, ' ') + " 映画");

        // The pattern list: entry 1 is clear (white only), entry 2 hatched blue.
        platform::TBitmap bitmap(40, 16);
        TFrameConfigGenre::DrawStyleEntry(bitmap.Canvas(), {0, 0, 40, 16}, 1);
        QCOMPARE(bitmap.Pixel(20, 8), clWhite);
        TFrameConfigGenre::DrawStyleEntry(bitmap.Canvas(), {0, 0, 40, 16}, 0);
        QCOMPARE(bitmap.Pixel(20, 8), clBlue);
    }

    // The genre word is taken when its box is left, and the entry shows it.
    void genreWordAndCode()
    {
        TOpenDialog open(*define_, *live_);
        TFrameConfigGenre& page = open.Genre();
        TDataConfigTvGenreItems& rules = open.Dialog.Config->TvGenre.Items;
        ChooseRow(page.LBoxGenre, 2);
        TypeAndLeave(page.EditGenre, "時代劇");
        Pick(page.CBoxGenre, 6);
        QCOMPARE(rules.GetItem(2)->Name, std::string("時代劇"));
        QCOMPARE(int(rules.GetItem(2)->Mode), 6);
        QCOMPARE(Lines(page.LBoxGenre)[2], GenreEntryText("時代劇", 6));
        QCOMPARE(page.LBoxGenre->currentRow(), 2);
    }

private:
    std::unique_ptr<TUiFolders> folders_;
    std::unique_ptr<TDataDefine> define_;
    std::unique_ptr<TDataConfig> live_;
};

QTEST_MAIN(TestFormConfig)
#include "test_formconfig.moc"
